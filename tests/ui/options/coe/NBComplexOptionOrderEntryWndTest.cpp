// The complex order window through the fake backend: opening it from its window type and
// once by default, its embedded settings and fonts from the default font description, its
// colour identifiers, the settings menu's three items, and the count of modification windows.
#include "ui/options/coe/NBComplexOptionOrderEntryWnd.h"

#include <gtest/gtest.h>

#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/Menu.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "ui/frame/IWindowManager.h"
#include "ui/frame/LayoutTypes.h"
#include "ui/frame/QVDetachedFrame.h"
#include "ui/frame/QVWnd.h"
#include "ui/options/ComplexOrderWindow.h"

class Order;
std::shared_ptr<Order> MakeModifiedTestOrder();
void ResetComplexOrderLauncherMaker();

namespace {

struct RecordingManager : StandInWindowManager {
  Opened OpenDetachedWindow(const std::shared_ptr<Layout>& layout, POINT at) override {
    opened.push_back(at);
    Opened o = StandInWindowManager::OpenDetachedWindow(layout, at);
    windows.push_back(o.window);
    framesOpened.push_back(o.frame);
    return o;
  }
  // Closes the frame of the last window opened.
  void CloseLast() {
    CWnd* frame = framesOpened.back();
    frames_.erase(dynamic_cast<QVDetachedFrame*>(frame));
    frame->DestroyWindow();
    framesOpened.pop_back();
    windows.pop_back();
  }
  std::vector<POINT> opened;
  std::vector<QVWnd*> windows;
  std::vector<CWnd*> framesOpened;
};

struct ComplexOrderWindowTest : testing::Test {
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true};
  RecordingManager manager;
  ComplexOrderWindowTest() {
    rt_test::AttachMain();
    plat::GuiApplication::EnsureCreated();
    QVConfig::current = &config;
    config.Rights().MarketPerm.value.insert("OPTIONS");
    InstallOptionWindows();
    InstallComplexOrderEntryWindow();
    NBComplexOptionOrderEntryWnd::DrawStrandSource() = [] { return StrandPtr(); };
    IWindowManager::Install(&manager);
  }
  ~ComplexOrderWindowTest() override {
    manager.CloseAll();
    IWindowManager::Install(nullptr);
    Layout::SetTypeMaker("Complex Options Order Entry", nullptr);
    SetModuleWindowCreator(ModuleWindow::kComplexOrderEntry, nullptr);
    NBComplexOptionOrderEntryWnd::DefaultFontText() = nullptr;
    NBComplexOptionOrderEntryWnd::DrawStrandSource() = nullptr;
    ResetComplexOrderLauncherMaker();
    QVConfig::current = nullptr;
  }
  NBComplexOptionOrderEntryWnd* Open(std::shared_ptr<Layout> layout) {
    manager.OpenDetachedWindow(layout, POINT{10, 20});
    fake.Pump();
    return manager.windows.empty() ? nullptr : dynamic_cast<NBComplexOptionOrderEntryWnd*>(manager.windows.back());
  }
};

TEST_F(ComplexOrderWindowTest, NewOfTheTypeOpensTheComplexOrderWindow) {
  std::shared_ptr<Layout> made = Layout::CreateForType("Complex Options Order Entry");
  ASSERT_TRUE(made && nb_adt::is<LayoutCOE>(*made));
  EXPECT_EQ(made->windowKind, LayoutCOEWndKind());
  // The table's values still apply to the installed kind record.
  EXPECT_EQ(made->windowTypeName, "Complex Options Order Entry");
  EXPECT_EQ(made->menuCommandId, 3102);
  auto* window = Open(made);
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->GetLayoutCOE(), nullptr);
  EXPECT_EQ(window->GetLayoutCOE()->kindText, "COE");
  EXPECT_EQ(window->GetLayoutCOE()->title, "Complex Options Order Entry");
  EXPECT_EQ(QVWnd::CountWindowsOfKind(LayoutCOEWndKind()), 1);
  EXPECT_TRUE(window->laidOut);
  // Without the options entitlement the type makes nothing.
  config.Rights().MarketPerm.value.erase("OPTIONS");
  EXPECT_EQ(Layout::CreateForType("Complex Options Order Entry"), nullptr);
}

