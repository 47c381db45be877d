// The dialog base through the in-memory backend: client size from the layout's background,
// the rounded window region, refitting on paint, and a form whose name nobody registered.
#include "ui/controls/QVForm.h"

#include <gtest/gtest.h>

#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/QueuePump.h"
#include "ui/controls/QVResources.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/DEBackground.h"
#include "ui/draw/IMouseHandler.h"
#include "ui/frame/base/QVScreen.h"

using nbui::frame::QVScreen;

using plat::CWnd;
using plat::DialogTemplate;
using plat::POINT;
using plat::RECT;
using nbui::draw::DEBackground;
using nbui::controls::FormLayout;
using nbui::controls::MakeFormLayout;
using nbui::controls::QVForm;
using nbui::controls::QVResources;

using nbrt::SetScreenDpiProvider;

namespace {

constexpr UINT kTemplate = 29001;

struct QVFormWindowTest : ::testing::Test {
  void SetUp() override {
    EnsureGuiTestApp();
    // At 96 DPI a layout unit is one pixel, so the sizes below can be written as plain numbers. It
    // must be set before the layouts are built, since they take their scale at that moment.
    SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
    DialogTemplate t;
    t.style = WS_POPUP;
    // Far smaller than the built-in layouts, so a client area of 572 by 307 can't have come from
    // the template.
    t.cx = 40;
    t.cy = 20;
    plat::RegisterDialogTemplate(kTemplate, t);
    res.BuildBuiltInLayouts();
  }
  // The DPI provider is shared by the process, so it is cleared here to keep 96 DPI from leaking
  // into later tests.
  void TearDown() override {
    SetScreenDpiProvider(nullptr);
    res.Shutdown();
  }
  plat::WindowLayerFakeBackend fake;
  QVResources res;
};

TEST_F(QVFormWindowTest, ClientAreaFollowsTheBackgroundAndARoundedOutlineSetsTheRegion) {
  QVForm login(kTemplate, res.GetFormLayout("QVLoginDlg"));
  ASSERT_TRUE(login.Create(kTemplate));
  RECT client{};
  login.GetClientRect(&client);
  EXPECT_EQ(client.right, 572);
  EXPECT_EQ(client.bottom, 307);
  EXPECT_TRUE(plat::WindowLayerFakeBackend::PeerOf(login)->hasMask);

  QVForm page(kTemplate, res.GetFormLayout("QVFormAdminRisk"));
  ASSERT_TRUE(page.Create(kTemplate));
  page.GetClientRect(&client);
  EXPECT_EQ(client.right, 729);
  EXPECT_EQ(client.bottom, 203);
  EXPECT_FALSE(plat::WindowLayerFakeBackend::PeerOf(page)->hasMask);  // a plain rectangle

  // A resized form refits its background on the next paint.
  page.SetWindowPos(static_cast<const CWnd*>(nullptr), 0, 0, 300, 100, SWP_NOMOVE | SWP_NOZORDER);
  // The canvas has the form's new size. PaintContent is called directly so that the refit can be
  // checked right after it, without depending on the backend's paint.
  nbui::draw::Canvas canvas(RECT{0, 0, 300, 100});
  page.PaintContent(canvas);
  EXPECT_EQ(page.Layout()->background->width, 300);
  EXPECT_EQ(page.Layout()->background->height, 100);
  fake.Paint(page);  // the real paint path runs too
  page.DestroyWindow();
  login.DestroyWindow();
}

TEST_F(QVFormWindowTest, UnregisteredFormGetsABackgroundOfItsTemplateSize) {
  // An unknown name gives a null layout, so the form has to supply one of its own, background
  // included; the checks below read through it.
  QVForm form(kTemplate, res.GetFormLayout("QVFormNobodyRegistered"));
  ASSERT_TRUE(form.Create(kTemplate));
  ASSERT_NE(form.Layout(), nullptr);
  RECT client{};
  form.GetClientRect(&client);
  // The template's size is in dialog units, which depend on the font, so the test asks for a
  // positive width and then compares the background with the actual client area instead of fixed
  // pixels.
  EXPECT_GT(client.right, 0);
  EXPECT_EQ(form.Layout()->background->width, client.right);
  EXPECT_EQ(form.Layout()->background->height, client.bottom);
  fake.Paint(form);
  form.DestroyWindow();
}

// A dialog base over two monitors, the mouse on the second.
struct QVFormPlacementTest : QVFormWindowTest {
  // The base SetUp comes first: it prepares the application and the DPI that the template and the
  // form rely on.
  void SetUp() override {
    QVFormWindowTest::SetUp();
    DialogTemplate big;
    big.style = WS_POPUP;
    big.cx = 400;  // larger than the layout
    big.cy = 300;
    plat::RegisterDialogTemplate(kBigTemplate, big);
    // The monitors meet at x = 1000 and differ in height, so a dialog centred on the wrong one
    // shows up in both coordinates.
    plat::MonitorRecord left, right;
    left.monitor = left.work = RECT{0, 0, 1000, 800};
    left.primary = true;
    right.monitor = right.work = RECT{1000, 0, 2000, 600};
    fake.SetMonitors({left, right});
    // Has to follow SetMonitors, so that the screen object sees these two records.
    QVScreen::Instance()->Impl().EnumerateMonitors();
    fake.MoveMouse(POINT{1500, 300});
  }
  // Builds a new layout and background on each call, so a form that resizes its background can't
  // affect another test.
  std::shared_ptr<FormLayout> Layout300x200() {
    return MakeFormLayout(std::make_shared<DEBackground>(RECT{0, 0, 300, 200}, 0x204060));
  }
  static constexpr UINT kBigTemplate = 29002;
};

// A drawn control: its rectangle is handled by the service.
struct DrawnControl : nbui::draw::IMouseHandler {
  RECT r;
  explicit DrawnControl(RECT r) : r(r) {}
  // Right and bottom are outside, as usual for a RECT: for {10, 10, 60, 30} the point (59, 29)
  // hits and (60, 30) misses.
  bool HitTest(POINT p) override { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
};

TEST_F(QVFormPlacementTest, OpensAtTheLayoutsSizeCentredOnTheMonitorUnderTheMouse) {
  QVForm form(kBigTemplate, Layout300x200());
  ASSERT_TRUE(form.Create(kBigTemplate));
  RECT r{};
  form.GetWindowRect(&r);
  EXPECT_EQ(r.right - r.left, 300);
  EXPECT_EQ(r.bottom - r.top, 200);
  // 1000 + (1000 - 300) / 2 = 1350 across and (600 - 200) / 2 = 200 down. On the first monitor the
  // same form would open at 350, 300.
  EXPECT_EQ(r.left, 1350);  // centred in 1000..2000
  EXPECT_EQ(r.top, 200);    // centred in 0..600
  EXPECT_FALSE(form.GetExStyle() & WS_EX_TOPMOST);
  form.DestroyWindow();
}

// A template control lower than the layout reaches: sized to the layout alone the dialog
// would cut it off, so the dialog grows to hold it (and only then).
TEST_F(QVFormPlacementTest, AControlBelowTheLayoutStaysInside) {
  constexpr UINT kTallTemplate = 29003;
  DialogTemplate tall;
  tall.style = WS_POPUP;
  tall.cx = 400;
  tall.cy = 300;
  plat::DialogItemTemplate button;
  button.className = "BUTTON";
  button.text = "Low";
  button.id = 1001;
  button.style = WS_VISIBLE;
  button.x = 10;
  button.y = 200;  // dialog units: well below 200 pixels
  button.cx = 40;
  button.cy = 14;
  tall.items.push_back(button);
  plat::RegisterDialogTemplate(kTallTemplate, tall);
  QVForm form(kTallTemplate, Layout300x200());
  ASSERT_TRUE(form.Create(kTallTemplate));
  CWnd* low = form.GetDlgItem(1001);
  ASSERT_NE(low, nullptr);
  RECT control{}, client{};
  low->GetWindowRect(&control);
  // GetWindowRect answers in screen coordinates; the button's edge must be made relative to the
  // client area before the two can be compared.
  form.ScreenToClient(&control);
  form.GetClientRect(&client);
  // Guards the test itself: if the button ended within the layout's 200 pixels, the dialog would
  // have no reason to grow and the next check would prove nothing about growth.
  ASSERT_GT(control.bottom, 200);
  EXPECT_EQ(client.bottom, control.bottom);
  EXPECT_EQ(client.right, 300) << "the width stays the layout's";
  form.DestroyWindow();
}

TEST_F(QVFormPlacementTest, ReadyOnlyOnceTheLoopRuns) {
  rt_test::AttachMain();  // the posted call runs on this thread's strand
  struct Watched : QVForm {
    using QVForm::QVForm;
    // Starts as true, so finding it false after Create also proves that the override ran.
    bool readyInside = true;
    BOOL OnInitDialog() override {
      // The flag is read after the base class has finished its own initialisation, which shows
      // that OnInitDialog doesn't set it directly.
      const BOOL r = QVForm::OnInitDialog();
      readyInside = m_ready;
      return r;
    }
  } form(kBigTemplate, Layout300x200());
  ASSERT_TRUE(form.Create(kBigTemplate));
  EXPECT_FALSE(form.readyInside);
  EXPECT_FALSE(form.m_ready);
  // Create alone leaves the form not ready; the flag turns true once the queue is pumped, and the
  // test fails if that never happens.
  EXPECT_TRUE(nbtest::PumpUntil([&] { return form.m_ready; }));
  form.DestroyWindow();
}

TEST_F(QVFormPlacementTest, TheBodyDragsTheDialogExceptOverADrawnControl) {
  QVForm form(kBigTemplate, Layout300x200());
  ASSERT_TRUE(form.Create(kBigTemplate));
  form.ShowWindow(SW_SHOW);
  auto control = std::make_shared<DrawnControl>(RECT{10, 10, 60, 30});
  form.Service().AddMouseHandler(control);
  RECT start{};
  form.GetWindowRect(&start);

  struct Case {
    POINT at;  // window coordinates
    bool moves;
  };
  // (20, 20) lies inside the control's rectangle 10..60 by 10..30, (150, 100) on the bare body.
  const Case cases[] = {{{20, 20}, false}, {{150, 100}, true}};
  for (const Case& c : cases) {
    RECT before{};
    form.GetWindowRect(&before);
    // The form opens at 1350, 200, so the first point is 1370, 220 on the screen. The rectangle is
    // read again for each case because a drag moves the form.
    const POINT screen{before.left + c.at.x, before.top + c.at.y};
    EXPECT_EQ(form.OnNcHitTest(screen), HTCLIENT);  // without a button down
    fake.MoveMouse(screen);
    fake.PressButton();
    // With the button down the bare body answers as a caption, which lets the window manager's own
    // move handling drag the form; over the control it stays client area and the control keeps the
    // mouse.
    EXPECT_EQ(form.OnNcHitTest(screen), c.moves ? HTCAPTION : HTCLIENT);
    fake.MoveMouse(POINT{screen.x + 30, screen.y + 20});
    fake.ReleaseButton();
    RECT after{};
    form.GetWindowRect(&after);
    // The mouse travels 30 right and 20 down with the button held. The form must follow by exactly
    // that much, or stay put when the press began on the control.
    EXPECT_EQ(after.left - before.left, c.moves ? 30 : 0) << c.at.x;
    EXPECT_EQ(after.top - before.top, c.moves ? 20 : 0) << c.at.x;
  }
  form.Service().RemoveMouseHandler(control);
  form.DestroyWindow();
}

}  // namespace
