// The window-type factory, the catalogue and the frame Layout, over a configuration whose
// rights and entitlements the tests set.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "runtime/DpiPoints.h"
#include "ui/frame/main/LayoutPalette.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/pictures/WindowTypePics.h"
#include "ui/frame/base/PlaceholderPic.h"
#include "ui/frame/main/LayoutKinds.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::CreateLayoutForType;
using nbui::frame::CreateQuoteLayout;
using nbui::frame::LayoutSession;
using nbui::frame::Layout;
using nbui::frame::Layout2;
using nbui::frame::LayoutAChart;
using nbui::frame::LayoutAIChat;
using nbui::frame::LayoutAccount2StandIn;
using nbui::frame::LayoutAlertsStandIn;
using nbui::frame::LayoutBlockTradeStandIn;
using nbui::frame::LayoutBrowserTest;
using nbui::frame::LayoutCAAccurateAccountsLong;
using nbui::frame::LayoutCAAccurateAccountsShort;
using nbui::frame::LayoutCABottom10Sentiment;
using nbui::frame::LayoutCAEarningsWatcher;
using nbui::frame::LayoutCAIntradaySentiment;
using nbui::frame::LayoutCASentimentOdometer;
using nbui::frame::LayoutCATop10Sentiment;
using nbui::frame::LayoutCOE;
using nbui::frame::LayoutCheckBox;
using nbui::frame::LayoutCreateGroup;
using nbui::frame::LayoutECPBook;
using nbui::frame::LayoutEnvironment;
using nbui::frame::LayoutExecutionsWndStandIn;
using nbui::frame::LayoutFundamentals;
using nbui::frame::LayoutGrayBox;
using nbui::frame::LayoutGridWindow;
using nbui::frame::LayoutHaltedSymbolsStandIn;
using nbui::frame::LayoutHotButtons;
using nbui::frame::LayoutHtmlTest;
using nbui::frame::LayoutHtmlTestLoggedIn;
using nbui::frame::LayoutImbalanceWndStandIn;
using nbui::frame::LayoutListOrderEntryStandIn;
using nbui::frame::LayoutMerged;
using nbui::frame::LayoutMessages2StandIn;
using nbui::frame::LayoutMockTradeStandIn;
using nbui::frame::LayoutNews2StandIn;
using nbui::frame::LayoutNewsCastStandIn;
using nbui::frame::LayoutNewsStoryStandIn;
using nbui::frame::LayoutOptionChainStandIn;
using nbui::frame::LayoutOptionTimeAndSalesStandIn;
using nbui::frame::LayoutOptionsMostActiveStandIn;
using nbui::frame::LayoutOptionsQuote;
using nbui::frame::LayoutOrderEntry2;
using nbui::frame::LayoutOrderModification;
using nbui::frame::LayoutOrderPopup;
using nbui::frame::LayoutOrderStandIn;
using nbui::frame::LayoutPositionsStandIn;
using nbui::frame::LayoutQuote;
using nbui::frame::LayoutRandF;
using nbui::frame::LayoutRankings;
using nbui::frame::LayoutRisersAndFallersWndStandIn;
using nbui::frame::LayoutShortRequest;
using nbui::frame::LayoutStockInput;
using nbui::frame::LayoutTestWnd2;
using nbui::frame::LayoutTetris;
using nbui::frame::LayoutTickerAlert2StandIn;
using nbui::frame::LayoutTimeAndSalesStandIn;
using nbui::frame::LayoutTrace;
using nbui::frame::LayoutVerolith;
using nbui::frame::LayoutWatchlistStandIn;
using nbui::frame::PlaceholderPic;

using nbconfig::QVConfig;
using nbconfig::rgb_color;
using plat::RECT;
using nbrt::SetScreenDpiProvider;

namespace nb_adt = nbcommon::nb_adt;

namespace {

// While an object of this type lives, the screen DPI is the given number on both axes. The
// constructor does not keep an earlier provider, so two objects must not overlap: the end of the
// inner one would leave no provider at all, not the outer one's.
struct Dpi {
  // The value is captured by copy because the lambda is stored and runs long after the constructor
  // has returned; a captured reference to the parameter would dangle by then.
  explicit Dpi(int dpi) { SetScreenDpiProvider([dpi] { return std::pair<int, int>{dpi, dpi}; }); }
  // The provider lives outside the object and outside gtest's fixtures, so nothing else here takes
  // it back. Without this step the tests that run later in the same process would see their pixel
  // rectangles scaled by the last DPI used.
  ~Dpi() { SetScreenDpiProvider(nullptr); }
};

// gtest builds a new fixture object for each TEST_F, so rights and limits that one test sets never
// reach the next, and a test has to set what it relies on itself.
struct ConfigFixture : testing::Test {
  // A configuration built with true here is the one QVConfig::current points at, as a test below
  // asserts; a second one built with false leaves that pointer alone.
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  // Grants or withdraws the options entitlement, which is the presence of one string in the market
  // permissions. The factory reads it when a Layout is made, so call this before
  // CreateLayoutForType; a Layout already made is not changed.
  void Options(bool on) {
    if (on)
      config.Rights().MarketPerm.value.insert("OPTIONS");
    else
      config.Rights().MarketPerm.value.erase("OPTIONS");
  }
};

// Gives the address of the tag that stands for kind T among the Layout kinds. The table compares
// it with kindTag as a pointer, so a match means the exact kind and not merely a class derived
// from it.
template <class T>
const nb_adt::case_tag* Tag() {
  return nb_adt::algebra_case<Layout, T>::Tag();
}

// Whether the layout shows the picture of that name: the drawn picture of the same kind
// with the same pixels, or the placeholder of a name not drawn yet. An empty name: no
// placeholder.
bool ShowsPicture(const Layout& l, const std::string& name) {
  // Null here has two sources: an empty name, for which the picture factory is not called, and a
  // name the factory has no drawing for. The following lines tell the two apart.
  auto expected = name.empty() ? nullptr : nbui::pictures::MakeWindowTypePic(name);
  // A placeholder is accepted just when the name has no drawing and the placeholder carries that
  // very name. Once a drawing exists for the name, a Layout still showing the placeholder fails
  // here.
  if (auto* p = dynamic_cast<PlaceholderPic*>(l.picture.get())) return !expected && p->name == name;
  // What arrives here is not a placeholder. For a row without a picture name that is enough: no
  // picture at all passes, and so does a drawn one.
  if (name.empty()) return true;
  // Both pointers must be tested before the typeid comparison, because typeid applied to a
  // dereferenced null pointer throws std::bad_typeid. Dereferencing makes it compare the dynamic
  // classes of the pictures rather than their common base.
  if (!expected || !l.picture || typeid(*expected) != typeid(*l.picture)) return false;
  // The class alone does not settle it: OrderEntryPic(0) and OrderEntryPic(1) may share one class
  // and differ in what they draw. So both are drawn at the same size and compared pixel by pixel.
  expected->Make(16, 16);
  l.picture->Make(16, 16);
  // 16 x 16 gives the 256 pixels compared. The size in Make and this count belong together: a
  // smaller drawing with the same count would read past its pixels, a larger one would be compared
  // in part.
  return std::equal(expected->pixels, expected->pixels + 256, l.picture->pixels);
}

}  // namespace

