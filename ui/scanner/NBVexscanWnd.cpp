/*
 * Builds the "Vex Scan" grid window: a slice of a live ranking that a sort object computes on the
 * sorter's strand, while this code runs on the window's thread. A change of settings, columns or
 * position leads to StartUpdate, whose delayed task runs Apply; that turns the stored filter and
 * the sort columns into an operator and creates or updates the sort. The sort answers with update
 * messages, which HandleMessage turns into wanted and unwanted rows. The scroll position belongs
 * to the window, not to the grid, because the grid holds just the visible part of the ranking. In
 * scroll-best mode the sort keeps a single row, and a list of successive leaders takes the place
 * of the slice. No sort exists until the columns are loaded, since SetUpTopSymbol makes the first
 * call to Apply.
 */
#include "ui/scanner/NBVexscanWnd.h"

#include <algorithm>
#include <new>
#include <sstream>

#include "Business/Application.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/quotes/ServiceQuote.h"
#include "Business/sorter/MarketSorter.h"
#include "commands/QVConfigCommands.h"
#include "commands/QVPermissions.h"
#include "commands/WindowCommand.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigTest.h"
#include "net/InternalMessages.h"
#include "platform/gui/Clipboard.h"
#include "runtime/NBThread.h"
#include "ui/controls/NBScrollBar.h"
#include "ui/frame/base/CommandKeyPageMaker.h"
#include "ui/frame/groups/Group.h"
#include "ui/grid/ColumnedListBox.h"
#include "ui/grid/QVColumnedWnd2Impl.h"
#include "ui/grid/rowlayout/SymbolRowCatalogue.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"
#include "ui/scanner/ScannerColumnCodes.h"
#include "ui/scanner/VexscanFilterPage.h"
#include "ui/frame/main/LayoutKinds.h"

using nbrt::Message;
using nbrt::Observer;
using nbrt::attachment;
using nbrt::ObserverSet;

using nbui::frame::CommandKeyPageMaker;
using nbui::frame::Group;
using nbui::frame::GroupManager;
using nbui::frame::Layout;
using nbui::frame::QVWnd;
using nbui::frame::SetLayoutTypeMaker;
using nbui::frame::SettingsPageList;

using nbui::grid::COL_ADJUSTFLAG;
using nbui::grid::COL_ASK_L1;
using nbui::grid::COL_ASK_L1_C;
using nbui::grid::COL_BIDTICK;
using nbui::grid::COL_BIDTICKSTRING;
using nbui::grid::COL_BID_L1;
using nbui::grid::COL_BID_L1_C;
using nbui::grid::COL_BORROWABLE;
using nbui::grid::COL_CALLPUT;
using nbui::grid::COL_CHANGE;
using nbui::grid::COL_CHANGE_CLOSE;
using nbui::grid::COL_CHANGE_GAP;
using nbui::grid::COL_CHANGE_GAP_ASK;
using nbui::grid::COL_CHANGE_GAP_BID;
using nbui::grid::COL_CHANGE_HIGH;
using nbui::grid::COL_CHANGE_LOW;
using nbui::grid::COL_CHANGE_OPEN;
using nbui::grid::COL_CHANGE_OPEN_L1;
using nbui::grid::COL_CHANGE_PERCENT_CLOSE;
using nbui::grid::COL_CHANGE_PERCENT_GAP;
using nbui::grid::COL_CHANGE_PERCENT_HIGH;
using nbui::grid::COL_CHANGE_PERCENT_LOW;
using nbui::grid::COL_CHANGE_PERCENT_OPEN;
using nbui::grid::COL_CHANGE_PERCENT_OPEN_L1;
using nbui::grid::COL_CHANGE_PERCENT_PRIMARY_OPEN;
using nbui::grid::COL_CHANGE_PERCENT_TODAYS_CLOSE;
using nbui::grid::COL_CHANGE_PRIMARY_OPEN;
using nbui::grid::COL_CHANGE_TODAYS_CLOSE;
using nbui::grid::COL_CONTRACTSIZE;
using nbui::grid::COL_CONTRACTTYPE;
using nbui::grid::COL_DAYS;
using nbui::grid::COL_EXCHANGE;
using nbui::grid::COL_EXPIRATION;
using nbui::grid::COL_EXPIRATIONTYPE;
using nbui::grid::COL_HIGH;
using nbui::grid::COL_HIGH_C;
using nbui::grid::COL_HIGH_L1;
using nbui::grid::COL_HIGH_L1_C;
using nbui::grid::COL_INSIDE_ASK;
using nbui::grid::COL_INSIDE_ASK_C;
using nbui::grid::COL_INSIDE_BID;
using nbui::grid::COL_INSIDE_BID_C;
using nbui::grid::COL_INSIDE_MID;
using nbui::grid::COL_INSIDE_MID_C;
using nbui::grid::COL_INTHEMONEY;
using nbui::grid::COL_INTRINSIC_VALUE;
using nbui::grid::COL_L1_LASTTIME;
using nbui::grid::COL_L1_TIME;
using nbui::grid::COL_LAST_TRADE_PRICE;
using nbui::grid::COL_LAST_TRADE_PRICE_C;
using nbui::grid::COL_LAST_TRADE_PRICE_L1;
using nbui::grid::COL_LAST_TRADE_PRICE_L1_C;
using nbui::grid::COL_LAST_TRADE_SIZE;
using nbui::grid::COL_LAST_TRADE_SIZE_C;
using nbui::grid::COL_LAST_TRADE_TIME;
using nbui::grid::COL_LAST_TRADE_TIME_C;
using nbui::grid::COL_LOW;
using nbui::grid::COL_LOW_C;
using nbui::grid::COL_LOW_L1;
using nbui::grid::COL_LOW_L1_C;
using nbui::grid::COL_MARGIN_REQUIREMENT;
using nbui::grid::COL_MID_L1;
using nbui::grid::COL_MID_L1_C;
using nbui::grid::COL_OPENINTEREST;
using nbui::grid::COL_OPTIONSTYLE;
using nbui::grid::COL_OPT_DESC;
using nbui::grid::COL_PERCVOL30AVG;
using nbui::grid::COL_PREMIUM;
using nbui::grid::COL_PREMIUMMULTIPLIER;
using nbui::grid::COL_PREVOPENINTEREST;
using nbui::grid::COL_PREVVOLUMESHARES;
using nbui::grid::COL_PRIMARY_GAP;
using nbui::grid::COL_PRIMARY_GAP_ASK;
using nbui::grid::COL_PRIMARY_GAP_BID;
using nbui::grid::COL_PRIMARY_GAP_PERCENT;
using nbui::grid::COL_SPREAD;
using nbui::grid::COL_STRIKE;
using nbui::grid::COL_SYMBOL;
using nbui::grid::COL_TIME_HIGH_PRICE;
using nbui::grid::COL_TIME_LOW_PRICE;
using nbui::grid::COL_TIME_NET_CHANGE;
using nbui::grid::COL_TIME_NEW_HL;
using nbui::grid::COL_TIME_PERC_CHANGE;
using nbui::grid::COL_TIME_PRICE_RANGE;
using nbui::grid::COL_TIME_VALUE;
using nbui::grid::COL_TIME_VOLUME;
using nbui::grid::COL_TRADETICK;
using nbui::grid::COL_TRADETICKSTRING;
using nbui::grid::COL_UNDERLIER_CLOSE;
using nbui::grid::COL_UNDERLIER_VALUE;
using nbui::grid::COL_UNDERLYING;
using nbui::grid::COL_VOLUME;
using nbui::grid::COL_VOLUME_C;
using nbui::grid::COL_VOLUME_L1;
using nbui::grid::COL_VOLUME_L1_C;
using nbui::grid::ColumnCatalogue;
using nbui::grid::ColumnDef;
using nbui::grid::ColumnIDPtr;
using nbui::grid::ColumnSpec;
using nbui::grid::ColumnedListBox;
using nbui::grid::QVColumnedWnd2;
using nbui::grid::RowPtr;
namespace SymbolRowCategories = nbui::grid::SymbolRowCategories;
namespace SymbolRowLayoutDetails = nbui::grid::SymbolRowLayoutDetails;
namespace SymbolRowTexts = nbui::grid::SymbolRowTexts;
using nbconfig::QVConfig;
using nbconfig::ValueLong;
using plat::CMenu;
using plat::CWnd;
using plat::MF_CHECKED;
using plat::MF_GRAYED;
using plat::MF_SEPARATOR;
using plat::MF_STRING;
using plat::SB_BOTTOM;
using plat::SB_LINEDOWN;
using plat::SB_LINEUP;
using plat::SB_PAGEDOWN;
using plat::SB_PAGEUP;
using plat::SB_THUMBPOSITION;
using plat::SB_THUMBTRACK;
using plat::SB_TOP;
using plat::SCROLLINFO;
using plat::SIF_ALL;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbui::controls::NBScrollBar;
using nbcommands::QVConfigCommands;
using nbcommands::QVPermissions;
using nbcommands::WindowCommand;
using nbbusiness::Application;
using nbrt::ObserverQueue;
using nbrt::ObserverSlot;
namespace InternalMessages = nbnet::InternalMessages;

