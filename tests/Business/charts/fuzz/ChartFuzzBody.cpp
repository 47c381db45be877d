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
#include "runtime/WindowThreadPort.h"
#include "tests/net/fuzz/FrameAndParse.h"

using plat::MSG;

using nbrt::Strand;
using nbrt::AppRuntime;

namespace HistChartMessages = nbcharts::HistChartMessages;
using nbcharts::ServiceHistChart;
using nbcharts::ServiceHistChartDetails;

namespace {

ServiceHistChart& FuzzService() {
  static ServiceHistChart* service = [] {
    AppRuntime::AttachMainThread();
    return new ServiceHistChart(Strand::Create(AppRuntime::AppPort()));  // lives for the process
  }();
  return *service;
}

}  // namespace

int FuzzChartCodecOnce(const uint8_t* data, size_t size) {
  ServiceHistChart& service = FuzzService();
  ServiceHistChartDetails& details = service.Details();
  const std::string stream(reinterpret_cast<const char*>(data), size);
  // Replies are assembled for requests sent: requests 0 to 15 are.
  for (uint32_t id = 0; id < 16; ++id) {
    HistChartMessages::MsgReqHistChart request;
    request.symbols = {"ABC"};
    request.requestId = id;
    request.periodLetter = '1';
    request.barCount = 10;
    std::string frame;
    details.Serialize(&request, frame);
  }
  const int made = nbfuzz::FrameAndParse(details, stream);
  details.OnDisconnecting();  // the next input starts without parts of this one
  // Heartbeat answers posted to the service.
  MSG msg;
  while (PeekMessage(&msg, PM_REMOVE)) DispatchMessage(&msg);
  return made;
}
