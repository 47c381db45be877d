// The web engine's sandbox decision: plain logic, kept out of the web view's library.
#include "platform/gui/WebView.h"

namespace plat {

WebSandbox DecideWebSandbox(unsigned effectiveUid, const char* disableEnv) {
  if (disableEnv != nullptr) return WebSandbox::AlreadyOff;  // the engine reads it when set at all
  return effectiveUid == 0 ? WebSandbox::TurnOff : WebSandbox::Keep;
}

}  // namespace plat
