// The detached frame: its measures and hit test as tables, then whole frames made through
// the stand-in window manager on the fake backend, driven by scripted mouse input.
#include "tests/support/TestGroups.h"
#include "ui/frame/main/QVDetachedFrame.h"

#include <gtest/gtest.h>

#include "config/QVConfig.h"
#include "config/QVConfigLayout.h"
#include "config/QVConfigRights.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/AppRuntime.h"
#include "ui/controls/FormLayout.h"
#include "ui/controls/QVForm.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/DEBackground.h"
#include "ui/frame/base/CaptionColors.h"
#include "ui/frame/base/CaptionPictures.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/base/PlaceholderWnd.h"
#include "ui/frame/base/QVScreen.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "tests/support/QueuePump.h"
#include "tests/ui/frame/FrameTestMonitor.h"
#include "tests/support/NoCurrentConfig.h"
#include "tests/support/TestWindowContext.h"
#include "ui/frame/main/LayoutKinds.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::CaptionColors;
using nbui::frame::CaptionPictures;
using nbui::frame::DetachedFrameArgs;
using nbui::frame::GroupManager;
using nbui::frame::GroupMemberSupporting;
using nbui::frame::IHostFrame;
using nbui::frame::IWindowManager;
using nbui::frame::Layout;
using nbui::frame::LayoutOptionsQuote;
using nbui::frame::LayoutTestWnd2;
using nbui::frame::PlaceholderWnd;
using nbui::frame::QVBaseWnd;
using nbui::frame::QVDetachedFrame;
using nbui::frame::QVQuoteWndKind;
using nbui::frame::QVWnd;
using nbui::frame::StandInWindowManager;
using nbui::frame::WindowSlot;

