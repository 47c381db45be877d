#pragma once
// The categories of commands a stop or aggregate command picks the commands it runs from,
// and the commands each one lists: the trader's own from the tab's working list, the others
// from the commands section's registry.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/html/HtmlDoc.h"

namespace nbcommands {
class Command;
class QVConfigCommands;
}  // namespace nbcommands

namespace nbui::commands {

namespace commandcategories {

// The commands section of the current configuration, or null.
nbcommands::QVConfigCommands* CurrentSection();

constexpr int32_t kUserCommands = 9;

// The select of the categories in this order ("Trading Function Keys", 11, only in test
// mode), `selected` chosen.
void FillSelect(const nbui::html::HtmlDoc& doc, const char* id, const std::vector<int32_t>& order, int32_t selected);

struct Listed {
  std::vector<std::string> names, texts;
};
// The category's commands, without those `leaveOut` names.
Listed List(int32_t category, const std::map<std::string, std::shared_ptr<nbcommands::Command>>& working,
            const std::function<bool(const std::string& name, const nbcommands::Command& command)>& leaveOut);

}  // namespace commandcategories

}  // namespace nbui::commands
