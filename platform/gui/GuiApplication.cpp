#include "platform/gui/GuiApplication.h"

#include "platform/gui/FontConfigWarmUp.h"

#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QPalette>
#include <QPointer>
#include <QDeadlineTimer>
#include <QScreen>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/ThreadQueue.h"
#include "platform/gui/MessagePump.h"
#include "platform/gui/SystemColours.h"
#include "platform/gui/QtWindowBackend.h"
#include "platform/gui/Screens.h"
#include "platform/gui/ScreenColormapX11.h"
#include "runtime/DpiPoints.h"

namespace plat {

using nbrt::GetScreenDpi;
using nbrt::SetScreenDpiProvider;

namespace {
GuiApplication* g_instance = nullptr;
void (*g_beforeApplication)() = nullptr;
// Posted messages run in slices so the Qt event loop stays responsive under a flood.
constexpr int kDrainSlice = 256;

QtWindowBackend* g_turnBackend = nullptr;
int g_topLoops = 0;    // Run and RunUntil entered outside any event
int g_eventDepth = 0;  // events the application is delivering

// One turn of the thread's queue: a slice of its messages, then what the windows painting at
// once changed in it.
void RunQueueTurn(QtWindowBackend& backend) {
  bool quit = false;
  int code = 0;
  backend.BeginTurn();
  DrainThreadQueue(kDrainSlice, &quit, &code);
  backend.EndTurn();
  if (quit) QCoreApplication::exit(code);
}

// A window's paint comes after the messages posted before it: the loop's own toolkit pass (the
// update request Qt posted for a window) waits for a turn of the thread's queue when messages
// wait there, so a change they bring (a new order's line, a fill) is not behind the repaints
// of every window the last input touched. The request is posted again for after the turn (a
// loop inside the turn, a modal one, paints the window then) and delivered when it comes back.
// Requests sent inside an event are left as they are.
class LayerApplication final : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* e) override {
    if (e->type() == QEvent::UpdateRequest && g_eventDepth == 0 && g_topLoops > 0 && g_turnBackend) {
      deferred_.erase(std::remove(deferred_.begin(), deferred_.end(), nullptr), deferred_.end());
      if (const auto was = std::find(deferred_.begin(), deferred_.end(), receiver); was != deferred_.end()) {
        deferred_.erase(was);
      } else if (Waiting()) {
        deferred_.emplace_back(receiver);
        QCoreApplication::postEvent(receiver, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
        Depth depth;
        RunQueueTurn(*g_turnBackend);
        return true;
      }
    }
    Depth depth;
    return QApplication::notify(receiver, e);
  }

 private:
  struct Depth {
    Depth() { ++g_eventDepth; }
    ~Depth() { --g_eventDepth; }
  };
  // The look runs the calls other threads sent, as an event would.
  static bool Waiting() {
    Depth depth;
    MSG waiting;
    return ThreadQueue::Current().Peek(waiting, PM_NOREMOVE);
  }
  std::vector<QPointer<QObject>> deferred_;  // requests posted again, delivered when they come
};

// Counts a loop run outside any event for LayerApplication.
struct TopLoop {
  const bool top = g_eventDepth == 0;
  TopLoop() {
    if (top) ++g_topLoops;
  }
  ~TopLoop() {
    if (top) --g_topLoops;
  }
};

// The thread queue's waiters (tests' pumps) run Qt's loop on its own thread: posted events,
// timers and the notifier's drain of the queue.
bool PumpQtEvents(int waitMs) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() != app->thread()) return false;
  QCoreApplication::sendPostedEvents();
  if (waitMs <= 0) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return true;
  }
  QTimer wake;  // bounds the wait below
  wake.setSingleShot(true);
  wake.start(waitMs);
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  return true;
}
// Without a session bus the bus library starts one: Qt's bus thread forks this many-threaded
// process to run dbus-launch, while the first window shown waits for its answer. A child
// that hangs there (a fork takes only the forking thread along) holds the start forever and
// outlives the program. The program needs no bus of its own: with none running (no address
// given, no socket in the runtime folder, where the library looks next) it goes without.
void GoWithoutBusOfOurOwn() {
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    struct stat st {};
    const std::string bus = std::string(runtime) + "/bus";
    if (::stat(bus.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::getuid()) return;
  }
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);  // no such transport: refused at once
}
}  // namespace

