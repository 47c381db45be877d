#include "admin/dialog/AdminTabs.h"

#include "ui/controls/QVResources.h"

QVFormAdminTables::QVFormAdminTables(CWnd* host, bool editable)
    : QVAdminTabForm(RegisterAdminTabTemplate(kTemplate), QVResources::Get().GetFormLayout("QVFormAdminTables"), host, editable) {}