using nbconfig::DetachedWindowState;
using nbconfig::QVConfig;
using nbconfig::QVConfigLayout;
using nbconfig::WindowState;
using plat::CMenu;
using plat::CRect;
using plat::CWnd;
using plat::HBMMENU_MBAR_CLOSE;
using plat::HBMMENU_MBAR_MINIMIZE;
using plat::HBMMENU_MBAR_RESTORE;
using plat::HBMMENU_POPUP_MAXIMIZE;
using plat::HBMMENU_SYSTEM;
using plat::IDOK;
using plat::MF_BYCOMMAND;
using plat::MF_BYPOSITION;
using plat::MF_CHECKED;
using plat::MF_GRAYED;
using plat::MINMAXINFO;
using plat::POINT;
using plat::RECT;
using plat::SIZE;
using nbrt::AppRuntime;
namespace {

namespace G = nbui::frame::DetachedFrameGeometry;

// ---- measures

TEST(DetachedFrameGeometry, HostAndButtonRectangles) {
  // One row gives a frame state and the rectangles expected from it, all relative to the same 400
  // x 300 window. Right and bottom are exclusive, as in other Win32 rectangles, so {382, 2, 394,
  // 14} is a 12 x 12 button.
  struct Case {
    int dpi;
    bool thin, caption, maximised, noMaxSize;
    RECT host;
    RECT close, maximise, minimise, settings, pin;
  };
  const RECT w{0, 0, 400, 300};
  // Each row can be rebuilt from its border and caption. In the first, the host top is 4 + 12 = 16
  // and its right 400 - 4 = 396; the settings button ends 6 left of the minimise button, at 354 -
  // 6 = 348, and starts 12 further left, at 336.
  const Case cases[] = {
      // B 4, C 12; buttons from y 16 - 2 - 12; close right 396 - 2, gaps 2, then 6.
      {96, false, true, false, true, {4, 16, 396, 296}, {382, 2, 394, 14}, {368, 2, 380, 14}, {354, 2, 366, 14},
       {336, 2, 348, 14}, {318, 2, 330, 14}},
      // Thin: B 2.
      {96, true, true, false, true, {2, 14, 398, 298}, {384, 1, 396, 13}, {370, 1, 382, 13}, {356, 1, 368, 13},
       {338, 1, 350, 13}, {320, 1, 332, 13}},
      // Caption hidden: C 0, the buttons sit in the top border.
      {96, false, false, false, true, {4, 4, 396, 296}, {382, 2, 394, 14}, {368, 2, 380, 14}, {354, 2, 366, 14},
       {336, 2, 348, 14}, {318, 2, 330, 14}},
      // 144 DPI: B 6, buttons 18, gaps 3 (2.625 rounded), half button 9.
      {144, false, true, false, true, {6, 24, 394, 294}, {373, 3, 391, 21}, {352, 3, 370, 21}, {331, 3, 349, 21},
       {304, 3, 322, 21}, {277, 3, 295, 21}},
      {144, true, true, false, true, {3, 21, 397, 297}, {376, 2, 394, 20}, {355, 2, 373, 20}, {334, 2, 352, 20},
       {307, 2, 325, 20}, {280, 2, 298, 20}},
      // Maximised without a maximum width: the unscaled 8-pixel margin.
      {96, false, true, true, true, {8, 22, 392, 292}, {378, 8, 390, 20}, {364, 8, 376, 20}, {350, 8, 362, 20},
       {332, 8, 344, 20}, {314, 8, 326, 20}},
      // Maximised with a maximum width: the ordinary border.
      {96, false, true, true, false, {4, 16, 396, 296}, {382, 2, 394, 14}, {368, 2, 380, 14}, {354, 2, 366, 14},
       {336, 2, 348, 14}, {318, 2, 330, 14}},
  };
  for (const Case& c : cases) {
    // The initialiser is positional: DPI, thin, caption shown, minimised, maximised, no maximum
    // width. A field added or moved in the struct silently changes what the rows here test.
    G::Frame f{c.dpi, c.thin, c.caption, false, c.maximised, c.noMaxSize};
    const RECT host = G::HostRect(f, w);
    SCOPED_TRACE(testing::Message() << c.dpi << " thin " << c.thin << " caption " << c.caption << " max "
                                    << c.maximised);
    EXPECT_EQ(CRect(host), CRect(c.host));
    // The buttons are laid out from the host rectangle, not from the window, so a wrong host also
    // shifts the buttons; read the host failure first.
    const auto b = G::ButtonRects(f, host);
    EXPECT_EQ(CRect(b[G::kClose]), CRect(c.close));
    EXPECT_EQ(CRect(b[G::kMaximize]), CRect(c.maximise));
    EXPECT_EQ(CRect(b[G::kMinimize]), CRect(c.minimise));
    EXPECT_EQ(CRect(b[G::kSettings]), CRect(c.settings));
    EXPECT_EQ(CRect(b[G::kPin]), CRect(c.pin));
  }
}

TEST(DetachedFrameGeometry, HitTestZonesAndBoundaries) {
  const RECT w{0, 0, 400, 300};
  // These arrays say which buttons are enabled, in the order of the button indices. The same point
  // can then be tested with a button answering and with it switched off.
  const std::array<bool, G::kButtonCount> all{true, true, true, true, true};
  const std::array<bool, G::kButtonCount> noPin{true, true, true, true, false};
  const std::array<bool, G::kButtonCount> none{};
  // One row: the frame style, the enabled buttons, a point in window coordinates and the hit code
  // wanted for it.
  struct Case {
    bool thin, caption, minimised;
    std::array<bool, G::kButtonCount> enabled;
    POINT p;
    int want;
  };
  // Normal 96 DPI: host {4, 16, 396, 296}; buttons y 2..13; caption zone x 4..335, y 2..15; T = 4.
  const Case cases[] = {
      {false, true, false, noPin, {382, 10}, HTCLOSE},
      {false, true, false, noPin, {393, 13}, HTCLOSE},
      {false, true, false, noPin, {394, 10}, HTCLIENT},  // right of close: below T, inside the host's columns
      {false, true, false, noPin, {368, 10}, HTMAXBUTTON},
      {false, true, false, noPin, {354, 10}, HTMINBUTTON},
      {false, true, false, noPin, {336, 10}, G::kHitSettings},
      {false, true, false, all, {318, 10}, HTCAPTION},  // the pin answers only in thin style
      {false, true, false, noPin, {335, 10}, HTCAPTION},
      {false, true, false, noPin, {350, 3}, HTTOP},      // between the buttons, in the top border
      {false, true, false, noPin, {100, 2}, HTCAPTION},  // inner half of the top border drags
      {false, true, false, noPin, {100, 1}, HTTOP},      // outer half sizes
      {false, true, false, noPin, {100, 15}, HTCAPTION},
      {false, true, false, noPin, {100, 16}, HTCLIENT},
      {false, true, false, noPin, {3, 10}, HTLEFT},
      {false, true, false, noPin, {3, 4}, HTTOPLEFT},  // inclusive edges
      {false, true, false, noPin, {396, 4}, HTTOPRIGHT},
      {false, true, false, noPin, {4, 100}, HTLEFT},
      {false, true, false, noPin, {5, 100}, HTCLIENT},
      {false, true, false, noPin, {396, 100}, HTRIGHT},
      {false, true, false, noPin, {395, 295}, HTCLIENT},
      {false, true, false, noPin, {395, 296}, HTBOTTOM},
      {false, true, false, noPin, {4, 296}, HTBOTTOMLEFT},
      {false, true, false, noPin, {399, 299}, HTBOTTOMRIGHT},
      // Disabled buttons do not answer; with the caption hidden the zone is y 2..3.
      {false, true, false, none, {382, 10}, HTCLIENT},
      {false, false, false, none, {382, 3}, HTTOP},
      {false, false, false, none, {100, 2}, HTCAPTION},
      {false, false, false, none, {100, 4}, HTTOP},
      {false, false, false, none, {100, 5}, HTCLIENT},
      // Thin: host {2, 14, 398, 298}; the pin answers and bounds the caption zone.
      {true, true, false, all, {320, 9}, G::kHitPin},
      {true, true, false, all, {319, 9}, HTCAPTION},
      {true, true, false, all, {1, 1}, HTTOPLEFT},
      // Minimised: caption everywhere outside the buttons.
      {false, true, true, noPin, {200, 200}, HTCAPTION},
      {false, true, true, noPin, {382, 10}, HTCLOSE},
  };
  for (const Case& c : cases) {
    // The DPI stays at 96 and the frame is never maximised, so the rows vary in style, minimising
    // and enabled buttons alone.
    G::Frame f{96, c.thin, c.caption, c.minimised, false, true};
    EXPECT_EQ(G::HitTest(f, w, c.p, c.enabled), c.want)
        << "thin " << c.thin << " caption " << c.caption << " at " << c.p.x << "," << c.p.y;
  }
}

TEST(DetachedFrameGeometry, SizeLimits) {
  // Returns a fresh structure for each scenario, because ApplySizeLimits changes its argument in
  // place and one call's results would leak into the next.
  auto defaults = [] {
    MINMAXINFO m{};
    m.ptMaxSize = POINT{1920, 1040};
    m.ptMaxPosition = POINT{0, 0};
    m.ptMinTrackSize = POINT{100, 30};
    m.ptMaxTrackSize = POINT{4000, 3000};
    return m;
  };
  // A normal 96 DPI frame with its caption: border 4 and caption 12 go into the sums below.
  const G::Frame f{96, false, true, false, false, false};
  // The monitor starts at x 1920 so that screen and monitor-relative coordinates differ. With its
  // corner at 2000, the frame is 80 from the monitor's left edge.
  const RECT monitor{1920, 0, 3840, 1080};
  const POINT corner{2000, 100};

  MINMAXINFO none = defaults();
  // With neither a minimum nor a maximum given, the one change expected is the height floor of 2 *
  // (4 + 12) = 32, which replaces the default 30. Width and maximised size keep their defaults.
  G::ApplySizeLimits(f, none, corner, nullptr, nullptr, monitor);
  EXPECT_EQ(none.ptMinTrackSize.y, 2 * (4 + 12));
  EXPECT_EQ(none.ptMinTrackSize.x, 100);
  EXPECT_EQ(none.ptMaxSize.x, 1920);

  // Smaller than the floor for a hosted window, so 50 x 30 is used instead of 20 x 10. The two
  // borders of 4 are then added, which gives 58 x 38.
  const SIZE minSize{20, 10};
  const SIZE limited{600, 400};
  MINMAXINFO m = defaults();
  G::ApplySizeLimits(f, m, corner, &minSize, &limited, monitor);
  EXPECT_EQ(m.ptMinTrackSize.x, 50 + 8);
  EXPECT_EQ(m.ptMinTrackSize.y, 30 + 8);
  // The maximised position is relative to the monitor: 2000 - 1920 = 80. A result of 2000 would
  // mean that the monitor's origin was not subtracted.
  EXPECT_EQ(m.ptMaxPosition.x, 80);  // grows in place
  EXPECT_EQ(m.ptMaxPosition.y, 100);
  // The limit applies to the whole frame, with no borders added, and it caps dragging as well as
  // maximising.
  EXPECT_EQ(m.ptMaxTrackSize.x, 600);
  EXPECT_EQ(m.ptMaxSize.x, 600);
  EXPECT_EQ(m.ptMaxSize.y, 400);

  // Above the 50 x 30 floor, so the hosted window's own minimum counts: 500 + 8 by 200 + 8.
  const SIZE big{500, 200};
  const SIZE unlimited{G::kUnlimited, G::kUnlimited};
  MINMAXINFO u = defaults();
  // Without a monitor the default maximised position stays. The width stays at 1920 too, while the
  // height goes from 1040 to the default tracking maximum of 3000.
  G::ApplySizeLimits(f, u, corner, &big, &unlimited, std::nullopt);
  EXPECT_EQ(u.ptMinTrackSize.x, 508);
  EXPECT_EQ(u.ptMinTrackSize.y, 208);
  EXPECT_EQ(u.ptMaxPosition.y, 0);
  EXPECT_EQ(u.ptMaxSize.x, 1920);
  EXPECT_EQ(u.ptMaxSize.y, 3000);  // no monitor holds the corner: 0x7FFF caps nothing here
}

// ---- whole frames

// The hosted test window: a placeholder whose maximising, size limits and threaded drawing
// the test sets.
class HostedWnd : public PlaceholderWnd, public nbui::frame::IThreadedWindow {
 public:
  // The layout's creator receives nothing but a context, so a test passes its wishes through these
  // statics. The constructor copies them, so they must be set before the frame is opened and
  // changing them later leaves existing windows alone.
  static inline bool nextCanMaximise = true;
  static inline bool nextThreaded = false;
  static inline SIZE nextMaxSize{0x7FFF, 0x7FFF};
  explicit HostedWnd(const nbui::frame::WindowContext& context) : PlaceholderWnd(context) {
    maxTrackSize = nextMaxSize;
    canMaximise = nextCanMaximise;
    threaded = nextThreaded;
  }
  // The overrides from here on record what the frame tells its hosted window, so that tests can
  // check the calls and their arguments afterwards.
  void OnPinClicked(int button, POINT cursor) override { pinClicks.emplace_back(button, cursor); }
  void OnFrameMoved(int x, int y) override { moves.push_back(POINT{x, y}); }
  void OnAllPagesChanged(bool all) override { allPages.push_back(all); }
  void SuspendDrawing() override { ++suspends; }
  // Counts the request and then passes it on, so the focus really moves and tests can check both
  // the count and the focused window.
  void FocusMember() override {
    ++focusRequests;
    PlaceholderWnd::FocusMember();
  }
  // Not the active member unless a test says so: every GroupMember::Activate asks to be
  // brought forward.
  bool IsMemberActive() override { return memberActive; }
  // Set by a test to make the frame treat this window as the active member of its group;
  // minimising then has to regroup.
  bool memberActive = false;
  int focusRequests = 0;
  void ResumeDrawing() override { ++resumes; }
  // Answers the frame's request to stop drawing before it is destroyed. Unthreaded, it reports
  // back within this call, so closing finishes at once; threaded, it keeps the parent and the test
  // decides when drawing has stopped.
  void DestroyWindowThreaded(nbui::frame::IThreadedWindowParent* parent) override {
    if (!threaded) {
      parent->OnThreadedWindowStopped();
      return;
    }
    stopping = parent;
  }
  bool threaded = false;
  // Null until a threaded teardown has begun. It is a borrowed pointer, through which the test
  // plays the drawing thread's final report.
  nbui::frame::IThreadedWindowParent* stopping = nullptr;
  std::vector<std::pair<int, POINT>> pinClicks;
  std::vector<POINT> moves;
  std::vector<bool> allPages;
  int suspends = 0;
  int resumes = 0;
};
// A plain function, as the layout stores it in its creator field and calls it for every window it
// makes.
QVWnd* NewHostedWnd(nbui::frame::WindowContext& context) { return new HostedWnd(context); }

// Records the snapper's calls and, when asked, moves the proposed rectangle.
class Manager : public StandInWindowManager {
 public:
  Manager() : StandInWindowManager(nbtest::StandInHosts()) {}
  // The base class sees the message before the rectangle is changed. In WM_MOVING, lParam points
  // to the proposed window rectangle, and whatever is written there becomes the next position of
  // the drag. The null check matters because a test sends the message without a rectangle.
  LRESULT OnMoveSizeMessage(CWnd* window, UINT message, WPARAM wParam, LPARAM lParam) override {
    StandInWindowManager::OnMoveSizeMessage(window, message, wParam, lParam);
    if (snapTo && message == WM_MOVING && lParam) {
      RECT& r = *reinterpret_cast<RECT*>(lParam);
      // Width and height are taken before the rectangle is overwritten, so snapping moves the
      // frame without resizing it.
      const int w = r.right - r.left, h = r.bottom - r.top;
      r = RECT{snapTo->x, snapTo->y, snapTo->x + w, snapTo->y + h};
    }
    return 0;
  }
  // The call is noted before it is passed on, because the base call may destroy the frame. The
  // stored pointer may therefore be stale and is good for comparing, not for use.
  void CloseFrameOnPage(QVDetachedFrame* frame, int p, QVBaseWnd* next) override {
    closes.emplace_back(frame, p);
    StandInWindowManager::CloseFrameOnPage(frame, p, next);
  }
  // While empty, drags run unsnapped. Once set, every proposed rectangle is put with its top left
  // corner at this screen point.
  std::optional<POINT> snapTo;
  std::vector<std::pair<QVDetachedFrame*, int>> closes;
};

// Member order matters: the backend is built first and destroyed last, so it outlives the
// configuration and the manager, whose windows live on it.
struct FrameTest : testing::Test {
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  Manager manager;

