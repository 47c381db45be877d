/*
 * Turns the messages that reach the main frame into frame actions, and carries the program through
 * its orderly and its forced end. The constructor attaches the observer to the configuration
 * service, the application and the accounts; from then on HandleMessage picks a handler by message
 * type. The logout ping, its answers and its time-out share two flags, so the frame's busy count
 * goes up once and comes down once. Subscription counts hop to each map's thread and return
 * through this observer's queue.
 */
#include "ui/frame/main/QVFrameWndImpl.h"

#include <charconv>
#include <cstdio>

#include "Business/Application.h"
#include "Business/ApplicationMessages.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/AccountLink.h"
#include "Business/alerts/MessagesCache.h"
#include "Business/quotes/ServiceQuote.h"
#include "Business/quotes/SubscriptionMap.h"
#include "config/QVConfigSettings.h"
#include "config/ConfigMessages.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigHandlers.h"
#include "config/QVConfigLayout.h"
#include "config/QVConfigLinking.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigTest.h"
#include "config/ServiceConfig.h"
#include "net/InternalMessages.h"
#include "net/Service.h"
#include "platform/core/Clock.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/MessagePump.h"
#include "runtime/NBPtr.h"
#include "ui/frame/groups/OutsideSymbolLink.h"
#include "ui/frame/main/QVFrameWnd.h"

using nbrt::Message;
using nbrt::Observer;
using nbrt::ObserverSet;

namespace ApplicationMessages = nbbusiness::ApplicationMessages;

