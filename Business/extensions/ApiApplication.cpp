/*
 * Serves one extension's calls into the program. The constructor copies services, limits and link
 * states out of ExtensionSettings, and SubscribeToProgram then joins the program's notices and the
 * market status. Messages arrive through the extension strand's queue at HandleMessage, which
 * updates atomics that the getters read without a lock; link and symbol changes are then copied to
 * the attached observers. Strands and storage keys are recorded under mutex_ and sorts under
 * sortMutex_, so whatever the extension has not given back can be released by EndPhase1 and the
 * destructor.
 */
#include "Business/extensions/ApiApplication.h"

#include <filesystem>

#include "Business/Application.h"
#include "Business/LogSession.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/AccountMessages.h"
#include "Business/alerts/MessagesCache.h"
#include "Business/extensions/ApiAccount.h"
#include "Business/extensions/ApiObservers.h"
#include "Business/extensions/ApiSort.h"
#include "Business/extensions/ExtensionMessages.h"
#include "Business/extensions/NBExtension.h"
#include "Business/orders/SymData.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/quotes/ServiceQuote.h"
#include "Business/quotes/SubscriptionMap.h"
#include "platform/core/DataPaths.h"
#include "Business/secmaster/SecurityMaster.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "net/Service.h"
#include "net/ServiceDetails.h"
#include "platform/core/Clock.h"
#include "runtime/InstanceRegistry.h"
#include "runtime/MemGroup.h"
#include "runtime/NBThread.h"
#include "runtime/ObserverQueue.h"
#include "runtime/TimeZoneInfo.h"
#include "runtime/WindowThreadPort.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;
namespace NBPtr = nbrt::NBPtr;
namespace message_detail = nbrt::message_detail;

using nbrt::Message;
using nbrt::Observable;
using nbrt::Observer;
using nbrt::attachment;
using nbrt::ObserverSet;

using nbaccounts::Account;
using nborders::extension;
namespace AccountMessages = nbaccounts::AccountMessages;

using nbconfig::QVConfig;
using nbconfig::QVConfigRights;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbquotes::ServiceQuote;
using nbquotes::SubscriptionMap;
using nbnet::Service;
using nbnet::ServiceLife;
using nbbusiness::AppLog;
using nbbusiness::Application;
using nbbusiness::LogSession;
using nbrt::ObserverQueue;

using nbrt::Strand;
using nbrt::StrandPtr;

using nbrt::NBThread;
using nbrt::PortService;
using nbrt::WindowThreadPort;

using nbrt::MemGroup;

using nbrt::InstanceRegistry;

using nbrt::DateTimeParts;
using nbrt::DaysFromCivil;
using nbrt::IsDaylightTime;
using nbrt::MarketTimeZone;
using nbrt::TimeZoneInfo;
using nbrt::kTicksPerDay;

using nbsecmaster::SecurityMaster;

