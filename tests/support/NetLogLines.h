/*
 * Installs a sink in the network log on construction and removes it on destruction; the sink and
 * Count share one mutex, so counting may overlap with logging from another thread.
 */
#pragma once
// Collects the network layer's log lines ("category<separator>text") while it lives.
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "net/NetLog.h"

namespace nbtest {

class NetLogLines {
 public:
  explicit NetLogLines(std::string separator = "|") : separator_(std::move(separator)) {
    nbnet::SetNetLogSink([this](std::string_view c, std::string_view t, bool) {
      std::lock_guard<std::mutex> lock(mutex_);
      lines.push_back(std::string(c) + separator_ + std::string(t));
    });
  }
  // The sink captured this object, so it is removed before the members it writes to are destroyed.
  ~NetLogLines() { nbnet::SetNetLogSink(nullptr); }
  NetLogLines(const NetLogLines&) = delete;
  NetLogLines& operator=(const NetLogLines&) = delete;

  // Lines holding the text.
  size_t Count(std::string_view part) {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t n = 0;
    // A line counts once, however often it holds the part.
    for (const auto& l : lines) n += l.find(part) != std::string::npos;
    return n;
  }

  std::vector<std::string> lines;

 private:
  std::string separator_;
  std::mutex mutex_;
};

}  // namespace nbtest
