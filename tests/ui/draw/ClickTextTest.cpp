/*
 * Feeds mouse messages to a ClickText by hand and checks the callbacks it reports, the face it
 * draws and the areas it invalidates. Log supplies callbacks that append their names to one list,
 * so a test can compare a whole sequence of events at once. Three solid faces, blue for normal,
 * green for hot and red for pressed, let a single pixel tell which state was drawn. Further tests
 * attach elements to a recording service and check the standard button, the highlighter and the
 * tooltip.
 */
#include <gtest/gtest.h>

#include "CanvasTestSupport.h"
#include "RecordingService.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/DpiPoints.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/DefaultButton.h"
#include "ui/draw/UIStyle.h"
#include "ui/draw/WindowService.h"

using plat::POINT;
using plat::RECT;

using nbui::draw::ClickText;
using nbui::draw::ClickTextHighlighter;
using nbui::draw::SetUIStyle;
using nbui::draw::StandardButton;
namespace {

struct Log {
  std::vector<std::string> calls;
  ClickText::Callback Record(const char* name, bool result = false) {
    // The callback keeps a pointer to this Log, so the Log must stay in place and outlive the
    // element. The tests declare it before the element, which is then destroyed first.
    return [this, name, result](ClickText*) {
      calls.push_back(name);
      return result;
    };
  }
};

class SolidFace : public nbui::draw::BitmapBits {
 public:
  explicit SolidFace(uint32_t c) : colour(c) {}
  void Make(int32_t w, int32_t h) override {
    // The base class sets the size first, because the fill below goes through the view of the new
    // bitmap.
    BitmapBits::Make(w, h);
    GetView().FillRect(RECT{0, 0, w, h}, colour);
  }
  uint32_t colour;
};

const RECT kRect{10, 10, 50, 30};
constexpr POINT kInside{20, 20}, kOutside{100, 100};

// Cursor and buttons describe the mouse at the moment of creation. An element made under the
// cursor starts hovered without reporting "enter", and one made with button 1 held there starts
// pressed without reporting "press". Only the press and click callbacks return true.
std::shared_ptr<ClickText> Make(Log& log, POINT cursor = kOutside, int buttons = 0, bool requirePress = true) {
  return ClickText::ClickTextEx("OK", kRect, nullptr, 0, 0x25, log.Record("press", true), log.Record("click", true),
                                log.Record("enter"), log.Record("leave"), log.Record("release"),
                                log.Record("rightPress"), cursor, buttons, requirePress,
                                std::make_shared<SolidFace>(0xFF0000FF), std::make_shared<SolidFace>(0xFF00FF00),
                                std::make_shared<SolidFace>(0xFFFF0000), nullptr, nullptr, "tip");
}

uint32_t FaceColour(ClickText& ct) {
  nbui::draw::Canvas c(RECT{0, 0, 60, 40});
  Clear(c);
  // The label is emptied for good so that no text can cover the sampled pixel, which lies two
  // pixels inside the element's top left corner.
  ct.Label().clear();
  ct.Draw(c);
  return c.GetView().At(12, 12);
}

using Strings = std::vector<std::string>;

}  // namespace

TEST(ClickText, PressDragOffReleaseIsNoClick) {
  Log log;
  auto ct = Make(log);
  ct->OnMouseMove(0, kInside);
  EXPECT_TRUE(ct->OnLButtonDown(1, kInside));
  EXPECT_EQ(FaceColour(*ct), 0xFFFF0000u);  // pressed face
  ct->OnMouseMove(1, kOutside);
  EXPECT_TRUE(ct->IsTracking());  // still pressed: follows the mouse off the element
  EXPECT_FALSE(ct->OnLButtonUp(0, kOutside));
  // Leave is reported as soon as the mouse moves off, while release waits until the button comes
  // up. There is no click because the button comes up outside.
  EXPECT_EQ(log.calls, (Strings{"enter", "press", "leave", "release"}));
  EXPECT_FALSE(ct->IsTracking());
}

