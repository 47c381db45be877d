/*
 * Turns messages from the configuration service, the accounts and the application's notifier into
 * text rows, and keeps them in a bounded first-in, first-out store per category. HandleMessage
 * picks the case by message type, the order helpers compose the longer lines, and AddText and
 * AddRow place the result in the store of its category. Environment separates the core from this
 * class: part of it is a snapshot for the startup notices, part is functions asked again when a
 * line is made. One live cache is shared through a weak pointer, and PostText hands lines from
 * other threads to the cache's own thread.
 */
#include "Business/alerts/MessagesCache.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "Business/Application.h"
#include "Business/ApplicationImpl.h"
#include "Business/ApplicationMessages.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/AccountMessages.h"
#include "Business/orders/ExecutorMessages.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/quotes/ServiceQuote.h"
#include "Business/quotes/ServiceRandF.h"
#include "Business/accounts/OrderRequest.h"
#include "Business/secmaster/OptionSymbol.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTest.h"
#include "Business/orders/ServiceExecutor.h"
#include "config/AdminMessages.h"
#include "config/ConfigText.h"
#include "config/QVConfig.h"
#include "config/QVConfigImpl.h"
#include "config/QVConfigServers.h"
#include "config/ServiceConfig.h"
#include "runtime/NumberText.h"
#include "runtime/Observable.h"

using nbrt::Message;
using nbrt::Observable;
using nbrt::Observer;
using nbrt::ObserverSet;

namespace ApplicationMessages = nbbusiness::ApplicationMessages;
using nbaccounts::Account;
using nbaccounts::HasOrderTag;
using nborders::Order;
using nborders::ServiceExecutor;
namespace AccountMessages = nbaccounts::AccountMessages;
namespace ExecutorMessages = nborders::ExecutorMessages;

using nbconfig::MarketStatusToLetter;
using nbconfig::QVConfig;
namespace AdminMessages = nbconfig::AdminMessages;
namespace BroadcastMessages = nbconfig::BroadcastMessages;
namespace cfgtext = nbconfig::cfgtext;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbquotes::ServiceQuote;
using nbquotes::ServiceRandF;
using nbrt::FormatIntegerText;
using nbrt::NumberBuffer;
using nbrt::SignMode;
using nbbusiness::Application;
using nbbusiness::ApplicationImpl;

using nbsecmaster::OptionSymbol;

