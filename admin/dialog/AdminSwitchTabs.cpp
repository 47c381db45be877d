/*
 * Builds three tabs of owner-drawn check boxes from constant tables and ties the boxes to
 * configuration values. Each constructor registers its dialog template while passing the id to the
 * base class, then sets up its control objects. The Windows tab binds its boxes in the
 * constructor; the Test and Trace tabs bind theirs in OnInitDialog, matching positions in the
 * constant tables with positions in boxes. On saving, the Trace tab also pushes the stored flags
 * into the session's services through ApplyTraceSettings.
 */
#include "admin/dialog/AdminSwitchTabs.h"

#include <string>

#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/ServicePortfolioMargin.h"
#include "Business/charts/ServiceHistChart.h"
#include "Business/news/ServiceNews.h"
#include "Business/news/ServiceTickerAlert.h"
#include "Business/orders/ServiceExecutor.h"
#include "Business/quotes/ServiceQuote.h"
#include "Business/quotes/ServiceRandF.h"
#include "config/QVConfig.h"
#include "config/QVConfigServers.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTest.h"
#include "net/Service.h"
#include "platform/gui/Dialog.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/SettingsDialogLook.h"

using nbaccounts::Account;

using nbconfig::ConfigValueBool;
using nbconfig::QVConfig;
using nbconfig::QVConfigServers;
using nbconfig::QVConfigTest;
using plat::BS_OWNERDRAW;
using plat::CBS_DROPDOWNLIST;
using plat::CWnd;
using plat::DialogTemplate;
using nbnet::Service;
using nbui::controls::QVResources;
using nbbusiness::Application;
namespace ctl = nbui::controls::ctl;

