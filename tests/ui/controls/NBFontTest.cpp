// Font specs, the pending and committed fonts, and choosing through the layer's font dialog.
#include "ui/controls/NBFont.h"

#include <gtest/gtest.h>

#include "platform/gui/DC.h"
#include "tests/platform/gui/GuiTestApp.h"

using plat::CDC;
using plat::LOGFONTW;

using nbui::controls::FontSpec;
using nbui::controls::FontSpecLogFont;
using nbui::controls::FormatFontSpec;
using nbui::controls::NBFont;
using nbui::controls::ParseFontSpec;

namespace {

// Font text is parsed into a FontSpec, the spec becomes a LOGFONTW at a given dpi, and an NBFont
// carries a committed spec beside a pending one. SetSpec and Choose write the pending side only;
// CommitPending then makes it current or drops it. A handler function stands in for the font
// dialog and edits the request it is given. That handler and the screen resolution are shared
// state outside the fixture, so SetUp and TearDown set and reset them around the NBFont tests.
TEST(FontSpec, ParsingStopsAtTheFirstMissingOrEmptyField) {
  struct Row {
    const char* text;
    const char* face;
    int size;
    bool bold, italic, underline;
    COLORREF colour;
  } rows[] = {
      {"Tahoma", "Tahoma", 9, false, false, false, 0},
      {",12,B,N,N,0", "Arial", 9, false, false, false, 0},
      {"Arial,12,B,N,N,16777215", "Arial", 12, true, false, false, 16777215},
      {"Arial,11,B,I,N,9221260", "Arial", 11, true, true, false, 9221260},
      {"Verdana, -3,Bold,x,U", "Verdana", -3, true, false, true, 0},
      {"Arial,10,,I,U,5", "Arial", 10, false, false, false, 0},
      {"Arial,7x,N,N,N,12abc", "Arial", 7, false, false, false, 12},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    // A field that is empty ends the parse, and what follows keeps its default. ",12,B,N,N,0" has
    // no face, so even the 12 is ignored and Arial 9 remains; "Arial,10,,I,U,5" keeps the 10 but
    // loses italic, underline and colour. Numbers are read up to the first character that doesn't
    // belong, so "7x" gives 7.
    const FontSpec s = ParseFontSpec(row.text);
    EXPECT_EQ(s.face, row.face);
    EXPECT_EQ(s.pointSize, row.size);
    EXPECT_EQ(s.bold, row.bold);
    EXPECT_EQ(s.italic, row.italic);
    EXPECT_EQ(s.underline, row.underline);
    EXPECT_EQ(s.colour, row.colour);
  }
  EXPECT_EQ(FormatFontSpec(FontSpec{"Verdana", 10, true, false, true, 255}), "Verdana,10,B,N,U,255");
}

TEST(FontSpec, SizesBelowNinePointsAreDrawnTenPercentLarger) {
  const int dpi = 720;  // one pixel per tenth of a point
  // At 720 dpi one point is 10 pixels, so 8 points give 80, and ten percent more makes 88. The
  // height is negative because LOGFONTW then takes it as character height, not cell height.
  EXPECT_EQ(FontSpecLogFont(ParseFontSpec("Arial,8,N,N,N,0"), false, dpi).lfHeight, -88);
  EXPECT_EQ(FontSpecLogFont(ParseFontSpec("Arial,9,N,N,N,0"), false, dpi).lfHeight, -90);
  EXPECT_EQ(FontSpecLogFont(ParseFontSpec("Arial,8,N,N,N,0"), true, dpi).lfHeight, -80);  // the dialog: nominal
  const LOGFONTW lf = FontSpecLogFont(ParseFontSpec("Tahoma,12,B,I,U,0"), false, dpi);
  EXPECT_EQ(lf.lfWeight, 700);
  EXPECT_EQ(lf.lfItalic, 1);
  EXPECT_EQ(lf.lfUnderline, 1);
  EXPECT_EQ(std::wstring(lf.lfFaceName), L"Tahoma");
}

struct NBFontTest : ::testing::Test {
  void SetUp() override {
    EnsureGuiTestApp();
    CDC::SetScreenLogPixels(96);
  }
  void TearDown() override {
    // The handlers capture locals of a test by reference, so none may stay installed after that
    // test ends.
    plat::SetFontDialogHandler(nullptr);
    CDC::SetScreenLogPixels(0);
  }
};

TEST_F(NBFontTest, PendingSpecWaitsForCommitAndCancelDropsIt) {
  NBFont f("BookFont", "Arial,11,N,N,N,0");
  EXPECT_TRUE(f.SetSpec("Tahoma,14,B,N,N,255"));
  EXPECT_EQ(f.GetSpec(), "Arial,11,N,N,N,0");
  EXPECT_TRUE(f.pending);
  EXPECT_EQ(f.pendingColor, 255u);
  f.CommitPending(false);
  EXPECT_FALSE(f.pending);
  EXPECT_EQ(f.GetSpec(), "Arial,11,N,N,N,0");
  f.SetSpec("Tahoma,14,B,N,N,255");
  f.CommitPending(true);
  EXPECT_EQ(f.GetSpec(), "Tahoma,14,B,N,N,255");
  EXPECT_EQ(f.color, 255u);
  LOGFONTW lf{};
  f.Font().GetLogFont(&lf);
  EXPECT_EQ(std::wstring(lf.lfFaceName), L"Tahoma");
  EXPECT_EQ(lf.lfWeight, 700);
  f.CommitPending(true);  // nothing pending: nothing happens
  EXPECT_EQ(f.GetSpec(), "Tahoma,14,B,N,N,255");
}

TEST_F(NBFontTest, ChoosingStartsFromThePendingSpecAndACancelChangesNothing) {
  NBFont f("IBConfigDataFont", "Arial,12,B,N,N,16777215");
  f.SetSpec("Courier New,10,N,I,N,65280");
  plat::FontDialogRequest seen;
  plat::SetFontDialogHandler([&](plat::FontDialogRequest& r) {
    seen = r;
    // At 96 dpi 16 points come to 21.33 pixels, stored as -21. Reading that back gives 15.75
    // points, which has to round to the 16 seen in pendingSpec. Weight 600 must likewise read as
    // B, although it is not the 700 that a bold spec produces.
    r.font.lfHeight = -MulDiv(16, CDC::ScreenLogPixels(), 72);
    r.font.lfWeight = 600;
    r.color = 0x0000FF;
    r.accepted = true;
  });
  EXPECT_TRUE(f.Choose(true, "Data font"));
  EXPECT_EQ(std::wstring(seen.font.lfFaceName), L"Courier New");
  EXPECT_EQ(seen.font.lfHeight, -MulDiv(10, CDC::ScreenLogPixels(), 72));
  EXPECT_EQ(seen.color, 65280u);
  EXPECT_EQ(seen.caption, "  Font Selection");
  EXPECT_EQ(seen.faceLabel, "Data font");
  EXPECT_TRUE(seen.withColor);
  EXPECT_EQ(f.pendingSpec, "Courier New,16,B,I,N,255");
  EXPECT_EQ(f.GetSpec(), "Arial,12,B,N,N,16777215");

  plat::SetFontDialogHandler([&](plat::FontDialogRequest& r) {
    seen = r;
    r.accepted = false;
  });
  EXPECT_FALSE(f.Choose(false, "Data font"));
  EXPECT_FALSE(seen.withColor);
  EXPECT_EQ(f.pendingSpec, "Courier New,16,B,I,N,255");
}

}  // namespace
