#pragma once
// Configuration rows that arrive before the value they belong to can take them, grouped by
// the row's first field (the value's key), each key's rows in arrival order.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/ConfigValue.h"

namespace nbconfig {

class QVConfigData {
 public:
  static std::unique_ptr<QVConfigData> Create() { return std::unique_ptr<QVConfigData>(new QVConfigData); }

  // A row of fewer than two fields is ignored; the rest after the key is kept as one row.
  void AddRow(const std::vector<std::string>& row);
  // Hands the rows of the value's key to its ParseRow in arrival order, signals the change
  // once and drops the entry. Nothing when the buffer holds no rows for the key.
  void ApplyTo(ConfigValue& value);
  size_t KeyCount() const { return rows_.size(); }
  bool Has(const std::string& key) const { return rows_.count(key) != 0; }
  // The keys that hold rows, in key order.
  std::vector<std::string> Keys() const;

 private:
  QVConfigData() = default;
  std::map<std::string, std::vector<std::vector<std::string>>> rows_;
};

}  // namespace nbconfig