  FrameTest() {
    // Statics outlast a test, so each fixture starts by undoing what an earlier test may have set.
    HostedWnd::nextCanMaximise = true;
    HostedWnd::nextThreaded = false;
    HostedWnd::nextMaxSize = SIZE{0x7FFF, 0x7FFF};
    UseOneFullHdMonitor(fake);
    nbtest::UseWindowManager(&manager);
    manager.context = manager.context.WithConfig(&config);  // the windows it makes read the test's
    QVConfig::current = &config;
  }
  ~FrameTest() override {
    // The frames go first, while the manager and the configuration are still installed, because
    // closing them uses both. The globals are cleared afterwards so that none points into a
    // fixture that no longer exists.
    manager.CloseAll();
    nbtest::UseWindowManager(nullptr);
    QVConfig::current = nullptr;
  }

  // The defaults give a layout without a window limit and with one placement for all pages.
  // Windows count against a limit together when they are opened from the same layout object, so
  // tests of the limit pass one layout to several frames.
  std::shared_ptr<Layout> MakeLayout(int limit = 0, bool perPage = false) {
    auto l = std::make_shared<LayoutTestWnd2>();
    l->windowTypeName = "Test-Base2";
    l->creator = NewHostedWnd;
    l->rect = RECT{0, 0, 392, 272};
    l->windowCountLimit = limit;
    l->perPagePlacement = perPage;
    return l;
  }
  // A visible 400 x 300 frame at (100, 100).
  QVDetachedFrame* Open(DetachedFrameArgs args = {}, std::shared_ptr<Layout> layout = nullptr) {
    // A width of 0 stands for "no placement given". A caller that sets a width must set the other
    // three values as well, since none of them is filled in then.
    if (args.width == 0) {
      args.x = 100;
      args.y = 100;
      args.width = 400;
      args.height = 300;
    }
    // The page is always 0. Whether the frame is visible therefore depends on the page the manager
    // has in view, and a test that needs another page calls the manager itself.
    return manager.CreateDetachedFrame(layout ? layout : MakeLayout(), 0, args);
  }
  // The cast is unchecked. It holds because every layout used here creates a HostedWnd or a class
  // derived from it.
  static HostedWnd* Hosted(QVDetachedFrame* f) { return static_cast<HostedWnd*>(f->Hosted()); }
  static CRect WindowRect(CWnd* w) {
    CRect r;
    w->GetWindowRect(&r);
    return r;
  }
  // Screen point of a window-relative point of the frame.
  static POINT At(QVDetachedFrame* f, POINT p) {
    const CRect r = WindowRect(f);
    return POINT{r.left + p.x, r.top + p.y};
  }
};

TEST_F(FrameTest, CreationShowsTheFrameOnItsPageAroundTheHostedWindow) {
  QVDetachedFrame* f = Open();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(manager.Frames().count(f), 1u);
  EXPECT_TRUE(f->IsWindowVisible());
  EXPECT_EQ(WindowRect(f), CRect(100, 100, 500, 400));
  ASSERT_NE(Hosted(f), nullptr);
  EXPECT_EQ(Hosted(f)->frame, f);
  EXPECT_EQ(Hosted(f)->GetParent(), f);
  // The 96 DPI host rectangle {4, 16, 396, 296}, moved by the frame's corner at (100, 100).
  EXPECT_EQ(WindowRect(Hosted(f)), CRect(104, 116, 496, 396));
  EXPECT_EQ(f->GetPages(), std::vector<int>{0});

  // Not on the page in view: made, but hidden.
  manager.page = 3;
  // Open still asks for page 0 while page 3 is in view, so the frame must exist without being
  // shown.
  QVDetachedFrame* hidden = Open();
  ASSERT_NE(hidden, nullptr);
  EXPECT_FALSE(hidden->IsWindowVisible());
}

TEST_F(FrameTest, RenamingTheHostedWindowRepaintsTheCaptionUnlessItHasACaptionOfItsOwn) {
  QVDetachedFrame* f = Open();
  ASSERT_NE(f, nullptr);
  HostedWnd* w = Hosted(f);
  EXPECT_EQ(w->hostFrame, static_cast<IHostFrame*>(f));
  // The peer is the fake backend's own record of the window. Its invalidation counter shows a
  // requested repaint without anything being drawn.
  auto* peer = plat::WindowLayerFakeBackend::PeerOf(*f);
  ASSERT_NE(peer, nullptr);

  // The caption shows the window's name.
  int before = peer->invalidations;
  w->SetName("Renamed");
  EXPECT_GT(peer->invalidations, before);

  // A caption of its own replaces the name there: setting it repaints, renaming no longer does.
  before = peer->invalidations;
  w->SetCaption("Main quotes");
  EXPECT_GT(peer->invalidations, before);
  // The baseline is taken anew, since the repaint caused by SetCaption would otherwise count as
  // one caused by the rename.
  before = peer->invalidations;
  w->SetName("Renamed again");
  EXPECT_EQ(peer->invalidations, before);
}

// An apply of the hosted window's settings repaints the whole frame, whose caption and
// border show them.
TEST_F(FrameTest, AnApplyOfTheHostedWindowsSettingsRepaintsTheFrame) {
  QVDetachedFrame* f = Open();
  ASSERT_NE(f, nullptr);
  HostedWnd* w = Hosted(f);
  fake.Pump();  // the window's creation step: its settings are live from here
  // Lets work left over from creation run out, so that a late repaint is not mistaken for the one
  // the settings apply must cause.
  fake.Advance(50);
  auto* peer = plat::WindowLayerFakeBackend::PeerOf(*f);
  ASSERT_NE(peer, nullptr);
  const int before = peer->invalidations;
  // The apply is scheduled, not carried out in this call, so the fake clock has to move on before
  // the repaint can be seen.
  w->ScheduleSettingsApply();
  fake.Advance(25);
  EXPECT_GT(peer->invalidations, before);
}

TEST_F(FrameTest, AFrameWhoseCreationFailsIsDroppedAndDeleted) {
  DetachedFrameArgs args;
  // A size is given so that the missing layout is what makes the creation fail.
  args.width = 100;
  args.height = 100;
  EXPECT_EQ(manager.CreateDetachedFrame(nullptr, 0, args), nullptr);
  // A frame is registered while it is being made, so a failure must take it out again; a leftover
  // entry would be a pointer to a deleted frame.
  EXPECT_TRUE(manager.Frames().empty());
}

TEST_F(FrameTest, CloseButtonActsOnlyWhenReleasedOverIt) {
  QVDetachedFrame* f = Open();
  // The middle of the close button, which covers x 382 to 393 and y 2 to 13 of the window.
  const POINT close = At(f, POINT{388, 8});
  fake.MoveMouse(close);
  fake.PressButton();
  // The button is released over the hosted window, so the press on the close button must come to
  // nothing.
  fake.MoveMouse(At(f, POINT{200, 200}));
  fake.ReleaseButton();
  EXPECT_TRUE(manager.closes.empty());
  EXPECT_EQ(f->Impl().pressedZone, HTCLIENT);  // reset on every release

  fake.MoveMouse(close);
  fake.PressButton();
  // The press merely remembers its zone; the release compares its own zone with it and acts if
  // they match.
  EXPECT_EQ(f->Impl().pressedZone, HTCLOSE);
  fake.ReleaseButton();
  ASSERT_EQ(manager.closes.size(), 1u);
  EXPECT_EQ(manager.closes[0].first, f);
  EXPECT_EQ(manager.closes[0].second, 0);
  EXPECT_TRUE(manager.Frames().empty());  // its only page: destroyed
}

// Show states are 0 for normal, 1 for maximised and 2 for minimised. A double click maximises a
// normal frame if its window allows that, and brings a maximised or minimised one back to normal.
TEST_F(FrameTest, CaptionDoubleClickByShowState) {
  struct Case {
    bool canMaximise;
    int showBefore;
    int showAfter;
  };
  // The last row shows that coming back from minimised does not depend on the window being able to
  // maximise.
  const Case cases[] = {{true, 0, 1}, {false, 0, 0}, {true, 1, 0}, {false, 2, 0}};
  for (const Case& c : cases) {
    // Must come before Open, as the hosted window copies the flag when it is constructed.
    HostedWnd::nextCanMaximise = c.canMaximise;
    QVDetachedFrame* f = Open();
    if (c.showBefore == 1) f->SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    if (c.showBefore == 2) f->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    // Confirms the starting state. Without this check a row could pass although the system command
    // had done nothing.
    ASSERT_EQ(f->Impl().showState, c.showBefore);
    // The message carries the hit zone in wParam and a screen point in lParam. For the normal
    // frame, (150, 108) is (50, 8) in the window, inside the caption.
    f->SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(150, 108));
    EXPECT_EQ(f->Impl().showState, c.showAfter) << c.canMaximise << " from " << c.showBefore;
    manager.CloseAll();
  }
}

