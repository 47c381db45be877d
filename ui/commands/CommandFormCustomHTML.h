#pragma once
// The HTML forms of the custom and route commands: side, market (the custom command may
// route to the primary market instead), contra (route), instruction, display, through,
// order sizes, confirm and time in force. A stop or trailing stop custom command routes
// to "STOP" or "TSTP"; the route command has no trailing stop. User-interface thread only.
#include <memory>

#include "ui/commands/CommandFormHTML.h"

namespace nbcommands {
class CommandCustom;
class CommandRoute;
}  // namespace nbcommands

namespace nbui::commands {

struct CommandFormCustomHTMLImpl : CommandFormHTMLImpl {
  explicit CommandFormCustomHTMLImpl(std::shared_ptr<nbcommands::CommandCustom> command);
  void FillPage(const nbui::html::HtmlDoc& doc);

  std::shared_ptr<nbcommands::CommandCustom> custom;
  htmlsections::Values values;
};

class CommandFormCustomHTML : public CommandFormHTML {
 public:
  static constexpr const char* kPage = "/NB_CustomCommands_Custom.htm";
  static const htmlsections::Options& Options();

  CommandFormCustomHTML(std::shared_ptr<nbcommands::CommandCustom> command, nbui::settings::QVTabFormWithTabs2* owner);
  void LoadFromCommand() override;

 protected:
  void FillSections(const nbui::html::HtmlDoc& doc) override;
  void SaveSections(const nbui::html::HtmlDoc& doc) override;

 private:
  CommandFormCustomHTMLImpl* state = nullptr;  // the base's impl, seen as this form's
};

struct CommandFormRouteHTMLImpl : CommandFormHTMLImpl {
  explicit CommandFormRouteHTMLImpl(std::shared_ptr<nbcommands::CommandRoute> command);
  void FillPage(const nbui::html::HtmlDoc& doc);

  std::shared_ptr<nbcommands::CommandRoute> route;
  htmlsections::Values values;
};

class CommandFormRouteHTML : public CommandFormHTML {
 public:
  static constexpr const char* kPage = "/NB_CustomCommands_Route.htm";
  static const htmlsections::Options& Options();

  CommandFormRouteHTML(std::shared_ptr<nbcommands::CommandRoute> command, nbui::settings::QVTabFormWithTabs2* owner);
  void LoadFromCommand() override;

 protected:
  void FillSections(const nbui::html::HtmlDoc& doc) override;
  void SaveSections(const nbui::html::HtmlDoc& doc) override;

 private:
  CommandFormRouteHTMLImpl* state = nullptr;  // the base's impl, seen as this form's
};

}  // namespace nbui::commands
