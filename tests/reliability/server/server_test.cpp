// A catalogue on a PostgreSQL server, attacked as a careless user would: fancat beside
// someone else's tables, values a server cannot hold, failed imports, servers that refuse
// or never answer, tables made with plain SQL. Most cases need the test server (ZR_TEST_PG).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include "ado/pg_schema.h"
#include "ado/test_seams.h"
#include "catalogue_builder.h"
#include "catalogue_copy.h"
#include "db/ado_db.h"
#include "recording_ui_service.h"
#include "sample_catalogue.h"

namespace {

using namespace std::chrono_literals;

struct ServerCatalogue : ::testing::Test {
  void SetUp() override {
    if (!testsupport::testServer()) GTEST_SKIP() << "no test server (ZR_TEST_PG)";
  }
  testsupport::TempDir dir;
  testsupport::RecordingUiService ui;
  winplat::ScopedUiService scope{ui};

  std::string schema(const std::string& name) const {
    return name + "_" + std::to_string(::getpid());
  }
  std::string address(const std::string& name) const {
    return std::string(testsupport::testServer()) + "&options=-csearch_path%3D" + schema(name);
  }
  // The first value of the query's first row, run on the server at url ("" when none);
  // a statement that fails fails the test.
  static std::string sql(const std::string& url, const std::string& text) {
    PGconn* c = PQconnectdb(url.c_str());
    PGresult* r = PQexec(c, text.c_str());
    const ExecStatusType s = PQresultStatus(r);
    EXPECT_TRUE(s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK) << text << PQerrorMessage(c);
    std::string out = s == PGRES_TUPLES_OK && PQntuples(r) ? PQgetvalue(r, 0, 0) : "";
    PQclear(r);
    PQfinish(c);
    return out;
  }
  // The program's exit status and what it printed.
  static std::pair<int, std::string> run(const std::string& command) {
    std::string out;
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    return {WEXITSTATUS(::pclose(p)), out};
  }
  // The one message box shown since the last call.
  std::wstring message() {
    EXPECT_EQ(ui.boxes().size(), 1u);
    const std::wstring text = ui.boxes().empty() ? L"" : ui.boxes().back().text;
    ui.clear();
    return text;
  }
  std::string pointerFile(const std::string& content) const {
    const std::string path = dir.file("ZRFan.Mdb");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content << "\n";
    return path;
  }
};

TEST_F(ServerCatalogue, ExportBesideOtherTablesRefusesUnlessToldAndNeverTouchesThem) {
  const std::string file = dir.file("sample.db");
  fangen::writeCatalogueFile(file, fangen::sampleCatalogue());
  const std::string url = address("payroll");
  sql(std::string(testsupport::testServer()), "CREATE SCHEMA " + schema("payroll"));
  sql(url,
      "CREATE TABLE payroll (id int PRIMARY KEY, name text); "
      "INSERT INTO payroll VALUES (1, 'a'), (2, 'b'); "
      "CREATE TABLE payslip (id int REFERENCES payroll (id)); INSERT INTO payslip VALUES (2)");
  const std::string fancat = FANCAT;
  auto [status, out] = run(fancat + " export " + file + " '" + url + "'");
  EXPECT_NE(status, 0);
  EXPECT_NE(out.find("payroll"), std::string::npos) << out;
  EXPECT_EQ(sql(url, "SELECT count(*) FROM pg_tables WHERE schemaname = current_schema()"), "2");

  for (int i = 0; i < 2; ++i) {
    std::tie(status, out) = run(fancat + " export --replace " + file + " '" + url + "'");
    EXPECT_EQ(status, 0) << out;
  }
  EXPECT_NE(out.find("replaced"), std::string::npos) << out;
  EXPECT_NE(out.find("Model"), std::string::npos) << out;
  EXPECT_EQ(out.find("payroll"), std::string::npos) << out;
  EXPECT_EQ(sql(url, "SELECT string_agg(id || name, ',' ORDER BY id) FROM payroll"), "1a,2b");
  EXPECT_EQ(sql(url,
                "SELECT count(*) FROM pg_constraint WHERE contype = 'f' AND "
                "connamespace = current_schema()::regnamespace"),
            "1");
  EXPECT_EQ(sql(url, "SELECT count(*) FROM \"Model\""),
            std::to_string(testsupport::countRows(file, "Model")));
}

TEST_F(ServerCatalogue, ExportRefusesWhatTheServerCannotHoldAndWritesNothing) {
  const std::string longName(64, 'n');
  const struct {
    std::string sql, expected;
  } cases[] = {
      {"INSERT INTO Model VALUES (2, X'00FF')", "table Model, row 2 (rowid 2), column BigModel"},
      {"INSERT INTO Model VALUES (2, CAST(X'610062' AS TEXT))", "NUL byte"},
      {"INSERT INTO Model VALUES (2, X'61')", "BLOB"},
      {"CREATE TABLE " + longName + " (a INTEGER)", longName},
      {"CREATE TABLE t (" + longName + " INTEGER)", "at most 63"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string file = dir.file("odd" + std::to_string(++n) + ".db");
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    const std::string setup =
        "CREATE TABLE Model (ID INTEGER, BigModel TEXT); INSERT INTO Model VALUES (1, 'x'); ";
    EXPECT_EQ(sqlite3_exec(db, (setup + c.sql).c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    const std::string name = "odd" + std::to_string(n);
    try {
      fangen::copyFileToServer(file, address(name));
      ADD_FAILURE() << c.sql << ": copied";
    } catch (const fangen::CatalogueError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
    EXPECT_EQ(sql(testsupport::testServer(),
                  "SELECT count(*) FROM pg_namespace WHERE nspname = '" + schema(name) + "'"),
              "0")
        << c.sql;
  }
}

TEST_F(ServerCatalogue, AnImportThatFailsLeavesNothingAndRefusesFifosAndReadOnlyFiles) {
  const std::string url = address("plain");
  sql(std::string(testsupport::testServer()), "CREATE SCHEMA " + schema("plain"));
  sql(url, "CREATE TABLE \"Model\" (id int, pay bytea); INSERT INTO \"Model\" VALUES (1, 'x')");
  EXPECT_THROW(fangen::copyServerToFile(url, dir.file("back.db")), fangen::CatalogueError);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "no temporary is left behind";

  const std::string fifo = dir.file("fifo.db"), readOnly = dir.file("kept.db");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  std::ofstream(readOnly) << "kept";
  ::chmod(readOnly.c_str(), 0444);
  const std::string sample = testsupport::writeSampleCatalogue(dir.path());
  const std::string catalogue = adoimpl::addressInFile(sample);
  for (const std::string& target : {fifo, readOnly}) {
    EXPECT_THROW(fangen::copyServerToFile(catalogue, target), fangen::CatalogueError) << target;
    // What fangen --out writes.
    EXPECT_THROW(fangen::writeCatalogueFile(target, fangen::sampleCatalogue()),
                 fangen::CatalogueError)
        << target;
  }
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  std::string kept;
  std::getline(std::ifstream(readOnly), kept);
  EXPECT_EQ(kept, "kept");
}

TEST_F(ServerCatalogue, AFailedConnectionSaysWhyAndWhereWithoutThePassword) {
  const std::string base = testsupport::testServer();
  const std::string good = address("connect");
  fangen::writeCatalogueFile(dir.file("c.db"), fangen::sampleCatalogue());
  fangen::copyFileToServer(dir.file("c.db"), good);
  const struct {
    std::string pointer;
    std::vector<std::string> expected;
  } cases[] = {
      {"postgresql://fancad:secret@127.0.0.1:1/postgres", {"127.0.0.1", "refused"}},
      {"postgresql:///nosuchdb?host=" + base.substr(base.find("host=") + 5),
       {"nosuchdb", "does not exist"}},
      {base + "&options=-csearch_path%3Dnosuchschema", {"nosuchschema", "does not exist"}},
  };
  for (const auto& c : cases) {
    CAdoDB db;
    const std::string path = pointerFile(c.pointer);
    EXPECT_FALSE(db.Open(CString::FromUtf8(path)));
    const std::wstring text = message();
    EXPECT_EQ(text.rfind(L"连接数据库失败!\nDRIVER=Microsoft Access Driver", 0), 0u);
    for (const std::string& part : c.expected) {
      EXPECT_NE(text.find(CString::FromUtf8(part).GetString()), std::wstring::npos)
          << c.pointer << "\n"
          << CString(text.c_str()).ToUtf8();
    }
    EXPECT_EQ(text.find(L"secret"), std::wstring::npos);
  }
  // A pointer file saved with a byte order mark.
  CAdoDB db;
  EXPECT_TRUE(db.Open(CString::FromUtf8(pointerFile("\xEF\xBB\xBF" + good))));
  EXPECT_TRUE(ui.boxes().empty());
  EXPECT_TRUE(db.Execute(L"SELECT * FROM Model"));
}

TEST_F(ServerCatalogue, ATableMadeWithPlainSqlSaysWhatItLacks) {
  const std::string url = address("plainsql");
  fangen::writeCatalogueFile(dir.file("c.db"), fangen::sampleCatalogue());
  fangen::copyFileToServer(dir.file("c.db"), url);
  sql(url, "CREATE TABLE plain (a int); INSERT INTO plain VALUES (1)");
  CAdoDB db;
  ASSERT_TRUE(db.Open(CString::FromUtf8(pointerFile(url))));
  EXPECT_FALSE(db.OpenRecordset(L"SELECT * FROM plain"));
  const std::wstring text = message();
  EXPECT_EQ(text.rfind(L"数据库操作错误!\nSELECT * FROM plain\n", 0), 0u);
  EXPECT_NE(text.find(L"rowid"), std::wstring::npos);
}

// A server that accepts and never answers, and one that stops answering: each is given up
// after the (here shortened) wait of one user action.
TEST_F(ServerCatalogue, AServerThatNeverAnswersIsGivenUp) {
  adoimpl::setLockWaitBudget(300ms);
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof at;
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&at), size), 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&at), &size);
  const std::string silent =
      "postgresql://fancad@127.0.0.1:" + std::to_string(ntohs(at.sin_port)) + "/postgres";

  const std::string url = address("silent");
  fangen::writeCatalogueFile(dir.file("c.db"), fangen::sampleCatalogue());
  fangen::copyFileToServer(dir.file("c.db"), url);
  // Run apart, so that a hang fails the test instead of stopping it.
  std::promise<std::pair<std::wstring, std::wstring>> done;
  std::thread([&] {
    CAdoDB db;
    db.Open(CString::FromUtf8(pointerFile(silent)));
    const std::wstring connecting = message();
    db.Open(CString::FromUtf8(pointerFile(url)));
    db.Execute(L"SELECT pg_sleep(10)");
    done.set_value({connecting, message()});
  }).detach();
  auto result = done.get_future();
  ASSERT_EQ(result.wait_for(20s), std::future_status::ready) << "hangs";
  const auto [connecting, statement] = result.get();
  adoimpl::setLockWaitBudget(std::chrono::milliseconds(adoimpl::kBusyTimeoutMs));
  EXPECT_NE(connecting.find(CString::FromUtf8(silent).GetString()), std::wstring::npos);
  EXPECT_NE(connecting.find(L"did not answer"), std::wstring::npos);
  EXPECT_EQ(statement.rfind(L"数据库操作错误!\nSELECT pg_sleep(10)\n", 0), 0u);
  EXPECT_NE(statement.find(L"did not answer"), std::wstring::npos)
      << CString(statement.c_str()).ToUtf8();
  ::close(listener);
}

}  // namespace
