// The book window on the fake window backend: line order and updates, venue boxes, the saved
// text, entitlements, the permission answer, geometry and columns, scrolling keys, suspended
// painting, a golden paint of three venues, and the settings tab's save.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/support/TestGroups.h"
#include "config/ConfigMessages.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "config/ValueText.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/Menu.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/HostFrameWnd.h"
#include "tests/ui/draw/PngFile.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/controls/StockInput.h"
#include "ui/draw/Canvas.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/quote/EcpBookWnd.h"
#include "ui/settings/QVFormWindowsBook.h"
#include "tests/support/NoCurrentConfig.h"
#include "tests/support/QueuePump.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::frame::CreateLayoutForType;
using nbui::frame::CreateWindowTree;
using nbui::frame::GroupManager;
using nbui::frame::InstantiateLayoutWindow;
using nbui::frame::QVBaseWnd;
using nbui::frame::QVWnd;
using nbui::frame::SetEcpBookWndCreator;

using nbconfig::QVConfig;
using nbconfig::rgb_color;
using plat::CMenu;
using plat::MF_BYCOMMAND;
using plat::MF_CHECKED;
using plat::MF_GRAYED;
using plat::MSG;
using plat::POINT;
using plat::RECT;
using nbui::quote::BookRow;
using nbui::quote::BookRowSet;
using nbui::quote::InstallEcpBookWndCreator;
using nbui::quote::QVEcpBookWnd;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbui::controls::QVCheckBox;
using nbui::controls::StockInput;

using nbui::settings::BookWindowHooks;
using nbui::settings::QVFormWindowsBook;

namespace ECPBookMessages = nbmarketdata::ECPBookMessages;
using nbmarketdata::EcnQuote;

namespace {

using ECPBookMessages::MsgRspUpdateBidAskNew;

using BookHost = nbtest::HostFrameWnd;

class EcpBookWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt_test::AttachMain();
    plat::GuiApplication::EnsureCreated();
    config = std::make_unique<QVConfig>("books", true, nbtest::QuietSectionHosts());
    auto& s = config->Settings();
    const char* names[9] = {"ARCA", "ISLD NSDQ", "BLUE", "OCEA", " ", " ", " ", " ", " "};
    for (size_t i = 0; i < 9; ++i) {
      s.BookNames.SetAt(i, names[i], false);
      s.BookFontColors.SetAt(i + 1, rgb_color(RGB(255, 255, 255)), false);
      s.BookBgColors.SetAt(i + 1, rgb_color(RGB(0, 0, 40 * static_cast<int>(i))), false);
      s.BookVisibility.SetAt(i, false, false);  // the tests switch the books on themselves
    }
    for (const char* e : {"ECN:ARCA", "ECN:NSDQ", "ECN:BLUE", "ECN:OCEA", "ECN:OPEN"})
      config->Rights().MarketPerm.value.insert(e);
    InstallEcpBookWndCreator();
    QVEcpBookWnd::PermissionRequester() = [this](const std::string& symbol, const auto& cb) {
      requests.emplace_back(symbol, cb);
      if (answerAtOnce) (*cb)(symbol, true);
    };
    ASSERT_TRUE(host.CWnd::Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 800, 700}, nullptr, 0));
  }
  void TearDown() override {
    windows.clear();
    QVEcpBookWnd::PermissionRequester() = nullptr;
    BookWindowHooks::Instance() = BookWindowHooks{};
    SetEcpBookWndCreator(nullptr);
  }

  // Handed a configuration, the window is made with it; else with the current one.
  QVEcpBookWnd* Make(RECT rect = RECT{0, 0, 400, 300}, QVConfig* handed = nullptr) {
    auto layout = CreateLayoutForType("Books", config.get());
    if (!layout) return nullptr;
    layout->parentWindow = &host;
    layout->rect = rect;
    nbtest::TestWindowContext context(handed);
    std::unique_ptr<QVWnd> made(CreateWindowTree(layout, handed ? context : nbtest::TestContext()));
    auto* w = dynamic_cast<QVEcpBookWnd*>(made.get());
    if (w) windows.push_back(std::move(made));
    fake.Pump();  // the posted rebuild of the venue tables
    return w;
  }

  static void SwitchBox(QVEcpBookWnd* w, unsigned id, bool on) {
    QVCheckBox* box = w->VenueBox(id);
    ASSERT_NE(box, nullptr) << id;
    box->checked = on;
    w->OnVenueBox(id);
  }

  static void Update(QVEcpBookWnd* w, const char* venue, double price, int size, bool bid, int change) {
    MsgRspUpdateBidAskNew m;
    m.quote = EcnQuote{price, size, venue};
    m.isBid = bid;
    m.change = change;
    w->HandleMessage(&m);
  }

  static std::vector<std::string> Lines(const BookRowSet& side) {
    std::vector<std::string> out;
    for (const BookRow* r : side) out.push_back(r->venue + " " + QVEcpBookWnd::FormatPrice(r->price, 2) + " " +
                                                std::to_string(r->size));
    return out;
  }

  plat::WindowLayerFakeBackend fake;
  std::unique_ptr<QVConfig> config;
  BookHost host;
  std::vector<std::unique_ptr<QVWnd>> windows;
  std::vector<std::pair<std::string, std::weak_ptr<std::function<void(const std::string&, bool)>>>> requests;
  bool answerAtOnce = true;
};

}  // namespace

