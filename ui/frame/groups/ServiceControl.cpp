#include "ui/frame/groups/ServiceControl.h"

#include <cstdlib>

#include "Business/Application.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigServers.h"
#include "net/FieldReader.h"
#include "net/InternalMessages.h"
#include "net/NetLog.h"
#include "net/ServiceDriver.h"
#include "runtime/Observer.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/groups/IControlPortHost.h"
#include "ui/frame/groups/GroupMemberWindowImpl.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observer;

namespace nbui::frame {

using nbconfig::QVConfig;
using nbconfig::QVConfigServers;
using nbconfig::ServersOf;
using nbnet::DelimitedServiceDetails;
using nbnet::DriverRef;
using nbnet::FieldReader;
using nbnet::MakeMessage;
using nbnet::MessageOf;
using nbnet::Service;
using nbnet::ServiceDetails;
using nbbusiness::AppLog;

using nbrt::StrandPtr;

// ---- ServiceControlDetails ----

ServiceControlDetails::ServiceControlDetails(ServiceControl* service)
    : DelimitedServiceDetails(service), control_(service) {}

void ServiceControlDetails::OnListening() {
  DriverRef driver = control_->CurrentDriver();
  control_->PublishPort(driver ? driver->GetListenPort() : 0);
}

NBPtr::buffer_ptr ServiceControlDetails::parseMessage(const char* data, size_t length) {
  const std::string whole(data, length);
  auto logLine = [this](const std::string& category, const std::string& text) {
    if (control_->log) control_->log(category, text);
  };
  FieldReader reader(data, length);
  std::string tag;
  reader.ReadString(tag);
  auto it = control_->tags_.find(tag);
  if (reader.Errors() || it == control_->tags_.end() || it->second == 0) {
    logLine("UNKNOWN CONTROL MESSAGE", whole);
    return {};
  }
  auto failed = [&] {
    logLine("ERROR PARSING CONTROL MESSAGE", whole);
    return NBPtr::buffer_ptr();
  };
  switch (it->second) {
    case Control::kReqSymbolChange: {
      std::string symbol, reference;
      if (!reader.ExpectSeparator() || (reader.ReadString(symbol), reader.Errors()) || !reader.ExpectSeparator() ||
          (reader.ReadString(reference), reader.Errors()))
        return failed();
      auto message = MakeMessage<Control::MsgReqSymbolChange>();
      if (auto* m = const_cast<Control::MsgReqSymbolChange*>(
              static_cast<const Control::MsgReqSymbolChange*>(MessageOf(message)))) {
        m->symbol = std::move(symbol);
        m->groupReference = std::move(reference);
      }
      return message;
    }
    case Control::kReqCopyData: {
      std::string kind, text;
      if (!reader.ExpectSeparator() || (reader.ReadString(kind), reader.Errors()) || !reader.ExpectSeparator() ||
          (reader.ReadString(text), reader.Errors()))
        return failed();
      char* end = nullptr;
      const unsigned long long data = std::strtoull(kind.c_str(), &end, 10);
      if (kind.empty() || *end != '\0') return failed();
      auto message = MakeMessage<Control::MsgReqCopyData>();
      if (auto* m = const_cast<Control::MsgReqCopyData*>(
              static_cast<const Control::MsgReqCopyData*>(MessageOf(message)))) {
        m->data = data;
        m->text = std::move(text);
      }
      return message;
    }
    case Control::kReqPing: {
      std::string text;
      if (!reader.ExpectSeparator() || (reader.ReadString(text), reader.Errors())) return failed();
      // Answered at once with an empty text; the ping itself goes no further.
      auto answer = std::make_shared<NBPtr::buffer_ptr>(MakeMessage<Control::MsgRspPing>());
      ServiceControl* service = control_;
      service->Observer::Post([service, answer] { service->SendIfConnected(MessageOf(*answer)); });
      return {};
    }
    case Control::kRspPing: {
      std::string text;
      if (!reader.ExpectSeparator() || (reader.ReadString(text), reader.Errors())) return failed();
      auto message = MakeMessage<Control::MsgRspPing>();
      if (auto* m = const_cast<Control::MsgRspPing*>(static_cast<const Control::MsgRspPing*>(MessageOf(message))))
        m->text = std::move(text);
      return message;
    }
    default:
      logLine("UNKNOWN CONTROL MESSAGE", whole);
      return {};
  }
}

bool ServiceControlDetails::Serialize(const Message* message, std::string& out) {
  if (!message) return false;
  switch (message->type) {
    case Control::kReqSymbolChange: {
      auto* m = dynamic_cast<const Control::MsgReqSymbolChange*>(message);
      if (!m) return false;
      out += "CS|" + m->symbol + "|" + m->groupReference;
      break;
    }
    case Control::kReqCopyData: {
      auto* m = dynamic_cast<const Control::MsgReqCopyData*>(message);
      if (!m) return false;
      out += "CD|" + std::to_string(m->data) + "|" + m->text;
      break;
    }
    case Control::kReqPing:
    case Control::kRspPing: {
      auto* m = dynamic_cast<const Control::MsgRspPing*>(message);
      if (!m) return false;
      out += (message->type == Control::kReqPing ? "PI|" : "PO|") + m->text;
      break;
    }
    default:
      return false;
  }
  out += Delimiter();
  return true;
}

// ---- ServiceControl ----

ServiceControl::ServiceControl(StrandPtr strand, IControlPortHost& host, const std::string& name)
    : Service(name, std::move(strand)), host_(host) {
  tags_ = {{"CS", Control::kReqSymbolChange},
           {"PI", Control::kReqPing},
           {"PO", Control::kRspPing},
           {"CD", Control::kReqCopyData}};
  log = [](const std::string& category, const std::string& text) { AppLog(category, text); };
}

ServiceControl::~ServiceControl() { Stop(); }

std::shared_ptr<ServiceDetails> ServiceControl::CreateDetails() {
  return std::make_shared<ServiceControlDetails>(this);
}

std::shared_ptr<ServiceControl> ServiceControl::StartAfterLogin(StrandPtr strand, QVConfig* config, GroupManager& groups,
                                                                IControlPortHost& frame) {
  auto service = Service::Make<ServiceControl>(std::move(strand), frame);
  std::string host;
  uint16_t port = 0;
  // Host and port only: the control connection never runs with TLS or tracing, whatever
  // "SRV_SSL_Control" and "SRV_Trace_Control" hold.
  if (config)
    if (QVConfigServers::Server* server = ServersOf(config)->Find("Control")) {
      if (server->ip) host = server->ip->GetCurrent();
      if (server->port) port = server->port->GetCurrent();
    }
  groups.SetControlService(service);
  service->ConfigureListener(host, port);
  service->Start();
  return service;
}

void ServiceControl::ConfigureListener(const std::string& host, uint16_t port) {
  // Mend: other programs on this machine reach the control port; listening on any other
  // address would open it to the network, so a configured host is logged and ignored.
  if (!host.empty() && host != "127.0.0.1" && host != "localhost" && host != "::1")
    nbnet::NetLog("Control", "Listening on 127.0.0.1 only; configured host ignored: " + host, false);
  Configure("127.0.0.1", port, false, false);
}

void ServiceControl::PublishPort(int port) {
  // The host takes it on the thread of the groups, unless the service went meanwhile.
  Observer* ui = groupsObserver_.load();
  if (!ui) return;
  ui->QueuedCall<int>([host = &host_, alive = Alive()](int p) {
    if (!alive->load()) return;
    host->SetControlPort(p);
    host->PublishApplication();
  })(port);
}

}  // namespace nbui::frame
