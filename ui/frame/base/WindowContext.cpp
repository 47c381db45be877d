#include "ui/frame/base/WindowContext.h"

#include <atomic>

#include "Business/Application.h"

namespace nbui::frame {

nbbusiness::Application* WindowContext::Session() const {
  if (session_ == nullptr) {
    static std::atomic<bool> logged{false};
    if (!logged.exchange(true)) nbbusiness::AppLog("Windows", "A window was made without its session: it shows no accounts");
  }
  return session_;
}

}  // namespace nbui::frame