// Checks one row per window-type name: the Layout the factory makes for it must carry the row's
// values, at two screen resolutions. A new name in the factory needs a row here, and a changed
// default must be changed in its row.
TEST_F(ConfigFixture, FactoryTable) {
  // The entitlement and the rights come first because conditional names, such as "Option Chain",
  // "Gray Box", "List Order Entry" and "Short Request", give null without them, and the first null
  // ends the test.
  Options(true);
  config.Rights().UserRightsGrayBox.value = true;
  config.Rights().UserRightsListOrderEntry.value = true;
  config.Rights().UserRightsShortRequest.value = true;
  // Unlike the rights above, this one and the next do not decide whether the factory returns a
  // Layout; RightsAndEntitlementDecide shows both names being made without them.
  config.Rights().UserRightsAIChatWnd.value = true;
  config.Rights().UserRightsVerolithWnd.value = true;
  struct Case {
    const char* name;
    const nb_adt::case_tag* tag;
    // The name the Layout keeps, which can differ from the one asked for: "Shortcuts" is an alias
    // and gives a Layout named "HotButtons", though with its own command, 3062 instead of 3060.
    const char* stored;
    int32_t command;
    const char* group;
    const char* caption;
    // Rows with an empty menu group hold INT_MAX, so a sort by this number puts them behind the
    // rows that have a place in a menu.
    int32_t order;
    RECT rect96;  // pixels at 96 DPI
    // This column and the next are fields of Layout2. For a Layout of another kind the family must
    // be left empty in the row, and the stem has nothing to be compared with.
    const char* family;
    const char* stem;
    // A picture name as MakeWindowTypePic takes it, arguments in parentheses included, as in
    // "L2Pic(1)". The empty string means that the row expects no placeholder.
    const char* picture;
  };
  // For the names whose Layout gets no rectangle from the factory; zero stays zero at any DPI, so
  // these rows need no special case in the loop.
  const RECT none{0, 0, 0, 0};
  const Case cases[] = {
      {"Merged", Tag<LayoutMerged>(), "Merged", 3072, "", "", INT_MAX, {200, 0, 500, 100}, "Merged", "", ""},
      {"Order Imbalances", Tag<LayoutImbalanceWndStandIn>(), "Order Imbalances", 3088, "Streaming", "Order Imbalances", 300500, {200, 0, 748, 270}, "Order Imbalances", "", "OrderImbalancesPic"},
      {"News2", Tag<LayoutNews2StandIn>(), "News2", 3068, "Symbol", "News", 100600, {200, 0, 1100, 250}, "News", "News", "NewsPic"},
      {"News Story", Tag<LayoutNewsStoryStandIn>(), "News Story", 3024, "", "", INT_MAX, none, "", "", ""},
      {"News Cast", Tag<LayoutNewsCastStandIn>(), "News Cast", 3024, "Symbol", "News Cast", 100610, none, "News Cast", "News Cast", ""},
      {"Mock Trade", Tag<LayoutMockTradeStandIn>(), "Mock Trade", 3024, "", "", INT_MAX, none, "", "", ""},
      {"Test-Base2", Tag<LayoutTestWnd2>(), "Test-Base2", 3070, "", "", INT_MAX, {200, 0, 500, 100}, "TestWnd2", "", ""},
      {"Tetris", Tag<LayoutTetris>(), "Tetris", 3077, "", "", INT_MAX, {200, 0, 600, 410}, "Tetris", "", ""},
      {"Order Entry 2", Tag<LayoutOrderEntry2>(), "Order Entry 2", 3055, "Order Entry", "Order Entry 2", 400200, {0, 0, 200, 200}, "Order Entry", "Order Entry", "OrderEntryPic(1)"},
      {"Order Entry 4", Tag<LayoutOrderEntry2>(), "Order Entry 4", 3057, "Order Entry", "Order Entry", 400100, {0, 0, 417, 150}, "Order Entry X", "Order Entry", "OrderEntryPic(0)"},
      {"Complex Options Order Entry", Tag<LayoutCOE>(), "Complex Options Order Entry", 3102, "Order Entry", "Complex Options Order Entry", 400700, {0, 0, 800, 400}, "", "", "OrderEntryPic(3)"},
      {"Option Level 2", Tag<LayoutOptionsQuote>(), "Option Level 2", 3091, "Option Symbol", "Option Level 2", 200100, {0, 0, 480, 345}, "Options Quote", "Option Level 2", "L2Pic(1)"},
      {"Options Quotes", Tag<LayoutOptionsQuote>(), "Options Quotes", 3091, "Option Symbol", "Option Level 2", 200100, {0, 0, 480, 345}, "Options Quote", "Option Level 2", "L2Pic(1)"},
      {"Order Modification", Tag<LayoutOrderModification>(), "Order Modification", 3059, "", "", INT_MAX, {0, 0, 550, 144}, "Order Entry", "Order Modification", ""},
      {"Shortcuts", Tag<LayoutHotButtons>(), "HotButtons", 3062, "Order Entry", "Hot Buttons", 400300, {200, 0, 500, 200}, "HotButtons", "", "HotButtonsPic"},
      {"HotButtons", Tag<LayoutHotButtons>(), "HotButtons", 3060, "Order Entry", "Hot Buttons", 400300, {200, 0, 500, 200}, "HotButtons", "", "HotButtonsPic"},
      {"Statistics", Tag<LayoutAccount2StandIn>(), "Statistics", 3041, "Account", "Account Summary", 500300, {786, 0, 1100, 216}, "Account Summary", "", "AccountPic"},
      {"Account", Tag<LayoutAccount2StandIn>(), "Account", 3040, "Account", "Account Summary", 500300, {786, 0, 1100, 216}, "Account Summary", "", "AccountPic"},
      {"Account Summary", Tag<LayoutAccount2StandIn>(), "Account Summary", 3040, "Account", "Account Summary", 500300, {786, 0, 1100, 216}, "Account Summary", "", "AccountPic"},
      {"RisersAndFallers", Tag<LayoutRisersAndFallersWndStandIn>(), "RisersAndFallers", 3071, "", "Risers & Fallers", INT_MAX, {0, 0, 525, 300}, "RisersAndFallers", "Risers and Fallers", "RNFPic"},
      {"Risers and Fallers", Tag<LayoutRandF>(), "Risers and Fallers", 3085, "Streaming", "Risers & Fallers", 300400, {0, 0, 540, 232}, "", "", "RNFPic"},
      {"Watchlist", Tag<LayoutWatchlistStandIn>(), "Watchlist", 3039, "Symbol", "Watchlist", 100300, {0, 0, 455, 232}, "Watchlist", "Watchlist", "ColumnedPic"},
      {"Watchlist2", Tag<LayoutWatchlistStandIn>(), "Watchlist2", 3066, "Symbol", "Watchlist", 100300, {0, 0, 455, 232}, "Watchlist", "Watchlist", "ColumnedPic"},
      {"Watchlist3", Tag<LayoutWatchlistStandIn>(), "Watchlist3", 3096, "Symbol", "Watchlist", 100300, {0, 0, 455, 232}, "Watchlist", "Watchlist", "ColumnedPic"},
      {"Option Chain", Tag<LayoutOptionChainStandIn>(), "Option Chain", 3078, "Option Symbol", "Option Chain", 200200, {0, 0, 1050, 210}, "", "", "ChainPic"},
      {"List Order Entry", Tag<LayoutListOrderEntryStandIn>(), "List Order Entry", 3092, "Order Entry", "List Order Entry", 400600, none, "", "", "OrderEntryPic(2)"},
      {"Ticker Alert", Tag<LayoutTickerAlert2StandIn>(), "Ticker Alert", 3025, "Streaming", "Ticker Alert", 300300, {0, 0, 320, 232}, "Ticker Alert 2", "Ticker Alert", "TickerAlertPic"},
      {"Ticker Alert 2", Tag<LayoutTickerAlert2StandIn>(), "Ticker Alert 2", 3076, "Streaming", "Ticker Alert", 300301, {0, 0, 320, 232}, "Ticker Alert 2", "Ticker Alert", "TickerAlertPic"},
      {"Ticker Alert 3", Tag<LayoutTickerAlert2StandIn>(), "Ticker Alert 3", 3100, "Streaming", "Ticker Alert", 300302, {0, 0, 320, 232}, "Ticker Alert 2", "Ticker Alert", "TickerAlertPic"},
      {"Positions", Tag<LayoutPositionsStandIn>(), "Positions", 3038, "Account", "Positions", 500200, {0, 0, 786, 232}, "Positions", "Positions", "PositionsPic"},
      {"Positions2", Tag<LayoutPositionsStandIn>(), "Positions2", 3063, "Account", "Positions", 500200, {0, 0, 786, 232}, "Positions", "Positions", "PositionsPic"},
      {"Positions3", Tag<LayoutPositionsStandIn>(), "Positions3", 3097, "Account", "Positions", 500200, {0, 0, 786, 232}, "Positions", "Positions", "PositionsPic"},
      {"Messages2", Tag<LayoutMessages2StandIn>(), "Messages2", 3064, "Account", "Messages", 500500, {0, 0, 786, 232}, "Messages", "Messages", "MessagesPic"},
      {"Messages3", Tag<LayoutMessages2StandIn>(), "Messages3", 3099, "Account", "Messages", 500500, {0, 0, 786, 232}, "Messages", "Messages", "MessagesPic"},
      {"New Group", Tag<LayoutCreateGroup>(), "New Group", 3103, "Create", "New Group", 1100100, {0, 0, 380, 260}, "New Group", "New Group", "NewGroupPic"},
      {"Option Time && Sales", Tag<LayoutOptionTimeAndSalesStandIn>(), "Option Time && Sales", 3095, "Option Symbol", "Option Time & Sales", 200300, {0, 0, 500, 300}, "Option Time && Sales", "Option Time & Sales", "TimeAndSalesPic(true)"},
      {"Gray Box", Tag<LayoutGrayBox>(), "Gray Box", 3024, "Order Entry", "Gray Box", 400800, none, "Gray Box", "Gray Box", "GrayBoxPic"},
      {"Executions", Tag<LayoutExecutionsWndStandIn>(), "Executions", 3024, "Account", "Requirements", 500400, none, "Executions", "Requirements", "ColumnedPic"},
      {"Requirements", Tag<LayoutExecutionsWndStandIn>(), "Requirements", 3024, "Account", "Requirements", 500400, none, "Executions", "Requirements", "ColumnedPic"},
      {"Blotter", Tag<LayoutOrderStandIn>(), "Blotter", 3048, "Account", "Orders", 500100, {0, 0, 786, 232}, "Orders", "Orders", "ColumnedPic"},
      {"Orders", Tag<LayoutOrderStandIn>(), "Orders", 3049, "Account", "Orders", 500100, {0, 0, 786, 232}, "Orders", "Orders", "ColumnedPic"},
      {"Orders2", Tag<LayoutOrderStandIn>(), "Orders2", 3098, "Account", "Orders", 500100, {0, 0, 786, 232}, "Orders", "Orders", "ColumnedPic"},
      {"Alerts", Tag<LayoutAlertsStandIn>(), "Alerts", 3075, "Symbol", "Alerts", 100900, {0, 0, 422, 232}, "Alerts", "Alerts", "AlertsPic"},
      {"Alerts2", Tag<LayoutAlertsStandIn>(), "Alerts2", 3101, "Symbol", "Alerts", 100900, {0, 0, 422, 232}, "Alerts", "Alerts", "AlertsPic"},
      {"Time && Sales", Tag<LayoutTimeAndSalesStandIn>(), "Time && Sales", 3044, "Symbol", "Time & Sales", 100500, {0, 0, 525, 300}, "Time && Sales", "Time & Sales", "TimeAndSalesPic"},
      {"Block Trades", Tag<LayoutBlockTradeStandIn>(), "Block Trades", 3090, "Streaming", "Block Trades", 300200, {0, 0, 525, 300}, "Block Trades", "Block Trades", "BlockTradesPic"},
      {"Options Most Active", Tag<LayoutOptionsMostActiveStandIn>(), "Options Most Active", 3112, "Streaming", "Options Most Active", 300201, {0, 0, 525, 300}, "Options Most Active", "Options Most Active", "MostActivePic"},
      {"Halted Symbols", Tag<LayoutHaltedSymbolsStandIn>(), "Halted Symbols", 3113, "Streaming", "Halted Symbols", 300900, {0, 0, 310, 300}, "Halted Symbols", "Halted Symbols", "HaltedSymbolsPic"},
      {"Chart", Tag<LayoutAChart>(), "Chart", 3089, "Symbol", "Chart", 100700, {0, 0, 626, 325}, "AChart", "", "ChartPic"},
      {"NB Chart", Tag<LayoutAChart>(), "NB Chart", 3089, "Symbol", "Chart", 100700, {0, 0, 626, 325}, "AChart", "", "ChartPic"},
      {"Quotes", Tag<LayoutQuote>(), "Quotes", 3081, "Symbol", "Quotes", 100200, {3, 519, 336, 768}, "", "", "L2Pic(2)"},
      {"Quote2", Tag<LayoutQuote>(), "Quote2", 3082, "Symbol", "Level 2", 100100, {3, 519, 463, 768}, "", "", "L2Pic(0)"},
      {"Books", Tag<LayoutECPBook>(), "Books", 3087, "Symbol", "Books", 100400, {0, 0, 300, 232}, "", "", "BooksPic"},
      {"Trace", Tag<LayoutTrace>(), "Trace", 3061, "", "Trace", INT_MAX, {0, 44, 352, 276}, "", "", ""},
      {"TipRanks Daily Ratings", Tag<LayoutRankings>(), "TipRanks Daily Ratings", 3106, "TipRanks", "TipRanks Daily Ratings", 1000100, {0, 0, 900, 300}, "TipRanks Daily Ratings", "TipRanks Daily Ratings", "RankDailyPic(0.6)"},
      {"TipRanks Highest Rated Stocks", Tag<LayoutRankings>(), "TipRanks Highest Rated Stocks", 3107, "TipRanks", "TipRanks Highest Rated Stocks", 1000200, {0, 0, 500, 300}, "TipRanks Highest Rated Stocks", "TipRanks Highest Rated Stocks", "RankHighestPic(3, 0, 2)"},
      {"TipRanks Analyst Ratings", Tag<LayoutRankings>(), "TipRanks Analyst Ratings", 3108, "TipRanks", "TipRanks Analyst Ratings", 1000300, {0, 0, 900, 600}, "TipRanks Analyst Ratings", "TipRanks Analyst Ratings", "RankAnalystPic(0.75)"},
      {"SMA Accurate Accounts - Long", Tag<LayoutCAAccurateAccountsLong>(), "SMA Accurate Accounts - Long", 3118, "CA", "CA Accurate Accounts - Long", 1010100, {0, 0, 330, 285}, "SMA Accurate Accounts - Long", "CA Accurate Accounts - Long", "CAAccurateAccountsPic(true)"},
      {"SMA Accurate Accounts - Short", Tag<LayoutCAAccurateAccountsShort>(), "SMA Accurate Accounts - Short", 3119, "CA", "CA Accurate Accounts - Short", 1010110, {0, 0, 330, 285}, "SMA Accurate Accounts - Short", "CA Accurate Accounts - Short", "CAAccurateAccountsPic(false)"},
      {"SMA Sentiment Odometer", Tag<LayoutCASentimentOdometer>(), "SMA Sentiment Odometer", 3116, "CA", "CA Sentiment Odometer", 1010120, {0, 0, 440, 220}, "SMA Sentiment Odometer", "CA Sentiment Odometer", "CASentimentOdometerPic"},
      {"SMA Sentiment Trend", Tag<LayoutCAIntradaySentiment>(), "SMA Sentiment Trend", 3117, "CA", "CA Sentiment Trend", 1010130, {0, 0, 560, 285}, "SMA Sentiment Trend", "CA Sentiment Trend", "CAIntradaySentimentPic"},
      {"SMA Top 10 Sentiment", Tag<LayoutCATop10Sentiment>(), "SMA Top 10 Sentiment", 3114, "CA", "CA Top 10 Sentiment", 1010140, {0, 0, 330, 220}, "SMA Top 10 Sentiment", "CA Top 10 Sentiment", "CATopBot10SentimentPic(true)"},
      {"SMA Bottom 10 Sentiment", Tag<LayoutCABottom10Sentiment>(), "SMA Bottom 10 Sentiment", 3115, "CA", "CA Bottom 10 Sentiment", 1010150, {0, 0, 330, 220}, "SMA Bottom 10 Sentiment", "CA Bottom 10 Sentiment", "CATopBot10SentimentPic(false)"},
      {"CA Earnings Watcher", Tag<LayoutCAEarningsWatcher>(), "CA Earnings Watcher", 3120, "CA", "CA Earnings Watcher", 1010160, {0, 0, 885, 763}, "CA Earnings Watcher", "CA Earnings Watcher", "CAEarningsWatcherPic"},
      {"Short Request", Tag<LayoutShortRequest>(), "Short Request", 3109, "Order Entry", "Short Request", 400900, {0, 0, 572, 80}, "Short Request", "Short Request", "ShortRequestPic"},
      {"Fundamentals", Tag<LayoutFundamentals>(), "Fundamentals", 3110, "Symbol", "Fundamentals", 100950, {0, 0, 900, 300}, "Fundamentals", "Fundamentals", "FundamentalsPic"},
      {"HtmlTest", Tag<LayoutHtmlTest>(), "HtmlTest", 3111, "", "HtmlTest", INT_MAX, {0, 0, 800, 400}, "HtmlTest", "HtmlTest", "HTMLPic"},
      {"HtmlTestLoggedIn", Tag<LayoutHtmlTestLoggedIn>(), "HtmlTestLoggedIn", 3122, "", "HtmlTestLoggedIn", INT_MAX, {0, 0, 800, 400}, "HtmlTestLoggedIn", "HtmlTestLoggedIn", "HTMLPic"},
      {"BrowserTest", Tag<LayoutBrowserTest>(), "BrowserTest", 3125, "", "BrowserTest", INT_MAX, {0, 0, 800, 400}, "BrowserTest", "BrowserTest", "HTMLPic"},
      {"Order", Tag<LayoutOrderPopup>(), "Order", 3024, "", "", INT_MAX, {0, 0, 417, 150}, "Order Entry X", "Order", "OrderEntryPic(0)"},
      {"Order Entry Popup", Tag<LayoutOrderPopup>(), "Order Entry Popup", 3024, "", "", INT_MAX, {0, 0, 417, 150}, "Order Entry X", "Order", "OrderEntryPic(0)"},
      {"Verolith", Tag<LayoutVerolith>(), "Verolith", 3124, "Order Entry", "Verolith", 400750, {0, 0, 920, 530}, "Verolith", "Verolith", "VerolithPic"},
      {"AIChat", Tag<LayoutAIChat>(), "AIChat", 3126, "Symbol", "Nimbrel AI", 100960, {0, 0, 920, 530}, "AIChat", "Nimbrel AI", "AIChatPic"},
  };
  // At 96 the factor is 1, so a rectangle that was never scaled, or scaled twice, would still
  // pass. At 144 the factor is 1.5 and either mistake shows.
  for (int dpi : {96, 144}) {
    // Must stand before the Layouts are made, since their rectangles are already in pixels when
    // the factory returns them. It ends with each pass of the loop, so the first provider is gone
    // before the second is set.
    Dpi scale(dpi);
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << " at " << dpi);
      auto l = CreateLayoutForType(c.name, &config);
      // ASSERT and not EXPECT: the checks below dereference the pointer. A null ends the whole
      // test, so the rows after it are not checked in that run.
      ASSERT_NE(l, nullptr);
      EXPECT_EQ(l->kindTag, c.tag);
      EXPECT_EQ(l->windowTypeName, c.stored);
      EXPECT_EQ(l->menuCommandId, c.command);
      EXPECT_EQ(l->menuGroup, c.group);
      EXPECT_EQ(l->menuCaption, c.caption);
      EXPECT_EQ(l->orderNumber, c.order);
      // Each edge is scaled by itself and rounded to the nearest pixel, halves away from zero. For
      // "Quotes" at 144 DPI the left edge 3 becomes 4.5 and so 5, and the right edge 336 becomes
      // 504. The width is then 499, where scaling the width 333 as a whole would give 500; the
      // code under test must therefore round edges, not sizes.
      auto scaled = [dpi](int32_t v) { return static_cast<int32_t>(std::lround(v * dpi / 96.0)); };
      EXPECT_EQ(l->rect.left, scaled(c.rect96.left));
      EXPECT_EQ(l->rect.top, scaled(c.rect96.top));
      EXPECT_EQ(l->rect.right, scaled(c.rect96.right));
      EXPECT_EQ(l->rect.bottom, scaled(c.rect96.bottom));
      // AsLayout2 gives null for a Layout that is not a Layout2. The else branch then makes sure
      // that the row does not claim a family which nothing would compare.
      if (const Layout2* l2 = l->AsLayout2()) {
        EXPECT_EQ(l2->settingsFamily, c.family);
        EXPECT_EQ(l2->nameStem, c.stem);
      } else {
        EXPECT_STREQ(c.family, "");
      }
      EXPECT_TRUE(ShowsPicture(*l, c.picture)) << c.name << " " << c.picture;
      // A Layout needs both to be opened: the creator makes the window, and the kind is what open
      // windows are counted by. CreateWindowTree returns no window for a Layout without a creator.
      EXPECT_NE(l->windowKind, nullptr);
      EXPECT_NE(l->creator, nullptr);
    }
  }
}