TEST_F(EcpBookWndTest, TheBooksTypeMakesTheBookWindowWithItsVenueBoxes) {
  QVEcpBookWnd* w = Make();
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w->VenueBox(1701), nullptr);
  EXPECT_EQ(w->VenueBox(1702)->GetWindowTextString(), "ISLD\r\nNSDQ");
  EXPECT_EQ(w->venueById.at(1702), "ISLD");
  EXPECT_EQ(w->venueById.at(1802), "NSDQ");
  EXPECT_EQ(w->venues.at("NSDQ").boxId, 1802u);
  EXPECT_TRUE(w->shownVenues.empty());  // no book is visible in the settings
  EXPECT_EQ(w->backColorByVenue.at("BLUE"), RGB(0, 0, 80));
  EXPECT_EQ(QVEcpBookWnd::BookWindows(), std::vector<QVEcpBookWnd*>{w});
}

TEST_F(EcpBookWndTest, TheWindowManagerMakesTheSymbolEntryLinkBoxAndVenueBoxesToo) {
  // As the program opens a window from a menu or a saved layout.
  auto layout = CreateLayoutForType("Books", config.get());
  ASSERT_NE(layout, nullptr);
  layout->parentWindow = &host;
  QVBaseWnd* made = InstantiateLayoutWindow(layout, true, nbtest::TestContext());
  auto* w = dynamic_cast<QVEcpBookWnd*>(made);
  ASSERT_NE(w, nullptr);
  windows.emplace_back(w);
  fake.Pump();
  for (unsigned id = 1701; id <= 1709; ++id) {
    ASSERT_NE(w->VenueBox(id), nullptr) << id;
    EXPECT_TRUE(w->VenueBox(id)->IsWindowVisible()) << id;
  }
  EXPECT_EQ(w->venueById.at(1701), "ARCA");
  EXPECT_NE(dynamic_cast<StockInput*>(w->GetDlgItem(100)), nullptr);
  auto* link = dynamic_cast<QVCheckBox*>(w->GetDlgItem(101));
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->GetWindowTextString(), "Link");

  // A symbol typed into the heading's entry and Enter: the group, and so the book, take it.
  auto group = nbtest::TestGroups().GetGroup(45);
  w->SetGroup(group);
  auto* entry = dynamic_cast<StockInput*>(w->GetDlgItem(100));
  entry->SetFocus();
  entry->SetWindowText("MSFT");
  MSG enter{};
  enter.hwnd = entry->GetSafeHwnd();
  enter.message = WM_KEYDOWN;
  enter.wParam = VK_RETURN;
  EXPECT_TRUE(w->PreTranslateMessage(&enter));
  fake.Pump();
  EXPECT_EQ(group->GetSymbol(), "MSFT");
  EXPECT_EQ(w->displayedSymbol, "MSFT");
  EXPECT_EQ(entry->GetWindowTextString(), "");
  w->SetGroup(nullptr);
}

TEST_F(EcpBookWndTest, LineUpdatesKeepEachSideInPriceThenVenueOrder) {
  QVEcpBookWnd* w = Make();
  ASSERT_NE(w, nullptr);
  SwitchBox(w, 1701, true);
  SwitchBox(w, 1703, true);
  Update(w, "BLUE", 10.00, 100, true, MsgRspUpdateBidAskNew::kInserted);
  Update(w, "ARCA", 10.00, 200, true, MsgRspUpdateBidAskNew::kInserted);
  Update(w, "ARCA", 10.05, 300, true, MsgRspUpdateBidAskNew::kInserted);  // better bid goes first
  Update(w, "ARCA", 10.05, 999, true, MsgRspUpdateBidAskNew::kInserted);  // the same line: dropped
  Update(w, "BLUE", 10.10, 100, false, MsgRspUpdateBidAskNew::kInserted);
  Update(w, "ARCA", 10.08, 100, false, MsgRspUpdateBidAskNew::kInserted);  // lower ask goes first
  Update(w, "ISLD", 10.20, 100, true, MsgRspUpdateBidAskNew::kInserted);  // its box is off
  Update(w, "ARCA", 10.30, 100, true, MsgRspUpdateBidAskNew::kNone);
  EXPECT_EQ(Lines(w->bids), (std::vector<std::string>{"ARCA 10.05 300", "ARCA 10.00 200", "BLUE 10.00 100"}));
  EXPECT_EQ(Lines(w->asks), (std::vector<std::string>{"ARCA 10.08 100", "BLUE 10.10 100"}));
  Update(w, "ARCA", 10.00, 700, true, MsgRspUpdateBidAskNew::kSizeChanged);
  Update(w, "ARCA", 10.05, 0, true, MsgRspUpdateBidAskNew::kRemoved);
  Update(w, "BLUE", 9.00, 0, true, MsgRspUpdateBidAskNew::kRemoved);  // no such line
  EXPECT_EQ(Lines(w->bids), (std::vector<std::string>{"ARCA 10.00 700", "BLUE 10.00 100"}));
}

