/*
 * Turns one list command and a group of symbols into orders. Add puts a symbol's order in ready
 * when a quote or market data is at hand, otherwise in pending with a subscription, and
 * OnSymbolData moves it on when the answer comes. SendOrders does its work only after Send has
 * been called and once pending is empty: it refuses incomplete orders, asks for confirmation if
 * that is on, places the rest and logs them. Success, refusal, timeout and a lost connection all
 * end in Finalize, which detaches the launcher and posts its removal from the registry that keeps
 * it alive.
 */
#include "ui/watchlist/ListCommandLauncher.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "Business/accounts/Account.h"
#include "Business/accounts/AccountImpl.h"
#include "Business/accounts/BPModel.h"
#include "Business/accounts/PendingOrder.h"
#include "Business/accounts/Position.h"
#include "Business/alerts/MessageLog.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/marketdata/Quote.h"
#include "Business/marketdata/QuoteRegistry.h"
#include "Business/orderentry/OrderEntryRecords.h"
#include "Business/orders/BPAmount.h"
#include "Business/orders/SymData.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/secmaster/MarketData.h"
#include "Business/accounts/AccountLink.h"
#include "config/QVConfig.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTrading.h"
#include "net/InternalMessages.h"
#include "net/Service.h"
#include "platform/core/Clock.h"
#include "platform/gui/WinThread.h"
#include "runtime/PriceTolerance.h"
#include "runtime/TimeZoneInfo.h"
#include "ui/frame/base/WindowContext.h"
#include "ui/grid/rowlayout/OrderPopulaters.h"
#include "ui/orderentry/LOEOrderConfirm.h"
#include "ui/orderentry/OrderEntrySend.h"

using nbconfig::ConfigHandle;
using nbrt::Message;

using nbaccounts::Account;
using nbaccounts::AccountLink;
using nbaccounts::AppendBracketTag;
using nbaccounts::BPModel;
using nbaccounts::OrderRequest;
using nbaccounts::Position;
using nborders::IsBuySide;
using nborders::SymData;
using nborders::SymbolDataTable;

using nbui::grid::ResolvePrice;
using nbconfig::LOECommand;
using nbconfig::PriceBaseName;
using nbconfig::QVConfig;
using nbconfig::WatchlistItem;
using nbconfig::WatchlistQuotePrices;
using plat::AfxGetMainWnd;
using plat::IDOK;
namespace QuoteMessages = nbquotes::QuoteMessages;
namespace InternalMessages = nbnet::InternalMessages;
using nbnet::Service;

using nbui::orderentry::LOEOrderConfirm;

using nbrt::DateTimeParts;
using nbrt::MarketTimeZone;
using nbrt::kPriceTolerance;

using nbmarketdata::GetTierSize;
using nbmarketdata::Quote;

namespace MarketData = nbsecmaster::MarketData;

using nborderentry::MakeBracketTags;