// The content windows' own defaults: their colour scheme, whether they join a symbol group at
// creation and whether they offer the link items.
TEST_F(ConfigFixture, ContentWindowLayoutsLinkAndColourScheme) {
  // "Short Request" is null without its right and would stop the loop at the ASSERT.
  config.Rights().UserRightsShortRequest.value = true;
  config.Rights().UserRightsAIChatWnd.value = true;
  const struct {
    const char* name;
    int32_t scheme, linkMode;
    // Independent of the link mode: the first rows have mode 0 and still offer the items, while
    // "HtmlTest" has mode 0 and does not. In this table mode 1 goes together with offered items.
    bool linkItems;
  } cases[] = {
      {"TipRanks Daily Ratings", 1, 0, true}, {"TipRanks Highest Rated Stocks", 1, 0, true},
      {"TipRanks Analyst Ratings", 1, 1, true}, {"Fundamentals", 1, 1, true}, {"Short Request", 1, 1, true},
      {"HtmlTest", 1, 0, false}, {"HtmlTestLoggedIn", 1, 1, true}, {"SMA Sentiment Odometer", 1, 1, true},
      {"SMA Sentiment Trend", 1, 1, true}, {"SMA Top 10 Sentiment", 1, 0, false}, {"CA Earnings Watcher", 1, 0, false},
      {"BrowserTest", 13, 0, false}, {"AIChat", 13, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto l = CreateLayoutForType(c.name, &config);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->colorScheme, c.scheme);
    EXPECT_EQ(l->linkMode, c.linkMode);
    EXPECT_EQ(l->linkItems, c.linkItems);
  }
}