namespace nbextensions {


using nbsorter::MarketSorter;

using namespace ExtensionMessages;

namespace {

constexpr uint32_t kAppWndColour = 0x1000000;
constexpr uint32_t kAccountColour = 0x100000F;
constexpr int kAppWndCategory = 1;

// Constructing a std::string from a null pointer is undefined, so a null text from the extension
// becomes an empty string here.
std::string Text(const char* text) { return text ? text : ""; }

// Reverses the cast in N_AllocTls: a key is the registry node's address held as an integer. The
// result may only be used while that node is still registered.
InstanceRegistry::Node* KeyNode(NimbrelTrader::N_TlsKey key) {
  return reinterpret_cast<InstanceRegistry::Node*>(static_cast<uintptr_t>(key));
}

// Null when the calling thread is not running a strand, so callers test the result before using
// it.
Strand* CallingStrand() { return NBThread::Current()->CurrentStrand(); }

// Falls back to the default account when none is selected. The result is therefore never null, and
// FromApplication relies on that when it reads the account's executor.
Account* MainAccount(Application& app) {
  Account* selected = app.SelectedAccount();
  return selected ? selected : &app.DefaultAccount();
}

}  // namespace

// Fills the fields with the C library's tm conventions: months count from 0, years from 1900,
// weekdays from Sunday as 0 and days of the year from 0. A date of 1 March 2024 gives month 2,
// year 124 and dayOfYear 60.
NimbrelTrader::N_CalendarTime EasternCalendar(int64_t utcTicks) {
  const TimeZoneInfo& zone = MarketTimeZone();
  DateTimeParts p = DateTimeParts::FromUtc(utcTicks, zone);
  int64_t day = p.DayNumber();
  NimbrelTrader::N_CalendarTime out{};
  out.second = p.time.seconds;
  out.minute = p.time.minutes;
  out.hour = p.time.hours;
  out.dayOfMonth = p.day;
  out.month = p.month - 1;
  out.year = p.year - 1900;
  // The second modulo keeps days before 1970 in the range 0 to 6. Day 0 gives 4, Thursday; day -5
  // gives -1 after the first modulo and 6, Saturday, after the second.
  out.dayOfWeek = static_cast<int32_t>(((day + 4) % 7 + 7) % 7);  // 1 January 1970 was a Thursday
  out.dayOfYear = static_cast<int32_t>(day - DaysFromCivil(p.year, 1, 1));
  out.daylightSaving = IsDaylightTime(p.LocalTicks(), zone) ? 1 : 0;  // takes local time
  return out;
}

// Works in two passes, because the zone's offset has to be known at midnight, while only the
// offset at the given time is at hand. The first pass makes a guess with the present offset and
// the second takes the offset in force at that guess.
int64_t EasternMidnight(int64_t utcTicks) {
  const TimeZoneInfo& zone = MarketTimeZone();
  int64_t localMidnight = DateTimeParts::FromUtc(utcTicks, zone).DayNumber() * kTicksPerDay;
  // The offset at midnight itself, which differs from now's on the days the clocks change.
  int64_t guess = localMidnight - (DateTimeParts::FromUtc(utcTicks, zone).LocalTicks() - utcTicks);
  // On the day clocks go forward, noon is at offset -4, so the guess is 04:00 UTC. The offset
  // there is still -5, which gives 05:00 UTC, the true midnight. On the day they go back, noon at
  // -5 guesses 05:00 UTC, where -4 still holds, and the result is 04:00 UTC.
  return localMidnight - (DateTimeParts::FromUtc(guess, zone).LocalTicks() - guess);
}

// Both bases use the extension strand's queue, so messages to this object are handled on that
// strand. The settings are read once; later changes of link state, symbol and market status come
// in as messages.
ApiApplication::ApiApplication(NBExtension& extension)
    : Observer(extension.GetStrand()->Queue()),
      Observable(extension.GetStrand()->Queue()),
      extension_(extension),
      name_(extension.Name()),
      version_(Application::GetVersionText()),
      mainWnd_(extension.Settings().mainWnd) {
  const ExtensionSettings& settings = extension.Settings();
  group_ = MemGroup::Create("ApiApplication");
  quoteService_ = settings.quoteService;
  marketData_ = settings.marketData;
  summaryFeeds_ = settings.summaryFeeds;
  accountExecutor_ = settings.accountExecutor;
  wan_ = settings.wan;
  marketSummaries_ = settings.marketSummaries;
  marketSorter_ = settings.marketSorter;
  programNotices_ = settings.programNotices;
  defaultStrand_ = settings.defaultStrand;
  level1_.limit = settings.level1Limit;
  level1_.wanLimit = settings.level1WanLimit;
  level1_.refused = "L1 subscription failed, exceeding subscription limit";
  level1_.wanRefused = "L1 subscription failed, exceeding WAN subscription limit";
  level2_.limit = settings.level2Limit;
  level2_.wanLimit = settings.level2WanLimit;
  level2_.refused = "L2/ECN/Trades subscription failed, exceeding subscription limit";
  level2_.wanRefused = "L2/ECN/Trades subscription failed, exceeding WAN subscription limit";
  quoteLinked_.store(settings.quoteLinked);
  accountLinked_.store(settings.accountLinked);
  // The letter 'I' is stored as 'F', the same mapping HandleMessage applies, so the starting value
  // and later updates agree.
  marketStatus_.store(settings.marketStatus == 'I' ? 'F' : settings.marketStatus);
  // Without a log session logFile_ stays null and WriteExtensionLog drops its text. The log name
  // joins extension and trader name, and passes through SafeFileName before it becomes part of a
  // path.
  if (LogSession* session = extension.Settings().logSession) {
    std::string logName = name_ + extension.Settings().traderName;
    logFile_ = session->GetLogFile(logName, std::filesystem::path(extension.LogFolder()) /
                                                (plat::SafeFileName(logName, "Extension") + ".log"));
  }
  if (group_) group_->InitMemGroup(extension.GetStrand());
  // Made last, when the fields that ApiAccount can reach through the reference to this object have
  // been filled. Without an account the pointer stays null and N_GetAccount returns null.
  if (settings.account) account_ = std::make_unique<ApiAccount>(*this, settings.account);
}

ApiApplication::~ApiApplication() {
  *alive_ = false;
  account_.reset();
  programNotifications_ = attachment();
  // A late unload (a library that held its load past the program's end) comes after the
  // services went: the quote service is only used while its life still lets it be.
  ServiceLife::Use use(quoteLife_.get());
  // marketStatusJoined_ is set only after a map was found on quoteService_, so that pointer is not
  // null here. The use object must stay in scope until UnsubscribeAll has returned.
  if (marketStatusJoined_ && use)
    if (std::shared_ptr<SubscriptionMap> map = quoteService_->Map("marketStatus"))
      map->UnsubscribeAll(this);
  // Covers an object whose first phase was not run. After an earlier run the sort, key and cache
  // tables are already empty, so nothing in them is released twice.
  EndPhase1();
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& [strand, made] : strands_) made.port->Release();
  strands_.clear();
}

