#pragma once
// What the shared key handling of the windows needs of the command subsystem: key maps,
// commands and the command manager. The command subsystem provides the real ones; until
// then these are the interfaces it implements.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gui/WinMessages.h"

class Group;
class GroupMember;

class Command {
 public:
  virtual ~Command() = default;
  // The null command: a key map's way of leaving a key to the window.
  virtual bool IsNull() const { return false; }
  // Runs again while its key is held down (auto-repeat).
  virtual bool IsRepeatable() const { return false; }
  virtual void SetDescription(const std::string& text) { description_ = text; }
  const std::string& Description() const { return description_; }

 private:
  std::string description_;
};

class KeyboardMapping {
 public:
  virtual ~KeyboardMapping() = default;
  // For WM_KEYDOWN or WM_SYSKEYDOWN of any key but Shift and Ctrl: the command bound to the
  // key stroke (virtual key << 16 | Shift 1, Ctrl 2, Alt 4), or none.
  virtual std::shared_ptr<Command> FromMessage(const MSG& msg) const = 0;
};

class CommandManager {
 public:
  virtual ~CommandManager() = default;
  // The process's command manager; null until one is installed.
  static CommandManager* Instance();
  static void SetInstance(CommandManager* manager);
  // Runs a command in the environment of a window (its group and member).
  virtual void ExecuteForWindow(const std::string& description, const std::shared_ptr<Command>& command,
                                Group* group, GroupMember* member, uint32_t flags) = 0;
};

namespace KeyStroke {
constexpr uint32_t kShift = 1;
constexpr uint32_t kCtrl = 2;
constexpr uint32_t kAlt = 4;
// The key stroke of a key message: virtual key << 16 | modifier bits from the key state.
uint32_t FromMessage(const MSG& msg);
// "<CTRL+SHIFT+A>": modifiers joined by '+' before the key name, in angle brackets.
std::string ToBracketText(uint32_t stroke);
}  // namespace KeyStroke
