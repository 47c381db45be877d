// Detached frames through the Qt backend: activating one (by a click or by the window layer)
// and restoring one paint nothing inside the call, and the next paint pass puts on the screen
// what the frame now shows (the caption in its new colour, the hosted window). A non-client
// paint leaves the hosted window to the next pass too.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The runtime's headers before Qt's, whose keyword macros ("slots") would rewrite them.
#include "platform/gui/DrawPlatformServices.h"
#include "platform/gui/GuiApplication.h"
#include "tests/support/FreshDrawServices.h"
#include "ui/controls/Colors.h"
#include "ui/draw/UIStyle.h"
#include "ui/frame/base/CaptionColors.h"
#include "ui/frame/base/QVBaseWnd.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/main/QVDetachedFrame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QObject>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include "platform/gui/QtWindowBackend.h"

namespace Colors = nbui::controls::Colors;

namespace {

// Counts the paint events one widget receives.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) : widget_(widget) { widget->installEventFilter(this); }
  ~PaintCounter() override { widget_->removeEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }

 private:
  QWidget* widget_;
};

QWidget* WidgetOf(CWnd* wnd) { return plat::QtWindowBackend::WidgetOf(*wnd); }

// What the window shows on the screen: the pixels its paint passes left in its backing store.
QImage OnScreen(CWnd* frame) {
  return QGuiApplication::primaryScreen()->grabWindow(WidgetOf(frame)->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// What the window would show were it painted whole now.
QImage PaintedNow(CWnd* frame) { return WidgetOf(frame)->grab().toImage().convertToFormat(QImage::Format_RGB32); }

std::shared_ptr<Layout> ShownLayout() {
  auto l = std::make_shared<LayoutWatchlistStandIn>();
  l->windowTypeName = "Watchlist3";
  l->background = 0x402010;
  l->rect = RECT{0, 0, 180, 60};
  return l;
}

struct FrameActivationPaint : testing::Test {
  const nbtest::FreshDrawServicesAfterwards freshAfterwards;
  plat::WindowBackend* previous = nullptr;
  StandInWindowManager manager;

  void SetUp() override {
    plat::GuiApplication::EnsureCreated();
    OffDrawGraphics::InstallPlatformServices(nullptr);
    QVWnd::SetClassicColors([](uint32_t colorId) { return Colors::ClassicColor(colorId); });
    ClearUIStyleSettings();
    CaptionColors::Reload(Colors::ClassicColor, GetUIStyle());
    previous = plat::CurrentBackend();
    plat::SetBackend(&plat::GuiApplication::Instance()->Backend());
    IWindowManager::Install(&manager);
  }
  void TearDown() override {
    manager.CloseAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    IWindowManager::Install(nullptr);
    QVWnd::SetClassicColors({});
    plat::SetBackend(previous);
  }

  QVDetachedFrame* Open(int x, int y) {
    DetachedFrameArgs args;
    args.x = x;
    args.y = y;
    args.width = 200;
    args.height = 90;
    return manager.CreateDetachedFrame(ShownLayout(), 0, args);
  }

  // Runs the event loop until every frame shows on the screen what it would paint now (the
  // waiting paint passes have run); false when that does not come within the bound.
  static bool PumpUntilShown(const std::vector<QVDetachedFrame*>& frames) {
    for (int round = 0; round < 2000; ++round) {
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents();
      bool shown = true;
      for (QVDetachedFrame* f : frames) shown = shown && OnScreen(f) == PaintedNow(f);
      if (shown) return true;
    }
    return false;
  }
};

void SendMouse(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
  const QPoint global = w->mapToGlobal(local);
  QMouseEvent e(type, QPointF(local), QPointF(global), Qt::LeftButton, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &e);
}

TEST_F(FrameActivationPaint, ActivationPaintsNothingInTheCallAndTheNextPassShowsBothCaptions) {
  struct Case {
    const char* name;
    std::function<void(QVDetachedFrame*)> activate;
  };
  const Case cases[] = {
      {"the window layer", [](QVDetachedFrame* f) { f->SetActiveWindow(); }},
      {"a press on the hosted window",
       [](QVDetachedFrame* f) { SendMouse(WidgetOf(f->Hosted()), QEvent::MouseButtonPress, QPoint(30, 20), Qt::LeftButton); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QVDetachedFrame* a = Open(20, 20);
    QVDetachedFrame* b = Open(260, 20);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    a->SetActiveWindow();
    ASSERT_TRUE(PumpUntilShown({a, b}));
    ASSERT_TRUE(a->Impl().active);
    ASSERT_FALSE(b->Impl().active);
    const QImage aBefore = OnScreen(a), bBefore = OnScreen(b);

    {
      PaintCounter aFrame(WidgetOf(a)), aHosted(WidgetOf(a->Hosted())), bFrame(WidgetOf(b)),
          bHosted(WidgetOf(b->Hosted()));
      c.activate(b);
      EXPECT_TRUE(b->Impl().active);
      EXPECT_FALSE(a->Impl().active);
      EXPECT_EQ(aFrame.paints + aHosted.paints + bFrame.paints + bHosted.paints, 0)
          << "painted inside the activation: " << aFrame.paints << " / " << aHosted.paints << " (the frame left, its window), "
          << bFrame.paints << " / " << bHosted.paints << " (the frame activated, its window)";
    }
    EXPECT_TRUE(OnScreen(a) == aBefore && OnScreen(b) == bBefore) << "the screen changed before the next paint pass";
    SendMouse(WidgetOf(b->Hosted()), QEvent::MouseButtonRelease, QPoint(30, 20), Qt::NoButton);

    ASSERT_TRUE(PumpUntilShown({a, b})) << "the next paint passes left a frame undrawn";
    EXPECT_FALSE(OnScreen(b) == bBefore) << "the activated frame's caption is drawn as it was";
    EXPECT_FALSE(OnScreen(a) == aBefore) << "the frame left is drawn as it was";
    manager.CloseAll();
  }
}

TEST_F(FrameActivationPaint, RestorePaintsNothingInTheCallAndTheNextPassDrawsTheHostedWindow) {
  QVDetachedFrame* f = Open(20, 20);
  QVDetachedFrame* other = Open(260, 20);
  ASSERT_NE(f, nullptr);
  ASSERT_NE(other, nullptr);
  f->SetActiveWindow();
  ASSERT_TRUE(PumpUntilShown({f, other}));
  f->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_EQ(f->Impl().showState, 2);
  ASSERT_TRUE(f->IsIconic());
  other->SetActiveWindow();
  ASSERT_TRUE(PumpUntilShown({f, other}));
  ASSERT_FALSE(f->Impl().active);

  // The caption strip of the minimised frame is clicked: it becomes active, drawn later.
  {
    PaintCounter frame(WidgetOf(f)), hosted(WidgetOf(f->Hosted()));
    f->SetActiveWindow();
    ASSERT_TRUE(f->Impl().active);
    EXPECT_EQ(frame.paints + hosted.paints, 0)
        << "painted inside the minimised frame's activation: " << frame.paints << " frame, " << hosted.paints
        << " hosted window";
  }
  ASSERT_TRUE(PumpUntilShown({f, other}));

  {
    PaintCounter frame(WidgetOf(f)), hosted(WidgetOf(f->Hosted()));
    f->SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_EQ(f->Impl().showState, 0);
    EXPECT_EQ(frame.paints + hosted.paints, 0)
        << "painted inside the restore: " << frame.paints << " frame, " << hosted.paints << " hosted window";
  }
  ASSERT_TRUE(PumpUntilShown({f, other})) << "the next paint pass left the restored frame undrawn";
  const QImage shown = OnScreen(f);
  ASSERT_EQ(shown.height(), 90);
  // The hosted window's background fills the host rectangle below the caption.
  EXPECT_EQ(shown.pixelColor(100, 70), QColor(0x10, 0x20, 0x40));
}

TEST_F(FrameActivationPaint, ANonClientPaintLeavesTheHostedWindowToTheNextPass) {
  QVDetachedFrame* f = Open(20, 20);
  ASSERT_NE(f, nullptr);
  f->SetActiveWindow();
  ASSERT_TRUE(PumpUntilShown({f}));
  {
    PaintCounter hosted(WidgetOf(f->Hosted()));
    f->SendMessage(WM_NCPAINT, 1, 0);
    EXPECT_EQ(hosted.paints, 0) << "the hosted window was painted inside the frame's non-client paint";
  }
  PaintCounter hosted(WidgetOf(f->Hosted()));
  ASSERT_TRUE(PumpUntilShown({f}));
  EXPECT_GE(hosted.paints, 1) << "the hosted window was not redrawn";
}

}  // namespace
