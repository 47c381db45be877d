#pragma once
// The record under which the commands section lists a command it offers: name, description,
// kind (category), order within the kind, the command, and the values the registry and the
// command pages read.
#include <cstdint>
#include <memory>
#include <string>

#include "commands/Command.h"
#include "config/QVKeyStroke.h"

namespace nbcommands {

class CommandWrapper {
 public:
  // Names the command after the record and, for a non-empty description, describes it so.
  CommandWrapper(std::string name, std::string description, int32_t category, int32_t order,
                 std::shared_ptr<Command> command, bool registrationFlag = false, int32_t registrationBits = 0)
      : name(std::move(name)), description(std::move(description)), category(category), order(order),
        command(std::move(command)), registrationBits(registrationBits), registrationFlag(registrationFlag) {
    if (!this->command) return;
    this->command->SetName(this->name);
    if (!this->description.empty()) this->command->SetDescription(this->description);
  }

  // The registry's value for the command's name, filled after registration.
  void SetKey(nbconfig::QVKeyStroke code) {
    key = code;
    hasKey = true;
  }

  std::string name;
  std::string description;
  int32_t category;
  int32_t order;
  std::shared_ptr<Command> command;
  // Bits 0 and 1: offered on the option hot-button and option command pages.
  int32_t registrationBits;
  bool registrationFlag;
  // For the registry's own use.
  bool registryFlag = false;
  nbconfig::QVKeyStroke key;
  bool hasKey = false;
};

}  // namespace nbcommands
