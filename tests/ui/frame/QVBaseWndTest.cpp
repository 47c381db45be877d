// The tool window bases through the fake backend: link menus and commands, the group drag,
// the context menu, saved states, the coalesced apply, names, group settings and defaults.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/gui/Dialog.h"
#include "tests/support/FakeWindowClock.h"
#include "tests/support/TestGroups.h"
#include "platform/gui/CommonDialogs.h"
#include "Business/ApplicationMessages.h"
#include "Business/accounts/Account.h"
#include "config/QVConfig.h"
#include "config/QVConfigTest.h"
#include "config/QVConfigMessages.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigStyle.h"
#include "runtime/TimeZoneInfo.h"
#include "platform/gui/Edit.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/Strand.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/HostFrameWnd.h"
#include "tests/support/QueuePump.h"
#include "ui/controls/NBPopupMenu.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/base/PlaceholderWnd.h"
#include "ui/frame/main/LayoutKinds.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeAccountServices.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbrt::Message;

namespace ApplicationMessages = nbbusiness::ApplicationMessages;
using nbui::frame::CreateLayoutForType;
using nbui::frame::CreateWindowTree;
using nbui::frame::FocusCommandHooks;
using nbui::frame::GroupManager;
using nbui::frame::InstallToolWindowKeyHooks;
using nbui::frame::Layout;
using nbui::frame::Layout2;
using nbui::frame::LayoutTestWnd2;
using nbui::frame::QVBaseWnd;
using nbui::frame::QVBaseWnd2;
using nbui::frame::QVDetachedFrame;
using nbui::frame::QVWnd;
using nbui::frame::ToolWindowEnvironment;
using nbui::frame::ToolWindowKeys;

using nbaccounts::Account;
using nbconfig::ConfigValue;
using nbconfig::OEUIStyle;
using nbconfig::QVConfig;
using nbconfig::QVConfigStyle;
using nbconfig::StyleSpec;
using nbconfig::ValueString;
using nbconfig::WindowState;
namespace QVConfigMessages = nbconfig::QVConfigMessages;
using plat::CEdit;
using plat::CMenu;
using plat::CWnd;
using plat::DROPEFFECT_MOVE;
using plat::DROPEFFECT_NONE;
using plat::MF_BYPOSITION;
using plat::MF_GRAYED;
using plat::POINT;
using plat::RECT;
using nbui::controls::NBPopupMenu;
using nbcommands::WindowCommand;

using nbrt::Strand;

using nbrt::DaysFromCivil;

namespace {

using BaseHostWnd = nbtest::HostFrameWnd;

// A settings-bearing window with one setting of its own and an apply counter.
class CountingWnd : public QVBaseWnd2 {
 public:
  // Registers title under the key "Title", which is how a state text such as "V1:Title:five"
  // reaches the member. The entry keeps the member's address.
  explicit CountingWnd(const nbui::frame::WindowContext& context) : QVBaseWnd2(context) { AddEntry("Title", &title, 0); }
  // Counts first and then does the real work, so tests can compare the number of applies before
  // and after a step.
  void OnEmbedApply() override {
    ++applies;
    QVBaseWnd2::OnEmbedApply();
  }
  std::string GetDetailName() override { return detail; }
  // No stock layout lets a window drag its group: a window class that can answers so itself.
  bool CanDragGroup(UINT flags, plat::POINT point) override {
    return dragsGroup || QVBaseWnd2::CanDragGroup(flags, point);
  }
  // Stores a copy of the style, so a test can look at it after the caller's object has gone.
  void WriteStyle(const void* style) override {
    writtenStyles.push_back(*static_cast<const StyleSpec*>(style));
    QVBaseWnd2::WriteStyle(style);
  }
  // Records each change as a pair of new and old account; the base class is not called.
  void OnAccountChanged(Account* now, Account* old) override { accountChanges.emplace_back(now, old); }
  void WriteText(std::ostream& out) override { out << text; }
  ValueString title{""};
  std::string text;
  std::vector<StyleSpec> writtenStyles;
  std::vector<std::pair<Account*, Account*>> accountChanges;
  int applies = 0;
  std::string detail;
  bool dragsGroup = false;
};

// Holds what the window tests share: the fake backend, a configuration, a host window, a clock
// that tests can set and the windows opened so far. The groups are shared by the whole test
// program, so the constructor and the destructor both reset them.
struct BaseWndTest : testing::Test {
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  BaseHostWnd host;
  nbtest::FakeWindowClock clock;
  std::vector<std::unique_ptr<QVBaseWnd2>> windows;

  BaseWndTest() {
    nbtest::TestGroups().Reset();
    // As after a layout was loaded: groups re-apply their members' link modes.
    nbtest::TestGroups().EnableNotifications(true);
    host.CWnd::Create(nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 1000, 800}, nullptr, 0);
  }
  ~BaseWndTest() override {
    // The windows leave their groups before the groups are reset.
    windows.clear();
    nbtest::TestGroups().Reset();
    nbtest::TestGroups().EnableNotifications(false);
  }