TEST_F(FrameTest, MaximiseButtonOfAWindowThatCannotMaximise) {
  HostedWnd::nextCanMaximise = false;
  QVDetachedFrame* f = Open();
  // A window that cannot maximise still has the button, but with the dimmed picture and without
  // the hover picture, and clicking it changes nothing.
  EXPECT_EQ(f->Impl().maximizeButton->image, CaptionPictures::MaximizeDim());
  EXPECT_NE(f->Impl().maximizeButton->hotPicture, CaptionPictures::Hover());
  fake.Click(At(f, POINT{374, 8}));
  EXPECT_EQ(f->Impl().showState, 0);

  // Affects the next window alone: the first frame keeps the flag it was built with.
  HostedWnd::nextCanMaximise = true;
  QVDetachedFrame* g = Open();
  EXPECT_EQ(g->Impl().maximizeButton->hotPicture, CaptionPictures::Hover());
  fake.Click(At(g, POINT{374, 8}));
  EXPECT_EQ(g->Impl().showState, 1);
  // Once maximised, the same button offers to restore, and the minimise button is dimmed.
  EXPECT_EQ(g->Impl().maximizeButton->image, CaptionPictures::Restore());
  EXPECT_EQ(g->Impl().minimizeButton->image, CaptionPictures::MinimizeDim());
}

TEST_F(FrameTest, MaximisingGrowsInPlaceUpToTheHostedWindowsMaximum) {
  HostedWnd::nextMaxSize = SIZE{600, 400};
  QVDetachedFrame* f = Open();
  f->SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_EQ(f->Impl().showState, 1);
  // The 600 x 400 maximum measures the whole frame, which keeps its top left corner: 100 + 600 =
  // 700 and 100 + 400 = 500. The hosted window gets 592 x 380 of it.
  EXPECT_EQ(WindowRect(f), CRect(100, 100, 700, 500));
  EXPECT_EQ(WindowRect(Hosted(f)), CRect(104, 116, 696, 496));  // the ordinary border
  f->SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_EQ(WindowRect(f), CRect(100, 100, 500, 400));

  // Without a maximum the frame fills the work area with its border off screen.
  HostedWnd::nextMaxSize = SIZE{0x7FFF, 0x7FFF};
  QVDetachedFrame* g = Open();
  g->SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_EQ(WindowRect(g).left, 0);
  // The hosted window starts 8 pixels in, the margin of a frame maximised without a maximum width,
  // instead of the usual border of 4.
  EXPECT_EQ(WindowRect(Hosted(g)).left, 8);
}

TEST_F(FrameTest, MovesUpdateRestoreRectangleAndPagePlacement) {
  QVDetachedFrame* f = Open({}, MakeLayout(0, true));
  // The arguments are position and size, while the checks use edges: 200 + 420 = 620 and 150 + 310
  // = 460.
  f->MoveWindow(200, 150, 420, 310);
  EXPECT_EQ(CRect(f->Impl().restoreRect), CRect(200, 150, 620, 460));
  EXPECT_EQ(CRect(f->Impl().savedRect), CRect(200, 150, 620, 460));
  EXPECT_EQ(f->Impl().position.x, 200);
  // Because the layout keeps a placement per page, the move must also be stored for the page in
  // view, here page 0.
  EXPECT_EQ(CRect(f->GetPlacementForPage(0)), CRect(200, 150, 620, 460));
  ASSERT_FALSE(Hosted(f)->moves.empty());
  EXPECT_EQ(Hosted(f)->moves.back().x, 200);
  // The hosted window follows with the same insets: 200 + 4, 150 + 16, 620 - 4 and 460 - 4.
  EXPECT_EQ(WindowRect(Hosted(f)), CRect(204, 166, 616, 456));
}

