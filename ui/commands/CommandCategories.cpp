/*
 * Supplies a command picker with its two lists: the drop-down of categories and the commands
 * inside a chosen one. The category number links them, since the number stored with each drop-down
 * label is the one List expects. User commands come from the caller's working map, and the other
 * categories from the configuration's commands section.
 */
#include "ui/commands/CommandCategories.h"

#include "commands/Command.h"
#include "commands/CommandWrapper.h"
#include "commands/CommandsSection.h"
#include "commands/QVConfigCommands.h"
#include "config/QVConfig.h"
#include "config/QVConfigTest.h"

using nbconfig::QVConfig;

using nbui::html::HtmlDoc;
using nbcommands::Command;
using nbcommands::CommandsSectionOf;
using nbcommands::QVConfigCommands;

namespace nbui::commands {

namespace commandcategories {

namespace {

const char* NameOf(int32_t category) {
  switch (category) {
    case 5: return "Closeout Entire Pos Orders";
    case 6: return "Closeout Orders (up to tier)";
    case 7: return "Tier Size Orders";
    case kUserCommands: return "Custom Commands";
    case 11: return "Trading Function Keys";
    default: return nullptr;
  }
}

}  // namespace

QVConfigCommands* SectionOf(QVConfig* config) { return CommandsSectionOf(config); }

void FillSelect(const HtmlDoc& doc, const char* id, const std::vector<int32_t>& order, int32_t selected,
                QVConfig* config) {
  const bool testMode = config && config->Test().TestMode.value;
  std::vector<std::string> labels;
  std::vector<int32_t> numbers;
  for (int32_t category : order) {
    const char* name = NameOf(category);
    // Numbers without a label are dropped, and 11 needs test mode, which counts as off without a
    // configuration. The order {7, 5, 6, 9, 11} outside test mode therefore gives four entries,
    // from "Tier Size Orders" to "Custom Commands".
    if (name == nullptr || (category == 11 && !testMode)) continue;
    labels.push_back(name);
    numbers.push_back(category);
  }
  doc.FillSelect(id, labels, numbers);
  doc.SelectValue<int>(id, selected);
}

Listed List(QVConfig* config, int32_t category, const std::map<std::string, std::shared_ptr<Command>>& working,
            const std::function<bool(const std::string& name, const Command& command)>& leaveOut) {
  Listed listed;
  if (category == kUserCommands) {
    for (const auto& [name, command] : working)
      if (command && !leaveOut(name, *command)) {
        listed.names.push_back(name);
        listed.texts.push_back(name);
      }
    return listed;
  }
  QVConfigCommands* section = SectionOf(config);
  // Without a section the caller gets two empty lists, not an error.
  if (section == nullptr) return listed;
  for (const auto& wrapper : section->ListCommands(category))
    if (wrapper && wrapper->command && !leaveOut(wrapper->name, *wrapper->command)) {
      listed.names.push_back(wrapper->name);
      // Names and texts grow together so that one index addresses both; a command without a
      // description shows its name.
      listed.texts.push_back(wrapper->description.empty() ? wrapper->name : wrapper->description);
    }
  return listed;
}

}  // namespace commandcategories

}  // namespace nbui::commands