using nbrt::NBThread;
using nbrt::StrandPtr;

namespace nbui::scanner {

namespace nb_adt = nbcommon::nb_adt;

using nbsecmaster::Summary;
using nbsecmaster::SummaryData;

using nbsorter::DefaultScannerMarkets;
using nbsorter::IsMarketCodePermitted;
using nbsorter::MakeSortComparator;
using nbsorter::MarketSorter;
using nbsorter::PartialOrder;
using nbsorter::SC_CombinedComparitor;
using nbsorter::ScannerMarketName;
using nbsorter::SorterComparatorPtr;
namespace SorterMessages = nbsorter::SorterMessages;
using nbsorter::VexscanFilter;
using nbsorter::VexscanSortObject;
using nbsorter::VexscanSortOperator;

NB_WINDOW_KIND(NBVexscanWnd)

namespace {
// The unique command name is made for this group and the command is registered in it, so both
// calls must use the same number.
constexpr int kTopSymbolGroup = 0;

// Gives null for a null configuration; SetUpTopSymbol then goes on without a place to register its
// command.
QVConfigCommands* CommandsOf(QVConfig* config) {
  return config ? static_cast<QVConfigCommands*>(config->Commands()) : nullptr;
}

bool PutOnClipboard(const std::string& text) { return plat::SetClipboardText(text); }

// Orders other than less and greater give 0, so CompareRows falls back to the base class's
// comparison for them.
int Sign(PartialOrder o) {
  if (o == PartialOrder::kLess) return -1;
  if (o == PartialOrder::kGreater) return 1;
  return 0;
}

// A time frame of -1 is the whole day and gives "Day"; 5 gives "5". The comparators and the row
// container both get their span from here, which keeps the ranking and the shown cells on the same
// period.
std::string TimeSpanText(int32_t timeFrame) { return timeFrame == -1 ? "Day" : std::to_string(timeFrame); }

// Position columns follow the account the sorter's application follows.
SorterComparatorPtr Make(MarketSorter* sorter, int32_t code, bool ascending, std::string argument) {
  // Without a sorter the comparator is made with no followed account. The result can be null for a
  // column that cannot be ranked, so callers test it before use.
  return SorterComparatorPtr(MakeSortComparator(code, ascending, std::move(argument), sorter ? sorter->Followed() : nullptr));
}

}  // namespace

// Both ends belong to the range: 87 and 121 are position columns, 86 and 122 are not. Saving to a
// file uses this to decide which texts must wait for the window's thread.
bool IsPositionColumnCode(int32_t code) { return code >= 87 && code <= 121; }

// Without a session both members stay empty, and MakeSort then returns early because there is no
// strand to run on.
VexscanSorting VexscanSorting::OfSession(Application* session) {
  if (!session) return {};
  return {session->RootMarketSorter(), session->MarketSortStrand()};
}

// ---- Layout.

LayoutVexscan::LayoutVexscan(QVConfig* config) {
  windowKind = NBVexscanWndKind();
  creator = NewNBVexscanWnd;
  SymbolRowLayoutDetails::Init();
  ColumnCatalogue::AddSymbolRowColumns(*this);
  // The order matters: the full symbol-row set is added first, then these ids are taken out, then
  // the table below puts its own entries in. The two columns for today's close are in both lists,
  // so erasing after the table was applied would lose them.
  for (const ColumnIDPtr* id :
       {&COL_LAST_TRADE_PRICE, &COL_LAST_TRADE_SIZE, &COL_LAST_TRADE_TIME, &COL_TRADETICK, &COL_TRADETICKSTRING,
        &COL_BIDTICK, &COL_BIDTICKSTRING, &COL_EXCHANGE, &COL_CHANGE, &COL_CHANGE_OPEN, &COL_CHANGE_CLOSE,
        &COL_CHANGE_LOW, &COL_CHANGE_HIGH, &COL_CHANGE_PERCENT_OPEN, &COL_CHANGE_PERCENT_CLOSE,
        &COL_CHANGE_PERCENT_LOW, &COL_CHANGE_PERCENT_HIGH, &COL_INSIDE_BID, &COL_INSIDE_ASK, &COL_INSIDE_MID,
        &COL_CHANGE_TODAYS_CLOSE, &COL_CHANGE_PERCENT_TODAYS_CLOSE, &COL_LAST_TRADE_PRICE_C, &COL_LAST_TRADE_SIZE_C,
        &COL_LAST_TRADE_TIME_C, &COL_HIGH, &COL_HIGH_C, &COL_LOW, &COL_LOW_C, &COL_VOLUME, &COL_VOLUME_C,
        &COL_INSIDE_BID_C, &COL_INSIDE_ASK_C, &COL_INSIDE_MID_C, &COL_UNDERLYING, &COL_CALLPUT, &COL_STRIKE,
        &COL_CONTRACTSIZE, &COL_OPTIONSTYLE, &COL_ADJUSTFLAG, &COL_EXPIRATION, &COL_OPENINTEREST,
        &COL_PREVOPENINTEREST, &COL_DAYS, &COL_UNDERLIER_VALUE, &COL_UNDERLIER_CLOSE, &COL_INTRINSIC_VALUE,
        &COL_TIME_VALUE, &COL_PREMIUM, &COL_INTHEMONEY, &COL_PREMIUMMULTIPLIER, &COL_CONTRACTTYPE,
        &COL_EXPIRATIONTYPE, &COL_OPT_DESC, &COL_PREVVOLUMESHARES})
    catalogue.erase(*id);
  columnSets.erase("Options");
  // A missing configuration counts as not being in test mode, so the two columns are withheld then
  // as well.
  if (!config || !config->Test().TestMode.value) {
    catalogue.erase(COL_MARGIN_REQUIREMENT);
    catalogue.erase(COL_BORROWABLE);
  }
  const std::string& l1 = SymbolRowCategories::Level1;
  const std::string& l1c = SymbolRowCategories::Level1Colorized;
  const struct {
    const std::string* category;
    const char* caption;
    const ColumnIDPtr* id;
    double width;
    // Entries that leave out the fifth value get 0 here; the two time columns name a permission.
    int32_t permission = 0;
  } added[] = {
      {&l1, "Last Price", &COL_LAST_TRADE_PRICE_L1, 90},
      {&l1, "High", &COL_HIGH_L1, 90},
      {&l1, "Low", &COL_LOW_L1, 90},
      {&l1, "Volume", &COL_VOLUME_L1, 90},
      // The two time columns are offered in test mode only.
      {&l1, "L1 Time", &COL_L1_TIME, 75, QVPermissions::kTestMode},
      {&l1, "L1 Last Time", &COL_L1_LASTTIME, 75, QVPermissions::kTestMode},
      {&l1, "Ask", &COL_ASK_L1, 90},
      {&l1, "Bid", &COL_BID_L1, 90},
      {&l1, "Spread", &COL_SPREAD, 90},
      {&l1, "% Vol 30 Day", &COL_PERCVOL30AVG, 90},
      {&l1, "Mid", &COL_MID_L1, 90},
      {&l1, "Gap", &COL_CHANGE_GAP, 75},
      {&l1, "% Gap", &COL_CHANGE_PERCENT_GAP, 75},
      {&l1, "Gap Bid", &COL_CHANGE_GAP_BID, 75},
      {&l1, "Gap Ask", &COL_CHANGE_GAP_ASK, 75},
      {&l1, "+/- From Primary Open", &COL_CHANGE_PRIMARY_OPEN, 75},
      {&l1, "% From Primary Open", &COL_CHANGE_PERCENT_PRIMARY_OPEN, 75},
      {&l1, "+/- From Today's Close", &COL_CHANGE_TODAYS_CLOSE, 75},
      {&l1, "% From Today's Close", &COL_CHANGE_PERCENT_TODAYS_CLOSE, 75},
      {&l1, "Primary Gap", &COL_PRIMARY_GAP, 75},
      {&l1, "Primary Gap %", &COL_PRIMARY_GAP_PERCENT, 75},
      {&l1, "Primary Gap Bid", &COL_PRIMARY_GAP_BID, 75},
      {&l1, "Primary Gap Ask", &COL_PRIMARY_GAP_ASK, 75},
      {&l1, "Change Open", &COL_CHANGE_OPEN_L1, 90},
      {&l1, "Change % Open", &COL_CHANGE_PERCENT_OPEN_L1, 90},
      {&l1c, "Last Price (Colorized)", &COL_LAST_TRADE_PRICE_L1_C, 90},
      {&l1c, "High (Colorized)", &COL_HIGH_L1_C, 90},
      {&l1c, "Low (Colorized)", &COL_LOW_L1_C, 90},
      {&l1c, "Bid (Colorized)", &COL_BID_L1_C, 90},
      {&l1c, "Ask (Colorized)", &COL_ASK_L1_C, 90},
      {&l1c, "Volume (Colorized)", &COL_VOLUME_L1_C, 90},
      {&l1c, "Mid (Colorized)", &COL_MID_L1_C, 90},
  };
  for (const auto& a : added) {
    // Assigning through the index replaces an entry that already has this id, so caption, width
    // and category come from the table above whatever the shared set held.
    ColumnDef& def = catalogue[*a.id] = ColumnDef(*a.id, a.caption, a.width, *a.category);
    def.permission = a.permission;
  }
  // A column with this argument has no period of its own: Apply puts the filter's time frame in
  // its place, so changing the filter changes what these columns rank by without touching the
  // column set.
  const auto timeColumn = [](const ColumnIDPtr& base) { return base->WithArgument(SymbolRowTexts::Default); };
  // Mend: each column wide enough for its whole caption (and the sort mark) in the header
  // font; at the narrower widths first given the captions were cut at both ends.
  columnSets["Default"] = {
      ColumnSpec(COL_SYMBOL, "Symbol", 72, 1),
      ColumnSpec(timeColumn(COL_TIME_VOLUME), "Volume:Default", 90, 2),
      ColumnSpec(timeColumn(COL_TIME_NET_CHANGE), "Net Change:Default", 95, 1),
      ColumnSpec(COL_LAST_TRADE_PRICE_L1, "Last Price", 90, 1),
      ColumnSpec(timeColumn(COL_TIME_PERC_CHANGE), "% Change:Default", 90, 1),
      ColumnSpec(timeColumn(COL_TIME_PRICE_RANGE), "Price Range:Default", 100, 1),
      ColumnSpec(timeColumn(COL_TIME_LOW_PRICE), "Low Price:Default", 90, 1),
      ColumnSpec(timeColumn(COL_TIME_HIGH_PRICE), "High Price:Default", 95, 1),
      ColumnSpec(timeColumn(COL_TIME_NEW_HL), "Breaking H/L:Default", 105, 1),
  };
  defaultCategory = l1;
  listFontName = "Arial";
  listFontSize = 9;
  // Rows are chosen by the mouse; the window drives the vertical bar over the whole ranking.
  columnFlag = true;
  verticalScroll = kScrollAlways;
}

QVWnd* NewNBVexscanWnd(nbui::frame::WindowContext& context) {
  // Returns null when the window object's memory cannot be had, so the caller has to test the
  // result.
  return new (std::nothrow) NBVexscanWnd(context, VexscanSorting::OfSession(context.Session()));
}

void InstallVexscanWnd() {
  // A maker is registered rather than a finished layout, so the test mode setting is read when a
  // layout is built, from the configuration handed in then.
  SetLayoutTypeMaker("Vex Scan", [](QVConfig* config) { return std::make_shared<LayoutVexscan>(config); });
}

// ---- Implementation.

ValueVexscanFilter::ValueVexscanFilter(nbconfig::ConfigHandle config)
    : ValueAtomic(VexscanFilter(nbsorter::ScannerRightsOf(config.Get()))), config_(std::move(config)) {}

const nbconfig::QVConfigRights* ValueVexscanFilter::Rights() const { return nbsorter::ScannerRightsOf(config_.Get()); }

// The value is written directly and OnChanged is called with the copy taken before, so the change
// is reported even when the text reads as an equal filter. SetText goes through Set instead.
void ValueVexscanFilter::LoadText(std::string_view text) {
  VexscanFilter old = value;
  value = nbsorter::ReadFilterText(text, Rights());
  OnChanged(old, true);
}

void ValueVexscanFilter::SetText(std::string_view text) { Set(nbsorter::ReadFilterText(text, Rights()), true); }

// The row container reads the handed sorter before the pair is moved into the member. Members are
// initialised in the order the class declares them, so that order has to keep the configuration
// value ahead of the applied filter, and the rows ahead of the sorting pair.
NBVexscanWndImpl::NBVexscanWndImpl(NBVexscanWnd* w, VexscanSorting handed)
    : window(w),
      NBF(w->HandedConfig()),
      applied(std::make_shared<VexscanFilter>(NBF.Rights())),
      rows(std::make_shared<VexscanRowContainer>(handed.sorter, w->Context().MarketData(), w->Context().Session(),
                                                 w->Config())),
      sorting(std::move(handed)),
      applyTask([this] { Apply(false); }) {}

NBVexscanWndImpl::~NBVexscanWndImpl() {
  ReleaseSort();
  best.clear();
}

// Detaches the window from the sort's observer set before letting go of it, because after the
// reset there is no pointer left to reach that set. Without a sort it does nothing, so it can be
// called twice, as happens when the window is destroyed.
void NBVexscanWndImpl::ReleaseSort() {
  if (sort && window) sort->Set()->RemoveAll(window->Slot());
  sort.reset();
}

// Expects that no sort is held: Apply releases the old one first or comes here when there is none.
// Without a strand, or when creation fails, the window stays without a sort and the next Apply
// tries again.
void NBVexscanWndImpl::MakeSort(const VexscanSortOperator& op, int32_t rowCount, int32_t first) {
  // The member sorter is set once the columns are loaded; until then the one handed over at
  // construction stands in.
  MarketSorter* s = sorter ? sorter : sorting.sorter;
  const StrandPtr& strand = sorting.strand;
  if (!strand) return;
  // Elements and messages come from the memory group of the window's thread.
  NBThread* here = NBThread::CurrentIfAny();
  sort = VexscanSortObject::Create(op, rowCount, first, strand, here ? here->Group() : nullptr);
  if (!sort) return;
  // The window is attached before the elements are added, so it is already an observer when the
  // ranking starts to fill.
  sort->Attach(window, {ObserverSet::kAll});
  if (s) sort->AddMarketSummaryElements(s);
}

// Brings the sort in line with the stored filter, the sort columns and the scroll position. It
// first rebuilds the comparator if something it depends on has changed, then merges the excluded
// symbols, and last picks the lightest request that does the job. With force set it rebuilds and
// sends even when nothing differs.
void NBVexscanWndImpl::Apply(bool force) {
  MarketSorter* followedBy = sorter ? sorter : sorting.sorter;
  // The sort operator shares the applied filter with the strand, so edits go into this fresh copy,
  // which replaces the applied one further down. Changing the shared object in place would alter
  // it while the strand may be reading it.
  auto filter = std::make_shared<VexscanFilter>(NBF.value);
  visibleCount = window->LinesThatFit();
  // The window may have become shorter since the last run, and the list of leaders must not hold
  // more rows than fit.
  if (filter->scrollBest != 0) ShrinkBest(static_cast<size_t>(visibleCount));
  const std::vector<ColumnSpec> specs = window->GridImpl().SortColumns();
  bool changed = false;
  // These three filter settings feed the choice or the argument of the comparators. Other filter
  // changes, such as markets or excluded symbols, leave the comparator and the scroll position
  // alone and are caught by the comparison with the applied filter below.
  if (force || !(specs == appliedSortColumns) || filter->timeFrame != applied->timeFrame ||
      filter->highLowMode != applied->highLowMode || filter->newHighsLowsOnly != applied->newHighsLowsOnly) {
    const std::string span = TimeSpanText(filter->timeFrame);
    std::string argument = span;
    unsortedSortColumns.clear();
    std::vector<SorterComparatorPtr> list;
    bool tieAscending = true;
    for (const ColumnSpec& spec : specs) {
      if (!spec.id) continue;
      // With a time frame of 5, a column marked as default ranks by "5", while a column with its
      // own argument "10" keeps "10".
      argument = spec.id->GetArgument() == SymbolRowTexts::Default ? span : spec.id->GetArgument();
      const ColumnIDPtr base = spec.id->GetBase();
      SorterComparatorPtr c = Make(followedBy, ColumnCodeFor(base.get()), spec.sort == 0, argument);
      if (!c) {
        // A column without a comparator cannot take part in the ranking; it is set aside here and
        // the remaining columns still rank.
        unsortedSortColumns.push_back(spec);
        continue;
      }
      const int32_t tie = c->TieBreakCode();
      // Tie-break codes 19 and 51 are used in descending order whatever the column's direction;
      // other codes follow the column. The value is overwritten on each pass, so the last column
      // that has a comparator decides it.
      tieAscending = tie == 19 || tie == 51 ? false : spec.sort == 0;
      list.push_back(std::move(c));
    }
    combined.reset();
    if (list.empty()) {
      // With no usable sort column the filter picks the ranking: high-low mode 0 gives code 1
      // ascending, new highs and lows give code 51 descending over the time span, and the other
      // high-low settings give code 19 descending.
      if (filter->highLowMode == 0)
        comparator = Make(followedBy, 1, true, "");
      else if (filter->newHighsLowsOnly)
        comparator = Make(followedBy, 51, false, argument);
      else
        comparator = Make(followedBy, 19, false, "");
    } else {
      combined = std::make_shared<SC_CombinedComparitor>();
      // At most five columns are combined, in the order of the sort columns, and one tie-break
      // goes in after them. Seven sortable columns thus give five comparators and the tie-break,
      // six in total.
      for (size_t i = 0; i < list.size() && i < 5; ++i) combined->Add(list[i]);
      if (SorterComparatorPtr tie = Make(followedBy, list.back()->TieBreakCode(), tieAscending, argument)) combined->Add(tie);
      comparator = combined;
    }
    // A new order makes the old position meaningless, so the view returns to the top. Both values
    // are reset because the window's position is copied into the index again below.
    topIndex = 0;
    window->position = 0;
    changed = true;
    appliedSortColumns = specs;
  }
  // The window's own list of excluded symbols wins over the one inside the filter. The result is
  // read back from the filter and stored in both values, so the next run finds them equal and does
  // not report a change again.
  if (EXCL.value != filter->excludedSymbols) {
    filter->SetExcludedSymbols(EXCL.value);
    NBF.Set(*filter, true);
    EXCL.Set(filter->excludedSymbols, true);
    changed = true;
  }
  if (!(*filter == *applied)) {
    applied = filter;
    changed = true;
  }
  topIndex = window->position;
  const VexscanSortOperator op{comparator, applied};
  // Scroll-best mode asks for a single row at position 0, so each change of leader arrives as one
  // added symbol. The sort is replaced here rather than updated, and only when something changed
  // or the call is forced.
  if (applied->scrollBest != 0) {
    if (changed || force) {
      topIndex = 0;
      window->position = 0;
      ClearBestIfOverfull();
      rows->DropAll(true);
      rows->ScheduleUpdate();
      ReleaseSort();
      MakeSort(op, 1, 0);
    }
  } else if (sort) {
    // A changed filter or order needs a full update; a mere scroll or resize sends the new range
    // alone. Moving from position 0 to 3 with 20 visible lines sends the range (20, 3). When
    // neither differs from what was last sent, nothing goes to the strand.
    if (changed || force)
      sort->UpdateSort(op, visibleCount, topIndex);
    else if (visibleCount != lastSentVisible || topIndex != lastSentTop)
      sort->UpdateSortRange(visibleCount, topIndex);
  } else {
    MakeSort(op, visibleCount, topIndex);
  }
  lastSentVisible = visibleCount;
  lastSentTop = topIndex;
  // The bar's page size depends on the visible count taken above, so it is refreshed even when
  // nothing was sent. It is skipped while the bar has no window.
  if (NBScrollBar* bar = window->GridImpl().vScroll.get(); bar && bar->GetSafeHwnd()) {
    SCROLLINFO info = window->GetVScrollInfo();
    bar->SetScrollInfo(&info, TRUE);
    bar->Invalidate(FALSE);
  }
}

// The test keeps a symbol that is no longer wanted, for instance after a general drop of rows,
// from being unwanted a second time.
void NBVexscanWndImpl::Release(const RowPtr& row) {
  if (rows->IsWanted(row->symbol)) rows->Unwant(row->symbol);
}

// Puts a new leader at the front of the list. A symbol not yet wanted gets a row, and the oldest
// entry gives way when the list is full; a symbol already listed moves to the front. With three
// visible lines and C, B, A in the list, pushing D releases A and leaves D, C, B with ranks 3, 2,
// 1.
void NBVexscanWndImpl::PushBest(const std::string& symbol) {
  if (!rows->IsWanted(symbol)) {
    RowPtr row = rows->GetRow(symbol);
    // The test for an empty list matters before the first call to Apply, when the visible count
    // may still be 0 and there is no last row to remove.
    if (static_cast<int32_t>(best.size()) >= visibleCount && !best.empty()) {
      Release(best.back());
      best.pop_back();
    }
    best.push_front(row);
  } else {
    auto it = std::find_if(best.begin(), best.end(), [&](const RowPtr& r) { return r->symbol == symbol; });
    if (it != best.end() && it != best.begin()) {
      // The row is copied before the erase, because the iterator and the element it points to are
      // gone afterwards.
      RowPtr row = *it;
      best.erase(it);
      best.push_front(row);
    }
  }
  // Ranks count down from the visible count, so the newest leader has the highest one. CompareRows
  // relies on this to show the list from either end.
  int32_t rank = visibleCount;
  for (const RowPtr& row : best) {
    row->newest = false;
    row->rank = rank--;
  }
  if (!best.empty()) best.front()->newest = true;
}

// Keeps the newest entries, which stand at the front, and releases the rest. Releasing has to come
// before the erase, while the rows can still be reached through the list.
void NBVexscanWndImpl::ShrinkBest(size_t count) {
  if (count >= best.size()) return;
  for (size_t i = count; i < best.size(); ++i) Release(best[i]);
  best.erase(best.begin() + static_cast<std::ptrdiff_t>(count), best.end());
  rows->Update();
}

// A list that exactly fills the window is kept; one longer than that is emptied as a whole, not
// trimmed.
void NBVexscanWndImpl::ClearBestIfOverfull() {
  if (static_cast<int32_t>(best.size()) <= visibleCount) return;
  for (const RowPtr& row : best) Release(row);
  best.clear();
}

// ---- Window.

NBVexscanWnd::NBVexscanWnd(const nbui::frame::WindowContext& context, VexscanSorting sorting)
    : nbui::grid::QVColumnedWnd2(context), impl(std::make_unique<NBVexscanWndImpl>(this, std::move(sorting))) {
  SetKeepScrollPosition(true);
}

NBVexscanWnd::~NBVexscanWnd() {
  // The command's action captures this window, and the command was also handed to the
  // configuration's registry, so it is switched off before the window goes away.
  if (impl->topSymbolCommand) {
    impl->topSymbolCommand->SetActive(false);
    impl->topSymbolCommand->SetDescription("");
  }
  scannerEvents_ = attachment();
  // The sort is detached while the window is still a complete observer. The row container loses
  // the child that SetUpTopSymbol added, and both steps need the implementation object, which is
  // destroyed after them.
  impl->ReleaseSort();
  impl->rows->RemoveChild(this);
  impl.reset();
  layout.reset();
}

bool NBVexscanWnd::Create(std::shared_ptr<Layout> l) {
  // The cast is allowed because the type was checked just before. A layout of another kind still
  // goes to the base class, and GetLayout then answers with the base's.
  if (l && nb_adt::is<LayoutVexscan>(*l)) layout = std::static_pointer_cast<LayoutVexscan>(l);
  AddEntry("NBF", &impl->NBF, 0);
  AddEntry("EXCL", &impl->EXCL, 0);
  // The default filter depends on the rights of this window's configuration, so it is worked out
  // here and becomes both the default and the current value. Values are set only where they
  // differ, which avoids reporting a change that is none.
  const VexscanFilter defaults(impl->NBF.Rights());
  if (!(defaults == impl->NBF.defaultValue)) impl->NBF.defaultValue = defaults;
  if (!(impl->NBF.value == defaults)) impl->NBF.Set(defaults, true);
  if (!impl->EXCL.value.empty()) impl->EXCL.Set({}, true);
  AddEntry("CMD", &impl->CMD, 2);
  return QVColumnedWnd2::Create(std::move(l));
}

std::shared_ptr<Layout> NBVexscanWnd::GetLayout() {
  if (layout) return layout;
  return QVColumnedWnd2::GetLayout();
}

void NBVexscanWnd::LoadColumns() {
  // The base class loads the columns first, because the set-up that follows reads the shown and
  // the sort columns from the grid.
  QVColumnedWnd2::LoadColumns();
  SetUpTopSymbol();
}

void NBVexscanWnd::OnInitialized() {
  QVColumnedWnd2::OnInitialized();
  // A new window has no saved settings to load its columns from.
  if (!columnsLoaded_) LoadColumns();
}

// Despite its name this completes the whole start: it registers the top symbol command, merges the
// excluded symbols, creates the first sort and subscribes to the scanner service. The flag is
// raised first so that a second call, from loading columns again, does nothing.
void NBVexscanWnd::SetUpTopSymbol() {
  if (columnsLoaded_) return;
  columnsLoaded_ = true;
  impl->rows->AddChild(this);
  QVConfigCommands* section = CommandsOf(Config());
  // A name is made only when none is stored, so a window restored with its command name keeps the
  // key bound to that name.
  if (impl->CMD.value.empty() && section) impl->CMD.Set(WindowCommand::MakeUniqueName(*section, kTopSymbolGroup), true);
  if (!impl->CMD.value.empty()) {
    impl->topSymbolCommand = std::make_shared<WindowCommand>(impl->CMD.value, [this] { RequestTopSymbol(); });
    impl->topSymbolCommand->SetDescription(GetMemberName());
    if (section) WindowCommand::Register(*section, kTopSymbolGroup, impl->topSymbolCommand);
  }
  CreateFocusCommand();
  // Filter and exclusion list are made equal before the first Apply, with the window's own list as
  // the source, so that run has no difference to resolve.
  VexscanFilter copy = impl->NBF.value;
  copy.SetExcludedSymbols(impl->EXCL.value);
  impl->NBF.Set(copy, true);
  impl->EXCL.Set(copy.excludedSymbols, true);
  impl->applied = std::make_shared<VexscanFilter>(copy);
  impl->sorter = impl->sorting.sorter;
  // The container learns the shown columns before the forced Apply can bring in the first rows.
  impl->rows->SetShownColumns(GridImpl().shownIds);
  impl->Apply(true);
  // Neither the session nor its scanner service is touched during shutdown. The subscription lives
  // as long as the member that holds it, which the destructor clears.
  if (!Application::IsShuttingDown())
    if (Application* app = Context().Session(); app && app->ScannerService())
      scannerEvents_ = app->ScannerService()->InternalSubscription(this);
}

// Builds the caption from rights, markets, time span and mode. With the full right, no default
// market missing, a time frame of 5 and scroll-best mode 1 it reads "Vex Scan Full: Default = 5
// minutes Scrolling Best".
std::string NBVexscanWnd::TitleText() const {
  std::string title = "Vex Scan ";
  const VexscanFilter& f = impl->NBF.value;
  QVConfig* config = Config();
  if (config && config->Rights().UserRightsMarketSummaryFull.value) {
    title += "Full: ";
  } else if (config) {
    title += config->Rights().ScannerSymbolListRight.value;
    if (!config->Rights().ScannerSymbolListRightUser.value.empty())
      title += ";" + config->Rights().ScannerSymbolListRightUser.value;
    title += ": ";
  }
  const nbconfig::QVConfigRights* rights = nbsorter::ScannerRightsOf(config);
  const std::set<int32_t> all = DefaultScannerMarkets(rights);
  // Markets are named only when the filter lacks at least one of the defaults, and then only those
  // the rights permit; a complete set would just lengthen the title.
  const bool missing = std::any_of(all.begin(), all.end(), [&](int32_t code) { return !f.markets.count(code); });
  if (missing)
    for (int32_t code : f.markets)
      if (IsMarketCodePermitted(rights, code)) title += ScannerMarketName(rights, code) + ", ";
  title += "Default = ";
  title += f.timeFrame == -1 ? std::string("Day") : std::to_string(f.timeFrame) + " minutes";
  if (f.scrollBest == 1 || f.scrollBest == 2) title += " Scrolling Best";
  return title;
}

void NBVexscanWnd::UpdateWnd() {
  SetCaption(TitleText());
  // The value is skipped when it is absent or of another type. It is compared before being set, so
  // repeated updates of the window do not report a change each time.
  if (auto* scv = dynamic_cast<ValueLong*>(FindValue("SCV"))) {
    const int32_t want = ScrollMode() == 0 ? 2 : 0;
    if (scv->value != want) scv->Set(want, true);
  }
  QVColumnedWnd2::UpdateWnd();
  const auto& shown = GridImpl().shownIds;
  bool dirty = shown != impl->rows->ShownColumns();
  if (dirty) impl->rows->SetShownColumns(shown);
  // The compound assignment is deliberate in effect: the time span is passed on even when the
  // columns have already marked the rows dirty. A short-circuit "or" would skip the call and leave
  // the container on the old span.
  dirty |= impl->rows->SetTimeSpan(TimeSpanText(impl->NBF.value.timeFrame));
  if (dirty) impl->rows->MarkAllDirty();
  StartUpdate();
}

void NBVexscanWnd::StartUpdate() {
  // Before the columns are loaded there is nothing to apply, and the set-up makes the first run
  // itself without this delay.
  if (columnsLoaded_) impl->applyTask.ScheduleAfter(NBVexscanWndImpl::kUpdateDelay);
}

// Ten lines are assumed while the list box has no window, so a sort can be made with a sensible
// size. Otherwise at least one line is reported, which keeps the range sent to the sort from being
// empty.
int32_t NBVexscanWnd::LinesThatFit() {
  ColumnedListBox* box = ListBox();
  if (!box || !box->GetSafeHwnd()) return 10;
  return std::max(1, box->GetVisibleLineCount());
}

// Describes the whole ranking, not the rows in the grid. With 101 passing symbols and 20 visible
// lines the maximum is 100 and the page 19. In scroll-best mode there is no ranking to scroll and
// the numbers stay 0.
SCROLLINFO NBVexscanWnd::GetVScrollInfo() {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  if (ScrollMode() != 0) return info;
  info.nMax = std::max(0, impl->total - 1);
  info.nPage = static_cast<UINT>(std::max(0, impl->visibleCount - 1));
  info.nPos = position;
  return info;
}

int NBVexscanWnd::GetVScrollPos() { return ScrollMode() == 0 ? position : 0; }

// The position changes at once, while the rows follow when the delayed Apply reads it. The result
// tells whether anything moved; an unchanged position starts no update.
bool NBVexscanWnd::ScrollTo(int32_t p) {
  if (p == position) return false;
  position = p;
  StartUpdate();
  return true;
}

bool NBVexscanWnd::OnVScrollCode(int code, int thumb) {
  if (ScrollMode() != 0) return false;
  const SCROLLINFO info = GetVScrollInfo();
  const int page = static_cast<int>(info.nPage);
  int p = position;
  switch (code) {
    case SB_LINEUP: p = position - 1; break;
    case SB_LINEDOWN: p = position + 1; break;
    case SB_PAGEUP: p = position - page; break;
    case SB_PAGEDOWN: p = position + page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: p = thumb; break;
    case SB_TOP: p = 0; break;
    // With 101 symbols and 20 visible lines this gives 100 - 19 = 81, so the last symbol, at index
    // 100, lands on the twentieth line.
    case SB_BOTTOM: p = info.nMax - page; break;
    default: break;
  }
  // The upper limit is the one a Windows scroll bar keeps for itself, here 100 - 19 + 1 = 82. A
  // ranking shorter than the window makes it negative, and the outer bound of 0 must therefore be
  // applied last. Codes not listed above also pass through here, which pulls the position back
  // after the ranking has shrunk.
  p = std::max(0, std::min(p, info.nMax - page + 1));
  return ScrollTo(p);
}

bool NBVexscanWnd::OnWheel(int delta) {
  if (ScrollMode() != 0 || !Kind().wheelScrolling) return false;
  // A notch of 120 scrolls three lines. Devices that send smaller steps build up in the remainder:
  // a delta of 100 moves two lines and keeps 20 for the next message. Division and remainder both
  // round toward zero, so scrolling the other way behaves the same.
  wheelRemainder += delta;
  const int lines = wheelRemainder / 40;
  wheelRemainder %= 40;
  const SCROLLINFO info = GetVScrollInfo();
  const int p = std::max(0, std::min(position - lines, info.nMax - static_cast<int>(info.nPage) + 1));
  return ScrollTo(p);
}

void NBVexscanWnd::OnPageDown() {
  if (ScrollMode() != 0) return;
  // The position moves by a whole window, and only if that many symbols lie ahead; the grid gets
  // its page command either way.
  if (position + impl->visibleCount <= impl->total) ScrollTo(position + impl->visibleCount);
  OnGridCommand(kCmdPageDown);
}

void NBVexscanWnd::OnPageUp() {
  if (ScrollMode() != 0) return;
  const int32_t p = std::max(0, position - impl->visibleCount);
  OnGridCommand(kCmdPageUp);
  ScrollTo(p);
}

void NBVexscanWnd::OnSelectFirst() {
  if (ScrollMode() != 0) return;
  OnGridCommand(kCmdFirst);
  ScrollTo(0);
}

void NBVexscanWnd::OnSelectLast() {
  if (ScrollMode() != 0) return;
  // The slice ends with the ranking's end, back as well when the ranking has shrunk; only a
  // move forward starts the update.
  const int32_t old = position;
  // With 101 symbols and 20 lines the slice starts at 81. A ranking that fits in the window gives
  // 0.
  position = std::max(0, impl->total - impl->visibleCount);
  OnGridCommand(kCmdLast);
  if (old < position) StartUpdate();
}

void NBVexscanWnd::OnSelectNext() {
  if (ScrollMode() != 0) return;
  const auto [line, row] = GetFocusedRow();
  // On the last visible line the ranking moves under the focus instead of the focus moving down.
  // At the end of the ranking, or on a line further up, the grid handles the key as usual.
  if (line >= 0 && line + 1 == impl->visibleCount && position != impl->total - impl->visibleCount) {
    ScrollTo(position + 1);
    return;
  }
  OnGridCommand(kCmdNext);
}

void NBVexscanWnd::OnSelectPrevious() {
  if (ScrollMode() != 0) return;
  const auto [line, row] = GetFocusedRow();
  // The mirror of OnSelectNext: on the first line the slice moves back by one until the ranking's
  // start is reached.
  if (line == 0 && position != 0) {
    ScrollTo(position - 1);
    return;
  }
  OnGridCommand(kCmdPrevious);
}

LRESULT NBVexscanWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_VSCROLL:
      // Scroll messages end here and are not passed to the base class, which would scroll over the
      // rows in the grid instead of over the ranking.
      OnVScrollCode(LOWORD(wParam), static_cast<int16_t>(HIWORD(wParam)));
      return 0;
    case WM_MOUSEWHEEL: {
      const LRESULT result = QVColumnedWnd2::WindowProc(message, wParam, lParam);
      if (GridImpl().vScroll && GridImpl().vScroll->GetSafeHwnd() && GridImpl().vScroll->IsWindowVisible())
        OnWheel(static_cast<int16_t>(HIWORD(wParam)));
      return result;
    }
    default: break;
  }
  return QVColumnedWnd2::WindowProc(message, wParam, lParam);
}