// A new window shows the books the settings make visible, once; a saved state's boxes stand
// instead. (A new window once stayed empty until a box was ticked.)
// The books the settings mark visible are carried into the layout, not used by the window: a
// new window starts with no book on; the trader's ticks and a saved state name the books shown.
TEST_F(EcpBookWndTest, ANewWindowStartsWithNoBookOnAndASavedOneWithItsOwn) {
  config->Settings().BookVisibility.SetAt(0, true, false);  // ARCA
  config->Settings().BookVisibility.SetAt(2, true, false);  // BLUE
  QVEcpBookWnd* w = Make();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->boxesOn.empty());
  EXPECT_FALSE(w->VenueBox(1701)->checked);
  EXPECT_FALSE(w->VenueBox(1703)->checked);
  w->book->Apply(20.00, 100, "BLUE", true);
  w->book->Apply(19.95, 400, "ARCA", true);
  w->book->Apply(19.90, 300, "NSDQ", true);
  QuoteMessages::MsgRspECN snapshot;
  snapshot.SetMmid("BLUE");
  w->HandleMessage(&snapshot);
  EXPECT_TRUE(Lines(w->bids).empty());
  // Ticked by the trader, the books show and stay on through the next rebuild.
  SwitchBox(w, 1701, true);
  SwitchBox(w, 1703, true);
  w->SendMessage(WM_TIMER, 0, 0);
  fake.Pump();
  EXPECT_EQ(w->boxesOn, (std::set<unsigned>{1701, 1703}));
  EXPECT_EQ(Lines(w->bids), (std::vector<std::string>{"BLUE 20.00 100", "ARCA 19.95 400"}));
  SwitchBox(w, 1701, false);
  w->SendMessage(WM_TIMER, 0, 0);
  fake.Pump();
  EXPECT_EQ(w->boxesOn, (std::set<unsigned>{1703}));
  // A saved state, given as a layout restores it (before the window's first rebuild), names
  // its own boxes.
  auto layout = CreateLayoutForType("Books", config.get());
  ASSERT_NE(layout, nullptr);
  layout->parentWindow = &host;
  layout->rect = RECT{0, 0, 400, 300};
  windows.emplace_back(CreateWindowTree(layout, nbtest::TestContext()));
  auto* restored = dynamic_cast<QVEcpBookWnd*>(windows.back().get());
  ASSERT_NE(restored, nullptr);
  restored->SetEmbedString(1, w->GetEmbedString(1));
  fake.Pump();
  EXPECT_EQ(restored->boxesOn, (std::set<unsigned>{1703}));
}

TEST_F(EcpBookWndTest, BoxesLoadAndDropTheirVenuesAndTwoCodeBoxesSwitchBoth) {
  QVEcpBookWnd* w = Make();
  ASSERT_NE(w, nullptr);
  w->book->Apply(20.00, 100, "BLUE", true);
  w->book->Apply(20.10, 200, "ISLD", false);
  w->book->Apply(19.90, 300, "NSDQ", true);
  w->book->Apply(19.95, 400, "ARCA", true);
  SwitchBox(w, 1703, true);
  EXPECT_EQ(Lines(w->bids), (std::vector<std::string>{"BLUE 20.00 100"}));
  SwitchBox(w, 1702, true);
  EXPECT_EQ(Lines(w->bids), (std::vector<std::string>{"BLUE 20.00 100", "NSDQ 19.90 300"}));
  EXPECT_EQ(Lines(w->asks), (std::vector<std::string>{"ISLD 20.10 200"}));
  EXPECT_EQ(w->boxesOn, (std::set<unsigned>{1702, 1703}));
  SwitchBox(w, 1702, false);
  EXPECT_EQ(Lines(w->bids), (std::vector<std::string>{"BLUE 20.00 100"}));
  EXPECT_TRUE(w->asks.empty());
  EXPECT_FALSE(w->shownVenues.count("NSDQ"));
  // A snapshot replaces the venue's lines: a price it no longer quotes goes.
  w->book->Apply(20.00, 0, "BLUE", true);
  w->book->Apply(20.02, 500, "BLUE", true);
  QuoteMessages::MsgRspECN snapshot;
  snapshot.SetMmid("BLUE");
  w->HandleMessage(&snapshot);
  EXPECT_EQ(Lines(w->bids), (std::vector<std::string>{"BLUE 20.02 500"}));
  // The venue's book is lost.
  QuoteMessages::MsgRspDirectQuotesLost lost;
  lost.text = "BLUE";
  w->HandleMessage(&lost);
  EXPECT_TRUE(w->bids.empty());
}

