/*
 * Runs the executor service under test on the test's own thread. Post queues a request on the
 * service's strand and the service takes it there; its answers queue for the recorder, so a test
 * sees them only after pumping. SetUp opens the strands first because the recorder and the service
 * are both built on them. TearDown goes the other way and also resets the shared order settings,
 * so one test's settings do not reach the next.
 */
#pragma once
// A runtime on the test thread, an executor service on it, the codec's log lines and a
// recorder of the messages its observers receive.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Business/orders/ExecutorMessages.h"
#include "Business/orders/OrderSettings.h"
#include "Business/orders/ServiceExecutor.h"
#include "Business/orders/ServiceExecutorDetails.h"
#include "net/InternalMessages.h"
#include "net/NetEnvironment.h"
#include "runtime/AppRuntime.h"
#include "runtime/ObserverSet.h"
#include "runtime/Strand.h"
#include "runtime/WindowThreadPort.h"
#include "tests/support/QueuePump.h"
#include "tests/support/MessageRecorder.h"
#include "tests/net/ServiceStrands.h"

namespace ordertest {

using nbtest::PumpPending;
using nbtest::PumpUntil;

class Recorder : public nbtest::MessageRecorder {
 public:
  explicit Recorder(std::shared_ptr<nbrt::ObserverQueue> q) : MessageRecorder(std::move(q), "ExecutorRecorder") {}
};

// The sink captures this, so the destructor must unset it. The fixture declares its LogLines
// first, which makes it outlive the service and catch lines logged during shutdown.
struct LogLines {
  LogLines() {
    nborders::ServiceExecutorDetails::SetLogSink([this](const std::string& c, const std::string& t, bool) {
      std::lock_guard<std::mutex> lock(mutex);
      lines.push_back(c + "|" + t);
    });
  }
  ~LogLines() { nborders::ServiceExecutorDetails::SetLogSink(nullptr); }
  int Count(const std::string& part) {
    std::lock_guard<std::mutex> lock(mutex);
    int n = 0;
    // Adds one per matching line, however often the text occurs in that line.
    for (auto& l : lines) n += l.find(part) != std::string::npos;
    return n;
  }
  std::string All() {
    std::lock_guard<std::mutex> lock(mutex);
    std::string s;
    for (auto& l : lines) s += l + "\n";
    return s;
  }
  std::mutex mutex;
  std::vector<std::string> lines;
};

class ExecutorFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    nettest::OpenServiceStrands(strand_, side_);
    recorder_ = std::make_unique<Recorder>(strand_->Queue());
    service_ = std::make_unique<nborders::ServiceExecutor>(strand_);
    service_->Attach(recorder_.get(), {nbrt::ObserverSet::kAll});
    details_ = &service_->Details();
    details_->multiLink = false;
  }
  void TearDown() override {
    // The service holds a raw pointer to the recorder, so it has to be gone before the recorder is
    // destroyed.
    nettest::StopAndRelease(service_);
    recorder_.reset();
    nbnet::Net().sideQueue.reset();
    nborders::OrderSettings::Instance().Reset();
  }
  template <class M>
  M* Edit(const nbrt::NBPtr::buffer_ptr& p) {
    return const_cast<M*>(static_cast<const M*>(nbnet::MessageOf(p)));
  }
  // Sends through the service's strand, as an account posting to it would.
  void Post(nbrt::NBPtr::buffer_ptr m) {
    // The closure keeps a raw service pointer, so it must run before TearDown releases the
    // service.
    nborders::ServiceExecutor* s = service_.get();
    strand_->Post([s, m] { s->SendIfConnected(nbnet::MessageOf(m)); });
  }

  LogLines log_;
  nbrt::StrandPtr strand_, side_;
  std::unique_ptr<Recorder> recorder_;
  std::unique_ptr<nborders::ServiceExecutor> service_;
  nborders::ServiceExecutorDetails* details_ = nullptr;
};

}  // namespace ordertest
