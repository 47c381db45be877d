// The web engine's sandbox decision, logging rules and switches: plain logic, kept out of the
// web view's library.
#include "platform/gui/WebView.h"

#include <string_view>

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

std::string WebEngineFlags(const std::string& existing) {
  std::string flags = existing;
  auto has = [&flags](std::string_view flag) {
    for (size_t at = flags.find(flag); at != std::string::npos; at = flags.find(flag, at + 1)) {
      const size_t end = at + flag.size();
      if ((at == 0 || flags[at - 1] == ' ') && (end == flags.size() || flags[end] == ' ' || flags[end] == '='))
        return true;
    }
    return false;
  };
  for (std::string_view flag : {"--disable-gpu", "--disable-gpu-compositing", "--in-process-gpu"})
    if (!has(flag)) {
      if (!flags.empty()) flags += ' ';
      flags += flag;
    }
  return flags;
}

}  // namespace plat
