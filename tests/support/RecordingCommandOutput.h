#pragma once
// A command output for tests and benchmarks, handed to a command manager where the session's
// would be: each log line goes to log and each message line to post while they are set, else
// to the output it passes on to (none: dropped).
#include <cstdint>
#include <functional>
#include <string>

#include "commands/Command.h"

namespace nbtest {

class RecordingCommandOutput final : public nbcommands::CommandOutput {
 public:
  RecordingCommandOutput() = default;
  explicit RecordingCommandOutput(nbcommands::CommandOutput* passOn) : passOn_(passOn) {}
  RecordingCommandOutput(const RecordingCommandOutput&) = delete;
  RecordingCommandOutput& operator=(const RecordingCommandOutput&) = delete;

  std::function<void(const std::string& category, const std::string& text)> log;
  std::function<void(const std::string& text, int category, uint32_t colour)> post;

  void Log(const std::string& category, const std::string& text) override {
    if (log)
      log(category, text);
    else if (passOn_)
      passOn_->Log(category, text);
  }
  void Post(const std::string& text, int category, uint32_t colour) override {
    if (post)
      post(text, category, colour);
    else if (passOn_)
      passOn_->Post(text, category, colour);
  }
  // Both functions unset again.
  void Reset() {
    log = nullptr;
    post = nullptr;
  }

 private:
  nbcommands::CommandOutput* passOn_ = nullptr;
};

}  // namespace nbtest
