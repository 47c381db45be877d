/*
 * Runs a connection's life: the transport is swapped under a mutex, while its start and stop steps
 * are posted to the strand. Callers on other threads take a counted reference through
 * CurrentDriver, so a swap in Configure doesn't pull the transport away mid-call. A ServiceLife
 * counts the uses under way, and destruction first ends that life, then leaves the registry, then
 * drops transport and codec. Received text goes through the codec and on to the observers; trace
 * lines take a side queue instead.
 */
#include "net/Service.h"

#include <pthread.h>

#include <algorithm>
#include <set>

#include "net/ExtractMessages.h"
#include "net/InternalMessages.h"
#include "net/NetEnvironment.h"
#include "net/NetLog.h"
#include "net/ServiceDetails.h"
#include "net/ServiceDriverFactory.h"
#include "platform/core/Clock.h"
#include "runtime/AppRuntime.h"
#include "runtime/HasMemGroup.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observable;
using nbrt::Observer;

using nbrt::AppRuntime;

namespace nbnet {

using nbrt::StrandPtr;

using nbrt::HasMemGroup;
using nbrt::MemGroup;

namespace {

std::atomic<uint64_t> g_serial{0};

// The address breaks ties, so two services with the same name can both be listed. Erasing compares
// names too, so a service must leave the set while its impl_ still exists.
struct ServiceOrder {
  bool operator()(const Service* a, const Service* b) const {
    if (a->ServiceName() != b->ServiceName()) return a->ServiceName() < b->ServiceName();
    return a < b;
  }
};

std::mutex& RegistryMutex() {
  static std::mutex m;
  return m;
}
std::set<Service*, ServiceOrder>& Registry() {
  static std::set<Service*, ServiceOrder> s;
  return s;
}

}  // namespace

// ---- life

namespace {
// The lives the calling thread is using, once per use. Held through a plain pointer, freed at
// the thread's end through a key: a thread_local with a destructor registers it on its first
// touch, and that waits for the loader's lock, which a library still in its load holds (a
// thread touching it first under the registry's lock would hold up everyone else).
using Uses = std::vector<const ServiceLife*>;
thread_local Uses* t_uses = nullptr;

// The key's destructor frees the list at thread exit and nulls t_uses, so a use begun later in
// that same exit builds a new list instead of touching freed memory.
pthread_key_t UsesKey() {
  static const pthread_key_t key = [] {
    pthread_key_t k;
    pthread_key_create(&k, [](void* uses) {
      delete static_cast<Uses*>(uses);
      t_uses = nullptr;
    });
    return k;
  }();
  return key;
}

Uses& ThreadUses() {
  if (!t_uses) {
    t_uses = new Uses;
    pthread_setspecific(UsesKey(), t_uses);
  }
  return *t_uses;
}
}  // namespace

// The alive check and the count share the mutex with End: either End sees this user and waits for
// it, or this call sees the ended life and refuses.
bool ServiceLife::Enter() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!alive_->load()) return false;
  ++users_;
  ThreadUses().push_back(this);
  return true;
}

void ServiceLife::Leave() {
  {
    Uses& uses = ThreadUses();
    // Searches from the back, so the latest of several nested uses goes first. With uses {A, B,
    // A}, leaving A finds index 2, and next(it).base() is the forward iterator to that same
    // element.
    auto it = std::find(uses.rbegin(), uses.rend(), this);
    if (it != uses.rend()) uses.erase(std::next(it).base());
  }
  std::lock_guard<std::mutex> lock(mutex_);
  --users_;
  // Only End waits, and it clears the flag before waiting, so a living service needs no wake-up.
  if (!alive_->load()) left_.notify_all();
}

// The calling thread's own uses are subtracted, or a service released from within its own use
// would wait for itself. With users_ at 3 and one of them its own, it waits until two have left. A
// second call is harmless: the count can no longer rise.
void ServiceLife::End() {
  const Uses& uses = ThreadUses();
  int own = static_cast<int>(std::count(uses.begin(), uses.end(), this));
  std::unique_lock<std::mutex> lock(mutex_);
  alive_->store(false);
  left_.wait(lock, [&] { return users_ <= own; });
}

