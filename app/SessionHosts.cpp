#include "app/SessionHosts.h"

#include <utility>

#include "Business/Application.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/marketdata/Quote.h"
#include "Business/marketdata/QuoteRegistry.h"
#include "commands/CloseoutCommand.h"
#include "commands/CommandCancel.h"
#include "commands/CommandEnvironment.h"
#include "commands/CommandManager.h"
#include "ui/frame/groups/Group.h"
#include "ui/quote/QVQuoteWnd.h"

using nbaccounts::Account;
using nbaccounts::Position;
using nbcommands::CommandEnvironment;
using nbcommands::MakeForOrders;
using nbmarketdata::Quote;
using nbui::frame::Group;
using nbui::frame::GroupMember;
using nbui::frame::GroupMemberSupporting;
using nbui::frame::GroupMemberWindow;
using nbui::quote::QVQuoteWnd;

namespace nbapp {

namespace {
// A group's level 2 window is its quote window: the member's own when it is one, else the
// group's active symbol source, else its first quote window.
GroupMemberWindow* Level2Of(GroupMember* member) {
  GroupMemberWindow* w = member ? member->GetMemberWindow() : nullptr;
  return dynamic_cast<QVQuoteWnd*>(w) ? w : nullptr;
}
}  // namespace

std::shared_ptr<Group> WindowGroupHost::MemberGroup(GroupMember* member) { return member->GetGroup(); }
std::shared_ptr<Group> WindowGroupHost::GroupNumbered(int number) { return groups_.GetGroup(number); }
std::shared_ptr<Group> WindowGroupHost::FocusGroup() { return groups_.GetFocusGroup(); }

std::shared_ptr<Quote> WindowGroupHost::CurrentQuote(const std::shared_ptr<Group>& g) {
  return g->GetSymbol().empty() ? nullptr : groups_.MarketData().Quotes().Get(g->GetSymbol(), true);
}

GroupMemberWindow* WindowGroupHost::MemberWindow(GroupMember* member, bool level2) {
  return level2 ? Level2Of(member) : member->GetMemberWindow();
}

GroupMemberWindow* WindowGroupHost::GroupWindow(const std::shared_ptr<Group>& g, bool level2) {
  if (!level2) return g->FindWindow();
  if (GroupMemberSupporting* source = g->FindSource())
    if (GroupMemberWindow* w = Level2Of(source->GetGroupMember())) return w;
  for (GroupMember* member : g->GetMembers())
    if (GroupMemberWindow* w = Level2Of(member)) return w;
  return nullptr;
}

bool WindowGroupHost::StepBook(GroupMemberWindow* w, double& price, std::string& mmid, bool& side, bool forward) {
  // The quote window walks its book through its symbol source.
  auto* member = dynamic_cast<GroupMember*>(w);
  GroupMemberSupporting* book = member ? member->GetSymbolSource() : nullptr;
  if (!book) book = dynamic_cast<GroupMemberSupporting*>(w);
  if (!book) return false;
  GroupMemberSupporting::BookEntry next = book->StepBookEntry({price, mmid, side, true}, forward);
  if (!next.valid) return false;
  price = next.price;
  mmid = std::move(next.mmid);
  side = next.side;
  return true;
}

void CommandAccountHost::RunCancel(Account& account, OrderSet orders, SupervisorSet supervisors,
                                   nborders::cancel_type kind, const std::string& description) {
  auto command = MakeForOrders(std::move(orders), std::move(supervisors), kind);
  command->SetDescription(description);
  CommandEnvironment env;
  env.SetQuoteAndAccount(nullptr, &account);
  if (commands_) commands_->Execute("Account", command, env);
  else nbbusiness::AppLog("Commands", "Account: no command manager, the cancel did not run");
}

void CommandAccountHost::RunCloseoutCommand(const std::shared_ptr<Position>& position, const std::string& commandName,
                                            int32_t shares) {
  if (commands_) nbcommands::RunCloseoutCommand(*commands_, position, commandName, shares);
  else nbbusiness::AppLog("Commands", "Closeout: no command manager, " + commandName + " did not run");
}

}  // namespace nbapp