TEST_F(FrameTest, CaptionDragRunsTheSnapperAndKeepsItsRectangle) {
  QVDetachedFrame* f = Open();
  manager.snapTo = POINT{300, 0};
  // A point in the caption, left of the buttons, so that the press starts a move and not a button
  // click.
  fake.MoveMouse(At(f, POINT{150, 8}));
  fake.PressButton();
  // The mouse moves by (20, 22), which without snapping would put the frame at (120, 122). Ending
  // at (300, 0) shows that the snapper's rectangle won.
  fake.MoveMouse(At(f, POINT{170, 30}));
  fake.ReleaseButton();
  std::vector<UINT> messages;
  for (const auto& c : manager.snapperCalls) messages.push_back(c.first);
  // Has to be an ASSERT: the lines below read the first, second and last message, which an empty
  // list does not have.
  ASSERT_GE(messages.size(), 3u);
  EXPECT_EQ(messages.front(), static_cast<UINT>(WM_ENTERSIZEMOVE));
  EXPECT_EQ(messages[1], static_cast<UINT>(WM_MOVING));
  EXPECT_EQ(messages.back(), static_cast<UINT>(WM_EXITSIZEMOVE));
  EXPECT_EQ(WindowRect(f), CRect(300, 0, 700, 300));
  EXPECT_EQ(CRect(f->Impl().restoreRect), CRect(300, 0, 700, 300));

  // Maximised frames do not snap.
  manager.snapperCalls.clear();
  f->SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  f->SendMessage(WM_MOVING, 0, 0);
  EXPECT_TRUE(manager.snapperCalls.empty());
}

TEST_F(FrameTest, RestoreFitsTheFrameOntoAMonitor) {
  QVDetachedFrame* f = Open();
  f->SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  // Puts the remembered rectangle beyond the single monitor, as if it had been saved on a monitor
  // since removed.
  f->Impl().restoreRect = RECT{5000, 5000, 5400, 5300};
  f->SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
  const CRect r = WindowRect(f);
  EXPECT_LE(r.right, 1920);
  EXPECT_LE(r.bottom, 1080);
  EXPECT_EQ(f->Impl().showState, 0);
  EXPECT_TRUE(f->IsWindowVisible());
}

TEST_F(FrameTest, ActivationFocusesTheFocusChildAndActivatesTheGroup) {
  QVDetachedFrame* f = Open();
  QVDetachedFrame* other = Open();
  // The other frame takes activation first, so that activating the first frame is a real change
  // and its focus count has something to grow from.
  other->SetActiveWindow();
  const int before = Hosted(f)->focusRequests;
  f->SetActiveWindow();
  EXPECT_TRUE(f->Impl().active);
  // The focus belongs on the hosted window and not on the frame, which would otherwise swallow the
  // keyboard input.
  EXPECT_EQ(CWnd::GetFocus(), Hosted(f));
  EXPECT_GT(Hosted(f)->focusRequests, before);  // GroupMember::Activate brought it forward
  other->SetActiveWindow();
  EXPECT_FALSE(f->Impl().active);
  EXPECT_EQ(CWnd::GetFocus(), Hosted(other));
}

// A symbol source of a numbered group, active as the window layer says: its group's activation
// focuses it. The focus requests are capped so that a back-and-forth ends and shows as a count.
class SourceWnd : public HostedWnd, public GroupMemberSupporting {
 public:
  using HostedWnd::HostedWnd;
  // Past this count the requests are still counted but no longer change the focus. Two windows
  // taking the focus from each other then end the loop, and the test fails on the count instead of
  // hanging.
  static constexpr int kCap = 40;
  GroupMemberSupporting* GetSymbolSource() override { return this; }
  // Bypasses the flag in HostedWnd and asks the placeholder, since this test depends on the real
  // activation state.
  bool IsMemberActive() override { return PlaceholderWnd::IsMemberActive(); }
  int GetLinkOrder() override { return 1; }
  void FocusMember() override {
    if (++focusRequests <= kCap) PlaceholderWnd::FocusMember();
  }
};
QVWnd* NewSourceWnd(nbui::frame::WindowContext& context) { return new SourceWnd(context); }

TEST_F(FrameTest, ActivatingAnotherWindowLeavesTheGroupsFrameInactive) {
  AppRuntime::AttachMainThread();
  auto layout = MakeLayout();
  layout->creator = NewSourceWnd;
  QVDetachedFrame* source = Open({}, layout);
  QVDetachedFrame* other = Open();
  ASSERT_NE(source, nullptr);
  ASSERT_NE(other, nullptr);
  auto* member = static_cast<SourceWnd*>(Hosted(source));
  // Joining a numbered group is what makes the group's activation able to reach back to this
  // window.
  member->SetGroup(manager.Groups().GetGroup(2));
  source->SetActiveWindow();
  ASSERT_EQ(CWnd::GetActiveWindow(), source);
  // Like a window opened beside the group (the new group's next window): the group's frame
  // loses activation and keeps out of the way.
  const int before = member->focusRequests;
  // The group reacts to its frame's deactivation. If that reaction focused its member, this frame
  // would lose the activation it has just been given.
  other->SetActiveWindow();
  EXPECT_EQ(CWnd::GetActiveWindow(), other);
  EXPECT_EQ(CWnd::GetFocus(), Hosted(other));
  EXPECT_EQ(member->focusRequests, before) << "the group's window took the focus back";
  EXPECT_FALSE(source->Impl().active);
  EXPECT_TRUE(other->Impl().active);
  // Coming back to the group's frame gives it the focus again.
  source->SetActiveWindow();
  EXPECT_EQ(CWnd::GetActiveWindow(), source);
  EXPECT_EQ(CWnd::GetFocus(), member);
  // Takes the window out of the group before the fixture closes it, and the pump then runs
  // whatever the group still had queued.
  member->SetGroup(nullptr);
  nbtest::PumpPending();
}

TEST_F(FrameTest, ActivationRecordsOptionsQuoteWindowsInTheLayoutSection) {
  QVConfigLayout& section = *config.Layout();
  // A live marker for "not touched". The section's references are weak, so this shared pointer
  // must stay in scope; otherwise an untouched reference would expire and look like a cleared one.
  const auto sentinel = std::make_shared<WindowSlot>();
  // The focused reference has three outcomes: the window itself, cleared, or untouched when both
  // of its flags are false. The last active reference is either the window or untouched.
  struct Case {
    const char* name;
    const char* kind;  // "options", "quote" or "other"
    int group;
    int linkMode;
    bool focusedIsIt, focusedCleared, lastIsIt;
  };
  // An options quote always becomes the last active one, but counts as focused only in a numbered
  // group with link mode 1. A quote window clears the focused reference and leaves the last active
  // one, and any other linked window leaves both.
  const Case cases[] = {
      {"options quote linked in a numbered group", "options", 7, 1, true, false, true},
      {"options quote of group 0", "options", 0, 1, false, true, true},
      {"options quote not linked by mode 1", "options", 7, 3, false, true, true},
      {"quote window in a linked numbered group", "quote", 7, 1, false, true, false},
      {"another window in a linked numbered group", "other", 7, 1, false, false, false},
  };
  QVDetachedFrame* other = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<Layout> layout;
    if (std::string(c.kind) == "options") {
      // An options quote is recognised by its layout type and a quote window by its layout's
      // window kind, so the two are set up differently.
      layout = std::make_shared<LayoutOptionsQuote>();
      layout->creator = NewHostedWnd;
      layout->rect = RECT{0, 0, 392, 272};
    } else {
      layout = MakeLayout();
      if (std::string(c.kind) == "quote") layout->windowKind = QVQuoteWndKind();
    }
    layout->linkMode = c.linkMode;
    QVDetachedFrame* f = Open({}, layout);
    ASSERT_NE(f, nullptr);
    // The section refers to registered slots, so the window needs one. Looking first avoids
    // registering it twice.
    if (!QVWnd::FindByCWnd(Hosted(f))) QVWnd::Register(Hosted(f));
    Hosted(f)->SetGroup(manager.Groups().GetGroup(c.group));
    other->SetActiveWindow();  // a window of group 0: clears the focused reference itself
    // Set after the other frame's activation, which would otherwise have replaced the marker
    // before the step under test.
    section.focusedOptionsQuote = sentinel;
    section.lastActiveOptionsQuote = sentinel;
    f->SetActiveWindow();
    const auto slot = QVWnd::FindByCWnd(Hosted(f));
    if (c.focusedIsIt) EXPECT_EQ(section.focusedOptionsQuote.lock(), slot);
    else if (c.focusedCleared) EXPECT_TRUE(section.focusedOptionsQuote.expired());
    else EXPECT_EQ(section.focusedOptionsQuote.lock(), sentinel);
    EXPECT_EQ(section.lastActiveOptionsQuote.lock(), c.lastIsIt ? slot : sentinel);
    Hosted(f)->SetGroup(nullptr);
    // Closes this row's frame so that it cannot be activated in the next row; the other frame
    // stays throughout.
    f->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  }
  nbtest::PumpPending();
}