  // Makes a layout that joins a group (link mode 1) and offers the link entries. Windows with the
  // same family share defaults; the stem "Tester" is the base of their window names.
  std::shared_ptr<Layout2> MakeLayout(const std::string& family = "Fam", int linkMode = 1, bool linkItems = true) {
    auto l = std::make_shared<LayoutTestWnd2>();
    l->windowTypeName = "Test-Base2";
    l->settingsFamily = family;
    l->nameStem = "Tester";
    l->linkMode = linkMode;
    l->linkItems = linkItems;
    l->parentWindow = &host;
    l->rect = RECT{0, 0, 200, 100};
    return l;
  }
  // Creates the window directly and not through the layout's creator, so it has to register it
  // itself. The fixture owns the window; the reference dies when windows is cleared. With run
  // false the posted creation step stays pending, for tests that look at the time before it.
  CountingWnd& Open(std::shared_ptr<Layout> layout, bool run = true) {
    auto w = std::make_unique<CountingWnd>(nbtest::TestContext().WithClock(clock));
    EXPECT_TRUE(w->Create(layout));
    QVWnd::Register(w.get());
    auto& ref = *w;
    windows.push_back(std::move(w));
    if (run) fake.Pump();  // the posted creation step
    return ref;
  }
  // Writes each entry as id, state and text, with "-" for a grayed entry and "+" for an enabled
  // one: "18026 -Unlink". A separator comes out as "0 +".
  static std::vector<std::string> Items(CMenu& menu) {
    std::vector<std::string> items;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
      std::string text;
      menu.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
      const UINT state = menu.GetMenuState(static_cast<UINT>(i), MF_BYPOSITION);
      items.push_back(std::to_string(menu.GetMenuItemID(i)) + (state & MF_GRAYED ? " -" : " +") + text);
    }
    return items;
  }
};

}  // namespace

TEST_F(BaseWndTest, LinkMenuByModeAndFlags) {
  struct Case {
    int mode;
    // With linkItems on, the link mode picks the entries, and modes 0 and 5 offer none. With it
    // off, unlinkAll alone gives the single entry "Unlink All".
    bool linkItems, unlinkAll;
    std::vector<std::string> items;
  };
  // The window sits alone in a numbered group of its own (mode 1 joins group 0 at first;
  // each case moves it to a new group before building the menu).
  const Case cases[] = {
      {1, true, false, {"18026 -Unlink", "18025 +Link To Focus"}},
      {3, true, false, {"18026 -Unlink"}},
      {4, true, false, {"18025 -Link to Focus"}},  // mode 4 puts a group without sources back to group 0
      {0, true, true, {}},
      {5, true, true, {}},
      {1, false, true, {"18026 -Unlink All"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    auto l = MakeLayout("Fam", c.mode, c.linkItems);
    l->unlinkAll = c.unlinkAll;
    auto& w = Open(l);
    w.SetGroup(nbtest::TestGroups().NewGroup());
    CMenu menu;
    menu.CreatePopupMenu();
    // False leaves the group entries out; the tests that pass true get them behind the link
    // entries.
    w.AppendLinkMenuItems(menu, false);
    EXPECT_EQ(Items(menu), c.items);
  }
}

// Walks one window through unlink, a group chosen from the menu, link to focus and unlink again.
TEST_F(BaseWndTest, LinkCommandsAndOfferedGroups) {
  auto& a = Open(MakeLayout());
  auto& b = Open(MakeLayout());
  a.detail = "A";
  b.detail = "B";
  auto g7 = nbtest::TestGroups().GetGroup(7);
  b.SetGroup(g7);
  // Link mode 1 had put the window into group 0; unlinking moves it to a new group that it has to
  // itself.
  a.RunCommand(QVBaseWnd::kCmdUnlink);
  ASSERT_NE(a.GetGroup(), nullptr);
  EXPECT_NE(a.GetGroup()->GetNumber(), 0);
  const int own = a.GetGroup()->GetNumber();

  CMenu menu;
  menu.CreatePopupMenu();
  a.AppendLinkMenuItems(menu, true);
  // Unlink is disabled for a sole member, the group entries list every named group, the
  // window's own disabled.
  const auto items = Items(menu);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0], "18026 -Unlink");
  EXPECT_EQ(items[1], "18025 +Link To Focus");
  // A group entry reads as position, colon and the member's detail name. The ids count up with the
  // position, so 18034 is entry 0 and 18035 is entry 1.
  EXPECT_EQ(items[2], "18034 -0:A");
  EXPECT_EQ(items[3], "18035 +1:B");

  // Entry 1 of the menu built above, which is group 7.
  a.SendMessage(WM_COMMAND, 18035);
  EXPECT_EQ(a.GetGroup(), g7);
  a.SendMessage(WM_COMMAND, 18036);  // past the offered list: ignored
  a.SendMessage(WM_COMMAND, 18124);  // routed, ignored
  EXPECT_EQ(a.GetGroup(), g7);
  a.SendMessage(WM_COMMAND, QVBaseWnd::kCmdLinkToFocus);
  EXPECT_EQ(a.GetGroup()->GetNumber(), 0);
  nbtest::PumpPending();  // the group messages still queued hold the old group
  a.SendMessage(WM_COMMAND, QVBaseWnd::kCmdUnlink);
  EXPECT_EQ(a.GetGroup()->GetNumber(), own);  // the first free number again
  EXPECT_EQ(QVBaseWnd::GroupDetailsText(nullptr), "Group:none");
}

