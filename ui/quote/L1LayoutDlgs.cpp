#include "ui/quote/L1LayoutDlgs.h"

#include <algorithm>

#include "common/StringToInt.h"
#include "platform/gui/DC.h"
#include "platform/gui/GdiObjects.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/SettingsDialogLook.h"

using plat::BS_DEFPUSHBUTTON;
using plat::BS_OWNERDRAW;
using plat::CBrush;
using plat::CDC;
using plat::CDialog;
using plat::CEdit;
using plat::CFont;
using plat::CListBox;
using plat::CPoint;
using plat::CWnd;
using plat::ClientToScreen;
using plat::DS_CENTER;
using plat::DS_MODALFRAME;
using plat::DialogItemTemplate;
using plat::DialogTemplate;
using plat::EM_SCROLLCARET;
using plat::ES_AUTOHSCROLL;
using plat::ES_CENTER;
using plat::ES_NUMBER;
using plat::GetCapture;
using plat::GetWindowRect;
using plat::IDCANCEL;
using plat::IDOK;
using plat::ODS_SELECTED;
using plat::POINT;
using plat::RECT;
using plat::ReleaseCapture;
using plat::SS_CENTER;
using plat::SS_LEFT;
using plat::SetWindowPos;

using nbui::controls::CShadeButtonST;
using nbui::controls::QVResources;
namespace ctl = nbui::controls::ctl;

namespace DpiPoints = nbrt::DpiPoints;

using nbcommon::StringToInt;

