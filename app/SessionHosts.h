#pragma once
// The hosts of a session that the composition root makes and hands at construction: the window
// groups as the session's command manager reaches them, and the host of the session's accounts.
#include <cstdint>
#include <memory>
#include <string>

#include "Business/accounts/Account.h"
#include "commands/CommandGroupHost.h"

namespace nbcommands {
class CommandManager;
}  // namespace nbcommands
namespace nbui::frame {
class GroupManager;
}  // namespace nbui::frame

namespace nbapp {

// The session's window groups, their current quotes (from the groups' market data host), their
// windows and their books, for commands. The groups outlive it.
class WindowGroupHost final : public nbcommands::CommandGroupHost {
 public:
  explicit WindowGroupHost(nbui::frame::GroupManager& groups) : groups_(groups) {}
  std::shared_ptr<nbui::frame::Group> MemberGroup(nbui::frame::GroupMember* member) override;
  std::shared_ptr<nbui::frame::Group> GroupNumbered(int number) override;
  std::shared_ptr<nbui::frame::Group> FocusGroup() override;
  std::shared_ptr<nbmarketdata::Quote> CurrentQuote(const std::shared_ptr<nbui::frame::Group>& g) override;
  nbui::frame::GroupMemberWindow* MemberWindow(nbui::frame::GroupMember* member, bool level2) override;
  nbui::frame::GroupMemberWindow* GroupWindow(const std::shared_ptr<nbui::frame::Group>& g, bool level2) override;
  bool StepBook(nbui::frame::GroupMemberWindow* w, double& price, std::string& mmid, bool& side,
                bool forward) override;

 private:
  nbui::frame::GroupManager& groups_;
};

// The host of every account of a session: an account's own cancels run as one cancel command,
// its closeouts by named command as that command, through the session's command manager that
// `commands` holds (made after the accounts' application; while it holds none the run is
// logged, not done). The holder outlives the host.
class CommandAccountHost final : public nbaccounts::AccountHost {
 public:
  explicit CommandAccountHost(const std::unique_ptr<nbcommands::CommandManager>& commands) : commands_(commands) {}
  void RunCancel(nbaccounts::Account& account, OrderSet orders, SupervisorSet supervisors, nborders::cancel_type kind,
                 const std::string& description) override;
  void RunCloseoutCommand(const std::shared_ptr<nbaccounts::Position>& position, const std::string& commandName,
                          int32_t shares) override;

 private:
  const std::unique_ptr<nbcommands::CommandManager>& commands_;
};

}  // namespace nbapp
