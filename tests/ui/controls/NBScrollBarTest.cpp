// The drawn scroll bar through the in-memory window backend: relayout, thumb mapping, the
// posted codes, the repeat timeline in virtual time, dragging, and the looks of both styles.
#include "ui/controls/NBScrollBar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "tests/ui/controls/ControlsTestSupport.h"
#include "ui/draw/ScrollBarButton.h"
#include "ui/draw/UIStyle.h"

using plat::CRect;
using plat::CWnd;
using plat::POINT;
using plat::SBS_HORZ;
using plat::SBS_VERT;
using plat::SB_LINEDOWN;
using plat::SB_LINELEFT;
using plat::SB_LINERIGHT;
using plat::SB_LINEUP;
using plat::SB_PAGEDOWN;
using plat::SB_PAGELEFT;
using plat::SB_PAGERIGHT;
using plat::SB_PAGEUP;
using plat::SB_THUMBPOSITION;
using plat::SB_THUMBTRACK;
using plat::SCROLLINFO;
using plat::SIF_ALL;

using nbui::draw::ClearUIStyleSettings;
using nbui::draw::SetUIStyle;
using nbui::controls::NBScrollBar;
using nbui::controls::NBScrollBarImpl;

using nbrt::SetScreenDpiProvider;

namespace {

using ctltest::Edges;

// Records the scroll notifications it receives: (message, code, position).
class ScrollHost : public CWnd {
 public:
  // The defaulted comparison lets a test check a whole sequence of notifications at once, in order
  // and with nothing extra.
  struct Note {
    UINT message;
    int code;
    int position;
    bool operator==(const Note&) const = default;
  };
  std::vector<Note> notes;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The message carries the position in 16 bits of wParam. Going through short keeps its sign,
    // so 0xFFFF would be recorded as -1 and not as 65535.
    if (message == WM_VSCROLL || message == WM_HSCROLL)
      notes.push_back({message, LOWORD(wParam), static_cast<int>(static_cast<short>(HIWORD(wParam)))});
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

struct ScrollBarTest : ::testing::Test {
  void SetUp() override {
    EnsureGuiTestApp();
    SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
    // The style decides which button classes and grey levels a new bar gets. It is process-wide,
    // so it is fixed here and cleared again in TearDown.
    SetUIStyle(2);
    ASSERT_TRUE(host.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 600, 600), nullptr, 0));
  }
  void TearDown() override {
    host.DestroyWindow();
    ClearUIStyleSettings();
    SetScreenDpiProvider(nullptr);
  }
  // A bar of the size with the range, page and position.
  void Make(NBScrollBar& bar, bool vertical, int w, int h, int nMin, int nMax, UINT page, int pos) {
    // A failed assertion returns from this helper only, and the calling test goes on. The bar sits
    // at (10, 10) in the host, but the mouse points in the tests are relative to the bar itself.
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | (vertical ? SBS_VERT : SBS_HORZ), CRect(10, 10, 10 + w, 10 + h),
                           &host, 7));
    SCROLLINFO si{};
    si.fMask = SIF_ALL;
    si.nMin = nMin;
    si.nMax = nMax;
    si.nPage = page;
    si.nPos = pos;
    bar.SetScrollInfo(&si);
  }
  std::vector<ScrollHost::Note> Take() {
    // The bar posts its notifications, so they reach the host only when the queue is pumped.
    fake.Pump();
    auto out = std::move(host.notes);
    // A moved-from vector has no guaranteed content; clearing it makes sure that the next call
    // returns new notifications only.
    host.notes.clear();
    return out;
  }
  // Both coordinates are packed into 16 bits each. The drag test passes a y of -50, which works
  // only because the bar reads them back as signed.
  static LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

  plat::WindowLayerFakeBackend fake;
  ScrollHost host;
};

using Note = ScrollHost::Note;