// Builds the same link menu in both forms and compares them, then checks that a chosen item
// reaches the window through its own strand, even after the window has gone.
TEST_F(BaseWndTest, OwnerDrawnLinkMenuMatchesThePlainOneAndRunsOnTheWindowsThread) {
  rt_test::AttachMain();
  // Work posted to the strand runs when the port is drained, so the test can look at the state in
  // between.
  rt_test::ManualPort port;
  auto strand = Strand::Create(port.Port());
  port.Drain();
  CountingWnd* a = nullptr;
  CountingWnd* b = nullptr;
  strand->Post([&] {  // made on the strand: their services post there
    // The creation step is not pumped here on the strand but below, after both windows exist.
    a = &Open(MakeLayout(), false);
    b = &Open(MakeLayout(), false);
  });
  port.Drain();
  fake.Pump();
  ASSERT_TRUE(a && b);
  a->detail = "A";
  b->detail = "B";
  auto g7 = nbtest::TestGroups().GetGroup(7);
  b->SetGroup(g7);
  a->RunCommand(QVBaseWnd::kCmdUnlink);
  // Adds two lines on top of the menu: four entries become six, and Unlink moves to index 2.
  config.Test().TestMode.value = true;  // the details lines of the test switch

  NBPopupMenu popup;
  a->SetLinkMenuItems(popup);
  CMenu menu;
  menu.CreatePopupMenu();
  a->AppendLinkMenuItems(menu, true);
  std::vector<std::string> plain, drawn;
  // Cuts off the id, "18026 -Unlink" becoming "-Unlink", to match the form built for the other
  // menu below.
  for (const auto& item : Items(menu)) plain.push_back(item.substr(item.find(' ') + 1));
  for (const auto& item : popup.Items())
    drawn.push_back((item.flags & NBPopupMenu::kLabel ? "-" : "+") + item.valueText);
  // Choosing an item calls its callback with its value text and id.
  const auto choose = [&](size_t i) {
    // A label stands for a disabled entry, so choosing it does nothing, as in a real menu.
    const auto& item = popup.Items().at(i);
    if (item.callback && !(item.flags & NBPopupMenu::kLabel)) item.callback(item.valueText, item.id);
  };
  EXPECT_EQ(drawn, plain);
  ASSERT_EQ(drawn.size(), 6u);  // two details lines, unlink, link, two groups
  EXPECT_EQ(drawn[5], "+1:B");

  EXPECT_EQ(popup.Items()[5].id, int32_t(QVBaseWnd::kCmdFirstGroup + 1));
  choose(5);
  // The callback has posted its work, and the port has not been drained yet.
  EXPECT_NE(a->GetGroup(), g7);  // posted, not run in place
  port.Drain();
  EXPECT_EQ(a->GetGroup(), g7);

  // The details line schedules the groups' deferred activation and moves nobody.
  nbtest::PumpPending();
  // Scheduling returns true when nothing was pending. The call itself leaves an activation
  // pending, so the pump below has to run it before the details line is tried.
  ASSERT_TRUE(nbtest::TestGroups().ScheduleActivation()) << "idle before";
  nbtest::PumpPending();  // it ran: idle again
  choose(0);
  // False now means that an activation was already waiting, and choosing the details line is what
  // put it there.
  EXPECT_FALSE(nbtest::TestGroups().ScheduleActivation()) << "scheduled by the details line";
  nbtest::PumpPending();
  EXPECT_EQ(a->GetGroup(), g7);
  popup.ResetItems();
  // The menu is built anew because the window now shares group 7 with the other one, which enables
  // Unlink.
  a->SetLinkMenuItems(popup);
  ASSERT_EQ(popup.Items()[2].valueText, "Unlink");
  ASSERT_EQ(popup.Items()[2].flags, 0);
  windows.clear();
  // The menu still holds the callback of a deleted window. Choosing it must neither touch that
  // window nor fail, also when the strand runs what was posted.
  choose(2);  // the window is gone: dropped
  port.Drain();
  strand.reset();
  port.Drain();
}

TEST_F(BaseWndTest, GroupDetailsLine) {
  auto g3 = nbtest::TestGroups().GetGroup(3);
  auto g4 = nbtest::TestGroups().GetGroup(4);
  auto g7 = nbtest::TestGroups().GetGroup(7);
  g3->AddFollower(g4);
  g3->AddFollower(g7);
  // A leader lists its followers as "deps" and a follower its leaders as "masters"; a part with
  // nothing in it is left out.
  EXPECT_EQ(QVBaseWnd::GroupDetailsText(g3), "Group:3 deps:4,7");
  EXPECT_EQ(QVBaseWnd::GroupDetailsText(g4), "Group:4 masters:3");
  CMenu menu;
  menu.CreatePopupMenu();
  QVBaseWnd::AppendGroupDetails(menu, g3);
  // The menu gets a second line for group 0 whichever group was asked for.
  EXPECT_EQ(Items(menu), (std::vector<std::string>{"0 +Group:3 deps:4,7", "0 +Group:0"}));
}

TEST_F(BaseWndTest, GroupDragStartsAfterTwoPixelsAndCarriesARegistryId) {
  auto l = MakeLayout();
  auto& w = Open(l);
  w.dragsGroup = true;
  w.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  EXPECT_TRUE(w.dragArmed);
  // From (10, 10) this is 2 pixels right and 2 up. The drag needs more than 2 on one axis, so the
  // next move, 3 to the right, starts it.
  w.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(12, 8));  // exactly 2 on both axes
  EXPECT_TRUE(fake.Drags().empty());
  w.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(13, 10));
  ASSERT_EQ(fake.Drags().size(), 1u);
  // Starting the drag disarms it, so further moves do not start a second one.
  EXPECT_FALSE(w.dragArmed);
  const auto& drag = fake.Drags()[0];
  EXPECT_EQ(drag.format, QVBaseWnd::GetClipFormat());
  EXPECT_EQ(drag.format.rfind("Clip:", 0), 0u);
  QVBaseWnd::GroupDragBlock block;
  ASSERT_EQ(drag.bytes.size(), sizeof block);
  // The drag carries plain bytes; they are copied into a block instead of being read in place,
  // where their alignment is not assured.
  std::memcpy(&block, drag.bytes.data(), sizeof block);
  // The block names the window by a registry id and not by its address, so a late drop can be
  // checked against the live windows.
  EXPECT_EQ(QVBaseWnd::FromDragId(block.window), &w);
  // A block naming a window that has gone resolves to nothing.
  const uint64_t id = w.DragId();
  windows.clear();
  EXPECT_EQ(QVBaseWnd::FromDragId(id), nullptr);

  // The no-drag flag forbids the drag.
  auto& still = Open(MakeLayout());
  still.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  EXPECT_FALSE(still.dragArmed);
}

