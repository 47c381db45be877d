#pragma once
// The registration record of a command: name, description, category, order, the command,
// marker and scope (bits 0 and 1: offered in the option window), and the first bound key.
#include <cstdint>
#include <memory>
#include <string>

#include "commands/Command.h"
#include "config/QVKeyStroke.h"

class CommandWrapper {
 public:
  // Names the command after the record and, for a non-empty description, describes it so.
  CommandWrapper(std::string name, std::string description, int32_t category, int32_t order,
                 std::shared_ptr<Command> command, uint8_t marker = 0, int32_t scope = 0)
      : name(std::move(name)), description(std::move(description)), category(category), order(order),
        command(std::move(command)), marker(marker), scope(scope) {
    if (!this->command) return;
    this->command->SetName(this->name);
    if (!this->description.empty()) this->command->SetDescription(this->description);
  }

  void SetKey(QVKeyStroke code) {
    key = code;
    hasKey = true;
  }

  std::string name;
  std::string description;
  int32_t category;
  int32_t order;
  std::shared_ptr<Command> command;
  uint8_t marker;
  int32_t scope;
  QVKeyStroke key;
  bool hasKey = false;
};
