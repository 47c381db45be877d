#pragma once
// A picture drawn on a worker while the window that shows it is made: whoever comes first,
// the worker or the window, draws it; the window waits for a worker that began.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "ui/draw/BitmapBits.h"

namespace nbui::draw {

class PictureAhead {
 public:
  PictureAhead(std::shared_ptr<BitmapBits> picture, int32_t width, int32_t height)
      : picture_(std::move(picture)), width_(width), height_(height) {}

  // Draws the picture unless someone else began it.
  void Draw() {
    if (claimed_.exchange(true)) return;
    bool made = false;
    try {
      picture_->Make(width_, height_);
      made = true;
    } catch (...) {
      // The window draws it again itself; it does not wait for it forever.
    }
    std::lock_guard<std::mutex> lock(mutex_);
    made_ = made;
    done_ = true;
    doneSignal_.notify_all();
  }

  // The drawn picture, drawn here if no worker began it; null when its drawing failed.
  std::shared_ptr<BitmapBits> Take() {
    Draw();
    std::unique_lock<std::mutex> lock(mutex_);
    doneSignal_.wait(lock, [this] { return done_; });
    return made_ ? picture_ : nullptr;
  }

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }

 private:
  std::shared_ptr<BitmapBits> picture_;
  const int32_t width_, height_;
  std::atomic<bool> claimed_{false};
  std::mutex mutex_;
  std::condition_variable doneSignal_;
  bool done_ = false;
  bool made_ = false;
};

}  // namespace nbui::draw
