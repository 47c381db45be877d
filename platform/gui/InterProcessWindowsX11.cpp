/*
 * Finds, identifies and types into other programs' X11 windows. Queries run on the caller's thread
 * over display_; TypeText only queues a job, which Work carries out on its own thread and its own
 * connection, so a caller does not wait for the keys. Identify is the common step: both sides use
 * it to read a window's id, class, pid and process start time, and a remembered window counts only
 * while all of these still match. Failed requests reach NoteError, which sets a per-thread flag
 * for Identify to test.
 */
#include "platform/gui/InterProcessWindowsX11.h"

// Qt first: Xlib's macros would break its headers.
#include <QGuiApplication>
#include <QWidget>

#include "platform/gui/QtWindowBackend.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cctype>
#include <fstream>
#include <sstream>

namespace plat {

uint64_t TopLevelWindowId(const CWnd& wnd) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return 0;
  QWidget* widget = QtWindowBackend::WidgetOf(wnd);
  if (widget == nullptr) return 0;
  // window() climbs to the top level, so a child control answers with its frame's id; winId()
  // creates the native window if there was none yet.
  return static_cast<uint64_t>(widget->window()->winId());
}

namespace {

// Errors of requests about windows that went away are expected; they are noted, not fatal.
thread_local bool t_failed = false;
int NoteError(Display*, XErrorEvent*) {
  t_failed = true;
  return 0;
}

Display* D(void* d) { return static_cast<Display*>(d); }

bool HasWmState(Display* d, Window w) {
  // With True the atom is looked up, not created: None means nobody on this server has ever named
  // it, so no window can carry it.
  Atom wmState = XInternAtom(d, "WM_STATE", True);
  if (wmState == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  // A length of zero fetches no data; the returned type alone tells whether the property exists.
  const bool found = XGetWindowProperty(d, w, wmState, 0, 0, False, AnyPropertyType, &type, &format, &items, &after,
                                        &data) == Success &&
                     type != None;
  if (data) XFree(data);
  return found;
}

int64_t WindowPid(Display* d, Window w) {
  Atom pidAtom = XInternAtom(d, "_NET_WM_PID", True);
  if (pidAtom == None) return 0;
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  int64_t pid = 0;
  // Xlib hands format 32 items over as unsigned long, eight bytes each on 64-bit Linux, hence the
  // cast. A window without a usable property gives pid 0.
  if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data) == Success &&
      data && items == 1 && format == 32)
    pid = static_cast<int64_t>(*reinterpret_cast<unsigned long*>(data));
  if (data) XFree(data);
  return pid;
}

// Field 22 of /proc/<pid>/stat (after the parenthesised name, which may hold blanks).
uint64_t StartTime(int64_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The last parenthesis is sought because the name may hold some itself. In "42 (a b) S 1" it is
  // at 7, so the text from 9 starts with "S", field 3, where the count below begins.
  size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(text.substr(close + 2));
  std::string field;
  for (int i = 3; i <= 22 && rest >> field; ++i)
    if (i == 22) return std::stoull(field);
  return 0;
}

// The kernel cuts this name to 15 characters. A process that has gone leaves it empty.
std::string ProgramName(int64_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(in, name);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

void SendKey(Display* d, Window w, KeyCode code, unsigned state) {
  XKeyEvent e{};
  e.display = d;
  e.window = w;
  e.root = DefaultRootWindow(d);
  e.subwindow = None;
  e.time = CurrentTime;
  e.same_screen = True;
  e.keycode = code;
  e.state = state;
  e.type = KeyPress;
  // True lets the event pass up to an ancestor when no client selected key presses on w. The
  // server marks sent events as synthetic, and some programs ignore those.
  XSendEvent(d, w, True, KeyPressMask, reinterpret_cast<XEvent*>(&e));
  e.type = KeyRelease;
  XSendEvent(d, w, True, KeyReleaseMask, reinterpret_cast<XEvent*>(&e));
}

}  // namespace

X11InterProcessWindows::X11InterProcessWindows(const std::string& display) : name_(display) {
  XInitThreads();
  // The handler is process-wide and covers the worker's connection too. Xlib's default one would
  // end the program when a window vanishes between two requests.
  XSetErrorHandler(&NoteError);
  display_ = XOpenDisplay(name_.empty() ? nullptr : name_.c_str());
  worker_ = std::thread([this] { Work(); });
}

