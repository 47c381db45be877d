/*
 * Keeps a live grid of order imbalances, one row per symbol, fed by the quote service. A report
 * enters through HandleMessage, becomes an ImbalanceInfo and ends in OnImbalance, which refreshes
 * the symbol's row or adds a new one if entitlement and market filters allow it. The symbol map in
 * the Impl object is the shared state: counts, caption and the self-emptying step are worked out
 * from it. Since filters decide which symbols get a row at all, a filter change has to go through
 * ClearRows, which empties map and grid together and subscribes again.
 */
#include "ui/scanner/QVImbalanceWnd.h"

#include <new>

#include "Business/Application.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/orders/SymData.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/quotes/ServiceQuote.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "net/InternalMessages.h"
#include "platform/gui/Menu.h"
#include "runtime/DpiPoints.h"
#include "ui/grid/CopyColumnsDlg.h"
#include "ui/grid/QVColumnedWnd2Impl.h"
#include "ui/watchlist/ListCommandLauncher.h"
#include "ui/frame/main/LayoutKinds.h"

using nbrt::Message;

using nbui::frame::CreateLayoutForType;
using nbui::frame::IWindowManager;
using nbui::frame::Layout;
using nbui::frame::MainFrameRect;
using nbui::frame::QVWnd;
using nbui::frame::SetLayoutTypeMaker;

using nbaccounts::Account;
using nborders::IsTestSymbol;
using nbui::grid::ColumnIDPtr;
using nbui::grid::ColumnSpec;
using nbui::grid::CopyColumnsText;
using nbui::grid::PutTextOnClipboard;
using nbui::grid::QVColumnedWnd2;
using nbui::grid::QVCopyColumnsDlg;
using nbui::grid::SymbolRowMixin;
using nbui::watchlist::ListCommandLauncher;
using nbconfig::QVConfig;
using nbconfig::ValueBool;
using plat::CMenu;
using plat::IDOK;
using plat::MF_CHECKED;
using plat::MF_GRAYED;
using plat::MF_POPUP;
using plat::MF_SEPARATOR;
using plat::MF_STRING;
using plat::POINT;
using plat::RECT;
namespace QuoteMessages = nbquotes::QuoteMessages;
namespace InternalMessages = nbnet::InternalMessages;
using nbquotes::ServiceQuote;
using nbnet::Service;
using nbbusiness::Application;

