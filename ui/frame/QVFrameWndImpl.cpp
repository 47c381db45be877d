/*
 * Turns the configuration server's replies and the application's notices into actions of the main
 * frame, above all into the ways the program ends. HandleMessage picks a handler by message type.
 * A refused login or link goes to EndLoggedInElsewhere, while an orderly end starts in
 * SendLogoutPing and finishes with a reply or the time-out. The ping holds one busy count on the
 * frame; pingSent_ and logoutAcknowledged_ together see to it that AcknowledgeLogout gives it back
 * no more than once.
 */
#include "ui/frame/QVFrameWndImpl.h"

#include <charconv>

#include "Business/Application.h"
#include "Business/ApplicationMessages.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/AccountLink.h"
#include "config/ConfigMessages.h"
#include "config/QVConfig.h"
#include "config/QVConfigLayout.h"
#include "config/ServiceConfig.h"
#include "net/InternalMessages.h"
#include "platform/gui/Dialog.h"
#include "runtime/NBPtr.h"
#include "ui/frame/QVFrameWnd.h"

namespace {
// Delays handed to Post are counted in these ticks: the default time-out of 60,000 ms becomes
// 600,000,000.
constexpr int64_t kTicksPerMs = 10'000;
constexpr int64_t kLoggedInElsewhereDelay = 100'000'000;  // 10 seconds
}  // namespace

// Without an application neither attachment is made, and the other methods therefore test App()
// again before they use it.
QVFrameWndImpl::QVFrameWndImpl(QVFrameWnd* frame) : frame_(frame) {
  if (Application* app = frame_->App()) {
    configAttachment_ = app->GetConfigService().AttachReturningAttachment(this, {ObserverSet::kAll});
    appAttachment_ = app->Subscribe(this);
  }
}

QVFrameWndImpl::~QVFrameWndImpl() = default;

void QVFrameWndImpl::HandleMessage(const Message* message) {
  using namespace ConfigMessages;
  switch (message->type) {
    case kRspLogin:
      OnLoginRefused(message);
      break;
    case kRspReconnect2:
      OnReconnectReply(message);
      break;
    case kRspLastTimestamp:
      OnLastTimestamp();
      break;
    case kRspPing:
      OnPingReply(message);
      break;
    case ApplicationMessages::kTradingSessionChange:
      OnTradingSessionChange();
      break;
    default:
      break;
  }
}

void QVFrameWndImpl::OnLoginRefused(const Message* message) {
  auto* m = dynamic_cast<const ConfigMessages::MsgRspLogin*>(message);
  // 'A' is an accepted login; "S" and "E" are status replies, not refusals.
  if (!m || m->status == 'A' || m->status == 'S' || m->status == 'E') return;
  Application* app = frame_->App();
  // The host is only for the log; without an application it stays empty and the notice is still
  // shown.
  std::string host = app ? app->GetConfigService().GetHost() : std::string();
  if (app) app->Log("Login Denied Message Received", m->text + " From:" + host);
  EndLoggedInElsewhere("You are logged in elsewhere and will now be disconnected.");
}

void QVFrameWndImpl::OnReconnectReply(const Message* message) {
  auto* m = dynamic_cast<const ConfigMessages::MsgRspReconnect2*>(message);
  Application* app = frame_->App();
  if (!m || !app) return;
  // With nothing denied the entries carry new link values to store; otherwise they are only read
  // to name the denied links.
  if (m->deniedCount == 0) {
    for (const auto& e : m->entries) {
      int32_t value = 0;
      // A leading number is enough: "42x" gives 42, while an empty, non-numeric or out-of-range
      // text skips the entry.
      auto r = std::from_chars(e.value.data(), e.value.data() + e.value.size(), value);
      if (r.ec != std::errc()) continue;
      // The search does not stop at the first match, so a link id used by several accounts is
      // updated in each of them.
      for (const auto& [accountName, links] : app->Links().Accounts()) {
        bool named = false;
        for (const auto& l : links) named = named || l.first == e.linkId;
        if (!named) continue;
        if (Account* account = app->FindAccount(accountName))
          if (AccountLink* link = account->FindLink(e.linkId)) link->linkValue = value;
      }
    }
    return;
  }
  std::string list;
  for (const auto& e : m->entries) {
    // Denied links are joined as id and name, such as "3 X, 8 Y"; entries of another kind are left
    // out.
    if (e.kind != 'D') continue;
    if (!list.empty()) list += ", ";
    list += std::to_string(e.linkId) + " " + app->FindById(e.linkId);
  }
  app->Log("Login Denied Message Received",
           "Reconnection response from:" + app->GetConfigService().GetHost() + " due to links:" + list);
  EndLoggedInElsewhere("You are logged in elsewhere and will now be disconnected, (" + list + ").");
}

