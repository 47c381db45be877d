// The order checks before sending: one fully described order checked against the account, the
// symbol, the route rules, the short and buying-power limits, the trading monitor and the
// account's own resting orders; then booked and its create request handed to the link.
#include <charconv>
#include <cmath>
#include <cstdio>

#include "Business/accounts/Account.h"
#include "Business/accounts/TradingMonitor.h"
#include "Business/accounts/AccountImpl.h"
#include "Business/accounts/AccountLink.h"
#include "Business/accounts/AccountReplies.h"
#include "Business/accounts/BPModel.h"
#include "Business/accounts/Position.h"
#include "Business/orders/ExecutorWire.h"
#include "Business/orders/OrderRouter.h"
#include "Business/orders/OrderSettings.h"
#include "Business/orders/SymData.h"
#include "Business/marketdata/Quote.h"
#include "config/QVConfig.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigQuotes.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigTest.h"
#include "config/QVConfigTrading.h"
#include "net/Service.h"
#include "platform/core/Clock.h"
#include "Business/Application.h"
#include "net/InternalMessages.h"
#include "runtime/PriceTolerance.h"
#include "runtime/TextHelpers.h"

namespace NBPtr = nbrt::NBPtr;

using nborders::IsTestSymbol;
using nborders::OptionInfo;
using nborders::Order;
using nborders::OrderArgs;
using nborders::OrderRouter;
using nborders::OrderSettings;
using nborders::SymData;
using nborders::cancel_crossed;
using nborders::tif;
namespace ExecutorMessages = nborders::ExecutorMessages;
namespace ExecutorWire = nborders::ExecutorWire;

using nbconfig::QVConfig;
using nbconfig::QuotesOf;
using nbconfig::RightsOf;
using nbconfig::TestOf;
using nbconfig::TradingOf;
using nbnet::EditMessage;
using nbnet::MakeMessage;

using nbrt::AppendFixed;
using nbrt::PriceAtOrAbove;
using nbrt::PriceAtOrBelow;
using nbrt::RoundToFraction;
using nbrt::kPriceTolerance;
using nbrt::kRoundDown;
using nbrt::kRoundUp;
using nbrt::kTifDay;
using nbrt::kTifGoodTillCanceled;
using nbrt::kTifGoodTillClose;
using nbrt::kTifSettingDay;

using nbmarketdata::GlobalQuoteData;
using nbmarketdata::MMQuote;
using nbmarketdata::Quote;

using namespace ExecutorMessages;

