#pragma once
// A configuration service link that keeps what the configuration sends instead of sending it.
#include <string>
#include <vector>

#include "config/ConfigServiceLink.h"

namespace nbtest {

struct RecordingLink : ConfigServiceLink {
  bool ready = true;
  std::vector<ConfigRow> updates;
  std::vector<KeyPath> deletes;
  std::vector<ConfigRows> massive;
  struct Copy {
    std::string trader, password;
    uint16_t categories = 0;
    ConfigRows rows;
  };
  std::vector<Copy> copies;
  bool IsReady() const override { return ready; }
  void PostCopySettings(const std::string& trader, std::string password, uint16_t categories,
                        ConfigRows rows) override {
    copies.push_back({trader, std::move(password), categories, std::move(rows)});
  }
  void PostUpdate(const std::string&, const ConfigRow& row) override { updates.push_back(row); }
  void PostDelete(const std::string&, const KeyPath& path) override { deletes.push_back(path); }
  void PostMassiveUpdate(const std::string&, const ConfigRows& rows) override { massive.push_back(rows); }
  void Clear() {
    updates.clear();
    deletes.clear();
    massive.clear();
    copies.clear();
  }
};

}  // namespace nbtest
