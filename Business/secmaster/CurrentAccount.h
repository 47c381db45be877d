#pragma once
// The logged-in account's entries of the per-account maps that level 1 messages carry.
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

namespace nbsecmaster {

// Set when the current account changes (empty: none).
void SetCurrentAccountName(std::string name);
std::string CurrentAccountName();

// The value under the current account's name; -1 when the map has none.
int32_t LookupCurrentAccountIndex(const std::map<std::string, uint8_t>& map);
int32_t LookupCurrentAccountIndex(const std::unordered_map<std::string, int32_t>& map);
// The value under the current account's name; 25.0 when the map has none.
double LookupCurrentAccountEntry(const std::unordered_map<std::string, double>& map);

}  // namespace nbsecmaster
