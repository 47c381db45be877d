#pragma once
// What a command handed to the order entry window for review puts into the ticket: the
// visitor fills a values record from the trading commands it understands, or keeps the
// window's own commands for the window to apply.
#include <memory>

#include "Business/orderentry/OrderEntryRecords.h"
#include "commands/Command.h"

namespace nbcommands::GroupMessages {
class ConfirmCommandEntered;
}  // namespace nbcommands::GroupMessages

namespace nbcommands {

class OEW2CommandVisitor : public CommandVisitorHierarchical {
 public:
  explicit OEW2CommandVisitor(GroupMessages::ConfirmCommandEntered* message) : message(message) {}

  using CommandVisitorHierarchical::Visit;
  void Visit(const std::shared_ptr<CommandSmart07>& c) override;
  void Visit(const std::shared_ptr<CommandStop>& c) override;
  void Visit(const std::shared_ptr<CommandSmart>& c) override;
  void Visit(const std::shared_ptr<CommandOEWKey>& c) override;
  void Visit(const std::shared_ptr<CommandOEW>& c) override;
  void Visit(const std::shared_ptr<CommandRoute>& c) override;
  void Visit(const std::shared_ptr<CommandCustom>& c) override;

  GroupMessages::ConfirmCommandEntered* message;  // not owned
  bool handled = false;
  std::shared_ptr<CommandOEW> windowCommand;
  std::shared_ptr<CommandOEWKey> keyCommand;
  nborderentry::OrderEntryDefaults values;
};

}  // namespace nbcommands
