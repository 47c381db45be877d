#pragma once
// Administrator commands pushed by the configuration server after "[cmd]: ", and the
// settings export that the usage upload carries.
#include <string>
#include <string_view>
#include <vector>

namespace nbui::frame {

// Words split at every space and every '@'; consecutive separators give empty words.
std::vector<std::string> SplitAdminWords(std::string_view text);

// The settings "setconfigvalue" may change: display and housekeeping values only, never
// server addresses, rights or credentials.
bool IsAdminSettableKey(std::string_view key);

// A layout text without the rows of credential settings (passwords, secrets, tokens).
std::string WithoutSecretRows(std::string_view layoutText);

}  // namespace nbui::frame
