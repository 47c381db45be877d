// The window palette on the fake window layer: which window types the rights offer, the
// buttons' rows with the window, click against drag (the click square, the monitor's
// corner), a key reaching the focused window, and the garbage can's lighting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "tests/support/TestFrameEnvironment.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "platform/gui/DragDrop.h"
#include "platform/gui/MessagePump.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/support/NoCurrentConfig.h"
#include "ui/draw/ResourceBitmaps.h"
#include "ui/frame/main/LayoutPalette.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/frame/main/QVPaletteWnd.h"
#include "ui/frame/base/QVScreen.h"
#include "ui/frame/main/QVTimeWnd.h"
#include "ui/frame/base/LayoutWindowTree.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

namespace ResourceBitmaps = nbui::draw::ResourceBitmaps;

using nbui::frame::CreateWindowTree;
using nbui::frame::IWindowManager;
using nbui::frame::Layout;
using nbui::frame::LayoutOrderLess;
using nbui::frame::LayoutPalette;
using nbui::frame::LayoutTimeIndex;
using nbui::frame::PaletteRights;
using nbui::frame::PaletteTypeChoices;
using nbui::frame::QVBaseWnd;
using nbui::frame::QVFrameWnd;
using nbui::frame::QVPaletteWnd;
using nbui::frame::QVScreen;
using nbui::frame::QVWnd;

using nbconfig::ConfigHandle;
using nbconfig::QVConfig;
using plat::CRect;
using plat::CWnd;
using plat::DROPEFFECT_MOVE;
using plat::DROPEFFECT_NONE;
using plat::MSG;
using plat::POINT;
using plat::RECT;
namespace nb_adt = nbcommon::nb_adt;

namespace {

// A plain picture of one size per resource id (the grip 111 x 27, buttons 28 x 28).
std::shared_ptr<const nbui::draw::BitmapBits> PaletteTestBitmap(int id) {
  static std::map<int, std::shared_ptr<nbui::draw::BitmapBits>> made;
  if (auto it = made.find(id); it != made.end()) return it->second;
  auto b = std::make_shared<nbui::draw::BitmapBits>();
  switch (id) {
    case QVPaletteWnd::kGripBitmap:
      b->Make(111, 27);
      break;
    case QVPaletteWnd::kCloseBitmap:
      b->Make(13, 13);
      break;
    case 1464:
    case 1468:
    case 1469:
      b->Make(28, 28);
      break;
    default:
      return nullptr;
  }
  made[id] = b;
  return b;
}

// The palette's owner: a window that records the keys it gets.
struct PaletteOwner : CWnd, QVWnd {
  bool Create(std::shared_ptr<Layout>) override { return true; }
  CWnd* GetCWnd() override { return this; }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_KEYDOWN) keys.push_back(static_cast<UINT>(wParam));
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<UINT> keys;
};

struct QVPaletteWndTest : testing::Test {
  plat::WindowLayerFakeBackend fake;
  PaletteOwner owner;
  std::shared_ptr<LayoutPalette> catalogue;
  std::unique_ptr<QVPaletteWnd> palette;
  std::vector<std::pair<std::string, POINT>> opened;
  std::vector<std::string> messages;

