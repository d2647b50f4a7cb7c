// A build without the PostgreSQL back end (FANCAD_POSTGRESQL off): a catalogue naming a
// server fails to open as an unreachable server does, so the module shows the reason.
#include <gtest/gtest.h>

#include <fstream>

#include "ado/ado_errors.h"
#include "ado_fixture.h"

namespace {

TEST(ConnectionOpenWithoutServerSupport, AServersAddressFailsSayingSoWithoutItsPassword) {
  testsupport::TempDir dir;
  const std::string path = dir.file("ZRFan.Mdb");
  std::ofstream(path) << "postgresql://fans:secret@dbhost/office\n";
  _ConnectionPtr c;
  c.CreateInstance(L"ADODB.Connection");
  try {
    c->Open(adotest::connectionStringFor(path).c_str(), L"", L"", -1);
    ADD_FAILURE() << "opened";
  } catch (const _com_error& e) {
    EXPECT_EQ(e.Source().view(), adoimpl::kServerErrorSource);
    EXPECT_EQ(std::wstring(e.Description().view()),
              L"cannot open database 'postgresql://fans@dbhost/office': this build has no "
              L"PostgreSQL support");
  }
  EXPECT_EQ(c->GetState(), adStateClosed);
}

}  // namespace