// Gathers what an ApiApplication needs from the running program. Where the program has no quote
// service or no configuration, the matching fields keep the defaults of ExtensionSettings.
ExtensionSettings ExtensionSettings::FromApplication(Application& session) {
  ExtensionSettings settings;
  Application* app = &session;
  settings.marketData = &app->MarketData();
  settings.summaryFeeds = app->SessionSummaryFeeds();
  if (ServiceQuote* quote = app->QuoteService()) {
    settings.quoteService = quote;
    settings.quoteLinked = quote->IsConnected();
    settings.marketStatus = quote->GetMarketStatusLetter();
  }
  settings.account = MainAccount(*app);
  settings.accountExecutor = settings.account->executor;
  if (settings.accountExecutor) settings.accountLinked = settings.accountExecutor->IsConnected();
  if (QVConfig* config = app->CurrentConfig()) {
    settings.minVersion = config->Rights().GrayBoxMinVer.value;
    // The rights whose names end in Abs fill the general limits, and those without it fill the WAN
    // limits. Swapping them would apply the WAN figure to direct connections too. The value -1
    // means no limit.
    settings.level1Limit = config->Rights().GrayBoxL1LimitAbs.value;
    settings.level1WanLimit = config->Rights().GrayBoxL1Limit.value;
    settings.level2Limit = config->Rights().GrayBoxL2LimitAbs.value;
    settings.level2WanLimit = config->Rights().GrayBoxL2Limit.value;
    const QVConfigRights& rights = config->Rights();
    // A secured configuration link or a VPN means a wide-area connection, unless the right to
    // ignore it is given.
    const bool wideArea = app->Settings().configServerSsl || config->Settings().VPN.value;
    // With VPN set and the ignore right given, wideArea is true but wan is false, so
    // N_IsDirectConnection reports true. With VPN set, no ignore right and a WAN limit of 500, wan
    // is true and market summaries are off even if the general limit is -1.
    settings.wan = wideArea && !rights.UserRightsIgnoreWan.value;
    // Market-wide summaries only with the right, a market sorter and no level 1 limit (the WAN
    // limit counts only on a WAN connection, unless the right to ignore it is given).
    settings.marketSummaries = rights.UserRightsMarketSummary.value && app->RootMarketSorter() &&
                               settings.level1Limit == -1 &&
                               (!wideArea || rights.UserRightsIgnoreWan.value || settings.level1WanLimit == -1);
  }
  settings.marketSorter = app->RootMarketSorterSource();
  settings.programNotices = &app->Notifier();
  settings.defaultStrand = app->DefaultStrand();
  settings.logSession = &app->GetLogSession();
  settings.messages = &app->Messages();
  settings.traderName = app->GetLogSession().UserName();
  return settings;
}

