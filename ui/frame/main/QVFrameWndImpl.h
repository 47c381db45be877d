#pragma once
// The main frame's observer: the configuration server's answers that concern the frame
// (refused logins and links, the logout ping's replies), the application's notices, the
// accounts' texts (refused orders, a refused executor logon, a lost executor) on the message
// line, and the logout ping that ends every orderly shutdown.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Observable.h"
#include "runtime/Message.h"
#include "runtime/Observer.h"

namespace nbconfig { class ConfigValueWatch; }
namespace nbnet {
class Service;
}  // namespace nbnet

namespace nbui::frame {

class OutsideSymbolLink;
class QVFrameWnd;

// The frame observer's timer message: payload 0 reports the restored layout, 1 the
// periodic subscription count.
struct MsgFrameTimer : nbrt::Message {
  explicit MsgFrameTimer(int32_t p) : nbrt::Message(7702), payload(p) {}
  int32_t payload;
};

class QVFrameWndImpl : public nbrt::Observer {
 public:
  static constexpr uint32_t kMsgFrameTimer = 7702;

  explicit QVFrameWndImpl(QVFrameWnd* frame);
  ~QVFrameWndImpl() override;

  void HandleMessage(const nbrt::Message* message) override;
  std::string GetName() const override { return "QVFrameWndImpl"; }

  // Sends "LOGOUT" to the configuration server and holds the end back until it is answered
  // or "ExitTimeout" passes; without a connection the program ends at once (code 3).
  void SendLogoutPing();

  // Counts the quote service's Level1, Level2_N and Trades subscriptions, each on its map's
  // thread; each report is called back on this observer's thread.
  using Report = std::function<void(int32_t count)>;
  void GetSubscriptionCount(Report level1, Report level2, Report trades);
  // Symbols counted in a map: options ("!") and indexes (".") only where they count.
  static int32_t CountSymbols(const std::vector<std::string>& symbols, bool optionsAndIndexes);
  void OnFrameTimer(int32_t payload);
  static constexpr int64_t kCountPeriod = 4'200'000'000;  // 420 seconds

  // The symbol link to outside programs, carried while a configuration is current.
  OutsideSymbolLink* OutsideLink() const { return outsideLink_.get(); }
  // The frame is going: the link leaves its window group and the watches leave the
  // configuration now, not when the queue gets to delete this observer (by then the
  // configuration may be gone, and the group would still type its symbols through the link).
  void ReleaseConfigurationLinks();
  bool PingSent() const { return pingSent_; }
  bool LogoutAcknowledged() const { return logoutAcknowledged_; }
  bool terminating = false;  // set by the first TerminateNB
  bool windowsClosedForExit = false;  // the stop closed the windows: the stored layout stands
  bool restart = false;      // set by the shutdown continuation for "Restarting"

 private:
  void OnLoginRefused(const nbrt::Message* message);
  void OnReconnectReply(const nbrt::Message* message);
  void OnPingReply(const nbrt::Message* message);
  void OnLastTimestamp();
  void OnTradingSessionChange();
  void OnAccountText(const nbrt::Message* message);
  void OnExecutorConnected(const nbrt::Message* message);
  // Stops the services, arms the 10-second fallback, shows the notice, ends with code 7.
  void EndLoggedInElsewhere(const std::string& notice);
  // Releases the ping's busy count once (the reply or the time-out, whichever comes first).
  void AcknowledgeLogout();

  QVFrameWnd* frame_;
  // "TestMode" changes rebuild the menu bar.
  std::unique_ptr<nbconfig::ConfigValueWatch> testModeWatch_;
  // The link follows the link right, "General_Enable", "General_Group" and "TradeDeskDelay".
  std::unique_ptr<OutsideSymbolLink> outsideLink_;
  std::vector<std::unique_ptr<nbconfig::ConfigValueWatch>> linkWatches_;
  nbrt::attachment configAttachment_;
  nbrt::attachment appAttachment_;
  std::vector<nbrt::attachment> accountAttachments_;
  // The line a lost executor link put up, taken down when that link connects again (unless
  // another text has replaced it meanwhile); the links' services are watched for that.
  struct LostLinkLine {
    const nbnet::Service* service = nullptr;
    std::string line;
  };
  LostLinkLine lostLinkLine_;
  std::vector<std::pair<const nbnet::Service*, nbrt::attachment>> executorAttachments_;
  bool pingSent_ = false;
  bool logoutAcknowledged_ = false;
};

}  // namespace nbui::frame