void NBVexscanWnd::HandleMessage(const Message* message) {
  QVColumnedWnd2::HandleMessage(message);
  switch (message->type) {
    case InternalMessages::kConnectionLost:
      // Without a sort there is nothing to tear down, so a repeated loss of connection has no
      // further effect.
      if (!impl->sort) return;
      impl->ClearBestIfOverfull();
      impl->rows->DropAll(true);
      impl->rows->ScheduleUpdate();
      // The old sort is dropped rather than kept for reuse; the settings are applied again
      // afterwards, as they are on a login reply, and with no sort held Apply makes a new one.
      impl->ReleaseSort();
      ScheduleSettingsApply();
      return;
    case QuoteMessages::kRspLogin: ScheduleSettingsApply(); return;
    case SorterMessages::kMsgSorterTopSymbol:
      // Without a focus group the top symbol is ignored.
      if (std::shared_ptr<Group> group = Context().Groups().GetFocusGroup())
        group->SetSymbol(message->text, 0, "", nullptr);
      return;
    case SorterMessages::kMsgSortUpdate: {
      const auto& u = static_cast<const SorterMessages::MsgSortUpdate&>(*message);
      // An update from a sort that has since been replaced can still be waiting in the queue, and
      // its symbols must not mix with the current ones. Both pointers are brought to the same
      // interface type so that the comparison is of the same base object.
      if (!impl->sort || u.sort.get() != static_cast<SorterMessages::SortInterface*>(impl->sort.get())) return;
      if (ScrollMode() != 0) {
        // The single-row sort reports each new leader as added. The removal of the former leader
        // is ignored on purpose of the list, which keeps earlier leaders on show.
        if (u.added.empty()) return;
        impl->PushBest(u.added.front());
      } else {
        // The passing count sizes the scroll bar and bounds the paging, so it is stored before the
        // bar is refreshed below.
        impl->total = u.passCount;
        for (const std::string& s : u.removed) impl->rows->Unwant(s);
        for (const std::string& s : u.added) impl->rows->GetRow(s);
        if (NBScrollBar* bar = GridImpl().vScroll.get(); bar && bar->GetSafeHwnd()) {
          SCROLLINFO info = GetVScrollInfo();
          bar->SetScrollInfo(&info, TRUE);
          bar->Invalidate(FALSE);
        }
      }
      impl->rows->ScheduleUpdate();
      return;
    }
    default: return;
  }
}

