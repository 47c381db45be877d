/*
 * Passes log lines to one replaceable sink, held by shared pointer under a mutex.
 */
#include "net/NetLog.h"

#include <memory>
#include <mutex>

namespace nbnet {

namespace {
std::mutex g_mutex;
std::shared_ptr<NetLogSink> g_sink;
}  // namespace

void SetNetLogSink(NetLogSink sink) {
  auto p = sink ? std::make_shared<NetLogSink>(std::move(sink)) : nullptr;
  std::lock_guard<std::mutex> lock(g_mutex);
  g_sink = std::move(p);
}

void NetLog(std::string_view category, std::string_view text, bool debug) {
  std::shared_ptr<NetLogSink> sink;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    sink = g_sink;
  }
  // Called outside the lock, so a sink may itself log or install another; the local pointer keeps
  // it alive meanwhile.
  if (sink) (*sink)(category, text, debug);
}

}  // namespace nbnet
