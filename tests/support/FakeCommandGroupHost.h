#pragma once
// A window-group host for tests and benchmarks: each answer is the one its function gives, or
// empty (false for the book walk) while that function is unset. The command manager has it
// from its making to its end; the host handed before comes back after.
#include <functional>
#include <memory>
#include <string>

#include "commands/CommandGroupHost.h"
#include "commands/CommandManager.h"

namespace nbtest {

class FakeCommandGroupHost final : public nbcommands::CommandGroupHost {
 public:
  FakeCommandGroupHost() : before_(nbcommands::CommandManager::Instance().SetGroupHost(this)) {}
  ~FakeCommandGroupHost() { nbcommands::CommandManager::Instance().SetGroupHost(before_); }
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
  nbcommands::CommandGroupHost* before_;
};

}  // namespace nbtest
