/*
 * Each Post method appends to a vector of its own, so order is kept within one kind of request but
 * not between kinds.
 */
#pragma once
// A configuration service link that keeps what the configuration sends instead of sending it.
#include <string>
#include <vector>

#include "config/ConfigServiceLink.h"

namespace nbtest {

struct RecordingLink : nbconfig::ConfigServiceLink {
  // A test sets this to choose what IsReady answers; the Post methods record whatever its value.
  bool ready = true;
  std::vector<nbconfig::ConfigRow> updates;
  std::vector<nbconfig::KeyPath> deletes;
  std::vector<nbconfig::ConfigRows> massive;
  struct Copy {
    std::string trader, password;
    uint16_t categories = 0;
    nbconfig::ConfigRows rows;
  };
  std::vector<Copy> copies;
  bool IsReady() const override { return ready; }
  void PostCopySettings(const std::string& trader, std::string password, uint16_t categories,
                        nbconfig::ConfigRows rows) override {
    copies.push_back({trader, std::move(password), categories, std::move(rows)});
  }
  // The first argument is dropped here and in the two methods below, so a test can't tell from the
  // record which name was passed.
  void PostUpdate(const std::string&, const nbconfig::ConfigRow& row) override { updates.push_back(row); }
  void PostDelete(const std::string&, const nbconfig::KeyPath& path) override { deletes.push_back(path); }
  void PostMassiveUpdate(const std::string&, const nbconfig::ConfigRows& rows) override { massive.push_back(rows); }
  // Leaves ready as it was.
  void Clear() {
    updates.clear();
    deletes.clear();
    massive.clear();
    copies.clear();
  }
};

}  // namespace nbtest
