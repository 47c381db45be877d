#include "ui/settings/QVTabForm.h"

#include "config/QVConfig.h"
#include "platform/gui/KeyState.h"

QVTabForm::QVTabForm(UINT templateId, std::shared_ptr<FormLayout> layout, CWnd* parent)
    : QVForm(templateId, std::move(layout), parent), templateId(templateId), config(QVConfig::current), parent(parent) {}

void QVTabForm::Activate(int) {
  if (!GetSafeHwnd() && !Create(templateId & 0xFFFF, parent)) return;
  if (!valuesLoaded) {
    InitValues(config);
    valuesLoaded = true;
  } else {
    RefreshPage(config);
  }
  positioned = true;
  ShowWindow(SW_SHOW);
}

void QVTabForm::Deactivate() {
  if (positioned && valuesLoaded) PassValues(config);
  if (GetSafeHwnd()) ShowWindow(SW_HIDE);
}

BOOL QVTabForm::OnInitDialog() { return CDialog::OnInitDialog(); }

void QVTabForm::OnOK() {
  if (parent && parent->GetSafeHwnd()) parent->SendMessage(WM_COMMAND, 0x10001, 0);
}

void QVTabForm::OnCancel() {
  if (parent && parent->GetSafeHwnd()) parent->SendMessage(WM_COMMAND, 0x10002, 0);
}

BOOL QVTabForm::PreTranslateMessage(MSG* msg) {
  if ((msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) && msg->wParam != VK_SHIFT &&
      msg->wParam != VK_CONTROL && msg->wParam != VK_MENU && (GetKeyState(VK_MENU) & 0x8000) &&
      (msg->wParam == VK_PRIOR || msg->wParam == VK_NEXT)) {
    const UINT command = msg->wParam == VK_PRIOR ? kPreviousTabCommand : kNextTabCommand;
    if (parent && parent->GetSafeHwnd()) parent->SendMessage(WM_COMMAND, MAKEWPARAM(command, 1), 0);
    return TRUE;
  }
  return QVForm::PreTranslateMessage(msg);
}

BOOL QVTabFormAutoConfig::OnInitDialog() {
  const BOOL result = QVTabForm::OnInitDialog();
  for (ConfigurationApplier* a : appliers) a->BindControls(*this);
  return result;
}

void QVTabFormAutoConfig::InitValues(QVConfig* c) {
  config = c;
  for (ConfigurationApplier* a : appliers) a->LoadControls(c);
}

void QVTabFormAutoConfig::PassValues(QVConfig* c) {
  for (ConfigurationApplier* a : appliers) a->SaveControls(c);
}

void QVTabFormAutoConfig::RefreshPage(QVConfig* c) {
  for (ConfigurationApplier* a : appliers) a->LoadControls(c);
}

void QVTabFormAutoConfig::ReloadControls() {
  for (ConfigurationApplier* a : appliers) a->LoadControls(config);
}

void QVTabFormAutoConfig::SetReadOnly(bool readOnly) {
  for (ConfigurationApplier* a : appliers) a->SetReadOnly(readOnly);
}
