#pragma once
// Edge snapping of moved and sized frames, and the resize grip of grid windows.
// While a frame is moved or sized, each of its edges that comes within the snap distance of
// an edge of another visible detached frame, of the main window or of a monitor jumps onto
// it; Alt held switches snapping off. The grip in a window's bottom-right corner resizes
// the detached frame hosting the window. User-interface thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gui/Wnd.h"
#include "ui/draw/Canvas.h"
#include "ui/frame/base/CaptionColors.h"

namespace nbui::controls {

// The working record of one SnapRect call: the current and proposed rectangles, how each
// edge moved, and the best line found for each edge (proposed + 1024: none).
struct SnapCandidates {
  static constexpr int32_t kNone = 1024;
  SnapCandidates(int32_t snapDistance, const plat::RECT& current, const plat::RECT& proposed);
  void OfferX(int32_t x);
  void OfferY(int32_t y);
  plat::RECT Result() const;

  int32_t snapDistance;
  plat::RECT current;
  plat::RECT proposed;
  int32_t moveLeft, moveTop, moveRight, moveBottom;
  int32_t bestLeft, bestTop, bestRight, bestBottom;
};

class WindowSnapper {
 public:
  explicit WindowSnapper(int32_t snapDistance) : snapDistance(snapDistance) {}
  // WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE, WM_MOVING and WM_SIZING of a frame; always 0.
  LRESULT OnSizeMoveMessage(plat::CWnd* window, UINT message, WPARAM wParam, LPARAM lParam);
  // The proposed rectangle with its edges snapped (unchanged while Alt is held).
  plat::RECT SnapRect(plat::CWnd* window, const plat::RECT& proposed, bool withOtherWindows) const;

  int32_t snapDistance;
  plat::CWnd* movingWindow = nullptr;
  plat::POINT cursorStart{};
  plat::POINT originStart{};
};

// What snapping needs of the main frame: its window, its set of detached frames and its
// snapper (20/96 inch), until the main frame keeps them itself.
class MainFrameSnapping {
 public:
  static MainFrameSnapping& Instance();
  void SetMainWindow(plat::CWnd* window) { mainWindow_ = window; }
  plat::CWnd* MainWindow() const { return mainWindow_; }
  // The main frame adds each detached frame it makes; a detached frame leaves at its destruction.
  void AddFrame(plat::CWnd* frame);
  void RemoveFrame(plat::CWnd* frame);
  const std::vector<plat::CWnd*>& Frames() const { return frames_; }
  // Makes the snapper with the snap distance of 20 units at the screen's DPI.
  void BuildSnapper();
  void DropSnapper() { snapper_.reset(); }
  WindowSnapper* Snapper() const { return snapper_.get(); }

 private:
  plat::CWnd* mainWindow_ = nullptr;
  std::vector<plat::CWnd*> frames_;
  std::unique_ptr<WindowSnapper> snapper_;
};

// For a frame's window procedure: hands the four move and size messages to the main frame's
// snapper before default processing. True when the message was one of them and a snapper
// took it.
bool RouteSizeMoveToSnapper(plat::CWnd& frame, UINT message, WPARAM wParam, LPARAM lParam);

// The caption colours of the current theme, loaded on first use when the main frame has not
// loaded them yet.
const frame::CaptionColorSlots& LoadedCaptionColors();

class QVSizeBox : public plat::CWnd {
 public:
  static constexpr UINT kControlId = 11017;
  QVSizeBox();
  // Takes the frame colours, owner = parent, and creates the grip over rect.
  bool Create(const plat::RECT& rect, plat::CWnd* parent);
  // Draws the grip (background and the three stripes) into a canvas over the client area.
  void PaintInto(nbui::draw::Canvas& canvas, const plat::RECT& client) const;
  // Whether the owner is hosted in a detached frame (else the grip paints nothing).
  bool HostedInDetachedFrame() const;

  plat::CWnd* owner = nullptr;
  HCURSOR cursor = nullptr;
  plat::POINT dragStart{};
  COLORREF backgroundColour = 0, narrowBandColour = 0, wideBandColour = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnPaint();
  void OnMouseMove(plat::POINT pt);
};

}  // namespace nbui::controls