namespace nbalerts {

namespace {

// Covers the lookup and the creation together, so two threads that ask at once cannot each build a
// cache.
std::mutex instanceMutex;
// Weak, so this variable does not keep the cache alive. Once the last holder lets go, lock() gives
// null and the next creating call builds a new one.
std::weak_ptr<MessagesCache> instance;

// Market status letters and the lines they give.
const char* StatusLine(char letter) {
  // A letter without a line gives null; SetMarketState then stores the status but adds no row.
  switch (letter) {
    case 'D': return "Market closed";
    case 'F': return "Market open";
    case 'G': return "Extended Session open";
    case 'H': return "Market halted";
    case 'I': return "Market resumed";
    case 'J': return "Premarket";
    case 'M': return "Morning Before";
    case 'P': return "Market Preopening";
    default: return nullptr;
  }
}

}  // namespace

// Copies the digits into the returned string before the local buffer goes out of scope. 1234567
// becomes "1,234,567".
std::string GroupedNumber(int64_t value) {
  NumberBuffer buffer;
  return std::string(FormatIntegerText(buffer, value, true, SignMode::kMinusOnly));
}

// The flags, failure texts and market status are read once, here. The function members go back to
// the application on each call, so they hold its pointer and must not be called after it is gone.
MessagesCache::Environment MessagesCache::FromApplication(Application& app) {
  Environment env;
  env.configService = &app.GetConfigService();
  // Null accounts are left out. The size of this list later tells PositionChangeRow whether there
  // is more than one account.
  for (const auto& [id, account] : app.Accounts())
    if (account) env.accounts.push_back(account.get());
  env.notifier = &app.Notifier();
  // One executor service stands behind all accounts, so when it is down every id in the map gets
  // its own warning. With no service object there is none.
  if (ServiceExecutor* executor = app.ExecutorService(); executor && !executor->IsConnected())
    for (const auto& [id, account] : app.Accounts()) env.executorsDown.push_back(id);
  if (ServiceQuote* quote = app.QuoteService()) env.quoteDown = !quote->IsConnected();
  if (app.scannerConfigured)
    if (ServiceQuote* scanner = app.ScannerService()) env.scannerDown = !scanner->IsConnected();
  QVConfig* current = app.CurrentConfig();
  // The market movers' connection, once the login has pointed it at its server.
  if (current && current->Servers().IsConfigured("RandF"))
    if (ServiceRandF* randf = app.RandFService()) env.marketDown = !randf->IsConnected();
  env.connectionFailures[0] = app.Impl().ConnectionFailure(ApplicationImpl::kExecutorFailure);
  env.connectionFailures[1] = app.Impl().ConnectionFailure(ApplicationImpl::kQuoteFailure);
  if (current) env.marketStatus = current->LastMarketStatus();
  // The cache lives while a Messages window or layout holds it, inside the session's life.
  Application* a = &app;
  // Gives 1 or 0, never the 2 that session_ starts with, so the first SetMarketState call sees a
  // session change.
  env.currentSession = [a] { return static_cast<uint8_t>(a->InNightSession() ? 1 : 0); };
  env.session = env.currentSession();
  env.nightTradingAllowed = [a] { return a->NightTradingAllowed(); };
  env.findAccount = [a](const std::string& id) -> Account* { return a->FindAccount(id); };
  // Both settings must be on; without a current configuration triggered orders stay hidden.
  env.showTriggeredOrders = [a] {
    QVConfig* c = a->CurrentConfig();
    return c && c->Test().TestMode.value && c->Settings().PM_DisplayTriggeredOrders.value;
  };
  env.marketAlias = [a](const std::string& name) {
    QVConfig* c = a->CurrentConfig();
    return c ? c->TranslateRouteName(name, false) : name;
  };
  return env;
}

// The stores must exist before PostStartupNotices runs, because AddRow drops a row whose category
// has no store. SetMarketState comes last and compares with the initial ' ' and 2: a status of 'F'
// adds "Market open" at once, while ' ' adds nothing.
MessagesCache::MessagesCache(Environment env) : env_(std::move(env)) {
  if (env_.configService) attachments_.push_back(env_.configService->AttachReturningAttachment(this, {ObserverSet::kAll}));
  for (Observable* a : env_.accounts)
    if (a) attachments_.push_back(a->AttachReturningAttachment(this, {ObserverSet::kAll}));
  // Tick rows get no store here, so Category(msgcat::kTick) is null and AddRow ignores such a row.
  for (int category : {msgcat::kAdmin, msgcat::kTrading, msgcat::kNotice})
    caches_[category] = std::make_shared<msgrows::FIFORowCache>(kRowsPerCategory);
  PostStartupNotices();
  if (env_.notifier) attachments_.push_back(env_.notifier->AttachReturningAttachment(this, {ObserverSet::kAll}));
  SetMarketState(env_.marketStatus, env_.session);
}

MessagesCache::~MessagesCache() {
  // The attachments go before the stores, so messages stop coming before the rows they would add
  // to are released.
  attachments_.clear();
  caches_.clear();
}

void MessagesCache::PostStartupNotices() {
  for (const std::string& id : env_.executorsDown)
    AddText("WARNING: EXECUTOR " + id + " " + "SERVICE NOT CONNECTED", msgcat::kNotice, msgcat::kYellow);
  if (env_.quoteDown) AddText("WARNING: QUOTE SERVICE NOT CONNECTED", msgcat::kNotice, msgcat::kYellow);
  if (env_.marketDown) AddText("WARNING: MARKET SERVICE NOT CONNECTED", msgcat::kNotice, msgcat::kYellow);
  if (env_.scannerDown) AddText("WARNING: SCANNER SERVICE NOT CONNECTED", msgcat::kNotice, msgcat::kYellow);
  for (const std::string& failure : env_.connectionFailures)
    if (!failure.empty()) AddText(failure, msgcat::kNotice, msgcat::kYellow);
}

// env is called only when a cache has to be made, so a caller that passes create as false may give
// an empty function. Both env and the constructor run under the lock, which is not recursive:
// neither may call Instance again.
std::shared_ptr<MessagesCache> MessagesCache::Instance(bool create, const std::function<Environment()>& env) {
  std::lock_guard<std::mutex> lock(instanceMutex);
  std::shared_ptr<MessagesCache> cache = instance.lock();
  if (!cache && create) {
    // The deleter passes the object to Observer::QueueDelete instead of deleting it where the last
    // reference happens to be dropped. A custom deleter is also why make_shared is not used.
    cache = std::shared_ptr<MessagesCache>(new MessagesCache(env()), [](MessagesCache* p) { Observer::QueueDelete(p); });
    instance = cache;
  }
  return cache;
}

void CacheMessageLog::PostText(std::string text, int category, uint32_t colour) {
  std::shared_ptr<MessagesCache> cache = MessagesCache::Instance(false, {});
  if (!cache) return;
  if (cache->IsOnOwnerThread()) {
    cache->AddText(std::move(text), category, colour);
    return;
  }
  // The slot drops the call when the cache is gone before it runs; one queue keeps each
  // poster's order.
  MessagesCache* self = cache.get();
  // Taken on the poster's thread, so the row shows when the line was posted and not when the
  // queued call ran.
  int64_t now = NowTicks();
  // Captures the plain pointer on purpose: a shared pointer in the queue would keep the cache
  // alive after its last window closed. The lambda is mutable so that the text can be moved out of
  // it.
  cache->Post([self, text = std::move(text), category, colour, now]() mutable {
    self->AddText(std::move(text), category, colour, now);
  });
}

std::shared_ptr<MessagesCache> SessionMessageLog::Cache(bool create) const {
  // The lambda refers to this object, which is enough because Instance calls it before returning
  // and does not store it.
  return MessagesCache::Instance(create, [this] { return MessagesCache::FromApplication(session_); });
}

void MessagesCache::AddText(std::string text, int category, uint32_t colour, int64_t time) {
  AddRow(std::make_shared<SimpleMessageRow>(std::move(text), category, colour, std::string(), time));
}

// Drops without notice a row that is not a MessageRow or whose category has no store.
void MessagesCache::AddRow(const msgrows::RowPtr& row) {
  auto* m = dynamic_cast<const MessageRow*>(row.get());
  if (!m) return;
  if (msgrows::FIFORowCache* cache = Category(m->Category())) cache->AddRow(row);
}

msgrows::FIFORowCache* MessagesCache::Category(int category) {
  // Looks up with find, since operator[] would add a null entry for an unknown category.
  auto it = caches_.find(category);
  return it == caches_.end() ? nullptr : it->second.get();
}

// Adds lines on changes only: 'F', 'F', 'H' gives "Market open" and "Market halted". A caller that
// knows just one of the two values passes the stored one for the other, as HandleMessage does.
void MessagesCache::SetMarketState(char status, uint8_t session) {
  if (status != marketStatus_) {
    marketStatus_ = status;
    if (const char* line = StatusLine(status)) AddText(line, msgcat::kTrading, msgcat::kYellow);
  }
  if (session != session_) {
    session_ = session;
    // Only entering session 1 gives a line, and only while night trading is allowed. Going back to
    // 0 is stored silently.
    if (session == 1 && env_.nightTradingAllowed && env_.nightTradingAllowed())
      AddText("Night Session Open", msgcat::kTrading, msgcat::kYellow);
  }
}

// The setting is asked only for orders tagged "T". With no function to ask, those orders are
// hidden.
bool MessagesCache::TriggeredOrderHidden(const std::string& tags) const {
  return HasOrderTag(tags, "T") && !(env_.showTriggeredOrders && env_.showTriggeredOrders());
}

std::string MessagesCache::Alias(const std::string& name) const {
  return env_.marketAlias ? env_.marketAlias(name) : name;
}

// Builds the line piece by piece. A market buy of 1200 ABC for account A1 on route X, with no
// contra, reads "BUYING 1,200 SHARES ABC AT MKT A1 ON X" if the alias leaves X as it is.
void MessagesCache::OnCreateOrder(const Message* message) {
  auto* r = dynamic_cast<const ExecutorMessages::MsgReqCreateOrder*>(message);
  if (!r) return;
  // The order's own tags win; the request's letters serve when it carries no order.
  const std::string& tags = r->order ? r->order->orderType : r->typeLetters;
  if (TriggeredOrderHidden(tags)) return;
  Account* account = env_.findAccount ? env_.findAccount(r->account) : nullptr;
  if (!account || !account->initialized) return;
  const bool buy = r->side == 'B' || r->side == 'C' || r->side == 'F';
  // An empty symbol selects the DEBIT, CREDIT or EVEN wording with QTY. A symbol with a nonzero
  // leg number is an indented leg, counted as RATIO.
  const bool single = !r->symbol.empty();
  const bool leg = single && r->legNumber != 0;
  const OptionSymbol option = single ? OptionSymbol::Parse(r->symbol) : OptionSymbol{};
  std::string line;
  if (single) {
    if (leg) line += "    ";
    line += buy ? "BUYING " : "SELLING ";
  } else {
    // The sell side is CREDIT whatever the price. The buy side is EVEN only for a zero price that
    // is not a market order.
    line += !buy ? "CREDIT " : (r->price != 0 || r->isMarket) ? "DEBIT " : "EVEN ";
  }
  line += !single ? "QTY " : leg ? "RATIO " : "";
  // Widened to 64 bits before abs, because the smallest 32-bit value has no positive counterpart
  // in 32 bits. The sign is dropped since the wording already gives the side.
  line += GroupedNumber(std::abs(static_cast<int64_t>(r->shares)));
  line += single ? (option.isOption ? " CONTRACTS " : " SHARES ") + r->symbol : std::string(" ");
  // Routes and counterparties show through the market alias, but not for options.
  auto shown = [&](const std::string& name) { return option.isOption ? name : Alias(name); };
  // Legs carry no price, account or route. Without a symbol, a zero price that is not a market
  // order gives no AT part either.
  if (!leg) {
    if (r->isMarket)
      line += " AT MKT";
    else if (single || r->price != 0)
      line += " AT " + cfgtext::FormatFixed(r->price, 2, 6);
    line += " " + r->account + " ON " + shown(r->market);
  }
  if (!r->contra.empty()) line += (buy ? " FROM " : " TO ") + shown(r->contra);
  if (option.isOption) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const OptionSymbol::Date& d = option.expiryDate;
    char date[32];
    // Adding 11 modulo 12 turns month 1 into index 0 and month 12 into 11, and keeps month 0
    // inside the table. January 7, 2025 gives "Jan  7, '25", the day padded to two places.
    std::snprintf(date, sizeof date, "%s %2d, '%02d", kMonths[(d.month + 11) % 12], d.day, d.year % 100);
    line += " " + option.root + " " + date;
    line += option.type == 'P' ? " PUT " : " CALL ";
    // A request without an order object reads as OPEN.
    line += r->order && r->order->isClose ? " CLOSE " : " OPEN ";
    line += " " + cfgtext::FormatFixed(option.strike, 2, 2);
  }
  AddText(std::move(line), msgcat::kTrading, msgcat::kWhite);
}

