// The main frame's menu bar and its six menus: the items each menu lists, which menu message
// 1824 opens, and the choices coming back as the frame's commands (fake backend), on the
// drawn popup too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "tests/support/TestFrameEnvironment.h"
#include "config/KeyboardMapping.h"
#include "config/QVConfig.h"
#include "config/QVConfigLayout.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/MessagePump.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "platform/gui/WndLayer.h"
#include "runtime/DpiPoints.h"
#include "tests/support/QueuePump.h"
#include "ui/draw/ResourceBitmaps.h"
#include "ui/controls/FrameMenuPopups.h"
#include "ui/controls/NBPopupMenu.h"
#include "ui/frame/main/FrameCommands.h"
#include "ui/frame/main/FrameMenus.h"
#include "ui/frame/main/LayoutPalette.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/main/NBMessagesDropdown.h"
#include "ui/frame/base/PlaceholderWnd.h"
#include "ui/frame/main/QVDetachedFrame.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/frame/base/QVScreen.h"
#include "tests/ui/frame/FrameTestMonitor.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

namespace ResourceBitmaps = nbui::draw::ResourceBitmaps;

using nbui::frame::FrameListRequest;
using nbui::frame::FrameMenuBar;
using nbui::frame::FrameMenuItem;
using nbui::frame::FrameMenuPic;
using nbui::frame::FrameMenuPopup;
using nbui::frame::FrameMenuRequest;
using nbui::frame::HelpMenuItems;
using nbui::frame::Layout;
using nbui::frame::LayoutMenuItems;
using nbui::frame::LayoutTestWnd2;
using nbui::frame::MenuBarButton;
using nbui::frame::NewMenuItems;
using nbui::frame::PageMenuItems;
using nbui::frame::PageMenuState;
using nbui::frame::PageNamePrompt;
using nbui::frame::PlaceholderWnd;
using nbui::frame::QVBaseWnd;
using nbui::frame::QVFrameWnd;
using nbui::frame::QVWnd;
using nbui::frame::UtilitiesMenuItems;
using nbui::frame::WindowMenuEntry;
using nbui::frame::WindowsMenuItems;
using nbui::frame::kFrameShowProperMenu;
using nbui::frame::kMenuHelp;
using nbui::frame::kMenuLayout;
using nbui::frame::kMenuNew;
using nbui::frame::kMenuPage;
using nbui::frame::kMenuWindows;

using nbconfig::QVConfig;
using plat::CRect;
using plat::IDOK;
using plat::POINT;
using plat::RECT;
using plat::WndLayer;
using nbui::controls::InstallFrameMenuPopups;
using nbui::controls::NBPopupMenu;

namespace DpiPoints = nbrt::DpiPoints;

