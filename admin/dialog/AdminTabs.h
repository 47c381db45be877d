#pragma once
// The administration tabs. Each takes its form layout by its class name and its own dialog
// template.
#include "admin/dialog/AdminAboutTab.h"
#include "admin/dialog/AdminLimitTabs.h"
#include "admin/dialog/AdminMessagesTab.h"
#include "admin/dialog/AdminQuotesTab.h"
#include "admin/dialog/AdminRightsTabs.h"
#include "admin/dialog/AdminRiskTab.h"
#include "admin/dialog/AdminServersTab.h"
#include "admin/dialog/AdminSwitchTabs.h"
#include "admin/dialog/AdminTablesTab.h"
#include "admin/dialog/AdminTradingTab.h"
#include "admin/dialog/QVAdminTabForm.h"

namespace nbadmin {



}  // namespace nbadmin
