/*
 * Turns the argument list into one CommandLine value in a single left-to-right pass, followed by
 * checks that need the whole list. Nothing is executed here: the caller acts on the action and
 * flags it gets back. A bad argument ends parsing at once with an Error result, so problems are
 * reported one at a time.
 */
#include "app/CommandLine.h"

#include <cerrno>
#include <cstdlib>
#include <ostream>

namespace nbapp {

namespace {

// Base 0 lets the prefix choose the radix: "0x10" gives 16 and "010" gives 8. Negatives down to
// INT32_MIN are stored as their 32-bit pattern, so "-1" becomes 0xFFFFFFFF; value is untouched on
// failure.
bool ParseNumber(const std::string& text, uint32_t& value) {
  if (text.empty()) return false;
  // strtoll and strtoull set errno on overflow but never clear it, so a stale error would reject a
  // good number.
  errno = 0;
  char* end = nullptr;
  if (text[0] == '-') {
    long long v = std::strtoll(text.c_str(), &end, 0);
    if (errno || *end || v < INT32_MIN) return false;
    value = static_cast<uint32_t>(static_cast<int32_t>(v));
    return true;
  }
  unsigned long long v = std::strtoull(text.c_str(), &end, 0);
  if (errno || *end || v > UINT32_MAX) return false;
  value = static_cast<uint32_t>(v);
  return true;
}

// Starts from a fresh object, so options read before the error are dropped.
CommandLine Fail(std::string why) {
  CommandLine c;
  c.action = CommandLine::Action::Error;
  c.error = std::move(why);
  return c;
}

}  // namespace

CommandLine CommandLine::Parse(const std::vector<std::string>& args) {
  CommandLine c;
  // Arguments after a leading suite switch are ignored.
  if (!args.empty() && (args[0] == "-t" || args[0] == "-ts")) {
    c.action = args[0] == "-t" ? Action::SelfTests : Action::SelfTestsCalc;
    return c;
  }
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-h" || a == "--help" || a == "-?" || a == "/?") {
      c.action = Action::Help;
      return c;
    } else if (a == "-t" || a == "-ts") {
      return Fail("'" + a + "' must be the first argument");
    } else if (a == "-doinstalldebug") {
      // The last action option wins, while -debug only sets a flag and leaves the action alone.
      c.action = Action::InstallDebug;
    } else if (a == "-douninstalldebug") {
      c.action = Action::UninstallDebug;
    } else if (a == "-debug") {
      c.debug = true;
    } else if (a == "-setint") {
      if (i + 2 >= args.size()) return Fail("-setint needs a value name and a number");
      c.setIntName = args[i + 1];
      if (c.setIntName.empty()) return Fail("-setint needs a value name and a number");
      if (!ParseNumber(args[i + 2], c.setIntValue))
        return Fail("-setint: '" + args[i + 2] + "' is not a 32-bit number");
      c.action = Action::SetInt;
      i += 2;
    } else if (a == "--restart") {
      // A lone "-" falls through to the positionals.
      c.restart = true;
    } else if (a.size() > 1 && a[0] == '-') {
      return Fail("unknown option '" + a + "'");
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() > 2) return Fail("too many arguments (expected at most a user name and a password)");
  // Checked after the loop so that the order of the arguments does not matter.
  if (c.restart && !positional.empty()) return Fail("--restart takes the user name and password on standard input");
  if (!positional.empty()) {
    c.user = positional[0];
    c.hasUser = true;
    if (c.user.empty()) return Fail("the user name is empty");
  }
  if (positional.size() == 2) {
    c.password = positional[1];
    // An empty password still counts as given, unlike an empty user name.
    c.hasPassword = true;
  }
  return c;
}

void CommandLine::PrintUsage(std::ostream& out) {
  out << "Usage: Nimbrel [options] [user [password]]\n"
         "  user [password]         log in (without a password, it is read from standard input)\n"
         "  --restart               read the user name and the password from standard input, one a line\n"
         "  -t, -ts                 run the self-test suites (core, calculation) and exit with their result\n"
         "  -doinstalldebug         set up local crash dumps and exit\n"
         "  -douninstalldebug       remove the crash-dump settings and exit\n"
         "  -debug                  set up local crash dumps, then start\n"
         "  -setint <name> <number> write a number under the program's settings and exit\n"
         "  -h, --help, -?          show this help\n";
}

}  // namespace nbapp