  QVPaletteWndTest() {
    plat::MonitorRecord left, right;
    left.monitor = left.work = RECT{0, 0, 1920, 1080};
    left.primary = true;
    right.monitor = right.work = RECT{1920, 0, 3840, 1080};
    fake.SetMonitors({left, right});
    QVScreen::Instance()->Impl().EnumerateMonitors();
    ResourceBitmaps::SetLoader(&PaletteTestBitmap);
    owner.CWnd::CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, RECT{0, 0, 600, 300}, nullptr, 0);
  }
  ~QVPaletteWndTest() override {
    palette.reset();
    owner.DestroyWindow();
    ResourceBitmaps::SetLoader({});
  }

  // A 400 x 44 palette at (100, 100) with its can at the right and n types of order 1..n.
  // The second look has no can and starts its buttons at the grip's left.
  QVPaletteWnd& Make(int types, bool secondLook = false, ConfigHandle config = {}) {
    palette.reset();
    catalogue = std::make_shared<LayoutPalette>();
    catalogue->rect = RECT{100, 100, 500, 144};
    catalogue->secondPalette = secondLook;
    if (!secondLook) catalogue->area = RECT{360, 4, 392, 36};
    catalogue->length1 = 10;
    catalogue->length2 = 15;
    catalogue->parentWindow = &owner;
    for (int i = 1; i <= types; ++i) {
      auto l = std::make_shared<Layout>();
      l->windowTypeName = "Type" + std::to_string(i);
      l->orderNumber = i;
      catalogue->palette.push_back(l);
      catalogue->created.push_back(l);
    }
    palette = std::make_unique<QVPaletteWnd>(nbtest::TestWindowManager(), std::move(config));
    palette->openWindow = [this](const std::shared_ptr<Layout>& l, POINT at) {
      opened.emplace_back(l->windowTypeName, at);
    };
    palette->showMessage = [this](const std::string& t) { messages.push_back(t); };
    EXPECT_TRUE(palette->Create(catalogue));
    return *palette;
  }
  POINT ScreenOf(POINT client) const {
    palette->ClientToScreen(&client);
    return client;
  }
  void PressAndRelease(POINT pressClient, POINT releaseScreen) {
    fake.MoveMouse(ScreenOf(pressClient));
    fake.PressButton();
    fake.MoveMouse(releaseScreen);
    fake.ReleaseButton();
  }
};

TEST(PaletteTypeChoicesTest, TestModeAndRightsDecideTheOfferedTypes) {
  auto shown = [](const PaletteRights& r) {
    std::set<std::string> out;
    for (const auto& [name, on] : PaletteTypeChoices(r))
      if (on) out.insert(name);
    return out;
  };
  PaletteRights plain;
  plain.shortSaleManagement = true;  // without it "Order Entry 2" is offered
  const auto base = shown(plain);
  PaletteRights test = plain;
  test.test = true;
  const auto withTest = shown(test);
  std::set<std::string> added;
  for (const auto& n : withTest)
    if (!base.count(n)) added.insert(n);
  EXPECT_EQ(added, (std::set<std::string>{"Admin Messages", "Trace", "Merged", "Messages", "Test-Base2", "Quotes",
                                          "Order Entry 2"}));
  // "Quotes" also while one is open; the two risers-and-fallers types by the new right.
  PaletteRights open = plain;
  open.quotesOpen = true;
  EXPECT_TRUE(shown(open).count("Quotes"));
  const struct {
    bool randF, randFNew, test;
    bool old, fresh;
  } rf[] = {{true, false, false, true, false},
            {true, true, false, false, true},
            {true, true, true, true, true},
            {false, true, true, false, false}};
  for (const auto& c : rf) {
    PaletteRights r = plain;
    r.randF = c.randF;
    r.randFNew = c.randFNew;
    r.test = c.test;
    const auto s = shown(r);
    EXPECT_EQ(s.count("Risers and Fallers") == 1, c.old) << c.randF << c.randFNew << c.test;
    EXPECT_EQ(s.count("RisersAndFallers") == 1, c.fresh) << c.randF << c.randFNew << c.test;
  }
  // "Vex Scan" needs the scanner as well as the right; "Tetris" keeps its stored key's right.
  PaletteRights vex = plain;
  vex.marketSummary = true;
  EXPECT_FALSE(shown(vex).count("Vex Scan"));
  vex.scanner = true;
  EXPECT_TRUE(shown(vex).count("Vex Scan"));
  PaletteRights tetris = plain;
  tetris.tetris = true;
  EXPECT_TRUE(shown(tetris).count("Tetris"));
}

