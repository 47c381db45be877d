/*
 * Splits a share total into immediate-or-cancel orders against the displayed liquidity of a quote,
 * best price first. Iterate merges two walks, one over the quote's market maker list and one over
 * the direct ECN books, keeping one candidate of each and sending the better through SendTo,
 * SendOrder and Submit. OnOrderSent reports each slice back, so that GetRemainingShares and
 * GetSharesAt steer the next choice. The repeating iterator keeps running sums for the whole set
 * and for each price level, plus excluded prices; the pending iterator collects orders instead of
 * sending them. Settings are shared by all iterators and refreshed from the quote's host. The last
 * functions find or create the quote selection of a window group.
 */
#include "Business/accounts/EcnOrderIterator.h"

#include <algorithm>
#include <cmath>

#include "Business/accounts/Account.h"
#include "Business/accounts/PendingOrder.h"
#include "Business/accounts/SupervisorRegistry.h"
#include "Business/marketdata/GlobalQuoteData.h"
#include "Business/marketdata/Quote.h"
#include "Business/marketdata/QuoteSelection.h"
#include "Business/orders/Order.h"
#include "config/QVConfig.h"
#include "config/QVConfigQuotes.h"
#include "config/QVConfigTrading.h"
#include "runtime/PriceGrid.h"
#include "runtime/PriceTolerance.h"
#include "runtime/TextHelpers.h"

using nbui::frame::Group;

using nborders::Order;
using nborders::smart;
using nbconfig::QVConfig;
using nbconfig::QVConfigQuotes;
using nbrt::FormatFixed2;
using nbrt::kPriceTolerance;

using nbmarketdata::GlobalQuoteData;
using nbmarketdata::MMQuote;
using nbmarketdata::MMQuoteList;
using nbmarketdata::Quote;
using nbmarketdata::QuoteSelection;

