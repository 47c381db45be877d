// The create-group window through the fake backend and the stand-in frame host: moving
// window types between the lists, opening a linked set, window count limits.
#include "tests/support/TestFrameEnvironment.h"
#include "tests/support/TestGroups.h"
#include "ui/frame/main/NBCreateGroupWnd.h"

#include <gtest/gtest.h>

#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/HostFrameWnd.h"
#include "tests/support/NoCurrentConfig.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/main/GroupFrameHost.h"
#include "ui/frame/groups/LayoutListItems.h"
#include "ui/frame/main/LayoutPalette.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/groups/ServiceControl.h"
#include "ui/frame/base/LayoutWindowTree.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "tests/ui/frame/FrameTestMonitor.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::CreateWindowTree;
using nbui::frame::GroupFrameHost;
using nbui::frame::GroupManager;
using nbui::frame::GroupMember;
using nbui::frame::Layout;
using nbui::frame::LayoutCreateGroup;
using nbui::frame::LayoutCreateGroupWndKind;
using nbui::frame::LayoutListText;
using nbui::frame::LayoutOrderStandIn;
using nbui::frame::LayoutPalette;
using nbui::frame::LayoutPositionsStandIn;
using nbui::frame::LayoutTestWnd2;
using nbui::frame::MoveLayoutListItem;
using nbui::frame::NBCreateGroupWnd;
using nbui::frame::NewNBCreateGroupWnd;
using nbui::frame::QVFrameWnd;
using nbui::frame::QVWnd;
using nbui::frame::RecordingGroupFrameHost;

using nbconfig::QVConfig;
using plat::CListBox;
using plat::CWnd;
using plat::POINT;
using plat::RECT;
namespace DpiPoints = nbrt::DpiPoints;

namespace {

using HostWnd = nbtest::HostFrameWnd;

// Runs the create-group window on the fake backend: a test opens the dialog with OpenDialog, calls
// its button handlers directly and then reads the list boxes, the windows recorded in
// frames.opened and the message texts in boxes. The constructor installs the frame host and a
// message-box handler for the whole process, and the destructor takes both out again. The backend
// is declared first, so it outlives the host and the windows built on it.
struct CreateGroupTest : testing::Test {
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  HostWnd host;
  RecordingGroupFrameHost frames{nbtest::StandInHosts()};
  std::vector<std::string> boxes;
  // Owns the dialogs and, from the destructor on, the windows the frame host opened; a window
  // listed here must not be deleted elsewhere.
  std::vector<std::unique_ptr<QVWnd>> windows;

  CreateGroupTest() {
    rt_test::AttachMain();
    plat::GuiApplication::EnsureCreated();  // the lists measure with the application's fonts
    frames.Groups().Reset();
    host.CWnd::Create(nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 1000, 800}, nullptr, 0);
    frames.catalogue = std::make_shared<LayoutPalette>();
    // The quote type is found by name and is left out of the palette entries, so it is not offered
    // in the dialog although OK opens it.
    auto quote = Type<LayoutTestWnd2>("Quote2", 0, false);
    frames.catalogue->created.push_back(quote);
    frames.catalogue->byName["Quote2"] = quote;
    // Listed out of order on purpose: by order number the list must read Orders (1), Positions
    // (2), Chart (3). Hidden has linkItems off and must not be offered.
    frames.catalogue->palette = {Type<LayoutTestWnd2>("Chart", 3), Type<LayoutOrderStandIn>("Orders", 1),
                                 Type<LayoutPositionsStandIn>("Positions", 2), Type<LayoutTestWnd2>("Hidden", 4, false)};
    // Gives the type a list text that differs from its type name, so the tests can tell which of
    // the two is shown and which is saved.
    frames.catalogue->palette[0]->menuCaption = "&Chart && Graph";
    nbtest::UseWindowManager(&frames);
    // Answers each box at once with OK and keeps its text, so no test waits for a user. The lambda
    // holds this, which is why the destructor must remove it.
    plat::SetMessageBoxHandler([this](const std::string& t, const std::string&, UINT) {
      boxes.push_back(t);
      return plat::IDOK;
    });
  }
  // The frame host records raw pointers, so the windows are taken over here and deleted while the
  // window manager is still installed; the hooks go after them.
  ~CreateGroupTest() override {
    for (auto& o : frames.opened) windows.emplace_back(o.window);
    windows.clear();
    nbtest::UseWindowManager(nullptr);
    plat::SetMessageBoxHandler(nullptr);
    frames.Groups().Reset();
  }
  template <class L>
  std::shared_ptr<Layout> Type(const std::string& name, int order, bool linkItems = true) {
    // L decides which window class the layout creates; the name and order number decide how it is
    // listed. The layout keeps a bare pointer to host, so it must not be used after the fixture.
    auto l = std::make_shared<L>();
    l->windowTypeName = name;
    l->orderNumber = order;
    l->linkItems = linkItems;
    l->parentWindow = &host;
    l->rect = RECT{0, 0, 100, 80};
    l->linkMode = 1;
    return l;
  }
  // Builds the dialog through its layout. The returned reference stays valid until the fixture
  // clears windows.
  NBCreateGroupWnd& OpenDialog() {
    auto l = std::make_shared<LayoutCreateGroup>();
    l->windowTypeName = "New Group";
    l->parentWindow = &host;
    l->rect = RECT{0, 0, 400, 300};
    QVWnd* w = CreateWindowTree(l, nbtest::TestContext());
    EXPECT_NE(w, nullptr);
    windows.emplace_back(w);
    // Runs the steps that creation posted; the tests read the lists right after this returns.
    fake.Pump();
    return dynamic_cast<NBCreateGroupWnd&>(*w);
  }
  // Copies the entries from top to bottom, so a comparison checks the order as well as the
  // content.
  static std::vector<std::string> Texts(const CListBox& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.GetCount(); ++i) {
      std::string t;
      list.GetText(i, t);
      out.push_back(t);
    }
    return out;
  }
};