TEST_F(EcpBookWndTest, SavedTextRoundTripsAndReadsEachFieldForm) {
  QVEcpBookWnd* w = Make();
  ASSERT_NE(w, nullptr);
  w->SetGroup(nbtest::TestGroups().GetGroup(0));
  w->ApplySymbol("MSFT", true);
  SwitchBox(w, 1702, true);
  const std::string text = w->GetEmbedString(20);
  // The symbol runs into the two flags.
  EXPECT_EQ(text, "1&MSFT10&C102&0&0&1&0&0&0&0&0&0&0");

  QVEcpBookWnd* r = Make();
  ASSERT_NE(r, nullptr);
  r->filterBySize = true;
  r->SetEmbedString(20, text);
  EXPECT_EQ(r->restoredSymbol, "MSFT");
  EXPECT_TRUE(r->showHeading);
  EXPECT_FALSE(r->sizeInLots);
  EXPECT_EQ(r->columnCount, 2);
  EXPECT_EQ(r->boxesOn, std::set<unsigned>{1702});
  EXPECT_TRUE(r->filterBySize);  // a stored "0" leaves the filter as it was
  fake.Pump();                   // the posted rebuild switches the box on
  EXPECT_TRUE(r->VenueBox(1702)->checked);
  EXPECT_TRUE(r->shownVenues.count("NSDQ"));

  struct Case {
    const char* text;
    const char* symbol;
    bool heading, lots, boxes;
    int group;
  } cases[] = {
      {"1&01&C123&1", "", false, true, true, 0},
      {"3&IBM10", "IBM", true, false, true, 2},
      {"1&X", "X", true, false, true, 0},         // one character: all symbol
      {"10001&11", "", true, true, false, 0},    // group 0, boxes hidden
      {"1&AB", "AB", true, false, true, 0},        // no flags at its end
  };
  for (const Case& c : cases) {
    QVEcpBookWnd* k = Make();
    ASSERT_NE(k, nullptr);
    k->SetEmbedString(20, c.text);
    EXPECT_EQ(k->restoredSymbol, c.symbol) << c.text;
    EXPECT_EQ(k->showHeading, c.heading) << c.text;
    EXPECT_EQ(k->sizeInLots, c.lots) << c.text;
    EXPECT_EQ(k->showEcnBoxes, c.boxes) << c.text;
    ASSERT_NE(k->GetGroup(), nullptr) << c.text;
    EXPECT_EQ(k->GetGroup()->GetNumber(), c.group) << c.text;
  }
  QVEcpBookWnd* f = Make();
  f->SetEmbedString(20, "1&01&C123&1");
  EXPECT_EQ(f->columnCount, 3);
  EXPECT_TRUE(f->filterBySize);
}

TEST_F(EcpBookWndTest, WithoutTheBlueEntitlementTheBoxIsHiddenOffAndItsLinesGo) {
  QVEcpBookWnd* w = Make();
  ASSERT_NE(w, nullptr);
  SwitchBox(w, 1703, true);
  Update(w, "BLUE", 5.00, 100, true, MsgRspUpdateBidAskNew::kInserted);
  ASSERT_EQ(w->bids.size(), 1u);
  config->Rights().MarketPerm.value.erase("ECN:BLUE");
  w->OnEmbedApply();
  QVCheckBox* box = w->VenueBox(1703);
  EXPECT_FALSE(box->checked);
  EXPECT_FALSE(box->IsWindowVisible());
  EXPECT_FALSE(box->IsWindowEnabled());
  EXPECT_TRUE(w->bids.empty());
  EXPECT_TRUE(w->VenueBox(1701)->IsWindowEnabled());
}

TEST_F(EcpBookWndTest, OnlyTheLatestPermissionAnswerIsApplied) {
  answerAtOnce = false;
  QVEcpBookWnd* w = Make();
  ASSERT_NE(w, nullptr);
  // A group of its own: groups live for the whole program, and the symbol an earlier test left
  // in the group the window joined at creation makes a request of its own.
  requests.clear();
  auto group = nbtest::TestGroups().NewGroup();
  w->SetGroup(group);
  group->SetSymbol("AAA", 0, "", {});
  fake.Pump();
  group->SetSymbol("BBB", 0, "", {});
  fake.Pump();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_TRUE(requests[0].second.expired());  // replaced by the newer request
  auto latest = requests[1].second.lock();
  ASSERT_NE(latest, nullptr);
  (*latest)("BBB", true);
  EXPECT_EQ(w->displayedSymbol, "BBB");
  // A refused symbol empties the book.
  group->SetSymbol("CCC", 0, "", {});
  fake.Pump();
  Update(w, "ARCA", 1.0, 1, true, MsgRspUpdateBidAskNew::kInserted);
  (*requests.back().second.lock())("CCC", false);
  EXPECT_EQ(w->displayedSymbol, "");
  EXPECT_TRUE(w->bids.empty());
}