namespace nbui::frame {

using nbaccounts::Account;
using nbaccounts::AccountLink;
namespace AccountMessages = nbaccounts::AccountMessages;
using nbconfig::ConfigValue;
using nbconfig::ConfigValueLong;
using nbconfig::ConfigValueWatch;
using nbconfig::LayoutOf;
using nbconfig::QVConfig;
using nbconfig::QVConfigLayout;
using nbconfig::QVConfigSettings;
using plat::MB_OK;
using plat::MessageBox;
using nbquotes::ServiceQuote;
using nbquotes::SubscriptionEntries;
using nbquotes::SubscriptionMap;
using nbbusiness::Application;
using nbrt::ObserverQueue;
using nbrt::ObserverSlot;
namespace InternalMessages = nbnet::InternalMessages;
using nbnet::MakeMessage;
using nbnet::Service;
using nbnet::ServiceHold;


namespace {
// Delays here are in ticks of 100 nanoseconds: 100,000,000 of them make ten seconds.
constexpr int64_t kLoggedInElsewhereDelay = 100'000'000;  // 10 seconds
// An account's text when its executor connection is lost.
constexpr const char* kExecutorNotConnected = "Executor not connected";
}  // namespace

// Without an application nothing is attached, and without a configuration there is neither a link
// nor a watch, so OutsideLink() then gives null. The attachments are kept in members because they
// stand for the subscriptions made here.
QVFrameWndImpl::QVFrameWndImpl(QVFrameWnd* frame) : frame_(frame) {
  if (Application* app = frame_->App()) {
    configAttachment_ = app->GetConfigService().AttachReturningAttachment(this, {ObserverSet::kAll});
    appAttachment_ = app->Subscribe(this);
    // What stops trading is said where the trader looks, not only in the account's log.
    for (const auto& [name, account] : app->Accounts())
      if (account)
        accountAttachments_.push_back(account->AttachReturningAttachment(this, {AccountMessages::kAccountMessage}));
  }
  if (QVConfig* config = frame->Config()) {
    // The callback holds the frame and tests buildMenuBar on each change, because that hook is
    // empty until the frame's menus have been installed.
    testModeWatch_ = std::make_unique<ConfigValueWatch>(&TestOf(config)->TestMode, [frame] {
      if (frame->buildMenuBar) frame->buildMenuBar();
    });
    // The link has to exist before the watches below, whose callbacks use it without a null test.
    outsideLink_ = std::make_unique<OutsideSymbolLink>(config, frame->Groups());
    if (LinkingOf(config))
      for (ConfigValue* value : std::initializer_list<ConfigValue*>{
               &RightsOf(config)->UserRightsGeneralLink, &LinkingOf(config)->General_Enable,
               &LinkingOf(config)->General_Group, &RightsOf(config)->TradeDeskDelay})
        linkWatches_.push_back(
            std::make_unique<ConfigValueWatch>(value, [this] { outsideLink_->UpdateOutsideLink(); }));
    // The watches report changes only, so the link is brought in line with the present values once
    // by hand.
    outsideLink_->UpdateOutsideLink();
  }
}

// Defaulted here and not in the header, because the unique_ptr members need the complete types of
// the watch and the link, which the header only declares.
QVFrameWndImpl::~QVFrameWndImpl() = default;

// The watches go before the link: a value changing in between would otherwise call
// UpdateOutsideLink through a null pointer. Calling this twice does no harm, as clearing an empty
// vector or pointer does nothing.
void QVFrameWndImpl::ReleaseConfigurationLinks() {
  linkWatches_.clear();
  testModeWatch_.reset();
  outsideLink_.reset();
}

// The configuration service is attached with kAll, so types that mean nothing to the frame arrive
// here too and fall through to the default. Handlers that need more than the base message cast it
// dynamically and drop it when the type number and the class disagree.
void QVFrameWndImpl::HandleMessage(const Message* message) {
  using namespace nbconfig::ConfigMessages;
  switch (message->type) {
    case kRspLogin:
      OnLoginRefused(message);
      break;
    case kRspReconnect2:
      OnReconnectReply(message);
      frame_->RefreshAccountDropdown();  // the accounts' links came with it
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
    case ApplicationMessages::kSelectedAccount:
      // A selection message may carry no account; the frame's choice then stays as it is.
      if (auto* m = dynamic_cast<const ApplicationMessages::MsgSelectedAccount*>(message))
        if (m->account) frame_->SelectAccount(m->account->name);
      break;
    case kMsgFrameTimer:
      if (auto* m = dynamic_cast<const MsgFrameTimer*>(message)) OnFrameTimer(m->payload);
      break;
    case AccountMessages::kAccountMessage:
      OnAccountText(message);
      break;
    case InternalMessages::kConnectionEstablished:
      OnExecutorConnected(message);
      break;
    default:
      break;
  }
}

// As the Messages window words it: the text, a blank and the account's name.
void QVFrameWndImpl::OnAccountText(const Message* message) {
  auto* m = dynamic_cast<const AccountMessages::MsgAccountMessage*>(message);
  if (!m || m->text.empty()) return;
  // The text is shown before the executor is looked at, so a message without an account still
  // reaches the line, just without a name after it.
  frame_->ShowMessage(m->account && !m->account->name.empty() ? m->text + " " + m->account->name : m->text);
  const Service* executor = m->account ? m->account->executor : nullptr;
  if (m->text != kExecutorNotConnected || !executor) return;
  // The line is read back from the frame after ShowMessage, not rebuilt here, so that
  // OnExecutorConnected compares exactly what the frame holds. One record is kept: a second
  // executor's loss replaces the first.
  lostLinkLine_ = {executor, frame_->StandingMessage()};
  // One attachment for each executor is enough, however often its link drops; a second would
  // deliver every connection message twice.
  for (const auto& [service, a] : executorAttachments_)
    if (service == executor) return;
  executorAttachments_.emplace_back(
      executor, m->account->executor->AttachReturningAttachment(this, {InternalMessages::kConnectionEstablished}));
}

// Only the executor whose loss is on record counts; a connection of another one leaves both line
// and record alone.
void QVFrameWndImpl::OnExecutorConnected(const Message* message) {
  auto* m = dynamic_cast<const InternalMessages::MsgConnectionEstablished*>(message);
  if (!m || !lostLinkLine_.service || m->service != lostLinkLine_.service) return;
  // The line is blanked only if it still shows the recorded text, so a newer message survives. The
  // record is dropped in either case, since the link is up again.
  if (frame_->StandingMessage() == lostLinkLine_.line) frame_->SetStandingMessage("");
  lostLinkLine_ = {};
}

void QVFrameWndImpl::OnLoginRefused(const Message* message) {
  auto* m = dynamic_cast<const nbconfig::ConfigMessages::MsgRspLogin*>(message);
  // 'A' is an accepted login; "S" and "E" are status replies, not refusals.
  if (!m || m->status == 'A' || m->status == 'S' || m->status == 'E') return;
  Application* app = frame_->App();
  // Mend: a reply whose status byte is garbage ended the session as logged in elsewhere.
  // Only the configuration server's refusal ('R') ends it; any other status is logged.
  if (m->status != 'R') {
    // Plain char may be signed: without the cast, byte 0xE9 would widen to a negative int and
    // print as 0xFFFFFFE9, which the buffer would cut short. With it the result is "0xE9", four
    // characters and the terminator.
    const auto byte = static_cast<unsigned char>(m->status);
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", byte);
    // A printable byte is also shown as itself: 0x58 gives "Unknown status 0x58 'X': " and the
    // text, while 0x07 gives only "Unknown status 0x07: " and the text.
    if (app)
      app->Log("Login Reply Ignored", "Unknown status " + std::string(code) +
                                          (byte >= 0x20 && byte < 0x7F ? " '" + std::string(1, m->status) + "'" : "") +
                                          ": " + m->text);
    return;
  }
  std::string host = app ? app->GetConfigService().GetHost() : std::string();
  if (app) app->Log("Login Denied Message Received", m->text + " From:" + host);
  EndLoggedInElsewhere("You are logged in elsewhere and will now be disconnected.");
}

// The reply has two readings. With no denials its entries carry new link values; with at least
// one, no value is stored, not even for entries that were not denied, and the session ends.
void QVFrameWndImpl::OnReconnectReply(const Message* message) {
  auto* m = dynamic_cast<const nbconfig::ConfigMessages::MsgRspReconnect2*>(message);
  Application* app = frame_->App();
  if (!m || !app) return;
  if (m->deniedCount == 0) {
    for (const auto& e : m->entries) {
      int32_t value = 0;
      // Parsing takes the leading decimal digits: "15" stores 15, while empty text or a number
      // beyond 32 bits sets an error and the entry is skipped, leaving the old link value.
      auto r = std::from_chars(e.value.data(), e.value.data() + e.value.size(), value);
      if (r.ec != std::errc()) continue;
      // An entry names a link but no account, so every account that lists the link gets the value.
      // One entry can therefore update several accounts.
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
    // Only denied entries are named. Denied links 3 and 8 give "3 " and its name, a comma, then "8
    // " and its name.
    if (e.kind != 'D') continue;
    if (!list.empty()) list += ", ";
    list += std::to_string(e.linkId) + " " + app->FindById(e.linkId);
  }
  app->Log("Login Denied Message Received",
           "Reconnection response from:" + app->GetConfigService().GetHost() + " due to links:" + list);
  EndLoggedInElsewhere("You are logged in elsewhere and will now be disconnected, (" + list + ").");
}

void QVFrameWndImpl::EndLoggedInElsewhere(const std::string& notice) {
  // The services stop first, so they are already told to stop while the notice waits for its
  // answer.
  for (const ServiceHold& s : Service::AllServices()) s->Stop();
  // Whichever comes first ends the program: the trader's OK, or ten seconds, which also
  // take the unanswered notice down. The notice opens from the message loop, not inside this
  // delivery: the thread's strand, the ten seconds with it, runs on in its loop.
  QVFrameWnd* frame = frame_;
  // This timer is armed before the notice is queued, so the end does not depend on the notice ever
  // opening or being answered.
  Post(
      [frame] {
        // Closing the dialogs makes the waiting MessageBox return. The exit flag, tested on both
        // paths, keeps the second one from ending the program again.
        plat::EndModalDialogs();
        if (!frame->ExitFlag()) frame->ExitProgram(QVFrameWnd::kExitLoggedInElsewhere);
      },
      kLoggedInElsewhereDelay);
  plat::PostToMessageLoop([frame, alive = frame->AliveToken(), notice] {
    // The token is tested twice: the frame may go before this runs, and again while MessageBox
    // pumps messages. After the box, the token must come before ExitFlag, which reads the frame.
    if (alive.expired()) return;
    MessageBox(frame->GetSafeHwnd(), notice.c_str(), "Nimbrel", MB_OK);
    if (!alive.expired() && !frame->ExitFlag()) frame->ExitProgram(QVFrameWnd::kExitLoggedInElsewhere);
  });
}

void QVFrameWndImpl::SendLogoutPing() {
  Application* app = frame_->App();
  // A second request while the first is pending means waiting is over. If control comes back from
  // ExitProgram and the service is still connected, the ping is sent again, but neither the busy
  // count nor a timer is added.
  if (pingSent_) {
    if (app) app->Log("Repeated Ping Requests, shutting down now.", "");
    frame_->ExitProgram(QVFrameWnd::kExitRepeatedPing);
  }
  if (app && app->GetConfigService().IsConnected()) {
    app->GetConfigService().Post(MakeMessage<nbconfig::ConfigMessages::MsgReqPing>("LOGOUT"));
    if (pingSent_) return;  // the first ping's count and time-out still stand
    pingSent_ = true;
    {
      std::lock_guard<std::mutex> lock(frame_->QueueMutex());
      // This count holds the end back until AcknowledgeLogout lowers it. pingSent_ records that it
      // was raised, and the queue mutex must be held for both changes.
      frame_->AcquireBusyLocked();
    }
    uint32_t timeoutMs = 60000;
    // The 60,000 ms stand only when there is no configuration or no layout section; otherwise the
    // configured value is taken as it is, in milliseconds.
    if (QVConfig* config = app->CurrentConfig())
      if (QVConfigLayout* layout = LayoutOf(config)) timeoutMs = layout->ExitTimeout.value;
    QVFrameWnd* frame = frame_;
    Post(
        [this, frame] {
          // The time-out is not cancelled by an answer; it still fires and finds the flag set.
          // Otherwise it lowers the count itself before ending, as no reply will.
          if (logoutAcknowledged_) return;
          AcknowledgeLogout();
          frame->ExitProgram(QVFrameWnd::kExitPingTimeout);
        },
        static_cast<int64_t>(timeoutMs) * plat::kTicksPerMs);
    app->Log("Sending Logout Ping", "");
    return;
  }
  QVFrameWnd* frame = frame_;
  // No count was raised on this path, so there is nothing to release; the exit is queued on this
  // observer instead of being called from here.
  Post([frame] { frame->ExitProgram(QVFrameWnd::kExitNoConnection); });
  if (app) app->Log("No config service, exiting without ping", "");
}

void QVFrameWndImpl::AcknowledgeLogout() {
  if (logoutAcknowledged_) return;
  // The flag is set before the count is touched, so of echo, timestamp and time-out the first one
  // releases and the later ones return above.
  logoutAcknowledged_ = true;
  if (!pingSent_) return;  // no count was raised
  std::lock_guard<std::mutex> lock(frame_->QueueMutex());
  frame_->ReleaseBusyLocked();
}

void QVFrameWndImpl::OnPingReply(const Message* message) {
  // Other ping texts are not answers to the logout and must not release the count.
  if (message->text != "LOGOUT") return;
  AcknowledgeLogout();
  Application* app = frame_->App();
  if (app) {
    app->Log("Logout Ping (Ping) Received", "");
    app->GetConfigService().Stop();
  }
  // The restart is asked for before ExitProgram, which begins the end of this process.
  if (restart) frame_->Restart();
  frame_->ExitProgram(QVFrameWnd::kExitPingAnswered);
}

void QVFrameWndImpl::OnLastTimestamp() {
  // An answer like the echo: it releases the ping's count, so the end comes now.
  AcknowledgeLogout();
  if (Application* app = frame_->App()) app->Log("Logout Ping (Last Timestamp) Received", "");
  frame_->ExitProgram(QVFrameWnd::kExitPingAnswered);
}

void QVFrameWndImpl::OnTradingSessionChange() { frame_->ShowNightSession(); }

int32_t QVFrameWndImpl::CountSymbols(const std::vector<std::string>& symbols, bool optionsAndIndexes) {
  int32_t n = 0;
  // The empty test comes before s[0], and an empty key is counted. For "ABC", "!X", ".Y" and ""
  // the result is 2 without options and indexes, 4 with them.
  for (const std::string& s : symbols)
    if (optionsAndIndexes || s.empty() || (s[0] != '!' && s[0] != '.')) ++n;
  return n;
}

// Nothing is returned: the reports arrive later, in no fixed order. Without a quote service, or
// for a map that has gone by then, the report is not called.
void QVFrameWndImpl::GetSubscriptionCount(Report level1, Report level2, Report trades) {
  Application* app = frame_->App();
  ServiceQuote* quotes = app ? app->QuoteService() : nullptr;
  if (!quotes) return;
  std::vector<std::shared_ptr<SubscriptionMap>> maps;
  quotes->GetSubscriptionMaps(maps);
  for (const auto& map : maps) {
    const std::string name = map->GetMapName();
    // Maps with other names get an empty report and are skipped, as are those for which the caller
    // passed none.
    Report report = name == "Level1" ? level1 : name == "Level2_N" ? level2 : name == "Trades" ? trades : Report();
    if (!report) continue;
    const bool all = name == "Level2_N";
    ObserverSlot back = Slot();
    std::shared_ptr<ObserverQueue> backQueue = Queue();
    // The posted work holds the map weakly, so a waiting count does not keep a discarded map
    // alive.
    std::weak_ptr<SubscriptionMap> weak = map;
    // The map's keys are read on the map's own thread; the count comes back here.
    map->Post([weak, all, report, back, backQueue] {
      auto m = weak.lock();
      if (!m) return;
      SubscriptionEntries entries;
      m->CollectSubscriptions(entries);
      std::vector<std::string> symbols;
      symbols.reserve(entries.size());
      for (const auto& [key, entry] : entries) symbols.push_back(key);
      int32_t count = CountSymbols(symbols, all);
      // The slot and queue were taken on the calling side, so this thread never touches the
      // observer itself.
      Observer::PostFunctionTo(backQueue, back, [report, count] { report(count); });
    });
  }
}

void QVFrameWndImpl::OnFrameTimer(int32_t payload) {
  Application* app = frame_->App();
  QVConfig* config = app ? app->CurrentConfig() : nullptr;
  if (!config || (payload != 0 && payload != 1)) return;
  QVConfigSettings& s = *SettingsOf(config);
  auto store = [](ConfigValueLong& value, int32_t count) {
    // Setting a value notifies its watchers, so an unchanged count is held back.
    if (value.value != count) value.Set(count);  // an equal count sends nothing
  };
  auto line = [app](const std::string& label, int64_t count) {
    std::string text = label + ": " + std::to_string(count);
    app->Messages().PostText(text, 0, 0x100000F);
    app->Log("LayoutInit:", text);
  };
  if (payload == 0) {
    // Payload 0 runs once, with log lines, and does not arm the timer; only payload 1 repeats.
    frame_->RefreshAccountDropdown();  // the accounts have had their time to arrive
    line("Windows", static_cast<int64_t>(frame_->Frames().size()));
    GetSubscriptionCount(
        [&s, store, line](int32_t n) {
          line("Equity Level 1 subscriptions", n);
          store(s.Level1Count, n);
        },
        [&s, store, line](int32_t n) {
          line("All Level 2 subscriptions", n);
          store(s.Level2Count, n);
        },
        [&s, store, line](int32_t n) {
          line("Equity Trade subscriptions", n);
          store(s.TradeSymbolsCount, n);
        });
    return;
  }
  GetSubscriptionCount([&s, store](int32_t n) { store(s.Level1Count, n); },
                       [&s, store](int32_t n) { store(s.Level2Count, n); },
                       [&s, store](int32_t n) { store(s.TradeSymbolsCount, n); });
  // The next round is armed after this one has been started, and only if a configuration was found
  // above.
  Post([this] { OnFrameTimer(1); }, kCountPeriod);
}

}  // namespace nbui::frame
