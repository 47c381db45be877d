#include "ui/settings/EditRuleDlg.h"

#include <algorithm>

#include "config/QVConfig.h"
#include "config/QVConfigLinking.h"
#include "config/QVConfigSettings.h"
#include "platform/gui/DC.h"
#include "platform/gui/GdiObjects.h"
#include "platform/gui/WinControls.h"
#include "runtime/DpiPoints.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/GraphicsUnits.h"
#include "ui/draw/TextRenderer.h"
#include "ui/frame/QVWnd.h"

namespace {

// Paints an owner-drawn item into a canvas of its size and copies it to the item's device.
template <class Paint>
void DrawRuleItem(const DRAWITEMSTRUCT& dis, Paint&& paint) {
  const RECT r = dis.rcItem;
  if (r.right <= r.left || r.bottom <= r.top) return;
  OffDrawGraphics::Canvas canvas(r);
  paint(canvas, r);
  if (CDC* dc = CDC::FromHandle(dis.hDC); dc != nullptr)
    if (CDC* src = canvas.GetHdc()) dc->BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, src, 0, 0, SRCCOPY);
}

}  // namespace

void EditRuleListBox::DrawRule(OffDrawGraphics::Canvas& canvas, const RECT& item, bool selected, const std::string& text) {
  constexpr int kFromX = 3, kToStep = 45;
  const auto view = canvas.GetView();
  view.FillRect(item, selected ? 0xFF99A1EEu : GraphicsUnits::ToArgb(0xFFFFFF));
  const OffDrawGraphics::TextFont font{"Calibri", std::max<int32_t>(1, item.bottom - item.top), 400, false, false};
  const size_t amp = text.find('&');
  RECT from = item, to = item;
  from.left = item.left + kFromX;
  from.right = item.left + kFromX + kToStep - 5;
  to.left = item.left + kFromX + kToStep;
  canvas.DrawTextInRect(text.substr(0, amp), &font, 0x000000, from, 0, 1);
  if (amp != std::string::npos) canvas.DrawTextInRect(text.substr(amp + 1), &font, 0x000000, to, 0, 1);
  const LONG x = item.left + kFromX + kToStep - 5;
  view.FillRect(RECT{x, item.top, x + 1, item.bottom}, GraphicsUnits::ToArgb(0x000000));
}

void EditRuleListBox::DrawItem(LPDRAWITEMSTRUCT dis) {
  const int index = static_cast<int>(dis->itemID);
  std::string text;
  if (index >= 0 && index < GetCount()) GetText(index, text);
  DrawRuleItem(*dis, [&](OffDrawGraphics::Canvas& canvas, const RECT& r) {
    DrawRule(canvas, r, (dis->itemState & ODS_SELECTED) != 0, text);
  });
}

void EditRuleButton::DrawFace(OffDrawGraphics::Canvas& canvas, const RECT& item, const std::string& text, bool pressed,
                              bool enabled) {
  const auto view = canvas.GetView();
  view.FillRect(item, GraphicsUnits::ToArgb(0x404040));
  const RECT face{item.left + 1, item.top + 1, item.right - 1, item.bottom - 1};
  view.FillRect(face, GraphicsUnits::ToArgb(pressed ? 0xA8CCA8 : kFace));
  const OffDrawGraphics::TextFont font{"Arial", std::max<int32_t>(1, (item.bottom - item.top) * 2 / 3), 400, false,
                                       false};
  canvas.DrawTextInRect(text, &font, enabled ? 0x000000 : 0x808080, face, 1, 1);
}

void EditRuleButton::DrawItem(LPDRAWITEMSTRUCT dis) {
  const std::string text = GetWindowTextString();
  DrawRuleItem(*dis, [&](OffDrawGraphics::Canvas& canvas, const RECT& r) {
    DrawFace(canvas, r, text, (dis->itemState & ODS_SELECTED) != 0, (dis->itemState & ODS_DISABLED) == 0);
  });
}

