#pragma once
// An option window host for tests: each answer is the one its function gives, or none while
// that function is unset. It makes a command manager with itself and the window groups and
// output of the manager before it (else its own, without windows, and one that drops the lines), which the option commands reach from its
// making to its end; Before() answers the option windows of the manager before (for a fake that
// adds to the program's).
#include <functional>
#include <optional>
#include <vector>

#include "commands/CommandManager.h"
#include "commands/CommandOptions.h"
#include "tests/support/FakeCommandGroupHost.h"

namespace nbtest {

class FakeOptionWindowHost final : public nbcommands::OptionWindowHost {
 public:
  FakeOptionWindowHost()
      : before_(BeforeOf(LatestTestCommands())),
        manager_(GroupsBefore(), *this, SecurityMasterBefore(), {}, nullptr, nullptr, OutputBefore()) {}
  // Its manager's runs read the configuration handed.
  explicit FakeOptionWindowHost(nbconfig::ConfigHandle userConfig)
      : before_(BeforeOf(LatestTestCommands())),
        manager_(GroupsBefore(), *this, SecurityMasterBefore(), std::move(userConfig), nullptr, nullptr,
                 OutputBefore()) {}
  FakeOptionWindowHost(const FakeOptionWindowHost&) = delete;
  FakeOptionWindowHost& operator=(const FakeOptionWindowHost&) = delete;

  std::function<std::vector<nbcommands::OptionCommandWindow*>()> optionWindows;
  std::function<nbcommands::OptionCommandWindow*()> rememberedWindow;

  std::vector<nbcommands::OptionCommandWindow*> OptionWindows() override {
    return optionWindows ? optionWindows() : std::vector<nbcommands::OptionCommandWindow*>{};
  }
  nbcommands::OptionCommandWindow* RememberedWindow(nbconfig::QVConfig*) override {
    return rememberedWindow ? rememberedWindow() : nullptr;
  }

  nbcommands::OptionWindowHost* Before() const { return before_; }
  // The manager made with it: a test runs its option commands through it.
  nbcommands::CommandManager& Manager() { return manager_; }

 private:
  static nbcommands::OptionWindowHost* BeforeOf(nbcommands::CommandManager* manager) {
    return manager ? &manager->OptionWindows() : nullptr;
  }
  nbcommands::CommandGroupHost& GroupsBefore() {
    if (nbcommands::CommandManager* before = LatestTestCommands()) return before->Groups();
    return noWindows_.emplace();
  }
  nbcommands::CommandOutput& OutputBefore() {
    if (nbcommands::CommandManager* before = LatestTestCommands()) return before->Output();
    return noOutput_;
  }
  const nborders::SecurityMasterLink& SecurityMasterBefore() {
    if (nbcommands::CommandManager* before = LatestTestCommands()) return before->SecurityMaster();
    return noSecurityMaster_;
  }

  nbcommands::OptionWindowHost* before_;
  std::optional<FakeCommandGroupHost> noWindows_;
  FakeSecurityMaster noSecurityMaster_;
  RecordingCommandOutput noOutput_;
  nbcommands::CommandManager manager_;
  TestCommandsEntry entry_{manager_};
};

}  // namespace nbtest
