#pragma once
// The dial-up functions of this system: the trading VPN is a connection profile of the
// system's network manager, driven through its command-line client (`nmcli`). Names and
// secrets never go on a command line: the profile's data is written through the client's
// editor on a pipe, and the password reaches the dial in a private file removed afterwards.
#include <memory>
#include <string>
#include <vector>

#include "net/RasDialer.h"

namespace nbnet {

// The network manager's functions; null, with the cause in `cause`, when its client is not
// installed.
std::unique_ptr<RasApi> SystemDialUpLibrary(std::string* cause);

// Runs a program found on PATH with these arguments (no shell), feeding it `input` when given
// and collecting its output when asked; waits for it. Its exit code, or -1 when it could
// not be started.
int RunArguments(const std::vector<std::string>& args, const std::string* input = nullptr,
                 std::string* output = nullptr);

// Whether a program of this name is on PATH.
bool ProgramOnPath(const std::string& name);

}  // namespace nbnet
