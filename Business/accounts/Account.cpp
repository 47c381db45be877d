/*
 * Sets up and runs one trading account: its identity, links, subscriptions, positions and the
 * notices its observers get. Construct makes the helper objects; OpenLog or MakeLogName then names
 * the account, opens its log file and subscribes to the configuration service under keys derived
 * from the name. OnExecutorIpChange uses the same keys for the executor, so it belongs after the
 * naming. Requests leave through PostToExecutor and RequestHistory, and changes reach observers
 * through NotifyObservers. The position map, the long, short and open lists and their counts are
 * shared state that must change together.
 */
#include "Business/accounts/Account.h"
#include "Business/accounts/TradingMonitor.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "Business/Application.h"
#include "Business/LogSession.h"
#include "Business/accounts/AccountAcks.h"
#include "Business/accounts/AccountCancels.h"
#include "Business/accounts/AccountFills.h"
#include "Business/accounts/AccountImpl.h"
#include "Business/accounts/AccountIntake.h"
#include "Business/accounts/AccountLink.h"
#include "Business/accounts/BPModel.h"
#include "Business/accounts/OrderSupervisor.h"
#include "Business/accounts/Position.h"
#include "Business/accounts/UnderlierGroup.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/orders/Execution.h"
#include "Business/orders/SymData.h"
#include "config/ConfigMessages.h"
#include "config/ConfigRecords.h"
#include "config/QVConfig.h"
#include "config/QVConfigQuotes.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTrading.h"
#include "net/InternalMessages.h"
#include "net/Service.h"
#include "platform/core/Clock.h"
#include "platform/core/DataPaths.h"
#include "runtime/PriceGrid.h"
#include "runtime/PriceTolerance.h"
#include "runtime/TextHelpers.h"
#include "runtime/TimeZoneInfo.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;
namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::BuildMessage;
using nbrt::Observable;
using nbrt::Observer;
using nbrt::attachment;
using nbrt::filter_code_t;

using nborders::AccountKey;
using nborders::BPAmount;
using nborders::BPCount;
using nborders::Execution;
using nborders::IsNonEcnRoute;
using nborders::Order;
using nborders::SymData;
using nborders::cancel_on_zero_pos;
using nborders::cancel_type;
namespace ExecutorMessages = nborders::ExecutorMessages;

using nbconfig::BPCalcParameters;
using nbconfig::BPMultiples;
using nbconfig::ConfigRiskMonitor;
using nbconfig::ConfigTradingMonitor;
using nbconfig::ExecutionInfo;
using nbconfig::MockAccount;
using nbconfig::MockAccountEntry;
using nbconfig::OpenOrderInfo;
using nbconfig::QVConfig;
using nbnet::MessageOf;
using nbnet::Service;
using nbbusiness::AppDebugLog;
using nbbusiness::AppLog;
using nbbusiness::Application;
using nbbusiness::LogFile;

using nbrt::CurrentDayNumber;
using nbrt::DaysFromCivil;
using nbrt::InCommaList;
using nbrt::RoundToFraction;
using nbrt::kPriceTolerance;

using namespace ExecutorMessages;