namespace nbui::scanner {

namespace DpiPoints = nbrt::DpiPoints;

namespace nb_adt = nbcommon::nb_adt;

QVWnd* NewQVImbalanceWnd(nbui::frame::WindowContext& context) { return new (std::nothrow) QVImbalanceWnd(context); }

void InstallImbalanceWnd() {
  SetLayoutTypeMaker("Order Imbalances", [](nbconfig::QVConfig*) { return std::make_shared<LayoutImbalanceWnd>(); });
}

namespace {

// The entitlement as the window's configuration grants it.
bool HasEntitlement(QVConfig* config, const std::string& name) {
  // An empty name counts as not entitled, so a market without an entitlement name is refused, as
  // is a window without a configuration.
  if (name.empty()) return false;
  return config && config->Rights().HasEntitlement(name);
}

bool ListOrderEntryAllowed(QVConfig* config) {
  return config && config->Rights().UserRightsListOrderEntry.value;
}

}  // namespace

// Both timers capture bare pointers, one to the window and one to this object. The window holds
// this object through a unique_ptr, which keeps its address fixed while the timers are in use.
QVImbalanceWndImpl::QVImbalanceWndImpl(QVImbalanceWnd* w)
    : window(w),
      captionRefresher([w] { w->UpdateCaption(); }),
      resetEnd([this] {
        // The flag has to drop first, because UpdateCaption returns at once while it is set. The
        // call then counts whatever rows came in during the quiet time.
        resetting = false;
        window->UpdateCaption();
      }) {
  symbols.reserve(8);
  symbols.max_load_factor(1.0f);
}

QVImbalanceWnd::QVImbalanceWnd(const nbui::frame::WindowContext& context) : nbui::grid::QVColumnedWnd2(context), impl(std::make_unique<QVImbalanceWndImpl>(this)) {
  auto& d = *impl;
  // AddEntry receives the address of each field, so impl must exist before these calls and must
  // not be replaced later.
  AddEntry("CCS", &d.CCS, 0);
  AddEntry("ILO", &d.ILO, 0);
  AddEntry("INO", &d.INO, 0);
  AddEntry("IAO", &d.IAO, 0);
  AddEntry("ISO", &d.ISO, 0);
  ClearUnentitledFilters();
  // Subscribing comes after the filters are settled, because each report for a new symbol is
  // tested against them.
  if (ServiceQuote* service = Service()) {
    service->SubscribeImbalances(this);
    // Mend: the service drops a subscription made while its connection is down, and a window
    // opened then (during a reconnection, after a server change) would stay empty; the
    // window subscribes again whenever the connection comes up.
    impl->quoteStatus = service->InternalSubscription(this);
  }
}

// During application shutdown the service is left alone; otherwise the window must unsubscribe,
// since the service was given a bare pointer to it. The connection notices are dropped in both
// cases.
QVImbalanceWnd::~QVImbalanceWnd() {
  if (!Application::IsShuttingDown())
    if (ServiceQuote* service = Service()) service->UnsubscribeImbalances(this);
  impl->quoteStatus = {};
  layout_.reset();
}

// The session's quote service, which its host keeps for as long as the window lives.
ServiceQuote* QVImbalanceWnd::Service() const { return Context().MarketData().QuoteService().get(); }

bool QVImbalanceWnd::Entitled(char market) const { return HasEntitlement(Config(), imbalance::EntitlementOf(market)); }

// Switches off every filter whose market the user has no right to. If ILO stayed on without its
// entitlement, PassesFilters would refuse the other markets while Entitled refused this one, and
// the window would stay empty. INO and ISO depend on the same entitlement and so fall together.
void QVImbalanceWnd::ClearUnentitledFilters() {
  auto& d = *impl;
  const std::pair<ValueBool*, const char*> filters[] = {
      {&d.ILO, "IMBALANCE:N"}, {&d.INO, "IMBALANCE:Q"}, {&d.IAO, "IMBALANCE:P"}, {&d.ISO, "IMBALANCE:Q"}};
  for (const auto& [filter, name] : filters)
    if (filter->value && !HasEntitlement(Config(), name)) filter->Set(false, true);
}

bool QVImbalanceWnd::Create(std::shared_ptr<Layout> layout) {
  // The typed pointer is kept only for a layout of this window's own kind; for another kind
  // GetLayout falls back to the base class. It is taken before the layout is moved into the base
  // call below.
  if (layout && nb_adt::is<LayoutImbalanceWnd>(*layout))
    layout_ = std::static_pointer_cast<LayoutImbalanceWnd>(layout);
  if (ServiceQuote* service = Service()) service->Start();
  return QVColumnedWnd2::Create(std::move(layout));
}

std::shared_ptr<Layout> QVImbalanceWnd::GetLayout() {
  if (layout_) return layout_;
  return QVColumnedWnd2::GetLayout();
}

void QVImbalanceWnd::LoadColumns() {
  QVColumnedWnd2::LoadColumns();
  // Tells OnInitialized that the columns are in place, so that it does not load them a second
  // time.
  loaded_ = true;
  // Restored settings may name filters the user is no longer entitled to.
  ClearUnentitledFilters();
  UpdateCaption();
  SetKeepScrollPosition(true);
  DestroyFocusCommand();
  CreateFocusCommand();
}

// With all four filters off every market passes, so "off" means no restriction. As soon as one is
// on, the market has to match a filter that is on: with ILO alone, 'N' and 'A' pass while 'Q', 'P'
// and 'S' do not.
bool QVImbalanceWnd::PassesFilters(char m) const {
  const auto& d = *impl;
  if (!d.ILO.value && !d.INO.value && !d.IAO.value && !d.ISO.value) return true;
  return (d.ILO.value && (m == 'N' || m == 'A')) || (d.INO.value && m == 'Q') || (d.IAO.value && m == 'P') ||
         (d.ISO.value && m == 'S');
}

void QVImbalanceWnd::HandleMessage(const Message* message) {
  QVColumnedWnd2::HandleMessage(message);
  if (message->type == InternalMessages::kConnectionEstablished) {
    Resubscribe();
    return;
  }
  if (message->type != QuoteMessages::kRspOrderImbalance) return;
  // The cast relies on the type test just above. Test symbols are dropped here, before they can
  // reach the map or the counts.
  const auto& m = static_cast<const QuoteMessages::MsgRspOrderImbalance&>(*message);
  if (IsTestSymbol(m.text)) return;
  OnImbalance(ImbalanceInfo::From(m));
}

// Entitlement and filters are tested only for a symbol that has no row yet. A report whose net is
// zero still gets or keeps its row; CalculateImbalanceCounts merely leaves it out. Map and grid
// share the row object, so refreshing it through the map changes what the grid draws.
void QVImbalanceWnd::OnImbalance(const ImbalanceInfo& info) {
  auto& d = *impl;
  auto it = d.symbols.find(info.symbol);
  if (it == d.symbols.end()) {
    if (!Entitled(info.market) || !PassesFilters(info.market)) return;
    auto row = std::make_shared<ImbalanceRow>(info);
    d.symbols.emplace(info.symbol, row);
    d.captionRefresher.ScheduleAfter(kCaptionDelay);
    AddRow(row);
    return;
  }
  // A known line takes the record in place (only cells whose inputs changed are written);
  // the grid's deferred pass redraws it once for a burst.
  it->second->Refresh(info);
  d.captionRefresher.ScheduleAfter(kCaptionDelay);
  UpdateRow(it->second);
}

// Recounts from the map and, as a side effect, empties the window when rows exist but none counts
// any more. With three rows, one of net zero and one in the falling colour, shown is 2, sells 1
// and buys 1. Any colour other than the falling one counts as a buy.
void QVImbalanceWnd::CalculateImbalanceCounts() {
  auto& d = *impl;
  d.shown = d.buys = d.sells = 0;
  for (const auto& [symbol, row] : d.symbols) {
    if (!Entitled(row->market) || !PassesFilters(row->market) || row->net == 0) continue;
    ++d.shown;
    ++(row->rowColor == imbalance::kFallingColor ? d.sells : d.buys);
  }
  if (d.symbols.empty() || d.shown != 0) return;
  // Every imbalance has cleared: start afresh after a quiet time.
  d.resetting = true;
  // Grid and map must be emptied together: a row left in the map alone would be refreshed by later
  // reports without ever being seen.
  RemoveAllRows();
  d.symbols.clear();
  UpdateWnd();
  // Reports during this half second still add rows, but the caption stands still until the timer
  // clears the flag.
  d.resetEnd.ScheduleAfter(kResetQuiet);
}

// Recounts first, so calling this may empty the window. Under a caption of "X" the results look
// like "X - 3 symbols, 2 buy, 1 sell" or "X - 0 symbols ". The pass that starts a reset still
// writes its zero caption, because the flag is tested before the count.
void QVImbalanceWnd::UpdateCaption() {
  auto& d = *impl;
  if (d.resetting) return;
  CalculateImbalanceCounts();
  std::shared_ptr<Layout> layout = GetLayout();
  std::string text = layout ? (layout->menuCaption.empty() ? layout->windowTypeName : layout->menuCaption) : "";
  text += " - " + std::to_string(d.shown) + (d.shown == 1 ? " symbol" : " symbols");
  if (d.shown > 0)
    text += ", " + std::to_string(d.buys) + " buy, " + std::to_string(d.sells) + " sell";
  else
    text += " ";
  if (text.size() > 127) text.resize(127);
  caption_ = text;
  SetCaption(text);
}

// Unsubscribing first keeps the window from being subscribed twice when the earlier subscription
// still stands.
void QVImbalanceWnd::Resubscribe() {
  if (ServiceQuote* service = Service()) {
    service->UnsubscribeImbalances(this);
    service->SubscribeImbalances(this);
  }
  UpdateCaption();
}

// Reports that the old filters refused were not stored anywhere, so the list cannot be refiltered
// in place. It is emptied and filled again from the reports that follow the new subscription.
void QVImbalanceWnd::ClearRows() {
  RemoveAllRows();
  impl->symbols.clear();
  Resubscribe();
}

void QVImbalanceWnd::AppendSettingsMenu(CMenu& menu, UINT flags, POINT point) {
  BuildContextMenu(menu);
  menu.AppendMenu(MF_SEPARATOR, 0, nullptr);
  QVColumnedWnd2::AppendSettingsMenu(menu, flags, point);
}

// Builds the window's items and records the list command names in menu order, which OnListCommand
// later reads by position. Items are greyed by the state at this moment: entitlement, selection
// and the last count.
void QVImbalanceWnd::BuildContextMenu(CMenu& menu) {
  auto& d = *impl;
  const auto item = [](bool enabled, bool checked) {
    return MF_STRING | (enabled ? 0u : MF_GRAYED) | (checked ? MF_CHECKED : 0u);
  };
  menu.AppendMenu(item(HasEntitlement(Config(), "IMBALANCE:N"), d.ILO.value), kCmdListed, "Listed");
  menu.AppendMenu(item(HasEntitlement(Config(), "IMBALANCE:Q"), d.INO.value), kCmdNasdaq, "Nasdaq");
  menu.AppendMenu(item(HasEntitlement(Config(), "IMBALANCE:P"), d.IAO.value), kCmdArca, "Arca");
  menu.AppendMenu(item(HasEntitlement(Config(), "IMBALANCE:Q"), d.ISO.value), kCmdSmallCap, "Small Cap");
  menu.AppendMenu(MF_SEPARATOR, 0, nullptr);
  const bool anySelected = !GetSelectedRows().empty();
  d.listCommandNames.clear();
  if (ListOrderEntryAllowed(Config())) {
    for (const auto& [name, command] : Config()->Settings().LOECommands.entries) {
      // The id range has 20 places, 31607 to 31626, so the loop stops once 20 names are stored; a
      // further one would run into the id of the paste command.
      if (d.listCommandNames.size() > kCmdLastListCommand - kCmdFirstListCommand) break;
      menu.AppendMenu(item(anySelected, false), kCmdFirstListCommand + static_cast<UINT>(d.listCommandNames.size()),
                      name.c_str());
      d.listCommandNames.push_back(name);
    }
    menu.AppendMenu(item(anySelected, false), kCmdOpenListOrderEntry, "Open LOE Window");
    if (menu.GetMenuItemCount() > 0) menu.AppendMenu(MF_SEPARATOR, 0, nullptr);
  }
  menu.AppendMenu(item(anySelected, false), kCmdCopy, "Copy");
  CMenu top;
  top.CreatePopupMenu();
  const std::pair<int, UINT> tops[] = {{5, 32872}, {10, 32873}, {15, 32874}, {20, 32875},
                                       {25, 32876}, {50, 32877}, {100, 32878}};
  // A count is offered only if that many imbalances are shown: with 12 shown, 5 and 10 can be
  // chosen and 15 upwards are grey. The ids must stay consecutive and in this order, because
  // OnCommand turns them into an index.
  for (const auto& [count, id] : tops) top.AppendMenu(item(d.shown >= count, false), id, std::to_string(count).c_str());
  top.AppendMenu(MF_STRING, kCmdCopyAllSymbols, "All symbols");
  // Detach lets go of the submenu's handle, so the local object going out of scope does not
  // destroy a menu that the parent now uses.
  menu.AppendMenu(MF_POPUP | (d.shown == 0 ? MF_GRAYED : 0u), reinterpret_cast<uintptr_t>(top.Detach()),
                  "Copy Top ___ Symbols");
  menu.AppendMenu(item(d.shown != 0, false), kCmdSelectAll, "Select All");
  menu.AppendMenu(MF_STRING, kCmdCopyConfiguration, "Copy Configuration");
}

std::string QVImbalanceWnd::CopyText() {
  auto& d = *impl;
  // A column choice shorter than three characters is replaced in the setting itself, so later
  // copies and the configuration dialog start from the replacement.
  if (d.CCS.value.size() < 3) d.CCS.Set("N{symbol", true);
  std::vector<Row> rows;
  for (const auto& [line, row] : GetSelectedRows()) rows.push_back(row);
  return CopyColumnsText(d.CCS.value, GetColumnSpecs(), rows);
}

// Every symbol is followed by a line break, the last one included; rows that carry no symbol are
// left out.
std::string QVImbalanceWnd::SymbolsText(bool selected) {
  std::string text;
  for (const auto& [line, row] : selected ? GetSelectedRows() : GetShownRows())
    if (const auto* symbol = dynamic_cast<const SymbolRowMixin*>(row.get())) text += symbol->symbol + "\r\n";
  return text;
}

// Takes rows in the order GetShownRows gives them. Cleared rows are skipped without using up the
// limit: with a limit of 2 and nets of 100, 0 and 300, the first and third symbols are copied.
std::string QVImbalanceWnd::TopSymbolsText(int limit) {
  std::string text;
  int taken = 0;
  for (const auto& [line, row] : GetShownRows()) {
    if (taken >= limit) break;
    const auto* r = dynamic_cast<const ImbalanceRow*>(row.get());
    if (!r || r->net == 0) continue;
    text += r->symbol + "\r\n";
    ++taken;
  }
  return text;
}

void QVImbalanceWnd::Toggle(ValueBool& filter) {
  filter.Set(!filter.value, true);
  ClearRows();
}

BOOL QVImbalanceWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  auto& d = *impl;
  switch (id) {
    case kCmdSelectAll: SelectAll(); return TRUE;
    case kCmdCopy: PutTextOnClipboard(this, CopyText()); return TRUE;
    case kCmdPasteIntoListOrderEntry:
      if (d.listOrderEntry && d.listOrderEntry->GetSafeHwnd()) d.listOrderEntry->PostMessage(WM_COMMAND, kCmdPaste, 0);
      return TRUE;
    case kCmdOpenListOrderEntry: OnOpenListOrderEntry(); return TRUE;
    case kCmdCopyConfiguration: OnCopyConfiguration(); return TRUE;
    case kCmdCopySymbols:
    case kCmdCopySelectionSymbols: PutTextOnClipboard(this, SymbolsText(true)); return TRUE;
    case kCmdResubscribe: Resubscribe(); return TRUE;
    case kCmdCopyAllSymbols:
      if (d.shown >= 1) PutTextOnClipboard(this, TopSymbolsText(d.shown));
      return TRUE;
    case kCmdListed: Toggle(d.ILO); return TRUE;
    case kCmdNasdaq: Toggle(d.INO); return TRUE;
    case kCmdArca: Toggle(d.IAO); return TRUE;
    case kCmdSmallCap: Toggle(d.ISO); return TRUE;
    default: break;
  }
  if (id >= kCmdCopyTop5 && id <= kCmdCopyTop100) {
    static constexpr int kTops[] = {5, 10, 15, 20, 25, 50, 100};
    // The id gives the index: 32875 minus 32872 is 3, which picks 20.
    PutTextOnClipboard(this, TopSymbolsText(kTops[id - kCmdCopyTop5]));
    return TRUE;
  }
  if (id >= kCmdFirstListCommand && id <= kCmdLastListCommand) {
    OnListCommand(id - kCmdFirstListCommand);
    return TRUE;
  }
  return QVColumnedWnd2::OnCommand(wParam, lParam);
}

