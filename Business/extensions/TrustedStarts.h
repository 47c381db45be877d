#pragma once
// The libraries the user has started by hand on this machine: path and SHA-256 of the file
// as it was then, kept in the per-user registry store. A saved layout may start a library at
// logon only when it is one of these and unchanged since. The SHA-256 is that of the open
// file the loader then loads (ExtensionFile), never of the path read again.
#include <optional>
#include <string>

namespace plat {
class RegistryStore;
}

namespace nbextensions {

class TrustedStarts {
 public:
  static constexpr const char* kKey = "Software\\Nimbrel\\GrayBox\\Started";

  explicit TrustedStarts(plat::RegistryStore& store) : store_(store) {}
  // A start by hand: the library at the path, with that SHA-256, is remembered.
  bool Remember(const std::string& path, const std::string& sha256);
  // Why a start at logon of the library at the path, with that SHA-256, may not run, or
  // nothing when it may.
  std::optional<std::string> RefusalFor(const std::string& path, const std::string& sha256) const;

 private:
  plat::RegistryStore& store_;
};

}  // namespace nbextensions
