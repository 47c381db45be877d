#include "ui/watchlist/NBListOrderEntryWnd.h"

#include <set>

#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "Business/orders/Order.h"
#include "Business/secmaster/MarketData.h"
#include "commands/CommandEnvironment.h"
#include "commands/CommandLOEMappable.h"
#include "config/QVConfig.h"
#include "ui/grid/SymbolRowMixin.h"
#include "config/QVConfigSettings.h"
#include "net/Service.h"
#include "platform/core/Clock.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/Menu.h"
#include "runtime/DpiPoints.h"
#include "ui/draw/ClickText.h"
#include "ui/controls/QVResources.h"
#include "ui/grid/QVColumnedWnd2Impl.h"
#include "ui/grid/rowlayout/SymbolRowData.h"
#include "ui/watchlist/ListCommandLauncher.h"
#include "ui/watchlist/UIState.h"

namespace {


const OffDrawGraphics::TextFont* PanelFont() { return GetDrawFont("Arial", DpiPoints::ToPixels(14), false, false, false); }

std::shared_ptr<ClickText> Button(const char* text, ClickText::Callback click) {
  auto b = std::make_shared<ClickText>(text, RECT{0, 0, 1, 1}, PanelFont(), RGB(255, 255, 255), std::move(click));
  b->SetDefaultButtonStyle(RGB(255, 255, 255), RGB(64, 96, 64));
  return b;
}

}  // namespace

// ---- layout ----------------------------------------------------------------------------------------

LayoutListOrderEntry::LayoutListOrderEntry() {
  windowKind = NBListOrderEntryWndKind();
  creator = NewNBListOrderEntryWnd;
  SetRectPoints(0, 0, 500, 400);
  SetGridFont("Arial", 9.0, 2);
  columnSets["Default"] = columnSets["List Order Entry"];
}

void InstallListOrderEntryWnd() {
  Layout::SetTypeMaker("List Order Entry", [] { return std::make_shared<LayoutListOrderEntry>(); });
  CommandLOEMappable::Runner() = [](const std::string& name, CommandEnvironment& env) {
    Account::AppLogLine("CommandLOEMappable", "DoExecute " + name);
    QVConfig* config = QVConfig::current;
    auto* grid = dynamic_cast<QVColumnedWnd2*>(env.GetGroupMember());
    if (!config || !grid) return;
    const auto& entries = config->Settings().LOECommands.entries;
    const auto found = entries.find(name);
    if (found == entries.end()) return;
    auto launcher = ListCommandLauncher::Create(found->second.value, [] {});
    Account* account = nullptr;
    if (Application* app = Application::Get()) account = app->SelectedAccount() ? app->SelectedAccount() : &app->DefaultAccount();
    if (auto* watchlist = dynamic_cast<QVWatchlistWndCommon*>(grid)) {
      std::vector<std::shared_ptr<MarketData::Data>> data;
      watchlist->GetSelectedSymbolData(data);
      launcher->AddSymbols(data, account);
    }
    for (const auto& [index, row] : grid->GetSelectedRows())
      if (auto* symbolRow = dynamic_cast<const SymbolRowMixin*>(row.get())) launcher->AddSymbol(symbolRow->symbol, account);
    launcher->Send();
  };
}

QVWnd* NewNBListOrderEntryWnd() { return new (std::nothrow) NBListOrderEntryWnd; }

// ---- the panel ---------------------------------------------------------------------------------------

NBListOrderEntryWndImpl::NBListOrderEntryWndImpl(NBListOrderEntryWnd* w)
    : window(w), selfToken(std::make_shared<NBListOrderEntryWndImpl*>(this)) {
  go = Button("Go", [this](ClickText*) {
    if (sendState == 1) OnGo();
    return true;
  });
  stop = Button("", [this](ClickText*) {
    if (sendState != 0) return false;
    if (Application* app = Application::Get()) app->DebugLog("LOE Wnd:", "Stop Button");
    CancelListOrders();
    return true;
  });
  stop->Disable();
  selectAll = Button("Select All", [this](ClickText*) {
    window->SelectAll();
    return true;
  });
  cancel = Button("Cancel", [this](ClickText*) {
    CancelListOrders();
    return true;
  });
  reset = Button("Reset", [this](ClickText*) {
    Reset();
    return true;
  });
  freeze = Button("Freeze", [this](ClickText*) {
    // The selected lines' prices fixed at what they resolve to now.
    bool changed = false;
    for (const auto& [index, row] : window->GetSelectedRows()) {
      const auto* line = dynamic_cast<const WatchlistRow*>(row.get());
      SymbolRowData* data = line ? line->GetSymbolData() : nullptr;
      if (!line || line->item.type != 1 || !data || !data->marketData || !data->marketData->impl) continue;
      const auto& d = *data->marketData->impl;
      WatchlistQuotePrices prices;
      prices.close = d.previousClose;
      prices.open = d.open;
      prices.last = d.last;
      prices.bid = d.bid;
      prices.ask = d.ask >= MarketData::detail::DataImpl::kNoAsk ? 0 : d.ask;
      const double price = line->item.ResolvePrice(prices);
      for (auto& item : window->impl->shown.items) {
        if (item.symbol != line->item.symbol || item.type != 1) continue;
        if (price > 0 && (item.priceBase != 0 || item.price != price)) {
          item.priceBase = 0;
          item.price = price;
          changed = true;
        }
        break;
      }
    }
    if (changed) window->StoreShownList();
    return true;
  });
}

