#include "ui/options/OptionsMostActiveWnd.h"

#include <algorithm>
#include <new>

#include "Business/Application.h"
#include "Business/orders/SymData.h"
#include "Business/quotes/MostActives.h"
#include "Business/quotes/RandFMessages.h"
#include "Business/quotes/ServiceRandF.h"
#include "config/QVConfigLayout.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigSettings.h"
#include "runtime/DpiPoints.h"
#include "runtime/TextHelpers.h"
#include "ui/controls/EditDrop.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/Units.h"
#include "ui/draw/DEBackground.h"
#include "ui/grid/GridCells.h"
#include "ui/grid/QVColumnedWnd2Impl.h"
#include "ui/options/OMAFilterPage.h"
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
using nbui::grid::ParseColumnSpecList;
using nbui::grid::PriceCell;
using nbui::grid::QVColumnedWnd2;
using nbui::grid::RowData;
using nbui::grid::SizeCell;
using nbui::grid::SymbolCell;
using nbui::grid::SymbolRowMixin;
namespace GridColor = nbui::grid::GridColor;
using nbconfig::ConfigValueWindowSymbols;
using nbconfig::LayoutOf;
using nbconfig::QVConfig;
using nbconfig::QVConfigLayout;
using nbconfig::SettingsOf;
using nbconfig::WindowIdFromText;
using nbconfig::WindowIdText;
using plat::CWnd;
using plat::RECT;
using plat::SIZE;
namespace RandFMessages = nbquotes::RandFMessages;
using nbquotes::ServiceRandF;
using nbui::controls::EditDrop;
using nbbusiness::AppLog;
using nbbusiness::Application;