TEST_F(BaseWndTest, ContextMenuWithAndWithoutFrame) {
  auto& w = Open(MakeLayout("Fam", 0, false));
  CMenu menu;
  menu.CreatePopupMenu();
  w.BuildContextMenu(menu, 0, POINT{});
  // Without a frame and without link entries, Settings is all that is left.
  EXPECT_EQ(Items(menu), (std::vector<std::string>{"30101 +Settings"}));
  bool banner = true;
  auto& env = ToolWindowEnvironment::Instance();
  // The hooks stand in for the frame's banner and change a local flag, so the menu text can be
  // checked without a real frame.
  env.bannerShown = [&](QVDetachedFrame*) { return banner; };
  env.setBanner = [&](QVDetachedFrame*, bool on) { banner = on; };
  w.frame = reinterpret_cast<QVDetachedFrame*>(&banner);  // an opaque frame handle
  w.BuildContextMenu(menu, 0, POINT{});
  // The same menu object is filled again and holds no second Settings entry, so building starts by
  // emptying it.
  EXPECT_EQ(Items(menu), (std::vector<std::string>{"30101 +Settings", "0 +", "31525 +Hide Banner", "31526 +Close Window"}));
  w.SendMessage(WM_COMMAND, QVBaseWnd::kCmdHideBanner);
  EXPECT_FALSE(banner);
  w.BuildContextMenu(menu, 0, POINT{});
  EXPECT_EQ(Items(menu)[2], "31524 +Show Banner");
  // The hooks hold references to locals of this test and must not outlive it.
  env = {};
}

// Checks which of several stored texts a window reads back, and what it writes for itself.
TEST_F(BaseWndTest, StateByVersion) {
  auto& w = Open(MakeLayout());
  w.title.value = "T";
  WindowState saved;
  // The qualified call bypasses the class's own GetState and gets the full text, base settings
  // included; the plain call at the end gives the shorter copy form.
  w.QVBaseWnd::GetState(saved);  // the full text under version 20
  ASSERT_EQ(saved.settings.count(20), 1u);
  EXPECT_NE(saved.settings[20].find("Name:Tester"), std::string::npos);
  WindowState withZero = saved;
  withZero.settings[0] = "old";
  // Texts of other versions that came with the window's state are normally carried along; the one
  // under version 0 is not.
  w.state = withZero;
  WindowState again;
  w.QVBaseWnd::GetState(again);
  EXPECT_EQ(again.settings.count(0), 0u);  // version 0 dropped

  struct Case {
    std::map<int32_t, std::string> settings;
    bool applied;
    const char* title;
  };
  // This window reads version 20. It takes the newest text that is not newer than its own: of 5
  // and 25 it takes 5, of 20 and 10 it takes 20. With 21 and 30, with a negative version or with
  // no text at all, nothing is applied and the title stays "T".
  const Case cases[] = {
      {{{5, "V1:Title:five"}, {25, "V1:Title:25"}}, true, "five"},
      {{{21, "V1:Title:x"}, {30, "V1:Title:y"}}, false, "T"},
      {{{20, "V1:Title:exact"}, {10, "V1:Title:ten"}}, true, "exact"},
      {{{-3, "V1:Title:neg"}}, false, "T"},
      {{}, false, "T"},
  };
  for (const auto& c : cases) {
    w.title.value = "T";
    WindowState s;
    s.settings = c.settings;
    EXPECT_EQ(w.RestoreState(s), c.applied);
    EXPECT_EQ(w.title.value, c.title);
  }

  // The copy form leaves the base settings out.
  WindowState copy;
  w.GetState(copy);
  // The identity is still set in the copy form; the base settings are what is missing from the
  // text.
  EXPECT_EQ(copy.identity, "Tester");
  for (const char* key : {"Name:", "DEF:", "LI:", "LK:", "FCMD:", "OS:"})
    EXPECT_EQ(copy.settings[20].find(key), std::string::npos) << key;
}

// Shows that many schedule calls end in a single apply, and that later calls do not put it off.
TEST_F(BaseWndTest, TenSchedulesWithin25msApplyOnce) {
  auto& w = Open(MakeLayout(), false);
  w.ScheduleSettingsApply();  // before the creation step: nothing
  fake.Advance(50);           // runs the creation step (one apply)
  EXPECT_TRUE(w.IsSettingsActive());
  const int after = w.applies;
  // Ten calls 2 ms apart take 20 ms, less than the 25 ms delay, so nothing has been applied when
  // the loop ends.
  for (int i = 0; i < 10; ++i) {
    w.ScheduleSettingsApply();
    fake.Advance(2);
  }
  EXPECT_EQ(w.applies, after);
  // Now 30 ms have passed since the first call but just 12 ms since the last. The apply has run,
  // so the delay counts from the first call.
  fake.Advance(10);
  EXPECT_EQ(w.applies, after + 1);
  // No second apply is left waiting from the other nine calls.
  fake.Advance(100);
  EXPECT_EQ(w.applies, after + 1);
}

TEST_F(BaseWndTest, UniqueNames) {
  auto& first = Open(MakeLayout());
  auto& second = Open(MakeLayout());
  EXPECT_EQ(first.GetWindowName(), "Tester");
  EXPECT_EQ(second.GetWindowName(), "Tester 2");
  // Deleting the first window frees its name, so the next one gets "Tester" and not "Tester 3".
  windows.erase(windows.begin());
  auto& third = Open(MakeLayout());
  EXPECT_EQ(third.GetWindowName(), "Tester");
  // Without a stem the window-type name is the base.
  auto plain = MakeLayout();
  plain->nameStem.clear();
  EXPECT_EQ(Open(plain).GetWindowName(), "Test-Base2");
}

