// The ticket's outside inputs: entered commands, level 2 selections and price adjustment.
#include "Business/marketdata/Level2Selected.h"
#include "Business/marketdata/Quote.h"
#include <algorithm>

#include "Business/orderentry/OEW2CommandVisitor.h"
#include "commands/CommandOEW.h"
#include "config/QVConfig.h"
#include "config/QVConfigSettings.h"
#include "ui/orderentry/QVOrderEntryWnd2.h"

namespace {

bool HasOrderTag(const std::string& tags, std::string_view tag) {
  return tags.find("[" + std::string(tag) + "]") != std::string::npos;
}

bool IsMarketKind(const std::string& type) {
  return type == "Market" || type == "Market On Close" || type == "Market On Open";
}

// The instruction switches of a window command: order type from the tags and flags.
void TakeInstructions(OrderEntryDefaults& t, const CommandOEW& c) {
  const bool contra = c.TakesContra() && !c.Contra().empty();
  const std::string& tags = c.OrderTypes();
  t.overrideParams.reset();
  if (!contra) t.orderType = "Limit";
  if (HasOrderTag(tags, "TRX")) {
    if (!contra) t.orderType = "Trailing Stop";
    if (!c.TakesMarket()) t.route = "TSTP";
  } else if (HasOrderTag(tags, "X")) {
    if (!contra) t.orderType = "Stop";
    if (!c.TakesMarket()) t.route = "STOP";
  }
  const char noRoute = c.NoRoute(), addOnly = c.AddOnly();
  if (noRoute == 'N' || noRoute == 'n') t.orderType = "Non-Routable";
  else if (addOnly == 'A' || addOnly == 'a') t.orderType = "Add Only";
  else if (HasOrderTag(tags, "P")) t.orderType = "Primary Peg";
  else if (HasOrderTag(tags, "Q")) t.orderType = "Midpoint Peg";
  else if (HasOrderTag(tags, "DP")) t.orderType = "Discretionary Peg";
  else if (HasOrderTag(tags, "O")) t.orderType = IsMarketKind(t.orderType) ? "Market On Open" : "Limit On Open";
  else if (HasOrderTag(tags, "M")) t.orderType = IsMarketKind(t.orderType) ? "Market On Close" : "Limit On Close";
  else if (HasOrderTag(tags, "u")) {
    t.orderType = "Super Smart";
    t.route = c.SuperSmartName();
  }
}

// A contra party names the order type; with instructions, the first matching flag is kept
// in a fresh flag record and marked on the type.
void TakeContra(OrderEntryDefaults& t, const CommandOEW& c) {
  t.orderType = c.Contra();
  auto flags = std::make_shared<OverrideParams>();
  flags->fromRouteCommand = 1;
  if (c.TakesInstructions()) {
    const std::string& tags = c.OrderTypes();
    const char noRoute = c.NoRoute(), addOnly = c.AddOnly();
    const char* suffix = nullptr;
    if (noRoute == 'N' || noRoute == 'n') flags->nonRoutable = true, suffix = "-N";
    else if (addOnly == 'A' || addOnly == 'a') flags->addOnly = true, suffix = "-A";
    else if (HasOrderTag(tags, "P")) flags->primaryPeg = true, suffix = "-P";
    else if (HasOrderTag(tags, "Q")) flags->midpointPeg = true, suffix = "-M";
    else if (HasOrderTag(tags, "DP")) flags->discretionaryPeg = true, suffix = "-D";
    else if (HasOrderTag(tags, "O")) flags->onOpen = true, suffix = "-O";
    else if (HasOrderTag(tags, "M")) flags->onClose = true, suffix = "-C";
    else if (HasOrderTag(tags, "X")) flags->stop = true, suffix = "-S";
    else if (HasOrderTag(tags, "TRX")) flags->trailingStop = true, suffix = "-T";
    if (suffix) t.orderType += suffix;
  }
  t.overrideParams = std::move(flags);
}

}  // namespace

void QVOrderEntryWnd2::RefreshFromQuote() {}