namespace nbaccounts {

namespace {

// Result codes that, on an ECN send, set the refused mark and so can make Iterate end with false;
// both ends of the range 4 to 8 are included.
bool IsPassEndingCode(int32_t code) { return (code >= 4 && code <= 8) || code == 21 || code == 26; }

std::string IteratorPriceText(double price) {
  std::string s;
  FormatFixed2(s, price);
  return s;
}

}  // namespace

EcnIteratorSettings& EcnIteratorSettings::Instance() {
  static EcnIteratorSettings settings;
  return settings;
}

void EcnIteratorSettings::Load(QVConfig& config, nbmarketdata::MarketDataHost& host) {
  ticksPerDollarBelow10 = QVConfig::priceDenominatorBelow10.load(std::memory_order_relaxed);
  ticksPerDollarFrom10 = QVConfig::priceDenominatorFrom10.load(std::memory_order_relaxed);
  // Without a quote configuration the previous market list stays in force.
  if (QVConfigQuotes* quotes = config.Quotes())
    marketList = std::set<std::string>(quotes->NyseInsideMPs.value.begin(), quotes->NyseInsideMPs.value.end());
  preferredMarkets = config.Trading().DefaultMarketPreference.value;
  followQuoteData = true;
  // Forgetting the last record makes the Sync below apply the host's current one even if it is the
  // same object as before.
  seen_.reset();
  Sync(host);
}

void EcnIteratorSettings::Apply(const GlobalQuoteData& record) {
  firstMarkets = std::set<std::string>(record.houseIds.begin(), record.houseIds.end());
  ecns = std::set<std::string>(record.preferredIds.begin(), record.preferredIds.end());
  // The house ids serve twice: as the first markets and as the markets for which SendToMarket will
  // not fall back on SOES.
  neverSoes = firstMarkets;
  soesWhileOff = std::set<std::string>(record.extendedSessionIds.begin(), record.extendedSessionIds.end());
  // Bars nothing alone: SendToMarket combines it with soesWhileOff, so a market in that set is
  // refused SOES only while the switch is on.
  soesSwitch = record.preferredOnly;
  neverTaken = std::set<std::string>(record.excludedIds.begin(), record.excludedIds.end());
}

EcnIteratorSettings& EcnIteratorSettings::Sync(nbmarketdata::MarketDataHost& host) {
  if (!followQuoteData) return *this;
  std::shared_ptr<const GlobalQuoteData> current = host.Quotes().QuoteData();
  // Records are compared by address, so a change is noticed when the host hands out a new object.
  // Keeping seen_ alive also prevents a new record from reusing the old address. With no record
  // the settings stay as they are.
  if (current && current != seen_) {
    Apply(*current);
    seen_ = std::move(current);
  }
  return *this;
}

double EcnIteratorSettings::Tick(double price) const {
  const double a = std::fabs(price);
  const int32_t ticks = PriceGrid::IsSubDollar(a) ? PriceGrid::kSubDollarTicks
                        : a < 10                     ? ticksPerDollarBelow10
                                                     : ticksPerDollarFrom10;
  // With 100 ticks to the dollar this gives 0.01 plus the tolerance, so a price exactly one tick
  // away still falls inside a bound built from it. The lower limit of 1 keeps a zero setting from
  // dividing by zero.
  return 1.0 / std::max(ticks, 1) + kPriceTolerance;
}

// ---- the walk and the sending ---------------------------------------------------------------

EcnOrderIterator::EcnOrderIterator(Account* account, std::shared_ptr<Quote> quote, double limitPrice, int32_t shares,
                                   bool buy, std::set<std::string> allowedMarkets,
                                   const std::set<std::string>& listedSymbolMarkets, std::string orderText,
                                   int32_t soesAllowed, int32_t minimumSize)
    : account_(account),
      quote_(std::move(quote)),
      limitPrice_(limitPrice),
      shares_(shares),
      minimumSize_(minimumSize),
      buy_(buy),
      allowed_(std::move(allowedMarkets)),
      orderText_(std::move(orderText)),
      soesAllowed_(soesAllowed) {
  // Must come before marketList and the other settings are used, so that the walk starts from the
  // host's current record.
  if (quote_) EcnIteratorSettings::Instance().Sync(quote_->Host());
  if (quote_ && quote_->listed) {
    // A listed symbol switches SOES off and gets a second set of markets: those handed in, plus
    // the configured ones that are also allowed. For other symbols listed_ stays empty.
    soesAllowed_ = 0;
    listed_ = listedSymbolMarkets;
    for (const auto& m : EcnIteratorSettings::Instance().marketList)
      if (allowed_.count(m)) listed_.insert(m);
  }
}

bool EcnOrderIterator::MarketOpen() const {
  // A missing account or an unknown status is treated as 'F' and therefore counts as open.
  const char status = account_ ? account_->Services().MarketStatus().value_or('F') : 'F';
  return status == 'F' || status == 'I';
}

std::vector<EcnOrderIterator::EcnEntry> EcnOrderIterator::EcnSide() const {
  std::vector<EcnEntry> book;
  if (!quote_ || !quote_->detail) return book;
  for (const auto& [market, b] : quote_->detail->directBooks) {
    if (!b) continue;
    // A buyer takes from the ask levels, a seller from the bid levels. A level whose own price is
    // 0 is entered at its key in the map.
    const auto& levels = buy_ ? b->askLevels : b->bidLevels;
    // Direct book levels hold shares whatever the book's lot setting.
    for (const auto& [price, level] : levels)
      if (level.size > 0) book.push_back({level.price != 0 ? level.price : price, level.size, market});
  }
  // Best first; at an equal price the markets in name order.
  std::stable_sort(book.begin(), book.end(), [this](const EcnEntry& a, const EcnEntry& b) {
    if (std::fabs(a.price - b.price) > kPriceTolerance) return Better(a.price, b.price);
    return a.market < b.market;
  });
  return book;
}

// Leaves position on the entry it returns, so the caller must step past that entry before asking
// for the next; otherwise it would be offered again.
bool EcnOrderIterator::NextBookEntry(MMQuoteList::const_iterator& position, MMQuoteList::const_iterator end,
                                     double bound, Candidate& out) {
  out.valid = false;
  const double inside = buy_ ? quote_->ask : quote_->bid;
  for (; position != end; ++position) {
    const MMQuote& e = *position;
    // The list runs from best to worst, so the first entry past the bound ends the walk. Buying at
    // 20.00 with a 0.01 tick, an entry at 20.01 is only skipped by the limit test below, while
    // 20.02 stops the loop.
    if (buy_ ? e.price > bound : e.price < bound) return false;
    // A market known only through listed_ qualifies while it quotes the inside price or better; an
    // allowed one qualifies at any price that passes the limit.
    if (!allowed_.count(e.mmid) && !(listed_.count(e.mmid) && AtOrBetter(e.price, inside))) continue;
    if (!AtOrBetter(e.price, limitPrice_) || IsExcluded(e.mmid, e.price)) continue;
    // Mend: an entry made from a direct book the ECN walk takes is passed over; offered by both
    // walks, its shares would be sent for twice.
    if (e.marked && quote_->detail && quote_->detail->directBooks.count(e.mmid)) continue;
    // Shares of our own still active at that level are taken off: 5 lots with 200 shares working
    // there leave 300.
    const int available = e.lots * 100 - GetSharesAt(e.mmid, e.price);  // size is in shares, lots in round lots
    if (available < 1) continue;
    const int size = RoundSize(available, e.mmid);
    if (size > 0) {
      out = {e.mmid, e.price, available, size, true};
      return true;
    }
  }
  return false;
}

// Works like NextBookEntry with cursor as the position. totals must live as long as the cursor,
// since it carries each market's unsent shares from one level to the next.
bool EcnOrderIterator::NextEcnEntry(const std::vector<EcnEntry>& book, size_t& cursor, const std::string& only,
                                    std::map<std::string, int>& totals, Candidate& out) {
  out.valid = false;
  for (; cursor < book.size(); ++cursor) {
    const EcnEntry& e = book[cursor];
    if ((!only.empty() && e.market != only) || !allowed_.count(e.market)) continue;
    if (!AtOrBetter(e.price, limitPrice_)) return false;
    if (IsExcluded(e.market, e.price)) continue;
    int& total = totals[e.market];
    // Shares too few to send add to the market's next level. With 1000 remaining, 50 shares at
    // 20.00 round to 0 in most markets; 400 more at 20.01 make 450, offered as 400 at 20.01.
    total += e.size - GetSharesAt(e.market, e.price);
    if (total < 1) return false;
    const int size = RoundSize(total, e.market);
    if (size > 0) {
      out = {e.market, e.price, total, size, true};
      return true;
    }
  }
  return false;
}

SendResults EcnOrderIterator::SendOrder(const std::string& market, double price, int32_t shares, char side,
                                        const std::string& text) {
  // An empty result means no accepted order to SendTo, which ends the caller's pass.
  if (!quote_) return {};
  OrderRequest r;
  r.link = account_ ? account_->CurrentLink() : nullptr;
  r.symbol = quote_->symbol;
  r.route = market;
  r.price = price;
  // The quote's bid and ask are copied into the request twice, as the current prices and as the
  // limits.
  r.bid = r.bidLimit = quote_->bid;
  r.ask = r.askLimit = quote_->ask;
  r.shares = shares;
  r.side = side;
  r.timeInForce = 0;  // immediate or cancel
  r.displayFlag = 'Y';
  r.tags = text;
  r.quote = quote_;
  r.symData = quote_->symData;
  r.text1 = r.text2 = "Unset";
  return Submit(r);
}

SendResults EcnOrderIterator::Submit(const OrderRequest& request) {
  // A sender, when set, replaces the account altogether; with neither, the result is empty.
  if (sender) return sender(request);
  return account_ ? account_->SendOrder(request) : SendResults();
}

// Returns how many results were accepted. One request may yield several orders, and each is
// reported through OnOrderSent with its own share count.
int EcnOrderIterator::SendTo(const Candidate& c, bool ecn, bool& refused) {
  int accepted = 0;
  for (auto& [code, order] : SendOrder(c.market, c.price, c.size, buy_ ? 'B' : 'S', orderText_)) {
    // A code of 0 without an order counts only where HandsOutSlices allows it; the size asked for
    // then stands in for the order's shares.
    if (code == 0 && (order || HandsOutSlices())) {
      OnOrderSent(c.market, c.price, order ? order->shares : c.size, order);
      ++accepted;
    } else if (ecn && IsPassEndingCode(code)) {
      refused = true;
    }
  }
  return accepted;
}

bool EcnOrderIterator::Iterate() {
  // With nothing left to send, the answer tells whether orders are still working.
  if (GetRemainingShares() < 1) return GetActiveShares() > 0;
  if (!quote_) return false;
  const MMQuoteList& l2 = buy_ ? quote_->asks : quote_->bids;
  const double bound = l2.empty() ? (buy_ ? 0 : 999999999)
                                  : limitPrice_ + (buy_ ? 1 : -1) * EcnIteratorSettings::Instance().Tick(l2.front().price);
  auto position = l2.cbegin();
  Candidate mm, ecn;
  NextBookEntry(position, l2.cend(), bound, mm);
  const std::vector<EcnEntry> book = EcnSide();
  size_t cursor = 0;
  std::map<std::string, int> totals;
  NextEcnEntry(book, cursor, {}, totals, ecn);
  bool refused = false;
  for (;;) {
    if (!mm.valid && !ecn.valid) {
      // Both walks are exhausted but shares remain: SOES gets one try at the Nasdaq price, for the
      // size shown there less what is already working under that route.
      if (SoesAllowed() && MarketOpen()) {
        const double price = buy_ ? quote_->nasdaqAsk : quote_->nasdaqBid;
        const int size = RoundSize(quote_->SizeAtOrBetter({}, !buy_, price) - GetSharesAt("SOES", price), "SOES");
        return SendToMarket("SOES", price, size);
      }
      // True here means that the walk came to its end without a refusal, not that anything was
      // sent.
      return !refused;
    }
    // At equal prices the ECN goes first: with both at 20.01, AtOrBetter holds and the direct book
    // is used.
    const bool toEcn = ecn.valid && (!mm.valid || AtOrBetter(ecn.price, mm.price));
    // A reference into mm or ecn, so it must not be read once the next candidate has been fetched
    // below.
    const Candidate& c = toEcn ? ecn : mm;
    const int before = GetRemainingShares();
    bool ended = false;
    const int accepted = SendTo(c, toEcn, ended);
    if (toEcn && ended) refused = true;
    // Nothing accepted ends the pass, so the same candidate is not tried over and over.
    if (accepted == 0) return false;
    if (toEcn) {
      // Charges the market with what the send really used: from 1000 remaining down to 700 takes
      // 300 off its total.
      totals[ecn.market] -= before - GetRemainingShares();
      ++cursor;
      NextEcnEntry(book, cursor, {}, totals, ecn);
      if (mm.valid) {
        // The waiting candidate was sized before this send. With 500 available and remaining down
        // from 500 to 200, its size must shrink from 500 to 200; one that rounds to 0 drops out.
        mm.size = RoundSize(mm.available, mm.market);
        mm.valid = mm.size > 0;
      }
    } else {
      ++position;
      NextBookEntry(position, l2.cend(), bound, mm);
      if (ecn.valid) {
        ecn.size = RoundSize(ecn.available, ecn.market);
        ecn.valid = ecn.size > 0;
      }
    }
    if (GetRemainingShares() < 1) return true;
  }
}

bool EcnOrderIterator::IterateMarket(const std::string& market) {
  if (GetRemainingShares() < 1) return GetActiveShares() > 0;
  // A market that is not allowed leaves nothing to do here, which is reported as true rather than
  // as a failure.
  if (!market.empty() && !allowed_.count(market)) return true;
  const std::vector<EcnEntry> book = EcnSide();
  size_t cursor = 0;
  std::map<std::string, int> totals;
  Candidate c;
  bool any = false;
  // The ECN walk alone, with no market makers and no SOES. An empty market name lets through all
  // allowed markets.
  while (NextEcnEntry(book, cursor, market, totals, c)) {
    const int before = GetRemainingShares();
    bool ended = false;
    if (SendTo(c, true, ended) == 0) return false;
    any = true;
    totals[c.market] -= before - GetRemainingShares();
    ++cursor;
    if (GetRemainingShares() < 1) return true;
  }
  return any;
}

bool EcnOrderIterator::SendToMarket(const std::string& market, double price, int32_t shares) {
  if (GetRemainingShares() < 1) return GetActiveShares() > 0;
  if (!quote_) return false;
  const bool listed = listed_.count(market) != 0;
  // An allowed or listed market is its own route; for others SOES stands in if the settings
  // permit. From here on, exclusions, working shares and rounding go by the route, not by the
  // market asked for.
  std::string route;
  if (allowed_.count(market) || listed) {
    route = market;
  } else {
    const EcnIteratorSettings& s = EcnIteratorSettings::Instance().Sync(quote_->Host());
    const bool barred = s.neverSoes.count(market) || (s.soesWhileOff.count(market) && s.soesSwitch);
    if (!SoesAllowed() || !MarketOpen() || barred) return false;
    route = "SOES";
  }
  // A listed market quoting worse than the inside is passed over without counting as a failure.
  if (listed && !AtOrBetter(price, buy_ ? quote_->ask : quote_->bid)) return true;
  if (!AtOrBetter(price, limitPrice_)) return false;
  if (IsExcluded(route, limitPrice_)) return true;
  const int available = shares - GetSharesAt(route, price);
  if (available < 1) return false;
  const int size = RoundSize(available, route);
  if (size < 1) return true;
  bool ended = false;
  return SendTo({route, price, available, size, true}, false, ended) > 0;
}

// Turns the shares on offer into an order size that suits the market and what remains to be sent;
// 0 means that this offer is to be skipped.
int EcnOrderIterator::RoundSize(int wanted, const std::string& market) const {
  const int remaining = GetRemainingShares();
  int size = 0;
  const bool nyse = market == "NYSE";
  if (nyse) {
    if (wanted < 200) return 0;
    // The whole rest goes in one order, odd lot included: 1050 remaining against 2000 wanted gives
    // 1050. The cap of 1000 further down is not applied to this case.
    if (remaining < 1099 && wanted >= remaining) size = remaining;
  }
  if (size == 0) {
    if (market == "SOES") {
      size = std::min(wanted, remaining);
    } else {
      const int odd = remaining % 100;
      const int most = std::min(wanted, remaining);
      if ((odd > 0 && wanted % 100 > 0) || market == "ISLD" || market == "NSDQ") {
        // Sends the odd part early so that round lots are left. With 350 remaining and 270 wanted,
        // odd is 50 and the size 270 - 20 = 250, leaving 100. With 120 wanted, 20 is below 50, so
        // just the 50 go and 300 are left.
        size = most - 100 < odd ? odd : most - (most - odd) % 100;
      } else {
        // Whole lots while more lots remain than are offered: 1000 remaining and 450 wanted give
        // 400. Otherwise the rest is sent complete, so 350 remaining and 400 wanted give 350.
        size = remaining / 100 > wanted / 100 ? wanted / 100 * 100 : remaining;
      }
      if (nyse) size = std::min(size, 1000);
    }
  }
  // Lifts a small size to the minimum, but not beyond the rest: 100 with a minimum of 300 becomes
  // 300, or 200 if only 200 remain. A size of 0 stays 0.
  if (size > 0 && size < minimumSize_) size = std::min(minimumSize_, remaining);
  return size;
}

// ---- the order sums ------------------------------------------------------------------------

void EcnOrderSet::Add(const std::shared_ptr<Order>& order, const std::string& market) {
  // Keyed by the order's address, which the shared pointer in the entry keeps valid. Adding an
  // order again changes nothing, so its recorded figures survive.
  auto [it, added] = orders.try_emplace(order.get());
  if (!added) return;
  it->second.order = order;
  it->second.market = market;
}

bool EcnOrderSet::Update(const std::shared_ptr<Order>& order) {
  auto it = orders.find(order.get());
  if (it == orders.end()) return false;
  Entry& e = it->second;
  // Adds only the change since the last call, so repeated notices do no harm. An order going from
  // 500 active to 200 with 300 executed moves the sums by -300 and +300; the same notice again
  // moves them by 0.
  active += order->activeShares - e.active;
  executed += order->executedShares - e.executed;
  amount0 += order->executedAmount[0] - e.amount0;
  amount1 += order->executedAmount[1] - e.amount1;
  e.active = order->activeShares;
  e.executed = order->executedShares;
  e.amount0 = order->executedAmount[0];
  e.amount1 = order->executedAmount[1];
  return true;
}

double RepeatingEcnOrderIterator::GetAveragePrice() const {
  // The absolute value makes the price positive whichever sign the amounts carry: a total of -6003
  // over 300 shares gives 20.01. Before the first execution the average is 0.
  return set_.executed ? std::fabs(set_.amount0 + set_.amount1) / set_.executed : 0;
}

void RepeatingEcnOrderIterator::OnOrderSent(const std::string& market, double price, int32_t,
                                            const std::shared_ptr<Order>& order) {
  if (!order) return;
  // levelOf_ keeps the address of this level, so levels_ must be a container that does not move
  // its elements when others are added.
  EcnOrderSet& level = levels_[{market, price}];
  level.Add(order, market);
  // emplace reports whether the order is new, so each one is listed once, in sending order.
  if (levelOf_.emplace(order.get(), &level).second) sentOrder_.push_back(order.get());
  set_.Add(order, market);
  // Brings the sums up to date at once; the running pass then already sees these shares in
  // GetSharesAt.
  OnOrderChanged(order);
}

bool RepeatingEcnOrderIterator::OnOrderChanged(const std::shared_ptr<Order>& order) {
  // An order that this iterator did not send is turned away here, before the level is looked up.
  if (!set_.Update(order)) return false;
  auto it = levelOf_.find(order.get());
  if (it != levelOf_.end()) it->second->Update(order);
  return true;
}

int RepeatingEcnOrderIterator::GetSharesAt(const std::string& market, double price) const {
  // Starts the search just under the price, so a level stored with a tiny rounding difference is
  // still found; the test after it rejects a neighbour from another market or price.
  auto it = levels_.lower_bound({market, price - kPriceTolerance});
  if (it == levels_.end() || it->first.first != market || std::fabs(it->first.second - price) > kPriceTolerance)
    return 0;
  // Only active shares count: executed or cancelled ones no longer reduce what the level offers.
  return it->second.active;
}

void RepeatingEcnOrderIterator::CancelAll() {
  // One time is taken for the whole batch, so the cancels all carry the same moment.
  const int64_t now = SupervisorRegistry::Instance().Now();
  for (Order* sent : sentOrder_) {
    const auto& order = set_.orders.at(sent).order;
    if (order->activeShares > 0 && account_) account_->CancelOrder(order, smart, now);
  }
  // Set even when no order was active or there is no account.
  stopped_ = true;
}

// ---- exclusions ----------------------------------------------------------------------------

void RepeatingEcnOrderIterator::AddExclusion(const std::string& market, double price) {
  // An exclusion is recorded only for a level to which this iterator has sent an order.
  auto it = levels_.lower_bound({market, price - kPriceTolerance});
  if (it == levels_.end() || it->first.first != market || std::fabs(it->first.second - price) > kPriceTolerance)
    return;
  exclusions_[market].push_back(price);
}

void RepeatingEcnOrderIterator::RemoveExclusion(const std::string& market, double price) {
  auto it = exclusions_.find(market);
  if (it == exclusions_.end()) return;
  // Compares exactly, without the tolerance, and removes a single entry even if the price was
  // added twice.
  auto p = std::find(it->second.begin(), it->second.end(), price);
  if (p != it->second.end()) it->second.erase(p);
}

std::vector<double> RepeatingEcnOrderIterator::GetExclusions(const std::string& market) const {
  auto it = exclusions_.find(market);
  return it == exclusions_.end() ? std::vector<double>() : it->second;
}

bool RepeatingEcnOrderIterator::IsExcluded(const std::string& market, double price) {
  // An entry of -1 shuts the market out at any price. Other entries cover their own price and
  // better ones: for a buyer, 20.01 also excludes 20.00 but leaves 20.02 open.
  for (double p : exclusions_[market])
    if (p == -1 || std::fabs(p - price) <= kPriceTolerance || Better(price, p)) return true;
  return false;
}

void RepeatingEcnOrderIterator::PruneExclusions() {
  if (!quote_) return;
  // The iterator's own side of the quote, not the side it takes from: bids for a buyer.
  const MMQuoteList& own = buy_ ? quote_->bids : quote_->asks;
  if (own.empty()) return;
  const std::string& market = own.front().mmid;
  auto it = exclusions_.find(market);
  if (it == exclusions_.end() || it->second.empty()) return;
  auto& prices = it->second;
  prices.erase(std::remove_if(prices.begin(), prices.end(),
                              [&](double p) {
                                // An exclusion lasts while the market leading that side still
                                // quotes its price there. With that market bidding 20.00 and
                                // 19.98, an exclusion at 19.99 goes and one at 20.00 stays. Other
                                // markets' exclusions are not touched.
                                return std::none_of(own.begin(), own.end(), [&](const MMQuote& e) {
                                  return e.mmid == market && std::fabs(e.price - p) <= kPriceTolerance;
                                });
                              }),
               prices.end());
}

bool RepeatingEcnOrderIterator::DescribeField(int i, std::string& label, std::string& value) const {
  if (i < 0) return false;
  // One index runs over two lists: with three orders sent, 0 to 2 describe orders and 3 the first
  // market in exclusions_. False past the end tells the caller to stop.
  if (static_cast<size_t>(i) < sentOrder_.size()) {
    const Order& o = *set_.orders.at(sentOrder_[i]).order;
    label = std::to_string(o.key) + " - ";
    value = "Active:" + std::to_string(o.activeShares) + " Executed:" + std::to_string(o.executedShares) +
            " Canceled:" + std::to_string(o.canceledShares) + " Rejected:" + std::to_string(o.rejectedShares) +
            " Killed:" + std::to_string(o.killedShares) + " Original Price:" + IteratorPriceText(o.price);
    return true;
  }
  size_t j = static_cast<size_t>(i) - sentOrder_.size();
  if (j >= exclusions_.size()) return false;
  auto it = std::next(exclusions_.begin(), j);
  label = "Exclusion : ";
  value = it->first + " - ";
  for (double p : it->second) value += IteratorPriceText(p) + " ";
  return true;
}

bool FillEcnOrderIterator::DescribeField(int i, std::string& label, std::string& value) const {
  if (i != 1) return false;
  label = "Size : ";
  value = std::to_string(left_);
  return true;
}

// ---- pending fill orders -------------------------------------------------------------------

namespace OrderFactory {

SendResults PendingFillOrderIterator::SendOrder(const std::string& market, double price, int32_t shares, char side,
                                                const std::string& text) {
  // Nothing is sent: the slice is kept as a pending order. The result of code 0 with a null order
  // lets SendTo count it as accepted and go on with the next slice.
  orders.push_back(MakePendingOrder(quote_, account_, market, price, shares, side, 0, 'Y', 0, text, 0, ' ', {}, 0,
                                    "Unset", "Unset"));
  return {{0, nullptr}};
}

std::pair<std::vector<std::shared_ptr<PendingNormalOrder>>, int32_t> MakePendingFillOrders(
    Account* account, const std::shared_ptr<Quote>& quote, double price, int32_t shares, bool buy,
    const std::set<std::string>& allowedMarkets, const std::set<std::string>& listedSymbolMarkets,
    const std::string& text) {
  // The last two arguments pass 0 for soesAllowed and for the minimum size, so RoundSize lifts no
  // slice.
  PendingFillOrderIterator it(account, quote, price, shares, buy, allowedMarkets, listedSymbolMarkets, text, 0, 0);
  it.Iterate();
  // A single pass is made and its own result is not used; the second value tells the caller how
  // many shares found no place.
  return {std::move(it.orders), it.GetRemainingShares()};
}

}  // namespace OrderFactory

// ---- the quote selections of a window group ---------------------------------------------------

namespace {
constexpr const char* kQuoteSelectionKind = "QUOTESELECTION";
}

GroupObjectStore& GroupObjectStore::Instance() {
  static GroupObjectStore store;
  return store;
}

std::shared_ptr<QuoteSelection> FindQuoteSelection(const std::shared_ptr<Group>& group, const std::string& symbol) {
  const GroupObjectStore& store = GroupObjectStore::Instance();
  // Without a group, or before the find hook has been set, there is nothing to look in.
  if (!group || !store.find) return nullptr;
  // Only quote selections are kept under this kind.
  return std::static_pointer_cast<QuoteSelection>(store.find(group, kQuoteSelectionKind, symbol));
}

std::shared_ptr<QuoteSelection> GetQuoteSelection(const std::shared_ptr<Group>& group, const std::string& symbol) {
  // Looking first keeps one selection for a group and symbol, shared by those who ask for it.
  if (auto found = FindQuoteSelection(group, symbol)) return found;
  const GroupObjectStore& store = GroupObjectStore::Instance();
  // Nothing is made that could not be stored, since the next call would not find it and would
  // create another.
  if (!group || !store.store) return nullptr;
  // Letting the last holder go releases the selection (its last announcement).
  std::shared_ptr<QuoteSelection> made(new QuoteSelection(group, symbol, store.marketDataOf ? store.marketDataOf(group) : nullptr), [](QuoteSelection* s) {
    s->Release();
    delete s;
  });
  // Kind and symbol must be the same as in FindQuoteSelection, whose cast relies on what is stored
  // under this kind.
  store.store(group, kQuoteSelectionKind, symbol, made);
  return made;
}

}  // namespace nbaccounts
