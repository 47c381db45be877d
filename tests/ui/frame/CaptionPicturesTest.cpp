/*
 * Checks caption colours, the pictures built from them and the glyphs those pictures draw. A
 * reload reads the theme lookup into one shared set of slots and moves a generation counter on;
 * the picture accessors then hand out shared pictures coloured from those slots, and Make followed
 * by ApplyWhole puts them on a pixel view. Slots and pictures outlive a single test, so a test
 * that depends on a theme colour has to reload with its own theme before it asks for a slot, a
 * picture or a button.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "../draw/PngFile.h"
#include "ui/draw/ClickText.h"
#include "ui/pictures/ConfigPic.h"
#include "ui/draw/GraphicsUnits.h"
#include "ui/pictures/MinimizePic.h"
#include "ui/frame/base/CaptionColors.h"
#include "ui/pictures/ClosePic.h"
#include "ui/frame/base/HoverPic.h"
#include "ui/frame/base/MaximizePic.h"
#include "ui/frame/base/PinPic.h"
#include "ui/frame/base/RestorePic.h"
#include "ui/frame/base/CaptionPictures.h"
#include "ui/draw/NullButton.h"

using nbui::frame::CaptionColorSlots;
using nbui::frame::CaptionColors;
using nbui::frame::CaptionPictures;
using nbui::frame::MakeCaptionButton;
using nbui::frame::PictureGeneration;
using nbui::draw::BitmapBits;
using nbui::draw::NullButton;
using nbui::frame::HoverPic;
using nbui::frame::MaximizePic;
using nbui::frame::PinPic;
using nbui::frame::RestorePic;
using nbui::pictures::ClosePic;
using nbui::pictures::ConfigPic;
using nbui::pictures::MinimizePic;

using plat::RECT;
using nbui::draw::BitsView;

namespace {

// A theme whose colour for an id is the id's low byte in red and a marker in blue, unless
// the test gives it one.
CaptionColors::ThemeLookup TestTheme(std::map<COLORREF, COLORREF> given = {}, COLORREF marker = 0) {
  // The map moves into the lookup, which therefore owns its colours after the call returns.
  // Without an entry the mask drops the id's high bits: 0x100002E gives 0x2E, so a slot's value
  // tells which id it was read from.
  return [given = std::move(given), marker](COLORREF id) {
    const auto it = given.find(id);
    return it != given.end() ? it->second : ((id & 0xFF) | marker << 16);
  };
}

uint32_t Pixel(const BitmapBits& b, int x, int y) { return b.GetView().At(x, y); }

}  // namespace

TEST(CaptionColors, ReloadFillsEverySlotFromItsColourId) {
  CaptionColors::Reload(TestTheme(), 3);
  const CaptionColorSlots& s = CaptionColors::Slots();
  // Pairs each slot with the low byte of its id, so two swapped slots fail by name of the id.
  // sizeGrip is left out because it is a blend and equals no single theme colour.
  const std::pair<COLORREF CaptionColorSlots::*, COLORREF> slots[] = {
      {&CaptionColorSlots::frameBackground, 0x02}, {&CaptionColorSlots::thickBase, 0x2D},
      {&CaptionColorSlots::thickLight, 0x2E},      {&CaptionColorSlots::thickDark, 0x2F},
      {&CaptionColorSlots::neutralPartner, 0x35},  {&CaptionColorSlots::neutralBase, 0x36},
      {&CaptionColorSlots::neutralLight, 0x37},    {&CaptionColorSlots::neutralDark, 0x38},
      {&CaptionColorSlots::tint1Partner, 0x39},    {&CaptionColorSlots::tint1Base, 0x3A},
      {&CaptionColorSlots::tint1Light, 0x3B},      {&CaptionColorSlots::tint1Dark, 0x3C},
      {&CaptionColorSlots::tint2Partner, 0x3D},    {&CaptionColorSlots::tint2Base, 0x3E},
      {&CaptionColorSlots::tint2Light, 0x3F},      {&CaptionColorSlots::tint2Dark, 0x40},
      {&CaptionColorSlots::buttonColour, 0x30},    {&CaptionColorSlots::activeTitle, 0x31},
      {&CaptionColorSlots::buttonDim, 0x32},       {&CaptionColorSlots::innerLineA, 0x33},
      {&CaptionColorSlots::innerLineB, 0x34},
  };
  for (const auto& [slot, id] : slots) EXPECT_EQ(s.*slot, id) << std::hex << id;
}

TEST(CaptionColors, SizeGripBlendsTowardGreyOrTheFrameBackgroundByStyle) {
  // m = 0.77 white + 0.23 black = 0xC4 grey.
  const std::map<COLORREF, COLORREF> theme{{0x100001B, 0xFFFFFF}, {0x1000018, 0x000000}, {0x1000002, 0x0000FF}};
  struct Case {
    // Styles 0 and 2 mix with the fixed grey, 3 and 6 with the frame background. For style 3, m is
    // 196 per channel: green and blue give 0.4 * 196 = 78 (0x4E), red gives 78.4 + 0.6 * 255 = 231
    // (0xE7), which sits in the low byte of a COLORREF.
    int32_t style;
    COLORREF want;
  } const cases[] = {
      {0, 0xABB0AB},  // 0.7 m + 0.3 0x708070
      {2, 0xABB0AB},
      {3, 0x4E4EE7},  // 0.4 m + 0.6 red
      {6, 0x4E4EE7},
  };
  for (const Case& c : cases) {
    CaptionColors::Reload(TestTheme(theme), c.style);
    EXPECT_EQ(CaptionColors::Slots().sizeGrip, c.want) << c.style;
  }
}

TEST(CaptionColors, EveryReloadMovesThePictureGenerationOnByOne) {
  // The counter is shared with the other tests, so only the difference can be checked. The second
  // reload brings identical colours and still counts.
  const uint64_t before = PictureGeneration();
  CaptionColors::Reload(TestTheme(), 3);
  CaptionColors::Reload(TestTheme(), 3);
  EXPECT_EQ(PictureGeneration(), before + 2);
}

TEST(CaptionPictures, HoverColourIsHalfOpaquePremultiplied) {
  struct Case {
    COLORREF thickLight;
    // The input is a COLORREF with red in the low byte, the result is ARGB with red above green
    // and blue. Red 0x64 (100) at alpha 0x80 becomes 100 * 128 / 255 = 50, or 0x32, in the red
    // byte; black keeps its alpha and so still darkens what lies under it.
    uint32_t want;
  } const cases[] = {{0xFFFFFF, 0x80808080}, {0x000064, 0x80320000}, {0x000000, 0x80000000}, {0xFF0000, 0x80000080}};
  for (const Case& c : cases) EXPECT_EQ(CaptionPictures::HoverColour(c.thickLight), c.want) << std::hex << c.thickLight;
}

TEST(CaptionPictures, EachPictureIsItsGlyphInItsSlotColour) {
  CaptionColors::Reload(TestTheme({{0x1000030, 0x0000AA}, {0x1000032, 0x0000BB}, {0x100002E, 0xFFFFFF}}), 3);
  // The theme's 0x0000AA and 0x0000BB have red in the low byte; as opaque ARGB that red moves up
  // to bits 16 to 23. The white given for 0x100002E is what makes the hover picture 0x80808080.
  const uint32_t button = 0xFFAA0000, dim = 0xFFBB0000;
  using Accessor = CaptionPictures::Picture& (*)();
  struct Case {
    const char* name;
    Accessor get;
    uint32_t colour;  // 0: the picture has none
  } const cases[] = {
      {"PinPinned", CaptionPictures::PinPinned, button}, {"PinUnpinned", CaptionPictures::PinUnpinned, button},
      {"Config", CaptionPictures::Config, button},       {"Minimize", CaptionPictures::Minimize, button},
      {"MinimizeDim", CaptionPictures::MinimizeDim, dim}, {"Maximize", CaptionPictures::Maximize, button},
      {"MaximizeDim", CaptionPictures::MaximizeDim, dim}, {"Restore", CaptionPictures::Restore, button},
      {"Close", CaptionPictures::Close, button},         {"Hover", CaptionPictures::Hover, 0x80808080},
      {"Overlay", CaptionPictures::Overlay, 0},          {"Pressed", CaptionPictures::Pressed, 0},
  };
  // Finds the concrete picture type and returns its colour. 0 stands for a NullButton, and 1,
  // which no case expects, makes the check fail for an unexpected type or for a close cross whose
  // scale is not 0.5.
  const auto colourOf = [](const CaptionPictures::Picture& p) -> uint32_t {
    if (auto q = std::dynamic_pointer_cast<PinPic>(p)) return q->colour;
    if (auto q = std::dynamic_pointer_cast<ConfigPic>(p)) return q->colour;
    if (auto q = std::dynamic_pointer_cast<MinimizePic>(p)) return q->colour;
    if (auto q = std::dynamic_pointer_cast<MaximizePic>(p)) return q->colour;
    if (auto q = std::dynamic_pointer_cast<RestorePic>(p)) return q->colour;
    if (auto q = std::dynamic_pointer_cast<ClosePic>(p)) return q->scale == 0.5 ? q->colour : 1;
    if (auto q = std::dynamic_pointer_cast<HoverPic>(p)) return q->colour;
    return std::dynamic_pointer_cast<NullButton>(p) ? 0 : 1;
  };
  for (const Case& c : cases) {
    const CaptionPictures::Picture& p = c.get();
    ASSERT_NE(p, nullptr) << c.name;
    EXPECT_EQ(colourOf(p), c.colour) << c.name;
    // Compares the addresses of the returned references, so an accessor that built an equal
    // picture in a new holder would fail too.
    EXPECT_EQ(&c.get(), &p) << c.name;  // one shared holder
  }
  EXPECT_TRUE(std::dynamic_pointer_cast<PinPic>(CaptionPictures::PinPinned())->pinned);
  EXPECT_FALSE(std::dynamic_pointer_cast<PinPic>(CaptionPictures::PinUnpinned())->pinned);
  // Both are empty pictures without a colour, yet they must stay two objects.
  EXPECT_NE(CaptionPictures::Overlay(), CaptionPictures::Pressed());
}

TEST(CaptionPictures, FramesShareOnePictureUntilAReloadAndARelayout) {
  CaptionColors::Reload(TestTheme({{0x1000030, 0x000011}}), 3);
  // Copies the shared pointer instead of binding a reference. A reference would follow the holder
  // to the rebuilt picture, and the frame could not keep its old one.
  CaptionPictures::Picture frameA = CaptionPictures::Close();
  CaptionPictures::Picture frameB = CaptionPictures::Close();
  EXPECT_EQ(frameA, frameB);
  EXPECT_EQ(CaptionPictures::Close(), frameA);  // no reload, no rebuild

  CaptionColors::Reload(TestTheme({{0x1000030, 0x000022}}), 3);
  // The first request after the reload rebuilds the picture and changes the holder. frameB's own
  // pointer keeps the earlier object alive in its earlier colour, 0x11 in red against 0x22 for
  // frameA.
  frameA = CaptionPictures::Close();  // frame A relays out, frame B not yet
  EXPECT_NE(frameA, frameB);
  EXPECT_EQ(std::dynamic_pointer_cast<ClosePic>(frameA)->colour, 0xFF220000u);
  EXPECT_EQ(std::dynamic_pointer_cast<ClosePic>(frameB)->colour, 0xFF110000u);
  EXPECT_EQ(CaptionPictures::Close(), frameA);
}

TEST(NullButton, RemembersItsSizeAndDrawsNothing) {
  NullButton b;
  b.Make(16, 10);
  EXPECT_EQ(b.GetWidth(), 16);
  EXPECT_EQ(b.GetHeight(), 10);
  // Size and pixels are independent here: layout can read 16 by 10 although no buffer exists, and
  // ApplyWhole has to report success without one.
  EXPECT_EQ(b.pixels, nullptr);
  std::vector<uint32_t> target(16 * 10, 0xFF123456);
  EXPECT_TRUE(b.ApplyWhole(BitsView(target.data(), 16, 10, RECT{0, 0, 16, 10}), 0, 0));
  for (uint32_t p : target) ASSERT_EQ(p, 0xFF123456u);
}

TEST(CaptionButton, CarriesTheSharedFacesAndTheIcon) {
  CaptionColors::Reload(TestTheme({{0x1000030, 0x00C0C0C0}}), 3);
  const CaptionPictures::Picture icon = CaptionPictures::Close();
  const auto button = MakeCaptionButton(icon, nullptr);
  // The faces are compared as pointers, so the button must hold the shared pictures themselves and
  // not copies of them.
  EXPECT_EQ(button->normalPicture, CaptionPictures::Overlay());
  EXPECT_EQ(button->hotPicture, CaptionPictures::Hover());
  EXPECT_EQ(button->pressedPicture, CaptionPictures::Pressed());
  EXPECT_EQ(button->focusPicture, nullptr);
  EXPECT_EQ(button->image, icon);
  EXPECT_EQ(button->flags, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // The text colour stays a COLORREF without alpha, unlike the opaque ARGB the glyph pictures
  // carry for the same slot.
  EXPECT_EQ(button->colour, 0x00C0C0C0u);
  EXPECT_TRUE(button->Label().empty());
  EXPECT_FALSE(button->hover);
  EXPECT_FALSE(button->pressed);
  // The button was made with a null second argument, and its click handler can still be called; it
  // answers false.
  EXPECT_FALSE(button->onClick(button.get()));
}

TEST(CaptionGlyphs, DrawTheirShapesAtTheGivenSize) {
  const uint32_t c = 0xFF204060;
  MaximizePic max16(c);
  max16.Make(16, 16);  // inset 4: side lines on 3.5 and 11.5, top bar down to 5.5
  MaximizePic max10(c);
  max10.Make(10, 10);  // 2.5 rounds away from zero: inset 3, left line on 2.5
  // The cross takes half of the shorter side: 0.5 * 10 = 5, centred on (10, 5). That puts (8, 3)
  // on an arm and leaves (7, 5) beside it.
  ClosePic close(c, 0.5);
  close.Make(20, 10);  // cross over (7.5, 2.5) - (12.5, 7.5)
  // The unpinned glyph is the pinned one turned a quarter clockwise. In a 15 pixel square (x, y)
  // goes to (14 - y, x), so the needle at (7, 12) lands on (2, 7) and the head at (5, 5) on (9,
  // 5). The samples below are matching pairs under that turn.
  PinPic pinned(c, true), unpinned(c, false);
  pinned.Make(15, 15);
  unpinned.Make(15, 15);
  HoverPic hover(0x80808080);
  hover.Make(16, 16);
  struct Case {
    const char* what;
    // Refers to the pictures above, which must already be made, since the loop reads their pixels
    // directly.
    const BitmapBits& pic;
    int x, y;
    uint32_t want;
  } const cases[] = {
      {"max16 left line", max16, 3, 8, c},     {"max16 left line", max16, 4, 8, c},
      {"max16 outside", max16, 1, 8, 0},       {"max16 inside", max16, 8, 8, 0},
      {"max16 top bar", max16, 8, 5, c},       {"max16 below bar", max16, 8, 7, 0},
      {"max10 left line", max10, 2, 5, c},     {"max10 outside", max10, 1, 5, 0},
      {"close centre", close, 10, 5, c},       {"close arm", close, 8, 3, c},
      {"close beside", close, 7, 5, 0},        {"close corner", close, 0, 0, 0},
      {"pinned head", pinned, 5, 5, c},        {"pinned slot", pinned, 9, 5, 0},
      {"pinned needle", pinned, 7, 12, c},     {"pinned beside needle", pinned, 4, 12, 0},
      {"unpinned head", unpinned, 9, 5, c},    {"unpinned slot", unpinned, 9, 9, 0},
      {"unpinned needle", unpinned, 2, 7, c},  {"unpinned above needle", unpinned, 2, 4, 0},
      {"hover centre", hover, 8, 8, 0x80808080}, {"hover edge", hover, 8, 0, 0x80808080},
      {"hover corner", hover, 0, 0, 0},
  };
  for (const Case& k : cases) EXPECT_EQ(Pixel(k.pic, k.x, k.y), k.want) << k.what << " (" << k.x << ", " << k.y << ")";
}

TEST(CaptionGlyphs, RemakingSmallerRewritesEveryPixel) {
  MaximizePic reused(0xFF00FF00), fresh(0xFF00FF00);
  // Empty and negative sizes leave no buffer, and the same object can still be made at a real size
  // afterwards.
  reused.Make(0, 0);
  EXPECT_EQ(reused.pixels, nullptr);
  reused.Make(-3, 5);
  EXPECT_EQ(reused.pixels, nullptr);
  reused.Make(16, 16);
  // Goes from 16 to 8 on one object. Anything left over from the larger glyph would show as a
  // difference from the picture made only once.
  reused.Make(8, 8);
  fresh.Make(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(Pixel(reused, x, y), Pixel(fresh, x, y)) << x << ", " << y;
}

TEST(CaptionGlyphs, CaptionButtonsGolden) {
  // A caption's five buttons at 20 pixels over the frame background, the close button hovered.
  CaptionColors::Reload(TestTheme({{0x1000002, 0x303030}, {0x1000030, 0xE0E0E0}, {0x100002E, 0x4080C0}}), 3);
  constexpr int kSide = 20;
  std::vector<uint32_t> pixels(5 * kSide * kSide);
  const BitsView view(pixels.data(), 5 * kSide, kSide, RECT{0, 0, 5 * kSide, kSide});
  // The background has to come first, because the half opaque hover picture mixes with what is
  // already in the view.
  view.FillRectColorRef(RECT{0, 0, 5 * kSide, kSide}, CaptionColors::Slots().frameBackground);
  const CaptionPictures::Picture icons[] = {CaptionPictures::PinUnpinned(), CaptionPictures::Config(),
                                            CaptionPictures::Minimize(), CaptionPictures::Maximize(),
                                            CaptionPictures::Close()};
  for (int i = 0; i < 5; ++i) {
    if (i == 4) {
      // Hover goes under the cross, so it is applied before the icon. The shared pictures have no
      // size of their own until Make, which must run before each ApplyWhole here.
      CaptionPictures::Hover()->Make(kSide, kSide);
      CaptionPictures::Hover()->ApplyWhole(view, i * kSide, 0);
    }
    icons[i]->Make(kSide, kSide);
    icons[i]->ApplyWhole(view, i * kSide, 0);
  }
  // An empty result means the picture matches; otherwise the returned text becomes the failure
  // message.
  EXPECT_EQ(CompareWithGolden("caption_buttons", CopyView(view), 1), "");
}