bool QVOrderEntryWnd2::OnConfirmCommandEntered(CommandOEW* command, CommandOEWKey*) {
  if (GetSafeHwnd() && !IsWindowVisible()) return false;
  if (!command) return false;
  OrderEntryDefaults& t = Ticket();
  if (command->TakesSide()) t.side = command->IsBuy() ? 'B' : 'S';
  if (command->TakesInstructions()) TakeInstructions(t, *command);
  if (command->TakesDisplay()) {
    const char v = command->Visibility();
    t.displaySize = (v == 'N' || v == 'n') ? 0 : t.size;
  }
  if (command->TakesPrice() && t.orderType == "Trailing Stop") t.secondaryPrice = command->Through2();
  if (command->TakesTif()) t.tifSeconds = command->TimeInForce();
  if (command->TakesContra() && !command->Contra().empty()) TakeContra(t, *command);
  if (command->TakesMarket()) t.route = command->Route();
  if (command->Send()) {
    // One command object sends once, however many tickets of the group take it.
    if (!command->sent) {
      command->sent = true;
      SendOrder();
    } else if (layout && layout->windowKind == LayoutOrderPopupWndKind()) {
      const bool keepOpen = QVConfig::current && QVConfig::current->Settings().TS_OentryKeepPopupOpen.value;
      if (!keepOpen)
        if (CWnd* frame = GetParent()) frame->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    }
  }
  impl->routeState.machine.FillChoices(impl->settings.MARKETSFILTEREDOUT.value);
  ScheduleSettingsApply();
  return true;
}

void QVOrderEntryWnd2::OnLevel2Selected(const OrderEntryDefaults& line, bool send) {
  if (impl->modifyMode) return;
  OrderEntryDefaults& ticket = Ticket();
  ticket.overrideParams.reset();
  OrderEntryDefaults copy = ticket;
  OrderEntrySetFlags policy = impl->settings.ENME.value;
  int32_t& sideMode = policy.modes[OrderEntrySetFlags::kSide];
  const bool bidLine = line.side == 'B';
  copy.symbol = line.symbol;
  if (sideMode == 10) copy.side = bidLine ? 'S' : 'B';
  else if (sideMode == 11) copy.side = bidLine ? 'B' : 'S';
  else if (sideMode == 1) copy.side = policy.values.side;
  const bool sendMarked = send && impl->settings.display[12].value;  // "ERD"
  if (sendMarked) {
    if (sideMode == 0 || sideMode == 1) sideMode = 2;
    copy.side = ticket.side == 'B' ? 'S' : 'B';
  }
  copy.orderType = "Limit";
  if (!line.route.empty()) copy.route = line.route;
  copy.price = line.price;
  copy.secondaryPrice = line.price;
  copy.size = line.size;
  copy.displaySize = copy.size;
  ApplySetFlags(policy, copy, false);
  ScheduleSettingsApply();
  if (send && impl->settings.EGD.value) OnSendCommand();
}

void QVOrderEntryWnd2::EnsureTicketVisible() {}

void QVOrderEntryWnd2::AdjustPrices(double delta) {
  OrderEntryDefaults& t = Ticket();
  const bool trailing = t.orderType == "Trailing Stop" || (t.overrideParams && t.overrideParams->trailingStop);
  if (trailing) {
    t.secondaryPrice = std::max(0.0, t.secondaryPrice + delta);
  } else {
    t.price = std::max(0.0, t.price + delta);
    if (t.orderType == "Stop Limit" || (t.overrideParams && t.overrideParams->stop && t.price == 0))
      t.secondaryPrice = std::max(0.0, t.secondaryPrice + delta);
  }
  ScheduleSettingsApply();
}

void QVOrderEntryWnd2::ChangeSymbol(const std::string& symbol) {
  Ticket().symbol = symbol;
  impl->currentSymbol = symbol;
  ApplyOrderEntrySettings();
}

void QVOrderEntryWnd2::HandleMessage(const Message* message) {
  if (message && message->type == GroupMessages::kConfirmCommandEntered) {
    auto* entered = static_cast<const GroupMessages::ConfirmCommandEntered*>(message);
    if (!entered->command || (GetSafeHwnd() && !IsWindowVisible())) return;
    OEW2CommandVisitor visitor(const_cast<GroupMessages::ConfirmCommandEntered*>(entered));
    entered->command->Accept(visitor);
    if (visitor.windowCommand) {
      OnConfirmCommandEntered(visitor.windowCommand.get(), visitor.keyCommand.get());
    } else if (visitor.handled && !visitor.keyCommand) {
      ApplySetFlags(impl->settings.ENC.value, visitor.values, true);
      impl->routeState.machine.FillChoices(impl->settings.MARKETSFILTEREDOUT.value);
      ScheduleSettingsApply();
    }
    return;
  }
  if (message && message->type == GroupMessages::kLevel2Selected) {
    // The quote window's selected line: its size comes in round lots.
    auto* selected = static_cast<const GroupMessages::Level2Selected*>(message);
    if (!selected->quote) return;
    OrderEntryDefaults line;
    line.symbol = selected->quote->symbol;
    line.side = selected->bid ? 'B' : 'S';
    line.route = selected->marketMaker;
    line.price = selected->price;
    line.size = selected->size * 100;
    OnLevel2Selected(line, selected->doubleClick);
    return;
  }
  QVBaseWnd2::HandleMessage(message);
}
