#include "admin/dialog/AdminQuotesTab.h"

#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "platform/gui/Dialog.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/SettingsDialogLook.h"

using nbconfig::QVConfig;

using plat::BS_OWNERDRAW;
using plat::CWnd;
using plat::DialogTemplate;
using plat::ES_AUTOHSCROLL;
using plat::LBS_NOTIFY;
using plat::LBS_SORT;
using plat::LB_ERR;
using nbui::controls::CShadeButtonST;
using nbui::controls::QVResources;
namespace ctl = nbui::controls::ctl;

namespace nbadmin {

namespace {

struct PermissionBox {
  UINT id;
  const char* caption;
  const char* permission;
};
constexpr PermissionBox kPermissionBoxes[] = {
    {10024, "Nyse", "NYSE"},
    {10016, "AMEX", "AMEX"},
    {10021, "Nasdaq", "NASDAQ"},
    {10027, "OTCBB", "OTCBB"},
    {10017, "Charged Indices", "CHARGED INDICES"},
    {10025, "NYSE Open Book", "ECN:OPEN"},
    {10026, "Options", "OPTIONS"},
    {10029, "Greeks", "GREEKS"},
    {10087, "ARCA", "ECN:ARCA"},
    {10089, "INET", "ECN:NSDQ"},
};

UINT RegisterQuotesTemplate() {
  static const bool registered = [] {
    DialogTemplate t = admintab::TabTemplate();
    // Two columns of boxes at the left, the list, its edit and buttons at the right.
    short y = 4;
    for (size_t i = 0; i < std::size(kPermissionBoxes); ++i) {
      const auto column = static_cast<short>(i / 5), row = static_cast<short>(i % 5);
      t.items.push_back({"BUTTON", kPermissionBoxes[i].caption, static_cast<int>(kPermissionBoxes[i].id), BS_OWNERDRAW | WS_TABSTOP,
                         static_cast<short>(4 + column * 86), static_cast<short>(y + row * 12), 82, 10});
    }
    using Q = QVFormAdminQuotes;
    t.items.push_back({"BUTTON", "News", Q::kNews, BS_OWNERDRAW | WS_TABSTOP, 4, 72, 82, 10});
    t.items.push_back({"BUTTON", "Allow Quotes Reset", Q::kAllowQuotesReset, BS_OWNERDRAW | WS_TABSTOP, 90, 72, 82, 10});
    // Clear of the name edit and its buttons at its right, and inside the tab's 101 units.
    t.items.push_back({"LISTBOX", "", Q::kList, LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 186, 4,
                       100, 94});
    t.items.push_back({"EDIT", "", Q::kNameEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 290, 4, 72, 12});
    t.items.push_back({"BUTTON", "Add", Q::kAdd, BS_OWNERDRAW | WS_DISABLED | WS_TABSTOP, 290, 20, 72, 14});
    t.items.push_back({"BUTTON", "Delete", Q::kDelete, BS_OWNERDRAW | WS_DISABLED | WS_TABSTOP, 290, 38, 72, 14});
    plat::RegisterDialogTemplate(Q::kTemplate, t);
    return true;
  }();
  (void)registered;
  return QVFormAdminQuotes::kTemplate;
}

}  // namespace

QVFormAdminQuotes::QVFormAdminQuotes(CWnd* host, bool editable)
    : QVAdminTabForm(RegisterQuotesTemplate(), QVResources::Get().GetFormLayout("QVFormAdminQuotes"), host, editable),
      newsBox(admintab::kText, ctl::kSettingsDialogBack, kNews, false),
      quoteResetBox(admintab::kText, ctl::kSettingsDialogBack, kAllowQuotesReset, false) {
  for (const PermissionBox& p : kPermissionBoxes) {
    permissionBoxes.push_back(admintab::MakeBox(*this, p.id));
  }
  SetControlObject(kNews, &newsBox);
  SetControlObject(kAllowQuotesReset, &quoteResetBox);
  SetControlObject(kList, &list);
  SetControlObject(kNameEdit, &nameEdit);
  SetControlObject(kAdd, &addButton);
  SetControlObject(kDelete, &deleteButton);
  AddApplier(&checkBoxes);
  if (QVConfig* config = Config()) checkBoxes.Add(&quoteResetBox, &config->Rights().AllowQuoteReset);
}

QVFormAdminQuotes::~QVFormAdminQuotes() = default;

BOOL QVFormAdminQuotes::OnInitDialog() {
  if (QVConfig* config = Config()) checkBoxes.Add(&newsBox, &config->Rights().UserRightsNews);
  QVAdminTabForm::OnInitDialog();
  for (CShadeButtonST* b : {&addButton, &deleteButton})
    if (b->GetSafeHwnd()) b->SetShade(7, 4, 30, 28, RGB(48, 160, 48));
  for (size_t i = 0; i < permissionBoxes.size(); ++i)
    boxPermission[permissionBoxes[i].get()] = kPermissionBoxes[i].permission;
  Refresh();
  return TRUE;
}

void QVFormAdminQuotes::InitValues(QVConfig* c) {
  if (c != nullptr) workingPermissions = c->Rights().MarketPerm.value;
  QVAdminTabForm::InitValues(c);
  Refresh();
}

void QVFormAdminQuotes::PassValues(QVConfig* c) {
  QVAdminTabForm::PassValues(c);
  if (c != nullptr) c->Rights().MarketPerm.Set(workingPermissions, true);
}

BOOL QVFormAdminQuotes::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  for (const PermissionBox& p : kPermissionBoxes)
    if (p.id == id) {
      // The box toggles itself on the way through the base, then the set follows it.
      const BOOL handled = QVAdminTabForm::OnCommand(wParam, lParam);
      OnPermissionClick();
      return handled;
    }
  if ((id == kList && code == LBN_SELCHANGE) || (id == kNameEdit && code == EN_CHANGE)) {
    UpdateButtons();
    return TRUE;
  }
  if (id == kAdd) {
    OnAdd();
    return TRUE;
  }
  if (id == kDelete) {
    OnDelete();
    return TRUE;
  }
  return QVAdminTabForm::OnCommand(wParam, lParam);
}

void QVFormAdminQuotes::Refresh() {
  if (!GetSafeHwnd()) return;
  list.ResetContent();
  for (const std::string& name : workingPermissions) list.AddString(name.c_str());
  for (auto& [box, name] : boxPermission) {
    const bool on = workingPermissions.count(name) != 0;
    if (box->checked != on) {
      box->checked = on;
      box->Invalidate();
    }
  }
  UpdateButtons();
}

void QVFormAdminQuotes::UpdateButtons() {
  if (!GetSafeHwnd()) return;
  // A read-only tab keeps both disabled.
  deleteButton.EnableWindow(editable && list.GetCurSel() != LB_ERR);
  addButton.EnableWindow(editable && !nameEdit.GetWindowTextString().empty());
}

void QVFormAdminQuotes::OnPermissionClick() {
  for (auto& [box, name] : boxPermission) {
    if (box->checked) workingPermissions.insert(name);
    else workingPermissions.erase(name);
  }
  Refresh();
}

void QVFormAdminQuotes::OnAdd() {
  const std::string text = nameEdit.GetWindowTextString();
  if (!text.empty()) workingPermissions.insert(text);
  Refresh();
}

void QVFormAdminQuotes::OnDelete() {
  const int at = list.GetCurSel();
  if (at != LB_ERR && at >= 0 && at < list.GetCount()) {
    std::string text;
    list.GetText(at, text);
    workingPermissions.erase(text);
  }
  Refresh();
}

}  // namespace nbadmin
