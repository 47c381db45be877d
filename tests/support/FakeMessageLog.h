#pragma once
// A message log for tests, handed where the session's would be (WindowContext::WithMessageLog,
// a row's or a command's session): keeps every line posted to it, from any thread, oldest first.
#include <cstdint>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "Business/alerts/MessageLog.h"

namespace nbtest {

class FakeMessageLog final : public nbalerts::MessageLog {
 public:
  using Line = std::tuple<std::string, int, uint32_t>;  // text, category, colour

  void PostText(std::string text, int category, uint32_t colour) override {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.emplace_back(std::move(text), category, colour);
  }
  std::vector<Line> Lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const Line& line : Lines()) out.push_back(std::get<0>(line));
    return out;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
};

}  // namespace nbtest
