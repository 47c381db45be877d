// The check and send of a launcher's order, its buying-power and option-level check, and its
// confirmation rows.
#include <algorithm>
#include <climits>

#include "Business/accounts/Account.h"
#include "Business/accounts/AccountImpl.h"
#include "Business/accounts/AccountLink.h"
#include "Business/accounts/AccountMessages.h"
#include "Business/accounts/AccountReplies.h"
#include "Business/accounts/OrderAllocation.h"
#include "Business/accounts/PendingOrder.h"
#include "Business/accounts/Position.h"
#include "Business/accounts/TradingMonitor.h"
#include "Business/complexorders/ComplexOrderLauncher.h"
#include "Business/complexorders/OrderCheckHelpers.h"
#include "Business/orders/ExecutorMessages.h"
#include "Business/secmaster/MarketData.h"
#include "Business/secmaster/OptionSymbol.h"
#include "net/InternalMessages.h"
#include "platform/core/Clock.h"
#include "runtime/TextHelpers.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::filter_code_t;

using nbaccounts::Account;
using nbaccounts::AccountLink;
using nbaccounts::AppendBracketTag;
using nbaccounts::BPModel;
using nbaccounts::ComplexOrderDiff;
using nbaccounts::ConfirmationList;
using nbaccounts::DiffLeg;
using nbaccounts::FormatOrderTypeCaption;
using nbaccounts::HasBracketTag;
using nbaccounts::ModelOrderLeg;
using nbaccounts::OrderConfirmer;
using nbaccounts::OrderConfirmerDetails;
using nbaccounts::OrderRequest;
using nbaccounts::Position;
using nborders::IsBuySide;
using nborders::LegFill;
using nborders::OptionInfo;
using nborders::Order;
using nborders::OrderArgs;
using nborders::OrderLeg;
using nborders::SymData;
using nborders::SymbolDataTable;
using nborders::coe;
using nborders::coe_modify;
namespace AccountMessages = nbaccounts::AccountMessages;
namespace OrderError = nbaccounts::OrderError;
namespace OrderWarnings = nbaccounts::OrderWarnings;
namespace account_replies = nbaccounts::account_replies;
namespace ExecutorMessages = nborders::ExecutorMessages;

using nbnet::EditMessage;

using nbrt::AppendFixed;

using nbsecmaster::OptionDescription;

