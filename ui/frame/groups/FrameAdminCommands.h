#pragma once
// Administrator commands pushed by the configuration server after "[cmd]: ", and the
// settings export that the usage upload carries.
#include <string>
#include <string_view>
#include <vector>

namespace nbui::frame {

// Words split at every space and every '@'; consecutive separators give empty words.
std::vector<std::string> SplitAdminWords(std::string_view text);

// Whether "setconfigvalue" may set the key: every key but one that names a folder, file,
// program or library (a key with such a word in its name).
bool IsAdminSettableKey(std::string_view key);

// A layout text without the rows of credential settings (passwords, secrets, tokens).
std::string WithoutSecretRows(std::string_view layoutText);

}  // namespace nbui::frame
