// The watchlist window's menu and commands: symbol entry, the entry box, adding and
// removing lines, copy with the copy column selection, and the two paste parsers.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <unordered_map>

#include "Business/secmaster/SecurityMaster.h"
#include "config/QVConfig.h"
#include "config/QVConfigSettings.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/Menu.h"
#include "runtime/TextHelpers.h"
#include "ui/controls/StockInput.h"
#include "ui/grid/CopyColumnsDlg.h"
#include "ui/grid/QVColumnedWnd2Impl.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/watchlist/ListCommandLauncher.h"
#include "ui/watchlist/NBListOrderEntryWnd.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"
#include "ui/watchlist/QVWatchlistWnd.h"
#include "ui/watchlist/UIState.h"
#include "ui/watchlist/WatchlistSymbolTable.h"
#include "ui/frame/main/LayoutKinds.h"

using nbui::frame::CreateLayoutForType;
using nbui::frame::Group;
using nbui::frame::GroupManager;
using nbui::frame::IWindowManager;
using nbui::frame::Layout;
using nbui::frame::MainFrameRect;

using nbui::grid::COL_SYMBOL;
using nbui::grid::ColumnIDPtr;
using nbui::grid::ColumnSpec;
using nbui::grid::CopyColumnsText;
using nbui::grid::PutTextOnClipboard;
using nbui::grid::QVColumnedWnd2;
using nbconfig::InsertWatchlistItem;
using nbconfig::PriceBaseFromName;
using nbconfig::QVConfig;
using nbconfig::Watchlist;
using nbconfig::WatchlistItem;
using nbconfig::WatchlistSectionContains;
using plat::CF_TEXT;
using plat::CMenu;
using plat::CloseClipboard;
using plat::GetClipboardData;
using plat::GetCursorPos;
using plat::GlobalLock;
using plat::GlobalSize;
using plat::GlobalUnlock;
using plat::HANDLE;
using plat::HGLOBAL;
using plat::IsClipboardFormatAvailable;
using plat::MF_GRAYED;
using plat::MF_SEPARATOR;
using plat::MF_STRING;
using plat::OpenClipboard;
using plat::POINT;
using plat::RECT;
using nbrt::ParseDouble;

namespace nb_adt = nbcommon::nb_adt;

namespace MarketData = nbsecmaster::MarketData;
using nbsecmaster::SecurityMaster;

namespace nbui::watchlist {

namespace {

bool IsBreak(char c) { return c == ' ' || c == '\r' || c == '\n'; }
bool IsSymbolChar(char c) {
  return c == '!' || c == '.' || c == '/' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string UpperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}
std::string LowerAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}
bool StartsWithNoCase(const std::string& text, const std::string& word) {
  return text.size() >= word.size() && LowerAscii(text.substr(0, word.size())) == word;
}

std::vector<std::string> SplitKeepingEmpty(const std::string& text, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(sep, start);
    if (at == std::string::npos) {
      out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// The leading signed decimal integer; 0 without one.
int32_t LeadingInt(const std::string& text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t v = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
    v = std::min<int64_t>(v * 10 + (text[i] - '0'), INT32_MAX);
  return static_cast<int32_t>(negative ? -v : v);
}

// The price base words in alphabetical order.
const std::vector<std::pair<std::string, int32_t>>& BaseWords() {
  static const std::vector<std::pair<std::string, int32_t>> words(PriceBaseFromName().begin(),
                                                                   PriceBaseFromName().end());
  return words;
}

bool ClipboardHasText() { return IsClipboardFormatAvailable(CF_TEXT) != FALSE; }

}  // namespace


bool HasMixedCase(const std::string& text) {
  bool upper = false, lower = false;
  for (char c : text) {
    upper |= c >= 'A' && c <= 'Z';
    lower |= c >= 'a' && c <= 'z';
  }
  return upper && lower;
}

bool SplitPastedSymbols(const std::string& given, std::vector<std::string>& out) {
  out.clear();
  const std::string text = HasMixedCase(given) ? given : UpperAscii(given);
  std::string current;
  bool started = false;  // a symbol character seen since the last break
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (IsBreak(c)) {
      if (i == 0) return false;  // a break before the first symbol
      if (started && (i == 0 || !IsBreak(text[i - 1]))) {
        out.push_back(current);
        current.clear();
        started = false;
      }
      continue;
    }
    if (IsSymbolChar(c)) current += c;
    started = true;
  }
  // The last symbol counts without a break after it.
  if (started && !current.empty()) out.push_back(current);
  if (out.empty()) return false;
  return std::none_of(out.begin(), out.end(), [](const std::string& s) { return s.empty(); });
}

bool IsPastedPriceText(const std::string& text) {
  for (const auto& [word, code] : BaseWords())
    if (StartsWithNoCase(text, word)) return true;
  int digits = 0, points = 0, signs = 0;
  for (char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      ++digits;
    } else if (c == '.') {
      ++points;
    } else if (c == '+' || c == '-') {
      if (digits > 0 || ++signs > 1) return false;
    } else if (c != ' ' && c != '$' && c != ',') {
      return false;
    }
  }
  return digits > 0 && points == 1;
}