X11InterProcessWindows::~X11InterProcessWindows() {
  {
    // Set under the lock so the worker cannot miss it between testing its condition and going to
    // sleep. Jobs still queued are dropped.
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  worker_.join();
  if (display_) XCloseDisplay(D(display_));
}

bool X11InterProcessWindows::Available(std::string* reason) {
  if (display_) return true;
  if (reason) *reason = "The X display could not be opened.";
  return false;
}

std::optional<OutsideWindow> X11InterProcessWindows::Identify(void* display, uint64_t window) {
  Display* d = D(display);
  // Cleared first, so an error left from an earlier request is not blamed on this window.
  t_failed = false;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(d, static_cast<Window>(window), &attributes) || t_failed) return std::nullopt;
  OutsideWindow w;
  w.id = window;
  XClassHint hint{};
  if (XGetClassHint(d, static_cast<Window>(window), &hint)) {
    if (hint.res_class) w.windowClass = hint.res_class;
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
  }
  w.pid = WindowPid(d, static_cast<Window>(window));
  // Without a pid the start time stays 0 and the name empty; identity then rests on the window id
  // and class.
  if (w.pid > 0) {
    w.startTime = StartTime(w.pid);
    w.programName = ProgramName(w.pid);
  }
  int x = 0, y = 0;
  Window child = None;
  // Maps the window's own origin to root coordinates, as the attributes' x and y are relative to
  // the parent. An origin at 100,50 with size 640x480 gives the rectangle 100,50,740,530.
  XTranslateCoordinates(d, static_cast<Window>(window), DefaultRootWindow(d), 0, 0, &x, &y, &child);
  w.client = RECT{x, y, x + attributes.width, y + attributes.height};
  // The requests above wait for their replies, so an error from any of them has been noted by now;
  // a half-read identity is discarded.
  if (t_failed) return std::nullopt;
  return w;
}

std::optional<OutsideWindow> X11InterProcessWindows::WindowUnderPointer() {
  if (!display_) return std::nullopt;
  Display* d = D(display_);
  Window root = DefaultRootWindow(d), rootReturn = None, child = None;
  int rx, ry, wx, wy;
  unsigned mask;
  if (!XQueryPointer(d, root, &rootReturn, &child, &rx, &ry, &wx, &wy, &mask) || child == None) return std::nullopt;
  const Window top = child;
  // Walks down from the root's child through the window manager's frames, following the pointer,
  // to the first window marked as a client.
  for (Window w = child; w != None;) {
    if (HasWmState(d, w)) return Identify(display_, w);
    Window next = None;
    if (!XQueryPointer(d, w, &rootReturn, &next, &rx, &ry, &wx, &wy, &mask)) break;
    w = next;
  }
  // No window manager marks the clients: the root's child is the program's window.
  return Identify(display_, top);
}

namespace {

std::vector<Window> ChildrenOf(Display* d, Window w) {
  Window root = None, parent = None, *children = nullptr;
  unsigned count = 0;
  std::vector<Window> out;
  // A window that has gone has no children here, which simply ends that branch.
  if (!XQueryTree(d, w, &root, &parent, &children, &count)) return out;
  out.assign(children, children + count);
  if (children) XFree(children);
  return out;
}

// Client windows at or below w (a client's own subwindows are not clients).
void CollectClients(Display* d, Window w, int depth, std::vector<Window>& out) {
  if (HasWmState(d, w)) {
    out.push_back(w);
    return;
  }
  if (depth >= 4) return;  // frames nest a few levels at most
  for (Window c : ChildrenOf(d, w)) CollectClients(d, c, depth + 1, out);
}

}  // namespace

std::vector<OutsideWindow> X11InterProcessWindows::ListWindows() {
  std::vector<OutsideWindow> out;
  if (!display_) return out;
  Display* d = D(display_);
  const Window root = DefaultRootWindow(d);
  t_failed = false;
  std::vector<Window> clients;
  // The root's children count as depth 1, so windows down to depth 4 are examined but those at
  // depth 4 are not opened.
  for (Window c : ChildrenOf(d, root)) CollectClients(d, c, 1, clients);
  // No marked client suggests that no window manager runs; the visible children of the root are
  // then taken as the programs' windows.
  if (clients.empty())
    for (Window c : ChildrenOf(d, root)) {
      XWindowAttributes a{};
      if (XGetWindowAttributes(d, c, &a) && a.map_state == IsViewable) clients.push_back(c);
    }
  for (Window c : clients)
    if (auto w = Identify(display_, c)) out.push_back(std::move(*w));
  return out;
}

std::optional<OutsideWindow> X11InterProcessWindows::Refresh(const OutsideWindow& window) {
  if (!display_) return std::nullopt;
  auto now = Identify(display_, window.id);
  // The caller gets the fresh record, whose rectangle may differ from the remembered one.
  if (!now || !now->SameIdentity(window)) return std::nullopt;
  return now;
}

