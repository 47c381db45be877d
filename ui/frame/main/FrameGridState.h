#pragma once
// What the main frame keeps for the grid windows: the grid window whose selection changed
// last. User-interface thread only.
#include <memory>

namespace nbui::frame {

class QVFrameWnd;
class QVWnd;
class WindowContext;

// A columned window's part in the frame's column-moving mode.
class ColumnMoveWindow {
 public:
  virtual ~ColumnMoveWindow() = default;
  virtual void SetColumnMoving(bool on) = 0;

 private:
  friend void JoinColumnMoveSet(ColumnMoveWindow* window, const WindowContext& context);
  friend void LeaveColumnMoveSet(ColumnMoveWindow* window);
  // The frame whose set it joined, valid while its token lives.
  QVFrameWnd* joined_ = nullptr;
  std::weak_ptr<const void> joinedAlive_;
};

// Joins the column-moving set of the main frame that made the window with the context (once)
// and takes its present state; leaving it is due before the window goes. Nothing for a
// context of another window manager.
void JoinColumnMoveSet(ColumnMoveWindow* window, const WindowContext& context);
void LeaveColumnMoveSet(ColumnMoveWindow* window);

struct FrameGridState {
  // The window, valid while its token lives (a window going away takes its token with it).
  QVWnd* latestSelection = nullptr;
  std::weak_ptr<const void> latestSelectionAlive;
};

}  // namespace nbui::frame