TEST_F(ComplexOrderWindowTest, OpenDefaultOpensOneWindowAtTheFrameCorner) {
  NBComplexOptionOrderEntryWnd::OpenDefault();
  OpenDefaultComplexOrderWindow();
  ASSERT_EQ(manager.opened.size(), 1u);
  // No main frame here: its corner is the origin.
  EXPECT_EQ(manager.opened[0].x, 200);
  EXPECT_EQ(manager.opened[0].y, 300);
  EXPECT_EQ(QVWnd::CountWindowsOfKind(LayoutCOEWndKind()), 1);
  EXPECT_NE(dynamic_cast<NBComplexOptionOrderEntryWnd*>(manager.windows.at(0)), nullptr);
}

TEST_F(ComplexOrderWindowTest, FontsComeFromTheDefaultFontDescription) {
  struct Case {
    const char* description;
    const char* face;
    double text, label;
    bool bold, italic;
  };
  for (const Case& c : {Case{"", "Arial", 9, 7, false, false}, Case{"Tahoma,10,B,N,N,0", "Tahoma", 10, 8, true, false},
                        Case{"Verdana,11,N,I", "Verdana", 11, 8, false, true}}) {
    const coentry::DefaultFonts f = coentry::ReadDefaultFonts(c.description);
    EXPECT_EQ(f.face, c.face) << c.description;
    EXPECT_EQ(f.textSize, c.text) << c.description;
    EXPECT_EQ(f.labelSize, c.label) << c.description;
    EXPECT_EQ(f.bold, c.bold) << c.description;
    EXPECT_EQ(f.italic, c.italic) << c.description;
  }
  NBComplexOptionOrderEntryWnd::DefaultFontText() = [] { return std::string("Tahoma,10,B,N,N,0"); };
  auto* window = Open(Layout::CreateForType("Complex Options Order Entry"));
  ASSERT_NE(window, nullptr);
  const NBComplexOptionOrderEntryImpl& m = *window->impl;
  EXPECT_EQ(m.textFontFace.value, "Tahoma");
  EXPECT_EQ(m.textFontSize.Points(), 10);
  EXPECT_TRUE(m.textFontBold.value);
  EXPECT_EQ(m.labelFontSize.Points(), 8);
  EXPECT_EQ(m.headerFontFace.value, "Arial");
}

TEST_F(ComplexOrderWindowTest, ColourIdentifiersAndDerivedColours) {
  auto* window = Open(Layout::CreateForType("Complex Options Order Entry"));
  ASSERT_NE(window, nullptr);
  // Defaults: background black, text white, foreground RGB(200, 255, 200), buy RGB(100, 225, 100).
  EXPECT_EQ(window->labelColour, coentry::MixColour(RGB(200, 255, 200), RGB(255, 255, 255), 0.5));
  EXPECT_EQ(window->dimColour, RGB(144, 144, 144));
  EXPECT_EQ(window->faintColour, RGB(164, 164, 164));
  struct Case {
    uint32_t id;
    COLORREF colour;
  };
  for (const Case& c : {Case{0x00FF00, 0x00FF00}, Case{0x1000000, 0}, Case{0x1000002, RGB(0, 0, 0)},
                        Case{0x1000003, RGB(51, 51, 51)}, Case{0x1000007, RGB(100, 225, 100)},
                        Case{0x1000009, RGB(50, 113, 50)}, Case{0x100000B, RGB(255, 50, 50)},
                        Case{0x100000E, RGB(128, 128, 128)}, Case{0x1000018, RGB(255, 255, 255)},
                        Case{0x100001B, RGB(70, 88, 75)}})
    EXPECT_EQ(window->GetColor(c.id), c.colour) << std::hex << c.id;
  EXPECT_EQ(window->GetColor(0x1000011), window->QVBaseWnd::GetColor(0x1000011));
  EXPECT_EQ(coentry::MixColour(RGB(255, 0, 10), RGB(0, 255, 20), 0.5), RGB(128, 128, 15));
}

