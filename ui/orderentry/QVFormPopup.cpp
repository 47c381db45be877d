#include "ui/orderentry/QVFormPopup.h"

#include <vector>

#include "commands/CommandConfirmable.h"
#include "config/QVConfig.h"
#include "config/QVConfigLayout.h"
#include "config/QVConfigSettings.h"
#include "platform/gui/Dialog.h"
#include "ui/controls/QVResources.h"
#include "ui/frame/base/SettingsPageTemplate.h"
#include "ui/frame/base/WindowState.h"
#include "ui/orderentry/MouseStylePopup.h"
#include "ui/orderentry/OEConfigValues.h"
#include "ui/orderentry/OrderPopupPages.h"
#include "ui/orderentry/QVOrderEntryWnd2.h"
#include "ui/settings/PageParts.h"
#include "ui/settings/QVFormKeyboardMapping2.h"
#include "ui/settings/QVOptionsDlg.h"

using nbui::frame::SettingsPageTemplate;

using nbconfig::DetachedWindowState;
using nbconfig::QVConfig;
using nbconfig::WindowState;
using plat::DialogTemplate;
using plat::CWnd;
using nbui::quote::WeakSignal;
using nbui::controls::QVResources;
using nbui::controls::QVTabButton;
using nbcommands::OEPopup;

using nbui::settings::QVOptionsDlg;
using nbui::settings::QVTabForm;
using nbui::settings::QVTabFormWithTabs2;

namespace nbui::orderentry {

const std::array<const char*, 9> QVFormPopup::kCaptions = {"Increments", "Settings", "Routes", "Markets", "Keyboard",
                                                           "Command",    "Sent",     "Mouse",  "Style"};

const DialogTemplate& QVFormPopup::Template() {
  static const DialogTemplate tmpl = [] {
    DialogTemplate t = SettingsPageTemplate(383, 126, 10);
    plat::RegisterDialogTemplate(kTemplateId, t);
    return t;
  }();
  return tmpl;
}

QVFormPopup::QVFormPopup(CWnd* holder)
    : QVTabFormWithTabs2((Template(), kTemplateId), QVResources::Get().GetFormLayout("QVFormPopup"), 0, holder) {
  for (size_t i = 0; i < buttons.size(); ++i)
    buttons[i] = std::make_shared<QVTabButton>(
        kCaptions[i], [this](QVTabButton& b) { SelectTabById(b.GetDlgCtrlID()); }, true);
  closedListener = std::make_shared<WeakSignal<QVOrderEntryWnd2*>::Listener>(
      [this](QVOrderEntryWnd2* ticket) { OnPopupClosed(ticket); });
  AddPage(buttons[0], std::make_shared<QVFormOrderPopupIncrements>(this), false);
  AddPage(buttons[1], std::make_shared<QVFormOrderPopupSettings>(this), false);
}

QVFormPopup::~QVFormPopup() = default;

QVTabForm* QVFormPopup::CreateCopy(QVOptionsDlg* dialog) { return new QVFormPopup(dialog); }

void QVFormPopup::MakeHolder() {
  std::vector<std::string> texts;
  if (config && config->Layout())
    for (const auto& [version, text] : config->Layout()->MouseStylePopup.value.window.settings) texts.push_back(text);
  holder = std::make_shared<no_wnd_popup_config_embed>(config ? config->Windows() : nullptr, texts);
  settings = holder.get();
}

void QVFormPopup::RefreshPage(QVConfig* config) {
  // Mend: a showing while the sub-pages are still built (no PassValues between) builds none,
  // else each ticket button would carry two pages and the first set's edits would be lost.
  if (settings == nullptr && config != nullptr && config->Settings().OrderEntryPopupStyle.Get() == 2) {
    auto popup = std::dynamic_pointer_cast<MouseStylePopup>(OEPopup::GetInstance(false, config));
    QVOrderEntryWnd2* ticket = popup ? popup->Ticket() : nullptr;
    if (ticket != nullptr) {
      holder.reset();
      settings = ticket;
      popup->PruneClosedListeners();
      popup->AddClosedListener(closedListener);
    } else {
      // A popup without its ticket offers nothing to edit: its saved state is edited instead.
      MakeHolder();
    }
    AddTicketPages();
  }
  // Showing the page again leaves its current sub-page as it is (not re-activated); the
  // sub-tabs are told where they sit now that the page is placed (before, they were told at
  // the page's template place, over the dialog's tabs).
  LogSubTabPlaces();
  if (currentPage && currentTabButton) nbui::settings::pageparts::LogShown(*this, *currentPage, currentTabButton->caption);
}

void QVFormPopup::AddTicketPages() {
  auto pages = MakePopupTicketPages(settings, this);
  for (int i = 0; i < kTicketPages; ++i) {
    if (!pages[static_cast<size_t>(i)]) continue;
    const auto& button = buttons[static_cast<size_t>(2 + i)];
    AddPage(button, pages[static_cast<size_t>(i)], false);
    // A button taken out before comes back hidden and disabled.
    if (button->GetSafeHwnd() != nullptr) {
      button->EnableWindow(TRUE);
      button->ShowWindow(SW_SHOW);
    }
  }
  if (created) LayoutTabs();
  if (!currentPage && !pages.empty()) SelectTab(0);
}

void QVFormPopup::RemoveTicketPages() {
  for (int i = 0; i < kTicketPages; ++i) RemovePageByButton(buttons[static_cast<size_t>(2 + i)].get());
}

void QVFormPopup::PassValues(QVConfig* config) {
  QVTabFormWithTabs2::PassValues(config);
  if (settings == nullptr) return;
  RemoveTicketPages();
  if (holder && config && config->Layout()) {
    DetachedWindowState saved = config->Layout()->MouseStylePopup.value;
    saved.window = WindowState::FromEmbed(*holder, "Order");
    config->Layout()->MouseStylePopup.Set(saved, true);
  }
  holder.reset();
  settings = nullptr;
}

bool QVFormPopup::OKToCancel() {
  // Each page is held while it answers.
  bool all = true;
  for (const auto& page : std::vector<std::shared_ptr<QVTabForm>>(pages))
    if (page) all = page->OKToCancel() && all;
  return all;
}

void QVFormPopup::OnPopupClosed(QVOrderEntryWnd2* ticket) {
  // Once per popup: a page shown three times listens three times.
  if (settings == nullptr || holder) return;
  const int shown = currentIndex;
  // Mend: the built sub-pages edit the closing ticket, which is about to go; they are rebuilt
  // on the new holder. Edits so far go into the closing ticket, whose text the holder carries on.
  RemoveTicketPages();
  MakeHolder();
  if (ticket != nullptr) holder->Parse(ticket->Write());
  AddTicketPages();
  if (shown >= 0 && shown < static_cast<int>(pages.size()) && shown != currentIndex) SelectTab(shown);
}

void QVFormPopup::Register() {
  QVOptionsDlg::RegisterPage(QVOptionsDlg::kOrderPopup, [](QVOptionsDlg* d) { return new QVFormPopup(d); });
}

}  // namespace nbui::orderentry