// The rows' and the symbol's fonts are as high as their point sizes give (points of 1/72 inch,
// sizes under 9 points 10 % larger).
TEST_F(EcpBookWndTest, TheBookFontsAreAsHighAsTheirPointSizesGive) {
  ASSERT_EQ(nbrt::GetScreenDpi(), 96);
  QVEcpBookWnd* w = Make();
  ASSERT_NE(w, nullptr);
  auto& s = config->Settings();
  const struct {
    const char* rows;
    const char* symbol;
    int rowsHeight, symbolHeight;
  } cases[] = {{"Arial,11,N,N,N,0", "Arial,14,N,N,N,0", 15, 19}, {"Arial,8,N,N,N,0", "Tahoma,10,B,N,N,0", 12, 13}};
  for (const auto& c : cases) {
    s.BookFont.value = c.rows;
    s.BookSymbolFont.value = c.symbol;
    w->ApplyFonts();
    EXPECT_EQ(w->rowFont.height, c.rowsHeight) << c.rows;
    EXPECT_EQ(w->symbolFont.height, c.symbolHeight) << c.symbol;
  }
}

TEST_F(EcpBookWndTest, GeometryFitsWholeLinesAndColumnCommandsCutThirds) {
  QVEcpBookWnd* w = Make();
  ASSERT_NE(w, nullptr);
  w->rowHeight = 15;
  w->rowsRect.top = 30;
  w->clientHeight = 30 + 100 + w->layout->pixelLength2;
  w->clientWidth = 400;
  w->Relayout();
  EXPECT_EQ(w->visibleRows, 6);
  EXPECT_EQ(w->rowsRect.bottom, 30 + 90);
  // Default columns: two halves with a 4-pixel gap.
  const int32_t L = w->bidRect.left, R = w->bidRect.right;
  EXPECT_EQ(w->bidColumns[0][1], L - 2 + (R - L) / 2);
  EXPECT_EQ(w->bidColumns[1][0], w->bidColumns[0][1] + 4);
  // The venue code into column 3: thirds.
  ASSERT_TRUE(w->RunBookCommand(31642));
  w->rowHeight = 15;
  w->rowsRect.top = 30;
  w->Relayout();
  EXPECT_EQ(w->priceColumn, 1);
  EXPECT_EQ(w->sizeColumn, 2);
  EXPECT_EQ(w->venueColumn, 3);
  EXPECT_EQ(w->columnCount, -3);
  const int32_t t = (R - L) / 3;
  EXPECT_EQ(w->bidColumns[1][1], L - 2 + t + 4 - 2 + t);
  EXPECT_EQ(w->bidColumns[2][1], R);

  struct Move {
    UINT command;
    int price, venue, size, count;
  } moves[] = {
      {31636, 1, 3, 2, -3},  // already there: nothing
      {31644, 1, 3, 2, -3},  // wait: size is in 2, moving to 1 swaps with the price
      {31647, 1, 2, 0, -2},  // hide the size: venue moves left
      {31643, 1, 0, 0, -1},
      {31639, 1, 2, 3, 3},   // nothing left: all three come back
      {31645, 1, 3, 2, -3},  // size to 2 swaps with the venue code
  };
  moves[1] = {31644, 2, 3, 1, -3};
  for (const Move& m : moves) {
    w->RunBookCommand(m.command);
    EXPECT_EQ(w->priceColumn, m.price) << m.command;
    EXPECT_EQ(w->venueColumn, m.venue) << m.command;
    EXPECT_EQ(w->sizeColumn, m.size) << m.command;
    EXPECT_EQ(w->columnCount, m.count) << m.command;
  }
  // A hidden item moved in takes the place the rule gives the one it displaces.
  w->SetColumn(QVEcpBookWnd::kVenue, 0);  // price 1, size 2
  w->SetColumn(QVEcpBookWnd::kVenue, 1);  // size in 2: the price goes to 3
  EXPECT_EQ(w->venueColumn, 1);
  EXPECT_EQ(w->priceColumn, 3);
  EXPECT_EQ(w->sizeColumn, 2);
}

TEST_F(EcpBookWndTest, MenuLotsAndTheSizeFilterItem) {
  QVEcpBookWnd* w = Make();
  ASSERT_NE(w, nullptr);
  auto filterItem = [&](std::string& text) {
    CMenu menu;
    menu.CreatePopupMenu();
    w->AppendSettingsMenu(menu, 0, POINT{0, 0});
    menu.GetMenuString(QVEcpBookWnd::kCmdFilterBySize, text, MF_BYCOMMAND);
    return menu.GetMenuState(QVEcpBookWnd::kCmdFilterBySize, MF_BYCOMMAND);
  };
  std::string text;
  UINT state = filterItem(text);
  EXPECT_EQ(text, "Filter by size (0)");
  EXPECT_TRUE(state & MF_GRAYED);
  config->Settings().MinBookDisplayShares.Set(500, false);
  w->filterBySize = true;
  state = filterItem(text);
  EXPECT_EQ(text, "Filter by size (500)");
  EXPECT_TRUE(state & MF_CHECKED);
  EXPECT_FALSE(state & MF_GRAYED);

  w->RunBookCommand(QVEcpBookWnd::kCmdSizeInLots);
  EXPECT_EQ(w->SizeText(250), "2");
  EXPECT_EQ(w->SizeText(99), "0");
  w->RunBookCommand(QVEcpBookWnd::kCmdSizeInLots);
  EXPECT_EQ(w->SizeText(250), "250");
  EXPECT_EQ(QVEcpBookWnd::FormatPrice(1.005, 2), "1.01");
  EXPECT_EQ(QVEcpBookWnd::FormatPrice(12.5, 4), "12.5000");
}

