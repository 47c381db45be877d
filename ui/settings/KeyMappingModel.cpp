/*
 * Keeps an editable key-to-command map together with the entries a page lists for it.
 * BuildKeyItems and LoadCategoryCommands come first, the latter reading the categories in order;
 * UpdateKeyItems then joins both sides through the working map. Map and Unmap change that map
 * alone, so UpdateKeyItems has to run again before the entries show an edit.
 */
#include "ui/settings/KeyMappingModel.h"

#include <algorithm>

#include "commands/CommandsSection.h"
#include "commands/QVConfigCommands.h"
#include "commands/QVPermissions.h"

using nbconfig::QVConfig;
using nbconfig::QVKeyStroke;

using nbcommands::CommandWrapper;
using nbcommands::CommandsSectionOf;
using nbcommands::QVPermissions;
namespace nbui::settings {

namespace {

const std::set<std::string>& TestOnlyCommands() {
  static const std::set<std::string> names{
      "SmartBuyTier1",          "SmartBuyTier2",          "SmartBuyTier3",          "SmartSellTier1",
      "SmartSellTier2",         "SmartSellTier3",         "SmartBuyCloseout1",      "SmartBuyCloseout2",
      "SmartBuyCloseout3",      "SmartSellCloseout1",     "SmartSellCloseout2",     "SmartSellCloseout3",
      "SmartBuyCloseoutFull1",  "SmartBuyCloseoutFull2",  "SmartBuyCloseoutFull3",  "SmartSellCloseoutFull1",
      "SmartSellCloseoutFull2", "SmartSellCloseoutFull3"};
  return names;
}

}  // namespace

std::vector<KeyMappingModel::Category> KeyMappingModel::KeyboardCategories(bool testMode) {
  std::vector<Category> out{{7, "Tier Size Orders"},
                            {6, "Closeout Orders (up to tier)"},
                            {5, "Closeout Entire Pos Orders"},
                            {4, "Miscellaneous Size Orders"},
                            {9, "Custom Commands"},
                            {3, "Cancel Order Keys"},
                            {11, "Trading Function Keys"},
                            {1, "Non-trading Function Keys"},
                            {2, "Access Keys"}};
  if (testMode) out.push_back({10, "Testing/Deprecated"});
  return out;
}

std::vector<KeyMappingModel::Category> KeyMappingModel::PopupCategories() {
  auto all = KeyboardCategories(false);
  // Cuts by position: ids 7, 6, 5, 4, 9, 3 and 11 stay, 1 and 2 drop off. Reordering the keyboard
  // list therefore changes this one too.
  all.resize(7);
  return all;
}

void KeyMappingModel::BuildKeyItems(const std::set<QVKeyStroke>& keys) {
  std::map<QVKeyStroke, Entry> items;
  for (QVKeyStroke k : keys) {
    // Category 0, order -1 and no command mark a key without a command; UpdateKeyItems restores
    // the same values when a key loses its mapping.
    auto e = std::make_shared<CommandWrapper>("", "", 0, -1, nullptr);
    e->SetKey(k);
    items.emplace(k, std::move(e));
  }
  keyItems = std::move(items);
}

void KeyMappingModel::LoadCategoryCommands(QVConfig* config) {
  auto* section = CommandsSectionOf(config);
  // The set sorts the ids, so categories load in ascending id, not in selector order. For a name
  // found in both 3 and 7, the entry of 7 ends up in commandItems.
  std::set<int32_t> ids;
  for (const Category& c : order) ids.insert(c.id);
  commandItems.clear();
  for (int32_t id : ids) {
    auto& set = categorySets[id];
    set.clear();
    // Without a section the sets are still emptied, so no commands of an earlier configuration
    // linger.
    if (!section) continue;
    // The page's own copies: its key marks and shades stay off the catalogue's records.
    for (const Entry& e : section->ListCommands(id)) set.push_back(std::make_shared<CommandWrapper>(*e));
    std::sort(set.begin(), set.end(), [](const Entry& a, const Entry& b) {
      return a->order != b->order ? a->order < b->order : a->name < b->name;
    });
    // Permission limits commandItems only; the category set keeps the refused entries as well.
    // Both hold the same shared entry, so a key marked through commandItems also shows in the
    // category's list.
    for (const Entry& e : set)
      if (e->command && QVPermissions::IsPermitted(config, e->command->GetPermission())) commandItems[e->name] = e;
  }
}

void KeyMappingModel::UpdateKeyItems() {
  // Marks are cleared before the pass below sets them again, otherwise a command unmapped since
  // the last refresh would keep its mark.
  for (auto& [name, e] : commandItems) e->hasKey = false;
  for (auto& [k, item] : keyItems) {
    auto it = working.find(k);
    if (it == working.end()) {
      item->name.clear();
      item->description.clear();
      item->category = 0;
      item->order = -1;
      item->command = nullptr;
      continue;
    }
    if (auto c = commandItems.find(it->second); c != commandItems.end()) {
      item->name = c->second->name;
      item->description = c->second->description;
      item->category = c->second->category;
      item->order = c->second->order;
      item->command = c->second->command;
      c->second->SetKey(k);
    } else {
      // A mapped name with no permitted command still shows on its key, with the raw name serving
      // as description.
      item->name = it->second;
      item->description = it->second;
      item->category = 0;
      item->order = -1;
      item->command = nullptr;
    }
  }
}

std::vector<std::string> KeyMappingModel::MapQuestions(QVKeyStroke k, const std::string& name) const {
  std::vector<std::string> questions;
  std::string shown = name;
  if (auto c = commandItems.find(name); c != commandItems.end()) shown = c->second->description;
  if (displayName) shown = displayName(shown);
  for (const auto& [key, mapped] : working)
    if (!(key == k) && mapped == name) {
      questions.push_back("Map Command:\nCommand " + shown + " is mapped to key '" + key.ToBracketText() +
                          "'\nAre you sure you want to remap it to '" + k.ToBracketText() + "'?");
      // One question covers the command's old key, even if several keys hold it.
      break;
    }
  if (auto it = working.find(k); it != working.end()) {
    std::string held = it->second;
    if (describe)
      held = describe(held);
    else if (auto c = commandItems.find(held); c != commandItems.end())
      held = c->second->description;
    questions.push_back("Map Command:\nKey " + k.ToBracketText() + " is mapped to Command '" + held +
                        "'\nAre you sure you want to remap it to Command '" + shown + "'");
  }
  return questions;
}

bool KeyMappingModel::Map(QVKeyStroke k, const std::string& name, const std::function<bool(const std::string&)>& ask) {
  for (const std::string& q : MapQuestions(k, name))
    if (ask && !ask(q)) return false;
  // Reached only after every question is accepted, so a refusal leaves the map untouched. Dropping
  // the name from all other keys leaves the command on k alone.
  for (auto it = working.begin(); it != working.end();)
    it = (!(it->first == k) && it->second == name) ? working.erase(it) : std::next(it);
  working[k] = name;
  return true;
}

bool KeyMappingModel::Unmap(QVKeyStroke k) { return working.erase(k) != 0; }

int KeyMappingModel::IndexOfCategory(int32_t id) const {
  for (size_t i = 0; i < order.size(); ++i)
    if (order[i].id == id) return static_cast<int>(i);
  return -1;
}

int32_t KeyMappingModel::StepCategory(int step) const {
  if (order.empty()) return current;
  const int n = static_cast<int>(order.size());
  int at = IndexOfCategory(current);
  // A current category missing from the order counts as the first.
  if (at < 0) at = 0;
  // The remainder of a negative number is negative in C++, hence the added n. With nine
  // categories, step -1 from index 0 gives (-1 + 9) % 9 = 8, the last one.
  return order[static_cast<size_t>(((at + step) % n + n) % n)].id;
}

bool KeyMappingModel::Listed(const CommandWrapper& e, bool enhancedKeys, bool testMode) const {
  if (!enhancedKeys && e.registrationFlag) return false;
  // Test mode lifts only the name filter; the enhanced-key check above applies regardless.
  return testMode || !TestOnlyCommands().count(e.name);
}

}  // namespace nbui::settings
