/*
 * Holds the server settings of a configuration and decides whether a tagged value applies to the
 * current connection. SetConnectionTags records the connection in tags_; ConfigTagsActive goes to
 * the trader's configuration and asks its tags_ through ContainsAll.
 */
#include "config/QVConfigServers.h"

#include "config/ConfigAccountSide.h"
#include "config/QVConfig.h"

namespace nbconfig {

// The current configuration stands for itself; another one is led through its account, and without
// an account the answer is null.
QVConfig* TraderConfigOf(QVConfig& config) {
  if (config.IsCurrent()) return &config;
  return config.Account() ? config.Account()->TraderConfig() : nullptr;
}

bool ConfigTagsActive(QVConfig* config, const ConfigTagSet& tags) {
  // The tags are the connection's (SSL, VPN): every account's settings follow the trader's.
  if (tags.empty()) return true;
  QVConfig* trader = config ? TraderConfigOf(*config) : nullptr;
  return trader && trader->Servers().ContainsAll(tags);
}

std::string ConfigTagsText(const ConfigTagSet& tags) {
  std::string text;
  for (const auto& t : tags) {
    if (!text.empty()) text += '/';
    text += t;
  }
  return text;
}

// Reads back what ConfigTagsText writes. Empty pieces are dropped, so "SSL//VPN/" gives SSL and
// VPN, and an empty text gives an empty set.
ConfigTagSet ConfigTagsFromText(std::string_view text) {
  ConfigTagSet tags;
  size_t start = 0;
  while (start <= text.size()) {
    size_t slash = text.find('/', start);
    std::string_view tag = text.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (!tag.empty()) tags.emplace(tag);
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return tags;
}

QVConfigServers::QVConfigServers(QVConfig* root)
    : QVConfigBase(root), ExecutorKey(Parent(), kCatUser, "ExecutorKey", "", false, false, false) {
  const std::string kLoopback = "127.0.0.1";
  // servers_ gets its full size before the loop, so index i matches kKinds[i], which Find and
  // Quote rely on.
  servers_.resize(kKinds.size());
  for (size_t i = 0; i < kKinds.size(); ++i) {
    const std::string kind = kKinds[i];
    Server& s = servers_[i];
    const bool loopback = kind == "Control" || kind == "AppServ";
    s.ip = std::make_unique<ConfigValueTagged<std::string>>(Parent(), "SRV_Ip_" + kind, loopback ? kLoopback : "");
    s.port = std::make_unique<ConfigValueTagged<uint16_t>>(Parent(), "SRV_Port_" + kind,
                                                           static_cast<uint16_t>(kind == "HistChart" ? 11167 : 0));
    if (kind != "Indexes") s.ssl = std::make_unique<ConfigValueTagged<bool>>(Parent(), "SRV_SSL_" + kind, false);
    s.trace = std::make_unique<ConfigValueBool>(Parent(), kCatInstall, "SRV_Trace_" + kind, false, false, true, false);
    root->Register(s.ip.get());
    root->Register(s.port.get());
    // "Indexes" has no ssl value, hence the test.
    if (s.ssl) root->Register(s.ssl.get());
    root->Register(s.trace.get());
  }
  root->Register(&ExecutorKey);
}

QVConfigServers::Server* QVConfigServers::Find(const std::string& kind) {
  for (size_t i = 0; i < kKinds.size(); ++i)
    if (kind == kKinds[i]) return &servers_[i];
  return nullptr;
}

bool QVConfigServers::ContainsAll(const std::set<std::string>& tags) const {
  for (const auto& t : tags)
    if (!tags_.count(t)) return false;
  return true;
}

void QVConfigServers::SetConnectionTags(bool secure, bool vpn) {
  // Adding one tag and removing its opposite keeps a pair exclusive: (true, false) leaves SSL and
  // NOVPN.
  AddServer(secure ? "SSL" : "NOSSL");
  RemoveServer(secure ? "NOSSL" : "SSL");
  AddServer(vpn ? "VPN" : "NOVPN");
  RemoveServer(vpn ? "NOVPN" : "VPN");
}

bool QVConfigServers::IsConfigured(const std::string& kind) {
  Server* s = Find(kind);
  if (!s) return false;
  std::string host = s->ip->GetCurrent();
  return !host.empty() && host != "0.0.0.0";
}

}  // namespace nbconfig