namespace nbui::options {

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::OptionDescription;

namespace nb_adt = nbcommon::nb_adt;

namespace {

constexpr const char* kColumnGroup = "OptionsMostActive";

const ColumnIDPtr OMA_COL_SYMBOL = ColumnID::Get("COL_SYMBOL");
const ColumnIDPtr OMA_COL_VOLUME = ColumnID::Get("COL_VOLUME");
const ColumnIDPtr OMA_COL_PRICE = ColumnID::Get("COL_PRICE");
const ColumnIDPtr OMA_COL_PREV_CLOSE = ColumnID::Get("COL_PREV_CLOSE");
const ColumnIDPtr OMA_COL_OPEN_INTEREST = ColumnID::Get("COL_OPEN_INTEREST");
const ColumnIDPtr OMA_COL_PREV_VOLUME = ColumnID::Get("COL_PREV_VOLUME");
const ColumnIDPtr OMA_COL_PREV_OPEN_INTEREST = ColumnID::Get("COL_PREV_OPEN_INTEREST");
const ColumnIDPtr OMA_COL_DAYS_UNTIL_EXPIRATION = ColumnID::Get("COL_DAYS_UNTIL_EXPIRATION");
const ColumnIDPtr OMA_COL_STOCK_PRICE = ColumnID::Get("COL_STOCK_PRICE");
const ColumnIDPtr OMA_COL_IV30 = ColumnID::Get("COL_IV30");
const ColumnIDPtr OMA_COL_IV60 = ColumnID::Get("COL_IV60");
const ColumnIDPtr OMA_COL_TRADECOUNT = ColumnID::Get("COL_TRADECOUNT");
const ColumnIDPtr OMA_COL_CALL_VOLUME = ColumnID::Get("COL_CALL_VOLUME");
const ColumnIDPtr OMA_COL_PUT_VOLUME = ColumnID::Get("COL_PUT_VOLUME");
const ColumnIDPtr OMA_COL_CALL_OPEN_INTEREST = ColumnID::Get("COL_CALL_OPEN_INTEREST");
const ColumnIDPtr OMA_COL_PUT_OPEN_INTEREST = ColumnID::Get("COL_PUT_OPEN_INTEREST");
const ColumnIDPtr OMA_COL_OPTIONS_PREV_VOLUME = ColumnID::Get("COL_OPTIONS_PREV_VOLUME");
const ColumnIDPtr OMA_COL_OPTIONS_PREV_OPEN_INTEREST = ColumnID::Get("COL_OPTIONS_PREV_OPEN_INTEREST");

struct ColumnRow {
  const ColumnIDPtr* id;
  const char* caption;
  double width;
};
const ColumnRow kOptionColumns[] = {
    {&OMA_COL_SYMBOL, "Symbol", 200},          {&OMA_COL_VOLUME, "Volume", 74},
    {&OMA_COL_PRICE, "Price", 74},             {&OMA_COL_PREV_CLOSE, "Previous Close", 100},
    {&OMA_COL_OPEN_INTEREST, "Open Interest", 100}, {&OMA_COL_PREV_VOLUME, "Previous Volume", 100},
    {&OMA_COL_PREV_OPEN_INTEREST, "Previous Open Interest", 150}, {&OMA_COL_DAYS_UNTIL_EXPIRATION, "Days Until Expiration", 150},
    {&OMA_COL_STOCK_PRICE, "Underlier Price", 100}, {&OMA_COL_IV30, "IV 30", 55},
    {&OMA_COL_IV60, "IV 60", 55},              {&OMA_COL_TRADECOUNT, "Trade Count", 75}};
const ColumnRow kUnderlierColumns[] = {
    {&OMA_COL_SYMBOL, "Symbol", 200},          {&OMA_COL_VOLUME, "Volume", 74},
    {&OMA_COL_CALL_VOLUME, "Call Volume", 74}, {&OMA_COL_PUT_VOLUME, "Put Volume", 74},
    {&OMA_COL_CALL_OPEN_INTEREST, "Call Open Interest", 100}, {&OMA_COL_PUT_OPEN_INTEREST, "Put Open Interest", 100},
    {&OMA_COL_OPTIONS_PREV_VOLUME, "Previous Volume", 200}, {&OMA_COL_OPTIONS_PREV_OPEN_INTEREST, "Previous Open Interest", 200},
    {&OMA_COL_TRADECOUNT, "Trade Count", 75}};

std::shared_ptr<PriceCell> OmaPrice(double value) {
  auto cell = std::make_shared<PriceCell>(value, std::pair<int32_t, int32_t>{2, 6});
  return cell;
}
std::shared_ptr<SizeCell> OmaSize(int64_t value) { return std::make_shared<SizeCell>(value); }

QVConfigLayout* LayoutSection(QVConfig* c) {
  return c ? LayoutOf(c) : nullptr;
}

ServiceRandF* RandF(Application* app) {
  return app ? app->RandFService() : nullptr;
}

// The stored list of an id; empty when the map has none.
std::vector<std::string> StoredList(ConfigValueWindowSymbols* map, int32_t id) {
  if (!map || id < 0) return {};
  ConfigEmbed::MarkIdUsed(id);
  auto* list = map->Find(id);
  return list ? list->value : std::vector<std::string>();
}

}  // namespace

// ---- modes, filter and ids

const std::map<OMAWindowMode, std::string>& OMAModeCaptions() {
  static const std::map<OMAWindowMode, std::string> captions{{100, "Most Active Options"},
                                                             {101, "Most Unusual Volume Options"},
                                                             {102, "Most Active Underliers"},
                                                             {103, "Most Imbalanced Underliers"},
                                                             {104, "Most Unusual Volume Underliers"},
                                                             {105, "Most Trades on Day For Underliers"},
                                                             {106, "Most Volume Last 5 Min For Underliers"},
                                                             {107, "Most Trades Last 5 Min For Underliers"}};
  return captions;
}

std::string ModeCaption(OMAWindowMode mode) {
  const auto& captions = OMAModeCaptions();
  auto it = captions.find(mode);
  return it == captions.end() ? std::string() : it->second;
}

bool IsOptionMode(OMAWindowMode mode) { return mode == 100 || mode == 101; }

std::string OMAFilter::ToText() const {
  return std::string(equities ? "1" : "0") + "," + (indices ? "1" : "0") + "," + (useSymbolList ? "1" : "0");
}

OMAFilter OMAFilter::FromText(std::string_view text) {
  OMAFilter f;
  bool* flags[] = {&f.equities, &f.indices, &f.useSymbolList};
  size_t at = 0;
  for (bool* flag : flags) {
    if (at > text.size()) break;
    const size_t comma = text.find(',', at);
    const std::string_view piece = text.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at);
    *flag = !piece.empty() && piece[0] != '0';
    if (comma == std::string_view::npos) break;
    at = comma + 1;
  }
  return f;
}

std::string AllocatedIdText(int32_t id) { return WindowIdText(static_cast<uint32_t>(id)); }

int32_t AllocatedIdFromText(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
  return static_cast<int32_t>(WindowIdFromText(text.substr(i)));
}

// ---- the layout and the rows

