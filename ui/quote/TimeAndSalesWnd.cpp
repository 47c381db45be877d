// The time and sales window: Layouts, creation, settings apply, symbol change, rows and
// messages.
#include "ui/quote/TimeAndSalesWnd.h"

#include <algorithm>
#include <new>

#include "Business/marketdata/Quote.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/secmaster/SecurityMaster.h"
#include "config/QVConfig.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigQuotes.h"
#include "config/QVConfigRights.h"
#include "runtime/DpiPoints.h"
#include "runtime/PriceTolerance.h"
#include "ui/controls/EditDrop.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/Units.h"
#include "ui/draw/DEBackground.h"
#include "ui/draw/TextMeasurer.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/main/Level1Bar.h"
#include "ui/grid/ColumnedListBox.h"
#include "ui/grid/QVColumnedWnd2Impl.h"
#include "ui/quote/QVQuoteWnd.h"
#include "ui/frame/main/LayoutKinds.h"

using nbrt::Message;
using nbrt::filter_code_t;

using nbui::frame::Group;
using nbui::frame::Layout;
using nbui::frame::LayoutPx;
using nbui::frame::Level1Bar;
using nbui::frame::QVWnd;
using nbui::frame::SetLayoutTypeMaker;
using nbui::frame::SettingsPageList;

using nbui::grid::ColumnDef;
using nbui::grid::ColumnIDPtr;
using nbui::grid::ColumnSpec;
using nbui::grid::ColumnedListBox;
using nbui::grid::QVColumnedWnd2;
using nbconfig::QVConfig;
using nbconfig::QVConfigMMBoxes;
using nbconfig::QVConfigQuotes;
using plat::CFont;
using plat::CMenu;
using plat::CRect;
using plat::CWnd;
using plat::MF_STRING;
using plat::MSG;
using plat::POINT;
using plat::RECT;
using plat::SIZE;
using nbui::draw::DEBackground;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbui::controls::EditDrop;
using nbui::controls::EditDropImpl;
using nbui::controls::GetDrawFont;
using nbui::controls::PointsToPixelsDirect;
using nbui::controls::QVResources;

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::kPriceTolerance;

namespace nb_adt = nbcommon::nb_adt;

using nbmarketdata::Quote;
using nbmarketdata::Trade;

using nbsecmaster::PermissionCallback;

