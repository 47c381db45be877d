#pragma once
// The owner thread of socket notifications in tests: posted calls queue up and run
// when the test drains them, so event order is seen exactly as posted.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

class PostedQueue {
 public:
  std::function<void(std::function<void()>)> Poster() {
    return [this](std::function<void()> fn) {
      std::lock_guard<std::mutex> lock(mutex_);
      items_.push_back(std::move(fn));
      cv_.notify_all();
    };
  }
  // Runs posted calls until pred holds (checked after each), bounded by a generous wait.
  template <class Pred>
  bool RunUntil(Pred pred, std::chrono::seconds bound = std::chrono::seconds(10)) {
    auto deadline = std::chrono::steady_clock::now() + bound;
    while (!pred()) {
      std::function<void()> fn;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!cv_.wait_until(lock, deadline, [&] { return !items_.empty(); })) return false;
        fn = std::move(items_.front());
        items_.pop_front();
      }
      fn();
    }
    return true;
  }
  void RunPending() {
    for (;;) {
      std::function<void()> fn;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (items_.empty()) return;
        fn = std::move(items_.front());
        items_.pop_front();
      }
      fn();
    }
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> items_;
};
