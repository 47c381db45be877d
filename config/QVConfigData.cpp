#include "config/QVConfigData.h"

namespace nbconfig {

void QVConfigData::AddRow(const std::vector<std::string>& row) {
  if (row.size() < 2) return;
  rows_[row.front()].emplace_back(row.begin() + 1, row.end());
}

void QVConfigData::ApplyTo(ConfigValue& value) {
  auto it = rows_.find(value.Key());
  if (it == rows_.end()) return;
  auto rows = std::move(it->second);
  rows_.erase(it);
  for (const auto& row : rows) value.ParseRow(RowFields(row));
  value.NotifyChanged();
}

std::vector<std::string> QVConfigData::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(rows_.size());
  for (const auto& [key, rows] : rows_) keys.push_back(key);
  return keys;
}

}  // namespace nbconfig