namespace nbaccounts {

namespace {

// The sending road's bag has no account at hand: its lookups read the process-wide current
// configuration (the logged-in trader's).
template <class F, class T>
auto FromCurrent(F read, T fallback) {
  // The pointer is read at each call, so a lambda stored by Reset follows a change of
  // configuration without being built again. With no current configuration the fallback is
  // returned, which for the rights and flags here is false.
  QVConfig* config = QVConfig::current;
  return config ? read(*config) : fallback;
}

bool InSet(const std::set<std::string>& set, const std::string& item) { return set.count(item) != 0; }

// The create request's order type letter; 0 for none.
char OrderTypeLetter(const std::string& tags, const std::string& route, double price) {
  // The order of the tests matters, because Prepare adds [X] to tags that hold [TRX] or [LX]. A
  // trailing stop tagged "[TRX][X]" would come out as '3' if [X] were tested first, and "[LX][X]"
  // needs the inner test to give '4' instead of '3'.
  if (HasOrderTag(tags, "TRX")) return 'R';
  if (HasOrderTag(tags, "X")) return HasOrderTag(tags, "LX") ? '4' : '3';
  if (HasOrderTag(tags, "c")) return 'C';
  if (HasOrderTag(tags, "M")) {
    if (HasOrderTag(tags, "I")) return '8';
    // The price is the one FillRequestFields has already rounded and perhaps moved, so '5' stands
    // for a price of exactly 0 and 'B' for a limit. With [I] the letter is '8' whatever the price.
    return price != 0 ? 'B' : '5';
  }
  if (HasOrderTag(tags, "O")) return HasOrderTag(tags, "I") ? '7' : '6';
  // On ARCA a [P] order shares the letter of [A]. That also decides where its stop price goes in
  // FillRequestFields and makes AdjustLinkTimeInForce treat it as pegged.
  if (HasOrderTag(tags, "A") || (HasOrderTag(tags, "P") && route == "ARCA")) return 'A';
  if (HasOrderTag(tags, "Q")) return 'Q';
  if (HasOrderTag(tags, "P")) return 'P';
  if (HasOrderTag(tags, "DP")) return 'E';
  // With 0 the request's type block is not switched on, and no stop price is copied into the
  // request.
  return 0;
}

// Orders that take no part in the own-crossing check.
bool OutsideCrossing(const std::string& tags) {
  // CheckOwnCrossing applies this to the new order's tags and to the type text of each resting
  // order it considers, so an order of these kinds neither triggers the check nor is found by it.
  // Codes are case-sensitive: "q" is here, "Q" is not.
  for (const char* code : {"X", "TRX", "M", "O", "q", "d"})
    if (HasOrderTag(tags, code)) return true;
  return false;
}

// "Sufficient, Required = ..., Avail = ...", then the option level or the uncovered contracts.
void AppendBPCheckText(std::string& text, bool sufficient, double additional, double avail, bool exceeds,
                       const BPModel::ContractFigures& figures) {
  // The contract figures are printed in both cases; exceeding the option level changes just the
  // label in front of them. The avail passed in is what is left before the order, not the
  // account's whole buying power.
  text += sufficient ? "Sufficient, " : "Insufficient, ";
  text += "Required = ";
  AppendFixed(text, additional, 2, 4);
  text += ", Avail = ";
  AppendFixed(text, avail, 2, 4);
  text += '\n';
  text += exceeds ? "Exceeds Options Trading Level, " : "Net Long/ShortCall/ShortPut Contracts = ";
  text += "(L: ";
  AppendFixed(text, figures.longContracts, 0, 3);
  text += ", P: ";
  AppendFixed(text, figures.shortPuts, 0, 3);
  text += ", C: ";
  AppendFixed(text, figures.shortCalls, 0, 3);
  text += ")\n";
}

std::string BPCheckText(bool sufficient, double additional, double avail, bool exceeds,
                        const BPModel::ContractFigures& figures) {
  std::string text;
  text.reserve(160);
  AppendBPCheckText(text, sufficient, additional, avail, exceeds, figures);
  return text;
}

}  // namespace

std::string PriceText(double price) {
  std::string s;
  AppendFixed(s, price, 2, 4);
  return s;
}

std::string RouteBookName(nbmarketdata::MarketDataHost& host, const std::string& route) {
  std::string book = Quote::FindAlias(host, route);
  // A route without an alias is looked up in the book under its own name.
  return book.empty() ? route : book;
}

std::string TwoDecimalText(double value) {
  char buf[64];
  // to_chars with a precision writes what printf does; printf keeps its truncation of
  // figures too long for the buffer and its forms of nan and inf.
  if (std::isfinite(value)) {
    // The range stops one character short of the buffer to match snprintf, which keeps room for
    // its terminator. Both therefore hold 63 characters: 1e70 needs 74 with its two decimals,
    // to_chars reports an error, and the snprintf below writes the first 63.
    const auto written = std::to_chars(buf, buf + sizeof buf - 1, value, std::chars_format::fixed, 2);
    if (written.ec == std::errc()) return std::string(buf, written.ptr);
  }
  std::snprintf(buf, sizeof buf, "%.2f", value);
  return buf;
}

bool HasOrderTag(std::string_view tags, std::string_view code) {
  // A code matches just when it fills the whole bracket, so "X" is not found in "[LX]" or "[TRX]":
  // the character after '[' already differs. Each '[' is tried in turn, since tags are strung
  // together as in "[X][LX][H]".
  for (size_t at = tags.find('['); at != std::string_view::npos; at = tags.find('[', at + 1)) {
    // The length test comes first because it makes the read of the closing bracket valid. For
    // "[X]" and code "X" it asks for 0 + 1 + 2 = 3 characters, and the bracket is at index 2.
    if (tags.size() >= at + code.size() + 2 && tags.compare(at + 1, code.size(), code) == 0 &&
        tags[at + 1 + code.size()] == ']')
      return true;
  }
  return false;
}

OrderRoadSettings& OrderRoadSettings::Instance() {
  // The defaults are filled in once, on first use, and the language makes that initialisation safe
  // between threads. Later changes to the entries are not guarded here and are seen by all
  // accounts, as the object is shared by the process.
  static OrderRoadSettings settings = [] {
    OrderRoadSettings s;
    s.Reset();
    return s;
  }();
  return settings;
}

void OrderRoadSettings::Reset() {
  // Each entry becomes a callable that looks its value up when asked, so Reset puts back the way
  // of reading and not a snapshot of the settings. A caller may replace single entries and call
  // Reset to undo that.
  shortSaleManagement = [] {
    return FromCurrent([](QVConfig& c) { return static_cast<bool>(RightsOf(&c)->UserRightsShortSaleManagement.value); },
                       false);
  };
  ssmQueuedOrders = [] {
    return FromCurrent([](QVConfig& c) { return static_cast<bool>(RightsOf(&c)->UserRightsSSMQueuedOrders.value); }, false);
  };
  ignoreCrossedOrders = [] {
    return FromCurrent([](QVConfig& c) { return static_cast<bool>(RightsOf(&c)->UserRightsIgnoreCrossedOrders.value); },
                       false);
  };
  autoCancelCrossedOrders = [] {
    return FromCurrent([](QVConfig& c) { return static_cast<bool>(TradingOf(&c)->AutoCancelCrossedOrders.value); }, false);
  };
  bpUnrealizedLoss = [] {
    return FromCurrent([](QVConfig& c) { return static_cast<bool>(TradingOf(&c)->BPUnrealizedLoss.value); }, false);
  };
  inExclusionList = [](const std::string& route) {
    return FromCurrent([&](QVConfig& c) { return InSet(TradingOf(&c)->AO_ExclusionList.value, route); }, false);
  };
  evenLotOnly = [](const std::string& route) {
    // The quotes section may be absent even when a configuration is current; the route then counts
    // as not listed. The two entries that follow keep the same rule.
    return FromCurrent([&](QVConfig& c) { return QuotesOf(&c) && InSet(QuotesOf(&c)->EvenLotMMs.value, route); }, false);
  };
  autoCancelEcn = [](const std::string& route) {
    return FromCurrent([&](QVConfig& c) { return QuotesOf(&c) && InSet(QuotesOf(&c)->AutoCancelECNs.value, route); },
                       false);
  };
  nyseInsideMP = [](const std::string& route) {
    return FromCurrent([&](QVConfig& c) { return QuotesOf(&c) && InSet(QuotesOf(&c)->NyseInsideMPs.value, route); }, false);
  };
  gtcOrderMarket = [] {
    // The fallback name is used when there is no configuration at all. An empty market in an
    // existing configuration is returned as it is.
    return FromCurrent([](QVConfig& c) { return std::string(TradingOf(&c)->GTCOrderMarket.value); }, std::string("NITE"));
  };
  gtcOrderMarketOptions = [] {
    return FromCurrent([](QVConfig& c) { return std::string(TradingOf(&c)->GTCOrderMarketOptions.value); },
                       std::string("SMRT"));
  };
  optionMarkets = [] {
    return FromCurrent([](QVConfig& c) { return std::string(TradingOf(&c)->OptionMarkets.value); }, std::string("CITI"));
  };
  listedTradingStyle = [] {
    return FromCurrent([](QVConfig& c) { return static_cast<uint32_t>(TradingOf(&c)->ListedTradingStyle.value); }, 0u);
  };
  testMode = [] { return OrderSettings::Instance().testMode(); };
  testStockStats = [] {
    return FromCurrent([](QVConfig& c) { return static_cast<bool>(TestOf(&c)->TestStockStats.value); }, false);
  };
  knownMarket = [](nbmarketdata::MarketDataHost& host, const std::string& name) {
    auto data = host.Quotes().QuoteData();
    return data && data->directBookNames.count(name) != 0;
  };
  bookEntry = [](const Quote& q, const std::string& route, bool askSide) {
    // The flag picks the side of the book that is read, not the side of the order.
    // CheckPositionAndShort passes its buy flag here, so a buy is compared with the route's ask
    // and a sell with its bid.
    const MMQuote* entry = askSide ? q.FindAskMM(route) : q.FindBidMM(route);
    return entry ? std::optional<double>(entry->price) : std::nullopt;
  };
  venueLevel = [](const Quote& q, const std::string& venue, bool askSide) -> std::optional<double> {
    // Sizes are added up over the venue's levels in book order, and the first level that makes the
    // sum positive gives the price. With sizes 0 and 200 the second level's price is returned; a
    // venue with no size gives no price.
    int64_t cumulative = 0;
    for (const MMQuote& level : askSide ? q.asks : q.bids) {
      if (level.mmid != venue) continue;
      cumulative += level.size;
      if (cumulative > 0) return level.price;
    }
    return std::nullopt;
  };
  // A buy meets the offers, a sell the bids.
  sizeAtOrBetter = [](const Quote& q, const std::string& market, double price, bool buy) {
    return q.SizeAtOrBetter(market, !buy, price);
  };
  visibleBid = [](const Quote& q) { return q.visibleBid; };
  quoteDump = [](const Quote& q) {
    std::string text;
    text.reserve(48 + q.symbol.size());
    text += q.symbol;
    text += " BID:";
    AppendFixed(text, q.bid, 2, 4);
    text += " ASK:";
    AppendFixed(text, q.ask, 2, 4);
    text += " LAST:";
    AppendFixed(text, q.last, 2, 4);
    return text;
  };
}

int32_t Account::RefuseOrder(int32_t code, const std::string& codeText, const std::string& message,
                             const OrderRequest& r, const std::string& route, char side) {
  // An empty message means the user is told nothing, as for an order of zero shares; the order
  // line is still formatted with the code text. The code comes back unchanged so that callers can
  // return the result directly.
  if (!message.empty()) NotifyObservers(AccountMessages::MsgAccountMessage::Make(this, message, r.requester.get()));
  std::string dump;
  if (r.quote) dump = OrderRoadSettings::Instance().quoteDump(*r.quote);
  FormatOrderLine(codeText, r.symbol, r.price, r.shares, route, side, r.displayFlag, r.timeInForce,
                  dump.empty() ? nullptr : &dump);
  return code;
}

namespace {

// One order on its way through the checks: the request as the steps have left it, and what a
// refusal gives back (the position made for the order, the order number taken).
class Placement {
 public:
  using Refusal = std::optional<int32_t>;