// Does nothing without a notifier. The program's notices are joined before the quote service is
// looked at, so link and symbol messages still arrive when there is no quote service or it is
// remotely logged off.
void ApiApplication::SubscribeToProgram() {
  if (!programNotices_) return;
  programNotifications_ = programNotices_->AttachReturningAttachment(this, {nbrt::ObserverSet::kAll});
  ServiceQuote* quote = quoteService_;
  if (!quote || quote->EnsureDetails()->IsRemotelyLoggedOff()) return;
  if (std::shared_ptr<SubscriptionMap> map = quote->Map("marketStatus")) marketStatusJoined_ = map->SubscribeAll(this);
  // The life object is kept only after a successful join, because the destructor needs it only to
  // undo that join.
  if (marketStatusJoined_) quoteLife_ = quote->Life();
}

void ApiApplication::Receive(NBPtr::buffer_ptr message) {
  // A successful post hands the message to the queue, so the pointer gives up ownership. If the
  // post fails, the pointer still owns the message and frees it on return.
  if (message && PostCallItem(Slot(), message.get())) message.release();
}

void ApiApplication::HandleMessage(const Message* message) {
  switch (message->type) {
    case AccountMessages::kLinkStatus: OnLinkStatus(message); break;
    case QuoteMessages::kRspMarketStatus: {
      const auto* status = static_cast<const QuoteMessages::MsgRspMarketStatus*>(message);
      // Market status from another service is ignored. Only the stored letter changes; unlike link
      // and symbol messages, this one is not passed on to the application observers.
      if (quoteService_ && status->service == static_cast<Service*>(quoteService_)) marketStatus_.store(status->status == 'I' ? 'F' : status->status);
      break;
    }
    case kSymbolChanged: OnSymbolChanged(message); break;
    default: break;
  }
}

// Statuses 0 and 1 are account link down and up, and count only for the executor of the account
// chosen at start. Statuses 2 and 3 are quote link down and up. Anything else returns without
// notifying.
void ApiApplication::OnLinkStatus(const Message* message) {
  const auto* link = static_cast<const AccountMessages::MsgLinkStatus*>(message);
  switch (link->status) {
    case 0:
    case 1:
      if (!accountExecutor_ || link->connection != accountExecutor_) return;
      accountLinked_.store(link->status == 1);
      break;
    case 2: quoteLinked_.store(false); break;
    case 3: quoteLinked_.store(true); break;
    default: return;
  }
  // Sent after the atomics are stored, so an observer that reacts by asking N_IsAccountLinked or
  // N_IsQuoteLinked sees the new state.
  NotifyCopy(message->buffer_from_this());
}

// Keeps each new symbol text and publishes a pointer to it for N_GetLinkedSymbol, which takes no
// lock.
void ApiApplication::OnSymbolChanged(const Message* message) {
  {
    std::lock_guard<std::mutex> lock(symbolMutex_);
    // Only the latest text is compared, so repeating it is no change, while the sequence A, B, A
    // keeps three entries and notifies three times.
    if (!symbols_.empty() && symbols_.back() == message->text) return;
    // An empty text before any symbol was kept is no change. After one was kept, it is stored and
    // passed on like any other text.
    if (symbols_.empty() && message->text.empty()) return;
    // Adding at the end of a deque does not move its existing elements, so c_str pointers handed
    // out earlier stay valid. A vector could move the strings and break them.
    symbols_.push_back(message->text);
    linkedSymbol_.store(symbols_.back().c_str());
  }
  // Runs after the lock's scope has ended, so symbolMutex_ is not held while observers are
  // notified.
  NotifyCopy(message->buffer_from_this());
}

NimbrelTrader::N_Account* ApiApplication::N_GetAccount() { return account_.get(); }

