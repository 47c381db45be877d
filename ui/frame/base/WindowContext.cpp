#include "ui/frame/base/WindowContext.h"

#include <string>

#include "Business/Application.h"
#include "Business/alerts/MessagesCache.h"
#include "Business/secmaster/SecurityMaster.h"
#include "platform/core/Clock.h"

namespace nbui::frame {

void WindowContext::PostText(const std::string& text, int category, uint32_t colour) const {
  messageLog_->PostText(text, category, colour);
}

void WindowContext::CheckSymbolPermission(const std::string& symbol, const SymbolPermissions::Answer& answer) const {
  if (permissions_)
    permissions_->CheckSymbolPermission(symbol, answer);
  else if (nbsecmaster::SecurityMaster* master = securityMaster_)
    master->CheckSymbolPermission(symbol, answer);
  else if (answer && *answer)
    (*answer)(symbol, true);
}

int64_t WindowClock::UtcNowTicks() const { return plat::UtcNowTicks(); }
int64_t WindowClock::SteadyNowTicks() const { return plat::SteadyNowTicks(); }

const WindowClock& WindowClock::System() {
  static const WindowClock system;
  return system;
}

}  // namespace nbui::frame
