#pragma once
// One server connection: its switches, its codec, its transport and its trace
// files. Start, stop, disconnect and reconnect are posted to the service's strand;
// parsed messages and connection events go to the observers attached to it.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/NbAdt.h"
#include "net/ServiceDriver.h"
#include "net/TraceFiles.h"
#include "runtime/CollectibleStat.h"
#include "runtime/Observable.h"
#include "runtime/Observer.h"
#include "runtime/Strand.h"

namespace nbrt {
class MemArena;
class MemGroup;
}  // namespace nbrt

namespace nbnet {

class Service;
class ServiceDetails;
class ServiceImpl;

// Received messages still alive, against the transport's limit.
class Stat_MessagesOutstanding : public nbrt::CollectibleStatCategory {
 public:
  // The collector may keep the category after its service has gone: it holds only the name.
  explicit Stat_MessagesOutstanding(const std::string& serviceName) : name_(serviceName + "_MsgOut") {}
  std::string CategoryName() const { return name_; }
  std::string Name() const override { return CategoryName(); }
  uint64_t ReportThreshold() const override;
  uint64_t PrintThreshold() const override;
  int32_t Value() const;
  std::shared_ptr<nbrt::CollectibleStatValue> Collect() override {
    return std::make_shared<nbrt::CollectibleStatNumber>(Value());
  }
  // Takes a reference to the new transport (or drops the old one) and recomputes the thresholds.
  void SetDriver(DriverRef driver);

 private:
  std::string name_;
  mutable std::mutex mutex_;
  DriverRef driver_;
  uint64_t first_ = nbrt::kStatNever;
  uint64_t second_ = nbrt::kStatNever;
};

// Lets other threads use a service without racing its destruction: a use begins only
// while the service is alive, and the service's destructor waits for the uses that
// other threads are in before anything of it goes.
class ServiceLife {
 public:
  explicit ServiceLife(std::shared_ptr<std::atomic<bool>> alive) : alive_(std::move(alive)) {}

  class Use {
   public:
    explicit Use(ServiceLife* life) : life_(life && life->Enter() ? life : nullptr) {}
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    ~Use() {
      if (life_) life_->Leave();
    }
    explicit operator bool() const { return life_ != nullptr; }

   private:
    ServiceLife* life_;
  };

  bool Enter();
  void Leave();
  // Ends the service's life: no use begins any more, and the call returns once the uses
  // on other threads have left (the calling thread's own uses are its own affair).
  void End();

 private:
  std::mutex mutex_;
  std::condition_variable left_;
  int users_ = 0;
  std::shared_ptr<std::atomic<bool>> alive_;
};

// A registered service the calling thread holds: it is fully built, and it is not destroyed
// before the hold goes. Taken and let go on one thread (the life counts its uses per thread).
class ServiceHold {
 public:
  // The life is entered already, by the calling thread.
  ServiceHold(Service* service, std::shared_ptr<ServiceLife> life) : service_(service), life_(std::move(life)) {}
  ServiceHold(ServiceHold&& other) noexcept : service_(other.service_), life_(std::move(other.life_)) {
    other.service_ = nullptr;
  }
  ServiceHold& operator=(ServiceHold&& other) noexcept;
  ServiceHold(const ServiceHold&) = delete;
  ServiceHold& operator=(const ServiceHold&) = delete;
  ~ServiceHold() { Release(); }

  Service* get() const { return service_; }
  Service* operator->() const { return service_; }
  Service& operator*() const { return *service_; }

 private:
  void Release();

  Service* service_;
  std::shared_ptr<ServiceLife> life_;
};

class ServiceImpl {
 public:
  ServiceImpl(Service* service, std::string name);

  Service* service;
  std::string name;
  std::atomic<bool> started{false};
  std::atomic<bool> reconnect{true};
  std::atomic<bool> traceToLog{false};
  // Watchers of the raw-text notices (54 and 55): sent while there is at least one.
  std::atomic<int32_t> rawWatchers{0};
  std::string traceLine;
  std::unique_ptr<nbnet::TraceFiles> traceFiles;
  std::shared_ptr<ServiceDetails> details;
  DriverRef driver;
  std::mutex driverMutex;  // guards the driver pointer swap against readers on other threads
  std::shared_ptr<Stat_MessagesOutstanding> statistic;
  uint64_t serial;
  std::shared_ptr<nbrt::Observer> sideObserver;
  // The page arena of the completion-port connections' reads ("PageHeap"), made by the
  // first of them (service strand).
  std::shared_ptr<nbrt::MemArena> pageArena;