namespace nbadmin {

namespace {

struct Box {
  UINT id;
  const char* caption;
};

// Boxes down columns of eight rows.
void AddBoxes(DialogTemplate& t, const Box* boxes, size_t count) {
  // The index divided by eight picks the column and the remainder picks the row: index 0 lands at
  // 4,4, index 7 at 4,88 and index 8 at 124,4.
  for (size_t i = 0; i < count; ++i)
    t.items.push_back({"BUTTON", boxes[i].caption, static_cast<int>(boxes[i].id), BS_OWNERDRAW | WS_TABSTOP,
                       static_cast<short>(4 + (i / 8) * 120), static_cast<short>(4 + (i % 8) * 12), 116, 10});
}

constexpr Box kWindowsBoxes[] = {{QVFormAdminWindows::kDisplayTriggered, "Display Triggered"},
                                 {QVFormAdminWindows::kOrderDetails, "Order Details"}};

// Entry i is bound to entry i of kTestValues, so Manual Cancel at index 2 drives
// QVConfigTest::ManualCancel. Insert, move or drop entries in both arrays together, or boxes will
// show and change the wrong switch.
constexpr Box kTestBoxes[] = {{10087, "Test Mode"},        {31716, "Manual Executor"}, {31710, "Manual Cancel"},
                              {10088, "Cross Own Orders"}, {10089, "Stats"},           {10071, "Skip Historical"},
                              {11286, "Test Quote Drops"}, {10094, "MockBP"}};
// Pointers to members, so the table stays constant and is applied to whichever test section
// Config() gives when the dialog opens.
constexpr ConfigValueBool QVConfigTest::*kTestValues[] = {
    &QVConfigTest::TestMode,    &QVConfigTest::ManualExecutor,  &QVConfigTest::ManualCancel,
    &QVConfigTest::TestStockCrossOwnOrders, &QVConfigTest::TestStockStats, &QVConfigTest::SkipHistorical,
    &QVConfigTest::QuoteDrops,  &QVConfigTest::TestMockBP};

// The eight bound boxes with the server kind of their setting, then the four bound to nothing.
struct TraceBox {
  UINT id;
  const char* caption;
  // Key passed to QVConfigServers::Find, which can differ from the caption: the Executor box uses
  // "Order". Null leaves the box drawn but unbound.
  const char* kind;
};
constexpr TraceBox kTraceBoxes[] = {
    {10100, "Quote", "Quote"},           {11367, "Scanner", "Scanner"},
    {10093, "Executor", "Order"},        {10103, "Ticker Alerts", "TickerAlert"},
    {10101, "Risers and Fallers", "RandF"}, {10099, "News", "News"},
    {10096, "Historical Chart", "HistChart"}, {10097, "Indexes", "Indexes"},
    {11366, "Market", nullptr},          {10092, "Broadcast", nullptr},
    {10102, "TG", nullptr},              {10091, "Admin", nullptr},
};

UINT RegisterWindowsTemplate() {
  // The static's initialiser runs once per process, on the first call; opening the tab again just
  // returns the id without registering the template a second time.
  static const bool registered = [] {
    DialogTemplate t = admintab::TabTemplate();
    AddBoxes(t, kWindowsBoxes, std::size(kWindowsBoxes));
    plat::RegisterDialogTemplate(QVFormAdminWindows::kTemplate, t);
    return true;
  }();
  (void)registered;
  return QVFormAdminWindows::kTemplate;
}

UINT RegisterTestTemplate() {
  static const bool registered = [] {
    DialogTemplate t = admintab::TabTemplate();
    AddBoxes(t, kTestBoxes, std::size(kTestBoxes));
    // The eight test boxes fill the first column, so these two controls start the second one. A
    // ninth entry in kTestBoxes would be placed at 124,4, on top of this box.
    t.items.push_back({"BUTTON", "Log Performance Events", QVFormAdminTest::kLogPerformanceEvents,
                       BS_OWNERDRAW | WS_TABSTOP, 124, 4, 116, 10});
    t.items.push_back({"COMBOBOX", "", QVFormAdminTest::kTradingType, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 124,
                       18, 116, 12});
    plat::RegisterDialogTemplate(QVFormAdminTest::kTemplate, t);
    return true;
  }();
  (void)registered;
  return QVFormAdminTest::kTemplate;
}

UINT RegisterTraceTemplate() {
  static const bool registered = [] {
    DialogTemplate t = admintab::TabTemplate();
    for (size_t i = 0; i < std::size(kTraceBoxes); ++i)
      t.items.push_back({"BUTTON", kTraceBoxes[i].caption, static_cast<int>(kTraceBoxes[i].id), BS_OWNERDRAW | WS_TABSTOP,
                         static_cast<short>(4 + (i / 8) * 120), static_cast<short>(4 + (i % 8) * 12), 116, 10});
    plat::RegisterDialogTemplate(QVFormAdminTrace::kTemplate, t);
    return true;
  }();
  (void)registered;
  return QVFormAdminTrace::kTemplate;
}

// Copies one stored trace flag into a live service. A null service, a kind with no server entry or
// an entry with no trace setting leaves the switch as it was, so callers need no checks of their
// own.
void SetSwitch(Service* service, QVConfigServers& servers, const char* kind) {
  QVConfigServers::Server* server = servers.Find(kind);
  if (service != nullptr && server != nullptr && server->trace) service->Impl()->traceToLog = server->trace->value;
}

}  // namespace

QVFormAdminWindows::QVFormAdminWindows(CWnd* host, bool editable)
    : QVAdminTabForm(RegisterWindowsTemplate(), QVResources::Get().GetFormLayout("QVFormAdminWindows"), host, editable),
      displayTriggered(admintab::kText, ctl::kSettingsDialogBack, kDisplayTriggered, false),
      orderDetails(admintab::kText, ctl::kSettingsDialogBack, kOrderDetails, false) {
  SetControlObject(kDisplayTriggered, &displayTriggered);
  SetControlObject(kOrderDetails, &orderDetails);
  if (QVConfig* config = Config()) {
    checkBoxes.Add(&displayTriggered, &config->Settings().PM_DisplayTriggeredOrders);
    checkBoxes.Add(&orderDetails, &config->Settings().BL_OrderDetails);
  }
  AddApplier(&checkBoxes);
}

QVFormAdminTest::QVFormAdminTest(CWnd* host, bool editable)
    : QVAdminTabForm(RegisterTestTemplate(), QVResources::Get().GetFormLayout("QVFormAdminTest"), host, editable),
      logPerformanceEvents(admintab::kText, ctl::kSettingsDialogBack, kLogPerformanceEvents, false),
      tradingType(ctl::kSettingsDialogBack, admintab::kText) {
  // Keeps the order of kTestBoxes, which OnInitDialog relies on. Each box is held by unique_ptr,
  // so the raw pointers later given to checkBoxes do not depend on where the vector keeps its
  // elements.
  for (const Box& b : kTestBoxes) boxes.push_back(admintab::MakeBox(*this, b.id));
  SetControlObject(kLogPerformanceEvents, &logPerformanceEvents);
  SetControlObject(kTradingType, &tradingType);
  AddApplier(&checkBoxes);
  AddApplier(&combos);
}

BOOL QVFormAdminTest::OnInitDialog() {
  QVAdminTabForm::OnInitDialog();
  if (QVConfig* config = Config())
    for (size_t i = 0; i < boxes.size(); ++i) checkBoxes.Add(boxes[i].get(), &(config->Test().*kTestValues[i]));
  checkBoxes.BindControls(*this);
  // The trading type of the account selected now; its own configuration when it has one.
  QVConfig* accountConfig = Config();
  // Falls back in steps: the selected account, then the default account, and the tab's own
  // configuration when there is no session or the account carries none. The drop-down may
  // therefore edit a different QVConfig from the one the boxes edit.
  if (Application* app = Session()) {
    Account* account = app->SelectedAccount();
    if (account == nullptr) account = &app->DefaultAccount();
    if (account != nullptr && account->config) accountConfig = account->config.get();
  }
  // Values and captions are matched by position, so 2 is shown as "Margin: 2"; keep both lists the
  // same length and order.
  if (accountConfig != nullptr)
    combos.Add(&tradingType, &accountConfig->Test().TestAccountTradingType, {-1, 0, 1, 2, 3, 4, 5},
               {"Original: -1", "IRA: 0", "Cash: 1", "Margin: 2", "Day Trading Margin: 3", "Margin IRA: 4",
                "Test Unrecognized: 5"});
  if (!editable) SetReadOnly(true);
  return TRUE;
}

QVFormAdminTrace::QVFormAdminTrace(CWnd* host, bool editable)
    : QVAdminTabForm(RegisterTraceTemplate(), QVResources::Get().GetFormLayout("QVFormAdminTrace"), host, editable) {
  for (const TraceBox& b : kTraceBoxes) boxes.push_back(admintab::MakeBox(*this, b.id));
  AddApplier(&checkBoxes);
}

BOOL QVFormAdminTrace::OnInitDialog() {
  QVAdminTabForm::OnInitDialog();
  // The shared index links a box to its kind. Entries with a null kind, and kinds whose server or
  // trace setting is absent, are passed over and their boxes stay unbound.
  if (QVConfig* config = Config())
    for (size_t i = 0; i < boxes.size(); ++i)
      if (kTraceBoxes[i].kind != nullptr)
        if (QVConfigServers::Server* server = config->Servers().Find(kTraceBoxes[i].kind); server && server->trace)
          checkBoxes.Add(boxes[i].get(), server->trace.get());
  checkBoxes.BindControls(*this);
  if (!editable) SetReadOnly(true);
  return TRUE;
}

void QVFormAdminTrace::PassValues(QVConfig* config) {
  QVAdminTabForm::PassValues(config);
  // Runs after the base class has handled the configuration, so the services receive the new flags
  // and not the earlier ones. Without a session there are no services to update.
  if (Application* app = Session(); app != nullptr && config != nullptr) ApplyTraceSettings(*app, *config);
}

void ApplyTraceSettings(Application& app, QVConfig& config) {
  QVConfigServers& servers = config.Servers();
  SetSwitch(app.QuoteService(), servers, "Quote");
  if (app.HasScannerService()) SetSwitch(app.ScannerService(), servers, "Scanner");
  SetSwitch(app.ExecutorService(), servers, "Order");
  SetSwitch(app.TickerAlertService(), servers, "TickerAlert");
  SetSwitch(app.RandFService(), servers, "RandF");
  SetSwitch(app.NewsService(), servers, "News");
  SetSwitch(app.HistChartService(), servers, "HistChart");
  // This kind has no box on the Trace tab, so its flag is applied just as the configuration holds
  // it.
  SetSwitch(app.PortfolioMarginService(), servers, "PortfolioMargin");
}

}  // namespace nbadmin