std::shared_ptr<ObserverQueue> ApiApplication::StrandQueue() const { return extension_.GetStrand()->Queue(); }

void ApiApplication::AccountLog(const std::string& text) {
  NotifyExtensionObservers(Make<MsgAddMessage>("NBAPIAccount", text, kAccountColour));
  WriteExtensionLog("NBAPIAccount", text);
}

void ApiApplication::NotifyExtensionObservers(NBPtr::buffer_ptr message) {
  if (message) extension_.Notify(message);
}

// Only logs and sends the stop request to the extension's observers; it stops nothing itself and
// returns to its caller.
void ApiApplication::Exit(int32_t code) {
  extension_.Log("Exiting Extension " + name_ + " with " + std::to_string(code));
  NotifyExtensionObservers(Make<MsgStopExtension>());
}

// Releases what the extension left behind, with the memory group closed last because sorts are
// created with that group.
void ApiApplication::EndPhase1() {
  // Each remaining sort goes on its own strand once nothing else holds it.
  std::map<const NimbrelTrader::N_Sort*, std::shared_ptr<ApiSortObject>> sorts;
  {
    std::lock_guard<std::mutex> lock(sortMutex_);
    // Swapping the table out lets the sorts be let go without sortMutex_ held, so a sort's
    // teardown may call back into N_DestroySort without deadlock.
    sorts.swap(sorts_);
  }
  sorts.clear();
  std::set<NimbrelTrader::N_TlsKey> keys;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    keys.swap(keys_);
  }
  // Removal frees the stored values as well. The keys have left keys_ and mutex_ is free, so a
  // cleanup that calls N_FreeTls or N_SetTls with one of them finds it unknown and returns instead
  // of blocking on the mutex.
  for (NimbrelTrader::N_TlsKey key : keys) InstanceRegistry::Remove(KeyNode(key));
  {
    std::lock_guard<std::mutex> lock(cacheMutex_);
    caches_.clear();
  }
  if (group_) group_->Close();
}

// ---- logs and lines -----------------------------------------------------------------------------

void ApiApplication::N_WriteAppLog(const char* text) { AppLog("Ext:" + name_, Text(text)); }

void ApiApplication::WriteExtensionLog(const std::string& category, const std::string& text) {
  if (logFile_) logFile_->OnLogMessage(category, text);
}

void ApiApplication::N_WriteExtensionLog(const char* text) { WriteExtensionLog("Ext:", Text(text)); }

void ApiApplication::N_AddMessageToAppWnd(const char* text) {
  if (nbalerts::MessageLog* messages = extension_.Settings().messages)
    messages->PostText("Ext " + name_ + ": " + Text(text), kAppWndCategory, kAppWndColour);
}

void ApiApplication::N_AddMessageToExtensionWnd(const char* text, uint32_t colour) {
  // Only the low 24 bits of the colour are kept, so an extension cannot send the higher bit that
  // kAccountColour carries: 0x100000F would arrive as 0x00000F.
  NotifyExtensionObservers(Make<MsgAddMessage>("Extension", Text(text), colour & 0xFFFFFF));
  WriteExtensionLog("ExtWnd:", Text(text));
}

bool ApiApplication::N_IsNyseSymbol(const char* symbol) {
  return marketData_ && symbol && marketData_->SecurityMaster().IsNyseSymbol(symbol);
}

// ---- time -------------------------------------------------------------------------------------

void ApiApplication::N_GetEasternTime(NimbrelTrader::N_CalendarTime* out) {
  if (out) *out = EasternCalendar(plat::UtcNowTicks());
}

// All three parts come from one clock reading, so they cannot straddle a change of minute or hour.
// Each pointer may be null when that part is not wanted.
void ApiApplication::N_GetEasternClock(int32_t* hour, int32_t* minute, int32_t* second) {
  NimbrelTrader::N_CalendarTime now = EasternCalendar(plat::UtcNowTicks());
  if (hour) *hour = now.hour;
  if (minute) *minute = now.minute;
  if (second) *second = now.second;
}

// Gives seconds since 1970 in UTC, not local seconds. Eastern midnight on 1 January 1970, at
// offset -5, would be 18000.
int64_t ApiApplication::N_GetMidnightSeconds() { return EasternMidnight(plat::UtcNowTicks()) / plat::kTicksPerSecond; }

