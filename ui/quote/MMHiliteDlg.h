#pragma once
// The market maker highlight: storing or clearing one market maker's highlight colour for a
// symbol, and the one-value notifier with weakly held listeners.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/ConfigValueAggregate.h"
#include "config/ConfigValueAtomic.h"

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

namespace MMHilite {

// Stores (selection >= 1: palette index selection - 1) or clears (selection 0) the highlight of
// identifier under symbol + "-" + identifier. Answers the Messages line to post; empty when the
// identifier is not 4 characters or there is no selection (nothing stored).
std::string Apply(ConfigValueMapStringTo<ConfigValueUInt>& hilites, const std::string& symbol,
                  const std::string& identifier, int selection);

// The identifier as the edit keeps it: letters only, upper case, at most 4.
std::string FilterIdentifier(const std::string& typed);

}  // namespace MMHilite
