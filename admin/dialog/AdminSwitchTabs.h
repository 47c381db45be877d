#pragma once
// The Windows, Test and Trace tabs: boxes bound to window options, the test switches with the
// test trading type of an account, and the connections' trace settings, which the Trace tab
// copies into the running connections each time it is saved.
#include <memory>
#include <vector>

#include "admin/dialog/QVAdminTabForm.h"
#include "ui/controls/ColoredComboBox.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/settings/ConfigurationApplier.h"

namespace nbbusiness {
class Application;
}  // namespace nbbusiness

namespace nbadmin {

class QVFormAdminWindows : public QVAdminTabForm {
 public:
  static constexpr UINT kTemplate = 1026;
  static constexpr UINT kDisplayTriggered = 10013, kOrderDetails = 10002;
  QVFormAdminWindows(plat::CWnd* host, bool editable);

  nbui::controls::QVCheckBox displayTriggered, orderDetails;
  nbui::settings::ConfigurationApplierCheckBoxBool checkBoxes;
};

class QVFormAdminTest : public QVAdminTabForm {
 public:
  static constexpr UINT kTemplate = 1023;
  static constexpr UINT kTradingType = 10090, kLogPerformanceEvents = 11272;
  QVFormAdminTest(plat::CWnd* host, bool editable);

  // Binds the boxes to the test section and the drop-down to the trading type of the account
  // selected now (the default account without one).
  BOOL OnInitDialog() override;

  std::vector<std::unique_ptr<nbui::controls::QVCheckBox>> boxes;
  nbui::controls::QVCheckBox logPerformanceEvents;  // bound to nothing
  nbui::controls::ColoredComboBox tradingType;
  nbui::settings::ConfigurationApplierCheckBoxBool checkBoxes;
  nbui::settings::ConfigurationApplierComboBox<int32_t> combos;
};

class QVFormAdminTrace : public QVAdminTabForm {
 public:
  static constexpr UINT kTemplate = 1024;
  QVFormAdminTrace(plat::CWnd* host, bool editable);

  BOOL OnInitDialog() override;
  // Writes the changed settings, then sets every running connection's trace switch from them.
  void PassValues(nbconfig::QVConfig* config) override;

  std::vector<std::unique_ptr<nbui::controls::QVCheckBox>> boxes;  // the eight bound, then the four that are not
  nbui::settings::ConfigurationApplierCheckBoxBool checkBoxes;
};

// The trace switches of the application's connections from the servers section's settings:
// quote, scanner when separate, executor, ticker alerts, risers and fallers, news, historical
// chart and portfolio margin when present.
void ApplyTraceSettings(nbbusiness::Application& app, nbconfig::QVConfig& config);

}  // namespace nbadmin
