// The drawn numeric entry through a window service over the in-memory backend: value
// formatting (with the mended precision and overflow cases), refused construction and
// ranges, stepping without negatives, the repeat with its grace ticks in injected time,
// the wheel and the grey look of a deactivated control.
#include "ui/controls/EditSpin.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "ui/draw/DefaultButton.h"
#include "ui/draw/WindowService.h"

using plat::CRect;
using plat::CWnd;
using plat::MSG;
using plat::POINT;
using plat::RECT;

namespace EditPictures = nbui::controls::EditPictures;
using nbui::controls::EditSpin;
using nbui::controls::SpinRepeat;
using nbui::controls::SpinRepeatFactory;

namespace {

// A window service host over a plain window whose client area starts at its origin.
class ServiceHost : public nbui::draw::WindowServiceHost {
 public:
  explicit ServiceHost(CWnd& wnd) : wnd_(wnd) {}
  HWND GetServiceHwnd() const override { return wnd_.GetSafeHwnd(); }
  RECT GetServiceWindowRect() const override { return RECT{0, 0, 300, 100}; }
  RECT GetServiceClientRect() const override { return RECT{0, 0, 300, 100}; }
  POINT ClientToScreenOf(HWND, POINT p) const override { return p; }
  bool TrackMouseLeave() override { return true; }
  void InvalidateServiceRect(const RECT&) override {}

 private:
  CWnd& wnd_;
};

// Repeats run by hand: each made task is kept with its period.
struct ManualRepeats {
  struct Task : SpinRepeat {
    Task(ManualRepeats& owner, std::function<void()> f, int64_t p) : owner(owner), fn(std::move(f)), period(p) {
      owner.live = this;
    }
    ~Task() override {
      if (owner.live == this) owner.live = nullptr;
    }
    ManualRepeats& owner;
    std::function<void()> fn;
    int64_t period;
  };
  Task* live = nullptr;
  ManualRepeats() {
    SpinRepeatFactory() = [this](std::function<void()> fn, int64_t period) -> std::unique_ptr<SpinRepeat> {
      return std::make_unique<Task>(*this, std::move(fn), period);
    };
  }
  ~ManualRepeats() { SpinRepeatFactory() = nullptr; }
  // Runs the live task once (it may replace itself).
  void Tick() {
    ASSERT_NE(live, nullptr);
    auto fn = live->fn;
    fn();
  }
};

struct EditSpinTest : ::testing::Test {
  void SetUp() override {
    EnsureGuiTestApp();
    ASSERT_TRUE(host.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 100), nullptr, 0));
  }
  void TearDown() override { host.DestroyWindow(); }
  std::shared_ptr<EditSpin> Make(int32_t maxPrec, int32_t minPrec, bool negative, double step) {
    return std::make_shared<EditSpin>(
        7, [this](const std::string& t) { commits.push_back(t); }, maxPrec, minPrec, negative, false,
        [step](bool up, bool, bool, bool) { return up ? step : -step; });
  }
  void MoveTo(int x, int y) {
    MSG msg{};
    msg.hwnd = host.GetSafeHwnd();
    msg.message = WM_MOUSEMOVE;
    msg.lParam = MAKELPARAM(x, y);
    service.HandleMessage(msg);
  }
  static uint8_t Shade(const EditPictures::Picture& p) {
    return std::dynamic_pointer_cast<nbui::draw::DefaultButton>(p)->alpha;
  }

  plat::WindowLayerFakeBackend fake;
  CWnd host;
  ServiceHost serviceHost{host};
  nbui::draw::WindowService service{&serviceHost, nullptr, nullptr};
  std::vector<std::string> commits;
};

TEST_F(EditSpinTest, FormatValue) {
  struct Case {
    int32_t maxPrec, minPrec;
    bool negative;
    double x;
    const char* text;
  } cases[] = {
      {-2, 0, false, 1.5, "1.5"},
      {-2, -2, false, 1.5, "1.50"},
      {-2, 0, false, 1.05, "1.05"},
      {-2, 0, false, 0.004, "0"},
      {0, 0, false, 3.7, "4"},
      {-2, 0, false, -3, "0"},
      {-2, 0, true, -2.5, "-2.5"},
      // A minimum below the maximum is held to the maximum instead of running out of scale.
      {-2, -4, false, 1.5, "1.50"},
      {0, -3, false, 2, "2"},
      // Beyond the 64-bit scaled range: printed without overflow.
      {-2, 0, false, 1e30, "1000000000000000019884624838656"},
      {-2, -1, false, 12345678901234567890.0, "12345678901234567168.0"},
  };
  for (const auto& c : cases) {
    auto spin = Make(c.maxPrec, c.minPrec, c.negative, 1);
    EXPECT_EQ(spin->Impl().FormatValue(c.x), c.text) << c.x << " " << c.maxPrec << " " << c.minPrec;
  }
}

TEST_F(EditSpinTest, RefusedWithoutStepOrCommit) {
  const auto step = [](bool, bool, bool, bool) { return 1.0; };
  EXPECT_THROW(EditSpin(1, {}, 0, 0, false, false, step), std::invalid_argument);
  EXPECT_THROW(EditSpin(1, [](const std::string&) {}, 0, 0, false, false, {}), std::invalid_argument);
  EXPECT_NO_THROW(EditSpin(1, {}, 0, 0, false, false, step, [](const std::string&, unsigned) {}));
}

