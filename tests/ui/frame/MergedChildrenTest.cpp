// The merged window's child list: its text form, the rectangle pieces and its equality.
#include <gtest/gtest.h>

#include "ui/frame/MergedChildren.h"

namespace {

TEST(MergedChildList, TextFormRoundTripsAndReadsTheEmptyForms) {
  EXPECT_TRUE(MergedChildListFromText("").empty());
  EXPECT_TRUE(MergedChildListFromText("--EMPTY").empty());
  EXPECT_EQ(MergedChildListToText({}), "");

  MergedChildList list = DefaultMergedChildren();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].state.identity, "Quotes");
  EXPECT_EQ(list[1].state.identity, "Order Entry 2");
  // Settings texts holding the separators and the escape survive a write and a read.
  list[0].state.settings[20] = "V1:a_b/c\\d";
  list[1].rect = RECT{-5, 0, 1920, 1080};
  const std::string text = MergedChildListToText(list);
  EXPECT_EQ(MergedChildListFromText(text), list) << text;
}

TEST(MergedChildList, RectanglePiecesAndMalformedRectangles) {
  const struct {
    const char* text;
    size_t count;
    RECT rect;
  } cases[] = {
      {"1,2,3,4,5", 4, {1, 2, 3, 4}}, {"1,2,3,", 3, {0, 0, 0, 0}}, {"1,,3,4", 4, {0, 0, 0, 0}},
      {"-7,8,9,10", 4, {-7, 8, 9, 10}}, {"a,b,c,d", 4, {0, 0, 0, 0}}, {"", 0, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    std::string pieces[4];
    EXPECT_EQ(SplitRectCsv(c.text, pieces), c.count) << c.text;
    const MergedChildList list = MergedChildListFromText(std::string("Quotes_") + c.text);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].state.identity, "Quotes");
    EXPECT_TRUE(list[0].rect.left == c.rect.left && list[0].rect.top == c.rect.top &&
                list[0].rect.right == c.rect.right && list[0].rect.bottom == c.rect.bottom)
        << c.text;
  }
  // A multi-byte character stays inside its piece.
  std::string pieces[4];
  EXPECT_EQ(SplitRectCsv("\xC3\xA9,2", pieces), 2u);
  EXPECT_EQ(pieces[0], "\xC3\xA9");
}

TEST(MergedChildList, AChildMovedInsideTheWindowIsAChange) {
  MergedChildList a = DefaultMergedChildren();
  MergedChildList b = a;
  EXPECT_EQ(a, b);
  b[0].rect.left += 20;
  EXPECT_NE(a, b);
}

}  // namespace
