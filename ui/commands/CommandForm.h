#pragma once
// The base of every command form: a settings sub-page of the custom commands tab that edits
// one command of the tab's working list in place. It shows the command's type and name,
// writes its edits into the command when saved, closes on Done, Enter, Escape or Insert
// (without modifiers) by removing its own tab, and hands its command to the keyboard mapping
// tab ("Map Key Now"). Dialog forms bind their controls with the ten binders; HTML forms
// leave them empty. User-interface thread only.
#include <memory>
#include <string>

#include "ui/draw/TextRenderer.h"
#include "ui/settings/ConfigurationApplier.h"
#include "ui/settings/QVTabFormWithTabs.h"

namespace nbcommands {
class Command;
}  // namespace nbcommands

namespace nbui::draw {
class DEText;
}  // namespace nbui::draw

namespace nbui::commands {

class CommandForm : public nbui::settings::QVTabFormAutoConfig {
 public:
  static constexpr UINT kDoneButton = 10158, kTifPicker = 11063;
  static constexpr UINT kKeyboardTab = 10360;

  CommandForm(UINT templateId, std::shared_ptr<nbui::controls::FormLayout> layout, std::shared_ptr<nbcommands::Command> command,
              nbui::settings::QVTabFormWithTabs2* owner);
  ~CommandForm() override;

  // Removes the form's tab from its owner, which saves a form that was shown.
  virtual void Close();
  // Copies the command into the form (here: the two labels).
  virtual void LoadFromCommand();
  // Copies the form into the command.
  virtual void SaveToCommand() {}
  // The form's own check before Map Key Now closes it (true here).
  virtual bool CheckBeforeMapKey() { return true; }

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(plat::MSG* msg) override;
  void PassValues(nbconfig::QVConfig* config) override;

  // Makes the settings dialog wait for a key for this command; when the form's check passes,
  // closes the form and selects the "Keyboard Mapping" tab.
  void MapKeyNow();

  // The shared control handlers of the dialog forms: the binders named get the control, then
  // an initialised form writes into the command at once.
  void OnRadioClicked(int controlId);
  void OnCheckClicked(int controlId);
  void OnComboSelChange(int controlId);
  void OnEditChanged(int controlId);
  void OnTifChanged(int controlId);

  const std::shared_ptr<nbcommands::Command>& EditedCommand() const { return command; }
  const std::string& TypeLabel() const;
  const std::string& NameLabel() const;

  nbui::settings::ConfigurationApplierRadioButtons<bool> boolRadios;
  nbui::settings::ConfigurationApplierRadioButtons<long> longRadios;
  nbui::settings::ConfigurationApplierRadioButtons<char> charRadios;
  nbui::settings::ConfigurationApplierCheckBoxBool checkBoxes;
  nbui::settings::ConfigurationApplierEditValidate<long> longEdits;
  nbui::settings::ConfigurationApplierComboBox<double> doubleCombos;
  nbui::settings::ConfigurationApplierComboBox<long> longCombos;
  nbui::settings::ConfigurationApplierComboBox<std::string> textCombos;
  nbui::settings::ConfigurationApplierEditValidate<std::string> textEdits;
  nbui::settings::ConfigurationApplierTif tifs;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void WriteIfInitialised();

  std::shared_ptr<nbcommands::Command> command;
  nbui::settings::QVTabFormWithTabs2* owner;  // not owned
  bool initialised = false;
  // Drawn at the form's top left: "Type: ..." and "Name: ...", white Arial.
  nbui::draw::TextFont labelFont;
  std::shared_ptr<nbui::draw::DEText> typeLabel, nameLabel;
};

}  // namespace nbui::commands