  std::ofstream& OpenReceiveTrace() { return traceFiles->OpenReceiveTrace(); }
  std::ofstream& OpenSendTrace() { return traceFiles->OpenSendTrace(); }
  void TraceMessage(std::string_view bytes, bool sent);
};

// The root of the family of concrete services: code holding a Service can match it against
// the concrete kinds (nb_adt::match, nb_adt::case_cast), each of which is a case of it.
class Service : public nbrt::Observable, public nbrt::Observer, public nbcommon::nb_adt::algebra<Service> {
 public:
  Service(const std::string& name, nbrt::StrandPtr strand);
  ~Service() override;

  virtual void Nothing() {}
  virtual bool IsConnectionDown();
  virtual std::string GetSecurityText();
  virtual std::string GetLocalEndpoint();
  virtual std::string GetRemoteEndpoint();
  virtual std::shared_ptr<ServiceDetails> CreateDetails() = 0;

  void Configure(const std::string& host, uint16_t port, bool secure, bool trace);
  void Start();
  void Stop();
  void Disconnect();
  void Reconnect();

  std::shared_ptr<ServiceDetails>& EnsureDetails();
  // The service name ("Quote", "Config", ...); the observer name is the status text.
  const std::string& ServiceName() const { return impl_->name; }
  std::string GetHost();
  uint16_t GetPort();
  bool IsSecure();
  bool IsConnected() const;
  bool MarkRemotelyLoggedOff();
  std::string GetStatusText() const;
  bool SendIfConnected(const nbrt::Message* message);
  void ProcessReceived(const std::string& text);
  // A watcher of the raw text of every message sent and received starts or stops; the
  // notices go out while any watcher is left. On any thread.
  void WatchRawMessages();
  void StopWatchingRawMessages();
  void Trace(std::string prefix, std::string_view text);
  void TraceToLog(std::string_view text);
  void LogEndpoints(std::string_view text);
  nbrt::Observer* GetStrandObserver() { return impl_->sideObserver.get(); }

  // Observer part.
  void HandleMessage(const nbrt::Message* message) override { SendIfConnected(message); }
  std::string GetName() const override { return GetStatusText(); }

  // Notifies a message on this service's observer set.
  void NotifyMessage(nbrt::NBPtr::buffer_ptr& message) { Notify(message); }

  ServiceImpl* Impl() const { return impl_.get(); }
  // Cleared when the service is being destroyed; transports and posted steps check it.
  const std::shared_ptr<std::atomic<bool>>& Alive() const { return alive_; }
  // Uses of the service from other threads; the destructor waits for those under way.
  const std::shared_ptr<ServiceLife>& Life() const { return life_; }
  const nbrt::StrandPtr& GetStrand() const { return strand_; }
  const std::shared_ptr<nbrt::MemGroup>& Group() const { return group_; }
  std::atomic<int64_t>& LastActivity() { return lastActivity_; }
  // The current transport, referenced (empty without one or while it is going).
  DriverRef CurrentDriver() const;

  // Makes a service that other threads reach through AllServices: it joins the registry once
  // fully built, and its life ends (no new use, the uses under way over) and it leaves the
  // registry before its own destructor starts. A service made otherwise is not listed.
  template <class T, class... Args>
  static std::shared_ptr<T> Make(Args&&... args) {
    std::shared_ptr<T> made(new T(std::forward<Args>(args)...), [](T* p) {
      static_cast<Service*>(p)->Retire();
      delete p;
    });
    static_cast<Service*>(made.get())->Register();
    return made;
  }

  // The registered services, ordered by name, then address, each held for the calling thread
  // (taken under the registry's lock: one being destroyed is left out).
  static std::vector<ServiceHold> AllServices();

 private:
  void Register();
  void Retire();
  void PostDriverStep(DriverRef ref, void (ServiceDriver::*step)());

  std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
  std::shared_ptr<ServiceLife> life_ = std::make_shared<ServiceLife>(alive_);
  std::unique_ptr<ServiceImpl> impl_;
  nbrt::StrandPtr strand_;
  std::shared_ptr<nbrt::MemGroup> group_;
  std::atomic<int64_t> lastActivity_;
};

}  // namespace nbnet