TEST_F(FrameTest, MinimisingTheActiveMemberOrClosingWithoutANextWindowRegroups) {
  AppRuntime::AttachMainThread();  // the group manager's task runs on this thread's strand
  GroupManager& groups = manager.Groups();
  // Drains what is already queued, so that the group manager's task starts out idle.
  nbtest::PumpPending();
  QVDetachedFrame* f = Open();
  // Not the active member: minimising leaves the group manager's task idle.
  f->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  // ScheduleActivation serves as the probe: true means the task was idle and is now queued, false
  // means it was queued already. As a successful probe queues the task itself, each one is
  // followed by a pump.
  EXPECT_TRUE(groups.ScheduleActivation()) << "it was idle";
  nbtest::PumpPending();
  f->SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
  // The frame asks its hosted window whether it is the active member, and this flag is the one
  // difference from the first minimising.
  Hosted(f)->memberActive = true;
  f->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_EQ(f->Impl().showState, 2);
  EXPECT_FALSE(groups.ScheduleActivation()) << "already pending";
  nbtest::PumpPending();
  EXPECT_TRUE(groups.ScheduleActivation()) << "ran, idle again";
  nbtest::PumpPending();
  // Closing the frame with no window to activate next re-evaluates the focus group too.
  Hosted(f)->memberActive = false;
  // The member is inactive again, so this regrouping comes from closing and not from the rule for
  // minimising.
  f->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(groups.ScheduleActivation()) << "already pending";
  nbtest::PumpPending();
}

TEST_F(FrameTest, SystemMenuItemsByState) {
  // Rebuilds the menu and then reads it by position, because separators have no command ID. Of the
  // state only the grey and check bits are kept, so other flags cannot upset the comparison.
  auto items = [](QVDetachedFrame* f) {
    f->BuildSystemMenu();
    CMenu& m = f->Impl().systemMenu;
    std::vector<std::pair<std::string, UINT>> out;
    for (int i = 0; i < m.GetMenuItemCount(); ++i) {
      std::string text;
      m.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
      out.emplace_back(text, m.GetMenuState(static_cast<UINT>(i), MF_BYPOSITION) & (MF_GRAYED | MF_CHECKED));
    }
    return out;
  };
  QVDetachedFrame* f = Open();
  auto normal = items(f);
  // Guards the fixed positions up to 6 that are read below.
  ASSERT_GE(normal.size(), 7u);
  EXPECT_EQ(normal[0], (std::pair<std::string, UINT>{"Restore", MF_GRAYED}));
  EXPECT_EQ(normal[3], (std::pair<std::string, UINT>{"Minimize", 0}));
  EXPECT_EQ(normal[5].first, "Lock");
  EXPECT_EQ(normal[6].first, "Always On Top");
  EXPECT_EQ(normal.back().first, "Close");
  // A reference to the frame's own menu, which the lambda has just built; the bitmaps are looked
  // up by command, so positions do not matter here.
  CMenu& menu = f->Impl().systemMenu;
  EXPECT_EQ(menu.GetMenuItemBitmap(SC_RESTORE, MF_BYCOMMAND), HBMMENU_MBAR_RESTORE);
  EXPECT_EQ(menu.GetMenuItemBitmap(SC_MINIMIZE, MF_BYCOMMAND), HBMMENU_MBAR_MINIMIZE);
  EXPECT_EQ(menu.GetMenuItemBitmap(SC_MAXIMIZE, MF_BYCOMMAND), HBMMENU_POPUP_MAXIMIZE);
  EXPECT_EQ(menu.GetMenuItemBitmap(SC_CLOSE, MF_BYCOMMAND), HBMMENU_MBAR_CLOSE);
  EXPECT_EQ(menu.GetMenuItemBitmap(SC_MOVE, MF_BYCOMMAND), nullptr);
  // The standard bitmaps are drawn as the caption pictures.
  const plat::MenuBitmapPixels close = plat::StandardMenuBitmaps()(HBMMENU_MBAR_CLOSE, 16);
  // 16 x 16 pixels make 256 values. The next check takes the top byte of each as its alpha and
  // wants at least one pixel that is not fully transparent.
  ASSERT_EQ(close.argb.size(), 256u);
  EXPECT_TRUE(std::any_of(close.argb.begin(), close.argb.end(), [](uint32_t p) { return (p >> 24) != 0; }));
  EXPECT_TRUE(plat::StandardMenuBitmaps()(HBMMENU_SYSTEM, 16).argb.empty());

  // Three changes are made before the menu is read again: all-pages mode must check "Lock", always
  // on top its own item, and maximising must enable Restore while it greys Move and Maximize.
  f->ToggleAllPages();
  f->ToggleAlwaysOnTop();
  f->SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  auto maxed = items(f);
  EXPECT_EQ(maxed[0].second, 0u);
  EXPECT_EQ(maxed[1].second, static_cast<UINT>(MF_GRAYED));  // Move
  EXPECT_EQ(maxed[4].second, static_cast<UINT>(MF_GRAYED));  // Maximize
  EXPECT_EQ(maxed[5], (std::pair<std::string, UINT>{"Lock", MF_CHECKED}));
  EXPECT_EQ(maxed[6], (std::pair<std::string, UINT>{"Always On Top", MF_CHECKED}));

  // The laptop set: no "Lock".
  manager.page = 10;
  // Calls the manager directly, as Open would create the frame for page 0.
  QVDetachedFrame* laptop = manager.CreateDetachedFrame(MakeLayout(), 10, DetachedFrameArgs{});
  ASSERT_NE(laptop, nullptr);
  // Leaves page 10 as the frame's one page. "Always On Top" then moves up from position 6 to 5,
  // because "Lock" is missing before it.
  laptop->ClearPagePlacements();
  laptop->AddPage(10);
  EXPECT_EQ(items(laptop)[5].first, "Always On Top");
}

TEST_F(FrameTest, MenuCommandsReachTheMainFrame) {
  QVDetachedFrame* f = Open();
  for (UINT id : {QVDetachedFrame::kCmdPalette, QVDetachedFrame::kCmdUploadUsage, QVDetachedFrame::kCmdConfig})
    f->SendMessage(WM_SYSCOMMAND, id, 0);
  // All three must arrive, in the order they were sent; the frame passes them on and does not
  // handle them itself.
  EXPECT_EQ(manager.postedCommands, (std::vector<UINT>{30061, 31648, 10352}));
}