namespace nbcomplexorders {

namespace {

// True when the type string carries the tag in brackets, and also when the whole string is just
// the bare tag, so "X" alone counts as tagged.
bool HasTag(const std::string& type, const char* tag) { return HasBracketTag(type, tag) || type == tag; }

// Builds one refusal line from signed figures. Head "SSM Sell Orders Pending: ", symbol XYZ, 100
// shares, 200 "pending sell" and 50 "buy-shares requested" give "SSM Sell Orders Pending: XYZ 100
// position, 200 pending sell, 50 buy-shares requested".
std::string SsmPendingText(const char* head, const std::string& symbol, int64_t shares, int64_t pending,
                           const char* pendingName, int64_t requested, const char* tail) {
  return std::string(head) + symbol + " " + std::to_string(shares) + " position, " + std::to_string(pending) + " " +
         pendingName + ", " + std::to_string(requested) + " " + tail;
}

// The bid goes in as the first reference and the ask as the second, and the modelled price is
// worked out from the side and all three prices. The legs of a complex order pass 0 as their own
// price, because only the parent carries one; a single option passes its price per unit of ratio.
ModelOrderLeg MakeModelLeg(const std::shared_ptr<const SymData>& symData, char side, int32_t ratio, double bid,
                           double ask, double price, int32_t closing) {
  ModelOrderLeg m;
  m.symData = symData;
  m.side = side;
  m.ratio = ratio;
  m.firstReference = bid;
  m.secondReference = ask;
  m.price = price;
  m.modelPrice = ModelOrderLeg::ModelledPrice(IsBuySide(side), price, bid, ask);
  m.closing = closing != 0;
  return m;
}

// An option leg's symbol data, made from its option details and the underlier's when the
// table has none.
std::shared_ptr<const SymData> LegSymData(const ComplexOrderLeg& leg, const std::shared_ptr<const SymData>& underlier) {
  // The conditional makes a temporary shared_ptr, whose life the const reference extends to the
  // end of the function. A leg without market data counts as one without option details.
  const std::shared_ptr<const OptionInfo>& info = leg.marketData ? leg.marketData->impl->optionInfo : nullptr;
  // With either half missing nothing can be built, so the result is whatever the table finds,
  // possibly null. CheckLegs treats null as an invalid symbol.
  if (!info || !underlier) return SymbolDataTable::Find(leg.Symbol());
  return SymbolDataTable::AddOrUpdate(info, underlier, leg.LastPrice());
}

std::string Decimals03(double value) {
  std::string s;
  AppendFixed(s, value, 0, 3);
  return s;
}

// How a leg goes out: its request side, whether it opens or closes and the position it would
// leave; under short sale management, the refusal of a leg that the pending orders or the
// holdings do not allow.
struct LegPlan {
  // Starts as the leg's own side. For a stock leg under short sale management it becomes 'B' for a
  // buy, 'S' for a sell out of a long position and 'T' for a sell from a flat or short one.
  char requestSide;
  int32_t closing;
  // Signed, negative for short. Under short sale management it also counts the pending orders on
  // the leg's side, as if they were all filled.
  int64_t projected;
  // Empty means the leg may go. PlanLeg reports nothing itself; CheckLegs passes the text to the
  // trader and stops the order.
  std::string refusal;
  bool sellToOpen = false;
};

// Sorts a leg by instrument, by short sale management and by the sign of the present position,
// since a leg may not cross zero while management is on. The pending figures must already be
// without the order being replaced (TakeOutReplaced), or a replacement would be refused because of
// the order it replaces. A stock leg without management keeps its side and gets no refusal.
LegPlan PlanLeg(bool option, bool shortSaleManagement, const std::string& symbol, char legSide, int32_t closing,
                int64_t shares, int32_t pendingBuy, int32_t pendingSell, int64_t requested) {
  const bool buy = IsBuySide(legSide);
  // Buys count up and sells down, so holding 100 and selling 30 projects 70.
  const int64_t q = buy ? requested : -requested;
  LegPlan plan{legSide, closing, shares + q, {}};
  if (!option) {
    if (shortSaleManagement) {
      if (buy) {
        plan.requestSide = 'B';
        // Buying while flat or long is refused when the pending sells exceed the holding: 100
        // shares with 200 pending to sell would already end short. For a short position the limit
        // is zero: -100 with 50 requested and 60 pending buys comes to 10 and is refused, while 50
        // pending comes to exactly 0 and passes.
        if (shares >= 0 && shares < pendingSell)
          plan.refusal = SsmPendingText("SSM Sell Orders Pending: ", symbol, shares, pendingSell, "pending sell",
                                        requested, "buy-shares requested");
        else if (shares < 0 && plan.projected + pendingBuy >= 1)
          plan.refusal = "SSM Insufficient Shares to BUY " + symbol;
        // Added after the tests, which name the pending figure themselves; adding it earlier would
        // count it twice.
        plan.projected += pendingBuy;
      } else if (shares < 1) {
        plan.requestSide = 'T';
        // Selling short is refused when the pending buys would more than cover the short: with
        // -100 shares, 150 pending buys refuse and 100 pass. A flat position is refused by a
        // single pending buy.
        if (-pendingBuy < shares)
          plan.refusal = SsmPendingText("SSM Buy Orders Pending: ", symbol, shares, pendingBuy, "pending buy",
                                        requested, "sell-shares requested");
        plan.projected -= pendingSell;
      } else {
        plan.requestSide = 'S';
        // A sell out of a long position shares the holding with the sells already waiting: 100
        // held, 80 requested and 30 pending leaves -10, which is refused. A result of exactly 0
        // passes.
        if (plan.projected - pendingSell < 0) plan.refusal = "SSM Insufficient Shares to SEL " + symbol;
        plan.projected -= pendingSell;
      }
    }
  } else if (!shortSaleManagement) {
    if (plan.closing == 0) plan.sellToOpen = true;
  } else if (buy && shares >= 0) {
    // Under management the closing flag comes from the position and replaces the one the leg
    // brought: a buy from flat or long opens, a buy against a short closes, and sells mirror this.
    // The limits are those of the stock branch.
    plan.closing = 0;
    if (shares < pendingSell)
      plan.refusal = SsmPendingText("SSM Sell Orders Pending: ", symbol, shares, pendingSell, "pending sell",
                                    requested, "buy-shares requested");
    plan.projected += pendingBuy;
  } else if (buy) {
    plan.closing = 1;
    if (plan.projected + pendingBuy >= 1) plan.refusal = "SSM Insufficient Contracts to BTC " + symbol;
    plan.projected += pendingBuy;
  } else if (shares < 1) {
    plan.closing = 0;
    plan.sellToOpen = true;
    if (-pendingBuy < shares)
      plan.refusal = SsmPendingText("SSM Buy Orders Pending: ", symbol, shares, pendingBuy, "pending buy",
                                    requested, "sell-shares requested");
    plan.projected -= pendingSell;
  } else {
    plan.closing = 1;
    if (plan.projected - pendingSell < 0) plan.refusal = "SSM Insufficient Contracts to STC " + symbol;
    plan.projected -= pendingSell;
  }
  return plan;
}

}  // namespace

// An order being replaced is still counted in the position's pending shares. Its part is taken out
// of the caller's copies, so that the old order does not weigh against its own replacement; the
// position itself is left unchanged.
void ComplexOrderLauncher::TakeOutReplaced(const std::string& symbol, int32_t& pendingBuy, int32_t& pendingSell) const {
  if (!replacedOrder) return;
  const Order& o = *replacedOrder;
  // An order without legs counts its active shares once, under its own symbol and side.
  if (o.legs.empty()) {
    if (o.symbol != symbol) return;
    (IsBuySide(o.side) ? pendingBuy : pendingSell) -= o.activeShares;
    return;
  }
  // In a complex order the active figure counts whole units, so each matching leg takes out units
  // times its ratio: 5 active units of a buy leg with ratio 2 lower the pending buys by 10. A
  // ratio below 1 counts as 1. The loop does not stop at the first match, because two legs may
  // share a symbol.
  for (const OrderLeg& leg : o.legs)
    if (leg.symData && leg.symData->symbol == symbol)
      (IsBuySide(leg.side) ? pendingBuy : pendingSell) -= o.activeShares * std::max(1, leg.shares);
}

void ComplexOrderLauncher::FormatBlocked(const std::string& code, const ComplexOrderLeg& leg) {
  // The log line shows the price per unit of ratio. This is also called for the refusal of a zero
  // ratio, so the division needs its guard.
  const double plBaseRateOpt = leg.ratio != 0 ? price / leg.ratio : price;
  account->FormatOrderLine(code, leg.Symbol(), plBaseRateOpt, leg.ratio * quantity, route, side, ' ', timeInForce);
}

// Gate before the two order paths. Both use the current link and the underlier's data without
// testing them again, so the conditions here are their preconditions.
void ComplexOrderLauncher::CheckAndSend() {
  const bool passes = account && account->CurrentLink() && state == Checking && underlierData && bad.empty() &&
                      pending.empty() && !legs.empty() && ready.size() == legs.size();
  if (!passes) {
    // Mend: a run that cannot pass says "Invalid Terms" before it finishes. Without it a Go on
    // a ticket holding one contract in two rows (one ready symbol for two legs) sent nothing
    // and never told the trader the order did not go. A launcher without legs holds nothing a
    // trader sent: it finishes silently, as does one already done (its end was said).
    if (state != Done && !legs.empty()) ReportError("Invalid Terms");
    Finalize();
    return;
  }
  // Read once and handed down, so the rules, the confirmation and the log of one run work from the
  // same settings.
  const ComplexOrderSettings settings = Settings();
  if (legs.size() == 1)
    CheckOneLeg(settings);
  else
    CheckLegs(settings);
}

// Must run after CheckBuyingPower, whose required figure appears in the last row. The rows are
// built even when no dialog is due, because building them is also what finds trade limits and
// warnings. True means the order may go on, whether the user agreed or was not asked.
bool ComplexOrderLauncher::Confirm(const ComplexOrderSettings& settings, bool sellToOpen) {
  ConfirmationList list;
  bool tradeLimit = false;
  std::string limitText;
  BuildConfirmation(*this, settings, list, tradeLimit, limitText);
  // A limit is final: the order is refused with the collected reasons and the user is not offered
  // the choice.
  if (tradeLimit) {
    ReportError("Trade Limit:" + limitText);
    return false;
  }
  const bool replacing = replacedOrder != nullptr;
  bool warning = false;
  for (const auto& block : list)
    for (const auto& row : block->rows) warning |= row->kind != 0;
  // An order the strategy page raised is always confirmed by the user: page script asked for it.
  const bool show = !list.empty() && ((replacing && settings.orderReplaceConfirm) ||
                                      (!replacing && settings.orderConfirm) || (kind == 2 && settings.chainConfirm) ||
                                      kind == 3 || settings.optionsConfirm || (settings.sellToOpenConfirm && sellToOpen) ||
                                      warning);
  if (!show) return true;
  OrderConfirmer& confirmer = OrderConfirmer::Instance();
  const bool yes = replacing ? confirmer.ConfirmBPRequirement(list, account)
                             : confirmer.ShowOrderConfirmDialog(list, account);
  if (!yes) ReportError("Confirm Rejected");
  return yes;
}

// Attaching comes before the cancel request, so that a change notice raised while the cancel is
// being made still reaches this launcher. Callers return without Finalize, which leaves the
// launcher waiting for that notice.
void ComplexOrderLauncher::WaitForCancel() {
  account->Attach(this, {static_cast<filter_code_t>(AccountMessages::kOrderChange)});
  attachedToAccount_ = true;
  account->CancelOrder(replacedOrder, coe_modify, plat::UtcNowTicks());
}

// ---- one leg: a single option order through the account -----------------------------------------

void ComplexOrderLauncher::CheckOneLeg(const ComplexOrderSettings& settings) {
  // A single leg goes out as a plain option order through PlaceOrder, not as a complex order. The
  // ratio is tested first because later steps divide by it.
  const ComplexOrderLeg& leg = legs[0];
  const std::string symbol = leg.Symbol();
  const char legSide = static_cast<char>(leg.side);
  const char* refusal = nullptr;
  const char* code = nullptr;
  if (leg.ratio == 0) {
    refusal = "Invalid ratio";
    code = "OrderError::ZERO_SHARES_ORDERED";
  } else if (!IsOptionSymbol(symbol)) {
    refusal = "Single Leg Orders For Options Only";
    code = "OrderError::NO_SYMBOL";
  } else if (IsBuySide(legSide) != IsBuySide(side)) {
    refusal = "Single Leg Side Differs from Overall Order Side (Credit/Buy or Debit/Sell only)";
    code = "OrderError::INVALID_SIDE";
  }
  if (refusal) {
    FormatBlocked(code, leg);
    Notify(refusal);
    Finalize();
    return;
  }
  bool ok = true;
  // The table's entry is preferred; one is made from the leg's option details only when the table
  // has none.
  std::shared_ptr<const SymData> symData = SymbolDataTable::Find(symbol);
  if (!symData) symData = LegSymData(leg, underlierData);
  int32_t closing = leg.closing;
  std::shared_ptr<Position> position = account->FindPosition(symbol);
  // Without a position the account counts as flat with nothing pending.
  const int64_t shares = position ? position->shares : 0;
  int32_t pendingBuy = position ? position->pendingBuyShares : 0;
  int32_t pendingSell = position ? position->pendingSellShares : 0;
  TakeOutReplaced(symbol, pendingBuy, pendingSell);
  // The side tests above have made the order's side and the leg's side agree, so either gives the
  // same answer from here on.
  const bool buy = IsBuySide(side);
  const int64_t requested = static_cast<int64_t>(leg.ratio) * quantity;
  const int64_t q = buy ? requested : -requested;
  const int64_t projected = shares + (buy ? q + pendingBuy : q - pendingSell);
  std::string ssmText;
  if (settings.shortSaleManagement) {
    // The same zero-crossing rules as in PlanLeg. A short of -3 with 4 contracts to buy projects 1
    // and violates; 5 held, 2 to sell and 4 already pending projects -1 and violates.
    const bool violates = buy ? (shares < 0 && projected >= 1) || (shares >= 0 && shares < pendingSell)
                              : (shares < 1 && -pendingBuy < shares) || (shares >= 1 && projected < 0);
    if (!violates) {
      // Without a violation the position decides: selling from a long or buying against a short
      // closes, anything else opens.
      closing = (!buy && shares >= 1) || (buy && shares < 0) ? 1 : 0;
    } else if (position && !position->activeComplexOrders.empty()) {
      if (buy && shares < 0) {
        ssmText = SsmPendingText("SSM Insufficient Contracts to Buy: ", symbol, shares, pendingBuy, "pending buy",
                                 requested, "shares requested");
        closing = 1;
      } else if (buy) {
        ssmText = SsmPendingText("SSM Sell Orders Pending: ", symbol, shares, pendingSell, "pending sell", requested,
                                 "buy-shares requested");
        closing = 0;
      } else if (shares < 1) {
        ssmText = SsmPendingText("SSM Buy Orders Pending: ", symbol, shares, pendingBuy, "pending buy", requested,
                                 "sell-shares requested");
        closing = 0;
      } else {
        ssmText = SsmPendingText("SSM Insufficient Contracts to Sell: ", symbol, shares, pendingSell, "pending sell",
                                 requested, "shares requested");
        closing = 1;
      }
    }
  }
  const bool hasX = HasTag(type, "X");
  // Room for each active order of the position, simple and complex, plus the new one.
  const size_t capacity = position ? position->activeOrders.size() + position->activeComplexOrders.size() + 1 : 1;
  ComplexOrderDiff diff(account, buy != hasX, symbol, capacity);
  // The ticket's price is for the whole ratio: 3.00 at ratio 2 is 1.50 per contract. The ratio
  // cannot be 0 here, since such a leg was refused at the top.
  const double plBaseRateOpt = price / leg.ratio;
  if (!ssmText.empty()) {
    FormatBlocked("OrderError::INSUFFICIENT_SHARES", leg);
    Notify(ssmText);
    ok = false;
  } else if (position) {
    // The new leg is added before the position's other orders, because it is read back as the
    // first entry. The replaced order's id is passed along with the position's orders; 0 stands
    // for none.
    diff.AddLeg(DiffLeg(symbol, plBaseRateOpt, static_cast<int32_t>(requested), legSide, type));
    position->CollectComplexLegs(diff, replacedOrder ? replacedOrder->orderId : 0);
    const DiffLeg& mine = diff.legs.front();
    // The request carries one closing flag, so an order that the diff splits into, say, 3 closing
    // and 2 opening contracts cannot be expressed and is refused.
    if (mine.closeShares > 0 && mine.openShares > 0) {
      NBPtr::buffer_ptr m = MakeOpenCloseRefusal(account, std::static_pointer_cast<AccountEngine::OrderSource>(
                                                              shared_from_this()));
      if (m) account->NotifyObservers(m);
      FormatBlocked("OrderError::NO_SIMUL_OPEN_CLOSE", leg);
      ok = false;
    } else {
      closing = mine.closeShares > 0 ? 1 : 0;
    }
  }
  if (ok) {
    // The number serves the model check and is held for this block only, with no Keep call; the
    // order request below does not carry it.
    OrderSequenceReservation reservation(*account);
    ok = CheckBuyingPower(
        quantity,
        {MakeModelLeg(symData, legSide, leg.ratio, leg.BidPrice(), leg.AskPrice(), plBaseRateOpt, leg.closing)},
        reservation.Number(), false);
  }
  // The question is skipped once replacedCancelled is set. Otherwise it comes after the
  // buying-power check, so the user is not asked about an order that would be refused anyway.
  if (ok && !replacedCancelled) ok = Confirm(settings, closing == 0 && !IsBuySide(legSide));
  // A replacement sends nothing in this pass. It asks for the old order's cancel and returns
  // without Finalize.
  if (ok && replacedOrder) {
    if (!Replaceable()) {
      ReportError("Order cannot be replaced");
      ok = false;
    } else {
      AccountLogLine(account, "ComplexOrderLauncher", TraceText(settings.confirmLegData));
      WaitForCancel();
      return;
    }
  }
  if (ok) {
    OrderRequest r;
    r.link = account->CurrentLink();
    r.symbol = symbol;
    r.symData = symData;
    r.route = route;
    r.price = isMarket ? 0.0 : plBaseRateOpt;
    r.bid = leg.BidPrice();
    r.ask = leg.AskPrice();
    r.shares = static_cast<int32_t>(requested);
    r.side = legSide;
    r.timeInForce = timeInForce;
    r.stopPrice = price2;
    r.tags = type;
    r.closing = closing;
    r.requester = std::static_pointer_cast<AccountEngine::OrderSource>(shared_from_this());
    std::shared_ptr<Order> order;
    // The diff is reported only when the account took the order.
    if (account->PlaceOrder(r, order) == OrderError::NONE) diff.Report(coe);
  }
  AccountLogLine(account, "ComplexOrderLauncher", TraceText(settings.confirmLegData));
  Finalize();
}

// ---- several legs: one complex order ----------------------------------------------------------

void ComplexOrderLauncher::CheckLegs(const ComplexOrderSettings& settings) {
  // The tag is added to the launcher's own type, so the test keeps a second run from adding it
  // twice.
  if (!HasBracketTag(type, "CO")) AppendBracketTag(type, "CO");
  AccountLink* link = account->CurrentLink();
  // Named as the requester in each request. Being a local shared pointer, it also keeps this
  // launcher alive until the method returns, past Finalize and the log line after it.
  auto source = std::static_pointer_cast<AccountEngine::OrderSource>(shared_from_this());
  OrderSequenceReservation reservation(*account);
  // One number ties the order together: it is the reference id in the parent and the leg requests,
  // the sequence of the model checks and the id of the order itself.
  const int32_t sequence = reservation.Number();
  const std::string linkAccount = link->logonAccount ? link->logonAccount->name : account->name;
  auto fillCommon = [&](ExecutorMessages::MsgReqCreateOrder& m) {
    m.requester = source;
    m.isComplex = true;
    m.referenceId = sequence;
    m.linkAccount = linkAccount;
    m.linkId = link->linkId;
    m.marginGroup = account->marginGroup;
    m.routeFlag = account->routeFlag;
  };
  std::vector<NBPtr::buffer_ptr> requests;
  NBPtr::buffer_ptr parent = ExecutorMessages::MsgReqCreateOrder::Make(account->name);
  if (!parent) {
    ReportError("Invalid Terms");
    Finalize();
    return;
  }
  {
    auto* m = EditMessage<ExecutorMessages::MsgReqCreateOrder>(parent);
    fillCommon(*m);
    m->side = side;
    m->price = isMarket ? 0.0 : price;
    m->shares = quantity;
    m->timeInForce = timeInForce;
    m->market = route;
    m->contra = route;
    m->isMarket = isMarket;
    m->typeLetters = type;
    // The parent is number 0 and the legs count from 1. It carries the net price and the number of
    // units, and it must stay first in the list.
    m->legNumber = 0;
  }
  requests.push_back(parent);

  bool ok = true;
  // A failure here or in the loop only clears ok and the work goes on, so the trader hears of
  // every problem in one run.
  if (quantity == 0) {
    ReportErrorWithTrace("Zero Quantity Ordered");
    ok = false;
  }
  bool symbolValid = underlierData->valid;
  bool sellToOpen = false;
  std::vector<ModelOrderLeg> modelLegs;
  std::vector<OrderLeg> orderLegs;
  std::vector<LegFill> legFills;
  // Each position the legs use, with whether this run created it. New ones are announced below
  // when no order goes out.
  std::vector<std::pair<std::shared_ptr<Position>, bool>> touched;
  int32_t legNumber = 0;
  for (const ComplexOrderLeg& leg : legs) {
    ++legNumber;
    const std::string symbol = leg.Symbol();
    const bool option = IsOptionSymbol(symbol);
    // Options and indexes have symbol data of their own; any other leg is taken to be the
    // underlier itself.
    std::shared_ptr<const SymData> symData =
        option || IsIndexSymbol(symbol) ? LegSymData(leg, underlierData) : underlierData;
    std::shared_ptr<Position> position;
    if (symData) {
      bool created = false;
      position = account->GetOrCreatePosition(symData, &created)->second;
      touched.emplace_back(position, created);
    }
    const double bid = leg.BidPrice(), ask = leg.AskPrice();
    if (!symData || !symData->valid) symbolValid = false;
    if (leg.ratio == 0) {
      ReportErrorWithTrace("Zero Shares Ordered in " + symbol);
      ok = false;
    }
    const int64_t shares = position ? position->shares : 0;
    int32_t pendingBuy = position ? position->pendingBuyShares : 0;
    int32_t pendingSell = position ? position->pendingSellShares : 0;
    TakeOutReplaced(symbol, pendingBuy, pendingSell);
    const char legSide = static_cast<char>(leg.side);
    // Widened before multiplying: a ratio of 50000 and a quantity of 50000 make 2500000000, too
    // large for 32 bits.
    const int64_t requested = static_cast<int64_t>(leg.ratio) * quantity;
    const LegPlan plan = PlanLeg(option, settings.shortSaleManagement, symbol, legSide, leg.closing, shares, pendingBuy,
                                 pendingSell, requested);
    const char requestSide = plan.requestSide;
    const int32_t closing = plan.closing;
    const int64_t projected = plan.projected;
    if (plan.sellToOpen) sellToOpen = true;
    if (!plan.refusal.empty()) {
      ReportErrorWithTrace(plan.refusal);
      ok = false;
    }
    NBPtr::buffer_ptr request = ExecutorMessages::MsgReqCreateOrder::Make(account->name);
    if (request) {
      auto* m = EditMessage<ExecutorMessages::MsgReqCreateOrder>(request);
      fillCommon(*m);
      m->symbol = symbol;
      m->side = requestSide;
      // The leg carries its ratio, not the total; the number of units stands in the parent.
      m->shares = leg.ratio;
      m->bid = bid;
      m->ask = ask;
      m->legNumber = legNumber;
      m->market = route;
      m->contra = route;
      m->timeInForce = timeInForce;
      if (option && leg.Option()) {
        const OptionInfo& o = *leg.Option();
        m->optionRoot = o.root ? o.root->root : std::string();
        m->expiration = o.expiry;
        m->strike = o.strike;
        m->putCall = o.type == 'C' ? 'C' : 'P';
        m->isCloseOption = closing;
      }
      requests.push_back(request);
    } else {
      ok = false;
    }
    // The model legs, order legs and fills each get an entry for every leg, even a refused one, so
    // that index i means the same leg in all of them when the order is sent.
    modelLegs.push_back(MakeModelLeg(symData, requestSide, leg.ratio, bid, ask, 0.0, closing));
    orderLegs.emplace_back(requestSide, leg.ratio, bid, ask, 0.0, symData, closing);
    LegFill fill;
    // The fill holds 32 bits, so a larger projected position is held at the limit instead of
    // wrapping round to the other sign.
    fill.position = static_cast<int32_t>(std::clamp<int64_t>(projected, INT32_MIN, INT32_MAX));
    legFills.push_back(fill);
    if (!symbolValid) {
      ReportError("Invalid Symbol");
      ok = false;
    }
  }

  // A first check without a fork. It fills in the requirement the confirmation shows and stops a
  // hopeless order before the user is asked.
  if (ok) ok = CheckBuyingPower(quantity, modelLegs, sequence, false);
  if (ok && !replacedCancelled) ok = Confirm(settings, sellToOpen);
  if (ok && account->tradingMonitor) {
    const std::string text = account->tradingMonitor->CheckLegs(orderLegs, quantity, type);
    if (!text.empty()) {
      ReportErrorWithTrace(text);
      ok = false;
    }
  }
  // Checked again because the account may have changed while the user was answering. For a new
  // order this pass also keeps the what-if fork that is committed on sending; a replacement takes
  // none, since it only asks for the cancel now.
  if (ok) ok = CheckBuyingPower(quantity, modelLegs, sequence, replacedOrder == nullptr);
  if (ok && replacedOrder && !Replaceable()) {
    ReportError("Order cannot be replaced");
    ok = false;
  }
  const bool sending = ok && !replacedOrder;
  // Positions created in the loop are announced to the observers here, since no order follows that
  // would make them known.
  if (!sending)
    for (const auto& [position, created] : touched)
      if (created) {
        NBPtr::buffer_ptr m = AccountMessages::MsgPositionAdded::Make(position, true);
        if (m) account->NotifyObservers(m);
      }
  if (ok && replacedOrder) {
    AccountLogLine(account, "ComplexOrderLauncher", TraceText(settings.confirmLegData));
    WaitForCancel();
    return;
  }
  if (sending) {
    OrderArgs args;
    args.account = account;
    args.orderId = sequence;
    args.symData = underlierData;
    args.symbol = underlier;
    args.shares = quantity;
    args.price = isMarket ? 0.0 : price;
    args.enterTime = plat::UtcNowTicks();
    args.timeInForce = timeInForce;
    args.side = side;
    args.market = route;
    args.contra = route;
    args.route = route;
    args.isMarket = isMarket;
    args.orderType = type;
    args.secondaryPrice = price2;
    args.carriedText1 = args.carriedText2 = "Unset";
    args.legs = orderLegs;
    args.legFills = legFills;
    std::shared_ptr<Order> order = Order::InitNew(args);
    order->activeShares = quantity;
    sentOrder = order;
    // The order is entered in the account under its number before the link gets the requests, so
    // an answer that comes at once can find it.
    account->AddOrderByOrderId(order);
    // Each leg's position lists the order and counts its shares as pending: ratio 2 and quantity 5
    // add 10. Later checks read both, so this belongs before sending.
    for (size_t i = 0; i < legs.size(); ++i) {
      if (!orderLegs[i].symData) continue;
      if (auto position = account->FindPosition(orderLegs[i].symData->symbol))
        position->activeComplexOrders.insert(order);
      account->UpdatePendingShares(orderLegs[i].symData->symbol, orderLegs[i].side, legs[i].ratio * quantity, false,
                                   orderLegs[i].legValue);
    }
    // The requests were built before the order existed, so they are given it now, before the link
    // sees them.
    for (auto& r : requests) EditMessage<ExecutorMessages::MsgReqCreateOrder>(r)->order = order;
    // The what-if state is committed only at this point, after the last way to refuse, and then
    // let go so that it cannot be committed twice.
    if (fork_) fork_->Commit();
    fork_.reset();
    // From here on the number belongs to a real order.
    reservation.Keep();
    // The link (or the executor) holds its own references: the same requests are then
    // announced, parent first, before the order's change notice.
    const std::vector<NBPtr::buffer_ptr> announced = requests;
    link->SendOrderOnWriteAccess(requests.begin(), requests.end());
    requests.clear();
    for (NBPtr::buffer_ptr r : announced) account->NotifyObservers(r);
    std::shared_ptr<Position> first = touched.empty() ? nullptr : touched.front().first;
    // The change notice has room for one position, so the first leg's stands for the whole order.
    NBPtr::buffer_ptr change = AccountMessages::MsgOrderChange::Create(1, order, first, account->baseBP);
    if (change) account->NotifyObservers(change);
    Finalize();
  }
  AccountLogLine(account, "ComplexOrderLauncher", TraceText(settings.confirmLegData));
  // The sending branch has finalized already and a replacement has returned while waiting, so this
  // finishes the refused runs only.
  if (!ok) Finalize();
}

// ---- buying power and option level ------------------------------------------------------------

bool ComplexOrderLauncher::CheckBuyingPower(int32_t qty, const std::vector<ModelOrderLeg>& modelLegs,
                                            int32_t sequence, bool log) {
  const int32_t replaced = replacedOrder ? replacedOrder->orderId : 0;
  account_replies::LegsCheck check =
      account_replies::CheckOrderLegs(*account, qty, modelLegs, sequence, underlierData, replaced, log);
  // Stored before the verdict is looked at, because the confirmation shows it.
  bpRequired = check.required;
  const std::string direction = IsBuySide(side) ? "DBT" : "CRD";
  // When both tests fail, the option level is the reason given.
  if (check.exceeds || !check.sufficient) {
    const bool level = check.exceeds;
    Notify((level ? "Insufficient options trading level, " : "Cannot exceed buying power, ") + direction + " {" +
           underlier + "}");
    account->FormatOrderLine(level ? "OrderError::TRADINGMONITOR_BLOCKED_ORDER" : "OrderError::BUYING_POWER_EXCEEDED",
                             underlier, price, qty, route, side, 'Y', timeInForce);
    return false;
  }
  if (log) {
    fork_ = check.fork;
    if (fork_) fork_->RecomputeAll();
    account->LogToFile("Current Model", account_replies::ModelDescription(*account, underlierData));
    // The account's model as it stands, not the what-if one: the warning tells where the
    // account is before this order.
    const std::shared_ptr<BPModel>& model = account->impl->bpModel;
    const double current = model ? model->InUseFigure() : 0.0;
    // Warns above about nine tenths of what is available: with 10000 available, 9500 in use warns
    // and 8900 does not. It is a notice only, and the order still passes. An account without a
    // model counts as using 0.
    if (current > 0.89999999 * check.available) {
      NBPtr::buffer_ptr m = MakeBuyingPowerWarning(account);
      if (m) account->NotifyObservers(m);
    }
  }
  return true;
}

// ---- confirmation -----------------------------------------------------------------------------

namespace {

// Options are described in words and other instruments by their symbol; a leg without symbol data
// gives an empty cell.
std::string OldLegSymbol(const OrderLeg& leg, const nborders::SecurityMasterLink* master) {
  if (!leg.symData) return {};
  return leg.symData->option ? OptionDescription(*leg.symData->option, master) : leg.symData->symbol;
}

}  // namespace

// Fills one block of rows, each with the new value and, for a replacement, the old one beside it.
// It asks nothing and refuses nothing: tradeLimit and limitText tell Confirm which settings forbid
// the order.
void BuildConfirmation(const ComplexOrderLauncher& l, const ComplexOrderSettings& settings, ConfirmationList& list,
                       bool& tradeLimit, std::string& limitText) {
  nbconfig::QVConfig* config = nbaccounts::UserConfigOf(l.account);
  tradeLimit = false;
  limitText.clear();
  const bool buy = IsBuySide(l.side);
  const Order* old = l.replacedOrder.get();
  // Credits are turned negative, so that for both sides a higher figure is worse for the trader:
  // selling at 2.00 becomes -2.00, and asking only 1.50 becomes -1.50. The price test below then
  // needs no case for the side.
  const double p = buy ? l.price : -l.price;
  const double p2 = buy ? l.price2 : -l.price2;
  const double oldPrice = old ? (IsBuySide(old->side) ? old->price : -old->price) : 0;
  // Guards the two divisions below against a multiple of 0.
  const double multiple = l.premiumMultiple != 0 ? l.premiumMultiple : 1.0;
  const double natural = l.NetPrice(buy) / multiple;
  const double other = l.NetPrice(!buy) / multiple;
  const bool hasX = HasTag(l.type, "X");
  // With an X tag and a second price, the second price is shown as the stop and the first as the
  // limit. With the tag alone, the first price is the stop and there is no limit to show.
  const bool useP2 = hasX && l.price2 != 0;
  const bool several = l.legs.size() > 1;

  auto block = OrderConfirmerDetails::Make(std::string(several ? "Confirm Complex Order" : "Confirm Option Order") +
                                           (old ? " Modification" : ""));
  auto& rows = block->rows;
  rows.push_back(MakeLabelsRow());
  if (old) rows.push_back(MakeCancelReplaceRow(false));
  auto sideRow = MakeSideRow(several ? (buy ? "Debit" : "Credit") : (buy ? "Buy" : "Sell"));
  if (old) {
    const bool oldBuy = IsBuySide(old->side);
    sideRow->extra = !old->legs.empty() ? (oldBuy ? "Debit" : "Credit") : (oldBuy ? "Buy" : "Sell");
  }
  rows.push_back(sideRow);
  rows.push_back(MakeMarketRow(l.route, false, old ? old->route : std::string()));
  auto quantityRow =
      MakeQuantityRow(Decimals03(l.quantity), false, old ? Decimals03(old->activeShares) : std::string());
  // The row is kept at hand because its warning mark depends on the legs, which are looked at
  // further down.
  rows.push_back(quantityRow);

  // Old legs: a single replaced order counts as one leg of its own side and ratio 1.
  std::vector<OrderLeg> oldLegs;
  if (old) {
    if (!old->legs.empty()) {
      oldLegs = old->legs;
    } else {
      OrderLeg single;
      single.side = old->side;
      single.shares = 1;
      single.symData = old->symData;
      oldLegs.push_back(single);
    }
  }
  bool anyLegWarning = false;
  const nborders::SecurityMasterLink* master = l.account ? &l.account->Services().SecurityMaster() : nullptr;
  // New and old legs are paired by position in their lists, not by symbol. The longer list sets
  // the number of rows, and the shorter one leaves its cells empty.
  for (size_t i = 0; i < std::max(l.legs.size(), oldLegs.size()); ++i) {
    std::string value, oldValue;
    bool warning = false;
    if (i < l.legs.size()) {
      const ComplexOrderLeg& leg = l.legs[i];
      value = several ? leg.Text(settings.confirmLegData, master) : leg.DisplaySymbol(master);
      const std::string symbol = leg.Symbol();
      const bool option = IsOptionSymbol(symbol);
      const int64_t shares64 = static_cast<int64_t>(leg.ratio) * l.quantity;
      // The warning tests take 32 bits, so a larger product is held at the limit and still counts
      // as large.
      const int32_t shares = static_cast<int32_t>(std::clamp<int64_t>(shares64, INT32_MIN, INT32_MAX));
      const bool legBuy = IsBuySide(static_cast<char>(leg.side));
      std::shared_ptr<Position> position = l.account ? l.account->FindPosition(symbol) : nullptr;
      const bool large = OrderWarnings::IsLargeQuantity(config, option, shares);
      const bool projected = OrderWarnings::IsLargeProjectedPosition(config, option, position, legBuy, shares);
      const bool lowVolume =
          leg.marketData && OrderWarnings::IsLowVolume(config, option, leg.marketData->impl->volume);
      warning = large || projected || lowVolume;
      // A setting of 2 turns a warning into a refusal. Each reason starts with a space, so
      // Confirm's text reads like "Trade Limit: XYZ:size XYZ:volume".
      if (large && OrderWarnings::QuantityEnabled(config, option) == 2) {
        tradeLimit = true;
        limitText += " " + symbol + ":size";
      }
      if (projected && OrderWarnings::ProjectedPositionEnabled(config, option) == 2) {
        tradeLimit = true;
        limitText += " " + symbol + ":possize";
      }
      if (lowVolume && OrderWarnings::VolumeEnabled(config, option) == 2) {
        tradeLimit = true;
        limitText += " " + symbol + ":volume";
      }
    }
    if (i < oldLegs.size()) {
      const OrderLeg& o = oldLegs[i];
      oldValue = oldLegs.size() > 1 ? std::string(IsBuySide(o.side) ? "Buy " : "Sell ") + std::to_string(o.shares) +
                                          " " + OldLegSymbol(o, master)
                                    : OldLegSymbol(o, master);
    }
    anyLegWarning |= warning;
    rows.push_back(MakeRow("Leg", value, warning, oldValue));
  }
  // A warning on one leg also marks the quantity row, which is already in the list and shared with
  // it.
  quantityRow->kind = anyLegWarning ? 1 : 0;

  const std::string caption = FormatOrderTypeCaption(p, l.type, p2, l.isMarket);
  if (old)
    rows.push_back(MakeTypeChangeRow(
        caption, false, FormatOrderTypeCaption(oldPrice, old->orderType, old->secondaryPrice, old->isMarket)));
  else
    rows.push_back(MakeTypeRow(caption));

  std::string oldPriceText;
  if (old) oldPriceText = old->isMarket ? "Market" : Price4(old->secondaryPrice != 0 ? old->secondaryPrice : oldPrice);
  const double inside = std::max(natural, other);
  // Measured against the worse of the two net prices. With 1.20 and 1.00 and a setting of 0.25, a
  // debit of 1.50 is 0.30 beyond and warns, while 1.40 does not. Market orders and X orders are
  // left out, and a setting of 0 turns the test off.
  const bool priceWarning = !hasX && !l.isMarket && settings.warnPriceOpt > 0 && p > inside &&
                            p - inside > settings.warnPriceOpt;
  if (priceWarning && settings.actionPriceOpt == 2) {
    tradeLimit = true;
    limitText += " price";
  }
  rows.push_back(MakeRow(hasX ? "Stop" : "Price", l.isMarket ? "Market" : Price4(useP2 ? p2 : p), priceWarning,
                         oldPriceText));

  const bool wide = OrderWarnings::IsWideSpread(config, true, buy, p, other, natural);
  // The row is marked whenever the spread is wide, but the order is refused only when the spread
  // setting is on and its action is 2.
  if (wide && settings.warnSpreadOpt > 0 && settings.actionSpreadOpt == 2) {
    tradeLimit = true;
    limitText += " spread";
  }
  rows.push_back(MakeRow("(Inside BidxAsk) Spread",
                         "(" + Price4(other) + " " + Price4(natural) + ") " + Price4(natural - other), wide));

  const bool oldHasLimit = old && HasTag(old->orderType, "X") && old->secondaryPrice != 0;
  // The row appears when either order has a limit beside its stop, so a replacement that drops or
  // adds one shows it against an empty cell.
  if (useP2 || oldHasLimit) {
    auto limitRow = useP2 ? MakeRow("Limit", Price4(p)) : MakeLimitRow();
    if (oldHasLimit) limitRow->extra = Price4(oldPrice);
    rows.push_back(limitRow);
  }
  rows.push_back(MakeRow("Time In Force", TimeInForceCaption(l.timeInForce), false,
                         old ? TimeInForceCaption(old->timeInForce) : std::string()));
  // A market order has no price to multiply, so it gets no total.
  if (!l.isMarket) {
    // The sign given to credits above decides the form: 5 units at a multiple of 100 and a price
    // of -1.20 make -600, shown in parentheses as money received. For a stop with a limit the stop
    // price is used.
    const double amount = l.quantity * l.premiumMultiple * (useP2 ? p2 : p);
    rows.push_back(MakeRow("Total", amount < 0 ? "($" + Price4(-amount) + ")" : "$" + Price4(amount)));
  }
  // The figure of the latest CheckBuyingPower call, which is why that check comes before the
  // confirmation.
  rows.push_back(MakeRow("BP Requirement", "$" + Fixed2(l.bpRequired)));
  list.push_back(block);
}

}  // namespace nbcomplexorders
