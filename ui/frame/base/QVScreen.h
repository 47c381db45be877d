#pragma once
// QVScreen: the process-wide view of the monitors and their work areas, the placement of
// window rectangles onto them, and the check after a layout is restored that offers to
// move back windows that lie off the visible monitors. User-interface thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/WinGeometry.h"
#include "platform/gui/Wnd.h"

namespace nbui::frame {

class QVScreenImpl;

class QVScreen {
 public:
  // Placement modes of PlaceRect.
  enum Mode : int32_t {
    kKeepUnlessHidden = 0,   // keep unless too little of it is visible
    kKeepIfCovered = 1,      // keep if wholly in one work area or covered by several
    kKeepIfInOne = 2,        // keep only if wholly in one work area
    kFullHeight = 3,         // shift into one work area with its full height
    kCentre = 4,             // centre in one work area
    kCentreHigh = 5,         // centred horizontally, a tenth of the height from the top
    kCentreUnderCursor = 6,  // centre in the work area of the monitor under the cursor
  };

  static std::shared_ptr<QVScreen> Instance();
  ~QVScreen();

  // The rectangle placed onto a work area by the mode (screen coordinates).
  plat::RECT PlaceRect(const plat::RECT& rect, int32_t mode);
  // The work areas, in monitor order.
  const std::vector<plat::RECT>& GetMonitors();
  // Registers the window for the next position check (mode 0) and schedules the check.
  void WatchWindow(HWND window);

  QVScreenImpl& Impl() { return *impl_; }

 private:
  QVScreen();
  std::unique_ptr<QVScreenImpl> impl_;
};

// What the off-screen question needs of the main frame and the message box; installed by
// them (tests install their own).
struct ScreenCheckEnvironment {
  plat::CWnd* frame = nullptr;
  std::function<void(bool)> setQuestionShowing;          // the main frame's question flag
  std::function<void(std::function<void()>)> postToUI;   // the main frame's user-interface queue
  // The program's message box: text, parent, type 4 (Yes/No) and one check line; answers
  // whether the first button was chosen and writes back the check line. Unset: the plain
  // Yes/No message box, without the check line.
  std::function<bool(const std::string& text, plat::CWnd* parent, bool& dontAsk)> askYesNo;
  // The application log: category and text.
  std::function<void(const std::string& category, const std::string& text)> log;
};

class QVScreenImpl {
 public:
  explicit QVScreenImpl(QVScreen& owner);
  ~QVScreenImpl();

  void EnumerateMonitors();
  void CheckFixPositions();
  void AskAndMove(const std::map<HWND, plat::RECT>& windows, plat::CWnd* frame);
  void SchedulePositionCheck();

  static ScreenCheckEnvironment& Environment();

  QVScreen& owner;
  bool rememberedAnswer = false;
  bool doNotAsk = false;
  std::map<HWND, int32_t> windowsToCheck;
  std::vector<plat::MONITORINFOEXW> monitors;
  std::vector<plat::RECT> workAreas;

 private:
  class CheckCall;
  std::unique_ptr<CheckCall> check_;
};

}  // namespace nbui::frame