TEST_F(FrameTest, PagesAndAllPagesMode) {
  QVDetachedFrame* f = Open({}, MakeLayout(0, true));
  EXPECT_TRUE(f->UsesPagePlacement());
  // AddPage reports whether anything changed, so adding the page the frame is already on returns
  // false and leaves no duplicate.
  EXPECT_FALSE(f->AddPage(0));
  EXPECT_TRUE(f->AddPage(4));
  EXPECT_EQ(f->GetPages(), (std::vector<int>{0, 4}));
  // A newly added page starts with the frame's current rectangle.
  EXPECT_EQ(CRect(f->GetPlacementForPage(4)), CRect(100, 100, 500, 400));

  // A page the frame is not on gets no placement, unless in all-pages mode.
  f->SetPagePlacement(6, RECT{1, 2, 3, 4});
  EXPECT_FALSE(f->IsOnPage(6));
  f->ToggleAllPages();
  EXPECT_EQ(Hosted(f)->allPages, std::vector<bool>{true});
  manager.page = 6;
  // In all-pages mode a move is stored for the page in view, even though page 6 was never added.
  // The placement refused above has left nothing behind.
  f->MoveWindow(150, 120, 400, 300);
  EXPECT_EQ(CRect(f->GetPlacementForPage(6)), CRect(150, 120, 550, 420));

  // Leaving all-pages mode keeps only the page in view.
  f->ToggleAllPages();
  EXPECT_EQ(f->GetPages(), std::vector<int>{6});

  // Closing takes off only the page in view; the frame hides while it keeps another.
  f->AddPage(2);
  // Page 6 is in view and page 2 remains, so the close command hides the frame and keeps it
  // registered instead of destroying it.
  f->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(f->GetPages(), std::vector<int>{2});
  EXPECT_FALSE(f->IsWindowVisible());
  EXPECT_EQ(manager.Frames().count(f), 1u);

  // In all-pages mode it closes for good.
  f->ToggleAllPages();
  // With all pages on there is no single page to take off, so the same command destroys the frame.
  f->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(manager.Frames().empty());
}

TEST_F(FrameTest, AlwaysOnTopRegistryAndLayerFlag) {
  QVDetachedFrame* f = Open();
  f->SendMessage(WM_SYSCOMMAND, QVDetachedFrame::kCmdAlwaysOnTop, 0);
  EXPECT_TRUE(f->GetExStyle() & WS_EX_TOPMOST);
  // The registry is static and holds plain frame pointers, so it must agree with the window style
  // after every toggle.
  EXPECT_EQ(QVDetachedFrame::AlwaysOnTopFrames().count(f), 1u);
  f->ToggleAlwaysOnTop();
  EXPECT_FALSE(f->GetExStyle() & WS_EX_TOPMOST);
  EXPECT_TRUE(QVDetachedFrame::AlwaysOnTopFrames().empty());
  f->ToggleAlwaysOnTop();
  // Closed while still on top: the frame has to leave the registry by itself, or a pointer to a
  // deleted frame would stay in it.
  manager.CloseAll();
  EXPECT_TRUE(QVDetachedFrame::AlwaysOnTopFrames().empty());
}

// A dialog opens on top while a detached frame set always on top is shown, and only then.
TEST_F(FrameTest, DialogsOpenOnTopOnlyWhileAFrameOnTopIsShown) {
  EnsureGuiTestApp();  // the form measures its texts
  constexpr UINT kTemplate = 29004;
  plat::DialogTemplate dialog;
  dialog.style = WS_POPUP;
  dialog.cx = 400;
  dialog.cy = 300;
  plat::RegisterDialogTemplate(kTemplate, dialog);
  QVDetachedFrame* f = Open();
  const auto opensOnTop = [] {
    nbui::controls::QVForm form(kTemplate, nbui::controls::MakeFormLayout(
                                               std::make_shared<nbui::draw::DEBackground>(RECT{0, 0, 300, 200}, 0x204060)));
    EXPECT_TRUE(form.Create(kTemplate));
    // The style is read before DestroyWindow, as it cannot be asked of a window that no longer
    // exists.
    const bool topmost = (form.GetExStyle() & WS_EX_TOPMOST) != 0;
    form.DestroyWindow();
    return topmost;
  };
  EXPECT_FALSE(opensOnTop()) << "no frame on top";
  f->ToggleAlwaysOnTop();
  EXPECT_TRUE(opensOnTop());
  // The frame is still set always on top; hiding it must be enough for dialogs to open normally
  // again.
  f->ShowWindow(SW_HIDE);
  EXPECT_FALSE(opensOnTop()) << "the frame on top is hidden";
  f->ShowWindow(SW_SHOW);
  f->ToggleAlwaysOnTop();
}

TEST_F(FrameTest, ThinFramePinClickReachesTheHostedWindow) {
  DetachedFrameArgs args;
  args.x = 100;
  args.y = 100;
  args.width = 400;
  args.height = 300;
  args.thin = true;
  QVDetachedFrame* f = Open(args);
  ASSERT_TRUE(f->Impl().pinButton->enabled);
  // The middle of the thin frame's pin button, which covers x 320 to 331 and y 1 to 12.
  const POINT pin = At(f, POINT{326, 7});
  fake.Click(pin);
  ASSERT_EQ(Hosted(f)->pinClicks.size(), 1u);
  EXPECT_EQ(Hosted(f)->pinClicks[0].first, 18);
  // The click alone goes to the hosted window; the picture changes when the pin state is set on
  // the frame.
  f->SetPinState(true);
  EXPECT_EQ(f->Impl().pinButton->image, CaptionPictures::PinPinned());

  // A normal frame has no pin button.
  QVDetachedFrame* g = Open();
  EXPECT_FALSE(g->Impl().pinButton->enabled);
}

TEST_F(FrameTest, CloneUnderTheWindowCountLimit) {
  struct Case {
    int limit;
    bool applyLimits;
    bool clones;
  };
  // Two windows are open when the clone is asked for. A limit of -2 refuses it either way, a limit
  // of 2 refuses it when the right to apply limits is set, and 0 means no limit.
  const Case cases[] = {{-2, false, false}, {-2, true, false}, {2, false, true}, {2, true, false}, {0, true, true}};
  std::vector<std::string> boxes;
  // The handler keeps the box from waiting for a user and collects its text. It captures a local
  // by reference, so it has to be removed before the test returns.
  plat::SetMessageBoxHandler([&](const std::string& text, const std::string&, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  for (const Case& c : cases) {
    config.Rights().ApplyMaxLimits.value = c.applyLimits;
    auto layout = MakeLayout(c.limit);
    Open({}, layout);
    QVDetachedFrame* second = Open({}, layout);
    // Forgets anything shown while the two windows were opened, so that one remaining box can only
    // come from the clone command.
    boxes.clear();
    second->SendMessage(WM_SYSCOMMAND, QVDetachedFrame::kCmdClone, 0);
    EXPECT_EQ(manager.Frames().size(), c.clones ? 3u : 2u) << c.limit << " " << c.applyLimits;
    if (c.clones) {
      QVDetachedFrame* clone = nullptr;
      for (auto* fr : manager.Frames())
        if (fr != second && WindowRect(fr).left == WindowRect(Hosted(second)).left + 8) clone = fr;
      ASSERT_NE(clone, nullptr);
      // The clone is sized from the hosted window plus two borders and the caption: 392 + 8 = 400
      // wide and 280 + 8 + 12 = 300 high, the same as the source frame.
      EXPECT_EQ(WindowRect(clone).Width(), WindowRect(Hosted(second)).Width() + 8);
      EXPECT_EQ(WindowRect(clone).Height(), WindowRect(Hosted(second)).Height() + 20);
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0],
                "You have already reached the limit on the\nnumber of Test-Base2 windows that can be opened.");
    }
    manager.CloseAll();
  }
  plat::SetMessageBoxHandler(nullptr);
  config.Rights().ApplyMaxLimits.value = false;
}

