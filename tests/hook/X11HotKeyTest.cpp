#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "PostRecorder.h"
#include "tests/support/NeedsFacility.h"
#include "tests/support/XvfbServer.h"
#include "hook/NimbrelHook.h"

// After gtest: Xlib's macros (None, Bool, Status) would clash with its names.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/record.h>
#include <X11/keysym.h>

namespace {

using nbtest::XvfbServer;

void* const kGrabWindow = reinterpret_cast<void*>(0x7001);

// Counts key presses the server processes (auto-repeats included), whoever receives them.
class PressCounter {
 public:
  bool Start(Display* control) {
    control_ = control;
    data_ = XOpenDisplay(DisplayString(control));
    if (!data_) return false;
    XRecordRange* range = XRecordAllocRange();
    range->device_events.first = KeyPress;
    range->device_events.last = KeyRelease;
    XRecordClientSpec clients = XRecordAllClients;
    context_ = XRecordCreateContext(control, 0, &clients, 1, &range, 1);
    XFree(range);
    XSync(control, False);
    return context_ && XRecordEnableContextAsync(data_, context_, &OnData, reinterpret_cast<XPointer>(this));
  }
  ~PressCounter() {
    if (context_) {
      XRecordDisableContext(control_, context_);
      XRecordFreeContext(control_, context_);
      XSync(control_, False);
    }
    if (data_) XCloseDisplay(data_);
  }
  // Blocks on the record connection until `count` presses of keycode were seen (the bound
  // only turns a hang into a failure).
  bool WaitForPresses(unsigned keycode, int count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      XRecordProcessReplies(data_);
      if (presses_[keycode] >= count) return true;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{ConnectionNumber(data_), POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) return false;
    }
  }

 private:
  static void OnData(XPointer self, XRecordInterceptData* d) {
    if (d->category == XRecordFromServer && d->data && (d->data[0] & 0x7F) == KeyPress)
      ++reinterpret_cast<PressCounter*>(self)->presses_[d->data[1]];
    XRecordFreeData(d);
  }
  Display* control_ = nullptr;
  Display* data_ = nullptr;
  XRecordContext context_ = 0;
  int presses_[256] = {};
};

class X11HotKey : public ::testing::Test {
 protected:
  void SetUp() override {
    NB_NEED(XvfbServer::Available(), "no Xvfb");
    ASSERT_TRUE(server_.Start()) << server_.Why();
    if (const char* d = std::getenv("DISPLAY")) savedDisplay_ = d, hadDisplay_ = true;
    ::setenv("DISPLAY", server_.Name().c_str(), 1);
    keyboard_ = XOpenDisplay(nullptr);
    ASSERT_NE(keyboard_, nullptr);
    int ev, err, major, minor;
    ASSERT_TRUE(XTestQueryExtension(keyboard_, &ev, &err, &major, &minor));
    // Quick auto-repeat so a held key repeats within a few milliseconds of server time.
    XkbSetAutoRepeatRate(keyboard_, XkbUseCoreKbd, 15, 5);
    counter_ = std::make_unique<PressCounter>();
    ASSERT_TRUE(counter_->Start(keyboard_));
    DllHook_PostMessage = &PostRecorder::Post;
    PostRecorder::Instance().Clear();
  }
  void TearDown() override {
    XQJKBHook_RemoveKeyboardHook();  // before the server goes
    if (hadDisplay_) ::setenv("DISPLAY", savedDisplay_.c_str(), 1);
    else ::unsetenv("DISPLAY");
  }
  unsigned Code(KeySym sym) { return XKeysymToKeycode(keyboard_, sym); }
  void Key(KeySym sym, bool down) {
    XTestFakeKeyEvent(keyboard_, Code(sym), down ? True : False, 0);
    XSync(keyboard_, False);
  }
  void Tap(KeySym sym) {
    Key(sym, true);
    Key(sym, false);
  }

  XvfbServer server_;
  Display* keyboard_ = nullptr;
  std::unique_ptr<PressCounter> counter_;
  std::string savedDisplay_;
  bool hadDisplay_ = false;

 public:
  ~X11HotKey() override {
    counter_.reset();  // it talks through the keyboard connection
    if (keyboard_) XCloseDisplay(keyboard_);
  }
};

