// The window-type factory: one table of the stored window-type names.
#include <cmath>
#include <functional>
#include <map>
#include <optional>

#include "Business/Application.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "ui/draw/DEBackground.h"
#include "ui/draw/DEBitmap.h"
#include "ui/draw/DEODBitmap.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/base/PlaceholderPic.h"
#include "ui/pictures/HaltedSymbolsPic.h"

namespace nbui::frame {

using nbconfig::ConfigValueBool;
using nbconfig::ConfigValueUInt;
using nbconfig::QVConfig;
using nbconfig::QVConfigRights;
using nbconfig::QVConfigSettings;
using nbconfig::rgb_color;
using plat::POINT;
using plat::RECT;
using nbui::draw::DEBackground;
using nbui::draw::DEBitmap;
namespace nb_adt = nbcommon::nb_adt;

// The table rows leave their trailing columns at the defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// What a row demands before its layout is made. ConditionHolds tests it at each lookup, so a
// changed right counts from the next call. A row that fails is normally passed over and the search
// goes on to later rows.
enum class Condition {
  kNone,
  kOptions,         // the options entitlement
  kOptionsOrEmpty,  // the options entitlement; without it the search ends empty
  kGrayBox,
  kListOrderEntry,
  kShortRequest,
  kVexScan,  // market-summary right and the scanner
};

// Left, top, width and height, in the order SetRectPoints takes them: Rect{200, 0, 300, 100}
// starts at 200 and is 300 wide, so its right edge is at 500.
struct Rect {
  double x, y, w, h;
};

// A caption of "=" becomes the requested name. The group is copied as it stands, so "=" has no
// special meaning there.
struct Menu {
  const char* group;    // null: the class's own
  const char* caption;  // null: the class's own
  int32_t order;        // 0: the class's own
};

// One set of stored names that share a maker. The lists commandIds and orders run parallel to
// names; a shorter list reuses its last entry for the names beyond it. A column left at its
// default keeps what the maker put into the layout, except that windowTypeName is always set to
// the requested name before extra runs.
struct Row {
  std::vector<const char*> names;
  LayoutMaker make;
  Condition condition = Condition::kNone;
  std::optional<Rect> rect;
  const char* family = nullptr;  // "=" for the requested name
  // "=" stands for the requested name here as well.
  const char* stem = nullptr;
  Menu menu{nullptr, nullptr, 0};
  std::vector<int32_t> commandIds;  // one per name, or one for all
  const char* picture = nullptr;
  std::vector<int32_t> orders;  // per-name order numbers (row 21)
  // Runs after the other columns were applied, so it can override them and sees the requested
  // name.
  std::function<void(Layout&, const std::string& name, QVConfig* config)> extra;
};

// The maker ignores the configuration and returns a new T on each call. Values that depend on the
// configuration are therefore filled in by the row's extra function.
template <class T>
LayoutMaker Make() {
  return [](QVConfig*) { return std::make_shared<T>(); };
}

// The member pointer lets one function read whichever right a row names. Without a configuration
// the right counts as not granted.
bool Right(QVConfig* c, ConfigValueBool QVConfigRights::* right) { return c && (c->Rights().*right).value; }

bool Options(QVConfig* c) { return c && c->HasOptionsEntitlement(); }

// Without a configuration the limit is 0, the value LayoutOrderPopup uses for no limit.
int32_t Limit(QVConfig* c, ConfigValueUInt QVConfigSettings::* limit) {
  return c ? static_cast<int32_t>((c->Settings().*limit).value) : 0;
}

// The address comes from the hook in LayoutEnvironment; while none is installed the result is an
// empty string.
std::string Url(QVConfig* c, const std::string& key) {
  const auto& env = LayoutEnvironment::Instance();
  return env.windowsUrl ? env.windowsUrl(c, key) : std::string();
}

void OlderGridFont(Layout& l) {
  // 15 pixels at 96 to the inch are 15 x 72 / 96 = 11.25 points, rounded to 11. A layout without a
  // grid part returns null from AsLayout2 and is left alone.
  if (Layout2* grid = l.AsLayout2()) grid->SetGridFont("NBFont", static_cast<double>(std::lround(15.0 * 72 / 96)), 1);
}

// The cast is unchecked, so a row may call this only when its layout derives from
// LayoutHTMLLoggedInWnd. A maker installed for such a name through SetLayoutTypeMaker has to keep
// to that too.
void SetHtml(Layout& l, const std::string& url) { static_cast<LayoutHTMLLoggedInWnd&>(l).url = url; }

// The tuples hold index, caption, width and minimum width in unscaled units. Width and caption
// each fill two fields of the column definition, so both start out equal.
void AddColumns(LayoutTrace& t, const std::vector<std::tuple<int, const char*, int, int>>& cols) {
  for (const auto& [index, caption, width, minimum] : cols)
    t.columns.push_back(LayoutColumnDef{index, LayoutPx(width), LayoutPx(width), LayoutPx(minimum), caption, caption, 0, -1});
}

std::shared_ptr<Layout> MakeRandF(QVConfig*) {
  auto l = std::make_shared<LayoutRandF>();
  l->fontFace = "NBFont";
  l->length1 = LayoutPx(15);
  l->length2 = LayoutPx(20);
  l->length3 = LayoutPx(4);
  l->length4 = LayoutPx(15);
  // Unlike the lengths above, these two are stored as given, without LayoutPx, and so do not grow
  // with the screen resolution.
  l->pixelLength1 = 3;
  l->pixelLength2 = 2;
  l->color1 = 0x4B5846;
  l->color2 = 0xCEFFFF;
  l->font2Face = "Arial";
  // 9 points are 9 x 96 / 72 = 12 pixels, which LayoutPx then scales.
  l->font2Size = LayoutPx(9.0 * 96 / 72);
  // A COLORREF holds blue, green and red from the high byte to the low one, so these are green,
  // red, white, cyan and magenta.
  const COLORREF colours[5] = {0x00FF00, 0x0000FF, 0xFFFFFF, 0xFFFF00, 0xFF00FF};
  std::copy(colours, colours + 5, l->randfColors);
  l->count = 200;
  l->traceFlag1 = false;
  // Three blocks side by side: risers in columns 0 to 4, fallers in 6 to 9 and the most active in
  // 11 to 13. Columns 5 and 10 have no caption and act as 22-unit gaps between them.
  AddColumns(*l, {{0, "", 45, 0},        {1, "Riser", 60, 0},  {2, "Chg", 90, 10},  {3, "Inside Market", 190, 50},
                  {4, "%", 50, 20},      {5, "", 22, 0},       {6, "Faller", 60, 0}, {7, "Chg", 90, 10},
                  {8, "Inside Market", 190, 50}, {9, "%", 50, 20}, {10, "", 22, 0},   {11, "Active", 60, 0},
                  {12, "Volume", 90, 10}, {13, "Last", 70, 10}});
  return l;
}

std::shared_ptr<Layout> MakeTrace(QVConfig*) {
  auto l = std::make_shared<LayoutTrace>();
  l->fontFace = "NBFont";
  l->length1 = LayoutPx(15);
  l->length2 = LayoutPx(17);
  l->length3 = LayoutPx(10);
  l->pixelLength1 = 20;
  l->pixelLength2 = 7;
  l->count = 50;
  l->traceFlag1 = true;
  l->traceFlag2 = true;
  l->extraFlag1 = true;
  AddColumns(*l, {{0, "Server", 130, 0}, {1, "Time", 100, 0}, {2, "Dir", 30, 0}, {3, "Data", 500, 0}});
  return l;
}

// The rectangle and the font size are taken as they are: the caller has to scale them with
// LayoutPx beforehand.
std::shared_ptr<LayoutCheckBox> CheckBox(int32_t id, const RECT& r, const char* font, int32_t size) {
  auto box = std::make_shared<LayoutCheckBox>();
  box->controlId = id;
  box->rect = r;
  box->fontFace = font;
  box->fontSize = size;
  box->pixelOffset = -1;
  return box;
}

// Builds the book window's layout together with its child controls: the symbol entry, the "Link"
// box and one box per configured book. Without a configuration the book lists stay empty, so just
// the entry and the "Link" box are made. The size is set first because the boxes are placed from
// the right edge of book->rect.
std::shared_ptr<Layout> MakeBook(QVConfig* c) {
  auto book = std::make_shared<LayoutECPBook>();
  book->SetRectPoints(0, 0, 300, 232);
  book->linkMode = 1;
  book->linkItems = true;
  book->color1 = 0xFFFFFF;
  book->color2 = 0xAFC9AA;
  book->fontFace = "NBFont";
  for (int len : {17, 15, 24, 55, 3, 50}) book->lengths.push_back(LayoutPx(len));
  book->bookFlag = true;
  if (c) {
    auto& s = c->Settings();
    book->decimals = s.BookDecPos.value;
    book->bookCount = static_cast<int32_t>(s.BookNames.Count());
    // Declared outside the loop so that a book without a colour of its own takes the one before
    // it; if none could be read at all, both stay 0, which is black.
    rgb_color font(0), bg(0);
    for (size_t i = 0; i < s.BookNames.Count(); ++i) {
      std::string configured;
      s.BookNames.GetAt(i, configured);
      // The name is the first four characters, and from five characters on the last four become
      // the suffix. "ABCDWXYZ" gives "ABCD" and "WXYZ", while "ABCD" has no suffix. With five to
      // seven characters the two parts overlap: "ABCDE" gives "ABCD" and "BCDE".
      book->names.push_back(configured.substr(0, 4));
      book->suffixes.push_back(configured.size() >= 5 ? configured.substr(configured.size() - 4) : std::string());
      // The colour lists are read one place further on than the names: book 0 takes entry 1, and
      // entry 0 is not used here.
      s.BookFontColors.GetAt(i + 1, font);  // past the end keeps the colour read last
      s.BookBgColors.GetAt(i + 1, bg);
      book->fontColors.push_back(font.value);
      book->bgColors.push_back(bg.value);
      // Set afresh for each book, so visibility starts out as shown and does not carry over from
      // the previous book as the colours do.
      bool visible = true;
      s.BookVisibility.GetAt(i, visible);
      book->visible.push_back(visible);
    }
  }
  // Symbol entry.
  auto entry = std::make_shared<LayoutStockInput>(20);
  entry->controlId = 100;
  entry->rect = RECT{LayoutPx(4), LayoutPx(4), LayoutPx(4 + 57), LayoutPx(4 + 18)};
  // In unscaled units the entry first spans 4 to 61 across and 4 to 22 down; the three adjustments
  // shrink it to 7 to 59 and 4 to 20.
  entry->rect.left += LayoutPx(3);
  entry->rect.right -= LayoutPx(2);
  entry->rect.bottom -= LayoutPx(2);
  entry->background = 0xA1B69C;
  entry->color1 = 0xC0C0C0;
  entry->color2 = 0;
  entry->fontFace = "Courier New";
  entry->fontSize = LayoutPx(15);
  entry->colorScheme = 4;
  entry->style = 1;
  book->children.push_back(entry);
  // "Link".
  {
    // Placed from the right edge: the box ends 5 units inside it and is 46 wide and 16 high.
    const int32_t right = book->rect.right - LayoutPx(5);
    auto link = CheckBox(101, RECT{right - LayoutPx(46), LayoutPx(6), right, LayoutPx(6) + LayoutPx(16)},
                         "Microsoft Sans Serif", LayoutPx(13));
    link->caption = "Link";
    link->background = 0x4B5846;
    link->textColor = 0xFFFFFF;
    book->children.push_back(link);
  }
  // One box per book.
  int t = 0;
  for (size_t i = 0; i < book->names.size(); ++i) {
    const bool suffix = !book->suffixes[i].empty();
    const int32_t right = book->rect.right - LayoutPx(3);
    // t counts the two-line boxes so far. In units the top works out as 29 + 18 x i + 13 x t, so a
    // box follows a one-line box after 18 units and a two-line box after 31. With a suffix on the
    // second book alone, the first three tops are 29, 47 and 78.
    const int32_t top = LayoutPx(18 * (static_cast<int>(i) + t) + 24 + 5 - 5 * t);
    // The control id carries the book's index, 1701 for book 0, so the boxes have to be made in
    // the order of the names.
    auto box = CheckBox(1701 + static_cast<int32_t>(i),
                        RECT{right - LayoutPx(47), top, right, top + LayoutPx(suffix ? 28 : 14)},
                        "Microsoft Sans Serif", LayoutPx(9));
    box->caption = book->names[i] + (suffix ? "\r\n" + book->suffixes[i] : std::string());
    box->textColor = book->fontColors[i];
    box->background = book->bgColors[i];
    box->background2 = book->bgColors[i];
    book->children.push_back(box);
    // Raised after the box is placed, because its extra height moves only the boxes below it.
    if (suffix) ++t;
  }
  return book;
}

// The table is built once, at the first call, and then shared by all lookups. It must not hold
// anything read from a configuration: the makers and extra functions get the configuration at each
// lookup instead. The order of rows matters when a name occurs twice, since the first row whose
// condition holds wins.
const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = [] {
    std::vector<Row> r;
    auto add = [&](Row row) { r.push_back(std::move(row)); };
    add({{"Merged"}, Make<LayoutMerged>(), Condition::kNone, Rect{200, 0, 300, 100}, "Merged", nullptr, {}, {3072}});
    add({{"Order Imbalances"}, Make<LayoutImbalanceWndStandIn>(), Condition::kNone, Rect{200, 0, 548, 270}, "Order Imbalances",
         nullptr, {"Streaming", "Order Imbalances", 300500}, {3088}, "OrderImbalancesPic"});
    add({{"News2"}, Make<LayoutNews2StandIn>(), Condition::kNone, Rect{200, 0, 900, 250}, "News", "News",
         {"Symbol", "News", 100600}, {3068}, "NewsPic"});
    // A row with nothing but a name and a maker: size, menu, picture and command id stay as the
    // layout class sets them.
    add({{"News Story"}, Make<LayoutNewsStoryStandIn>()});
    add({{"News Cast"}, Make<LayoutNewsCastStandIn>(), Condition::kNone, std::nullopt, "News Cast", "News Cast",
         {"Symbol", "News Cast", 100610}});
    add({{"Mock Trade"}, Make<LayoutMockTradeStandIn>()});
    add({{"Test-Base2"}, Make<LayoutTestWnd2>(), Condition::kNone, Rect{200, 0, 300, 100}, "TestWnd2", nullptr, {},
         {3070}});
    add({{"Tetris"}, Make<LayoutTetris>(), Condition::kNone, Rect{200, 0, 400, 410}, "Tetris", nullptr, {}, {3077}});
    add({{"Order Entry 2"}, Make<LayoutOrderEntry2>(), Condition::kNone, Rect{0, 0, 200, 200}, "Order Entry",
         "Order Entry", {"Order Entry", "Order Entry 2", 400200}, {3055}, "OrderEntryPic(1)", {},
         [](Layout& l, const std::string&, QVConfig*) {
           static_cast<LayoutOrderEntry2&>(l).oeFlag = 0;
           for (uint32_t id : {10912, 10913, 10914, 10918, 10919, 10920, 10921, 10922, 10923}) l.idSet.insert(id);
         }});
    // Uses the same layout class as "Order Entry 2" and differs through oeFlag, 0 there and 1
    // here; the order modification and popup layouts use 2 and 3.
    add({{"Order Entry 4"}, Make<LayoutOrderEntry2>(), Condition::kNone, Rect{0, 0, 417, 150}, "Order Entry X",
         "Order Entry", {"Order Entry", "Order Entry", 400100}, {3057}, "OrderEntryPic(0)", {},
         [](Layout& l, const std::string&, QVConfig*) {
           static_cast<LayoutOrderEntry2&>(l).oeFlag = 1;
           l.background = 0xC0C0C0;
         }});
    add({{"Complex Options Order Entry"}, Make<LayoutCOE>(), Condition::kOptions, std::nullopt, nullptr, nullptr,
         {"Order Entry", "Complex Options Order Entry", 400700}, {3102}, "OrderEntryPic(3)"});
    // Mend: 480 units wide, not 399. In this platform's default fonts the picker row runs to
    // 448 units, so a new window 399 wide cut off its call/put choice at the right edge.
    add({{"Option Level 2", "Options Quotes"}, Make<LayoutOptionsQuote>(), Condition::kOptions, Rect{0, 0, 480, 345},
         "Options Quote", "Option Level 2", {"Option Symbol", "Option Level 2", 200100}, {3091}, "L2Pic(1)", {},
         [](Layout& l, const std::string&, QVConfig* c) { l.windowCountLimit = Limit(c, &QVConfigSettings::MaxLimitOptLevel2s); }});
    add({{"Order Modification"}, Make<LayoutOrderModification>()});
    // Both names are kept as "HotButtons" from here on: the extra function overwrites the
    // requested name in windowTypeName. The command id is chosen by the requested name, 3062 for
    // "Shortcuts" and 3060 for "HotButtons".
    add({{"Shortcuts", "HotButtons"}, Make<LayoutHotButtons>(), Condition::kNone, Rect{200, 0, 300, 200}, "HotButtons",
         nullptr, {"Order Entry", "Hot Buttons", 400300}, {3062, 3060}, "HotButtonsPic", {},
         [](Layout& l, const std::string&, QVConfig*) {
           l.windowTypeName = "HotButtons";
           l.linkMode = 4;
           l.linkItems = true;
         }});
    add({{"Statistics", "Account", "Account Summary"}, Make<LayoutAccount2StandIn>(), Condition::kNone, std::nullopt,
         "Account Summary", nullptr, {"Account", "Account Summary", 500300}, {3041, 3040, 3040}, "AccountPic", {},
         [](Layout& l, const std::string& name, QVConfig* c) {
           // The size depends on the right and so cannot stand in the rect column. Without a
           // configuration Right is false, and the size of 326 x 192 applies.
           if (Right(c, &QVConfigRights::UserRightsEquityCommands))
             l.SetRectPoints(786, 0, 314, 216);
           else
             l.SetRectPoints(786, 0, 326, 192);
           // The account window's own Layout takes the value from its maker.
           if (nb_adt::is<LayoutAccount2StandIn>(l) && name == "Statistics")
             static_cast<LayoutAccount2StandIn&>(l).extraValue1 = 0;
         }});
    add({{"RisersAndFallers"}, Make<LayoutRisersAndFallersWndStandIn>(), Condition::kNone, Rect{0, 0, 525, 300}, "=",
         "Risers and Fallers", {nullptr, "Risers & Fallers", 0}, {3071}, "RNFPic", {},
         [](Layout& l, const std::string&, QVConfig* c) {
           if (Right(c, &QVConfigRights::UserRightsRandFNew)) {
             l.menuGroup = "Streaming";
             l.orderNumber = 300400;
           }
         }});
    // The counterpart of the row above. With the UserRightsRandFNew right, "RisersAndFallers" gets
    // the "Streaming" group and order 300400; without it this row does. The tests must stay
    // opposite, or both or neither would get that menu place from the table.
    add({{"Risers and Fallers"}, MakeRandF, Condition::kNone, Rect{0, 0, 540, 232}, nullptr, nullptr,
         {nullptr, "Risers & Fallers", 0}, {3085}, "RNFPic", {}, [](Layout& l, const std::string&, QVConfig* c) {
           if (!Right(c, &QVConfigRights::UserRightsRandFNew)) {
             l.menuGroup = "Streaming";
             l.orderNumber = 300400;
           }
           l.windowCountLimit = Limit(c, &QVConfigSettings::MaxLimitRandFs);
           l.colorScheme = 6;
           l.perPagePlacement = true;
         }});
    add({{"Watchlist", "Watchlist2", "Watchlist3"}, Make<LayoutWatchlistStandIn>(), Condition::kNone, Rect{0, 0, 455, 232},
         "Watchlist", "Watchlist", {"Symbol", "Watchlist", 100300}, {3039, 3066, 3096}, "ColumnedPic", {},
         [](Layout& l, const std::string& name, QVConfig*) {
           l.colorScheme = 6;
           // The two older names get the fixed grid font, while "Watchlist3" keeps the font its
           // layout class sets. Other rows with numbered names follow the same pattern.
           if (name != "Watchlist3") OlderGridFont(l);
         }});
    add({{"Option Chain"}, Make<LayoutOptionChainStandIn>(), Condition::kOptionsOrEmpty, Rect{0, 0, 1050, 210}, nullptr, nullptr,
         {"Option Symbol", "Option Chain", 200200}, {3078}, "ChainPic", {}, [](Layout& l, const std::string&, QVConfig* c) {
           l.windowCountLimit = Limit(c, &QVConfigSettings::MaxLimitOptionChains);
         }});
    add({{"List Order Entry"}, Make<LayoutListOrderEntryStandIn>(), Condition::kListOrderEntry, std::nullopt, nullptr, nullptr,
         {"Order Entry", "List Order Entry", 400600}, {3092}, "OrderEntryPic(2)"});
    // Shows the parallel lists at work: "Ticker Alert 2" has index 1 and so gets command id 3076
    // and order 300301. The 0 in the menu column leaves the order to the per-name list.
    add({{"Ticker Alert", "Ticker Alert 2", "Ticker Alert 3"}, Make<LayoutTickerAlert2StandIn>(), Condition::kNone,
         Rect{0, 0, 320, 232}, "Ticker Alert 2", "Ticker Alert", {"Streaming", "Ticker Alert", 0}, {3025, 3076, 3100},
         "TickerAlertPic", {300300, 300301, 300302}, [](Layout& l, const std::string& name, QVConfig*) {
           if (name != "Ticker Alert 3") OlderGridFont(l);
         }});
    add({{"Positions", "Positions2", "Positions3"}, Make<LayoutPositionsStandIn>(), Condition::kNone,
         Rect{0, 0, 786, 232}, "Positions", "Positions", {"Account", "Positions", 500200}, {3038, 3063, 3097},
         "PositionsPic", {}, [](Layout& l, const std::string& name, QVConfig*) {
           // The positions window's own Layout has its own fonts.
           if (nb_adt::is<LayoutPositionsStandIn>(l) && name != "Positions3") OlderGridFont(l);
         }});
    add({{"Messages2", "Messages3"}, Make<LayoutMessages2StandIn>(), Condition::kNone, Rect{0, 0, 786, 232}, "Messages",
         "Messages", {"Account", "Messages", 500500}, {3064, 3099}, "MessagesPic", {},
         [](Layout& l, const std::string& name, QVConfig*) {
           // An installed maker may return another class under this name, so the type is tested
           // before the cast. The font needs no such test, as OlderGridFont checks for a grid
           // itself.
           if (nb_adt::is<LayoutMessages2StandIn>(l)) static_cast<LayoutMessages2StandIn&>(l).messagesFlag = false;
           if (name != "Messages3") OlderGridFont(l);
         }});
    add({{"Vex Scan"}, Make<LayoutVexscanStandIn>(), Condition::kVexScan, Rect{0, 0, 786, 400}, "Vex Scan", "Vex Scan",
         {"Streaming", "Vex Scan", 300100}, {3093}, "VexscanPic"});
    add({{"New Group"}, Make<LayoutCreateGroup>(), Condition::kNone, Rect{0, 0, 380, 260}, "New Group", "New Group",
         {"Create", "New Group", 1100100}, {3103}, "NewGroupPic"});
    // The stored name and the settings family have a doubled ampersand, the stem and the menu
    // caption a single one. The lookup compares the whole text, so a request has to use the
    // doubled form.
    add({{"Option Time && Sales"}, Make<LayoutOptionTimeAndSalesStandIn>(), Condition::kNone, Rect{0, 0, 500, 300},
         "Option Time && Sales", "Option Time & Sales", {"Option Symbol", "Option Time & Sales", 200300}, {3095},
         "TimeAndSalesPic(true)"});
    // With an empty id list the layout keeps the command id of its class.
    add({{"Gray Box"}, Make<LayoutGrayBox>(), Condition::kGrayBox, std::nullopt, "Gray Box", "Gray Box",
         {"Order Entry", "Gray Box", 400800}, {}, "GrayBoxPic"});
    add({{"Executions", "Requirements"}, Make<LayoutExecutionsWndStandIn>(), Condition::kNone, std::nullopt, "Executions",
         "Requirements", {"Account", "Requirements", 500400}, {}, "ColumnedPic"});
    add({{"Blotter", "Orders", "Orders2"}, Make<LayoutOrderStandIn>(), Condition::kNone, Rect{0, 0, 786, 232}, "Orders",
         "Orders", {"Account", "Orders", 500100}, {3048, 3049, 3098}, "ColumnedPic", {},
         [](Layout& l, const std::string& name, QVConfig*) {
           // The orders window's own Layout has its own fonts.
           if (nb_adt::is<LayoutOrderStandIn>(l) && name != "Orders2") OlderGridFont(l);
         }});
    add({{"Alerts", "Alerts2"}, Make<LayoutAlertsStandIn>(), Condition::kNone, Rect{0, 0, 422, 232}, "Alerts", "Alerts",
         {"Symbol", "Alerts", 100900}, {3075, 3101}, "AlertsPic", {}, [](Layout& l, const std::string& name, QVConfig*) {
           if (name == "Alerts") OlderGridFont(l);
         }});
    add({{"Time && Sales"}, Make<LayoutTimeAndSalesStandIn>(), Condition::kNone, Rect{0, 0, 525, 300}, "Time && Sales",
         "Time & Sales", {"Symbol", "Time & Sales", 100500}, {3044}, "TimeAndSalesPic"});
    add({{"Block Trades"}, Make<LayoutBlockTradeStandIn>(), Condition::kNone, Rect{0, 0, 525, 300}, "Block Trades",
         "Block Trades", {"Streaming", "Block Trades", 300200}, {3090}, "BlockTradesPic"});
    add({{"Options Most Active"}, Make<LayoutOptionsMostActiveStandIn>(), Condition::kNone, Rect{0, 0, 525, 300}, "=", "=",
         {"Streaming", "=", 300201}, {3112}, "MostActivePic"});
    add({{"Halted Symbols"}, Make<LayoutHaltedSymbolsStandIn>(), Condition::kNone, Rect{0, 0, 310, 300}, "=", "=",
         {"Streaming", "=", 300900}, {3113}, "HaltedSymbolsPic"});
    add({{"Chart", "NB Chart"}, Make<LayoutAChart>(), Condition::kNone, Rect{0, 0, 626, 325}, "AChart", nullptr,
         {"Symbol", "Chart", 100700}, {3089}, "ChartPic"});
    add({{"Quotes"}, [](QVConfig* c) { return CreateQuoteLayout(false, c); }, Condition::kNone, std::nullopt, nullptr, nullptr,
         {"Symbol", "Quotes", 100200}, {3081}, "L2Pic(2)"});
    // The maker sets command id 3081 for both quote windows; this row replaces it with 3082 and
    // also swaps the general picture for a numbered one.
    add({{"Quote2"}, [](QVConfig* c) { return CreateQuoteLayout(true, c); }, Condition::kNone, std::nullopt, nullptr, nullptr,
         {"Symbol", "Level 2", 100100}, {3082}, "L2Pic(0)"});
    add({{"Books"}, MakeBook, Condition::kNone, std::nullopt, nullptr, nullptr, {"Symbol", "Books", 100400}, {3087},
         "BooksPic", {},
         [](Layout& l, const std::string&, QVConfig* c) { l.windowCountLimit = Limit(c, &QVConfigSettings::MaxLimitBooks); }});
    add({{"Trace"}, MakeTrace, Condition::kNone, Rect{0, 44, 352, 232}, nullptr, nullptr, {nullptr, "Trace", 0},
         {3061}});
    // Makes the extra function for web page windows. The inner function captures by value because
    // it lives on in the table after this one has returned. The sizes w and h count only when
    // direct is true; otherwise the layout keeps the rectangle of its class.
    auto rankings = [](const char* key, bool direct, double w, double h, int32_t linkMode) {
      return [=](Layout& l, const std::string&, QVConfig* c) {
        SetHtml(l, Url(c, key));
        l.unlinkAll = false;
        l.linkMode = linkMode;
        if (direct) l.rect = RECT{0, 0, LayoutPx(w), LayoutPx(h)};
      };
    };
    add({{"TipRanks Daily Ratings"}, Make<LayoutRankings>(), Condition::kNone, std::nullopt, "=", "=",
         {"TipRanks", "=", 1000100}, {3106}, "RankDailyPic(0.6)", {}, rankings("RankingsDailyUrl", true, 900, 300, 0)});
    add({{"TipRanks Highest Rated Stocks"}, Make<LayoutRankings>(), Condition::kNone, std::nullopt, "=", "=",
         {"TipRanks", "=", 1000200}, {3107}, "RankHighestPic(3, 0, 2)", {},
         rankings("RankingsHighestUrl", false, 0, 0, 0)});
    // Has its own function because it sets just the address and the rectangle, leaving linkMode
    // and unlinkAll as the class has them.
    add({{"TipRanks Analyst Ratings"}, Make<LayoutRankings>(), Condition::kNone, std::nullopt, "=", "=",
         {"TipRanks", "=", 1000300}, {3108}, "RankAnalystPic(0.75)", {}, [](Layout& l, const std::string&, QVConfig* c) {
           SetHtml(l, Url(c, "RankingsAnalystUrl"));
           l.rect = RECT{0, 0, LayoutPx(900), LayoutPx(600)};
         }});
    // In this and the next five rows the stored name and the settings family begin with "SMA",
    // while the stem and the menu caption begin with "CA". The two are not interchangeable: a
    // lookup under the caption finds no row.
    add({{"SMA Accurate Accounts - Long"}, Make<LayoutCAAccurateAccountsLong>(), Condition::kNone, std::nullopt, "=",
         "CA Accurate Accounts - Long", {"CA", "CA Accurate Accounts - Long", 1010100}, {},
         "CAAccurateAccountsPic(true)"});
    add({{"SMA Accurate Accounts - Short"}, Make<LayoutCAAccurateAccountsShort>(), Condition::kNone, std::nullopt,
         "=", "CA Accurate Accounts - Short", {"CA", "CA Accurate Accounts - Short", 1010110}, {},
         "CAAccurateAccountsPic(false)"});
    add({{"SMA Sentiment Odometer"}, Make<LayoutCASentimentOdometer>(), Condition::kNone, std::nullopt, "=",
         "CA Sentiment Odometer", {"CA", "CA Sentiment Odometer", 1010120}, {}, "CASentimentOdometerPic"});
    add({{"SMA Sentiment Trend"}, Make<LayoutCAIntradaySentiment>(), Condition::kNone, std::nullopt, "=",
         "CA Sentiment Trend", {"CA", "CA Sentiment Trend", 1010130}, {}, "CAIntradaySentimentPic"});
    add({{"SMA Top 10 Sentiment"}, Make<LayoutCATop10Sentiment>(), Condition::kNone, std::nullopt, "=",
         "CA Top 10 Sentiment", {"CA", "CA Top 10 Sentiment", 1010140}, {}, "CATopBot10SentimentPic(true)"});
    add({{"SMA Bottom 10 Sentiment"}, Make<LayoutCABottom10Sentiment>(), Condition::kNone, std::nullopt, "=",
         "CA Bottom 10 Sentiment", {"CA", "CA Bottom 10 Sentiment", 1010150}, {}, "CATopBot10SentimentPic(false)"});
    add({{"CA Earnings Watcher"}, Make<LayoutCAEarningsWatcher>(), Condition::kNone, std::nullopt, "=", "=",
         {"CA", "=", 1010160}, {}, "CAEarningsWatcherPic"});
    add({{"Short Request"}, Make<LayoutShortRequest>(), Condition::kShortRequest, std::nullopt, "=", "=",
         {"Order Entry", "=", 400900}, {}, "ShortRequestPic", {},
         [](Layout& l, const std::string&, QVConfig* c) { SetHtml(l, Url(c, "ShortRequestUrl")); }});
    // The only use of rankings with a link mode of 1; the TipRanks rows pass 0.
    add({{"Fundamentals"}, Make<LayoutFundamentals>(), Condition::kNone, std::nullopt, "=", "=",
         {"Symbol", "=", 100950}, {3110}, "FundamentalsPic", {}, rankings("FundamentalsUrl", true, 900, 300, 1)});
    add({{"HtmlTest"}, Make<LayoutHtmlTest>(), Condition::kNone, std::nullopt, "=", "=", {nullptr, "=", 0}, {},
         "HTMLPic"});
    add({{"HtmlTestLoggedIn"}, Make<LayoutHtmlTestLoggedIn>(), Condition::kNone, std::nullopt, "=", "=",
         {nullptr, "=", 0}, {}, "HTMLPic", {},
         [](Layout& l, const std::string&, QVConfig* c) { SetHtml(l, Url(c, "FundamentalsUrl") + "?ticker=T"); }});
    add({{"BrowserTest"}, Make<LayoutBrowserTest>(), Condition::kNone, std::nullopt, "=", "=", {nullptr, "=", 0}, {},
         "HTMLPic"});
    // Everything but the type name comes from the LayoutOrderPopup constructor. That sets "Order
    // Entry Popup", which the lookup replaces with the requested name, so a request for "Order"
    // stays "Order".
    add({{"Order", "Order Entry Popup"}, Make<LayoutOrderPopup>()});
    add({{"Verolith"}, Make<LayoutVerolith>(), Condition::kNone, std::nullopt, "=", "=", {"Order Entry", "=", 400750},
         {}, "VerolithPic"});
    // The stored name and the settings family are "AIChat"; the user sees "Nimbrel AI" in the
    // menu.
    add({{"AIChat"}, Make<LayoutAIChat>(), Condition::kNone, std::nullopt, "AIChat", "Nimbrel AI",
         {"Symbol", "Nimbrel AI", 100960}, {}, "AIChatPic"});
    return r;
  }();
  return rows;
}