namespace {

using P = FrameMenuPic;

struct Row {
  int32_t flags;
  std::string text;
  int32_t id;
  P pic;
  uint32_t colour;
};

std::vector<Row> Rows(const std::vector<FrameMenuItem>& items) {
  std::vector<Row> rows;
  for (const auto& i : items) rows.push_back({i.flags, i.text, i.id, i.pic, i.colour});
  return rows;
}

bool operator==(const Row& a, const Row& b) {
  return a.flags == b.flags && a.text == b.text && a.id == b.id && a.pic == b.pic && a.colour == b.colour;
}
std::ostream& operator<<(std::ostream& o, const Row& r) {
  return o << "{" << r.flags << ",\"" << r.text << "\"," << r.id << "," << static_cast<int>(r.pic) << ",0x" << std::hex
           << r.colour << std::dec << "}";
}

constexpr uint32_t kText = 0xFF102030;
const Row kSep{1, "", 0, P::kNone, 0};
const Row kExit{0, "Exit", 1524, P::kClose, kText};

TEST(FramePageMenu, ListsPagesWithWindowsTheCurrentOneAndTheFirstEmptyPage) {
  PageMenuState s;
  s.argb = kText;
  s.hasFrames[0] = s.hasFrames[2] = s.hasFrames[5] = true;
  s.current = 2;
  EXPECT_EQ(Rows(PageMenuItems(s)), (std::vector<Row>{{0, "Homepage", 1644, P::kNone, 0},
                                                       {4, "Page 2", 1646, P::kCheckmark, kText},
                                                       {0, "Page 5", 1649, P::kNone, 0},
                                                       {0, "Add New Page", 1675, P::kPlus, kText},
                                                       {0, "Switch to Laptop Mode", 1654, P::kLaptop, kText},
                                                       kSep,
                                                       kExit}));
  // The current page is listed without windows, with a white check mark; a custom name
  // replaces the default text and a pending rename of the current page shows at once.
  s.current = 3;
  s.customNames = {{"Page 5", "Swing"}};
  auto rows = Rows(PageMenuItems(s));
  ASSERT_GE(rows.size(), 4u);
  EXPECT_EQ(rows[2], (Row{4, "Page 3", 1647, P::kCheckmark, 0xFFFFFFFF}));
  EXPECT_EQ(rows[3], (Row{0, "Swing", 1649, P::kNone, 0}));
  s.renamePage = 3;
  s.renameName = "Scalps";
  EXPECT_EQ(Rows(PageMenuItems(s))[2].text, "Scalps");
  // Every page holding windows: no "Add New Page".
  s.hasFrames.fill(true);
  for (const Row& r : Rows(PageMenuItems(s))) EXPECT_NE(r.text, "Add New Page");
}

TEST(FramePageMenu, LaptopForm) {
  PageMenuState s;
  s.argb = kText;
  for (int current : {10, -1}) {
    s.current = current;
    s.hasFrames[10] = false;
    EXPECT_EQ(Rows(PageMenuItems(s)), (std::vector<Row>{{0, "New Laptop Page", 1684, P::kPlus, kText},
                                                         {0, "Switch to Non-Laptop Mode", 1644, P::kDesktop, kText},
                                                         kSep,
                                                         kExit}));
    s.hasFrames[10] = true;
    EXPECT_EQ(Rows(PageMenuItems(s))[0], (Row{0, "Laptop Page", 1654, P::kCheckmark, kText}));
  }
}

TEST(FrameMenus, NewLayoutUtilitiesAndHelpItems) {
  auto type = [](const char* name, int order, const char* group, const char* caption, int id) {
    auto l = std::make_shared<LayoutTestWnd2>();
    l->windowTypeName = name;
    l->orderNumber = order;
    l->menuGroup = group;
    l->menuCaption = caption;
    l->menuCommandId = id;
    return std::static_pointer_cast<Layout>(l);
  };
  // Catalogue order (order number, then name); a separator where the category changes; a type
  // without a menu group is left out.
  auto items = NewMenuItems({type("Quote2", 20, "Streaming", "Montage", 3090), nullptr,
                             type("Books", 20, "Streaming", "", 3091), type("Order Entry 4", 5, "Trading", "", 3092),
                             type("HtmlTest", 1, "", "", 3111)});
  EXPECT_EQ(Rows(items), (std::vector<Row>{{0, "Order Entry 4", 3092, P::kWindowType, 0},
                                           kSep,
                                           {0, "Books", 3091, P::kWindowType, 0},
                                           {0, "Montage", 3090, P::kWindowType, 0}}));
  EXPECT_EQ(Rows(UtilitiesMenuItems()), (std::vector<Row>{{0, "Configuration Settings", 1427, P::kNone, 0},
                                                          kSep,
                                                          {0, "Upload All Usage Files", 31648, P::kNone, 0}}));
  EXPECT_EQ(Rows(HelpMenuItems()),
            (std::vector<Row>{{0, "Help Manual", 1724, P::kNone, 0}, {0, "About", 1726, P::kNone, 0}}));
  // Without predefined layouts there is no "Load Predefined Layout".
  EXPECT_EQ(Rows(LayoutMenuItems({})), (std::vector<Row>{{0, "Load Saved Layout", 1624, P::kNone, 0},
                                                         {0, "Save Layout As ...", 1626, P::kNone, 0},
                                                         {0, "Revert to Last Login", 1627, P::kNone, 0}}));
  auto layout = LayoutMenuItems({"Day", "Swing"});
  ASSERT_EQ(layout.size(), 4u);
  EXPECT_EQ(layout[1].text, "Load Predefined Layout");
  EXPECT_EQ(Rows(layout[1].sub),
            (std::vector<Row>{{0, "Day", 16250, P::kNone, 0}, {0, "Swing", 16251, P::kNone, 0}}));
}

TEST(FrameMenus, WindowsMenuDisablesBySizeStateAndActsOnItsFrame) {
  std::vector<UINT> commands;
  int toggles = 0;
  WindowMenuEntry w;
  w.name = "Quote2 AAPL";
  w.group = 3;
  w.sysCommand = [&](UINT c) { commands.push_back(c); };
  w.toggleAllPages = [&] { ++toggles; };
  w.allPages = true;
  struct Case {
    int state;
    std::vector<int32_t> flags;  // Restore, Move, Size, Minimize, Maximize
  } cases[] = {{0, {10, 0, 0, 0, 0}}, {1, {0, 10, 10, 10, 10}}, {2, {0, 0, 0, 10, 10}}};
  for (const Case& c : cases) {
    w.showState = c.state;
    auto items = WindowsMenuItems({w});
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].text, "Quote2 AAPL (Group 3)");
    const auto& sub = items[0].sub;
    ASSERT_EQ(sub.size(), 13u);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(sub[i].flags, c.flags[i]) << c.state << " " << sub[i].text;
    EXPECT_EQ(sub[0].colour, c.state == 0 ? FrameMenuItem::kPopupGreyed : FrameMenuItem::kPopupText);
  }
  auto items = WindowsMenuItems({w});
  const auto& sub = items[0].sub;
  EXPECT_EQ(sub[6].text, "Lock");
  EXPECT_EQ(sub[6].pic, P::kCheck);
  EXPECT_EQ(sub[7].pic, P::kNone);  // not top-most
  EXPECT_EQ(sub[12].text, "Close");
  EXPECT_EQ(sub[12].flags, FrameMenuItem::kBold);
  items[0].action();
  sub[12].action();
  sub[6].action();
  EXPECT_EQ(commands, (std::vector<UINT>{SC_RESTORE, SC_CLOSE}));
  EXPECT_EQ(toggles, 1);
}

