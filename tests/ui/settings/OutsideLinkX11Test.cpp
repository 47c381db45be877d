// The whole symbol link on a private Xvfb server: a small Xlib client's window is picked
// under the pointer and linked, and the symbols its window group takes arrive in it as key
// presses, translated by the rules and followed by Return.
#include <gtest/gtest.h>

#include "tests/support/TestGroups.h"
#include "config/QVConfig.h"
#include "config/QVConfigLinking.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "platform/gui/InterProcessWindowsX11.h"
#include "tests/support/NeedsFacility.h"
#include "tests/support/XvfbServer.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/QueuePump.h"
#include "ui/frame/groups/ExternalWindowTable.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/groups/OutsideSymbolLink.h"
#include "ui/settings/QVFormLinkingGeneral.h"

// After gtest and the project's headers.
#include "tests/platform/gui/XlibTestClient.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::ExternalWindowTable;
using nbui::frame::GroupManager;
using nbui::frame::OutsideSymbolLink;

using nbconfig::QVConfig;
using nbui::settings::QVFormLinkingGeneral;

namespace {

TEST(OutsideLinkX11, ALinkedWindowReceivesItsGroupsSymbolsTranslated) {
  nbtest::XvfbServer server;
  NB_NEED(nbtest::XvfbServer::Available(), "no Xvfb");
  ASSERT_TRUE(server.Start()) << server.Why();
  rt_test::AttachMain();
  nbtest::TestGroups().Reset();
  ExternalWindowTable::Instance().Clear();
  plat::X11InterProcessWindows layer(server.Name());
  plat::InterProcessWindows::Install(&layer);
  {
    XlibTestClient client(server.Name(), 40, 40, "ticket", "Ticket");
    XWarpPointer(client.d, None, DefaultRootWindow(client.d), 0, 0, 0, 0, 100, 80);
    XSync(client.d, False);

    QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
    config.Settings().LinkXlateRuleA.Set("ABC&X%.&/", true);
    config.Linking()->General_Enable.Set(true, true);
    config.Linking()->General_Group.Set(4, true);
    config.Rights().TradeDeskDelay.Set(0u, true);
    // "Add a Link ..." with the window picked under the pointer.
    const auto picked = layer.WindowUnderPointer();
    ASSERT_TRUE(picked);
    QVFormLinkingGeneral links(&config);
    ASSERT_TRUE(links.AddLink(*picked));
    links.Load();
    EXPECT_EQ(links.Lines(), (std::vector<std::string>{picked->programName}));

    OutsideSymbolLink link(&config, nbtest::TestGroups());
    link.UpdateOutsideLink();
    auto group = nbtest::TestGroups().GetGroup(4);
    group->SetSymbol("ABCD", 0, "", nullptr);
    nbtest::PumpPending();
    EXPECT_EQ(client.ReadLine(), "XD\n");
    group->SetSymbol("BRK.B", 0, "", nullptr);
    nbtest::PumpPending();
    EXPECT_EQ(client.ReadLine(), "BRK/B\n");

    // The window closed and another took its place: nothing is typed into the newcomer.
    XDestroyWindow(client.d, client.w);
    XSync(client.d, False);
    XlibTestClient newcomer(server.Name(), 40, 40, "ticket", "Ticket");
    group->SetSymbol("MSFT", 0, "", nullptr);
    nbtest::PumpPending();
    layer.Flush();
    EXPECT_FALSE(newcomer.AnyKeyPress());
  }
  plat::InterProcessWindows::Install(nullptr);
  ExternalWindowTable::Instance().Clear();
  nbtest::TestGroups().Reset();
}

}  // namespace
