#include "admin/dialog/AdminMessagesTab.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "Business/Application.h"
#include "Business/news/ServiceNews.h"
#include "Business/news/ServiceTickerAlert.h"
#include "Business/orders/ServiceExecutor.h"
#include "Business/quotes/ServiceQuote.h"
#include "Business/quotes/ServiceRandF.h"
#include "config/ServiceConfig.h"
#include "net/InternalMessages.h"
#include "net/Service.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/SettingsDialogLook.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::ObserverSet;

using plat::BS_OWNERDRAW;
using plat::CBS_DROPDOWNLIST;
using plat::CWnd;
using plat::DialogTemplate;
using plat::ES_AUTOHSCROLL;

using nbnet::MakeMessage;
using nbnet::MessageOf;
using nbnet::Service;
using nbui::controls::CShadeButtonST;
using nbui::controls::QVResources;
using nbbusiness::AppDebugLog;
using nbbusiness::Application;
namespace InternalMessages = nbnet::InternalMessages;
namespace ctl = nbui::controls::ctl;

namespace nbadmin {

namespace {

constexpr const char* kFixedNames[] = {"Quote", "TickerAlert", "RandF", "News", "Broadcast", "Indexes", "Admin", "Config"};
constexpr size_t kLineLimit = 1023;  // longer texts are cut in the list

std::string ExecutorName(Service& executor) {
  return "Executor_" + executor.GetHost() + "_" + std::to_string(executor.GetPort());
}

UINT RegisterMessagesTemplate() {
  static const bool registered = [] {
    DialogTemplate t = admintab::TabTemplate();
    using M = QVFormAdminMessages;
    const DWORD combo = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
    t.items.push_back({"COMBOBOX", "", M::kServer, combo, 4, 4, 130, 12});
    t.items.push_back({"EDIT", "", M::kMessageText, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 138, 4, 224, 12});
    t.items.push_back({"BUTTON", "Send", M::kSend, BS_OWNERDRAW | WS_TABSTOP, 4, 20, 50, 14});
    t.items.push_back({"BUTTON", "Receive", M::kReceive, BS_OWNERDRAW | WS_TABSTOP, 58, 20, 50, 14});
    t.items.push_back({"BUTTON", "Close on Send/Receive", M::kCloseOnSend, BS_OWNERDRAW | WS_TABSTOP, 112, 22, 100, 10});
    t.items.push_back({"BUTTON", "Trace", M::kTrace, BS_OWNERDRAW | WS_TABSTOP, 4, 38, 50, 14});
    t.items.push_back({"BUTTON", "Stop Trace", M::kStopTrace, BS_OWNERDRAW | WS_TABSTOP, 58, 38, 50, 14});
    t.items.push_back({"COMBOBOX", "", M::kFilterKind, combo, 112, 39, 60, 12});
    t.items.push_back({"EDIT", "", M::kFilterText, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 176, 39, 136, 12});
    t.items.push_back({"COMBOBOX", "", M::kLineCount, combo, 316, 39, 46, 12});
    t.items.push_back({"LISTBOX", "", M::kLines, WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_TABSTOP, 4, 56, 358, 40});
    plat::RegisterDialogTemplate(M::kTemplate, t);
    return true;
  }();
  (void)registered;
  return QVFormAdminMessages::kTemplate;
}

// The in-process executor and the other connections take messages through their own queues.
void PostTo(Service& service, std::function<void()> call) { service.Post(std::move(call)); }

}  // namespace

std::vector<std::string> QVFormAdminMessages::ConnectionNames(Application* app) {
  std::vector<std::string> names;
  if (app != nullptr)
    if (nbnet::Service* executor = app->ExecutorService()) names.push_back(ExecutorName(*executor));
  for (const char* name : kFixedNames) names.push_back(name);
  return names;
}

QVFormAdminMessages::QVFormAdminMessages(CWnd* host, bool editable)
    : QVAdminTabForm(RegisterMessagesTemplate(), QVResources::Get().GetFormLayout("QVFormAdminMessages"), host,
                     editable),
      serverCombo(ctl::kSettingsDialogBack, admintab::kText),
      filterKindCombo(ctl::kSettingsDialogBack, admintab::kText),
      lineCountCombo(ctl::kSettingsDialogBack, admintab::kText),
      closeOnSendBox(admintab::kText, ctl::kSettingsDialogBack, kCloseOnSend, false),
      names_(ConnectionNames(Session())) {
  SetControlObject(kServer, &serverCombo);
  SetControlObject(kMessageText, &messageEdit);
  SetControlObject(kSend, &sendButton);
  SetControlObject(kReceive, &receiveButton);
  SetControlObject(kCloseOnSend, &closeOnSendBox);
  SetControlObject(kTrace, &traceButton);
  SetControlObject(kStopTrace, &stopTraceButton);
  SetControlObject(kFilterKind, &filterKindCombo);
  SetControlObject(kFilterText, &filterEdit);
  SetControlObject(kLineCount, &lineCountCombo);
  SetControlObject(kLines, &lines);
  // The chosen connection starts as the first listed, so the buttons act from the start.
  serverName.value = names_.front();
  textCombos.Add(&serverCombo, &serverName, names_, names_, true);
  textEdits.Add(&messageEdit, &messageText, true);
  textEdits.Add(&filterEdit, &filterText, true);
  checkBoxes.Add(&closeOnSendBox, &closeOnSendReceive, true);
  numberCombos.Add(&filterKindCombo, &filterKind, {0, 1, 2}, {"None", "Starts With", "Contains"}, true);
  numberCombos.Add(&lineCountCombo, &lineCount, {5, 20, 50, 100}, {"5", "20", "50", "100"}, true);
  AddApplier(&textCombos);
  AddApplier(&textEdits);
  AddApplier(&checkBoxes);
  AddApplier(&numberCombos);
}

QVFormAdminMessages::~QVFormAdminMessages() { OnStopTrace(); }

BOOL QVFormAdminMessages::OnInitDialog() {
  QVAdminTabForm::OnInitDialog();
  for (CShadeButtonST* b : {&sendButton, &receiveButton, &traceButton, &stopTraceButton})
    if (b->GetSafeHwnd()) b->SetShade(7, 4, 30, 28, RGB(48, 160, 48));
  return TRUE;
}

BOOL QVFormAdminMessages::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  switch (id) {
    case kSend: OnSend(); return TRUE;
    case kReceive: OnReceive(); return TRUE;
    case kTrace: OnTrace(); return TRUE;
    case kStopTrace: OnStopTrace(); return TRUE;
    case kMessageText:
    case kFilterText:
      if (code == EN_CHANGE) textEdits.OnEditChange(static_cast<int>(id));
      break;
    case kServer:
      if (code == CBN_SELCHANGE) textCombos.OnSelChange(static_cast<int>(id));
      break;
    case kFilterKind:
    case kLineCount:
      if (code == CBN_SELCHANGE) numberCombos.OnSelChange(static_cast<int>(id));
      break;
    case kCloseOnSend: {
      const BOOL handled = QVAdminTabForm::OnCommand(wParam, lParam);  // the box toggles itself
      checkBoxes.OnClicked(static_cast<int>(id));
      return handled;
    }
    default: break;
  }
  return QVAdminTabForm::OnCommand(wParam, lParam);
}