// Follows three entries through both lists; each step starts from the state the one before left.
TEST_F(CreateGroupTest, ListsOfferLinkableTypesAndMoveThemInOrder) {
  auto& w = OpenDialog();
  auto& d = *w.impl;
  EXPECT_EQ(Texts(d.availableList), (std::vector<std::string>{"Orders", "Positions", "Chart & Graph"}));
  // Adding from no selection moves nothing.
  d.availableList.SetCurSel(-1);
  w.OnAdd();
  EXPECT_EQ(d.newList.GetCount(), 0);
  // Adding the last item leaves the selection on the new last one.
  d.availableList.SetCurSel(2);
  w.OnAdd();
  // Chart & Graph was at index 2; two entries remain, so the selection falls back to index 1.
  EXPECT_EQ(d.availableList.GetCurSel(), 1);
  d.availableList.SetCurSel(0);
  w.OnAdd();
  // Orders was added second but has order number 1 against Chart's 3, so it goes in front.
  EXPECT_EQ(Texts(d.newList), (std::vector<std::string>{"Orders", "Chart & Graph"}));
  EXPECT_EQ(Texts(d.availableList), (std::vector<std::string>{"Positions"}));
  // Positions is still there to be added, so the button stays enabled.
  EXPECT_TRUE(d.addButton.IsWindowEnabled());
  d.newList.SetCurSel(1);
  w.OnRemove();
  // Index 1 was Chart & Graph; on its way back it is sorted in again, behind Positions.
  EXPECT_EQ(Texts(d.availableList), (std::vector<std::string>{"Positions", "Chart & Graph"}));
  EXPECT_EQ(d.newList.GetCurSel(), 0);
  // Orders is still in the new list, so there is something left to remove.
  EXPECT_TRUE(d.removeButton.IsWindowEnabled());
}

TEST_F(CreateGroupTest, OkOpensTheQuoteWindowAndTheChosenTypesInOneGroup) {
  // The remembered choice fills the new list when the dialog opens. It is stored out of order and
  // names a type that does not exist: the first is put right, the second dropped.
  config.Settings().LastCreatedGroup.Set({"Positions", "Gone", "Chart", "Orders"}, true);
  auto& w = OpenDialog();
  EXPECT_EQ(Texts(w.impl->newList), (std::vector<std::string>{"Orders", "Positions", "Chart & Graph"}));
  w.OnOK();
  fake.Pump();
  // The quote window plus the three chosen types.
  ASSERT_EQ(frames.opened.size(), 4u);
  EXPECT_EQ(frames.opened[0].typeName, "Quote2");
  const int step = DpiPoints::ToPixelsCached(30);
  for (size_t i = 0; i < 4; ++i) {
    // Window i stands i steps right of and below the first one, so the offsets are 0, 1, 2 and 3
    // steps.
    EXPECT_EQ(frames.opened[i].at.x - frames.opened[0].at.x, step * static_cast<int>(i));
    EXPECT_EQ(frames.opened[i].at.y - frames.opened[0].at.y, step * static_cast<int>(i));
  }
  // The recorded pointer is a window; the cast across to its group side gives null if the class is
  // no group member.
  auto group = dynamic_cast<GroupMember*>(frames.opened[0].window)->GetGroup();
  ASSERT_NE(group, nullptr);
  for (const auto& o : frames.opened) EXPECT_EQ(dynamic_cast<GroupMember*>(o.window)->GetGroup(), group);
  // Type names are saved, not list texts: "Chart" rather than "Chart & Graph". The unknown name is
  // gone and the quote window is not stored.
  EXPECT_EQ(config.Settings().LastCreatedGroup.value, (std::vector<std::string>{"Orders", "Positions", "Chart"}));
  // The dialog has closed, but its object can still be read because the fixture owns it.
  EXPECT_TRUE(w.impl->closed);
}