TEST_F(BaseWndTest, SyncGroupSetting) {
  // LI:4 with LK:1 puts the window into group 5.
  auto& a = Open(MakeLayout());
  // LI holds the group number less one, so 4 means group 5; LK set to 1 says that the window is
  // linked.
  a.SetEmbedString(20, "V1:LI:4,LK:1");
  EXPECT_EQ(a.GetGroup()->GetNumber(), 5);
  // A negative group number in the Layout and no LK: a new group of its own at the first apply.
  auto l = MakeLayout();
  l->groupNumber = -1;
  auto& b = Open(l);
  EXPECT_TRUE(b.Base().LK.value);
  const int number = b.GetGroup()->GetNumber();
  EXPECT_NE(number, 0);
  EXPECT_NE(number, 5);
  // The new group's number is written back into the setting by the same rule, number less one.
  EXPECT_EQ(b.Base().LI.value, number - 1);
  // Link mode 0 leaves the group alone.
  auto& c = Open(MakeLayout("Fam", 0));
  c.SetEmbedString(20, "V1:LI:8,LK:1");
  // The setting asks for group 9, but a window with link mode 0 belongs to no group.
  EXPECT_EQ(c.GetGroup(), nullptr);
  // A window created with no control id is visible, one with an id hidden.
  auto hidden = MakeLayout();
  hidden->controlId = 44;
  EXPECT_FALSE(Open(hidden).GetStyle() & WS_VISIBLE);
  EXPECT_TRUE(a.GetStyle() & WS_VISIBLE);
}

// A window without a saved state copies its settings from another window of its family, preferring
// the one marked as the default.
TEST_F(BaseWndTest, InitWithoutStateCopiesTheFamilysDefault) {
  auto& a = Open(MakeLayout("Fam"));
  a.title.value = "from a";
  auto& b = Open(MakeLayout("Fam"));
  b.title.value = "from b";
  // Marks the second window, so a copy from the first or from the other family would show in the
  // title.
  b.Base().DEF.value = true;
  auto& other = Open(MakeLayout("Other"));
  other.title.value = "other";
  auto& fresh = Open(MakeLayout("Fam"));
  fresh.InitWithoutState();
  EXPECT_EQ(fresh.title.value, "from b");
  EXPECT_FALSE(a.Base().DEF.value);
  // Without a default the first window of the family (in the live set's order) becomes it.
  b.Base().DEF.value = false;
  // Gives this window a title of its own, so that the three possible sources can be told apart.
  fresh.title.value = "from fresh";
  auto& next = Open(MakeLayout("Fam"));
  // The live set has its own order, which need not be the order of opening, so the test walks it
  // to find the window that should be used.
  CountingWnd* first = nullptr;
  for (QVBaseWnd2* w : QVBaseWnd2::LiveWindows())
    // Windows other tests left behind may carry no settings-bearing Layout.
    if (w != &next && w->GetLayout() && w->GetLayout()->AsLayout2() &&
        w->GetLayout()->AsLayout2()->settingsFamily == "Fam") {
      first = static_cast<CountingWnd*>(w);
      break;
    }
  next.InitWithoutState();
  EXPECT_EQ(next.title.value, first->title.value);
  // The window that served as source is now marked as the default, so the next window copies from
  // the same one.
  EXPECT_TRUE(first->Base().DEF.value);
  EXPECT_EQ(other.Base().DEF.value, false);
}

TEST_F(BaseWndTest, InitWithoutStateTakesTheDefaultWindowStyleWithoutASource) {
  config.Style()->AddBuiltInStyles();
  StyleSpec named = QVConfigStyle::BuiltInStyle("White");
  // Two colors of its own make this style recognizable when it is written to a window.
  named.orderEntry = OEUIStyle{0x010203, 0x040506};
  config.Style()->StoreStyle("Mine", named);
  struct Case {
    const char* defaultName;
    bool copiesDefaults;  // a family window exists to copy from
    bool written;
  };
  // An empty or unknown style name writes nothing. A known one is written to a window that has
  // nothing to copy from; where a family window exists, its settings are copied and the default
  // style is not written.
  const Case cases[] = {{"", false, false}, {"Gone", false, false}, {"Mine", false, true}, {"Mine", true, false}};
  for (const auto& c : cases) {
    // Removes the windows of the case before, which could otherwise serve as a source.
    windows.clear();
    config.Style()->WindowDefaultStyleName.value = c.defaultName;
    auto layout = MakeLayout(c.copiesDefaults ? "Copying" : "Alone");
    layout->copyDefaults1 = layout->copyDefaults2 = c.copiesDefaults;
    // Opens the window to copy from before the one under test.
    if (c.copiesDefaults) Open(layout);
    auto& fresh = Open(layout);
    fresh.InitWithoutState();
    ASSERT_EQ(fresh.writtenStyles.size(), c.written ? 1u : 0u) << c.defaultName;
    if (c.written) {
      EXPECT_TRUE(OEUIStyle::Equals(fresh.writtenStyles[0].orderEntry, named.orderEntry));
    }
  }
}

TEST_F(BaseWndTest, SaveAsTextProposesNameAndDate) {
  auto& w = Open(MakeLayout());
  // The clock counts in units of 100 nanoseconds: the days times 86400 seconds, plus 15 hours,
  // times ten million.
  clock.utc = (DaysFromCivil(2026, 3, 7) * 86400 + 15 * 3600) * 10000000LL;
  EXPECT_EQ(w.ProposedTextFileName(), "Tester 2026-03-07.txt");
  // Holding Ctrl leaves the date out of the proposed name.
  fake.KeyDown(VK_CONTROL);
  EXPECT_EQ(w.ProposedTextFileName(), "Tester.txt");
  fake.KeyUp(VK_CONTROL);
  std::string shown;
  // The platform's save dialog, proposing the name with the date.
  plat::FileDialogRequest asked;
  plat::SetFileDialogHandler([&](plat::FileDialogRequest& r) {
    // Copies the request before the answer is filled in, so the proposed name can be checked
    // afterwards. The chosen path lies in a folder that does not exist, which makes opening the
    // file fail.
    asked = r;
    r.chosen = {"/nonexistent-dir/x.txt"};
  });
  plat::SetMessageBoxHandler([&](const std::string& text, const std::string&, UINT) {
    shown = text;
    return plat::IDOK;
  });
  w.OnSaveAsText();
  // Both handlers refer to locals of this test, so they are removed before it ends.
  plat::SetFileDialogHandler(nullptr);
  plat::SetMessageBoxHandler(nullptr);
  EXPECT_EQ(asked.kind, plat::FileDialogRequest::Kind::Save);
  EXPECT_EQ(asked.fileName, "Tester 2026-03-07.txt");
  EXPECT_EQ(shown, "Save to File:\nCannot open file /nonexistent-dir/x.txt");
}

