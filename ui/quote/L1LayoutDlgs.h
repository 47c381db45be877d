#pragma once
// What the level 1 layout editor drags and asks with: the list of data fields a drag starts
// from, the popup that follows the mouse during a drag (it holds the capture and keeps the
// editor's drop cell and preview up to date), and the label and row spacing dialogs.
// User-interface thread only.
#include <cstdint>
#include <string>

#include "platform/gui/Dialog.h"
#include "platform/gui/Edit.h"
#include "platform/gui/ListBox.h"
#include "ui/controls/ShadeButton.h"
#include "ui/quote/L1LayoutEdit.h"

namespace nbui::quote {

class L1FieldDlg;

// The editor page as the list and the popup see it.
class L1LayoutHost {
 public:
  virtual ~L1LayoutHost() = default;
  virtual L1LayoutEdit& LayoutEdit() = 0;
  // The template control (the grid of cells).
  virtual plat::CWnd* TemplateWindow() = 0;
  virtual void RepaintTemplate() = 0;
  // Runs the popup modally (a test may drive it itself).
  virtual void RunDragPopup(L1FieldDlg& popup) = 0;
};

// Template cell geometry in device pixels: cells 66 x 16, a column every 68 and a row every
// 18, the first 3 inside the template's top left corner.
struct L1CellGeometry {
  int inset, cellWidth, cellHeight, columnStep, rowStep;
  static L1CellGeometry Current();
  // A cell of the template in the template's client coordinates (visible column v).
  plat::RECT Cell(int row, int visibleColumn) const;
};

class L1FieldDlg : public plat::CDialog {
 public:
  static constexpr UINT kTemplateId = 1263;
  static constexpr int kLabel = 11356;

  L1FieldDlg(L1LayoutHost& host, plat::CWnd* dragOwner, std::string label, const plat::RECT& startRect, plat::POINT startPoint,
             bool fromList);
  ~L1FieldDlg() override;
  static const plat::DialogTemplate& Template();

  BOOL OnInitDialog() override;
  void OnMouseMove(UINT flags, plat::CPoint pt);
  void OnLButtonUp(UINT flags, plat::CPoint pt);
  // Gives the capture back and ends the popup.
  void OnOK() override;
  HBRUSH OnCtlColor(plat::CDC* dc, plat::CWnd* wnd, UINT ctlColor);
  // The drop cell of a popup whose top left corner is at that screen point (template in
  // screen coordinates); (-1, -1) when the popup does not meet the template.
  static std::pair<int, int> DropCell(const plat::RECT& popup, const plat::RECT& templateRect, int scrollOffset);

  bool FromList() const { return fromList_; }

  DECLARE_MESSAGE_MAP()

 private:
  L1LayoutHost& host_;
  plat::CWnd* dragOwner_;
  std::string label_;
  plat::RECT startRect_;
  plat::POINT lastPoint_;
  bool fromList_;
};

// The data fields; a line whose field is placed shows yellow, the others white.
class L1ListBox : public plat::CListBox {
 public:
  explicit L1ListBox(L1LayoutHost* host = nullptr) : host_(host) {}
  void SetHost(L1LayoutHost* host) { host_ = host; }

  void OnLButtonDown(UINT flags, plat::CPoint pt);
  void OnLButtonUp(UINT flags, plat::CPoint pt);
  void OnMouseMove(UINT flags, plat::CPoint pt);
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  // The text colour of a line.
  COLORREF LineColour(int index, bool selected) const;

  bool dragging = false;
  L1FieldDlg* activePopup = nullptr;

  DECLARE_MESSAGE_MAP()

 private:
  L1LayoutHost* host_;
};

// "  Set Level 1 Field Label ...": edits the caller's label in place, "@", "|" and "," left
// out; OK only for a label left non-empty. With the options rules those characters are taken
// out of the edit itself and an empty label can be confirmed.
class L1LabelDlg : public plat::CDialog {
 public:
  static constexpr UINT kTemplateId = 1271;
  static constexpr int kEdit = 11363;
  explicit L1LabelDlg(std::string* label, plat::CWnd* parent = nullptr, bool optionsRules = false);
  ~L1LabelDlg() override;
  static const plat::DialogTemplate& Template();

  BOOL OnInitDialog() override;
  void OnEditChange();
  plat::CWnd* CreateControlObject(const plat::DialogItemTemplate& item) override;
  HBRUSH OnCtlColor(plat::CDC* dc, plat::CWnd* wnd, UINT ctlColor);

  DECLARE_MESSAGE_MAP()

 private:
  std::string* label_;
  bool optionsRules_;
  nbui::controls::CShadeButtonST ok_, cancel_;
};

// "  Level 1 Vertical Spacing ...": a spacing in pixels, kept in units of 4 (rounded down).
// OK waits for a digit, except with the options rules (an empty edit is 0).
class L1VSpaceDlg : public plat::CDialog {
 public:
  static constexpr UINT kTemplateId = 1211;
  static constexpr int kEdit = 1214;
  explicit L1VSpaceDlg(int32_t* spacing, plat::CWnd* parent = nullptr, bool optionsRules = false);
  ~L1VSpaceDlg() override;
  static const plat::DialogTemplate& Template();

  BOOL OnInitDialog() override;
  void OnEditChange();
  void OnOK() override;
  plat::CWnd* CreateControlObject(const plat::DialogItemTemplate& item) override;
  HBRUSH OnCtlColor(plat::CDC* dc, plat::CWnd* wnd, UINT ctlColor);

  int32_t pixels = 0;

  DECLARE_MESSAGE_MAP()

 private:
  int32_t* spacing_;
  bool optionsRules_;
  nbui::controls::CShadeButtonST ok_, cancel_;
};

}  // namespace nbui::quote
