/*
 * Shows ranked stock lists in one of five modes: percent or dollar risers and fallers, or the most
 * active stocks. The current mode decides which subscription is requested, which part of an answer
 * is used and which columns apply; each entry must pass the filter and symbol lists before it
 * becomes a row. Column choices and symbol lists are stored in the configuration under the
 * window's allocated number, so they can be read or kept only once it has one. Changing the mode
 * or reloading the symbol sets sends a new request, and its answer rebuilds the rows.
 */
#include "ui/scanner/NBRisersAndFallersWnd.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Business/sorter/VexscanFilter.h"
#include "Business/Application.h"
#include "Business/orders/SymData.h"
#include "Business/quotes/MostActives.h"
#include "Business/quotes/RandFMessages.h"
#include "Business/quotes/ServiceRandF.h"
#include "config/QVConfigLayout.h"
#include "config/QVConfigSections.h"
#include "runtime/DpiPoints.h"
#include "runtime/PriceTolerance.h"
#include "ui/controls/EditDrop.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/Units.h"
#include "ui/draw/DEBackground.h"
#include "ui/grid/GridCells.h"
#include "ui/grid/QVColumnedWnd2Impl.h"
#include "ui/options/OptionsMostActiveWnd.h"
#include "ui/scanner/RnFFilterPage.h"
#include "ui/frame/main/LayoutKinds.h"

using nbrt::Message;
using nbrt::Observable;
using nbrt::attachment;
using nbrt::filter_code_t;

using nbui::frame::ConfigEmbed;
using nbui::frame::Layout;
using nbui::frame::QVWnd;
using nbui::frame::SetLayoutTypeMaker;
using nbui::frame::SettingsPageList;

using nborders::IsTestSymbol;
using nbui::grid::ColumnDef;
using nbui::grid::ColumnID;
using nbui::grid::ColumnIDPtr;
using nbui::grid::ColumnSpec;
using nbui::grid::ColumnSpecListEquals;
using nbui::grid::ColumnSpecListToText;
using nbui::grid::DoubleCell;
using nbui::grid::MakeLongCell;
using nbui::grid::ParseColumnSpecList;
using nbui::grid::PercentageCell;
using nbui::grid::PriceCell;
using nbui::grid::QVColumnedWnd2;
using nbui::grid::RowData;
using nbui::grid::SizeCell;
using nbui::grid::StringCell;
using nbui::grid::SymbolCell;
using nbui::grid::SymbolRowMixin;
namespace GridColor = nbui::grid::GridColor;
using nbconfig::ConfigValueWindowSymbols;
using nbconfig::LayoutOf;
using nbconfig::QVConfig;
using nbconfig::QVConfigLayout;
using nbconfig::WindowIdText;
using plat::CWnd;
using plat::RECT;
using plat::SIZE;
namespace RandFMessages = nbquotes::RandFMessages;
using nbquotes::ServiceRandF;
using nbnet::Service;
using nbui::controls::EditDrop;
using nbbusiness::Application;

using nbui::options::AllocatedIdFromText;
using nbui::options::AllocatedIdText;

