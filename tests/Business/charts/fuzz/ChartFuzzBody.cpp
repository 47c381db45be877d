/*
 * Runs arbitrary bytes through one chart codec that lives as long as the process, so whatever it
 * keeps between calls has to be cleared on purpose. Requests are serialized first, since replies
 * are assembled for requests sent. Then the stream is framed and parsed, OnDisconnecting drops
 * partial replies and the thread's message queue is emptied. ChartStreamLoss uses the same steps
 * to compare one known reply as read before and after a stream.
 */
#include "fuzz/ChartFuzzBody.h"

#include <memory>
#include <string>

#include "Business/charts/HistChartMessages.h"
#include "Business/charts/ServiceHistChart.h"
#include "net/MessageFraming.h"
#include "platform/core/ThreadQueue.h"
#include "platform/core/WindowRegistry.h"
#include "runtime/AppRuntime.h"
#include "runtime/Strand.h"
#include "runtime/PooledMessage.h"
#include "runtime/WindowThreadPort.h"
#include "sim/HistChartServer.h"
#include "tests/net/fuzz/FrameAndParse.h"

using plat::MSG;

using nbrt::Strand;
using nbrt::AppRuntime;

namespace HistChartMessages = nbcharts::HistChartMessages;
using nbcharts::ServiceHistChart;
using nbcharts::ServiceHistChartDetails;

namespace {

ServiceHistChart& FuzzService() {
  // The initializer runs once, on the first call; the main thread is attached before the strand is
  // created on the app port.
  static ServiceHistChart* service = [] {
    AppRuntime::AttachMainThread();
    return new ServiceHistChart(Strand::Create(AppRuntime::AppPort()));  // lives for the process
  }();
  return *service;
}

void Ask(ServiceHistChartDetails& details, uint32_t id) {
  HistChartMessages::MsgReqHistChart request;
  request.symbols = {"ABC"};
  request.requestId = id;
  request.periodLetter = '1';
  request.barCount = 10;
  std::string frame;
  // The frame itself is dropped: the call is made so that the codec knows the request.
  details.Serialize(&request, frame);
}

// The messages a stream made, each as a line of what it carries.
std::string Read(ServiceHistChartDetails& details, const std::string& stream) {
  std::string seen;
  nbnet::ExtractMessages(details, stream.data(), stream.data() + stream.size(),
                         [&](std::string_view, const nbrt::NBPtr::buffer_ptr& message) {
                           if (!message) return;
                           const nbrt::Message* m = nbrt::Message::FromItem(message.get());
                           seen += std::to_string(m->type) + " " + std::to_string(m->key) + " " + m->text;
                           if (auto* r = dynamic_cast<const HistChartMessages::MsgReqHistChartBase*>(m))
                             seen += " " + std::to_string(r->requestId) + " " + std::to_string(r->partsLeft) + " " +
                                     r->frameText;
                           seen += "\n";
                         });
  return seen;
}

}  // namespace

int FuzzChartCodecOnce(const uint8_t* data, size_t size) {
  ServiceHistChart& service = FuzzService();
  ServiceHistChartDetails& details = service.Details();
  const std::string stream(reinterpret_cast<const char*>(data), size);
  // Replies are assembled for requests sent: requests 0 to 15 are.
  for (uint32_t id = 0; id < 16; ++id) Ask(details, id);
  const int made = nbfuzz::FrameAndParse(details, stream);
  details.OnDisconnecting();  // the next input starts without parts of this one
  // Heartbeat answers posted to the service.
  MSG msg;
  while (PeekMessage(&msg, PM_REMOVE)) DispatchMessage(&msg);
  return made;
}

std::string ChartStreamLoss(const uint8_t* data, size_t size) {
  ServiceHistChart& service = FuzzService();
  ServiceHistChartDetails& details = service.Details();
  std::vector<nbsim::HistChartServer::Bar> bars = {{19740, 570, 1, 2, 0.5, 1.5, 100},
                                                   {19740, 571, 1.5, 2, 1, 1.75, 50}};
  const std::string reply = nbsim::HistChartServer::Payload(40, "ABC", "ABC", bars, 0, 2);
  details.OnDisconnecting();
  // Request 40 is outside the 0 to 15 asked for the stream below, so it is a request of its own.
  Ask(details, 40);
  const std::string fresh = Read(details, reply);
  details.OnDisconnecting();
  for (uint32_t id = 0; id < 16; ++id) Ask(details, id);
  nbfuzz::FrameAndParse(details, std::string(reinterpret_cast<const char*>(data), size));
  // OnDisconnecting is not called before this request: it would clear what the stream left behind,
  // which is what the second reading is meant to meet.
  Ask(details, 40);
  const std::string after = Read(details, reply);
  details.OnDisconnecting();
  MSG msg;
  while (PeekMessage(&msg, PM_REMOVE)) DispatchMessage(&msg);
  // Tested first, because two empty readings would compare equal and pass as no loss.
  if (fresh.empty()) return "the reply is not read on a fresh connection";
  if (after != fresh) return "the reply after the stream was read otherwise: " + after.substr(0, 200);
  return {};
}