TEST_F(QVPaletteWndTest, ButtonsFlowPastTheGripAndWrapHalfAGapBelowTheLowest) {
  QVPaletteWnd& p = Make(6);
  // Grip 111 x 27 at x 10, centred in 44: top 8. Buttons from 10 + 111 + 15 to 360 - 15.
  EXPECT_EQ(p.GripRect().top, 8);
  const auto& b = p.Buttons();
  ASSERT_EQ(b.size(), 6u);
  const int lefts[5] = {136, 179, 222, 265, 308};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(b[i].rect.left, lefts[i]) << i;
    EXPECT_EQ(b[i].rect.top, 8) << i;
  }
  // 351 + 28 passes 345: a new row at 15 / 2 + 36.
  EXPECT_EQ(b[5].rect.left, 136);
  EXPECT_EQ(b[5].rect.top, 43);
  EXPECT_EQ(p.PaletteHeight(), 43 + 28 + 8);
  // Hit test: inside a button, in a gap, left of the first, right of the largest right.
  EXPECT_EQ(p.HitTestButton(POINT{136, 8}), 0);
  EXPECT_EQ(p.HitTestButton(POINT{170, 20}), -1);
  EXPECT_EQ(p.HitTestButton(POINT{140, 50}), 5);
  EXPECT_EQ(p.HitTestButton(POINT{120, 20}), -1);
  EXPECT_EQ(p.HitTestButton(POINT{337, 20}), -1);
  // A removed type takes its button with it and the rest close up.
  p.RemoveButton("Type2");
  ASSERT_EQ(p.Buttons().size(), 5u);
  EXPECT_EQ(p.Buttons()[1].layout->windowTypeName, "Type3");
  EXPECT_EQ(p.Buttons()[1].rect.left, 179);
  EXPECT_EQ(p.Buttons()[4].rect.top, 8);
  EXPECT_EQ(p.Tooltips().GetToolCount(), 5);
}

TEST_F(QVPaletteWndTest, BuildButtonsFollowsTheRightsAndTheOrderNumbers) {
  QVPaletteWnd& p = Make(0);
  // Two types the factory knows, listed in the catalogue out of order.
  for (const char* name : {"Order Imbalances", "Books"}) catalogue->AddToPalette(name, p.Config());
  PaletteRights rights;
  rights.shortSaleManagement = true;
  p.rights = [&] { return rights; };
  p.BuildButtons();
  std::vector<std::string> names;
  for (const auto& b : p.Buttons()) names.push_back(b.layout->windowTypeName);
  ASSERT_FALSE(names.empty());
  for (size_t i = 1; i < p.Buttons().size(); ++i)
    EXPECT_FALSE(LayoutOrderLess(p.Buttons()[i].layout, p.Buttons()[i - 1].layout)) << names[i];
  EXPECT_EQ(std::count(names.begin(), names.end(), "Books"), 1);
  // Test mode on and off again: "Test-Base2" comes and goes with it.
  rights.test = true;
  p.BuildButtons();
  const auto has = [&](const std::string& n) {
    for (const auto& b : p.Buttons())
      if (b.layout->windowTypeName == n) return true;
    return false;
  };
  const bool testWindowKnown = catalogue->FindEntry("Test-Base2") != nullptr;
  EXPECT_EQ(has("Test-Base2"), testWindowKnown);
  rights.test = false;
  p.BuildButtons();
  EXPECT_FALSE(has("Test-Base2"));
  EXPECT_EQ(catalogue->FindEntry("Test-Base2"), nullptr);
}