bool ParsePastedPrice(const std::string& text, int32_t& base, double& value) {
  base = 0;
  value = 0;
  for (const auto& [word, code] : BaseWords()) {
    if (!StartsWithNoCase(text, word)) continue;
    const std::string rest = text.substr(word.size());
    const size_t sign = rest.find_first_of("+-");
    if (sign == std::string::npos) {
      if (rest.find_first_not_of(" $,") != std::string::npos) return false;
      base = code;
      return true;
    }
    size_t i = sign + 1;
    while (i < rest.size() && (rest[i] == ' ' || rest[i] == '$')) ++i;
    base = code;
    value = ParseDouble(rest.substr(i));
    if (rest[sign] == '-') value = -value;
    return true;
  }
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '$')) ++i;
  value = ParseDouble(text.substr(i));
  return true;
}

std::string PastedSymbol(const std::string& given) {
  const std::string text = HasMixedCase(given) ? given : UpperAscii(given);
  if (text.empty()) return {};
  for (char c : text)
    if (!((c >= 'A' && c <= 'Z') || c == 'p' || c == 'w' || c == 's' || c == '.' || c == '/' || c == '!' || c == ' '))
      return {};
  return text;
}


// ---- menus ---------------------------------------------------------------------------------------

void QVWatchlistWndCommon::AddRowMenuItems(CMenu& menu, const Row& row) {
  if (!row) return;
  QVColumnedWnd2::AddRowMenuItems(menu, row);
  const int32_t mode = impl->LISTMODE.value;
  const auto* line = dynamic_cast<const WatchlistRow*>(row.get());
  if ((mode == 0 || mode == 1) && line && (line->item.type == 0 || line->item.type == 1))
    menu.AppendMenu(MF_STRING, kCmdRemove, "Remove");
}

void QVWatchlistWndCommon::AddWindowMenuItems(CMenu& menu) {
  auto& d = *impl;
  const int32_t mode = d.LISTMODE.value;
  const auto separator = [&] {
    if (menu.GetMenuItemCount() > 0) menu.AppendMenu(MF_SEPARATOR, 0, nullptr);
  };
  const auto greyed = [](bool grey) { return MF_STRING | (grey ? MF_GRAYED : 0u); };
  const bool anySelected = !GetSelectedRows().empty();
  if (mode == 0 || mode == 1) {
    const int64_t index = MenuItemIndex();
    std::shared_ptr<Group> zero = Context().Groups().GetGroup(0);
    const std::string symbol = zero ? zero->GetSymbol() : std::string();
    const bool held = WatchlistSectionContains(d.shown.items, WatchlistItem(symbol, 1), index);
    // Mend: greyed also while group 0 has no symbol, which would add an empty line.
    menu.AppendMenu(greyed(symbol.empty() || held), kCmdAddFromQuote, "Add From Quote Window");
    if (SecurityMaster::HasEntitlement(Config(), "OPTIONS")) {
      const std::string option = zero ? zero->GetAttribute(0) : std::string();
      const bool optionHeld = WatchlistSectionContains(d.shown.items, WatchlistItem(option, 1), index);
      menu.AppendMenu(greyed(option.empty() || optionHeld), kCmdAddFromOptionLevel2, "Add From Option Level 2 Window");
    }
    d.listCommandNames.clear();
    QVConfig* config = Config();
    if (config && config->Rights().UserRightsListOrderEntry.value) {
      separator();
      for (const auto& [name, value] : config->Settings().LOECommands.entries) {
        if (d.listCommandNames.size() >= kCmdLastListCommand - kCmdFirstListCommand + 1) break;
        menu.AppendMenu(greyed(!anySelected), kCmdFirstListCommand + static_cast<UINT>(d.listCommandNames.size()),
                        name.c_str());
        d.listCommandNames.push_back(name);
      }
      menu.AppendMenu(greyed(!anySelected), kCmdOpenListOrderEntry, "Open LOE Window");
      separator();
    }
    menu.AppendMenu(greyed(!anySelected), kCmdCopy, "Copy");
    menu.AppendMenu(greyed(!ClipboardHasText()), kCmdPaste, "Paste");
    menu.AppendMenu(MF_STRING, kCmdSelectAll, "Select All");
    menu.AppendMenu(MF_STRING, kCmdCopyConfiguration, "Copy Configuration");
  }
  separator();
  if (mode == 0 || mode == 1 || mode == 4) {
    const bool shown = d.SI.value && GridImpl().style.HV.value;
    menu.AppendMenu(MF_STRING, kCmdShowInput, shown ? "Hide Input" : "Show Input");
  }
  separator();
  menu.AppendMenu(greyed(GetSelectedRows().size() != 1), kCmdAddMockPosition, "Add Mock Position");
  separator();
  QVColumnedWnd2::AddWindowMenuItems(menu);
  menu.AppendMenu(MF_STRING, kCmdChangeOptions, "Change Options");
  menu.AppendMenu(MF_STRING, kCmdChangeSymbols, "Change Symbols");
}

