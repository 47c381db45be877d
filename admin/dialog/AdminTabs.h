#pragma once
// The administration tabs. Each takes its form layout by its class name and its own dialog
// template; the tabs whose controls are not built yet show their empty page.
#include "admin/dialog/AdminAboutTab.h"
#include "admin/dialog/AdminLimitTabs.h"
#include "admin/dialog/AdminMessagesTab.h"
#include "admin/dialog/AdminQuotesTab.h"
#include "admin/dialog/AdminRightsTabs.h"
#include "admin/dialog/AdminRiskTab.h"
#include "admin/dialog/AdminServersTab.h"
#include "admin/dialog/AdminSwitchTabs.h"
#include "admin/dialog/AdminTradingTab.h"
#include "admin/dialog/QVAdminTabForm.h"

class QVFormAdminTables : public QVAdminTabForm {
 public:
  static constexpr UINT kTemplate = 1022;
  QVFormAdminTables(CWnd* host, bool editable);
};

