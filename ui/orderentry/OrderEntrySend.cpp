// The ticket's send command, sending and the modification ticket's side of cancel and replace.
#include "ui/orderentry/OrderEntrySend.h"

#include "Business/Application.h"
#include "Business/accounts/PendingSupervisor.h"
#include "commands/CommandTrading.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigSettings.h"
#include "ui/frame/groups/Group.h"
#include "ui/orderentry/QVOrderEntryWnd2.h"

using nbui::frame::Group;
using nbui::frame::GroupManager;
using nbui::frame::GroupMember;
using nbui::frame::LayoutOrderModification;
using nbui::frame::LayoutOrderModificationWndKind;
using nbui::frame::LayoutOrderPopupWndKind;

using nbaccounts::OrderInfoValues;
using nbaccounts::OrderModifier;
using nbaccounts::OrderModifierCallback;
using nbconfig::SettingsOf;
using plat::CWnd;
using nbcommands::Command;
using nbcommands::CommandConfirmable;
using nbbusiness::AppDebugLog;
using nbbusiness::AppLog;

namespace nbui::orderentry {

using nborderentry::OrderEntryDefaults;

namespace {

constexpr uint32_t kCompleteColour = 0x1000018;
// Shared opening of the failure messages; the caller adds what became of the original order.
constexpr std::string_view kNotModified = "Order could not be modified, because new order could not be sent.\nPlease try again.\n\n";

std::string NotSentText(bool cancelled) {
  return std::string(kNotModified) +
         (cancelled ? "Original Order has been cancelled." : "Original Order is no longer active.");
}

// The Messages-window line goes out through the outlet the window was handed.
void PostLine(frame::WindowContext& context, const std::string& text, uint32_t colour) {
  context.OrderEntry().PostText(text, 0, colour);
}

// False when there are no callbacks at all, in which case the modification ticket sends its order
// without waiting for a cancel.
bool AnyLive(OrderModifier& m) {
  for (OrderModifierCallback* c : m.Callbacks())
    if (c->IsOrderLive(m)) return true;
  return false;
}

}  // namespace

// Checks the ticket, builds its command, runs it and then resets the ticket for the next order.
// The result is true only if a command was built, and the modification code relies on that to
// decide whether the window may finish.
bool QVOrderEntryWnd2::SendOrder() {
  std::shared_ptr<Group> own = GetGroup();
  const std::string groupSymbol = own ? own->GetSymbol() : std::string();
  // The empty test has to come first, since front() on an empty string is undefined. A window
  // without a group also ends here.
  if (groupSymbol.empty() || groupSymbol.front() == '.') return false;
  Context().Groups().ActivateFocusGroup();

  OrderEntryDefaults& ticket = Ticket();
  // A modification always goes out for the window's own symbol. Otherwise the ticket's symbol is
  // replaced only when the group has moved on: with the group on "ABC" and the window on "XYZ",
  // the ticket gets "XYZ".
  if (impl->modifyMode || groupSymbol != impl->currentSymbol) ticket.symbol = impl->currentSymbol;

  OrderSendContext context;
  context.customOrderTypes = &impl->customOrderTypes;
  context.commandPolicy = &impl->settings.ENC.value;
  context.displaySizeInUse = impl->routeState.machine.params.displayShown;
  context.dvpRight = impl->routeState.sources.dvp;
  context.showMessageBoxes = showMessageBoxes;
  context.groupSymbol = groupSymbol;
  context.askOkCancel = [this](std::string_view q) { return ShowMessage(std::string(q), 1); };
  if (HasZeroStopPrice(ticket)) {
    PostLine(Context(), std::string(kZeroPriceText), kZeroPriceColour);
    return false;
  }
  impl->routeState.machine.FillChoices(impl->settings.MARKETSFILTEREDOUT.value);
  // The description line goes to the logs before the order is built and run.
  const std::string description = OrderSendDescription(ticket, groupSymbol);
  AppLog("OEW2-GO", description);
  AppDebugLog("OEW2", description);
  OrderSendBuild build = BuildOrderCommand(ticket, context);

  if (build.command) {
    std::shared_ptr<Group> runGroup;
    // A modification runs under the account of the order it replaces and in the window's own
    // group, and a confirmable command is told to skip the pending confirmation before it runs.
    if (impl->modifyMode) {
      if (auto modifier = Modifier())
        if (auto order = modifier->GetOrder()) build.command->SetAccount(order->account);
      runGroup = group;
      if (auto* confirmable = dynamic_cast<CommandConfirmable*>(build.command.get()))
        confirmable->SetSkipPendingConfirm(true);
    } else {
      // Without a layout, group number 0 is used.
      runGroup = Context().Groups().GetGroup(layout ? layout->groupNumber : 0);
      // The order goes out for the account the window works for.
      if (account && !build.command->GetAccount()) build.command->SetAccount(account);
    }
    const std::string runName = "OEW2:" + GetWindowName();
    // The command is the ticket's own, made for this send: the outlet runs it uncopied.
    Context().OrderEntry().RunCommand(runName, build.command, runGroup, this, impl->modifyMode);
  }

  // A copy, not a reference: it keeps the values as sent while the ticket is changed below.
  const OrderEntryDefaults source = ticket;
  ApplySetFlags(impl->settings.ENAO.value, source, true);
  // Back to 'N' after the send, so that the confirmation does not carry over to the next order.
  ticket.dvpConfirm = 'N';
  ScheduleSettingsApply();
  // Without a configuration this is false and a popup closes. The close is posted, not sent, so
  // the rest of this method still runs before the frame handles it.
  const bool keepOpen = Config() && SettingsOf(Config())->TS_OentryKeepPopupOpen.value;
  if (layout && layout->windowKind == LayoutOrderPopupWndKind() && !keepOpen)
    if (CWnd* frame = GetParent()) frame->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  // The order has gone: the next Send's command is made now.
  PrepareOrderCommands();
  return build.command != nullptr;
}

// Null unless the window is a modification ticket. The kind test is what makes the unchecked
// static cast valid, so it must stay ahead of it.
std::shared_ptr<OrderModifier> QVOrderEntryWnd2::Modifier() const {
  if (!layout || layout->windowKind != LayoutOrderModificationWndKind()) return nullptr;
  return std::static_pointer_cast<LayoutOrderModification>(layout)->modifier;
}

int QVOrderEntryWnd2::ShowMessage(const std::string& text, int type) {
  // 1 is the OK answer, so with message boxes off every question counts as accepted.
  if (!showMessageBoxes) return 1;
  return Context().OrderEntry().ShowMessageBox(text, type);
}

// Takes one of three ways. An ordinary ticket just sends. A modification whose original is no
// longer live sends at once. If the original is still live, the new values are recorded and a
// replace is started; the new order then goes out from OnOrderChanged, once no callback reports
// the original live.
void QVOrderEntryWnd2::OnSendCommand() {
  std::shared_ptr<OrderModifier> modifier = Modifier();
  if (StyleKind() != 2 || !modifier) {
    SendOrder();
    return;
  }
  OrderModifier& m = *modifier;
  if (!AnyLive(m)) {
    // Finish closes the window, so it runs only after a successful send; on failure the ticket
    // stays open for another try.
    if (SendOrder()) {
      PostLine(Context(), "Order Modification Complete.", kCompleteColour);
      m.Finish({});
    } else {
      ShowMessage(NotSentText(impl->modifiedOrderCancelled), 0);
    }
    return;
  }
  // Set before the callbacks are asked, so that a change they cause already finds the replacement
  // pending in OnOrderChanged.
  impl->modifyPending = true;
  const OrderEntryDefaults& t = Ticket();
  // A snapshot for the modifier's users. SendOrder does not read it: the replacement is built from
  // the ticket as it stands at that time.
  auto values = std::make_shared<OrderInfoValues>();
  if (auto order = m.GetOrder()) values->account = order->account;
  values->symbol = t.symbol;
  values->side = t.side;
  values->price = t.price;
  values->stopPrice = t.secondaryPrice;
  values->commissionPerShare = t.unitValue;
  values->commission = t.totalValue;
  values->size = t.size;
  values->displaySize = t.displaySize;
  values->orderType = t.orderType;
  values->market = t.route;
  values->timeInForce = t.tifSeconds;
  m.newValues = values;
  const std::string stillActive = std::string(kNotModified) + "Original Order is still active.";
  const auto any = [&m](bool (OrderModifierCallback::*ask)(OrderModifier&)) {
    for (OrderModifierCallback* c : m.Callbacks())
      if ((c->*ask)(m)) return true;
    return false;
  };
  // The order of the tests matters, because StartReplace acts while the first two only ask. It is
  // reached only if no callback reports the order done or the replace refused, and it stops at the
  // first callback that accepts.
  if (any(&OrderModifierCallback::IsOrderDone) || any(&OrderModifierCallback::IsReplaceRefused) ||
      !any(&OrderModifierCallback::StartReplace))
    ShowMessage(stillActive, 0);
}

bool QVOrderEntryWnd2::StartReplace(OrderModifier& m) {
  for (OrderModifierCallback* c : m.Callbacks())
    if (c->CancelForReplace(m)) break;
  // Selects the "has been cancelled" wording in NotSentText if the new order then fails to go out.
  impl->modifiedOrderCancelled = true;
  return true;
}

// While a replacement is pending, the first change that finds no callback live sends it. In other
// cases, including a pending one whose original is still live, the method checks whether the order
// is done and, if so, closes the window with a notice.
void QVOrderEntryWnd2::OnOrderChanged(OrderModifier& m) {
  if (impl->modifyPending) {
    if (!AnyLive(m)) {
      if (SendOrder()) {
        PostLine(Context(), "Order Modification Complete.", kCompleteColour);
        m.Finish({});
      } else {
        ShowMessage(NotSentText(impl->modifiedOrderCancelled), 0);
        // Cleared so that further changes do not send again by themselves; the user has to press
        // Send.
        impl->modifyPending = false;
      }
      return;
    }
  }
  bool done = false;
  for (OrderModifierCallback* c : m.Callbacks())
    if (c->IsOrderDone(m)) {
      done = true;
      break;
    }
  if (!done || closingNoticeShown) return;
  // Set before Finish, so that a change arriving while the notice is up does not raise a second
  // one.
  closingNoticeShown = true;
  m.Finish("Order can no longer be modified.\nOrder Modification window will now close.\n\n");
}

void QVOrderEntryWnd2::Finish(OrderModifier&, const std::string& text) {
  // The text must be shown before message boxes are turned off below, after which ShowMessage
  // answers without showing anything. An empty text closes the window silently.
  if (!text.empty()) ShowMessage(text, 0);
  if (CWnd* frame = GetParent()) frame->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  showMessageBoxes = false;
}

void QVOrderEntryWnd2::OnCancelModifiedOrder() {
  std::shared_ptr<OrderModifier> modifier = Modifier();
  if (StyleKind() != 2 || !modifier) return;
  // Set ahead of the cancel, so that it can already be read by whatever the cancel triggers. The
  // first callback that takes the cancel ends the loop.
  modifier->abandon = true;
  for (OrderModifierCallback* c : modifier->Callbacks())
    if (c->CancelForReplace(*modifier)) break;
  modifier->Finish({});
}

}  // namespace nbui::orderentry
