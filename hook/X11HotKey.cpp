/*
 * Grabs one key combination on the root window and reports its presses and releases to a hook
 * procedure from a thread of its own. Install opens a separate display connection, works out the
 * modifier masks, places the grabs and starts the thread last. Run then waits on the connection
 * and on an eventfd, passing key events to Feed. Uninstall signals the eventfd and joins the
 * thread before it releases the grabs, so the two threads do not use the connection at the same
 * time.
 */
#include "hook/X11HotKey.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "hook/VirtualKeys.h"

namespace nbhook {

namespace {

// Xlib reports protocol errors through one handler per process: it is swapped in only
// around the grab, under this lock.
std::mutex g_errorMutex;
// Reset and read by Install with g_errorMutex held. Ungrab uses the same handler but ignores the
// flag.
bool g_grabFailed = false;

// Returning lets the program go on; Xlib's default handler would end the process.
int OnGrabError(Display*, XErrorEvent*) {
  g_grabFailed = true;
  return 0;
}

// A lost server connection ends the hook thread instead of the process.
void OnConnectionLost(Display*, void* self) {
  static_cast<std::atomic<bool>*>(self)->store(true);
}

// The map holds eight rows of max_keypermod key codes, one row per modifier bit: a key found in
// row 3 gives 1 << 3, which is Mod1Mask. The fallback serves when the key or the map is lacking.
unsigned MaskOfKeysym(Display* d, XModifierKeymap* map, KeySym sym, unsigned fallback) {
  KeyCode kc = XKeysymToKeycode(d, sym);
  if (!map || !kc) return fallback;
  for (int mod = 0; mod < 8; ++mod)
    for (int i = 0; i < map->max_keypermod; ++i)
      if (map->modifiermap[mod * map->max_keypermod + i] == kc) return 1u << mod;
  return fallback;
}

constexpr uintptr_t kVkShift = 16, kVkControl = 17, kVkMenu = 18;
constexpr intptr_t kAltHeld = intptr_t{1} << 29;
constexpr intptr_t kWasDown = intptr_t{1} << 30;
constexpr intptr_t kReleased = intptr_t{1} << 31;

}  // namespace

X11HotKey* X11HotKey::Install(uint32_t virtualKey, int alt, int ctrl, int shift, HookProc proc, Refusal* refused) {
  *refused = Refusal::kNoKey;
  KeySym sym = VirtualKeyToKeysym(virtualKey);
  if (sym == NoSymbol) return nullptr;
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    *refused = Refusal::kNoDisplay;
    return nullptr;
  }
  KeyCode kc = XKeysymToKeycode(d, sym);
  if (!kc) {
    XCloseDisplay(d);
    return nullptr;
  }
  *refused = Refusal::kNone;
  auto* h = new X11HotKey;
  h->display_ = d;
  h->keycode_ = kc;
  h->virtualKey_ = virtualKey;
  h->proc_ = proc;
  XModifierKeymap* map = XGetModifierMapping(d);
  h->shiftMask_ = ShiftMask;
  h->ctrlMask_ = ControlMask;
  h->altMask_ = MaskOfKeysym(d, map, XK_Alt_L, Mod1Mask);
  h->numLockMask_ = MaskOfKeysym(d, map, XK_Num_Lock, Mod2Mask);
  h->capsLockMask_ = LockMask;
  if (map) XFreeModifiermap(map);
  h->modifiers_ = (alt ? h->altMask_ : 0) | (ctrl ? h->ctrlMask_ : 0) | (shift ? h->shiftMask_ : 0);
  XSetIOErrorExitHandler(d, &OnConnectionLost, &h->connectionLost_);
  // Held keys then arrive as repeated presses without releases in between.
  Bool detectable = False;
  XkbSetDetectableAutoRepeat(d, True, &detectable);
  h->detectableRepeat_ = detectable;

  bool failed;
  {
    std::lock_guard lock(g_errorMutex);
    g_grabFailed = false;
    XErrorHandler old = XSetErrorHandler(&OnGrabError);
    Window root = DefaultRootWindow(d);
    // A grab matches the modifier state exactly, so an active Caps Lock or Num Lock would defeat a
    // single one. For Ctrl (4), with Caps Lock 2 and Num Lock 16, the four grabs use 4, 6, 20 and
    // 22.
    const unsigned locks[] = {0, h->capsLockMask_, h->numLockMask_, h->capsLockMask_ | h->numLockMask_};
    for (unsigned lock : locks) XGrabKey(d, kc, h->modifiers_ | lock, root, False, GrabModeAsync, GrabModeAsync);
    XSelectInput(d, root, 0);
    // Grab errors arrive asynchronously; this waits for them while the handler is still in place
    // and before the flag is read.
    XSync(d, False);
    XSetErrorHandler(old);
    failed = g_grabFailed;
  }
  h->stopFd_ = ::eventfd(0, EFD_CLOEXEC);
  if (failed || h->stopFd_ < 0) {
    *refused = failed ? Refusal::kTaken : Refusal::kNoDisplay;
    // Some of the four grabs may have succeeded even though another was refused.
    h->Ungrab();
    delete h;
    return nullptr;
  }
  // Started last, because Run reads the fields set above without a lock.
  h->thread_ = std::thread([h] { h->Run(); });
  return h;
}