TEST_F(CreateGroupTest, OkWithNothingChosenOnlyCloses) {
  // No type has this name, so the new list starts empty.
  config.Settings().LastCreatedGroup.Set({"Nothing"}, true);
  auto& w = OpenDialog();
  w.OnOK();
  // Without a chosen type the quote window is not opened either, and the remembered choice below
  // stays as it was.
  EXPECT_TRUE(frames.opened.empty());
  EXPECT_EQ(config.Settings().LastCreatedGroup.value, std::vector<std::string>{"Nothing"});
  EXPECT_TRUE(w.impl->closed);
}

TEST_F(CreateGroupTest, WindowCountLimits) {
  struct Case {
    int limit;
    bool applyLimits;
    bool opens;
  };
  // Two windows are open in each case. A limit of -2 refuses a third whether ApplyMaxLimits is on
  // or off. A limit of 2 refuses it with the right on and lets it open with the right off. A limit
  // of 3 leaves room for one more, and 0 sets no limit.
  for (const Case& c : {Case{-2, false, false}, Case{-2, true, false}, Case{2, false, true}, Case{2, true, false},
                        Case{3, true, true}, Case{0, true, true}}) {
    auto l = Type<LayoutTestWnd2>("Limited", 1);
    l->windowCountLimit = c.limit;
    config.Rights().ApplyMaxLimits.Set(c.applyLimits, true);
    std::vector<std::unique_ptr<QVWnd>> open;
    // These windows have layouts of their own and share just the type name with l, so the count
    // must go by type and not by layout object.
    for (int i = 0; i < 2; ++i) open.emplace_back(CreateWindowTree(Type<LayoutTestWnd2>("Limited", 1), nbtest::TestContext()));
    boxes.clear();
    // Marks where this case's records begin; anything from this index on was opened by the call
    // below.
    const size_t before = frames.opened.size();
    CWnd* frame = nullptr;
    {
      nbtest::NoCurrentConfig none;  // the rights come from the configuration handed
      frame = NBCreateGroupWnd::OpenWindowWithLimit(frames, &config, l, POINT{10, 10});
    }
    EXPECT_EQ(frame != nullptr, c.opens) << c.limit << " " << c.applyLimits;
    EXPECT_EQ(frames.opened.size() - before, c.opens ? 1u : 0u);
    // A refusal shows one box that names the type.
    if (!c.opens)
      EXPECT_EQ(boxes, std::vector<std::string>{"You have already reached the limit on the\r\nnumber of Limited windows "
                                                "that can be opened."});
    // Takes over the window this case opened, so that it is deleted with the other two at the end
    // of the round and the next case starts from none.
    for (size_t i = before; i < frames.opened.size(); ++i) open.emplace_back(frames.opened[i].window);
    // Drops the records as well; otherwise the fixture's destructor would delete the same windows
    // a second time.
    frames.opened.resize(before);
  }
}

}  // namespace

