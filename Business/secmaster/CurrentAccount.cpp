#include "Business/secmaster/CurrentAccount.h"

#include <mutex>

namespace nbsecmaster {

namespace {
std::mutex g_mutex;
std::string g_name;
}  // namespace

void SetCurrentAccountName(std::string name) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_name = std::move(name);
}

std::string CurrentAccountName() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_name;
}

int32_t LookupCurrentAccountIndex(const std::map<std::string, uint8_t>& map) {
  auto it = map.find(CurrentAccountName());
  return it != map.end() ? it->second : -1;
}

int32_t LookupCurrentAccountIndex(const std::unordered_map<std::string, int32_t>& map) {
  auto it = map.find(CurrentAccountName());
  return it != map.end() ? it->second : -1;
}

double LookupCurrentAccountEntry(const std::unordered_map<std::string, double>& map) {
  auto it = map.find(CurrentAccountName());
  return it != map.end() ? it->second : 25.0;
}

}  // namespace nbsecmaster
