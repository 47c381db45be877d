#include "ui/settings/QVFormAbout.h"

#include <mutex>

#include "Business/Application.h"
#include "Business/ApplicationImpl.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTest.h"
#include "net/Service.h"
#include "net/ServiceDriver.h"
#include "platform/core/ProcessInfo.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/Shell.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/NoBrowserText.h"
#include "ui/controls/QVResources.h"
#include "ui/draw/DEBackground.h"
#include "ui/draw/DEText.h"
#include "ui/draw/VersionNumber.h"
#include "ui/frame/main/FrameVersionCheck.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/settings/QVOptionsDlg.h"
#include "ui/settings/SettingsTemplates.h"

using nbui::frame::IsDownloadAddressAllowed;

using nbconfig::QVConfig;
using nbconfig::RightsOf;
using nbconfig::SettingsOf;
using nbconfig::TestOf;
using plat::CFont;
using plat::CListCtrl;
using plat::CWnd;
using plat::LVCFMT_LEFT;
using plat::LVS_EX_FULLROWSELECT;
using plat::RECT;
using plat::ShellExecute;
using nbui::draw::DEBackground;
using nbui::draw::DETextInRect;
using nbui::draw::VersionNumber;
using nbnet::DriverRef;
using nbnet::Service;
using nbnet::ServiceHold;
using nbui::controls::QVResources;
using nbbusiness::Application;

