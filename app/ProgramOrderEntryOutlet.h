#pragma once
// The session's ticket outlet: a ticket's command runs through the session's command manager,
// its lines go to the Messages window, its questions to a message box and a list command's
// confirmation runs as a modal dialog. The program makes
// one with the main frame and hands it with the frame's window context.
#include <cstdint>
#include <memory>
#include <string>

#include "ui/orderentry/OrderEntrySend.h"

namespace nbalerts {
class MessageLog;
}  // namespace nbalerts
namespace nbcommands {
class CommandManager;
}  // namespace nbcommands

namespace nbapp {

class ProgramOrderEntryOutlet final : public nbui::orderentry::OrderEntryOutlet {
 public:
  // The manager and the session's message log outlive the outlet.
  ProgramOrderEntryOutlet(nbcommands::CommandManager& commands, nbalerts::MessageLog& messages)
      : commands_(commands), messages_(messages) {}
  ProgramOrderEntryOutlet(const ProgramOrderEntryOutlet&) = delete;
  ProgramOrderEntryOutlet& operator=(const ProgramOrderEntryOutlet&) = delete;

  void RunCommand(const std::string& runName, const std::shared_ptr<nbcommands::Command>& command,
                  std::shared_ptr<nbui::frame::Group> group, nbui::frame::GroupMember* member, bool keepGroup) override;
  void PostText(const std::string& text, int category, uint32_t colour) override;
  int ShowMessageBox(const std::string& text, int type) override;
  int ConfirmListOrders(nbui::orderentry::LOEOrderConfirm& dialog) override;

 private:
  nbcommands::CommandManager& commands_;
  nbalerts::MessageLog& messages_;
};

}  // namespace nbapp