// Without a configuration every condition except kNone fails. The vex scan also needs the
// session's scanner, so a session left at its defaults can make that window unavailable despite
// the right.
bool ConditionHolds(Condition condition, QVConfig* c, const LayoutSession& session) {
  switch (condition) {
    case Condition::kNone: return true;
    case Condition::kOptions:
    case Condition::kOptionsOrEmpty: return Options(c);
    case Condition::kGrayBox: return Right(c, &QVConfigRights::UserRightsGrayBox);
    case Condition::kListOrderEntry: return Right(c, &QVConfigRights::UserRightsListOrderEntry);
    case Condition::kShortRequest: return Right(c, &QVConfigRights::UserRightsShortRequest);
    case Condition::kVexScan: return Right(c, &QVConfigRights::UserRightsMarketSummary) && session.scanner;
  }
  return false;
}

// Only the exact text "=" is replaced; a longer text that begins with "=" is used literally. The
// value must not be null, which the callers check first.
std::string Resolve(const char* value, const std::string& name) { return std::string(value[0] == '=' && !value[1] ? name : value); }

}  // namespace

namespace {
// One slot per module window, null until a creator is installed. NewModuleWindow answers a null
// slot with a placeholder window.
WindowCreator g_moduleCreators[static_cast<size_t>(ModuleWindow::kCount)] = {};
}  // namespace
// A value at or beyond kCount is ignored, and a null creator brings the placeholder back.
void SetModuleWindowCreator(ModuleWindow which, WindowCreator creator) {
  if (which < ModuleWindow::kCount) g_moduleCreators[static_cast<size_t>(which)] = creator;
}
QVWnd* NewModuleWindow(ModuleWindow which, WindowContext& context) {
  WindowCreator creator = which < ModuleWindow::kCount ? g_moduleCreators[static_cast<size_t>(which)] : nullptr;
  return creator ? creator(context) : NewPlaceholderWnd(context);
}

