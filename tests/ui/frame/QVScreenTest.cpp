// Screens and monitors: placement modes, monitor enumeration and the off-screen check, over
// scripted monitors of the in-memory backend.
#include "ui/frame/base/QVScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/Dialog.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "ui/frame/base/StringUtil.h"

using nbui::frame::QVScreen;
using nbui::frame::QVScreenImpl;
using nbui::frame::ScreenCheckEnvironment;

using plat::CRect;
using plat::CWnd;
using plat::IDYES;
using plat::MB_YESNO;
using plat::POINT;
using plat::RECT;
namespace {

using plat::MonitorRecord;
using plat::WindowLayerFakeBackend;

// Full bounds and work area are passed separately so that a test can tell which of the two the
// code used.
MonitorRecord Monitor(RECT monitor, RECT work, bool primary, const std::string& name) {
  MonitorRecord m;
  m.monitor = monitor;
  m.work = work;
  m.primary = primary;
  m.name = name;
  return m;
}

// The fixture scripts the monitors in the fake backend and lets the screen object read them. That
// object and its check environment are shared, so state left by one test could reach the next
// unless it is reset here.
class QVScreenTest : public ::testing::Test {
 protected:
  // SetMonitors only scripts the backend; the screen sees the new monitors through
  // EnumerateMonitors. A test that reads the log must therefore install its log hook before
  // calling this.
  void UseMonitors(std::vector<MonitorRecord> monitors) {
    fake.SetMonitors(std::move(monitors));
    screen->Impl().EnumerateMonitors();
  }
  void SetUp() override {
    // A default environment has no hooks set, so a test that wants a log or its own question box
    // installs them itself.
    QVScreenImpl::Environment() = ScreenCheckEnvironment{};
    screen->Impl().doNotAsk = false;
    screen->Impl().rememberedAnswer = false;
  }
  // The hooks are lambdas that capture locals of the test body by reference. Those locals are gone
  // by now, so the hooks must not outlive the test.
  void TearDown() override { QVScreenImpl::Environment() = ScreenCheckEnvironment{}; }
  RECT Place(RECT r, int mode) { return screen->PlaceRect(r, mode); }