TEST_F(ComplexOrderWindowTest, SettingsMenuItemsFollowAndToggleTheirSettings) {
  auto* window = Open(Layout::CreateForType("Complex Options Order Entry"));
  ASSERT_NE(window, nullptr);
  window->impl->showPriceCrosshair.Set(true, true);
  window->impl->showDiagram.Set(false, true);
  CMenu menu;
  menu.CreatePopupMenu();
  window->AppendSettingsMenu(menu, 0, POINT{0, 0});
  ASSERT_GE(menu.GetMenuItemCount(), 4);
  const UINT ids[] = {NBComplexOptionOrderEntryWnd::kCmdShowDiagram, NBComplexOptionOrderEntryWnd::kCmdProfitCrosshair,
                      NBComplexOptionOrderEntryWnd::kCmdPriceCrosshair};
  const char* texts[] = {"Show PL Diagram", "Show Profit Crosshair", "Show Price Crosshair"};
  const bool checked[] = {false, true, true};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(menu.GetMenuItemID(i), ids[i]);
    std::string text;
    menu.GetMenuString(i, text, MF_BYPOSITION);
    EXPECT_EQ(text, texts[i]);
    EXPECT_EQ((menu.GetMenuState(i, MF_BYPOSITION) & MF_CHECKED) != 0, checked[i]) << texts[i];
  }
  EXPECT_NE(menu.GetMenuState(3, MF_BYPOSITION) & MF_SEPARATOR, 0u);
  window->OnCommand(NBComplexOptionOrderEntryWnd::kCmdShowDiagram, 0);
  window->OnCommand(NBComplexOptionOrderEntryWnd::kCmdPriceCrosshair, 0);
  EXPECT_TRUE(window->impl->showDiagram.value);
  EXPECT_FALSE(window->impl->showPriceCrosshair.value);
}

TEST_F(ComplexOrderWindowTest, ModificationWindowsAreCountedWhileOpen) {
  std::shared_ptr<Order> order = MakeModifiedTestOrder();
  const int32_t before = NBComplexOptionOrderEntryWnd::OpenModificationWindowCount();
  auto* first = Open(std::make_shared<LayoutCOE>("Option Order Modification", order));
  auto* second = Open(std::make_shared<LayoutCOE>("Option Order Modification", order));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(first->IsModificationWindow());
  EXPECT_EQ(NBComplexOptionOrderEntryWnd::OpenModificationWindowCount(), before + 2);
  manager.CloseLast();
  fake.Pump();
  EXPECT_EQ(NBComplexOptionOrderEntryWnd::OpenModificationWindowCount(), before + 1);
  // A new order window is not counted.
  Open(Layout::CreateForType("Complex Options Order Entry"));
  EXPECT_EQ(NBComplexOptionOrderEntryWnd::OpenModificationWindowCount(), before + 1);
}

TEST_F(ComplexOrderWindowTest, TheRefreshFillsALegPriceOnceItsQuoteIsThere) {
  auto* window = Open(Layout::CreateForType("Complex Options Order Entry"));
  ASSERT_NE(window, nullptr);
  NBComplexOptionOrderEntryImpl& m = *window->impl;
  window->RefreshFromQuotes();  // the first call only attaches the quotes
  m.legCount = 1;
  m.legCallPut[0] = 'C';
  m.legExpirations[0] = 1;
  m.legSides[0] = coentry::kBuyOpen;
  m.autoPrice[0] = true;
  m.buyPriceBasis = 1;   // ask
  m.sellPriceBasis = -1; // sells are never filled
  m.legAsks[0] = 0;
  window->RefreshFromQuotes();
  EXPECT_TRUE(m.autoPrice[0]);
  EXPECT_EQ(m.legPriceTexts[0], "");
  m.legAsks[0] = 1.25;
  window->RefreshFromQuotes();
  EXPECT_FALSE(m.autoPrice[0]);
  EXPECT_EQ(m.legPriceTexts[0], "1.25");
  EXPECT_DOUBLE_EQ(m.legPrices[0], 1.25);
  // A sell leg with no sell choice keeps its mark.
  m.legSides[0] = coentry::kSellOpen;
  m.autoPrice[0] = true;
  m.legPriceTexts[0].clear();
  m.legBids[0] = 1.20;
  window->RefreshFromQuotes();
  EXPECT_TRUE(m.autoPrice[0]);
  EXPECT_EQ(m.legPriceTexts[0], "");
  m.legCount = 0;
}

}  // namespace
