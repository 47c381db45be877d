#pragma once
// A window-group host for tests and benchmarks: each answer is the one its function gives, or
// empty (false for the book walk) while that function is unset; with no function set it is a run
// without windows. It makes a command manager (Manager()) with itself, the option windows of the
// manager before it (else none), the security master it is handed (else the one of the manager
// before it, else one that knows no NYSE symbol) and the configuration and market data host it
// is handed (else none), and a recording output (Output(): to the session's application log and
// message log while its functions are unset, with a session; else dropped); a test runs commands
// through that manager, or hands it to its windows.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands/CommandGroupHost.h"
#include "commands/CommandManager.h"
#include "commands/CommandOptions.h"
#include "tests/support/FakeSecurityMaster.h"
#include "tests/support/RecordingCommandOutput.h"
#include "tests/support/TestCommands.h"

namespace nbtest {

class FakeCommandGroupHost final : public nbcommands::CommandGroupHost {
 public:
  FakeCommandGroupHost() : manager_(*this, OptionWindowsBefore(), SecurityMasterBefore(), {}, nullptr, nullptr, output_) {}
  explicit FakeCommandGroupHost(const nborders::SecurityMasterLink& securityMaster)
      : manager_(*this, OptionWindowsBefore(), securityMaster, {}, nullptr, nullptr, output_) {}
  FakeCommandGroupHost(nbconfig::ConfigHandle userConfig, nbmarketdata::MarketDataHost* marketData,
                       nbbusiness::Application* session = nullptr)
      : sessionOutput_(SessionOutput(session)),
        manager_(*this, OptionWindowsBefore(), SecurityMasterBefore(), std::move(userConfig), marketData, session, output_) {}
  // Runs act on the session's accounts.
  explicit FakeCommandGroupHost(nbbusiness::Application& session)
      : sessionOutput_(SessionOutput(&session)),
        manager_(*this, OptionWindowsBefore(), SecurityMasterBefore(), {}, nullptr, &session, output_) {}
  FakeCommandGroupHost(const FakeCommandGroupHost&) = delete;
  FakeCommandGroupHost& operator=(const FakeCommandGroupHost&) = delete;

  nbcommands::CommandManager& Manager() { return manager_; }
  RecordingCommandOutput& Output() { return output_; }

  std::function<std::shared_ptr<nbui::frame::Group>(nbui::frame::GroupMember* member)> memberGroup;
  std::function<std::shared_ptr<nbui::frame::Group>(int number)> groupNumbered;
  std::function<std::shared_ptr<nbui::frame::Group>()> focusGroup;
  std::function<std::shared_ptr<nbmarketdata::Quote>(const std::shared_ptr<nbui::frame::Group>&)> currentQuote;
  std::function<nbui::frame::GroupMemberWindow*(nbui::frame::GroupMember* member, bool level2)> memberWindow;
  std::function<nbui::frame::GroupMemberWindow*(const std::shared_ptr<nbui::frame::Group>& group, bool level2)> groupWindow;
  std::function<bool(nbui::frame::GroupMemberWindow* window, double& price, std::string& mmid, bool& side, bool forward)> stepBook;

  std::shared_ptr<nbui::frame::Group> MemberGroup(nbui::frame::GroupMember* member) override {
    return memberGroup ? memberGroup(member) : nullptr;
  }
  std::shared_ptr<nbui::frame::Group> GroupNumbered(int number) override { return groupNumbered ? groupNumbered(number) : nullptr; }
  std::shared_ptr<nbui::frame::Group> FocusGroup() override { return focusGroup ? focusGroup() : nullptr; }
  std::shared_ptr<nbmarketdata::Quote> CurrentQuote(const std::shared_ptr<nbui::frame::Group>& group) override {
    return currentQuote ? currentQuote(group) : nullptr;
  }
  nbui::frame::GroupMemberWindow* MemberWindow(nbui::frame::GroupMember* member, bool level2) override {
    return memberWindow ? memberWindow(member, level2) : nullptr;
  }
  nbui::frame::GroupMemberWindow* GroupWindow(const std::shared_ptr<nbui::frame::Group>& group, bool level2) override {
    return groupWindow ? groupWindow(group, level2) : nullptr;
  }
  bool StepBook(nbui::frame::GroupMemberWindow* window, double& price, std::string& mmid, bool& side, bool forward) override {
    return stepBook && stepBook(window, price, mmid, side, forward);
  }

 private:
  // No option window open or remembered.
  struct NoOptionWindows final : nbcommands::OptionWindowHost {
    std::vector<nbcommands::OptionCommandWindow*> OptionWindows() override { return {}; }
    nbcommands::OptionCommandWindow* RememberedWindow(nbconfig::QVConfig*) override { return nullptr; }
  };
  nbcommands::OptionWindowHost& OptionWindowsBefore() {
    nbcommands::CommandManager* before = LatestTestCommands();
    return before ? before->OptionWindows() : noOptionWindows_;
  }
  const nborders::SecurityMasterLink& SecurityMasterBefore() {
    nbcommands::CommandManager* before = LatestTestCommands();
    return before ? before->SecurityMaster() : noSecurityMaster_;
  }

  static std::unique_ptr<nbcommands::SessionCommandOutput> SessionOutput(nbbusiness::Application* session) {
    return session ? std::make_unique<nbcommands::SessionCommandOutput>(*session) : nullptr;
  }

  NoOptionWindows noOptionWindows_;
  FakeSecurityMaster noSecurityMaster_;
  std::unique_ptr<nbcommands::SessionCommandOutput> sessionOutput_;
  RecordingCommandOutput output_{sessionOutput_.get()};
  nbcommands::CommandManager manager_;
  TestCommandsEntry entry_{manager_};
};

// The command manager of a test that runs commands: one without windows for its lifetime, with
// the configuration and market data host it is handed (else none).
class TestCommandManager {
 public:
  TestCommandManager() = default;
  TestCommandManager(nbconfig::ConfigHandle userConfig, nbmarketdata::MarketDataHost* marketData,
                     nbbusiness::Application* session = nullptr)
      : own_(std::move(userConfig), marketData, session) {}
  explicit TestCommandManager(nbbusiness::Application& session) : own_(session) {}

  nbcommands::CommandManager& Manager() { return own_.Manager(); }
  // Where its runs' lines go.
  RecordingCommandOutput& Output() { return own_.Output(); }
  operator nbcommands::CommandManager&() { return own_.Manager(); }  // NOLINT(google-explicit-constructor)

 private:
  FakeCommandGroupHost own_;
};

}  // namespace nbtest
