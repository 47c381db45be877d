// Colour resolution, style fonts, form backgrounds, the three dialog builders, group frames,
// the shared looks and the arrow caches.
#include "ui/controls/FormStyle.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/gui/GdiObjects.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/BuiltInLayouts.h"
#include "ui/controls/ButtonLooks.h"
#include "ui/controls/Colors.h"
#include "ui/controls/GroupFrames.h"
#include "ui/controls/QVForm.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/RoundRectCache.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/DEBitmap.h"
#include "ui/draw/OffDraw.h"
#include "ui/pictures/TriArrowPic.h"
#include "ui/draw/UIStyle.h"
#include "tests/ui/controls/ControlsTestSupport.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using plat::RECT;
using plat::SIZE;

using nbui::draw::ClearUIStyleSettings;
using nbui::draw::DEBackground;
using nbui::draw::DEBorder;
using nbui::draw::DELineBorder;
using nbui::draw::DETemplateBorder;
using nbui::draw::DEText;
using nbui::draw::DETextInRect;
using nbui::draw::DisplayElement;
using nbui::draw::InterpolateColor;
using nbui::draw::SetUIStyle;
using nbui::draw::SetUIStyleSettings;
using nbui::controls::BuildButtonLooks;
namespace Colors = nbui::controls::Colors;
using nbui::controls::FormLayout;
using nbui::controls::GetRoundRectPicture;
using nbui::controls::GetStyleFont;
using nbui::controls::MakeAlertLayout;
using nbui::controls::MakeConfirmDialogLayout;
using nbui::controls::MakeFormBackground;
using nbui::controls::MakeFormLayout;
using nbui::controls::MakeOptionsDlgLayout;
using nbui::controls::QVForm;
using nbui::controls::QVResources;
namespace QVResourcesUtil = nbui::controls::QVResourcesUtil;
using nbui::controls::ResolveColor;
using nbui::controls::RoundRectPictureCount;
using nbui::controls::SetColorThemeSource;

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::SetScreenDpiProvider;

