#pragma once
// The message line's text when an address cannot be opened because no web browser could be
// started for it.
#include <string>

namespace nbui::controls {

inline std::string NoBrowserText(const std::string& url) { return "No web browser could be started for " + url; }

}  // namespace nbui::controls
