#pragma once
// What the main frame keeps for the grid windows: the grid window whose selection changed
// last. User-interface thread only.
#include <memory>

namespace nbui::frame {

class QVWnd;

// A columned window's part in the frame's column-moving mode.
class ColumnMoveWindow {
 public:
  virtual ~ColumnMoveWindow() = default;
  virtual void SetColumnMoving(bool on) = 0;
};

// Joins the main frame's column-moving set (once) and takes its present state; leaving it
// is due before the window goes. Nothing without a main frame.
void JoinColumnMoveSet(ColumnMoveWindow* window);
void LeaveColumnMoveSet(ColumnMoveWindow* window);

struct FrameGridState {
  // The window, valid while its token lives (a window going away takes its token with it).
  QVWnd* latestSelection = nullptr;
  std::weak_ptr<const void> latestSelectionAlive;
};

}  // namespace nbui::frame
