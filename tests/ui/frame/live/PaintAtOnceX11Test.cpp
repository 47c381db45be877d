// Windows that paint at once on an X server: each turn's paint reaches the server's copy of
// the window, and the probe after a put is answered once a round trip has passed it.
#include <gtest/gtest.h>

#include "platform/gui/DC.h"
#include "platform/gui/PaintsAtOnce.h"
#include "platform/gui/PutProbe.h"
#include "platform/gui/Wnd.h"
#include "tests/support/ColourWnd.h"

#include "tests/support/QtBackendOnDisplay.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <qguiapplication_platform.h>

#include "platform/gui/QtWindowBackend.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

using plat::CPaintDC;
using plat::CRect;
using plat::CWnd;

namespace {

using nbtest::ColourWnd;
constexpr UINT kRecolour = ColourWnd::kRecolour;

// The pixel the server holds in the window, as 0xRRGGBB.
unsigned long ServerPixel(Display* display, unsigned long window, int x, int y) {
  XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0xFFFFFFFFul;
  const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
  XDestroyImage(image);
  return pixel;
}

TEST(PaintAtOnceX11, EachTurnsPaintReachesTheServerAndTheProbeIsAnsweredAfterARoundTrip) {
  plat::WindowBackend* previous = nullptr;
  nbtest::UseQtBackendOnDisplay(previous);
  if (IsSkipped() || HasFatalFailure()) return;
  // The toolkit's own connection: a round trip on it comes after every request it sent.
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  ASSERT_NE(x11, nullptr);
  Display* display = x11->display();
  ASSERT_NE(display, nullptr);
  ColourWnd top{RGB(255, 255, 255)}, tile{RGB(255, 255, 255)};
  ASSERT_TRUE(top.CreateEx(0, "W", "", WS_POPUP | WS_VISIBLE, CRect(40, 40, 240, 140), nullptr, 0));
  ASSERT_TRUE(tile.CreateEx(0, "W", "", WS_CHILD | WS_VISIBLE, CRect(20, 20, 120, 60), &top, 1));
  tile.SetOpaquePaint(true);
  plat::SetPaintsAtOnce(tile, true);
  QWidget* widget = plat::QtWindowBackend::WidgetOf(top);
  ASSERT_NE(widget, nullptr);
  const unsigned long window = widget->winId();
  ASSERT_TRUE(plat::GuiApplication::Instance()->RunUntil(
      [&] { return widget->windowHandle() && widget->windowHandle()->isExposed(); }, 10000));
  nbtest::SettleQtShot();
  XSync(display, False);
  ASSERT_EQ(ServerPixel(display, window, 70, 40), 0xFFFFFFul);

  // From the second turn on the probe of the turn before has been answered (the round trip
  // below passed it): the pass writes the picture without waiting, and the server shows it.
  int turn = 0;
  for (const COLORREF colour : {RGB(255, 0, 0), RGB(0, 160, 0), RGB(0, 0, 255), RGB(255, 0, 0)}) {
    PostMessage(tile.m_hWnd, kRecolour, colour, 0);
    ++turn;
    ASSERT_TRUE(plat::GuiApplication::Instance()->RunUntil([&] { return tile.changes == turn; }, 10000));
    XSync(display, False);
    const unsigned long want = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    EXPECT_EQ(ServerPixel(display, window, 70, 40), want) << "turn " << turn;
    EXPECT_EQ(ServerPixel(display, window, 10, 10), 0xFFFFFFul) << "the window around it stays";
  }

  // A probe is answered once a round trip has passed it, is used up by the asking, and does
  // not answer for a stamp other than its own.
  plat::SendPutProbe(widget, 7);
  XSync(display, False);
  EXPECT_TRUE(plat::PutProbeAnswered(widget, 7));
  EXPECT_FALSE(plat::PutProbeAnswered(widget, 7));
  plat::SendPutProbe(widget, 7);
  XSync(display, False);
  EXPECT_FALSE(plat::PutProbeAnswered(widget, 8));
  EXPECT_FALSE(plat::PutProbeAnswered(widget, 7));

  tile.DestroyWindow();
  top.DestroyWindow();
  plat::SetBackend(previous);
}

// Five lines of colour, ten pixels high; a posted message recolours one of them.
class LinesWnd : public CWnd {
 public:
  static constexpr UINT kRecolourLine = WM_APP + 8;
  static constexpr UINT kAddLine = WM_APP + 9;
  std::vector<COLORREF> lines = std::vector<COLORREF>(5, RGB(255, 255, 255));
  int changes = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_PAINT) {
      CPaintDC dc(this);
      for (int i = 0; i < 5; ++i) {
        const CRect r(0, 10 * i, 100, 10 * i + 10);
        dc.FillSolidRect(&r, lines[static_cast<size_t>(i)]);
      }
      return 0;
    }
    if (message == kAddLine) {
      // A line added on top: the others move down by one.
      lines.insert(lines.begin(), static_cast<COLORREF>(wParam));
      lines.pop_back();
      const CRect client(0, 0, 100, 50), top(0, 0, 100, 10);
      plat::ScrollWindow(m_hWnd, 0, 10, &client, &client);
      InvalidateRect(&top, FALSE);
      ++changes;
      return 0;
    }
    if (message == kRecolourLine) {
      lines[static_cast<size_t>(lParam)] = static_cast<COLORREF>(wParam);
      const CRect r(0, 10 * static_cast<int>(lParam), 100, 10 * static_cast<int>(lParam) + 10);
      InvalidateRect(&r, FALSE);
      ++changes;
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// After the toolkit scrolled a window that paints at once (its pixels moved on the server's
// side), a later turn's paint of a line it moved still reaches the server, though the turn
// before painted another line and the probe answered; lines moved by the pass at once itself
// reach it too.
TEST(PaintAtOnceX11, ALineMovedByTheToolkitsScrollShowsALaterTurnsPaint) {
  plat::WindowBackend* previous = nullptr;
  nbtest::UseQtBackendOnDisplay(previous);
  if (IsSkipped() || HasFatalFailure()) return;
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  ASSERT_NE(x11, nullptr);
  Display* display = x11->display();
  ColourWnd top{RGB(255, 255, 255)};
  LinesWnd list;
  ASSERT_TRUE(top.CreateEx(0, "W", "", WS_POPUP | WS_VISIBLE, CRect(300, 40, 500, 140), nullptr, 0));
  ASSERT_TRUE(list.CreateEx(0, "W", "", WS_CHILD | WS_VISIBLE, CRect(20, 20, 120, 70), &top, 1));
  list.SetOpaquePaint(true);
  plat::SetPaintsAtOnce(list, true);
  QWidget* widget = plat::QtWindowBackend::WidgetOf(top);
  const unsigned long window = widget->winId();
  auto& app = *plat::GuiApplication::Instance();
  ASSERT_TRUE(app.RunUntil([&] { return widget->windowHandle() && widget->windowHandle()->isExposed(); }, 10000));
  nbtest::SettleQtShot();
  XSync(display, False);
  const auto line = [&](int i) { return ServerPixel(display, window, 70, 25 + 10 * i); };
  const auto recolour = [&](int i, COLORREF colour) {
    const int before = list.changes;
    PostMessage(list.m_hWnd, LinesWnd::kRecolourLine, colour, i);
    EXPECT_TRUE(app.RunUntil([&] { return list.changes > before; }, 10000));
    XSync(display, False);
  };
  recolour(0, RGB(255, 0, 0));
  ASSERT_EQ(line(0), 0xFF0000ul);

  // The toolkit scrolls the lines down by one; its paint of the uncovered line follows.
  list.lines.insert(list.lines.begin(), RGB(0, 0, 255));
  list.lines.pop_back();
  CRect client;
  list.GetClientRect(&client);
  plat::ScrollWindow(list.m_hWnd, 0, 10, &client, &client);
  ASSERT_TRUE(app.RunUntil([&] { XSync(display, False); return line(0) == 0x0000FFul; }, 10000));
  EXPECT_EQ(line(1), 0xFF0000ul) << "moved";

  recolour(4, RGB(0, 160, 0));
  EXPECT_EQ(line(4), 0x00A000ul);
  recolour(2, RGB(255, 0, 255));
  EXPECT_EQ(line(2), 0xFF00FFul) << "a moved line's paint of a later turn";
  EXPECT_EQ(line(1), 0xFF0000ul);

  // Lines added in turns of their own move in the pass at once and reach the server.
  const std::vector<unsigned long> before{line(0), line(1), line(2), line(3)};
  for (const COLORREF added : {RGB(0, 255, 255), RGB(128, 0, 0)}) {
    const int count = list.changes;
    PostMessage(list.m_hWnd, LinesWnd::kAddLine, added, 0);
    ASSERT_TRUE(app.RunUntil([&] { return list.changes > count; }, 10000));
    XSync(display, False);
  }
  EXPECT_EQ(line(0), 0x800000ul);
  EXPECT_EQ(line(1), 0x00FFFFul);
  for (int i = 2; i < 5; ++i) EXPECT_EQ(line(i), before[static_cast<size_t>(i - 2)]) << "line " << i;

  list.DestroyWindow();
  top.DestroyWindow();
  plat::SetBackend(previous);
}

// With the toolkit's pictures put without shared memory (it then uploads only the parts a
// paint tells it of), every turn's paint, a toolkit's scroll and the lines moved at once still
// reach the server: the test above, run again in a program of its own so set up.
TEST(PaintAtOnceX11, WithoutSharedMemoryTheTurnsPaintsStillReachTheServer) {
  if (std::getenv("QT_XCB_NO_MITSHM")) GTEST_SKIP() << "run from the test without shared memory";
  plat::WindowBackend* previous = nullptr;
  nbtest::UseQtBackendOnDisplay(previous);  // the display the program run again uses
  if (IsSkipped() || HasFatalFailure()) return;
  plat::SetBackend(previous);
  std::vector<std::string> words{"QT_XCB_NO_MITSHM=1"};
  for (char** e = environ; *e; ++e) words.emplace_back(*e);
  std::vector<char*> env;
  for (std::string& w : words) env.push_back(w.data());
  env.push_back(nullptr);
  std::string self = "self", filter = "--gtest_filter=PaintAtOnceX11.ALineMovedByTheToolkitsScrollShowsALaterTurnsPaint";
  char* args[] = {self.data(), filter.data(), nullptr};
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::execve("/proc/self/exe", args, env.data());
    ::_exit(127);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "its output above";
}

}  // namespace