TEST_F(EcpBookWndTest, CtrlUpAndDownScrollOtherCtrlKeysPassOn) {
  QVEcpBookWnd* w = Make();
  ASSERT_NE(w, nullptr);
  SwitchBox(w, 1701, true);
  for (int i = 0; i < 12; ++i) Update(w, "ARCA", 10.0 - i * 0.01, 100, true, MsgRspUpdateBidAskNew::kInserted);
  w->visibleRows = 10;
  auto key = [&](UINT vk) {
    MSG msg{w->GetSafeHwnd(), WM_KEYDOWN, vk, 0};
    return w->PreTranslateMessage(&msg);
  };
  fake.KeyDown(VK_CONTROL);
  EXPECT_TRUE(key(VK_DOWN));
  EXPECT_EQ(w->scrollOffset, 10);
  EXPECT_FALSE(key(VK_DOWN));  // 20 is beyond the 12 lines
  EXPECT_EQ(w->scrollOffset, 10);
  w->scrollOffset = 3;
  EXPECT_TRUE(key(VK_UP));
  EXPECT_EQ(w->scrollOffset, 0);
  EXPECT_EQ(w->lastHeadingScroll, 3);
  EXPECT_FALSE(key('X'));  // no key map: the shared key handling takes nothing
  EXPECT_EQ(w->scrollOffset, 0);
  fake.KeyUp(VK_CONTROL);
  EXPECT_FALSE(key(VK_DOWN));  // without Ctrl
}

// Painting with the test text renderer.
TEST_F(EcpBookWndTest, ABookWithThreeVenuesPaintsAndNothingWhileDeferred) {
  QVEcpBookWnd* w = Make(RECT{0, 0, 360, 200});
  ASSERT_NE(w, nullptr);
  w->ApplySymbol("MSFT", true);
  for (unsigned id : {1701u, 1702u, 1703u}) SwitchBox(w, id, true);
  Update(w, "ARCA", 25.10, 500, true, MsgRspUpdateBidAskNew::kInserted);
  Update(w, "NSDQ", 25.10, 300, true, MsgRspUpdateBidAskNew::kInserted);
  Update(w, "BLUE", 25.05, 1200, true, MsgRspUpdateBidAskNew::kInserted);
  Update(w, "BLUE", 25.12, 200, false, MsgRspUpdateBidAskNew::kInserted);
  Update(w, "ARCA", 25.15, 900, false, MsgRspUpdateBidAskNew::kInserted);
  w->RunBookCommand(31642);  // the venue code in column 3
  RECT client{};
  w->CWnd::GetClientRect(&client);
  {
    nbui::draw::Canvas canvas(client);
    w->PaintContent(canvas);
    // The first bid line is filled with ARCA's background.
    // The lines are filled with their venues' backgrounds (seen in the gap between columns).
    const int x = w->bidColumns[0][1] + 2, y = w->bidRect.top + w->rowHeight / 2;
    EXPECT_EQ(canvas.GetView().At(x, y) & 0xFFFFFF, GraphicsUnits::ToArgb(RGB(0, 0, 0)) & 0xFFFFFF);
    EXPECT_EQ(canvas.GetView().At(x, y + w->rowHeight) & 0xFFFFFF, GraphicsUnits::ToArgb(RGB(0, 0, 40)) & 0xFFFFFF);
    EXPECT_EQ(CompareWithGolden("ecn_book_three_venues", CopyView(canvas.GetView()), 8), "");
  }
  w->deferred = true;
  nbui::draw::Canvas canvas(client);
  canvas.GetView().FillRect(client, 0xFF123456u);
  w->PaintContent(canvas);
  EXPECT_EQ(canvas.GetView().At(5, 5), 0xFF123456u);
  w->RunBookCommand(QVEcpBookWnd::kCmdColorsChanged);
  EXPECT_FALSE(w->deferred);
  EXPECT_TRUE(w->fullRepaint);
  EXPECT_TRUE(w->shownVenues.count("BLUE"));  // the boxes stay on
}

// ---------------------------------------------------------------------------------------------
// The settings tab