// Scanner rows come before rows of other types, and two foreign rows count as equal. In the
// scroll-best modes the rank alone decides: mode 1 shows the newest leader first, mode 2 shows it
// last. Otherwise the comparator that ranks on the strand is used here too, so the grid's order
// matches the ranking, and ties go to the base class.
int NBVexscanWnd::CompareRows(const Row& a, const Row& b) {
  const bool av = a && nb_adt::is<VexscanRow>(*a), bv = b && nb_adt::is<VexscanRow>(*b);
  if (!av || !bv) return av == bv ? 0 : (av ? 1 : -1);
  const auto& ra = static_cast<const VexscanRow&>(*a);
  const auto& rb = static_cast<const VexscanRow&>(*b);
  const int32_t mode = ScrollMode();
  if (mode == 1) return ra.rank > rb.rank ? -1 : (ra.rank < rb.rank ? 1 : 0);
  if (mode == 2) return ra.rank < rb.rank ? -1 : (ra.rank > rb.rank ? 1 : 0);
  if (impl->comparator)
    if (const int s = Sign(impl->comparator->Compare(ra.Summary(), rb.Summary()))) return s;
  return QVColumnedWnd2::CompareRows(a, b);
}

void NBVexscanWnd::AddWindowMenuItems(CMenu& menu) {
  menu.AppendMenu(MF_STRING | (GetSelectedRows().empty() ? MF_GRAYED : 0), kCmdCopy, "Copy");
  menu.AppendMenu(MF_STRING, kCmdSelectAll, "Select All");
  menu.AppendMenu(MF_STRING, kCmdCopyAll, "Copy All");
  menu.AppendMenu(MF_SEPARATOR, 0, "");
  menu.AppendMenu(MF_STRING, kCmdChangeFilter, "Change Filter");
  QVColumnedWnd2::AddWindowMenuItems(menu);
}

