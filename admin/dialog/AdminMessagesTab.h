#pragma once
// The Messages tab: a console on the server connections. A raw protocol text is sent to the
// chosen connection's server or fed into the connection as if its server had sent it, and a
// watched connection's raw traffic is listed newest first, filtered by its start or content.
#include <memory>
#include <string>
#include <vector>

#include "admin/dialog/QVAdminTabForm.h"
#include "config/ValueAtomic.h"
#include "platform/gui/ListBox.h"
#include "runtime/Observer.h"
#include "ui/controls/ColoredComboBox.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/controls/QVEditValidate.h"
#include "ui/controls/ShadeButton.h"
#include "ui/settings/ConfigurationApplier.h"

namespace nbbusiness {
class Application;
}  // namespace nbbusiness
namespace nbnet {
class Service;
}  // namespace nbnet

namespace nbadmin {

class QVFormAdminMessages : public QVAdminTabForm, public nbrt::Observer {
 public:
  static constexpr UINT kTemplate = 1015;
  static constexpr UINT kServer = 10634, kMessageText = 10788, kSend = 10009, kReceive = 10008, kCloseOnSend = 10007,
                        kTrace = 10011, kStopTrace = 10010, kFilterKind = 10633, kFilterText = 10787,
                        kLineCount = 10635, kLines = 10929;
  QVFormAdminMessages(plat::CWnd* host, bool editable);
  ~QVFormAdminMessages() override;

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  std::string GetName() const override { return "QVFormAdminMessages"; }
  // The raw-text notices (54, 55) of the watched connection.
  void HandleMessage(const nbrt::Message* message) override;

  // The connection named by serverName, or null (then every button does nothing).
  nbnet::Service* FindService() const;
  void OnSend();
  void OnReceive();
  void OnTrace();
  void OnStopTrace();
  // Keeps at most lineCount lines below the new one, which goes on top unless filtered out.
  void AddLine(const std::string& text);

  // "Executor_<host>_<port>" for every executor connection, then the fixed names.
  static std::vector<std::string> ConnectionNames(nbbusiness::Application* app);

  nbconfig::ValueAtomic<std::string> serverName{""}, messageText{""}, filterText{""};
  nbconfig::ValueAtomic<bool> closeOnSendReceive{false};
  nbconfig::ValueAtomic<int32_t> filterKind{0}, lineCount{50};
  nbnet::Service* tracedService = nullptr;

  nbui::controls::ColoredComboBox serverCombo, filterKindCombo, lineCountCombo;
  nbui::controls::QVEditValidateCharArrayNotAllowed messageEdit{""}, filterEdit{""};
  nbui::controls::QVCheckBox closeOnSendBox;
  nbui::controls::CShadeButtonST sendButton, receiveButton, traceButton, stopTraceButton;
  plat::CListBox lines;
  nbui::settings::ConfigurationApplierComboBox<std::string> textCombos;
  nbui::settings::ConfigurationApplierEditValidate<std::string> textEdits;
  nbui::settings::ConfigurationApplierCheckBoxBool checkBoxes;
  nbui::settings::ConfigurationApplierComboBox<int32_t> numberCombos;

 private:
  std::vector<std::string> names_;
};

}  // namespace nbadmin