void MessagesCache::OnOrderChange(const Message* message) {
  auto* m = dynamic_cast<const AccountMessages::MsgOrderChange*>(message);
  if (!m || !m->order) return;
  // A change with its second linked order (the 64-bit field) or either of its two flags (the
  // 16-bit field and the byte) set is not reported.
  if (m->value64 != 0 || m->value16 != 0 || m->value8 != 0) return;
  const Order& o = *m->order;
  if (TriggeredOrderHidden(o.orderType)) return;
  // Reports an order that ended unfilled or partly filled: 300 of 500 executed with none active
  // gives a line, 500 of 500 does not.
  if (o.activeShares == 0 && o.executedShares < o.shares)
    AddText("U R OUT" + o.symbol + " " + (o.account ? o.account->name : std::string()), msgcat::kTrading,
            msgcat::kWhite);
  // The note is a row of its own, so one change can add two rows, and a note appears even while
  // shares are still active.
  if (!m->note.empty()) AddText(m->note, msgcat::kTrading, msgcat::kWhite);
}

// The type number chooses the case and the dynamic_cast then confirms the class, so a message
// whose class does not match its number adds nothing.
void MessagesCache::HandleMessage(const Message* message) {
  if (!message) return;
  switch (message->type) {
    case ExecutorMessages::kCreateOrder:
      OnCreateOrder(message);
      break;
    case AccountMessages::kLinkStatus:
      if (!message->text.empty()) AddText(message->text, msgcat::kNotice, msgcat::kYellow);
      break;
    case AccountMessages::kOrderChange:
      OnOrderChange(message);
      break;
    case AccountMessages::kPositionChange:
      // Replayed fills of the day's history give no line.
      if (auto* m = dynamic_cast<const AccountMessages::MsgPositionChange*>(message); m && m->execution && !m->isHistorical)
        AddRow(std::make_shared<PositionChangeRow>(*m, env_.accounts.size() > 1));
      break;
    case MsgShortSaleRefusal::kType:
      if (auto* m = dynamic_cast<const MsgShortSaleRefusal*>(message))
        AddText("Short sale rule violation. Cannot sell " + GroupedNumber(std::abs(static_cast<int64_t>(m->sharesRefused))) +
                    " shares of " + m->symbol + " (" + GroupedNumber(std::abs(static_cast<int64_t>(m->secondCount))) + ")",
                msgcat::kTrading, msgcat::kYellow);
      break;
    case BroadcastMessages::kRspAdminHistory:
      // These rows keep the time carried by the message instead of the time of arrival.
      if (auto* m = dynamic_cast<const BroadcastMessages::MsgRspAdminHistory*>(message);
          m && !adminHistoryEnded_ && !m->text.empty())
        AddText(m->text, msgcat::kAdmin, msgcat::kYellow, m->time);
      break;
    case BroadcastMessages::kRspAdminHistoryEnd:
      // Stays set for the life of this cache, so history sent again later does not add its lines
      // twice.
      adminHistoryEnded_ = true;
      break;
    case AdminMessages::kRspInfo: {
      const std::string& t = message->text;
      // Leaves out empty texts, those starting with '*', command echoes and texts that map to a
      // market status letter. The status lines come from SetMarketState, in the trading category.
      if (t.empty() || t[0] == '*' || t.find("[cmd]: ") != std::string::npos || MarketStatusToLetter(t) != ' ') break;
      AddText(t, msgcat::kAdmin, msgcat::kYellow);
      break;
    }
    case ExecutorMessages::kBuyingPower:
      // llround rounds halves away from zero, so 25000.5 shows as 25,001.
      if (auto* m = dynamic_cast<const ExecutorMessages::MsgRspBuyingPower*>(message))
        AddText("Buying Power set to $" + GroupedNumber(std::llround(m->amount1)) + " " + m->account, msgcat::kAdmin,
                msgcat::kYellow);
      break;
    case AccountMessages::kAccountMessage:
      if (auto* m = dynamic_cast<const AccountMessages::MsgAccountMessage*>(message))
        AddText(m->text + " " + (m->account ? m->account->name : std::string()), msgcat::kNotice, msgcat::kYellow);
      break;
    case AccountMessages::kOrderRepriced:
      if (auto* m = dynamic_cast<const AccountMessages::MsgOrderRepriced*>(message))
        AddText("Order repriced to " + cfgtext::FormatFixed(m->price, 2, 4) + " to avoid Book Match",
                msgcat::kTrading, msgcat::kYellow);
      break;
    case QuoteMessages::kRspLogin:
      if (auto* m = dynamic_cast<const QuoteMessages::MsgRspLogin*>(message); m && !m->texts[3].empty())
        AddText(m->texts[3], msgcat::kNotice, msgcat::kYellow);
      break;
    case QuoteMessages::kRspMarketStatus:
      if (auto* m = dynamic_cast<const QuoteMessages::MsgRspMarketStatus*>(message))
        SetMarketState(m->status, session_);
      break;
    case ApplicationMessages::kTradingSessionChange:
      SetMarketState(marketStatus_, env_.currentSession ? env_.currentSession() : session_);
      break;
    default:
      break;
  }
}

}  // namespace nbalerts
