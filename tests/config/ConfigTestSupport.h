#pragma once
// The test thread as the application's main thread, a strand on it, and pumps of its queue.
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "config/ConfigMessages.h"
#include "config/QVConfigMessages.h"
#include "platform/core/ThreadQueue.h"
#include "platform/core/WindowRegistry.h"
#include "runtime/AppRuntime.h"
#include "runtime/Observer.h"
#include "runtime/Strand.h"
#include "runtime/WindowThreadPort.h"
#include "tests/support/QueuePump.h"

namespace cfgtest {

using nbtest::PumpPending;
using nbtest::PumpUntil;

inline nbrt::StrandPtr MainStrand() {
  static std::once_flag once;
  std::call_once(once, [] { nbrt::AppRuntime::AttachMainThread(); });
  return nbrt::Strand::Create(nbrt::AppRuntime::AppPort());
}



// Runs fn on the strand and waits for it.
inline void OnStrand(const nbrt::StrandPtr& strand, std::function<void()> fn) {
  bool done = false;
  strand->Post([&] {
    fn();
    done = true;
  });
  PumpUntil([&] { return done; });
}

// Records the message types it sees and the value sets of change batches.
class Recorder : public nbrt::Observer {
 public:
  explicit Recorder(std::shared_ptr<nbrt::ObserverQueue> q) : nbrt::Observer(std::move(q)) {}
  void HandleMessage(const nbrt::Message* m) override {
    types.push_back(m->type);
    if (auto* v = dynamic_cast<const nbconfig::QVConfigMessages::ValuesChanged*>(m)) batches.push_back(v->values);
    if (auto* c = dynamic_cast<const nbconfig::AppMessages::MsgConfigChange*>(m)) changes.push_back(c->value);
    if (m->type == nbconfig::ConfigMessages::kRspUpdate) ++rows;
    if (auto* r = dynamic_cast<const nbconfig::ConfigMessages::MsgRspRows*>(m)) rows += static_cast<int>(r->RowCount());
    on(m);
  }
  int Count(uint32_t type) const {
    int n = 0;
    for (uint32_t t : types) n += t == type;
    return n;
  }
  std::vector<uint32_t> types;
  std::vector<std::set<nbconfig::ConfigValue*>> batches;
  std::vector<nbconfig::ConfigValue*> changes;
  int rows = 0;  // server rows, whether each came alone or with others of its read
  std::function<void(const nbrt::Message*)> on = [](const nbrt::Message*) {};
};

}  // namespace cfgtest