TEST(FrameMenuBar, ButtonsByStyleAndTheHoverTest) {
  auto px = [](double points) { return static_cast<int32_t>(points); };
  FrameMenuBar bar;
  bar.Build(1, px);
  ASSERT_EQ(bar.Buttons().size(), 6u);
  const int32_t lefts[] = {3, 36, 71, 113, 155, 210};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(bar.Buttons()[i].rect.left, lefts[i]);
    EXPECT_EQ(bar.Buttons()[i].rect.top, 65);
    EXPECT_EQ(bar.Buttons()[i].rect.bottom, 81);
    EXPECT_EQ(bar.Buttons()[i].menu, 1324 + static_cast<int32_t>(i));
  }
  bar.Build(0, px);
  EXPECT_EQ(bar.Buttons()[1].rect.left, 28);
  EXPECT_EQ(bar.Buttons()[5].rect.right, 3 + 25 + 22 + 35 + 31 + 45 + 22);
  EXPECT_EQ(bar.Buttons()[0].rect.top, 25);
  bar.Build(1, px);
  std::vector<RECT> invalidated;
  auto inval = [&](const RECT& r) { invalidated.push_back(r); };
  auto [page, changed] = bar.HitTest(POINT{10, 70}, false, inval);
  EXPECT_EQ(page.menu, kMenuPage);
  EXPECT_TRUE(changed);
  EXPECT_EQ(invalidated.size(), 1u);
  // The same button again changes nothing; the right edge is outside it.
  EXPECT_FALSE(bar.HitTest(POINT{35, 70}, false, inval).second);
  auto [next, moved] = bar.HitTest(POINT{36, 70}, false, inval);
  EXPECT_EQ(next.menu, kMenuNew);
  EXPECT_TRUE(moved);
  EXPECT_FALSE(bar.Buttons()[0].hot);
  // Outside: an empty button; keep-hot leaves the lit one lit.
  EXPECT_EQ(bar.HitTest(POINT{36, 90}, true, inval).first.menu, 0);
  EXPECT_TRUE(bar.Buttons()[1].hot);
  bar.HitTest(POINT{36, 90}, false, inval);
  EXPECT_FALSE(bar.Buttons()[1].hot);
}

// ---- through the frame

struct FrameMenusTest : testing::Test {
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  std::unique_ptr<QVFrameWnd> frame;
  std::vector<FrameMenuRequest> requests;
  struct Popup : FrameMenuPopup {
    bool open = true;
    size_t count = 0;
    bool IsOpen() const override { return open; }
    void Close() override { open = false; }
    size_t ItemCount() const override { return count; }
  };
  std::vector<std::shared_ptr<Popup>> popups;
  // Message boxes are answered and kept: with an application made by an earlier test in the
  // process a box would wait for a click that never comes.
  std::vector<std::string> boxes;

  FrameMenusTest() {
    UseOneFullHdMonitor(fake);
    QVConfig::current = &config;
    // The palette's buttons load their pictures, as the program's resource library does.
    ResourceBitmaps::SetLoader([](int) {
      auto b = std::make_shared<nbui::draw::BitmapBits>();
      b->Make(28, 28);
      return std::shared_ptr<const nbui::draw::BitmapBits>(std::move(b));
    });
    plat::SetMessageBoxHandler([this](const std::string& text, const std::string&, UINT) {
      boxes.push_back(text);
      return IDOK;
    });
  }
  ~FrameMenusTest() override {
    frame.reset();
    plat::SetMessageBoxHandler(nullptr);
    ResourceBitmaps::SetLoader({});
    QVWnd::Environment() = {};
    QVConfig::current = nullptr;
  }
  void TearDown() override { EXPECT_EQ(boxes, std::vector<std::string>{}); }
  QVFrameWnd& Make(bool fakePopup = true) {
    config.Settings().NewIndexBarStyle.Set(1);
    frame = std::make_unique<QVFrameWnd>(nbtest::TestFrameEnvironment(&config));
    EXPECT_TRUE(frame->CreateMainWindow());
    if (fakePopup)
      frame->showFrameMenu = [this](FrameMenuRequest r) -> std::shared_ptr<FrameMenuPopup> {
        auto p = std::make_shared<Popup>();
        p->count = r.items.size();
        requests.push_back(std::move(r));
        popups.push_back(p);
        return p;
      };
    WndLayer::Active() = frame->GetSafeHwnd();
    return *frame;
  }
  POINT Centre(int32_t menu) {
    for (const MenuBarButton& b : frame->MenuBar().Buttons())
      if (b.menu == menu) return POINT{(b.rect.left + b.rect.right) / 2, (b.rect.top + b.rect.bottom) / 2};
    return POINT{-1, -1};
  }
  // The "Windows" menu listing one window, in set colours; sub is that window's system sub-menu.
  void ShowWindowsMenu(const WindowMenuEntry& w, std::shared_ptr<FrameMenuPopup>& popup, const NBPopupMenu*& sub) {
    FrameMenuRequest r;
    r.items = WindowsMenuItems({w});
    r.text = RGB(0x30, 0x60, 0x90);
    r.second = RGB(0x80, 0x80, 0x80);
    r.third = RGB(0x10, 0x10, 0x10);
    popup = frame->showFrameMenu(r);
    auto* menu = dynamic_cast<NBPopupMenu*>(popup->Window());
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(menu->Items().empty());
    sub = menu->Items()[0].subMenu.get();
    ASSERT_NE(sub, nullptr);
  }
  void Send1824(POINT p) { frame->SendMessage(kFrameShowProperMenu, static_cast<WPARAM>(p.x), static_cast<LPARAM>(p.y)); }
};

