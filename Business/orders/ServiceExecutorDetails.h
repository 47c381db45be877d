#pragma once
// Codec of the executor service: writes the fixed-width request records and reads the
// executor's lines into ExecutorMessages records (layouts in ExecutorWire), logs every
// record (the logon with its password masked, never traced), keeps the connection alive
// with one ping a second and drops it when the executor has been silent for
// kLivenessTimeout. With the test settings "TestMode" and "ManualExecutor" on, its
// transport is the in-process stream and it answers the requests itself.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "Business/orders/ExecutorBook.h"
#include "Business/orders/ExecutorMessages.h"
#include "net/DelimitedServiceDetails.h"
#include "platform/core/Clock.h"

namespace nbrt {
class MTSchedulable;
}  // namespace nbrt

namespace nborders {

class ServiceExecutor;

class ServiceExecutorDetails : public nbnet::CRLFServiceDetails {
 public:
  static constexpr int64_t kKeepAlivePeriod = plat::kTicksPerSecond;
  // Nothing received for this long (five keep-alive periods): the connection is dropped.
  // Mend: without it a half-open link (open at both ends, nothing crossing) held the orders
  // written to it as sent for good; dropped, the reconnect resynchronises them.
  static constexpr int64_t kLivenessTimeout = 5 * kKeepAlivePeriod;
  // A round that comes a whole time-out after the one before comes late: this link's thread
  // (or the whole program) was held, and sent the executor nothing to answer meanwhile.
  static constexpr int64_t kLateRound = kLivenessTimeout;

  explicit ServiceExecutorDetails(ServiceExecutor* service);
  ~ServiceExecutorDetails() override;

  int32_t GetDriverKind() override;
  bool Serialize(const nbrt::Message* message, std::string& out) override;
  bool IsTraceSuppressed(const nbrt::Message* message) override;
  bool AfterSend(const nbrt::Message* message) override;
  nbrt::NBPtr::buffer_ptr parseMessage(const char* data, size_t length) override;
  nbnet::DelimiterSpan FindDelimiter(const char* begin, const char* end) override;
  void OnConnected() override;

  void OnKeepAlive();
  // Logs the short-line error and returns true when the line is shorter than least.
  bool CheckLength(const char* line, size_t length, size_t least);

  // Log entries of the codec (application log, or the debug log for "timeorder").
  using LogSink = std::function<void(const std::string& category, const std::string& text, bool debug)>;
  static void SetLogSink(LogSink sink);

  // Test seams: the steady clock (100-ns ticks), the keep-alive timer and the message memory.
  std::function<int64_t()> steadyNow;
  std::function<void(int64_t delay)> armTimer;
  void SetMessageGroup(std::shared_ptr<nbrt::MemGroup> group) { group_ = std::move(group); }
  bool KeepAliveArmed() const { return keepAliveArmed_.load(); }
  // No keep-alive round runs after this (one already under way on the service's strand may
  // still finish: the owner waits for the strand before the service goes).
  void StopKeepAlive();

  // Multi-link mode: the link and sequence columns of the replies are read.
  bool multiLink = false;

  // The label of the connection's log lines: the trader whose logons it carries (the primary
  // account of the accepted logons), not whichever of the trader's accounts logged on last.
  std::string accountText;
  std::string pingAccount;
  char cancelAtLogoffLetter = 'Y';
  std::unordered_map<std::string, int32_t> accountLinks;
  std::unordered_map<std::string, ExecutorBook> books;

  // The in-process executor's delivery: to the service's observers, as if read.
  void Deliver(nbrt::NBPtr::buffer_ptr message);
  template <class M, class... Args>
  nbrt::NBPtr::buffer_ptr Make(Args&&... args);
  ServiceExecutor* Executor() const { return executor_; }
  int64_t ReceiveTime() const;

 private:
  void ArmKeepAlive();
  void Stamp() { lastReceived_.store(steadyNow(), std::memory_order_relaxed); }
  void PostToService(nbrt::NBPtr::buffer_ptr message);
  nbrt::NBPtr::buffer_ptr ParseLine(std::string_view line);
  nbrt::NBPtr::buffer_ptr ParseReply(std::string_view line, const std::string& word);
  // One reply each; received is the line's arrival, read once by ParseReply.
  nbrt::NBPtr::buffer_ptr ParseCancelEcho(std::string_view line);
  nbrt::NBPtr::buffer_ptr ParseSent(std::string_view line, int64_t received);
  nbrt::NBPtr::buffer_ptr ParseExecuted(std::string_view line, int64_t received);
  nbrt::NBPtr::buffer_ptr ParseCanceled(std::string_view line, int64_t received);
  nbrt::NBPtr::buffer_ptr ParseRejected(std::string_view line, int64_t received);
  nbrt::NBPtr::buffer_ptr ParseCancelRejected(std::string_view line, int64_t received);
  nbrt::NBPtr::buffer_ptr ParseKilled(std::string_view line);
  nbrt::NBPtr::buffer_ptr ParsePing(std::string_view line);
  nbrt::NBPtr::buffer_ptr ParseLogonAccepted(std::string_view line);
  nbrt::NBPtr::buffer_ptr ParseLogonDenied(std::string_view line);
  nbrt::NBPtr::buffer_ptr ParsePending(std::string_view line);
  nbrt::NBPtr::buffer_ptr ParseWriteRequestReject(std::string_view line);
  nbrt::NBPtr::buffer_ptr ParseWriteRequestChange(std::string_view line);
  nbrt::NBPtr::buffer_ptr ParseLogout();
  nbrt::NBPtr::buffer_ptr ParsePosition(std::string_view line);
  nbrt::NBPtr::buffer_ptr ParseBuyingPower(std::string_view line);
  nbrt::NBPtr::buffer_ptr ParseMaxShares(std::string_view line);
  nbrt::NBPtr::buffer_ptr ParseOvernightPosition(std::string_view line, const std::string& word);
  nbrt::NBPtr::buffer_ptr ParseOvernightPL(std::string_view line);
  void Log(const std::string& category, const std::string& text, bool debug = false);
  void ManualExecutor(const nbrt::Message* message);
  int32_t ManualOrderKey(int32_t linkId, int32_t referenceId);
  ExecutorBook* BookOf(const std::string& account);

  ServiceExecutor* executor_;
  std::unique_ptr<nbrt::MTSchedulable> keepAlive_;
  // Set by whichever thread sends a logon or a ping, cleared on the link's strand.
  std::atomic<bool> keepAliveArmed_{false};
  // Stamped by the reading thread, the sending thread (logon) and the side queue (connect).
  std::atomic<int64_t> lastReceived_{0};
  int64_t lastRound_ = 0;  // the link's thread only
  std::shared_ptr<nbrt::MemGroup> group_;
  std::map<std::pair<int32_t, int32_t>, int32_t> manualKeys_;
  int32_t nextManualKey_ = 10000;
};

}  // namespace nborders
