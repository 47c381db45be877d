#pragma once
// The Qt backend of the window layer: one QWidget per window, Qt events turned into the
// layer's input calls, timers over QTimer, monitors from QScreen. Window code never sees
// this header; controls that wrap a Qt widget use QtWidgetProvider.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "platform/gui/WindowBackend.h"
#include "platform/gui/Wnd.h"
class QKeyEvent;
class QMouseEvent;
class QTimer;

namespace plat {

// A window class that shows itself as a Qt widget of its own (an edit over QLineEdit, a
// combo box...) derives from this as well as from CWnd; the backend then uses that widget.
class QtWidgetProvider {
 public:
  virtual ~QtWidgetProvider() = default;
  virtual QWidget* CreatePeerWidget(QWidget* parent) = 0;
};

class QtWindowBackend : public QObject, public WindowBackend {
  Q_OBJECT

 public:
  QtWindowBackend();
  ~QtWindowBackend() override;

  static QWidget* WidgetOf(const CWnd& wnd);
  // The window of a widget or of its nearest ancestor that is a window's widget, within
  // the widget's own Qt window.
  static CWnd* WindowOf(const QWidget* widget);
  // The client mouse message of a Qt press, release, double click or move (0 for other
  // buttons), and that event given to the layer as input over `wnd`; false when it maps
  // to no message.
  static UINT MouseMessage(const QMouseEvent& e);
  static bool DispatchMouse(CWnd& wnd, const QMouseEvent& e);
  // What the window system reports of focus and activation, handed to the layer
  // (WindowInput) unless it is a stale answer: the activation of a window this backend asked
  // for, which a later activation has since superseded, while the layer has another window
  // active. An activation nobody asked for (the user's own through the window manager) is
  // handed on.
  static void FocusedFromNative(CWnd& wnd);
  static void ActivatedFromNative(CWnd& top, bool active);

  void CreatePeer(CWnd& wnd) override;
  void DestroyPeer(CWnd& wnd) override;
  void SetPeerGeometry(CWnd& wnd, const RECT& rect) override;
  void ShowPeer(CWnd& wnd, bool show) override;
  void SetPeerEnabled(CWnd& wnd, bool enabled) override;
  void SetPeerText(CWnd& wnd, const std::string& text) override;
  void SetPeerIcons(CWnd& wnd, HICON big, HICON small) override;
  void SetPeerParent(CWnd& wnd, CWnd* parent) override;
  void SetPeerMask(CWnd& wnd, const std::vector<RECT>* rects) override;
  void RaisePeer(CWnd& wnd) override;
  void LowerPeer(CWnd& wnd) override;
  void InvalidatePeer(CWnd& wnd, const RECT* rect) override;
  void UpdatePeer(CWnd& wnd) override;
  void PaintPendingPeer(CWnd& wnd) override;
  void SetPeerOpaque(CWnd& wnd, bool opaque) override;
  void FocusPeer(CWnd& wnd) override;
  void ActivatePeer(CWnd& wnd) override;
  void CapturePeer(CWnd* wnd) override;
  void MinimizePeer(CWnd& wnd, bool minimized) override;
  void SetHitCursor(CWnd& wnd, int hitCode) override;
  void UpdatePeerKind(CWnd& wnd) override;
  void StartTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, bool precise) override;
  void StopTimer(HWND hwnd, UINT_PTR id) override;
  POINT CursorPos() override;
  CWnd* WindowAtPoint(POINT screenPt) override;
  bool PeerShown(const CWnd& wnd) const override;
  bool IsKeyDownNow(UINT vk) override;
  std::vector<MonitorRecord> Monitors() override;
  DWORD TickCount() override;

  // The application-wide key filter: pre-translation before any widget sees the key.
  bool eventFilter(QObject* watched, QEvent* event) override;

  // A turn of the thread's queue (PaintsAtOnce.h): invalidations of the windows that paint at
  // once are kept while it lasts and painted when it ends (or when a loop inside it waits),
  // straight into their Qt windows' backing stores, one painter and one flush per Qt window.
  void BeginTurn() { ++turns_; }
  void EndTurn();
  void SetPaintsAtOnce(CWnd& wnd, bool atOnce);
  // The toolkit is about to scroll the window's pixels: what it kept for the turn's end goes
  // to the toolkit first (so the scroll moves it too), and so does the rest of the turn's.
  void ScrollingPeer(CWnd& wnd);
  // Keeps a scroll of a window painting at once for the turn's pass; false: the toolkit's.
  bool ScrollPeerAtOnce(CWnd& wnd, int dx, int dy, const RECT& area);
  // The clock the activations asked of the window system are timed by; none: the steady
  // clock. For tests.
  void SetActivationClock(std::function<std::chrono::steady_clock::time_point()> clock);

 private:
  void PaintAtOnce();
  void RedirectFromDisabled(CWnd& top, const QKeyEvent& e);
  bool RedirectToLayerFocus(CWnd& top, QKeyEvent& e);
  void WatchScreens();
  // The activations asked of the window system, oldest first, till it answers them.
  void IntendActivation(HWND top);
  uint64_t AskActivation(HWND top);
  void DropAsked(uint64_t serial);
  bool StaleAnswer(HWND top);
  // A request for this window is still to be answered, and not older than the window system
  // takes to answer one it follows.
  bool ActivationPending(HWND top) const;
  void DropRefused();
  std::chrono::steady_clock::time_point ActivationNow() const;

  std::map<std::pair<HWND, UINT_PTR>, QTimer*> timers_;
  std::set<UINT> liveKeys_;
  int turns_ = 0;
  // An invalid part, or a scroll of the lines of `rect` by `dy` (not 0).
  struct Kept {
    HWND window;
    QRect rect;
    int dy = 0;
  };
  void ToolkitMoved(QWidget* moved);
  std::vector<Kept> atOnce_;
  std::vector<HWND> scrolledInTurn_;
  std::vector<HWND> pendingInTurn_;  // asked to paint now in this turn
  std::vector<HWND> atOnceWindows_;
  struct Asked {
    HWND window;
    uint64_t serial;
    bool superseded;  // a later activation was of another window
    std::chrono::steady_clock::time_point at;
  };
  std::vector<Asked> asked_;
  std::function<std::chrono::steady_clock::time_point()> activationClock_;
  HWND askWhenShown_ = nullptr;  // the layer's active window, to be asked for when it shows
  uint64_t askedSerial_ = 0;
  std::set<int> redirectedKeys_;  // pressed keys sent to the layer's focus: their releases follow
  // The window system's last activation, as judged: heard again by each of its events (the
  // windows' activation changes, the focus within the window) till another one comes.
  struct Answer {
    HWND window = nullptr;
    bool superseded = false;
  };
  Answer answer_;
};

}  // namespace plat
