#pragma once
// The main frame's work queue, busy counter and exit latch. Any thread posts tasks; the
// first task of a burst raises the busy count and arms one drain, which runs on the
// user-interface thread, takes the whole queue, releases that count and runs the tasks
// outside the lock. The program ends once an exit was asked for and the count is zero.
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

namespace nbui::frame {

class QVFrameWnd;

class FrameTaskQueue {
 public:
  using Task = std::function<void(QVFrameWnd*)>;

  // arm: called under the lock by the post that makes the queue non-empty (it schedules
  // Drain on the user-interface thread). finish: ends the program (user-interface thread).
  FrameTaskQueue(std::function<void()> arm, std::function<void()> finish)
      : arm_(std::move(arm)), finish_(std::move(finish)) {}

  // Any thread. A failure to lock raises std::system_error and the task is not queued.
  void Post(Task task);
  // User-interface thread: runs the tasks queued so far, in order, with the frame.
  void Drain(QVFrameWnd* frame);

  // The lock that guards the queue and the busy count; the logout ping holds it around
  // its raise and its release.
  std::mutex& Mutex() { return mutex_; }
  // Call with Mutex() held.
  void AcquireBusyLocked() { ++busy_; }
  // Call with Mutex() held; finishes a pending exit when the count reaches zero.
  void ReleaseBusyLocked();
  int BusyCount();

  // User-interface thread: sets the exit latch and ends the program now when nothing is
  // outstanding, else when the last count is released. Later calls change nothing more.
  void Exit();
  bool Exiting() const { return exiting_; }
  bool Finished() const { return finished_; }

 private:
  void Finish();

  std::mutex mutex_;
  std::deque<Task> tasks_;
  int32_t busy_ = 0;
  bool exiting_ = false;   // user-interface thread
  bool finished_ = false;  // user-interface thread
  std::function<void()> arm_;
  std::function<void()> finish_;
};

}  // namespace nbui::frame