bool X11InterProcessWindows::TypeText(const OutsideWindow& window, const std::string& text) {
  if (!display_) return false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.emplace_back(window, text);
  }
  wake_.notify_all();
  // True means queued, not typed: the identity is checked later, on the worker.
  return true;
}

void X11InterProcessWindows::Flush() {
  std::unique_lock<std::mutex> lock(mutex_);
  // An empty queue is not enough, since the worker removes a job before typing it; busy_ covers
  // that span.
  idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void X11InterProcessWindows::Work() {
  // A second connection keeps the worker's requests apart from those made through display_.
  Display* d = XOpenDisplay(name_.empty() ? nullptr : name_.c_str());
  for (;;) {
    std::pair<OutsideWindow, std::string> job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // Each pass comes back here, also after a skipped job, so a waiting Flush is released
      // whatever became of the job.
      busy_ = false;
      idle_.notify_all();
      wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
      if (stop_) break;
      job = std::move(jobs_.front());
      jobs_.pop_front();
      busy_ = true;
    }
    // Without a connection jobs are still taken off and dropped, so Flush does not wait forever.
    if (!d) continue;
    auto now = Identify(d, job.first.id);
    if (!now || !now->SameIdentity(job.first)) continue;  // gone or another window now
    const Window w = static_cast<Window>(job.first.id);
    // The text goes out byte by byte, so each byte must be one Latin-1 character; one without a
    // key is skipped and the rest still typed.
    for (unsigned char c : job.second) {
      const KeySym sym = c;  // Latin-1 characters are their own keysyms
      const KeyCode code = XKeysymToKeycode(d, sym);
      if (!code) continue;
      // On a US layout "A" and "a" share a key whose unshifted symbol is "a": "A" differs and gets
      // Shift, "a" does not.
      const bool shifted = XkbKeycodeToKeysym(d, code, 0, 0) != sym;
      SendKey(d, w, code, shifted ? ShiftMask : 0);
    }
    if (KeyCode ret = XKeysymToKeycode(d, XK_Return)) SendKey(d, w, ret, 0);
    XSync(d, False);  // once Flush returns, the server has handed the keys on
  }
  if (d) XCloseDisplay(d);
  std::lock_guard<std::mutex> lock(mutex_);
  busy_ = false;
  idle_.notify_all();
}

namespace {

// A window manager that follows the desktop conventions names its check window on the root.
bool WindowManagerRuns(Display* d, Window root) {
  // As the atom may be missing, this works on a bare server too and then answers false.
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool runs = XGetWindowProperty(d, root, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                                       &data) == Success &&
                    type == XA_WINDOW && count == 1;
  if (data) XFree(data);
  return runs;
}

}  // namespace

void BringToFrontFromOutside(const CWnd& wnd) {
  const auto id = static_cast<Window>(TopLevelWindowId(wnd));
  if (!id) return;
  // A connection of its own, kept: the toolkit's is not ours to write on.
  static Display* const d = XOpenDisplay(nullptr);
  if (!d) return;
  // Mend: the toolkit dates its focus request by the last event it saw, which is older than
  // the other program's focus change, so the server refused it now and then. A pager's request
  // (source 2) is granted by managers without their focus-stealing rules; without a manager
  // the focus is set as of the server's own time.
  const Window root = DefaultRootWindow(d);
  XErrorHandler old = XSetErrorHandler(&NoteError);
  t_failed = false;
  if (WindowManagerRuns(d, root)) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = id;
    e.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 2;
    e.xclient.data.l[1] = CurrentTime;
    // Sent to the root with the substructure masks, which is where a window manager listens for
    // such requests.
    XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  } else {
    XRaiseWindow(d, id);
    XSetInputFocus(d, id, RevertToPointerRoot, CurrentTime);
  }
  // A window not yet viewable refuses the focus; the error is noted here, not fatal.
  XSync(d, False);
  // Must follow the XSync: errors arrive late, and one still under way would reach the old
  // handler.
  XSetErrorHandler(old);
}

void X11InterProcessWindows::InstallWhenOnX11() {
  // Needs the Qt application to exist; called too early it does nothing, and a later call can
  // still install.
  if (!QGuiApplication::instance() || QGuiApplication::platformName() != "xcb") return;
  // Created once and never deleted, as Install keeps the bare pointer. If the display did not
  // open, the implementation in place stays.
  static X11InterProcessWindows* impl = new X11InterProcessWindows();
  if (impl->Available(nullptr)) InterProcessWindows::Install(impl);
}

}  // namespace plat