namespace nbui::quote {

namespace {

constexpr COLORREF L1DlgkYellow = 0x00FFFF, L1DlgkWhite = 0xFFFFFF;
constexpr DWORD L1DlgkButtonStyle = WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW;

int L1DlgPx(double length) { return DpiPoints::ToPixelsCached(length); }
void L1DlgMoveRect(RECT& r, int dx, int dy) {
  r.left += dx;
  r.right += dx;
  r.top += dy;
  r.bottom += dy;
}

void L1DlgShadeButtons(CShadeButtonST& ok, CShadeButtonST& cancel) {
  ctl::ShadeSettingsButton(ok);
  ctl::ShadeSettingsButton(cancel);
}

}  // namespace

L1CellGeometry L1CellGeometry::Current() { return {L1DlgPx(3), L1DlgPx(66), L1DlgPx(16), L1DlgPx(68), L1DlgPx(18)}; }

RECT L1CellGeometry::Cell(int row, int visibleColumn) const {
  const int left = inset + columnStep * visibleColumn, top = inset + rowStep * row;
  return RECT{left, top, left + cellWidth, top + cellHeight};
}

// ---- the drag popup ----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(L1FieldDlg, CDialog)
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

const DialogTemplate& L1FieldDlg::Template() {
  static const DialogTemplate tmpl = [] {
    DialogTemplate t;
    t.style = WS_POPUP | WS_VISIBLE | WS_BORDER;
    t.cx = 139;
    t.cy = 10;
    t.fontFace = L"Microsoft Sans Serif";
    t.pointSize = 8;
    t.items = {{"STATIC", "", kLabel, WS_VISIBLE | SS_LEFT, 2, 1, 135, 8}};
    plat::RegisterDialogTemplate(kTemplateId, t);
    return t;
  }();
  return tmpl;
}

L1FieldDlg::L1FieldDlg(L1LayoutHost& host, CWnd* dragOwner, std::string label, const RECT& startRect,
                       POINT startPoint, bool fromList)
    : CDialog(&Template(), nullptr),
      host_(host),
      dragOwner_(dragOwner),
      label_(std::move(label)),
      startRect_(startRect),
      lastPoint_(startPoint),
      fromList_(fromList) {}

L1FieldDlg::~L1FieldDlg() {
  if (GetCapture() == this) ReleaseCapture();
  DestroyWindow();
}

BOOL L1FieldDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (fromList_) {
    L1LayoutEdit& edit = host_.LayoutEdit();
    edit.dropRow = edit.dropColumn = -1;
    edit.displayed = edit.committed;
  }
  if (CWnd* text = GetDlgItem(kLabel)) text->SetWindowText(label_.c_str());
  SetWindowPos(static_cast<const CWnd*>(nullptr), startRect_.left, startRect_.top, startRect_.right - startRect_.left,
               startRect_.bottom - startRect_.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  if (CWnd* text = GetDlgItem(kLabel))
    text->SetWindowPos(static_cast<const CWnd*>(nullptr), L1DlgPx(4), 0, startRect_.right - startRect_.left - L1DlgPx(4), startRect_.bottom - startRect_.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
  SetCapture();
  return TRUE;
}

std::pair<int, int> L1FieldDlg::DropCell(const RECT& popup, const RECT& templateRect, int scrollOffset) {
  const int inset = L1DlgPx(3);
  const RECT cells{templateRect.left + inset, templateRect.top + inset, templateRect.right, templateRect.bottom};
  const bool meet = popup.left < cells.right && cells.left < popup.right && popup.top < cells.bottom &&
                    cells.top < popup.bottom;
  if (!meet) return {-1, -1};
  const int row = std::min((popup.top - cells.top + L1DlgPx(8)) / L1DlgPx(18), kL1Rows - 1);
  const int column = (popup.left - cells.left + L1DlgPx(33)) / L1DlgPx(68) + scrollOffset;
  return {row, column};
}

void L1FieldDlg::OnMouseMove(UINT flags, CPoint pt) {
  CDialog::OnMouseMove(flags, pt);
  POINT screen = pt;
  ClientToScreen(&screen);
  if (screen.x == lastPoint_.x && screen.y == lastPoint_.y) return;
  RECT own{};
  GetWindowRect(&own);
  L1DlgMoveRect(own, screen.x - lastPoint_.x, screen.y - lastPoint_.y);
  SetWindowPos(static_cast<const CWnd*>(nullptr), own.left, own.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  lastPoint_ = screen;
  RECT templateRect{};
  if (CWnd* t = host_.TemplateWindow()) t->GetWindowRect(&templateRect);
  L1LayoutEdit& edit = host_.LayoutEdit();
  const auto [row, column] = DropCell(own, templateRect, edit.scrollOffset);
  edit.PreviewAt(row, column, fromList_);
  host_.RepaintTemplate();
}

void L1FieldDlg::OnLButtonUp(UINT flags, CPoint pt) {
  if (dragOwner_ && dragOwner_->GetSafeHwnd())
    dragOwner_->PostMessage(WM_LBUTTONUP, flags, MAKELPARAM(pt.x, pt.y));
}

void L1FieldDlg::OnOK() {
  if (GetCapture() == this) ReleaseCapture();
  EndDialog(IDOK);
}

HBRUSH L1FieldDlg::OnCtlColor(CDC* dc, CWnd*, UINT ctlColor) {
  static CBrush black(RGB(0, 0, 0));
  if (ctlColor == CTLCOLOR_STATIC) {
    dc->SetTextColor(L1DlgkYellow);
    dc->SetBkMode(TRANSPARENT);
  }
  return black;
}

// ---- the data field list -----------------------------------------------------------------

BEGIN_MESSAGE_MAP(L1ListBox, CListBox)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

void L1ListBox::OnLButtonDown(UINT, CPoint pt) {
  Default();
  const int selection = GetCurSel();
  if (selection < 0 || host_ == nullptr) return;
  L1LayoutEdit& edit = host_->LayoutEdit();
  const int32_t field = selection + 1;
  if (edit.FindField(field).first >= 0) return;
  dragging = true;
  edit.draggedField = field;
  RECT line{};
  GetItemRect(selection, &line);
  POINT corner{line.left, line.top};
  ClientToScreen(&corner);
  const L1CellGeometry g = L1CellGeometry::Current();
  const RECT start{corner.x, corner.y, corner.x + g.cellWidth, corner.y + g.cellHeight};
  POINT at = pt;
  ClientToScreen(&at);
  Invalidate();
  L1FieldDlg popup(*host_, this, edit.LabelOf(field), start, at, true);
  activePopup = &popup;
  host_->RunDragPopup(popup);
  activePopup = nullptr;
  dragging = false;
}

void L1ListBox::OnLButtonUp(UINT, CPoint) {
  Default();
  if (host_ == nullptr) return;
  L1LayoutEdit& edit = host_->LayoutEdit();
  if (edit.draggedField <= 0) return;
  dragging = false;
  edit.DropFromList();
  host_->RepaintTemplate();
  if (activePopup) activePopup->OnOK();
  Invalidate();
}

void L1ListBox::OnMouseMove(UINT, CPoint) {
  if (!dragging) Default();
}

COLORREF L1ListBox::LineColour(int index, bool selected) const {
  if (selected && dragging) return 0;
  const bool placed = host_ && host_->LayoutEdit().FindField(index + 1).first >= 0;
  return placed ? L1DlgkYellow : L1DlgkWhite;
}

void L1ListBox::DrawItem(LPDRAWITEMSTRUCT dis) {
  if (dis == nullptr || dis->itemID == static_cast<UINT>(-1)) return;
  CDC* dc = CDC::FromHandle(dis->hDC);
  const RECT& r = dis->rcItem;
  dc->FillSolidRect(&r, RGB(0, 0, 0));
  const int index = static_cast<int>(dis->itemID);
  std::string text;
  if (index < GetCount()) GetText(index, text);
  CFont* font = QVResources::Get().GetFont("Arial", std::max<int>(1, r.bottom - r.top - 2), false, false, false, false, true);
  CFont* previous = font ? dc->SelectObject(font) : nullptr;
  dc->SetTextColor(LineColour(index, (dis->itemState & ODS_SELECTED) != 0));
  dc->SetBkMode(TRANSPARENT);
  dc->TextOut(r.left + 3, r.top, text);
  if (previous) dc->SelectObject(previous);
}

// ---- the label dialog --------------------------------------------------------------------

BEGIN_MESSAGE_MAP(L1LabelDlg, CDialog)
  ON_WM_CTLCOLOR()
  ON_EN_CHANGE(L1LabelDlg::kEdit, &L1LabelDlg::OnEditChange)
END_MESSAGE_MAP()

const DialogTemplate& L1LabelDlg::Template() {
  static const DialogTemplate tmpl = [] {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_CENTER;
    t.title = "  Set Level 1 Field Label ...";
    t.cx = 160;
    t.cy = 62;
    t.fontFace = L"MS Shell Dlg";
    t.pointSize = 8;
    t.items = {
        {"STATIC", "Please enter the desired field label", 0xFFFF, WS_VISIBLE | SS_CENTER, 8, 6, 144, 8},
        {"EDIT", "", kEdit, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | ES_CENTER, 40, 18, 80, 12},
        {"BUTTON", "OK", IDOK, L1DlgkButtonStyle | BS_DEFPUSHBUTTON, 30, 40, 44, 14},
        {"BUTTON", "Cancel", IDCANCEL, L1DlgkButtonStyle, 86, 40, 44, 14},
    };
    plat::RegisterDialogTemplate(kTemplateId, t);
    return t;
  }();
  return tmpl;
}

L1LabelDlg::L1LabelDlg(std::string* label, CWnd* parent, bool optionsRules)
    : CDialog(&Template(), parent), label_(label), optionsRules_(optionsRules) {}
L1LabelDlg::~L1LabelDlg() { DestroyWindow(); }

CWnd* L1LabelDlg::CreateControlObject(const DialogItemTemplate& item) {
  if (item.id == IDOK) return &ok_;
  if (item.id == IDCANCEL) return &cancel_;
  return nullptr;
}

BOOL L1LabelDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  L1DlgShadeButtons(ok_, cancel_);
  if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(kEdit))) {
    edit->SetWindowText(label_ ? label_->c_str() : "");
    edit->SetSel(0, -1);
    edit->SendMessage(EM_SCROLLCARET, 0, 0);
  }
  return TRUE;
}