TEST_F(ScrollBarTest, RelayoutMeasuresButtonsTrackAndThumb) {
  struct Case {
    const char* name;
    bool vertical;
    int w, h, nMin, nMax;
    UINT page;
    int pos;
    int button, track, thumb;
    std::vector<LONG> thumbRect;
    bool enabled1, enabled2;
  } cases[] = {
      // 4/5 of the thickness per button; the thumb the page's share of the track.
      {"page share", true, 20, 216, 0, 99, 50, 0, 16, 184, 92, {0, 16, 20, 108}, false, true},
      {"at the end", true, 20, 216, 0, 99, 50, 50, 16, 184, 92, {0, 108, 20, 200}, true, false},
      {"no longer than two buttons", true, 20, 30, 0, 99, 10, 5, 16, 0, 0, {0, 16, 20, 16}, true, true},
      {"range of 0", true, 20, 216, 5, 5, 0, 5, 16, 184, 16, {0, 16, 20, 32}, false, false},
      {"range of 1, capped at half the track", true, 20, 216, 0, 1, 1, 0, 16, 184, 92, {0, 16, 20, 108}, false, false},
      {"short page keeps a button-long thumb", true, 20, 216, 0, 9999, 1, 0, 16, 184, 16, {0, 16, 20, 32}, false,
       true},
      {"horizontal, button 1 on the right", false, 216, 20, 0, 99, 50, 0, 16, 184, 92, {16, 0, 108, 20}, true, false},
  };
  for (const auto& c : cases) {
    NBScrollBar bar;
    Make(bar, c.vertical, c.w, c.h, c.nMin, c.nMax, c.page, c.pos);
    // For a bar 20 thick and 216 long, a button is 20 * 4 / 5 = 16 and the track is 216 - 32 =
    // 184. A page of 50 in 100 positions takes half of it, 92. At position 50, the last one, the
    // thumb starts at 16 + 184 - 92 = 108. A page of 1 in 10000 would round down to no thumb, so
    // the button length of 16 is the lower limit; a bar of 30 has no room between its buttons, and
    // track and thumb are both 0.
    const auto& s = bar.State();
    EXPECT_EQ(s.buttonLength, c.button) << c.name;
    EXPECT_EQ(s.trackLength, c.track) << c.name;
    EXPECT_EQ(s.thumbLength, c.thumb) << c.name;
    EXPECT_EQ(Edges(s.rects[NBScrollBarImpl::kThumb]), c.thumbRect) << c.name;
    // Button 1 is the top one on a vertical bar but the right one on a horizontal bar. At position
    // 0 it is therefore off in the first case and on in the second.
    EXPECT_EQ(s.button1Enabled, c.enabled1) << c.name;
    EXPECT_EQ(s.button2Enabled, c.enabled2) << c.name;
    bar.DestroyWindow();
  }
}

TEST_F(ScrollBarTest, ThumbPixelsAndPositionsMapBothWays) {
  NBScrollBar bar;
  Make(bar, true, 20, 216, 0, 109, 10, 0);  // track 184, thumb 16: 168 pixels for 100 positions
  // The thumb's share is 184 * 10 / 110 = 16.7, cut to 16. The pixel sums below rest on this
  // value, so the test stops here if it differs.
  ASSERT_EQ(bar.State().thumbLength, 16);
  struct Case {
    int position;
    int32_t thumb;
  } cases[] = {{0, 16}, {1, 17}, {50, 100}, {99, 182}, {100, 184}};
  // Pixels between two positions go to the nearer one.
  bar.State().thumbPos = 16 + 83;  // 49.4
  // thumbPos counts from the top of the bar, so the 16 pixels of the button come off first. 83
  // pixels * 100 / 168 = 49.4 gives 49, and 84 gives exactly 50.
  EXPECT_EQ(bar.PositionFromThumb(), 49);
  bar.State().thumbPos = 16 + 84;  // 50.0
  EXPECT_EQ(bar.PositionFromThumb(), 50);
  for (const auto& c : cases) {
    // Position to pixel cuts the fraction, pixel to position rounds. Position 1 is 1.68 pixels, so
    // the thumb is at 16 + 1 = 17; back again, 1 pixel is 0.6 of a position and rounds to 1.
    // Cutting both ways would turn it into 0, and the bar would drift from the position it was
    // given.
    EXPECT_EQ(bar.ThumbFromPosition(c.position), c.thumb) << c.position;
    bar.State().thumbPos = c.thumb;
    EXPECT_EQ(bar.PositionFromThumb(), c.position) << c.position;
  }
  // Setting the position moves the thumb, clamped to the range.
  bar.SetScrollPos(500);
  // The last position is 109 - 10 + 1 = 100, so 500 is held there and the thumb ends at 16 + 168 =
  // 184.
  EXPECT_EQ(bar.State().thumbPos, 184);
  bar.SetScrollPos(50);
  EXPECT_EQ(bar.State().thumbPos, 100);
  bar.DestroyWindow();
}

