#pragma once
// Closeouts by a named closeout command: what the session's account host runs for an account's
// closeout by command.
#include <cstdint>
#include <memory>
#include <string>

namespace nbaccounts { class Position; }

namespace nbcommands {

class CommandManager;

// Runs a clone of the named custom command for the position's symbol at the given size, as a
// day order without confirmation (marked a closeout when "CloseoutConfirm" is on); its
// messages go to the messages window, its log lines to the application log. It runs in the
// manager's session, with the configuration the manager hands its runs. Nothing without the
// current command settings or such a command.
void RunCloseoutCommand(CommandManager& manager, const std::shared_ptr<nbaccounts::Position>& position,
                        const std::string& commandName, int32_t shares);

}  // namespace nbcommands
