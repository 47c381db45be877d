// Detached frames through the Qt backend: activating one (by a click or by the window layer)
// and restoring one paint nothing inside the call, and the next paint pass puts on the screen
// what the frame now shows (the caption in its new colour, the hosted window). A non-client
// paint leaves the hosted window to the next pass too. An activation change repaints only the
// frames' borders and captions and what of the hosted windows shows the activation.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

// The runtime's headers before Qt's, whose keyword macros ("slots") would rewrite them.
#include "platform/gui/DrawPlatformServices.h"
#include "platform/gui/GuiApplication.h"
#include "tests/support/PaintRegions.h"
#include "tests/support/FreshDrawServices.h"
#include "ui/controls/Colors.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/UIStyle.h"
#include "ui/frame/base/CaptionColors.h"
#include "ui/frame/base/PlaceholderWnd.h"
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
#include <QPaintEvent>
#include <QRegion>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include "platform/gui/QtWindowBackend.h"
#include "tests/support/TestWindowContext.h"

using nbui::frame::CaptionColors;
using nbui::frame::DetachedFrameArgs;
using nbui::frame::IWindowManager;
using nbui::frame::Layout;
using nbui::frame::LayoutWatchlistStandIn;
using nbui::frame::PlaceholderWnd;
using nbui::frame::QVBaseWnd;
using nbui::frame::QVDetachedFrame;
using nbui::frame::QVWnd;
using nbui::frame::StandInWindowManager;
using nbui::frame::WindowCreator;

using plat::CWnd;
using plat::POINT;
using plat::RECT;
using nbui::draw::ClearUIStyleSettings;
using nbui::draw::GetUIStyle;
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

using nbtest::PaintRegions;

bool FrameActive(QVBaseWnd& w) { return w.GetDetachedFrame() && w.GetDetachedFrame()->Impl().active; }

// A placeholder that tells when its creation's last step (a posted one) has run.
class SettledWnd : public PlaceholderWnd {
 public:
  using PlaceholderWnd::PlaceholderWnd;
  bool initialised = false;

 protected:
  void OnInitialized() override { initialised = true; }
};

// A mark in the active colour while the frame is active; only the mark is invalidated.
class MarkedWnd : public SettledWnd {
 public:
  using SettledWnd::SettledWnd;
  static constexpr RECT kMark{10, 20, 50, 30};
  void PaintContent(nbui::draw::Canvas& canvas) override {
    PlaceholderWnd::PaintContent(canvas);
    canvas.GetView().FillRect(kMark, FrameActive(*this) ? 0xFFFFD000u : 0xFF607060u);
  }
  void InvalidateActiveLook() override {
    nbui::draw::WindowService::Invalidate(POINT{kMark.left, kMark.top}, POINT{kMark.right, kMark.bottom});
  }
};

// A whole background in the active colour, left to the base window's invalidation.
class TintedWnd : public SettledWnd {
 public:
  using SettledWnd::SettledWnd;
  void PaintContent(nbui::draw::Canvas& canvas) override {
    canvas.GetView().FillRect(canvas.GetRect(), FrameActive(*this) ? 0xFF204080u : 0xFF303030u);
  }
  void InvalidateActiveLook() override { QVBaseWnd::InvalidateActiveLook(); }
};

QWidget* WidgetOf(CWnd* wnd) { return plat::QtWindowBackend::WidgetOf(*wnd); }

