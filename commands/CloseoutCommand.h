#pragma once
// Closeouts by a named closeout command: the accounts' closeout hook, installed with the
// command settings.
#include <cstdint>
#include <memory>
#include <string>

namespace nbaccounts { class Position; }

namespace nbcommands {

// Runs a clone of the named custom command for the position's symbol at the given size, as a
// day order without confirmation (marked a closeout when "CloseoutConfirm" is on); its
// messages go to the messages window, its log lines to the application log. It runs with the
// configuration the command manager hands its runs (else the logged-in trader's). Nothing
// without the current command settings or such a command.
void RunCloseoutCommand(const std::shared_ptr<nbaccounts::Position>& position, const std::string& commandName, int32_t shares);

}  // namespace nbcommands