TEST_F(FrameMenusTest, Message1824OpensTheButtonsMenuKeepsItAndClosesOutside) {
  Make();
  ASSERT_EQ(frame->MenuBar().Buttons().size(), 6u);
  Send1824(Centre(kMenuLayout));
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].items[0].text, "Load Saved Layout");
  EXPECT_EQ(frame->frameMenuOpen, kMenuLayout);
  // Below the button, in screen coordinates.
  const MenuBarButton& b = frame->MenuBar().Buttons()[3];
  POINT at{b.rect.left, b.rect.bottom};
  frame->ClientToScreen(&at);
  EXPECT_EQ(requests[0].screen.x, at.x);
  EXPECT_EQ(requests[0].screen.y, at.y);
  // The same button twice leaves the menu open.
  Send1824(Centre(kMenuLayout));
  EXPECT_EQ(requests.size(), 1u);
  EXPECT_TRUE(popups[0]->open);
  // Another button: its menu replaces the open one.
  Send1824(Centre(kMenuHelp));
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_FALSE(popups[0]->open);
  EXPECT_EQ(requests[1].items[1].text, "About");
  // The caption outside the buttons closes it and opens nothing.
  Send1824(POINT{600, 20});
  EXPECT_EQ(requests.size(), 2u);
  EXPECT_FALSE(popups[1]->open);
  EXPECT_EQ(frame->frameMenuOpen, 0);
}

TEST_F(FrameMenusTest, HoveringAnotherButtonWhileAMenuIsOpenOpensItsMenu) {
  Make();
  Send1824(Centre(kMenuPage));
  ASSERT_EQ(requests.size(), 1u);
  POINT screen = Centre(kMenuWindows);
  frame->ClientToScreen(&screen);
  frame->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
  plat::DrainThreadQueue(1000);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(frame->LastFrameMenu(), kMenuWindows);
}

TEST_F(FrameMenusTest, ChoicesComeBackAsCommandsTheRightButtonRenamesAPage) {
  Make();
  auto l = std::make_shared<LayoutTestWnd2>();
  l->windowTypeName = "Test-Base2";
  l->creator = [](nbui::frame::WindowContext& context) { return static_cast<QVWnd*>(new PlaceholderWnd(context)); };
  l->rect = RECT{0, 0, 192, 172};
  frame->ShowPage(0);
  ASSERT_TRUE(frame->OpenDetachedWindow(l, POINT{400, 300}).frame);
  std::vector<std::string> prompts;
  frame->keyServices.askPageName = [&](const PageNamePrompt& p) -> std::optional<std::string> {
    prompts.push_back(p.rename ? "rename " + std::to_string(p.page) : "new " + std::to_string(p.page));
    return std::string("Scalps");
  };
  Send1824(Centre(kMenuPage));
  ASSERT_EQ(requests.size(), 1u);
  // Homepage with the right button: the rename prompt, the page stays.
  requests[0].chosen(1644, true);
  plat::DrainThreadQueue(1000);
  EXPECT_EQ(prompts, std::vector<std::string>{"rename 0"});
  EXPECT_EQ(config.Layout()->PageNames().at("Homepage"), "Scalps");
  // "Add New Page" with the left button: the new-page prompt, then that page in view.
  const int32_t add = requests[0].items[requests[0].items.size() - 4].id;
  EXPECT_EQ(add, 1675);
  requests[0].chosen(add, false);
  plat::DrainThreadQueue(1000);
  EXPECT_EQ(prompts.back(), "new 1");
  EXPECT_EQ(frame->CurrentPage(), 1);
  // The next "Page" menu shows the new page's pending name, current and bold.
  Send1824(Centre(kMenuPage));
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].items[1].text, "Scalps");
  EXPECT_EQ(requests[1].items[1].flags, FrameMenuItem::kBold);
}