// What the window shows on the screen: the pixels its paint passes left in its backing store.
QImage OnScreen(CWnd* frame) {
  return QGuiApplication::primaryScreen()->grabWindow(WidgetOf(frame)->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// What the window would show were it painted whole now.
QImage PaintedNow(CWnd* frame) {
  PaintRegions::grabbing = true;
  QImage image = WidgetOf(frame)->grab().toImage().convertToFormat(QImage::Format_RGB32);
  PaintRegions::grabbing = false;
  return image;
}

std::shared_ptr<Layout> ShownLayout(WindowCreator creator = nullptr) {
  auto l = std::make_shared<LayoutWatchlistStandIn>();
  if (creator) l->creator = creator;
  l->windowTypeName = "Watchlist3";
  l->background = 0x402010;
  l->rect = RECT{0, 0, 180, 60};
  return l;
}

struct FrameActivationPaint : testing::Test {
  const nbtest::FreshDrawServicesAfterwards freshAfterwards;
  plat::WindowBackend* previous = nullptr;
  StandInWindowManager manager{nbtest::StandInHosts()};

  void SetUp() override {
    plat::GuiApplication::EnsureCreated();
    plat::InstallPlatformServices(nullptr);
    QVWnd::SetClassicColors([](uint32_t colorId) { return Colors::ClassicColor(colorId); });
    ClearUIStyleSettings();
    CaptionColors::Reload(Colors::ClassicColor, GetUIStyle());
    previous = plat::CurrentBackend();
    plat::SetBackend(&plat::GuiApplication::Instance()->Backend());
    nbtest::UseWindowManager(&manager);
  }
  void TearDown() override {
    manager.CloseAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    nbtest::UseWindowManager(nullptr);
    QVWnd::SetClassicColors({});
    plat::SetBackend(previous);
  }

  QVDetachedFrame* Open(int x, int y, WindowCreator creator = nullptr) {
    DetachedFrameArgs args;
    args.x = x;
    args.y = y;
    args.width = 200;
    args.height = 90;
    return manager.CreateDetachedFrame(ShownLayout(creator), 0, args);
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

// The hosted window's rectangle in its frame's widget.
QRegion HostedArea(QVDetachedFrame* f) { return QRegion(WidgetOf(f->Hosted())->geometry()); }

TEST_F(FrameActivationPaint, AnActivationChangeRepaintsOnlyWhatShowsIt) {
  struct Case {
    const char* name;
    WindowCreator creator;
    // What the hosted window may be asked to paint, in its own coordinates (empty: nothing);
    // null: the whole window.
    std::function<QRegion(QWidget*)> allowed;
  };
  const Case cases[] = {
      {"a window drawn alike either way", [](nbui::frame::WindowContext& context) { return static_cast<QVWnd*>(new SettledWnd(context)); },
       [](QWidget*) { return QRegion(); }},
      {"a window with a mark in the active colour", [](nbui::frame::WindowContext& context) { return static_cast<QVWnd*>(new MarkedWnd(context)); },
       [](QWidget*) { return QRegion(QRect(10, 20, 40, 10)); }},
      {"a window tinted whole", [](nbui::frame::WindowContext& context) { return static_cast<QVWnd*>(new TintedWnd(context)); },
       [](QWidget* w) { return QRegion(w->rect()); }},
  };
  const struct Way {
    const char* name;
    std::function<void(QVDetachedFrame*)> activate;
  } ways[] = {
      {"the window layer", [](QVDetachedFrame* f) { f->SetActiveWindow(); }},
      {"a press on the hosted window",
       [](QVDetachedFrame* f) {
         SendMouse(WidgetOf(f->Hosted()), QEvent::MouseButtonPress, QPoint(120, 40), Qt::LeftButton);
         SendMouse(WidgetOf(f->Hosted()), QEvent::MouseButtonRelease, QPoint(120, 40), Qt::NoButton);
       }},
  };
  for (const Case& c : cases) {
    for (const Way& way : ways) {
      SCOPED_TRACE(std::string(c.name) + ", activated by " + way.name);
      QVDetachedFrame* a = Open(20, 20, c.creator);
      QVDetachedFrame* b = Open(260, 20, c.creator);
      ASSERT_NE(a, nullptr);
      ASSERT_NE(b, nullptr);
      a->SetActiveWindow();
      const auto settled = [](QVDetachedFrame* f) { return static_cast<SettledWnd*>(f->Hosted())->initialised; };
      for (int round = 0; round < 2000 && !(settled(a) && settled(b)); ++round) QCoreApplication::processEvents();
      ASSERT_TRUE(settled(a) && settled(b));
      ASSERT_TRUE(PumpUntilShown({a, b}));
      ASSERT_TRUE(a->Impl().active);
      const QImage aBefore = OnScreen(a), bBefore = OnScreen(b);

      PaintRegions aFrame(WidgetOf(a)), aHosted(WidgetOf(a->Hosted())), bFrame(WidgetOf(b)),
          bHosted(WidgetOf(b->Hosted()));
      way.activate(b);
      ASSERT_TRUE(b->Impl().active);
      ASSERT_FALSE(a->Impl().active);
      // The screen ends as a whole repaint of each frame would leave it.
      ASSERT_TRUE(PumpUntilShown({a, b})) << "a frame is left showing something it would not paint now";
      EXPECT_FALSE(OnScreen(a) == aBefore) << "the frame left is drawn as it was";
      EXPECT_FALSE(OnScreen(b) == bBefore) << "the activated frame is drawn as it was";

      for (const auto& [name, frame, framePaint, hostedPaint] :
           {std::tuple{"the frame left", a, &aFrame, &aHosted}, std::tuple{"the frame activated", b, &bFrame, &bHosted}}) {
        SCOPED_TRACE(name);
        const QRegion hosted = HostedArea(frame);
        EXPECT_FALSE(framePaint->painted.isEmpty()) << "the caption was not repainted";
        // Whatever the frame's own paint covers of the hosted window is painted again in it.
        const QRegion beyond = (framePaint->painted & hosted) - c.allowed(WidgetOf(frame->Hosted())).translated(hosted.boundingRect().topLeft());
        EXPECT_TRUE(beyond.isEmpty()) << "the frame repainted over its hosted window: " << beyond.boundingRect().x() << ","
                                      << beyond.boundingRect().y() << " " << beyond.boundingRect().width() << "x"
                                      << beyond.boundingRect().height();
        const QRegion allowed = c.allowed(WidgetOf(frame->Hosted()));
        const QRegion extra = hostedPaint->painted - allowed;
        EXPECT_TRUE(extra.isEmpty()) << "the hosted window repainted beyond what shows the activation: "
                                     << extra.boundingRect().x() << "," << extra.boundingRect().y() << " "
                                     << extra.boundingRect().width() << "x" << extra.boundingRect().height();
        if (!allowed.isEmpty()) EXPECT_TRUE(hostedPaint->painted == allowed) << "what shows the activation was not repainted";
      }
      manager.CloseAll();
    }
  }
}

}  // namespace