// The factory answers null both for a name it does not know and for one whose condition is not
// met, so a caller cannot tell the two apart from the result.
TEST_F(ConfigFixture, RightsAndEntitlementDecide) {
  // Set explicitly so that the nulls below do not hang on what the configuration holds when it is
  // created.
  Options(false);
  // The list mixes the reasons for a null: no options entitlement, a right not given, and a name
  // that is not known. "quotes" belongs to the last, since names are compared with regard to case
  // and the table has "Quotes".
  for (const char* name : {"Option Chain", "Options Quotes", "Option Level 2", "Complex Options Order Entry",
                           "List Order Entry", "Gray Box", "Short Request", "Vex Scan", "Admin Messages", "quotes"})
    EXPECT_EQ(CreateLayoutForType(name, &config), nullptr) << name;
  // These rows carry no condition: their rights decide the menus, not the factory, so a
  // saved layout naming them still opens them.
  for (const char* name : {"AIChat", "Verolith"}) EXPECT_NE(CreateLayoutForType(name, &config), nullptr) << name;

  // The vex scan needs the right and the scanner.
  config.Rights().UserRightsMarketSummary.value = true;
  // The scanner is a matter of the session and not of the configuration, so it comes in as a third
  // argument; the other calls leave it at its default. In the loop above neither the right nor the
  // scanner was given, and the name gave null.
  EXPECT_NE(CreateLayoutForType("Vex Scan", &config, LayoutSession{.scanner = true}), nullptr);

  // Risers and fallers: the menu follows the right.
  auto newer = CreateLayoutForType("RisersAndFallers", &config);
  // Both names always give a Layout here, so saved layouts can open either window; the right moves
  // the menu entry from one to the other, and at any time one of the two has a menu group.
  auto older = CreateLayoutForType("Risers and Fallers", &config);
  EXPECT_EQ(newer->menuGroup, "");
  EXPECT_EQ(older->menuGroup, "Streaming");
  config.Rights().UserRightsRandFNew.value = true;
  // Made anew because the menu fields are filled in when a Layout is created; the two objects from
  // above still hold the values from before the right was given.
  newer = CreateLayoutForType("RisersAndFallers", &config);
  older = CreateLayoutForType("Risers and Fallers", &config);
  EXPECT_EQ(newer->menuGroup, "Streaming");
  // The newer window takes over the number the older one has in FactoryTable, 300400, and so
  // appears at the same place in the menu. The older one falls back to INT_MAX together with its
  // empty group.
  EXPECT_EQ(newer->orderNumber, 300400);
  EXPECT_EQ(older->menuGroup, "");
  EXPECT_EQ(older->orderNumber, INT_MAX);
  // Leaving the menu does not strip the older Layout: its own settings are still filled in.
  EXPECT_EQ(older->colorScheme, 6);
  EXPECT_TRUE(older->perPagePlacement);

  // Account summary size follows the equity-commands right.
  config.Rights().UserRightsEquityCommands.value = false;
  // Without the right the window is 326 wide and 192 high. The table's row, where the test does
  // not touch this right, has 1100 - 786 = 314 by 216. Width and height are compared here, so the
  // position of the window plays no part.
  auto account = CreateLayoutForType("Account Summary", &config);
  EXPECT_EQ(account->rect.right - account->rect.left, 326);
  EXPECT_EQ(account->rect.bottom - account->rect.top, 192);
}

