#pragma once
// What the main frame keeps for the grid windows: the windows whose header is hidden, whether
// hidden headers are shown anyway, and the grid window whose selection changed last.
// User-interface thread only.
#include <set>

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
  std::set<QVWnd*> hiddenHeaders;
  bool showHiddenHeaders = false;
  QVWnd* latestSelection = nullptr;
};

}  // namespace nbui::frame