TEST_F(FrameMenusTest, LayoutChoicesAskFirstAndLoadOnlyOnYes) {
  Make();
  frame->predefinedLayoutNames = {"Day", "Swing"};
  std::vector<std::pair<bool, int>> loads;
  frame->confirmedLoad = [&](bool revert, int id) { loads.emplace_back(revert, id); };
  for (bool yes : {false, true}) {
    int asked = 0;
    frame->keyServices.askYesNo = [&](const std::string&, const std::string&) {
      ++asked;
      return yes;
    };
    Send1824(Centre(kMenuLayout));
    FrameMenuRequest& r = requests.back();
    ASSERT_EQ(r.items[1].sub.size(), 2u);
    r.chosen(r.items[1].sub[1].id, false);
    plat::DrainThreadQueue(1000);
    r.chosen(1627, false);
    plat::DrainThreadQueue(1000);
    EXPECT_EQ(asked, 2) << yes;
    Send1824(POINT{600, 20});
  }
  EXPECT_EQ(loads, (std::vector<std::pair<bool, int>>{{false, 16251}, {true, 0}}));
}

TEST_F(FrameMenusTest, NewListsTheCatalogueByRightsAndOpensTheChosenType) {
  Make();
  config.Rights().UserRightsOrderEntryWindow.Set(true);
  Send1824(Centre(kMenuNew));
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].symbolicBackground, 0x252A24);
  auto listed = [&](const FrameMenuRequest& r, const char* type) {
    std::shared_ptr<Layout> l = frame->Catalogue()->FindCreated(type);
    if (!l) return 0;
    for (const FrameMenuItem& i : r.items)
      if (i.id == l->menuCommandId && i.text == (l->menuCaption.empty() ? l->windowTypeName : l->menuCaption))
        return i.id;
    return 0;
  };
  const int32_t ticket = listed(requests[0], "Order Entry 4");
  ASSERT_NE(ticket, 0);
  EXPECT_NE(listed(requests[0], "Quote2"), 0);
  // Without the right the ticket is not offered.
  config.Rights().UserRightsOrderEntryWindow.Set(false);
  Send1824(POINT{600, 20});
  Send1824(Centre(kMenuNew));
  EXPECT_EQ(listed(requests.back(), "Order Entry 4"), 0);
  // A chosen type opens its window through the window-type message.
  frame->Catalogue()->FindCreated("Order Entry 4")->creator = [](nbui::frame::WindowContext& context) { return static_cast<QVWnd*>(new PlaceholderWnd(context)); };
  requests[0].chosen(ticket, false);
  plat::DrainThreadQueue(1000);
  ASSERT_EQ(frame->Frames().size(), 1u);
  EXPECT_EQ((*frame->Frames().begin())->Hosted()->GetLayout()->windowTypeName, "Order Entry 4");
}

// The frame's own styles pop up the second palette under the frame: "New" offers the orders,
// positions, watchlist and executions windows; the classic frame keeps its strip palette,
// which holds neither the orders nor the watchlist window.
TEST_F(FrameMenusTest, NewOffersTheTradersWindowsUnderTheFramesStyle) {
  for (int32_t style : {1, 0}) {
    SCOPED_TRACE(style);
    requests.clear();
    Make();
    config.Settings().NewIndexBarStyle.Set(style);
    Send1824(Centre(kMenuNew));
    ASSERT_FALSE(requests.empty());
    auto offered = [&](const char* type) {
      std::shared_ptr<Layout> l = frame->Catalogue()->FindEntry(type);
      if (!l) return false;
      for (const FrameMenuItem& i : requests.back().items)
        if (i.id == l->menuCommandId) return true;
      return false;
    };
    EXPECT_TRUE(offered("Positions3"));
    EXPECT_TRUE(offered("Requirements"));
    EXPECT_TRUE(offered("Account Summary"));
    EXPECT_EQ(offered("Orders2"), style != 0);
    EXPECT_EQ(offered("Watchlist3"), style != 0);
    EXPECT_EQ(frame->Catalogue()->secondPalette, style != 0);
    frame.reset();
  }
}

// Windows the program places itself stay on the screen and clear of the main frame: one over
// the frame's strips goes under them, one past the bottom (chosen low in the long "New" menu)
// comes up onto the screen, one elsewhere stays.
TEST_F(FrameMenusTest, PlacedWindowsStayOnTheScreenAndClearOfTheFrame) {
  Make();
  frame->ShowWindow(SW_SHOW);
  RECT strip{};
  frame->GetWindowRect(&strip);
  ASSERT_GT(strip.bottom, strip.top);
  struct Case {
    RECT given;
    LONG top;
  } cases[] = {
      {RECT{30, 30, 430, 330}, strip.bottom},
      {RECT{30, 900, 430, 1200}, 1040 - 300},
      {RECT{1500, 400, 1800, 600}, 400},
  };
  for (const Case& c : cases) {
    const RECT placed = QVFrameWnd::PlaceClearOfFrame(c.given, frame.get());
    EXPECT_EQ(placed.top, c.top) << c.given.top;
    EXPECT_EQ(placed.bottom - placed.top, c.given.bottom - c.given.top);
    EXPECT_EQ(placed.left, c.given.left);
  }
}