// The rights and limits are those of the configuration handed (the window's), whichever
// configuration is the process-wide one.
TEST_F(ConfigFixture, TheHandedConfigurationDecidesNotTheProcessWideOne) {
  // Opposite settings on the two configurations show which one is read: everything granted here is
  // withheld in the process-wide one.
  QVConfig handed{"other", false, nbtest::QuietSectionHosts()};
  handed.Rights().MarketPerm.value.insert("OPTIONS");
  handed.Rights().UserRightsGrayBox.value = true;
  // 3 here and 7 in the process-wide configuration: had the factory read QVConfig::current, the
  // limit below would come out as 7.
  handed.Settings().MaxLimitBooks.value = 3;
  Options(false);
  config.Settings().MaxLimitBooks.value = 7;
  // The premise of the test. If the handed configuration had itself become the current one, the
  // checks below would pass without proving anything.
  ASSERT_EQ(QVConfig::current, &config);
  EXPECT_NE(CreateLayoutForType("Option Level 2", &handed), nullptr);
  EXPECT_NE(CreateLayoutForType("Gray Box", &handed), nullptr);
  EXPECT_EQ(CreateLayoutForType("Books", &handed)->windowCountLimit, 3);
  // A null configuration is allowed and counts as having no entitlement, so conditional names give
  // null instead of crashing.
  EXPECT_EQ(CreateLayoutForType("Option Level 2", nullptr), nullptr) << "none handed: no entitlement";
  // A name without a condition is still made when no configuration is handed, and the limit that
  // would come from the settings is then 0.
  EXPECT_EQ(CreateLayoutForType("Books", nullptr)->windowCountLimit, 0);
}