namespace nbui::settings {

namespace DpiPoints = nbrt::DpiPoints;

namespace {

int AboutPx(double units) { return DpiPoints::ToPixels(units); }

const char* YN(bool b) { return b ? "Y" : "N"; }

}  // namespace

AboutFacts AboutFacts::Gather(QVConfig* config, Application* session) {
  AboutFacts f;
  f.version = Application::GetVersionText();
  f.architecture = plat::ProcessInfo::Architecture();
  if (Application* app = session) {
    f.traderId = app->UserName();
    f.marketStatus = app->Impl().MarketStatus();
  }
  for (const ServiceHold& s : Service::AllServices()) {
    AboutService row;
    row.name = s->ServiceName();
    row.started = s->Impl()->started.load();
    row.reconnect = s->Impl()->reconnect.load();
    if (DriverRef d = s->CurrentDriver()) {
      row.hasTransport = true;
      row.host = std::string(d->GetHost());
      row.port = s->GetPort();
      row.connected = d->IsConnected();
      row.kind = d->GetTypeName();
      row.secure = d->IsSecure();
    }
    f.services.push_back(std::move(row));
  }
  if (QVConfig* c = config) {
    f.productionVersion = SettingsOf(c)->ProductionVersionMac.Get();
    f.upgradeAddress = SettingsOf(c)->UpgradeUrlNimbrelMac.Get();
    f.supportView = TestOf(c)->TestMode.Get() || RightsOf(c)->UserRightsAdmin.Get();
  }
  return f;
}

QVFormAbout::QVFormAbout(QVOptionsDlg* dialog)
    : QVTabForm(kTemplate, QVResources::Get().GetFormLayout("QVFormAbout"), dialog) {
  SettingsTemplates::Register();
  int32_t left = 0;
  DpiPoints::ToPixelsInto(17, left);
  DpiPoints::FromPixels(left, leftOffset);
  SetControlObject(kInformation, &information);
  SetControlObject(kServices, &services);
  SetControlObject(kDownload, &download);
  facts = AboutFacts::Gather(Config(), Session());
}

void QVFormAbout::Register() {
  QVOptionsDlg::RegisterPage(QVOptionsDlg::kAbout, [](QVOptionsDlg* d) { return new QVFormAbout(d); });
}

std::vector<std::pair<std::string, int>> QVFormAbout::ServiceColumns(bool support) {
  std::vector<std::pair<std::string, int>> columns{{"Service", 58}};
  if (support) {
    columns.emplace_back("IP", 84);
    columns.emplace_back("Port", 47);
  }
  for (auto c : std::vector<std::pair<std::string, int>>{
           {"Start", 30}, {"On", 30}, {"Type", 55}, {"Re", 30}, {"Info", 46}, {"SSL", 37}})
    columns.push_back(c);
  return columns;
}

std::vector<std::string> QVFormAbout::ServiceRow(const AboutService& s, bool support) {
  std::vector<std::string> row{s.name};
  if (support) {
    row.push_back(s.hasTransport ? s.host : "");
    row.push_back(std::to_string(s.hasTransport ? s.port : 0));
  }
  row.push_back(YN(s.started));
  row.push_back(YN(s.hasTransport && s.connected));
  row.push_back(s.hasTransport ? s.kind : "None");
  row.push_back(YN(s.reconnect));
  row.push_back(s.name);
  row.push_back(YN(s.hasTransport && s.secure));
  return row;
}

std::string QVFormAbout::MarketText(char letter) {
  switch (letter) {
    case 'D':
    case 'J':
      return "Closed";
    case 'F':
      return "Open";
    case 'G':
      return "Extended Session";
    case 'H':
      return "Halted";
    case 'M':
      return "Morning Before";
    case 'P':
      return "Preopen";
    default:
      return "";
  }
}

bool QVFormAbout::NewerReleased(const std::string& version, const std::string& production) {
  return VersionNumber(version) < VersionNumber(production);
}

bool QVFormAbout::OpenDownload(const PageHolder& holder, const std::string& address) {
  // A server-set address: only a web download may be opened. Opened as it came, a
  // configuration naming a local program or file would have it run on the trader's machine.
  if (!IsDownloadAddressAllowed(address) || !plat::IsOpenableAddress(address)) {
    holder.SessionDebugLog("CONFIG DLG:", "Download address refused: " + address);
    return false;
  }
  // Said on the message line when no browser takes it (the button would otherwise do nothing).
  if (reinterpret_cast<intptr_t>(ShellExecute(nullptr, nullptr, address.c_str(), nullptr, nullptr, SW_SHOWNORMAL)) > 32)
    return true;
  if (auto* frame = dynamic_cast<nbui::frame::QVFrameWnd*>(holder.HandedWindows())) frame->ShowMessage(nbui::controls::NoBrowserText(address));
  return false;
}

BOOL QVFormAbout::OnInitDialog() {
  const BOOL result = QVTabForm::OnInitDialog();
  const DWORD flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW;
  const CWnd* noOrder = nullptr;
  information.SetWindowPos(noOrder, AboutPx(306), AboutPx(26), AboutPx(438), AboutPx(76), flags);
  services.SetWindowPos(noOrder, AboutPx(306), AboutPx(124), AboutPx(438), AboutPx(110), flags);
  download.SetWindowPos(noOrder, AboutPx(40), AboutPx(96), AboutPx(200), AboutPx(40), flags);

  upToDate = !NewerReleased(facts.version, facts.productionVersion);
  if (!upToDate) {
    download.SetShade(7, 4, 30, 28, RGB(48, 160, 48));
    download.SetWindowText(("Download latest Nimbrel\nversion: " + facts.productionVersion).c_str());
  } else {
    download.ShowWindow(SW_HIDE);
    const CFont* font = nbui::controls::GetFont("Microsoft Sans Serif", AboutPx(13), true, false, false);
    Service().AddElement(std::make_shared<DETextInRect>(
        "Your version of Nimbrel\nis up to date!", RECT{AboutPx(10), AboutPx(98), AboutPx(280), AboutPx(133)},
        QVResources::TextFontOf(font), RGB(255, 255, 200), 1));
  }

  const auto* shade = Layout() ? dynamic_cast<const DEBackground*>(Layout()->background.get()) : nullptr;
  const COLORREF background = shade != nullptr ? shade->colour : 0x73846B;
  for (CListCtrl* list : {&information, &services}) {
    list->SetBkColor(background);
    list->SetTextBkColor(background);
    list->SetTextColor(RGB(255, 255, 255));
  }
  const auto columns = ServiceColumns(facts.supportView);
  for (size_t c = 0; c < columns.size(); ++c)
    services.InsertColumn(static_cast<int>(c), columns[c].first.c_str(), LVCFMT_LEFT, AboutPx(columns[c].second));
  for (size_t r = 0; r < facts.services.size(); ++r) {
    const auto row = ServiceRow(facts.services[r], facts.supportView);
    const int item = services.InsertItem(static_cast<int>(r), row[0].c_str());
    for (size_t c = 1; c < row.size(); ++c) services.SetItemText(item, static_cast<int>(c), row[c].c_str());
  }
  information.InsertColumn(0, "Name", LVCFMT_LEFT, AboutPx(85));
  information.InsertColumn(1, "Value", LVCFMT_LEFT, AboutPx(333));
  const std::vector<std::pair<std::string, std::string>> info{{"Version", facts.version + "-" + facts.architecture},
                                                              {"Trader ID", facts.traderId},
                                                              {"Market", MarketText(facts.marketStatus)}};
  for (size_t r = 0; r < info.size(); ++r) {
    const int item = information.InsertItem(static_cast<int>(r), info[r].first.c_str());
    information.SetItemText(item, 1, info[r].second.c_str());
  }
  information.SetExtendedStyle(LVS_EX_FULLROWSELECT);
  services.SetExtendedStyle(LVS_EX_FULLROWSELECT);
  return result;
}

void QVFormAbout::OnDownload() { OpenDownload(*this, facts.upgradeAddress); }

BOOL QVFormAbout::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kDownload && HIWORD(wParam) == BN_CLICKED) {
    OnDownload();
    return TRUE;
  }
  return QVTabForm::OnCommand(wParam, lParam);
}

}  // namespace nbui::settings
