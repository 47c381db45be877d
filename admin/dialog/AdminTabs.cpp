#include "admin/dialog/AdminTabs.h"

#include "ui/controls/QVResources.h"

QVFormAdminServers::QVFormAdminServers(CWnd* host, bool editable)
    : QVAdminTabForm(RegisterAdminTabTemplate(kTemplate), QVResources::Get().GetFormLayout("QVFormAdminServers"), host, editable) {}

QVFormAdminRisk::QVFormAdminRisk(CWnd* host, bool editable)
    : QVAdminTabForm(RegisterAdminTabTemplate(kTemplate), QVResources::Get().GetFormLayout("QVFormAdminRisk"), host, editable) {}

QVFormAdminRiskLog::QVFormAdminRiskLog(CWnd* host, bool editable)
    : QVAdminTabForm(RegisterAdminTabTemplate(kTemplate), QVResources::Get().GetFormLayout("QVFormAdminRiskLog"), host, editable) {}

QVFormAdminTables::QVFormAdminTables(CWnd* host, bool editable)
    : QVAdminTabForm(RegisterAdminTabTemplate(kTemplate), QVResources::Get().GetFormLayout("QVFormAdminTables"), host, editable) {}

QVFormAdminTrading2::QVFormAdminTrading2(CWnd* host, bool editable)
    : QVAdminTabForm(RegisterAdminTabTemplate(kTemplate), QVResources::Get().GetFormLayout("QVFormAdminTrading2"), host, editable) {}

