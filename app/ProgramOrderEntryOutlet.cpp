#include "app/ProgramOrderEntryOutlet.h"

#include <utility>

#include "Business/alerts/MessageLog.h"
#include "commands/CommandManager.h"
#include "ui/controls/QVMessageBox.h"
#include "ui/orderentry/LOEOrderConfirm.h"

namespace nbapp {

void ProgramOrderEntryOutlet::RunCommand(const std::string& runName, const std::shared_ptr<nbcommands::Command>& command,
                                         std::shared_ptr<nbui::frame::Group> group, nbui::frame::GroupMember* member,
                                         bool keepGroup) {
  // The command is the ticket's own, made for this send: it runs uncopied.
  commands_.ExecuteOwnForWindow(runName, command, std::move(group), member, keepGroup);
}

void ProgramOrderEntryOutlet::PostText(const std::string& text, int category, uint32_t colour) {
  messages_.PostText(text, category, colour);
}

int ProgramOrderEntryOutlet::ShowMessageBox(const std::string& text, int type) {
  return nbui::controls::QVMessageBox(text, type);
}

int ProgramOrderEntryOutlet::ConfirmListOrders(nbui::orderentry::LOEOrderConfirm& dialog) {
  return static_cast<int>(dialog.DoModal());
}

}  // namespace nbapp
