#pragma once
// Weakly held listeners with a callback each, told of a change except the one that made it.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace nbui::grid {

class CallbackListener {
 public:
  virtual ~CallbackListener() = default;
  std::function<void()> callback;
};

class WeakCallbackList {
 public:
  void Add(std::weak_ptr<CallbackListener> listener) { entries_.push_back(std::move(listener)); }
  // Calls every live listener but the sender, in list order, over a copy of the list so that
  // callbacks may add or remove entries.
  void CallAllExcept(const CallbackListener* sender) const {
    const std::vector<std::weak_ptr<CallbackListener>> copy = entries_;
    for (const auto& weak : copy) {
      auto listener = weak.lock();
      if (listener && listener.get() != sender && listener->callback) listener->callback();
    }
  }
  // Drops the first entry of the listener while it lives, and the entries of listeners gone.
  void Remove(const CallbackListener* listener) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& weak) {
      const auto live = weak.lock();
      return live && live.get() == listener;
    });
    if (it != entries_.end()) entries_.erase(it);
    std::erase_if(entries_, [](const auto& weak) { return weak.expired(); });
  }
  size_t Size() const { return entries_.size(); }

 private:
  std::vector<std::weak_ptr<CallbackListener>> entries_;
};

}  // namespace nbui::grid
