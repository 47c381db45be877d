/*
 * Builds a row of settings and live service for each connection and lets the user edit a copy of
 * the tagged values. MakeRows binds the rows to the configuration while the tab is constructed,
 * and ServerSettings::Build merges the three settings of a row into one map of entries. Update and
 * Delete change just that map; PassValues later runs Apply on each row, which writes edited
 * entries back and moves the service if its resolved address differs. Stop, Start and Disconnect
 * skip this path and act on the selected row's service at once.
 */
#include "admin/dialog/AdminServersTab.h"

#include "Business/Application.h"
#include "Business/ServiceAppServ.h"
#include "Business/accounts/ServicePortfolioMargin.h"
#include "Business/charts/ServiceHistChart.h"
#include "Business/news/ServiceNews.h"
#include "Business/news/ServiceTickerAlert.h"
#include "Business/orders/ServiceExecutor.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/quotes/ServiceQuote.h"
#include "Business/quotes/ServiceRandF.h"
#include "config/QVConfig.h"
#include "config/QVConfigServers.h"
#include "config/ServiceConfig.h"
#include "net/Service.h"
#include "platform/gui/Dialog.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/SettingsDialogLook.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;

using nbconfig::ConfigTagSet;
using nbconfig::ConfigTagsFromText;
using nbconfig::ConfigTagsText;
using nbconfig::ConfigValueTagged;
using nbconfig::QVConfig;
using nbconfig::QVConfigServers;
using nbconfig::ValueText;

using plat::BS_OWNERDRAW;
using plat::CDC;
using plat::CListCtrl;
using plat::CWnd;
using plat::DialogTemplate;
using plat::ES_AUTOHSCROLL;
using plat::LVCFMT_CENTER;
using plat::LVIS_SELECTED;
using plat::LVNI_SELECTED;
using plat::LVS_EX_FULLROWSELECT;
using plat::LVS_REPORT;
using plat::LVS_SHOWSELALWAYS;
using plat::LVS_SINGLESEL;
using plat::NMHDR;
using plat::NM_CLICK;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbui::controls::CShadeButtonST;
using nbui::controls::QVResources;
using nbbusiness::Application;
namespace ctl = nbui::controls::ctl;

namespace DpiPoints = nbrt::DpiPoints;

