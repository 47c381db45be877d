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

namespace nbconfig { class QVConfig; }

namespace nbui::commands {

namespace commandcategories {

// The commands section of the configuration, or null (none without a configuration).
nbcommands::QVConfigCommands* SectionOf(nbconfig::QVConfig* config);

constexpr int32_t kUserCommands = 9;

// The select of the categories in this order ("Trading Function Keys", 11, only in test
// mode, the configuration's), `selected` chosen.
void FillSelect(const nbui::html::HtmlDoc& doc, const char* id, const std::vector<int32_t>& order, int32_t selected,
                nbconfig::QVConfig* config);

struct Listed {
  std::vector<std::string> names, texts;
};
// The category's commands (a category of the configuration's section but the user
// commands), without those `leaveOut` names.
Listed List(nbconfig::QVConfig* config, int32_t category, const std::map<std::string, std::shared_ptr<nbcommands::Command>>& working,
            const std::function<bool(const std::string& name, const nbcommands::Command& command)>& leaveOut);

}  // namespace commandcategories

}  // namespace nbui::commands