void L1LabelDlg::OnEditChange() {
  auto* edit = dynamic_cast<CEdit*>(GetDlgItem(kEdit));
  if (!edit || !label_) return;
  const std::string kept = FilterL1Label(edit->GetWindowTextString());
  *label_ = kept;
  if (optionsRules_) {
    if (kept != edit->GetWindowTextString()) edit->SetWindowText(kept.c_str());  // changes once more, then kept
  } else {
    ok_.EnableWindow(!kept.empty());
  }
  edit->SetSel(static_cast<int>(kept.size()), static_cast<int>(kept.size()));
  edit->SendMessage(EM_SCROLLCARET, 0, 0);
  edit->SetFocus();
}

HBRUSH L1LabelDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  if (HBRUSH brush = ctl::SettingsDialogColour(dc, ctlColor)) return brush;
  return CDialog::OnCtlColor(dc, wnd, ctlColor);
}

// ---- the spacing dialog ------------------------------------------------------------------

BEGIN_MESSAGE_MAP(L1VSpaceDlg, CDialog)
  ON_WM_CTLCOLOR()
  ON_EN_CHANGE(L1VSpaceDlg::kEdit, &L1VSpaceDlg::OnEditChange)
END_MESSAGE_MAP()

const DialogTemplate& L1VSpaceDlg::Template() {
  static const DialogTemplate tmpl = [] {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_CENTER;
    t.title = "  Level 1 Vertical Spacing ...";
    t.cx = 160;
    t.cy = 62;
    t.fontFace = L"MS Shell Dlg";
    t.pointSize = 8;
    t.items = {
        {"STATIC", "Please enter the desired # of pixels", 0xFFFF, WS_VISIBLE | SS_CENTER, 8, 6, 144, 8},
        {"EDIT", "", kEdit, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_NUMBER | ES_CENTER, 55, 18, 50, 12},
        {"BUTTON", "OK", IDOK, L1DlgkButtonStyle | BS_DEFPUSHBUTTON | WS_DISABLED, 30, 40, 44, 14},
        {"BUTTON", "Cancel", IDCANCEL, L1DlgkButtonStyle, 86, 40, 44, 14},
    };
    plat::RegisterDialogTemplate(kTemplateId, t);
    return t;
  }();
  return tmpl;
}