namespace nbadmin {

namespace {

using S = QVFormAdminServers;

// Apply cuts this prefix off with substr(9), its exact length, so the text and that number must
// change together.
constexpr const char* kExecutorPrefix = "Executor_";

// Called from the constructor's initializer list, so the template is known before the base class
// receives its id. The static lambda makes later tabs reuse the first registration.
UINT RegisterServersTemplate() {
  static const bool registered = [] {
    DialogTemplate t = admintab::TabTemplate();
    // Single selection is what lets Selected speak of one line. LVS_SHOWSELALWAYS keeps that line
    // visible while the focus is in the edit fields or on a button.
    const DWORD list = LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL | WS_BORDER | WS_TABSTOP;
    const DWORD edit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
    const DWORD button = BS_OWNERDRAW | WS_TABSTOP;
    // The last four numbers are x, y, width and height in dialog units: this list ends at 4 + 190
    // = 194, and the tag list starts at 198.
    t.items.push_back({"SysListView32", "", S::kServerList, list, 4, 2, 190, 70});
    t.items.push_back({"SysListView32", "", S::kTagList, list, 198, 2, 164, 52});
    t.items.push_back({"EDIT", "", S::kTagEdit, edit, 198, 57, 50, 12});
    t.items.push_back({"EDIT", "", S::kHostEdit, edit, 250, 57, 56, 12});
    t.items.push_back({"EDIT", "", S::kPortEdit, edit, 308, 57, 30, 12});
    t.items.push_back({"BUTTON", "SSL", S::kSsl, button, 340, 58, 24, 10});
    t.items.push_back({"BUTTON", "Update", S::kUpdate, button, 198, 72, 38, 12});
    t.items.push_back({"BUTTON", "Delete", S::kDelete, button, 240, 72, 38, 12});
    t.items.push_back({"BUTTON", "S", S::kStop, button, 4, 75, 16, 12});
    t.items.push_back({"BUTTON", "G", S::kStart, button, 22, 75, 16, 12});
    t.items.push_back({"BUTTON", "Disconnect", S::kDisconnect, button, 40, 75, 50, 12});
    t.items.push_back({"STATIC", "Current Tags:", S::kCurrentTags, 0, 4, 89, 358, 9});
    plat::RegisterDialogTemplate(S::kTemplate, t);
    return true;
  }();
  (void)registered;
  return S::kTemplate;
}

// A tag text as the editor takes it: "/"-separated tags, "--EMPTY" or nothing for none.
ConfigTagSet TagsOf(const std::string& text) {
  // An empty set is a valid key: it is the untagged entry.
  return text == "--EMPTY" ? ConfigTagSet{} : ConfigTagsFromText(text);
}

// Undoes the asterisk FillTagList puts before a value in force: "*443" becomes "443", and "443"
// stays as it is.
std::string WithoutMark(std::string cell) {
  if (!cell.empty() && cell.front() == '*') cell.erase(0, 1);
  return cell;
}

// OnTagClicked reads the cell back by comparing it with "Yes", so a change of wording here must be
// made there too.
const char* YesNo(bool on) { return on ? "Yes" : "No"; }

// Nothing stored: only the untagged default.
template <class T>
bool Unconfigured(const ConfigValueTagged<T>& setting) {
  // A value stored without tags that equals the default also counts as unconfigured, since the two
  // look the same here.
  return setting.entries.size() == 1 && setting.entries.begin()->first.empty() &&
         !ValueText<T>::Differs(setting.entries.begin()->second, setting.defaultValue);
}

// Gives -1 both when nothing is selected and when the list has no window, so callers need one
// test.
int Selected(const CListCtrl& list) { return list.GetSafeHwnd() ? list.GetNextItem(-1, LVNI_SELECTED) : -1; }

// Can be called again on a filled list: the old columns are removed from the front until
// DeleteColumn fails. A width of 0 hides a column yet keeps the numbers of those after it, which
// FillTagList relies on.
void Columns(CListCtrl& list, const std::vector<std::pair<const char*, int>>& columns) {
  while (list.DeleteColumn(0)) {
  }
  for (size_t i = 0; i < columns.size(); ++i)
    list.InsertColumn(static_cast<int>(i), columns[i].first, LVCFMT_CENTER, DpiPoints::ToPixels(columns[i].second));
}

// The quote service is asked to log off before a stop or a disconnect of its own.
void LogOffFirst(Application* app, nbnet::Service* service, const std::string& reason) {
  // Any service other than the session's quote service passes through without a message.
  if (app == nullptr || service == nullptr || service != app->QuoteService()) return;
  // The posted task may run after this function has returned, so the shared pointer keeps the
  // message alive until then.
  auto held = std::make_shared<NBPtr::buffer_ptr>(QuoteMessages::MsgReqLogoff::New(nullptr, reason, service));
  service->Post([service, held] {
    if (*held) service->SendIfConnected(Message::FromItem(held->get()));
  });
}

}  // namespace

// ---- ServerSettings

ServerSettings::ServerSettings(std::string name, nbnet::Service* service, ConfigValueTagged<std::string>* host,
                               ConfigValueTagged<uint16_t>* port, ConfigValueTagged<bool>* ssl)
    : service(service), name(std::move(name)), hostSetting(host), portSetting(port), sslSetting(ssl) {
  Build();
}

// Joins the settings by tag set. If the host is stored for no tags and for A, but the port just
// for no tags, entry A gets hostSet true, portSet false and port 0. The active flags are separate
// per value because host, port and SSL may each resolve to a different tag set.
void ServerSettings::Build() {
  entries.clear();
  if (hostSetting != nullptr) {
    const ConfigTagSet active = hostSetting->GetCurrentEntry().second;
    for (const auto& [tags, v] : hostSetting->entries) {
      TagEntry& e = entries[tags];
      e.host = v;
      e.hostSet = true;
      e.hostActive = tags == active;
    }
  }
  if (portSetting != nullptr) {
    const ConfigTagSet active = portSetting->GetCurrentEntry().second;
    for (const auto& [tags, v] : portSetting->entries) {
      TagEntry& e = entries[tags];
      e.port = v;
      e.portSet = true;
      e.portActive = tags == active;
    }
  }
  if (sslSetting != nullptr) {
    const ConfigTagSet active = sslSetting->GetCurrentEntry().second;
    for (const auto& [tags, v] : sslSetting->entries) {
      TagEntry& e = entries[tags];
      e.ssl = v;
      e.sslSet = true;
      e.sslActive = tags == active;
    }
  }
  KeepResolved();
}

// nullopt means the row has no such setting, which differs from a setting whose value is empty or
// 0. Apply compares against this snapshot to decide whether to move the connection.
void ServerSettings::KeepResolved() {
  resolvedHost = hostSetting ? std::optional(hostSetting->GetCurrent()) : std::nullopt;
  resolvedPort = portSetting ? std::optional(portSetting->GetCurrent()) : std::nullopt;
  resolvedSsl = sslSetting ? std::optional(sslSetting->GetCurrent()) : std::nullopt;
}

bool ServerSettings::Apply(Application* app) {
  // The maps are built afresh from the entries, so a tag set erased by OnDelete is simply absent
  // from what Assign receives.
  std::map<ConfigTagSet, std::string> hosts;
  std::map<ConfigTagSet, uint16_t> ports;
  std::map<ConfigTagSet, bool> ssls;
  for (const auto& [tags, e] : entries) {
    if (e.hostSet) hosts[tags] = e.host;
    if (e.portSet) ports[tags] = e.port;
    if (e.sslSet) ssls[tags] = e.ssl;
  }
  if (edited) {
    if (hostSetting) hostSetting->Assign(std::move(hosts), true);
    if (portSetting) portSetting->Assign(std::move(ports), true);
    if (sslSetting) sslSetting->Assign(std::move(ssls), true);
  }
  // Tested after the storing, so a row without a service, such as "Control", still saves its
  // edits.
  if (service == nullptr) return false;
  const auto host = hostSetting ? std::optional(hostSetting->GetCurrent()) : std::nullopt;
  const auto port = portSetting ? std::optional(portSetting->GetCurrent()) : std::nullopt;
  const auto ssl = sslSetting ? std::optional(sslSetting->GetCurrent()) : std::nullopt;
  // Compares resolved values instead of looking at the edited flag: an edit to a tag set that is
  // not in force leaves the connection alone, while an unedited row still follows a setting
  // changed elsewhere.
  if (host == resolvedHost && port == resolvedPort && ssl == resolvedSsl) return false;
  // Kept anew, so that changing an address back within one dialog moves the connection back.
  resolvedHost = host;
  resolvedPort = port;
  resolvedSsl = ssl;
  // A part without a setting keeps what the service uses now.
  const std::string newHost = host.value_or(service->GetHost());
  const uint16_t newPort = port.value_or(service->GetPort());
  const bool newSsl = ssl.value_or(service->IsSecure());
  const bool trace = service->Impl()->traceToLog.load();
  // Executor links share one service, so the address is set by link name: "Executor_abc" passes
  // "abc", and the single unnamed link passes an empty name.
  if (app != nullptr && service == app->ExecutorService() && name.rfind(kExecutorPrefix, 0) == 0) {
    app->SetAccountExecutor(name.substr(9), newHost, newPort, newSsl, trace);
    return true;
  }
  // Read before Configure, which may leave the service stopped. One that was running is started
  // again; one stopped by hand stays stopped.
  const bool wasStarted = service->Impl()->started.load();
  service->Configure(newHost, newPort, newSsl, trace);
  if (wasStarted && !service->Impl()->started.load()) service->Start();
  return true;
}

// ---- the tab

QVFormAdminServersImpl::QVFormAdminServersImpl(QVFormAdminServers& tab)
    : tab(tab),
      rows(tab.MakeRows(tab.Session())),
      hostEdit("1234567890."),
      portEdit("1234567890"),
      tagEdit("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ,") {}

// Runs inside the constructor of the impl object, before the tab's impl pointer is set, so it must
// not touch impl. The rows keep raw pointers into the configuration's settings, which therefore
// have to outlive them. Without a configuration the list is empty.
std::vector<std::shared_ptr<ServerSettings>> QVFormAdminServers::MakeRows(Application* app) {
  std::vector<std::shared_ptr<ServerSettings>> rows;
  QVConfig* config = Config();
  if (config == nullptr) return rows;
  const auto add = [&](std::string name, nbnet::Service* service, const char* kind) {
    QVConfigServers::Server* s = kind ? config->Servers().Find(kind) : nullptr;
    rows.push_back(std::make_shared<ServerSettings>(std::move(name), service, s ? s->ip.get() : nullptr,
                                                    s ? s->port.get() : nullptr, s ? s->ssl.get() : nullptr));
  };
  if (app != nullptr && app->ExecutorService() != nullptr) {
    std::vector<std::string> links = app->ExecutorLinkNames();
    if (links.empty()) links.push_back("");  // one link without a name
    // Each link gets its own row, but all of them point to the same service and the same "Order"
    // settings.
    for (const std::string& link : links) add(kExecutorPrefix + link, app->ExecutorService(), "Order");
  }
  add("PortfolioMargin", app ? app->PortfolioMarginService() : nullptr, "PortfolioMargin");
  add("Quote", app ? app->QuoteService() : nullptr, "Quote");
  add("Scanner", app && app->HasScannerService() ? app->ScannerService() : nullptr, "Scanner");
  // With no kind there are no settings: the list shows just the name, and Apply finds nothing to
  // compare, so it never moves this connection.
  add("Config", app ? &app->GetConfigService() : nullptr, nullptr);
  add("HistChart", app ? app->HistChartService() : nullptr, "HistChart");
  add("News", app ? app->NewsService() : nullptr, "News");
  add("RandF", app ? app->RandFService() : nullptr, "RandF");
  add("TickerAlert", app ? app->TickerAlertService() : nullptr, "TickerAlert");
  // Without a service, Stop, Start and Disconnect do nothing for this row.
  add("Control", nullptr, "Control");
  if (app != nullptr && app->AppServService() != nullptr) add("AppServ", app->AppServService(), "AppServ");
  return rows;
}

// OnCtlColor is not a virtual override like OnCommand and OnNotify, so it is reached through this
// map.
BEGIN_MESSAGE_MAP(QVFormAdminServers, QVAdminTabForm)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

QVFormAdminServers::QVFormAdminServers(CWnd* host, bool editable)
    : QVAdminTabForm(RegisterServersTemplate(), QVResources::Get().GetFormLayout("QVFormAdminServers"), host, editable),
      impl(std::make_unique<QVFormAdminServersImpl>(*this)) {
  QVFormAdminServersImpl& i = *impl;
  SetControlObject(kServerList, &i.serverList);
  SetControlObject(kTagList, &i.tagList);
  SetControlObject(kHostEdit, &i.hostEdit);
  SetControlObject(kPortEdit, &i.portEdit);
  SetControlObject(kTagEdit, &i.tagEdit);
  i.sslBox = admintab::MakeBox(*this, kSsl);
  const std::pair<UINT, CShadeButtonST*> buttons[] = {{kUpdate, &i.updateButton},
                                                      {kDelete, &i.deleteButton},
                                                      {kStop, &i.stopButton},
                                                      {kStart, &i.startButton},
                                                      {kDisconnect, &i.disconnectButton}};
  for (const auto& [id, b] : buttons) SetControlObject(static_cast<int>(id), b);
  // Each applier ties a control to the value the handlers read; the port has its own because its
  // value is a number.
  i.textEdits.Add(&i.hostEdit, &i.hostText, true);
  i.textEdits.Add(&i.tagEdit, &i.tagText, true);
  i.numberEdits.Add(&i.portEdit, &i.portValue, true);
  i.checkBoxes.Add(i.sslBox.get(), &i.sslValue, true);
  AddApplier(&i.textEdits);
  AddApplier(&i.numberEdits);
  AddApplier(&i.checkBoxes);
}

QVFormAdminServers::~QVFormAdminServers() = default;

BOOL QVFormAdminServers::OnInitDialog() {
  QVAdminTabForm::OnInitDialog();
  QVFormAdminServersImpl& i = *impl;
  for (CListCtrl* list : {&i.serverList, &i.tagList}) {
    if (!list->GetSafeHwnd()) continue;
    list->SetBkColor(ctl::kSettingsDialogBack);
    list->SetTextBkColor(ctl::kSettingsDialogBack);
    list->SetTextColor(admintab::kText);
    list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  }
  // The order matters: the rows must be in the list before the first can be selected, and
  // FillTagList reads that selection. Selecting by code sends no click, hence the direct call.
  FillServerList();
  if (i.serverList.GetSafeHwnd() && i.serverList.GetItemCount() > 0)
    i.serverList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  FillTagList();
  std::string tags;
  // Joined with a slash between tags: A and B give "Current Tags:A/B".
  if (QVConfig* config = Config())
    for (const std::string& t : config->Servers().ActiveTags()) tags += (tags.empty() ? "" : "/") + t;
  if (CWnd* text = GetDlgItem(kCurrentTags)) text->SetWindowText(("Current Tags:" + tags).c_str());
  for (CShadeButtonST* b : {&i.updateButton, &i.deleteButton, &i.stopButton, &i.startButton, &i.disconnectButton})
    if (b->GetSafeHwnd()) ctl::ShadeSettingsButton(*b);
  return TRUE;
}

HBRUSH QVFormAdminServers::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  return admintab::LabelColours(*this, dc, wnd, ctlColor);
}