namespace nbui::quote {

namespace {

// Used both as the Layout's default category and as the group of its catalogue columns, so one
// edit here changes both.
constexpr const char* kTsGroup = "Time & Sales";
// HandleMessage answers this type and kTsQuoteClear with a full Rebuild rather than by adding a
// row.
constexpr uint32_t kTsConnectionLost = 51;
constexpr uint32_t kTsQuoteClear = 3702;
// Upper bound on the prints Rebuild replays. It is separate from the Layout's maxRows, so a taller
// row capacity does not replay more.
constexpr size_t kTsStoredPrints = 100;

// Used for the separator's thickness and for the gap below the band in GetContentSize, so the
// grid's top moves with the line.
int32_t TsLinePx() { return DpiPoints::ToPixels(0.875); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Layouts

LayoutTimeAndSalesCommon::LayoutTimeAndSalesCommon() : bandHeight(LayoutPx(24)) {
  // The kind and the creator must describe the same class: Create accepts just the two Layouts
  // derived from this one.
  windowKind = QVTimeAndSalesWndKind();
  creator = NewQVTimeAndSalesWnd;
  // A member of its window group, which hands it the symbol; its menu offers the link items.
  linkMode = 1;
  linkItems = true;
  defaultCategory = kTsGroup;
  // The catalogue holds the columns known to the Layout, while the "Default" set further down
  // picks the ones shown at first. Inside Depth is in the catalogue but not in that set, and the
  // set carries its own widths, such as 80 against 60 for Market.
  const struct {
    const ColumnIDPtr* id;
    const char* name;
    const char* caption;
    double width;
  } columns[] = {
      {&COL_TICK, "Tick", "", 10},
      {&COL_TRADE_PRICE, "Price", "Price", 100},
      {&COL_TRADE_SIZE, "Size", "Size", 70},
      {&COL_TRADE_TIME, "Time", "Time", 100},
      {&COL_INSIDE_MARKET, "Inside", "Inside", 150},
      {&COL_INSIDE_MARKET_DEPTH, "Inside Depth", "Inside Depth", 120},
      {&COL_MARKET, "Market", "Market", 60},
      {&COL_SALE_CONDITION, "Sale Cond", "Sale Cond", 30},
  };
  for (const auto& c : columns) catalogue[*c.id] = ColumnDef(*c.id, c.caption, c.name, c.width, kTsGroup);
  columnSets["Default"] = {
      ColumnSpec(COL_TRADE_PRICE, "Price", 100, 1),  ColumnSpec(COL_TRADE_SIZE, "Size", 70, 1),
      ColumnSpec(COL_TRADE_TIME, "Time", 100, 0),    ColumnSpec(COL_TICK, "", 10, 1),
      ColumnSpec(COL_INSIDE_MARKET, "Inside", 150, 1), ColumnSpec(COL_MARKET, "Market", 80, 1),
      ColumnSpec(COL_SALE_CONDITION, "Sale Cond", 40, 1),
  };
}

LayoutTimeAndSalesNormal::LayoutTimeAndSalesNormal() { hasSymbolBar = true; }

// The common constructor has already run, so these lines override its values. Assigning the
// "Default" set replaces the wide one, while the catalogue stays as it was.
LayoutTimeAndSalesEmbedded::LayoutTimeAndSalesEmbedded() {
  embedded = true;
  // Both tables are indexed by print position + 2. Position -1 reads index 1, text 0x0000FF on
  // 0x000000, and position 2 reads index 4, text 0xFFFFFF on 0x008000.
  const uint32_t text[5] = {0xFFFFFF, 0x0000FF, 0xFFFFFF, 0x00FF00, 0xFFFFFF};
  const uint32_t back[5] = {0x0000FF, 0x000000, 0x000000, 0x000000, 0x008000};
  std::copy(std::begin(text), std::end(text), textColorByPosition);
  std::copy(std::begin(back), std::end(back), backColorByPosition);
  filtersAllowed = false;
  defaultSources = {"ISLD"};
  // Zero or less makes RowCapacity follow the visible line count instead of a fixed limit.
  maxRows = -1;
  rowKind = static_cast<int32_t>(TradeRowKind::PriceLots);
  bandHeight = LayoutPx(5);
  // Follows its quote window's group, without link items of its own.
  linkMode = 5;
  linkItems = false;
  headerShown = false;
  columnsChangeable = false;
  listFontName = "NBSmallFont";
  listFontSize = 8.25;
  columnSets["Default"] = {ColumnSpec(COL_TRADE_PRICE_SIZE_EMB, "Price&Size", 85, 1),
                           ColumnSpec(COL_TRADE_TIME, "", 0, 2)};
}

// ---------------------------------------------------------------------------------------------
// Window

TimeAndSalesImpl::TimeAndSalesImpl(QVTimeAndSalesWnd* window) : window(window), rows(window, 100) {}
// Defined here because the header only forward-declares the symbol box and the level 1 bar, and
// their unique_ptr members need the complete types to be destroyed.
TimeAndSalesImpl::~TimeAndSalesImpl() = default;

// Created on first use and shared by all windows. Its filters function is empty until a page maker
// is installed, so callers test it before calling.
TimeAndSalesPageMaker& TimeAndSalesPageMaker::Instance() {
  static TimeAndSalesPageMaker maker;
  return maker;
}

QVTimeAndSalesWnd::QVTimeAndSalesWnd(const nbui::frame::WindowContext& context) : nbui::grid::QVColumnedWnd2(context), impl(std::make_unique<TimeAndSalesImpl>(this)) {
  // The entries hold addresses inside impl, so impl is allocated in the initializer list and must
  // not be replaced during the window's life.
  AddEntry("SYM", &impl->symbolSetting, 1);
  AddEntry("SOURCES", &impl->sources, 1);
  AddEntry("CENTERS", &impl->centers, 1);
}

// The slot is removed first so that the quote stops notifying a window being torn down. The
// permission callback captures this window, so its reference is dropped too. DestroyWindow runs
// while impl still exists, because messages sent during destruction still reach this class's
// handlers.
QVTimeAndSalesWnd::~QVTimeAndSalesWnd() {
  if (impl->quote) impl->quote->Set()->RemoveAll(Slot());
  if (impl->hasSymbolBar && impl->symbolBox) impl->symbolBox->Detach();
  impl->pendingSymbolCheck.reset();
  if (GetSafeHwnd()) DestroyWindow();
  impl->rows.SetCapacity(0);
}

// Gives null when the window object itself cannot be allocated, so the result needs a null test.
QVWnd* NewQVTimeAndSalesWnd(nbui::frame::WindowContext& context) { return new (std::nothrow) QVTimeAndSalesWnd(context); }

bool QVTimeAndSalesWnd::Create(std::shared_ptr<Layout> l) {
  // Only the two time and sales Layouts make this window.
  if (!l || !(nb_adt::is<LayoutTimeAndSalesNormal>(*l) || nb_adt::is<LayoutTimeAndSalesEmbedded>(*l))) return false;
  // The type test above makes this cast valid, since both accepted Layouts derive from the common
  // one. The member is set before the GetColor call below, which chooses its colour source by it,
  // and the impl fields are filled before the base Create because the overrides read them.
  layout = std::static_pointer_cast<LayoutTimeAndSalesCommon>(l);
  auto& d = *impl;
  d.rowKind = layout->rowKind;
  d.maxRows = layout->maxRows;
  d.hasSymbolBar = layout->hasSymbolBar;
  d.bandHeight = layout->bandHeight;
  // Without a symbol bar both pointers stay null, which is why the other methods test them before
  // use.
  if (d.hasSymbolBar) {
    d.symbolBox = std::make_unique<EditDrop>(
        kSymbolBoxId, [this](const EditDropImpl::Entry& e) { OnSymbolEntered(e.key); }, 37, EditDropImpl::editable,
        true, true, false, kSymbolChars, 35, false, 0xFFFFFF, 0xC8FFC8, 0, false);
    d.level1Bar = std::make_unique<Level1Bar>(this, Context().MarketData());
  }
  // An empty placeholder; OnEmbedApply replaces it once the band height and client width are
  // known.
  d.separatorLine = std::make_shared<DEBackground>(RECT{0, 0, 0, 0}, GetColor(0x100001B));
  AddElement(d.separatorLine);
  // The default and the current value are both set, so a window without saved settings starts with
  // the Layout's filter. An empty centers set means that AddPrint does not filter by market.
  d.centers.defaultValue = layout->defaultCenters;
  d.centers.Set(layout->defaultCenters, false);
  d.sources.defaultValue = layout->defaultSources;
  d.sources.Set(layout->defaultSources, false);
  return QVColumnedWnd2::Create(std::move(l));
}

std::shared_ptr<Layout> QVTimeAndSalesWnd::GetLayout() { return layout; }

int* QVTimeAndSalesWnd::GetFocusControlId() {
  return impl->symbolBox && impl->hasSymbolBar ? &focusId_ : nullptr;
}

// The embedded window goes straight to the QVWnd colours, past the grid class's own version.
COLORREF QVTimeAndSalesWnd::GetColor(uint32_t colorId) {
  if (layout && layout->IsEmbedded()) return QVWnd::GetColor(colorId);
  return ResolveColor(colorId);
}

void QVTimeAndSalesWnd::LoadColumns() {
  auto& d = *impl;
  // OnEmbedApply may also attach the box, so the Attached test keeps it from being attached twice.
  if (d.hasSymbolBar && d.symbolBox && !d.symbolBox->Impl().Attached()) d.symbolBox->AttachTo(this);
  QVColumnedWnd2::LoadColumns();
}

// The result is at least 1, even before the list window exists. With maxRows 100, 30 visible lines
// give 100 and 120 give 120; with maxRows -1, 30 visible lines give 30 and none give 1.
int32_t QVTimeAndSalesWnd::RowCapacity() {
  ColumnedListBox* box = ListBox();
  const int visible = box && box->GetSafeHwnd() ? box->GetVisibleLineCount() : 1;
  return impl->maxRows > 0 ? std::max(impl->maxRows, visible) : std::max(1, visible);
}

void QVTimeAndSalesWnd::SetEmbedString(int version, const std::string& text) {
  QVColumnedWnd2::SetEmbedString(version, text);
  // A group that has no symbol yet (a fresh start) takes the window's.
  const std::string saved = impl->symbolSetting.value;
  // A group that already has a symbol keeps it over the saved one. The saved text is a copy
  // because the group's change can lead back to ApplySymbol, which rewrites symbolSetting.
  if (auto g = GetGroup(); g && !saved.empty() && g->GetSymbol().empty()) g->SetSymbol(saved, 0, "", {});
}

// Lays out the top band from the current font and colours, then rebuilds the separator and the row
// capacity to match. It may run repeatedly, so each step replaces what an earlier run left.
void QVTimeAndSalesWnd::OnEmbedApply() {
  auto& d = *impl;
  CRect client;
  if (GetSafeHwnd()) CWnd::GetClientRect(&client);
  if (d.hasSymbolBar && d.symbolBox) {
    // A window made without saved state loads no columns: the box joins here then.
    if (!d.symbolBox->Impl().Attached() && GetSafeHwnd()) d.symbolBox->AttachTo(this);
    const auto& style = GridImpl().style;
    const std::string& face = style.FNN.value;
    const double points = style.FNS.Points();
    const int px = PointsToPixelsDirect(points);
    if (!face.empty() && points > 0) {
      // The box font is 1.2 times the bar's pixel size, cut to a whole number: 12 gives 14.
      CFont* boxFont = QVResources::Get().GetFont(face, static_cast<int>(1.2 * px), true, false, false, false, true);
      d.symbolBox->SetFont(boxFont, boxFont);
      if (d.level1Bar) {
        d.level1Bar->font = GetDrawFont(face, px, false, false);
        d.level1Bar->Draw();
      }
    }
    CFont* font = d.symbolBox->Impl().font;
    if (!font) font = QVResources::Get().GetFont("Arial", PointsToPixelsDirect(9), true, false, false, false, true);
    nbui::draw::TextMeasurer measurer(RECT{0, 0, 0, 0});
    // The box is sized from a six-letter sample. If it measures 60 by 16, u is 2, v is 5 and
    // boxWidth is 72 + 5 = 77, so the box spans 5 to 82 and the bar starts at 87. The lower bound
    // on u keeps a margin when the text is under 8 pixels high.
    const SIZE text = measurer.GetTextExtent("ZXZZTA", QVResources::TextFontOf(font));
    const int u = std::max<int>(1, text.cy / 8), v = text.cy / 3;
    const int boxWidth = 6 * text.cx / 5 + v;
    d.symbolBox->SetPlacement(RECT{v, u, v + boxWidth, text.cy + 2 * u}, 0, 0);
    if (d.level1Bar) {
      d.level1Bar->position = POINT{boxWidth + 2 * v, u};
      // Clamped because a window narrower than the box would give a negative width.
      d.level1Bar->width = std::max<int>(0, client.right - (boxWidth + 2 * v));
      d.level1Bar->height = text.cy;
      d.level1Bar->Draw();
    }
    // Replaces the Layout's height with the measured one, 16 + 6 = 22 in the example above.
    // GetContentSize reads it to place the grid.
    d.bandHeight = text.cy + 3 * u;
  }
  if (d.level1Bar) {
    if (d.symbolBox) d.symbolBox->SetColors(GetColor(0x1000018), GetColor(0x1000001), GetColor(0x1000002));
    d.level1Bar->upColour = GetColor(0x1000007);
    d.level1Bar->downColour = GetColor(0x100000B);
    d.level1Bar->textColour = GetColor(0x1000018);
    d.level1Bar->Draw();
  }
  // The old line must leave the element list before the pointer is overwritten, or it would stay
  // there beside the new one.
  if (d.separatorLine) RemoveElement(d.separatorLine);
  const int lineTop = d.hasSymbolBar ? d.bandHeight : 21;
  d.separatorLine =
      std::make_shared<DEBackground>(RECT{0, lineTop, client.right, lineTop + TsLinePx()}, GetColor(0x100001B));
  AddElement(d.separatorLine);
  // A settings change can alter the visible line count, so the capacity is worked out again here.
  d.rows.SetCapacity(RowCapacity());
  UpdateWnd();
}

// The embedded window leaves the given style untouched and only schedules an apply; WriteStyle
// does the same.
void QVTimeAndSalesWnd::ReadStyle(void* style) {
  if (layout && layout->IsEmbedded()) {
    ScheduleSettingsApply();
    return;
  }
  QVColumnedWnd2::ReadStyle(style);
}

void QVTimeAndSalesWnd::WriteStyle(const void* style) {
  if (layout && layout->IsEmbedded()) {
    ScheduleSettingsApply();
    return;
  }
  QVColumnedWnd2::WriteStyle(style);
}

RECT QVTimeAndSalesWnd::GetContentSize() {
  RECT r = QVColumnedWnd2::GetContentSize();
  // The minimum keeps the top from passing the bottom in a very low window, which would give a
  // negative height.
  r.top = std::min<LONG>(r.bottom, impl->bandHeight + 3 * TsLinePx());
  return r;
}

// A missing configuration counts as having the right, but a missing Layout does not. The menu item
// and the settings page both ask here, so they appear together.
bool QVTimeAndSalesWnd::FiltersOffered() const {
  QVConfig* c = Config();
  const bool right = !c || c->Rights().UserRightsEquityCommands.value;
  return right && layout && layout->filtersAllowed;
}

void QVTimeAndSalesWnd::AddWindowMenuItems(CMenu& menu) {
  QVColumnedWnd2::AddWindowMenuItems(menu);
  if (FiltersOffered()) menu.AppendMenu(MF_STRING, kCmdChangeFilters, "Change Filters");
}

void QVTimeAndSalesWnd::AddSettingsPages(SettingsPageList& pages, CWnd* parent) {
  QVColumnedWnd2::AddSettingsPages(pages, parent);
  const auto& maker = TimeAndSalesPageMaker::Instance().filters;
  // The page goes to the front of the list. Its name must match the one WindowProc passes to
  // OpenSettingsDialog.
  if (FiltersOffered() && maker) pages.emplace(pages.begin(), "Filters", maker(*this, parent));
}

// ---------------------------------------------------------------------------------------------
// Symbol

void QVTimeAndSalesWnd::OnGroupSymbol() { SymbolSet(); }

void QVTimeAndSalesWnd::FollowGroup(const std::shared_ptr<Group>& group) {
  if (!group) return;
  // The stored number is zero-based, so group 3 is written as 2. It is written even when the
  // window is already in that group.
  Base().LI.Set(group->GetNumber() - 1);
  if (group != GetGroup()) SetGroup(group);
}

void QVTimeAndSalesWnd::SymbolSet() {
  const std::string symbol = GetSymbol();
  auto& d = *impl;
  // The answer comes back through ApplySymbol. The callback is held in impl, and a later symbol
  // change replaces it.
  d.pendingSymbolCheck = std::make_shared<PermissionCallback>(
      [this](const std::string& s, bool permitted) { ApplySymbol(s, permitted); });
  Context().CheckSymbolPermission(symbol, d.pendingSymbolCheck);
}

void QVTimeAndSalesWnd::ApplySymbol(const std::string& symbol, bool permitted) {
  auto& d = *impl;
  if (permitted) {
    // The same symbol again keeps the quote and the rows, with no rebuild.
    if (d.quote && d.quote->symbol == symbol) return;
    // The slot must come off the old quote while the pointer still names it; otherwise that quote
    // would go on notifying this window.
    if (d.quote) d.quote->Set()->RemoveAll(Slot());
    d.quote.reset();
    if (!symbol.empty()) {
      // The group's quote is shared when it is for this symbol; otherwise one is requested from
      // the market data.
      auto group = GetGroup();
      if (group && group->impl->quote && group->impl->quote->symbol == symbol)
        d.quote = group->impl->quote;
      else
        d.quote = Context().MarketData().Quotes().Get(symbol, true);
    }
    // The saved symbol changes only once a quote is in hand, so an empty permitted symbol leaves
    // the earlier one saved.
    if (d.quote) {
      d.quote->Set()->AddSlot(Slot(), {static_cast<filter_code_t>(-1)});
      d.symbolSetting.Set(symbol, true);
    }
    d.symbolText = symbol;
  } else {
    if (d.quote) d.quote->Set()->RemoveAll(Slot());
    d.quote.reset();
    d.symbolSetting.Set(std::string(), true);
  }
  // With no quote this just empties the grid.
  Rebuild();
  if (d.level1Bar) d.level1Bar->SetQuote(d.symbolText);
}

void QVTimeAndSalesWnd::OnSymbolEntered(const std::string& text) {
  auto& d = *impl;
  d.symbolText = text;
  auto group = GetGroup();
  if (!d.symbolText.empty()) {
    // The shortcut is expanded before the comparison, so one that stands for the current symbol
    // does not set the group again. The window's own quote changes later, when the group reports
    // its new symbol through OnGroupSymbol.
    if (QVConfig* c = Config()) d.symbolText = c->ExpandStockShortcut(d.symbolText);
    if (group && d.symbolText != GetSymbol()) group->SetSymbol(d.symbolText, 0, "", {});
  }
  if (group) Group::GetPrimaryState(group).Clear();
}

// ---------------------------------------------------------------------------------------------
// Rows

void QVTimeAndSalesWnd::Rebuild() {
  auto& d = *impl;
  // Going through zero drops the existing rows; setting the same capacity again would not.
  d.rows.SetCapacity(0);
  d.rows.SetCapacity(RowCapacity());
  if (d.quote) {
    // A zero last price makes the first replayed print start a new tick sequence with 'N'.
    d.lastPrice = 0;
    d.historyTick = 0;
    d.rebuilding = true;
    // The quote keeps its prints newest first.
    const auto& trades = d.quote->trades;
    const size_t n = std::min(trades.size(), kTsStoredPrints);
    // Replays from the oldest kept print to the newest, so ticks compare in time order and the
    // newest row is added last. With 250 prints, i runs from 99 down to 0. Testing before the
    // decrement lets the unsigned index stop at zero.
    for (size_t i = n; i-- > 0;) AddPrint(trades[i]);
    d.rebuilding = false;
  }
  if (d.symbolBox) d.symbolBox->Select(d.symbolText);
  if (GetSafeHwnd()) CWnd::Invalidate(FALSE);
}

void QVTimeAndSalesWnd::AddPrint(const Trade& print) {
  auto& d = *impl;
  QVConfig* c = Config();
  QVConfigMMBoxes* mmb = c ? c->MMBoxes() : nullptr;
  // The minimum is counted in round lots: a lot of 100 and a setting of 5 need 500 shares. Without
  // a quote the lot is 100, and without a configuration the minimum is one lot.
  const int64_t lot = d.quote && d.quote->roundLot > 0 ? d.quote->roundLot : 100;
  const int64_t minimum = mmb ? mmb->MMB_MinimumPrintSize.value : 1;
  const bool sizePasses = print.size >= lot * minimum;
  int32_t position = print.insidePosition;
  // Replayed prints can be coloured by price direction instead of inside position. Prices 10.00,
  // 10.01, 10.01, 10.00 give the first print's own position, then 1, 1 and -1, since an unchanged
  // price keeps the last direction. This must run before lastPrice is overwritten.
  if (d.rebuilding && mmb && mmb->MMB_ColorizePrintsHistory.value && d.lastPrice > 0) {
    if (print.price < d.lastPrice - kPriceTolerance)
      d.historyTick = -1;
    else if (print.price > d.lastPrice + kPriceTolerance)
      d.historyTick = 1;
    position = d.historyTick;
  }
  char tick;
  if (d.lastPrice <= 0)
    tick = 'N';
  else if (d.lastPrice > print.price + kPriceTolerance)
    tick = 'D';
  else if (print.price > d.lastPrice + kPriceTolerance)
    tick = 'U';
  else
    tick = d.lastTick;
  // The tick state advances before the filters return, so hidden prints still count when the next
  // shown print is compared.
  d.lastTick = tick;
  d.lastPrice = print.price;
  bool marketPasses = true;
  const auto& centers = d.centers.value;
  // A market outside the chosen centers can still pass as an "other" one. With centers {A} and
  // MarketCenters {A, B}, B is hidden, while C shows if ShowOtherMktTrades is on. A print without
  // a market is not filtered.
  if (!centers.empty() && !print.market.empty() && !centers.count(print.market)) {
    QVConfigQuotes* quotes = c ? c->Quotes() : nullptr;
    const bool showOther = !quotes || quotes->ShowOtherMktTrades.value;
    const bool listed = quotes && quotes->MarketCenters.value.count(print.market);
    marketPasses = showOther && !listed;
  }
  if (!sizePasses || !marketPasses) return;
  // The position is changed on a copy, because the print belongs to the quote's list.
  Trade copy = print;
  copy.insidePosition = position;
  auto row = std::make_shared<TradeRow>(copy, static_cast<TradeRowKind>(d.rowKind), d.quote, tick);
  // This pointer shares ownership of the whole Layout while pointing at its colour tables, so the
  // tables live as long as any row that uses them.
  row->layout = std::shared_ptr<const TradeRowColors>(layout, static_cast<const TradeRowColors*>(layout.get()));
  d.rows.Add(row);
}

// ---------------------------------------------------------------------------------------------
// Messages, commands and keys

void QVTimeAndSalesWnd::HandleMessage(const Message* message) {
  QVColumnedWnd2::HandleMessage(message);
  if (!message) return;
  auto& d = *impl;
  switch (message->type) {
    case kTsConnectionLost:
    case QuoteMessages::kRspError:
    case QuoteMessages::kRspTRADE:
    case kTsQuoteClear:
      Rebuild();
      return;
    case QuoteMessages::kRspTRADEUpdate: {
      if (!d.quote) return;
      const auto* m = static_cast<const QuoteMessages::MsgRspTRADEUpdate*>(message);
      // The message is matched to a print already in the quote's list, by exact market, price and
      // size. The newest match wins, and without a match no row is added.
      for (const Trade& t : d.quote->trades)
        if (t.market == m->market && t.price == m->price && t.size == m->size) {
          AddPrint(t);
          return;
        }
      return;
    }
    default:
      return;
  }
}

// Returns true when the character was consumed. Digits are not taken here, so they can continue a
// symbol in the box but not start one from the grid.
bool QVTimeAndSalesWnd::OnChar(UINT c) {
  auto& d = *impl;
  if (!d.hasSymbolBar || !d.symbolBox) return false;
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (!letter && c != ',' && c != '.' && c != '/') return false;
  d.symbolBox->ForwardChar(static_cast<char32_t>(c), 0);
  return true;
}

BOOL QVTimeAndSalesWnd::PreTranslateMessage(MSG* msg) {
  // Typing over the grid (not in the symbol box's own edit) starts a symbol.
  if (msg->message == WM_CHAR && impl->symbolBox) {
    const auto& edit = impl->symbolBox->Impl().edit;
    // Characters meant for the box's own edit go on to it normally; forwarding them as well would
    // enter them twice.
    const bool inBox = edit && edit->GetSafeHwnd() && msg->hwnd == edit->GetSafeHwnd();
    if (!inBox && OnChar(static_cast<UINT>(msg->wParam))) return TRUE;
  }
  return QVColumnedWnd2::PreTranslateMessage(msg);
}

LRESULT QVTimeAndSalesWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // A menu command has a zero lParam, while a control's notification carries its window handle
      // there.
      if (LOWORD(wParam) == kCmdChangeFilters && lParam == 0) {
        OpenSettingsDialog("Filters");
        return 0;
      }
      break;
    case WM_CHAR:
      // Catches characters sent straight to the window, which do not pass through
      // PreTranslateMessage.
      if (OnChar(static_cast<UINT>(wParam))) return 0;
      break;
    case WM_SETFOCUS:
      // Only the embedded window hands the focus on (to its focus child or its parent).
      if (!(layout && layout->IsEmbedded())) return 0;
      break;
    default:
      break;
  }
  return QVColumnedWnd2::WindowProc(message, wParam, lParam);
}

void InstallTimeAndSalesWnd() {
  // Only the normal Layout is registered as a window type. The doubled ampersand is part of the
  // key, unlike in kTsGroup.
  SetLayoutTypeMaker("Time && Sales", [](nbconfig::QVConfig*) { return std::make_shared<LayoutTimeAndSalesNormal>(); });
  InstallTimeAndSalesFiltersPage();
}

}  // namespace nbui::quote
