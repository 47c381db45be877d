#pragma once
// The HTML command forms: a command form whose whole surface is one page of the program's
// resources (template 11277, control 1213). The page is filled from the form's working
// values once it is ready; Done and Map Key Now are the page's buttons and both pass the
// name check first; a save reads the page back, renames the command when its name changed
// (refused onto a name another command of the working list holds) and writes the sections.
// A section the user left as it was filled writes nothing, so opening a command and closing
// it untouched leaves it as it was. User-interface thread only.
#include <memory>
#include <string>

#include "ui/commands/CommandForm.h"
#include "ui/commands/HtmlCommandSections.h"
#include "ui/html/HtmlEvents.h"
#include "ui/html/NBHTMLControl.h"

namespace nbui::commands {

class QVFormCustomCommands2;

// What every HTML form keeps: the command, the page and the page-filled flag; the forms'
// own state objects add their working values.
struct CommandFormHTMLImpl {
  explicit CommandFormHTMLImpl(std::shared_ptr<nbcommands::Command> command) : command(std::move(command)) {}
  virtual ~CommandFormHTMLImpl() = default;

  std::shared_ptr<nbcommands::Command> command;
  nbui::html::NBHTMLControl control;
  bool pageFilled = false;
  // The configuration the form edits: its page's.
  nbconfig::QVConfig* config = nullptr;
};

class CommandFormHTML : public CommandForm {
 public:
  static constexpr UINT kTemplate = 11277;
  static constexpr const char* kLayout = "CommandFormSmart07";
  static constexpr const char* kEmptyName = "Name cannot be empty.";
  static constexpr const char* kNameUsed = "Name Already Used.";

  CommandFormHTML(std::shared_ptr<nbcommands::Command> command, nbui::settings::QVTabFormWithTabs2* owner, std::unique_ptr<CommandFormHTMLImpl> impl,
                  std::string pagePath);
  ~CommandFormHTML() override;

  BOOL OnInitDialog() override;
  // The page is complete: fill it, bind Done and Map Key Now, hide the name message.
  virtual void OnPageReady();
  // Closes when the name check passes.
  void Close() override;
  // The common part (name and rename), then the form's sections.
  void SaveToCommand() override;
  bool CheckBeforeMapKey() override { return CheckName(); }
  bool OKToCloseOut() override;

  // Empty and taken names fail, with the message shown; true before the page is filled.
  bool CheckName();
  bool GetAllElements(nbui::html::ComPtr<nbui::html::HtmlElementCollection>& out) const { return control.GetAllElements(out); }
  bool PageFilled() const { return impl->pageFilled; }

  nbui::html::NBHTMLControl& control;

 protected:
  // Working values to page (the name already written); the form sets nothing else.
  virtual void FillSections(const nbui::html::HtmlDoc& doc) = 0;
  // Page to working values to command.
  virtual void SaveSections(const nbui::html::HtmlDoc& doc) = 0;
  QVFormCustomCommands2* Tab() const;
  void OnDone(nbui::html::HtmlElement*, nbui::html::HtmlEvent*) { Close(); }
  void OnMapKeyNow(nbui::html::HtmlElement*, nbui::html::HtmlEvent*) { MapKeyNow(); }
  void ShowNameError(const nbui::html::HtmlDoc& doc, const char* message);
  // The working-list name of another command holding this name.
  bool NameTakenByOther(const std::string& name) const;
  void Rename(const std::string& name);

  std::unique_ptr<CommandFormHTMLImpl> impl;
  std::string pagePath;
  nbui::html::HTMLEventSinkMap<CommandFormHTML> sinks;
};

}  // namespace nbui::commands