// A moved-from hold has no life and leaves nothing. Leave comes before the reset, which may free
// the life.
void ServiceHold::Release() {
  if (life_) life_->Leave();
  life_.reset();
  service_ = nullptr;
}

ServiceHold& ServiceHold::operator=(ServiceHold&& other) noexcept {
  if (this != &other) {
    Release();
    service_ = other.service_;
    life_ = std::move(other.life_);
    other.service_ = nullptr;
  }
  return *this;
}

// ---- statistic

uint64_t Stat_MessagesOutstanding::ReportThreshold() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return first_;
}

uint64_t Stat_MessagesOutstanding::PrintThreshold() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return second_;
}

int32_t Stat_MessagesOutstanding::Value() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return driver_ ? driver_->Outstanding().load() : 0;
}

// For a limit of 100 the thresholds become 52 and 78; a zero or negative limit gives 2 and 3.
// Clearing the driver keeps the last thresholds, while Value falls to 0.
void Stat_MessagesOutstanding::SetDriver(DriverRef driver) {
  std::lock_guard<std::mutex> lock(mutex_);
  driver_ = std::move(driver);
  if (driver_) {
    const int64_t limit = std::max<int64_t>(0, driver_->OutstandingLimit());
    first_ = static_cast<uint64_t>(limit / 2 + 2);
    second_ = static_cast<uint64_t>(limit * 3 / 4 + 3);
  }
}

// ---- ServiceImpl

ServiceImpl::ServiceImpl(Service* s, std::string n)
    : service(s), name(std::move(n)), serial(g_serial.fetch_add(1) + 1) {
  traceFiles = std::make_unique<nbnet::TraceFiles>(nbnet::Net().dataFolder, nbnet::Net().loginUser, name, serial);
}

// Either the service's own switch or the global one for this direction is enough to trace.
void ServiceImpl::TraceMessage(std::string_view bytes, bool sent) {
  const bool own = traceToLog.load();
  if (!own && !(sent ? nbnet::TraceSwitches::sent.load() : nbnet::TraceSwitches::received.load())) return;
  traceFiles->SetUser(nbnet::Net().loginUser);
  traceFiles->TraceMessage(bytes, sent, service->LastActivity().load(), service->GetHost(), service->GetPort(), own);
}

// ---- Service

namespace {
// Uses the memory group of the strand's port when it has one, otherwise the application's.
std::shared_ptr<MemGroup> GroupOf(const StrandPtr& strand) {
  if (strand) {
    if (auto* holder = dynamic_cast<HasMemGroup*>(strand->GetPort())) return holder->Group();
  }
  return AppRuntime::AppGroup();
}
}  // namespace

// The strand must not be null: both bases read its queue before it is moved into strand_, and
// group_ is then taken from the member, which is declared earlier.
Service::Service(const std::string& name, StrandPtr strand)
    : Observable(strand->Queue()),
      Observer(strand->Queue()),
      strand_(std::move(strand)),
      group_(GroupOf(strand_)),
      lastActivity_(plat::UtcNowTicks()) {
  impl_ = std::make_unique<ServiceImpl>(this, name);
  auto sideQueue = nbnet::Net().sideQueue ? nbnet::Net().sideQueue : strand_->Queue();
  impl_->sideObserver = Observer::make_shared_d<Observer>(sideQueue);
  impl_->statistic = std::make_shared<Stat_MessagesOutstanding>(name);
}

void Service::Register() {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  Registry().insert(this);
}

void Service::Retire() {
  // Ended before the registry lock is taken: waiting under that lock would deadlock with a use on
  // another thread that calls AllServices. In between, the service is still listed but can't be
  // entered.
  life_->End();
  std::lock_guard<std::mutex> lock(RegistryMutex());
  Registry().erase(this);
}

