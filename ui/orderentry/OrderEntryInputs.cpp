// The ticket's outside inputs: entered commands, level 2 selections and price adjustment.
#include <algorithm>

#include "commands/CommandOEW.h"
#include "config/QVConfig.h"
#include "config/QVConfigSettings.h"
#include "ui/orderentry/QVOrderEntryWnd2.h"

void QVOrderEntryWnd2::RefreshFromQuote() {}

bool QVOrderEntryWnd2::OnConfirmCommandEntered(CommandOEW* command, CommandOEWKey*) {
  if (GetSafeHwnd() && !IsWindowVisible()) return false;
  if (!command) return false;
  OrderEntryDefaults& t = Ticket();
  if (command->TakesSide()) t.side = command->IsBuy() ? 'B' : 'S';
  if (command->TakesDisplay()) {
    const char v = command->Visibility();
    t.displaySize = (v == 'N' || v == 'n') ? 0 : t.size;
  }
  if (command->TakesTif()) t.tifSeconds = command->TimeInForce();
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
  ApplySetFlags(policy, copy);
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
