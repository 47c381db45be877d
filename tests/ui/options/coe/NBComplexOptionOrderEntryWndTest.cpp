// The complex order window through the fake backend: opening it from its window type and
// once by default, its embedded settings and fonts from the default font description, its
// colour identifiers, the settings menu's three items, and the count of modification windows.
#include "ui/options/coe/NBComplexOptionOrderEntryWnd.h"

#include <array>
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "Business/complexorders/ComplexOrderLauncher.h"
#include "Business/marketdata/Quote.h"
#include "Business/orders/Order.h"
#include "Business/quotes/QuoteMessages.h"
#include "config/ConfigMessages.h"
#include "config/QVConfig.h"
#include "config/QVConfigHandlers.h"
#include "config/QVConfigMessages.h"
#include "config/QVConfigOptionDefaults.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigTrading.h"
#include "platform/gui/DC.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/Menu.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "ui/options/ComplexOrderWindow.h"
#include "runtime/DpiPoints.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "ui/controls/EditDrop.h"
#include "ui/controls/EditHighlightGroup.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/EditSpin.h"
#include "ui/draw/ClickText.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/groups/GroupMessages.h"
#include "ui/frame/base/Increments.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/main/QVDetachedFrame.h"
#include "ui/frame/base/QVWnd.h"
#include "ui/options/ComplexOrderWindow.h"
#include "ui/options/OptionsQuoteWnd.h"
#include "tests/ui/options/coe/COETestSupport.h"
#include "ui/frame/main/LayoutKinds.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/IncrementSettings.h"
#include "tests/support/QueuePump.h"
#include "tests/support/FakeConfigHosts.h"

namespace NBPtr = nbrt::NBPtr;

namespace GroupMessages = nbui::frame::GroupMessages;
using nbui::frame::CreateLayoutForType;
using nbui::frame::IWindowManager;
using nbui::frame::Layout;
using nbui::frame::LayoutCOE;
using nbui::frame::LayoutCOEWndKind;
using nbui::frame::ModuleWindow;
using nbui::frame::QVDetachedFrame;
using nbui::frame::QVWnd;
using nbui::frame::SetLayoutTypeMaker;
using nbui::frame::SetModuleWindowCreator;
using nbui::frame::StandInWindowManager;

using nborders::OptionInfo;
using nborders::Order;
using nbconfig::QVConfig;
using nbconfig::QVConfigOptionDefaults;
using nbconfig::rgb_color;
namespace QVConfigMessages = nbconfig::QVConfigMessages;
using plat::CDC;
using plat::CMenu;
using plat::CWnd;
using plat::MF_BYPOSITION;
using plat::MF_CHECKED;
using plat::MF_SEPARATOR;
using plat::MSG;
using plat::POINT;
using plat::RECT;
using nbui::draw::InterpolateColor;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbui::controls::EditDrop;
using nbui::controls::EditDropImpl;
using nbui::controls::EditHighlightGroup;
using nbui::controls::EditSpin;
using nbui::controls::EditSpinImpl;
using nbui::controls::QVResources;

using nbrt::Strand;
using nbrt::StrandPtr;
using nbui::options::InstallComplexOrderEntryWindow;
using nbui::options::InstallOptionWindows;
using nbui::options::NBComplexOptionOrderEntryImpl;
using nbui::options::NBComplexOptionOrderEntryWnd;
using nbui::options::OpenDefaultComplexOrderWindow;
using nbui::options::QVOptionsQuote;
namespace coentry = nbui::options::coentry;

namespace nb_adt = nbcommon::nb_adt;

using nbmarketdata::Quote;

using nboptions::OptionProfitLoss;

namespace nborders { class Order; }
std::shared_ptr<Order> MakeModifiedTestOrder();
std::shared_ptr<Order> MakeTestSpreadOrder(const std::vector<std::shared_ptr<const OptionInfo>>& options,
                                           const std::vector<char>& sides, double net);
void ResetComplexOrderLauncherMaker();

