// The system-wide hot key of "Show Application When Hidden" on an X server of the test's own:
// the program logs in against the simulated configuration server with the key stored (its
// key tables hand it to the hook library, whose command brings the frame forward), and the
// keys are typed through the server's test extension (device events, as a keyboard
// gives them) while another client's window has the focus.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "Business/StartupSettings.h"
#include "app/CQuivaraApp.h"
#include "commands/CommandsSection.h"
#include "commands/QVConfigCommands.h"
#include "config/QVConfig.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/InterProcessWindows.h"
#include "platform/gui/Wnd.h"
#include "sim/ConfigServer.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "tests/support/NeedsFacility.h"
#include "tests/support/XvfbServer.h"
#include "ui/frame/main/QVFrameWnd.h"

#include <QGuiApplication>

// After the program's headers: Xlib's macros (None, Bool, Status) would clash with their names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using nbapp::CQuivaraApp;
using nbbusiness::StartupSettings;
using nbcommands::CommandsSectionOf;
using nbcommands::QVConfigCommands;
using nbconfig::QVConfig;
using nbconfig::QVKeyStroke;
using nbtest::XvfbServer;
using nbui::frame::QVFrameWnd;

namespace {

using namespace apptest;

constexpr uint32_t kCtrlAlt = QVKeyStroke::kCtrl | QVKeyStroke::kAlt;
const QVKeyStroke kCtrlAltH = QVKeyStroke::Of('H', kCtrlAlt);
const QVKeyStroke kCtrlAltJ = QVKeyStroke::Of('J', kCtrlAlt);

// Another program on the server: a window of a connection of its own, which takes the focus,
// types keys through the test extension, notes the keys it receives and may hold a key grab.
class OtherClient {
 public:
  bool Open() {
    d_ = XOpenDisplay(nullptr);
    if (!d_) return false;
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(d_, &event, &error, &major, &minor)) return false;
    w_ = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 400, 300, 200, 150, 0, 0, 0);
    XSelectInput(d_, w_, KeyPressMask | StructureNotifyMask);
    XMapRaised(d_, w_);
    for (XEvent e;;) {  // the window is viewable once it is mapped
      XNextEvent(d_, &e);
      if (e.type == MapNotify && e.xmap.window == w_) break;
    }
    return true;
  }
  ~OtherClient() {
    if (d_) XCloseDisplay(d_);
  }
  void TakeFocus() { GiveFocus(w_); }
  void GiveFocus(Window w) {
    XSetInputFocus(d_, w, RevertToPointerRoot, CurrentTime);
    XSync(d_, False);
  }
  bool HasFocus() { return Focus() == w_; }
  Window Focus() {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(d_, &focus, &revert);
    return focus;
  }
  // Presses and releases the key with Ctrl and Alt held.
  void TypeCtrlAlt(KeySym key) {
    const KeyCode codes[] = {XKeysymToKeycode(d_, XK_Control_L), XKeysymToKeycode(d_, XK_Alt_L),
                             XKeysymToKeycode(d_, key)};
    for (KeyCode c : codes) XTestFakeKeyEvent(d_, c, True, CurrentTime);
    for (int i = 2; i >= 0; --i) XTestFakeKeyEvent(d_, codes[i], False, CurrentTime);
    XSync(d_, False);
  }
  // Presses and releases one key (a lock key toggles its lock).
  void Tap(KeySym key) {
    const KeyCode c = XKeysymToKeycode(d_, key);
    XTestFakeKeyEvent(d_, c, True, CurrentTime);
    XTestFakeKeyEvent(d_, c, False, CurrentTime);
    XSync(d_, False);
  }
  // The keys the window received so far, read without waiting.
  const std::vector<KeySym>& Received() {
    while (XPending(d_) > 0) {
      XEvent e;
      XNextEvent(d_, &e);
      if (e.type == KeyPress) received_.push_back(XLookupKeysym(&e.xkey, 0));
    }
    return received_;
  }
  bool ReceivedKey(KeySym key) {
    const auto& got = Received();
    return std::find(got.begin(), got.end(), key) != got.end();
  }
  // Holds the key with Ctrl and Alt on the root window, as a program that claimed it first.
  bool GrabCtrlAlt(KeySym key) {
    XGrabKey(d_, XKeysymToKeycode(d_, key), ControlMask | Mod1Mask, DefaultRootWindow(d_), False, GrabModeAsync,
             GrabModeAsync);
    XSync(d_, False);
    return true;
  }

 private:
  Display* d_ = nullptr;
  Window w_ = 0;
  std::vector<KeySym> received_;
};

