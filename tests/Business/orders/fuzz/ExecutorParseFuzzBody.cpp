#include "fuzz/ExecutorParseFuzzBody.h"

#include <memory>
#include <string_view>

#include "Business/orders/ExecutorMessages.h"
#include "Business/orders/ExecutorWire.h"
#include "Business/orders/ServiceExecutor.h"
#include "Business/orders/ServiceExecutorDetails.h"
#include "runtime/AppRuntime.h"
#include "runtime/Strand.h"
#include "runtime/WindowThreadPort.h"
#include "tests/support/QueuePump.h"

using nborders::ServiceExecutor;
using nborders::ServiceExecutorDetails;
namespace ExecutorMessages = nborders::ExecutorMessages;
namespace ExecutorWire = nborders::ExecutorWire;

using nbrt::Strand;
using nbrt::StrandPtr;
using nbrt::AppRuntime;

namespace {

struct Codec {
  Codec() {
    if (!AppRuntime::AppPort()) AppRuntime::AttachMainThread();
    strand = Strand::Create(AppRuntime::AppPort());
    service = std::make_unique<ServiceExecutor>(strand);
    details = &service->Details();
    details->armTimer = [](int64_t) {};
  }
  StrandPtr strand;
  std::unique_ptr<ServiceExecutor> service;
  ServiceExecutorDetails* details;
};

}  // namespace

void FuzzExecutorParseOnce(const uint8_t* data, size_t size) {
  static Codec* codec = new Codec();
  ServiceExecutorDetails::SetLogSink([](const std::string&, const std::string&, bool) {});
  if (size == 0) return;
  codec->details->multiLink = data[0] & 1;
  const char* p = reinterpret_cast<const char*>(data + 1);
  const char* end = reinterpret_cast<const char*>(data + size);
  while (p < end) {
    auto span = codec->details->FindDelimiter(p, end);
    const char* lineEnd = span.delimiter == span.next ? end : span.delimiter;
    codec->details->parseMessage(p, static_cast<size_t>(lineEnd - p));
    ExecutorMessages::MsgReqCreateOrder order("FUZZ");
    ExecutorWire::ReadCreateOrder(std::string_view(p, static_cast<size_t>(lineEnd - p)), order);
    if (span.delimiter == span.next) break;
    p = span.next;
  }
  nbtest::PumpPending();  // the answers to 'Q' pings
  ServiceExecutorDetails::SetLogSink(nullptr);
}