const DialogTemplate& EditRuleDlg::Template() {
  static const DialogTemplate tmpl = [] {
    DialogTemplate t;
    t.title = "Add/Edit Translation Rules";
    t.cx = 250;
    t.cy = 166;
    t.items = {
        {"STATIC", "Add/Edit Translation Rules", kHeading, SS_CENTER | SS_CENTERIMAGE, 0, 4, 250, 10},
        {"STATIC", "From", kLabelFirst, SS_CENTER | SS_CENTERIMAGE, 13, 26, 17, 8},
        {"STATIC", "To", kLabelFirst + 1, SS_CENTER | SS_CENTERIMAGE, 50, 26, 9, 8},
        {"STATIC", "From", kLabelFirst + 2, SS_CENTER | SS_CENTERIMAGE, 95, 26, 17, 8},
        {"STATIC", "To", kLabelLast, SS_CENTER | SS_CENTERIMAGE, 126, 26, 9, 8},
        {"EDIT", "", kFrom, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 8, 36, 32, 12},
        {"EDIT", "", kTo, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 44, 36, 32, 12},
        {"LISTBOX", "", kList,
         WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 90, 36, 150, 100},
        {"BUTTON", "Add", kAdd, WS_TABSTOP | BS_OWNERDRAW, 27, 55, 40, 12},
        {"BUTTON", "Change", kChange, WS_TABSTOP | BS_OWNERDRAW, 27, 71, 40, 12},
        {"BUTTON", "Delete", kDelete, WS_TABSTOP | BS_OWNERDRAW, 27, 87, 40, 12},
        {"BUTTON", "OK", IDOK, WS_TABSTOP | BS_OWNERDRAW, 29, 145, 50, 14},
        {"BUTTON", "Cancel", IDCANCEL, WS_TABSTOP | BS_OWNERDRAW, 93, 145, 50, 14},
    };
    plat::RegisterDialogTemplate(kTemplateId, t);
    return t;
  }();
  return tmpl;
}

EditRuleDlg::EditRuleDlg(QVConfig* config, CWnd* parent) : CDialog(&Template(), parent), config_(config) {
  SetControlObject(kList, &list_);
  const int ids[] = {kAdd, kChange, kDelete, IDOK, IDCANCEL};
  for (size_t i = 0; i < buttons_.size(); ++i) SetControlObject(ids[i], &buttons_[i]);
}

BEGIN_MESSAGE_MAP(EditRuleDlg, CDialog)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

BOOL EditRuleDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The heading over the top of the form in logical units, the labels where the template
  // puts them; bold 12 and plain 10 units high.
  headingFont_.CreateFont(-DpiPoints::ToPixels(12), 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, L"Arial");
  labelFont_.CreateFont(-DpiPoints::ToPixels(10), 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, L"Arial");
  formBrush_.CreateSolidBrush(QVWnd::SchemeColor(kFormFillId));
  textColour_ = QVWnd::SchemeColor(kTextColourId);
  if (CWnd* heading = GetDlgItem(kHeading)) {
    const RECT r = DpiRect::ToPixels(0, 10, 255, 20);
    heading->MoveWindow(&r, FALSE);
    heading->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(headingFont_)), FALSE);
  }
  for (int id = kLabelFirst; id <= kLabelLast; ++id)
    if (CWnd* label = GetDlgItem(id))
      label->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(labelFont_)), FALSE);
  auto* list = static_cast<CListBox*>(GetDlgItem(kList));
  if (list && config_)
    for (const std::string& rule : LinkTranslationRules::Parse(config_->Settings().LinkXlateRuleA.value).rules)
      list->AddString(rule);
  updating = false;
  return TRUE;
}

HBRUSH EditRuleDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  static CBrush white(RGB(255, 255, 255));
  const int id = wnd ? wnd->GetDlgCtrlID() : 0;
  if (ctlColor == CTLCOLOR_DLG) return formBrush_;
  if (id == kList) {
    dc->SetTextColor(RGB(255, 255, 255));
    dc->SetBkMode(TRANSPARENT);
    return white;
  }
  if (id == kHeading || (id >= kLabelFirst && id <= kLabelLast)) {
    dc->SetTextColor(textColour_);
    dc->SetBkMode(TRANSPARENT);
    return formBrush_;
  }
  return CDialog::OnCtlColor(dc, wnd, ctlColor);
}