TEST_F(EditSpinTest, RangesDimTheArrowsAtTheLimits) {
  auto spin = Make(0, 0, false, 1);
  spin->AttachTo(&service);
  spin->SetPlacement(RECT{0, 0, 100, 20});
  spin->SetText("10");
  EXPECT_FALSE(spin->SetRange(5, 1));
  ASSERT_TRUE(spin->SetRange(0, 10));
  auto& s = spin->Impl();
  EXPECT_EQ(Shade(s.upElement->hotPicture), EditPictures::kSubduedShade);
  EXPECT_EQ(Shade(s.downElement->hotPicture), EditPictures::kHighlightShade);
  spin->SetText("0");
  spin->SetRange(0, 10);
  EXPECT_EQ(Shade(s.upElement->hotPicture), EditPictures::kHighlightShade);
  EXPECT_EQ(Shade(s.downElement->hotPicture), EditPictures::kSubduedShade);
  // Deactivated: grey text, both arrows subdued.
  spin->Deactivate();
  EXPECT_EQ(s.valueElement->colour, 0x5A5A5Au);
  EXPECT_EQ(Shade(s.upElement->hotPicture), EditPictures::kSubduedShade);
  EXPECT_FALSE(s.HitTest(POINT{10, 5}));
  spin->Activate();
  EXPECT_EQ(Shade(s.upElement->hotPicture), EditPictures::kHighlightShade);
  spin->Detach();
}

TEST_F(EditSpinTest, HeldArrowRepeatsWithItsGrace) {
  ManualRepeats repeats;
  auto spin = Make(0, 0, false, 1);
  spin->AttachTo(&service);
  spin->SetPlacement(RECT{0, 0, 100, 20});  // arrows 15 wide: up (85, 0)-(100, 10)
  spin->SetText("0");
  auto& s = spin->Impl();
  MoveTo(90, 5);
  s.upElement->onPress(s.upElement.get());
  EXPECT_EQ(commits, std::vector<std::string>{"1"});  // at once
  ASSERT_NE(repeats.live, nullptr);
  EXPECT_EQ(repeats.live->period, 5'000'000);
  repeats.Tick();  // 0.5 s: a step, and from now on every 50 ms
  EXPECT_EQ(repeats.live->period, 500'000);
  repeats.Tick();
  EXPECT_EQ(commits.back(), "3");
  // Off the arrow the repeat waits 20 ticks, then stops.
  MoveTo(10, 15);
  for (int i = 0; i < 20; ++i) repeats.Tick();
  EXPECT_EQ(commits.size(), 3u);
  ASSERT_NE(repeats.live, nullptr);
  repeats.Tick();
  EXPECT_EQ(repeats.live, nullptr);
  // Releasing stops a running repeat at once.
  MoveTo(90, 5);
  s.upElement->onPress(s.upElement.get());
  s.upElement->onRelease(s.upElement.get());
  EXPECT_EQ(repeats.live, nullptr);
  spin->Detach();
}

// The program writes the box while the trader's editor is open on it (23.00 typed): the
// written text is what the box shows and holds, and the typed text is not committed behind
// it, so an owner that keeps what it wrote keeps what is shown.
TEST_F(EditSpinTest, TextWrittenWhileTheEditorIsOpenIsTheOneShownAndNoTypedTextIsCommitted) {
  auto spin = Make(-4, -2, false, 0.01);
  spin->AttachTo(&service);
  spin->SetPlacement(RECT{0, 0, 100, 20});
  spin->SetText("21.90");
  auto& s = spin->Impl();
  s.StartEditing();
  ASSERT_TRUE(s.editing);
  s.edit->SetWindowText("23.00");
  ASSERT_EQ(spin->GetText(), "23.00");
  spin->SetText("22.26");
  fake.Pump();
  EXPECT_FALSE(s.editing) << "the editor closed";
  EXPECT_EQ(spin->GetText(), "22.26");
  EXPECT_EQ(s.text, "22.26");
  EXPECT_TRUE(commits.empty()) << "the typed " << (commits.empty() ? "" : commits.front()) << " was committed";
  spin->Detach();
}

TEST_F(EditSpinTest, WheelStepsByWholeNotchesAndNeverBelowZero) {
  auto spin = Make(-2, 0, false, 0.25);
  spin->AttachTo(&service);
  spin->SetPlacement(RECT{0, 0, 100, 20});
  spin->SetText("0.5");
  auto& s = spin->Impl();
  EXPECT_FALSE(s.OnMouseWheel(0, 120, POINT{10, 5})) << "not hovered";
  MoveTo(10, 5);
  EXPECT_TRUE(s.OnMouseWheel(0, 119, POINT{10, 5}));
  EXPECT_TRUE(commits.empty());
  s.OnMouseWheel(0, -240, POINT{10, 5});
  EXPECT_EQ(commits, (std::vector<std::string>{"0.25", "0"}));
  s.OnMouseWheel(0, -120, POINT{10, 5});
  EXPECT_EQ(commits.back(), "0") << "no negatives";
  EXPECT_EQ(spin->GetValueText(), "");
  spin->Detach();
}

}  // namespace
