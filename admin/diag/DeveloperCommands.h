#pragma once
// The developer test commands: simulated server events, restarts, diagnostic reports, the
// self-test runs and small test harnesses. The catalogue's developer commands find them by
// name in CatalogueHooks::developer; all run on the user-interface thread.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace nbbusiness { class Application; }
namespace nbui::frame { class GroupManager; }

namespace nbadmin {

namespace NBTest {

// Fills CatalogueHooks::developer with every function of this set (the restart ones come
// from the main frame). The commands that read the focus group ask groups for the running
// application's (null: none); those that act on the session ask session for the one the login
// made (null before it: they do nothing).
void InstallDeveloperCommands(std::function<nbui::frame::GroupManager*()> groups,
                              std::function<nbbusiness::Application*()> session);

// The forced disconnect's two address fields: the first local address, and each address
// followed by ";" (without the first one for a phone login), then the host name and ";".
struct DisconnectAddresses {
  std::string address;
  std::string addressText;
};
DisconnectAddresses ForcedDisconnectAddresses(const std::vector<std::string>& addresses, const std::string& host,
                                              bool phone);

// The executor's fixed-width logout record for the user (125 characters, ends in "\r").
std::string ExecutorLogoutRecord(const std::string& userId);

// The margin rates after one flip: "-S" keys 25 or 60 to 100, else to 60; other keys 25 to
// 60, else to 25; "TRAN-S" at 100 when it is missing.
std::unordered_map<std::string, double> FlippedMarginRates(const std::unordered_map<std::string, double>& rates);

// The periodic check's line: the name, the count, a space and the seconds since the last run.
std::string PeriodicLine(const std::string& name, uint64_t count, int64_t elapsedNanos);

// Whether the periodic check is running (tests).
bool PeriodicCheckRunning();

}  // namespace NBTest

}  // namespace nbadmin
