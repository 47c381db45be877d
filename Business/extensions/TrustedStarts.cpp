/*
 * Keeps a library's SHA-256 in the registry store under its path, and RefusalFor compares that
 * with the hash it is given; an empty hash is neither stored nor accepted.
 */
#include "Business/extensions/TrustedStarts.h"

#include "platform/core/RegistryStore.h"

namespace nbextensions {

bool TrustedStarts::Remember(const std::string& path, const std::string& sha256) {
  return !sha256.empty() && store_.SetString(kKey, path, sha256);
}

std::optional<std::string> TrustedStarts::RefusalFor(const std::string& path, const std::string& sha256) const {
  std::optional<std::string> kept = store_.GetString(kKey, path);
  if (!kept) return "it was never started by hand on this machine";
  if (sha256.empty() || sha256 != *kept) return "the file changed since it was last started by hand";
  return std::nullopt;
}

}  // namespace nbextensions
