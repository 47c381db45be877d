#include "admin/dialog/AdminTabs.h"

#include "ui/controls/QVResources.h"

QVFormAdminServers::QVFormAdminServers(CWnd* host, bool editable)
    : QVAdminTabForm(RegisterAdminTabTemplate(kTemplate), QVResources::Get().GetFormLayout("QVFormAdminServers"), host, editable) {}

QVFormAdminTables::QVFormAdminTables(CWnd* host, bool editable)
    : QVAdminTabForm(RegisterAdminTabTemplate(kTemplate), QVResources::Get().GetFormLayout("QVFormAdminTables"), host, editable) {}