TEST_F(FrameMenusTest, TheDrawnPopupShowsTheItemsAndItsChoiceReachesTheFrame) {
  Make(false);
  InstallFrameMenuPopups(*frame);
  frame->predefinedLayoutNames = {"Day"};
  Send1824(Centre(kMenuLayout));
  ASSERT_TRUE(frame->OpenFrameMenu());
  EXPECT_TRUE(frame->OpenFrameMenu()->IsOpen());
  EXPECT_EQ(frame->OpenFrameMenu()->ItemCount(), 4u);
  // Closing through the frame destroys the popup window.
  Send1824(POINT{600, 20});
  EXPECT_FALSE(frame->OpenFrameMenu());
  EXPECT_EQ(frame->frameMenuOpen, 0);
}

// An open menu has the keyboard: Escape closes it and reaches no hot key behind it (the key
// map binds Escape here, as the default map's "CancelAll-Esc" does), Up and Down move through
// the items, Right and Left open and close a sub-menu, Escape in a sub-menu closes that one
// alone, and Return chooses. Without a menu the same Escape runs its command.
TEST_F(FrameMenusTest, AnOpenMenuTakesEveryKeyAndNoneRunsAHotKey) {
  Make(false);
  InstallFrameMenuPopups(*frame);
  frame->predefinedLayoutNames = {"Day", "Swing"};
  std::vector<std::pair<bool, int>> loads;
  frame->confirmedLoad = [&](bool revert, int id) { loads.emplace_back(revert, id); };
  frame->keyServices.askYesNo = [](const std::string&, const std::string&) { return true; };
  std::vector<UINT> ran;
  int token = 0;
  frame->keyMapping = reinterpret_cast<nbconfig::KeyboardMapping*>(&token);  // only handed to commandFor
  auto& keys = QVWnd::Environment();
  keys.commandFor = [&](QVWnd*, const nbconfig::KeyboardMapping&,
                        const plat::MSG& m) -> std::shared_ptr<nbcommands::Command> {
    return std::shared_ptr<nbcommands::Command>(std::shared_ptr<void>(), reinterpret_cast<nbcommands::Command*>(&token));  // a token, never read
  };
  UINT last = 0;
  const auto press = [&](UINT vk) {
    last = vk;
    fake.KeyDown(vk);
    fake.KeyUp(vk);
    plat::DrainThreadQueue(1000);
  };
  keys.execute = [&](QVWnd&, const std::string&, const std::shared_ptr<nbcommands::Command>&,
                     nbui::frame::Group*, nbui::frame::GroupMember*) { ran.push_back(last); };
  press(VK_ESCAPE);
  ASSERT_EQ(ran, std::vector<UINT>{VK_ESCAPE}) << "the key map is not live without a menu";
  ran.clear();

  const auto menu = [&]() -> NBPopupMenu* {
    auto open = frame->OpenFrameMenu();
    return open && open->IsOpen() ? dynamic_cast<NBPopupMenu*>(open->Window()) : nullptr;
  };
  Send1824(Centre(kMenuLayout));
  ASSERT_NE(menu(), nullptr);
  press(VK_ESCAPE);
  EXPECT_EQ(menu(), nullptr) << "Escape left the menu open";
  EXPECT_TRUE(ran.empty()) << "Escape reached the key map behind the menu";

  Send1824(Centre(kMenuLayout));
  NBPopupMenu* open = menu();
  ASSERT_NE(open, nullptr);
  ASSERT_EQ(open->Items()[1].valueText, "Load Predefined Layout");
  NBPopupMenu* sub = open->Items()[1].subMenu.get();
  ASSERT_NE(sub, nullptr);
  press(VK_DOWN);
  EXPECT_EQ(open->Impl().highlight, 0);
  press(VK_UP);
  EXPECT_EQ(open->Impl().highlight, 3) << "Up from the first item wraps to the last";
  press(VK_DOWN);
  press(VK_DOWN);
  EXPECT_EQ(open->Impl().highlight, 1);
  press(VK_RIGHT);
  ASSERT_TRUE(sub->GetSafeHwnd()) << "Right opened no sub-menu";
  EXPECT_EQ(sub->Impl().highlight, 0);
  press(VK_DOWN);
  EXPECT_EQ(sub->Impl().highlight, 1);
  EXPECT_EQ(open->Impl().highlight, 1) << "the keys went to the outer menu, not the sub-menu";
  press(VK_ESCAPE);
  EXPECT_FALSE(sub->GetSafeHwnd());
  ASSERT_EQ(menu(), open) << "Escape in the sub-menu closed the outer menu too";
  press(VK_LEFT);  // in the outer menu: nothing
  EXPECT_EQ(menu(), open);
  press(VK_RETURN);  // on an item with a sub-menu: opens it
  ASSERT_TRUE(sub->GetSafeHwnd());
  press(VK_DOWN);
  press(VK_LEFT);
  EXPECT_FALSE(sub->GetSafeHwnd()) << "Left closes the sub-menu";
  press(VK_RIGHT);
  press(VK_DOWN);
  press(VK_RETURN);
  EXPECT_EQ(menu(), nullptr);
  EXPECT_EQ(loads, (std::vector<std::pair<bool, int>>{{false, 16251}})) << "Return chose no layout";
  EXPECT_TRUE(ran.empty()) << ran.size() << " keys reached the key map behind the menu";
  // Closed, the keys are the key map's again.
  press(VK_ESCAPE);
  EXPECT_EQ(ran, std::vector<UINT>{VK_ESCAPE});
  frame->keyMapping = nullptr;
}