void ApiApplication::N_MillisecondsToEasternTime(int32_t milliseconds, NimbrelTrader::N_CalendarTime* out) {
  // The argument is time elapsed since today's Eastern midnight: 34200000 gives 9:30:00 on a day
  // without a clock change. It is widened to 64 bits first, because that number of milliseconds in
  // 100-ns ticks is 342000000000, far beyond 32 bits.
  if (out) *out = EasternCalendar(int64_t{milliseconds} * plat::kTicksPerMs + EasternMidnight(plat::UtcNowTicks()));
}

// Both scales count 100-ns ticks in UTC, so only the starting point has to be shifted, from 1970
// to the 1601 start of Windows file times.
int64_t ApiApplication::N_GetMidnightFileTime() { return EasternMidnight(plat::UtcNowTicks()) + kFileTimeEpochTicks; }

// ---- linked symbol and application observers --------------------------------------------------

const char* ApiApplication::N_GetLinkedSymbol() { return linkedSymbol_.load(); }

// Only asks the extension's observers for the change. The text N_GetLinkedSymbol returns is
// replaced when a kSymbolChanged message reaches OnSymbolChanged.
void ApiApplication::N_ChangeLinkedSymbol(const char* symbol) {
  NotifyExtensionObservers(Make<MsgExtChangeSymbol>(Text(symbol)));
}

// Connects the observer to this object's own notifications, the copies sent by OnLinkStatus and
// OnSymbolChanged. An observer without an implementation object is ignored.
void ApiApplication::N_AttachAppObserver(NimbrelTrader::N_Observer* observer) {
  if (!observer || !observer->impl) return;
  Attach(static_cast<ApiObserverImpl*>(observer->impl), {ObserverSet::kAll});
  NotifyExtensionObservers(Make<MsgExtAttachAppNotifier>());
}

void ApiApplication::N_DetachAppObserver(NimbrelTrader::N_Observer* observer) {
  if (!observer || !observer->impl) return;
  NotifyExtensionObservers(Make<MsgExtDetachAppNotifier>());
  set_->RemoveAll(static_cast<ApiObserverImpl*>(observer->impl)->Slot());
}

// ---- buffers, observers, observables ------------------------------------------------------------

NimbrelTrader::N_Buffer* ApiApplication::N_AllocBuffer(uint64_t size) {
  // The bound is checked on the full 64-bit size, so the later narrowing to 32 bits cannot cut it
  // short. Zero, too large a size or a missing group gives null.
  if (!group_ || size == 0 || size > MemGroup::kLargestClassSize) return nullptr;
  NimbrelTrader::N_Buffer* block = message_detail::AllocateBlock(size, group_.get());
  if (!block) return nullptr;
  block->Init(Message::kRawBufferType, 0, static_cast<uint32_t>(size), nullptr);
  if (block->AddRef()) return block;
  block->Release();
  return nullptr;
}

void ApiApplication::N_DeleteObserver(NimbrelTrader::N_ObserverImpl* observer) {
  // Deletion goes through the observer's queue instead of happening in this call, so the caller
  // must not expect the object to be gone on return.
  if (observer) Observer::QueueDelete(static_cast<ApiObserverImpl*>(observer));
}

// Binds the observer to the strand the call is made on. Called off any strand, it passes a null
// queue to Create.
NimbrelTrader::N_ObserverImpl* ApiApplication::N_CreateObserver(NimbrelTrader::N_Observer* observer) {
  Strand* strand = CallingStrand();
  return ApiObserverImpl::Create(observer, strand ? strand->Queue() : nullptr);
}

NimbrelTrader::N_ObserverImpl* ApiApplication::N_CreateObserverOnStrand(NimbrelTrader::N_Observer* observer,
                                                                        NimbrelTrader::N_Strand* strand,
                                                                        NimbrelTrader::N_ObserverDeleteHook* hook) {
  auto* own = static_cast<Strand*>(strand);
  // A null strand here means a null queue; the calling strand is not used in its place, unlike in
  // N_CreateObserver.
  return ApiObserverImpl::Create(observer, own ? own->Queue() : nullptr, hook);
}

