#pragma once
// What the login folder's dialogs share.
#include <string>

namespace nbui::login {

namespace loginui {

// Overwrites a secret's bytes, then empties it.
inline void WipeSecret(std::string& secret) {
  secret.assign(secret.size(), '\0');
  secret.clear();
}

}  // namespace loginui

}  // namespace nbui::login
