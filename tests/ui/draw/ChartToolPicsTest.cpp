// The chart tool pictures: each as a golden at menu size, the Fibonacci levels' rows, the
// three-level pivots ignoring the outer colours, the check mark only on the lower right,
// and the delete cross drawn for every kind.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "tests/ui/draw/PngFile.h"
#include "ui/pictures/ChartToolPics.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::draw::BitsView;

namespace charttoolpicstest {

using nbui::draw::BitmapBits;
using nbui::draw::GraphicsUnits::rgb_color;
using nbui::pictures::DeleteToolPic;
using nbui::pictures::FibonacciLineToolPic;
using nbui::pictures::LRCToolPic;
using nbui::pictures::PivotLinesToolPic;
using nbui::pictures::PrevCloseToolPic;
using nbui::pictures::ShowSummariesToolPic;
using nbui::pictures::StudyToolPic;
using nbui::pictures::TradingToolPic;
using nbui::pictures::TrendlineToolPic;
using nbui::pictures::VolumeToolPic;
using nbui::pictures::ZoomToolPic;

// These values hold red in the lowest byte and blue in the third, so 0x0000FF is red and 0xFF0000
// is blue.
constexpr rgb_color kRed = 0x0000FF, kGreen = 0x00C000, kBlue = 0xFF0000, kWhite = 0xFFFFFF, kGrey = 0x808080;

// Makes the picture at the given size and hands back its pixels by value, row after row, so that
// two pictures can be compared as whole vectors.
std::vector<uint32_t> Pixels(BitmapBits& pic, int32_t w, int32_t h) {
  pic.Make(w, h);
  return CopyView(pic.GetView()).pixels;
}

TEST(ChartToolPics, EachPictureMatchesItsGolden) {
  struct Case {
    const char* name;
    // A factory hides the different constructor arguments behind the common base, and a picture
    // exists only while its own row of the table is being checked.
    std::function<std::unique_ptr<BitmapBits>()> make;
    // Rows that name no size use 25 x 25. Only the wide zoom picture sets its own, 40 x 20, to
    // check a picture that is not square.
    int32_t w = 25, h = 25;
  };
  const Case cases[] = {
      {"zoom", [] { return std::make_unique<ZoomToolPic>(kBlue); }},
      {"zoom_wide", [] { return std::make_unique<ZoomToolPic>(kBlue); }, 40, 20},
      {"study", [] { return std::make_unique<StudyToolPic>(kRed, false, kWhite, false); }},
      {"study_guides_checked", [] { return std::make_unique<StudyToolPic>(kRed, true, kWhite, true); }},
      {"volume_checked", [] { return std::make_unique<VolumeToolPic>(kGreen, kRed, kWhite, true); }},
      {"trendline", [] { return std::make_unique<TrendlineToolPic>(0, 0, kWhite); }},
      {"trendline_ray_dotted", [] { return std::make_unique<TrendlineToolPic>(1, 1, kWhite); }},
      {"trendline_horizontal_dashed", [] { return std::make_unique<TrendlineToolPic>(2, 5, kWhite); }},
      {"trendline_rectangle", [] { return std::make_unique<TrendlineToolPic>(0, 7, kWhite); }},
      {"fibonacci", [] { return std::make_unique<FibonacciLineToolPic>(kGreen); }},
      {"prev_close_checked", [] { return std::make_unique<PrevCloseToolPic>(kRed, kWhite, true); }},
      {"pivots_five", [] { return std::make_unique<PivotLinesToolPic>(kRed, kGreen, kWhite, kGreen, kRed, true, kWhite, false); }},
      {"lrc", [] { return std::make_unique<LRCToolPic>(kGreen); }},
      {"summaries_checked", [] { return std::make_unique<ShowSummariesToolPic>(kGrey, kWhite, kGreen, true); }},
      {"trading_entry", [] { return std::make_unique<TradingToolPic>(0, kGreen, kRed, 0, kWhite, false); }},
      {"trading_dotted", [] { return std::make_unique<TradingToolPic>(1, kGreen, kRed, 1, kWhite, false); }},
      {"trading_fills_dashed", [] { return std::make_unique<TradingToolPic>(2, kGreen, kRed, 2, kWhite, false); }},
      {"trading_two_orders", [] { return std::make_unique<TradingToolPic>(3, kGreen, kRed, 0, kWhite, true); }},
      {"delete_order", [] { return std::make_unique<DeleteToolPic>(0, kGreen, kRed); }},
      {"delete_line", [] { return std::make_unique<DeleteToolPic>(1, kWhite, kRed); }},
      {"delete_study", [] { return std::make_unique<DeleteToolPic>(2, kBlue, kRed); }},
  };
  for (const Case& c : cases) {
    std::unique_ptr<BitmapBits> pic = c.make();
    pic->Make(c.w, c.h);
    // The comparison gives an empty string on a match. Otherwise its text appears in the failure
    // message, next to the case name that also forms the golden's name after "tool_".
    EXPECT_EQ(CompareWithGolden(std::string("tool_") + c.name, CopyView(pic->GetView()), 0), "") << c.name;
  }
}

TEST(ChartToolPics, FibonacciLevelsLieAtTheirRatiosOfTheSquare) {
  // At 25 x 25: side 20 from 2.5, lines 0.8 wide at 2.5, 10.139, 14.861 and 22.5 (the
  // engine's pixel centres lie on whole coordinates: a line at 2.5 shares rows 2 and 3).
  FibonacciLineToolPic pic(kGreen);
  pic.Make(25, 25);
  const BitsView v = pic.GetView();
  // Walks down column 12, which crosses all four lines, and keeps the rows that are more than half
  // opaque. The inner lines are at 2.5 + 20 * 0.382 = 10.14 and 2.5 + 20 * 0.618 = 14.86, close to
  // the centres of rows 10 and 15, so each gives one row. The outer lines fall halfway between two
  // centres and give two rows each.
  std::vector<int32_t> rows;
  for (int32_t y = 0; y < 25; ++y)
    if (GraphicsUnits::Alpha(v.At(12, y)) > 0x80) rows.push_back(y);
  EXPECT_EQ(rows, (std::vector<int32_t>{2, 3, 10, 15, 22, 23}));
  EXPECT_EQ(v.At(1, 10), 0u);  // left of the square
  // The square starts at 2.5, so column 3 is the first one wholly past its left side and must
  // already carry the line.
  EXPECT_NE(v.At(3, 10), 0u);
  EXPECT_EQ(v.At(24, 15), 0u);  // right of it
}

TEST(ChartToolPics, ThreePivotLevelsIgnoreTheOuterColoursAndChecksSitLowerRight) {
  // The two pictures differ only in their first and fifth colours, the outer levels. The sixth
  // argument is false here and true for the five-level golden above, so those two colours must
  // leave no trace in the pixels.
  PivotLinesToolPic a(kRed, kGreen, kWhite, kGreen, kRed, false, kWhite, false);
  PivotLinesToolPic b(kBlue, kGreen, kWhite, kGreen, kBlue, false, kWhite, false);
  EXPECT_EQ(Pixels(a, 25, 25), Pixels(b, 25, 25));
  // Checked and unchecked differ only right of and below the middle.
  StudyToolPic off(kRed, true, kWhite, false), on(kRed, true, kWhite, true);
  const std::vector<uint32_t> p = Pixels(off, 30, 30), q = Pixels(on, 30, 30);
  // Without this flag two identical pictures would pass the loop, as the position checks run only
  // for pixels that differ.
  bool differs = false;
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 30; ++x) {
      const size_t i = static_cast<size_t>(y * 30 + x);
      if (p[i] == q[i]) continue;
      differs = true;
      // The limit is a third of the side, 10 of 30, so the mark may begin somewhat before the
      // exact middle at 15, while a changed pixel in the left or top third fails. The other
      // coordinate is printed to help find it.
      EXPECT_GE(x, 10) << y;
      EXPECT_GE(y, 10) << x;
    }
  EXPECT_TRUE(differs);
  // A delete picture of an unknown kind is the cross alone: what the known kinds add it to.
  DeleteToolPic unknown(9, kGreen, kRed), order(0, kGreen, kRed);
  const std::vector<uint32_t> cross = Pixels(unknown, 25, 25), full = Pixels(order, 25, 25);
  // Counts the pixels the cross touches, since an empty picture for the unknown kind would
  // otherwise pass the comparison without checking anything.
  int crossPixels = 0;
  for (size_t i = 0; i < cross.size(); ++i)
    if (cross[i] != 0) {
      ++crossPixels;
      // A pixel of the cross must have the same value in the order picture, so nothing of the
      // order's own drawing shows through it or lies over it. Where the cross is transparent the
      // two may differ.
      EXPECT_EQ(cross[i], full[i]) << i;
    }
  EXPECT_GT(crossPixels, 0);
}

}  // namespace charttoolpicstest
