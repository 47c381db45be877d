#pragma once
// The About page: the program version, trader id and market status, one line per server
// connection, and either a download button for a newer version or a note that this one is
// up to date. The button opens only https addresses. User-interface thread only.
#include <string>
#include <vector>

#include "platform/gui/Button.h"
#include "platform/gui/ListCtrl.h"
#include "ui/controls/ShadeButton.h"
#include "ui/settings/QVTabForm.h"

namespace nbconfig { class QVConfig; }

namespace nbui::settings {

class QVOptionsDlg;

// One service line as the page shows it.
struct AboutService {
  std::string name;
  std::string host;  // empty without a transport
  uint16_t port = 0;
  bool started = false;
  bool hasTransport = false;
  bool connected = false;
  std::string kind;  // the transport's kind name
  bool reconnect = false;
  bool secure = false;
};

// What the page shows; read from the program when the page is made.
struct AboutFacts {
  std::string version;
  std::string architecture;  // the machine and system, as the administration's About tells it
  std::string traderId;
  char marketStatus = 'D';
  std::vector<AboutService> services;
  std::string productionVersion;  // the newest released version
  std::string upgradeAddress;
  bool supportView = false;  // test mode or admin rights
  // The application's values, services and the configuration's settings (none: left empty).
  static AboutFacts Gather(nbconfig::QVConfig* config, nbbusiness::Application* session);
};

class QVFormAbout : public QVTabForm {
 public:
  static constexpr UINT kTemplate = 1011;
  static constexpr int kInformation = 10922, kServices = 10923, kDownload = 11391;

  explicit QVFormAbout(QVOptionsDlg* dialog);

  // Column headings and widths of the services list.
  static std::vector<std::pair<std::string, int>> ServiceColumns(bool supportView);
  static std::vector<std::string> ServiceRow(const AboutService& s, bool supportView);
  static std::string MarketText(char letter);
  // Whether the program is older than the released version.
  static bool NewerReleased(const std::string& version, const std::string& production);
  // Opens the address when it is https, else writes a refusal to the holder's session's debug
  // log. An address no browser takes is said on the message line of the holder's main frame.
  static bool OpenDownload(const PageHolder& holder, const std::string& address);

  BOOL OnInitDialog() override;
  void OnDownload();
  // The settings dialog's line for this page.
  static void Register();

  AboutFacts facts;
  plat::CListCtrl information;
  plat::CListCtrl services;
  nbui::controls::CShadeButtonST download;
  bool upToDate = false;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

}  // namespace nbui::settings