TEST_F(ScrollBarTest, OnlyValuesThatMoveTheBarRepaintIt) {
  NBScrollBar bar;
  Make(bar, true, 20, 216, 0, 109, 10, 0);
  const auto invalidations = [&] { return plat::WindowLayerFakeBackend::PeerOf(bar)->invalidations; };
  const auto set = [&](int nMax, UINT page, int pos) {
    SCROLLINFO si{};
    si.fMask = SIF_ALL;
    si.nMax = nMax;
    si.nPage = page;
    si.nPos = pos;
    const int before = invalidations();
    bar.SetScrollInfo(&si);
    // Only growth of the counter is checked, because one change may invalidate the window more
    // than once.
    return invalidations() > before;
  };
  EXPECT_FALSE(set(109, 10, 0)) << "the same values";
  EXPECT_TRUE(set(109, 10, 5)) << "a new position";
  EXPECT_TRUE(set(109, 20, 5)) << "a new page";
  EXPECT_TRUE(set(209, 20, 5)) << "a new range";
  EXPECT_FALSE(set(209, 20, 5));
  int before = invalidations();
  // SetScrollPos is a second way in besides SetScrollInfo and needs the same check for an
  // unchanged value.
  bar.SetScrollPos(5);
  EXPECT_EQ(invalidations(), before) << "the same position";
  bar.SetScrollPos(6);
  EXPECT_GT(invalidations(), before);
  bar.DestroyWindow();
}

// Counts the pictures made of the button it stands for.
class CountingButton : public nbui::draw::ScrollBarButton {
 public:
  // Wraps the real button and passes the calls below on to it, so the bar keeps drawing as usual
  // while Make is counted.
  explicit CountingButton(std::shared_ptr<nbui::draw::ScrollBarButton> real) : real_(std::move(real)) {}
  void Make(int32_t width, int32_t height) override {
    ++made;
    real_->Make(width, height);
  }
  bool Apply(const nbui::draw::BitsView& target, int32_t x, int32_t y, plat::RECT src) const override {
    return real_->Apply(target, x, y, src);
  }
  bool SetAppearance(uint8_t alpha, bool hot, COLORREF arrow, COLORREF fill, COLORREF light, COLORREF dark) override {
    return real_->SetAppearance(alpha, hot, arrow, fill, light, dark);
  }
  bool SetDirection(uint8_t gradient, uint8_t arrow, uint8_t orientation) override {
    return real_->SetDirection(gradient, arrow, orientation);
  }
  const nbui::draw::BitmapBits& Picture() const override { return real_->Picture(); }
  int made = 0;

 private:
  std::shared_ptr<nbui::draw::ScrollBarButton> real_;
};