namespace {

// Checks the colours, fonts, layouts and shared pictures the form code hands out under style 1
// (classic) and style 3 (the newer look), mostly by casting built elements to their concrete types
// and comparing edges, colours and picture handles. Style, screen DPI and theme source are global
// settings, so tests that depend on them hold an Env: it sets the first two, and its destructor
// resets all three, including a theme the test installed later. Pixel numbers hold only for the
// DPI given to Env, and two Envs must not overlap, since the first to end would clear the other's
// settings.
struct Env {
  Env(int style, int dpi) {
    SetUIStyle(style);
    SetScreenDpiProvider([dpi] { return std::pair<int, int>{dpi, dpi}; });
  }
  ~Env() {
    ClearUIStyleSettings();
    SetScreenDpiProvider(nullptr);
    SetColorThemeSource({});
  }
};

using ctltest::Edges;

TEST(FormStyleTest, ResolveColorAndStyleFontFollowTheStyle) {
  Env env(1, 96);
  // The source has two parts, a colour lookup and a font name. The lookup changes one id and
  // passes other values through, so 0x123456 can only have come from here.
  SetColorThemeSource({[](COLORREF v) { return v == 0x100002D ? COLORREF{0x123456} : v; },
                       [] { return std::string("Calibri"); }});
  // Style 1 must not ask the theme: the id gives the classic 0x896A6F although the source would
  // answer 0x123456, and the font stays Arial although the source says Calibri.
  EXPECT_EQ(ResolveColor(0x100002D), 0x896A6Fu);
  EXPECT_EQ(ResolveColor(0x102030), 0x102030u);
  EXPECT_EQ(QVResources::TextFontOf(GetStyleFont(12, true))->face, "Arial");
  // Only the style changes here, so the new answers show that colours and fonts are looked up at
  // the time of the call and not kept from the first one.
  SetUIStyle(3);
  EXPECT_EQ(ResolveColor(0x100002D), 0x123456u);
  EXPECT_EQ(ResolveColor(0x102030), 0x102030u);
  EXPECT_EQ(QVResources::TextFontOf(GetStyleFont(12, true))->face, "Calibri");
  // Without an installed theme: the default style record.
  SetColorThemeSource({});
  EXPECT_EQ(ResolveColor(0x100002D), 0x829682u);
  EXPECT_EQ(ResolveColor(0x1000042), 0x99A499u);  // not in the scheme: the classic table
  SetUIStyle(3);
  SetUIStyleSettings(3, false);  // no right to the newer look: classic
  EXPECT_EQ(ResolveColor(0x100002D), 0x896A6Fu);
}

TEST(FormStyleTest, FormBackgroundByStyleAndFlags) {
  struct Case {
    int style;
    bool framed, emphasis, caution;
    const char* kind;
    // The background is not counted. Style 1 puts its frame in the element list over a plain
    // background, hence 1, while style 3 has its border in the background itself, hence 0.
    size_t elements;
    // 0xFFFFFFFF marks a row whose border has to be looked up in the classic table at run time.
    // The last row shows that under style 3 emphasis and caution leave the border alone when
    // framed is false: it stays 0x829682, as in the plain row.
    COLORREF border;  // newer look: the resolved border colour
    int frameFirstId;  // classic with a frame: the first piece's bitmap id
  } cases[] = {
      {1, false, false, false, "line", 0, 0, 0},
      {1, true, false, false, "frame", 1, 0, 1389},
      {1, true, true, false, "frame", 1, 0, 1474},
      {1, true, false, true, "frame", 1, 0, 1482},
      {1, false, true, true, "frame", 1, 0, 1379},
      {3, false, false, false, "rounded", 0, 0x829682, 0},
      {3, true, true, false, "rounded", 0, 0x3232FF, 0},
      {3, true, false, true, "rounded", 0, 0xFFFFFFFF, 0},  // id 0x100000F has no scheme colour: classic
      {3, false, true, true, "rounded", 0, 0x829682, 0},
  };
  for (const auto& c : cases) {
    // Built inside the loop so that each row starts from its own style and the previous row's
    // settings are already cleared.
    Env env(c.style, 96);
    const auto layout = MakeFormBackground(SIZE{200, 100}, c.framed, c.emphasis, c.caution);
    ASSERT_NE(layout->background, nullptr);
    EXPECT_EQ(Edges(layout->background->Rect()), (std::vector<LONG>{0, 0, 200, 100}));
    EXPECT_EQ(layout->elements.size(), c.elements) << c.style << c.framed << c.emphasis << c.caution;
    const std::string kind = c.kind;
    if (kind == "line") {
      auto* line = dynamic_cast<DELineBorder*>(layout->background.get());
      ASSERT_NE(line, nullptr);
      EXPECT_EQ(line->lineColour, 0x896A6Fu);
      EXPECT_EQ(line->colour, 0u);
    } else if (kind == "frame") {
      auto* frame = dynamic_cast<DEBorder*>(layout->elements[0].get());
      ASSERT_NE(frame, nullptr);
      // A cast to DEBackground also succeeds for a type derived from it, so a line border is ruled
      // out separately before the plain background is examined.
      EXPECT_EQ(dynamic_cast<DELineBorder*>(layout->background.get()), nullptr);
      EXPECT_EQ(dynamic_cast<DEBackground*>(layout->background.get())->colour, 0u);
    } else {
      auto* rounded = dynamic_cast<DETemplateBorder*>(layout->background.get());
      ASSERT_NE(rounded, nullptr);
      const COLORREF border = c.border == 0xFFFFFFFF ? Colors::ClassicColor(0x100000F) : c.border;
      // Equal keys give the same shared picture, so comparing handles proves fill, border colour
      // and both sizes at once without reading pixels. The sizes 7.0 and 1.0 fit 96 DPI, the value
      // every row uses.
      const auto& expected = GetRoundRectPicture({ResolveColor(0x1000041), border, 7.0, 1.0});
      EXPECT_EQ(rounded->picture, expected) << c.framed << c.emphasis << c.caution;
    }
  }
}

TEST(FormStyleTest, RoundRectPicturesAreSharedAndSized) {
  const auto& a = GetRoundRectPicture({0x1, 0x2, 7.0, 1.0});
  const auto& b = GetRoundRectPicture({0x1, 0x2, 7.0, 1.0});
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->GetWidth(), 17);  // 2 * ceil(8) + 1
  // The sizes of the first key times 1.5: 10.5 + 1.5 is 12, and 2 * 12 + 1 gives 25.
  EXPECT_EQ(GetRoundRectPicture({0x1, 0x2, 10.5, 1.5})->GetHeight(), 25);
  // Taken after both keys exist and compared with a later count, not with a fixed number, because
  // other tests in the same process may have added pictures of their own.
  const size_t count = RoundRectPictureCount();
  GetRoundRectPicture({0x1, 0x2, 10.5, 1.5});
  EXPECT_EQ(RoundRectPictureCount(), count);
}