void NBVexscanWnd::AddRowMenuItems(CMenu& menu, const Row& row) {
  if (!row || !nb_adt::is<VexscanRow>(*row)) return;
  // The menu command arrives later with nothing but its id, so the symbol under the mouse is
  // remembered here for OnExcludeSymbol.
  impl->excludeCandidate = static_cast<const VexscanRow&>(*row).symbol;
  menu.AppendMenu(MF_STRING, kCmdExclude, ("Exclude " + impl->excludeCandidate).c_str());
  QVConfig* config = Config();
  if (config && config->Test().TestMode.value)
    menu.AppendMenu(MF_STRING | (ScrollMode() == 1 ? MF_CHECKED : 0), kCmdScrollBest, "Scroll Best");
  menu.AppendMenu(MF_SEPARATOR, 0, "");
  QVColumnedWnd2::AddRowMenuItems(menu, row);
}

BOOL NBVexscanWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case kCmdCopy: OnCopy(); return TRUE;
    case kCmdSelectAll: SelectAll(); return TRUE;
    case kCmdCopyAll: OnCopyAllToClip(); return TRUE;
    case kCmdChangeFilter: OpenSettingsDialog("Filter"); return TRUE;
    case kCmdExclude: OnExcludeSymbol(); return TRUE;
    case kCmdScrollBest: OnScrollBest(); return TRUE;
    case kCmdSaveToFile: OnSaveTableToFile(); return TRUE;
    case kCmdRequestLog: OnRequestLog(); return TRUE;
    // The paging and line commands are caught before the base class so that the position in the
    // ranking moves together with the selection in the grid.
    case kCmdPageDown: OnPageDown(); return TRUE;
    case kCmdPageUp: OnPageUp(); return TRUE;
    case kCmdFirst: OnSelectFirst(); return TRUE;
    case kCmdLast: OnSelectLast(); return TRUE;
    case kCmdNext: OnSelectNext(); return TRUE;
    case kCmdPrevious: OnSelectPrevious(); return TRUE;
    default: break;
  }
  return QVColumnedWnd2::OnCommand(wParam, lParam);
}

