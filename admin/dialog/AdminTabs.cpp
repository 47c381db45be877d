#include "admin/dialog/AdminTabs.h"

#include "ui/controls/QVResources.h"

QVFormAdminAbout::QVFormAdminAbout(CWnd* host, bool editable)
    : QVAdminTabForm(RegisterAdminTabTemplate(kTemplate), QVResources::Get().GetFormLayout("QVFormAdminAbout"), host, editable) {}

QVFormAdminQuotes::QVFormAdminQuotes(CWnd* host, bool editable)
    : QVAdminTabForm(RegisterAdminTabTemplate(kTemplate), QVResources::Get().GetFormLayout("QVFormAdminQuotes"), host, editable) {}

QVFormAdminWindows::QVFormAdminWindows(CWnd* host, bool editable)
    : QVAdminTabForm(RegisterAdminTabTemplate(kTemplate), QVResources::Get().GetFormLayout("QVFormAdminWindows"), host, editable) {}

QVFormAdminTest::QVFormAdminTest(CWnd* host, bool editable)
    : QVAdminTabForm(RegisterAdminTabTemplate(kTemplate), QVResources::Get().GetFormLayout("QVFormAdminTest"), host, editable) {}

QVFormAdminServers::QVFormAdminServers(CWnd* host, bool editable)
    : QVAdminTabForm(RegisterAdminTabTemplate(kTemplate), QVResources::Get().GetFormLayout("QVFormAdminServers"), host, editable) {}

QVFormAdminTrace::QVFormAdminTrace(CWnd* host, bool editable)
    : QVAdminTabForm(RegisterAdminTabTemplate(kTemplate), QVResources::Get().GetFormLayout("QVFormAdminTrace"), host, editable) {}

QVFormAdminRisk::QVFormAdminRisk(CWnd* host, bool editable)
    : QVAdminTabForm(RegisterAdminTabTemplate(kTemplate), QVResources::Get().GetFormLayout("QVFormAdminRisk"), host, editable) {}

QVFormAdminRiskLog::QVFormAdminRiskLog(CWnd* host, bool editable)
    : QVAdminTabForm(RegisterAdminTabTemplate(kTemplate), QVResources::Get().GetFormLayout("QVFormAdminRiskLog"), host, editable) {}

QVFormAdminTables::QVFormAdminTables(CWnd* host, bool editable)
    : QVAdminTabForm(RegisterAdminTabTemplate(kTemplate), QVResources::Get().GetFormLayout("QVFormAdminTables"), host, editable) {}

QVFormAdminTrading::QVFormAdminTrading(CWnd* host, bool editable)
    : QVAdminTabForm(RegisterAdminTabTemplate(kTemplate), QVResources::Get().GetFormLayout("QVFormAdminTrading"), host, editable) {}

QVFormAdminTrading2::QVFormAdminTrading2(CWnd* host, bool editable)
    : QVAdminTabForm(RegisterAdminTabTemplate(kTemplate), QVResources::Get().GetFormLayout("QVFormAdminTrading2"), host, editable) {}

QVFormAdminMessages::QVFormAdminMessages(CWnd* host, bool editable)
    : QVAdminTabForm(RegisterAdminTabTemplate(kTemplate), QVResources::Get().GetFormLayout("QVFormAdminMessages"), host, editable) {}
