#include "ui/settings/QVFormPopup.h"

#include "config/QVConfig.h"
#include "config/QVConfigSettings.h"
#include "platform/gui/Dialog.h"
#include "ui/controls/QVResources.h"
#include "ui/settings/QVFormKeyboardMapping2.h"
#include "ui/settings/QVOptionsDlg.h"

const DialogTemplate& QVFormPopup::Template() {
  static const DialogTemplate tmpl = [] {
    DialogTemplate t;
    t.style = WS_CHILD | DS_CONTROL | DS_SETFONT;
    t.cx = 383;
    t.cy = 126;
    t.fontFace = L"Microsoft Sans Serif";
    t.pointSize = 10;
    plat::RegisterDialogTemplate(kTemplateId, t);
    return t;
  }();
  return tmpl;
}

QVFormPopup::QVFormPopup(QVOptionsDlg* dialog)
    : QVTabFormWithTabs2((Template(), kTemplateId), QVResources::Get().GetFormLayout("QVFormPopup"), 0, dialog) {
  keyboardButton = std::make_shared<QVTabButton>(
      "Keyboard", [this](QVTabButton& b) { SelectTabById(b.GetDlgCtrlID()); }, true);
}

QVFormPopup::~QVFormPopup() = default;

void QVFormPopup::RefreshPage(QVConfig* c) {
  QVConfig* config = c ? c : QVConfig::current;
  if (mouseStylePages || config == nullptr || config->Settings().OrderEntryPopupStyle.Get() != 2) return;
  mouseStylePages = true;
  AddPage(keyboardButton, std::make_shared<FormMouseStyleKeyboardMapping>(nullptr, this), false);
  // A button taken out before comes back hidden and disabled.
  if (keyboardButton->GetSafeHwnd() != nullptr) keyboardButton->EnableWindow(TRUE);
  if (!currentPage) SelectTab(IndexOf(keyboardButton.get()));
}

void QVFormPopup::PassValues(QVConfig* config) {
  QVTabFormWithTabs2::PassValues(config);
  if (!mouseStylePages) return;
  mouseStylePages = false;
  RemovePageByButton(keyboardButton.get());
}

void QVFormPopup::Register() {
  QVOptionsDlg::RegisterPage(QVOptionsDlg::kOrderPopup, [](QVOptionsDlg* d) { return new QVFormPopup(d); });
}
