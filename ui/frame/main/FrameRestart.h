#pragma once
// Starting the program again: the program's path as read at start, and the new process
// with "--restart" and the login on its standard input.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace nbui::frame {

// The target of /proc/self/exe, read once on the first call (call it at start).
const std::filesystem::path& ProgramPathAtStart();

// Starts `program --restart` (and any further arguments) with a pipe as its standard input,
// writes the user name and the password, each followed by a line feed, then closes the
// pipe. Neither end of the pipe is left open in the new process beyond its standard
// input, and the bytes written are wiped from memory. The child's id, or -1 when the pipe
// or the process could not be made (nothing is written then).
pid_t StartRestartedProgram(const std::filesystem::path& program, const std::string& user, std::string password,
                            const std::vector<std::string>& moreArgs = {});

}  // namespace nbui::frame