BOOL QVFormAdminServers::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  QVFormAdminServersImpl& i = *impl;
  switch (id) {
    case kUpdate: OnUpdate(); return TRUE;
    case kDelete: OnDelete(); return TRUE;
    case kStop: OnStop(); return TRUE;
    case kStart: OnStart(); return TRUE;
    case kDisconnect: OnDisconnect(); return TRUE;
    case kSsl: {
      // The base call comes first so that OnClicked finds the box in its new state.
      const BOOL handled = QVAdminTabForm::OnCommand(wParam, lParam);  // the box toggles itself
      i.checkBoxes.OnClicked(static_cast<int>(id));
      return handled;
    }
    case kHostEdit:
    case kPortEdit:
    case kTagEdit:
      if (code == EN_CHANGE) {
        // Both appliers are offered the id, so this code need not know which one holds the edit.
        i.numberEdits.OnEditChange(static_cast<int>(id));
        i.textEdits.OnEditChange(static_cast<int>(id));
      }
      break;
    default: break;
  }
  return QVAdminTabForm::OnCommand(wParam, lParam);
}

BOOL QVFormAdminServers::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header != nullptr && header->code == NM_CLICK) {
    if (header->idFrom == kServerList) {
      FillTagList();
      return TRUE;
    }
    if (header->idFrom == kTagList) {
      OnTagClicked();
      return TRUE;
    }
  }
  return QVAdminTabForm::OnNotify(wParam, lParam, result);
}

