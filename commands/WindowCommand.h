#pragma once
// A command that opens, focuses or reaches a window: it runs its action while it is active
// (made with an action). Stored window commands come back without an action and do nothing
// until their window registers them again.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "commands/Command.h"

namespace nbcommands {

class QVConfigCommands;

class WindowCommand : public Command {
 public:
  WindowCommand() = default;
  explicit WindowCommand(std::string name) { SetName(std::move(name)); }
  WindowCommand(std::string name, std::function<void()> action) : action_(std::move(action)), active_(bool(action_)) {
    SetName(std::move(name));
  }
  std::shared_ptr<Command> Clone() const override { return CloneOf(*this); }
  ExecutedPtr DoExecute(CommandEnvironment&) override;
  std::string GetType() const override { return "WIND"; }
  // The name, then a space and the argument text when there is one.
  std::string GetDescription() const override;
  // Stores the argument text (the window's title for focus commands).
  void SetDescription(std::string_view text) override { argument_ = text; }
  const std::string& ArgumentText() const { return argument_; }

  bool IsActive() const { return active_; }
  void SetActive(bool active) { active_ = active; }

  // Group 0 window commands ("TopSymbol"), 1 focus commands ("FocusWnd"): the group word and
  // the smallest number from 1 up that the group's command table lacks; any other group
  // "WndCommand" as it stands.
  static std::string MakeUniqueName(QVConfigCommands& section, int group);
  // Group 0 into "WindowCommands", 1 into "WindowAccessCmds", announcing the change (7807) to
  // the configuration's observers; any other group is not stored.
  static void Register(QVConfigCommands& section, int group, const std::shared_ptr<WindowCommand>& command);
  // Removes the name from either table; announces the change when it was there.
  static bool Unregister(QVConfigCommands& section, const std::string& name);

 private:
  std::function<void()> action_;
  bool active_ = false;
  std::string argument_;
};

}  // namespace nbcommands
