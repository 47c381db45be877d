#pragma once
// An option window host for tests: each answer is the one its function gives, or none while
// that function is unset. The option commands have it from its making to its end; the host
// handed before comes back after (Before() answers it, for a fake that adds to the program's).
#include <functional>
#include <vector>

#include "commands/CommandOptions.h"

namespace nbtest {

class FakeOptionWindowHost final : public OptionWindowHost {
 public:
  FakeOptionWindowHost() : before_(CommandOptions::SetWindowHost(this)) {}
  ~FakeOptionWindowHost() { CommandOptions::SetWindowHost(before_); }
  FakeOptionWindowHost(const FakeOptionWindowHost&) = delete;
  FakeOptionWindowHost& operator=(const FakeOptionWindowHost&) = delete;

  std::function<std::vector<OptionCommandWindow*>()> optionWindows;
  std::function<OptionCommandWindow*()> rememberedWindow;

  std::vector<OptionCommandWindow*> OptionWindows() override {
    return optionWindows ? optionWindows() : std::vector<OptionCommandWindow*>{};
  }
  OptionCommandWindow* RememberedWindow() override { return rememberedWindow ? rememberedWindow() : nullptr; }

  OptionWindowHost* Before() const { return before_; }

 private:
  OptionWindowHost* before_;
};

}  // namespace nbtest