// Covers the fields that have no column in FactoryTable because they matter for a few names only.
TEST_F(ConfigFixture, ValuesBeyondTheColumns) {
  // Needed for the option windows below, whose results are dereferenced without a null check.
  Options(true);
  // One setting feeds both quote windows, "Quotes" and "Quote2"; the books have their own. The
  // values 4 and 2 differ so that a mix-up of the two settings would show.
  config.Settings().MaxLimitLevel2s.value = 4;
  config.Settings().MaxLimitBooks.value = 2;
  EXPECT_EQ(CreateLayoutForType("Quotes", &config)->windowCountLimit, 4);
  EXPECT_EQ(CreateLayoutForType("Quote2", &config)->windowCountLimit, 4);
  EXPECT_EQ(CreateLayoutForType("Books", &config)->windowCountLimit, 2);
  // This limit and the next come from the factory itself: the test sets no setting for them.
  EXPECT_EQ(CreateLayoutForType("Option Level 2", &config)->windowCountLimit, 6);
  EXPECT_EQ(CreateLayoutForType("Option Chain", &config)->windowCountLimit, 1);
  // A new chain joins no group at creation: its row names no link mode.
  EXPECT_EQ(CreateLayoutForType("Option Chain", &config)->linkMode, 0);
  EXPECT_EQ(CreateLayoutForType("Risers and Fallers", &config)->windowCountLimit, 1);
  // The tickets and the modification ticket: at most eight always; the popup has no limit.
  for (const char* type : {"Order Entry 2", "Order Entry 4", "Order Modification"})
    EXPECT_EQ(CreateLayoutForType(type, &config)->windowCountLimit, -8) << type;
  for (const char* type : {"Order", "Order Entry Popup"}) EXPECT_EQ(CreateLayoutForType(type, &config)->windowCountLimit, 0) << type;

  // static_pointer_cast does not check the class. It holds because FactoryTable ties each of these
  // names to its kind; if a name is moved to another class, the casts in this test must follow.
  auto oe2 = std::static_pointer_cast<LayoutOrderEntry2>(CreateLayoutForType("Order Entry 2", &config));
  EXPECT_EQ(oe2->idSet, (std::set<uint32_t>{1, 10912, 10913, 10914, 10918, 10919, 10920, 10921, 10922, 10923}));
  // oeFlag tells the order entry variants apart: 0 for "Order Entry 2", 1 for "Order Entry 4", 2
  // for the modification ticket and 3 for the popup. The first two share one class, so there the
  // flag has to come from the name.
  EXPECT_EQ(oe2->oeFlag, 0);
  auto oe4 = std::static_pointer_cast<LayoutOrderEntry2>(CreateLayoutForType("Order Entry 4", &config));
  EXPECT_EQ(oe4->oeFlag, 1);
  EXPECT_EQ(oe4->background, 0xC0C0C0u);
  EXPECT_EQ(oe4->idSet, (std::set<uint32_t>{1}));
  auto modification = std::static_pointer_cast<LayoutOrderModification>(CreateLayoutForType("Order Modification", &config));
  EXPECT_EQ(modification->oeFlag, 2);
  EXPECT_EQ(modification->background, 0xC0C0C0u);
  // As many ids as "Order Entry 2" has above, ten, while "Order Entry 4" has a single one.
  EXPECT_EQ(modification->idSet.size(), 10u);
  // The factory leaves this empty; whoever opens the ticket has to supply it.
  EXPECT_EQ(modification->modifier, nullptr);
  EXPECT_EQ(std::static_pointer_cast<LayoutOrderPopup>(CreateLayoutForType("Order", &config))->oeFlag, 3);
  auto hot = CreateLayoutForType("Shortcuts", &config);
  EXPECT_EQ(hot->linkMode, 4);
  EXPECT_TRUE(hot->linkItems);
  // "Statistics" and "Account" give the same class and, in the table, the same menu texts and
  // rectangle. Besides the name and the command, this value is what separates them.
  EXPECT_EQ(std::static_pointer_cast<LayoutAccount2StandIn>(CreateLayoutForType("Statistics", &config))->extraValue1, 0);
  EXPECT_EQ(std::static_pointer_cast<LayoutAccount2StandIn>(CreateLayoutForType("Account", &config))->extraValue1, 1);
  EXPECT_FALSE(std::static_pointer_cast<LayoutMessages2StandIn>(CreateLayoutForType("Messages3", &config))->messagesFlag);

  // Older grid names take the older font; the newest keep the class's.
  for (const char* older : {"Watchlist", "Watchlist2", "Ticker Alert", "Positions2", "Messages2", "Blotter", "Orders", "Alerts"}) {
    // The cast goes to the common base of these grid Layouts. The font depends on the name and not
    // on the class: "Orders" and "Orders2" are one class, and of the two just "Orders" gets the
    // font by name.
    auto grid = std::static_pointer_cast<LayoutGridWindow>(CreateLayoutForType(older, &config));
    EXPECT_EQ(grid->fontFace, "NBFont") << older;
    EXPECT_EQ(grid->fontValue3, 1) << older;
  }
  for (const char* newest : {"Watchlist3", "Ticker Alert 3", "Positions3", "Messages3", "Orders2", "Alerts2"})
    EXPECT_EQ(std::static_pointer_cast<LayoutGridWindow>(CreateLayoutForType(newest, &config))->fontFace, "") << newest;

  // Page addresses of the HTML windows.
  LayoutEnvironment::Instance().windowsUrl = [](nbconfig::QVConfig*, const std::string& key) { return "https://host/" + key; };
  // The address is fetched while the Layout is created, so the hook has to be in place before this
  // call. The hook answers with the key it was given, which lets the expected address show the key
  // the factory asked for.
  auto daily = std::static_pointer_cast<LayoutRankings>(CreateLayoutForType("TipRanks Daily Ratings", &config));
  EXPECT_EQ(daily->url, "https://host/RankingsDailyUrl");
  EXPECT_FALSE(daily->unlinkAll);
  EXPECT_EQ(daily->linkMode, 0);
  auto fundamentals = std::static_pointer_cast<LayoutFundamentals>(CreateLayoutForType("Fundamentals", &config));
  EXPECT_EQ(fundamentals->linkMode, 1);
  EXPECT_EQ(std::static_pointer_cast<LayoutHtmlTestLoggedIn>(CreateLayoutForType("HtmlTestLoggedIn", &config))->url,
            "https://host/FundamentalsUrl?ticker=T");
  // The environment is a single object that outlives the test, so the hook must be taken out
  // again. The checks above are EXPECTs, which go on after a failure, so a failed check does not
  // skip this line.
  LayoutEnvironment::Instance().windowsUrl = nullptr;
}