// A thumb that only moves keeps its picture; one that changes length, or a button that
// changes state, is made again at its new size.
TEST_F(ScrollBarTest, APictureIsMadeAgainOnlyWhenItsPartChangesSizeOrLook) {
  NBScrollBar bar;
  Make(bar, true, 20, 216, 0, 109, 10, 0);
  auto& s = bar.State();
  // The wrappers take the place of the bar's own pictures, while these local pointers keep the
  // counters within reach. A change of style would replace the pictures and drop the wrappers, so
  // none may happen during this test.
  auto thumb = std::make_shared<CountingButton>(s.thumbPicture);
  auto up = std::make_shared<CountingButton>(s.button1Picture);
  s.thumbPicture = thumb;
  s.button1Picture = up;
  const auto set = [&](int nMax, UINT page, int pos) {
    SCROLLINFO si{};
    si.fMask = SIF_ALL;
    si.nMax = nMax;
    si.nPage = page;
    si.nPos = pos;
    bar.SetScrollInfo(&si);
  };
  struct Case {
    const char* what;
    int nMax;
    UINT page;
    int pos;
    bool thumbMade, upMade;
  } cases[] = {
      {"the thumb moves down from the start: the up button comes on", 109, 10, 5, false, true},
      {"the thumb moves on", 109, 10, 40, false, false},
      {"the same values", 109, 10, 40, false, false},
      {"a longer page: a longer thumb", 109, 50, 40, true, false},
      {"the thumb moves with its new length", 109, 50, 20, false, false},
      {"back to the start: the up button goes off", 109, 50, 0, false, true},
  };
  for (const auto& c : cases) {
    const int thumbBefore = thumb->made, upBefore = up->made;
    // Taken before the change, so that a row without a new thumb picture can also prove that the
    // length stayed the same.
    const int32_t length = s.thumbLength;
    set(c.nMax, c.page, c.pos);
    EXPECT_EQ(thumb->made > thumbBefore, c.thumbMade) << c.what;
    EXPECT_EQ(up->made > upBefore, c.upMade) << c.what;
    // The picture must fit the thumb after each row, made again or not. When the page grows from
    // 10 to 50, the thumb grows from 16 to 184 * 50 / 110 = 83 pixels, and an old picture would be
    // too short.
    EXPECT_EQ(s.thumbPicture->Picture().GetHeight(), s.thumbLength) << c.what;
    if (!c.thumbMade) EXPECT_EQ(s.thumbLength, length) << c.what;
  }
  bar.DestroyWindow();
}

TEST_F(ScrollBarTest, PressesPostTheirCodes) {
  struct Case {
    const char* name;
    bool vertical;
    POINT at;
    Note expected;
  } cases[] = {
      {"top button", true, {5, 5}, {WM_VSCROLL, SB_LINEUP, 0}},
      {"bottom button", true, {5, 210}, {WM_VSCROLL, SB_LINEDOWN, 0}},
      {"above the thumb", true, {5, 20}, {WM_VSCROLL, SB_PAGEUP, 0}},
      {"below the thumb", true, {5, 190}, {WM_VSCROLL, SB_PAGEDOWN, 0}},
      {"right button", false, {210, 5}, {WM_HSCROLL, SB_LINERIGHT, 0}},
      {"left button", false, {5, 5}, {WM_HSCROLL, SB_LINELEFT, 0}},
      {"left of the thumb", false, {20, 5}, {WM_HSCROLL, SB_PAGELEFT, 0}},
      {"right of the thumb", false, {190, 5}, {WM_HSCROLL, SB_PAGERIGHT, 0}},
  };
  for (const auto& c : cases) {
    NBScrollBar bar;
    // Position 0 disables button 1 of a vertical bar: a disabled button still posts.
    Make(bar, c.vertical, c.vertical ? 20 : 216, c.vertical ? 216 : 20, 0, 99, 20, 40);
    // Turning one side into a std::string compares the letters; two char pointers would compare
    // addresses.
    if (c.name == std::string("top button")) bar.SetScrollPos(0);
    // With page 20 the thumb is 184 * 20 / 100 = 36 long, and position 40 of 80 puts it at 90 to
    // 126. The points 20 and 190 are thus on the track before and after it, and 5 and 210 are on
    // the buttons.
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(c.at.x, c.at.y));
    bar.SendMessage(WM_LBUTTONUP, 0, At(c.at.x, c.at.y));
    // Exactly one notification for the press and release together: the step comes on the press,
    // and a release away from the thumb adds none.
    EXPECT_EQ(Take(), std::vector<Note>{c.expected}) << c.name;
    bar.DestroyWindow();
  }
}