TEST(ClickText, ReleaseWithoutPressClicksOnlyWhenNoPressIsRequired) {
  for (bool requirePress : {true, false}) {
    Log log;
    auto ct = Make(log, kOutside, 0, requirePress);
    // The button goes down outside the element and is then dragged in, so no press is ever
    // reported. Only an element that requires no press takes the release as a click.
    ct->OnLButtonDown(1, kOutside);
    ct->OnMouseMove(1, kInside);
    ct->OnLButtonUp(0, kInside);
    if (requirePress)
      EXPECT_EQ(log.calls, (Strings{"enter"}));
    else
      EXPECT_EQ(log.calls, (Strings{"enter", "click"}));
  }
}

TEST(ClickText, ClickAndDoubleClick) {
  Log log;
  auto ct = Make(log, kInside);
  EXPECT_TRUE(ct->hover);
  EXPECT_EQ(FaceColour(*ct), 0xFF00FF00u);  // hot face
  ct->OnLButtonDown(1, kInside);
  EXPECT_TRUE(ct->OnLButtonUp(0, kInside));
  ct->OnLButtonDblClk(1, kInside);  // a second press
  ct->OnLButtonUp(0, kInside);
  // Release is missing here: a press that ends in a click reports only the click, while one that
  // ends off the element reports release.
  EXPECT_EQ(log.calls, (Strings{"press", "click", "press", "click"}));
}

TEST(ClickText, DisabledElementUnderTheCursor) {
  Log log;
  RecordingService service;
  auto ct = Make(log);
  ct->AttachTo(&service);
  ct->Disable();
  ct->OnMouseMove(0, kInside);
  EXPECT_TRUE(ct->hover);
  EXPECT_EQ(FaceColour(*ct), 0xFF0000FFu);  // normal face
  const size_t before = service.invalidated.size();
  EXPECT_FALSE(ct->OnLButtonDown(1, kInside));
  EXPECT_FALSE(ct->OnLButtonUp(0, kInside));
  EXPECT_TRUE(log.calls.empty());
  // The two button messages are refused and call nothing back, yet they add two invalidations
  // between them.
  EXPECT_EQ(service.invalidated.size(), before + 2);
  ct->Detach();
}

TEST(ClickText, HidingAHoveredPressedElement) {
  Log log;
  auto ct = Make(log, kInside, 1);
  EXPECT_TRUE(ct->pressed);
  ct->SetVisible(false);
  EXPECT_EQ(log.calls, (Strings{"leave", "release"}));
  EXPECT_FALSE(ct->HitTest(kInside));
  ct->OnMouseLeave();  // still hovered: leave is reported once more
  EXPECT_FALSE(ct->hover);
}

TEST(ClickText, RightButtonAndLeave) {
  Log log;
  auto ct = Make(log, kInside, 1);
  ct->OnRButtonDown(2, kInside);
  EXPECT_FALSE(ct->pressed);
  ct->OnMouseLeave();
  // The right press ends the left one silently: pressed is cleared, but no release is logged.
  EXPECT_EQ(log.calls, (Strings{"rightPress", "leave"}));
}

TEST(ClickText, AttachRegistersAndDetachRemoves) {
  RecordingService service;
  auto ct = std::make_shared<ClickText>("Go", kRect, nullptr, 0, ClickText::InvalidateOnly());
  ct->AttachTo(&service);
  ct->AttachTo(&service);  // re-attaching first detaches: still one element
  EXPECT_TRUE(service.NcHitTest(kInside));
  ct->SetPlacement(RECT{0, 0, 5, 5});
  EXPECT_FALSE(service.NcHitTest(kInside));
  ct->Detach();
  // The point lies inside the new placement, so the miss comes from detaching and not from the
  // move.
  EXPECT_FALSE(service.NcHitTest(POINT{1, 1}));
  ClickText loose("x", kRect, nullptr, 0, ClickText::InvalidateOnly());
  // Attaching needs an element already owned by a shared_ptr. This one lives on the stack, so
  // asking for a shared pointer to it throws.
  EXPECT_THROW(loose.AttachTo(&service), std::bad_weak_ptr);
}