// The flag picks the variant: the loop checks what both share, and the lines after it check where
// they differ.
TEST_F(ConfigFixture, QuoteLayouts) {
  auto first = std::static_pointer_cast<LayoutQuote>(CreateQuoteLayout(false, &config));
  auto second = std::static_pointer_cast<LayoutQuote>(CreateQuoteLayout(true, &config));
  // The raw pointers are borrowed from first and second, which keep the Layouts alive for the
  // whole test.
  for (auto* q : {first.get(), second.get()}) {
    EXPECT_EQ(q->colorScheme, 3);
    EXPECT_EQ(q->linkMode, 3);
    EXPECT_EQ(q->groupNumber, -1);
    EXPECT_TRUE(q->unlinkAll);
    EXPECT_EQ(q->linkOrder, 1);
    EXPECT_EQ(q->idSet, std::set<uint32_t>{1500});
    // Read for both variants, so the symbol entry has to exist even where it is not among the
    // children.
    EXPECT_EQ(q->symbolEntry->controlId, 1400);
    EXPECT_EQ(q->symbolEntry->style, 1);
  }
  ASSERT_EQ(first->children.size(), 1u);
  // The same object and not a copy: a change made through symbolEntry also reaches the Layout the
  // child window is made from.
  EXPECT_EQ(first->children[0], first->symbolEntry);
  // This variant has the entry but does not list it, so a walk over its children does not come
  // across it.
  EXPECT_TRUE(second->children.empty());
  EXPECT_EQ(first->colorList2.size(), 7u);
  EXPECT_TRUE(second->colorList2.empty());
  EXPECT_EQ(second->symbolEntry->color2, 0xDCFFDCu);
}

