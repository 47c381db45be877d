#pragma once
// The settings dialog's "Custom Orders" tab: the trader's own commands ("UserCommands") in a
// working list, an "All" sub-page listing them with New, Edit, Delete, Clone, Create
// Opposite, Rename and Map Key Now, and one further sub-page per command opened for editing.
// Nothing reaches the configuration before the tab is saved: then the working list replaces
// the configured commands, the key-map edits that deletes and renames imply are applied, and
// one change notice (7801) tells the windows what was deleted, created and renamed.
// User-interface thread only.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/html/HtmlEvents.h"
#include "ui/html/QVFormWindowsHtml.h"
#include "ui/settings/QVFormCustomCommands2Impl.h"
#include "ui/settings/QVTabFormWithTabs.h"

namespace nbcommands {
class Command;
}  // namespace nbcommands
namespace nbui::settings {
class QVOptionsDlg;
}  // namespace nbui::settings

namespace nbui::commands {

class CommandForm;
class QVFormCustomCommands2;

class QVFormCustomCommandsMasterHTML : public nbui::html::QVFormWindowsHtml {
 public:
  static constexpr const char* kPage = "/NB_CustomCommands_All.htm";
  static constexpr int32_t kListCategory = 9;

  QVFormCustomCommandsMasterHTML(QVFormCustomCommands2* tab, std::shared_ptr<nbui::settings::QVFormCustomCommands2Impl> state);
  ~QVFormCustomCommandsMasterHTML() override;

  void OnReady() override;
  void RefreshList();
  std::string SelectedName() const;
  void OnSelectionChanged();
  void DoEdit(const std::string& name);
  // Upper case; a name already in use gets "1", then "2", "3"... until it is free.
  std::string UniqueName(const std::string& text) const;
  void RenameReferences(const std::string& oldName, const std::string& newName);
  void RemoveReferences(const std::string& name);

  void OnListClick(nbui::html::HtmlElement* element, nbui::html::HtmlEvent* event);
  void OnEdit(nbui::html::HtmlElement*, nbui::html::HtmlEvent*);
  void OnDelete(nbui::html::HtmlElement*, nbui::html::HtmlEvent*);
  void OnClone(nbui::html::HtmlElement*, nbui::html::HtmlEvent*);
  void OnCreateOpposite(nbui::html::HtmlElement*, nbui::html::HtmlEvent*);
  void OnMapKeyNow(nbui::html::HtmlElement*, nbui::html::HtmlEvent*);
  void OnNameFilter(nbui::html::HtmlElement*, nbui::html::HtmlEvent*);
  void OnRename(nbui::html::HtmlElement*, nbui::html::HtmlEvent*);
  void OnTypeChange(nbui::html::HtmlElement*, nbui::html::HtmlEvent*);
  void OnNew(nbui::html::HtmlElement*, nbui::html::HtmlEvent*);

  QVFormCustomCommands2* tab;  // the owner
  std::shared_ptr<nbui::settings::QVFormCustomCommands2Impl> state;
  // The forms opened, by command name; a closed one comes back as it was.
  std::map<std::string, std::shared_ptr<CommandForm>> forms;
  bool pageReady = false;
  nbui::html::HTMLEventSinkMap<QVFormCustomCommandsMasterHTML> sinks;

 private:
  void SetButtonsDisabled(const std::vector<const char*>& ids, bool disabled);
  std::string Text(const char* id) const;
  void SetText(const char* id, const std::string& text);
};

class QVFormCustomCommands2 : public nbui::settings::QVTabFormWithTabs2 {
 public:
  static constexpr UINT kTemplate = 1029, kAllId = 10206;

  explicit QVFormCustomCommands2(nbui::settings::QVOptionsDlg* dialog);
  ~QVFormCustomCommands2() override;
  // Puts the tab's maker into the settings dialog.
  static void Register();

  // The working list from the configured commands.
  void InitValues(nbconfig::QVConfig* config) override;
  // The shown sub-pages saved, then the working list, the key-map edits and the notice.
  void PassValues(nbconfig::QVConfig* config) override;

  QVFormCustomCommandsMasterHTML& ListPage() const;
  nbui::settings::QVOptionsDlg* Dialog() const;

  // Key-map edits waiting for the save, in order: a removal (to empty) or a rename.
  struct KeyEdit {
    std::string from, to;
  };
  std::vector<KeyEdit> keyEdits;
  std::shared_ptr<nbui::settings::QVFormCustomCommands2Impl> state;
};

}  // namespace nbui::commands