L1VSpaceDlg::L1VSpaceDlg(int32_t* spacing, CWnd* parent, bool optionsRules)
    : CDialog(&Template(), parent), spacing_(spacing), optionsRules_(optionsRules) {}
L1VSpaceDlg::~L1VSpaceDlg() { DestroyWindow(); }

CWnd* L1VSpaceDlg::CreateControlObject(const DialogItemTemplate& item) {
  if (item.id == IDOK) return &ok_;
  if (item.id == IDCANCEL) return &cancel_;
  return nullptr;
}

BOOL L1VSpaceDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  L1DlgShadeButtons(ok_, cancel_);
  pixels = spacing_ ? *spacing_ * 4 : 0;
  if (optionsRules_) ok_.EnableWindow(TRUE);
  if (pixels > 0)
    if (CWnd* edit = GetDlgItem(kEdit)) edit->SetWindowText(std::to_string(pixels).c_str());
  return TRUE;
}

void L1VSpaceDlg::OnEditChange() {
  CWnd* edit = GetDlgItem(kEdit);
  if (!edit) return;
  const std::string typed = edit->GetWindowTextString();
  ok_.EnableWindow(optionsRules_ || !typed.empty());
  pixels = StringToInt<int32_t>(typed);
}

void L1VSpaceDlg::OnOK() {
  if (spacing_) *spacing_ = pixels >> 2;
  EndDialog(IDOK);
}

HBRUSH L1VSpaceDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  if (HBRUSH brush = ctl::SettingsDialogColour(dc, ctlColor)) return brush;
  return CDialog::OnCtlColor(dc, wnd, ctlColor);
}

}  // namespace nbui::quote