namespace nbaccounts {

namespace {
// The named accounts by the 6-column form of their names (user-interface thread only).
std::map<uint64_t, std::set<Account*>>& ShortForms() {
  static std::map<uint64_t, std::set<Account*>> forms;
  return forms;
}
}  // namespace

namespace {
// The executions price their margin with the margin group and security master of their account.
double MarginRateOf(const Account& account, const nborders::SymData* data, bool isShort) {
  // The account arrives as an argument, so this one function serves the executions of all
  // accounts.
  return nborders::SymData::GetMarginRequirement(data, &account.Services().SecurityMaster(), account.marginGroup, isShort);
}
// The static initialiser runs once per process, so the first account built installs the lookup and
// later ones find it in place.
void HandMarginGroupToExecutions() {
  static const bool handed = (Execution::SetMarginRateLookup(&MarginRateOf), true);
  (void)handed;
}
}  // namespace

// Kind 0 gets the current configuration, any other kind a separate one; the owner name is left
// empty in both cases.
Account::Account(AccountServices& services, AccountHost& host, nbconfig::ConfigSectionHosts configHosts, int32_t k)
    : Observer(), Observable(Observer::Queue()), services_(services), host_(host), kind(k) {
  Construct(configHosts, std::string(), k == 0);
}

Account::Account(AccountServices& services, AccountHost& host, nbconfig::ConfigSectionHosts configHosts, int32_t k,
                 std::string configOwner, bool currentConfig)
    : Observer(), Observable(Observer::Queue()), services_(services), host_(host), kind(k) {
  Construct(configHosts, std::move(configOwner), currentConfig);
}

nbmarketdata::QuoteRegistry& Account::Quotes() { return services_.MarketData().Quotes(); }

// The helpers receive a reference to an account that is still being built, so their constructors
// must not count on members set further down. The configuration comes last because it is handed
// this account: by then the monitors that GetTradingMonitor and GetRiskMonitor return exist.
void Account::Construct(nbconfig::ConfigSectionHosts configHosts, std::string configOwner, bool currentConfig) {
  HandMarginGroupToExecutions();
  acks_ = std::make_unique<AccountAcks>(*this);
  cancels_ = std::make_unique<AccountCancels>(*this);
  fills_ = std::make_unique<AccountFills>(*this);
  intake_ = std::make_unique<AccountIntake>(*this);
  linksById.max_load_factor(1.0);
  underlierGroups.max_load_factor(1.0);
  // Starts as an empty summary, so the pointer is not null before the first real one arrives.
  summary = std::make_shared<const AccountMessages::AccountSummary>();
  riskMonitor = std::make_unique<RiskMonitor>(this);
  tradingMonitor = std::make_unique<TradingMonitor>(this);
  impl = std::make_unique<AccountImpl>(this);
  config = std::make_unique<QVConfig>(std::move(configOwner), currentConfig, configHosts, this);
}

// Both getters lend a pointer that the account owns; it ends with the account.
ConfigTradingMonitor* Account::GetTradingMonitor() { return tradingMonitor.get(); }
ConfigRiskMonitor* Account::GetRiskMonitor() { return riskMonitor.get(); }

// An account without a name was not entered under a short form, so the lookup is skipped for it.
// Reset runs while the helpers still exist, and the configuration is released after impl and the
// monitors.
Account::~Account() {
  if (!name.empty()) {
    auto it = ShortForms().find(accountShortKey);
    // The last account to leave a short form takes the map entry with it, so no empty sets pile
    // up.
    if (it != ShortForms().end() && it->second.erase(this) && it->second.empty()) ShortForms().erase(it);
  }
  Reset();
  impl.reset();
  riskMonitor.reset();
  tradingMonitor.reset();
  config.reset();
  summary.reset();
}

// ---- set-up ------------------------------------------------------------------------------

uint64_t Account::ShortKey(const std::string& accountName) {
  // Key of the first six characters: "ABCDEFGH" and "ABCDEFXY" both give the key of "ABCDEF". A
  // name of six characters or fewer gives the same value as its full key, which the subscriptions
  // use to tell whether a second code is needed.
  return AccountKey(std::string_view(accountName).substr(0, std::min<size_t>(accountName.size(), 6)));
}

std::filesystem::path Account::LogPathFor(const std::filesystem::path& folder, const std::string& accountName,
                                          const std::string& suffix) {
  // The name becomes one plain file name: no separator, no "..", no NUL leaves the folder.
  std::string file = plat::SafeFileName(accountName, "DEFAULT") + suffix + ".log";
  // A second check on the finished name. The suffix and ".log" make it at least four characters
  // long, so reading file[0] is valid. An empty path is the refusal that OpenLogFile looks for.
  if (file.find('/') != std::string::npos || file.find('\0') != std::string::npos || file[0] == '.') return {};
  std::filesystem::path path = folder / file;
  // Catches what the platform itself treats as a separator: on Windows "a\b.log" would come back
  // as "b.log" and be refused.
  if (path.filename() != file) return {};
  return path;
}

// A null primary makes the account its own primary.
std::shared_ptr<AccountLink> Account::MakeLink(int32_t linkId, const std::string& linkName, Account* primary,
                                               int32_t linkValue) {
  return std::make_shared<AccountLink>(linkId, linkName, this, primary ? primary : this, linkValue,
                                       Environment().multiLink);
}

// Both callers run this only while the account has no name, so once named it keeps its name and
// keys. The destructor relies on that to find the entry made here.
void Account::SetIdentity(const std::string& accountName, const std::string& secondary) {
  accountKey = AccountKey(accountName);
  accountShortKey = ShortKey(accountName);
  name = accountName;
  secondaryName = secondary;
  std::set<Account*>& sharing = ShortForms()[accountShortKey];
  // Runs before this account is inserted, so it does not warn about itself; one warning is written
  // for each account already using the form.
  for (Account* other : sharing)
    Log("WARNING", "accounts " + other->name + " and " + name + " share the executor's 6-column account form " +
                       name.substr(0, 6) + ": its replies cannot tell them apart");
  sharing.insert(this);
}

// An empty path means LogPathFor refused the name: the refusal is logged and logFile stays as it
// was.
void Account::OpenLogFile(const std::filesystem::path& path, const std::string& logName) {
  logPath = path;
  if (path.empty()) {
    Log("Account", "log file refused for this account name");
    return;
  }
  logFile = Services().LogFileFor(logName, path);
}

// Changes a copy and installs it as a new object, so whoever still holds the earlier parameters
// sees them unchanged. It takes bpMultiplier[0] and leverage as they are at the moment of the
// call.
void Account::InstallSetupParameters() {
  auto params = std::make_shared<BPCalcParameters>(*impl->CalcParameters());
  params->floatingMultiple = bpMultiplier[0];
  params->leverage = leverage;
  impl->SetCalcParameters(std::move(params));
}

// The codes are built from the account keys, so SetIdentity must have run. Without a configuration
// service the account simply stays unsubscribed.
void Account::SubscribeToConfigService() {
  configService = Environment().configService;
  if (!configService) return;
  std::vector<filter_code_t> codes{static_cast<filter_code_t>(accountKey), 0};
  // Added only when it differs, so a short name does not list the same code twice.
  if (accountShortKey != accountKey) codes.push_back(static_cast<filter_code_t>(accountShortKey));
  configAttachment_ = configService->AttachReturningAttachment(this, codes);
}

// May be called again for further links of the same account: each call can add a link, while the
// identity, password, log file and subscription come from the first call that names it.
void Account::OpenLog(const std::string& accountName, int32_t linkId, const std::string& password,
                      const std::string& secondary, const std::string& linkName, int32_t linkValue,
                      Account* primary) {
  logOpened = true;
  if (!Environment().multiLink) {
    link = MakeLink(linkId, linkName, primary, linkValue);
    // Both are raw pointers into the link just made. They must be set along with it, since
    // replacing the shared pointer may destroy the link they pointed to before.
    currentLink = writeLink = link.get();
  } else if (linkId != 0) {
    // The empty slot goes in first, so a link id seen before keeps its existing link and no second
    // one is built. Link id 0 makes no link in this mode.
    auto [it, inserted] = linksById.emplace(linkId, nullptr);
    if (inserted) it->second = MakeLink(linkId, linkName, primary, linkValue);
    // The first link becomes the current one and later links leave it alone. writeLink is not set
    // here, so HasWriteAccess stays false until something else sets it.
    if (!currentLink) currentLink = it->second.get();
  }
  if (!name.empty()) return;
  SetIdentity(accountName, secondary);
  logonPassword = password;
  OpenLogFile(LogPathFor(Environment().logFolder, accountName, "_" + std::to_string(linkId)), accountName);
  InstallSetupParameters();
  SubscribeToConfigService();
}

// Naming without a link or password. The file carries the plain account name while the log is
// registered with "_Mock" added; a second call, or one after OpenLog has named the account, does
// nothing.
void Account::MakeLogName(const std::string& accountName, const std::string& secondary) {
  if (!name.empty()) return;
  SetIdentity(accountName, secondary);
  OpenLogFile(LogPathFor(Environment().logFolder, accountName, ""), accountName + "_Mock");
  InstallSetupParameters();
  SubscribeToConfigService();
}

// Moves the account from one executor service to another. The same service again is ignored, so
// the links are not logged off and on for nothing; a null service only logs them off.
void Account::OnExecutorIpChange(Service* service) {
  if (service == executor) return;
  if (executor) {
    // The old subscription is dropped before the links log off, and executor still points at the
    // old service during the logoff.
    executorAttachment_ = attachment();
    impl->LogoffLinks("Executor IP change");
  }
  executor = service;
  if (!executor) return;
  std::vector<filter_code_t> codes{static_cast<filter_code_t>(accountKey), 0, 50, 52, 51};
  // Most replies carry the account in 6 columns: a longer name is reached by that form too.
  if (accountShortKey != accountKey) codes.push_back(static_cast<filter_code_t>(accountShortKey));
  // Attached before LogonLinks, so the account is already listening when the logon replies come.
  executorAttachment_ = executor->AttachReturningAttachment(this, codes);
  impl->LogonLinks();
}

namespace {
// Expiry day (days since 1970) of an option symbol "!<root><YYMMDD><C|P><8 digits>"; -1
// when the symbol does not parse as one.
int64_t OptionExpiryDay(const std::string& symbol) {
  // The shortest form is "!", a root of one character and the 15 fixed ones, 17 in all.
  if (symbol.size() < 17 || symbol[0] != '!') return -1;
  // Counted from the end because the root varies in length: "!AAPL240119C00150000" gives the tail
  // "240119C00150000", that is 19 January 2024, day 19741.
  std::string_view tail(symbol.data() + symbol.size() - 15, 15);
  for (int i = 0; i < 15; ++i) {
    bool digit = tail[i] >= '0' && tail[i] <= '9';
    // Position 6 must be the C or P, every other one a digit; the subtractions of '0' below depend
    // on it.
    if (i == 6 ? (tail[i] != 'C' && tail[i] != 'P') : !digit) return -1;
  }
  int year = 2000 + (tail[0] - '0') * 10 + (tail[1] - '0');
  int month = (tail[2] - '0') * 10 + (tail[3] - '0');
  int day = (tail[4] - '0') * 10 + (tail[5] - '0');
  if (month < 1 || month > 12 || day < 1 || day > 31) return -1;
  return DaysFromCivil(year, month, day);
}
}  // namespace

// An account of kind 2 takes its starting positions from the saved mock accounts. If it has no
// record there, an empty one is stored and nothing is posted.
void Account::OnPositionsReceived() {
  if (kind == 2) {
    QVConfig* current = UserConfig();
    if (current) {
      auto& mocks = current->Settings().MockAccounts;
      auto* entry = mocks.Find(name);
      if (!entry) {
        MockAccount record;
        record.id = name;
        record.name = secondaryName;
        mocks.Put(name, record);
      } else {
        int64_t today = CurrentDayNumber();
        for (const MockAccountEntry& e : entry->value.entries) {
          int64_t expiry = OptionExpiryDay(e.symbol);
          // An option expiring today is still posted; only earlier days are left out. Symbols that
          // are not options give -1 and pass.
          if (expiry >= 0 && expiry < today) continue;
          PostPositionUpdate(e.symbol, e.price, e.shares, true);
        }
      }
    }
  }
  // With several links allowed but none present, the history is announced as received right here.
  if (linksById.empty() && Environment().multiLink)
    NotifyObservers(AccountMessages::MsgAccountHistoryReceived::Make());
  // Comes after the loop above, so the saved positions have been handed over before the risk
  // monitor attaches.
  if (riskMonitor) riskMonitor->Attach();
}

// ---- registries --------------------------------------------------------------------------

uint64_t Account::UnderlierKey(const std::shared_ptr<const SymData>& symData) {
  // Symbols whose underliers have the same text get the same key. All symbols without an underlier
  // hash the empty text and so share one key too.
  auto underlier = SymData::GetUnderlier(symData);
  // The conditional yields a temporary string, which the reference keeps alive to the end of the
  // function.
  const std::string& text = underlier ? underlier->symbol : std::string();
  // FNV-1a of the underlier's symbol text.
  uint64_t h = 1469598103934665603ull;
  // The unsigned char keeps characters above 127 from being sign-extended into the upper bits, and
  // the unsigned product wraps by design of the hash.
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

// One group per underlier key, so positions with a common underlier meet in the same group. The
// map shares ownership with the callers.
std::shared_ptr<UnderlierGroup> Account::GetOrCreateUnderlierGroup(const std::shared_ptr<const SymData>& symData) {
  uint64_t key = UnderlierKey(symData);
  auto it = underlierGroups.find(key);
  if (it != underlierGroups.end()) return it->second;
  auto group = std::make_shared<UnderlierGroup>(SymData::GetUnderlier(symData), this);
  underlierGroups.emplace(key, group);
  return group;
}

// symData must not be null here; the overload below checks that for its callers. The created flag
// is optional and is written on both paths.
Account::PositionMap::iterator Account::GetOrCreatePosition(const std::shared_ptr<const SymData>& symData,
                                                            bool* created) {
  const std::string& symbol = symData->symbol;
  auto it = positions.find(symbol);
  if (it != positions.end()) {
    if (created) *created = false;
    return it;
  }
  // The position finds its group when it is made; the group keeps it and starts its timer.
  auto position = std::make_shared<Position>(symData, this);
  if (position->underlierGroup) position->underlierGroup->AddMember(position);
  // Symbols that begin with '.' get no static quote subscription. RemovePosition makes the same
  // test, and the two must stay alike so that each subscription is matched by its removal.
  if (symbol.empty() || symbol[0] != '.') SubscribeQuotes(QuoteFeed::kL1Static, symbol, position.get(), true);
  // The map entry is made before the notice goes out, so an observer that looks the symbol up
  // finds the position.
  it = positions.emplace(symbol, position).first;
  NotifyObservers(AccountMessages::MsgPositionAdded::Make(position, true));
  if (created) *created = true;
  return it;
}

std::shared_ptr<Position> Account::GetOrCreatePosition(const std::shared_ptr<const SymData>& symData) {
  if (!symData) return nullptr;
  return GetOrCreatePosition(symData, nullptr)->second;
}

std::shared_ptr<Position> Account::FindPosition(std::string_view symbol) {
  auto it = positions.find(std::string(symbol));
  return it == positions.end() ? nullptr : it->second;
}

// Observers hear twice: first that the position is being taken away, while it is still in the map
// and the lists, then that it is deleted, once the lists and quotes have let go of it. The
// returned iterator is the next entry, so a loop over positions can remove as it goes.
Account::PositionMap::iterator Account::RemovePosition(PositionMap::iterator entry) {
  // This copy keeps the position alive to the end of the function; the symbol reference below
  // points into it.
  std::shared_ptr<Position> position = entry->second;
  NotifyObservers(AccountMessages::MsgPositionAdded::Make(position, false));
  position->DetachMarketData();
  RemoveFromPositionLists(position->symbol);
  position->DetachMarketData();
  const std::string& symbol = position->symbol;
  if (symbol.empty() || symbol[0] != '.') SubscribeQuotes(QuoteFeed::kL1Static, symbol, position.get(), false);
  NotifyObservers(NBPtr::buffer_ptr::Adopt(BuildMessage<AccountMessages::MsgPositionDeleted>(position)));
  return positions.erase(entry);
}

namespace {
// Undoes one Raise for the same symbol. Call it only when an entry was really erased, or the
// counts drift away from the lists.
void Lower(BPCount& counts, const std::string& symbol) {
  BPCount c = BPCount::ForSymbol(symbol);
  counts.equity -= c.equity;
  counts.second -= c.second;
  counts.option -= c.option;
}

void Raise(BPCount& counts, const std::string& symbol) {
  BPCount c = BPCount::ForSymbol(symbol);
  counts.equity += c.equity;
  counts.second += c.second;
  counts.option += c.option;
}
}  // namespace

// Call it after the shares have changed. The position leaves both lists first and then joins the
// one its sign asks for: going from 100 to -50 lowers the long counts and raises the short ones,
// and a flat position ends up in neither. Repeating the call changes nothing.
void Account::UpdateLongShort(const std::shared_ptr<Position>& position) {
  const std::string& symbol = position->symbol;
  if (longPositions.erase(symbol)) Lower(longCounts, symbol);
  if (shortPositions.erase(symbol)) Lower(shortCounts, symbol);
  if (position->shares > 0) {
    longPositions.emplace(symbol, position);
    Raise(longCounts, symbol);
  } else if (position->shares < 0) {
    shortPositions.emplace(symbol, position);
    Raise(shortCounts, symbol);
  }
}

// A symbol already in the list is refused with false, so it is not counted twice.
bool Account::AddOpenPosition(const std::shared_ptr<Position>& position) {
  if (!openPositions.emplace(position->symbol, position).second) return false;
  Raise(openCounts, position->symbol);
  return true;
}

void Account::RemoveOpenPosition(const std::shared_ptr<Position>& position) {
  if (openPositions.erase(position->symbol)) Lower(openCounts, position->symbol);
}

// Each count is lowered only if its list held the symbol, so a position missing from some or all
// lists does no harm. The result tells whether it was short.
bool Account::RemoveFromPositionLists(const std::string& symbol) {
  if (openPositions.erase(symbol)) Lower(openCounts, symbol);
  if (longPositions.erase(symbol)) Lower(longCounts, symbol);
  bool wasShort = shortPositions.erase(symbol) != 0;
  if (wasShort) Lower(shortCounts, symbol);
  return wasShort;
}

// The first order under an id stays; a later one with the same id is ignored.
void Account::AddOrderByOrderId(const std::shared_ptr<Order>& order) { ordersByOrderId.emplace(order->orderId, order); }

// ---- texts -------------------------------------------------------------------------------

void Account::FormatOrderLine(const std::string& code, const std::string& symbol, double price, int32_t shares,
                              const std::string& destination, char side, char displayFlag, int32_t value,
                              const std::string* quoteDump) {
  // A price of exactly 0 is written as "MARKET". The line goes to the account's log, the optional
  // quote dump to the application's.
  std::string line = code + "   " + symbol + " " + std::string(1, side) + " " + std::to_string(shares) + " " +
                     (price == 0 ? std::string("MARKET") : PriceText(price)) + " " + destination + " Display=" +
                     std::string(1, displayFlag) + " " + std::to_string(value);
  Log("ORDER BLOCKED", line);
  if (quoteDump) AppLog("Quote", *quoteDump);
}

bool IsUnlistedNonEcnRoute(AccountServices& services, const std::string& route, bool isNyse) {
  // The tests can only rule a route out: it must get past every one of them before IsNonEcnRoute
  // decides.
  QVConfig* config = services.UserConfig();
  if (!config || !config->Settings().MMPrefsRevertToSoes.value) return false;
  // An unknown market status counts as 'D', so the answer is then false.
  const char status = services.MarketStatus().value_or('D');
  if (status != 'F') return false;
  for (const char* r : {"STOP", "NBPT", "NBPD", "NBPF", "SIZE", "TSTP"})
    if (route == r) return false;
  if (InCommaList(config->Trading().OptionMarkets.value, route)) return false;
  // Routes the user has listed as additional ECNs are left out, as the option markets are just
  // above.
  if (config->Quotes()->AdditionalECNs.value.count(route)) return false;
  if (isNyse) return false;
  return IsNonEcnRoute(services.MarketData(), route);
}

double RoundSymbolPrice(const SymData& symData, bool exact, bool roundDown, double price, double* outPrice,
                        int32_t* outScale) {
  // An exact price is rounded to millionths and skips the test for tiny prices below.
  int32_t scale = 1000000;
  if (!exact) {
    // Zero, negative and tiny prices all come back as 0 with scale 0, so a caller must not divide
    // by the scale without checking it.
    if (price < kPriceTolerance) {
      if (outPrice) *outPrice = 0;
      if (outScale) *outScale = 0;
      return 0;
    }
    // An OTC security (one-letter class "O") keeps the fine grid at any price.
    // "OTCB" is class 'u' by "PrimaryMarketCodes", a NASDAQ letter as for positions: cents.
    scale = symData.marketCode == "O" ? PriceGrid::kSubDollarTicks : PriceGrid::TicksPerDollar(price);
  }
  // Rounding mode 1 is used when roundDown is set, mode 2 otherwise.
  double rounded = RoundToFraction(price, scale, roundDown ? 1 : 2);
  if (outPrice) *outPrice = rounded;
  if (outScale) *outScale = scale;
  return rounded;
}

// ---- messages ----------------------------------------------------------------------------

bool Account::PostToExecutor(NBPtr::buffer_ptr message) {
  if (!executor || !message) return false;
  // The reference is noted before the post, so it is on record by the time the executor can
  // answer. The message is also read here because the buffer is given up on the next line.
  if (const Message* m = MessageOf(message); m && m->type == ExecutorMessages::kCreateOrder)
    intake_->NotePosted(static_cast<const ExecutorMessages::MsgReqCreateOrder*>(m)->referenceId);
  // The reference now belongs to this raw pointer. A successful post passes it on to the service;
  // after a failed one it must be released here or the buffer leaks.
  NimbrelTrader::N_Buffer* item = message.release();
  if (executor->PostCallItem(executor->Slot(), item)) return true;
  item->Release();
  return false;
}

// False means that nothing was sent: no configuration service, no message built, or the post
// refused. Ownership of the item follows the same rule as in PostToExecutor.
bool Account::RequestHistory(int32_t from) {
  if (!configService) return false;
  NimbrelTrader::N_Buffer* item = BuildMessage<nbconfig::ConfigMessages::MsgReqHistory>(name, from);
  if (!item) return false;
  if (configService->PostCallItem(configService->Slot(), item)) return true;
  item->Release();
  return false;
}

void Account::PostDelayed(std::function<void()> fn, int64_t delay) {
  // An installed delayedPoster takes over completely; the account's own Post is used only without
  // one.
  if (delayedPoster) {
    delayedPoster(std::move(fn), delay);
    return;
  }
  Post(std::move(fn), delay);
}

namespace {
// An order notice carries the buying power in use as the model holds it once the change is in.
void StampBPInUse(const Account& account, NBPtr::buffer_ptr& message) {
  // Without a buying power model the message keeps the value it was built with.
  if (!account.impl->bpModel) return;
  if (const auto* m = MessageIn<AccountMessages::MsgOrderChange>(message))
    const_cast<AccountMessages::MsgOrderChange*>(m)->bpInUse = account.GetBPInUse();
}
}  // namespace

// Both overloads stamp before they send, since observers read the value from the message itself.
// An order notice sent by calling Notify directly would miss the stamp.
void Account::NotifyObservers(NBPtr::buffer_ptr& message) {
  if (!message) return;
  StampBPInUse(*this, message);
  Notify(message);
}

void Account::NotifyObservers(NBPtr::buffer_ptr&& message) {
  if (!message) return;
  StampBPInUse(*this, message);
  Notify(message);
}

void Account::StartBPInUseJob() { impl->StartBPInUseJob(); }

std::shared_ptr<Order> Account::FindOrderByKey(int32_t key) {
  // The cast selects the const overload; without it this function would call itself without end.
  return static_cast<const Account*>(this)->FindOrderByKey(key);
}

bool Account::HasWriteAccess() const {
  // The link that counts depends on the mode: the write link with several links, otherwise the
  // current one. Only access value 2 grants writing, and no link means no access.
  const AccountLink* l = Environment().multiLink ? writeLink : currentLink;
  return l && l->writeAccess == 2;
}

// With several links the write link is looked up by its id, and the current link steps in when
// that id is unknown. With no link at all the request goes straight to the executor.
void Account::SendOnWriteAccess(const std::shared_ptr<Order>&, NBPtr::buffer_ptr request) {
  AccountLink* l = nullptr;
  if (Environment().multiLink) {
    auto it = linksById.find(writeLinkId);
    l = it != linksById.end() ? it->second.get() : currentLink;
  } else {
    l = currentLink;
  }
  if (l)
    l->SendOrderOnWriteAccess(std::move(request));
  else
    PostToExecutor(std::move(request));
}

void Account::CancelOrder(const std::shared_ptr<Order>& order, cancel_type type) {
  CancelOrder(order, type, plat::UtcNowTicks());
}

// Null orders and those of other symbols are passed over. The list is taken by value, so the
// chosen orders can be moved out of it.
void Account::CancelOnZeroPosition(const std::string& symbol, std::vector<std::shared_ptr<Order>> orders,
                                   const std::string& description) {
  AccountHost::OrderSet chosen;
  for (auto& o : orders)
    if (o && o->symbol == symbol) chosen.insert(std::move(o));
  // The client-side supervised orders of the symbol that still hold shares go with them.
  AccountHost::SupervisorSet supervisors;
  for (const auto& s : SupervisorRegistry::Working())
    if (s && s->symbol == symbol && s->GetActiveShares() > 0) supervisors.insert(s);
  // With nothing to cancel the host is not called, so no empty command is run.
  if (chosen.empty() && supervisors.empty()) return;
  // The program runs them as one cancel command.
  host_.RunCancel(*this, std::move(chosen), std::move(supervisors), cancel_on_zero_pos, description);
}

std::shared_ptr<Position> Account::UpdatePendingShares(const std::string& symbol, char side, int32_t shares, bool stop,
                                                       int32_t isClose) {
  return AccountPositions::UpdatePendingShares(*this, symbol, side, shares, stop, isClose);
}

int Account::ApplyFillToPosition(const std::shared_ptr<Execution>& fill, const std::shared_ptr<Position>& position) {
  return AccountPositions::ApplyFillToPosition(*this, fill, position);
}

// Builds the position through an artificial fill, so it passes through ApplyFillToPosition like
// any other. An empty symbol or zero shares is ignored.
void Account::ApplyMockPosition(const std::string& symbol, double price, int32_t shares) {
  if (symbol.empty() || shares == 0) return;
  std::shared_ptr<const SymData> data;
  if (auto existing = FindPosition(symbol)) {
    // A known position lends its symbol data; otherwise a minimal record with just the symbol,
    // marked valid, stands in.
    data = existing->symData;
  } else {
    auto made = std::make_shared<SymData>();
    made->symbol = symbol;
    made->valid = true;
    data = made;
  }
  auto position = GetOrCreatePosition(data);
  auto fill = Execution::FromValues(0, shares, price, false, data, this, Execution::NextSequence());
  // Cost and buying power value are both set to the plain amount of the fill.
  fill->costAmount = fill->amount;
  fill->bpValue = fill->amount;
  fill->reportFlag = 1;
  ApplyFillToPosition(fill, position);
}

void Account::NotifyPositionChange(const std::shared_ptr<Position>& position,
                                   const std::shared_ptr<Execution>& execution, bool starting) {
  auto p = AccountMessages::MsgPositionChange::Make(position);
  if (!p) return;
  // The execution is added after the message is made and must be in place before NotifyObservers
  // sends it.
  const_cast<AccountMessages::MsgPositionChange*>(MessageIn<AccountMessages::MsgPositionChange>(p))->execution =
      execution;
  // Starting positions and changes without an execution are not trades, so they are kept out of
  // the traded symbols.
  if (execution && !starting && position)
    if (QVConfig* current = UserConfig())
      current->NoteTradedSymbol(position->symbol, execution->shares, execution->GetPrice());
  NotifyObservers(std::move(p));
}

AccountLink* Account::FindLink(int32_t linkId) const {
  // In single-link mode there is only the current link to compare with, and another id gives null.
  // The pointer is lent; the account keeps the link.
  if (!Environment().multiLink) return currentLink && currentLink->linkId == linkId ? currentLink : nullptr;
  auto it = linksById.find(linkId);
  return it == linksById.end() ? nullptr : it->second.get();
}


// ---- configuration ---------------------------------------------------------------------

BPCalcParameters Account::GetCalcParameters() const { return *impl->CalcParameters(); }

void Account::SetCalcParameters(const BPCalcParameters& parameters) {
  // Hands over its own copy, so later changes to the caller's object have no effect.
  impl->SetCalcParameters(std::make_shared<const BPCalcParameters>(parameters));
}

void Account::InitUnrealizedBPMod(uint32_t period, uint32_t sampleCount) {
  impl->InitUnrealizedBPMod(period, sampleCount);
}

// Slots 2 and 3 hold firstLessThird and then third, so mind the order when adding a value. The
// amount is marked valid before it is passed on.
void Account::SetBPMultiples(const BPMultiples& m) {
  BPAmount amount;
  amount[0] = m.first;
  amount[1] = m.second;
  amount[2] = m.firstLessThird;
  amount[3] = m.third;
  amount.valid = 1;
  SetBPMultiplier(amount);
}

void Account::SetDupOrderLimit(uint32_t limit) { impl->dupOrderLimit = static_cast<int32_t>(limit); }

// ---- open-orders file --------------------------------------------------------------------

void Account::ForEachOrder(const std::function<void(const OpenOrderInfo&)>& fn) const {
  // The callback runs inside the loop over the live map, so it must not add or remove orders.
  for (const auto& [key, o] : ordersByKey) {
    // Hidden legs are left out of what the callback sees.
    if (o->isHiddenLeg) continue;
    OpenOrderInfo info;
    info.key = o->key;
    info.symbol = o->symbol;
    info.side = o->side;
    info.closing = o->isClose != 0;
    info.noPrice = o->isMarket;
    info.price = o->price;
    info.shares = o->shares;
    info.market = o->market;
    info.contra = o->contra;
    info.enterTime = o->enterTime;
    info.executedShares = o->executedShares;
    info.activeShares = o->activeShares;
    info.canceledShares = o->canceledShares;
    info.killedShares = o->killedShares;
    info.rejectedShares = o->rejectedShares;
    info.cancelTime = o->cancelTime;
    info.reference = o->orderType;
    info.timeInForce = o->timeInForce;
    // The record is rebuilt for each order and passed by reference; a callback that wants to keep
    // it must copy it.
    fn(info);
  }
}

void Account::ForEachExecution(const std::function<void(const ExecutionInfo&)>& fn) const {
  // Nothing is filtered here, so an execution of a hidden leg would carry an order key that
  // ForEachOrder does not report.
  for (const auto& e : executions) {
    ExecutionInfo info;
    info.orderKey = e->orderKey;
    info.shares = e->shares;
    info.price = e->GetPrice();
    info.time = e->time;
    // An execution without symbol data is still reported, with an empty symbol.
    info.symbol = e->symData ? e->symData->symbol : std::string();
    info.side = e->side;
    info.liquidity = e->liquidity;
    fn(info);
  }
}

}  // namespace nbaccounts
