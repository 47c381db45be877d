#pragma once
// An option window host for tests: each answer is the one its function gives, or none while
// that function is unset. The option commands have it from its making to its end; the host
// handed before comes back after (Before() answers it, for a fake that adds to the program's).
#include <functional>
#include <vector>

#include "commands/CommandOptions.h"

namespace nbtest {

class FakeOptionWindowHost final : public nbcommands::OptionWindowHost {
 public:
  FakeOptionWindowHost() : before_(nbcommands::CommandOptions::SetWindowHost(this)) {}
  ~FakeOptionWindowHost() { nbcommands::CommandOptions::SetWindowHost(before_); }
  FakeOptionWindowHost(const FakeOptionWindowHost&) = delete;
  FakeOptionWindowHost& operator=(const FakeOptionWindowHost&) = delete;

  std::function<std::vector<nbcommands::OptionCommandWindow*>()> optionWindows;
  std::function<nbcommands::OptionCommandWindow*()> rememberedWindow;

  std::vector<nbcommands::OptionCommandWindow*> OptionWindows() override {
    return optionWindows ? optionWindows() : std::vector<nbcommands::OptionCommandWindow*>{};
  }
  nbcommands::OptionCommandWindow* RememberedWindow() override { return rememberedWindow ? rememberedWindow() : nullptr; }

  nbcommands::OptionWindowHost* Before() const { return before_; }

 private:
  nbcommands::OptionWindowHost* before_;
};

}  // namespace nbtest
