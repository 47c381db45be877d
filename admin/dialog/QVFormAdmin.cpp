#include "admin/dialog/QVFormAdmin.h"

#include <climits>

#include "admin/dialog/AdminTabs.h"
#include "admin/dialog/QVAdminTabForm.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigTest.h"
#include "platform/gui/Button.h"
#include "platform/gui/Dialog.h"
#include "ui/controls/QVResources.h"
#include "ui/settings/QVOptionsDlg.h"

using nbconfig::QVConfig;

using plat::BS_OWNERDRAW;
using plat::CButton;
using plat::CWnd;
using plat::DialogTemplate;
using nbui::controls::QVResources;
using nbui::controls::QVTabButton;

using nbui::settings::QVOptionsDlg;
using nbui::settings::QVTabForm;
using nbui::settings::QVTabFormWithTabs2;

namespace nbadmin {

const std::array<QVFormAdmin::Tab, 14> QVFormAdmin::kTabs{{
    {"About", kAboutId},
    {"Rights", kRightsId},
    {"Features", kFeaturesId},
    {"Quotes", kQuotesId},
    {"Windows", kWindowsId},
    {"Test", kTestId},
    {"Servers", kServersId},
    {"Trace", kTraceId},
    {"Risk", kRiskId},
    {"RiskLog", kRiskLogId},
    {"Tables", kTablesId},
    {"Trading", kTradingId},
    {"Trading2", kTrading2Id},
    {"Messages", kMessagesId},
}};

namespace {

UINT RegisterAdminTemplate() {
  static const bool registered = [] {
    DialogTemplate t = admintab::TabTemplate();
    // Fifteen hidden buttons; the tab layout shows and places those of the added tabs.
    // "Servers" on 10080 is never bound: the Servers tab uses 10081.
    const struct {
      const char* caption;
      UINT id;
    } items[] = {{"About", QVFormAdmin::kAboutId},       {"Features", QVFormAdmin::kFeaturesId},
                 {"Messages", QVFormAdmin::kMessagesId}, {"Quotes", QVFormAdmin::kQuotesId},
                 {"Rights", QVFormAdmin::kRightsId},     {"Risk", QVFormAdmin::kRiskId},
                 {"RiskLog", QVFormAdmin::kRiskLogId},   {"Servers", QVFormAdmin::kUnboundServersId},
                 {"Servers2", QVFormAdmin::kServersId},  {"Tables", QVFormAdmin::kTablesId},
                 {"Test", QVFormAdmin::kTestId},         {"Trace", QVFormAdmin::kTraceId},
                 {"Trading", QVFormAdmin::kTradingId},   {"Windows", QVFormAdmin::kWindowsId},
                 {"Trading2", QVFormAdmin::kTrading2Id}};
    for (const auto& item : items) t.items.push_back({"BUTTON", item.caption, static_cast<int>(item.id), BS_OWNERDRAW, 0, 0, 40, 12});
    plat::RegisterDialogTemplate(QVFormAdmin::kTemplate, t);
    return true;
  }();
  (void)registered;
  return QVFormAdmin::kTemplate;
}

std::shared_ptr<QVTabForm> MakeTab(UINT buttonId, CWnd* host, bool editable) {
  switch (buttonId) {
    case QVFormAdmin::kAboutId: return std::make_shared<QVFormAdminAbout>(host, editable);
    case QVFormAdmin::kRightsId: return std::make_shared<QVFormAdminRights>(host, editable);
    case QVFormAdmin::kFeaturesId: return std::make_shared<QVFormAdminFeatures>(host, editable);
    case QVFormAdmin::kQuotesId: return std::make_shared<QVFormAdminQuotes>(host, editable);
    case QVFormAdmin::kWindowsId: return std::make_shared<QVFormAdminWindows>(host, editable);
    case QVFormAdmin::kTestId: return std::make_shared<QVFormAdminTest>(host, editable);
    case QVFormAdmin::kServersId: return std::make_shared<QVFormAdminServers>(host, editable);
    case QVFormAdmin::kTraceId: return std::make_shared<QVFormAdminTrace>(host, editable);
    case QVFormAdmin::kRiskId: return std::make_shared<QVFormAdminRisk>(host, editable);
    case QVFormAdmin::kRiskLogId: return std::make_shared<QVFormAdminRiskLog>(host, editable);
    case QVFormAdmin::kTablesId: return std::make_shared<QVFormAdminTables>(host, editable);
    case QVFormAdmin::kTradingId: return std::make_shared<QVFormAdminTrading>(host, editable);
    case QVFormAdmin::kTrading2Id: return std::make_shared<QVFormAdminTrading2>(host, editable);
    case QVFormAdmin::kMessagesId: return std::make_shared<QVFormAdminMessages>(host, editable);
    default: return nullptr;
  }
}

}  // namespace

std::vector<QVFormAdmin::Added> QVFormAdmin::TabsFor(bool admin, bool test) {
  std::vector<Added> out;
  if (!admin && !test) return out;
  out.push_back({kAboutId, true});
  out.push_back({kFeaturesId, true});
  if (admin) {
    out.push_back({kMessagesId, true});
    out.push_back({kQuotesId, true});
    out.push_back({kRightsId, true});
  }
  out.push_back({kRiskId, admin});
  out.push_back({kRiskLogId, true});
  if (admin) {
    out.push_back({kServersId, true});
    out.push_back({kTablesId, true});
  }
  out.push_back({kTestId, true});
  out.push_back({kTraceId, true});
  out.push_back({kTradingId, admin});
  out.push_back({kTrading2Id, admin});
  out.push_back({kWindowsId, true});
  return out;
}

QVFormAdmin::QVFormAdmin(CWnd* parent)
    : QVTabFormWithTabs2(RegisterAdminTemplate(), QVResources::Get().GetFormLayout("QVFormAdmin"), kAboutId, parent) {
  for (size_t i = 0; i < kTabs.size(); ++i) {
    buttons_[i] = std::make_shared<QVTabButton>(
        kTabs[i].caption, [this](QVTabButton& b) { SelectTabById(b.GetDlgCtrlID()); }, true);
    SetControlObject(static_cast<int>(kTabs[i].buttonId), buttons_[i].get());
  }
  rowWidthLimit = INT_MAX;  // every tab in one row
  QVConfig* config = Config();
  const bool admin = config != nullptr && config->Rights().UserRightsAdmin.Get();
  const bool test = config != nullptr && config->Test().TestMode.Get();
  for (const Added& tab : TabsFor(admin, test)) {
    QVTabButton* button = Button(tab.buttonId);
    for (auto& b : buttons_)
      if (b.get() == button) AddPage(b, MakeTab(tab.buttonId, this, tab.editable), false);
  }
}

QVFormAdmin::~QVFormAdmin() = default;

BOOL QVFormAdmin::OnInitDialog() {
  QVTabFormWithTabs2::OnInitDialog();
  // The template names the Servers tab's button "Servers2".
  for (size_t i = 0; i < kTabs.size(); ++i)
    if (buttons_[i]->GetSafeHwnd() != nullptr) buttons_[i]->SetWindowText(kTabs[i].caption);
  // The template's buttons that are no tab of this user, and the one never bound, stay
  // hidden: left at the template's corner they lay over the first tabs and took their clicks.
  for (CWnd* child : Children())
    if (auto* button = dynamic_cast<CButton*>(child); button != nullptr && child->GetSafeHwnd() != nullptr &&
                                                     !IsTab(button))
      child->ShowWindow(SW_HIDE);
  return TRUE;
}

bool QVFormAdmin::IsTab(const CWnd* button) const {
  for (const auto& b : tabButtons)
    if (b.get() == button) return true;
  return false;
}

QVTabButton* QVFormAdmin::Button(UINT buttonId) const {
  for (size_t i = 0; i < kTabs.size(); ++i)
    if (kTabs[i].buttonId == buttonId) return buttons_[i].get();
  return nullptr;
}

void QVFormAdmin::Register() {
  QVOptionsDlg::RegisterPage(QVOptionsDlg::kAdmin, [](QVOptionsDlg* d) { return new QVFormAdmin(d); });
}

}  // namespace nbadmin
