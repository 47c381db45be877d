// The complex order entry's Go: the GTC route and contract size checks, the hand-over of the
// pending launcher, the reset or closing after a send, and the sent launcher's replies.
#include "Business/accounts/AccountMessages.h"
#include "Business/complexorders/ComplexOrderLauncher.h"
#include "Business/orders/ExecutorMessages.h"
#include "config/QVConfigOptionDefaults.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigTrading.h"
#include "ui/controls/EditSpin.h"
#include "ui/draw/ClickText.h"
#include "ui/options/coe/COEInternal.h"
#include "ui/options/coe/NBComplexOptionOrderEntryImpl.h"

using nbrt::Message;

using nborders::Order;
namespace AccountMessages = nbaccounts::AccountMessages;
namespace ExecutorMessages = nborders::ExecutorMessages;

using nbconfig::OptionDefaultsOf;
using nbconfig::TradingOf;
using nbui::draw::ClickText;
using nbui::controls::EditSpin;

namespace nbui::options {

using nbrt::kTifGoodTillCanceled;

void NBComplexOptionOrderEntryImpl::CommitOpenEdits() {
  const auto commit = [](const std::unique_ptr<EditSpin>& spin) {
    if (!spin || !spin->Impl().editing) return;
    spin->Impl().CommitEdit();
    spin->Impl().EndEditing();
  };
  commit(quantitySpin);
  for (const auto& spin : legRatioSpins) commit(spin);
  for (const auto& spin : legPriceSpins) commit(spin);
  commit(equityPriceSpin);
  commit(stopPriceSpin);
  // The net price last: a leg price committed after it would end the typed net price.
  commit(priceSpin);
  // The order is built again from what the boxes now hold: a commit's own apply comes later.
  if (window) window->RecomputeTotals();
}

bool NBComplexOptionOrderEntryImpl::OnGo(ClickText* button) {
  auto repaint = [button] {
    if (button) button->Invalidate();
  };
  // Mend: Go clicked while a box is still being typed in commits it first; without that the
  // box stays open and a price set over the typed one (a footer price, a step) is shown but
  // the typed price is sent.
  CommitOpenEdits();
  if (!goEnabled) return repaint(), true;
  // The route GTC option orders are accepted on, as set now.
  const std::string gtc = Config() ? TradingOf(Config())->GTCOrderMarketOptions.value : gtcRoute;
  if (tifCode == kTifGoodTillCanceled && routeName != gtc) {
    const std::string text = "GTC orders can only be sent to market " + gtc;
    SetStatusText(text);
    if (window) window->PostOptionWindowMessage(text);
    return repaint(), true;
  }
  if (!AllLegsShareContract()) {
    SetStatusText("The complex order may not include options with different contract sizes.");
    return repaint(), true;
  }
  if (!pendingLauncher) {
    // Go before the refresh built an order: nothing to send.
    SetStatusText("The order is not ready yet.");
    return repaint(), true;
  }
  // A modification window closes with its send, and the button went with this object.
  if (!SendOrder()) return true;
  return repaint(), true;
}

bool NBComplexOptionOrderEntryImpl::SendOrder() {
  sentLauncher = std::move(pendingLauncher);
  pendingLauncher.reset();
  orderRequestedShown_ = false;
  const bool modifying = window && window->IsModifying();
  if (!modifying) {
    nbconfig::QVConfig* config = Config();
    const bool reset = config && OptionDefaultsOf(config) ? OptionDefaultsOf(config)->COEDefltResetOrder.value
                                                          : resetAfterSend;
    if (reset) {
      SelectDefaultOrderType();
      ResetOrder(false);
      if (resetButton) resetButton->Invalidate();
    }
    if (window) window->InvalidateStatus();
  }
  // The launcher keeps itself until it is done, so a modification window may close after it.
  if (sentLauncher) sentLauncher->Send();
  if (modifying) {
    window->CloseOnCurrentPage();  // may destroy the window and this object: nothing after it
    return false;
  }
  if (window) window->ScheduleApply();
  return true;
}

void NBComplexOptionOrderEntryImpl::HandleOrderReply(const Message* message) {
  if (!sentLauncher) return;
  const void* source = static_cast<const nbcomplexorders::AccountEngine::OrderSource*>(sentLauncher.get());
  if (message->type == AccountMessages::kOrderChange) {
    // Create requests go to the executor alone; the account's first notice of the sent
    // launcher's order is where a request of the whole order shows.
    const auto* m = static_cast<const AccountMessages::MsgOrderChange*>(message);
    const std::shared_ptr<Order> sent = sentLauncher->sentOrder.lock();
    if (orderRequestedShown_ || !sent || m->order != sent) return;
    orderRequestedShown_ = true;
    SetStatusText("Order Requested");
  } else if (message->type == ExecutorMessages::kCreateOrder) {
    // The request of the whole order (a one-leg order's only request) made for the sent launcher.
    const auto* m = static_cast<const ExecutorMessages::MsgReqCreateOrder*>(message);
    if (m->legNumber != 0 || m->requester.get() != source) return;
    orderRequestedShown_ = true;
    SetStatusText("Order Requested");
  } else {
    const auto* m = static_cast<const AccountMessages::MsgAccountMessage*>(message);
    if (m->requester != source) return;
    SetStatusText(m->text);
  }
  if (window) window->ScheduleApply();
}

}  // namespace nbui::options