// The table row for this layout holds just its name, so the values set here are the ones the
// window gets.
LayoutOrderModification::LayoutOrderModification() {
  windowKind = LayoutOrderModificationWndKind();
  creator = NewOrderEntryWnd;
  oeFlag = 2;
  // Follows the focus group; no link items.
  linkMode = 2;
  linkItems = false;
  unlinkAll = false;
  windowTypeName = "Order Modification";
  nameStem = "Order Modification";
  settingsFamily = "Order Entry";
  SetRectPoints(0, 0, 550, 144);
  background = 0xC0C0C0;
  menuCommandId = 3059;
  // The same nine ids as in the "Order Entry 2" row; the order does not matter for a set.
  for (uint32_t id : {10913, 10920, 10912, 10919, 10921, 10922, 10918, 10914, 10923}) idSet.insert(id);
}

LayoutOrderPopup::LayoutOrderPopup() {
  windowKind = LayoutOrderPopupWndKind();
  creator = NewOrderEntryWnd;
  oeFlag = 3;
  // The popup keeps the base descriptor's (no) window-count limit.
  windowCountLimit = 0;
  windowTypeName = "Order Entry Popup";
  nameStem = "Order";
  // The family and the size of 417 x 150 are those of "Order Entry 4", so both windows name the
  // same settings.
  settingsFamily = "Order Entry X";
  SetRectPoints(0, 0, 417, 150);
  picture = MakeNamedPic("OrderEntryPic(0)");
}