LayoutOptionsMostActive::LayoutOptionsMostActive() {
  windowKind = NBOptionsMostActiveKind();
  creator = NewNBOptionsMostActive;
  defaultCategory = kColumnGroup;
  auto fill = [](const auto& table, decltype(catalogue)& into, std::vector<ColumnSpec>& list) {
    for (const ColumnRow& c : table) {
      into[*c.id] = ColumnDef(*c.id, c.caption, c.caption, c.width, kColumnGroup);
      list.push_back(ColumnSpec(*c.id, c.caption, c.width, 1));
    }
  };
  std::vector<ColumnSpec> options, underliers;
  fill(kOptionColumns, optionCatalogue, options);
  fill(kUnderlierColumns, underlierCatalogue, underliers);
  for (const auto& [mode, caption] : OMAModeCaptions()) defaultsByCaption[caption] = IsOptionMode(mode) ? options : underliers;
  catalogue = optionCatalogue;
  columnSets["Default"] = options;
}

std::vector<ColumnSpec> LayoutOptionsMostActive::DefaultColumns(OMAWindowMode mode) const {
  auto it = defaultsByCaption.find(ModeCaption(mode));
  return it == defaultsByCaption.end() ? std::vector<ColumnSpec>() : it->second;
}

OptionsMostActiveRow::OptionsMostActiveRow(const RandFMessages::OptionActiveEntry& e, bool h)
    : RowData(0, true), SymbolRowMixin(e.symbol), highlighted(h), up(e.price[0] >= e.price[1]) {
  SetCell(OMA_COL_SYMBOL, std::make_shared<SymbolCell>(OptionDescription(e.symbol, e.text2)));
  SetCell(OMA_COL_VOLUME, OmaSize(e.number[0]));
  SetCell(OMA_COL_PRICE, OmaPrice(e.price[0]));
  SetCell(OMA_COL_PREV_CLOSE, OmaPrice(e.price[1]));
  SetCell(OMA_COL_OPEN_INTEREST, OmaSize(e.number[1]));
  SetCell(OMA_COL_PREV_VOLUME, OmaSize(e.number[2]));
  SetCell(OMA_COL_PREV_OPEN_INTEREST, OmaSize(e.number[4]));
  SetCell(OMA_COL_DAYS_UNTIL_EXPIRATION, OmaSize(e.number[3]));
  SetCell(OMA_COL_STOCK_PRICE, OmaPrice(e.price[2]));
  SetCell(OMA_COL_IV30, OmaPrice(e.price[3]));
  SetCell(OMA_COL_IV60, OmaPrice(e.price[4]));
  SetCell(OMA_COL_TRADECOUNT, OmaSize(e.hasSixth ? e.number[5] : 0));
}

OptionsMostActiveRow::OptionsMostActiveRow(const RandFMessages::UnderlierActiveEntry& e, bool h)
    : RowData(0, true), SymbolRowMixin(e.symbol), highlighted(h), up(e.number[1] >= e.number[2]) {
  SetCell(OMA_COL_SYMBOL, std::make_shared<SymbolCell>(e.symbol));
  const ColumnIDPtr* ids[] = {&OMA_COL_VOLUME,           &OMA_COL_CALL_VOLUME,         &OMA_COL_PUT_VOLUME,
                              &OMA_COL_CALL_OPEN_INTEREST, &OMA_COL_PUT_OPEN_INTEREST, &OMA_COL_OPTIONS_PREV_VOLUME,
                              &OMA_COL_OPTIONS_PREV_OPEN_INTEREST};
  for (size_t i = 0; i < std::size(ids); ++i) SetCell(*ids[i], OmaSize(e.number[i]));
  SetCell(OMA_COL_TRADECOUNT, OmaSize(e.hasEighth ? e.number[7] : 0));
}

uint32_t OptionsMostActiveRow::GetBackgroundColor() const {
  if (!highlighted) return GridColor::kDefault;
  return up ? 0x1000009 : 0x100000C;
}

// ---- the state

bool OptionsMostActiveState::PassesFilter(const std::string& s) const {
  const OMAFilter f = Filter();
  if (IsTestSymbol(s)) return false;
  if (include.count(s)) return true;
  if (f.useSymbolList) return false;
  if (exclude.count(s)) return false;
  if (!f.equities && (s.empty() || (s[0] != '!' && s[0] != '.'))) return false;
  if (f.indices) return true;
  if (!s.empty() && s[0] == '.') return false;
  return true;
}

uint32_t OlderModeColumnsKey(const std::string& memberName, OMAWindowMode m) {
  const std::string text = memberName + "_" + std::to_string(static_cast<int32_t>(m));
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return static_cast<uint32_t>(h);
}