TEST_F(QVPaletteWndTest, AClickOpensAtTheMonitorCornerADragWhereReleasedAndElseNothing) {
  QVPaletteWnd& p = Make(3);
  p.ShowWindow(SW_SHOWNA);
  const POINT press{150, 20};
  const POINT s = ScreenOf(press);
  const struct {
    int dx, dy;
    bool opens;
  } square[] = {{-3, -3, true}, {2, 2, true}, {3, 0, false}, {0, 3, false}, {-4, 0, false}};
  for (const auto& c : square) {
    opened.clear();
    PressAndRelease(press, POINT{s.x + c.dx, s.y + c.dy});
    EXPECT_FALSE(p.Dragging());
    ASSERT_EQ(opened.size(), c.opens ? 1u : 0u) << c.dx << "," << c.dy;
    if (c.opens) {
      EXPECT_EQ(opened[0].first, "Type1");
      EXPECT_EQ(opened[0].second.x, 180);
      EXPECT_EQ(opened[0].second.y, 180);
    }
  }
  // Released outside the palette: opens there.
  opened.clear();
  PressAndRelease(POINT{190, 20}, POINT{900, 700});
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].first, "Type2");
  EXPECT_EQ(opened[0].second.x, 900);
  EXPECT_EQ(opened[0].second.y, 700);
  // A press between buttons starts nothing.
  opened.clear();
  PressAndRelease(POINT{170, 20}, POINT{900, 700});
  EXPECT_TRUE(opened.empty());
  // On the monitor at (1920, 0) a click opens at (2100, 180).
  p.SetWindowPos(static_cast<const CWnd*>(nullptr), 2500, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  opened.clear();
  PressAndRelease(press, ScreenOf(press));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].second.x, 2100);
  EXPECT_EQ(opened[0].second.y, 180);
}

TEST_F(QVPaletteWndTest, AWindowLimitRefusesTheOpenWithItsMessage) {
  QVPaletteWnd& p = Make(1);
  p.ShowWindow(SW_SHOWNA);
  catalogue->palette[0]->windowCountLimit = -1;
  catalogue->palette[0]->windowKind = nb_adt::algebra_case<QVWnd, QVPaletteWnd>::Tag();  // one is open: this
  PressAndRelease(POINT{150, 20}, ScreenOf(POINT{150, 20}));
  EXPECT_TRUE(opened.empty());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "You have already reached the limit on the\r\nnumber of Type1 windows that can be opened.");
}

// Whether the limits apply comes from the configuration the palette was handed.
TEST_F(QVPaletteWndTest, TheHandedConfigurationSaysWhetherTheWindowLimitsApply) {
  QVConfig handed{"trader", false, nbtest::QuietSectionHosts()};
  handed.Rights().ApplyMaxLimits.Set(true, true);
  nbtest::NoCurrentConfig none;
  QVPaletteWnd& p = Make(1, false, &handed);
  p.ShowWindow(SW_SHOWNA);
  catalogue->palette[0]->windowCountLimit = 1;
  catalogue->palette[0]->windowKind = nb_adt::algebra_case<QVWnd, QVPaletteWnd>::Tag();  // one is open: this
  PressAndRelease(POINT{150, 20}, ScreenOf(POINT{150, 20}));
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(messages, std::vector<std::string>{"You have already reached the limit on the\r\nnumber of Type1 windows "
                                               "that can be opened."});
}

TEST_F(QVPaletteWndTest, AKeyHidesThePaletteAndStillReachesTheFocusedWindow) {
  QVPaletteWnd& p = Make(2);
  p.ShowPalette();
  EXPECT_TRUE(p.GetStyle() & WS_VISIBLE);
  CRect placed;
  p.GetWindowRect(&placed);
  EXPECT_EQ(placed.left, 100);  // the owner's client origin is the screen's
  EXPECT_EQ(placed.Height(), p.PaletteHeight());
  MSG key{};
  key.hwnd = p.GetSafeHwnd();
  key.message = WM_KEYDOWN;
  key.wParam = 'A';
  EXPECT_TRUE(p.PreTranslateMessage(&key));
  EXPECT_FALSE(p.GetStyle() & WS_VISIBLE);
  fake.Pump();
  EXPECT_EQ(owner.keys, (std::vector<UINT>{'A'}));
  // The close box of the second look hides it too.
  QVPaletteWnd& second = Make(2, true);
  second.ShowPalette();
  EXPECT_TRUE(second.GetStyle() & WS_VISIBLE);
  EXPECT_EQ(second.Buttons()[0].rect.left, 10 + 15);
  const RECT c = second.CloseRect();
  EXPECT_EQ(c.left, 400 - 15);
  fake.Click(ScreenOf(POINT{c.left + 1, c.top + 1}));
  EXPECT_FALSE(second.GetStyle() & WS_VISIBLE);
}