NBListOrderEntryWndImpl::~NBListOrderEntryWndImpl() { *selfToken = nullptr; }

void NBListOrderEntryWndImpl::Attach() {
  for (auto* b : {&go, &stop, &selectAll, &cancel, &reset, &freeze}) (*b)->AttachTo(window);
}

void NBListOrderEntryWndImpl::Detach() {
  for (auto* b : {&go, &stop, &selectAll, &cancel, &reset, &freeze}) (*b)->Detach();
}

void NBListOrderEntryWndImpl::LayOut(const RECT& client) {
  const int32_t unit = DpiPoints::ToPixels(1);
  const int32_t height = DpiPoints::ToPixels(22);
  const int32_t gap = DpiPoints::ToPixels(6);
  int32_t x = client.left + gap;
  const int32_t y = client.top + gap;
  POINT cursor{-1, -1};
  for (auto* b : {&go, &stop, &cancel, &selectAll, &reset, &freeze}) {
    ClickText& button = **b;
    const std::string label = button.Label().empty() ? std::string("Stop") : button.Label();
    const int32_t width = button.MeasureString(label).cx + 16 * unit;
    button.SetRect(RECT{x, y, x + width, y + height}, cursor);
    button.SetVisible(true);
    x += width + gap;
  }
  panelHeight = height + 2 * gap;
}

void NBListOrderEntryWndImpl::OnGo() {
  Account* account = window->PositionAccount();
  if (!account || !account->executor || !account->executor->IsConnected()) {
    LogLOE("Executor Not Connected");
    return;
  }
  sendState = 0;
  std::shared_ptr<NBListOrderEntryWndImpl*> token = selfToken;
  launcher = ListCommandLauncher::Create(CP.value, [token] {
    if (NBListOrderEntryWndImpl* panel = *token) panel->OnSendFinished();
  });
  stop->Label() = "Stop";
  stop->enabled = true;
  go->Invalidate();
  stop->Invalidate();
  const std::shared_ptr<ListCommandLauncher> l = launcher;
  for (size_t i = 0; i < window->impl->lines.size(); ++i) {
    const auto& row = window->impl->lines[i];
    WatchlistItem item("", 1);
    std::shared_ptr<MarketData::Data> data;
    if (row) {
      item = row->item;
      if (SymbolRowData* d = row->GetSymbolData()) data = d->marketData;
    }
    if (item.type != 1 || item.symbol.empty()) continue;
    l->AddLine(item.symbol, data, account, item);
  }
  l->Send();
}

void NBListOrderEntryWndImpl::OnSendFinished() {
  if (launcher) {
    std::shared_ptr<ListCommandLauncher> ending = std::move(launcher);
    ending->Finalize();
  }
  sendState = 1;
  stop->enabled = false;
  go->Invalidate();
  stop->Invalidate();
}

void NBListOrderEntryWndImpl::CancelListOrders() {
  if (Application* app = Application::Get()) app->DebugLog("LOE Wnd:", "Cancel Button");
  std::set<std::string> symbols;
  for (const auto& row : window->impl->lines)
    if (row && row->item.type == 1) symbols.insert(row->item.symbol);
  if (Account* account = window->PositionAccount()) {
    std::vector<std::shared_ptr<Order>> orders;
    for (const auto& [key, order] : account->activeOrders)
      if (order && symbols.count(order->symbol)) orders.push_back(order);
    for (const auto& order : orders) account->CancelOrder(order, loe, plat::UtcNowTicks());
  }
  cancel->Invalidate();
}

void NBListOrderEntryWndImpl::Reset() {
  if (QVConfig* config = QVConfig::current) CP.Set(config->Settings().LOEDefCmd.value, true);
  window->ScheduleSettingsApply();
}

// ---- the window --------------------------------------------------------------------------------------

NBListOrderEntryWnd::NBListOrderEntryWnd() : panel(std::make_unique<NBListOrderEntryWndImpl>(this)) {
  auto& p = *panel;
  AddEntry("CP", &p.CP, 0);
  AddEntry("LFN", &p.LFN, 0);
  AddEntry("LFS", &p.LFS, 0);
  AddEntry("LFL", &p.LFL, 0);
  AddEntry("TFN", &p.TFN, 0);
  AddEntry("TFS", &p.TFS, 0);
  AddEntry("TFL", &p.TFL, 0);
}

NBListOrderEntryWnd::~NBListOrderEntryWnd() {
  panel->Detach();
  loeLayout.reset();
  panel.reset();
}