// ---- commands ------------------------------------------------------------------------------------

bool QVWatchlistWndCommon::OnWatchlistCommand(UINT id) {
  switch (id) {
    case kCmdStockEnter: OnStockEnter(); return true;
    case kCmdShowInput: OnShowInput(); return true;
    case kCmdNoteSymbols: OnNoteSymbols(); return true;
    case kCmdRefreshSymbols: OnRefreshSymbols(); return true;
    case kCmdLimitMessage: OnLimitMessage(); return true;
    case kCmdChangeSymbols: OpenSettingsDialog("Watchlist"); return true;
    case kCmdChangeOptions: OpenSettingsDialog("Options"); return true;
    case kCmdRemove: OnRemove(); return true;
    case kCmdAddFromQuote: OnAddFromQuote(); return true;
    case kCmdAddFromOptionLevel2: OnAddFromOptionLevel2(); return true;
    case kCmdSelectAll: SelectAll(); return true;
    case kCmdAddMockPosition: OnAddMockPosition(); return true;
    case kCmdCopy: OnCopy(false); return true;
    case kCmdCopyAll: OnCopy(true); return true;
    case kCmdCopyConfiguration: OnCopyConfiguration(); return true;
    case kCmdPaste: OnPaste(); return true;
    case kCmdOpenListOrderEntry: OnOpenListOrderEntry(); return true;
    default:
      if (id >= kCmdFirstListCommand && id <= kCmdLastListCommand) {
        OnListCommand(id - kCmdFirstListCommand);
        return true;
      }
      return false;
  }
}

void QVWatchlistWndCommon::OnListCommand(size_t index) {
  if (index >= impl->listCommandNames.size()) return;
  auto launcher = ListCommandLauncher::ForStoredCommand(impl->listCommandNames[index], Context());
  if (!launcher) return;
  std::vector<std::shared_ptr<MarketData::Data>> data;
  GetSelectedSymbolData(data);
  launcher->AddSymbols(data, PositionAccount());
  launcher->Send();
}

void QVWatchlistWndCommon::OnOpenListOrderEntry() {
  std::shared_ptr<Layout> made = CreateLayoutForType("List Order Entry", Config());
  if (!made) return;
  IWindowManager& manager = Context().Windows();
  const RECT frame = MainFrameRect(manager);
  // The lines go over the clipboard; the new window pastes them once its columns are loaded.
  if (nb_adt::is<LayoutListOrderEntry>(*made)) {
    OnCopy(false);
    static_cast<LayoutListOrderEntry&>(*made).pasteOnLoad = true;
  }
  manager.OpenDetachedWindow(made, POINT{frame.left + 200, frame.top + 300});
}

void QVWatchlistWndCommon::StoreShownList(int32_t mode) {
  auto& d = *impl;
  auto lists = UIState::Watchlists(Config());
  d.shown.name = d.WL.value;
  lists[d.WL.value] = d.shown;
  UIState::StoreWatchlists(Config(), std::move(lists), mode);
  ScheduleSettingsApply();
  WatchlistSymbolTable::Instance().RearmLimitMessage(Config());
}