void QVImbalanceWnd::OnListCommand(size_t index) {
  const auto& d = *impl;
  // The index comes from a command id, which may lie beyond the names stored by the last menu, or
  // arrive before any menu was built.
  if (index >= d.listCommandNames.size()) return;
  auto launcher = ListCommandLauncher::ForStoredCommand(d.listCommandNames[index], Context());
  if (!launcher) return;
  // The orders go to the session's selected account, else its default one.
  Account* account = nullptr;
  if (Application* app = Context().Session()) account = app->SelectedAccount() ? app->SelectedAccount() : &app->DefaultAccount();
  for (const auto& [line, row] : GetSelectedRows())
    if (const auto* symbol = dynamic_cast<const SymbolRowMixin*>(row.get())) launcher->AddSymbol(symbol->symbol, account);
  launcher->Send();
}

void QVImbalanceWnd::OnOpenListOrderEntry() {
  // The symbols travel by clipboard: the new window is opened first, then the selection is copied,
  // then a paste command is posted. Without a layout nothing is opened and the clipboard stays as
  // it was.
  std::shared_ptr<Layout> made = CreateLayoutForType("List Order Entry", Config());
  if (!made) return;
  IWindowManager& manager = Context().Windows();
  const RECT frame = MainFrameRect(manager);
  const POINT at{frame.left + DpiPoints::ToPixels(200), frame.top + DpiPoints::ToPixels(300)};
  const IWindowManager::Opened opened = manager.OpenDetachedWindow(made, at);
  OnCommand(kCmdCopySymbols, 0);
  // Mend: the window the frame was made with takes the paste. A fixed wait and the frame's
  // first child could hand the symbols to another window, or to none yet made.
  impl->listOrderEntry = opened.window ? opened.window->GetCWnd() : nullptr;
  // Posted rather than called, so the paste is handled only after this command has returned. The
  // handler posts it on to the new window if that has a handle by then.
  PostMessage(WM_COMMAND, kCmdPasteIntoListOrderEntry, 0);
}