TEST(DialogLayoutsTest, OptionsAlertAndConfirmAt96And144) {
  struct Case {
    int dpi;
    std::vector<LONG> size, pageArea;
  } cases[] = {{96, {0, 0, 780, 311}, {8, 24, 770, 275}}, {144, {0, 0, 1170, 467}, {12, 36, 1155, 413}}};
  for (const auto& c : cases) {
    for (int style : {1, 3}) {
      Env env(style, c.dpi);
      const auto options = MakeOptionsDlgLayout();
      EXPECT_EQ(Edges(options->background->Rect()), c.size);
      ASSERT_EQ(options->elements.size(), 1u);
      EXPECT_EQ(Edges(options->elements[0]->Rect()), c.pageArea);
      EXPECT_EQ(dynamic_cast<DETemplateBorder*>(options->background.get()) != nullptr, style == 3);
      EXPECT_EQ(dynamic_cast<DELineBorder*>(options->background.get()) != nullptr, style == 1);

      const auto alert = MakeAlertLayout();
      EXPECT_EQ(dynamic_cast<DETemplateBorder*>(alert->background.get()) != nullptr, style == 3);
      ASSERT_EQ(alert->elements.size(), 6u);
      // The title pointer refers to the first element itself, not to a copy of it.
      EXPECT_EQ(alert->elements[0], alert->titleText);
      auto* message = dynamic_cast<DEText*>(alert->elements[2].get());
      EXPECT_EQ(message->text, "Message color");
      EXPECT_EQ(message->colour, 0xFFFFFFu);  // white under every style
      // 9 points are 12 pixels at 96 DPI and 18 at 144. Going through the same conversion as the
      // layout keeps this line right for both rows.
      EXPECT_EQ(message->x, DpiPoints::ToPixels(9));

      const auto confirm = MakeConfirmDialogLayout();
      // Unlike the other two dialogs, this one has a plain background under both styles, so the
      // check does not depend on the style.
      auto* bg = dynamic_cast<DEBackground*>(confirm->background.get());
      ASSERT_NE(bg, nullptr);
      EXPECT_EQ(dynamic_cast<DELineBorder*>(bg), nullptr);
      EXPECT_EQ(bg->colour, 0u);
      EXPECT_EQ(bg->width, DpiPoints::ToPixels(272));
      EXPECT_EQ(confirm->elements.size(), 3u);
      EXPECT_EQ(confirm->titleText, nullptr);  // its empty text is a plain element
    }
  }
}

// Counts through a pointer into the test's own variable, so the number can be read however many
// owners share the element. That variable must outlive the last paint.
struct CountingElement : DisplayElement {
  int* draws;
  explicit CountingElement(int* d) : draws(d) {}
  void Draw(nbui::draw::Canvas&) override { ++*draws; }
};