// Names and colours are read from the settings when the Layout is made, so everything has to be
// set before the "Books" call. The three names have four, five and six characters to cover
// captions of one and of two lines.
TEST_F(ConfigFixture, BookChildren) {
  // A reference, since a copy would take the values and leave the configuration the factory reads
  // unchanged.
  auto& s = config.Settings();
  s.BookNames.SetAt(0, "ARCA", false);
  s.BookNames.SetAt(1, "NSDQX", false);
  s.BookNames.SetAt(2, "BATSYZ", false);
  // Entries 1 and 9 belong to the first and the last box. Names count from 0 but colours from 1,
  // so box i takes name i and colour i + 1.
  s.BookFontColors.SetAt(1, rgb_color(0x111111), false);
  s.BookFontColors.SetAt(9, rgb_color(0x999999), false);
  s.BookBgColors.SetAt(1, rgb_color(0x222222), false);
  auto book = std::static_pointer_cast<LayoutECPBook>(CreateLayoutForType("Books", &config));
  EXPECT_EQ(book->linkMode, 1);
  // The symbol entry, the "Link" box and nine book boxes. The nine are made although the test
  // names just three books. ASSERT protects the indexing below, which goes up to 2 + 8 = 10.
  ASSERT_EQ(book->children.size(), 2u + 9u);
  EXPECT_TRUE(nb_adt::is<LayoutStockInput>(*book->children[0]));
  EXPECT_EQ(book->children[0]->controlId, 100);
  EXPECT_EQ(book->children[0]->rect.left, 7);
  EXPECT_EQ(book->children[0]->rect.right, 59);
  auto link = std::static_pointer_cast<LayoutCheckBox>(book->children[1]);
  EXPECT_EQ(link->caption, "Link");
  // The table gives the book window a width of 300, so the box ends 5 pixels before the right edge
  // and is 295 - 249 = 46 wide.
  EXPECT_EQ(link->rect.right, 295);
  EXPECT_EQ(link->rect.left, 249);
  // Maps a book number to its box by stepping over the two leading children; a new child in front
  // of the boxes would shift each of them and break this offset.
  auto box = [&](size_t i) { return std::static_pointer_cast<LayoutCheckBox>(book->children[2 + i]); };
  EXPECT_EQ(box(0)->caption, "ARCA");  // four characters: no suffix
  EXPECT_EQ(box(0)->rect.bottom - box(0)->rect.top, 14);
  // The second line is the last four characters, not the rest of the name, so the lines overlap: a
  // name of five gives characters 1 to 4 and 2 to 5. Six characters, as in box 2, repeat two of
  // them.
  EXPECT_EQ(box(1)->caption, "NSDQ\r\nSDQX");  // five: the last four as suffix
  // Rows are 18 apart and start at 29, so box 1 is at 47. With its two lines it is 28 high, twice
  // a box of one line, and ends at 75.
  EXPECT_EQ(box(1)->rect.top, 18 + 29);
  EXPECT_EQ(box(1)->rect.bottom - box(1)->rect.top, 28);
  EXPECT_EQ(box(2)->caption, "BATS\r\nTSYZ");
  // Gives 78. A box of two lines moves those below it down by one more row less 5, that is 13, so
  // box 2 starts 3 pixels under the end of box 1.
  EXPECT_EQ(box(2)->rect.top, 18 * 3 + 29 - 5);  // one earlier box with a suffix
  EXPECT_EQ(box(0)->controlId, 1701);
  EXPECT_EQ(box(0)->textColor, 0x111111u);  // entry i + 1
  EXPECT_EQ(box(8)->textColor, 0x999999u);
  EXPECT_EQ(box(0)->background, 0x222222u);  // the book's background, in both of the box's colours
  EXPECT_EQ(box(0)->background2, 0x222222u);
  // Control ids run on from 1701 by book number, so the ninth box has 1701 + 8.
  EXPECT_EQ(box(8)->controlId, 1709);
}

// A plain TEST without the fixture, so it makes its own configuration; no entitlement or right is
// set, as neither of the two names needs one.
TEST(LayoutTrace, Values) {
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  auto trace = std::static_pointer_cast<LayoutTrace>(CreateLayoutForType("Trace", &config));
  EXPECT_EQ(trace->count, 50);
  EXPECT_TRUE(trace->extraFlag1);
  EXPECT_EQ(trace->pixelLength1, 20);
  EXPECT_EQ(trace->pixelLength2, 7);
  // ASSERT because the next checks read the fourth column, which must exist.
  ASSERT_EQ(trace->columns.size(), 4u);
  EXPECT_EQ(trace->columns[3].caption, "Data");
  EXPECT_EQ(trace->columns[3].width, 500);
  // The spelling matters for the cast: "Risers and Fallers" gives a LayoutRandF, while
  // "RisersAndFallers" gives a different class.
  auto randf = std::static_pointer_cast<LayoutRandF>(CreateLayoutForType("Risers and Fallers", &config));
  EXPECT_EQ(randf->columns.size(), 14u);
  EXPECT_EQ(randf->count, 200);
  EXPECT_EQ(randf->randfColors[4], 0xFF00FFu);
  // Trace sets the same flag to true, so each of the two Layouts has its own value for it.
  EXPECT_FALSE(randf->extraFlag1);
  EXPECT_EQ(randf->font2Size, 12);
}

// Looks at Layouts made directly, without the factory, to show what a field holds when no row of
// the factory sets it.
TEST(Layout, Defaults) {
  auto a = std::make_shared<LayoutStockInput>(20);
  auto b = std::make_shared<LayoutCheckBox>();
  // Each new Layout takes the next number of a running count. The test compares two neighbours and
  // not fixed numbers, since other tests in the process may have made Layouts before; making
  // another one between a and b would break it.
  EXPECT_EQ(b->sequenceNumber, a->sequenceNumber + 1);
  EXPECT_EQ(a->rejectedChars, "~`@#$%^&*()-_+{}:\"\\|<>? ");
  // Guards against a slip in the escapes above: the quote and the backslash are two characters
  // each in the source but one each in the string, and the closing blank counts as well.
  EXPECT_EQ(a->rejectedChars.size(), 24u);
  // Rows of the table that show 3024, such as "News Story" or "Gray Box", have the same number as
  // this default.
  EXPECT_EQ(a->menuCommandId, 3024);
  EXPECT_EQ(a->bitmapId, 1464);
  EXPECT_TRUE(a->noDrag);
  EXPECT_TRUE(a->publishGroup);
  // The quote Layouts replace this by 1.
  EXPECT_EQ(a->linkOrder, -1);
}
