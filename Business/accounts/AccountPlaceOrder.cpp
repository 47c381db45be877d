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
#include "config/QVConfigQuotes.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigTest.h"
#include "config/QVConfigTrading.h"
#include "net/Service.h"
#include "platform/core/Clock.h"
#include "Business/Application.h"
#include "net/InternalMessages.h"
#include "runtime/TextHelpers.h"

using namespace ExecutorMessages;

namespace {

template <class F, class T>
auto FromCurrent(F read, T fallback) {
  QVConfig* config = QVConfig::current;
  return config ? read(*config) : fallback;
}

bool InSet(const std::set<std::string>& set, const std::string& item) { return set.count(item) != 0; }

// The create request's order type letter; 0 for none.
char OrderTypeLetter(const std::string& tags, const std::string& route, double price) {
  if (HasOrderTag(tags, "TRX")) return 'R';
  if (HasOrderTag(tags, "X")) return HasOrderTag(tags, "LX") ? '4' : '3';
  if (HasOrderTag(tags, "c")) return 'C';
  if (HasOrderTag(tags, "M")) {
    if (HasOrderTag(tags, "I")) return '8';
    return price != 0 ? 'B' : '5';
  }
  if (HasOrderTag(tags, "O")) return HasOrderTag(tags, "I") ? '7' : '6';
  if (HasOrderTag(tags, "A") || (HasOrderTag(tags, "P") && route == "ARCA")) return 'A';
  if (HasOrderTag(tags, "Q")) return 'Q';
  if (HasOrderTag(tags, "P")) return 'P';
  if (HasOrderTag(tags, "DP")) return 'E';
  return 0;
}

// Orders that take no part in the own-crossing check.
bool OutsideCrossing(const std::string& tags) {
  for (const char* code : {"X", "TRX", "M", "O", "q", "d"})
    if (HasOrderTag(tags, code)) return true;
  return false;
}

// "Sufficient, Required = ..., Avail = ...", then the option level or the uncovered contracts.
void AppendBPCheckText(std::string& text, bool sufficient, double additional, double avail, bool exceeds,
                       const BPModel::ContractFigures& figures) {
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

std::string RouteBookName(const std::string& route) {
  std::string book = Quote::FindAlias(route);
  return book.empty() ? route : book;
}

std::string TwoDecimalText(double value) {
  char buf[64];
  // to_chars with a precision writes what printf does; printf keeps its truncation of
  // figures too long for the buffer and its forms of nan and inf.
  if (std::isfinite(value)) {
    const auto written = std::to_chars(buf, buf + sizeof buf - 1, value, std::chars_format::fixed, 2);
    if (written.ec == std::errc()) return std::string(buf, written.ptr);
  }
  std::snprintf(buf, sizeof buf, "%.2f", value);
  return buf;
}

bool HasOrderTag(std::string_view tags, std::string_view code) {
  for (size_t at = tags.find('['); at != std::string_view::npos; at = tags.find('[', at + 1)) {
    if (tags.size() >= at + code.size() + 2 && tags.compare(at + 1, code.size(), code) == 0 &&
        tags[at + 1 + code.size()] == ']')
      return true;
  }
  return false;
}

OrderRoadSettings& OrderRoadSettings::Instance() {
  static OrderRoadSettings settings = [] {
    OrderRoadSettings s;
    s.Reset();
    return s;
  }();
  return settings;
}

void OrderRoadSettings::Reset() {
  shortSaleManagement = [] {
    return FromCurrent([](QVConfig& c) { return static_cast<bool>(c.Rights().UserRightsShortSaleManagement.value); },
                       false);
  };
  ssmQueuedOrders = [] {
    return FromCurrent([](QVConfig& c) { return static_cast<bool>(c.Rights().UserRightsSSMQueuedOrders.value); }, false);
  };
  ignoreCrossedOrders = [] {
    return FromCurrent([](QVConfig& c) { return static_cast<bool>(c.Rights().UserRightsIgnoreCrossedOrders.value); },
                       false);
  };
  autoCancelCrossedOrders = [] {
    return FromCurrent([](QVConfig& c) { return static_cast<bool>(c.Trading().AutoCancelCrossedOrders.value); }, false);
  };
  bpUnrealizedLoss = [] {
    return FromCurrent([](QVConfig& c) { return static_cast<bool>(c.Trading().BPUnrealizedLoss.value); }, false);
  };
  inExclusionList = [](const std::string& route) {
    return FromCurrent([&](QVConfig& c) { return InSet(c.Trading().AO_ExclusionList.value, route); }, false);
  };
  evenLotOnly = [](const std::string& route) {
    return FromCurrent([&](QVConfig& c) { return c.Quotes() && InSet(c.Quotes()->EvenLotMMs.value, route); }, false);
  };
  autoCancelEcn = [](const std::string& route) {
    return FromCurrent([&](QVConfig& c) { return c.Quotes() && InSet(c.Quotes()->AutoCancelECNs.value, route); },
                       false);
  };
  nyseInsideMP = [](const std::string& route) {
    return FromCurrent([&](QVConfig& c) { return c.Quotes() && InSet(c.Quotes()->NyseInsideMPs.value, route); }, false);
  };
  gtcOrderMarket = [] {
    return FromCurrent([](QVConfig& c) { return std::string(c.Trading().GTCOrderMarket.value); }, std::string("NITE"));
  };
  gtcOrderMarketOptions = [] {
    return FromCurrent([](QVConfig& c) { return std::string(c.Trading().GTCOrderMarketOptions.value); },
                       std::string("SMRT"));
  };
  optionMarkets = [] {
    return FromCurrent([](QVConfig& c) { return std::string(c.Trading().OptionMarkets.value); }, std::string("CITI"));
  };
  listedTradingStyle = [] {
    return FromCurrent([](QVConfig& c) { return static_cast<uint32_t>(c.Trading().ListedTradingStyle.value); }, 0u);
  };
  testMode = [] { return OrderSettings::Instance().testMode(); };
  testStockStats = [] {
    return FromCurrent([](QVConfig& c) { return static_cast<bool>(c.Test().TestStockStats.value); }, false);
  };
  isNyseSymbol = [](const std::string& symbol) {
    auto* master = SecurityMasterLink::Current();
    return master && master->IsNyseSymbol(symbol);
  };
  knownMarket = [](const std::string& name) {
    auto data = GlobalQuoteData::Current();
    return data && data->directBookNames.count(name) != 0;
  };
  bookEntry = [](const Quote& q, const std::string& route, bool askSide) {
    const MMQuote* entry = askSide ? q.FindAskMM(route) : q.FindBidMM(route);
    return entry ? std::optional<double>(entry->price) : std::nullopt;
  };
  venueLevel = [](const Quote& q, const std::string& venue, bool askSide) -> std::optional<double> {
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
  if (!message.empty()) NotifyObservers(AccountMessages::MsgAccountMessage::Make(this, message, r.requester.get()));
  std::string dump;
  if (r.quote) dump = OrderRoadSettings::Instance().quoteDump(*r.quote);
  FormatOrderLine(codeText, r.symbol, r.price, r.shares, route, side, r.displayFlag, r.timeInForce,
                  dump.empty() ? nullptr : &dump);
  return code;
}

int32_t Account::PlaceOrder(OrderRequest& r, std::shared_ptr<Order>& out) {
  OrderRoadSettings& S = OrderRoadSettings::Instance();
  // Preparation.
  out.reset();
  if (r.messageOut) *r.messageOut = NBPtr::buffer_ptr();
  const bool external = r.external.has_value();
  std::string route = r.route, contra;
  const size_t hash = r.route.find('#');
  if (hash != std::string::npos) {
    route = r.route.substr(0, hash);
    contra = r.route.substr(hash + 1);
  }
  const std::string& symbol = r.symbol;
  const int kind = symbol.empty() ? 0 : symbol[0] == '!' ? 1 : symbol[0] == '.' ? 2 : 0;
  std::string tags = r.tags;
  const bool nyse = S.isNyseSymbol(symbol);
  if (r.displayFlag == 'N') tags += "[H]";
  bool hasX = HasOrderTag(tags, "X"), hasLX = HasOrderTag(tags, "LX");
  const bool hasTRX = HasOrderTag(tags, "TRX");
  if (hasX && !hasLX && r.stopPrice != 0) {
    tags += "[LX]";
    hasLX = true;
  }
  if ((hasLX || hasTRX) && !hasX) {
    tags += "[X]";
    hasX = true;
  }
  if (hasTRX && route.empty()) route = "TSTP";
  char side = r.side == 's' ? 'S' : r.side;
  if (kind == 1 && side == 'T') side = 'S';
  const bool buy = IsBuyLikeSide(side);
  const bool plainStop = hasX && !hasLX && !hasTRX;
  double price = r.price;
  int32_t shares = r.shares;
  int32_t timeInForce = r.timeInForce;
  const double sideTerm = buy ? (price < 1e-8 ? r.ask : price) : r.bid;
  const double basePrice = std::max({r.bid, price, sideTerm});
  // A priced sell that is not a stop is checked at its own limit: the bid above it would
  // hide how deep it goes. The buying-power model keeps the larger figure.
  const bool pricedSell = !buy && !hasX && price >= 1e-8;
  const double checkPrice = hasLX ? r.stopPrice : plainStop ? price : pricedSell ? price : basePrice;
  const double modelPrice = std::max(checkPrice, basePrice);

  bool createdPosition = false;
  std::shared_ptr<Position> position;
  int32_t takenNumber = 0;
  auto refuse = [&](int32_t code, const std::string& codeText, const std::string& message) {
    if (createdPosition && position) {
      auto it = positions.find(position->symbol);
      if (it != positions.end() && it->second == position) RemovePosition(it);
    }
    if (takenNumber != 0 && nextOrderId == takenNumber) --nextOrderId;
    r.text1.clear();
    r.text2.clear();
    OrderRequest shown = r;
    shown.shares = shares;
    return RefuseOrder(code, codeText, message, shown, route, side);
  };

  // Account checks.
  if (!external) {
    if (symbol.empty() || !r.symData || !r.symData->valid)
      return refuse(OrderError::NO_SYMBOL, "OrderError::NO_SYMBOL", "Must Specify a Valid Symbol");
    if (!initialized)
      return refuse(OrderError::EXECUTIONS_DISABLED, "OrderError::EXECUTIONS_DISABLED", "Account not initialized");
    if (!executor || !executor->IsConnected())
      return refuse(OrderError::EXECUTOR_NOT_CONNECTED, "OrderError::EXECUTOR_NOT_CONNECTED", "Executor not connected");
    if (!r.link || r.link->account != this)
      return refuse(OrderError::INVALID_LINK, "OrderError::INVALID_LINK", "Invalid Link");
    if (!r.link->loggedOn)
      return refuse(OrderError::EXECUTOR_NOT_LOGGED_IN, "OrderError::EXECUTOR_NOT_LOGGED_IN",
                    "Executor is not logged in");
    if (!executionsEnabled)
      return refuse(OrderError::EXECUTIONS_DISABLED, "OrderError::EXECUTIONS_DISABLED", "Executions are disabled");
    if (!impl->CheckDuplicate(symbol, shares, route, price, side))
      return refuse(OrderError::DUPLICATE_ORDER_REJECT, "OrderError::DUPLICATE_ORDER_REJECT",
                    "Duplicate order rejection");
    if (S.bpUnrealizedLoss()) Log("BPLog", "P&L Adjustment = " + PriceText(impl->unrealizedBPMod));
  }

  // Create request and first order checks.
  NBPtr::buffer_ptr request = MsgReqCreateOrder::Make(name);
  if (!request) return refuse(OrderError::EXECUTIONS_DISABLED, "OrderError::NO_MEMORY", "Order request not made");
  MsgReqCreateOrder* m = EditMessage<MsgReqCreateOrder>(request);
  if (r.createdAt) m->createdAt = r.createdAt;
  m->requester = r.requester;
  std::shared_ptr<const SymData> symData = r.symData;
  if (!symData) {
    auto made = std::make_shared<SymData>();
    made->symbol = symbol;
    made->valid = true;
    symData = made;
  }
  if (kind == 1 && symData->option) {
    const OptionInfo& option = *symData->option;
    m->optionRoot = option.root ? option.root->root : std::string();
    m->expiration = option.expiry;
    m->putCall = symData->GetOptionSide();
    m->strike = option.strike;
    m->isCloseOption = r.closing;
  }
  m->symbol = symbol;
  m->requestTag = r.requestTag;
  if (HasOrderTag(tags, "1"))
    m->routeFlags[0] = 'P';
  else if (HasOrderTag(tags, "2"))
    m->routeFlags[0] = 'A';
  if (side == 'T' && shortConfirmRequired && !(r.shortConfirmation == 'Y' && !r.shortComment.empty()))
    return refuse(OrderError::NO_SYMBOL, "OrderError::NO_SHORT_AFFIRMATION",
                  "Must confirm and enter comments for Short Order Confirmation.");
  if (route.empty()) route = "SNET";
  if (!external) {
    if (S.inExclusionList(route))
      return refuse(OrderError::MM_IN_EXCLUSION_LIST, "OrderError::MM_IN_EXCLUSION_LIST",
                    "Order to " + route + " rejected by exclusion list");
    if (kind != 1 && shares % 100 != 0 && S.evenLotOnly(route)) {
      if (shares < 100)
        return refuse(OrderError::CANNOT_PLACE_ODD_LOTS, "OrderError::CANNOT_PLACE_ODD_LOTS_ON_" + route,
                      route + " does not accept odd-lot orders.");
      // Cut to whole lots, and say so: the user asked for more than goes out.
      int32_t whole = shares / 100 * 100;
      std::string text = route + " does not accept odd-lot orders: " + symbol + " " + std::to_string(shares) +
                         " shares sent as " + std::to_string(whole);
      NotifyObservers(AccountMessages::MsgAccountMessage::Make(this, text, r.requester.get()));
      Log("Odd Lot", text);
      shares = whole;
    }
    if (hasX && !nyse && route == "SDOT")
      return refuse(OrderError::NO_SYMBOL, "OrderError::NO_SDOT-STOP_FOR_UNLISTED",
                    "Cannot Send SDOT Stops on non-NYSE stocks.");
  }
  if (plainStop && price == 0)
    return refuse(OrderError::NO_SYMBOL, "OrderError::MARKET-STOP", "Cannot send stops at market.");
  if (shares == 0) return refuse(OrderError::ZERO_SHARES_ORDERED, "OrderError::ZERO_SHARES_ORDERED", "");

  // Position and short check.
  position = GetOrCreatePosition(symData, &createdPosition)->second;
  const int64_t enterTime = r.enterTime ? r.enterTime : impl->Now();
  const int32_t projected = buy ? position->shares + position->pendingBuyShares + shares
                                : position->shares - position->pendingSellShares - shares;
  bool marketable = false;
  if (!buy && !shortAllowed && kind != 1 && projected < 0) {
    if (!external)
      return refuse(OrderError::INSUFFICIENT_SHARES, "OrderError::INSUFFICIENT_SHARES",
                    "Short orders not allowed in " + tradingTypeName + " accounts");
  } else if (!external) {
    if (price == 0) {
      marketable = true;
    } else if (r.quote) {
      if (std::optional<double> entry = S.bookEntry(*r.quote, RouteBookName(route), buy))
        marketable = buy ? price > *entry - 1e-8 : price < *entry + 1e-8;
    }
  }

  // Routing.
  if (!external) {
    if (HasOrderTag(tags, "D")) {
      contra = r.route;
      route = "AWAY";
      m->isAway = true;
      m->awayValue = r.awayValue;
    } else {
      const OrderRouter& router = *OrderRouter::Instance();
      const OrderRouter::StringMap& settings =
          !router.HasRoutes()
              ? router.noSettings
              : router.GetRoutes({{"SYM", symbol},
                                  {"EX", symData->exchange},
                                  {"MKT", route},
                                  {"MKTSTAT",
                                   std::string(1, Environment().marketStatus ? Environment().marketStatus() : 'F')},
                                  {"MKTABLE", marketable ? "1" : "0"}});
      if (settings.empty()) {
        if (hash == std::string::npos) {
          auto [market, mappedContra] =
              MapMarketAndContra(symbol, route, price, r.quote.get(), r.bid, r.ask, nyse, symData->exchange, side,
                                 tags, timeInForce == kTifGoodTillCanceled);
          route = market;
          contra = mappedContra;
        }
      } else {
        auto reject = settings.find("Reject");
        if (reject != settings.end()) return refuse(OrderError::ROUTING_REJECTION, "ROUTING_REJECTION", reject->second);
        auto market = settings.find("Market");
        if (market != settings.end()) route = market->second;
        auto c = settings.find("Contra");
        if (c != settings.end()) contra = c->second;
      }
    }
    if (HasOrderTag(tags, "M") || HasOrderTag(tags, "O") || HasOrderTag(tags, "c")) timeInForce = kTifDay;
  }
  const int32_t orderNumber = ++nextOrderId;
  takenNumber = orderNumber;

  // Buying power and option level (what-if).
  std::shared_ptr<BPModel> model = impl->bpModel;
  std::shared_ptr<BPModel> fork = model->Fork();
  fork->AddOrder(buy, shares, orderNumber, symData, r.bid, r.ask, modelPrice);
  const std::string underlier = symData->UnderlierOrSelf();
  BPModel::ContractFigures figures = fork->UnderlierContracts(underlier);
  bool exceeds = fork->ExceedsOptionLevel(underlier);
  if (exceeds) {
    fork->RehedgeUnderlier(underlier);
    figures = fork->UnderlierContracts(underlier);
    exceeds = fork->ExceedsOptionLevel(underlier);
  }
  const double before = model->InUseFigure();
  const double after = fork->InUseFigure();
  const double available = GetBuyingPower()[0];
  bool sufficient = true;
  double additional = 0;
  if (after - before > 1e-8) {
    additional = after - before;
    if (std::abs(additional) >= 1e-8) sufficient = available > after - 1e-8;
  }
  {
    std::string text;
    text.reserve(176);
    if (external) text = "External Order\n";
    if (this->kind != 2) AppendBPCheckText(text, sufficient, additional, available - before, exceeds, figures);
    Log("BP Check", text);
  }
  if (!external && (exceeds || !sufficient)) {
    const std::string amount = std::string(buy ? "buy" : "sell") + " " + std::to_string(shares) + " " + symbol;
    if (exceeds)
      return refuse(OrderError::TRADINGMONITOR_BLOCKED_ORDER, "OrderError::TRADINGMONITOR_BLOCKED_ORDER",
                    "Insufficient options trading level to " + amount);
    return refuse(OrderError::BUYING_POWER_EXCEEDED, "OrderError::BUYING_POWER_EXCEEDED",
                  "Cannot exceed buying power to " + amount);
  }
  m->market = route;
  m->contra = contra;

  // Own crossing.
  const int32_t opposite = buy ? position->pendingSellShares : position->pendingBuyShares;
  const bool skipCrossing = external || S.ignoreCrossedOrders() || (IsTestSymbol(symbol) && S.testStockStats()) ||
                            opposite == 0 || OutsideCrossing(tags);
  if (!skipCrossing) {
    const int64_t now = impl->Now();
    std::vector<std::shared_ptr<Order>> working(position->activeOrders.begin(), position->activeOrders.end());
    for (const std::shared_ptr<Order>& o : working) {
      if (!o || IsBuyLikeSide(o->side) == buy || OutsideCrossing(o->orderType)) continue;
      bool crosses = price == 0 || o->isMarket || (buy ? o->price <= price + 1e-8 : o->price >= price - 1e-8);
      if (!crosses) continue;
      if (o->cancelPending && now - o->cancelTime > 5 * plat::kTicksPerSecond) continue;
      if (!S.autoCancelCrossedOrders())
        return refuse(OrderError::OWN_CROSSING, "OrderError::OWN_CROSSING",
                      std::string("You cannot cross your own ") + (buy ? "offer" : "bid"));
      CancelOrder(o, cancel_crossed, now);
    }
  }
  {
    double visibleBid = r.bid;
    if (r.quote) visibleBid = std::max(S.visibleBid(*r.quote), r.bid);
    std::string text;
    text.reserve(64 + route.size() + contra.size());
    text += " Market:";
    text += route;
    text += " Contra:";
    text += contra;
    text += " Price:";
    AppendFixed(text, price, 2, 4);
    text += " Bid:";
    AppendFixed(text, r.bid, 2, 4);
    text += " VisBid:";
    AppendFixed(text, visibleBid, 2, 4);
    Log("Calculating Order Category", text);
  }
  char shortConfirmation = r.shortConfirmation;
  if (kind == 1) shortConfirmation = ' ';
  if (this->kind != 2 && fork->InUseFigure() > available * 0.89999999)
    NotifyObservers(AccountMessages::MsgAccountMessage::Make(this, "90% of buying power reached", r.requester.get()));

  // Request fields and repricing.
  m->isMarketable = marketable;
  m->shares = shares;
  m->displayShares = r.displaySize;
  m->side = side;
  double rounded = price;
  RoundSymbolPrice(*symData, HasOrderTag(tags, "D"), buy, price, &rounded, nullptr);
  if (!external && r.referencePrice > 0 && price > 0) {
    double repriced = 0;
    if (buy && rounded > r.referencePrice - 1e-8 && rounded < r.bidLimit + 1e-8)
      repriced = RoundToFraction(r.referencePrice - 0.01 - 1e-8, 100, kRoundUp);
    else if (!buy && rounded > r.askLimit - 1e-8 && rounded < r.referencePrice + 1e-8)
      repriced = RoundToFraction(r.referencePrice + 0.01 + 1e-8, 100, kRoundDown);
    if (repriced > 0) {
      rounded = repriced;
      NotifyObservers(AccountMessages::MsgOrderRepriced::Make(repriced));
    }
  }
  price = rounded;
  m->price = price;
  m->displayFlag = r.displayFlag;
  m->timeInForce = timeInForce;
  m->marginGroup = marginGroup;
  m->routeFlag = routeFlag;
  m->bid = r.bid;
  m->ask = r.ask;
  m->typeCode = OrderTypeLetter(tags, route, price);
  if (m->typeCode) {
    m->hasTypeBlock = true;
    if (m->typeCode == 'R') {
      m->typePrice2 = r.stopPrice;
      m->price = 0;
    } else if (m->typeCode == 'A') {
      m->typePrice2 = r.stopPrice;
    } else if (hasX) {
      m->typePrice = r.stopPrice;
    }
  }
  m->typeLetters = tags;
  m->shortAffirmation = shortConfirmation;
  m->shortComment = r.shortComment;
  m->hasShortComment = side == 'T' && shortConfirmation != ' ';
  m->isMarket = price == 0;

  // Trading monitor and booking.
  if (!external && tradingMonitor) {
    TradingMonitor::Refusal refusal =
        tradingMonitor->CheckOrder(position, r.quote, side, checkPrice, shares, tags, r.bid, r.ask);
    if (refusal.code != 0) return refuse(refusal.code, refusal.text, refusal.text);
  }
  m->linkId = this->kind == 2 || !r.link ? 0 : r.link->linkId;
  m->linkAccount = external || !r.link || !r.link->logonAccount ? name : r.link->logonAccount->name;
  m->referenceId = orderNumber;
  if (!external) {
    // A field wider than its column would go out cut: refuse before anything is booked.
    std::string record, cut;
    if (!ExecutorWire::WriteCreateOrder(*m, false, record, &cut))
      return refuse(OrderError::NO_SYMBOL, "OrderError::FIELD_TOO_WIDE",
                    "Order " + cut + " does not fit the order record");
  }
  // The order is taken: the checked fork becomes the account's model.
  fork->Commit();
  LogModelAfterOrder(orderNumber, symbol, underlier);
  fork.reset();

  OrderArgs args;
  args.account = this;
  args.orderId = orderNumber;
  args.symData = symData;
  args.symbol = symbol;
  args.shares = shares;
  args.price = price;
  args.enterTime = enterTime;
  args.timeInForce = timeInForce;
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
  auto order = std::make_shared<Order>(args);
  order->linkId = m->linkId;
  order->shortConfirmation = r.shortConfirmation;  // carried by an order that replaces it
  m->order = order;
  out = order;
  AddOrderByOrderId(order);
  if (order->legs.empty()) position->AddActiveOrder(order);
  if (order->hasExpiry) {
    timedOrders.insert(order);
    impl->timedOrdersJob.ScheduleAfter(plat::kTicksPerSecond);
  }
  UpdatePendingShares(symbol, side, shares, hasX, r.closing);

  NotifyObservers(NBPtr::buffer_ptr(request));
  if (external) {
    NBPtr::buffer_ptr sent = MakeMessage<MsgRspOrderReceived>();
    if (sent) {
      auto* reply = EditMessage<MsgRspOrderReceived>(sent);
      reply->Rekey(name);
      reply->account = name;
      reply->enterTime = impl->Now();
      reply->text = symbol;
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
      OnOrderReceived(*reply, checkPrice, checkPrice, r.symData);  // at once: not behind the intake
    }
  } else {
    int32_t& tif = m->timeInForce;
    if (tif != 0 && (route == "SIZE" || contra == "SIZE")) tif = kTifDay;
    if (tif != kTifGoodTillClose) {
      const bool peg = m->typeCode == 'A' || HasOrderTag(tags, "P") || HasOrderTag(tags, "Q");
      if ((hasX && tif != kTifGoodTillCanceled) || peg || HasOrderTag(tags, "DP") || HasOrderTag(tags, "M") ||
          HasOrderTag(tags, "O") || HasOrderTag(tags, "c"))
        tif = kTifDay;
      else if ((tif >= 28800 && tif <= 99995) || tif >= kTifDay)
        tif = kTifDay;
    }
    const bool queued = buy ? r.closing != 0 && position->MustQueueOrder(true, hasX)
                            : side != 'T' && position->MustQueueOrder(false, hasX);
    if (S.ssmQueuedOrders() && S.shortSaleManagement() && queued)
      order->LinkToPositionQueue(request);
    else
      r.link->SendOrderOnWriteAccess(request);
  }
  if (r.quote) {
    const AccountEnvironment& env = Environment();
    if (env.log)
      env.log("Quote", S.quoteDump(*r.quote));
    else
      AppLog("Quote", S.quoteDump(*r.quote));
  }
  if (!external) {
    NBPtr::buffer_ptr change = AccountMessages::MsgOrderChange::Create(1, order, position, baseBP);
    if (r.messageOut)
      *r.messageOut = std::move(change);
    else
      NotifyObservers(std::move(change));
  }
  return OrderError::NONE;
}

// A multi-leg order tried on a fork of the account's model (committed by the caller when the
// order is taken), or, when it replaces a working order, on a clone without that order.
namespace account_replies {

LegsCheck CheckOrderLegs(Account& account, double quantity, const std::vector<ModelOrderLeg>& legs,
                         int32_t orderNumber, const std::shared_ptr<const SymData>& underlier, int32_t replacedOrder) {
  LegsCheck check;
  const std::shared_ptr<BPModel>& model = account.impl->bpModel;
  if (!model || legs.empty()) return check;
  std::shared_ptr<BPModel> tried;
  if (replacedOrder != 0) {
    tried = model->Clone();
    tried->RemoveOrder(replacedOrder);
  } else {
    tried = model->Fork();
  }
  tried->AddOrderLegs(quantity, legs, orderNumber, underlier);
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
  if (after - before > 1e-8) {
    check.required = after - before;
    check.sufficient = check.available > after - 1e-8;
  }
  check.text = BPCheckText(check.sufficient, check.required, check.available - before, check.exceeds, check.figures);
  account.Log("BP Check", check.text);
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
    line.append(digits, std::to_chars(digits, digits + sizeof digits, orderNumber).ptr);
    line += ' ';
    line += symbol;
    line += ", in use ";
    line += TwoDecimalText(model->RequirementInUse());
    LogToFile("Current Model", line);
  }
  const int64_t now = impl->Now();
  auto [last, first] = wholeModelLoggedAt.try_emplace(underlier, now);
  if (!first && now - last->second < kWholeModelLogInterval) return;
  last->second = now;
  LogToFile("Current Model", model->ToString(underlier));
}