NimbrelTrader::N_ObservableImpl* ApiApplication::N_CreateObservable(NimbrelTrader::N_Strand* strand) {
  auto* own = static_cast<Strand*>(strand);
  // Failed allocation gives the extension a null pointer instead of an exception.
  return new (std::nothrow) ApiObservableImpl(own ? own->Queue() : nullptr);
}

void ApiApplication::N_DestroyObservable(NimbrelTrader::N_ObservableImpl* observable) {
  delete static_cast<ApiObservableImpl*>(observable);
}

// ---- threads and strands ------------------------------------------------------------------------

NimbrelTrader::N_Strand* ApiApplication::N_GetExtensionStrand() { return extension_.GetStrand().get(); }

NimbrelTrader::N_Thread* ApiApplication::N_GetCurrentThread() { return NBThread::Current(); }

NimbrelTrader::N_Strand* ApiApplication::N_GetCurrentStrand() { return CallingStrand(); }

NimbrelTrader::N_Strand* ApiApplication::N_CreateStrand(NimbrelTrader::N_Port* port) {
  // The port must also be a counted N_Buffer, found by a cast across its base classes. A null port
  // or one without that base gives null.
  auto* counted = dynamic_cast<NimbrelTrader::N_Buffer*>(port);
  // The count is taken before the strand exists, so the port cannot go away under it. If the
  // strand cannot be made, the count is given back at once.
  if (!counted || !counted->AddRef()) return nullptr;
  StrandPtr strand = Strand::Create(port);
  if (!strand) {
    counted->Release();
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // The entry holds a strong reference, which keeps the returned raw pointer valid until
  // N_DestroyStrand or this object's destruction.
  strands_[strand.get()] = {strand, counted};
  return strand.get();
}

void ApiApplication::N_DestroyStrand(NimbrelTrader::N_Strand* strand) {
  MadeStrand made;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = strands_.find(static_cast<Strand*>(strand));
    // Strands not made by N_CreateStrand, such as the extension's own, and those already destroyed
    // have no entry and are left alone.
    if (it == strands_.end()) return;
    made = std::move(it->second);
    strands_.erase(it);
  }
  // The entry was moved out first, so dropping the strand and its port happens without mutex_
  // held.
  made.strand.reset();
  made.port->Release();
}

size_t ApiApplication::StrandCount() {
  std::lock_guard<std::mutex> lock(mutex_);
  return strands_.size();
}

// ---- thread-local storage -----------------------------------------------------------------------

NimbrelTrader::N_TlsKey ApiApplication::N_AllocTls() {
  auto key = static_cast<NimbrelTrader::N_TlsKey>(reinterpret_cast<uintptr_t>(InstanceRegistry::Add()));
  std::lock_guard<std::mutex> lock(mutex_);
  keys_.insert(key);
  return key;
}

void ApiApplication::N_FreeTls(NimbrelTrader::N_TlsKey key) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Erasing the key decides who frees it: of two calls with the same key only the first gets
    // past this line, so the registry node is removed once.
    if (keys_.erase(key) == 0) return;
  }
  InstanceRegistry::Remove(KeyNode(key));
}

// Values belong to the calling strand, so the same key gives different values on different
// strands, and null off any strand.
void* ApiApplication::N_GetTls(NimbrelTrader::N_TlsKey key) {
  Strand* strand = CallingStrand();
  return strand ? strand->GetStorage(KeyNode(key)) : nullptr;
}

void ApiApplication::N_SetTls(NimbrelTrader::N_TlsKey key, void* value, NimbrelTrader::N_TlsDestroy destroy) {
  Strand* strand = CallingStrand();
  // Off a strand there is nowhere to keep the value, so the call has no effect and destroy is not
  // called for it.
  if (!strand) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!keys_.count(key)) return;  // freed, or never the extension's
  }
  std::function<void(void*)> cleanup;
  if (destroy) cleanup = destroy;
  // The library stays loaded while a value whose cleanup lives in it is still held.
  strand->SetStorage(KeyNode(key), value, std::move(cleanup), extension_.UnloadGuard());
}

