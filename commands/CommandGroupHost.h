#pragma once
// The window-group side that commands reach without depending on the window layer. The window
// layer implements it; the program hands it to the command manager's constructor; a host that
// leaves an answer out does not compile. Called on the user-interface thread.
#include <memory>
#include <string>

namespace nbui::frame {
class Group;
class GroupMember;
class GroupMemberWindow;
}  // namespace nbui::frame
namespace nbmarketdata {
class Quote;
}  // namespace nbmarketdata

namespace nbcommands {

class CommandGroupHost {
 public:
  // The member's group (GroupMember::GetGroup); the member is never null.
  virtual std::shared_ptr<nbui::frame::Group> MemberGroup(nbui::frame::GroupMember* member) = 0;
  // The group of that number (GroupManager::GetGroup).
  virtual std::shared_ptr<nbui::frame::Group> GroupNumbered(int number) = 0;
  // The group in focus (GroupManager::GetFocusGroup).
  virtual std::shared_ptr<nbui::frame::Group> FocusGroup() = 0;
  // The group's current quote; null without a symbol. The group is never null.
  virtual std::shared_ptr<nbmarketdata::Quote> CurrentQuote(const std::shared_ptr<nbui::frame::Group>& group) = 0;
  // The member's own window, or its level 2 window; the member is never null.
  virtual nbui::frame::GroupMemberWindow* MemberWindow(nbui::frame::GroupMember* member, bool level2) = 0;
  // The window the group's search finds, or its level 2 window; the group is never null.
  virtual nbui::frame::GroupMemberWindow* GroupWindow(const std::shared_ptr<nbui::frame::Group>& group, bool level2) = 0;
  // A level 2 window's book walk: replaces price, market maker and side with the next (or
  // previous) entry's; false when the window has no book or no further entry.
  virtual bool StepBook(nbui::frame::GroupMemberWindow* window, double& price, std::string& mmid, bool& side, bool forward) = 0;

 protected:
  ~CommandGroupHost() = default;
};

}  // namespace nbcommands