TEST(ClickText, StandardButtonFacesFollowTheUIStyle) {
  struct Case { int32_t uiStyle; int8_t style; uint8_t normal, hot, pressed; };
  for (const Case& c : {Case{3, 7, 200, 240, 155}, Case{1, 8, 255, 200, 155}}) {
    SetUIStyle(c.uiStyle);
    RecordingService service;
    {
      StandardButton b(&service, "Send", kRect, ClickText::InvalidateOnly(), 0, 0x00FF0000);
      // The cast is unchecked and relies on StandardButton giving its text DefaultButton faces.
      auto face = [](const ClickText::Picture& p) { return static_cast<nbui::draw::DefaultButton*>(p.get()); };
      EXPECT_EQ(face(b.clickText->normalPicture)->style, c.style);
      EXPECT_EQ(face(b.clickText->normalPicture)->alpha, c.normal);
      EXPECT_EQ(face(b.clickText->hotPicture)->alpha, c.hot);
      EXPECT_EQ(face(b.clickText->pressedPicture)->alpha, c.pressed);
      EXPECT_EQ(b.clickText->font->face, "Calibri");
      EXPECT_TRUE(service.NcHitTest(kInside));
    }
    EXPECT_FALSE(service.NcHitTest(kInside));  // the destructor detaches
  }
  SetUIStyle(3);
}

TEST(ClickText, StandardButtonFaceIsTenPointsAtTheScreenDpi) {
  // 10 points at 72 points an inch, bold.
  struct Case { int dpi; int32_t px; };
  for (const Case& c : {Case{96, 13}, Case{120, 17}, Case{144, 20}, Case{96, 13}}) {
    // The dpi is copied into the provider, which stays installed after the loop variable is gone.
    // At 96 dpi the height is 10 * 96 / 72 = 13.33, so 13, and at 120 dpi 16.67 gives 17. The
    // final 96 shows that the size follows the current dpi and is not kept from an earlier button.
    nbrt::SetScreenDpiProvider([d = c.dpi] { return std::make_pair(d, d); });
    RecordingService service;
    StandardButton b(&service, "Clear All", kRect, ClickText::InvalidateOnly(), 0, 0x00FF0000);
    EXPECT_EQ(b.clickText->font->height, c.px) << c.dpi;
    EXPECT_EQ(b.clickText->font->weight, 700);
  }
  nbrt::SetScreenDpiProvider(nullptr);
}

TEST(ClickText, HighlighterDimsAndDisables) {
  auto ct = std::make_shared<ClickText>("link", kRect, nullptr, 0, ClickText::InvalidateOnly());
  ClickTextHighlighter h(0xFFFFFF, 0x000000, ct.get());
  h.SetHighlighted(false);
  // The dimmed colour lies 40 percent of the way from the black background to the white text: 0.4
  // * 255 = 102, or 0x66 in each channel.
  EXPECT_EQ(ct->colour, 0x666666u);
  EXPECT_FALSE(ct->enabled);
  h.SetHighlighted(true);
  EXPECT_EQ(ct->colour, 0xFFFFFFu);
  EXPECT_TRUE(ct->enabled);
}

TEST(ClickText, TipFollowsHoverAndPress) {
  RecordingService service;
  nbui::draw::ToolTipServiceImpl tips(&service, nullptr, 0, 0xFFFFFF, 1000, 5000, 0);
  // The replacement drops the callbacks it is given, so no timer can change the current tip during
  // the test.
  tips.SetTimerPosterForTest([](std::function<void()>, int64_t) {});
  Log log;
  auto ct = Make(log);
  ct->tooltipService = &tips;
  ct->OnMouseMove(0, kInside);
  EXPECT_EQ(tips.Current(), static_cast<const nbui::draw::ToolTipIdentiy*>(ct.get()));
  EXPECT_EQ(tips.Current()->text, "tip");
  ct->OnLButtonDown(1, kInside);
  ct->OnLButtonUp(0, kInside);  // released: pressed is clear again and the tip may come back
  ct->OnMouseMove(0, kOutside);
  EXPECT_EQ(tips.Current(), nullptr);
}