BOOL EditRuleDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  if (id == kList && code == LBN_SELCHANGE) {
    OnSelChange();
    return TRUE;
  }
  if (id == kFrom && code == EN_CHANGE) {
    OnFromChanged();
    return TRUE;
  }
  if (code == BN_CLICKED) {
    switch (id) {
      case kAdd: OnAdd(); return TRUE;
      case kChange: OnChange(); return TRUE;
      case kDelete: OnDelete(); return TRUE;
      default: break;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

std::string EditRuleDlg::RuleText(int id) const {
  std::string text = GetDlgItemText(id);
  std::erase_if(text, [](char c) { return c == '&' || c == '%'; });
  return text;
}

std::vector<std::string> EditRuleDlg::Lines() const {
  std::vector<std::string> lines;
  const auto* list = static_cast<const CListBox*>(GetDlgItem(kList));
  if (!list) return lines;
  for (int i = 0; i < list->GetCount(); ++i) {
    std::string line;
    list->GetText(i, line);
    lines.push_back(line);
  }
  return lines;
}

void EditRuleDlg::ClearEdits() {
  SetDlgItemText(kFrom, "");
  SetDlgItemText(kTo, "");
}

void EditRuleDlg::Enable(int id, bool enable) {
  if (CWnd* w = GetDlgItem(id)) w->EnableWindow(enable ? TRUE : FALSE);
}

void EditRuleDlg::OnAdd() {
  auto* list = static_cast<CListBox*>(GetDlgItem(kList));
  list->AddString(RuleText(kFrom) + "&" + RuleText(kTo));
  ClearEdits();
}

void EditRuleDlg::OnChange() {
  auto* list = static_cast<CListBox*>(GetDlgItem(kList));
  const int sel = list->GetCurSel();
  if (sel < 0) return;  // nothing selected: nothing to change
  const std::string line = RuleText(kFrom) + "&" + RuleText(kTo);
  list->DeleteString(static_cast<UINT>(sel));
  list->InsertString(sel, line.c_str());
  ClearEdits();
}

void EditRuleDlg::OnDelete() {
  auto* list = static_cast<CListBox*>(GetDlgItem(kList));
  const int sel = list->GetCurSel();
  if (sel < 0) return;
  list->DeleteString(static_cast<UINT>(sel));
  ClearEdits();
  const int count = list->GetCount();
  if (count > 10 && count - list->GetTopIndex() < 10) list->SetTopIndex(count - 10);
}

void EditRuleDlg::OnSelChange() {
  auto* list = static_cast<CListBox*>(GetDlgItem(kList));
  const int sel = list->GetCurSel();
  if (sel < 0) return;
  std::string line;
  list->GetText(sel, line);
  const size_t amp = line.find('&');
  // The flag covers only the edits' own change notices, so a line without '&' does not
  // leave it set to swallow the user's next change.
  updating = true;
  if (amp != std::string::npos) {
    const size_t next = line.find('&', amp + 1);
    SetDlgItemText(kFrom, line.substr(0, amp).c_str());
    SetDlgItemText(kTo, line.substr(amp + 1, next == std::string::npos ? std::string::npos : next - amp - 1).c_str());
  }
  updating = false;
  Enable(kAdd, false);
  Enable(kChange, true);
  Enable(kDelete, true);
}

void EditRuleDlg::OnFromChanged() {
  if (updating) {
    updating = false;
    return;
  }
  auto* list = static_cast<CListBox*>(GetDlgItem(kList));
  list->SetCurSel(-1);
  Enable(kChange, false);
  Enable(kDelete, false);
  Enable(kAdd, !GetDlgItemText(kFrom).empty());
  if (CWnd* from = GetDlgItem(kFrom)) from->SetFocus();
}

void EditRuleDlg::OnOK() {
  if (config_) config_->Settings().LinkXlateRuleA.Set(LinkTranslationRules::Join(Lines()), true);
  CDialog::OnOK();
}