// Only entries are stored: text typed into the editor without pressing Update does not reach the
// settings. The rows write through the pointers taken in MakeRows, not through the argument.
void QVFormAdminServers::PassValues(QVConfig* config) {
  QVAdminTabForm::PassValues(config);
  for (const auto& row : impl->rows) row->Apply(Session());
}

void QVFormAdminServers::FillServerList() {
  CListCtrl& list = impl->serverList;
  if (!list.GetSafeHwnd()) return;
  list.DeleteAllItems();
  Columns(list, {{"Name", 90}, {"Ip", 100}, {"Port", 80}, {"SSL", 40}});
  int at = 0;
  // Lines are inserted in the order of rows, and FillTagList uses the line number as an index into
  // rows, so the list must not be sorted on its own.
  for (const auto& row : impl->rows) {
    list.InsertItem(at, row->name.c_str());
    // A connection whose setting holds nothing runs where it was started (the executor on
    // the start-up settings' port): that address is the one shown.
    nbnet::Service* live = row->service;
    if (row->hostSetting) {
      const bool own = live != nullptr && Unconfigured(*row->hostSetting) && !live->GetHost().empty();
      list.SetItemText(at, 1, own ? live->GetHost().c_str() : row->resolvedHost ? row->resolvedHost->c_str() : "-----");
    }
    if (row->portSetting) {
      // If the setting holds just its default 5000 and the service runs on 6000, the cell shows
      // 6000; once a tagged port is stored, the resolved value is shown instead.
      const bool own = live != nullptr && Unconfigured(*row->portSetting) && live->GetPort() != 0;
      // The strings behind c_str() are temporaries that last until the end of this call, so the
      // pointer must not be kept in a variable.
      list.SetItemText(at, 2, own ? std::to_string(live->GetPort()).c_str()
                              : row->resolvedPort ? std::to_string(*row->resolvedPort).c_str() : "-----");
    }
    if (row->sslSetting) {
      // A bool has no empty value, so a nonzero port serves as the sign that the service has an
      // address.
      const bool own = live != nullptr && Unconfigured(*row->sslSetting) && live->GetPort() != 0;
      list.SetItemText(at, 3, own ? YesNo(live->IsSecure()) : row->resolvedSsl ? YesNo(*row->resolvedSsl) : "---");
    }
    ++at;
  }
}

