#pragma once
// The working state of a key mapping page: a working copy of one key map (key stroke to
// command name), one entry per mappable key, the listable commands by name and by category,
// and the category order the page steps through. Map and unmap edit only the working copy;
// the page writes it to the configuration when saved. User-interface thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "commands/CommandWrapper.h"
#include "config/QVKeyStroke.h"

namespace nbconfig { class QVConfig; }

namespace nbui::settings {

class KeyMappingModel {
 public:
  using Entry = std::shared_ptr<nbcommands::CommandWrapper>;
  using KeyMap = std::map<nbconfig::QVKeyStroke, std::string>;
  struct Category {
    int32_t id;
    std::string name;
  };
  // The categories of the keyboard page in selector order ("Testing/Deprecated" with test mode).
  static std::vector<Category> KeyboardCategories(bool testMode);
  // The seven of the order pop-up's key page.
  static std::vector<Category> PopupCategories();

  // One key entry per key stroke; the entries are kept across refreshes of the same keys.
  void BuildKeyItems(const std::set<nbconfig::QVKeyStroke>& keys);
  // Every category's commands from the configuration's commands section; command entries by
  // name for those whose command is permitted (a later category wins a name).
  void LoadCategoryCommands(nbconfig::QVConfig* config);
  // Fills every key entry from the working map and marks each mapped command entry with its key.
  void UpdateKeyItems();

  // The confirmation questions of mapping the command name onto key k, in asking order.
  std::vector<std::string> MapQuestions(nbconfig::QVKeyStroke k, const std::string& name) const;
  // Maps after asking each question through ask (false at any keeps everything); true when mapped.
  bool Map(nbconfig::QVKeyStroke k, const std::string& name, const std::function<bool(const std::string&)>& ask);
  // Removes a mapped key; false when it was not mapped.
  bool Unmap(nbconfig::QVKeyStroke k);

  // The category step times away from the current one, wrapping within the order.
  int32_t StepCategory(int step) const;
  int IndexOfCategory(int32_t id) const;
  // Whether the command of an entry is listed under the current switches: an enhanced command
  // (the registration's marker) only with enhanced keys on.
  bool Listed(const nbcommands::CommandWrapper& entry, bool enhancedKeys, bool testMode) const;

  KeyMap working;
  std::map<nbconfig::QVKeyStroke, Entry> keyItems;
  std::map<std::string, Entry> commandItems;
  std::map<int32_t, std::vector<Entry>> categorySets;
  std::vector<Category> order;
  int32_t current = 7;
  // The text a page shows for a command description (the user's page names).
  std::function<std::string(const std::string&)> displayName;
  // The description of a command name a key holds; unset, the command entry's.
  std::function<std::string(const std::string&)> describe;
};

}  // namespace nbui::settings
