#pragma once
// Collects what the hook library posts, from whichever thread it posts.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

struct PostedMessage {
  void* window;
  unsigned message;
  uintptr_t wParam;
  intptr_t lParam;
};

class PostRecorder {
 public:
  static PostRecorder& Instance() {
    static PostRecorder r;
    return r;
  }
  static int Post(void* window, unsigned message, uintptr_t wParam, intptr_t lParam) {
    auto& r = Instance();
    std::lock_guard lock(r.mutex_);
    r.posts_.push_back({window, message, wParam, lParam});
    r.cv_.notify_all();
    return 1;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    posts_.clear();
  }
  std::vector<PostedMessage> Posts() {
    std::lock_guard lock(mutex_);
    return posts_;
  }
  // Waits until at least n posts arrived; the limit only guards against a hang.
  bool WaitFor(size_t n) {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, std::chrono::seconds(20), [&] { return posts_.size() >= n; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<PostedMessage> posts_;
};