std::vector<ColumnSpec> OptionsMostActiveState::ColumnsForMode(OMAWindowMode m) const {
  const int32_t id = window->AllocatedId();
  if (id >= 0) ConfigEmbed::MarkIdUsed(id);  // the stored lists of this id are the window's
  if (QVConfigLayout* section = LayoutSection(window->Config()); section && id >= 0)
    if (auto* modes = section->OMACols.Find(id))
      if (auto* text = modes->Find(m); text && !text->value.empty())
        if (std::vector<ColumnSpec> stored = ParseColumnSpecList(text->value); !stored.empty()) return stored;
  // The older store, keyed by the window's name and the mode.
  if (QVConfig* config = window->Config()) {
    const auto key = static_cast<int32_t>(OlderModeColumnsKey(window->GetMemberName(), m));
    if (auto* text = SettingsOf(config)->MAOPerWindowModeColLayouts.Find(key); text && !text->value.empty())
      if (std::vector<ColumnSpec> stored = ParseColumnSpecList(text->value); !stored.empty()) return stored;
  }
  return window->layout ? window->layout->DefaultColumns(m) : std::vector<ColumnSpec>();
}

void OptionsMostActiveState::Resubscribe() {
  subscription = attachment();
  if (ServiceRandF* service = RandF(window->Context().Session())) subscription = service->RnFMostActivesSubscription(mode.value, window);
}

// ---- the window

NBOptionsMostActive::NBOptionsMostActive(const nbui::frame::WindowContext& context) : nbui::grid::QVColumnedWnd2(context), state(std::make_unique<OptionsMostActiveState>(this)) {
  AddEntry("WM", &state->mode, 0);
  AddEntry("F", &state->filterText, 0);
  AddEntry("I", &state->allocatedId, 0);
  minTrackSize = SIZE{DpiPoints::ToPixels(200.0), DpiPoints::ToPixels(30.0)};
  maxTrackSize = SIZE{0x7fff, 0x7fff};
}

NBOptionsMostActive::~NBOptionsMostActive() {
  if (ServiceRandF* s = RandF(Context().Session())) static_cast<Observable*>(s)->Set()->RemoveAll(Slot());
  state->subscription = attachment();
  state->band.Detach();
  state.reset();
}

QVWnd* NewNBOptionsMostActive(nbui::frame::WindowContext& context) { return new (std::nothrow) NBOptionsMostActive(context); }

void InstallOptionsMostActiveWnd() {
  SetLayoutTypeMaker("Options Most Active", [](nbconfig::QVConfig*) { return std::make_shared<LayoutOptionsMostActive>(); });
}

bool NBOptionsMostActive::Create(std::shared_ptr<Layout> l) {
  layout = l && nb_adt::is<LayoutOptionsMostActive>(*l) ? std::static_pointer_cast<LayoutOptionsMostActive>(l) : nullptr;
  OptionsMostActiveState& d = *state;
  std::vector<EditDrop::Entry> entries;
  for (const auto& [mode, caption] : OMAModeCaptions()) entries.emplace_back(caption, mode);
  d.band.Make(*this, entries, ModeCaption(d.mode.value), [this](int32_t mode) { OnModeChosen(mode); });
  if (ServiceRandF* s = RandF(Context().Session())) {
    static_cast<Observable*>(s)->Set()->AddSlot(Slot(), {static_cast<filter_code_t>(-1)});
    if (Application* app = Context().Session()) serviceStarter = app->StartService(s);
  }
  if (!QVColumnedWnd2::Create(l)) return false;
  d.band.Attach(*this);
  if (layout) SetColumnSpecs(d.ColumnsForMode(d.mode.value));
  // A new window gets its number here; a saved layout's "I" replaces it.
  if (AllocatedId() < 0) d.allocatedId.Set(AllocatedIdText(ConfigEmbed::AllocateId()), true);
  return true;
}

std::shared_ptr<Layout> NBOptionsMostActive::GetLayout() {
  return layout ? std::shared_ptr<Layout>(layout) : QVColumnedWnd2::GetLayout();
}

void NBOptionsMostActive::OnInitialized() {
  QVColumnedWnd2::OnInitialized();
  ApplyLists();
}

void NBOptionsMostActive::UpdateWnd() {
  OptionsMostActiveState& d = *state;
  d.band.Update(*this, 255);
  QVColumnedWnd2::UpdateWnd();
  d.band.Select(ModeCaption(d.mode.value));
  // Only a list that differs from the mode's default is kept.
  if (QVConfigLayout* section = LayoutSection(Config()); section && layout && AllocatedId() >= 0)
    if (auto* modes = section->OMACols.Find(AllocatedId())) {
      if (ColumnSpecListEquals(GetColumnSpecs(), layout->DefaultColumns(d.mode.value)))
        modes->Remove(d.mode.value);
      else
        modes->Put(d.mode.value, ColumnSpecListToText(GetColumnSpecs()));
    }
}