// "Save to File" replaces the chosen file whole: a full disk keeps the earlier file and says so.
TEST_F(BaseWndTest, SaveAsTextKeepsTheEarlierFileWhenTheWriteFails) {
  auto& w = static_cast<CountingWnd&>(Open(MakeLayout()));
  // The process id in the name keeps test runs at the same time out of each other's folder.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("nbsavetext_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "kept.txt").string();
  std::ofstream(path, std::ios::binary) << "earlier\n";
  std::string shown;
  plat::SetFileDialogHandler([&](plat::FileDialogRequest& r) { r.chosen = {path}; });
  plat::SetMessageBoxHandler([&](const std::string& text, const std::string&, UINT) {
    shown = text;
    return plat::IDOK;
  });
  // 20000 bytes against the limit of 4096 below: the write starts but cannot finish.
  w.text = std::string(20000, 'x');
  {
    // The limit lasts for this block, so it hits the save and not the checks after it.
    FileSizeLimit full(4096);
    w.OnSaveAsText();
  }
  EXPECT_EQ(shown, "Save to File:\nCannot open file " + path);
  auto slurp = [&] {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  // The failed write has not touched the file the user chose.
  EXPECT_EQ(slurp(), "earlier\n");
  shown.clear();
  // The same save without the limit: no message, and the whole text is in the file.
  w.OnSaveAsText();
  EXPECT_EQ(shown, "");
  EXPECT_EQ(slurp(), w.text);
  // Just kept.txt is in the folder, so neither the failed nor the successful save left a helper
  // file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
  std::filesystem::remove_all(dir);
  plat::SetFileDialogHandler(nullptr);
  plat::SetMessageBoxHandler(nullptr);
}

// Every catalogue name opens a window whose saved state restores into a fresh window with
// an equal text.
TEST_F(BaseWndTest, SavedStatesRoundTripForEveryWindowType) {
  config.Rights().MarketPerm.value.insert("OPTIONS");
  config.Rights().UserRightsAIChatWnd.Set(true);  // the type is offered with its right only
  for (const char* name : {"Watchlist3", "Positions3", "Order Entry 2", "News2", "Alerts2", "AIChat", "Quotes"}) {
    SCOPED_TRACE(name);
    auto l = CreateLayoutForType(name, &config);
    l->parentWindow = &host;
    std::unique_ptr<QVWnd> first(CreateWindowTree(l, nbtest::TestContext()));
    auto* w = dynamic_cast<QVBaseWnd*>(first.get());
    ASSERT_NE(w, nullptr);
    fake.Pump();
    WindowState saved;
    // The qualified call takes the full text with the base settings, which a class's own GetState
    // may leave out.
    w->QVBaseWnd::GetState(saved);
    // A second layout of the same type, so the two windows share no settings through it.
    auto l2 = CreateLayoutForType(name, &config);
    l2->parentWindow = &host;
    std::unique_ptr<QVWnd> second(CreateWindowTree(l2, nbtest::TestContext()));
    auto* w2 = dynamic_cast<QVBaseWnd*>(second.get());
    fake.Pump();
    EXPECT_TRUE(w2->RestoreState(saved));
    WindowState again;
    w2->QVBaseWnd::GetState(again);
    // Compares the whole text, so a setting that is written but not read back, or read back
    // differently, fails here.
    EXPECT_EQ(again.ToString(), saved.ToString());
    // The pointers above own just the top windows. The child windows are found by control id and
    // deleted by hand, while their parent still exists to look them up in.
    for (const auto& child : l->children)
      if (auto slot = QVWnd::FindByCWnd(first->GetCWnd()->GetDlgItem(child->controlId))) delete slot->window;
    for (const auto& child : l2->children)
      if (auto slot = QVWnd::FindByCWnd(second->GetCWnd()->GetDlgItem(child->controlId))) delete slot->window;
  }
}

TEST_F(BaseWndTest, KeyPreTranslationFindsTheToolWindow) {
  // The key hooks belong to the whole process and refer to a local below, so the earlier set is
  // kept and put back at the end.
  auto saved = QVWnd::Environment();
  bool esc = true;
  InstallToolWindowKeyHooks([&](QVWnd*) { return esc; });
  auto l = MakeLayout();
  l->idSet = {10912};
  l->extraFlag1 = true;
  auto& w = Open(l);
  w.SetGroup(nbtest::TestGroups().GetGroup(3));
  CEdit field;
  // The control id is the one in the layout's id set, so the lookup for the field must report it
  // as known.
  ASSERT_TRUE(field.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 20}, &w, 10912));
  ToolWindowKeys keys;
  // Starts at the edit field and finds the tool window around it, together with its group and what
  // its layout says about keys.
  ASSERT_TRUE(QVWnd::Environment().toolWindowOf(&field, keys));
  EXPECT_EQ(keys.member, &w);
  EXPECT_EQ(keys.group, w.GetGroup().get());
  EXPECT_TRUE(keys.hasLayout);
  EXPECT_TRUE(keys.layoutHasId(10912));
  EXPECT_FALSE(keys.layoutHasId(10913));
  EXPECT_TRUE(keys.layoutExtraFlag1);
  ToolWindowKeys none;
  // The host is a plain window with no tool window around it, so nothing is found.
  EXPECT_FALSE(QVWnd::Environment().toolWindowOf(&host, none));
  EXPECT_TRUE(QVWnd::Environment().escDoesNothing(nullptr));
  // The field is a local object and goes before the window that is its parent.
  field.DestroyWindow();
  QVWnd::Environment() = saved;
}