TEST(GroupFrameTest, ElementsCaptionRectanglesAndAdders) {
  Env env(1, 96);
  auto layout = MakeFormLayout(std::make_shared<DEBackground>(RECT{0, 0, 10, 10}, 0));
  // An empty caption adds the frame alone. The next call adds a frame and a caption, which takes
  // the count from 1 to 3.
  QVResourcesUtil::AddGroupFrameToLayout(layout, 10, 20, 200, 120, "");
  EXPECT_EQ(layout->elements.size(), 1u);
  QVResourcesUtil::AddGroupFrameToLayout(layout, 10, 20, 200, 120, "Show");
  ASSERT_EQ(layout->elements.size(), 3u);
  EXPECT_NE(dynamic_cast<DEBorder*>(layout->elements[1].get()), nullptr);
  auto* caption = dynamic_cast<DETextInRect*>(layout->elements[2].get());
  ASSERT_NE(caption, nullptr);
  // The span is measured from the frame's left edge: 10 + 40 is 50 and 10 + 120 is 130. The top
  // lies 7 above the frame's 20, and one line is 17 high, so 13 to 30.
  EXPECT_EQ(Edges(caption->Rect()), (std::vector<LONG>{50, 13, 130, 30}));  // default span 40..120
  EXPECT_EQ(caption->background, std::optional<COLORREF>(0x73846B));
  EXPECT_EQ(caption->flags, 0x21);

  std::vector<std::shared_ptr<DisplayElement>> got;
  // The adder can be any callable, here one that just collects. With the span 5 to 80 and two
  // lines, the edges are 10 + 5, 10 + 80 and 13 + 2 * 17 = 47.
  QVResourcesUtil::AddGroupFrame([&](const std::shared_ptr<DisplayElement>& e) { got.push_back(e); }, 10, 20, 200,
                                 120, "Two\nlines", 5, 80, 2);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(Edges(got[1]->Rect()), (std::vector<LONG>{15, 13, 90, 47}));  // 17 units taller than one line

  // Through a form adder an element already present is not added twice.
  QVForm form(0, MakeFormLayout(std::make_shared<DEBackground>(RECT{0, 0, 50, 50}, 0)));
  int draws = 0;
  auto element = std::make_shared<CountingElement>(&draws);
  QVResourcesUtil::Adder<QVForm*> toForm{&form};
  toForm(element);
  toForm(element);
  // The adder works on the same layout that the variable refers to, so its additions show in
  // layout->elements: the 3 from before plus 2.
  QVResourcesUtil::Adder<FormLayout> toLayout{layout};
  toLayout(element);
  toLayout(element);
  EXPECT_EQ(layout->elements.size(), 5u);  // a layout keeps both
  nbui::draw::Canvas canvas(RECT{0, 0, 50, 50});
  form.PaintContent(canvas);
  EXPECT_EQ(draws, 1);
}

TEST(QVFormTest, UnregisteredNameGetsAPlainBackgroundAndALogLine) {
  std::vector<std::string> lines;
  // The hook keeps a reference to the local list, so it has to be taken out again before the test
  // returns.
  nbui::draw::OffDraw::SetDebugLog(
      [&](const std::string& entry, const std::string& text) { lines.push_back(entry + ": " + text); });
  QVForm form(0, QVResources::Get().GetFormLayout("NoSuchForm"));
  nbui::draw::Canvas canvas(RECT{0, 0, 20, 20});
  form.PaintContent(canvas);  // no crash
  ASSERT_NE(form.Layout(), nullptr);
  EXPECT_NE(form.Layout()->background, nullptr);
  EXPECT_EQ(lines.size(), 1u);
  // A second paint must not report the missing name again, or a form that repaints often would
  // flood the log.
  form.PaintContent(canvas);
  EXPECT_EQ(lines.size(), 1u);
  nbui::draw::OffDraw::SetDebugLog({});
}