// The item under the pointer is drawn in the caption's highlight colour, as the hot menu-bar
// button is, in the menus and in their sub-menus: a colour that stands out from the menu.
TEST_F(FrameMenusTest, TheItemUnderThePointerTakesTheHotButtonsColour) {
  Make(false);
  InstallFrameMenuPopups(*frame);
  auto show = frame->showFrameMenu;
  frame->showFrameMenu = [&](FrameMenuRequest r) {
    requests.push_back(r);
    return show(std::move(r));
  };
  frame->predefinedLayoutNames = {"Day"};
  Send1824(Centre(kMenuLayout));
  ASSERT_TRUE(frame->OpenFrameMenu());
  auto* menu = dynamic_cast<NBPopupMenu*>(frame->OpenFrameMenu()->Window());
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(requests.size(), 1u);
  const COLORREF hot = requests[0].second;
  std::vector<const NBPopupMenu*> menus{menu};
  for (const NBPopupMenu::Item& item : menu->Items())
    if (item.subMenu) menus.push_back(item.subMenu.get());
  for (const NBPopupMenu* m : menus) {
    const COLORREF lit = m->GetColor(0x1000023), back = m->GetColor(0x100001F);
    EXPECT_EQ(lit, hot);
    const int apart = std::abs(int(GetRValue(lit)) - int(GetRValue(back))) +
                      std::abs(int(GetGValue(lit)) - int(GetGValue(back))) +
                      std::abs(int(GetBValue(lit)) - int(GetBValue(back)));
    EXPECT_GE(apart, 30) << std::hex << lit << " on " << back;
  }
  // Under the pointer an item is lit, and painted so.
  const auto& s = menu->Impl();
  size_t first = 0;
  while (first < s.items.size() && (s.items[first].flags & (NBPopupMenu::kSeparator | NBPopupMenu::kLabel))) ++first;
  ASSERT_LT(first, s.items.size());
  const auto& item = s.items[first];
  menu->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(20, item.top - s.ScrollOffset() + item.height / 2));
  EXPECT_EQ(s.highlight, static_cast<int32_t>(first));
}

// The system sub-menu of a window in the "Windows" menu draws its pictures in the sub-menu's
// text colour: the link mark's chain too, not in one fixed colour.
TEST_F(FrameMenusTest, TheWindowsSystemMenuDrawsItsMarksInTheMenuTextColour) {
  Make(false);
  InstallFrameMenuPopups(*frame);
  WindowMenuEntry w;
  w.name = "Quote2 AAPL";
  std::shared_ptr<FrameMenuPopup> popup;
  const NBPopupMenu* sub = nullptr;
  ASSERT_NO_FATAL_FAILURE(ShowWindowsMenu(w, popup, sub));
  const uint32_t ink = 0xFF000000u | (GetRValue(sub->GetColor(0x1000020)) << 16) |
                       (GetGValue(sub->GetColor(0x1000020)) << 8) | GetBValue(sub->GetColor(0x1000020));
  ASSERT_NE(ink, 0xFFFFFFFFu);
  for (const char* text : {"Settings", "Link", "Close"}) {
    const auto it = std::find_if(sub->Items().begin(), sub->Items().end(),
                                 [&](const NBPopupMenu::Item& i) { return i.valueText == text; });
    ASSERT_NE(it, sub->Items().end()) << text;
    ASSERT_NE(it->picture, nullptr) << text;
    it->picture->Make(24, 24);
    ASSERT_NE(it->picture->pixels, nullptr) << text;
    std::set<uint32_t> opaque;
    for (int32_t i = 0; i < 24 * 24; ++i)
      if ((it->picture->pixels[i] >> 24) == 0xFF) opaque.insert(it->picture->pixels[i]);
    EXPECT_EQ(opaque, std::set<uint32_t>{ink}) << text;
  }
  popup->Close();
}