// The clone's limit is read in the hosted window's configuration: handed one, the window needs
// no logged-in trader's (the global holding none would let the clone through).
TEST_F(FrameTest, CloneReadsTheLimitInTheHostedWindowsConfiguration) {
  std::vector<std::string> boxes;
  plat::SetMessageBoxHandler([&](const std::string& text, const std::string&, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  config.Rights().ApplyMaxLimits.value = true;
  auto layout = MakeLayout(2);
  Open({}, layout);
  QVDetachedFrame* second = Open({}, layout);
  {
    // The guard covers the clone command alone; both windows were opened with the configuration in
    // place.
    nbtest::NoCurrentConfig none;
    second->SendMessage(WM_SYSCOMMAND, QVDetachedFrame::kCmdClone, 0);
  }
  EXPECT_EQ(manager.Frames().size(), 2u);
  // The box proves that the refusal came from the limit and not from a clone that failed for
  // another reason.
  EXPECT_EQ(boxes.size(), 1u);
  manager.CloseAll();
  plat::SetMessageBoxHandler(nullptr);
  config.Rights().ApplyMaxLimits.value = false;
}

// A layout keeps the window's link: the page-set switch and a saved layout bring it back in
// its group (the clone's copy form leaves the link out).
TEST_F(FrameTest, SaveStateKeepsTheHostedWindowsGroup) {
  QVDetachedFrame* f = Open();
  ASSERT_NE(f, nullptr);
  Hosted(f)->Base().LI.Set(2);  // linked to group 3
  DetachedWindowState saved;
  f->SaveState(saved, 0);
  std::string texts;
  // The settings are stored as pairs of version and text. Joining all the texts lets the search
  // ignore which version holds the link.
  for (const auto& [version, text] : saved.window.settings) texts += text + "\n";
  EXPECT_NE(texts.find("LI:2"), std::string::npos) << texts;
  EXPECT_NE(texts.find("LK:1"), std::string::npos) << texts;
  WindowState copy;
  // GetState gives the form used for copies. The same window must give a text without the link
  // here, though its saved state has one.
  Hosted(f)->GetState(copy);
  std::string copied;
  for (const auto& [version, text] : copy.settings) copied += text;
  EXPECT_EQ(copied.find("LI:"), std::string::npos) << copied;
}

TEST_F(FrameTest, SaveStateOfMaximisedAndMinimisedFramesRoundTrips) {
  QVDetachedFrame* f = Open();
  // A maximised frame is saved with its restore rectangle, 100 to 500, and with the maximised flag
  // off, so it comes back at its normal size.
  f->SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  DetachedWindowState maxed;
  f->SaveState(maxed, 0);
  EXPECT_FALSE(maxed.maximised);
  EXPECT_FALSE(maxed.minimised);
  EXPECT_DOUBLE_EQ(maxed.left, 100);
  EXPECT_DOUBLE_EQ(maxed.right, 500);
  EXPECT_EQ(maxed.window.identity, "Test-Base2");
  // Writing the state as text and reading it back must give an equal state, so a field left out of
  // either direction shows up here.
  EXPECT_EQ(DetachedWindowState::FromText(maxed.ToText()), maxed);

  DetachedFrameArgs args;
  args.x = 100;
  args.y = 100;
  args.width = 400;
  args.height = 300;
  args.minimised = true;
  // The minimised strip has a corner of its own. It must be saved separately and leave the normal
  // rectangle, with left at 100, as it was.
  args.minimisedX = 20;
  args.minimisedY = 900;
  args.captionShown = false;
  QVDetachedFrame* m = Open(args);
  EXPECT_EQ(m->Impl().showState, 2);
  DetachedWindowState mini;
  m->SaveState(mini, 0);
  EXPECT_TRUE(mini.minimised);
  EXPECT_DOUBLE_EQ(mini.minimisedX, 20);
  EXPECT_DOUBLE_EQ(mini.minimisedY, 900);
  EXPECT_FALSE(mini.captionShown);
  EXPECT_DOUBLE_EQ(mini.left, 100);
  EXPECT_EQ(DetachedWindowState::FromText(mini.ToText()), mini);
}

TEST_F(FrameTest, ThreadedTeardownHoldsTheBusyCountUntilDrawingStopped) {
  HostedWnd::nextThreaded = true;
  QVDetachedFrame* f = Open();
  HostedWnd* hosted = Hosted(f);
  f->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  // The close has begun but cannot finish, so the manager counts as busy until the hosted window
  // reports that its drawing has stopped.
  EXPECT_EQ(manager.BusyCount(), 1);
  ASSERT_NE(hosted->stopping, nullptr);
  EXPECT_NE(f->GetSafeHwnd(), nullptr);  // the window waits for the drawing thread
  // Plays the drawing thread's report, which completes the destruction. Neither the frame nor the
  // hosted window may be used after this.
  hosted->stopping->OnThreadedWindowStopped();
  EXPECT_EQ(manager.BusyCount(), 0);
  EXPECT_TRUE(manager.Frames().empty());
}

TEST_F(FrameTest, OnlyAFrameThatRelaysOutTakesTheReloadedPictures) {
  QVDetachedFrame* a = Open();
  QVDetachedFrame* b = Open();
  const auto before = a->Impl().closeButton->image;
  // Frames share their caption pictures, so comparing the image values is enough to tell whether
  // two frames have the same set.
  EXPECT_EQ(before, b->Impl().closeButton->image);
  // Inverting the 24 colour bits makes sure that the reloaded pictures differ from the old ones.
  CaptionColors::Reload([](COLORREF id) { return id ^ 0x00FFFFFF; }, 3);
  a->Relayout(false);
  b->Relayout(true);  // forced, as is every relayout after a reload
  EXPECT_NE(a->Impl().closeButton->image, before);
  EXPECT_EQ(a->Impl().closeButton->image, b->Impl().closeButton->image);
  // A frame made after the reload starts with the pictures current at that moment, without a
  // relayout of its own being asked for.
  QVDetachedFrame* c = Open();
  const auto shared = c->Impl().closeButton->image;
  // The identity mapping also puts the normal colours back for the tests that follow.
  CaptionColors::Reload([](COLORREF id) { return id; }, 3);
  EXPECT_EQ(c->Impl().closeButton->image, shared);  // kept until it relays out
  c->Relayout(false);
  EXPECT_NE(c->Impl().closeButton->image, shared);
}

}  // namespace

namespace {

TEST_F(FrameTest, CaptionButtonsLoseTheirHoverWhenThePointerLeaves) {
  QVDetachedFrame* f = Open();
  fake.MoveMouse(At(f, POINT{388, 8}));
  EXPECT_TRUE(f->Impl().closeButton->hover);
  fake.MoveMouse(At(f, POINT{200, 200}));  // into the hosted window
  EXPECT_FALSE(f->Impl().closeButton->hover);
  fake.MoveMouse(At(f, POINT{374, 8}));
  EXPECT_TRUE(f->Impl().maximizeButton->hover);
  // No further mouse move reaches the frame from out here, so the hover has to end through the
  // notice that the pointer has left.
  fake.MoveMouse(POINT{1500, 900});  // out of the window
  EXPECT_FALSE(f->Impl().maximizeButton->hover);
}

TEST_F(FrameTest, MinimiseLeavesTheCaptionStripAndRestoreBringsTheFrameBack) {
  QVDetachedFrame* f = Open();
  // The middle of the minimise button, which covers x 354 to 365.
  fake.Click(At(f, POINT{360, 8}));  // minimise button
  EXPECT_EQ(f->Impl().showState, 2);
  EXPECT_TRUE(f->IsWindowVisible());
  // Two borders of 4 and the caption of 12 leave a strip 20 high, and the window stays visible
  // instead of going to the taskbar.
  EXPECT_EQ(WindowRect(f).Height(), 2 * 4 + 12);
  EXPECT_EQ(Hosted(f)->suspends, 1);
  // The screen point (110, 117) is (10, 17) in the strip. In a normal frame that would be the
  // client area; minimised, everything outside the buttons drags.
  EXPECT_EQ(f->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(110, 117)), HTCAPTION);
  EXPECT_EQ(f->Impl().minimizeButton->image, CaptionPictures::Restore());

  // The strip keeps its button layout, so the same window-relative point hits the button, which
  // now shows the restore picture.
  fake.Click(At(f, POINT{360, 8}));  // the same button restores
  EXPECT_EQ(f->Impl().showState, 0);
  EXPECT_EQ(WindowRect(f), CRect(100, 100, 500, 400));
  // At least one resume is asked for, not exactly one, since showing the frame may already have
  // resumed drawing before the restore.
  EXPECT_GE(Hosted(f)->resumes, 1);
}

}  // namespace
