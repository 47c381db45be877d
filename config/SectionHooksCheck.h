#pragma once
// The configuration section hooks the program must fill: an empty one is skipped without a
// word, so the program checks them once it has set itself up. The order router, the scanner
// lists, the hot buttons' page names and the complex order windows' defaults may stay empty:
// the router follows the routes itself (OrderRouter::FollowConfiguration), the security
// master watches the scanner rights, and those windows watch their settings.
#include <string>
#include <vector>

struct ConfigSectionHooks;

// The slots the program must fill that are empty, by member name.
std::vector<std::string> UnfilledSectionHooks(const ConfigSectionHooks& hooks);
