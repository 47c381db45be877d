#include "ui/alerts/InstallAlertWindows.h"

#include <utility>

#include "Business/alerts/LiveAlert.h"
#include "ui/alerts/PAlertAddStockDlg.h"
#include "ui/alerts/QVAlertDlg.h"
#include "ui/alerts/QVAlertsWnd.h"
#include "ui/alerts/QVFormPersonalAlerts.h"
#include "ui/controls/StockInput.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/settings/QVOptionsDlg.h"

using nbui::frame::QVFrameWnd;

using nbconfig::AlertDesc;
using nbconfig::AlertParams;
using plat::POINT;
using plat::RECT;
using nbui::settings::OptionsDialogEnvironment;
using nbui::controls::AlertDialogOpening;

namespace nbui::alerts {

using nbalerts::AlertPopupRequest;
void FrameAlertPopups::Show(const AlertPopupRequest& r) {
  // While a firing alert makes its popup the symbol fields keep their text on losing the
  // focus; an add dialog may have raised the flag already.
  const bool opening = std::exchange(AlertDialogOpening(), true);
  // The popup deletes itself with its window.
  new QVAlertDlg(r.symbol, r.price, r.decimals, r.volume, r.note, r.direction, POINT{r.left, r.top}, r.playSound,
                 &owner_, r.soundIndex);
  AlertDialogOpening() = opening;
}

void InstallAlertWindows() {
  InstallAlertsWnd();
  QVFormPersonalAlerts::Register();
  AlertsWndHooks::Instance().editAlert = [](nbconfig::QVConfig* config, nbalerts::MessageLog* messages,
                                            const AlertDesc& desc, const AlertParams& params, const RECT& place,
                                            plat::CWnd* owner) {
    PAlertAddStockDlg dialog(config, messages, desc, params, place, owner);
    dialog.DoModal();
  };
  OptionsDialogEnvironment::Instance().openAlertPopups = [] { return QVAlertDlg::OpenCount(); };
}

}  // namespace nbui::alerts