void QVFormAdminServers::FillTagList() {
  QVFormAdminServersImpl& i = *impl;
  // The shared pointer in selected keeps the former row when no line is selected.
  if (const int at = Selected(i.serverList); at >= 0 && at < static_cast<int>(i.rows.size())) i.selected = i.rows[at];
  CListCtrl& list = i.tagList;
  if (!list.GetSafeHwnd()) return;
  list.DeleteAllItems();
  const ServerSettings* row = i.selected.get();
  Columns(list, {{"Tags", 100},
                 {"Ip", row && row->hostSetting ? 100 : 0},
                 {"Port", row && row->portSetting ? 80 : 0},
                 {"SSL", row && row->sslSetting ? 40 : 0}});
  if (row == nullptr) return;
  int at = 0;
  for (const auto& [tags, e] : row->entries) {
    list.InsertItem(at, ConfigTagsText(tags).c_str());
    if (e.hostSet) list.SetItemText(at, 1, ((e.hostActive ? "*" : "") + e.host).c_str());
    if (e.portSet) list.SetItemText(at, 2, ((e.portActive ? "*" : "") + std::to_string(e.port)).c_str());
    // The explicit std::string is needed because both operands would otherwise be plain character
    // pointers, which cannot be added.
    if (e.sslSet) list.SetItemText(at, 3, (std::string(e.sslActive ? "*" : "") + YesNo(e.ssl)).c_str());
    ++at;
  }
  // The editor is loaded with the first entry in map order, also after an Update of another one. A
  // row without entries leaves the editor as it was.
  if (!row->entries.empty()) {
    const auto& [tags, e] = *row->entries.begin();
    i.tagText.Set(ConfigTagsText(tags), true);
    i.hostText.Set(e.host, true);
    i.portValue.Set(e.port, true);
    i.sslValue.Set(e.ssl, true);
    ReloadControls();
  }
}