bool QVWatchlistWndCommon::InsertSymbol(const std::string& text, int64_t index) {
  if (text.size() > kMaxSymbolLength) return false;
  const std::string symbol = watchlist::TrimSymbol(text);
  if (symbol.empty()) return false;
  return InsertWatchlistItem(impl->shown.items, WatchlistItem(symbol, 1), index);
}

void QVWatchlistWndCommon::OnStockEnter() {
  auto& d = *impl;
  const int32_t mode = d.LISTMODE.value;
  const std::string text = d.entryBox && d.entryBox->GetSafeHwnd() ? d.entryBox->GetWindowTextString() : std::string();
  if (mode == 0 || mode == 1) {
    if (text.empty()) {
      OnGridCommand(kCmdEnter);
      return;
    }
    if (d.entryBox) d.entryBox->SetWindowText("");
    const int64_t index = FocusedItemIndex();
    if (text.find_first_of(" ,'/-") == std::string::npos) {
      if (InsertSymbol(text, index)) StoreShownList();
    } else {
      const auto& lookup = WatchlistEnvironment::Instance().lookupOptionSymbol;
      const bool accepted = lookup && lookup(
                                          text,
                                          [this, index](const std::string& symbol) {
                                            if (InsertSymbol(symbol, index)) StoreShownList();
                                          },
                                          this);
      if (!accepted)
        if (const auto& beep = WatchlistEnvironment::Instance().beep) beep();
    }
  } else if (!text.empty()) {
    if (std::shared_ptr<Group> group = GetGroup()) group->SetSymbol(text, 0, "", {});
  }
  ScheduleSettingsApply();
  if (d.entryBox && d.entryBox->GetSafeHwnd()) d.entryBox->SetWindowText("");
}

void QVWatchlistWndCommon::OnShowInput() {
  auto& d = *impl;
  auto& style = GridImpl().style;
  if (style.HV.value) {
    d.SI.Set(!d.SI.value, true);
  } else {
    d.SI.Set(true, true);
    style.HV.Set(true, true);
    ScheduleSettingsApply();
  }
  if (d.SI.value) {
    ColumnIDPtr column = ChooseEntryColumn();
    if (!column) column = COL_SYMBOL;
    auto specs = style.COLS.value;
    const bool present =
        std::any_of(specs.begin(), specs.end(), [&](const ColumnSpec& s) { return s.id && s.id->Equals(*column); });
    if (!present) {
      specs.insert(specs.begin(), ColumnSpec(column, "Symbol", 75));
      style.COLS.Set(specs, true);
    }
    d.focusRequest = true;
  }
  ScheduleSettingsApply();
}

void QVWatchlistWndCommon::OnNoteSymbols() {
  QVConfig* config = Config();
  if (!config) return;
  for (const WatchlistItem& item : impl->applied.items)
    if (!item.symbol.empty() && item.symbol[0] != '!') config->NoteSymbolUse(item.symbol);
}

void QVWatchlistWndCommon::OnRefreshSymbols() {
  impl->refreshTask.Schedule();
  ScheduleSettingsApply();
}

void QVWatchlistWndCommon::OnLimitMessage() {
  const uint32_t limit = WatchlistSymbolTable::Instance().Limit(Config());
  if (const auto& box = WatchlistEnvironment::Instance().messageBox) box(watchlist::LimitMessage(limit));
}

void QVWatchlistWndCommon::OnRemove() {
  auto& d = *impl;
  std::vector<int32_t> indexes;
  for (const auto& [line, row] : GetSelectedRows()) {
    RemoveRow(row);
    if (const auto* w = dynamic_cast<const WatchlistRow*>(row.get())) indexes.push_back(w->position);
  }
  std::sort(indexes.rbegin(), indexes.rend());
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  bool erased = false;
  for (int32_t index : indexes)
    if (index >= 0 && static_cast<size_t>(index) < d.shown.items.size()) {
      d.shown.items.erase(d.shown.items.begin() + index);
      erased = true;
    }
  if (erased) StoreShownList();
}

void QVWatchlistWndCommon::OnAddFromQuote() {
  std::shared_ptr<Group> zero = Context().Groups().GetGroup(0);
  if (zero && InsertSymbol(zero->GetSymbol(), MenuItemIndex())) StoreShownList();
}