size_t ApiApplication::TlsKeyCount() {
  std::lock_guard<std::mutex> lock(mutex_);
  return keys_.size();
}

// ---- event ports --------------------------------------------------------------------------------

NimbrelTrader::N_EventPort* ApiApplication::N_GetExtensionEventPort() {
  WindowThreadPort* port = extension_.Port();
  return port ? port->EventPort() : nullptr;
}

NimbrelTrader::N_EventPort* ApiApplication::N_CreateEventPort() {
  // The port is not recorded in this object, so the extension has to give it back through
  // N_ReleaseEventPort.
  WindowThreadPort* port = WindowThreadPort::Create(group_, PortService::EventOnly);
  return port ? port->EventPort() : nullptr;
}

// Gives back one count and returns how many are left; at 0 the port is deleted and must not be
// used again. A null or foreign port also returns 0.
int32_t ApiApplication::N_ReleaseEventPort(NimbrelTrader::N_EventPort* eventPort) {
  auto* port = eventPort ? dynamic_cast<WindowThreadPort*>(eventPort->GetPort()) : nullptr;
  if (!port) return 0;
  int32_t left = port->ReleaseCounted();
  if (left == 0) port->CallDeleter();
  return left;
}

// ---- sort objects -------------------------------------------------------------------------------

NimbrelTrader::N_Sort* ApiApplication::N_CreateSort(NimbrelTrader::N_SortOperator* sortOperator, int32_t rows,
                                                    int32_t firstRow, NimbrelTrader::N_Strand* strand,
                                                    uint64_t elementSize, uint64_t elementAlignment,
                                                    uint32_t viewOffset, NimbrelTrader::N_SortConstruct construct,
                                                    NimbrelTrader::N_SortDestroy destroy) {
  // The operator object bundles the callbacks with the element's size, alignment and view offset.
  // Its unload guard keeps the library loaded while a sort can still call into it.
  auto op = std::make_shared<ApiSortOperator>();
  op->SetOperator(sortOperator);
  op->elementSize = elementSize;
  op->elementAlignment = elementAlignment;
  op->viewOffset = viewOffset;
  op->construct = construct;
  op->destroy = destroy;
  op->lifetime = extension_.UnloadGuard();
  // A sort requested without a strand runs on the program's default strand, not on the
  // extension's.
  StrandPtr on = strand ? static_cast<Strand*>(strand)->Self() : defaultStrand_;
  std::shared_ptr<ApiSortObject> sort = ApiSortObject::Create(std::move(op), rows, firstRow, on, group_);
  if (!sort) return nullptr;
  std::lock_guard<std::mutex> lock(sortMutex_);
  sorts_[sort.get()] = sort;
  return sort.get();
}

void ApiApplication::N_DestroySort(NimbrelTrader::N_Sort* sort) {
  // Declared before the lock so that it is destroyed after it: the sort's last reference may go
  // here, and its teardown must not run with sortMutex_ held.
  std::shared_ptr<ApiSortObject> last;
  std::lock_guard<std::mutex> lock(sortMutex_);
  auto it = sorts_.find(sort);
  if (it == sorts_.end()) return;
  last = std::move(it->second);
  sorts_.erase(it);
}

void ApiApplication::N_AddMarketSummaryElements(NimbrelTrader::N_Sort* sort, NimbrelTrader::N_SymbolFilterStatic* filter) {
  if (!marketSummaries_) return;
  std::shared_ptr<ApiSortObject> own;
  {
    std::lock_guard<std::mutex> lock(sortMutex_);
    auto it = sorts_.find(sort);
    if (it == sorts_.end()) return;
    // The shared reference keeps the sort alive through the call below, even if another thread
    // destroys it once the lock is released.
    own = it->second;
  }
  // The filter's count travels with the posted call.
  if (filter && !(filter->count && filter->count->AddRef())) filter = nullptr;
  // The filter is counted only after the checks above, so the early returns leave no count behind.
  // A filter whose count cannot be taken is passed as null.
  own->AddMarketSummaryElements(marketSorter_, filter);
}

}  // namespace nbextensions