TEST_F(ScrollBarTest, HeldPressRepeatsAfterHalfASecondThenEvery50ms) {
  NBScrollBar bar;
  Make(bar, true, 20, 216, 0, 99, 20, 40);
  const std::vector<Note> one{{WM_VSCROLL, SB_LINEDOWN, 0}};
  bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(5, 210));
  EXPECT_EQ(Take(), one);  // at once
  // Time moves only through Advance, so the limits can be tested to the millisecond: silence at
  // 499 and a step at 500.
  fake.Advance(499);
  EXPECT_TRUE(Take().empty());
  fake.Advance(1);
  EXPECT_EQ(Take(), one);  // 0.5 s
  fake.Advance(49);
  EXPECT_TRUE(Take().empty());
  fake.Advance(1);
  EXPECT_EQ(Take(), one);  // then every 50 ms
  fake.Advance(100);
  EXPECT_EQ(Take().size(), 2u);
  // Sliding off the button stops the posts; coming back resumes them at the running rate.
  bar.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(5, 100));
  // The pointer is over the thumb now, at 90 to 126, but the press still belongs to the bottom
  // button. The thumb neither starts a drag nor posts its position.
  fake.Advance(200);
  EXPECT_TRUE(Take().empty());
  bar.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(5, 210));
  fake.Advance(50);
  EXPECT_EQ(Take(), one);
  // A double click is a second press: a step at once and a new half-second delay.
  bar.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, At(5, 210));
  EXPECT_EQ(Take(), one);
  // At the old rate nine steps would have come in these 450 ms. Silence shows that the second
  // press started the long delay again.
  fake.Advance(450);
  EXPECT_TRUE(Take().empty());
  fake.Advance(50);
  EXPECT_EQ(Take(), one);
  // Release ends the repeat.
  bar.SendMessage(WM_LBUTTONUP, 0, At(5, 210));
  fake.Advance(1000);
  EXPECT_TRUE(Take().empty());
  bar.DestroyWindow();
}

TEST_F(ScrollBarTest, PageRepeatGoesOnPastTheThumb) {
  NBScrollBar bar;
  Make(bar, true, 20, 216, 0, 99, 20, 0);
  bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(5, 190));
  // The position is held at 99 - 20 + 1 = 80, which puts the thumb at 164 to 200, so y = 190 is
  // now on it. A held page press must not stop or turn into a drag because of that.
  bar.SetScrollPos(99);  // the parent moved the thumb under the pointer
  fake.Advance(600);
  const auto notes = Take();
  ASSERT_EQ(notes.size(), 4u);  // at once, 0.5 s, 0.55 s, 0.6 s
  for (const auto& n : notes) EXPECT_EQ(n.code, SB_PAGEDOWN);
  bar.SendMessage(WM_LBUTTONUP, 0, At(5, 190));
  // The release is over the thumb now: the final position follows.
  EXPECT_EQ(Take(), (std::vector<Note>{{WM_VSCROLL, SB_THUMBPOSITION, 80}}));
  bar.DestroyWindow();
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksAndEndsWithItsPosition) {
  NBScrollBar bar;
  Make(bar, true, 20, 216, 0, 109, 10, 0);  // the thumb at 16..32
  bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(5, 20));
  EXPECT_TRUE(Take().empty()) << "nothing is posted on the press";
  // Capture keeps the mouse messages coming to the bar when the pointer leaves it, as it does in
  // the moves below.
  EXPECT_EQ(CWnd::GetCapture(), &bar);
  bar.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(5, 104));  // thumb to 100
  bar.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(5, 900));  // held at the end
  bar.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(5, -50));  // and at the start
  bar.SendMessage(WM_LBUTTONUP, 0, At(5, -50));
  // The press at 20 took the thumb 4 pixels below its top at 16, and that distance is kept. Moving
  // to 104 puts the top at 100, which is 84 of 168 pixels and so position 50. The points 900 and
  // -50 are held at 184 and 16, positions 100 and 0. The release adds the final position under a
  // code of its own, so a host can tell it from the tracking.
  EXPECT_EQ(Take(), (std::vector<Note>{{WM_VSCROLL, SB_THUMBTRACK, 50},
                                       {WM_VSCROLL, SB_THUMBTRACK, 100},
                                       {WM_VSCROLL, SB_THUMBTRACK, 0},
                                       {WM_VSCROLL, SB_THUMBPOSITION, 0}}));
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  bar.DestroyWindow();
}