namespace {

// An ampersand is dropped at the start or right behind one that was kept. In "A&&&B" the first is
// kept, the second dropped and the third kept again, which gives "A&&B"; in "&&" the first is
// dropped, so the second stays.
TEST(NBCreateGroupListText, AmpersandsDropOnlyFirstOrAfterAKeptOne) {
  const std::pair<const char*, const char*> cases[] = {
      {"Time && Sales", "Time & Sales"}, {"Time & Sales", "Time & Sales"}, {"Risers & Fallers", "Risers & Fallers"},
      {"Option Time & Sales", "Option Time & Sales"}, {"&Chart", "Chart"}, {"&&", "&"}, {"A&&&B", "A&&B"},
      {"A&", "A&"},
  };
  for (const auto& [in, out] : cases) {
    auto l = std::make_shared<Layout>();
    l->windowTypeName = in;
    EXPECT_EQ(LayoutListText(l), out) << in;
    // Once a menu caption is set it replaces the type name, and the same ampersand rule applies to
    // it.
    l->menuCaption = "Shown && Named";
    EXPECT_EQ(LayoutListText(l), "Shown & Named") << in;
  }
}

TEST(NBCreateGroupLayout, IsOneFixedFrameWithItsOwnSettings) {
  LayoutCreateGroup l;
  EXPECT_EQ(l.windowKind, LayoutCreateGroupWndKind());
  EXPECT_EQ(l.creator, &NewNBCreateGroupWnd);
  EXPECT_TRUE(l.singleInstance);
  EXPECT_EQ(l.background, COLORREF{0x73846B});
  EXPECT_FALSE(l.frameStyle);
  EXPECT_FALSE(l.linkItems);
  EXPECT_FALSE(l.unlinkAll);
  EXPECT_FALSE(l.copyDefaults1);
  EXPECT_FALSE(l.copyDefaults2);
  EXPECT_FALSE(l.settingsPage);
  // The creator hands back a bare pointer that the caller owns. The window is constructed here
  // without being created on screen.
  std::unique_ptr<QVWnd> w(l.creator(nbtest::TestContext()));
  EXPECT_NE(dynamic_cast<NBCreateGroupWnd*>(w.get()), nullptr);
}

// Moves between two bare list boxes: the target stays in order number, then type name, an
// equal entry goes in front, and indexes out of range move nothing.
TEST_F(CreateGroupTest, MoveLayoutListItemKeepsTheTargetInCatalogueOrder) {
  CListBox left, right;
  left.Create(0x10330101 | WS_CHILD, RECT{0, 0, 100, 100}, &host, 500);
  right.Create(0x10330101 | WS_CHILD, RECT{100, 0, 200, 100}, &host, 501);
  std::vector<std::shared_ptr<Layout>> kinds = {Type<LayoutTestWnd2>("B", 2), Type<LayoutTestWnd2>("A", 2),
                                                Type<LayoutTestWnd2>("Z", 1), Type<LayoutTestWnd2>("C", 3)};
  // Equal to "A" in order number and type name; the caption is there just to tell the two apart in
  // the list.
  auto twin = Type<LayoutTestWnd2>("A", 2);
  twin->menuCaption = "A twin";
  kinds.push_back(twin);
  // The item data is the address of an element of kinds. The twin had to be added before this
  // loop, since a growing vector may move its elements and leave the lists with dead pointers.
  for (auto& k : kinds) left.SetItemDataPtr(left.AddString(LayoutListText(k).c_str()), &k);
  const auto data = [](const CListBox& list) {
    std::vector<void*> out;
    for (int i = 0; i < list.GetCount(); ++i) out.push_back(list.GetItemDataPtr(i));
    return out;
  };

  // The two nearest indexes outside the range: one before the first entry and one past the fifth.
  for (int index : {-1, left.GetCount()}) {
    MoveLayoutListItem(left, index, right);
    EXPECT_EQ(left.GetCount(), 5) << index;
    EXPECT_EQ(right.GetCount(), 0) << index;
  }
  MoveLayoutListItem(left, 0, right);  // into an empty list: place 0
  // The data pointer moves along with the text.
  EXPECT_EQ(data(right), std::vector<void*>{&kinds[0]});
  while (left.GetCount() > 0) MoveLayoutListItem(left, 0, right);
  EXPECT_EQ(Texts(right), (std::vector<std::string>{"Z", "A twin", "A", "B", "C"}));  // the twin moved last, in front
  EXPECT_EQ(data(right), (std::vector<void*>{&kinds[2], &kinds[4], &kinds[1], &kinds[0], &kinds[3]}));
  while (right.GetCount() > 0) MoveLayoutListItem(right, right.GetCount() - 1, left);
  // Emptied from the bottom, the list gives up "A" before its twin, so the twin again arrives
  // later and lands in front.
  EXPECT_EQ(Texts(left), (std::vector<std::string>{"Z", "A twin", "A", "B", "C"}));
}

}  // namespace

