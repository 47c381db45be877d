/*
 * Guards one account name with a mutex and looks it up in the caller's maps. The lookups work on
 * the copy that Name() returns, so the lock is not held during the search.
 */
#include "Business/secmaster/CurrentAccount.h"

namespace nbsecmaster {

void CurrentAccount::SetName(std::string name) {
  std::lock_guard<std::mutex> lock(mutex_);
  name_ = std::move(name);
}

std::string CurrentAccount::Name() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return name_;
}

// Stored values are 0 to 255, so -1 cannot be mistaken for one.
int32_t CurrentAccount::LookupIndex(const std::map<std::string, uint8_t>& map) const {
  auto it = map.find(Name());
  return it != map.end() ? it->second : -1;
}

int32_t CurrentAccount::LookupIndex(const std::unordered_map<std::string, int32_t>& map) const {
  auto it = map.find(Name());
  return it != map.end() ? it->second : -1;
}

double CurrentAccount::LookupEntry(const std::unordered_map<std::string, double>& map) const {
  auto it = map.find(Name());
  return it != map.end() ? it->second : 25.0;
}

}  // namespace nbsecmaster