void X11HotKey::Uninstall(X11HotKey* h) {
  if (!h) return;
  uint64_t one = 1;
  while (::write(h->stopFd_, &one, sizeof one) < 0 && errno == EINTR) {
  }
  if (h->thread_.joinable()) h->thread_.join();
  h->Ungrab();
  delete h;
}

X11HotKey::~X11HotKey() {
  if (display_) XCloseDisplay(display_);
  if (stopFd_ >= 0) ::close(stopFd_);
}

void X11HotKey::Ungrab() {
  if (!display_ || connectionLost_) return;
  const unsigned locks[] = {0, capsLockMask_, numLockMask_, capsLockMask_ | numLockMask_};
  std::lock_guard lock(g_errorMutex);
  XErrorHandler old = XSetErrorHandler(&OnGrabError);
  for (unsigned l : locks) XUngrabKey(display_, keycode_, modifiers_ | l, DefaultRootWindow(display_));
  XSync(display_, False);
  XSetErrorHandler(old);
}

// One key event to the hook procedure, preceded by the modifier states the event carries
// (the grab delivers no events of the modifier keys themselves).
void X11HotKey::Feed(bool press, bool repeat, unsigned int state) {
  const struct {
    uintptr_t vk;
    unsigned mask;
  } mods[] = {{kVkShift, shiftMask_}, {kVkControl, ctrlMask_}, {kVkMenu, altMask_}};
  // The modifiers go first because the procedure compares its stored modifier states when the main
  // key arrives. A held one is sent as a press, the others as releases.
  for (const auto& m : mods) proc_(0, m.vk, (state & m.mask) ? 1 : (1 | kWasDown | kReleased));
  // Bit 0 is a repeat count of 1. X key codes lie 8 above the scan code: key code 38 gives 30,
  // placed in bits 16 to 23.
  intptr_t flags = 1 | (static_cast<intptr_t>((keycode_ - 8) & 0xFF) << 16);
  if (state & altMask_) flags |= kAltHeld;
  if (press) {
    if (repeat) flags |= kWasDown;
  } else {
    flags |= kWasDown | kReleased;
  }
  proc_(0, virtualKey_, flags);
}

void X11HotKey::Run() {
  ::pthread_setname_np(::pthread_self(), "NimbrelHotKey");
  pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {stopFd_, POLLIN, 0}};
  for (;;) {
    // Drains the queue before polling, since Xlib may already have read events from the socket,
    // which poll would then not report.
    while (!connectionLost_ && XPending(display_) > 0) {
      XEvent e;
      XNextEvent(display_, &e);
      if ((e.type != KeyPress && e.type != KeyRelease) || e.xkey.keycode != keycode_) continue;
      // The queue count is tested first because XPeekEvent blocks when there is no event.
      if (e.type == KeyRelease && !detectableRepeat_ && XEventsQueued(display_, QueuedAfterReading) > 0) {
        // Without detectable auto-repeat a held key sends release+press with one time stamp.
        // (Only then: a real release and a quick new press can share a time stamp too.)
        XEvent next;
        XPeekEvent(display_, &next);
        if (next.type == KeyPress && next.xkey.keycode == keycode_ && next.xkey.time == e.xkey.time) continue;
      }
      bool press = e.type == KeyPress;
      // A press while keyDown_ is still set is a repeat, and the flag it carries keeps the
      // procedure from posting the command again.
      Feed(press, press && keyDown_, e.xkey.state);
      keyDown_ = press;
    }
    if (connectionLost_) return;
    // Cleared by hand because a poll interrupted by a signal may leave the old values, which are
    // tested below.
    fds[0].revents = fds[1].revents = 0;
    int r = ::poll(fds, 2, -1);
    if (r < 0 && errno != EINTR) return;
    if (fds[1].revents & POLLIN) return;
    if (fds[0].revents & (POLLERR | POLLHUP)) {
      XPending(display_);  // lets Xlib notice the lost connection
      if (connectionLost_) return;
    }
  }
}

}  // namespace nbhook
