#pragma once
// The HTML form of the stop command: fixed or trailing stop, the command run when it
// triggers (picked from the commands of a category; one that would run the stop itself is
// refused), the erroneous-trade filter amount and the time in force. The page is filled
// again each time the form is shown. User-interface thread only.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/TimeInForce.h"
#include "ui/commands/CommandFormHTML.h"

namespace nbcommands {
class CommandStop;
}  // namespace nbcommands

namespace nbui::commands {

struct CommandFormStopHTMLImpl : CommandFormHTMLImpl {
  explicit CommandFormStopHTMLImpl(std::shared_ptr<nbcommands::CommandStop> command);
  void FillPage(const nbui::html::HtmlDoc& doc);

  struct Values {
    bool isStop = true;
    double filter = 0;
    int32_t tif = nbrt::kTifSettingDay;
    bool operator==(const Values&) const = default;
  };
  std::shared_ptr<nbcommands::CommandStop> stop;
  std::string subCommand, subCommandText;
  std::vector<std::string> listedKeys, listedTexts;
  Values values;
};

class CommandFormStopHTML : public CommandFormHTML {
 public:
  static constexpr const char* kPage = "/NB_CustomCommands_Stop.htm";

  CommandFormStopHTML(std::shared_ptr<nbcommands::CommandStop> command, nbui::settings::QVTabFormWithTabs2* owner);
  ~CommandFormStopHTML() override;
  void LoadFromCommand() override;
  void OnPageReady() override;

  // The category's commands into the available list (the stop itself left out).
  void FillList();
  // The selected available command becomes the sub-command unless it would run this stop.
  void ChooseSubCommand();
  const CommandFormStopHTMLImpl& State() const { return *state; }

 protected:
  void FillSections(const nbui::html::HtmlDoc& doc) override;
  void SaveSections(const nbui::html::HtmlDoc& doc) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnCategory(nbui::html::HtmlElement*, nbui::html::HtmlEvent*) { FillList(); }
  void OnChoose(nbui::html::HtmlElement*, nbui::html::HtmlEvent*) { ChooseSubCommand(); }
  CommandFormStopHTMLImpl* state = nullptr;  // the base's impl, seen as this form's
  nbui::html::HTMLEventSinkMap<CommandFormStopHTML> stopSinks;
};

}  // namespace nbui::commands
