#pragma once
// The linked outside windows as the "Linking" settings page shows them: the stored list
// ("SavedGLinks") matched to the live table, adding a window picked with the capture dialog
// and removing one. The page's controls show Lines(); the buttons call AddLink and RemoveLink.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/WinMessages.h"
#include "platform/gui/InterProcessWindows.h"

namespace nbconfig { class QVConfig; }

namespace nbui::settings {

class QVWindowCaptureDlg;
class EditRuleDlg;

class QVFormLinkingGeneral {
 public:
  struct Entry {
    int32_t slot = -1;  // live table slot, -1 when the window is not live
    std::string name;
  };

  explicit QVFormLinkingGeneral(nbconfig::QVConfig* config);
  // Reads the stored list and matches each live window to the first entry of its name.
  void Load();
  // The list's lines: names, with " (inactive)" when not live.
  std::vector<std::string> Lines() const;
  // Registers the picked window and stores it; false when the table refused it.
  bool AddLink(const plat::OutsideWindow& window);
  // "Add a Link ...": runs the capture dialog and adds the window picked with "Select";
  // false when it was cancelled, nothing was picked or the table refused it.
  bool AddLinkFromCapture();
  // Runs the capture dialog modally (tests replace it).
  std::function<INT_PTR(QVWindowCaptureDlg&)> runCapture;
  // "Add/Edit Rule(s)": runs the rule editor; true when it was confirmed.
  bool EditRules();
  std::function<INT_PTR(EditRuleDlg&)> runRuleEditor;
  // The rule list's lines, from the configuration.
  std::vector<std::string> RuleLines() const;
  // Removes the entry at the selection (and its live window); false for no valid selection.
  bool RemoveLink(int selection);
  // Whether "Add a Link ..." can be used here, else why not.
  static bool CanAddLinks(std::string* reason);

  std::vector<Entry> entries;

 private:
  std::vector<std::string> StoredEntries() const;
  void Store(const std::vector<std::string>& stored);
  nbconfig::QVConfig* config_;
};

}  // namespace nbui::settings
