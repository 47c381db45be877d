#include "ui/frame/EditRuleDlg.h"

#include "config/QVConfig.h"
#include "config/QVConfigLinking.h"
#include "config/QVConfigSettings.h"
#include "platform/gui/ListBox.h"

const DialogTemplate& EditRuleDlg::Template() {
  static const DialogTemplate tmpl = [] {
    DialogTemplate t;
    t.title = "Add/Edit Translation Rules";
    t.cx = 250;
    t.cy = 166;
    t.items = {
        {"STATIC", "Add/Edit Translation Rules", 0xFFFF, SS_CENTER, 0, 4, 250, 10},
        {"STATIC", "From", 0xFFFF, SS_CENTER, 13, 26, 17, 8},
        {"STATIC", "To", 0xFFFF, SS_CENTER, 50, 26, 9, 8},
        {"STATIC", "From", 0xFFFF, SS_CENTER, 95, 26, 17, 8},
        {"STATIC", "To", 0xFFFF, SS_CENTER, 126, 26, 9, 8},
        {"EDIT", "", kFrom, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 8, 36, 32, 12},
        {"EDIT", "", kTo, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 44, 36, 32, 12},
        {"LISTBOX", "", kList, WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 90, 36, 150, 100},
        {"BUTTON", "Add", kAdd, WS_TABSTOP, 27, 55, 40, 12},
        {"BUTTON", "Change", kChange, WS_TABSTOP, 27, 71, 40, 12},
        {"BUTTON", "Delete", kDelete, WS_TABSTOP, 27, 87, 40, 12},
        {"BUTTON", "OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 29, 145, 50, 14},
        {"BUTTON", "Cancel", IDCANCEL, WS_TABSTOP, 93, 145, 50, 14},
    };
    plat::RegisterDialogTemplate(kTemplateId, t);
    return t;
  }();
  return tmpl;
}

EditRuleDlg::EditRuleDlg(QVConfig* config, CWnd* parent) : CDialog(&Template(), parent), config_(config) {}

BOOL EditRuleDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  auto* list = static_cast<CListBox*>(GetDlgItem(kList));
  if (list && config_)
    for (const std::string& rule : LinkTranslationRules::Parse(config_->Settings().LinkXlateRuleA.value).rules)
      list->AddString(rule);
  updating = false;
  return TRUE;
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
