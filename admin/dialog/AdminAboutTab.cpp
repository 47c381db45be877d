#include "admin/dialog/AdminAboutTab.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "Business/Application.h"
#include "Business/StartupSettings.h"
#include "Business/accounts/Account.h"
#include "Business/ApplicationQuoteData.h"
#include "Business/marketdata/GlobalQuoteData.h"
#include "config/QVConfig.h"
#include "config/QVConfigQuotes.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "config/ValueText.h"
#include "platform/core/ProcessInfo.h"
#include "platform/core/RegistryStore.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/SettingsDialogLook.h"

using nbaccounts::Account;

using nbconfig::QVConfig;
using nbconfig::QVConfigQuotes;
using nbconfig::ValueText;
using plat::CWnd;
using plat::DialogTemplate;
using plat::LVCFMT_LEFT;
using plat::LVS_EX_FULLROWSELECT;
using plat::LVS_NOCOLUMNHEADER;
using plat::LVS_NOLABELWRAP;
using plat::LVS_NOSORTHEADER;
using plat::LVS_REPORT;
using plat::LVS_SHOWSELALWAYS;
using plat::LVS_SINGLESEL;
using nbui::controls::QVResources;
using nbbusiness::Application;
using nbbusiness::StartupSettings;
namespace ctl = nbui::controls::ctl;

using nbmarketdata::GlobalQuoteData;

namespace nbadmin {

namespace {

// The directory the program started in, read when the program is loaded.
std::string StartDirectory() {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::current_path(ec);
  return ec ? std::string(".") : p.string();
}
const std::string kStartDirectory = StartDirectory();

std::string HostName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "(unknown)";
  return name;
}

std::string ModulePath() {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

UINT RegisterAboutTemplate() {
  static const bool registered = [] {
    DialogTemplate t = admintab::TabTemplate();
    t.items.push_back({"SysListView32", "", QVFormAdminAbout::kList,
                       LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOLABELWRAP | LVS_NOCOLUMNHEADER |
                           LVS_NOSORTHEADER | WS_TABSTOP,
                       10, 10, 219, 85});
    plat::RegisterDialogTemplate(QVFormAdminAbout::kTemplate, t);
    return true;
  }();
  (void)registered;
  return QVFormAdminAbout::kTemplate;
}

}  // namespace

std::string MarketStateText(char letter) {
  switch (letter) {
    case 'D':
    case 'J': return "Closed";
    case 'F': return "Open";
    case 'G': return "Extended Session";
    case 'H': return "Halted";
    case 'P': return "Preopen";
    default: return {};
  }
}

std::vector<std::pair<std::string, std::string>> AboutRows(const AdminAboutFacts& f) {
  std::vector<std::pair<std::string, std::string>> rows;
  const auto row = [&](std::string name, std::string value) { rows.emplace_back(std::move(name), std::move(value)); };
  const auto group = [&](const std::string& name, const auto& items) {
    bool first = true;
    for (const auto& item : items) {
      row(first ? name : std::string(), item);
      first = false;
    }
  };
  row("Version", f.version);
  row("Architecture", f.architecture);
  row("Trader ID", f.traderId);
  row("Capacity", std::string(1, f.capacity));
  row("Firm", f.firm);
  row("MarketPerm", f.marketPerm);
  row("VPN", f.vpn ? "Yes" : "No");
  row("Machine", f.machine);
  group("IP Address", f.addresses);
  row("Module Path", f.modulePath);
  row("Current Path", f.currentPath);
  row("Reg Section", f.regSection);
  row("Connection", "Local");
  row("Executor", "Direct");
  row("Market", MarketStateText(f.marketStatus));
  row("Admin", f.admin ? "Yes" : "No");
  row("Max Shares", std::to_string(f.maxShares));
  row("Max Contracts", std::to_string(f.maxContracts));
  group("ECNs", f.ecns);
  group("ECNs BAM", f.ecnsBam);
  group("AutoCancels", f.autoCancels);
  group("EvenLotMMs", f.evenLots);
  group("ECNsIOC", f.ecnsIoc);
  group("NYSE MPs", f.nyseMps);
  std::vector<std::string> digits;
  for (const auto& [name, n] : f.ecnDigits) digits.push_back(name + ":" + std::to_string(n));
  group("ECN Digits", digits);
  row("Quote Delay", std::to_string(f.quoteDelay));
  return rows;
}

AdminAboutFacts GatherAboutFacts(Application* app, QVConfig* config) {
  AdminAboutFacts f;
  f.version = Application::GetVersionText();
  // The real machine and system name ("x86_64-Linux") in place of a fixed platform text.
  f.architecture = plat::ProcessInfo::Architecture();
  f.machine = HostName();
  f.addresses = Application::GetLocalAddresses();
  if (f.addresses.empty()) f.addresses.push_back("127.0.0.1");
  f.modulePath = ModulePath();
  f.currentPath = kStartDirectory;
  f.regSection = plat::RegistryStore::User().File().string() + " " + StartupSettings::kKey;
  if (app != nullptr) {
    const Account& account = app->DefaultAccount();
    f.traderId = account.name;
    f.capacity = account.routeFlag;
    f.firm = account.marginGroup;
    f.maxShares = account.maxOrderShares;
    f.maxContracts = account.maxOrderShares2;
    f.marketStatus = app->MarketStatus();
  }
  if (config != nullptr) {
    f.marketPerm = ValueText<std::set<std::string>>::Write(config->Rights().MarketPerm.value);
    f.vpn = config->Settings().VPN.value;
    f.admin = config->Rights().UserRightsAdmin.value;
    if (QVConfigQuotes* quotes = config->Quotes()) {
      f.autoCancels = quotes->AutoCancelECNs.value;
      f.evenLots = quotes->EvenLotMMs.value;
      f.ecnsIoc = quotes->ECNsCrossedIOC.value;
      f.nyseMps = quotes->NyseInsideMPs.value;
      f.ecnDigits = quotes->ECNDigits.value;
    }
  }
  // The quote data's first two name sets: the house books and the extended-session books.
  if (auto data = nbbusiness::SessionQuoteData(app)) {
    f.ecns.insert(data->houseIds.begin(), data->houseIds.end());
    f.ecnsBam.insert(data->extendedSessionIds.begin(), data->extendedSessionIds.end());
  }
  return f;
}

QVFormAdminAbout::QVFormAdminAbout(CWnd* host, bool editable)
    : QVAdminTabForm(RegisterAboutTemplate(), QVResources::Get().GetFormLayout("QVFormAdminAbout"), host, editable) {
  SetControlObject(kList, &list);
}

BOOL QVFormAdminAbout::OnInitDialog() {
  QVAdminTabForm::OnInitDialog();
  if (!list.GetSafeHwnd()) return TRUE;
  list.InsertColumn(0, "Name", LVCFMT_LEFT, 85);
  list.InsertColumn(1, "Value", LVCFMT_LEFT, 333);
  list.SetBkColor(ctl::kSettingsDialogBack);
  list.SetTextBkColor(ctl::kSettingsDialogBack);
  list.SetTextColor(admintab::kText);
  list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
  int at = 0;
  for (const auto& [name, value] : AboutRows(GatherAboutFacts(Session(), Config()))) {
    list.InsertItem(at, name.c_str());
    list.SetItemText(at, 1, value.c_str());
    ++at;
  }
  return TRUE;
}

}  // namespace nbadmin