void QVFrameWndImpl::EndLoggedInElsewhere(const std::string& notice) {
  for (Service* s : Service::AllServices()) s->Stop();
  QVFrameWnd* frame = frame_;
  // Armed before the message box, which blocks until someone dismisses it; an unattended program
  // still ends after the delay. The callback holds the frame pointer and needs nothing from this
  // object.
  Post([frame] { frame->ExitProgram(QVFrameWnd::kExitLoggedInElsewhere); }, kLoggedInElsewhereDelay);
  MessageBox(frame_->GetSafeHwnd(), notice.c_str(), "Nimbrel", MB_OK);
  frame_->ExitProgram(QVFrameWnd::kExitLoggedInElsewhere);
}

void QVFrameWndImpl::SendLogoutPing() {
  Application* app = frame_->App();
  // A second request while the first is on record asks for the exit at once. If ExitProgram
  // returns, a live connection still gets another ping, but the check below keeps the count and
  // timer from being doubled.
  if (pingSent_) {
    if (app) app->Log("Repeated Ping Requests, shutting down now.", "");
    frame_->ExitProgram(QVFrameWnd::kExitRepeatedPing);
  }
  if (app && app->GetConfigService().IsConnected()) {
    app->GetConfigService().Post(MakeMessage<ConfigMessages::MsgReqPing>("LOGOUT"));
    if (pingSent_) return;  // the first ping's count and time-out still stand
    pingSent_ = true;
    {
      // The busy count is changed with the frame's queue mutex held, here and in
      // AcknowledgeLogout.
      std::lock_guard<std::mutex> lock(frame_->QueueMutex());
      frame_->AcquireBusyLocked();
    }
    // Used when there is no configuration or no layout to supply ExitTimeout.
    uint32_t timeoutMs = 60000;
    if (QVConfig* config = app->CurrentConfig())
      if (QVConfigLayout* layout = config->Layout()) timeoutMs = layout->ExitTimeout.value;
    QVFrameWnd* frame = frame_;
    Post(
        [this, frame] {
          // After a reply the timer has nothing left to do. Otherwise the count is released first
          // and the exit follows with its own code.
          if (logoutAcknowledged_) return;
          AcknowledgeLogout();
          frame->ExitProgram(QVFrameWnd::kExitPingTimeout);
        },
        static_cast<int64_t>(timeoutMs) * kTicksPerMs);
    app->Log("Sending Logout Ping", "");
    return;
  }
  QVFrameWnd* frame = frame_;
  Post([frame] { frame->ExitProgram(QVFrameWnd::kExitNoConnection); });
  if (app) app->Log("No config service, exiting without ping", "");
}

void QVFrameWndImpl::AcknowledgeLogout() {
  // Both kinds of reply and the time-out come through here; the first sets the flag and later ones
  // return.
  if (logoutAcknowledged_) return;
  logoutAcknowledged_ = true;
  if (!pingSent_) return;  // no count was raised
  std::lock_guard<std::mutex> lock(frame_->QueueMutex());
  frame_->ReleaseBusyLocked();
}

void QVFrameWndImpl::OnPingReply(const Message* message) {
  // Other pings may be answered on the same message type; only the echo of "LOGOUT" ends the
  // program.
  if (message->text != "LOGOUT") return;
  AcknowledgeLogout();
  Application* app = frame_->App();
  if (app) {
    app->Log("Logout Ping (Ping) Received", "");
    app->GetConfigService().Stop();
  }
  if (restart) frame_->Restart();
  frame_->ExitProgram(QVFrameWnd::kExitPingAnswered);
}

void QVFrameWndImpl::OnLastTimestamp() {
  // An answer like the echo: it releases the ping's count, so the end comes now.
  AcknowledgeLogout();
  if (Application* app = frame_->App()) app->Log("Logout Ping (Last Timestamp) Received", "");
  frame_->ExitProgram(QVFrameWnd::kExitPingAnswered);
}

void QVFrameWndImpl::OnTradingSessionChange() {
  // The notice only calls for a repaint, which needs an existing window.
  if (frame_->GetSafeHwnd()) frame_->Invalidate();
}