TEST_F(EcpBookWndTest, SettingsTabPostsTheRefreshThatCoversTheChange) {
  struct Case {
    bool colors, fonts, decimals, order;
    UINT command;
  } cases[] = {
      {true, false, false, false, 31533}, {false, true, false, false, 31534}, {true, true, false, false, 31527},
      {false, false, true, false, 31527}, {false, false, false, true, 31527},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QVFormWindowsBook::RefreshCommand(c.colors, c.fonts, c.decimals, c.order), c.command);

  QVEcpBookWnd* w = Make();
  ASSERT_NE(w, nullptr);
  std::vector<std::string> events;
  BookWindowHooks::Instance().deferAll = [&] { events.push_back("defer"); };
  BookWindowHooks::Instance().resumeAll = [&](UINT command) { events.push_back(std::to_string(command)); };
  auto& s = config->Settings();
  {
    QVFormWindowsBook page(w, nullptr);
    page.LoadPage(config.get());
    EXPECT_EQ(page.slotNames[1], "ISLD NSDQ");
    EXPECT_TRUE(page.SingleEnabled(true));    // the backgrounds differ
    EXPECT_FALSE(page.SingleEnabled(false));  // the text colours are all white
    page.runColorDialog = [](COLORREF& c, const std::string& caption) {
      EXPECT_EQ(caption, "the BLUE font");
      c = RGB(1, 2, 3);
    };
    page.PickColor(2, false);
    EXPECT_TRUE(page.SingleEnabled(false));
    page.runColorDialog = [](COLORREF& c, const std::string&) { c = 0xFF000000u; };  // nothing chosen
    page.PickColor(3, false);
    EXPECT_EQ(page.fontColors[3], RGB(255, 255, 255));
    page.SingleColor(false);
    EXPECT_EQ(page.fontColors[2], RGB(255, 255, 255));  // all equal to slot 0
    EXPECT_FALSE(page.SingleEnabled(false));
    page.SavePage(config.get());
  }
  EXPECT_EQ(events, (std::vector<std::string>{"defer", "31533"}));
  {
    QVFormWindowsBook page(w, nullptr);
    page.LoadPage(config.get());
    page.SelectDecimals(2);
    EXPECT_EQ(page.SampleText(), "123.4567");
    page.SavePage(config.get());
  }
  EXPECT_EQ(s.BookDecPos.value, 4u);
  EXPECT_EQ(events.back(), "31527");
  // Only the minimum size: written, no suspension and no refresh.
  events.clear();
  {
    QVFormWindowsBook page(w, nullptr);
    page.LoadPage(config.get());
    EXPECT_EQ(page.minSharesText, "");
    page.minSharesText = "300";
    page.SavePage(config.get());
    EXPECT_EQ(s.MinBookDisplayShares.value, 300);
    page.LoadPage(config.get());
    page.minSharesText = "";
    page.SavePage(config.get());
    EXPECT_EQ(s.MinBookDisplayShares.value, 0);
  }
  EXPECT_TRUE(events.empty());
  // A 0 minimum leaves the window's size filter off after the next apply.
  w->filterBySize = false;
  w->minSharesSeen = 300;
  w->OnEmbedApply();
  EXPECT_FALSE(w->filterBySize);
  // The windows' own hooks suspend and then post the command.
  InstallEcpBookWndCreator();
  BookWindowHooks::Instance().deferAll();
  EXPECT_TRUE(w->deferred);
  BookWindowHooks::Instance().resumeAll(31534);
  fake.Pump();
  EXPECT_FALSE(w->deferred);
}

TEST_F(EcpBookWndTest, SettingsTabPageShowsTheSharedSettingsAndFollowsItsControls) {
  QVEcpBookWnd* w = Make();
  ASSERT_NE(w, nullptr);
  config->Settings().MinBookDisplayShares.Set(250, false);
  config->Settings().BookVisibility.SetAt(1, true, false);
  QVFormWindowsBook page(w, &host);
  page.config = config.get();
  page.Activate(0);
  ASSERT_NE(page.GetSafeHwnd(), nullptr);
  EXPECT_EQ(page.GetDlgItem(QVFormWindowsBook::kFirstLabel + 1)->GetWindowTextString(), "ISLD NSDQ");
  EXPECT_EQ(page.decimalsList.GetCount(), 3);
  EXPECT_EQ(page.decimalsList.GetCurSel(), 0);
  EXPECT_EQ(page.minSharesEdit.GetWindowTextString(), "250");
  EXPECT_FALSE(page.GetDlgItem(QVFormWindowsBook::kSingleFont)->IsWindowEnabled());
  EXPECT_TRUE(page.GetDlgItem(QVFormWindowsBook::kSingleBack)->IsWindowEnabled());
  EXPECT_FALSE(page.GetDlgItem(QVFormWindowsBook::kFirstInclude)->IsWindowVisible());
  // The hidden Include boxes show the slots' visibility.
  for (size_t i = 0; i < 9; ++i) EXPECT_EQ(page.includeBoxes[i].checked, i == 1) << i;
  EXPECT_TRUE(page.priceQuantityBox.checked);
  // A click on Quantity/Price: the box toggles itself, the other takes the opposite.
  page.quantityPriceBox.checked = true;
  page.OnCommand(MAKEWPARAM(QVFormWindowsBook::kQuantityPrice, BN_CLICKED), 0);
  EXPECT_TRUE(page.quantityPrice);
  EXPECT_FALSE(page.priceQuantity);
  EXPECT_FALSE(page.priceQuantityBox.checked);
  EXPECT_TRUE(page.orderChanged);
  page.minSharesEdit.SetWindowText("75");
  page.PassValues(config.get());
  EXPECT_EQ(config->Settings().MinBookDisplayShares.value, 75);
  EXPECT_TRUE(config->Settings().BookSequenceQuantityPrice.value);
  EXPECT_FALSE(config->Settings().BookSequencePriceQuantity.value);
}

