#pragma once
// The HTML form of the order entry window command: which fields of the window it fills
// (a populate box per section), the fields themselves, whether it sends the order, and
// the supervising super smart command of a "SuperSmart" instruction.
// User-interface thread only.
#include <array>
#include <memory>
#include <string>

#include "ui/commands/CommandFormHTML.h"

namespace nbcommands {
class CommandOEW;
}  // namespace nbcommands

namespace nbui::commands {

struct CommandFormOEWHTMLImpl : CommandFormHTMLImpl {
  explicit CommandFormOEWHTMLImpl(std::shared_ptr<nbcommands::CommandOEW> command);
  void FillPage(const nbui::html::HtmlDoc& doc);

  // Side, market, contra, instruction, display, through, size, time in force.
  struct Extra {
    std::array<bool, 8> populate{};
    bool send = false;
    std::string supervisor;
    bool operator==(const Extra&) const = default;
  };
  std::shared_ptr<nbcommands::CommandOEW> oew;
  htmlsections::Values values;
  Extra extra;
};

class CommandFormOEWHTML : public CommandFormHTML {
 public:
  static constexpr const char* kPage = "/NB_CustomCommands_OEW.htm";
  static constexpr const char* kPopulateBoxes[8] = {"apply-side-radio", "apply-market-edit", "apply-contra-edit",
                                                    "apply-instruction", "apply-display",   "apply-through",
                                                    "apply-size",        "apply-tif"};
  static const htmlsections::Options& Options();

  CommandFormOEWHTML(std::shared_ptr<nbcommands::CommandOEW> command, nbui::settings::QVTabFormWithTabs2* owner);
  void LoadFromCommand() override;

 protected:
  void FillSections(const nbui::html::HtmlDoc& doc) override;
  void SaveSections(const nbui::html::HtmlDoc& doc) override;

 private:
  CommandFormOEWHTMLImpl* state = nullptr;  // the base's impl, seen as this form's
};

}  // namespace nbui::commands
