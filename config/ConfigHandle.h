#pragma once
// The configuration a window or a command run is handed: either a fixed one whose owner
// keeps it alive for as long as the holder (a test's, a window handing its own to what it
// owns), or an account's, held weakly so that it answers none once the account has gone
// (a window that outlives a logout never reads a configuration that is no more).
#include <memory>
#include <utility>

namespace nbconfig {

class QVConfig;

class ConfigHandle {
 public:
  ConfigHandle() = default;
  // Implicit, so that a plain configuration is handed as it stands; null hands none.
  ConfigHandle(QVConfig* fixed) : fixed_(fixed) {}  // NOLINT(google-explicit-constructor)
  explicit ConfigHandle(std::weak_ptr<QVConfig> held) : held_(std::move(held)), weak_(true) {}

  // The configuration, or null when none was handed or the held one has gone. Its owner
  // keeps it alive past the call (the handle never owns it).
  QVConfig* Get() const { return weak_ ? held_.lock().get() : fixed_; }
  // True when a configuration was handed, even one that has gone since.
  bool Handed() const { return weak_ || fixed_ != nullptr; }

 private:
  QVConfig* fixed_ = nullptr;
  std::weak_ptr<QVConfig> held_;
  bool weak_ = false;
};

}  // namespace nbconfig