  // The account, the request and its symbol are held by reference, so a Placement must not outlive
  // the PlaceOrder call that makes it. Working values such as route, side, price and shares are
  // copied into fields by Prepare, and the request keeps what the caller asked for.
  Placement(Account& account, OrderRequest& request)
      : a(account), r(request), S(OrderRoadSettings::Instance()), symbol(request.symbol) {}

  void Prepare();
  void HoldSendingLog();
  Refusal CheckAccount();
  Refusal MakeCreateRequest();
  Refusal CheckShortAffirmation();
  Refusal CheckRouteRules();
  Refusal CheckStopAndShares();
  Refusal CheckPositionAndShort();
  Refusal Route();
  void TakeOrderNumber();
  Refusal CheckBuyingPower();
  void AddressRequest();
  Refusal CheckOwnCrossing();
  void LogOrderCategory();
  void WarnNearBuyingPower();
  void FillRequestFields();
  Refusal CheckTradingMonitor();
  void FillLinkFields();
  Refusal CheckRecordFits();
  void CommitModel();
  void Book(std::shared_ptr<Order>& out);
  void Send();
  void SendAtOnce(std::shared_ptr<Order>& out);
  bool MayQueue() const;
  void LogQuote();
  void ReportOrderChange();

 private:
  Refusal Refuse(int32_t code, const std::string& codeText, const std::string& message);
  void WriteHeldLines();
  void MakeOrder(std::shared_ptr<Order>& out);
  void BookOrder();
  void ReceiveExternal();
  void AdjustLinkTimeInForce();
  void SendToLink();

  Account& a;
  OrderRequest& r;
  OrderRoadSettings& S;
  const std::string& symbol;
  bool external = false;
  // These are the destination as the steps have left it. The text the caller gave stays in the
  // request's route, which MakeOrder still records and an away order uses as its contra.
  std::string route, contra;
  bool routeHasContra = false;  // the request's route came as route "#" contra
  int symbolKind = 0;           // 0 a stock, 1 an option ('!'), 2 an index ('.')
  std::string tags;
  bool nyse = false;
  bool hasX = false, hasLX = false, hasTRX = false;
  char side = 'B';
  bool buy = true;
  bool plainStop = false;
  double price = 0;
  int32_t shares = 0;
  int32_t timeInForce = kTifDay;
  // checkPrice goes to the trading monitor and into an external order's receipt, modelPrice into
  // the buying-power model and the booked order. Both are set in Prepare and do not follow the
  // later rounding or repricing of price.
  double checkPrice = 0, modelPrice = 0;

  NBPtr::buffer_ptr request;
  // Points into the buffer that request holds, so it is valid while that handle is kept. It is
  // null until MakeCreateRequest has run.
  MsgReqCreateOrder* m = nullptr;
  std::shared_ptr<const SymData> symData;
  // Set when this placement made the position. Refuse removes the position on the strength of this
  // flag, so a position that was there before stays.
  bool createdPosition = false;
  std::shared_ptr<Position> position;
  int64_t enterTime = 0;
  bool marketable = false;
  int32_t orderNumber = 0;
  int32_t takenNumber = 0;
  // The fork carries the trial order from CheckBuyingPower until CommitModel and is null outside
  // that span. A refusal simply drops it, and the account's model is left as it was.
  std::shared_ptr<BPModel> model, fork;
  std::string underlier;
  double available = 0;
  std::shared_ptr<Order> order;

