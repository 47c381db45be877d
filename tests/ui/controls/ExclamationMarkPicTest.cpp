// The warning sign: which colour the bar of the mark and the inside of the sign take, by
// form (triangle or circle) and by the optional fill and mark colours.
#include <gtest/gtest.h>

#include <optional>

#include "ui/controls/QuestionMarkPic.h"

namespace {

constexpr COLORREF kOutline = RGB(0x10, 0x20, 0x30), kFill = RGB(0xC0, 0xB0, 0x00), kMark = RGB(0x00, 0x40, 0xF0);

uint32_t Opaque(COLORREF c) { return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

TEST(ExclamationMarkPic, OnlyTheFilledTriangleTakesTheMarkColour) {
  const struct {
    bool triangle;
    std::optional<COLORREF> fill, mark;
    COLORREF bar;
    uint32_t inside;  // a pixel of the sign's inside, clear of the mark
  } cases[] = {
      {true, kFill, kMark, kMark, Opaque(kFill)},
      {true, kFill, std::nullopt, kOutline, Opaque(kFill)},
      {true, std::nullopt, kMark, kOutline, 0},
      {false, kFill, kMark, kOutline, 0},
      {false, std::nullopt, std::nullopt, kOutline, 0},
  };
  for (const auto& c : cases) {
    nbui::controls::ExclamationMarkPic pic(kOutline, c.fill, c.mark, c.triangle);
    pic.Make(40, 40);
    ASSERT_NE(pic.pixels, nullptr);
    const auto at = [&](int x, int y) { return pic.pixels[y * 40 + x]; };
    const std::string what = std::string(c.triangle ? "triangle" : "circle") + (c.fill ? " filled" : "") +
                             (c.mark ? " with a mark colour" : "");
    EXPECT_EQ(at(20, 20), Opaque(c.bar)) << what << ": the bar";
    EXPECT_EQ(at(20, 30), Opaque(c.bar)) << what << ": the dot";
    EXPECT_EQ(at(14, 30), c.inside) << what << ": the inside";
  }
}

}  // namespace
