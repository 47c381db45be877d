#pragma once
// The transport of one service. Held by counted references: the service, the
// statistic and every posted step take one while the count is above 1; the last
// holder stops the transport and has it deleted on the service's strand.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/InFlightCounter.h"
#include "runtime/Message.h"
#include "runtime/Observer.h"
#include "runtime/Strand.h"

namespace nbrt {
class Message;
}  // namespace nbrt

namespace nbnet {

class Service;
class ServiceDetails;
class ServiceLife;

class ServiceDriver : public nbrt::Observer {
 public:
  static constexpr int32_t kOutstandingLimit = 40000;

  ServiceDriver(Service* service, const std::shared_ptr<ServiceDetails>& details);
  ~ServiceDriver() override;

  virtual void Destroy() { delete this; }
  virtual std::string_view GetHost() = 0;
  virtual std::string GetLocalAddress() = 0;
  virtual uint16_t GetPort() = 0;
  virtual uint16_t GetLocalPort() = 0;
  virtual uint16_t GetListenPort() { return 0; }
  virtual bool IsSecure() = 0;
  virtual std::string GetTypeName() = 0;
  virtual const std::map<std::string, std::string>& EmptyMap();
  virtual void Nothing() {}
  virtual bool IsConnected() = 0;
  virtual bool IsRemotelyLoggedOff() = 0;
  virtual bool SetRemotelyLoggedOff(bool value) = 0;
  virtual bool Send(const nbrt::Message* message) = 0;
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual void StopIfConnected() = 0;

  // A new reference while the count is above 1; false otherwise.
  bool TryAddRef();
  // Drops one reference; returns the count left.
  static int32_t Release(ServiceDriver* driver);
  int32_t RefCount() const { return references_.load(); }
  // The factory's reference for the service (from the base hold of 1 to 2).
  void AdoptFactoryReference() { references_.fetch_add(1, std::memory_order_acq_rel); }

  std::atomic<int32_t>& Outstanding() { return outstanding_->Count(); }
  // Counts a received message as outstanding until it is released, wherever that happens.
  void CountInFlight(nbrt::Message* m) {
    m->outstanding = outstanding_;
    outstanding_->Add();
  }
  // Transports alive in the process (tests).
  static int LiveDrivers();
  int32_t OutstandingLimit() const { return outstandingLimit_; }
  // On the transport's thread. Above half the limit the thread first takes back the call
  // nodes others returned; true when reading must pause (above the limit).
  bool ThrottleReceive();
  Service* GetServicePtr() const { return service_; }
  // The service's name, kept for log lines that may outlive the service.
  const std::string& ServiceName() const { return serviceName_; }
  const std::shared_ptr<ServiceDetails>& Details() const { return details_; }

 protected:
  // Delivers a received message to the service's observers, counted as outstanding.
  void Deliver(nbrt::NBPtr::buffer_ptr& message);
  // False once the service is being destroyed: nothing may reach it any more.
  bool ServiceAlive() const { return alive_->load(); }
  // Code that reaches the service from a transport thread holds a ServiceLife::Use on
  // this: the service is not destroyed while it is held.
  ServiceLife* Life() const { return life_.get(); }
  // Runs fn on the service's side observer, unless the service has gone by then; the
  // service stays while fn runs.
  void PostToSide(std::function<void()> fn);
  // Under a held Use: the details hear of the disconnection, the observers get the lost
  // connection message (with the remote logoff flag and the drop reason, which is taken),
  // and the details' close runs on the side observer.
  void ReportConnectionLost(const std::string& host, std::string& dropReason);

  // One base hold (1) plus the holders; the factory's reference makes 2.
  std::atomic<int32_t> references_{1};
  std::shared_ptr<ServiceDetails> details_;
  Service* service_;
  nbrt::InFlightCounter* outstanding_ = nbrt::InFlightCounter::Create();
  int32_t outstandingLimit_ = kOutstandingLimit;
  nbrt::StrandPtr strand_;
  std::shared_ptr<std::atomic<bool>> alive_;
  std::shared_ptr<ServiceLife> life_;
  nbrt::ObserverSlot sideSlot_;
  std::shared_ptr<nbrt::ObserverQueue> sideQueue_;
  std::string serviceName_;
};

// A counted transport reference for holders (posted steps, the service, the statistic).
class DriverRef {
 public:
  DriverRef() = default;
  // Takes a reference when one can be had.
  static DriverRef Take(ServiceDriver* d) {
    DriverRef r;
    if (d && d->TryAddRef()) r.d_ = d;
    return r;
  }
  static DriverRef Adopt(ServiceDriver* d) {
    DriverRef r;
    r.d_ = d;
    return r;
  }
  DriverRef(const DriverRef& o) : d_(o.d_ && o.d_->TryAddRef() ? o.d_ : nullptr) {}
  DriverRef(DriverRef&& o) noexcept : d_(o.d_) { o.d_ = nullptr; }
  DriverRef& operator=(DriverRef o) noexcept {
    std::swap(d_, o.d_);
    return *this;
  }
  ~DriverRef() { reset(); }
  void reset() {
    if (d_) ServiceDriver::Release(std::exchange(d_, nullptr));
  }
  ServiceDriver* get() const { return d_; }
  ServiceDriver* operator->() const { return d_; }
  explicit operator bool() const { return d_ != nullptr; }

 private:
  ServiceDriver* d_ = nullptr;
};

}  // namespace nbnet