namespace nbui::scanner {

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::kPriceTolerance;

namespace nb_adt = nbcommon::nb_adt;

namespace rnf {
#define NB_RNF_COLUMN(name) const ColumnIDPtr name = ColumnID::Get(#name);
NB_RNF_COLUMN(COL_RANK)
NB_RNF_COLUMN(COL_SYMBOL)
NB_RNF_COLUMN(COL_LAST_PRICE)
NB_RNF_COLUMN(COL_OPEN)
NB_RNF_COLUMN(COL_PREV_CLOSE)
NB_RNF_COLUMN(COL_TODAYS_CLOSE)
NB_RNF_COLUMN(COL_BID)
NB_RNF_COLUMN(COL_ASK)
NB_RNF_COLUMN(COL_VOLUME)
NB_RNF_COLUMN(COL_PRIMARY_MARKET)
NB_RNF_COLUMN(COL_PCT_CHANGE)
NB_RNF_COLUMN(COL_NET_CHANGE)
NB_RNF_COLUMN(COL_LOW)
NB_RNF_COLUMN(COL_HIGH)
NB_RNF_COLUMN(COL_AVE_30DAY)
NB_RNF_COLUMN(COL_PREV_VOLUME)
NB_RNF_COLUMN(COL_EXTENDED_VOLUME)
NB_RNF_COLUMN(COL_TRADECOUNT)
#undef NB_RNF_COLUMN

namespace {

constexpr const char* kColumnGroup = "RisersAndFallers";

// The two flags say which catalogue offers the column: risers for modes 1 to 4, actives for mode
// 5.
struct Definition {
  const ColumnIDPtr* id;
  const char* caption;
  double width;
  bool risers, actives;
};
// COL_NET_CHANGE is listed twice on purpose of its captions: "Net Change" for the most active list
// and "$ Change" for the others. Their flags must not overlap, or the later entry would overwrite
// the earlier one in a catalogue.
const Definition kDefinitions[] = {
    {&COL_RANK, "Rank", 35, true, true},
    {&COL_SYMBOL, "Symbol", 74, true, true},
    {&COL_LAST_PRICE, "Last Price", 74, true, true},
    {&COL_OPEN, "Open", 74, true, true},
    {&COL_PREV_CLOSE, "Prev Close", 74, true, true},
    {&COL_TODAYS_CLOSE, "Today's Close", 74, true, true},
    {&COL_NET_CHANGE, "Net Change", 74, false, true},
    {&COL_BID, "Bid", 74, true, true},
    {&COL_ASK, "Ask", 74, true, true},
    {&COL_VOLUME, "Volume", 74, true, true},
    {&COL_PRIMARY_MARKET, "Primary Market", 74, true, true},
    {&COL_PCT_CHANGE, "% Change", 54, true, false},
    {&COL_NET_CHANGE, "$ Change", 54, true, false},
    {&COL_LOW, "Low", 74, false, true},
    {&COL_HIGH, "High", 74, false, true},
    {&COL_AVE_30DAY, "30 Day Av", 74, false, true},
    {&COL_PREV_VOLUME, "Prev Volume", 74, false, true},
    {&COL_EXTENDED_VOLUME, "Extended Volume", 74, false, true},
    {&COL_TRADECOUNT, "Trade Count", 74, false, true},
};

// Searches by caption because the column ID is not unique in the table. The string_view makes this
// a comparison of text, not of pointers.
const Definition* Find(const char* caption) {
  for (const Definition& d : kDefinitions)
    if (std::string_view(d.caption) == caption) return &d;
  return nullptr;
}

// The columns come out in the order of the captions given, not in table order. A caption that is
// not in the table is skipped silently.
std::vector<ColumnSpec> SetOf(std::initializer_list<const char*> captions) {
  std::vector<ColumnSpec> out;
  for (const char* caption : captions)
    if (const Definition* d = Find(caption)) out.emplace_back(*d->id, d->caption, d->width, 1);
  return out;
}

std::shared_ptr<PriceCell> Price(double v) { return std::make_shared<PriceCell>(v, std::pair<int32_t, int32_t>{2, 4}); }
// Divides as a double to keep the fraction: 12345 is stored as 12.345.
std::shared_ptr<DoubleCell> Thousands(int64_t v) {
  return std::make_shared<DoubleCell>(static_cast<double>(v) / 1000, 1, 1);
}
// The colour mode is set only when the change exceeds the price tolerance in either direction, so
// rounding noise around zero is not coloured.
std::shared_ptr<PriceCell> Change(double v) {
  auto cell = Price(v);
  if (std::fabs(v) > kPriceTolerance) cell->SetColorMode(1);
  return cell;
}

}  // namespace
}  // namespace rnf

// The names are more than captions: the layout files its default columns under them and the mode
// selector uses them as entries, so they must stay distinct.
const std::map<RNFWindowMode, std::string>& RnFModeNames() {
  static const std::map<RNFWindowMode, std::string> names{
      {1, "% Risers"}, {2, "% Fallers"}, {3, "$ Risers"}, {4, "$ Fallers"}, {5, "Most Active"}};
  return names;
}

std::string RnFModeName(RNFWindowMode mode) {
  const auto& names = RnFModeNames();
  auto it = names.find(mode);
  return it == names.end() ? std::string() : it->second;
}

// ---- the layout and the rows

LayoutRisersAndFallersWnd::LayoutRisersAndFallersWnd() {
  windowKind = NBRisersAndFallersWndKind();
  creator = NewNBRisersAndFallersWnd;
  defaultCategory = rnf::kColumnGroup;
  for (const rnf::Definition& d : rnf::kDefinitions) {
    const ColumnDef def(*d.id, d.caption, d.caption, d.width, rnf::kColumnGroup);
    // A column marked for both lists goes into both catalogues.
    if (d.risers) risersCatalogue[*d.id] = def;
    if (d.actives) activesCatalogue[*d.id] = def;
  }
  const auto percent = rnf::SetOf({"Symbol", "Last Price", "% Change", "Volume"});
  const auto dollar = rnf::SetOf({"Symbol", "Last Price", "$ Change", "Volume"});
  const auto actives =
      rnf::SetOf({"Symbol", "Volume", "Last Price", "Net Change", "Prev Volume", "30 Day Av", "Trade Count"});
  defaultsByName = {{RnFModeName(1), percent}, {RnFModeName(2), percent}, {RnFModeName(3), dollar},
                    {RnFModeName(4), dollar},  {RnFModeName(5), actives}};
  // The risers' catalogue is only the starting state; AddSettingsPages swaps in the one that fits
  // the mode.
  catalogue = risersCatalogue;
  columnSets["Default"] = percent;
}

// A mode without a name is looked up as an empty string, finds nothing and gives an empty list.
std::vector<ColumnSpec> LayoutRisersAndFallersWnd::DefaultColumns(RNFWindowMode mode) const {
  auto it = defaultsByName.find(RnFModeName(mode));
  return it == defaultsByName.end() ? std::vector<ColumnSpec>() : it->second;
}

RisersAndFallersRow::RisersAndFallersRow(int32_t rank, const RandFMessages::RnFEntry& e, bool h)
    : RowData(0, true), SymbolRowMixin(e.symbol), highlighted(h), up(e.price[2] >= e.price[3]) {
  using namespace rnf;
  // The price array is read by position: 0 percent change, 1 net change, 2 last, 3 previous close,
  // 4 open, 5 today's close, 6 bid, 7 ask. A last price equal to the previous close counts as up.
  SetCell(COL_RANK, MakeLongCell(rank));
  SetCell(COL_SYMBOL, std::make_shared<SymbolCell>(e.symbol));
  SetCell(COL_LAST_PRICE, Price(e.price[2]));
  SetCell(COL_PREV_CLOSE, Price(e.price[3]));
  SetCell(COL_OPEN, Price(e.price[4]));
  SetCell(COL_TODAYS_CLOSE, Price(e.price[5]));
  SetCell(COL_BID, Price(e.price[6]));
  SetCell(COL_ASK, Price(e.price[7]));
  SetCell(COL_VOLUME, Thousands(e.count));
  SetCell(COL_PRIMARY_MARKET, std::make_shared<StringCell>(e.market));
  auto percent = std::make_shared<PercentageCell>(e.price[0], 2, true, true);
  percent->SetColorMode(1);
  SetCell(COL_PCT_CHANGE, percent);
  SetCell(COL_NET_CHANGE, Change(e.price[1]));
}

RisersAndFallersRow::RisersAndFallersRow(int32_t rank, const RandFMessages::StockActiveEntry& e, bool h)
    : RowData(0, true), SymbolRowMixin(e.symbol), highlighted(h), up(e.price >= e.prices[0]) {
  using namespace rnf;
  // These entries have a layout of their own: the last price is a separate field, and prices holds
  // the previous close at 0, the 30 day average at 1, then low, high, open, today's close, bid and
  // ask. The rank is the caller's, counted after filtering.
  SetCell(COL_RANK, MakeLongCell(rank));
  SetCell(COL_SYMBOL, std::make_shared<SymbolCell>(e.symbol));
  SetCell(COL_LAST_PRICE, Price(e.price));
  SetCell(COL_PREV_CLOSE, Price(e.prices[0]));
  SetCell(COL_LOW, Price(e.prices[2]));
  SetCell(COL_HIGH, Price(e.prices[3]));
  SetCell(COL_OPEN, Price(e.prices[4]));
  SetCell(COL_TODAYS_CLOSE, Price(e.prices[5]));
  SetCell(COL_BID, Price(e.prices[6]));
  SetCell(COL_ASK, Price(e.prices[7]));
  // Computed here, where the other entry type brings its change along: 10.50 after a close of
  // 10.00 gives 0.50.
  SetCell(COL_NET_CHANGE, Change(e.price - e.prices[0]));
  SetCell(COL_VOLUME, Thousands(e.volume));
  // The average arrives as a double and loses its fraction before scaling, so 1234567.8 is stored
  // as 1234.567.
  SetCell(COL_AVE_30DAY, Thousands(static_cast<int64_t>(e.prices[1])));
  SetCell(COL_PREV_VOLUME, Thousands(e.counts[0]));
  SetCell(COL_EXTENDED_VOLUME, Thousands(e.counts[1]));
  SetCell(COL_PRIMARY_MARKET, std::make_shared<StringCell>(e.market));
  // Shown as a plain count, unlike the volumes, which are in thousands.
  SetCell(COL_TRADECOUNT, std::make_shared<SizeCell>(e.counts[2]));
}

uint32_t RisersAndFallersRow::GetBackgroundColor() const {
  if (!highlighted) return GridColor::kDefault;
  return up ? 0x1000009 : 0x100000C;
}

// ---- the data block

namespace {

QVConfigLayout* LayoutSection(QVConfig* c) {
  return c ? LayoutOf(c) : nullptr;
}

// The index means 0 included, 1 excluded, 2 highlighted, and ReloadSymbolSets relies on the same
// order. Any other index, or a missing configuration section, gives null.
ConfigValueWindowSymbols* ListMap(QVConfig* c, int which) {
  QVConfigLayout* section = LayoutSection(c);
  if (!section || which < 0 || which > 2) return nullptr;
  ConfigValueWindowSymbols* maps[3] = {&section->IncludeSymbols, &section->ExcludeSymbols, &section->HighlightSymbols};
  return maps[which];
}

}  // namespace

bool RisersAndFallersWndData::Passes(const std::string& s, double last, int64_t volume,
                                     const std::string& market) const {
  const RnFFilter& f = filter.value;
  // The order of the tests is the rule. A test symbol fails even when it is on the include list,
  // while any other included symbol passes without regard to price, volume, type or market.
  if (IsTestSymbol(s)) return false;
  if (included.count(s)) return true;
  // With the symbol list in force, the include list above was the only way in.
  if (f.useSymbolList) return false;
  if (excluded.count(s)) return false;
  if (last < f.minPrice || last > f.maxPrice) return false;
  // A maxVolume of 0 switches off both volume bounds: with minVolume 5000 and maxVolume 0, a
  // volume of 100 gets past this line.
  if (f.maxVolume != 0 && (volume < f.minVolume || volume > f.maxVolume)) return false;
  // The search is case-sensitive and covers the whole symbol: "ABCpA" is rejected unless preferred
  // is set, while "WRP" is not affected.
  if (!f.preferred && s.find_first_of("wrp.") != std::string::npos) return false;
  // An empty market set lets nothing through here, which leaves only the included symbols.
  return f.markets.count(market) != 0;
}

std::vector<ColumnSpec> RisersAndFallersWndData::ColumnsForMode(RNFWindowMode m) const {
  // Stored columns win only if the window has a number, there is non-empty text for this mode and
  // it parses to at least one column. A failure at any step falls through to the layout's default
  // for the mode.
  if (QVConfigLayout* section = LayoutSection(window->Config()); section && window->AllocatedId() >= 0)
    if (auto* modes = section->RnFCols.Find(window->AllocatedId()))
      if (auto* text = modes->Find(m); text && !text->value.empty())
        if (std::vector<ColumnSpec> stored = ParseColumnSpecList(text->value); !stored.empty()) return stored;
  return window->layout ? window->layout->DefaultColumns(m) : std::vector<ColumnSpec>();
}

void RisersAndFallersWndData::SendRequest() {
  // Emptied first so that the previous mode's subscription is not kept when there is no service to
  // ask for a new one.
  subscription = attachment();
  if (ServiceRandF* service = window->Service()) subscription = service->RnFMostActivesSubscription(mode.value, window);
}

// ---- the window

RisersAndFallersWndData::RisersAndFallersWndData(NBRisersAndFallersWnd* window)
    : filter(RnFFilter(nbsorter::ScannerRightsOf(window ? window->Config() : nullptr))), window(window) {}

NBRisersAndFallersWnd::NBRisersAndFallersWnd(const nbui::frame::WindowContext& context) : nbui::grid::QVColumnedWnd2(context), data(std::make_unique<RisersAndFallersWndData>(this)) {
  // The entries hold pointers into data, which the initialiser list has already created. The short
  // names identify the mode, the filter and the window number in the settings, so changing one
  // loses touch with saved values.
  AddEntry("WM", &data->mode, 0);
  AddEntry("F", &data->filter, 0);
  AddEntry("I", &data->windowId, 0);
  SetKeepScrollPosition(true);
  minTrackSize = SIZE{DpiPoints::ToPixels(200.0), DpiPoints::ToPixels(30.0)};
  maxTrackSize = SIZE{0x7fff, 0x7fff};
}

NBRisersAndFallersWnd::~NBRisersAndFallersWnd() {
  // The slot is removed from the service, the subscription dropped and the band detached while
  // data still exists, because the last two live inside it.
  if (ServiceRandF* s = Service()) static_cast<Observable*>(s)->Set()->RemoveAll(Slot());
  data->subscription = attachment();
  data->band.Detach();
  data.reset();
}

QVWnd* NewNBRisersAndFallersWnd(nbui::frame::WindowContext& context) { return new (std::nothrow) NBRisersAndFallersWnd(context); }

void InstallRisersAndFallersWnd() {
  SetLayoutTypeMaker("RisersAndFallers", [](nbconfig::QVConfig*) { return std::make_shared<LayoutRisersAndFallersWnd>(); });
}

// Null when the window has no session, so callers test the result before use.
ServiceRandF* NBRisersAndFallersWnd::Service() const {
  Application* app = Context().Session();
  return app ? app->RandFService() : nullptr;
}

// A negative result means that the window has no number yet, and the code that reads or writes
// stored settings treats it so.
int32_t NBRisersAndFallersWnd::AllocatedId() const { return AllocatedIdFromText(data->windowId.value); }

bool NBRisersAndFallersWnd::Create(std::shared_ptr<Layout> l) {
  // A layout of another type leaves the member null; the window is still created from it below,
  // but without mode-specific columns.
  layout = l && nb_adt::is<LayoutRisersAndFallersWnd>(*l) ? std::static_pointer_cast<LayoutRisersAndFallersWnd>(l)
                                                          : nullptr;
  RisersAndFallersWndData& d = *data;
  std::vector<EditDrop::Entry> entries;
  for (const auto& [mode, name] : RnFModeNames()) entries.emplace_back(name, mode);
  // The band is made before the base window is created and attached only after that has succeeded.
  d.band.Make(*this, entries, RnFModeName(d.mode.value), [this](int32_t mode) { OnModeChosen(mode); });
  if (ServiceRandF* s = Service()) {
    static_cast<Observable*>(s)->Set()->AddSlot(Slot(), {static_cast<filter_code_t>(-1)});
    if (Application* app = Context().Session()) serviceStarter = app->StartService(s);
  }
  if (!QVColumnedWnd2::Create(l)) return false;
  d.band.Attach(*this);
  if (layout) SetColumnSpecs(d.ColumnsForMode(d.mode.value));
  // A new window gets its number here; a saved layout's "I" replaces it.
  if (AllocatedId() < 0) d.windowId.Set(AllocatedIdText(ConfigEmbed::AllocateId()), true);
  return true;
}

std::shared_ptr<Layout> NBRisersAndFallersWnd::GetLayout() {
  return layout ? std::shared_ptr<Layout>(layout) : QVColumnedWnd2::GetLayout();
}

void NBRisersAndFallersWnd::OnInitialized() {
  QVColumnedWnd2::OnInitialized();
  // The symbol lists are keyed by the window number, which Create or the saved settings have
  // supplied by now. The call also sends a request.
  ReloadSymbolSets();
}

void NBRisersAndFallersWnd::UpdateWnd() {
  RisersAndFallersWndData& d = *data;
  d.band.Update(*this, 120);
  QVColumnedWnd2::UpdateWnd();
  d.band.Select(RnFModeName(d.mode.value));
  // Only a column list that differs from the mode's default is kept.
  QVConfigLayout* section = LayoutSection(Config());
  // Without a number there is no key to store under, and without a layout there is no default to
  // compare with.
  const int32_t id = AllocatedId();
  if (!section || !layout || id < 0) return;
  auto* modes = section->RnFCols.Find(id);
  // Back at the default, the mode's stored text is removed, and with the last mode gone the
  // window's whole entry goes too. ColumnsForMode then falls back to the layout's default.
  if (ColumnSpecListEquals(GetColumnSpecs(), layout->DefaultColumns(d.mode.value))) {
    if (modes) {
      modes->Remove(d.mode.value);
      if (modes->Size() == 0) section->RnFCols.Remove(id);
    }
  } else if (modes) {
    modes->Put(d.mode.value, ColumnSpecListToText(GetColumnSpecs()));
  } else {
    // The window has no entry yet, so one is created by parsing a row of three fields: window
    // number, mode and column text.
    const std::string fields[] = {WindowIdText(static_cast<uint32_t>(id)), std::to_string(d.mode.value),
                                  ColumnSpecListToText(GetColumnSpecs())};
    section->RnFCols.ParseRow(fields);
  }
}

void NBRisersAndFallersWnd::LoadColumns() {
  // Reads the mode, so a restored window asks for the list of its saved mode.
  data->SendRequest();
  InvalidateClient();
  data->band.Select(RnFModeName(data->mode.value));
  QVColumnedWnd2::LoadColumns();
  // Mend: a saved mode whose columns the settings did not bring gets the mode's own list;
  // without it a window restored in mode 5 shows the risers' columns over most-active rows.
  if (!layout) return;
  // The test is membership in the catalogue: a list holding only shared columns such as Symbol and
  // Volume is kept in any mode, while a single foreign column replaces the whole list.
  const auto& offered = data->mode.value == 5 ? layout->activesCatalogue : layout->risersCatalogue;
  const std::vector<ColumnSpec>& shown = GetColumnSpecs();
  if (std::any_of(shown.begin(), shown.end(), [&](const ColumnSpec& c) { return !offered.count(c.id); }))
    SetColumnSpecs(data->ColumnsForMode(data->mode.value));
}

RECT NBRisersAndFallersWnd::GetContentSize() {
  RECT r = QVColumnedWnd2::GetContentSize();
  // Leaves room for the band above the grid. The cap at the bottom edge keeps the rectangle from
  // turning over: with top 0, bottom 20 and a band of 24, top becomes 20.
  r.top = std::min<LONG>(r.bottom, r.top + data->band.height);
  return r;
}

void NBRisersAndFallersWnd::OnModeChosen(RNFWindowMode m) {
  RisersAndFallersWndData& d = *data;
  // Choosing the current mode again sends no request and leaves the columns alone.
  if (m == d.mode.value) return;
  MarkAllRowsChanged();
  SetColumnSpecs(d.ColumnsForMode(m));
  d.band.Select(RnFModeName(m));
  // Must precede SendRequest, which takes the mode from this value and not from an argument.
  d.mode.Set(m, true);
  d.SendRequest();
  ScheduleSettingsApply();
}

void NBRisersAndFallersWnd::AddSettingsPages(SettingsPageList& pages, CWnd* parent) {
  if (layout) {
    const RNFWindowMode m = data->mode.value;
    // Done before the base class adds its pages, so that they find the catalogue and default set
    // of the current mode. A mode outside 1 to 5 gets an empty catalogue.
    layout->catalogue = m >= 1 && m <= 4 ? layout->risersCatalogue
                        : m == 5         ? layout->activesCatalogue
                                         : decltype(layout->catalogue)();
    layout->columnSets.clear();
    layout->columnSets["Default"] = layout->DefaultColumns(m);
  }
  QVColumnedWnd2::AddSettingsPages(pages, parent);
  // Inserted at the front, so the filter page comes ahead of those the base class added.
  pages.emplace(pages.begin(), "Filter", std::make_shared<RnFFilterPage>(*this));
}

std::vector<std::string> NBRisersAndFallersWnd::SymbolList(int which) const {
  ConfigValueWindowSymbols* map = ListMap(Config(), which);
  const int32_t id = AllocatedId();
  // No section, no number and no stored list all look the same to the caller: an empty list.
  if (!map || id < 0) return {};
  auto* list = map->Find(id);
  return list ? list->value : std::vector<std::string>();
}

void NBRisersAndFallersWnd::StoreSymbolList(int which, const std::vector<std::string>& list) {
  ConfigValueWindowSymbols* map = ListMap(Config(), which);
  const int32_t id = AllocatedId();
  if (!map || id < 0) return;
  // An empty list is stored as no entry at all, which SymbolList reads back as empty.
  if (list.empty())
    map->Remove(id);
  else
    map->Put(id, list);
}

void NBRisersAndFallersWnd::ReloadSymbolSets() {
  RisersAndFallersWndData& d = *data;
  std::unordered_set<std::string>* sets[3] = {&d.included, &d.excluded, &d.highlighted};
  for (int i = 0; i < 3; ++i) {
    // Each set is replaced as a whole, so symbols taken off a list disappear from it as well.
    const std::vector<std::string> list = SymbolList(i);
    *sets[i] = std::unordered_set<std::string>(list.begin(), list.end());
  }
  // The sets are consulted only while rows are built from an answer, so a new request is what
  // brings the change to the screen.
  d.SendRequest();
}

void NBRisersAndFallersWnd::ShowRnF(const std::vector<RandFMessages::RnFEntry>& list) {
  std::vector<Row> rows;
  int32_t rank = 0;
  // The rank counts only entries that pass: if the first of three is filtered out, the second gets
  // rank 1.
  for (const auto& e : list)
    if (data->Passes(e.symbol, e.price[2], e.count, e.market))
      rows.push_back(std::make_shared<RisersAndFallersRow>(++rank, e, data->highlighted.count(e.symbol) != 0));
  ReplaceRows(rows);
  // Brings the first row into view after each new list.
  GridImpl().EnsureVisible(0, true);
}

void NBRisersAndFallersWnd::ShowActives(const std::vector<RandFMessages::StockActiveEntry>& list) {
  std::vector<Row> rows;
  int32_t rank = 0;
  // Same steps as ShowRnF, with price and volume taken from this entry type's own fields.
  for (const auto& e : list)
    if (data->Passes(e.symbol, e.price, e.volume, e.market))
      rows.push_back(std::make_shared<RisersAndFallersRow>(++rank, e, data->highlighted.count(e.symbol) != 0));
  ReplaceRows(rows);
  GridImpl().EnsureVisible(0, true);
}

void NBRisersAndFallersWnd::HandleMessage(const Message* message) {
  QVColumnedWnd2::HandleMessage(message);
  if (!message) return;
  const RNFWindowMode m = data->mode.value;
  if (message->type == RandFMessages::kRspRnF) {
    const auto* r = static_cast<const RandFMessages::MsgRspRnF*>(message);
    // One message carries both directions: listA holds the risers and listB the fallers, by
    // percent for listType 1 and by dollars otherwise. Mode 4 thus takes listB of a message whose
    // listType is not 1.
    const bool percent = r->listType == 1;
    if ((percent && m == 1) || (!percent && m == 3))
      ShowRnF(r->listA);
    else if ((percent && m == 2) || (!percent && m == 4))
      ShowRnF(r->listB);
  } else if (message->type == RandFMessages::kRspMostActiveStock && m == 5) {
    // An answer that does not fit the current mode is ignored, so a late one for the previous mode
    // cannot fill the grid with rows of the other kind.
    ShowActives(static_cast<const RandFMessages::MsgRspMostActiveStock*>(message)->entries);
  }
}

}  // namespace nbui::scanner
