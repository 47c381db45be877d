#pragma once
// A window-group host for tests and benchmarks: each answer is the one its function gives, or
// empty (false for the book walk) while that function is unset; with no function set it is a run
// without windows. It makes a command manager with itself, the option windows of the manager
// before it (else none) and the security master it is handed (else the one of the manager before
// it, else one that knows no NYSE symbol), which commands reach from its making to its end.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands/CommandGroupHost.h"
#include "commands/CommandManager.h"
#include "commands/CommandOptions.h"
#include "tests/support/FakeSecurityMaster.h"

namespace nbtest {

class FakeCommandGroupHost final : public nbcommands::CommandGroupHost {
 public:
  FakeCommandGroupHost() : manager_(*this, OptionWindowsBefore(), SecurityMasterBefore()) {}
  explicit FakeCommandGroupHost(const nborders::SecurityMasterLink& securityMaster)
      : manager_(*this, OptionWindowsBefore(), securityMaster) {}
  FakeCommandGroupHost(const FakeCommandGroupHost&) = delete;
  FakeCommandGroupHost& operator=(const FakeCommandGroupHost&) = delete;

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
    nbcommands::OptionCommandWindow* RememberedWindow() override { return nullptr; }
  };
  nbcommands::OptionWindowHost& OptionWindowsBefore() {
    nbcommands::CommandManager* before = nbcommands::CommandManager::Latest();
    return before ? before->OptionWindows() : noOptionWindows_;
  }
  const nborders::SecurityMasterLink& SecurityMasterBefore() {
    nbcommands::CommandManager* before = nbcommands::CommandManager::Latest();
    return before ? before->SecurityMaster() : noSecurityMaster_;
  }

  NoOptionWindows noOptionWindows_;
  FakeSecurityMaster noSecurityMaster_;
  nbcommands::CommandManager manager_;
};

// The command manager of a test that runs commands: the one already made (the program's, once a
// test in this process installed the window hooks), else one without windows for its lifetime.
class TestCommandManager {
 public:
  TestCommandManager() {
    if (!nbcommands::CommandManager::Latest()) own_.emplace();
  }

 private:
  std::optional<FakeCommandGroupHost> own_;
};

}  // namespace nbtest
