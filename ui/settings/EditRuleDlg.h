#pragma once
// Edits the symbol translation rules of the linked outside windows: a list of "from&to"
// lines with Add, Change and Delete over two edits; OK stores them joined by '%' as
// "LinkXlateRuleA".
#include <array>
#include <string>

#include "platform/gui/Button.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/GdiObjects.h"
#include "platform/gui/ListBox.h"

namespace OffDrawGraphics {
class Canvas;
}

// The editor's rule rows: white (a light violet when selected), the from part and the to part
// in black with a black line between them.
class EditRuleListBox : public CListBox {
 public:
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  static void DrawRule(OffDrawGraphics::Canvas& canvas, const RECT& item, bool selected, const std::string& text);
};

// The editor's push buttons: black text on a light green face.
class EditRuleButton : public CButton {
 public:
  static constexpr COLORREF kFace = 0xC5E4C5;
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  static void DrawFace(OffDrawGraphics::Canvas& canvas, const RECT& item, const std::string& text, bool pressed,
                       bool enabled);
};

class QVConfig;

class EditRuleDlg : public CDialog {
 public:
  static constexpr UINT kTemplateId = 1273;
  static constexpr int kFrom = 11371, kTo = 11372, kList = 11239;
  static constexpr int kAdd = 11373, kChange = 11374, kDelete = 11375;
  // The heading and the four "From"/"To" labels.
  static constexpr int kHeading = 11376, kLabelFirst = 11377, kLabelLast = 11380;
  // Display texts in the scheme's text colour on the form's fill.
  static constexpr COLORREF kTextColourId = 0x1000018, kFormFillId = 0x100002D;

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
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);

  // The rules' lines as the list holds them.
  std::vector<std::string> Lines() const;
  // An edit's text without the rule separators '&' and '%', which would split the rule.
  std::string RuleText(int id) const;

  // Set while a list selection fills the edits.
  bool updating = false;

  DECLARE_MESSAGE_MAP()

 private:
  void ClearEdits();
  void Enable(int id, bool enable);
  QVConfig* config_;
  EditRuleListBox list_;
  std::array<EditRuleButton, 5> buttons_;
  CFont headingFont_, labelFont_;
  CBrush formBrush_;
  COLORREF textColour_ = 0xFFFFFF;
};