void QVFormAdminServers::OnTagClicked() {
  QVFormAdminServersImpl& i = *impl;
  const int at = Selected(i.tagList);
  if (at < 0) return;
  // Values are taken from the cells, not from the entries, so marks have to be removed: "*Yes"
  // gives true, while "No" and an empty cell give false.
  i.tagText.Set(i.tagList.GetItemText(at, 0), true);
  i.hostText.Set(WithoutMark(i.tagList.GetItemText(at, 1)), true);
  i.portValue.Set(ValueText<uint16_t>::Read(WithoutMark(i.tagList.GetItemText(at, 2))), true);
  i.sslValue.Set(WithoutMark(i.tagList.GetItemText(at, 3)) == "Yes", true);
  ReloadControls();
}

void QVFormAdminServers::OnUpdate() {
  QVFormAdminServersImpl& i = *impl;
  ServerSettings* row = i.selected.get();
  if (row == nullptr) return;
  // Keyed by the tag text: a known tag set is overwritten and a new one is added. Changing the
  // tags of a loaded entry therefore creates a second entry and keeps the first.
  TagEntry& e = row->entries[TagsOf(i.tagText.value)];
  e.host = i.hostText.value;
  // An updated entry carries every value the row has a setting for. One that held just a host also
  // gets the port and SSL shown in the editor.
  e.hostSet = row->hostSetting != nullptr;
  e.port = i.portValue.value;
  e.portSet = row->portSetting != nullptr;
  e.ssl = i.sslValue.value;
  e.sslSet = row->sslSetting != nullptr;
  row->edited = true;
  FillTagList();
}

void QVFormAdminServers::OnDelete() {
  QVFormAdminServersImpl& i = *impl;
  const int at = Selected(i.tagList);
  if (i.selected == nullptr || at < 0) return;
  // Deletes the highlighted line, whatever the tag field says. The cell was written by
  // ConfigTagsText, so TagsOf has to turn that text back into the same key.
  i.selected->entries.erase(TagsOf(i.tagList.GetItemText(at, 0)));
  i.selected->edited = true;
  FillTagList();
}

// Acts on the service, not on the row: for an executor link this stops the service that the other
// links share.
void QVFormAdminServers::OnStop() {
  nbnet::Service* service = impl->selected ? impl->selected->service : nullptr;
  if (service == nullptr) return;
  // Queued before Stop is called, so that the request precedes the shutdown.
  LogOffFirst(Session(), service, "Manual Stop - Admin Tab");
  service->Stop();
}

void QVFormAdminServers::OnStart() {
  if (nbnet::Service* service = impl->selected ? impl->selected->service : nullptr) service->Start();
}

void QVFormAdminServers::OnDisconnect() {
  nbnet::Service* service = impl->selected ? impl->selected->service : nullptr;
  if (service == nullptr) return;
  LogOffFirst(Session(), service, "Manual Disconnect - Admin Tab");
  service->Disconnect();
}

}  // namespace nbadmin
