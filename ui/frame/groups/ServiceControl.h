#pragma once
// The local control service: other programs of this user on this machine connect to a
// loopback port and send "CS|symbol|group@" to move a window group, or "PI|text@" (answered
// "PO|@"). The bound port is handed to the main frame, which publishes it in the
// application record.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/WinTypes.h"

#include "net/DelimitedServiceDetails.h"
#include "net/Service.h"
#include "runtime/Message.h"

namespace nbconfig { class QVConfig; }
namespace nbrt {
class Observer;
}  // namespace nbrt

namespace nbui::frame {

class GroupManager;
class GroupMemberWindowImpl;
class IControlPortHost;

namespace Control {
constexpr uint32_t kReqSymbolChange = 7300;
constexpr uint32_t kReqPing = 7301;
constexpr uint32_t kRspPing = 7302;
// Data another program hands to the frame (tag "CD": the data kind, then its text; kind 1
// is a symbol, optionally preceded by a group number and ';').
constexpr uint32_t kReqCopyData = 7303;

struct MsgReqSymbolChange : nbrt::Message {
  MsgReqSymbolChange() : nbrt::Message(kReqSymbolChange) {}
  std::string symbol;
  std::string groupReference;
};

struct MsgReqCopyData : nbrt::Message {
  MsgReqCopyData() : nbrt::Message(kReqCopyData) {}
  uint64_t data = 0;
  std::string text;
};

// Ping and ping answer (the request has no class of its own; this one carries either id).
struct MsgRspPing : nbrt::Message {
  explicit MsgRspPing(uint32_t id = kRspPing) : nbrt::Message(id) {}
  std::string text;
};
}  // namespace Control

class ServiceControl;

class ServiceControlDetails : public nbnet::DelimitedServiceDetails {
 public:
  explicit ServiceControlDetails(ServiceControl* service);
  uint32_t GetBufferSize() override { return 0x100000; }
  int32_t GetDriverKind() override { return 2; }
  char GetDelimiter() override { return '@'; }
  void OnListening() override;
  nbrt::NBPtr::buffer_ptr parseMessage(const char* data, size_t length) override;
  bool Serialize(const nbrt::Message* message, std::string& out) override;

 private:
  ServiceControl* control_;
};

class ServiceControl : public nbnet::Service, public nbcommon::nb_adt::algebra_case<nbnet::Service, ServiceControl> {
 public:
  // host: the frame that keeps the bound port and publishes the application's record, and
  // takes the data other programs hand over; it outlives the service.
  ServiceControl(nbrt::StrandPtr strand, IControlPortHost& host, const std::string& name = "Control");
  ~ServiceControl() override;
  std::shared_ptr<nbnet::ServiceDetails> CreateDetails() override;
  std::string GetSecurityText() override { return "LocalMachineControl"; }
  std::string GetLocalEndpoint() override { return "LocalMachine"; }
  std::string GetRemoteEndpoint() override { return "LocalMachine"; }

  // After the login: a service on the strand for the host, configured from the "Control"
  // server settings, handed to the application's group manager and started.
  static std::shared_ptr<ServiceControl> StartAfterLogin(nbrt::StrandPtr strand, nbconfig::QVConfig* config,
                                                         GroupManager& groups, IControlPortHost& host);
  // Listens on loopback only, without TLS or tracing: another configured host is logged and
  // ignored.
  void ConfigureListener(const std::string& host, uint16_t port);
  // The thread of the group manager attached to the service (null: none), where the bound
  // port goes to the host.
  void SetGroupsObserver(nbrt::Observer* groups) { groupsObserver_.store(groups); }
  IControlPortHost& Host() const { return host_; }

  const std::unordered_map<std::string, uint32_t>& Tags() const { return tags_; }
  // Application log lines (AppLog unless a test sets its own).
  std::function<void(const std::string& category, const std::string& text)> log;

 private:
  friend class ServiceControlDetails;
  void PublishPort(int port);

  IControlPortHost& host_;
  std::unordered_map<std::string, uint32_t> tags_;
  std::atomic<nbrt::Observer*> groupsObserver_{nullptr};
};

}  // namespace nbui::frame
