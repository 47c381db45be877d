#pragma once
// The application's configuration service: the connection to the configuration server with
// its codec, and the calls through which the configuration root and the login reach it.
//
//   ServiceConfig svc(strand);
//   svc.Configure(host, port, false, trace);  svc.Start();
//   on MsgConnectionEstablished (50): svc.Login(MakeLoginRequest(...))
//   then 805, the rows (809) and their end (810) reach the attached observers.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/ConfigMessages.h"
#include "config/ConfigServiceLink.h"
#include "net/Service.h"

namespace nbconfig {

class ServiceConfig : public nbnet::Service, public ConfigServiceLink, public nbcommon::nb_adt::algebra_case<nbnet::Service, ServiceConfig> {
 public:
  explicit ServiceConfig(nbrt::StrandPtr strand, const std::string& name = "Config");
  ~ServiceConfig() override;

  std::shared_ptr<nbnet::ServiceDetails> CreateDetails() override;

  // Sends a message on the service's strand when connected (dropped otherwise).
  void Post(nbrt::NBPtr::buffer_ptr message);
  void Login(nbrt::NBPtr::buffer_ptr connectRequest) { Post(std::move(connectRequest)); }
  // Password change (answer 847); the request is not traced.
  void PostChangePassword(std::string oldPassword, std::string newPassword);

  // ConfigServiceLink
  bool IsReady() const override;
  void PostUpdate(const std::string& ownerId, const ConfigRow& row) override;
  void PostDelete(const std::string& ownerId, const KeyPath& keyPath) override;
  void PostMassiveUpdate(const std::string& ownerId, const ConfigRows& rows) override;
  void PostTokenRequest(const std::string& ownerId) override;
  // Settings copy to another trader (answer 849); the request is not traced.
  void PostCopySettings(const std::string& trader, std::string password, uint16_t categories,
                        ConfigRows rows) override;
  void PostConnect(nbrt::NBPtr::buffer_ptr connectRequest) override { Post(std::move(connectRequest)); }
  nbrt::Observable* MessageSource() override { return this; }
};

// Login (824) or login with executor links (811) for the configuration server.
nbrt::NBPtr::buffer_ptr MakeMsgReqReconnect(std::string login, std::string password, std::string host,
                                      std::string firstAddress, std::string otherAddresses);
nbrt::NBPtr::buffer_ptr MakeMsgReqReconnect2(std::string login, std::string password, std::string host,
                                       std::string firstAddress, std::string otherAddresses,
                                       std::vector<std::pair<int32_t, int32_t>> links);

}  // namespace nbconfig