void NBVexscanWnd::AddSettingsPages(SettingsPageList& pages, CWnd* parent) {
  QVColumnedWnd2::AddSettingsPages(pages, parent);
  // Both pages are put at the front after the base class has added its own, so the key page, when
  // there is one, comes first and the filter page second.
  pages.emplace(pages.begin(), "Filter", std::make_shared<VexscanFilterPage>(*this));
  if (auto& maker = CommandKeyPageMaker(); maker && !impl->CMD.value.empty())
    pages.emplace(pages.begin(), "TopSymbol Key", maker(*this, impl->CMD.value));
}

void NBVexscanWnd::OnExcludeSymbol() {
  if (impl->excludeCandidate.empty()) return;
  // The row goes at once, without waiting for the sort. The stored list then differs from the
  // filter's, which the delayed Apply notices, sending the sort a filter that excludes the symbol.
  impl->rows->Unwant(impl->excludeCandidate);
  impl->rows->ScheduleUpdate();
  std::vector<std::string> list = impl->EXCL.value;
  list.push_back(impl->excludeCandidate);
  impl->EXCL.Set(list, true);
  impl->excludeCandidate.clear();
  StartUpdate();
}

void NBVexscanWnd::OnScrollBest() {
  VexscanFilter f = impl->NBF.value;
  // Modes 0 and 2 both turn into 1, and 1 turns into 0, so this command cannot select mode 2.
  f.scrollBest = f.scrollBest != 1 ? 1 : 0;
  impl->NBF.Set(f, true);
  ScheduleSettingsApply();
}

