/*
 * Sends a numbered window command to the window its listener code picks and reports whether there
 * was a target. Most targets outside the run's own group are reached through one process-wide set
 * of hooks, which must be filled before a command runs; an unset hook ends in NoTargetError.
 */
#include "commands/CommandWMessage.h"

#include <algorithm>
#include <array>

#include "commands/CommandTrading.h"

using nbui::frame::GroupMemberWindow;

namespace nbcommands {
namespace {
// Single numbers kept out of the trace, in addition to the range 30011 to 30021 that
// IsTracedMessage tests first.
constexpr std::array<uint32_t, 13> kUntracedMessages = {30065, 30249, 30278, 30341, 30342, 30425, 30426,
                                                        30449, 30450, 30638, 30639, 31681, 31682};
}  // namespace

// Created on first use with all hooks empty; callers share this one object by reference, so an
// installed hook takes effect for later runs.
WindowMessageHooks& WindowMessageHooks::Instance() {
  static WindowMessageHooks hooks;
  return hooks;
}

void CommandWMessage::Init() {
  Command::Init();
  RegisterParameter("MSG", &message_);
  RegisterParameter("LISTENER", &listener_);
  RegisterParameter("REPEATABLE", &repeatable_);
}

void CommandWMessage::Set(uint32_t message, uint32_t listener, bool repeatable) {
  message_.value = message_.defaultValue = message;
  listener_.value = listener_.defaultValue = listener;
  repeatable_.value = repeatable_.defaultValue = repeatable;
}

bool CommandWMessage::IsTracedMessage(uint32_t message) {
  if (message >= 30011 && message <= 30021) return false;
  return std::find(kUntracedMessages.begin(), kUntracedMessages.end(), message) == kUntracedMessages.end();
}

// Codes 0, 1, 3 and 10 take the hook's own answer as delivered. For 9 and the unlisted codes,
// sendToWindow returns nothing, so delivered means only that a window and the hook existed.
ExecutedPtr CommandWMessage::DoExecute(CommandEnvironment& env) {
  const WindowMessageHooks& hooks = WindowMessageHooks::Instance();
  const uint32_t message = message_.value;
  bool delivered = false;
  switch (listener_.value) {
    case 0:
    case 1: delivered = hooks.sendToMainFrame && hooks.sendToMainFrame(message); break;
    case 3:
    case 10: delivered = hooks.sendToCurrentQuoteWindow && hooks.sendToCurrentQuoteWindow(message); break;
    case 9: {
      GroupMemberWindow* grid = hooks.lastActiveGridWindow ? hooks.lastActiveGridWindow() : nullptr;
      if (grid && hooks.sendToWindow) {
        hooks.sendToWindow(grid, message);
        delivered = true;
      }
      break;
    }
    default: {
      GroupMemberWindow* window = env.GetGroupMemberWindow();
      if (window && hooks.sendToWindow) {
        hooks.sendToWindow(window, message);
        delivered = true;
      }
      break;
    }
  }
  if (!delivered) return std::make_shared<NoTargetError>();
  return std::make_shared<ExecutedWMessage>();
}

}  // namespace nbcommands