namespace {

// The new group's windows join one group and are given no symbol: group 0's symbol is not
// taken over.
TEST_F(CreateGroupTest, TheNewGroupIsGivenNoSymbol) {
  // The group number comes from the quote window's layout; the new group must not bring a symbol
  // with it.
  frames.catalogue->byName["Quote2"]->groupNumber = 5;  // a numbered group without a symbol
  // As after the layout has been processed: a window that joins a group keeps its link setting.
  frames.Groups().EnableNotifications(true);
  // Turns the notifications off again even when an ASSERT leaves the test early.
  struct Off {
    nbui::frame::GroupManager& groups;
    ~Off() { groups.EnableNotifications(false); }
  } off{frames.Groups()};
  auto zero = frames.Groups().GetGroupZero();
  // Gives group 0 a symbol, so that taking it over would show in the new group.
  zero->SetSymbol("AAPL", 0, "", nullptr);
  auto& w = OpenDialog();
  w.impl->availableList.SetCurSel(2);  // "Chart & Graph"
  w.OnAdd();
  w.OnOK();
  fake.Pump();
  // The quote window and the one chosen type.
  ASSERT_EQ(frames.opened.size(), 2u);
  auto group = dynamic_cast<GroupMember*>(frames.opened[0].window)->GetGroup();
  ASSERT_NE(group, nullptr);
  ASSERT_NE(group->GetNumber(), 0);
  EXPECT_EQ(group->GetSymbol(), "");
  EXPECT_EQ(dynamic_cast<GroupMember*>(frames.opened[1].window)->GetGroup(), group);
}

}  // namespace

namespace {

// A frame host that opens each window where it is asked to, as a detached frame does.
struct PlacingFrameHost : RecordingGroupFrameHost {
  PlacingFrameHost() : RecordingGroupFrameHost(nbtest::StandInHosts()) {}
  Opened OpenDetachedWindow(const std::shared_ptr<Layout>& layout, POINT at) override {
    // The base class opens and records the window; afterwards the frame, if there is one, is moved
    // to the requested point without a change of size, stacking order or activation.
    Opened opened = RecordingGroupFrameHost::OpenDetachedWindow(layout, at);
    if (opened.frame)
      opened.frame->SetWindowPos(static_cast<const CWnd*>(nullptr), at.x, at.y, 0, 0,
                                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return opened;
  }
};

// The main frame shown across the monitor's top-left corner does not bend the cascade: the
// quote window opens at the corner + 30 units and each chosen type 30 units further right and
// down, over the frame's strip or not.
TEST_F(CreateGroupTest, TheCascadeKeepsItsStepsOverAShownMainFrame) {
  UseOneFullHdMonitor(fake);
  QVConfig::current = &config;
  // Declared before the frame and its groups, so it is destroyed after them and they still find
  // the current configuration while they go.
  struct Restore {
    ~Restore() { QVConfig::current = nullptr; }
  } restore;
  PlacingFrameHost placing;
  // The frame is built on these groups, so they stand before it and outlive it.
  GroupManager frameGroups(nbmarketdata::NoSessionMarketData());
  placing.catalogue = frames.catalogue;
  nbtest::UseWindowManager(&placing);
  for (auto& l : placing.catalogue->palette) l->parentWindow = nullptr;  // top-level, as detached frames
  placing.catalogue->byName["Quote2"]->parentWindow = nullptr;
  auto main = std::make_unique<QVFrameWnd>(
      nbtest::FrameEnvironmentWith(nbmarketdata::NoSessionMarketData(), frameGroups));
  ASSERT_TRUE(main->CreateMainWindow());
  main->ShowWindow(SW_SHOW);
  RECT strip{};
  main->GetWindowRect(&strip);
  const int step = DpiPoints::ToPixelsCached(30);
  // These three checks make sure the strip really lies over the corner and the first two places;
  // otherwise the test would pass without trying anything.
  ASSERT_LE(strip.left, 0);
  ASSERT_LE(strip.top, 0);
  ASSERT_GT(strip.bottom, 2 * step) << "the strip covers the first two places";

  auto& w = OpenDialog();
  for (int i = 0; i < 3; ++i) {
    // Each add moves the top entry away and the next one up, so index 0 picks all three types in
    // turn.
    w.impl->availableList.SetCurSel(0);
    w.OnAdd();
  }
  w.OnOK();
  fake.Pump();
  std::vector<std::unique_ptr<QVWnd>> opened;
  // These windows are recorded in placing, and the fixture's destructor looks in frames alone, so
  // the test must own them itself.
  for (auto& o : placing.opened) opened.emplace_back(o.window);
  ASSERT_EQ(placing.opened.size(), 4u);
  for (size_t i = 0; i < placing.opened.size(); ++i) {
    RECT r{};
    placing.opened[i].window->GetCWnd()->GetWindowRect(&r);
    // The first window is one step from the corner and not on it: the four stand at 1, 2, 3 and 4
    // steps.
    const LONG at = step * static_cast<LONG>(i + 1);
    EXPECT_EQ(r.left, at) << placing.opened[i].typeName;
    EXPECT_EQ(r.top, at) << placing.opened[i].typeName;
  }
  // The opened windows go first, then the main frame, while the host and the groups still exist.
  opened.clear();
  main.reset();
}

}  // namespace
