#include "ui/settings/WindowCommandKeyPage.h"

#include "commands/CommandsSection.h"
#include "commands/QVConfigCommands.h"
#include "config/QVConfig.h"
#include "platform/core/WinMessages.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/WinControls.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/QVMessageBox.h"
#include "ui/controls/QVResources.h"
#include "ui/frame/base/SettingsPageTemplate.h"

using nbui::frame::FormHostPage;
using nbui::frame::QVBaseWnd2;
using nbui::frame::SettingsPageTemplate;

using nbconfig::QVConfig;
using nbconfig::QVKeyStroke;
using plat::BS_OWNERDRAW;
using plat::BS_PUSHBUTTON;
using plat::CWnd;
using plat::DialogTemplate;
using plat::LBS_NOINTEGRALHEIGHT;
using plat::LBS_NOTIFY;
using plat::LBS_OWNERDRAWFIXED;
using plat::LBS_SORT;
using plat::MSG;
using nbui::controls::QVCheckBox;
using nbui::controls::QVMessageBox;
using nbui::controls::QVResources;
using nbcommands::CommandsSectionOf;

namespace nbui::settings {

namespace DpiPoints = nbrt::DpiPoints;

const DialogTemplate& QVFormWindowsCommandKeyboard::Template() {
  static const DialogTemplate t = [] {
    DialogTemplate d = SettingsPageTemplate(383, 160, 8);
    constexpr DWORD box = BS_OWNERDRAW | WS_TABSTOP;
    d.items = {
        {"LISTBOX", "", kKeyList,
         LBS_OWNERDRAWFIXED | LBS_SORT | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 4, 4,
         150, 96},
        {"BUTTON", "Select Key", kSelectKey, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 163, 12, 44, 15},
        {"STATIC", "", kStatus, 0, 163, 40, 213, 16},
        {"BUTTON", "Shift", kShift, box, 4, 104, 34, 10},
        {"BUTTON", "Ctrl", kCtrl, box, 40, 104, 30, 10},
        {"BUTTON", "Alt", kAlt, box, 72, 104, 28, 10},
        {"BUTTON", "Multiple", kMultiple, box, 4, 116, 44, 10},
        {"BUTTON", "Sort", kSort, box, 52, 116, 32, 10},
    };
    return d;
  }();
  return t;
}

QVFormWindowsCommandKeyboard::QVFormWindowsCommandKeyboard(CWnd* parent, std::string name)
    : QVWindowsTabForm(nullptr, kTemplate, QVResources::Get().GetFormLayout("QVFormWindowsVexscanKeyboard"), parent),
      commandName(std::move(name)),
      shiftBox(0xFFFFFF, 0, 0, false), ctrlBox(0xFFFFFF, 0, 0, false), altBox(0xFFFFFF, 0, 0, false),
      multipleBox(0xFFFFFF, 0, 0, false), sortBox(0xFFFFFF, 0, 0, false) {
  static const bool registered = [] {
    plat::RegisterDialogTemplate(kTemplate, Template());
    return true;
  }();
  (void)registered;
  SetControlObject(kKeyList, &keyList);
  SetControlObject(kSelectKey, &selectKeyButton);
  SetControlObject(kStatus, &status);
  const std::pair<int, QVCheckBox*> boxes[] = {
      {kShift, &shiftBox}, {kCtrl, &ctrlBox}, {kAlt, &altBox}, {kMultiple, &multipleBox}, {kSort, &sortBox}};
  for (const auto& [id, b] : boxes) SetControlObject(id, b);
  confirm = [](const std::string& text) { return QVMessageBox(text, 1) == 1; };
  model.describe = [this](const std::string& held) {
    const auto command = CommandsSectionOf(config) ? CommandsSectionOf(config)->FindCommand(held) : nullptr;
    return command ? command->GetDescription() : held;
  };
}

QVFormWindowsCommandKeyboard::~QVFormWindowsCommandKeyboard() = default;

BOOL QVFormWindowsCommandKeyboard::OnInitDialog() {
  const BOOL result = QVWindowsTabForm::OnInitDialog();
  for (QVCheckBox* b : {&shiftBox, &ctrlBox, &altBox, &multipleBox, &sortBox}) {
    b->backgroundColour = GetBackgroundColor();
    b->SetFont(nbui::controls::GetFont("Arial", DpiPoints::ToPixels(13), false, false, false), FALSE);
  }
  shiftBox.checked = ctrlBox.checked = altBox.checked = true;
  multipleBox.checked = sortBox.checked = false;
  selectKeyButton.MoveWindow(DpiPoints::ToPixels(245), DpiPoints::ToPixels(20), DpiPoints::ToPixels(66),
                             DpiPoints::ToPixels(24));
  keyList.SetItemHeight(0, static_cast<UINT>(DpiPoints::ToPixels(21)));
  // The status line: 320 by 25 units in Arial at 12 points (16 units).
  if (status.GetSafeHwnd()) {
    status.SetFont(nbui::controls::GetFont("Arial", DpiPoints::ToPixels(16), false, false, false), FALSE);
    status.SetWindowPos(static_cast<const CWnd*>(nullptr), 0, 0, DpiPoints::ToPixels(320), DpiPoints::ToPixels(25),
                        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return result;
}

bool QVFormWindowsCommandKeyboard::KeyShown(QVKeyStroke k) const {
  const uint32_t m = k.Modifiers();
  const int count = ((m & QVKeyStroke::kShift) != 0) + ((m & QVKeyStroke::kCtrl) != 0) + ((m & QVKeyStroke::kAlt) != 0);
  if ((m & QVKeyStroke::kShift) && !shiftBox.checked) return false;
  if ((m & QVKeyStroke::kCtrl) && !ctrlBox.checked) return false;
  if ((m & QVKeyStroke::kAlt) && !altBox.checked) return false;
  return count < 2 || multipleBox.checked;
}

void QVFormWindowsCommandKeyboard::RefreshPage(QVConfig* c) {
  QVWindowsTabForm::RefreshPage(c);
  if (auto* section = CommandsSectionOf(config)) model.working = section->CommandMap.Get();
  if (config) model.BuildKeyItems(config->MappableKeys());
  keyList.ResetContent();
  RefreshKeyList();
  UpdateStatusText();
  OnSelectionChange();
}

void QVFormWindowsCommandKeyboard::RefreshKeyList() {
  auto* section = CommandsSectionOf(config);
  for (auto& [k, item] : model.keyItems) {
    auto it = model.working.find(k);
    item->category = 0;
    if (it == model.working.end()) {
      item->name.clear();
      item->description.clear();
      item->order = -1;
      continue;
    }
    item->name = it->second;
    const auto command = section ? section->FindCommand(it->second) : nullptr;
    item->description = command ? command->GetDescription() : it->second;
    item->order = 1;
  }
  if (!keyList.GetSafeHwnd()) return;
  const bool now[5]{sortBox.checked, shiftBox.checked, ctrlBox.checked, altBox.checked, multipleBox.checked};
  const bool changed = !filled_ || !std::equal(std::begin(now), std::end(now), std::begin(last_));
  std::copy(std::begin(now), std::end(now), std::begin(last_));
  filled_ = true;
  if (keyList.GetCount() != 0 && !changed) {
    keyList.Invalidate(FALSE);
    return;
  }
  keyList.sortOrder = sortBox.checked ? CommandListBox::kByOrder : CommandListBox::kByKey;
  keyList.ResetContent();
  for (const auto& [k, item] : model.keyItems)
    if (KeyShown(k)) keyList.AddEntry(item);
}

void QVFormWindowsCommandKeyboard::UpdateStatusText() {
  statusText = "Command Not Mapped";
  for (const auto& [k, name] : model.working)
    if (name == commandName) {
      statusText = "Command Mapped to " + k.ToBracketText();
      break;
    }
  if (status.GetSafeHwnd()) status.SetWindowText(statusText.c_str());
}

void QVFormWindowsCommandKeyboard::OnSelectionChange() {
  const bool selected = keyList.GetSafeHwnd() && keyList.GetSelectedEntry() != nullptr;
  if (selectKeyButton.GetSafeHwnd()) selectKeyButton.EnableWindow(selected ? TRUE : FALSE);
}

void QVFormWindowsCommandKeyboard::OnSelectKey() {
  const auto key = keyList.GetSafeHwnd() ? keyList.GetSelectedEntry() : nullptr;
  if (!key || !key->hasKey) return;
  if (!model.Map(key->key, commandName, confirm)) return;
  RefreshKeyList();
  UpdateStatusText();
  OnSelectionChange();
}

bool QVFormWindowsCommandKeyboard::JumpToKey(UINT virtualKey) {
  if (!keyList.GetSafeHwnd() || keyList.GetCount() == 0) return false;
  for (int i = 0; i < keyList.GetCount(); ++i) {
    const auto e = keyList.GetEntry(i);
    if (e && e->key.VirtualKey() == virtualKey) {
      keyList.SetTopIndex(i);
      keyList.SetCurSel(i);
      OnSelectionChange();
      return true;
    }
  }
  return false;
}

BOOL QVFormWindowsCommandKeyboard::PreTranslateMessage(MSG* msg) {
  if (msg && msg->message == WM_KEYDOWN && JumpToKey(static_cast<UINT>(msg->wParam))) return TRUE;
  return QVWindowsTabForm::PreTranslateMessage(msg);
}

void QVFormWindowsCommandKeyboard::PassValues(QVConfig* c) {
  QVWindowsTabForm::PassValues(c);
  if (auto* section = CommandsSectionOf(config)) section->CommandMap.Set(model.working, true);
}

BOOL QVFormWindowsCommandKeyboard::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  if (code == BN_CLICKED && (id == kShift || id == kCtrl || id == kAlt || id == kMultiple || id == kSort)) {
    RefreshKeyList();
    OnSelectionChange();
    return TRUE;
  }
  if ((code == BN_CLICKED && id == kSelectKey) || (code == LBN_DBLCLK && id == kKeyList)) {
    OnSelectKey();
    return TRUE;
  }
  if (code == LBN_SELCHANGE && id == kKeyList) {
    OnSelectionChange();
    return TRUE;
  }
  return QVWindowsTabForm::OnCommand(wParam, lParam);
}

// ---- WindowCommandKeyPage ----

WindowCommandKeyPage::WindowCommandKeyPage(QVBaseWnd2& w, std::string name)
    : FormHostPage(
          kTemplate, w,
          [name](QVBaseWnd2&, CWnd* parent) { return std::make_unique<QVFormWindowsCommandKeyboard>(parent, name); }, 390,
          165),
      commandName(std::move(name)) {}

}  // namespace nbui::settings
