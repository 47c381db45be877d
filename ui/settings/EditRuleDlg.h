#pragma once
// Edits the symbol translation rules of the linked outside windows: a list of "from&to"
// lines with Add, Change and Delete over two edits; OK stores them joined by '%' as
// "LinkXlateRuleA". A form on a 255 x 273 background with drawn texts and buttons.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/GdiObjects.h"
#include "platform/gui/ListBox.h"
#include "ui/controls/QVForm.h"

namespace nbui::draw {
class Canvas;
}
namespace nbconfig { class QVConfig; }
namespace nbui::draw {
class ClickText;
class DETextInRect;
class StandardButton;
}  // namespace nbui::draw

namespace nbui::settings {

// The editor's rule rows: white (a light violet when selected), the from part and the to part
// in black with a black line between them.
class EditRuleListBox : public plat::CListBox {
 public:
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  static void DrawRule(nbui::draw::Canvas& canvas, const plat::RECT& item, bool selected, const std::string& text);
};

class EditRuleDlg : public nbui::controls::QVForm {
 public:
  static constexpr UINT kTemplateId = 1273;
  static constexpr int kFrom = 11371, kTo = 11372, kList = 11239;
  static constexpr int kAdd = 11373, kChange = 11374, kDelete = 11375;
  // Display texts in the scheme's text colour; buttons black on a light green face.
  static constexpr COLORREF kTextColourId = 0x1000018, kButtonFace = 0xC5E4C5;

  explicit EditRuleDlg(nbconfig::QVConfig* config, plat::CWnd* parent = nullptr);
  ~EditRuleDlg() override;
  EditRuleDlg(const EditRuleDlg&) = delete;
  EditRuleDlg& operator=(const EditRuleDlg&) = delete;
  static const plat::DialogTemplate& Template();
  // The form's background with the heading over its top.
  static std::shared_ptr<nbui::controls::FormLayout> MakeLayout();

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  void OnAdd();
  void OnChange();
  void OnDelete();
  void OnSelChange();
  void OnFromChanged();
  HBRUSH OnCtlColor(plat::CDC* dc, plat::CWnd* wnd, UINT ctlColor);

  // The rules' lines as the list holds them.
  std::vector<std::string> Lines() const;
  // An edit's text without the rule separators '&' and '%', which would split the rule.
  std::string RuleText(int id) const;
  // The drawn button of a command (kAdd, kChange, kDelete, IDOK, IDCANCEL); null before the
  // form is initialised.
  nbui::draw::ClickText* Button(int id) const;
  bool ButtonEnabled(int id) const;
  // The four "From"/"To" labels, placed in dialog units when the form opens.
  std::vector<std::shared_ptr<nbui::draw::DETextInRect>> labels;

  // Set while a list selection fills the edits.
  bool updating = false;

  DECLARE_MESSAGE_MAP()

 private:
  void ClearEdits();
  void Enable(int id, bool enable);
  nbconfig::QVConfig* config_;
  EditRuleListBox list_;
  std::vector<std::pair<int, std::unique_ptr<nbui::draw::StandardButton>>> buttons_;
};

}  // namespace nbui::settings
