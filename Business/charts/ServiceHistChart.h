#pragma once
// The connection to the historical chart server ("HistChart"). Requests and replies are
// '|'-separated text frames ended by '@'; the bars of an "AC" reply are a zlib stream inside
// the frame, checked by an Adler-32 sum (both running sums from 0) written in decimal. The
// codec logs in on every connection, answers the server's heartbeats itself and assembles
// the parts of one request into one chart (2103) for the observers; its only client is the
// chart data cache, which takes request ids from the service's counter.
//
// Only requests the codec sent are assembled, each within bounds its own bar count sets
// (bars, and inflated bytes over all its parts); a reply past them, or one whose parts stop
// coming, is answered with the error reply, and a reply to no pending request is dropped.
//
// Extraction runs on the transport's thread, requests are written on the service's strand
// and stalled replies are looked for there too: the pending requests and the assembly table
// are kept under one lock. The inflate buffer is the transport thread's alone.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Business/charts/ChartBars.h"
#include "Business/charts/HistChartMessages.h"
#include "net/ServiceDetails.h"
#include "net/Service.h"
#include "platform/core/Clock.h"

namespace nbrt {
class MTRecurring;
}  // namespace nbrt

namespace nbcharts {

class ServiceHistChart;

// The Adler-32 sum of the chart server: both running sums start at 0 (not at 1).
uint32_t ChartAdler32(const unsigned char* data, size_t length);

class ServiceHistChartDetails final : public nbnet::ServiceDetails {
 public:
  static constexpr uint32_t kReceiveBufferSize = 0x1000000;  // 16 MiB
  // The largest inflated payload taken; a reply announcing more drops the connection.
  static constexpr uint32_t kMaxUncompressed = 0x4000000;  // 64 MiB

  // The most bars one request may bring, whatever its count; bars a unit of each period
  // may have (a day of minute bars: 1440; one bar a day, week or month otherwise), and the
  // inflated bytes a bar may take.
  static constexpr size_t kMostBars = size_t{1} << 21;
  static constexpr size_t kMinuteBarsPerUnit = 1440;
  static constexpr uint64_t kInflatedBytesPerBar = 256;
  // A reply whose next part does not come within this is answered as an error (100-ns ticks).
  static constexpr int64_t kPartTimeout = 60 * plat::kTicksPerSecond;
  static constexpr int64_t kStallCheckPeriod = 5 * plat::kTicksPerSecond;
  // Replies to no pending request are logged once in this at most; the stall check says how
  // many more were dropped.
  static constexpr int64_t kUnaskedLinePeriod = plat::kTicksPerSecond;

  explicit ServiceHistChartDetails(ServiceHistChart* service);
  ~ServiceHistChartDetails() override;

  uint32_t GetBufferSize() override { return kReceiveBufferSize; }
  int32_t GetTraceLimit() override { return -1; }
  int32_t GetDriverKind() override { return 0; }
  void OnConnected() override;
  // On the transport's thread: a reply cut by the disconnect must not merge with the
  // request sent again under the same id.
  void OnDisconnecting() override;
  bool Serialize(const nbrt::Message* message, std::string& out) override;
  Extracted ExtractMessage(const char* begin, const char* end) override;
  std::string MessageToText(std::string_view bytes) override { return DisplayText(bytes); }
  bool IsTraceSuppressed(const nbrt::Message* message) override {
    return message && message->type == HistChartMessages::kReqLogin;
  }

  // A received frame for the received-message notice: "AC" frames as hex and characters.
  static std::string DisplayText(std::string_view frame);
  // The wire form of an outgoing message; false (nothing to send) for any other message.
  static bool WriteFrame(const nbrt::Message* message, std::string& out);

  // Requests being assembled, and requests sent and not answered in full.
  size_t AssemblyCount() const;
  size_t PendingCount() const;
  // Answers every reply whose last part came more than kPartTimeout ago with the error
  // reply, to the observers; the service's strand runs it every kStallCheckPeriod. A frame
  // begun more than kPartTimeout ago and still not all in holds every reply behind it: its
  // request is answered so and the connection is dropped.
  void ExpireStalledReplies();
  // When the frame at the head of the received bytes was first seen unfinished (0: none).
  int64_t UnfinishedFrameSince() const;
  // The clock of the part times (tests replace it).
  std::function<int64_t()> steadyNow;

 private:
  // What the codec knows of a request it sent.
  struct Pending {
    size_t mostBars = 0;
    uint64_t mostInflated = 0;
    uint64_t inflated = 0;
    int64_t lastPart = 0;  // 0 until its first part came
  };
  Extracted ExtractCompressed(const char* begin, const char* end);
  // Reads the bar data of a reply into its chart, then finishes or keeps the chart; the
  // lock is held.
  nbrt::NBPtr::buffer_ptr Assemble(const HistChartMessages::MsgReqHistChartBase& reply, Pending& pending);
  // The error reply for a request, which is no longer pending; the lock is held.
  nbrt::NBPtr::buffer_ptr ErrorReply(int32_t requestId, std::string name, std::string frameText);
  // The pending request of a reply, or null (logged) when it is not one; the lock is held.
  Pending* PendingFor(int32_t requestId, const char* tag);
  void LogParseError(const char* what, const char* begin, const char* end);
  // The frame at the head is not all in (its request id, or -1 when not yet read), or it
  // was taken; the lock is not held.
  void MarkUnfinished(int32_t requestId);
  void MarkTaken();

  ServiceHistChart* chartService_;
  mutable std::mutex mutex_;
  std::unordered_map<int32_t, Pending> pending_;
  std::unordered_map<int32_t, nbrt::NBPtr::buffer_ptr> assembly_;
  std::unique_ptr<nbrt::MTRecurring> stallCheck_;
  int64_t unfinishedSince_ = 0;  // under the lock
  int32_t unfinishedId_ = -1;
  int64_t unaskedLineAt_ = 0;  // under the lock
  uint64_t unaskedUnsaid_ = 0;
};

class ServiceHistChart final : public nbnet::Service, public nbcommon::nb_adt::algebra_case<nbnet::Service, ServiceHistChart> {
 public:
  explicit ServiceHistChart(nbrt::StrandPtr strand);
  ~ServiceHistChart() override;

  std::shared_ptr<nbnet::ServiceDetails> CreateDetails() override;
  ServiceHistChartDetails& Details() { return static_cast<ServiceHistChartDetails&>(*EnsureDetails()); }

  // The account name and program version the login carries.
  void SetLoginIdentity(std::string accountName, std::string version);
  std::pair<std::string, std::string> LoginIdentity();

  // The next request id (the first is 1); any thread.
  uint32_t NextRequestId() { return static_cast<uint32_t>(requestCounter_.fetch_add(1) + 1); }
  // Posts a message to the service, which sends it while connected (and drops it otherwise).
  void Send(nbrt::NBPtr::buffer_ptr message);

  // Reused for every compressed reply; only grows (transport thread).
  std::vector<char>& InflateBuffer() { return inflate_; }

 private:
  std::atomic<int32_t> requestCounter_{0};
  std::vector<char> inflate_;
  std::mutex identityMutex_;
  std::string accountName_, version_;
};

}  // namespace nbcharts