namespace {

// Created on first use, so a maker can be installed however early the caller runs. The map has no
// lock: installing and looking up must not overlap on different threads.
std::map<std::string, SessionLayoutMaker>& TypeMakers() {
  static std::map<std::string, SessionLayoutMaker> makers;
  return makers;
}

}  // namespace

// Wraps a maker that has no interest in the session into one that takes it and drops it. An empty
// maker is passed on as null, since a wrapped one would no longer look empty and the removal below
// would not happen.
void SetLayoutTypeMaker(const std::string& name, LayoutMaker make) {
  if (!make) return SetSessionLayoutTypeMaker(name, nullptr);
  SetSessionLayoutTypeMaker(name, [make = std::move(make)](QVConfig* config, const LayoutSession&) {
    return make(config);
  });
}

// An empty maker removes the entry, and the table's own maker applies again. Installing adds no
// new type: the lookup consults this map only after a row with the name was found.
void SetSessionLayoutTypeMaker(const std::string& name, SessionLayoutMaker make) {
  if (make)
    TypeMakers()[name] = std::move(make);
  else
    TypeMakers().erase(name);
}

// Without an application the session has its default values. The scanner counts as present only
// when both its service and the root market sorter exist.
LayoutSession LayoutSession::Of(const nbbusiness::Application* session) {
  if (!session) return {};
  return {session->Accounts().size(), session->ScannerService() && session->RootMarketSorter()};
}