namespace nbui::watchlist {

namespace {

using Registry = std::map<const ListCommandLauncher*, std::shared_ptr<ListCommandLauncher>>;
// The key is the launcher's own address, used for lookup and never dereferenced, so it is harmless
// to ask about a launcher that no longer exists.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

// Two decimals, so 12.5 gives "12.50". A number too long for the buffer is cut off at 63
// characters by snprintf and does not overrun it.
std::string Fixed2(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", v);
  return buffer;
}

// Prices in messages: thousands grouped, two to four decimals.
std::string MessagePrice(double price) { return AccountLink::FormatGroupedPrice(price); }

// Only the first character counts: ".ABC" and "!ABC" are skipped, "A.BC" is not, and neither is an
// empty symbol.
bool SkippedSymbol(const std::string& symbol) {
  return !symbol.empty() && (symbol[0] == '!' || symbol[0] == '.');
}

MarketData::FieldMask Level1Mask() { return MarketData::FieldMask(MarketData::FieldMask::kLevel1); }

// Tells whether given market data can be evaluated at once. A null impl answers false, which
// matters because Evaluate and PricesOf dereference impl without a check.
bool HoldsData(const MarketData::Data& data) {
  return data.impl && (data.impl->hasLevel1 || data.impl->unionMask.Has(MarketData::FieldMask::kLevel1));
}

}  // namespace

// The caller must make sure that data.impl is set.
WatchlistQuotePrices PricesOf(const MarketData::Data& data) {
  WatchlistQuotePrices p;
  const auto& d = *data.impl;
  p.close = d.previousClose;
  p.open = d.open;
  p.last = d.last;
  p.bid = d.bid;
  // An ask at or above kNoAsk is a marker for a missing ask, not a price. It becomes 0 so that no
  // order price is worked out from the marker.
  p.ask = d.ask >= MarketData::detail::DataImpl::kNoAsk ? 0 : d.ask;
  p.marketCode = d.securityType;
  return p;
}

void LogLOE(nbalerts::MessageLog* messages, const std::string& text, const Account* account) {
  if (messages) messages->PostText("LOE:" + text, 0, 0x100000F);
  nbaccounts::AccountLogLine(account, "LOE", text);
}

// Having no position and having one of zero shares are told apart: the first passes false and 0,
// the second true and 0. Without an account the symbol counts as not held.
void FillLine(const LOECommand& command, const std::string& symbol, WatchlistItem& line, Account* account) {
  std::shared_ptr<Position> position = account ? account->FindPosition(symbol) : nullptr;
  command.FillLine(symbol, line, position != nullptr, position ? position->shares : 0, GetTierSize(symbol));
}

// ---- order parameters ------------------------------------------------------------------------------

bool ListCommandOrderParam::HasSource() const { return (quote || marketData) && command; }

// The quote wins over the market data; with neither, the earlier bid and ask stay. SendOrders
// calls this again just before placing, so the order carries the inside market of that moment and
// not of its evaluation.
void ListCommandOrderParam::TakeInside() {
  if (quote) {
    bid = quote->bid;
    ask = quote->ask;
  } else if (marketData && marketData->impl) {
    bid = marketData->impl->bid;
    ask = marketData->impl->ask;
  }
}

// Works out the order from the command and the prices at hand. An early return leaves valid at its
// initial false, so a refused order stays in the batch and is not sent. Without a quote,
// marketData->impl must be set.
void ListCommandOrderParam::Evaluate() {
  if (!HasSource()) return;
  const LOECommand& c = *command;
  market = false;
  size = c.size;
  timeInForce = c.tif;
  std::string primary, typeCode;
  TakeInside();
  if (quote) {
    symData = quote->symData;
    primary = quote->primaryMarket;
    typeCode = quote->securityType;
  } else {
    const auto& d = *marketData->impl;
    symData = marketData->GetSymData(nullptr);
    if (!symData) symData = SymbolDataTable::Find(symbol);
    primary = d.primaryMarket;
    typeCode = d.securityType;
  }
  // The symbol data's security type, when there is one, overrides that of the quote or market
  // data. It matters below, where type "O" limits the allowed order types and changes routes.
  if (symData && !symData->securityType.empty()) typeCode = symData->securityType;
  const bool isNasdaq = primary == "NSDQ";
  const bool isListed = primary == "NYSE" || primary == "AMEX";
  const bool isOTC = typeCode == "O";

  // The command fills a throwaway line, from which price, size and side are then read. FillLine
  // must come before the price is resolved, and the size it gives replaces the command's plain
  // size set above.
  WatchlistItem scratch("", 1);
  FillLine(c, symbol, scratch, account);
  price = quote ? ResolvePrice(scratch, *quote, marketData.get()) : scratch.ResolvePrice(PricesOf(*marketData));
  size = scratch.size;
  side = scratch.side != 0 ? 'S' : 'B';

  // Only "NYSE" and "AMEX" count as listed; a symbol with any other primary market, an empty one
  // included, takes the command's otcMarket. Some order types below replace this route.
  route = isListed ? c.listedMarket : c.otcMarket;
  venueReserve = 0;
  if (QVConfig* reserves = config.Get()) {
    const auto reserve = reserves->Trading().GetVenueReserve(route);
    if (reserve.second) venueReserve = static_cast<int32_t>(reserve.first);
  }
  const std::string& type = c.type;
  // This check comes after the price is worked out so that the refusal can show it. Later branches
  // can therefore count on an OTC symbol being either "Limit" or "Market".
  if (isOTC && type != "Limit" && type != "Market") {
    LogLOE(messages, "Invalid Order Type (" + type + ") for OTCBB Symbol: " + symbol + " " + MessagePrice(price), account);
    return;
  }
  // For a Nasdaq symbol this is "SIZE", for others the primary market itself, so "NYSE" stays
  // "NYSE". The conditional yields a temporary string, which the const reference keeps alive to
  // the end of the function.
  const std::string& closingRoute = isNasdaq ? std::string("SIZE") : primary;
  if (type == "Limit") {
    if (isOTC) route = "ARCA";
    tags.clear();
  } else if (type == "Market") {
    if (isOTC) route = "ARCA";
    tags.clear();
    market = true;
  } else if (type == "Stop") {
    route = "STOP";
    tags = QVConfig::BracketTag("X");
  } else if (type == "Market On Close" || type == "Limit On Close") {
    // The market and limit forms share route and tag and differ only in the market flag, which
    // sets the price to 0 further down. The "On Open" pair below works the same way.
    route = closingRoute;
    tags = QVConfig::BracketTag("M");
    market = type == "Market On Close";
  } else if (type == "Closing Offset") {
    route = "NYSE";
    tags = QVConfig::BracketTag("c");
  } else if (type == "LOC Imbalance" || type == "LOO Imbalance") {
    const bool open = type == "LOO Imbalance";
    // Listed symbols are refused for both imbalance types. Others go to "SIZE" with two tags: "O"
    // and "I" for the open, "M" and "I" for the close.
    if (isListed) {
      LogLOE(messages, std::string("Invalid Order Type (") + (open ? "LOOI" : "LOCI") + ") for Listed Symbol: " + symbol + " " +
             MessagePrice(price), account);
      return;
    }
    route = "SIZE";
    tags = MakeBracketTags(open ? "O" : "M", "I");
  } else if (type == "Market On Open" || type == "Limit On Open") {
    route = closingRoute;
    tags = QVConfig::BracketTag("O");
    market = type == "Market On Open";
  } else if (type == "Add Only") {
    route = "ARCA";
    tags = QVConfig::BracketTag("2");
  } else if (type == "Non-Routable") {
    // This type and the two pegs below set only a tag and keep the route chosen from the command's
    // markets.
    tags = QVConfig::BracketTag("1");
  } else if (type == "Primary Peg") {
    tags = QVConfig::BracketTag("P");
  } else if (type == "Midpoint Peg") {
    tags = QVConfig::BracketTag("Q");
  } else {
    // A type not named above is not refused: it keeps the command's route and goes on as a limit
    // order without a type tag.
    tags.clear();
  }
  // With a quote, an error seen by the market data does not matter. The order of the test also
  // matters: marketData may be null when there is a quote, and is then not touched.
  if (quote || !marketData->errorSeen) {
    if (SkippedSymbol(symbol)) {
      LogLOE(messages, "Invalid Symbol for List Order, Not an Equity: " + symbol + " " + MessagePrice(price), account);
      return;
    }
    // Added after the type branches, since those assign tags afresh and would wipe it out. An
    // order of type "Stop" thus carries both "X" and "L".
    AppendBracketTag(tags, "L");
    valid = true;
    // The price is cleared last, so the refusal messages above can still show it. Place accepts a
    // zero price only when market is set.
    if (market) price = 0;
  } else {
    LogLOE(messages, "No Data for List Order: " + symbol + " " + MessagePrice(price), account);
  }
}

// One line of the batch's log, such as a tab and then "ABC, 10.00, 9.99 x 10.01, Buy 100, Limit,
// ", followed by two margin requirements and the account's name. A missing account leaves the name
// and margin group empty.
std::string ListCommandOrderParam::Describe() const {
  const std::string marginGroup = account ? account->MarginGroup() : std::string();
  std::string out = "\t" + symbol + ", " + Fixed2(price) + ", " + Fixed2(bid) + " x " + Fixed2(ask) + ", ";
  out += (side == 'B' || side == 'C' || side == 'F') ? "Buy" : "Sell";
  out += " " + std::to_string(size) + ", " + (command ? command->type : std::string()) + ", ";
  const nborders::SecurityMasterLink* master = account ? &account->Services().SecurityMaster() : nullptr;
  out += Fixed2(SymData::GetMarginRequirement(symData.get(), master, marginGroup, false)) + ", ";
  out += Fixed2(SymData::GetMarginRequirement(symData.get(), master, marginGroup, true)) + ", ";
  out += account ? account->name : std::string();
  return out;
}

// The base call supplies route, tags and validity, but also sets size, side and price from the
// command, so the line's own values must be put in after it. If the command works out 100 shares
// and the line says 300, the order is for 300. A market order keeps the base's price of 0.
void LOEOrderParam::Evaluate() {
  if (!HasSource()) return;
  const double linePrice = quote ? ResolvePrice(line, *quote, marketData.get()) : line.ResolvePrice(PricesOf(*marketData));
  const int32_t lineSize = line.size;
  const char lineSide = line.side != 0 ? 'S' : 'B';
  ListCommandOrderParam::Evaluate();
  size = lineSize;
  side = lineSide;
  if (!market) price = linePrice;
}

std::string LOEOrderParam::Describe() const {
  std::string out = ListCommandOrderParam::Describe() + ", ";
  const std::string word = PriceBaseName(line.priceBase);
  if (!word.empty()) out += word + " ";
  // A line with price base 0 shows its own price, any other its offset from the base: a price of
  // 25.5 ends the text with "25.50", an offset of 0.05 with "0.05".
  out += Fixed2(line.priceBase == 0 ? line.price : line.offset);
  return out;
}

// ---- the launcher ----------------------------------------------------------------------------------

ListCommandLauncher::ListCommandLauncher(const LOECommand& c, nbmarketdata::MarketDataHost& host, ConfigHandle config,
                                         nbalerts::MessageLog* messages, nbui::orderentry::OrderEntryOutlet& outlet,
                                         std::function<void()> d)
    : command(c), done(std::move(d)), marketData_(host), config_(std::move(config)), messages_(messages), outlet_(outlet) {}

// Uses new because the constructor is private and out of make_shared's reach. The registry entry
// lets the caller drop its pointer, but it also means that a launcher never sent stays registered
// until Finalize or AbandonAll.
std::shared_ptr<ListCommandLauncher> ListCommandLauncher::Create(const LOECommand& command,
                                                                 nbmarketdata::MarketDataHost& marketData, ConfigHandle config,
                                                                 nbalerts::MessageLog* messages,
                                                                 nbui::orderentry::OrderEntryOutlet& outlet,
                                                                 std::function<void()> done) {
  std::shared_ptr<ListCommandLauncher> launcher(
      new ListCommandLauncher(command, marketData, std::move(config), messages, outlet, std::move(done)));
  TheRegistry()[launcher.get()] = launcher;
  return launcher;
}

// A missing configuration gives null, like an unknown name. The launcher keeps its own copy of the
// command, so later changes to the stored one do not reach it.
std::shared_ptr<ListCommandLauncher> ListCommandLauncher::ForStoredCommand(const std::string& name,
                                                                           const nbui::frame::WindowContext& context) {
  QVConfig* stored = context.Config().Get();
  if (!stored) return nullptr;
  const auto& entries = stored->Settings().LOECommands.entries;
  const auto found = entries.find(name);
  return found == entries.end() ? nullptr
                                : Create(found->second.value, context.MarketData(), context.Config(), &context.MessageLog(),
                                         context.OrderEntry(), [] {});
}

// Finalize and AbandonAll empty both lists, so the loops below find work only in a launcher
// destroyed without either. The market data was attached with a plain this and must be let go
// before the object is.
ListCommandLauncher::~ListCommandLauncher() {
  // The registry's posted erase needs no launcher; the done callback is run here if due.
  DetachExecutors();
  for (auto& [symbol, params] : pending)
    for (auto& p : params)
      if (p->marketData) p->marketData->Detach(this);
  for (auto& p : ready)
    if (p->marketData) p->marketData->Detach(this);
}

size_t ListCommandLauncher::RegistrySize() { return TheRegistry().size(); }
bool ListCommandLauncher::IsRegistered(const ListCommandLauncher* launcher) {
  return TheRegistry().count(launcher) != 0;
}

// A label for people, not an identity: it holds the last three decimal digits of the address, so
// two launchers can share a name.
std::string ListCommandLauncher::GetName() const {
  return "ListCommand " + std::to_string(reinterpret_cast<uintptr_t>(this) % 1000);
}

// The one add call that drops repeats: the same symbol for the same account is taken once.
void ListCommandLauncher::AddSymbol(const std::string& symbol, Account* account) {
  Add(symbol, nullptr, account, nullptr, true);
}

// Null entries are passed over. Repeats are kept, so data for one symbol given twice makes two
// orders.
void ListCommandLauncher::AddSymbols(const std::vector<DataPtr>& data, Account* account) {
  for (const DataPtr& d : data)
    if (d) Add(d->GetSymbol(), d, account, nullptr, false);
}

// Repeats are kept here too, since two lines on one symbol may be two separate orders, for
// instance at different prices.
void ListCommandLauncher::AddLine(const std::string& symbol, const DataPtr& data, Account* account,
                                  const WatchlistItem& line) {
  Add(symbol, data, account, &line, false);
}

// Looks for prices in a fixed order: the quote of the account's position, the host's quote, the
// given market data, and last a new subscription. The first three lead to ready at once, the last
// to pending.
void ListCommandLauncher::Add(const std::string& symbol, const DataPtr& given, Account* account,
                              const WatchlistItem* line, bool checkDuplicate) {
  if (SkippedSymbol(symbol)) return;
  if (checkDuplicate) {
    // The account is part of the comparison: one symbol for two accounts makes two orders.
    auto same = [&](const Param& p) { return p->symbol == symbol && p->account == account; };
    for (const Param& p : ready)
      if (same(p)) return;
    if (auto it = pending.find(symbol); it != pending.end())
      for (const Param& p : it->second)
        if (same(p)) return;
  }
  // A null account is recorded as well, and Send then refuses the whole batch because of it.
  accounts.insert(account);
  auto shared = std::make_shared<LOECommand>(command);

  std::shared_ptr<Quote> quote;
  if (account)
    if (std::shared_ptr<Position> position = account->FindPosition(symbol)) quote = position->quote;
  if (!quote || !quote->IsValid()) quote = marketData_.Quotes().Get(symbol, false);
  // An invalid quote is dropped entirely, as Evaluate would prefer it to market data whatever its
  // state.
  if (quote && !quote->IsValid()) quote.reset();
  // A list line with neither market data nor a quote is left out without a message. A plain symbol
  // in the same state goes on to wait for data.
  if (line && !given && !quote) return;

  Param param;
  if (line) {
    auto p = std::make_shared<LOEOrderParam>();
    p->line = *line;
    param = p;
  } else {
    param = std::make_shared<ListCommandOrderParam>();
  }
  param->symbol = symbol;
  param->command = shared;
  param->config = config_;
  param->messages = messages_;
  param->account = account;
  if (quote) {
    param->quote = quote;
    param->Evaluate();
    ready.push_back(param);
    return;
  }
  if (given && HoldsData(*given)) {
    param->marketData = given;
    param->Evaluate();
    ready.push_back(param);
    return;
  }
  param->marketData = std::make_shared<MarketData::Data>(marketData_, symbol);
  // Listed before attaching, so the answer finds its symbol however soon it comes: OnSymbolData
  // ignores symbols that are not in pending.
  pending[symbol].push_back(param);
  param->marketData->Attach(this, Level1Mask());
}

void ListCommandLauncher::AttachExecutors() {
  for (Account* a : accounts) {
    // Accounts may share an executor. The set sees to it that each is attached once, so one lost
    // link is not reported once per account.
    if (!a || !a->executor || executors_.count(a->executor)) continue;
    executors_.insert(a->executor);
    a->executor->Attach(this, {InternalMessages::kConnectionLost});
  }
}

void ListCommandLauncher::DetachExecutors() {
  for (Service* s : executors_) s->Set()->RemoveAll(Slot());
  executors_.clear();
}

// Checks every account before anything is sent: a single one without a connected executor refuses
// the whole batch, including the orders of the others.
void ListCommandLauncher::Send() {
  for (Account* a : accounts) {
    if (!a || !a->executor || !a->executor->IsConnected()) {
      LogLOE(messages_, "Executor Not Connected", LogAccount());
      // A refused batch is ended at once: it would stay registered and attached otherwise.
      Finalize();
      return;
    }
  }
  // Must be set before SendOrders, which returns at once without it. Data that arrives before Send
  // therefore only fills ready, and nothing is placed while symbols are still being added.
  sending = true;
  AttachExecutors();
  if (pending.empty()) {
    SendOrders();
    return;
  }
  const DateTimeParts t = DateTimeParts::FromUtc(plat::UtcNowTicks(), MarketTimeZone());
  char clock[48];
  std::snprintf(clock, sizeof clock, "%02d:%02d:%02d.%07d", t.time.hours, t.time.minutes, t.time.seconds,
                static_cast<int>(t.time.ticks));
  nbaccounts::AccountLogLine(LogAccount(), "ListCommandLauncher_Send", command.Describe() + " " + clock);
  // The delayed call holds the launcher weakly, so it does not keep a finished one alive for the
  // rest of the wait.
  std::weak_ptr<ListCommandLauncher> weak = weak_from_this();
  Post(
      [weak] {
        auto self = weak.lock();
        // An empty pending means the batch got all its answers or was finalized, and the timeout
        // has nothing to do. Otherwise the whole batch is dropped, including orders in ready whose
        // data had come.
        if (!self || self->pending.empty()) return;
        const Account* account = self->LogAccount();
        self->Finalize();
        LogLOE(self->messages_, "Timeout, Some Orders Not Sent", account);
      },
      kTimeoutTicks);
}

// For both quote answers the message text is the symbol. One lost executor ends the batch for all
// accounts; Finalize clears sending, so a second such message does nothing.
void ListCommandLauncher::HandleMessage(const Message* message) {
  if (!message) return;
  switch (message->type) {
    case InternalMessages::kConnectionLost:
      if (!sending) return;
      Finalize();
      LogLOE(messages_, "Executor Disconnected, Some Orders Not Sent", LogAccount());
      return;
    case QuoteMessages::kRspError: OnSymbolData(message->text, true); return;
    case QuoteMessages::kRspL1: OnSymbolData(message->text, false); return;
    default: return;
  }
}

// Settles all orders waiting on a symbol with its first answer. They leave pending here, so later
// updates for the symbol are ignored.
void ListCommandLauncher::OnSymbolData(const std::string& symbol, bool error) {
  auto it = pending.find(symbol);
  if (it == pending.end()) return;
  std::vector<Param> params = std::move(it->second);
  pending.erase(it);
  bool hasData = !error;
  if (hasData) {
    hasData = false;
    // An answer without an error still counts as failed unless the data of at least one waiting
    // order holds level 1.
    for (const Param& p : params) hasData |= p->marketData && p->marketData->impl->hasLevel1;
  }
  if (hasData) {
    // These orders stay attached to their market data until Finalize, as TakeInside reads it again
    // before placing.
    for (const Param& p : params) {
      p->Evaluate();
      ready.push_back(p);
    }
    arrived.insert(symbol);
  } else {
    for (const Param& p : params)
      if (p->marketData) p->marketData->Detach(this);
    // A failed symbol drops out of the batch but does not stop it; the other orders go ahead.
    failed.push_back(symbol);
  }
  // A failure can be the last answer too, so this check stands after both branches. Without it the
  // batch would wait for the timeout.
  if (pending.empty()) SendOrders();
}

void ListCommandLauncher::RefuseIncompleteOrders() {
  for (const Param& p : ready) {
    if (!p->valid) continue;
    // Mend: a list line without a size or a limit price is told and left out before the
    // confirmation, which would otherwise ask about an order ("Buy 0 @ 0.00") that is never
    // sent. A close command's order without a position has no size: skipped at placing.
    const bool line = p->IsListLine();
    if (p->size == 0 && !line) continue;
    const bool noSize = p->size == 0, noPrice = !p->market && p->price < kPriceTolerance;
    if (noSize) LogLOE(messages_, "No Size for List Order: " + p->symbol, p->account);
    if (noPrice) LogLOE(messages_, "Invalid Price for Limit Order: " + p->symbol + " " + MessagePrice(p->price), p->account);
    // The order stays in ready, so the batch's log still shows it, marked "(notvalid)". A line
    // lacking both size and price gets both messages.
    if (noSize || noPrice) p->valid = false;
  }
}

// Reached from Send when nothing is pending, or from the last symbol's answer. The paths that end
// without an order to confirm, or with the confirmation declined, do not write the batch's log
// line.
void ListCommandLauncher::SendOrders() {
  if (!sending) return;
  std::string text = command.Describe();
  QVConfig* config = config_.Get();
  // Without a configuration the confirmation is on, so orders do not go out unasked.
  const bool confirmOn = config ? config->Trading().LOEConfirm.value : true;
  RefuseIncompleteOrders();
  if (confirmOn) {
    confirm = std::make_shared<LOEOrderConfirm>(AfxGetMainWnd());
    std::map<Account*, std::shared_ptr<BPModel>> forks;
    double total = 0;
    for (const Param& p : ready) {
      if (!p->valid || p->size == 0) continue;
      double cost = 0;
      if (p->account && p->account->impl && p->account->impl->bpModel) {
        // One fork per account serves all its orders, so each cost is what the order adds on top
        // of those before it, and the order of ready affects the single figures.
        auto& fork = forks[p->account];
        if (!fork) fork = p->account->impl->bpModel->Fork();
        const double before = fork->TotalRequirement();
        fork->AddOrder(IsBuySide(p->side), std::abs(p->size), 0, p->symData, p->price, p->bid, p->ask);
        const double after = fork->TotalRequirement();
        // Only a rise counts: from 1000 to 1600 the cost is 600, from 1600 to 1400 it is 0 and not
        // -200. The total is thus the sum of the rises, not the net change.
        if (after - before > kPriceTolerance) cost = after - before;
      }
      total += cost;
      confirm->rows.push_back({p->symbol, p->size, p->price, cost, p->side});
    }
    if (confirm->rows.empty()) {
      confirm.reset();
      Finalize();
      return;
    }
    confirm->totalRequirement = total;
    const int answer = outlet_.ConfirmListOrders(*confirm);
    confirm.reset();
    if (answer != IDOK) {
      Finalize();
      return;
    }
  }
  // Without a configuration the limit is 50. Only valid orders count toward it: with 53 valid
  // ones, 50 are handed to Place and 3 are reported as not sent. Orders after the limit is reached
  // are also left out of the log text.
  const uint32_t limit = config ? config->Trading().ListOrderLimit.value : 50u;
  uint32_t handled = 0, over = 0;
  for (const Param& p : ready) {
    if (handled >= limit) {
      over += p->valid ? 1 : 0;
      continue;
    }
    if (p->valid) {
      // Renews bid and ask only, as the confirmation may have taken a while. The order's price
      // stays the one the trader was shown.
      p->TakeInside();
      Place(*p);
      ++handled;
    }
    text += p->Describe();
    if (!p->valid) text += "(notvalid)";
    text += "\n";
  }
  // Orders past the limit are dropped; the trader is told how many.
  if (over > 0) LogLOE(messages_, "List Order Limit " + std::to_string(limit) + " Reached, " + std::to_string(over) + " Orders Not Sent", LogAccount());
  nbaccounts::AccountLogLine(LogAccount(), "ListCommandLauncher", text);
  Finalize();
}

// The last check before the account. A size of 0, as from a close command without a position, is
// dropped without a message, though SendOrders still counts it toward the limit.
void ListCommandLauncher::Place(ListCommandOrderParam& p) {
  if (!p.valid || p.size == 0 || !p.account) return;
  if (!p.market && p.price < kPriceTolerance) {
    LogLOE(messages_, "Invalid Price for Limit Order: " + p.symbol + " " + MessagePrice(p.price), p.account);
    return;
  }
  OrderRequest r;
  r.link = p.account->CurrentLink();
  r.symbol = p.symbol;
  r.route = p.route;
  r.price = p.price;
  r.bid = p.bid;
  r.ask = p.ask;
  r.bidLimit = p.bid;
  r.askLimit = p.ask;
  r.shares = p.size;
  r.side = p.side;
  r.timeInForce = p.timeInForce;
  r.displayFlag = 'Y';
  r.quote = p.quote;
  r.symData = p.symData;
  // The reserve configured for the venue, or 0 when there is none.
  r.displaySize = p.venueReserve;
  r.tags = p.tags;
  r.shortConfirmation = ' ';
  p.account->SendOrder(r);
}

void ListCommandLauncher::AbandonAll() {
  // Empties the registry before the loop, so no launcher can be found there while it is taken
  // apart. The local map then holds them until the function returns.
  Registry left = std::exchange(TheRegistry(), {});
  for (auto& [key, launcher] : left) {
    if (!launcher->pending.empty() || !launcher->ready.empty())
      nbaccounts::AccountLogLine(launcher->LogAccount(), "ListCommandLauncher_Abandon", launcher->command.Describe());
    launcher->DetachExecutors();
    for (auto& [symbol, params] : launcher->pending)
      for (auto& p : params)
        if (p->marketData) p->marketData->Detach(launcher.get());
    for (auto& p : launcher->ready)
      if (p->marketData) p->marketData->Detach(launcher.get());
    launcher->pending.clear();
    launcher->ready.clear();
    // Clearing sending and done keeps a launcher that someone still holds from placing orders or
    // running its callback afterwards.
    launcher->sending = false;
    launcher->done = nullptr;
  }
}

// Ends the batch but does not destroy the launcher here: callers such as HandleMessage and
// SendOrders are still running inside it, and the registry may be its last owner.
void ListCommandLauncher::Finalize() {
  DetachExecutors();
  sending = false;
  failed.clear();
  for (auto& [symbol, params] : pending)
    for (auto& p : params)
      if (p->marketData) p->marketData->Detach(this);
  pending.clear();
  for (auto& p : ready)
    if (p->marketData) p->marketData->Detach(this);
  ready.clear();
  arrived.clear();
  const ListCommandLauncher* key = this;
  // The callback is copied and the address kept only as a key, so the posted call never reaches
  // into the launcher through this.
  std::function<void()> callback = done;
  // One call: the registry may hold the last owner, and a call posted to a launcher being
  // destroyed would be dropped.
  auto finish = [key, callback] {
    auto it = TheRegistry().find(key);
    // Takes over the registry's pointer, so the launcher lives until after the callback has run.
    // The entry is already erased by then, and the callback sees the launcher as no longer
    // registered.
    std::shared_ptr<ListCommandLauncher> last;
    if (it != TheRegistry().end()) {
      last = std::move(it->second);
      TheRegistry().erase(it);
    }
    if (callback) callback();
  };
  Post(std::move(finish), 0);
}

}  // namespace nbui::watchlist