// The two order boxes stand on the page where the trader can click them; a change is saved
// and every book window is suspended and then refreshed in full.
TEST_F(EcpBookWndTest, TheOrderBoxesAreOnThePageAndAChangeRefreshesTheBooks) {
  QVEcpBookWnd* w = Make();
  ASSERT_NE(w, nullptr);
  QVFormWindowsBook page(w, &host);
  page.config = config.get();
  page.Activate(0);
  ASSERT_NE(page.GetSafeHwnd(), nullptr);
  RECT client{};
  page.GetClientRect(&client);
  for (int id : {QVFormWindowsBook::kPriceQuantity, QVFormWindowsBook::kQuantityPrice}) {
    plat::CWnd* box = page.GetDlgItem(id);
    ASSERT_NE(box, nullptr) << id;
    EXPECT_TRUE(box->IsWindowVisible()) << id;
    RECT r{};
    box->GetWindowRect(&r);
    page.ScreenToClient(&r);
    EXPECT_TRUE(r.left >= client.left && r.top >= client.top && r.right <= client.right && r.bottom <= client.bottom)
        << id << " lies outside the page";
  }
  EXPECT_EQ(page.GetDlgItem(QVFormWindowsBook::kPriceQuantity)->GetWindowTextString(), "Price/Quantity");
  EXPECT_EQ(page.GetDlgItem(QVFormWindowsBook::kQuantityPrice)->GetWindowTextString(), "Quantity/Price");
  InstallEcpBookWndCreator();  // the windows' own suspend and resume
  page.quantityPriceBox.checked = true;
  page.OnCommand(MAKEWPARAM(QVFormWindowsBook::kQuantityPrice, BN_CLICKED), 0);
  w->fullRepaint = false;
  page.PassValues(config.get());
  EXPECT_TRUE(config->Settings().BookSequenceQuantityPrice.value);
  EXPECT_FALSE(config->Settings().BookSequencePriceQuantity.value);
  EXPECT_TRUE(w->deferred);
  fake.Pump();  // the posted full refresh
  EXPECT_FALSE(w->deferred);
  EXPECT_TRUE(w->fullRepaint);
}

// The book window reads its settings in the configuration it is handed: with no logged-in
// trader's, the size filter's item still names the handed minimum.
TEST_F(EcpBookWndTest, AHandedConfigurationGivesTheSizeFilterItsMinimum) {
  QVEcpBookWnd* w = Make(RECT{0, 0, 400, 300}, config.get());
  ASSERT_NE(w, nullptr);
  config->Settings().MinBookDisplayShares.Set(400, false);
  CMenu menu;
  menu.CreatePopupMenu();
  {
    nbtest::NoCurrentConfig none;
    w->AppendSettingsMenu(menu, 0, POINT{0, 0});
  }
  std::string text;
  menu.GetMenuString(QVEcpBookWnd::kCmdFilterBySize, text, MF_BYCOMMAND);
  EXPECT_EQ(text, "Filter by size (400)");
  EXPECT_EQ(menu.GetMenuState(QVEcpBookWnd::kCmdFilterBySize, MF_BYCOMMAND) & MF_GRAYED, 0u);
}

// An open book window follows the settings it reads as they change: a minimum size saved on the
// settings tab switches its size filter on, and market rights received without a venue's
// entitlement hide that venue's box.
TEST_F(EcpBookWndTest, AnOpenWindowFollowsTheMinimumSizeAndTheMarketRightsAsTheyChange) {
  QVEcpBookWnd* w = Make();
  ASSERT_NE(w, nullptr);
  auto applied = [&](const std::function<bool()>& done) {
    return nbtest::PumpUntil([&] {
      fake.Advance(25);  // the settings apply's timer
      return done();
    });
  };
  auto filterChecked = [&] {
    CMenu menu;
    menu.CreatePopupMenu();
    w->AppendSettingsMenu(menu, 0, POINT{0, 0});
    return (menu.GetMenuState(QVEcpBookWnd::kCmdFilterBySize, MF_BYCOMMAND) & MF_CHECKED) != 0;
  };
  ASSERT_FALSE(filterChecked());
  {
    QVFormWindowsBook page(w, nullptr);
    page.LoadPage(config.get());
    page.minSharesText = "300";
    page.SavePage(config.get());
  }
  EXPECT_TRUE(applied(filterChecked)) << "the saved minimum never reached the open window";

  QVCheckBox* blue = w->VenueBox(1703);
  ASSERT_NE(blue, nullptr);
  ASSERT_TRUE(blue->IsWindowVisible());
  std::set<std::string> rights = config->Rights().MarketPerm.value;
  rights.erase("ECN:BLUE");
  nbconfig::ConfigMessages::MsgRspUpdate row({"MarketPerm", nbconfig::valuetext::WriteStringSet(rights)});
  config->HandleMessage(&row);
  ASSERT_FALSE(config->Rights().HasEntitlement("ECN:BLUE"));
  EXPECT_TRUE(applied([&] { return !blue->IsWindowVisible(); })) << "the received rights never reached the open window";
  EXPECT_FALSE(blue->IsWindowEnabled());
  EXPECT_TRUE(w->VenueBox(1701)->IsWindowVisible());
}