// Finds the row for a stored name, checks its condition, makes the layout and then lays the row's
// columns over it. The result is null for an unknown name, for a condition that fails with no
// later match, and for a maker that returns nothing. "Watchlist2", for example, becomes a layout
// with settings family "Watchlist", command id 3066 and order 100300.
std::shared_ptr<Layout> CreateLayoutForType(const std::string& name, QVConfig* config, const LayoutSession& session) {
  for (const Row& row : Rows()) {
    auto it = std::find(row.names.begin(), row.names.end(), name);
    if (it == row.names.end()) continue;
    if (!ConditionHolds(row.condition, config, session)) {
      if (row.condition == Condition::kOptionsOrEmpty) return nullptr;
      continue;
    }
    const size_t index = static_cast<size_t>(it - row.names.begin());
    const auto installed = TypeMakers().find(name);
    // An installed maker replaces only the construction; the row's size, names, menu entries and
    // extra function still apply to what it returns.
    std::shared_ptr<Layout> l = installed != TypeMakers().end() ? installed->second(config, session) : row.make(config);
    if (!l) return nullptr;
    if (row.rect) l->SetRectPoints(row.rect->x, row.rect->y, row.rect->w, row.rect->h);
    l->windowTypeName = name;
    // Family and stem exist only in a Layout2; for other layouts these two columns have no effect.
    if (auto* l2 = l->AsLayout2()) {
      if (row.family) l2->settingsFamily = Resolve(row.family, name);
      if (row.stem) l2->nameStem = Resolve(row.stem, name);
    }
    // The index is clamped to the last entry: "Options Quotes" has index 1, but its row holds one
    // id, so entry 0 is taken. The test for an empty list has to come first, as size() - 1 would
    // wrap around to a huge number.
    if (!row.commandIds.empty()) l->menuCommandId = row.commandIds[std::min(index, row.commandIds.size() - 1)];
    if (row.picture) l->picture = MakeNamedPic(row.picture);
    if (row.menu.caption) l->SetMenuCaption(Resolve(row.menu.caption, name).c_str());
    if (row.menu.group) l->menuGroup = row.menu.group;
    if (row.menu.order) l->orderNumber = row.menu.order;
    // Comes after the menu column, so a per-name order wins over a common one.
    if (!row.orders.empty()) l->orderNumber = row.orders[std::min(index, row.orders.size() - 1)];
    if (row.extra) row.extra(*l, name, config);
    return l;
  }
  return nullptr;
}

