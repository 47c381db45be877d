#pragma once
// The orders windows' side of what the supervisors show: their rows and the window commands
// posted to every orders window. The orders windows install the entries; empty ones do
// nothing. User-interface thread.
#include <cstdint>
#include <functional>
#include <memory>

namespace nbaccounts { class OrderSupervisor; }

namespace nbui::frame {

struct OrderWindowsDisplay {
  std::function<void(const std::shared_ptr<nbaccounts::OrderSupervisor>& supervisor, bool add)> notifySupervisor;
  std::function<void(const std::shared_ptr<nbaccounts::OrderSupervisor>& supervisor)> removeSupervisor;
  std::function<void(uint32_t command)> postToOrderWindows;
  static OrderWindowsDisplay& Instance() {
    static OrderWindowsDisplay display;
    return display;
  }
};

}  // namespace nbui::frame