TEST_F(X11HotKey, RealPressPostsOnceAndHeldKeyDoesNotRepeat) {
  XQJKBHook_RemoveKeyboardHook();
  XQJKBHook_SetKeyboardHook(kGrabWindow, 0x7B /* F12 */, 0, 0, 0, 30000);
  auto& posts = PostRecorder::Instance();

  Key(XK_F12, true);
  ASSERT_TRUE(posts.WaitFor(1));
  ASSERT_TRUE(counter_->WaitForPresses(Code(XK_F12), 6));  // the press and five repeats
  Key(XK_F12, false);
  Tap(XK_Shift_L);
  Tap(XK_F12);  // a second real press: once it has posted, every earlier event was handled
  ASSERT_TRUE(posts.WaitFor(2));
  auto got = posts.Posts();
  ASSERT_EQ(got.size(), 2u);
  for (const auto& p : got) {
    EXPECT_EQ(p.window, kGrabWindow);
    EXPECT_EQ(p.message, NIMBREL_HOOK_WM_COMMAND);
    EXPECT_EQ(p.wParam, 30000u);
  }

  // Removed: the key is no longer grabbed and posts nothing; removing again does nothing.
  XQJKBHook_RemoveKeyboardHook();
  XQJKBHook_RemoveKeyboardHook();
  Tap(XK_F12);
  XSync(keyboard_, False);
  EXPECT_EQ(posts.Posts().size(), 2u);
}

TEST_F(X11HotKey, QuickRepressesEachPost) {
  // Presses and releases sent in one burst share server time stamps; each press is new.
  XQJKBHook_RemoveKeyboardHook();
  XQJKBHook_SetKeyboardHook(kGrabWindow, 0x7B /* F12 */, 0, 0, 0, 30000);
  for (int i = 0; i < 5; ++i) {
    XTestFakeKeyEvent(keyboard_, Code(XK_F12), True, 0);
    XTestFakeKeyEvent(keyboard_, Code(XK_F12), False, 0);
  }
  XSync(keyboard_, False);
  ASSERT_TRUE(PostRecorder::Instance().WaitFor(5));
}

TEST_F(X11HotKey, CtrlAltHPostsWithCapsLockOffAndOn) {
  XQJKBHook_RemoveKeyboardHook();
  XQJKBHook_SetKeyboardHook(kGrabWindow, 0x48 /* H */, 1, 1, 0, 30000);
  auto& posts = PostRecorder::Instance();
  Key(XK_Control_L, true);
  Key(XK_Alt_L, true);
  Tap(XK_h);
  Key(XK_Alt_L, false);
  Key(XK_Control_L, false);
  ASSERT_TRUE(posts.WaitFor(1));
  // Caps Lock on: the grab covers the lock states too. (Modifier keys do not repeat here;
  // holding them through repeats is covered by the procedure's own cases.)
  Tap(XK_Caps_Lock);
  Key(XK_Control_L, true);
  Key(XK_Alt_L, true);
  Tap(XK_h);
  Key(XK_Alt_L, false);
  Key(XK_Control_L, false);
  ASSERT_TRUE(posts.WaitFor(2));
  EXPECT_EQ(posts.Posts().size(), 2u);
}

TEST_F(X11HotKey, KeyHeldByAnotherClientLeavesTheHookEmpty) {
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  XGrabKey(other, Code(XK_F11), 0, DefaultRootWindow(other), False, GrabModeAsync, GrabModeAsync);
  XSync(other, False);
  XQJKBHook_RemoveKeyboardHook();
  XQJKBHook_SetKeyboardHook(kGrabWindow, 0x7A /* F11 */, 0, 0, 0, 30000);
  XCloseDisplay(other);  // its grab goes: F11 would now reach a hook that had grabbed it
  Tap(XK_F11);
  ASSERT_TRUE(counter_->WaitForPresses(Code(XK_F11), 1));
  // A hook installed after it posts; by then the F11 press, sent first, would have posted.
  XQJKBHook_RemoveKeyboardHook();
  XQJKBHook_SetKeyboardHook(kGrabWindow, 0x7B /* F12 */, 0, 0, 0, 30001);
  Tap(XK_F12);
  auto& posts = PostRecorder::Instance();
  ASSERT_TRUE(posts.WaitFor(1));
  auto got = posts.Posts();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].wParam, 30001u);
}

}  // namespace
