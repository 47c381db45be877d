// The web engine's sandbox decision and logging rules: plain logic, kept out of the web view's
// library.
#include "platform/gui/WebView.h"

namespace plat {

WebSandbox DecideWebSandbox(unsigned effectiveUid, const char* disableEnv) {
  if (disableEnv != nullptr) return WebSandbox::AlreadyOff;  // the engine reads it when set at all
  return effectiveUid == 0 ? WebSandbox::TurnOff : WebSandbox::Keep;
}

std::string WebLoggingRules(const std::string& existing) {
  std::string rules = "qt.webenginecontext.info=false;qt.webenginecontext.debug=false";
  if (!existing.empty()) rules += ";" + existing;
  return rules;
}

}  // namespace plat
