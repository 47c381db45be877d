#pragma once
// Edits the symbol translation rules of the linked outside windows: a list of "from&to"
// lines with Add, Change and Delete over two edits; OK stores them joined by '%' as
// "LinkXlateRuleA".
#include <string>

#include "platform/gui/Dialog.h"

class QVConfig;

class EditRuleDlg : public CDialog {
 public:
  static constexpr UINT kTemplateId = 1273;
  static constexpr int kFrom = 11371, kTo = 11372, kList = 11239;
  static constexpr int kAdd = 11373, kChange = 11374, kDelete = 11375;

  explicit EditRuleDlg(QVConfig* config, CWnd* parent = nullptr);
  static const DialogTemplate& Template();

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  void OnAdd();
  void OnChange();
  void OnDelete();
  void OnSelChange();
  void OnFromChanged();

  // The rules' lines as the list holds them.
  std::vector<std::string> Lines() const;
  // An edit's text without the rule separators '&' and '%', which would split the rule.
  std::string RuleText(int id) const;

  // Set while a list selection fills the edits.
  bool updating = false;

 private:
  void ClearEdits();
  void Enable(int id, bool enable);
  QVConfig* config_;
};