Service::~Service() {
  // Repeats what Make's deleter has done, with no effect then; for a service made otherwise it is
  // what ends the life.
  Retire();
  impl_->statistic->SetDriver({});
  DriverRef old;
  {
    std::lock_guard<std::mutex> lock(impl_->driverMutex);
    // Moved out under the lock but released after it, so a transport's teardown doesn't run with
    // driverMutex held. The codec it was created with is let go afterwards.
    old = std::move(impl_->driver);
  }
  old.reset();
  impl_->details.reset();
  impl_->traceFiles.reset();
}

std::vector<ServiceHold> Service::AllServices() {
  std::vector<ServiceHold> out;
  std::lock_guard<std::mutex> lock(RegistryMutex());
  out.reserve(Registry().size());
  // The registry lock keeps these pointers valid, since a dying service must take it to leave the
  // set. The hold adopts the use entered here and leaves it later.
  for (Service* s : Registry())
    if (s->life_->Enter()) out.emplace_back(s, s->life_);
  return out;
}

DriverRef Service::CurrentDriver() const {
  std::lock_guard<std::mutex> lock(impl_->driverMutex);
  return DriverRef::Take(impl_->driver.get());
}

std::shared_ptr<ServiceDetails>& Service::EnsureDetails() {
  // Made on first need, because CreateDetails is pure virtual and can't be called from this
  // class's constructor.
  if (!impl_->details) impl_->details = CreateDetails();
  return impl_->details;
}

void Service::PostDriverStep(DriverRef ref, void (ServiceDriver::*step)()) {
  // The closure keeps the life object, not the service, from being freed. The transport reference
  // is dropped on the strand even when the step is skipped, and after the use has ended.
  auto holder = std::make_shared<DriverRef>(std::move(ref));
  // A step still queued when the service goes must not reach its codec: the details
  // call back into the service's parts.
  strand_->Post([holder, step, life = life_] {
    {
      ServiceLife::Use use(life.get());
      if (use && *holder) ((*holder).get()->*step)();
    }
    holder->reset();
  });
}

void Service::Configure(const std::string& host, uint16_t port, bool secure, bool trace) {
  impl_->traceToLog = trace;
  {
    DriverRef d = CurrentDriver();
    // Same host, port and security: only the trace switch changes and the connection stays up.
    if (d && d->GetHost() == host && d->GetPort() == port && d->IsSecure() == secure) return;
  }
  DriverRef old = CurrentDriver();
  if (impl_->started && old) {
    EnsureDetails()->OnChangingServers();
    // Stop for the old transport is posted before Start for the new one; the posted reference
    // keeps the old one alive until then.
    PostDriverStep(std::move(old), &ServiceDriver::Stop);
  }
  old.reset();
  DriverRef created = nbnet::ServiceDriverFactory::Create(this, EnsureDetails(), host, port, secure);
  DriverRef previous;
  {
    std::lock_guard<std::mutex> lock(impl_->driverMutex);
    previous = std::move(impl_->driver);
    impl_->driver = std::move(created);
  }
  previous.reset();  // the replaced transport goes once its last step has run
  impl_->statistic->SetDriver(CurrentDriver());
  DriverRef now = CurrentDriver();
  if (now && impl_->started) PostDriverStep(std::move(now), &ServiceDriver::Start);
  if (impl_->started && !CurrentDriver()) {
    auto m = MakeMessage<InternalMessages::MsgConnectionFailed>(this, GetHost(), std::string("failed building driver"));
    if (m) Notify(m);
  }
}

void Service::Start() {
  DriverRef d = CurrentDriver();
  // Without a transport the service isn't marked started, so a later Configure won't start it by
  // itself.
  if (!d) return;
  impl_->started = true;
  PostDriverStep(std::move(d), &ServiceDriver::Start);
}

void Service::Stop() {
  impl_->started = false;
  if (DriverRef d = CurrentDriver()) PostDriverStep(std::move(d), &ServiceDriver::Stop);
}

// Leaves started set, unlike Stop, so Reconnect can start the transport again.
void Service::Disconnect() {
  if (DriverRef d = CurrentDriver()) PostDriverStep(std::move(d), &ServiceDriver::Stop);
}

void Service::Reconnect() {
  DriverRef d = CurrentDriver();
  if (d && impl_->started) PostDriverStep(std::move(d), &ServiceDriver::Start);
}