void QVWatchlistWndCommon::OnAddFromOptionLevel2() {
  std::shared_ptr<Group> zero = Context().Groups().GetGroup(0);
  if (zero && InsertSymbol(zero->GetAttribute(0), MenuItemIndex())) StoreShownList();
}

void QVWatchlistWndCommon::OnAddMockPosition() {
  const auto selected = GetSelectedRows();
  if (selected.size() != 1 || !nb_adt::is<SymbolWatchlistRow>(*selected.front().second)) return;
  POINT cursor{};
  GetCursorPos(&cursor);
  const auto& line = static_cast<const SymbolWatchlistRow&>(*selected.front().second);
  if (const auto& open = WatchlistEnvironment::Instance().openMockTrade)
    open(&Context().Windows(), cursor, line.item.symbol);
}

std::string QVWatchlistWndCommon::CopyText(const std::vector<Row>& rows) {
  auto& d = *impl;
  if (d.CCS.value.size() < 3) d.CCS.Set("N{symbol", true);
  std::vector<Row> symbols;
  for (const Row& row : rows)
    if (const auto* line = dynamic_cast<const WatchlistRow*>(row.get()); line && line->item.type == 1) symbols.push_back(row);
  return CopyColumnsText(d.CCS.value, GridImpl().style.COLS.value, symbols);
}

void QVWatchlistWndCommon::OnCopy(bool allLines) {
  std::vector<Row> rows;
  for (const auto& [line, row] : allLines ? GetShownRows() : GetSelectedRows()) rows.push_back(row);
  PutTextOnClipboard(this, CopyText(rows));
}

void QVWatchlistWndCommon::OnCopyConfiguration() {
  auto& d = *impl;
  const auto& specs = GridImpl().style.COLS.value;
  std::vector<std::string> captions;
  int fixed = -1;
  for (size_t i = 0; i < specs.size(); ++i) {
    captions.push_back(specs[i].caption);
    const ColumnIDPtr base = specs[i].id ? specs[i].id->GetBase() : nullptr;
    if (fixed < 0 && base && base->GetName() == "SYMBOL") fixed = static_cast<int>(i);
  }
  if (fixed < 0) return;
  std::string choices = d.CCS.value;
  const auto& dialog = WatchlistEnvironment::Instance().copyColumnsDialog;
  if (dialog && dialog(captions, fixed, choices)) d.CCS.Set(choices, true);
}

void QVWatchlistWndCommon::OnPaste() {
  if (!OpenClipboard(GetSafeHwnd())) return;
  std::string text;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    auto block = static_cast<HGLOBAL>(data);
    if (const char* p = static_cast<const char*>(GlobalLock(block))) {
      text.assign(p, strnlen(p, GlobalSize(block)));
      GlobalUnlock(block);
    }
  }
  CloseClipboard();
  if (text.empty()) return;
  std::vector<std::string> pieces = SplitKeepingEmpty(text, '\t');
  if (!pieces.empty() && pieces.back().empty()) pieces.pop_back();
  if (pieces.size() < 2)
    PastePlain(text);
  else
    PasteOrderLines(text);
}

bool QVWatchlistWndCommon::PastePlain(const std::string& text) {
  auto& d = *impl;
  std::vector<std::string> symbols;
  if (!watchlist::SplitPastedSymbols(text, symbols)) {
    if (const auto& box = WatchlistEnvironment::Instance().messageBox) box(watchlist::kBlankSymbolMessage);
    return false;
  }
  std::set<std::string> present, seen;
  for (const WatchlistItem& item : d.shown.items)
    if (item.type == 1) present.insert(item.symbol);
  std::vector<std::string> fresh;
  for (const std::string& s : symbols)
    if (!present.count(s) && seen.insert(s).second) fresh.push_back(s);
  d.AddSymbolsToShownWatchlist(fresh, MenuItemIndex());
  return true;
}