// A window's "Link" item is greyed when its window offers no link choices: its mark is drawn
// in the greyed colour then, and in the text colour when the link sub-menu has items.
TEST_F(FrameMenusTest, TheLinkMarkIsGreyedWhenTheWindowOffersNoLinks) {
  Make(false);
  InstallFrameMenuPopups(*frame);
  frame->ShowPage(0);
  struct Case {
    int linkMode;
    bool disabled;
    uint32_t colour;
  } cases[] = {{1, false, 0x1000020}, {0, true, 0x1000021}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.linkMode);
    auto l = std::make_shared<LayoutTestWnd2>();
    l->windowTypeName = "Test-Base2";
    l->creator = [](nbui::frame::WindowContext& context) { return static_cast<QVWnd*>(new PlaceholderWnd(context)); };
    l->rect = RECT{0, 0, 192, 172};
    l->linkMode = c.linkMode;
    auto* hosted = dynamic_cast<QVBaseWnd*>(frame->OpenDetachedWindow(l, POINT{400, 300}).window);
    ASSERT_NE(hosted, nullptr);
    WindowMenuEntry w;
    w.name = "Test-Base2";
    w.hosted = hosted;
    std::shared_ptr<FrameMenuPopup> popup;
    const NBPopupMenu* sub = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShowWindowsMenu(w, popup, sub));
    const COLORREF want = sub->GetColor(c.colour);
    ASSERT_NE(want, sub->GetColor(c.disabled ? 0x1000020 : 0x1000021));
    const uint32_t ink = 0xFF000000u | (GetRValue(want) << 16) | (GetGValue(want) << 8) | GetBValue(want);
    const auto it = std::find_if(sub->Items().begin(), sub->Items().end(),
                                 [](const NBPopupMenu::Item& i) { return i.valueText == "Link"; });
    ASSERT_NE(it, sub->Items().end());
    EXPECT_EQ((it->flags & NBPopupMenu::kGreyed) != 0, c.disabled);
    EXPECT_EQ(it->subMenu && it->subMenu->GetItemCount() == 0, c.disabled);
    ASSERT_NE(it->picture, nullptr);
    it->picture->Make(24, 24);
    ASSERT_NE(it->picture->pixels, nullptr);
    std::set<uint32_t> opaque;
    for (int32_t i = 0; i < 24 * 24; ++i)
      if ((it->picture->pixels[i] >> 24) == 0xFF) opaque.insert(it->picture->pixels[i]);
    EXPECT_EQ(opaque, std::set<uint32_t>{ink});
    popup->Close();
  }
}

TEST_F(FrameMenusTest, CaptionClicksOpenAndCloseTheAccountMenuAndTheHistory) {
  Make();
  std::vector<FrameListRequest> lists;
  std::vector<std::shared_ptr<Popup>> opened;
  frame->showListPopup = [&](FrameListRequest r) -> std::shared_ptr<FrameMenuPopup> {
    auto p = std::make_shared<Popup>();
    lists.push_back(std::move(r));
    opened.push_back(p);
    return p;
  };
  frame->utcNow = [] { return 0; };
  frame->ShowMessage("Halt lifted");
  const RECT dd = frame->Caption().dropdown->Rect();
  auto click = [&](POINT p) { frame->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(p.x, p.y)); };
  const POINT inDropdown{(dd.left + dd.right) / 2, (dd.top + dd.bottom) / 2};
  click(inDropdown);
  ASSERT_EQ(lists.size(), 1u);
  CRect fr;
  frame->GetWindowRect(&fr);
  EXPECT_EQ(lists[0].moveToX, fr.left + DpiPoints::ToPixels(260));
  EXPECT_EQ(lists[0].width, dd.right - dd.left);
  // A second click on the opener closes it.
  click(inDropdown);
  EXPECT_EQ(lists.size(), 1u);
  EXPECT_FALSE(opened[0]->open);
  EXPECT_FALSE(frame->AccountMenu());
  // The message line opens the day's history at the frame's right edge; a click elsewhere
  // closes it.
  click(POINT{DpiPoints::ToPixels(600), DpiPoints::ToPixels(70)});
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[1].rightEdge, fr.right - DpiPoints::ToPixels(4));
  ASSERT_EQ(lists[1].items.size(), 1u);
  EXPECT_NE(lists[1].items[0].find("Halt lifted"), std::string::npos);
  click(POINT{DpiPoints::ToPixels(200), DpiPoints::ToPixels(20)});
  EXPECT_FALSE(opened[1]->open);
  EXPECT_EQ(lists.size(), 2u);
}

TEST_F(FrameMenusTest, APressOnTheCaptionClosesTheAccountMenuAndTheHistory) {
  Make();
  std::vector<std::shared_ptr<Popup>> opened;
  frame->showListPopup = [&](FrameListRequest) -> std::shared_ptr<FrameMenuPopup> {
    opened.push_back(std::make_shared<Popup>());
    return opened.back();
  };
  frame->ShowAccountMenu(true);
  frame->ShowMessageHistory(true);
  ASSERT_EQ(opened.size(), 2u);
  CRect fr;
  frame->GetWindowRect(&fr);
  frame->SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(fr.left + 300, fr.top + 10));
  EXPECT_FALSE(opened[0]->open);
  EXPECT_FALSE(opened[1]->open);
  EXPECT_FALSE(frame->AccountMenu());
  EXPECT_FALSE(frame->HistoryMenu());
}

}  // namespace