namespace {

// The level 1 window's look: the montage's pictures placed on its top strip (the symbol area,
// 26 pixels high, by which the window is dragged), the frames of the active and the other
// quote windows, the inside markers, the tier box and the offsets of each size class. In the
// side headers the two price parts move apart by s = 5 x (visible fields + 1), which the
// painter applies.
void BuildLevel1Look(LayoutQuote& q) {
  using nbui::draw::DEBorder;
  using nbui::draw::DEODBitmap;
  QuoteLevel1Look& look = q.level1;
  const int strip = LayoutPx(26);
  q.captionStrip = true;
  q.captionStripHeight = strip;
  // The caption strip and the painted top strip share one height, so the area that drags the
  // window matches the one that is drawn.
  look.topStripHeight = strip;
  look.valueColour = 0xFFFFFF;
  look.labelColour = 0xFFFF00;
  const RECT none{0, 0, 0, 0};
  // Active: the montage's wide border; the others: its narrow one.
  look.framePictures[0] = DEBorder::DEBorderPieces(none, {1296, 0, 1297, 1298, 0, 1299, 1300, 1301, 0, 1302, 1303, 0});
  look.framePictures[1] = DEBorder::DEBorderPieces(none, {1304, 0, 1305, 1307, 0, 1308, 1309, 1310, 0, 1311, 1312, 0});
  // Bid up, ask down; with tier fill the halted face under the arrow's mask.
  look.insideMarkers[0] = DEBitmap::DEBitmapSized(POINT{0, 0}, 1337, 1338);
  look.insideMarkers[1] = DEBitmap::DEBitmapSized(POINT{0, 0}, 1343, 1338);
  look.insideMarkers[2] = DEBitmap::DEBitmapSized(POINT{0, 0}, 1339, 1340);
  look.insideMarkers[3] = DEBitmap::DEBitmapSized(POINT{0, 0}, 1343, 1340);
  // The market status beside the symbol area: "U" and any other letter the raised button,
  // "H" the halted picture, "N" the pressed button.
  const POINT status{LayoutPx(100), 0};
  look.statusPictures[0] = DEBitmap::DEBitmapSized(status, 1353, 1354);
  look.statusPictures[1] = std::make_shared<DEODBitmap>(
      RECT{status.x, status.y, status.x + strip, status.y + strip},
      std::make_shared<nbui::pictures::HaltedSymbolsPic>(0x0000FF, 0x000000, 1));
  look.statusPictures[2] = DEBitmap::DEBitmapSized(status, 1355, 1354);
  look.statusPictures[3] = DEBitmap::DEBitmapSized(status, 1344, 1354);
  // Two units to the right of the status picture and centred in the strip: unscaled that is x =
  // 100 + 26 + 2 = 128 and y = (26 - 13) / 2 = 6, as the half is cut off.
  look.openOrderPicture = DEBitmap::DEBitmapSized(POINT{status.x + strip + LayoutPx(2), (strip - LayoutPx(13)) / 2}, 1345, 1346);
  // The tier box over the tier value, framed by the montage's small border: the window places
  // it by its size.
  look.tierBoxFrame = DEBorder::DEBorderPieces(RECT{LayoutPx(62), LayoutPx(43), LayoutPx(102), LayoutPx(61)},
                                               {1260, 0, 1261, 1262, 0, 1263, 1264, 1265, 0, 1266, 1267, 0});
  // The symbol area's background, around the symbol entry.
  look.pictures.push_back(std::make_shared<DEBackground>(RECT{0, 0, LayoutPx(100), strip}, 0xA1B99C));
  look.widthBreakpoints = {LayoutPx(240), LayoutPx(300), LayoutPx(360)};
  // Three breakpoints divide the widths into four classes, so four sets of offsets are needed,
  // narrowest first. Unscaled, sizeEdge grows from 36 to 48 and nameStart from 40 to 52, always 4
  // apart. Another breakpoint would need another pass of this loop.
  for (int k = 0; k <= 3; ++k) {
    QuoteLevel1Look::Offsets o;
    o.sizeEdge = LayoutPx(36 + 4 * k);
    o.nameStart = LayoutPx(40 + 4 * k);
    o.priceSplit = LayoutPx(24);
    o.priceMargin = LayoutPx(2);
    o.headerSizeEdge = LayoutPx(34 + 4 * k);
    o.symbolX = LayoutPx(4);
    // Unscaled this is 100 + 26 + 18 = 144, to the right of the status picture, which ends at 126,
    // and 16 units past the start of the open-order picture.
    o.nameX = status.x + strip + LayoutPx(18);
    look.bySizeClass.push_back(o);
  }
}

}  // namespace