void QVImbalanceWnd::OnCopyConfiguration() {
  auto& d = *impl;
  const std::vector<ColumnSpec>& specs = GetColumnSpecs();
  std::vector<std::string> captions;
  int fixed = -1;
  for (size_t i = 0; i < specs.size(); ++i) {
    captions.push_back(specs[i].caption);
    const ColumnIDPtr base = specs[i].id ? specs[i].id->GetBase() : nullptr;
    // The first column whose base id is SYMBOL becomes the dialog's fixed column; if there is
    // none, column 0 takes its place.
    if (fixed < 0 && base && base->GetName() == "SYMBOL") fixed = static_cast<int>(i);
  }
  if (fixed < 0) fixed = 0;
  std::string choices = d.CCS.value;
  QVCopyColumnsDlg dialog;
  std::vector<QVCopyColumnsDlg::Column> columns;
  for (const ColumnSpec& spec : specs) columns.push_back({spec.caption, spec.id});
  dialog.SetColumns(columns, fixed);
  dialog.LoadChoices(choices);
  // The stored choice changes only when the dialog is confirmed.
  if (dialog.DoModal() == IDOK) {
    std::vector<std::string> picked;
    dialog.GetChoices(picked);
    d.CCS.Set(QVCopyColumnsDlg::JoinChoices(picked), true);
  }
}

}  // namespace nbui::scanner
