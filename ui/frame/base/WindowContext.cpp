#include "ui/frame/base/WindowContext.h"

#include <atomic>
#include <string>

#include "Business/Application.h"
#include "Business/alerts/MessagesCache.h"
#include "Business/secmaster/SecurityMaster.h"
#include "platform/core/Clock.h"

namespace nbui::frame {

nbcommands::CommandManager* WindowContext::CommandsToRun(const char* runner) const {
  if (!commands_) nbbusiness::AppLog("Commands", std::string(runner) + ": no command manager, the command did not run");
  return commands_;
}

nbbusiness::Application* WindowContext::Session() const {
  if (session_ == nullptr) {
    static std::atomic<bool> logged{false};
    if (!logged.exchange(true)) nbbusiness::AppLog("Windows", "A window was made without its session: it shows no accounts");
  }
  return session_;
}

nbalerts::MessageLog* WindowContext::MessageLog() const {
  if (messageLog_) return messageLog_;
  if (session_) return &session_->Messages();
  static std::atomic<bool> logged{false};
  if (!logged.exchange(true))
    nbbusiness::AppLog("Windows", "A window was made without a message log: its lines for the Messages window are dropped");
  return nullptr;
}

void WindowContext::PostText(const std::string& text, int category, uint32_t colour) const {
  if (nbalerts::MessageLog* log = MessageLog()) log->PostText(text, category, colour);
}

nbsecmaster::SecurityMaster* WindowContext::SecurityMaster() const {
  if (!securityMasterHanded_) {
    static std::atomic<bool> logged{false};
    if (!logged.exchange(true))
      nbbusiness::AppLog("Windows", "A window was made without the security master: it works without symbol data");
  }
  return securityMaster_;
}

void WindowContext::CheckSymbolPermission(const std::string& symbol, const SymbolPermissions::Answer& answer) const {
  if (permissions_)
    permissions_->CheckSymbolPermission(symbol, answer);
  else if (nbsecmaster::SecurityMaster* master = SecurityMaster())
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
