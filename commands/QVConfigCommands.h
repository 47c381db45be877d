#pragma once
// The configured commands of the current configuration, found by their display text.
#include <memory>
#include <string>
#include <vector>

#include "commands/Command.h"

class QVConfigCommands {
 public:
  // The commands section of the current configuration; null when there is none.
  static QVConfigCommands* current;

  void Add(std::shared_ptr<Command> command) { commands_.push_back(std::move(command)); }
  std::shared_ptr<Command> FindByDisplayText(const std::string& text) const {
    for (const auto& c : commands_)
      if (c->DisplayText() == text) return c;
    return nullptr;
  }

 private:
  std::vector<std::shared_ptr<Command>> commands_;
};