namespace {
// A drop target like the palette's garbage can: it reads the dragged window from the block.
class TrashTarget : public plat::DropTarget {
 public:
  DWORD OnDrop(CWnd&, const plat::DragData& data, POINT, DWORD allowed) override {
    // Format and size are checked before the bytes are copied, so a foreign or shortened drop is
    // refused without being read.
    if (data.format != QVBaseWnd::GetClipFormat() || data.bytes.size() != sizeof(QVBaseWnd::GroupDragBlock))
      return DROPEFFECT_NONE;
    QVBaseWnd::GroupDragBlock block;
    std::memcpy(&block, data.bytes.data(), sizeof block);
    // Gives null for an id that belongs to no live window; the drop is then answered with no
    // effect.
    dropped = QVBaseWnd::FromDragId(block.window);
    return dropped ? allowed : DROPEFFECT_NONE;
  }
  QVBaseWnd* dropped = nullptr;
};
}  // namespace

TEST_F(BaseWndTest, ScriptedDropReachesTheTargetUnderThePoint) {
  CWnd trash;
  ASSERT_TRUE(trash.CWnd::Create(nullptr, "trash", WS_CHILD | WS_VISIBLE, RECT{900, 700, 980, 780}, &host, 9));
  CWnd lid;  // a child without a target: the drop goes up to the trash
  // The lid covers the trash's top left corner, 900 to 920 across and 700 to 720 down, so a drop
  // at (905, 705) hits the lid first.
  ASSERT_TRUE(lid.CWnd::Create(nullptr, "lid", WS_CHILD | WS_VISIBLE, RECT{0, 0, 20, 20}, &trash, 10));
  TrashTarget target;
  plat::RegisterDropTarget(trash, &target);
  auto l = MakeLayout();
  auto& w = Open(l);
  w.dragsGroup = true;
  // The drop point is set before the mouse messages, because the drag runs within the move message
  // that starts it.
  fake.ScriptDrop(POINT{905, 705});
  w.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  w.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(20, 10));
  EXPECT_EQ(target.dropped, &w);
  // A forged block naming no live window is ignored.
  target.dropped = nullptr;
  // An id 1000 beyond the window's own names no open window here, while format and size are right,
  // so the refusal comes from the lookup alone.
  QVBaseWnd::GroupDragBlock forged{w.DragId() + 1000, 0, 0};
  plat::DragData data{QVBaseWnd::GetClipFormat(), std::vector<uint8_t>(sizeof forged)};
  std::memcpy(data.bytes.data(), &forged, sizeof forged);
  EXPECT_EQ(plat::DeliverDrop(&lid, data, POINT{905, 705}, DROPEFFECT_MOVE), DROPEFFECT_NONE);
  EXPECT_EQ(target.dropped, nullptr);
  plat::DragData back;
  // Packing the drop into bytes and unpacking it gives back the same format and content.
  ASSERT_TRUE(plat::DecodeDragData(plat::EncodeDragData(data), back));
  EXPECT_EQ(back.format, data.format);
  EXPECT_EQ(back.bytes, data.bytes);
  // The target is a local object, so it is unregistered before it and the window go.
  plat::RevokeDropTarget(trash);
  lid.DestroyWindow();
  trash.DestroyWindow();
}

TEST_F(BaseWndTest, NoticesScheduleAnApply) {
  auto& w = Open(MakeLayout());
  const int before = w.applies;
  ConfigValue* tracked = config.Find("MaxLimitBooks");
  ConfigValue* other = config.Find("MaxLimitLevel2s");
  ASSERT_TRUE(tracked && other);
  // From now on a change notice that contains this value concerns the window.
  w.TrackObject(tracked);
  QVConfigMessages::ValuesChanged untracked;
  untracked.values = {other};
  w.HandleMessage(&untracked);
  // 30 ms is longer than the delay of an apply, so one that had been scheduled would have run by
  // now.
  fake.Advance(30);
  EXPECT_EQ(w.applies, before);
  QVConfigMessages::ValuesChanged changed;
  // One tracked value among others is enough, and the two values lead to one apply.
  changed.values = {other, tracked};
  w.HandleMessage(&changed);
  fake.Advance(30);
  EXPECT_EQ(w.applies, before + 1);
  // Midnight schedules an apply without any tracked value.
  Message midnight(QVBaseWnd2::kMsgMidnight);
  w.HandleMessage(&midnight);
  fake.Advance(30);
  EXPECT_EQ(w.applies, before + 2);
  EXPECT_EQ(w.GetName(), "WND:Tester");
}

// With link mode 2 a window does not become a member of the group it is given: its own group
// follows that one and takes over its symbol.
TEST_F(BaseWndTest, LinkModeTwoFollowsInsteadOfJoining) {
  auto& source = Open(MakeLayout("Q", 1));
  source.detail = "Quote Window";
  auto g7 = nbtest::TestGroups().GetGroup(7);
  source.SetGroup(g7);
  // Set before the follower is linked, so the first check shows that it picks up a symbol that is
  // already there.
  g7->SetSymbol("IBM", 0, "", nullptr);
  auto& follower = Open(MakeLayout("F", 2));
  follower.SetGroup(g7);
  auto own = follower.GetGroup();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, g7);  // it keeps a group of its own that follows group 7
  EXPECT_EQ(own->GetLeaders().front(), g7);
  nbtest::PumpPending();  // members apply symbols in posted calls
  EXPECT_EQ(follower.GetSymbol(), "IBM");
  g7->SetSymbol("MSFT", 0, "", nullptr);
  nbtest::PumpPending();
  EXPECT_EQ(follower.GetSymbol(), "MSFT");

  CMenu menu;
  menu.CreatePopupMenu();
  follower.AppendLinkMenuItems(menu, true);
  // Unlink enabled (it follows a leader), Link To Focus enabled (the leader is not group 0),
  // every group entry disabled while it follows.
  const auto items = Items(menu);
  ASSERT_GE(items.size(), 3u);
  EXPECT_EQ(items[0], "18026 +Unlink");
  EXPECT_EQ(items[1], "18025 +Link To Focus");
  // The " -" in an entry's text marks it as disabled.
  for (size_t i = 2; i < items.size(); ++i) EXPECT_NE(items[i].find(" -"), std::string::npos) << items[i];

  // Following group 0 disables "Link To Focus".
  follower.SetGroup(nbtest::TestGroups().GetGroup(0));
  // Link entries are added to what a menu already holds, so the second look needs a new one.
  menu.DestroyMenu();
  menu.CreatePopupMenu();
  follower.AppendLinkMenuItems(menu, false);
  EXPECT_EQ(Items(menu)[1], "18025 -Link To Focus");
}

