/*
 * Moves work from other threads to the user-interface thread under one non-recursive mutex; both
 * callbacks run while it is held, so neither may call Post, Drain, BusyCount or Exit.
 */
#include "ui/frame/main/FrameTaskQueue.h"

namespace nbui::frame {

void FrameTaskQueue::Post(Task task) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (tasks_.empty()) {
    ++busy_;
    if (arm_) arm_();
  }
  tasks_.push_back(std::move(task));
}

void FrameTaskQueue::Drain(QVFrameWnd* frame) {
  std::deque<Task> taken;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (tasks_.empty()) return;  // a stray tick: no drain was armed
    // The swap leaves the queue empty, so a task that posts while running starts a new burst with
    // its own drain.
    taken.swap(tasks_);
    ReleaseBusyLocked();
  }
  for (Task& t : taken)
    if (t) t(frame);
}

void FrameTaskQueue::ReleaseBusyLocked() {
  if (busy_ > 0) --busy_;
  if (busy_ == 0 && exiting_) Finish();
}

int FrameTaskQueue::BusyCount() {
  std::lock_guard<std::mutex> lock(mutex_);
  return busy_;
}

void FrameTaskQueue::Exit() {
  std::lock_guard<std::mutex> lock(mutex_);
  exiting_ = true;
  if (busy_ == 0) Finish();
}

void FrameTaskQueue::Finish() {
  if (finished_) return;
  finished_ = true;
  if (finish_) finish_();
}

}  // namespace nbui::frame
