#pragma once
// The Servers tab: every server connection with the address it uses, the tagged address
// settings of the selected one (host, port and TLS per tag set) edited in place, and its
// connection stopped, started or disconnected by hand. A save stores the edited entries and
// moves each connection whose address in force changed.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "admin/dialog/QVAdminTabForm.h"
#include "config/ConfigValueTagged.h"
#include "config/ValueAtomic.h"
#include "platform/gui/ListCtrl.h"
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

// One tag set's values of a row: each may be carried ("set") and may be the one in force
// ("active").
struct TagEntry {
  std::string host;
  bool hostSet = false, hostActive = false;
  uint16_t port = 0;
  bool portSet = false, portActive = false;
  bool ssl = false;
  bool sslSet = false, sslActive = false;
};

// One row of the server list: a connection and its address settings.
class ServerSettings {
 public:
  ServerSettings(std::string name, nbnet::Service* service, nbconfig::ConfigValueTagged<std::string>* host,
                 nbconfig::ConfigValueTagged<uint16_t>* port, nbconfig::ConfigValueTagged<bool>* ssl);

  // The entries and the values in force from the settings.
  void Build();
  // Stores the entries into the settings (only changed ones are sent) and, when the address
  // in force changed, moves the connection; the values in force are kept anew. True when the
  // connection was moved.
  bool Apply(nbbusiness::Application* app);

  nbnet::Service* service;
  std::string name;
  nbconfig::ConfigValueTagged<std::string>* hostSetting;
  nbconfig::ConfigValueTagged<uint16_t>* portSetting;
  nbconfig::ConfigValueTagged<bool>* sslSetting;
  std::optional<std::string> resolvedHost;
  std::optional<uint16_t> resolvedPort;
  std::optional<bool> resolvedSsl;
  std::map<nbconfig::ConfigTagSet, TagEntry> entries;
  // Set by Update and Delete. The rows of two executor links share their settings: a row
  // left as loaded stores nothing, so it does not put its old address back over an edit.
  bool edited = false;

 private:
  void KeepResolved();
};

class QVFormAdminServers;

struct QVFormAdminServersImpl {
  explicit QVFormAdminServersImpl(QVFormAdminServers& tab);

  QVFormAdminServers& tab;
  std::vector<std::shared_ptr<ServerSettings>> rows;
  std::shared_ptr<ServerSettings> selected;
  nbui::settings::ConfigurationApplierEditValidate<std::string> textEdits;
  nbui::settings::ConfigurationApplierEditValidate<uint16_t> numberEdits;
  nbui::settings::ConfigurationApplierCheckBoxBool checkBoxes;
  plat::CListCtrl serverList, tagList;
  nbui::controls::QVEditValidateCharArrayAllowed hostEdit;
  nbconfig::ValueAtomic<std::string> hostText{""};
  nbui::controls::QVEditValidateCharArrayAllowed portEdit;
  nbconfig::ValueAtomic<uint16_t> portValue{0};
  std::unique_ptr<nbui::controls::QVCheckBox> sslBox;
  nbconfig::ValueAtomic<bool> sslValue{false};
  nbui::controls::QVEditValidateCharArrayAllowed tagEdit;
  nbconfig::ValueAtomic<std::string> tagText{""};
  nbui::controls::CShadeButtonST updateButton, deleteButton, stopButton, startButton, disconnectButton;
};

class QVFormAdminServers : public QVAdminTabForm {
 public:
  static constexpr UINT kTemplate = 1021;
  static constexpr UINT kServerList = 10927, kTagList = 10926, kTagEdit = 10800, kHostEdit = 10798, kPortEdit = 10799,
                        kSsl = 10067, kUpdate = 10070, kDelete = 10065, kStop = 10069, kStart = 10068,
                        kDisconnect = 10066, kCurrentTags = 10071;

  // The rows of the program's connections, in the list's order, with the settings of the
  // configuration the tab edits.
  std::vector<std::shared_ptr<ServerSettings>> MakeRows(nbbusiness::Application* app);

  QVFormAdminServers(plat::CWnd* host, bool editable);
  ~QVFormAdminServers() override;

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  HBRUSH OnCtlColor(plat::CDC* dc, plat::CWnd* wnd, UINT ctlColor);
  void PassValues(nbconfig::QVConfig* config) override;

  void FillServerList();
  // The tag list of the selected server line (of the row selected before when none is).
  void FillTagList();
  void OnTagClicked();
  void OnUpdate();
  void OnDelete();
  void OnStop();
  void OnStart();
  void OnDisconnect();

  std::unique_ptr<QVFormAdminServersImpl> impl;

  DECLARE_MESSAGE_MAP()
};

}  // namespace nbadmin
