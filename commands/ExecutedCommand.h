#pragma once
// The result of a command run: the description of the command, the results of its follow-up
// steps, the error text, the lines for the messages window and the lines for the log.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nbcommands {

class ExecutedCommand {
 public:
  virtual ~ExecutedCommand() = default;
  // Empty for a success.
  virtual std::string GetErrorText() const { return {}; }
  // One line, the error text (so a plain success gives one empty line).
  virtual std::vector<std::string> GetMessages() const { return {GetErrorText()}; }
  virtual std::vector<std::string> GetLogLines() const { return GetMessages(); }

  std::string description;
  std::vector<std::shared_ptr<ExecutedCommand>> children;
};
using ExecutedPtr = std::shared_ptr<ExecutedCommand>;

// A result carrying one text as its error.
class ExecutedCommandSimple : public ExecutedCommand {
 public:
  explicit ExecutedCommandSimple(std::string_view t) : text(t) {}
  std::string GetErrorText() const override { return text; }
  std::string text;
};

// The permission check's refusal.
class NoPermissionError : public ExecutedCommand {
 public:
  std::string GetErrorText() const override { return "Cannot Executed " + description + ", Lacking Permissions"; }
};

// The null command's result: nothing to show.
class ExecutedNull : public ExecutedCommand {};

}  // namespace nbcommands