// Builds "Quotes", the level 1 window, or with second set "Quote2", the level 2 window. Both share
// the link settings, pictures and fonts; they differ in width, colour list, symbol entry and the
// level 1 look. The table rows replace the command id and the picture set near the end, which
// therefore count only for a direct caller.
std::shared_ptr<Layout> CreateQuoteLayout(bool second, QVConfig* config) {
  auto q = std::make_shared<LayoutQuote>();
  q->windowTypeName = second ? "Quote2" : "Quotes";
  q->colorScheme = 3;
  q->linkMode = 3;
  q->groupNumber = -1;
  q->unlinkAll = true;
  q->linkOrder = 1;
  q->quoteFlag = true;
  q->idSet.insert(1500);
  // Unscaled, the window is 460 wide as "Quote2" and 333 wide as "Quotes", and 249 high in both
  // cases. The table rows give no rectangle, so this one stays.
  q->rect = RECT{LayoutPx(3), LayoutPx(519), LayoutPx(second ? 463 : 336), LayoutPx(768)};
  const std::pair<int, int> bitmaps[] = {{1353, 1354}, {1355, 1354}, {1344, 1354}, {1339, 1340},
                                         {1337, 1338}, {1343, 1340}, {1343, 1338}, {1345, 1346}};
  for (const auto& [id, mask] : bitmaps) q->handlers.push_back(DEBitmap::DEBitmapSized(POINT{0, 0}, id, mask));
  q->handlers.push_back(std::make_shared<DEBackground>(RECT{0, 0, LayoutPx(100), LayoutPx(26)}, 0xA1B99C));
  q->fonts = {"NBFont", "NBSmallFont", "CourierNew", "Arial", "Arial Narrow"};
  q->colors = {0x00FFFF, 0xFFFF00, 0xFFFFFF, 0xB4FFFF, 0x00FF00};
  q->colorList1 = {0xFFFF00, 0xFFFFFF};
  if (!second) q->colorList2 = {0xB4FFFF, 0x8CFFBE, 0xFFFFD2, 0xD7D7D7, 0xE6DCFA, 0xDCBEC8, 0xAAC8FA};
  q->montageBackground = 0xC00000;
  auto entry = std::make_shared<LayoutStockInput>(20);
  entry->controlId = 1400;
  entry->colorScheme = 3;
  entry->style = 1;
  entry->rect = RECT{0, 0, LayoutPx(100), LayoutPx(26)};
  if (!second) {
    // The inset is 3 device pixels at any resolution, as it does not go through LayoutPx.
    entry->rect.left += 3;
    entry->rect.right -= 3;
    entry->rect.bottom -= 3;
    entry->background = 0xA1B99C;
    entry->color1 = 0xC0C0C0;
    entry->fontFace = "NBFont";
    entry->fontSize = LayoutPx(15);
    // Only the level 1 window has the entry among its children, from which InstantiateLayoutWindow
    // makes child windows. "Quote2" carries it in symbolEntry alone.
    q->children.push_back(entry);
  } else {
    entry->background = 0;
    entry->color1 = 0xC0C0C0;
    entry->color2 = 0xDCFFDC;
    entry->fontFace = "Arial";
    entry->fontSize = LayoutPx(13);
  }
  // For level 1 this is the same object as the child above, so a change through either one shows
  // in both.
  q->symbolEntry = entry;
  if (!second) BuildLevel1Look(*q);
  q->menuCommandId = 3081;
  q->picture = MakeNamedPic("L2Pic");
  // Both quote windows take their limit from the same setting, despite its level 2 name.
  q->windowCountLimit = Limit(config, &QVConfigSettings::MaxLimitLevel2s);
  return q;
}

}  // namespace nbui::frame