void NBVexscanWnd::RequestTopSymbol() {
  // The request needs a running sort. A top symbol message, when it arrives, is handled in
  // HandleMessage, which gives the symbol to the focus group.
  if (impl && impl->sort) impl->sort->RequestTopSymbol();
}

// ---- Exports. The ranking is read on the sorter's strand; the texts come back here, where
// position columns, files and the clipboard are touched.

void NBVexscanWnd::OnCopy() {
  std::string text;
  // Rows of other types in the selection are left out; the scanner rows give one symbol to a line.
  for (const auto& [line, row] : GetSelectedRows())
    if (row && nb_adt::is<VexscanRow>(*row)) text += static_cast<const VexscanRow&>(*row).symbol + "\r\n";
  PutOnClipboard(text);
}

// Copies the symbols of the whole ranking, not just the visible slice, which is why the work is
// posted to the sort instead of being read from the grid.
void NBVexscanWnd::OnCopyAllToClip() {
  if (!impl->sort) return;
  // The posted function carries the window's slot and queue rather than a pointer to the window,
  // because it runs on another strand and the window may be gone by then.
  const ObserverSlot self = Slot();
  const std::shared_ptr<ObserverQueue> queue = static_cast<Observer*>(this)->Queue();
  impl->sort->PostFunction([self, queue](const VexscanSortObject& s) {
    auto text = std::make_shared<std::string>();
    s.ForEachPassing([&](const Summary& summary) { *text += summary.symbol + "\r\n"; });
    Observer::PostFunctionTo(queue, self, [text] { PutOnClipboard(*text); });
  });
}

