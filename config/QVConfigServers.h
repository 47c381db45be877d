#pragma once
// Where every server connection connects: per server kind a tagged host, port and TLS switch
// and a trace switch, the executor key, and the tags that describe the current connection.
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "config/ConfigValueAtomic.h"
#include "config/ConfigValueTagged.h"
#include "config/QVConfigBase.h"

namespace nbconfig {

class QVConfigServers : public QVConfigBase {
 public:
  // The server kinds in declaration order.
  static constexpr std::array<const char*, 11> kKinds{"Quote",   "Scanner", "HistChart", "Order",
                                                      "TickerAlert", "Indexes", "RandF", "News",
                                                      "Control", "AppServ", "PortfolioMargin"};
  struct Server {
    std::unique_ptr<ConfigValueTagged<std::string>> ip;
    std::unique_ptr<ConfigValueTagged<uint16_t>> port;
    std::unique_ptr<ConfigValueTagged<bool>> ssl;  // none for "Indexes"
    std::unique_ptr<ConfigValueBool> trace;
  };

  explicit QVConfigServers(QVConfig* root);

  // The settings of a server kind; null for an unknown kind.
  Server* Find(const std::string& kind);
  Server& Quote() { return servers_[0]; }

  bool ContainsAll(const std::set<std::string>& tags) const;
  void AddServer(const std::string& tag) { tags_.insert(tag); }
  void RemoveServer(const std::string& tag) { tags_.erase(tag); }
  const std::set<std::string>& ActiveTags() const { return tags_; }
  // Sets one tag of each pair: "SSL" or "NOSSL", "VPN" or "NOVPN".
  void SetConnectionTags(bool secure, bool vpn);
  // An optional server ("Scanner", "PortfolioMargin") counts as configured when its host in
  // force is neither empty nor "0.0.0.0".
  bool IsConfigured(const std::string& kind);

  ConfigValueString ExecutorKey;

 private:
  std::vector<Server> servers_;
  std::set<std::string> tags_;
};

}  // namespace nbconfig
