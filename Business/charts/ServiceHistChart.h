#pragma once
// The connection to the historical chart server ("HistChart"). Requests and replies are
// '|'-separated text frames ended by '@'; the bars of an "AC" reply are a zlib stream inside
// the frame, checked by an Adler-32 sum (both running sums from 0) written in decimal. The
// codec logs in on every connection, answers the server's heartbeats itself and assembles
// the parts of one request into one chart (2103) for the observers; its only client is the
// chart data cache, which takes request ids from the service's counter.
//
// Extraction runs on the transport's thread (assembly table and inflate buffer are touched
// only there); the request counter is the one field another thread changes.
#include <atomic>
#include <cstdint>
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

class ServiceHistChart;

// The Adler-32 sum of the chart server: both running sums start at 0 (not at 1).
uint32_t ChartAdler32(const unsigned char* data, size_t length);

class ServiceHistChartDetails final : public ServiceDetails {
 public:
  static constexpr uint32_t kReceiveBufferSize = 0x1000000;  // 16 MiB
  // The largest inflated payload taken; a reply announcing more drops the connection.
  static constexpr uint32_t kMaxUncompressed = 0x4000000;  // 64 MiB

  explicit ServiceHistChartDetails(ServiceHistChart* service);

  uint32_t GetBufferSize() override { return kReceiveBufferSize; }
  int32_t GetTraceLimit() override { return -1; }
  int32_t GetDriverKind() override { return 0; }
  void OnConnected() override;
  // On the transport's thread: a reply cut by the disconnect must not merge with the
  // request sent again under the same id.
  void OnDisconnecting() override;
  bool Serialize(const Message* message, std::string& out) override;
  Extracted ExtractMessage(const char* begin, const char* end) override;
  std::string MessageToText(std::string_view bytes) override { return DisplayText(bytes); }
  bool IsTraceSuppressed(const Message* message) override {
    return message && message->type == HistChartMessages::kReqLogin;
  }

  // A received frame for the received-message notice: "AC" frames as hex and characters.
  static std::string DisplayText(std::string_view frame);
  // The wire form of an outgoing message; false (nothing to send) for any other message.
  static bool WriteFrame(const Message* message, std::string& out);

  // Requests being assembled (transport thread; tests read it there or when idle).
  size_t AssemblyCount() const { return assembly_.size(); }

 private:
  Extracted ExtractCompressed(const char* begin, const char* end);
  // Reads the bar data of a reply into its chart, then finishes or keeps the chart.
  NBPtr::buffer_ptr Assemble(const HistChartMessages::MsgReqHistChartBase& reply);
  NBPtr::buffer_ptr ErrorReply(int32_t requestId, std::string name, std::string frameText);
  void LogParseError(const char* what, const char* begin, const char* end);

  ServiceHistChart* chartService_;
  std::unordered_map<int32_t, NBPtr::buffer_ptr> assembly_;
};

class ServiceHistChart final : public Service {
 public:
  explicit ServiceHistChart(StrandPtr strand);
  ~ServiceHistChart() override;

  std::shared_ptr<ServiceDetails> CreateDetails() override;
  ServiceHistChartDetails& Details() { return static_cast<ServiceHistChartDetails&>(*EnsureDetails()); }

  // The account name and program version the login carries.
  void SetLoginIdentity(std::string accountName, std::string version);
  std::pair<std::string, std::string> LoginIdentity();

  // The next request id (the first is 1); any thread.
  uint32_t NextRequestId() { return static_cast<uint32_t>(requestCounter_.fetch_add(1) + 1); }
  // Posts a message to the service, which sends it while connected (and drops it otherwise).
  void Send(NBPtr::buffer_ptr message);

  // Reused for every compressed reply; only grows (transport thread).
  std::vector<char>& InflateBuffer() { return inflate_; }

 private:
  std::atomic<int32_t> requestCounter_{0};
  std::vector<char> inflate_;
  std::mutex identityMutex_;
  std::string accountName_, version_;
};