TEST(ButtonLooksTest, EightLooksFromTheGradientPictures) {
  Env env(1, 96);
  // A resource object of the test's own, so building the looks and shutting them down leaves the
  // shared QVResources::Get() untouched.
  QVResources res;
  BuildButtonLooks(res);
  for (const auto& look : res.buttonLooks) {
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->textOffset.y, 1);
    EXPECT_EQ(look->colour, 0xFFFFFFu);
    EXPECT_EQ(look->font, res.buttonLooks[0]->font);
    EXPECT_EQ(look->font->face, "Trebuchet MS");
    EXPECT_EQ(look->font->height, 12);  // 9 points at 96 DPI
  }
  const auto& L = res.buttonLooks;
  // Looks 2 and 3 borrow the normal and focus pictures of look 0 and differ from it in their
  // image. Looks 6 and 7 do the same with the pressed picture of look 4.
  for (size_t i : {2u, 3u}) {
    EXPECT_EQ(L[i]->normalPicture, L[0]->normalPicture);
    EXPECT_EQ(L[i]->focusPicture, L[0]->focusPicture);
    EXPECT_NE(L[i]->image, L[0]->image);
  }
  for (size_t i : {6u, 7u}) {
    EXPECT_EQ(L[i]->pressedPicture, L[4]->pressedPicture);
    EXPECT_NE(L[i]->image, L[4]->image);
  }
  auto* c = dynamic_cast<nbui::controls::RoundGradientRect*>(L[6]->image.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->edgeKind, 1);
  EXPECT_EQ(c->leftTopColour, 0x90A586u);
  EXPECT_EQ(c->leftBottomColour, 0x819578u);
  EXPECT_EQ(c->thirdColour, GraphicsUnits::ToArgb(0x73846B));
  // The gradient runs from the top colour down to the bottom colour.
  c->Make(20, 20);
  EXPECT_EQ(c->GetFillColor(5, 0), GraphicsUnits::ToArgb(InterpolateColor(3.0 / 20, 0x73846B, 0x819578)));
  EXPECT_EQ(c->GetFillColor(5, 19), GraphicsUnits::ToArgb(0x73846B));
  res.Shutdown();
}

TEST(ArrowCachesTest, SharedByKey) {
  const auto& a = nbui::pictures::TriArrowPic::GetShared(0x00FF00, 11, 0);
  // Addresses are compared, not just values: the call must return a reference to the cached entry
  // itself.
  EXPECT_EQ(&a, &nbui::pictures::TriArrowPic::GetShared(0x00FF00, 11, 0));
  // This adds another key while the reference a is still in use below, so the cache must not move
  // its entries when it grows.
  EXPECT_NE(a, nbui::pictures::TriArrowPic::GetShared(0x00FF00, 11, 2));
  EXPECT_EQ(a->GetWidth(), 11);
  // The key has no alpha, the picture's colour is opaque ARGB. Pure green looks the same in both
  // byte orders, so this checks the added alpha and not the swap of red and blue.
  EXPECT_EQ(a->colour, 0xFF00FF00u);
}

TEST(ArrowPicturesTest, SimpleTriangleCoversItsCorners) {
  nbui::pictures::SimpleTriPic down(0xFF00FF00u, 2, 3, 0.6);
  down.Make(20, 20);
  const auto v = down.GetConstView();
  // At y = 8 the slanted sides are at x = 6 and x = 14, so 10 lies between them.
  EXPECT_EQ(v.At(10, 8), 0xFF00FF00u);  // inside (16, 4), (10, 16), (4, 4)
  // Below the tip at y = 16; the next point lies left of the leftmost corner at x = 4.
  EXPECT_EQ(v.At(10, 18), 0u);
  EXPECT_EQ(v.At(2, 10), 0u);
  nbui::pictures::TriArrowPic headOnly(0xFFFF0000u, 0, 3, 0.6, 0.0, true);
  headOnly.Make(10, 20);
  EXPECT_EQ(headOnly.GetConstView().At(5, 2), 0u);  // no shaft, the head sits in the middle
}

}  // namespace