struct GuiApplication::Impl {
  std::unique_ptr<QApplication> app;
  std::unique_ptr<QtWindowBackend> backend;
  std::unique_ptr<QSocketNotifier> notifier;
};

void GuiApplication::PrepareEnvironment() {
  setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
  unsetenv("QT_SCALE_FACTOR");
  unsetenv("QT_SCREEN_SCALE_FACTORS");
  // Wayland does not let a program place its top-level windows; saved layouts need that.
  setenv("QT_QPA_PLATFORM", "xcb", 0);
  GoWithoutBusOfOurOwn();
}

GuiApplication::GuiApplication(int& argc, char** argv) : impl_(std::make_unique<Impl>()) {
  AwaitFontConfigWarmUp();  // Qt reads the font configuration from here on
  PrepareEnvironment();
  if (g_beforeApplication) g_beforeApplication();
  // A test binary may have made its QApplication already; the layer then joins it.
  if (!QCoreApplication::instance()) impl_->app = std::make_unique<LayerApplication>(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  double ratio = DevicePixelRatio();
  if (ratio != 1.0) {
    std::fprintf(stderr, "GUI: device pixel ratio is %.2f, expected 1; window geometry will be scaled\n", ratio);
  }
  impl_->backend = std::make_unique<QtWindowBackend>();
  UseScreenColormapOnX11();
  SetBackend(impl_->backend.get());
  // The program scales by the screen DPI itself (read once, the larger of X and Y).
  Screens::Refresh();
  SetScreenDpiProvider([] {
    auto primary = Screens::Monitors().front();
    return std::pair<int, int>{primary.dpiX, primary.dpiY};
  });
  GetScreenDpi();  // read once here, on this thread

  auto& queue = ThreadQueue::Current();
  impl_->notifier = std::make_unique<QSocketNotifier>(queue.Fd(), QSocketNotifier::Read);
  // The windows that paint at once paint what the slice changed in the same turn.
  QObject::connect(impl_->notifier.get(), &QSocketNotifier::activated,
                   [backend = impl_->backend.get()] { RunQueueTurn(*backend); });
  g_turnBackend = impl_->backend.get();
  g_instance = this;
  SetForeignEventPump(&PumpQtEvents);
}

GuiApplication::~GuiApplication() {
  SetForeignEventPump(nullptr);
  impl_->notifier.reset();
  g_turnBackend = nullptr;
  SetBackend(nullptr);
  impl_->backend.reset();
  impl_->app.reset();
  if (g_instance == this) g_instance = nullptr;
}

void GuiApplication::SetBeforeApplicationHook(void (*hook)()) { g_beforeApplication = hook; }

void GuiApplication::MakeToolkitApplication(int& argc, char** argv) {
  if (!QCoreApplication::instance()) new LayerApplication(argc, argv);  // lives for the process
}

GuiApplication* GuiApplication::Instance() { return g_instance; }

GuiApplication& GuiApplication::EnsureCreated() {
  if (!g_instance) {
    static int argc = 1;
    static char name[] = "nimbrel";
    static char* argv[] = {name, nullptr};
    static GuiApplication* app = new GuiApplication(argc, argv);  // lives for the process
    (void)app;
  }
  return *g_instance;
}

int GuiApplication::Run() {
  TopLoop loop;
  return QApplication::exec();
}

void GuiApplication::ProcessEvents() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool GuiApplication::RunUntil(const std::function<bool()>& done, int timeoutMs) {
  // Each return of the wait below follows an event that may have changed done(): a message
  // through the thread's queue, a window event, or the one timer at the deadline. Nothing
  // wakes it on a period, so an idle program sleeps.
  QDeadlineTimer deadline(timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever)
                                        : QDeadlineTimer(timeoutMs, Qt::PreciseTimer));
  QTimer limit;
  limit.setSingleShot(true);
  limit.setTimerType(Qt::PreciseTimer);
  TopLoop loop;
  while (!done()) {
    if (deadline.hasExpired()) return done();
    // Re-armed for what is left when it fired before the deadline was seen to pass.
    if (!deadline.isForever() && !limit.isActive()) limit.start(std::max<qint64>(1, deadline.remainingTime()));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return true;
}

QtWindowBackend& GuiApplication::Backend() { return *impl_->backend; }

double GuiApplication::DevicePixelRatio() const {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->devicePixelRatio() : 1.0;
}

const GuiApplication::ColourScheme& GuiApplication::ProgramColourScheme() {
  static const ColourScheme scheme;
  return scheme;
}

void GuiApplication::ApplyProgramColourScheme() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) return;
  const ColourScheme& c = ProgramColourScheme();
  const auto rgb = [](unsigned v) { return QColor(static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF)); };
  QPalette p;
  p.setColor(QPalette::Window, rgb(c.window));
  p.setColor(QPalette::WindowText, rgb(c.windowText));
  p.setColor(QPalette::Base, rgb(c.base));
  p.setColor(QPalette::AlternateBase, rgb(c.alternateBase));
  p.setColor(QPalette::Text, rgb(c.text));
  p.setColor(QPalette::Button, rgb(c.button));
  p.setColor(QPalette::ButtonText, rgb(c.buttonText));
  p.setColor(QPalette::BrightText, rgb(c.highlightedText));
  p.setColor(QPalette::Highlight, rgb(c.highlight));
  p.setColor(QPalette::HighlightedText, rgb(c.highlightedText));
  p.setColor(QPalette::ToolTipBase, rgb(c.toolTipBase));
  p.setColor(QPalette::ToolTipText, rgb(c.toolTipText));
  p.setColor(QPalette::PlaceholderText, rgb(c.disabledText));
  p.setColor(QPalette::Light, rgb(c.button).lighter(150));
  p.setColor(QPalette::Midlight, rgb(c.button).lighter(120));
  p.setColor(QPalette::Mid, rgb(c.button).darker(130));
  p.setColor(QPalette::Dark, rgb(c.button).darker(200));
  p.setColor(QPalette::Shadow, rgb(0));
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, rgb(c.disabledText));
  app->setPalette(p);
  // The pop-ups Qt draws (menus, a drop-down's list) paint their panels from the base colour,
  // which is the lists' and edits' black: they came up as black boxes beside the program's
  // own menus. They take the menu face (COLOR_MENU below), as the drawn menus do.
  QPalette popup = p;
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    popup.setColor(group, QPalette::Base, rgb(c.window));
  app->setPalette(popup, "QMenu");
  app->setPalette(popup, "QComboBoxPrivateContainer");
  // Controls the layer draws itself (lists, edits, dialog backgrounds, Windows-style menus)
  // take the same colours where their owner gives none.
  const auto ref = [](unsigned v) { return static_cast<COLORREF>(((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16)); };
  SetSystemColourOverride(COLOR_WINDOW, ref(c.base));
  SetSystemColourOverride(COLOR_WINDOWTEXT, ref(c.text));
  SetSystemColourOverride(COLOR_BTNFACE, ref(c.window));
  SetSystemColourOverride(COLOR_BTNTEXT, ref(c.buttonText));
  SetSystemColourOverride(COLOR_MENU, ref(c.window));
  SetSystemColourOverride(COLOR_MENUTEXT, ref(c.windowText));
  SetSystemColourOverride(COLOR_HIGHLIGHT, ref(c.highlight));
  SetSystemColourOverride(COLOR_HIGHLIGHTTEXT, ref(c.highlightedText));
  SetSystemColourOverride(COLOR_GRAYTEXT, ref(c.disabledText));
  SetSystemColourOverride(COLOR_SCROLLBAR, ref(c.alternateBase));
  SetSystemColourOverride(COLOR_INFOBK, ref(c.toolTipBase));
  SetSystemColourOverride(COLOR_INFOTEXT, ref(c.toolTipText));
}

}  // namespace plat
