// The server-change record (1304): its wire form and its way to the application's hook.
#include <gtest/gtest.h>

#include "config/AdminMessages.h"
#include "config/ConfigServiceDetails.h"
#include "config/QVConfig.h"
#include "net/InternalMessages.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::ConfigServiceDetails;
using nbconfig::QVConfig;
namespace AdminMessages = nbconfig::AdminMessages;

using nbnet::MessageOf;

namespace {

TEST(ServerChangeTest, WireFormAndHook) {
  auto p = ConfigServiceDetails::ParseText("SV|X|ACCT1|10.0.0.2");
  // The cast gives null for any other message type, so the assert has to stop the test before m is
  // read.
  auto* m = dynamic_cast<const AdminMessages::MsgServerChange*>(MessageOf(p));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->type, AdminMessages::kServerChange);
  EXPECT_EQ(m->kind, 'X');
  EXPECT_EQ(m->account, "ACCT1");
  EXPECT_EQ(m->host, "10.0.0.2");
  // The first text is one field short, the second has a kind of two characters and the third an
  // empty kind.
  for (const char* bad : {"SV|X|ACCT1", "SV|XY|ACCT1|h", "SV||ACCT1|h"})
    EXPECT_FALSE(ConfigServiceDetails::ParseText(bad)) << bad;

  QVConfig config("TRADER", false, nbtest::QuietSectionHosts());
  std::string seen;
  // Joins the three arguments into one string, so the final check covers their order too; seen
  // stays empty if the hook is not called.
  config.NeighbourHooks().serverChange = [&](char kind, const std::string& account, const std::string& host) {
    seen = std::string(1, kind) + " " + account + " " + host;
  };
  config.HandleMessage(m);
  EXPECT_EQ(seen, "X ACCT1 10.0.0.2");
}

}  // namespace