TEST_F(ScrollBarTest, ApplyStyleSwapsTheLookAndGreyLevels) {
  using nbui::draw::SimpleScrollBarButton;
  using nbui::draw::SimpleScrollBarButtonWithArrow;
  using nbui::draw::TradScrollBarButton;
  using nbui::draw::TradScrollBarButtonWithArrow;
  NBScrollBar bar;
  Make(bar, true, 20, 216, 0, 99, 20, 40);
  auto& s = bar.State();
  // A cast to the wrong class gives a null pointer, so these checks name the class that was built
  // for the style.
  EXPECT_NE(dynamic_cast<TradScrollBarButtonWithArrow*>(s.button1Picture.get()), nullptr);
  EXPECT_NE(dynamic_cast<TradScrollBarButton*>(s.thumbPicture.get()), nullptr);
  // The order is pressed, normal, hover. In this style the pressed grey is the darkest; in style 3
  // below, the normal one is.
  EXPECT_EQ(std::vector<int>({s.pressedGrey, s.normalGrey, s.hoverGrey}), std::vector<int>({135, 165, 192}));
  SetUIStyle(3);
  // The bar already exists, so it has to be told to take up the new style. The variable s is a
  // reference to its state and shows the new pictures afterwards.
  bar.ApplyStyle();
  EXPECT_NE(dynamic_cast<SimpleScrollBarButtonWithArrow*>(s.button1Picture.get()), nullptr);
  EXPECT_NE(dynamic_cast<SimpleScrollBarButton*>(s.thumbPicture.get()), nullptr);
  EXPECT_EQ(std::vector<int>({s.pressedGrey, s.normalGrey, s.hoverGrey}), std::vector<int>({210, 190, 255}));
  // The new pictures are drawn at their rectangles.
  EXPECT_EQ(s.thumbPicture->Picture().GetWidth(), 20);
  EXPECT_EQ(s.thumbPicture->Picture().GetHeight(), s.thumbLength);
  // The simple arrow button takes the hover state.
  bar.SendMessage(WM_MOUSEMOVE, 0, At(5, 5));
  // (5, 5) lies in the top button, which ends at 16. Casting to a reference throws if the class is
  // wrong, where the pointer form above gives null.
  EXPECT_EQ(dynamic_cast<SimpleScrollBarButtonWithArrow&>(*s.button1Picture).hot, 1);
  EXPECT_EQ(dynamic_cast<SimpleScrollBarButtonWithArrow&>(*s.button1Picture).alpha, 255);
  bar.SendMessage(WM_MOUSELEAVE);
  EXPECT_EQ(dynamic_cast<SimpleScrollBarButtonWithArrow&>(*s.button1Picture).hot, 0);
  bar.DestroyWindow();
}

TEST_F(ScrollBarTest, ColoursBeforeTheWindowAreOnlyStored) {
  NBScrollBar bar(0);
  EXPECT_EQ(bar.State().trackColor, 0x485A48u);  // the menu look
  // There is no window to repaint yet, so the call may do no more than keep the two values.
  bar.SetColors(0x123456, 0x654321);
  EXPECT_EQ(bar.State().trackColor, 0x123456u);
  EXPECT_EQ(bar.State().faceColor, 0x654321u);
  // Without a parent nothing is posted (and nothing fails).
  ASSERT_TRUE(bar.Create(WS_VISIBLE | SBS_VERT, CRect(0, 0, 20, 200), nullptr, 1));
  bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(5, 190));
  bar.SendMessage(WM_LBUTTONUP, 0, At(5, 190));
  EXPECT_TRUE(Take().empty());
  bar.DestroyWindow();
}

}  // namespace