TEST_F(QVPaletteWndTest, TheCanLightsForAWindowOfACatalogueTypeOnly) {
  QVPaletteWnd& p = Make(1);
  // A clock field of a type the catalogue lists.
  auto clockLayout = std::make_shared<LayoutTimeIndex>();
  clockLayout->windowTypeName = "Type1";
  clockLayout->parentWindow = &owner;
  std::unique_ptr<QVWnd> clock(CreateWindowTree(clockLayout, nbtest::TestContext()));
  ASSERT_TRUE(clock);
  auto* base = dynamic_cast<QVBaseWnd*>(clock.get());
  ASSERT_TRUE(base);
  QVBaseWnd::GroupDragBlock block;
  block.window = base->DragId();
  plat::DragData data{QVBaseWnd::GetClipFormat(), std::vector<uint8_t>(sizeof block)};
  std::memcpy(data.bytes.data(), &block, sizeof block);
  const auto lit = ResourceBitmaps::Load(QVPaletteWnd::kCanOverBitmap);
  const auto dark = ResourceBitmaps::Load(QVPaletteWnd::kCanBitmap);
  EXPECT_EQ(p.GarbageCan().Picture(), dark);
  EXPECT_EQ(plat::DeliverDragEnter(&p.GarbageCan(), data, POINT{0, 0}, DROPEFFECT_MOVE), DROPEFFECT_MOVE);
  EXPECT_EQ(p.GarbageCan().Picture(), lit);
  plat::DeliverDragLeave(&p.GarbageCan());
  EXPECT_EQ(p.GarbageCan().Picture(), dark);
  // The drop itself is never taken.
  EXPECT_EQ(plat::DeliverDrop(&p.GarbageCan(), data, POINT{0, 0}, DROPEFFECT_MOVE), DROPEFFECT_NONE);
  // Another type, or another format: no effect and the can stays dark.
  clockLayout->windowTypeName = "Elsewhere";
  EXPECT_EQ(plat::DeliverDragEnter(&p.GarbageCan(), data, POINT{0, 0}, DROPEFFECT_MOVE), DROPEFFECT_NONE);
  EXPECT_EQ(p.GarbageCan().Picture(), dark);
  data.format = "Other";
  EXPECT_EQ(plat::DeliverDragEnter(&p.GarbageCan(), data, POINT{0, 0}, DROPEFFECT_MOVE), DROPEFFECT_NONE);
}

TEST_F(QVPaletteWndTest, ThePaletteCommandShowsTheFramesPaletteAndLeavingTheApplicationHidesIt) {
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  QVConfig::current = &config;
  {
    QVFrameWnd frame{nbtest::TestFrameEnvironment()};
    frame.postModifierText = [](const std::string&) {};
    ASSERT_TRUE(frame.CreateMainWindow());
    // The catalogue is there from the start; the window comes with the first command.
    ASSERT_TRUE(frame.Catalogue());
    EXPECT_FALSE(frame.Palette());
    frame.SendMessage(WM_COMMAND, IWindowManager::kCmdPalette, 0);
    QVPaletteWnd* shown = frame.Palette();
    ASSERT_TRUE(shown);
    EXPECT_EQ(QVPaletteWnd::Current(), shown);
    EXPECT_EQ(shown->Catalogue(), frame.Catalogue());
    EXPECT_TRUE(shown->GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(shown->Buttons().empty());
    EXPECT_TRUE(QVWnd::Environment().paletteVisible());
    frame.SendMessage(WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_FALSE(shown->GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(QVWnd::Environment().paletteVisible());
  }
  EXPECT_EQ(QVPaletteWnd::Current(), nullptr);
  QVConfig::current = nullptr;
}

}  // namespace