std::string Service::GetHost() {
  DriverRef d = CurrentDriver();
  return d ? std::string(d->GetHost()) : std::string();
}

uint16_t Service::GetPort() {
  DriverRef d = CurrentDriver();
  return d ? d->GetPort() : 0;
}

bool Service::IsSecure() {
  DriverRef d = CurrentDriver();
  return d && d->IsSecure();
}

bool Service::IsConnected() const {
  DriverRef d = CurrentDriver();
  return d && d->IsConnected();
}

// Returns the earlier mark, so a caller can tell a first logoff (false) from a repeated one
// (true). Without a transport nothing is marked and the answer is false.
bool Service::MarkRemotelyLoggedOff() {
  DriverRef d = CurrentDriver();
  if (!d) return false;
  bool old = d->IsRemotelyLoggedOff();
  d->SetRemotelyLoggedOff(true);
  return old;
}

// Down means wanted but not connected: a stopped service, or one without a transport, doesn't
// count.
bool Service::IsConnectionDown() {
  if (!impl_->started || !impl_->reconnect) return false;
  DriverRef d = CurrentDriver();
  return d && !d->IsConnected();
}

std::string Service::GetSecurityText() {
  DriverRef d = CurrentDriver();
  if (!d) return "NO";
  return d->IsSecure() ? "SSL" : "LOCAL";
}

std::string Service::GetLocalEndpoint() {
  DriverRef d = CurrentDriver();
  if (!d) return "no connection";
  return d->GetLocalAddress() + ":" + std::to_string(d->GetLocalPort());
}

std::string Service::GetRemoteEndpoint() {
  DriverRef d = CurrentDriver();
  if (!d) return "no connection";
  return std::string(d->GetHost()) + ":" + std::to_string(d->GetPort());
}

std::string Service::GetStatusText() const {
  std::string s = "Service " + impl_->name;
  if (impl_->started) s += " Started";
  DriverRef d = CurrentDriver();
  if (d && d->IsConnected()) s += " Online";
  return s;
}

bool Service::SendIfConnected(const Message* message) {
  DriverRef d = CurrentDriver();
  if (!d || !d->IsConnected()) return false;
  return d->Send(message);
}

void Service::WatchRawMessages() { impl_->rawWatchers.fetch_add(1); }

void Service::StopWatchingRawMessages() {
  int32_t n = impl_->rawWatchers.load();
  // A failed exchange reloads n, so the loop retries with the current count and ends at 0; a
  // surplus stop can't push it negative.
  while (n > 0 && !impl_->rawWatchers.compare_exchange_weak(n, n - 1)) {
  }
}

void Service::ProcessReceived(const std::string& text) {
  auto& details = EnsureDetails();
  nbnet::ExtractMessages(*details, text.data(), text.data() + text.size(),
                         [&](std::string_view bytes, NBPtr::buffer_ptr& message) {
                           // The codec sees the bytes before observers get the message, and also
                           // when no message was built from them.
                           details->OnMessageReceived(bytes);
                           if (message) Notify(message);
                         });
}

void Service::Trace(std::string prefix, std::string_view text) {
  prefix.append(text);
  // The text is already copied into the prefix, so the caller's buffer may go. The raw pointer is
  // used only inside a successful use; a line still queued when the service ends is dropped. held
  // is declared before use, so the life outlasts the Leave.
  std::weak_ptr<ServiceLife> life = life_;
  Service* self = this;
  impl_->sideObserver->Post([life, self, line = std::move(prefix)] {
    auto held = life.lock();
    ServiceLife::Use use(held.get());
    if (use) self->TraceToLog(line);
  });
}

void Service::TraceToLog(std::string_view text) {
  // Lines that arrive during shutdown are discarded.
  if (nbnet::Net().ShuttingDown()) return;
  nbnet::NetLog("TRACE:" + impl_->name, text);
}

void Service::LogEndpoints(std::string_view text) {
  Trace(GetLocalEndpoint() + "->" + GetRemoteEndpoint() + ": ", text);
}

}  // namespace nbnet
