#pragma once
// The libraries the user has started by hand on this machine: path and SHA-256 of the file
// as it was then, kept in the per-user registry store. A saved layout may start a library at
// logon only when it is one of these and unchanged since.
#include <optional>
#include <string>

namespace plat {
class RegistryStore;
}

class TrustedStarts {
 public:
  static constexpr const char* kKey = "Software\\Nimbrel\\GrayBox\\Started";

  explicit TrustedStarts(plat::RegistryStore& store) : store_(store) {}
  // A start by hand: the file as it is now is remembered.
  bool Remember(const std::string& path);
  // Why a start at logon may not run, or nothing when it may.
  std::optional<std::string> RefusalFor(const std::string& path) const;

  // The file's SHA-256 in lower-case hex, or nothing when it cannot be read.
  static std::optional<std::string> FileSha256(const std::string& path);

 private:
  plat::RegistryStore& store_;
};
