#include "ui/frame/base/WindowSettingsPages.h"

#include "ui/frame/base/CommandKeyPageMaker.h"
#include "ui/frame/base/SettingsPageTemplate.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <utility>

namespace nbui::frame {
using nbconfig::Value;

using plat::BST_CHECKED;
using plat::BST_UNCHECKED;
using plat::BS_AUTOCHECKBOX;
using plat::BS_PUSHBUTTON;
using plat::CBS_DROPDOWNLIST;
using plat::CDialog;
using plat::DS_CONTROL;
using plat::DialogTemplate;
using plat::ES_AUTOHSCROLL;

namespace {

void RegisterTemplates() {
  static std::once_flag once;
  std::call_once(once, [] {
    DialogTemplate window;
    window.style = WS_CHILD | DS_CONTROL;
    window.cx = 300;
    window.cy = 80;
    window.items = {
        {"EDIT", "", QVFormWindowsBase::kNameEdit, WS_TABSTOP | ES_AUTOHSCROLL | WS_BORDER, 10, 10, 120, 12},
        {"BUTTON", "Default", QVFormWindowsBase::kDefaultButton, WS_TABSTOP | BS_PUSHBUTTON, 135, 10, 40, 12},
        // The combo boxes are as high as the edit beside them; their lists drop below.
        {"COMBOBOX", "", QVFormWindowsBase::kLinkCombo, WS_TABSTOP | CBS_DROPDOWNLIST, 200, 10, 80, 12},
        {"BUTTON", "Copy Settings To:", QVFormWindowsBase::kCopyButton, WS_TABSTOP | BS_PUSHBUTTON, 10, 42, 61, 12},
        {"COMBOBOX", "", QVFormWindowsBase::kChooser, WS_TABSTOP | CBS_DROPDOWNLIST, 72, 42, 118, 12},
        {"BUTTON", "Use This For New Windows", QVFormWindowsBase::kDefaultCheck, WS_TABSTOP | BS_AUTOCHECKBOX, 12, 58,
         115, 8},
    };
    plat::RegisterDialogTemplate(QVFormWindowsBase::kTemplate, window);
    DialogTemplate debug;
    debug.style = WS_CHILD | DS_CONTROL;
    debug.cx = 300;
    debug.cy = 100;
    debug.items = {{"LISTBOX", "", 10995, WS_VSCROLL | WS_BORDER, 10, 10, 140, 82}};
    plat::RegisterDialogTemplate(QVFormWindowsDebugBase::kTemplate, debug);
  });
}

std::string FamilyOf(QVBaseWnd2* w) {
  auto l = w ? w->GetLayout() : nullptr;
  const Layout2* l2 = l ? l->AsLayout2() : nullptr;
  return l2 ? l2->settingsFamily : std::string();
}

}  // namespace

// ---- chooser

bool QVBaseWnd2Chooser::Less(QVBaseWnd2* a, QVBaseWnd2* b) {
  if (!a || !b) return !a && b;
  const std::string fa = FamilyOf(a), fb = FamilyOf(b);
  if (fa != fb) return fa < fb;
  return std::less<QVBaseWnd2*>()(a, b);
}

std::string QVBaseWnd2Chooser::ItemText(QVBaseWnd2* window) {
  return window ? window->Base().Name.value : std::string();
}

std::vector<QVBaseWnd2*> QVBaseWnd2Chooser::Windows() const {
  std::vector<QVBaseWnd2*> out;
  for (int i = 0; i < GetCount(); ++i) out.push_back(static_cast<QVBaseWnd2*>(GetItemDataPtr(i)));
  return out;
}

void QVBaseWnd2Chooser::Fill(const std::vector<QVBaseWnd2*>& windows) {
  QVBaseWnd2* before = GetSelectedWindow();
  const bool hadSelection = GetCurSel() >= 0;
  std::vector<QVBaseWnd2*> sorted = windows;
  std::stable_sort(sorted.begin(), sorted.end(), Less);
  ResetContent();
  for (QVBaseWnd2* w : sorted) SetItemDataPtr(AddString(ItemText(w).c_str()), w);
  if (!hadSelection) {
    if (GetCount() > 0) SetCurSel(0);
  } else {
    SetCurSel(-1);
    Select(before);
  }
}

void QVBaseWnd2Chooser::Select(QVBaseWnd2* window) {
  if (!window) {
    if (GetCount() > 0) SetCurSel(0);
    return;
  }
  for (int i = 0; i < GetCount(); ++i)
    if (GetItemDataPtr(i) == window) {
      SetCurSel(i);
      return;
    }
}

QVBaseWnd2* QVBaseWnd2Chooser::GetSelectedWindow() const {
  const int i = GetCurSel();
  return i < 0 ? nullptr : static_cast<QVBaseWnd2*>(GetItemDataPtr(i));
}

// ---- "Window"

BEGIN_MESSAGE_MAP(QVFormWindowsBase, SettingsPage)
  ON_BN_CLICKED(QVFormWindowsBase::kDefaultButton, &QVFormWindowsBase::OnDefault)
  ON_BN_CLICKED(QVFormWindowsBase::kCopyButton, &QVFormWindowsBase::OnCopy)
  ON_CBN_SELCHANGE(QVFormWindowsBase::kChooser, &QVFormWindowsBase::OnChooserChange)
  ON_EN_CHANGE(QVFormWindowsBase::kNameEdit, &QVFormWindowsBase::OnNameChange)
END_MESSAGE_MAP()

QVFormWindowsBase::QVFormWindowsBase(QVBaseWnd2& window) : SettingsPage(kTemplate, window) {
  RegisterTemplates();
  SetControlObject(kNameEdit, &nameEdit);
  SetControlObject(kDefaultButton, &defaultButton);
  SetControlObject(kLinkCombo, &linkCombo);
  SetControlObject(kCopyButton, &copyButton);
  SetControlObject(kChooser, &chooser);
  SetControlObject(kDefaultCheck, &defaultCheck);
}

std::string QVFormWindowsBase::FilterName(const std::string& text) {
  std::string out;
  for (char c : text)
    if (std::string_view(kNameChars).find(c) != std::string_view::npos) out += c;
  return out;
}

std::vector<LinkComboItem> QVFormWindowsBase::LinkItems(QVBaseWnd2& window, bool& enabled) {
  std::vector<LinkComboItem> items;
  const int32_t li = window.Base().LI.value;
  const int32_t n = li + 1;
  const bool tickerAlert = window.GetNameOrType().find("Ticker Alert") != std::string::npos;
  const int mode = window.GetLinkMode();
  enabled = !(mode == 0 || mode == 5);
  auto addGroups = [&](bool onlyWithSources) {
    if (tickerAlert) return;
    for (const auto& [weak, text] : window.Context().Groups().ListGroupDetails(onlyWithSources))
      if (auto g = weak.lock(); g && !text.empty()) items.push_back({text, g->GetNumber()});
  };
  switch (mode) {
    case 0:
    case 5: {
      std::string label = "NONE";
      if (li == -1 && !tickerAlert)
        label = "Linked To Focus";
      else if (li >= 0 && !tickerAlert)
        label = window.Context().Groups().GetGroup(n)->GetMemberNames();
      items.push_back({label, n});
      break;
    }
    case 1:
    case 2:
      items.push_back({"Unlink", -1});
      items.push_back({"Link To Focus", 0});
      addGroups(false);
      break;
    case 3:
      items.push_back({"Unlink", -1});
      addGroups(false);
      break;
    case 4:
      items.push_back({"Link To Focus", 0});
      addGroups(true);
      break;
    default:
      break;
  }
  if (std::none_of(items.begin(), items.end(), [&](const LinkComboItem& i) { return i.group == n; })) {
    if (items.empty())
      items.push_back({"NONE", n});
    else if (items.front().group == -1)
      items.front().group = n;
  }
  return items;
}

BOOL QVFormWindowsBase::OnInitDialog() {
  CDialog::OnInitDialog();
  nameEdit.SetWindowText(window.Base().Name.value.c_str());
  defaultCheck.SetCheck(window.Base().DEF.value ? BST_CHECKED : BST_UNCHECKED);
  std::vector<QVBaseWnd2*> family;
  const std::string mine = FamilyOf(&window);
  for (QVBaseWnd2* w : QVBaseWnd2::LiveWindows())
    if (w != &window && w->GetLayout() && FamilyOf(w) == mine) family.push_back(w);
  chooser.Fill(family);
  auto layout = window.GetLayout();
  if (const Layout2* l2 = layout ? layout->AsLayout2() : nullptr; l2 && !l2->settingsPage) nameEdit.EnableWindow(FALSE);
  bool enabled = true;
  linkItems = LinkItems(window, enabled);
  linkCombo.ResetContent();
  // The items only: the combo shows no current selection.
  for (const LinkComboItem& item : linkItems) linkCombo.AddString(item.label.c_str());
  linkCombo.EnableWindow(enabled ? TRUE : FALSE);
  copyButton.EnableWindow(chooser.GetCurSel() >= 0 ? TRUE : FALSE);
  return TRUE;
}

void QVFormWindowsBase::SavePage() {
  window.SetName(FilterName(nameEdit.GetWindowTextString()));
  window.Base().DEF.Set(defaultCheck.GetCheck() == BST_CHECKED);
  if (const int i = linkCombo.GetCurSel(); i >= 0 && static_cast<size_t>(i) < linkItems.size() && linkCombo.IsWindowEnabled())
    window.Base().LI.Set(LinkValueToLI(linkItems[static_cast<size_t>(i)].group));
  KeepOneDefault(window);
  window.ScheduleSettingsApply();
}

void QVFormWindowsBase::KeepOneDefault(QVBaseWnd2& window) {
  if (!window.Base().DEF.value) return;
  const std::string family = FamilyOf(&window);
  for (QVBaseWnd2* w : QVBaseWnd2::LiveWindows())
    if (w != &window && w->GetLayout() && FamilyOf(w) == family) w->Base().DEF.Set(false);
}

void QVFormWindowsBase::CopySettings(QVBaseWnd2& from, QVBaseWnd2& to) {
  for (int level : {0, 1})
    for (const auto& l : from.PlainLevels())
      if (l.level == level)
        for (const auto& [key, value] : l.entries)
          if (Value* target = to.FindValue(key)) target->AssignFrom(*value);
  for (int level : {0, 1})
    for (const auto& l : from.DollarLevels())
      if (l.level == level)
        for (const auto& [key, value] : l.entries)
          if (ValueEmbedId* target = to.FindDollarValue(key)) {
            target->Set(ConfigEmbed::AllocateId());
            ConfigEmbed::RunCopyHandlers(to.Config(), value->id, target->id);
          }
  to.ScheduleSettingsApply();
}

void QVFormWindowsBase::OnDefault() { nameEdit.SetWindowText(window.GetNameOrType().c_str()); }

void QVFormWindowsBase::OnCopy() {
  if (QVBaseWnd2* target = chooser.GetSelectedWindow()) CopySettings(window, *target);
}

void QVFormWindowsBase::OnNameChange() {
  const std::string text = nameEdit.GetWindowTextString();
  if (const std::string allowed = FilterName(text); allowed != text) nameEdit.SetWindowText(allowed.c_str());
}

void QVFormWindowsBase::OnChooserChange() { copyButton.EnableWindow(chooser.GetCurSel() >= 0 ? TRUE : FALSE); }

// ---- "Debug"

QVFormWindowsDebugBase::QVFormWindowsDebugBase(QVBaseWnd2& window) : SettingsPage(kTemplate, window) {
  RegisterTemplates();
  SetControlObject(10995, &list);
}

std::vector<std::string> QVFormWindowsDebugBase::Lines(const ConfigEmbed& embed) {
  std::vector<std::string> lines;
  for (const auto& l : embed.PlainLevels()) {
    std::map<std::string, Value*> sorted(l.entries.begin(), l.entries.end());
    for (const auto& [key, value] : sorted) lines.push_back(key + ":" + value->ToText());
  }
  for (const auto& l : embed.DollarLevels()) {
    std::map<std::string, ValueEmbedId*> sorted(l.entries.begin(), l.entries.end());
    for (const auto& [key, value] : sorted) lines.push_back("$" + key + ":" + value->ToText());
  }
  for (const auto& [key, text] : embed.UnknownEntries()) lines.push_back("?" + key + ":" + text);
  return lines;
}

BOOL QVFormWindowsDebugBase::OnInitDialog() {
  CDialog::OnInitDialog();
  for (const auto& line : Lines(window)) list.AddString(line.c_str());
  return TRUE;
}

// ---- pages and shell

std::function<std::shared_ptr<SettingsPage>(QVBaseWnd2&, const std::string&)>& CommandKeyPageMaker() {
  static std::function<std::shared_ptr<SettingsPage>(QVBaseWnd2&, const std::string&)> maker;
  return maker;
}

SettingsPageList MakeWindowSettingsPages(QVBaseWnd2& window) {
  SettingsPageList pages;
  if (window.FocusCommand()) {
    const std::string& name = window.Base().FCMD.value;
    if (auto& maker = CommandKeyPageMaker()) pages.emplace_back("FocusWnd Key", maker(window, name));
  }
  if (window.HasWindowSettingsPage()) pages.emplace_back("Window", std::make_shared<QVFormWindowsBase>(window));
  if (window.DebugSwitchOn())
    pages.emplace_back("Debug", std::make_shared<QVFormWindowsDebugBase>(window));
  return pages;
}

// ---- hosted forms

void formhost::RegisterTemplate(UINT templateId, short cx, short cy) {
  static std::map<UINT, std::pair<short, short>> sizes;
  const auto size = std::make_pair(cx, cy);
  auto it = sizes.find(templateId);
  if (it != sizes.end() && it->second == size) return;
  sizes[templateId] = size;
  DialogTemplate host = SettingsPageTemplate(cx, cy, 8);
  plat::RegisterDialogTemplate(templateId, host);
}

}  // namespace nbui::frame