bool NBListOrderEntryWnd::Create(std::shared_ptr<Layout> given) {
  if (given && nb_adt::is<LayoutListOrderEntry>(*given))
    loeLayout = std::static_pointer_cast<LayoutListOrderEntry>(given);
  if (loeLayout && loeLayout->pasteOnLoad) {
    pastePending = true;
    loeLayout->pasteOnLoad = false;
  }
  auto& p = *panel;
  auto defaults = [](auto& value, auto def) {
    value.defaultValue = def;
    value.Set(def, true);
  };
  defaults(p.CP, LOECommand{});
  defaults(p.LFN, std::string("Arial"));
  defaults(p.LFS, 8.0);
  defaults(p.LFL, 1);
  defaults(p.TFN, std::string("Arial"));
  defaults(p.TFS, 9.0);
  defaults(p.TFL, 1);
  return QVWatchlistWndCommon::Create(std::move(given));
}

void NBListOrderEntryWnd::LoadColumns() {
  QVWatchlistWndCommon::LoadColumns();
  panel->Attach();
  panel->initialised = true;
  panel->LayOut(OffDrawGraphics::WindowService::GetClientRect());
  if (pastePending) {
    pastePending = false;
    OnPaste();
  }
}

RECT NBListOrderEntryWnd::GetContentSize() {
  RECT r = QVWatchlistWndCommon::GetContentSize();
  const int32_t top = panel->panelHeight + 3 * DpiPoints::ToPixels(0.875);
  r.top = std::min<LONG>(std::max<LONG>(r.top, top), r.bottom);
  return r;
}

void NBListOrderEntryWnd::UpdateWnd() {
  if (panel->initialised) {
    panel->LayOut(OffDrawGraphics::WindowService::GetClientRect());
  }
  QVWatchlistWndCommon::UpdateWnd();
}

void NBListOrderEntryWnd::AddWindowMenuItems(CMenu& menu) {
  const bool anySelected = !GetSelectedRows().empty();
  const auto greyed = [](bool grey) { return MF_STRING | (grey ? MF_GRAYED : 0u); };
  if (std::shared_ptr<Group> focus = GroupManager::Instance().GetFocusGroup(); focus && !focus->GetSymbol().empty()) {
    std::shared_ptr<Group> zero = GroupManager::Instance().GetGroup(0);
    const std::string symbol = zero ? zero->GetSymbol() : std::string();
    bool held = false;
    for (const auto& line : SymbolLines()) held = held || line->item.symbol == symbol;
    menu.AppendMenu(greyed(held), kCmdAddFromQuote, "Add From Quote Window");
  }
  const bool shown = impl->SI.value && GridImpl().style.HV.value;
  menu.AppendMenu(MF_STRING, kCmdShowInput, shown ? "Hide Input" : "Show Input");
  menu.AppendMenu(MF_SEPARATOR, 0, nullptr);
  panel->menuNames.clear();
  if (QVConfig* config = QVConfig::current) {
    for (const auto& [name, value] : config->Settings().LOECommands.entries) {
      if (panel->menuNames.size() >= kMaxListCommands) break;
      menu.AppendMenu(greyed(!anySelected), kCmdFirstListCommand + static_cast<UINT>(panel->menuNames.size()), name.c_str());
      panel->menuNames.push_back(name);
    }
  }
  if (!panel->menuNames.empty()) menu.AppendMenu(MF_SEPARATOR, 0, nullptr);
  menu.AppendMenu(greyed(!anySelected), kCmdCopy, "Copy");
  menu.AppendMenu(greyed(IsClipboardFormatAvailable(CF_TEXT) == FALSE), kCmdPaste, "Paste");
  menu.AppendMenu(MF_STRING, kCmdSelectAll, "Select All");
  menu.AppendMenu(MF_STRING, kCmdCopyConfiguration, "Copy Configuration");
  menu.AppendMenu(MF_SEPARATOR, 0, nullptr);
  QVColumnedWnd2::AddWindowMenuItems(menu);
}

void NBListOrderEntryWnd::RunListCommand(size_t index) {
  if (index >= panel->menuNames.size()) return;
  QVConfig* config = QVConfig::current;
  if (!config) return;
  const auto& entries = config->Settings().LOECommands.entries;
  const auto found = entries.find(panel->menuNames[index]);
  if (found == entries.end()) return;
  auto launcher = ListCommandLauncher::Create(found->second.value, [] {});
  std::vector<std::shared_ptr<MarketData::Data>> data;
  GetSelectedSymbolData(data);
  launcher->AddSymbols(data, PositionAccount());
  launcher->Send();
}

LRESULT NBListOrderEntryWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && lParam == 0) {
    const UINT id = LOWORD(wParam);
    if (id >= kCmdFirstListCommand && id <= kCmdLastListCommand) {
      RunListCommand(id - kCmdFirstListCommand);
      return 0;
    }
  }
  if (message == WM_SIZE && panel->initialised) {
    const LRESULT r = QVWatchlistWndCommon::WindowProc(message, wParam, lParam);
    panel->LayOut(OffDrawGraphics::WindowService::GetClientRect());
    return r;
  }
  return QVWatchlistWndCommon::WindowProc(message, wParam, lParam);
}