// Replaces the command hooks with a small fake to check when a window names, describes,
// deactivates and removes its focus command.
TEST_F(BaseWndTest, FocusCommandThroughTheCommandHooks) {
  struct FakeCommand {
    std::string name, description;
    bool active = true;
    std::function<void()> action;
  };
  std::vector<std::shared_ptr<FakeCommand>> made;
  std::vector<std::string> removed;
  auto& hooks = FocusCommandHooks::Instance();
  // Lets the test tell the window's own configuration from the current one.
  std::vector<nbconfig::QVConfig*> handed;  // the configuration each hook was handed
  hooks.newName = [&](nbconfig::QVConfig* config) {
    handed.push_back(config);
    return std::string("FocusWnd3");
  };
  hooks.make = [&](nbconfig::QVConfig* config, const std::string& name, std::function<void()> action) {
    handed.push_back(config);
    made.push_back(std::make_shared<FakeCommand>(FakeCommand{name, "", true, std::move(action)}));
    // The fake is passed off as a command while its ownership stays with the real object. The
    // pointer is good for handing back to the hooks, which cast it again; it must not be used as a
    // command.
    return std::shared_ptr<WindowCommand>(made.back(), reinterpret_cast<WindowCommand*>(made.back().get()));
  };
  hooks.setDescription = [](WindowCommand& c, const std::string& d) { reinterpret_cast<FakeCommand&>(c).description = d; };
  hooks.setActive = [](WindowCommand& c, bool on) { reinterpret_cast<FakeCommand&>(c).active = on; };
  hooks.remove = [&](nbconfig::QVConfig* config, const std::string& name) {
    handed.push_back(config);
    removed.push_back(name);
  };

  nbconfig::QVConfig own("window's own", false, nbtest::QuietSectionHosts());  // not the current configuration
  // Not opened through Open, because it needs the other configuration and because the test deletes
  // it itself.
  auto w = std::make_unique<CountingWnd>(nbtest::TestWindowContext(&own));
  ASSERT_TRUE(w->Create(MakeLayout()));
  fake.Pump();
  w->CreateFocusCommand();
  ASSERT_EQ(made.size(), 1u);
  // One call asked for a name and one made the command, both with the window's own configuration.
  EXPECT_EQ(handed, (std::vector<nbconfig::QVConfig*>{&own, &own})) << "the window's own";
  EXPECT_EQ(made[0]->name, "FocusWnd3");
  // The command's name goes into the window's settings, so it is saved with them.
  EXPECT_EQ(w->Base().FCMD.value, "FocusWnd3");
  // The description is the caption if there is one, otherwise the window's name: setting a caption
  // replaces it, and clearing the caption brings the name back.
  EXPECT_EQ(made[0]->description, "Tester");
  w->SetCaption("Main quotes");
  EXPECT_EQ(made[0]->description, "Main quotes");
  w->SetCaption("");
  w->SetName("Renamed");
  EXPECT_EQ(made[0]->description, "Renamed");
  // Holds the command beyond the window, so its last state can be checked.
  auto kept = made[0];
  w.reset();  // the destructor deactivates and blanks the command
  EXPECT_FALSE(kept->active);
  EXPECT_EQ(kept->description, "");

  auto& other = Open(MakeLayout());
  other.CreateFocusCommand();
  // Taking the page away removes the command altogether, unlike deleting the window above, which
  // leaves it inactive and blank.
  other.OnPageRemoved(nullptr, 1, 0);
  EXPECT_EQ(removed, std::vector<std::string>{"FocusWnd3"});
  EXPECT_EQ(other.FocusCommand(), nullptr);
  // Lets go of the lambdas, which refer to locals of this test, and of the shared commands.
  hooks = {};
}

TEST_F(BaseWndTest, SelectedAccountNoticesChangeTheWindowsAccount) {
  auto& w = Open(MakeLayout(), false);
  EXPECT_TRUE(w.accountChanges.empty());
  fake.Pump();  // the creation step takes the current account (none without an application)
  using Change = std::pair<Account*, Account*>;
  // The first account is reported even when there is none: one change from null to null.
  EXPECT_EQ(w.accountChanges, (std::vector<Change>{{nullptr, nullptr}}));
  Account a(nbtest::PlainAccountServices(), nbtest::PlainAccountHost(), nbtest::QuietSectionHosts(), 2), b(nbtest::PlainAccountServices(), nbtest::PlainAccountHost(), nbtest::QuietSectionHosts(), 2);
  struct Case {
    Account* selected;
    std::vector<Change> expected;  // the changes this notice adds
  };
  // Choosing the same account or none a second time reports nothing; a real change names the new
  // account first and the old one second. The list ends with no account, so the window holds no
  // pointer to a or b when they go at the end of the test.
  const Case cases[] = {
      {&a, {{&a, nullptr}}}, {&a, {}}, {&b, {{&b, &a}}}, {nullptr, {{nullptr, &b}}}, {nullptr, {}}};
  for (const auto& c : cases) {
    w.accountChanges.clear();
    const ApplicationMessages::MsgSelectedAccount notice(c.selected);
    w.HandleMessage(&notice);
    EXPECT_EQ(w.accountChanges, c.expected);
    EXPECT_EQ(w.account, c.selected);
  }
}