void NBOptionsMostActive::LoadColumns() {
  state->Resubscribe();
  InvalidateClient();
  state->band.Select(ModeCaption(state->mode.value));
  QVColumnedWnd2::LoadColumns();
  // A saved mode whose columns the settings did not bring: the mode's own list.
  if (!layout) return;
  const auto& offered = IsOptionMode(state->mode.value) ? layout->optionCatalogue : layout->underlierCatalogue;
  const std::vector<ColumnSpec>& shown = GetColumnSpecs();
  if (std::any_of(shown.begin(), shown.end(), [&](const ColumnSpec& c) { return !offered.count(c.id); }))
    SetColumnSpecs(state->ColumnsForMode(state->mode.value));
}

RECT NBOptionsMostActive::GetContentSize() {
  RECT r = QVColumnedWnd2::GetContentSize();
  r.top = std::min<LONG>(r.bottom, r.top + state->band.height);
  return r;
}

void NBOptionsMostActive::OnModeChosen(OMAWindowMode m) {
  OptionsMostActiveState& d = *state;
  if (m == d.mode.value) return;
  RemoveAllRows();
  SetColumnSpecs(d.ColumnsForMode(m));
  d.band.Select(ModeCaption(m));
  d.mode.Set(m, true);
  d.Resubscribe();
  ScheduleSettingsApply();
}

void NBOptionsMostActive::AddSettingsPages(SettingsPageList& pages, CWnd* parent) {
  if (layout) {
    const OMAWindowMode m = state->mode.value;
    layout->catalogue = IsOptionMode(m) ? layout->optionCatalogue
                        : m >= 102 && m <= 107 ? layout->underlierCatalogue
                                                : decltype(layout->catalogue)();
    layout->columnSets.clear();
    layout->columnSets["Default"] = layout->DefaultColumns(m);
  }
  QVColumnedWnd2::AddSettingsPages(pages, parent);
  pages.emplace(pages.begin(), "Filter", std::make_shared<OMAFilterPage>(*this));
}

void NBOptionsMostActive::ApplyLists() {
  OptionsMostActiveState& d = *state;
  QVConfigLayout* section = LayoutSection(Config());
  const int32_t id = AllocatedId();
  auto fill = [&](std::unordered_set<std::string>& set, ConfigValueWindowSymbols* map) {
    const std::vector<std::string> list = StoredList(map, id);
    set = std::unordered_set<std::string>(list.begin(), list.end());
  };
  fill(d.include, section ? &section->IncludeSymbols : nullptr);
  fill(d.exclude, section ? &section->ExcludeSymbols : nullptr);
  fill(d.highlight, section ? &section->HighlightSymbols : nullptr);
  d.Resubscribe();
}

void NBOptionsMostActive::HandleMessage(const Message* message) {
  QVColumnedWnd2::HandleMessage(message);
  if (!message) return;
  OptionsMostActiveState& d = *state;
  std::vector<Row> rows;
  if (message->type == RandFMessages::kRspMostActiveOption) {
    const auto* m = static_cast<const RandFMessages::MsgRspMostActiveOption*>(message);
    if (!((d.mode.value == 100 && m->listType == 0) || (d.mode.value == 101 && m->listType == 100))) return;
    for (const auto& e : m->entries)
      if (d.PassesFilter(e.text2)) rows.push_back(std::make_shared<OptionsMostActiveRow>(e, d.highlight.count(e.symbol) != 0));
  } else if (message->type == RandFMessages::kRspMostActiveUnderlier) {
    const auto* m = static_cast<const RandFMessages::MsgRspMostActiveUnderlier*>(message);
    if (d.mode.value < 102 || d.mode.value > 107 || m->listType != d.mode.value - 102) return;
    for (const auto& e : m->entries)
      if (d.PassesFilter(e.symbol)) rows.push_back(std::make_shared<OptionsMostActiveRow>(e, d.highlight.count(e.symbol) != 0));
  } else {
    return;
  }
  if (rows.size() != shownCount_)
    AppLog("Options Most Active", ModeCaption(d.mode.value) + " shows " + std::to_string(rows.size()) + " rows");
  shownCount_ = rows.size();
  ReplaceRows(rows);
  GridImpl().EnsureVisible(0, true);
}

}  // namespace nbui::options