class HotKeyX11Test : public AppFixture {
 protected:
  void SetUp() override {
    NB_NEED(XvfbServer::Available(), "no Xvfb");
    // The program's toolkit connects once per process: to the test's own server.
    static XvfbServer* server = nullptr;
    if (plat::GuiApplication::Instance() == nullptr) {
      server = new XvfbServer;  // lives as long as the toolkit's connection
      ASSERT_TRUE(server->Start(1024, 768, 24)) << server->Why();
      setenv("DISPLAY", server->Name().c_str(), 1);
      setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    if (!server) GTEST_SKIP() << "the toolkit of this process is not on the test's X server";
    AppFixture::SetUp();
    plat::GuiApplication::EnsureCreated();
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ASSERT_TRUE(other_.Open()) << "no connection to the test's server, or no test extension on it";
  }

  // Runs the program logged in as demo with the hot key stored and its main frame shown;
  // during runs with the frame and the commands section.
  int RunLoggedIn(const std::function<void(QVFrameWnd&, QVConfigCommands&)>& during) {
    server_.AddUser("demo", "Pa55-word");
    server_.AddRows("demo", {{"CommandMap", kCtrlAltH.ToText(), QVConfigCommands::kHotKeyName}});
    EXPECT_TRUE(StartupSettings::WriteInt(*store_, "ConfigSvr Port", server_.Start(0)));
    std::istringstream in;
    std::ostringstream out;
    CQuivaraApp app(*store_, in, out, err_, DataFolder());
    app.showMainFrame = true;
    app.onLoggedIn = [&](CQuivaraApp& running) {
      QVConfig* config = running.GetApplication()->CurrentConfig();
      QVConfigCommands* section = CommandsSectionOf(config);
      QVFrameWnd* frame = QVFrameWnd::Get();
      if (section && frame && frame->GetSafeHwnd()) {
        ran_ = true;
        during(*frame, *section);
      }
      running.RequestExit(0, "Test exit");
    };
    return app.Run({"demo", "Pa55-word"});
  }

  // The other client has the focus, and the frame knows it is not the active window. The
  // frame has it first (no window manager here gives a shown window the focus), so the frame
  // sees it go as it would when the trader turned to another program.
  bool FocusElsewhere(QVFrameWnd& frame) {
    other_.GiveFocus(plat::TopLevelWindowId(frame));
    if (!PumpUntil([&] { return QGuiApplication::focusWindow() != nullptr; })) return false;
    other_.TakeFocus();
    return PumpUntil([&] { return other_.HasFocus() && plat::CWnd::GetForegroundWindow() != &frame; });
  }
  // The frame is the active window, with the server's input focus on its window.
  bool FrameInFront(QVFrameWnd& frame) {
    const bool active = plat::CWnd::GetForegroundWindow() == &frame;
    const Window focus = other_.Focus();
    state_ = std::string(active ? "the frame is the active window" : "the frame is not the active window") +
             ", the server's focus is on " + std::to_string(focus) + ", the frame's window is " +
             std::to_string(plat::TopLevelWindowId(frame));
    return active && focus == plat::TopLevelWindowId(frame);
  }

  nbtest::TestCommandManager commands_;
  nbsim::ConfigServer server_;
  std::ostringstream err_;
  OtherClient other_;
  bool ran_ = false;
  std::string state_;  // what FrameInFront saw last
};

// With another program's window focused, the stored Ctrl+Alt+H brings the main frame to the
// front, with Caps Lock off and on; the key is the program's alone (the focused window never
// receives it).
TEST_F(HotKeyX11Test, TheStoredKeyBringsTheFrameToTheFrontFromAnotherProgram) {
  std::vector<std::string> failed;
  const int code = RunLoggedIn([&](QVFrameWnd& frame, QVConfigCommands&) {
    for (bool capsLock : {false, true}) {
      const std::string round = capsLock ? "with Caps Lock on" : "with Caps Lock off";
      if (capsLock) other_.Tap(XK_Caps_Lock);
      if (!FocusElsewhere(frame)) {
        failed.push_back(round + ": the other window never took the focus");
        continue;
      }
      other_.TypeCtrlAlt(XK_h);
      if (!PumpUntil([&] { return FrameInFront(frame); }))
        failed.push_back(round + ": the hot key did not bring the frame to the front: " + state_);
      if (capsLock) other_.Tap(XK_Caps_Lock);
    }
  });
  EXPECT_EQ(code, 0) << err_.str();
  ASSERT_TRUE(ran_) << "no main frame window after the login";
  EXPECT_EQ(failed, std::vector<std::string>{});
  EXPECT_FALSE(other_.ReceivedKey(XK_h)) << "the hot key reached the focused window too";
}

// The key changed in the key table: the old key goes to the focused window as any key, and
// the new one brings the frame to the front.
TEST_F(HotKeyX11Test, AChangedKeyReleasesTheOldKeyAndTakesTheNewOne) {
  bool elsewhere = false, oldPassed = false, stillBehind = false, inFront = false;
  const int code = RunLoggedIn([&](QVFrameWnd& frame, QVConfigCommands& section) {
    nbcommands::KeyTable table = section.CommandMap.value;
    table.erase(kCtrlAltH);
    table[kCtrlAltJ] = QVConfigCommands::kHotKeyName;
    section.CommandMap.Set(std::move(table), true);
    elsewhere = FocusElsewhere(frame);
    if (!elsewhere) return;
    other_.TypeCtrlAlt(XK_h);
    oldPassed = PumpUntil([&] { return other_.ReceivedKey(XK_h); });
    stillBehind = plat::CWnd::GetForegroundWindow() != &frame;
    other_.TypeCtrlAlt(XK_j);
    inFront = PumpUntil([&] { return FrameInFront(frame); });
  });
  EXPECT_EQ(code, 0) << err_.str();
  ASSERT_TRUE(ran_) << "no main frame window after the login";
  ASSERT_TRUE(elsewhere) << "the other window never took the focus";
  EXPECT_TRUE(oldPassed) << "the old key is still grabbed";
  EXPECT_TRUE(stillBehind) << "the old key still brought the frame to the front";
  EXPECT_TRUE(inFront) << "the new key did not bring the frame to the front: " << state_;
  EXPECT_FALSE(other_.ReceivedKey(XK_j)) << "the new key reached the focused window too";
}

// Another program holds Ctrl+Alt+H: the program runs on, and standard error says once that
// the key (H, virtual key 0x48, with Ctrl and Alt) is held by another program.
TEST_F(HotKeyX11Test, AKeyAnotherProgramHoldsIsLoggedAndTheProgramRunsOn) {
  ASSERT_TRUE(other_.GrabCtrlAlt(XK_h));
  ::testing::internal::CaptureStderr();
  const int code = RunLoggedIn([&](QVFrameWnd& frame, QVConfigCommands& section) {
    // Every rebuild of the key tables tries the key again.
    section.RebuildKeyTables();
    section.RebuildKeyTables();
    EXPECT_TRUE(frame.GetSafeHwnd() != nullptr);
  });
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 0) << err_.str();
  ASSERT_TRUE(ran_) << "no main frame window after the login";
  std::vector<std::string> refusals;
  std::istringstream lines(said);
  for (std::string line; std::getline(lines, line);)
    if (line.find("0x48 Ctrl Alt") != std::string::npos && line.find("held by another program") != std::string::npos)
      refusals.push_back(line);
  EXPECT_EQ(refusals.size(), 1u) << said;
}

}  // namespace