nbnet::Service* QVFormAdminMessages::FindService() const {
  Application* app = Session();
  if (app == nullptr) return nullptr;
  const std::string& name = serverName.value;
  if (nbnet::Service* executor = app->ExecutorService(); executor != nullptr && ExecutorName(*executor) == name) return executor;
  if (name == "Quote") return app->QuoteService();
  if (name == "TickerAlert") return app->TickerAlertService();
  if (name == "RandF") return app->RandFService();
  if (name == "News") return app->NewsService();
  if (name == "Config") return &app->GetConfigService();
  return nullptr;
}

void QVFormAdminMessages::OnSend() {
  nbnet::Service* service = FindService();
  if (service == nullptr) return;
  // The text may carry a password: only its length is logged.
  AppDebugLog("Admin Messages", "Send to " + service->ServiceName() + ", " + std::to_string(messageText.value.size()) +
                                    " characters");
  auto message = std::make_shared<NBPtr::buffer_ptr>(MakeMessage<InternalMessages::MsgRawMessage>(messageText.value));
  PostTo(*service, [service, message] { service->SendIfConnected(MessageOf(*message)); });
}

void QVFormAdminMessages::OnReceive() {
  nbnet::Service* service = FindService();
  if (service == nullptr) return;
  AppDebugLog("Admin Messages", "Receive on " + service->ServiceName() + ", " +
                                    std::to_string(messageText.value.size()) + " characters");
  PostTo(*service, [service, text = messageText.value] { service->ProcessReceived(text); });
}

void QVFormAdminMessages::OnTrace() {
  nbnet::Service* service = FindService();
  if (service == nullptr) return;
  OnStopTrace();
  if (lines.GetSafeHwnd()) lines.ResetContent();
  // The switch stays on after the watch ends (Stop Trace leaves it).
  service->WatchRawMessages();
  service->Attach(this, {ObserverSet::kAll});
  tracedService = service;
}

void QVFormAdminMessages::OnStopTrace() {
  if (tracedService == nullptr) return;
  // The connection's raw-text switch stays on: only the tab stops listening.
  tracedService->Set()->RemoveAll(Slot());
  tracedService = nullptr;
}

void QVFormAdminMessages::HandleMessage(const Message* message) {
  if (message != nullptr &&
      (message->type == InternalMessages::kMessageReceived || message->type == InternalMessages::kMessageSent))
    AddLine(message->text);
}

void QVFormAdminMessages::AddLine(const std::string& text) {
  if (!lines.GetSafeHwnd()) return;
  const int keep = std::max(lineCount.value, 0);
  while (lines.GetCount() > keep) lines.DeleteString(static_cast<UINT>(keep));
  const std::string& filter = filterText.value;
  if (!filter.empty()) {
    if (filterKind.value == 1 && text.find(filter) != 0) return;
    if (filterKind.value == 2 && text.find(filter) == std::string::npos) return;
  }
  lines.InsertString(0, text.substr(0, kLineLimit).c_str());
}

}  // namespace nbadmin
