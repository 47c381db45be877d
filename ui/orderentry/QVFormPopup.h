#pragma once
// The "Order Popup" settings tab: its "Increments" and "Settings" sub-pages always and, while
// the order popup is in its mouse style, the popup ticket's seven pages ("Routes", "Markets",
// "Keyboard", "Command", "Sent", "Mouse", "Style"), added on every showing and saved and taken
// out again when the tab is left. They edit the open popup's ticket settings or, without a
// popup, a stand-alone holder made from the saved "MouseStylePopup" state that the save
// writes back. User-interface thread only.
#include <array>
#include <functional>
#include <memory>

#include "ui/controls/QVTabButton.h"
#include "ui/quote/WeakSignal.h"
#include "ui/settings/QVTabFormWithTabs.h"

namespace nbui::frame { class ConfigEmbed; }
namespace nbui::settings {
class QVOptionsDlg;
}  // namespace nbui::settings
namespace plat { struct DialogTemplate; }

namespace nbui::orderentry {

class QVOrderEntryWnd2;
class no_wnd_popup_config_embed;

class QVFormPopup : public nbui::settings::QVTabFormWithTabs2 {
 public:
  static constexpr UINT kTemplateId = 1075;
  static constexpr UINT kIncrementsTab = 1138, kKeyboardTab = 1142;
  static constexpr int kTicketPages = 7;
  // The nine captions in button order.
  static const std::array<const char*, 9> kCaptions;

  // holder: the settings dialog, or another page holder, handing the configuration edited.
  explicit QVFormPopup(plat::CWnd* holder);
  ~QVFormPopup() override;
  static const plat::DialogTemplate& Template();
  // Puts the tab's maker into the settings dialog.
  static void Register();

  // Adds the ticket pages while "OrderEntryPopupStyle" is 2, on the popup's settings or a holder.
  void RefreshPage(nbconfig::QVConfig* config) override;
  // Saves the shown sub-pages, takes the ticket pages out and writes a holder back.
  void PassValues(nbconfig::QVConfig* config) override;
  nbui::settings::QVTabForm* CreateCopy(nbui::settings::QVOptionsDlg* dialog) override;
  // Asks every sub-page: the ticket pages that write their edits at once put them back.
  bool OKToCancel() override;

  // The popup closed while the ticket pages edit its settings: they are saved into it, and
  // made again on a holder that carries its settings, so none touches the closed window.
  void OnPopupClosed(QVOrderEntryWnd2* ticket);

  std::array<std::shared_ptr<nbui::controls::QVTabButton>, 9> buttons;
  // What the ticket pages edit (null while they are out), and the holder when it is that.
  frame::ConfigEmbed* settings = nullptr;
  std::shared_ptr<no_wnd_popup_config_embed> holder;
  std::shared_ptr<nbui::quote::WeakSignal<QVOrderEntryWnd2*>::Listener> closedListener;
  std::shared_ptr<nbui::controls::QVTabButton> keyboardButton() const { return buttons[4]; }

 private:
  void AddTicketPages();
  void RemoveTicketPages();
  // The holder from the saved "MouseStylePopup" state.
  void MakeHolder();
};

// The popup ticket's seven pages on the settings, in the tab order; a page not offered is
// left null.
std::array<std::shared_ptr<nbui::settings::QVTabForm>, QVFormPopup::kTicketPages> MakePopupTicketPages(frame::ConfigEmbed* settings,
                                                                                       plat::CWnd* parent);

}  // namespace nbui::orderentry
