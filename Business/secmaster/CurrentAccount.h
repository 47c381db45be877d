#pragma once
// The logged-in account's entries of the per-account maps that level 1 messages carry.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

namespace nbsecmaster {

// The account the trader works in, by name (empty: none). Its owner sets it as the selection
// changes; the quote and summary readers it is handed to read it on their own threads.
class CurrentAccount {
 public:
  void SetName(std::string name);
  std::string Name() const;

  // The value under the account's name; -1 when the map has none.
  int32_t LookupIndex(const std::map<std::string, uint8_t>& map) const;
  int32_t LookupIndex(const std::unordered_map<std::string, int32_t>& map) const;
  // The value under the account's name; 25.0 when the map has none.
  double LookupEntry(const std::unordered_map<std::string, double>& map) const;

 private:
  mutable std::mutex mutex_;
  std::string name_;
};

}  // namespace nbsecmaster
