#pragma once
// Values of one deployment, read from the deployment defaults file installed with the
// program ("name=value" lines; "#" starts a comment line): host names of the default web
// addresses and the access values of partner pages. The file is found through the
// environment variable NIMBREL_DEPLOYMENT_FILE, else beside the executable
// ("nimbrel-deployment.conf"). Access values never go to a log: log addresses through
// AddressForLog.
#include <map>
#include <string>
#include <string_view>

namespace nbconfig {

class DeploymentDefaults {
 public:
  // The process-wide values (the installed file, read on first use).
  static DeploymentDefaults& Instance();

  // Replaces the values by those of a text; returns the number of values read.
  size_t LoadText(std::string_view text);
  bool LoadFile(const std::string& path);
  // The value of a name; empty when the deployment does not set it.
  std::string Get(std::string_view name) const;
  void Set(std::string name, std::string value) { values_[std::move(name)] = std::move(value); }

  // "https://" + the host named by `hostName` + path; every "{name}" of `path` whose name
  // the deployment sets is replaced by its value.
  std::string Address(std::string_view hostName, std::string_view path) const;

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

// An address without its query (and fragment), for log lines.
std::string AddressForLog(std::string_view address);

}  // namespace nbconfig
