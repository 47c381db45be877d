#pragma once
#include <functional>
#include <memory>
#include <vector>

namespace nbui::quote {

// A one-value notifier. Subscribers keep the strong reference to their callable; dropping
// it ends the subscription. Listeners may subscribe or drop out while being called.
template <class T>
class WeakSignal {
 public:
  using Listener = std::function<void(const T&)>;

  void Subscribe(const std::shared_ptr<Listener>& listener) {
    PruneExpired();
    listeners.push_back(listener);
  }
  // Erases expired (or null) entries; the others keep their order.
  void PruneExpired() {
    std::erase_if(listeners, [](const std::weak_ptr<Listener>& w) { return w.expired(); });
  }
  void Emit() {
    PruneExpired();
    const auto snapshot = listeners;
    for (const auto& weak : snapshot)
      if (auto listener = weak.lock(); listener && *listener) (*listener)(value);
    PruneExpired();
  }

  std::vector<std::weak_ptr<Listener>> listeners;
  T value{};
};

}  // namespace nbui::quote