  // The check's and the category's log lines, written once the order went (or before anything
  // else is logged or refused): their figures as they were when checked.
  struct BPCheckLine {
    // The flag is set when the check has stored its figures and cleared when the line is written,
    // so several calls of WriteHeldLines write it once.
    bool held = false, sufficient = true, exceeds = false;
    double additional = 0, avail = 0;
    BPModel::ContractFigures figures;
  } bpLine;
  struct CategoryLine {
    bool held = false;
    double price = 0, bid = 0, visibleBid = 0;
  } categoryLine;
};

// A refusal gives back what was taken for the order, then reports it with the shares as cut.
Placement::Refusal Placement::Refuse(int32_t code, const std::string& codeText, const std::string& message) {
  // The lines held so far go out first, so that the log shows the check's figures ahead of the
  // refusal they led to.
  WriteHeldLines();
  if (createdPosition && position) {
    // The map entry is compared with the position held here before it is removed: an entry that
    // has since been replaced under the same symbol belongs to someone else.
    auto it = a.positions.find(position->symbol);
    if (it != a.positions.end() && it->second == position) a.RemovePosition(it);
  }
  // The number goes back just when it is still the last one taken. If this order took 42 and the
  // counter still shows 42, it returns to 41; if 43 has been handed out since, 42 stays unused,
  // because lowering the counter would issue 43 twice.
  if (takenNumber != 0 && a.nextOrderId == takenNumber) --a.nextOrderId;
  r.text1.clear();
  r.text2.clear();
  // The copy lets the report show the shares as cut, say 200 instead of 250, while the caller's
  // request keeps its own figure. The two carried texts are different: they are cleared in the
  // caller's request itself.
  OrderRequest shown = r;
  shown.shares = shares;
  return a.RefuseOrder(code, codeText, message, shown, route, side);
}

void Placement::Prepare() {
  external = r.external.has_value();
  route = r.route;
  // The first '#' splits the route: "SNET#ABC" gives route SNET and contra ABC. A route that
  // starts with '#' leaves an empty route, which is given a default further on.
  const size_t hash = r.route.find('#');
  if (hash != std::string::npos) {
    route = r.route.substr(0, hash);
    contra = r.route.substr(hash + 1);
    routeHasContra = true;
  }
  // The empty symbol is tested first so that its first character is not read. It is refused later,
  // in CheckAccount, after this step has already run.
  symbolKind = symbol.empty() ? 0 : symbol[0] == '!' ? 1 : symbol[0] == '.' ? 2 : 0;
  tags = r.tags;
  nyse = a.Services().SecurityMaster().IsNyseSymbol(symbol);
  if (r.displayFlag == 'N') tags += "[H]";
  hasX = HasOrderTag(tags, "X");
  hasLX = HasOrderTag(tags, "LX");
  hasTRX = HasOrderTag(tags, "TRX");
  // A stop that carries a stop price becomes a stop limit. This runs before [X] is added below, so
  // a lone "[TRX]" with a stop price gets "[X]" but not "[LX]"; in the other order it would get
  // both.
  if (hasX && !hasLX && r.stopPrice != 0) {
    tags += "[LX]";
    hasLX = true;
  }
  // After this, hasX holds for all three stop kinds, and the later steps can test it alone.
  if ((hasLX || hasTRX) && !hasX) {
    tags += "[X]";
    hasX = true;
  }
  if (hasTRX && route.empty()) route = "TSTP";
  side = r.side == 's' ? 'S' : r.side;
  // An option is not marked as a short sale, which also keeps it out of the short affirmation. The
  // side has to be settled before buy is derived from it.
  if (symbolKind == 1 && side == 'T') side = 'S';
  buy = IsBuyLikeSide(side);
  plainStop = hasX && !hasLX && !hasTRX;
  price = r.price;
  shares = r.shares;
  timeInForce = r.timeInForce;
  // A market buy is valued at the ask, a priced buy at its own limit and a sell at the bid; the
  // base is the largest of that, the bid and the price. With bid 10.00 and ask 10.02, a market buy
  // gives 10.02.
  const double sideTerm = buy ? (price < kPriceTolerance ? r.ask : price) : r.bid;
  const double basePrice = std::max({r.bid, price, sideTerm});
  // A priced sell that is not a stop is checked at its own limit: the bid above it would
  // hide how deep it goes. The buying-power model keeps the larger figure.
  const bool pricedSell = !buy && !hasX && price >= kPriceTolerance;
  // Example: a sell limited at 9.50 with the bid at 10.00 has a base of 10.00, is checked at 9.50
  // and enters the model at 10.00. A stop limit is checked at its stop price, a plain stop at its
  // price, and a trailing stop at the base.
  checkPrice = hasLX ? r.stopPrice : plainStop ? price : pricedSell ? price : basePrice;
  modelPrice = std::max(checkPrice, basePrice);
}

Placement::Refusal Placement::CheckAccount() {
  // External orders pass without these checks, so the later steps must cope with one that has no
  // link or no symbol data.
  if (external) return std::nullopt;
  if (symbol.empty() || !r.symData || !r.symData->valid)
    return Refuse(OrderError::NO_SYMBOL, "OrderError::NO_SYMBOL", "Must Specify a Valid Symbol");
  if (!a.initialized)
    return Refuse(OrderError::EXECUTIONS_DISABLED, "OrderError::EXECUTIONS_DISABLED", "Account not initialized");
  if (!a.executor || !a.executor->IsConnected())
    return Refuse(OrderError::EXECUTOR_NOT_CONNECTED, "OrderError::EXECUTOR_NOT_CONNECTED", "Executor not connected");
  // The link must belong to this very account, as the request is later handed to it without
  // another look.
  if (!r.link || r.link->account != &a)
    return Refuse(OrderError::INVALID_LINK, "OrderError::INVALID_LINK", "Invalid Link");
  if (!r.link->loggedOn)
    return Refuse(OrderError::EXECUTOR_NOT_LOGGED_IN, "OrderError::EXECUTOR_NOT_LOGGED_IN",
                  "Executor is not logged in");
  if (!a.executionsEnabled)
    return Refuse(OrderError::EXECUTIONS_DISABLED, "OrderError::EXECUTIONS_DISABLED", "Executions are disabled");
  // This comes last among the refusals here, so an order turned down for its symbol, executor or
  // link does not reach the duplicate check. No position has been made and no number taken yet.
  if (!a.impl->CheckDuplicate(symbol, shares, route, price, side))
    return Refuse(OrderError::DUPLICATE_ORDER_REJECT, "OrderError::DUPLICATE_ORDER_REJECT",
                  "Duplicate order rejection");
  if (S.bpUnrealizedLoss()) a.Log("BPLog", "P&L Adjustment = " + PriceText(a.impl->unrealizedBPMod));
  return std::nullopt;
}

// The create request with the symbol's fields; an order without symbol data stands for a
// valid symbol of its own.
Placement::Refusal Placement::MakeCreateRequest() {
  request = MsgReqCreateOrder::Make(a.name);
  if (!request) return Refuse(OrderError::EXECUTIONS_DISABLED, "OrderError::NO_MEMORY", "Order request not made");
  m = EditMessage<MsgReqCreateOrder>(request);
  // A zero creation time leaves the one the new request already has.
  if (r.createdAt) m->createdAt = r.createdAt;
  m->requester = r.requester;
  symData = r.symData;
  if (!symData) {
    // This serves external orders, as CheckAccount has refused any other order without symbol
    // data. From here on symData is not null, and the steps use it without testing.
    auto made = std::make_shared<SymData>();
    made->symbol = symbol;
    made->valid = true;
    symData = made;
  }
  if (symbolKind == 1 && symData->option) {
    const OptionInfo& option = *symData->option;
    // An option may come without a root; the field is then empty.
    m->optionRoot = option.root ? option.root->root : std::string();
    m->expiration = option.expiry;
    m->putCall = symData->GetOptionSide();
    m->strike = option.strike;
    m->isCloseOption = r.closing;
  }
  m->symbol = symbol;
  m->requestTag = r.requestTag;
  // If both tags are present, "1" wins.
  if (HasOrderTag(tags, "1"))
    m->routeFlags[0] = 'P';
  else if (HasOrderTag(tags, "2"))
    m->routeFlags[0] = 'A';
  return std::nullopt;
}

Placement::Refusal Placement::CheckShortAffirmation() {
  // Where the account asks for confirmation, a short sale needs both the 'Y' and a comment; either
  // one alone is refused.
  if (side == 'T' && a.shortConfirmRequired && !(r.shortConfirmation == 'Y' && !r.shortComment.empty()))
    return Refuse(OrderError::NO_SYMBOL, "OrderError::NO_SHORT_AFFIRMATION",
                  "Must confirm and enter comments for Short Order Confirmation.");
  return std::nullopt;
}

// The route's own rules: the exclusion list, whole lots, stops.
Placement::Refusal Placement::CheckRouteRules() {
  // The default is set before the external orders leave, so they carry a route too.
  if (route.empty()) route = "SNET";
  if (external) return std::nullopt;
  if (S.inExclusionList(route))
    return Refuse(OrderError::MM_IN_EXCLUSION_LIST, "OrderError::MM_IN_EXCLUSION_LIST",
                  "Order to " + route + " rejected by exclusion list");
  // On such a route 250 shares go out as 200 and 50 are refused, since cutting would leave
  // nothing. Zero shares pass here, as 0 is a multiple of 100, and are refused in
  // CheckStopAndShares. Options are exempt.
  if (symbolKind != 1 && shares % 100 != 0 && S.evenLotOnly(route)) {
    if (shares < 100)
      return Refuse(OrderError::CANNOT_PLACE_ODD_LOTS, "OrderError::CANNOT_PLACE_ODD_LOTS_ON_" + route,
                    route + " does not accept odd-lot orders.");
    // Mend: cut to whole lots, and say so: the user asked for more than goes out.
    int32_t whole = shares / 100 * 100;
    std::string text = route + " does not accept odd-lot orders: " + symbol + " " + std::to_string(shares) +
                       " shares sent as " + std::to_string(whole);
    // Whatever is waiting for the log is written before the "Odd Lot" line, which keeps the log in
    // the order of events.
    WriteHeldLines();
    a.NotifyObservers(AccountMessages::MsgAccountMessage::Make(&a, text, r.requester.get()));
    a.Log("Odd Lot", text);
    shares = whole;
  }
  if (hasX && !nyse && route == "SDOT")
    return Refuse(OrderError::NO_SYMBOL, "OrderError::NO_SDOT-STOP_FOR_UNLISTED",
                  "Cannot Send SDOT Stops on non-NYSE stocks.");
  return std::nullopt;
}

Placement::Refusal Placement::CheckStopAndShares() {
  // A plain stop has no separate stop price: its price is the trigger, so 0 leaves nothing to wait
  // for. External orders are held to both rules of this step.
  if (plainStop && price == 0)
    return Refuse(OrderError::NO_SYMBOL, "OrderError::MARKET-STOP", "Cannot send stops at market.");
  // The empty message keeps this refusal out of the account's windows. It must come before the
  // next step, or an order for nothing would create a position.
  if (shares == 0) return Refuse(OrderError::ZERO_SHARES_ORDERED, "OrderError::ZERO_SHARES_ORDERED", "");
  return std::nullopt;
}

// The position (made now if new, given back on a refusal), the short check, and whether the
// order meets the route's side of the book.
Placement::Refusal Placement::CheckPositionAndShort() {
  // From here a refusal has something to give back, which is why the checks that need no position
  // stand before this call.
  position = a.GetOrCreatePosition(symData, &createdPosition)->second;
  enterTime = r.enterTime ? r.enterTime : a.impl->Now();
  // For a sell, the shares already promised to other sells count as gone: long 300 with 200
  // pending, another sell of 200 gives 300 - 200 - 200 = -100, a short. Pending buys are left out
  // because they may not fill.
  const int32_t projected = buy ? position->shares + position->pendingBuyShares + shares
                                : position->shares - position->pendingSellShares - shares;
  if (!buy && !a.shortAllowed && symbolKind != 1 && projected < 0) {
    if (!external)
      return Refuse(OrderError::INSUFFICIENT_SHARES, "OrderError::INSUFFICIENT_SHARES",
                    "Short orders not allowed in " + a.tradingTypeName + " accounts");
  } else if (!external) {
    // An order without a price meets the book whatever it shows, so no quote is needed. A priced
    // one without a quote, or without an entry for its route, stays not marketable. The result
    // feeds the routing rules and the request.
    if (price == 0) {
      marketable = true;
    } else if (r.quote) {
      if (std::optional<double> entry = S.bookEntry(*r.quote, RouteBookName(r.quote->Host(), route), buy))
        marketable = buy ? PriceAtOrAbove(price, *entry) : PriceAtOrBelow(price, *entry);
    }
  }
  return std::nullopt;
}

std::string MarketStatusText(AccountServices& services) {
  // An unknown market status is handed to the routing rules as 'F'.
  return std::string(1, services.MarketStatus().value_or('F'));
}

// An away order, the routing rules, or the market and contra mapped from the route.
Placement::Refusal Placement::Route() {
  if (external) return std::nullopt;
  if (HasOrderTag(tags, "D")) {
    // The contra takes the route text exactly as requested, including any '#' part that Prepare
    // split off.
    contra = r.route;
    route = "AWAY";
    m->isAway = true;
    m->awayValue = r.awayValue;
  } else {
    const OrderRouter& router = *OrderRouter::Instance();
    const OrderRouter::StringMap& settings =
        !router.HasRoutes() ? router.noSettings
                            : router.GetRoutes({{"SYM", symbol},
                                                {"EX", symData->exchange},
                                                {"MKT", route},
                                                {"MKTSTAT", MarketStatusText(a.Services())},
                                                {"MKTABLE", marketable ? "1" : "0"}});
    if (settings.empty()) {
      // A contra the caller named is kept when no routing rule applies. If a rule matches, its own
      // "Contra" replaces the caller's, as the branch below shows.
      if (!routeHasContra) {
        auto [market, mappedContra] =
            a.MapMarketAndContra(symbol, route, price, r.quote.get(), r.bid, r.ask, nyse, symData->exchange,
                                        side, tags, timeInForce == kTifGoodTillCanceled);
        route = market;
        contra = mappedContra;
      }
    } else {
      // A "Reject" entry wins over "Market" and "Contra" in the same rule. A rule that gives just
      // one of those two leaves the other value as it was.
      auto reject = settings.find("Reject");
      if (reject != settings.end()) return Refuse(OrderError::ROUTING_REJECTION, "ROUTING_REJECTION", reject->second);
      auto market = settings.find("Market");
      if (market != settings.end()) route = market->second;
      auto c = settings.find("Contra");
      if (c != settings.end()) contra = c->second;
    }
  }
  // This follows the routing on purpose: the mapping above is told whether the order was asked for
  // as good till canceled, and would lose that if the value were changed first.
  if (HasOrderTag(tags, "M") || HasOrderTag(tags, "O") || HasOrderTag(tags, "c")) timeInForce = kTifDay;
  return std::nullopt;
}

void Placement::TakeOrderNumber() {
  // The number is taken after routing, so earlier refusals use none, and before the buying-power
  // check, because the fork files the trial order under it.
  orderNumber = ++a.nextOrderId;
  takenNumber = orderNumber;
}

// Buying power and option level, tried on a fork of the account's model (what-if).
Placement::Refusal Placement::CheckBuyingPower() {
  model = a.impl->bpModel;
  fork = model->Fork();
  // The trial uses the shares as cut to whole lots and the larger of the two prices. Nothing in
  // the account's model changes until CommitModel.
  fork->AddOrder(buy, shares, orderNumber, symData, r.bid, r.ask, modelPrice);
  underlier = symData->UnderlierOrSelf();
  BPModel::ContractFigures figures = fork->UnderlierContracts(underlier);
  bool exceeds = fork->ExceedsOptionLevel(underlier);
  // An excess may come from how the contracts are paired, so the underlier is hedged anew once and
  // tested again; the order is refused if it still exceeds. The log shows the figures after that
  // second look.
  if (exceeds) {
    fork->RehedgeUnderlier(underlier);
    figures = fork->UnderlierContracts(underlier);
    exceeds = fork->ExceedsOptionLevel(underlier);
  }
  const double before = model->InUseFigure();
  const double after = fork->InUseFigure();
  available = a.GetBuyingPower()[0];
  bool sufficient = true;
  double additional = 0;
  // The whole use after the order is compared with the whole buying power. With 10,000 available
  // and 8,000 in use, an order that brings use to 9,500 requires 1,500 of 2,000 and passes; one
  // that brings it to 10,500 does not. An order that adds no use passes even when the account is
  // already over.
  if (after - before > kPriceTolerance) {
    additional = after - before;
    if (std::abs(additional) >= kPriceTolerance) sufficient = PriceAtOrAbove(available, after);
  }
  // The figures are stored for external orders too: they are logged although they cannot cause a
  // refusal.
  bpLine = {true, sufficient, exceeds, additional, available - before, figures};
  if (!external && (exceeds || !sufficient)) {
    const std::string amount = std::string(buy ? "buy" : "sell") + " " + std::to_string(shares) + " " + symbol;
    if (exceeds)
      return Refuse(OrderError::TRADINGMONITOR_BLOCKED_ORDER, "OrderError::TRADINGMONITOR_BLOCKED_ORDER",
                    "Insufficient options trading level to " + amount);
    return Refuse(OrderError::BUYING_POWER_EXCEEDED, "OrderError::BUYING_POWER_EXCEEDED",
                  "Cannot exceed buying power to " + amount);
  }
  return std::nullopt;
}

// The sender's lines wait for the hand-over only where nothing they read changes before it and
// nothing is logged ahead of them: the order's position is there already, and neither the P&L
// adjustment nor a crossing cancel is logged.
void Placement::HoldSendingLog() {
  if (!r.sendingLog || !*r.sendingLog) return;
  // The position is looked up here before CheckPositionAndShort can create it, so the answer tells
  // whether it existed before this order.
  if (external || !a.FindPosition(symbol) || S.bpUnrealizedLoss() || S.autoCancelCrossedOrders()) WriteSendingLog(r);
}

void Placement::WriteHeldLines() {
  // Reached from refusals, the lot cut, a crossing cancel and the commit, whichever comes first.
  // The sender's lines lead, then the buying-power check, then the category, which is the order in
  // which they arose.
  WriteSendingLog(r);
  if (bpLine.held) {
    bpLine.held = false;
    std::string text;
    text.reserve(176);
    if (external) text = "External Order\n";
    if (a.kind != 2)
      AppendBPCheckText(text, bpLine.sufficient, bpLine.additional, bpLine.avail, bpLine.exceeds, bpLine.figures);
    a.Log("BP Check", text);
  }
  // Market and contra are read now and not stored with the line. That is sound because
  // LogOrderCategory runs after routing, and neither changes afterwards.
  if (categoryLine.held) {
    categoryLine.held = false;
    std::string text;
    text.reserve(64 + route.size() + contra.size());
    text += " Market:";
    text += route;
    text += " Contra:";
    text += contra;
    text += " Price:";
    AppendFixed(text, categoryLine.price, 2, 4);
    text += " Bid:";
    AppendFixed(text, categoryLine.bid, 2, 4);
    text += " VisBid:";
    AppendFixed(text, categoryLine.visibleBid, 2, 4);
    a.Log("Calculating Order Category", text);
  }
}

void Placement::AddressRequest() {
  m->market = route;
  m->contra = contra;
}

// The account's own resting orders on the other side that the order would meet: refused, or
// cancelled when the trading settings say so.
Placement::Refusal Placement::CheckOwnCrossing() {
  // Pending shares on the other side are a quick answer: with none, the resting orders need not be
  // walked.
  const int32_t opposite = buy ? position->pendingSellShares : position->pendingBuyShares;
  const bool skipCrossing = external || S.ignoreCrossedOrders() || (IsTestSymbol(symbol) && S.testStockStats()) ||
                            opposite == 0 || OutsideCrossing(tags);
  if (skipCrossing) return std::nullopt;
  const int64_t now = a.impl->Now();
  // The loop runs over a copy, since a cancel may change the position's own collection and
  // invalidate its iterators. The shared pointers also keep each order alive meanwhile.
  std::vector<std::shared_ptr<Order>> working(position->activeOrders.begin(), position->activeOrders.end());
  for (const std::shared_ptr<Order>& o : working) {
    if (!o || IsBuyLikeSide(o->side) == buy || OutsideCrossing(o->orderType)) continue;
    // A buy at 10.00 crosses a resting sell at 9.50 and not one at 10.50; a sell is the mirror
    // image. If either order is a market order they cross at any price. The tolerance makes equal
    // prices count as crossing.
    const bool crosses =
        price == 0 || o->isMarket || (buy ? o->price <= price + kPriceTolerance : o->price >= price - kPriceTolerance);
    if (!crosses) continue;
    if (o->cancelPending && now - o->cancelTime > 5 * plat::kTicksPerSecond) continue;
    if (!S.autoCancelCrossedOrders())
      return Refuse(OrderError::OWN_CROSSING, "OrderError::OWN_CROSSING",
                    std::string("You cannot cross your own ") + (buy ? "offer" : "bid"));
    WriteHeldLines();
    // The loop goes on to cancel further crossing orders, and the new order proceeds without
    // waiting for the answers. A refusal in a later check does not restore what was cancelled.
    a.CancelOrder(o, cancel_crossed, now);
  }
  return std::nullopt;
}

void Placement::LogOrderCategory() {
  double visibleBid = r.bid;
  // The logged visible bid is at least the request's bid: 9.98 against 10.00 is logged as 10.00.
  if (r.quote) visibleBid = std::max(S.visibleBid(*r.quote), r.bid);
  categoryLine = {true, price, r.bid, visibleBid};
}

void Placement::WarnNearBuyingPower() {
  // The factor lies just under 0.9 so that rounding cannot hide a use of exactly 90%: with 10,000
  // available, 9,000 in use warns. The fork is read, so this must run before CommitModel releases
  // it. The order is not held back.
  if (a.kind != 2 && fork->InUseFigure() > available * 0.89999999)
    a.NotifyObservers(AccountMessages::MsgAccountMessage::Make(&a, "90% of buying power reached", r.requester.get()));
}

// The request's order fields, the price rounded to the symbol's scale and moved off the
// reference price when the order would meet it.
void Placement::FillRequestFields() {
  m->isMarketable = marketable;
  m->shares = shares;
  m->displayShares = r.displaySize;
  m->side = side;
  double rounded = price;
  RoundSymbolPrice(*symData, HasOrderTag(tags, "D"), buy, price, &rounded, nullptr);
  if (!external && r.referencePrice > 0 && price > 0) {
    // A buy at 10.05 with reference 10.03 and bid limit 10.05 moves to 10.02; a sell at 10.01 with
    // ask limit 10.00 moves to 10.04. A price beyond the limit is left alone. The tolerance
    // absorbs floating-point error, which could otherwise push the rounding a whole cent further.
    double repriced = 0;
    if (buy && PriceAtOrAbove(rounded, r.referencePrice) && PriceAtOrBelow(rounded, r.bidLimit))
      repriced = RoundToFraction(r.referencePrice - 0.01 - kPriceTolerance, 100, kRoundUp);
    else if (!buy && PriceAtOrAbove(rounded, r.askLimit) && PriceAtOrBelow(rounded, r.referencePrice))
      repriced = RoundToFraction(r.referencePrice + 0.01 + kPriceTolerance, 100, kRoundDown);
    // A reference of one cent leaves no positive price for a buy; the rounded price is then kept
    // and nobody is notified.
    if (repriced > 0) {
      rounded = repriced;
      a.NotifyObservers(AccountMessages::MsgOrderRepriced::Make(repriced));
    }
  }
  // The moved price is written back, so the type letter, the market flag and the booked order
  // agree with what is sent.
  price = rounded;
  m->price = price;
  m->displayFlag = r.displayFlag;
  m->timeInForce = timeInForce;
  m->marginGroup = a.marginGroup;
  m->routeFlag = a.routeFlag;
  m->bid = r.bid;
  m->ask = r.ask;
  m->typeCode = OrderTypeLetter(tags, route, price);
  if (m->typeCode) {
    m->hasTypeBlock = true;
    // The three cases differ in which field takes the stop price. For 'R' the price sent is also
    // set to 0, while the field price keeps its value for the booked order and for isMarket below.
    if (m->typeCode == 'R') {
      m->typePrice2 = r.stopPrice;
      m->price = 0;
    } else if (m->typeCode == 'A') {
      m->typePrice2 = r.stopPrice;
    } else if (hasX) {
      m->typePrice = r.stopPrice;
    }
  }
  // Options carry a blank instead of the caller's confirmation, so hasShortComment stays false for
  // them.
  const char shortConfirmation = symbolKind == 1 ? ' ' : r.shortConfirmation;
  m->typeLetters = tags;
  m->shortAffirmation = shortConfirmation;
  m->shortComment = r.shortComment;
  m->hasShortComment = side == 'T' && shortConfirmation != ' ';
  m->isMarket = price == 0;
}

Placement::Refusal Placement::CheckTradingMonitor() {
  if (external || !a.tradingMonitor) return std::nullopt;
  // The monitor sees the shares after the lot cut, the normalised side and the tags Prepare
  // completed. Code 0 means no objection; otherwise its text serves both the log and the user.
  TradingMonitor::Refusal refusal =
      a.tradingMonitor->CheckOrder(position, r.quote, side, checkPrice, shares, tags, r.bid, r.ask);
  if (refusal.code != 0) return Refuse(refusal.code, refusal.text, refusal.text);
  return std::nullopt;
}

void Placement::FillLinkFields() {
  // The link may be null here, as external orders skip the link check. The booked order later
  // copies this id from the request.
  m->linkId = a.kind == 2 || !r.link ? 0 : r.link->linkId;
  m->linkAccount = external || !r.link || !r.link->logonAccount ? a.name : r.link->logonAccount->name;
  m->referenceId = orderNumber;
}

// Mend: a field wider than its column would go out cut (another number at the executor):
// refuse before anything is booked.
Placement::Refusal Placement::CheckRecordFits() {
  if (external) return std::nullopt;
  std::string record, cut;
  // The record is written just to see whether it fits and is then dropped; cut names the field
  // that does not. This has to follow both fill steps, since it reads the finished request.
  if (!ExecutorWire::WriteCreateOrder(*m, false, record, &cut))
    return Refuse(OrderError::NO_SYMBOL, "OrderError::FIELD_TOO_WIDE",
                  "Order " + cut + " does not fit the order record");
  return std::nullopt;
}

// The order is taken: the checked fork becomes the account's model.
void Placement::CommitModel() {
  // No refusal may follow this step, because Refuse has no way to take a committed model back. The
  // held lines are written first, so the check appears in the log before the model that resulted
  // from it.
  WriteHeldLines();
  fork->Commit();
  a.LogModelAfterOrder(orderNumber, symbol, underlier);
  fork.reset();
}

void Placement::Book(std::shared_ptr<Order>& out) {
  MakeOrder(out);
  BookOrder();
}

void Placement::MakeOrder(std::shared_ptr<Order>& out) {
  // The order records both views of its destination: market and contra as routed, route as the
  // caller wrote it. FillLinkFields must have run, as the link id is taken from the request.
  OrderArgs args;
  args.account = &a;
  args.orderId = orderNumber;
  args.symData = symData;
  args.symbol = symbol;
  args.shares = shares;
  args.price = price;
  args.enterTime = enterTime;
  args.timeInForce = timeInForce;
  // An expiry applies to stops and to orders whose contra is on the auto-cancel list. Orders
  // tagged [M] or [O], external orders and historical ones have none. BookOrder uses the flag to
  // put the order under the timer.
  args.hasExpiry = !r.historical && !external && !HasOrderTag(tags, "M") && !HasOrderTag(tags, "O") &&
                   (S.autoCancelEcn(contra) || hasX);
  args.displayFlag = r.displayFlag;
  args.side = side;
  args.market = route;
  args.contra = contra;
  args.route = r.route;
  args.isMarket = price == 0;
  args.orderType = tags;
  args.secondaryPrice = r.stopPrice;
  args.bpPrice = modelPrice;
  args.projectedPosition = r.projectedPosition;
  args.isClose = r.closing;
  args.isHiddenLeg = external;
  args.isHistorical = r.historical;
  args.displaySize = r.displaySize;
  args.carriedText1 = r.text1;
  args.carriedText2 = r.text2;
  order = std::make_shared<Order>(args);
  order->linkId = m->linkId;
  order->shortConfirmation = r.shortConfirmation;  // carried by an order that replaces it
  m->order = order;
  out = order;
}

void Placement::BookOrder() {
  a.AddOrderByOrderId(order);
  // An order with legs is registered under its number but not in this position's active list, so
  // the own-crossing check does not come across it.
  if (order->legs.empty()) position->AddActiveOrder(order);
  if (order->hasExpiry) {
    a.timedOrders.insert(order);
    a.impl->timedOrdersJob.ScheduleAfter(plat::kTicksPerSecond);
  }
  // These pending figures are what the short and own-crossing checks of the next order read, so an
  // order must be booked before another is checked.
  a.UpdatePendingShares(symbol, side, shares, hasX, r.closing);
}

// The create request to the observers, then an external order's receipt at once, or the
// request to the link or the position's release queue.
void Placement::Send() {
  // The observers get a handle of their own, as request is still needed for the hand-over that
  // follows.
  a.NotifyObservers(NBPtr::buffer_ptr(request));
  if (external)
    ReceiveExternal();
  else
    SendToLink();
}

void Placement::ReceiveExternal() {
  NBPtr::buffer_ptr sent = MakeMessage<MsgRspOrderReceived>();
  if (!sent) return;
  auto* reply = EditMessage<MsgRspOrderReceived>(sent);
  reply->Rekey(a.name);
  reply->account = a.name;
  reply->enterTime = a.impl->Now();
  reply->text = symbol;
  // The receipt reports the price used for the checks, not the rounded one in the request. Its
  // reference id is the order's number, the same as in the request.
  reply->price = checkPrice;
  reply->shares = shares;
  reply->side = side;
  reply->market = route;
  reply->contra = contra;
  reply->text3 = tags;
  reply->number = timeInForce;
  reply->linkId = m->linkId;
  reply->referenceId = orderNumber;
  reply->flag2 = r.closing != 0;
  a.OnOrderReceived(*reply, checkPrice, checkPrice, r.symData);  // at once: not behind the intake
}

// An order the position's queue may hold, or an external one, is booked before it goes: the
// queue and the receipt read the booked order. A buy that closes nothing is never queued.
bool Placement::MayQueue() const {
  if (external) return true;
  if (buy && r.closing == 0) return false;
  // Both rights must be on. SendToLink tests them again together with the position's own answer,
  // so an order that may queue can still go straight to the link.
  return S.ssmQueuedOrders() && S.shortSaleManagement();
}

// Any other order goes to the link as soon as it is made; the model's commit, the booking and
// the observers' notices follow in the order they always came. Nothing the link reads changes
// after the hand-over, and replies reach the account on this thread, after this placement.
void Placement::SendAtOnce(std::shared_ptr<Order>& out) {
  // The order is made first because the request carries it, and the time in force is settled
  // before the link gets the request. The buying-power and category lines are written by
  // CommitModel, thus after the hand-over.
  MakeOrder(out);
  AdjustLinkTimeInForce();
  r.link->SendOrderOnWriteAccess(request);
  CommitModel();
  BookOrder();
  a.NotifyObservers(NBPtr::buffer_ptr(request));
}

void Placement::AdjustLinkTimeInForce() {
  // The reference changes the request alone; the booked order was made earlier and keeps the time
  // in force it was given.
  int32_t& tif = m->timeInForce;
  if (tif != 0 && (route == "SIZE" || contra == "SIZE")) tif = kTifDay;
  if (tif != kTifGoodTillClose) {
    // Pegged, market, [O], [c] and [DP] orders go out as day orders whatever was asked. Good till
    // close skips this block, unless the SIZE rule above has already made it a day order.
    const bool peg = m->typeCode == 'A' || HasOrderTag(tags, "P") || HasOrderTag(tags, "Q");
    if ((hasX && tif != kTifGoodTillCanceled) || peg || HasOrderTag(tags, "DP") || HasOrderTag(tags, "M") ||
        HasOrderTag(tags, "O") || HasOrderTag(tags, "c"))
      tif = kTifDay;
    else if ((tif >= kTifSettingDay && tif < kTifGoodTillCanceled) || tif >= kTifDay)
      tif = kTifDay;
  }
}

void Placement::SendToLink() {
  AdjustLinkTimeInForce();
  // A buy can wait just when it closes something, and a sell when it is not marked 'T'. In the
  // other cases the position is not asked at all.
  const bool queued = buy ? r.closing != 0 && position->MustQueueOrder(true, hasX)
                          : side != 'T' && position->MustQueueOrder(false, hasX);
  // A queued request is handed to the order, to be released through the position's queue, and the
  // link does not get it here.
  if (S.ssmQueuedOrders() && S.shortSaleManagement() && queued)
    order->LinkToPositionQueue(request);
  else
    r.link->SendOrderOnWriteAccess(request);
}

void Placement::LogQuote() {
  if (!r.quote) return;
  a.Services().Log("Quote", S.quoteDump(*r.quote));
}

void Placement::ReportOrderChange() {
  if (external) return;
  NBPtr::buffer_ptr change = AccountMessages::MsgOrderChange::Create(1, order, position, a.baseBP);
  // A caller that supplies a slot receives the notice there and the observers are not told from
  // here. An external order posts no such notice.
  if (r.messageOut)
    *r.messageOut = std::move(change);
  else
    a.NotifyObservers(std::move(change));
}

}  // namespace

int32_t Account::PlaceOrder(OrderRequest& r, std::shared_ptr<Order>& out) {
  out.reset();
  // Both outputs are cleared before the first check, so after a refusal the caller finds no order
  // and no message left from an earlier call.
  if (r.messageOut) *r.messageOut = NBPtr::buffer_ptr();
  Placement p(*this, r);
  p.Prepare();
  p.HoldSendingLog();
  if (auto refused = p.CheckAccount()) return *refused;
  if (auto refused = p.MakeCreateRequest()) return *refused;
  if (auto refused = p.CheckShortAffirmation()) return *refused;
  if (auto refused = p.CheckRouteRules()) return *refused;
  if (auto refused = p.CheckStopAndShares()) return *refused;
  if (auto refused = p.CheckPositionAndShort()) return *refused;
  if (auto refused = p.Route()) return *refused;
  // The checks above this point can be refused without touching the order counter. Those below
  // rely on the number, the position and the routed market all being in place.
  p.TakeOrderNumber();
  if (auto refused = p.CheckBuyingPower()) return *refused;
  p.AddressRequest();
  if (auto refused = p.CheckOwnCrossing()) return *refused;
  p.LogOrderCategory();
  p.WarnNearBuyingPower();
  p.FillRequestFields();
  if (auto refused = p.CheckTradingMonitor()) return *refused;
  p.FillLinkFields();
  if (auto refused = p.CheckRecordFits()) return *refused;
  // The two ways differ in order: an order that may wait, or an external one, is committed and
  // booked before it goes, while any other is handed to the link first and booked after.
  if (p.MayQueue()) {
    p.CommitModel();
    p.Book(out);
    p.Send();
  } else {
    p.SendAtOnce(out);
  }
  p.LogQuote();
  p.ReportOrderChange();
  return OrderError::NONE;
}

// A multi-leg order tried on a fork of the account's model (committed by the caller when the
// order is taken), or, when it replaces a working order, on a clone without that order.
namespace account_replies {

LegsCheck CheckOrderLegs(Account& account, double quantity, const std::vector<ModelOrderLeg>& legs,
                         int32_t orderNumber, const std::shared_ptr<const SymData>& underlier, int32_t replacedOrder,
                         bool log) {
  LegsCheck check;
  const std::shared_ptr<BPModel>& model = account.impl->bpModel;
  // Without a model or legs nothing is tried, and the check goes back as constructed, with no fork
  // to commit.
  if (!model || legs.empty()) return check;
  std::shared_ptr<BPModel> tried;
  // The working order is taken out of a clone so that its requirement is not counted beside that
  // of its replacement.
  if (replacedOrder != 0) {
    tried = model->Clone();
    tried->RemoveOrder(replacedOrder);
  } else {
    tried = model->Fork();
  }
  tried->AddOrderLegs(quantity, legs, orderNumber, underlier);
  // Without an underlier the first leg's symbol data decides; if that is missing too, the figures
  // are asked for under an empty symbol.
  const std::shared_ptr<const SymData>& data = underlier ? underlier : legs[0].symData;
  const std::string symbol = data ? data->UnderlierOrSelf() : std::string();
  check.figures = tried->UnderlierContracts(symbol);
  check.exceeds = tried->ExceedsOptionLevel(symbol);
  if (check.exceeds) {
    tried->RehedgeUnderlier(symbol);
    check.figures = tried->UnderlierContracts(symbol);
    check.exceeds = tried->ExceedsOptionLevel(symbol);
  }
  const double before = model->InUseFigure();
  const double after = tried->InUseFigure();
  check.available = account.GetBuyingPower()[0];
  // The figure before still includes a replaced order, so required is the extra alone: with 5,000
  // in use, 1,000 of it for the old order, a replacement needing 1,500 gives 5,500 after and 500
  // required.
  if (after - before > kPriceTolerance) {
    check.required = after - before;
    check.sufficient = PriceAtOrAbove(check.available, after);
  }
  check.text = BPCheckText(check.sufficient, check.required, check.available - before, check.exceeds, check.figures);
  if (log) account.Log("BP Check", check.text);
  // The clone made for a replacement is not handed out, so the caller gets the verdict but no
  // model to commit.
  if (replacedOrder == 0) check.fork = std::move(tried);
  return check;
}

}  // namespace account_replies

// One line per placed order; the underlier's whole report, which grows with the underlier's
// orders and fills, at most once an interval: the log grows by a bounded size per order.
void Account::LogModelAfterOrder(int32_t orderNumber, const std::string& symbol, const std::string& underlier) {
  const std::shared_ptr<BPModel>& model = impl->bpModel;
  if (!model) return;
  {
    std::string line;
    line.reserve(48 + symbol.size());
    line += "Order ";
    char digits[16];
    // Sixteen characters hold any 32-bit number, at most eleven with its sign, so the result needs
    // no error test.
    line.append(digits, std::to_chars(digits, digits + sizeof digits, orderNumber).ptr);
    line += ' ';
    line += symbol;
    line += ", in use ";
    line += TwoDecimalText(model->RequirementInUse());
    LogToFile("Current Model", line);
  }
  const int64_t now = impl->Now();
  // The second name tells whether the entry was just inserted, so an underlier's first order gets
  // the whole report at once. The early return leaves the stored time alone: the interval runs
  // from the last report, and a steady flow of orders cannot put the next one off.
  auto [last, first] = wholeModelLoggedAt.try_emplace(underlier, now);
  if (!first && now - last->second < kWholeModelLogInterval) return;
  last->second = now;
  LogToFile("Current Model", model->ToString(underlier));
}

}  // namespace nbaccounts