bool QVWatchlistWndCommon::PasteOrderLines(const std::string& text) {
  auto& d = *impl;
  enum Kind { kSymbol, kSide, kSize, kPrice, kKinds };
  Watchlist list = UIState::Watchlists(Config()).count(d.WL.value) ? UIState::Watchlists(Config()).at(d.WL.value) : Watchlist(d.WL.value);
  std::vector<std::vector<std::string>> lines;
  for (std::string line : SplitKeepingEmpty(text, '\n')) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> fields = SplitKeepingEmpty(line, '\t');
    for (std::string& f : fields) {
      f.erase(std::remove(f.begin(), f.end(), ','), f.end());
      f = watchlist::TrimSymbol(f);
    }
    lines.push_back(std::move(fields));
  }
  if (lines.empty()) return false;
  int columns[kKinds] = {-1, -1, -1, -1};
  const auto assign = [&](Kind kind, size_t at) {
    if (columns[kind] < 0) columns[kind] = static_cast<int>(at);
  };
  const auto& specs = GridImpl().style.COLS.value;
  bool header = false;
  std::vector<std::string>& first = lines.front();
  for (size_t i = 0; i < first.size(); ++i) {
    const std::string& f = first[i];
    int kind = -1;
    if (f == "Order Price" || f == "order price") kind = kPrice;
    else if (f == "Order Side" || f == "order side") kind = kSide;
    else if (f == "Order Size" || f == "order size") kind = kSize;
    else if (f == "Symbol" || f == "symbol") kind = kSymbol;
    else
      for (const ColumnSpec& spec : specs) {
        if (spec.caption != f || !spec.id) continue;
        const std::string base = spec.id->GetBase() ? spec.id->GetBase()->GetName() : std::string();
        if (base == "ORDER_PRICE" || base == "order_price") kind = kPrice;
        else if (base == "ORDER_SIDE" || base == "order_side") kind = kSide;
        else if (base == "ORDER_SIZE" || base == "order_size") kind = kSize;
        else if (base == "SYMBOL" || base == "symbol") kind = kSymbol;
        break;
      }
    if (kind >= 0) {
      assign(static_cast<Kind>(kind), i);
      header = true;
    }
  }
  if (!header) {
    for (size_t i = 0; i < first.size(); ++i) {
      std::string& f = first[i];
      if (f.empty()) continue;
      const bool digits = std::all_of(f.begin(), f.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
      if (watchlist::IsPastedPriceText(f))
        assign(kPrice, i);
      else if (digits)
        assign(kSize, i);
      else if (StartsWithNoCase(f, "sell") || StartsWithNoCase(f, "buy"))
        assign(kSide, i);
      else if (std::string symbol = watchlist::PastedSymbol(f); !symbol.empty()) {
        f = symbol;
        assign(kSymbol, i);
      }
    }
  }
  if (columns[kSymbol] < 0) {
    if (const auto& box = WatchlistEnvironment::Instance().messageBox) box(watchlist::kBlankSymbolMessage);
    return false;
  }
  const auto field = [&](const std::vector<std::string>& line, Kind kind) -> std::string {
    const int at = columns[kind];
    return at >= 0 && static_cast<size_t>(at) < line.size() ? line[static_cast<size_t>(at)] : std::string();
  };
  std::unordered_map<std::string, size_t> bySymbol;
  for (size_t i = 0; i < list.items.size(); ++i)
    if (list.items[i].type == 1) bySymbol.emplace(list.items[i].symbol, i);
  std::set<std::string> pasted;
  for (size_t l = header ? 1 : 0; l < lines.size(); ++l) {
    const auto& line = lines[l];
    std::string symbol = field(line, kSymbol);
    // Mend: every data line's symbol takes the case rule of a pasted symbol, not only an
    // inferred first line's; "ibm" on a later line would otherwise be a symbol no quote knows.
    if (!watchlist::HasMixedCase(symbol)) symbol = UpperAscii(symbol);
    if (symbol.empty() || !pasted.insert(symbol).second) continue;
    const std::string side = field(line, kSide);
    int32_t base = 0;
    double value = 0;
    if (!watchlist::ParsePastedPrice(field(line, kPrice), base, value)) base = 0, value = 0;
    auto it = bySymbol.find(symbol);
    if (it == bySymbol.end()) {
      list.items.emplace_back(symbol, 1);
      it = bySymbol.emplace(symbol, list.items.size() - 1).first;
    }
    WatchlistItem& item = list.items[it->second];
    item.size = LeadingInt(field(line, kSize));
    item.priceBase = base;
    if (base != 0)
      item.offset = value;
    else
      item.price = value;
    item.side = !side.empty() && (side[0] == 'B' || side[0] == 'b') ? 0 : 1;
  }
  auto lists = UIState::Watchlists(Config());
  list.name = d.WL.value;
  lists[d.WL.value] = list;
  UIState::SetWatchlists(Config(), std::move(lists));
  SetListName(d.WL.value);
  WatchlistSymbolTable::Instance().RearmLimitMessage(Config());
  return true;
}

}  // namespace nbui::watchlist