namespace {

struct RecordingManager : StandInWindowManager {
  RecordingManager() : StandInWindowManager(nbtest::StandInHosts()) {}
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
  // The application first: made later it would put its own backend over the fake one (keys and
  // timers would not reach the fake).
  struct GuiFirst {
    GuiFirst() {
      rt_test::AttachMain();
      plat::GuiApplication::EnsureCreated();
    }
  } gui;
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  RecordingManager manager;
  ComplexOrderWindowTest() {
    rt_test::AttachMain();
    plat::GuiApplication::EnsureCreated();
    QVConfig::current = &config;
    config.Rights().MarketPerm.value.insert("OPTIONS");
    InstallOptionWindows();
    InstallComplexOrderEntryWindow();
    NBComplexOptionOrderEntryWnd::DrawStrandSource() = [](nbbusiness::Application*) { return StrandPtr(); };
    manager.context = manager.context.WithConfig(&config);  // the windows read the trader's
    nbtest::UseWindowManager(&manager);
  }
  ~ComplexOrderWindowTest() override {
    manager.CloseAll();
    nbtest::UseWindowManager(nullptr);
    SetLayoutTypeMaker("Complex Options Order Entry", nullptr);
    SetModuleWindowCreator(ModuleWindow::kComplexOrderEntry, nullptr);
    NBComplexOptionOrderEntryWnd::DefaultFontText() = nullptr;
    NBComplexOptionOrderEntryWnd::DrawStrandSource() = nullptr;
    ResetComplexOrderLauncherMaker();
    coentry::SavedSpreadRecords().clear();
    QVConfig::current = nullptr;
  }
  // A window with one call leg and an equity leg whose quotes are known, laid out.
  NBComplexOptionOrderEntryWnd* OpenWithQuotes() {
    auto* window = Open(CreateLayoutForType("Complex Options Order Entry", &config));
    if (!window) return nullptr;
    NBComplexOptionOrderEntryImpl& m = *window->impl;
    m.legCount = 1;
    m.legCallPut[0] = 'C';
    m.legExpirations[0] = 1;
    m.legStrikeTexts[0] = "12.5";
    m.legSides[0] = coentry::kBuyOpen;
    m.legBids[0] = 1.2;
    m.legAsks[0] = 1.3;
    m.legMids[0] = 1.25;
    m.legLasts[0] = 1.22;
    m.hasEquityLeg = true;
    m.equitySide = coentry::kEquityBuy;
    m.underlierBid = 12.5;
    m.underlierAsk = 12.51;
    m.underlierMid = 12.505;
    m.underlierLast = 12.49;
    window->LayOut();
    return window;
  }
  static POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
  static void Mouse(NBComplexOptionOrderEntryWnd* w, UINT message, POINT p, UINT flags = 0) {
    w->SendMessage(message, flags, MAKELPARAM(p.x, p.y));
  }
  // A key as the window sees it before its editors, with the modifiers held meanwhile.
  BOOL Key(NBComplexOptionOrderEntryWnd* w, UINT vk, const std::vector<UINT>& held = {}) {
    for (UINT h : held) fake.KeyDown(h);
    MSG msg{};
    msg.hwnd = w->GetSafeHwnd();
    msg.message = WM_KEYDOWN;
    msg.wParam = vk;
    const BOOL used = w->PreTranslateMessage(&msg);
    for (UINT h : held) fake.KeyUp(h);
    return used;
  }
  NBComplexOptionOrderEntryWnd* Open(std::shared_ptr<Layout> layout) {
    manager.OpenDetachedWindow(layout, POINT{10, 20});
    fake.Pump();
    return manager.windows.empty() ? nullptr : dynamic_cast<NBComplexOptionOrderEntryWnd*>(manager.windows.back());
  }
};

TEST_F(ComplexOrderWindowTest, NewOfTheTypeOpensTheComplexOrderWindow) {
  std::shared_ptr<Layout> made = CreateLayoutForType("Complex Options Order Entry", &config);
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
  EXPECT_EQ(CreateLayoutForType("Complex Options Order Entry", &config), nullptr);
}

// The drops of the order terms and of the first leg row, attached while the window was being
// made, open their lists right under themselves on the screen (they once took their client
// point as a screen point, some hundreds of pixels away).
TEST_F(ComplexOrderWindowTest, TheFirstDropsOpenTheirListsUnderTheirBoxes) {
  auto* window = OpenWithQuotes();
  ASSERT_NE(window, nullptr);
  NBComplexOptionOrderEntryImpl& m = *window->impl;
  for (EditDrop* drop : {m.strategyDrop.get(), m.tifDrop.get(), m.legTypeDrops[0].get(), m.legSideDrops[0].get()}) {
    ASSERT_NE(drop, nullptr);
    EditDropImpl& d = drop->Impl();
    ASSERT_EQ(d.parentWindow, static_cast<CWnd*>(window));
    POINT under{d.left, d.top + d.height};
    window->ClientToScreen(&under);
    const POINT list = d.ListPoint();
    EXPECT_EQ(list.x, under.x);
    EXPECT_EQ(list.y, under.y);
  }
}

TEST_F(ComplexOrderWindowTest, OpenDefaultOpensOneWindowAtTheFrameCorner) {
  OpenDefaultComplexOrderWindow(manager);
  OpenDefaultComplexOrderWindow(manager);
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
  NBComplexOptionOrderEntryWnd::DefaultFontText() = [this](QVConfig* handed) {
    return std::string(handed == &config ? "Tahoma,10,B,N,N,0" : "");  // the window's configuration
  };
  auto* window = Open(CreateLayoutForType("Complex Options Order Entry", &config));
  ASSERT_NE(window, nullptr);
  const NBComplexOptionOrderEntryImpl& m = *window->impl;
  EXPECT_EQ(m.textFontFace.value, "Tahoma");
  EXPECT_EQ(m.textFontSize.Points(), 10);
  EXPECT_TRUE(m.textFontBold.value);
  EXPECT_EQ(m.labelFontSize.Points(), 8);
  EXPECT_EQ(m.headerFontFace.value, "Arial");
}

TEST_F(ComplexOrderWindowTest, ColourIdentifiersAndDerivedColours) {
  auto* window = Open(CreateLayoutForType("Complex Options Order Entry", &config));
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

// An edit child: its face 0.4 of the foreground into the background, its text 0.9 of the text
// colour into the background; other children keep the base window's colours.
TEST_F(ComplexOrderWindowTest, EditChildrenTakeTheMixedForegroundAndText) {
  auto* window = Open(CreateLayoutForType("Complex Options Order Entry", &config));
  ASSERT_NE(window, nullptr);
  NBComplexOptionOrderEntryImpl& m = *window->impl;
  m.backColor.Set(rgb_color(RGB(10, 20, 30)), false);
  m.foreColor.Set(rgb_color(RGB(200, 100, 50)), false);
  m.textColor.Set(rgb_color(RGB(250, 240, 230)), false);
  const COLORREF face = InterpolateColor(0.4, RGB(200, 100, 50), RGB(10, 20, 30));
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  dc.SetTextColor(0x010203);
  EXPECT_EQ(window->OnCtlColor(&dc, window, CTLCOLOR_EDIT), static_cast<HBRUSH>(*QVResources::Get().GetBrush(face)));
  EXPECT_EQ(dc.GetTextColor(), InterpolateColor(0.9, RGB(250, 240, 230), RGB(10, 20, 30)));
  EXPECT_EQ(dc.GetBkColor(), face);
  EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
  CDC other;
  ASSERT_TRUE(other.CreateCompatibleDC(nullptr));
  other.SetTextColor(0x010203);
  EXPECT_NE(window->OnCtlColor(&other, window, CTLCOLOR_LISTBOX), static_cast<HBRUSH>(*QVResources::Get().GetBrush(face)));
  EXPECT_EQ(other.GetTextColor(), 0x010203u);
}

TEST_F(ComplexOrderWindowTest, SettingsMenuItemsFollowAndToggleTheirSettings) {
  auto* window = Open(CreateLayoutForType("Complex Options Order Entry", &config));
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
  Open(CreateLayoutForType("Complex Options Order Entry", &config));
  EXPECT_EQ(NBComplexOptionOrderEntryWnd::OpenModificationWindowCount(), before + 1);
}

TEST_F(ComplexOrderWindowTest, TheRefreshFillsALegPriceOnceItsQuoteIsThere) {
  auto* window = Open(CreateLayoutForType("Complex Options Order Entry", &config));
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

// A side chosen by its number alone, as a modified order's legs and a populated set choose
// them, shows its caption in the leg's side box, as a choice from the list does.
TEST_F(ComplexOrderWindowTest, ASideChosenByItsNumberShowsItsCaption) {
  auto* window = Open(CreateLayoutForType("Complex Options Order Entry", &config));
  ASSERT_NE(window, nullptr);
  NBComplexOptionOrderEntryImpl& m = *window->impl;
  m.legCount = 1;
  const struct {
    bool plain;
    int32_t side;
    const char* caption;
  } cases[] = {{false, coentry::kBuyOpen, "Buy - Open"},   {false, coentry::kBuyClose, "Buy - Close"},
               {false, coentry::kSellClose, "Sell - Close"}, {false, coentry::kSellOpen, "Sell - Open"},
               {true, coentry::kSellClose, "Sell"},          {true, coentry::kBuyOpen, "Buy"}};
  for (const auto& c : cases) {
    m.plainSides = c.plain;
    m.OnMenuCommand(std::string(), 900000 + c.side);
    EXPECT_EQ(m.legSides[0], c.side);
    EXPECT_EQ(m.legSideTexts[0], c.caption);
    EXPECT_EQ(m.legSideDrops[0]->Impl().current.caption, c.caption) << "the side box shows no side";
  }
  m.plainSides = false;
  // The equity leg's side likewise.
  m.OnMenuCommand(std::string(), 1200 + coentry::kEquityShort);
  EXPECT_EQ(m.equitySide, coentry::kEquityShort);
  EXPECT_EQ(m.equitySideText, "Short");
  EXPECT_EQ(m.equitySideDrop->Impl().current.caption, "Short");
  m.legCount = 0;
}

TEST_F(ComplexOrderWindowTest, AQuoteCellClickPicksItsPriceCtrlTheMarketableSideAndADoubleClickFollowsIt) {
  struct Case {
    int row;  // 4: the equity row
    int kind;
    bool ctrl, plainSides;
    const char* price;
    const char* side;  // empty: the side stays
    std::array<bool, 3> followed;  // bid, ask, mid after the double click
  };
  using W = NBComplexOptionOrderEntryWnd;
  const Case cases[] = {
      {0, W::kQuoteBid, true, true, "1.20", "Sell", {true, false, false}},
      {0, W::kQuoteBid, true, false, "1.20", "Sell - Close", {true, false, false}},
      {0, W::kQuoteAsk, true, false, "1.30", "Buy - Open", {false, true, false}},
      {0, W::kQuoteMid, false, false, "1.25", "", {false, false, true}},
      {0, W::kQuoteLast, false, false, "1.22", "", {false, false, false}},
      {4, W::kQuoteMid, false, false, "12.505", "", {false, false, true}},
      {4, W::kQuoteBid, true, false, "12.50", "Sell", {true, false, false}},
      {4, W::kQuoteLast, false, false, "12.49", "", {false, false, false}},
  };
  for (const Case& c : cases) {
    auto* window = OpenWithQuotes();
    ASSERT_NE(window, nullptr);
    NBComplexOptionOrderEntryImpl& m = *window->impl;
    m.plainSides = c.plainSides;
    const RECT cell = window->QuoteCellRect(c.row, c.kind);
    ASSERT_LT(cell.left, cell.right) << c.row << "/" << c.kind;
    Mouse(window, WM_MOUSEMOVE, Centre(cell));
    EXPECT_EQ(window->hotRect.left, cell.left);
    Mouse(window, WM_LBUTTONDOWN, Centre(cell), MK_LBUTTON | (c.ctrl ? MK_CONTROL : 0));
    const bool equity = c.row == 4;
    EXPECT_EQ(equity ? m.equityPriceText : m.legPriceTexts[0], c.price) << c.row << "/" << c.kind;
    if (*c.side) EXPECT_EQ(equity ? m.equitySideText : m.legSideTexts[0], c.side) << c.row << "/" << c.kind;
    Mouse(window, WM_LBUTTONDBLCLK, Centre(cell), MK_LBUTTON);
    const std::array<bool, 3> followed =
        equity ? std::array<bool, 3>{m.equityPriceFromBid, m.equityPriceFromAsk, m.equityPriceFromMid}
               : std::array<bool, 3>{m.legPriceFromBid[0], m.legPriceFromAsk[0], m.legPriceFromMid[0]};
    EXPECT_EQ(followed, c.followed) << c.row << "/" << c.kind;
    // A click picks afresh and stops the follow.
    Mouse(window, WM_LBUTTONDOWN, Centre(cell), MK_LBUTTON);
    EXPECT_FALSE(m.legPriceFromBid[0] || m.legPriceFromAsk[0] || m.legPriceFromMid[0] || m.equityPriceFromBid ||
                 m.equityPriceFromAsk || m.equityPriceFromMid);
    manager.CloseLast();
  }
}

TEST_F(ComplexOrderWindowTest, AClickAwayFromTheQuoteCellsPicksNothingAndEndsTheOverrideOnlyOnACell) {
  auto* window = OpenWithQuotes();
  ASSERT_NE(window, nullptr);
  NBComplexOptionOrderEntryImpl& m = *window->impl;
  m.SetNetPriceText("2.00");
  m.pricesDerived = true;
  m.orderIsMarket = true;
  const RECT bid = window->QuoteCellRect(0, NBComplexOptionOrderEntryWnd::kQuoteBid);
  Mouse(window, WM_MOUSEMOVE, Centre(bid));
  Mouse(window, WM_MOUSEMOVE, POINT{2, 2});
  EXPECT_EQ(window->hotRect.right, window->hotRect.left);
  Mouse(window, WM_LBUTTONDOWN, POINT{2, 2}, MK_LBUTTON);
  EXPECT_EQ(m.legPriceTexts[0], "");
  EXPECT_TRUE(m.pricesDerived);
  // A cell click leaves the typed net price and the modification's market mark.
  Mouse(window, WM_MOUSEMOVE, Centre(bid));
  Mouse(window, WM_LBUTTONDOWN, Centre(bid), MK_LBUTTON);
  EXPECT_FALSE(m.pricesDerived);
  EXPECT_FALSE(m.orderIsMarket);
  EXPECT_EQ(m.orderTypeName, "Limit");
}

TEST_F(ComplexOrderWindowTest, KeysStepTheNetPriceTheListsAndTheQuantity) {
  config.Trading().ComplexOptionMarkets.value = "SMRT,CBOE,ISE";
  nbtest::SetPriceSteps(config, 0.25);
  nbtest::SetPriceStep(config, 0, 0.05);
  nbtest::SetSizeSteps(config, 1);
  nbtest::SetSizeStep(config, 1, 100);  // Shift
  nbtest::SetSizeStep(config, 2, 50);   // Ctrl
  auto* window = Open(CreateLayoutForType("Complex Options Order Entry", &config));
  ASSERT_NE(window, nullptr);
  NBComplexOptionOrderEntryImpl& m = *window->impl;
  ASSERT_EQ(m.complexRoutes.size(), 3u);
  struct Case {
    UINT vk;
    std::vector<UINT> held;
    std::function<void()> before;
    std::function<void()> check;
    const char* what;
  };
  const Case cases[] = {
      {VK_RIGHT, {}, [&] { m.SetNetPriceText("1.00"); }, [&] { EXPECT_EQ(m.priceText, "1.05"); }, "Right"},
      {VK_LEFT, {VK_CONTROL}, [&] { m.SetNetPriceText("1.00"); }, [&] { EXPECT_EQ(m.priceText, "0.75"); }, "Ctrl+Left"},
      {VK_RIGHT, {VK_CONTROL, VK_MENU, VK_SHIFT}, [&] { m.SetNetPriceText("1.00"); },
       [&] { EXPECT_EQ(m.priceText, "1.00"); }, "Ctrl+Alt+Shift+Right steps by 0"},
      {VK_DOWN, {}, [&] { m.HandleMenuSelection("ISE", coentry::kRouteKey, -1, 2); },
       [&] { EXPECT_EQ(m.routeName, "SMRT"); }, "Down on the last route wraps to the first"},
      {VK_UP, {VK_SHIFT}, [&] { m.HandleMenuSelection("Limit", coentry::kOrderTypeKey, -1, 0); },
       [&] { EXPECT_EQ(m.orderTypeName, "Stop Limit"); }, "Shift+Up on the first order type wraps to the last"},
      {VK_DOWN, {VK_CONTROL}, [&] { m.HandleMenuSelection(m.tifNames[0], coentry::kTifKey, -1, 0); },
       [&] { EXPECT_EQ(m.tifIndex, 1); }, "Ctrl+Down steps the time in force"},
      {VK_OEM_PERIOD, {VK_SHIFT}, [&] { m.SetQuantityText("2"); }, [&] { EXPECT_EQ(m.quantity, 3); },
       "Shift+period adds a contract for 100 shares"},
      {VK_OEM_COMMA, {VK_CONTROL}, [&] { m.SetQuantityText("1"); }, [&] { EXPECT_EQ(m.quantity, 1); },
       "Ctrl+comma by 50 shares stays at 1"},
      {VK_OEM_COMMA, {VK_SHIFT}, [&] { m.SetQuantityText("5"); }, [&] { EXPECT_EQ(m.quantity, 4); },
       "Shift+comma steps down"},
      {VK_OEM_COMMA, {}, [&] { m.SetQuantityText("5"); }, [&] { EXPECT_EQ(m.quantity, 5); },
       "comma alone types into the symbol box"},
  };
  for (const Case& c : cases) {
    c.before();
    EXPECT_TRUE(Key(window, c.vk, c.held)) << c.what;
    c.check();
  }
  // Alt+Up is not the window's; a key meant for an open editor stays the editor's.
  EXPECT_FALSE(Key(window, VK_UP, {VK_MENU}));
  MSG typed{};
  typed.hwnd = nullptr;
  typed.message = WM_KEYDOWN;
  typed.wParam = VK_OEM_PERIOD;
  m.SetQuantityText("5");
  window->PreTranslateMessage(&typed);
  EXPECT_EQ(m.quantity, 5);
}

TEST_F(ComplexOrderWindowTest, TheSpinStepsFollowThePriceIncrementSettings) {
  struct Case {
    double setting;
    const char* after;
  };
  for (const Case& c : {Case{98, "1.01"}, Case{99, "1.00"}, Case{0.5, "1.50"}}) {
    nbtest::SetPriceSteps(config, c.setting);
    auto* window = Open(CreateLayoutForType("Complex Options Order Entry", &config));
    ASSERT_NE(window, nullptr);
    NBComplexOptionOrderEntryImpl& m = *window->impl;
    m.stopPriceSpin->AttachTo(window);
    m.OnStopPriceText("1");
    m.stopPriceSpin->Impl().StepUp();
    EXPECT_EQ(m.stopPriceSpin->GetText(), c.after) << c.setting;
    manager.CloseLast();
  }
}

// Every price box keeps four decimals of a step: an eighth added to a leg's price gives the
// leg's price, as it does the stop and equity prices.
TEST_F(ComplexOrderWindowTest, EachPriceBoxStepsByAnEighthToFourDecimals) {
  nbtest::SetPriceSteps(config, 0.125);
  auto* window = OpenWithQuotes();
  ASSERT_NE(window, nullptr);
  NBComplexOptionOrderEntryImpl& m = *window->impl;
  struct Case {
    const char* what;
    EditSpin* spin;
    std::function<void()> start;
    std::function<double()> value;
  } cases[] = {
      {"stop price", m.stopPriceSpin.get(), [&] { m.OnStopPriceText("1"); }, [&] { return m.stopPrice; }},
      {"leg price", m.legPriceSpins[0].get(), [&] { m.SetLegPriceText("1", coentry::kLegPriceId); },
       [&] { return m.legPrices[0]; }},
      {"equity price", m.equityPriceSpin.get(), [&] { m.SetEquityPriceText("1", coentry::kEquityPriceId); },
       [&] { return m.equityPrice; }},
  };
  for (const Case& c : cases) {
    c.spin->AttachTo(window);
    c.start();
    c.spin->Impl().StepUp();
    EXPECT_DOUBLE_EQ(c.value(), 1.125) << c.what;
  }
}

// The window on a chain of its own: XYZ's January calls and puts at 22 and 24, and quotes
// handed to its legs as the quote server would.
struct ComplexOrderWindowChainTest : ComplexOrderWindowTest {
  NBComplexOptionOrderEntryWnd* window = nullptr;
  std::vector<std::shared_ptr<const OptionInfo>> chain;

  void SetUp() override {
    for (double k : {22.0, 24.0})
      for (char cp : {'C', 'P'}) chain.push_back(coetest::MakeOption("XYZ", "XYZ", 2027, 1, 15, cp, k));
    window = Open(CreateLayoutForType("Complex Options Order Entry", &config));
    ASSERT_NE(window, nullptr);
    NBComplexOptionOrderEntryImpl& m = *window->impl;
    m.SetUnderlier("XYZ", true);
    QuoteMessages::MsgRspOptionChain answer;
    answer.text = "XYZ";
    for (const auto& o : chain) answer.options.push_back(o->symbol);
    m.HandleMessage(&answer);
    for (const auto& o : chain) {
      QuoteMessages::MsgRspOptionInfo info;
      info.text = o->symbol;
      info.optionInfo = o;
      m.HandleMessage(&info);
    }
    window->OnEmbedApply();
    window->RefreshFromQuotes();  // the first call only attaches the quotes
  }
  std::string Symbol(char cp, double strike) const {
    for (const auto& o : chain)
      if (o->putCall == cp && o->strike == strike) return o->symbol;
    return {};
  }
  // The trader's picks in a leg row's drops: type, the one expiration and strike, then the side.
  void Choose(int row, const char* type, const char* strike) {
    NBComplexOptionOrderEntryImpl& m = *window->impl;
    m.FillLegLists(row);
    m.OnMenuCommand(type, row * 1000 + (type[0] == 'C' ? 500001 : 500002));
    m.OnMenuCommand(m.expirationTexts[0], 600000 + 1000 * row);
    for (size_t i = 0; i < m.strikeTexts.size(); ++i)
      if (m.strikeTexts[i] == strike) m.OnMenuCommand(strike, 700000 + 1000 * row + static_cast<int>(i));
    window->OnEmbedApply();
  }
  void Side(int row, bool buy) {
    window->impl->OnMenuCommand(buy ? "Buy - Open" : "Sell - Open", row * 1000 + (buy ? 900001 : 900004));
    window->OnEmbedApply();
  }
  void Choose(int row, const char* type, const char* strike, bool buy) {
    Choose(row, type, strike);
    Side(row, buy);
  }
  void Quote(const std::string& symbol, double bid, double ask) {
    QuoteMessages::MsgRspOptionLevel1Static snap;
    snap.text = symbol;
    snap.price = {bid, ask, 0, 0};
    window->impl->HandleMessage(&snap);
  }
  // The refresh that fills prices from quotes, then the apply it asks for.
  void Refresh() {
    window->RefreshFromQuotes();
    window->OnEmbedApply();
  }
  POINT Screen(POINT p) {
    window->ClientToScreen(&p);
    return p;
  }
  // A click in the net price box, the price typed key by key, then Tab, which leaves the
  // editor open.
  void TypeNetPriceAndTab(const char* typed) {
    EditSpinImpl& box = window->impl->priceSpin->Impl();
    fake.Click(Screen(POINT{box.left + 4, box.top + box.height / 2}));
    fake.Pump();
    ASSERT_TRUE(box.editing);
    for (const char* c = typed; *c; ++c) {
      const UINT vk = *c == '.' ? VK_OEM_PERIOD : static_cast<UINT>(*c);
      fake.KeyDown(vk, std::u16string(1, static_cast<char16_t>(*c)));
      fake.KeyUp(vk);
    }
    fake.KeyDown(VK_TAB);
    fake.KeyUp(VK_TAB);
    fake.Pump();
  }
  std::string ShownNetPrice() {
    EditSpinImpl& box = window->impl->priceSpin->Impl();
    return box.editing ? box.edit->GetWindowTextString() : window->impl->priceSpin->GetText();
  }
  void ClickGo() {
    fake.Click(Screen(Centre(window->impl->goButton->Rect())));
    fake.Pump();
  }
  // Buy the 22 call at its ask, sell the 24 call at its bid: 2.45 - 0.98.
  void BuildCallVertical() {
    Choose(0, "Call", "22.00", true);
    Quote(Symbol('C', 22), 2.40, 2.45);
    Choose(1, "Call", "24.00", false);
    Quote(Symbol('C', 24), 0.98, 1.02);
    Refresh();
  }
};

// A leg changed to another option takes that option's price once its quote is there; the net
// price, the amount and the diagram follow the legs as they now are: a 22 straddle costs the
// call's 2.45 and the put's 1.00.
TEST_F(ComplexOrderWindowChainTest, ALegChangedToAnotherOptionIsPricedAgainAndTheNetFollows) {
  NBComplexOptionOrderEntryImpl& m = *window->impl;
  BuildCallVertical();
  ASSERT_EQ(m.legPriceTexts[0], "2.45");
  ASSERT_EQ(m.legPriceTexts[1], "0.98");
  EXPECT_NEAR(m.netPrice, 1.47, 1e-9);

  // Leg 2 becomes the 22 put, still a sell: priced at the put's bid once its quote is there.
  Choose(1, "Put", "22.00");
  EXPECT_EQ(m.legOptionSymbols[1], Symbol('P', 22));
  EXPECT_EQ(m.legPriceTexts[1], "") << "the call's price is not the put's";
  Refresh();  // no quote of the put yet: still nothing
  EXPECT_EQ(m.legPriceTexts[1], "");
  EXPECT_FALSE(m.goEnabled);
  Quote(Symbol('P', 22), 0.95, 1.00);
  Refresh();
  EXPECT_EQ(m.legPriceTexts[1], "0.95");
  // Then a buy: the price is the buy's, the ask.
  Side(1, true);
  Refresh();
  EXPECT_EQ(m.legPriceTexts[1], "1.00");
  EXPECT_TRUE(m.goEnabled);
  EXPECT_NEAR(m.netPrice, 3.45, 1e-9);
  EXPECT_NEAR(m.netTotal, 3.45, 1e-9);
  const OptionProfitLoss diagram = m.BuildProfitLoss();
  EXPECT_NEAR(diagram.ValueAt(22.0), -345, 1e-6);
  EXPECT_NEAR(diagram.ValueAt(25.45), 0, 1e-6);
  ASSERT_TRUE(m.pendingLauncher);
  EXPECT_NEAR(m.pendingLauncher->price, 3.45, 1e-9);

  // A price the trader gave stays through a side change.
  m.SetLegPriceText("1.10", coentry::kLegPriceId + 1);
  Side(1, false);
  Refresh();
  EXPECT_EQ(m.legPriceTexts[1], "1.10");
}

// Legs handed over with a standard strategy are priced by the strategy 400 ms later, once their
// quotes are in: bought legs at their ask, sold legs at their bid, the equity leg at the
// underlier's ask when bought and its bid when sold. A closing set without a strategy sells at
// the bid and buys at the ask. No price choice of the defaults fills them here.
TEST_F(ComplexOrderWindowChainTest, HandedOverLegsArePricedByTheirStrategyOnceTheQuotesAreIn) {
  NBComplexOptionOrderEntryImpl& m = *window->impl;
  m.buyPriceBasis = m.sellPriceBasis = -1;
  m.underlierBid = 23.10;
  m.underlierAsk = 23.20;
  const std::map<std::string, std::pair<double, double>> quotes = {
      {Symbol('C', 22), {2.40, 2.45}}, {Symbol('C', 24), {0.98, 1.02}},
      {Symbol('P', 22), {0.95, 1.00}}, {Symbol('P', 24), {2.10, 2.20}}};
  struct Case {
    const char* strategy;
    std::vector<std::string> symbols;
    std::vector<int32_t> quantities;
    bool reverse;
    std::vector<std::string> prices;  // per leg row
    const char* equityPrice;          // nullptr: no equity leg
  } cases[] = {
      {"", {Symbol('C', 22), Symbol('C', 24)}, {1, -1}, true, {"2.40", "1.02"}, nullptr},
      {"Debit Spread", {Symbol('C', 22), Symbol('C', 24)}, {1, -1}, false, {"2.45", "0.98"}, nullptr},
      {"Credit Spread", {Symbol('C', 22), Symbol('C', 24)}, {-1, 1}, false, {"2.40", "1.02"}, nullptr},
      {"Long Straddle", {Symbol('C', 22), Symbol('P', 22)}, {1, 1}, false, {"2.45", "1.00"}, nullptr},
      {"Short Strangle", {Symbol('C', 24), Symbol('P', 22)}, {-1, -1}, false, {"0.98", "0.95"}, nullptr},
      {"Protective Put", {Symbol('P', 22)}, {1}, false, {"1.00"}, "23.20"},
      {"Covered Put", {Symbol('P', 24)}, {-1}, false, {"2.10"}, "23.10"},
      {"Covered Call", {Symbol('C', 24)}, {-1}, false, {"0.98"}, "23.20"},
  };
  for (const Case& c : cases) {
    coentry::PopulationRequest request;
    request.underlying = "XYZ";
    request.optionSymbols = c.symbols;
    request.quantities = c.quantities;
    request.reverse = c.reverse;
    request.strategyName = c.strategy;
    request.kind = 5;
    window->PopulateLegs(request);
    window->OnEmbedApply();
    ASSERT_EQ(m.legCount, static_cast<int>(c.symbols.size())) << c.strategy;
    for (int r = 0; r < m.legCount; ++r) {
      const auto& [bid, ask] = quotes.at(m.legOptionSymbols[r]);
      Quote(m.legOptionSymbols[r], bid, ask);
      EXPECT_EQ(m.legPriceTexts[r], "") << c.strategy << " leg " << r << " before the fill";
    }
    fake.Advance(400);
    window->OnEmbedApply();
    for (int r = 0; r < m.legCount; ++r) {
      EXPECT_EQ(m.legPriceTexts[r], c.prices[r]) << c.strategy << " leg " << r;
      EXPECT_EQ(m.legPriceSpins[r]->Impl().text, c.prices[r]) << c.strategy << " leg " << r;
    }
    EXPECT_EQ(m.hasEquityLeg, c.equityPrice != nullptr) << c.strategy;
    if (c.equityPrice) EXPECT_EQ(m.equityPriceText, c.equityPrice) << c.strategy;
  }

  // A leg whose quote is not in when the fill comes keeps its empty price; the other is priced.
  coentry::PopulationRequest request;
  request.underlying = "XYZ";
  request.optionSymbols = {Symbol('C', 22), Symbol('C', 24)};
  request.quantities = {1, -1};
  request.strategyName = "Debit Spread";
  request.kind = 5;
  window->PopulateLegs(request);
  window->OnEmbedApply();
  Quote(Symbol('C', 22), 2.40, 2.45);
  Quote(Symbol('C', 24), 0, 0);
  fake.Advance(400);
  EXPECT_EQ(m.legPriceTexts[0], "2.45");
  EXPECT_EQ(m.legPriceTexts[1], "");
}

// Each handed-over leg takes its side and ratio in the row it is added in, when a symbol before
// it in the request is already a leg or not in the chain; the order quantity is set only when the
// request's first symbol is added.
TEST_F(ComplexOrderWindowChainTest, HandedOverLegsTakeTheirSidesInTheirOwnRows) {
  NBComplexOptionOrderEntryImpl& m = *window->impl;
  const std::string missing = coetest::MakeOption("XYZ", "XYZ", 2027, 1, 15, 'C', 30)->symbol;
  struct Case {
    const char* what;
    std::vector<std::string> present, symbols;
    std::vector<int32_t> quantities;
    std::vector<std::string> legs, ratios;
    std::vector<bool> buys;
    const char* quantity;
  } cases[] = {
      {"every symbol added", {}, {Symbol('C', 22), Symbol('C', 24)}, {2, -4}, {Symbol('C', 22), Symbol('C', 24)},
       {"1", "2"}, {true, false}, "2"},
      {"the first symbol already a leg", {Symbol('C', 22)}, {Symbol('C', 22), Symbol('C', 24)}, {2, -4},
       {Symbol('C', 22), Symbol('C', 24)}, {"1", "2"}, {true, false}, "5"},
      {"the first symbol not in the chain", {}, {missing, Symbol('C', 22), Symbol('C', 24)}, {2, -2, 4},
       {Symbol('C', 22), Symbol('C', 24)}, {"1", "2"}, {false, true}, "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m.ResetOrder(false);
    window->OnEmbedApply();
    coentry::PopulationRequest request;
    request.underlying = "XYZ";
    request.kind = 5;
    if (!c.present.empty()) {
      request.optionSymbols = c.present;
      request.quantities.assign(c.present.size(), 1);
      window->PopulateLegs(request);
      window->OnEmbedApply();
    }
    m.SetQuantityText("5");
    request.optionSymbols = c.symbols;
    request.quantities = c.quantities;
    window->PopulateLegs(request);
    window->OnEmbedApply();
    ASSERT_EQ(m.legCount, static_cast<int>(c.legs.size()));
    for (int r = 0; r < m.legCount; ++r) {
      EXPECT_EQ(m.legOptionSymbols[r], c.legs[r]) << "leg " << r;
      EXPECT_EQ(m.legSides[r] < coentry::kSellClose, c.buys[r]) << "leg " << r;
      EXPECT_EQ(m.legRatioTexts[r], c.ratios[r]) << "leg " << r;
    }
    EXPECT_EQ(m.quantityText, c.quantity);
  }
}

// The net price box's editor and the drops' lists belong to the window: opened as windows of
// their own they stood at the screen's corner.
TEST_F(ComplexOrderWindowChainTest, EditorsAndListsOpenInsideTheWindow) {
  NBComplexOptionOrderEntryImpl& m = *window->impl;
  EXPECT_EQ(m.priceSpin->Impl().parentWindow, window);
  EXPECT_EQ(m.legTypeDrops[0]->Impl().parentWindow, window);
  m.priceSpin->Impl().StartEditing();
  ASSERT_TRUE(m.priceSpin->Impl().editing);
  EXPECT_EQ(m.priceSpin->Impl().edit->GetParent(), window);
  m.priceSpin->Impl().EndEditing();
}

// A net price typed and not yet committed when Go (or Modify) is clicked is the order's price:
// the confirmation and the order carry what the box shows, not the legs' 1.47.
TEST_F(ComplexOrderWindowChainTest, GoSendsTheNetPriceStillBeingTyped) {
  NBComplexOptionOrderEntryImpl& m = *window->impl;
  BuildCallVertical();
  ASSERT_TRUE(m.pendingLauncher);
  ASSERT_NEAR(m.pendingLauncher->price, 1.47, 1e-9);
  for (const char* typed : {"0.82", "2.40"}) {
    EditSpinImpl& box = m.priceSpin->Impl();
    box.StartEditing();
    ASSERT_TRUE(box.editing);
    box.edit->SetWindowText(typed);
    // The click as the window's drawing service hands it to the button.
    const POINT go = Centre(m.goButton->Rect());
    m.goButton->OnMouseMove(0, go);
    m.goButton->OnLButtonDown(MK_LBUTTON, go);
    m.goButton->OnLButtonUp(0, go);
    ASSERT_TRUE(m.sentLauncher) << typed;
    EXPECT_NEAR(m.sentLauncher->price, std::stod(typed), 1e-9) << typed;
    EXPECT_EQ(m.priceText, typed);
    EXPECT_FALSE(box.editing);
    window->OnEmbedApply();
  }
}

// What the trader types in the net price box is the order's at each keystroke, whatever the
// quotes do meanwhile: the amount, the diagram and the order Go would send follow the text
// before the box closes; the box closing (Tab) and Go a while later, with quotes in between,
// send it as typed and never the legs' 1.47.
TEST_F(ComplexOrderWindowChainTest, ATypedNetPriceIsTheOrdersAsItIsTyped) {
  NBComplexOptionOrderEntryImpl& m = *window->impl;
  struct Case {
    std::vector<const char*> keystrokes;  // the box's text after each key
    char side;                            // the order's side: a credit sells the spread
  };
  const Case cases[] = {
      {{"0", "0.", "0.5", "0.50"}, 'B'},
      {{"-", "-0", "-0.3", "-0.30"}, 'S'},
  };
  double bid = 2.40;
  // A quote of the bought call from the feed, as its update arrives, and the refresh after it.
  const auto feed = [&] {
    bid += 0.05;
    QuoteMessages::MsgRspOptionLevel1Update update;
    update.text = Symbol('C', 22);
    update.price = {bid, bid + 0.05};
    m.HandleMessage(&update);
    Refresh();
  };
  for (const Case& c : cases) {
    BuildCallVertical();
    ASSERT_NEAR(m.netPrice, 1.47, 1e-9);
    EditSpinImpl& box = m.priceSpin->Impl();
    box.StartEditing();
    ASSERT_TRUE(box.editing);
    for (const char* typed : c.keystrokes) {
      box.edit->SetWindowText(typed);
      feed();
      const double value = std::strtod(typed, nullptr);
      ASSERT_TRUE(box.editing) << typed << ": the quote closed the box";
      EXPECT_EQ(box.edit->GetWindowTextString(), typed);
      EXPECT_NEAR(m.netPrice, value, 1e-9) << typed;
      EXPECT_NEAR(m.netTotal, value * m.quantity, 1e-9) << typed << ": the Pay $ / Receive $ amount";
      EXPECT_NEAR(m.BuildProfitLoss().ValueAt(20.0), -value * 100 * m.quantity, 1e-6) << typed << ": the diagram";
      ASSERT_TRUE(m.pendingLauncher) << typed;
      EXPECT_NEAR(m.pendingLauncher->price, std::fabs(value), 1e-9) << typed;
    }
    // Tab: the box loses the focus and commits what it holds; quotes go on coming.
    box.CommitEdit();
    box.EndEditing();
    feed();
    feed();
    const char* typed = c.keystrokes.back();
    const double value = std::strtod(typed, nullptr);
    EXPECT_EQ(m.priceText, typed);
    EXPECT_EQ(box.text, typed);
    const POINT go = Centre(m.goButton->Rect());
    m.goButton->OnMouseMove(0, go);
    m.goButton->OnLButtonDown(MK_LBUTTON, go);
    m.goButton->OnLButtonUp(0, go);
    ASSERT_TRUE(m.sentLauncher) << typed;
    EXPECT_NEAR(m.sentLauncher->price, std::fabs(value), 1e-9) << typed;
    EXPECT_EQ(m.sentLauncher->side, c.side) << typed;
    window->OnEmbedApply();
    m.ResetOrder(false);
    window->OnEmbedApply();
  }
  // A market order's box opens on "Market": no price until one is typed, the legs' still.
  BuildCallVertical();
  m.OnMenuCommand("Market", 252);
  window->OnEmbedApply();
  ASSERT_TRUE(m.orderIsMarket);
  const double legs = m.netPrice;
  EditSpinImpl& box = m.priceSpin->Impl();
  box.StartEditing();
  ASSERT_TRUE(box.editing);
  EXPECT_NEAR(m.netPrice, legs, 1e-9) << "the box's \"Market\" read as a price of 0";
  box.edit->SetWindowText("1.1");
  EXPECT_NEAR(m.netPrice, 1.1, 1e-9);
  box.EndEditing();
}

// The trader's own input through the window's handlers: a click in the net price box, the
// price typed key by key and a click on Go with no apply, timer or posted message in between
// (the keys and the click came in one batch). Go's press ends the box's edit before Go reads
// it; what was typed is still the order's, and Pay $ and the diagram showed it before Go.
TEST_F(ComplexOrderWindowChainTest, APriceTypedAndGoClickedInOneBatchIsSentAsTyped) {
  NBComplexOptionOrderEntryImpl& m = *window->impl;
  const auto screen = [&](POINT p) {
    window->ClientToScreen(&p);
    return p;
  };
  for (const char* typed : {"0.50", "2.35"}) {
    BuildCallVertical();
    ASSERT_NEAR(m.netPrice, 1.47, 1e-9);
    EditSpinImpl& box = m.priceSpin->Impl();
    const POINT inBox{box.left + 4, box.top + box.height / 2};
    fake.Click(screen(inBox));
    fake.Pump();
    ASSERT_TRUE(box.editing) << "a click in the net price box opens its editor";
    for (const char* c = typed; *c; ++c) {
      const UINT vk = *c == '.' ? VK_OEM_PERIOD : static_cast<UINT>(*c);
      fake.KeyDown(vk, std::u16string(1, static_cast<char16_t>(*c)));
      fake.KeyUp(vk);
    }
    ASSERT_EQ(box.edit->GetWindowTextString(), typed);
    const double value = std::stod(typed);
    EXPECT_NEAR(m.netTotal, value * m.quantity, 1e-9) << typed << ": the Pay $ amount before Go";
    EXPECT_NEAR(m.BuildProfitLoss().ValueAt(20.0), -value * 100 * m.quantity, 1e-6) << typed << ": the diagram before Go";
    fake.Click(screen(Centre(m.goButton->Rect())));
    fake.Pump();
    EXPECT_FALSE(box.editing);
    ASSERT_TRUE(m.sentLauncher) << typed;
    EXPECT_NEAR(m.sentLauncher->price, value, 1e-9) << "typed " << typed << ", sent " << m.sentLauncher->price;
    window->OnEmbedApply();
    m.ResetOrder(false);
    window->OnEmbedApply();
  }
}

// The market moves while the trader's price is still in the open editor (typed, Tab, nothing
// committed): the window's own update of the net price box must not send the market's price in
// place of the typed one, nor show one while it holds the other.
TEST_F(ComplexOrderWindowChainTest, APriceStillBeingTypedWhenTheMarketMovesIsTheOneSent) {
  NBComplexOptionOrderEntryImpl& m = *window->impl;
  const auto screen = [&](POINT p) {
    window->ClientToScreen(&p);
    return p;
  };
  BuildCallVertical();
  ASSERT_NEAR(m.netPrice, 1.47, 1e-9);
  EditSpinImpl& box = m.priceSpin->Impl();
  fake.Click(screen(POINT{box.left + 4, box.top + box.height / 2}));
  fake.Pump();
  ASSERT_TRUE(box.editing);
  for (const char* c = "0.50"; *c; ++c) {
    const UINT vk = *c == '.' ? VK_OEM_PERIOD : static_cast<UINT>(*c);
    fake.KeyDown(vk, std::u16string(1, static_cast<char16_t>(*c)));
    fake.KeyUp(vk);
  }
  // The market moves: the legs are priced again and the window applies.
  Quote(Symbol('C', 22), 2.20, 2.25);
  Quote(Symbol('C', 24), 1.45, 1.47);
  Refresh();
  window->OnEmbedApply();
  fake.Advance(25);
  fake.Pump();
  const std::string shown = box.editing ? box.edit->GetWindowTextString() : m.priceSpin->GetText();
  EXPECT_EQ(shown, "0.50") << "the box shows what the trader typed";
  fake.Click(screen(Centre(m.goButton->Rect())));
  fake.Pump();
  ASSERT_TRUE(m.sentLauncher);
  EXPECT_NEAR(m.sentLauncher->price, 0.50, 1e-9) << "typed 0.50, sent " << m.sentLauncher->price;
}

// A modification's terms arrive (the chain of its underlying came in) while the trader is
// already typing a new net price, Tab having left the editor open: the order's previous 0.78
// must neither be sent under the typed price nor replace it; what the box shows is what Go sends.
TEST_F(ComplexOrderWindowChainTest, AModificationsTermsArrivingWhileAPriceIsTypedLeaveTheTypedPriceShownAndSent) {
  NBComplexOptionOrderEntryImpl& m = *window->impl;
  BuildCallVertical();
  TypeNetPriceAndTab("0.50");
  // The order being modified: the same vertical, bought at 0.78.
  std::vector<std::shared_ptr<const OptionInfo>> legs;
  for (const auto& o : chain)
    if (o->putCall == 'C') legs.push_back(o);
  std::shared_ptr<Order> order = MakeTestSpreadOrder(legs, {'B', 'S'}, 0.78);
  window->pendingModification = NBComplexOptionOrderEntryWnd::TermsOfOrder(*order);
  ASSERT_EQ(window->pendingModification->underlying, "XYZ");
  window->ApplyModificationWhenReady();
  ASSERT_FALSE(window->pendingModification) << "the terms were applied";
  Refresh();
  fake.Advance(25);
  fake.Pump();
  const std::string shown = ShownNetPrice();
  EXPECT_EQ(shown, m.priceText) << "the box and the order's price agree";
  EXPECT_EQ(shown, "0.50") << "the typed price stands";
  ClickGo();
  ASSERT_TRUE(m.sentLauncher);
  EXPECT_NEAR(m.sentLauncher->price, std::stod(shown), 1e-9) << "shown " << shown << ", sent " << m.sentLauncher->price;
}

// The same for a market order being modified: its terms ("Market") arrive while 0.50 is in the
// open editor. The trader typed a price and did not ask for a market order: 0.50 is shown and
// sent.
TEST_F(ComplexOrderWindowChainTest, AMarketOrdersTermsArrivingWhileAPriceIsTypedLeaveTheTypedPriceShownAndSent) {
  NBComplexOptionOrderEntryImpl& m = *window->impl;
  BuildCallVertical();
  TypeNetPriceAndTab("0.50");
  std::vector<std::shared_ptr<const OptionInfo>> legs;
  for (const auto& o : chain)
    if (o->putCall == 'C') legs.push_back(o);
  std::shared_ptr<Order> order = MakeTestSpreadOrder(legs, {'B', 'S'}, 0.78);
  order->isMarket = true;
  window->pendingModification = NBComplexOptionOrderEntryWnd::TermsOfOrder(*order);
  ASSERT_TRUE(window->pendingModification->market);
  window->ApplyModificationWhenReady();
  ASSERT_FALSE(window->pendingModification) << "the terms were applied";
  Refresh();
  fake.Advance(25);
  fake.Pump();
  const std::string shown = ShownNetPrice();
  EXPECT_EQ(shown, "0.50") << "the typed price stands";
  EXPECT_EQ(m.priceText, shown) << "the box and the order's price agree";
  EXPECT_FALSE(m.orderIsMarket) << "a typed price makes no market order";
  EXPECT_NE(m.orderTypeName, "Market");
  ClickGo();
  ASSERT_TRUE(m.sentLauncher);
  EXPECT_NEAR(m.sentLauncher->price, 0.50, 1e-9) << "shown " << shown << ", sent " << m.sentLauncher->price;
}

// A price typed and committed before the modification's terms arrive (Return, or the box left
// for another) stands too: the terms load the legs and the rest, and the order's previous 0.78
// (or its "Market") does not replace what the trader typed; 0.50 is shown and sent.
TEST_F(ComplexOrderWindowChainTest, APriceTypedAndCommittedBeforeAModificationsTermsArriveIsShownAndSent) {
  NBComplexOptionOrderEntryImpl& m = *window->impl;
  struct Case {
    const char* what;
    bool market;  // the order being modified is a market order
    std::function<void()> commit;
  };
  const Case cases[] = {
      {"Return", false,
       [&] {
         fake.KeyDown(VK_RETURN);
         fake.KeyUp(VK_RETURN);
       }},
      {"a click in the quantity box", false,
       [&] {
         EditSpinImpl& quantity = m.quantitySpin->Impl();
         fake.Click(Screen(POINT{quantity.left + 4, quantity.top + quantity.height / 2}));
       }},
      {"Return, over a market order", true,
       [&] {
         fake.KeyDown(VK_RETURN);
         fake.KeyUp(VK_RETURN);
       }},
  };
  std::vector<std::shared_ptr<const OptionInfo>> legs;
  for (const auto& o : chain)
    if (o->putCall == 'C') legs.push_back(o);
  for (const Case& c : cases) {
    BuildCallVertical();
    EditSpinImpl& box = m.priceSpin->Impl();
    fake.Click(Screen(POINT{box.left + 4, box.top + box.height / 2}));
    fake.Pump();
    ASSERT_TRUE(box.editing) << c.what;
    for (const char* k = "0.50"; *k; ++k) {
      const UINT vk = *k == '.' ? VK_OEM_PERIOD : static_cast<UINT>(*k);
      fake.KeyDown(vk, std::u16string(1, static_cast<char16_t>(*k)));
      fake.KeyUp(vk);
    }
    c.commit();
    fake.Pump();
    ASSERT_FALSE(box.editing) << c.what << ": the edit was committed";
    ASSERT_EQ(m.priceText, "0.50") << c.what;
    std::shared_ptr<Order> order = MakeTestSpreadOrder(legs, {'B', 'S'}, 0.78);
    order->isMarket = c.market;
    window->pendingModification = NBComplexOptionOrderEntryWnd::TermsOfOrder(*order);
    window->ApplyModificationWhenReady();
    ASSERT_FALSE(window->pendingModification) << c.what << ": the terms were applied";
    EXPECT_EQ(m.legCount, 2) << c.what << ": the order's legs loaded";
    Refresh();
    fake.Advance(25);
    fake.Pump();
    EXPECT_EQ(ShownNetPrice(), "0.50") << c.what << ": the typed price stands";
    EXPECT_EQ(m.priceText, "0.50") << c.what;
    EXPECT_NEAR(m.netTotal, 0.50 * m.quantity, 1e-9) << c.what << ": the Pay $ amount";
    EXPECT_FALSE(m.orderIsMarket) << c.what;
    ClickGo();
    ASSERT_TRUE(m.sentLauncher) << c.what;
    EXPECT_NEAR(m.sentLauncher->price, 0.50, 1e-9) << c.what << ": sent " << m.sentLauncher->price;
    window->OnEmbedApply();
    m.ResetOrder(false);
    window->OnEmbedApply();
  }
}

// A change of the net price the trader asks for while a typed price is still in the open
// editor replaces the typed one: the box shows the new price, and it is the one sent.
// (The reverse ends a typed price: the legs' price, reversed, is the order's.)
TEST_F(ComplexOrderWindowChainTest, APriceChangeAskedForOverATypedPriceIsShownAndSent) {
  NBComplexOptionOrderEntryImpl& m = *window->impl;
  struct Case {
    const char* what;
    std::function<std::string()> change;  // answers the price the change gives
  };
  const Case cases[] = {
      {"a click on a footer price",
       [&] {
         // The footer's net bid, mid and ask of the legs.
         window->footerPrices = {"1.38", "1.43", "1.47"};
         window->footerText = "1.38  (1.43)  1.47";
         window->PlaceFooterRegions();
         const RECT r = window->footerRegions[1];
         MSG msg{};
         msg.hwnd = window->GetSafeHwnd();
         msg.message = WM_LBUTTONDOWN;
         msg.lParam = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
         EXPECT_TRUE(window->PreTranslateMessage(&msg));
         return std::string("1.43");
       }},
      {"a step of 0.05",
       [&] {
         m.StepNetPrice(0.05);
         return std::string("0.55");
       }},
      {"the sides reversed",
       [&] {
         m.OnReverse(m.reverseButton.get());
         window->OnEmbedApply();
         // The typed price ends with the reverse: the legs' 1.47, now a credit.
         return std::string("-1.47");
       }},
  };
  for (const Case& c : cases) {
    BuildCallVertical();
    TypeNetPriceAndTab("0.50");
    const std::string expected = c.change();
    fake.Pump();
    const std::string shown = ShownNetPrice();
    EXPECT_EQ(shown, expected) << c.what;
    EXPECT_EQ(m.priceText, shown) << c.what << ": the box and the order's price agree";
    ClickGo();
    ASSERT_TRUE(m.sentLauncher) << c.what;
    EXPECT_NEAR(m.sentLauncher->price, std::fabs(std::stod(expected)), 1e-9) << c.what;
    window->OnEmbedApply();
    m.ResetOrder(false);
    window->OnEmbedApply();
  }
}

// A stop price committed in its box reaches the order through the apply it schedules: a Stop
// Limit order is not sendable without its stop price and then carries each stop price given.
TEST_F(ComplexOrderWindowChainTest, ACommittedStopPriceReachesTheOrderAtTheNextApply) {
  NBComplexOptionOrderEntryImpl& m = *window->impl;
  m.SetOrderMode(coentry::kSingle);
  Choose(0, "Call", "22.00", true);
  Quote(Symbol('C', 22), 2.40, 2.45);
  Refresh();
  m.OnMenuCommand("Stop Limit", 254);
  window->OnEmbedApply();
  fake.Advance(25);  // anything already scheduled has run
  ASSERT_EQ(m.orderTypeName, "Stop Limit");
  ASSERT_NE(m.netPrice, 0);
  EXPECT_FALSE(m.goEnabled) << "no stop price yet";
  for (const char* typed : {"2.30", "2.35"}) {
    EditSpinImpl& box = m.stopPriceSpin->Impl();
    box.StartEditing();
    ASSERT_TRUE(box.editing) << typed;
    box.edit->SetWindowText(typed);
    box.CommitEdit();
    box.EndEditing();
    ASSERT_EQ(m.stopPriceText, typed);
    fake.Advance(25);
    EXPECT_TRUE(m.goEnabled) << typed;
    ASSERT_TRUE(m.pendingLauncher) << typed;
    EXPECT_NEAR(m.pendingLauncher->price, std::stod(typed), 1e-9) << typed;
  }
}

TEST_F(ComplexOrderWindowTest, FooterRegionsHandTheirNetPriceOver) {
  auto* window = OpenWithQuotes();
  ASSERT_NE(window, nullptr);
  NBComplexOptionOrderEntryImpl& m = *window->impl;
  window->footerPrices = {"2.30", "2.40", "2.50"};
  window->footerText = "2.30  (2.40)  2.50";
  window->PlaceFooterRegions();
  const auto click = [&](POINT p) {
    MSG msg{};
    msg.hwnd = window->GetSafeHwnd();
    msg.message = WM_LBUTTONDOWN;
    msg.lParam = MAKELPARAM(p.x, p.y);
    return window->PreTranslateMessage(&msg);
  };
  for (int i = 0; i < 3; ++i) {
    ASSERT_LT(window->footerRegions[i].left, window->footerRegions[i].right);
    EXPECT_TRUE(click(Centre(window->footerRegions[i])));
    EXPECT_EQ(m.priceText, window->footerPrices[i]);
    EXPECT_TRUE(m.pricesDerived);
  }
  // The footer's left part takes the click without a price; the window's body passes it on.
  m.SetNetPriceText("1.00");
  EXPECT_TRUE(click(POINT{window->geometry.footer.left + 2, window->geometry.footer.top + 2}));
  EXPECT_EQ(m.priceText, "1.00");
  EXPECT_FALSE(click(POINT{2, 2}));
}

TEST_F(ComplexOrderWindowTest, AStatusTextIsClearedThreeAndAHalfSecondsAfterItShows) {
  auto* window = Open(CreateLayoutForType("Complex Options Order Entry", &config));
  ASSERT_NE(window, nullptr);
  window->RefreshFromQuotes();  // the first call only attaches the quotes
  window->impl->SetStatusText("Order Requested");
  window->RefreshFromQuotes();
  fake.Advance(3499);
  EXPECT_EQ(window->impl->statusText, "Order Requested");
  fake.Advance(1);
  EXPECT_EQ(window->impl->statusText, "");
}

TEST_F(ComplexOrderWindowTest, LegMessagesForAnotherPageChangeNothing) {
  auto* window = Open(CreateLayoutForType("Complex Options Order Entry", &config));
  ASSERT_NE(window, nullptr);
  window->impl->underlierSymbol = "AAA";
  struct Case {
    int32_t page;
    size_t queued;  // the chain is not ready: a message for this window waits
  };
  for (const Case& c : {Case{2, 0}, Case{GroupMessages::OptionSymbolSelected::kAnyPage, 1}, Case{0, 2}}) {
    NBPtr::buffer_ptr item = GroupMessages::OptionSymbolSelected::Create();
    GroupMessages::OptionSymbolSelected* message = GroupMessages::OptionSymbolSelected::Of(item);
    ASSERT_NE(message, nullptr);
    message->SetUnderlier("AAA");
    message->optionSymbols = {"AAA  260116C00012500"};
    message->quantities = {0};
    message->pageIndex = c.page;
    window->HandleMessage(message);
    EXPECT_EQ(window->impl->groupMessageQueue.size(), c.queued) << c.page;
  }
}

TEST_F(ComplexOrderWindowTest, CancelOrderTakesTheWindowOffThePageWithoutACancelForAnInactiveOrder) {
  auto* window = Open(std::make_shared<LayoutCOE>("Option Order Modification", MakeModifiedTestOrder()));
  ASSERT_NE(window, nullptr);
  const size_t frames = manager.Frames().size();
  ASSERT_TRUE(window->impl->cancelOrderButton->onClick(window->impl->cancelOrderButton.get()));
  fake.Pump();
  EXPECT_EQ(manager.Frames().size(), frames - 1);
  manager.framesOpened.pop_back();
  manager.windows.pop_back();
}

TEST_F(ComplexOrderWindowTest, EquitySharesShowTheirNumberAndTheAmountsAndHeadingRead) {
  auto* window = OpenWithQuotes();
  ASSERT_NE(window, nullptr);
  NBComplexOptionOrderEntryImpl& m = *window->impl;
  m.OnEquitySharesChosen("0300");
  EXPECT_EQ(m.equitySharesText, "300");
  EXPECT_EQ(m.equityShares, 300);
  m.OnStopPriceText("abc");
  EXPECT_EQ(m.stopPriceText, "abc");
  EXPECT_EQ(m.stopPrice, 0);
  struct Amount {
    double net;
    int32_t size;
    const char* text;
  };
  for (const Amount& a : {Amount{1.1, 100, "110"}, Amount{-1234.5, 100, "123,450"}, Amount{0, 100, ""},
                          Amount{0.004, 100, ""}})
    EXPECT_EQ(coentry::AmountText(a.net, a.size), a.text) << a.net;
  EXPECT_EQ(coentry::LegsHeading(true, 3, false, true), "(3)");
  EXPECT_EQ(coentry::LegsHeading(true, 3, true, true), "(4)");
  EXPECT_EQ(coentry::LegsHeading(true, 3, false, false), "Legs");
  EXPECT_EQ(coentry::LegsHeading(false, 1, false, true), "Legs");
}

TEST_F(ComplexOrderWindowTest, ClosingWaitsForTheDiagramsDrawingStrandToStop) {
  rt_test::ManualPort drawing;
  StrandPtr strand = Strand::Create(drawing.Port());
  NBComplexOptionOrderEntryWnd::DrawStrandSource() = [strand](nbbusiness::Application*) { return strand; };
  auto* window = Open(CreateLayoutForType("Complex Options Order Entry", &config));
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->GetOffDraw(), nullptr);
  drawing.Drain();
  manager.CloseLast();
  fake.Pump();
  // The frame stays until the strand has run what was queued before the stop.
  EXPECT_EQ(QVWnd::CountWindowsOfKind(LayoutCOEWndKind()), 1);
  EXPECT_EQ(manager.BusyCount(), 1);
  drawing.Drain();
  fake.Pump();
  EXPECT_EQ(QVWnd::CountWindowsOfKind(LayoutCOEWndKind()), 0);
  EXPECT_EQ(manager.BusyCount(), 0);
  drawing.Drain();
}

TEST_F(ComplexOrderWindowTest, TheOptionsQuoteWindowAddsItsOptionToTheWindowOnThePageInView) {
  auto* window = Open(CreateLayoutForType("Complex Options Order Entry", &config));
  ASSERT_NE(window, nullptr);
  manager.OpenDetachedWindow(CreateLayoutForType("Option Level 2", &config), POINT{0, 0});
  fake.Pump();
  auto* quote = dynamic_cast<QVOptionsQuote*>(manager.windows.back());
  ASSERT_NE(quote, nullptr);
  ASSERT_NE(quote->GetGroup(), nullptr);
  ASSERT_EQ(quote->GetGroup(), window->GetGroup());
  quote->impl->underlierSymbol = "XYZ";
  quote->impl->optionSymbol = "!XYZ/261218C50.00";
  // Every frame of the stand-in manager is on page 0, the page in view.
  quote->OnAddToComplexOrder();
  fake.Pump();
  ASSERT_EQ(window->impl->groupMessageQueue.size(), 1u) << "the window on the page in view takes it";
  EXPECT_EQ(window->impl->underlierSymbol, "XYZ");
}

TEST_F(ComplexOrderWindowTest, ASavedSpreadLoadsOnTheUnderlierTheSymbolDataStepFound) {
  auto* window = Open(CreateLayoutForType("Complex Options Order Entry", &config));
  ASSERT_NE(window, nullptr);
  NBComplexOptionOrderEntryImpl& m = *window->impl;
  // The chain knows the option; the process-wide option table does not.
  const auto option = coetest::MakeOption("ABC", "ABC", 2027, 1, 15, 'P', 20);
  m.SetUnderlier("ABC", true);
  QuoteMessages::MsgRspOptionChain chain;
  chain.text = "ABC";
  chain.options = {option->symbol};
  m.HandleMessage(&chain);
  QuoteMessages::MsgRspOptionInfo info;
  info.text = option->symbol;
  info.optionInfo = option;
  m.HandleMessage(&info);
  ASSERT_TRUE(m.chainReady);
  coentry::SavedSpread spread;
  spread.name = "Put";
  spread.symbols = {option->symbol};
  spread.sides = {coentry::kBuyOpen};
  spread.ratios = {1};
  coentry::SavedSpreadRecords() = {spread};
  m.savedSpreadCount = 1;
  // The symbol data answer named the option's underlier and set the short timer.
  m.savedSpreadIndexPending = 0;
  m.savedSpreadUnderlier = "ABC";
  window->SetWindowTimer(coentry::kTimerSpreadUnderlier, 10);
  fake.Advance(10);
  ASSERT_EQ(m.legCount, 1) << "loaded on the underlier found, without asking for the symbol data again";
  EXPECT_EQ(m.legOptionSymbols[0], option->symbol);
  EXPECT_EQ(m.legSides[0], coentry::kBuyOpen);
  EXPECT_EQ(m.savedSpreadRequest, nullptr);
}

TEST_F(ComplexOrderWindowTest, TheSavedEntryModeComesBackAtTheSecondRefresh) {
  struct Case {
    const char* saved;
    int32_t mode;
  };
  for (const Case& c : {Case{"1", coentry::kSingle}, Case{"2", coentry::kMultiple}}) {
    auto* window = Open(CreateLayoutForType("Complex Options Order Entry", &config));
    ASSERT_NE(window, nullptr);
    window->SetEmbedString(20, std::string("V1:COE:") + c.saved);
    ASSERT_EQ(window->impl->orderModeSetting.value, c.saved);
    window->RefreshFromQuotes();
    EXPECT_EQ(window->impl->orderMode, coentry::kMultiple) << c.saved << ": the first refresh only reads it";
    window->RefreshFromQuotes();
    EXPECT_EQ(window->impl->orderMode, c.mode) << c.saved;
    EXPECT_EQ(window->impl->orderModeSetting.value, c.saved);
  }
  // Two legs handed over before the second refresh: single mode would drop one, so it stays.
  auto* window = Open(CreateLayoutForType("Complex Options Order Entry", &config));
  ASSERT_NE(window, nullptr);
  window->SetEmbedString(20, "V1:COE:1");
  window->RefreshFromQuotes();
  window->impl->legCount = 2;
  window->RefreshFromQuotes();
  EXPECT_EQ(window->impl->orderMode, coentry::kMultiple);
  EXPECT_EQ(window->impl->legCount, 2);
}

TEST_F(ComplexOrderWindowTest, TheGroupsQuoteGivesTheUnderliersPricesDescriptionAndSymbol) {
  auto* window = Open(CreateLayoutForType("Complex Options Order Entry", &config));
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->GetGroup(), nullptr);
  auto quote = nbrt::Observer::make_shared_d<Quote>(window->Context().MarketData(), "T");
  quote->symbol = "T";
  quote->l1Text = "AT&T Inc";
  quote->bid = 20.0;
  quote->ask = 20.03;
  quote->last = 20.01;
  window->GetGroup()->impl->quote = quote;
  NBComplexOptionOrderEntryImpl& m = *window->impl;
  window->RefreshFromQuotes();
  EXPECT_EQ(window->underlierDescription, "AT&&T Inc") << "drawn with prefixes: shows AT&T";
  EXPECT_DOUBLE_EQ(m.underlierBid, 20.0);
  EXPECT_DOUBLE_EQ(m.underlierAsk, 20.03);
  EXPECT_DOUBLE_EQ(m.underlierMid, 20.015);
  EXPECT_DOUBLE_EQ(m.underlierLast, 20.01);
  EXPECT_EQ(m.symbolDrop->GetSelectedKey(), "T");
  EXPECT_EQ(m.legContractTexts[0], "T");
  // Without a bid the prices stay; the description follows the record.
  quote->bid = 0;
  quote->ask = 21;
  quote->l1Text = "Other";
  window->RefreshFromQuotes();
  EXPECT_DOUBLE_EQ(m.underlierAsk, 20.03);
  EXPECT_EQ(window->underlierDescription, "Other");
  window->GetGroup()->impl->quote.reset();
}

TEST_F(ComplexOrderWindowTest, TheFirstLegsContractSetsTheContractSizeAndRescalesTheEquityShares) {
  auto* window = Open(CreateLayoutForType("Complex Options Order Entry", &config));
  ASSERT_NE(window, nullptr);
  NBComplexOptionOrderEntryImpl& m = *window->impl;
  // Two mini options of 10 shares and a standard one of 100.
  const auto mini40 = coetest::MakeOption("ABC", "ABC7", 2027, 1, 15, 'C', 40, 10, 10);
  const auto mini45 = coetest::MakeOption("ABC", "ABC7", 2027, 1, 15, 'C', 45, 10, 10);
  const auto standard = coetest::MakeOption("ABC", "ABC", 2027, 1, 15, 'C', 50);
  m.SetUnderlier("ABC", true);
  QuoteMessages::MsgRspOptionChain chain;
  chain.text = "ABC";
  chain.options = {mini40->symbol, mini45->symbol, standard->symbol};
  m.HandleMessage(&chain);
  for (const auto& o : {mini40, mini45, standard}) {
    QuoteMessages::MsgRspOptionInfo info;
    info.text = o->symbol;
    info.optionInfo = o;
    m.HandleMessage(&info);
  }
  ASSERT_TRUE(m.chainReady);
  m.ToggleEquityLeg(m.equityLegButton.get());
  ASSERT_EQ(m.equityShares, 100);
  window->LoadLegs({mini40->symbol, mini45->symbol}, {});
  ASSERT_EQ(m.legCount, 2);
  window->RecomputeOrder();
  EXPECT_EQ(m.contractShares, 10);
  EXPECT_DOUBLE_EQ(m.contractMultiplier, 10);
  EXPECT_TRUE(m.AllLegsShareContract()) << "two minis share their contract";
  EXPECT_EQ(m.equityShares, 10) << "one contract's shares stay one contract";
  EXPECT_EQ(m.equitySharesText, "10");
  // The net price counts the stock by the contract: 10 shares at 50 are one mini contract's 50.
  m.OnEquitySharesChosen("10");
  m.OnMenuCommand("Buy", 1201);
  m.SetEquityPriceText("50", coentry::kEquityPriceId);
  m.OnMenuCommand("Buy - Open", 900001);
  m.OnMenuCommand("Buy - Open", 901001);
  m.SetLegPriceText("1.00", coentry::kLegPriceId);
  m.SetLegPriceText("1.00", coentry::kLegPriceId + 1);
  window->RecomputeOrder();
  EXPECT_DOUBLE_EQ(m.netPrice, 52) << "1 + 1 + 50";
  // A standard option after the minis differs from the first leg's contract.
  window->LoadLegs({standard->symbol}, {});
  window->RecomputeOrder();
  EXPECT_FALSE(m.AllLegsShareContract());
  // Shares that are not whole contracts are kept.
  m.RemoveLeg(2);
  m.OnEquitySharesChosen("15");
  m.RemoveLeg(0);
  m.RemoveLeg(0);
  window->RecomputeOrder();
  EXPECT_EQ(m.contractShares, 100);
  EXPECT_EQ(m.equityShares, 15);
}

TEST_F(ComplexOrderWindowTest, TheSavedSpreadsBoxReadsSpreadsAfterEveryLayout) {
  auto* window = Open(CreateLayoutForType("Complex Options Order Entry", &config));
  ASSERT_NE(window, nullptr);
  NBComplexOptionOrderEntryImpl& m = *window->impl;
  window->LayOut();
  EXPECT_EQ(m.savedSpreadDrop->Impl().current.caption, "Spreads");
  // A spread chosen from the list is loaded; the box names the list again at the next layout.
  m.savedSpreadDrop->Select("Wing");
  window->LayOut();
  EXPECT_EQ(m.savedSpreadDrop->Impl().current.caption, "Spreads");
}

TEST_F(ComplexOrderWindowTest, EachShownRowsEditorsFormItsHighlightGroupAndTheEntryRowStaysFramed) {
  auto* window = Open(CreateLayoutForType("Complex Options Order Entry", &config));
  ASSERT_NE(window, nullptr);
  NBComplexOptionOrderEntryImpl& m = *window->impl;
  const auto low = coetest::MakeOption("ABC", "ABC", 2027, 1, 15, 'C', 40);
  const auto high = coetest::MakeOption("ABC", "ABC", 2027, 1, 15, 'C', 45);
  m.SetUnderlier("ABC", true);
  QuoteMessages::MsgRspOptionChain chain;
  chain.text = "ABC";
  chain.options = {low->symbol, high->symbol};
  m.HandleMessage(&chain);
  for (const auto& o : {low, high}) {
    QuoteMessages::MsgRspOptionInfo info;
    info.text = o->symbol;
    info.optionInfo = o;
    m.HandleMessage(&info);
  }
  window->LoadLegs({low->symbol, high->symbol}, {});
  ASSERT_EQ(m.legCount, 2);
  for (int pass = 0; pass < 2; ++pass) {  // a second layout does not add them twice
    window->LayOut();
    for (int r = 0; r < 2; ++r) {
      EXPECT_EQ(m.legHighlightGroups[r]->members.size(), 7u) << "five lists, the ratio and the price";
      EXPECT_FALSE(m.legHighlightGroups[r]->held);
      EXPECT_FALSE(m.legTypeDrops[r]->Impl().highlighted);
    }
    const EditHighlightGroup& entry = *m.legHighlightGroups[2];
    ASSERT_EQ(entry.members.size(), 7u);
    EXPECT_TRUE(entry.held) << "the row the next leg is built in";
    EXPECT_TRUE(m.legTypeDrops[2]->Impl().highlighted);
  }
  // The group covers its row's editors, so pointing at a leg row frames it.
  const EditHighlightGroup& leg = *m.legHighlightGroups[0];
  const RECT type = m.legTypeDrops[0]->GetRect();
  m.legHighlightGroups[0]->OnMouseMove(0, POINT{type.left + 1, type.top + 1});
  EXPECT_TRUE(leg.highlighted);
  EXPECT_TRUE(m.legPriceSpins[0]->Impl().highlighted);
  // Single mode: the one row has no ratio, and the groups of the other rows are off and empty.
  m.SetOrderMode(coentry::kSingle);
  window->LayOut();
  EXPECT_EQ(m.legHighlightGroups[0]->members.size(), 6u);
  for (int r = 1; r < NBComplexOptionOrderEntryImpl::MaxLegs; ++r) {
    EXPECT_TRUE(m.legHighlightGroups[r]->members.empty()) << r;
    EXPECT_FALSE(m.legHighlightGroups[r]->held) << r;
  }
  EXPECT_FALSE(m.legTypeDrops[2]->Impl().highlighted);
}

}  // namespace

// The trading section's batch of changed entry defaults reaches every open window through the
// section's group callback: each window reads the defaults again, so a reset takes them.
TEST_F(ComplexOrderWindowTest, TheSectionsDefaultsCallbackReloadsEveryOpenWindow) {
  auto* first = Open(CreateLayoutForType("Complex Options Order Entry", &config));
  auto* second = Open(CreateLayoutForType("Complex Options Order Entry", &config));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  QVConfigOptionDefaults& o = *config.OptionDefaults();
  o.COEDefltOrderType.value = "Market";
  o.COEDefltQty.value = 7;
  config.Handlers().Impl().OnValuesChanged({&o.COEDefltOrderType, &o.COEDefltQty});
  for (auto* window : {first, second}) {
    NBComplexOptionOrderEntryImpl& m = *window->impl;
    EXPECT_EQ(m.defaultOrderTypeIndex, coentry::kMarket);
    EXPECT_EQ(m.defaultQuantity, 7);
    EXPECT_EQ(m.orderTypeName, "Limit") << "the current choice stays";
    ASSERT_TRUE(m.resetButton->onClick);
    m.resetButton->onClick(m.resetButton.get());
    EXPECT_EQ(m.orderTypeName, "Market");
  }
}

// A changed entry default is read again when the configuration says so: later steps take it,
// the current choices stay, and a leg whose price was typed keeps its own price.
TEST_F(ComplexOrderWindowTest, ChangedEntryDefaultsAreReadAgainAndLeaveTheCurrentChoices) {
  auto* window = Open(CreateLayoutForType("Complex Options Order Entry", &config));
  ASSERT_NE(window, nullptr);
  NBComplexOptionOrderEntryImpl& m = *window->impl;
  QVConfigOptionDefaults& o = *config.OptionDefaults();
  ASSERT_EQ(m.orderTypeName, "Limit");
  ASSERT_TRUE(m.autoPrice[0] && m.autoPrice[1] && m.autoPrice[NBComplexOptionOrderEntryImpl::MaxLegs]);
  m.legPriceSpins[0]->SetText("1.25");
  o.COEDefltOrderType.value = "Market";
  o.COEDefltBuyPriceX2.value = -1;
  o.COEDefltSellPriceX2.value = -1;

  QVConfigMessages::ValuesChanged other;
  other.values = {&config.Settings().FrameHeight};
  window->HandleMessage(&other);
  EXPECT_EQ(m.defaultOrderTypeIndex, coentry::kLimit) << "another setting reads nothing again";
  EXPECT_TRUE(m.autoPrice[1]);

  QVConfigMessages::ValuesChanged changed;
  changed.values = {&o.COEDefltOrderType, &o.COEDefltBuyPriceX2, &o.COEDefltSellPriceX2};
  window->HandleMessage(&changed);
  EXPECT_EQ(m.defaultOrderTypeIndex, coentry::kMarket);
  EXPECT_EQ(m.orderTypeName, "Limit");
  EXPECT_TRUE(m.autoPrice[0]) << "the typed price stays the leg's own";
  EXPECT_FALSE(m.autoPrice[1]);
  EXPECT_FALSE(m.autoPrice[NBComplexOptionOrderEntryImpl::MaxLegs]);
  // Reset goes back to the defaults as they now stand.
  ASSERT_TRUE(m.resetButton->onClick);
  m.resetButton->onClick(m.resetButton.get());
  EXPECT_EQ(m.orderTypeName, "Market");
}

// The market for GTC orders received while the window is open is the one a later GTC choice
// moves the route to.
TEST_F(ComplexOrderWindowTest, AReceivedGtcMarketIsTheRouteALaterGtcChoiceTakes) {
  config.Trading().OptionMarkets.value = "CITI,SMRT,BOX";
  config.Trading().GTCOrderMarketOptions.value = "SMRT";
  config.Rights().UserRightsAllowGTCOrders.value = true;
  auto* window = Open(CreateLayoutForType("Complex Options Order Entry", &config));
  ASSERT_NE(window, nullptr);
  NBComplexOptionOrderEntryImpl& m = *window->impl;
  nbconfig::ConfigMessages::MsgRspUpdate row({"GTCOrderMarketOptions", "BOX"});
  config.HandleMessage(&row);
  ASSERT_EQ(config.Trading().GTCOrderMarketOptions.value, "BOX");
  EXPECT_TRUE(nbtest::PumpUntil([&] { return m.gtcRoute == "BOX"; })) << "the window still routes GTC to " << m.gtcRoute;
  m.OnMenuCommand("GTC", 197);
  EXPECT_EQ(m.tifName, "GTC");
  EXPECT_EQ(m.routeName, "BOX");
}

// A second window opening leaves the first one's typed equity price alone through the next
// quote refresh; a real change of the market for GTC orders still reaches the first window.
TEST_F(ComplexOrderWindowTest, ASecondWindowOpeningKeepsTheFirstsTypedEquityPrice) {
  config.Trading().OptionMarkets.value = "CITI,SMRT,BOX";
  config.Trading().GTCOrderMarketOptions.value = "SMRT";
  config.SetupBeneficial(true);  // loaded, as after the login
  auto* first = OpenWithQuotes();
  ASSERT_NE(first, nullptr);
  NBComplexOptionOrderEntryImpl& m = *first->impl;
  first->RefreshFromQuotes();  // attaches the quotes
  first->RefreshFromQuotes();
  ASSERT_EQ(m.equityPriceText, "12.51") << "the equity leg takes the market price once";
  m.SetEquityPriceText("12.40", coentry::kEquityPriceId);
  ASSERT_EQ(m.equityPriceText, "12.40");
  nbtest::PumpPending();

  auto* second = Open(CreateLayoutForType("Complex Options Order Entry", &config));
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, first);
  nbtest::PumpPending();
  first->RefreshFromQuotes();
  EXPECT_EQ(m.equityPriceText, "12.40") << "the market price replaced the typed one";
  EXPECT_DOUBLE_EQ(m.equityPrice, 12.40);
  EXPECT_FALSE(m.autoPrice[NBComplexOptionOrderEntryImpl::MaxLegs]);

  nbconfig::ConfigMessages::MsgRspUpdate row({"GTCOrderMarketOptions", "BOX"});
  config.HandleMessage(&row);
  EXPECT_TRUE(nbtest::PumpUntil([&] { return m.gtcRoute == "BOX" && second->impl->gtcRoute == "BOX"; }))
      << "the open windows still route GTC to " << m.gtcRoute << " and " << second->impl->gtcRoute;
}