  // Declared before the screen pointer, so the backend is in place when Instance() is called and
  // is destroyed after the pointer is released.
  WindowLayerFakeBackend fake;
  std::shared_ptr<QVScreen> screen = QVScreen::Instance();
};

bool Same(const RECT& a, const RECT& b) { return CRect(a) == b; }

TEST_F(QVScreenTest, InstanceIsShared) { EXPECT_EQ(QVScreen::Instance().get(), screen.get()); }

TEST_F(QVScreenTest, PlacementOnOneMonitor) {
  // The work area is 40 shorter than the monitor, which shows which one placement uses: centring
  // 300 high gives (1040 - 300) / 2 = 370, where the full monitor would give 390.
  UseMonitors({Monitor({0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true, "A")});
  struct Case {
    RECT in;
    int mode;
    RECT out;
  };
  // Moves keep the size: 1900 to 2300 is 400 wide, so ending at 1920 it starts at 1520. In the
  // second mode 5 case a top of 104 would end at 1004, past 1040 - 104, so the top becomes max(0,
  // 1040 - 900 - 104) = 36. An empty width discards the height too: 100 to 300 shrinks to 1 pixel.
  const Case cases[] = {
      // wholly inside: kept by modes 0 to 2
      {{100, 100, 500, 400}, 0, {100, 100, 500, 400}},
      {{100, 100, 500, 400}, 1, {100, 100, 500, 400}},
      {{100, 100, 500, 400}, 2, {100, 100, 500, 400}},
      // 20 of 400 pixels visible at the right edge: moved back by mode 0
      {{1900, 100, 2300, 400}, 0, {1520, 100, 1920, 400}},
      // 30 visible: left where it is
      {{1890, 100, 2290, 400}, 0, {1890, 100, 2290, 400}},
      // mode 1 shifts anything partly outside
      {{1890, 100, 2290, 400}, 1, {1520, 100, 1920, 400}},
      // larger than the work area: aligned to its left and top
      {{-50, -20, 2050, 1200}, 1, {0, 0, 2100, 1220}},
      // mode 3: the work area's full height
      {{100, 100, 500, 400}, 3, {100, 0, 500, 1040}},
      {{100, 900, 500, 1300}, 3, {100, 0, 500, 1040}},
      // mode 4: centred
      {{0, 0, 400, 300}, 4, {760, 370, 1160, 670}},
      // mode 5: centred across, a tenth down (work height 1040: m = 104)
      {{0, 0, 400, 300}, 5, {760, 104, 1160, 404}},
      // too high for that: max(top, bottom - height - m)
      {{0, 0, 400, 900}, 5, {760, 36, 1160, 936}},
      // an empty rectangle counts as 1 x 1 at its corner
      {{100, 100, 100, 300}, 0, {100, 100, 101, 101}},
      {{3000, 100, 3000, 300}, 1, {1919, 100, 1920, 101}},
  };
  for (const Case& c : cases) {
    RECT got = Place(c.in, c.mode);
    EXPECT_TRUE(Same(got, c.out)) << "mode " << c.mode << " in (" << c.in.left << "," << c.in.top << ") got ("
                                  << got.left << "," << got.top << "," << got.right << "," << got.bottom << ")";
  }
}

TEST_F(QVScreenTest, PlacementOnTwoMonitors) {
  UseMonitors({Monitor({0, 0, 1000, 1000}, {0, 0, 1000, 1000}, true, "L"),
               Monitor({1000, 0, 2000, 1000}, {1000, 0, 2000, 1000}, false, "R")});
  RECT straddle{900, 100, 1300, 400};  // 100 on the left monitor, 300 on the right
  EXPECT_TRUE(Same(Place(straddle, 0), straddle));
  EXPECT_TRUE(Same(Place(straddle, 1), straddle));
  // Mode 2 wants one monitor to hold it all. The right one has 300 of the 400 pixels, so the left
  // edge goes from 900 to 1000 and the width stays.
  EXPECT_TRUE(Same(Place(straddle, 2), RECT{1000, 100, 1400, 400}));
  // On no monitor: into the one whose centre is nearest.
  EXPECT_TRUE(Same(Place(RECT{2500, 1200, 2700, 1300}, 0), RECT{1800, 900, 2000, 1000}));
  // The centre (-800, 150) is nearer to the left monitor's (500, 500) than to (1500, 500). Only
  // the x position changes, as 100 to 200 already fits in height.
  EXPECT_TRUE(Same(Place(RECT{-900, 100, -700, 200}, 1), RECT{0, 100, 200, 200}));
  // Mode 6: centred on the monitor under the cursor, whatever the rectangle's position.
  fake.MoveMouse(POINT{1500, 500});
  // The rectangle lies on the left monitor, yet the cursor picks the right one: 1500 - 100 = 1400
  // and 500 - 50 = 450.
  EXPECT_TRUE(Same(Place(RECT{0, 0, 200, 100}, 6), RECT{1400, 450, 1600, 550}));
  EXPECT_EQ(screen->GetMonitors().size(), 2u);
}

TEST_F(QVScreenTest, EnumerationLogsEachMonitor) {
  std::vector<std::string> lines;
  // Installed before UseMonitors, because the lines are written during enumeration.
  QVScreenImpl::Environment().log = [&](const std::string& cat, const std::string& text) {
    lines.push_back(cat + "|" + text);
  };
  UseMonitors({Monitor({0, 0, 1000, 800}, {0, 0, 1000, 760}, true, "DP-1"),
               Monitor({1000, 0, 2000, 800}, {1000, 40, 2000, 800}, false, "HDMI-\xC3\xA9")});
  ASSERT_EQ(lines.size(), 2u);
  // The numbers are logged as left, right, top, bottom, not in the field order of RECT.
  EXPECT_EQ(lines[0], "MONITOR|Monitor #:0 Monitor Name:DP-1 Rect:0, 1000, 0, 800 Work Area:0, 1000, 0, 760");
  EXPECT_EQ(lines[1],
            "MONITOR|Monitor #:1 Monitor Name:HDMI-\xC3\xA9 Rect:1000, 2000, 0, 800 Work Area:1000, 2000, 40, 800");
  // GetMonitors returns work areas: the top is 40, not the monitor's 0.
  EXPECT_TRUE(Same(screen->GetMonitors()[1], RECT{1000, 40, 2000, 800}));

  // One monitor: a record made up for the single screen.
  lines.clear();
  UseMonitors({Monitor({0, 0, 1280, 1024}, {0, 0, 1280, 984}, true, "X")});
  ASSERT_EQ(lines.size(), 1u);
  // The scripted name "X" is not used, and both rectangles show the work area's bottom of 984, not
  // the monitor's 1024.
  EXPECT_EQ(lines[0], "MONITOR|Monitor #:0 Monitor Name:PRIMARY Rect:0, 1280, 0, 984 Work Area:0, 1280, 0, 984");
}

TEST(StringUtilTest, DecodeUtf16) {
  const char16_t pair[] = {0xD83D, 0xDE00};
  const char16_t* p = pair;
  char32_t cp = 0;
  // The pointer is taken by reference and moved past what was read. Here 0x10000 + (0x3D << 10) +
  // 0x200 = 0x1F600, from two units.
  ASSERT_TRUE(StringUtil::DecodeUtf16(p, pair + 2, cp));
  EXPECT_EQ(cp, 0x1F600u);
  EXPECT_EQ(p, pair + 2);
  // At the end of the range there is nothing to decode, so the result is false.
  EXPECT_FALSE(StringUtil::DecodeUtf16(p, pair + 2, cp));

  // A low surrogate without its high half is handed out as it stands and uses up one unit.
  const char16_t lone[] = {0xDC00, u'A'};
  p = lone;
  ASSERT_TRUE(StringUtil::DecodeUtf16(p, lone + 2, cp));
  EXPECT_EQ(cp, 0xDC00u);
  EXPECT_EQ(p, lone + 1);

  // A high surrogate as the last unit has no partner to read, so decoding fails instead of reading
  // past the end.
  const char16_t lastHigh[] = {u'x', 0xD800};
  p = lastHigh + 1;
  EXPECT_FALSE(StringUtil::DecodeUtf16(p, lastHigh + 2, cp));

  const char16_t name[] = {u'D', 0xE9, 0xD83D, 0xDE00, u'!'};
  EXPECT_EQ(StringUtil::Utf16ToUtf8(name, name + 5), "D\xC3\xA9\xF0\x9F\x98\x80!");
  // The lone surrogate comes first, so the 'A' after it is lost as well.
  EXPECT_EQ(StringUtil::Utf16ToUtf8(lone, lone + 2), "");  // stops at what UTF-8 cannot hold
}

// ---- the position check

class PlainFrame : public CWnd {};

TEST_F(QVScreenTest, OffScreenWindowsAreMovedAfterTheAnswer) {
  UseMonitors({Monitor({0, 0, 1000, 800}, {0, 0, 1000, 800}, true, "A")});
  // "lost" and "hidden" get the same off-screen rectangle and differ only in WS_VISIBLE.
  PlainFrame lost, fine, hidden, maxed;
  ASSERT_TRUE(lost.CreateEx(0, "F", "", WS_POPUP | WS_VISIBLE, CRect(2000, 100, 2300, 300), nullptr, 0));
  ASSERT_TRUE(fine.CreateEx(0, "F", "", WS_POPUP | WS_VISIBLE, CRect(100, 100, 300, 300), nullptr, 0));
  ASSERT_TRUE(hidden.CreateEx(0, "F", "", WS_POPUP, CRect(2000, 100, 2300, 300), nullptr, 0));
  ASSERT_TRUE(maxed.CreateEx(0, "F", "", WS_POPUP | WS_VISIBLE, CRect(100, 100, 300, 300), nullptr, 0));
  maxed.ShowWindow(SW_SHOWMAXIMIZED);

  int asked = 0;
  std::vector<bool> questionFlag;
  auto& env = QVScreenImpl::Environment();
  env.setQuestionShowing = [&](bool on) { questionFlag.push_back(on); };
  env.askYesNo = [&](const std::string& text, CWnd*, bool& dontAsk) {
    ++asked;
    EXPECT_EQ(text,
              "One (or more) windows will not be visible on the screen.\nWould you like them moved so that they are "
              "visible?");
    // An output of the box: false means the answer is not kept for later checks.
    dontAsk = false;
    return true;
  };
  for (CWnd* w : {&lost, &fine, &hidden, &maxed}) screen->WatchWindow(w->m_hWnd);
  EXPECT_EQ(asked, 0);  // nothing happens inside WatchWindow
  // The check runs from the message queue, so the four watched windows share one question.
  fake.Pump();
  EXPECT_EQ(asked, 1);
  // The flag goes up before the question and down after it, once each.
  EXPECT_EQ(questionFlag, (std::vector<bool>{true, false}));
  CRect r;
  lost.GetWindowRect(&r);
  // 300 wide against the right edge: 1000 - 300 = 700, with the top unchanged.
  EXPECT_EQ(r, CRect(700, 100, 1000, 300));
  hidden.GetWindowRect(&r);
  EXPECT_EQ(r, CRect(2000, 100, 2300, 300));
  fine.GetWindowRect(&r);
  EXPECT_EQ(r, CRect(100, 100, 300, 300));
  EXPECT_TRUE(screen->Impl().windowsToCheck.empty());
}

TEST_F(QVScreenTest, DontAskAgainRemembersTheAnswer) {
  UseMonitors({Monitor({0, 0, 1000, 800}, {0, 0, 1000, 800}, true, "A")});
  PlainFrame w;
  ASSERT_TRUE(w.CreateEx(0, "F", "", WS_POPUP | WS_VISIBLE, CRect(2000, 100, 2300, 300), nullptr, 0));
  int asked = 0;
  QVScreenImpl::Environment().askYesNo = [&](const std::string&, CWnd*, bool& dontAsk) {
    ++asked;
    // The answer no is stored together with the wish not to be asked, and later checks use both.
    dontAsk = true;
    return false;
  };
  screen->WatchWindow(w.m_hWnd);
  fake.Pump();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(screen->Impl().doNotAsk);
  screen->WatchWindow(w.m_hWnd);
  fake.Pump();
  EXPECT_EQ(asked, 1);  // remembered no: left alone, not asked
  CRect r;
  w.GetWindowRect(&r);
  EXPECT_EQ(r.left, 2000);

  // Written straight into the shared object; SetUp clears it again for the next test.
  screen->Impl().rememberedAnswer = true;  // remembered yes: moved at once
  screen->WatchWindow(w.m_hWnd);
  fake.Pump();
  w.GetWindowRect(&r);
  EXPECT_EQ(r, CRect(700, 100, 1000, 300));
  EXPECT_EQ(asked, 1);
}

TEST_F(QVScreenTest, WithoutTheProgramsBoxThePlainYesNoBoxAsks) {
  UseMonitors({Monitor({0, 0, 1000, 800}, {0, 0, 1000, 800}, true, "A")});
  PlainFrame w;
  ASSERT_TRUE(w.CreateEx(0, "F", "", WS_POPUP | WS_VISIBLE, CRect(-900, 100, -700, 300), nullptr, 0));
  std::vector<UINT> types;
  // askYesNo is left unset, so the question falls through to the message box. The handler is not
  // part of the fixture and captures a local, so it has to be removed before the test ends.
  plat::SetMessageBoxHandler([&](const std::string&, const std::string&, UINT type) {
    types.push_back(type);
    return IDYES;
  });
  screen->WatchWindow(w.m_hWnd);
  fake.Pump();
  plat::SetMessageBoxHandler(nullptr);
  EXPECT_EQ(types, (std::vector<UINT>{MB_YESNO}));
  CRect r;
  w.GetWindowRect(&r);
  // Off the left side it moves to x 0 and keeps its width of 200.
  EXPECT_EQ(r, CRect(0, 100, 200, 300));
  EXPECT_FALSE(screen->Impl().doNotAsk);
}

TEST_F(QVScreenTest, WindowDestroyedBeforeTheCheckIsSkipped) {
  UseMonitors({Monitor({0, 0, 1000, 800}, {0, 0, 1000, 800}, true, "A")});
  int asked = 0;
  // Would count the call and answer yes, so any question shows up in "asked".
  QVScreenImpl::Environment().askYesNo = [&](const std::string&, CWnd*, bool&) { return ++asked > 0; };
  {
    // The inner scope ends the window after its handle was queued but before the pump runs the
    // check.
    PlainFrame gone;
    ASSERT_TRUE(gone.CreateEx(0, "F", "", WS_POPUP | WS_VISIBLE, CRect(2000, 100, 2300, 300), nullptr, 0));
    screen->WatchWindow(gone.m_hWnd);
  }
  fake.Pump();
  EXPECT_EQ(asked, 0);
  // The dead handle is dropped from the list too, not kept for a later check.
  EXPECT_TRUE(screen->Impl().windowsToCheck.empty());
}

}  // namespace