void NBVexscanWnd::OnSaveTableToFile() {
  std::string path;
  // Leaving the file dialog without a choice ends the command before anything is read or written.
  if (!ChooseTextFile(path)) return;
  if (!impl->sort) {
    SaveTextTo(path);  // the header line alone
    return;
  }
  // Mend: the rows were appended to the file unchecked after the header, so a full disk
  // left a cut table and no word. The header and the rows now replace the file at once.
  std::ostringstream header;
  // The header needs the window's columns, so its text is made now, on the window's thread, and
  // travels with the posted function.
  WriteText(header);
  struct Reader {
    SorterComparatorPtr reader;
    bool position = false;
  };
  std::vector<Reader> readers;
  for (const ColumnSpec& spec : GetColumnSpecs()) {
    if (!spec.id) continue;
    const int32_t code = ColumnCodeFor(spec.id->GetBase().get());
    // One reader per column, in column order, made from the column's code and argument. A column
    // without a comparator still takes its place with a null reader, which later gives an empty
    // cell and keeps the cells under their captions.
    readers.push_back({Make(impl->sorter ? impl->sorter : impl->sorting.sorter, code, true, spec.id->GetArgument()), IsPositionColumnCode(code)});
  }
  const ObserverSlot self = Slot();
  const std::shared_ptr<ObserverQueue> queue = static_cast<Observer*>(this)->Queue();
  impl->sort->PostFunction([self, queue, readers, path, head = header.str()](const VexscanSortObject& s) {
    // Each line: the symbol, then a text per column (position columns filled later).
    auto lines = std::make_shared<std::vector<std::vector<std::string>>>();
    s.ForEachPassing([&](const Summary& summary) {
      std::vector<std::string> line{summary.symbol};
      for (const Reader& r : readers) line.push_back(r.reader && !r.position ? r.reader->Text(summary) : std::string());
      lines->push_back(std::move(line));
    });
    Observer::PostFunctionTo(queue, self, [readers, path, lines, head] {
      std::string out = head;
      // Position texts are looked up by symbol alone, so a summary with nothing but the symbol
      // filled in is enough.
      SummaryData key;
      for (auto& line : *lines) {
        key.symbol = line[0];
        for (size_t i = 0; i < readers.size(); ++i) {
          if (readers[i].position && readers[i].reader) line[i + 1] = readers[i].reader->Text(key);
          // The cells start at index 1, because index 0 is the symbol kept for the lookup and is
          // not written by itself. A line holding ABC, ABC and 1.5 comes out as ABC, a tab and
          // 1.5.
          out += (i ? "\t" : "") + line[i + 1];
        }
        out += "\r\n";
      }
      SaveWholeText(path, out);
    });
  });
}

void NBVexscanWnd::WriteText(std::ostream& out) {
  WriteHeaderLine(out);
  out << "\r\n";
}

// Writes two logs that can be set side by side: the slice as the sort holds it on the strand, and
// the rows as the window shows them. A difference between the two points to updates still under
// way.
void NBVexscanWnd::OnRequestLog() {
  if (!impl->sort) return;
  const ObserverSlot self = Slot();
  const std::shared_ptr<ObserverQueue> queue = static_cast<Observer*>(this)->Queue();
  // The shared pointer is copied so that the log uses the comparator in force at this moment, even
  // if Apply puts another in its place before the strand answers.
  const SorterComparatorPtr comparator = impl->comparator;
  // The session's host, which outlives the window, writes the application log.
  nbmarketdata::MarketDataHost* host = &Context().MarketData();
  impl->sort->PostFunction([self, queue, comparator, host](const VexscanSortObject& s) {
    // The window's slice is copied out; its texts are made here on the window's thread.
    auto slice = std::make_shared<std::vector<SummaryData>>();
    // The end is exclusive: a first row of 10 with 20 rows takes the indexes 10 to 29. The index
    // counts passing symbols, the same count the scroll position uses.
    const int32_t first = s.FirstRow(), end = s.FirstRow() + s.RowCount();
    int32_t index = 0;
    s.ForEachPassing([&](const Summary& summary) {
      if (index >= first && index < end) slice->push_back(summary);
      ++index;
    });
    std::ostringstream head;
    head << "MarketSorter Log, " << s.RowCount() << " symbols at " << s.FirstRow() << ", toKeep=" << s.PassCount()
         << "\n";
    auto text = std::make_shared<std::string>(head.str());
    // The counts are read here and passed on as plain numbers, since the sort itself is read on
    // its strand.
    const size_t elements = s.ElementCount();
    const int32_t passing = s.PassCount();
    Observer::PostFunctionTo(queue, self, [slice, text, comparator, elements, passing, host] {
      std::ostringstream o;
      o << *text;
      for (const SummaryData& summary : *slice) o << summary.symbol << " " << (comparator ? comparator->Text(summary) : "") << "\n";
      o << "Totals: " << elements << " " << passing << "\n";
      host->AppLog("MarketSorter", o.str());
    });
  });
  std::vector<Row> rows;
  for (const auto& [line, row] : GetShownRows()) rows.push_back(row);
  // Sorted with the window's own comparison, so the log has the order of the grid; the stable sort
  // keeps rows that compare equal in the order they were collected.
  std::stable_sort(rows.begin(), rows.end(), [this](const Row& a, const Row& b) { return CompareRows(a, b) < 0; });
  std::ostringstream o;
  o << "VexscanWnd log, " << impl->visibleCount << " symbols at " << position << ", toKeep=" << impl->total << "\n";
  int32_t count = 0;
  for (const Row& row : rows) {
    if (!row || !nb_adt::is<VexscanRow>(*row)) continue;
    const auto& r = static_cast<const VexscanRow&>(*row);
    o << r.symbol << " " << (impl->comparator ? impl->comparator->Text(r.Summary()) : "") << "\n";
    ++count;
  }
  o << "Total: " << count << "\n";
  Context().MarketData().AppLog("VexscanWnd", o.str());
}

}  // namespace nbui::scanner
