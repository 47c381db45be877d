/*
 * Builds the fixed backdrops of the settings pages and of several dialogs: backgrounds, frames,
 * captions and pictures. Positions are written in units of 1/96 inch and turned into pixels while
 * a layout is built, so a finished layout keeps the scale it was made with. The two Declare
 * functions hand named layouts to a QVResources, mostly through the helper Page, which creates and
 * registers a layout and returns it for further elements. The Make functions return their layout
 * to the caller instead of registering it.
 */
#include "ui/controls/BuiltInLayouts.h"

#include <string>
#include <vector>

#include "runtime/DpiPoints.h"
#include "ui/controls/ButtonLooks.h"
#include "ui/controls/Colors.h"
#include "ui/controls/FormStyle.h"
#include "ui/controls/GroupFrames.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/RoundRectCache.h"
#include "ui/draw/DEBackground.h"
#include "ui/draw/DEBitmap.h"
#include "ui/draw/DEODBitmap.h"
#include "ui/pictures/NimbrelLogoPic.h"
#include "ui/draw/DEText.h"
#include "ui/draw/UIStyle.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using plat::CFont;
using plat::POINT;
using plat::RECT;
using plat::SIZE;

using nbui::draw::DEBackground;
using nbui::draw::DEBitmap;
using nbui::draw::DEBorder;
using nbui::draw::DEODBitmap;
using nbui::draw::DERepeatBitmap;
using nbui::draw::DETemplateBorder;
using nbui::draw::DEText;
using nbui::draw::DETextInRect;
using nbui::draw::DisplayElement;
using nbui::draw::GetUIStyle;
namespace DpiPoints = nbrt::DpiPoints;
using nbrt::DpiRect;
using nbrt::DpiSize;
using nbrt::DrawTextFormat;
using nbrt::GetScreenDpi;

namespace nbui::controls {

namespace {

using namespace PageGeometry;

using Colors::kPageColour;
// A COLORREF holds red in its lowest byte and blue in the third, so 0x0000FF is red and 0x00FFFF
// is yellow. White reads the same in either order.
constexpr COLORREF kWhite = 0xFFFFFF;

// DrawText formats of the alignments the declarations use.
const UINT kCentred = DrawTextFormat(1, 1);
const UINT kRightMiddle = DrawTextFormat(2, 1);
const UINT kLeftMiddle = DrawTextFormat(0, 1);
const UINT kLeftBottom = DrawTextFormat(0, 2);
const UINT kLeftTopMultiLine = DrawTextFormat(0, 4);

// The step from units to pixels for single numbers. Values that have passed through here must not
// go into Rect, Point or Font, which scale again.
int32_t Px(double units) { return DpiPoints::ToPixels(units); }
// Takes four edges, not a corner and a size: Rect(12, 8, 150, 29) is 138 units wide and 21 high.
RECT Rect(double l, double t, double r, double b) { return DpiRect::ToPixels(l, t, r, b); }
POINT Point(double x, double y) { return POINT{Px(x), Px(y)}; }

struct Font {
  const char* face;
  double height;  // 1/96 inch
  bool bold = false;
  bool italic = false;
};

// Font heights are scaled here, so Font values carry plain units.
const nbui::draw::TextFont* DrawFont(const Font& f) { return GetDrawFont(f.face, Px(f.height), f.bold, f.italic); }

// Makes a flat page in the page colour and registers it under the name. The pointer returned is
// the same object that SetFormLayout received, so callers add their elements after the
// registration.
std::shared_ptr<FormLayout> Page(QVResources& res, const char* name, double width, double height) {
  const SIZE size = DpiSize::ToPixels(width, height);
  auto layout = std::make_shared<FormLayout>(std::make_shared<DEBackground>(RECT{0, 0, size.cx, size.cy}, kPageColour));
  res.SetFormLayout(name, layout);
  return layout;
}

// With strip set, the page colour is passed along as the colour behind the caption, which lets a
// title sit on a frame line. "Change Password" spans 8 to 29 and so lies across its frame's top
// edge at 18. Without strip no background colour is given.
std::shared_ptr<DETextInRect> Text(const char* caption, RECT rect, const Font& font, UINT format, bool strip,
                                   COLORREF colour = kWhite) {
  return std::make_shared<DETextInRect>(caption, rect, DrawFont(font), colour, static_cast<int32_t>(format),
                                        strip ? std::optional<COLORREF>(kPageColour) : std::nullopt);
}

// For text that needs a starting point but no box: nothing here aligns, wraps or clips it to a
// rectangle.
std::shared_ptr<DEText> PointText(const char* caption, POINT at, const Font& font, COLORREF colour = kWhite) {
  return std::make_shared<DEText>(caption, at, DrawFont(font), colour);
}

// One titled group frame in page units. The caption span counts from the frame's own left edge:
// the "Link" frame starts at 375 and still gives 20 to 70.
struct GroupFrameRow {
  double left, top, right, bottom;
  const char* caption;
  double captionLeft = -1, captionRight = -1;  // -1: the builder's default span
};

void AddFrames(const std::shared_ptr<FormLayout>& layout, std::initializer_list<GroupFrameRow> rows) {
  for (const auto& g : rows) {
    // The left value alone decides, so a row must give both caption values or neither; a left
    // without a right would pass a scaled -1 as the right end.
    if (g.captionLeft < 0)
      QVResourcesUtil::AddGroupFrameToLayout(layout, Px(g.left), Px(g.top), Px(g.right), Px(g.bottom), g.caption);
    else
      QVResourcesUtil::AddGroupFrameToLayout(layout, Px(g.left), Px(g.top), Px(g.right), Px(g.bottom), g.caption,
                                             Px(g.captionLeft), Px(g.captionRight));
  }
}

// Bitmap ids of the frame pieces, by position as DEBorder::PieceIds orders them. kOpenPageFrame
// equals kPageFrame except for its eleventh entry, which is 0.
const DEBorder::PieceIds kPageFrame{1414, 0, 1429, 0, 0, 1413, 0, 1411, 1412, 1408, 1423, 1424};
const DEBorder::PieceIds kOpenPageFrame{1414, 0, 1429, 0, 0, 1413, 0, 1411, 1412, 1408, 0, 1424};
const DEBorder::PieceIds kDefaultFrame{1379, 0, 1383, 1382, 0, 1378, 1381, 1376, 0, 1373, 1380, 0};

std::shared_ptr<DEBorder> Frame(const DEBorder::PieceIds& ids, double l, double t, double r, double b) {
  return DEBorder::DEBorderPieces(Rect(l, t, r, b), ids);
}

// The nested sizes derive from the page geometry, so a change there moves the sub-pages along.
// Element positions are plain numbers and do not follow: the "Symbol Tick Filter" frame, for one,
// reaches down to 198 of the 208 units of kWindowHeight.
constexpr double kNestedWidth = kPageWidth - 17;                // 729
constexpr double kNestedHeight = kPageHeight - kTabRowHeight;   // 203
constexpr double kWindowHeight = kNestedHeight + 5;             // 208
constexpr double kHtmlLayoutHeight = kNestedHeight + 15;        // 218

// Kept apart from the rest because this line stands to the right of the bold "WARNING:", while the
// following lines start at the left edge below it.
const char* const kLegalFirstLine = "This program is protected by copyright law";
const char* const kLegalRest =
    "and international treaties. Unauthorized reproduction or\n"
    "distribution of this program, or any portion of it, may\n"
    "result in severe civil and criminal penalties, and will be\n"
    "prosecuted to the maximum extent possible under the law.";

}  // namespace

void DeclareFirstLayoutGroup(QVResources& res) {
  BuildButtonLooks(res);

  {
    // The rounding and the line are scaled by hand as 7/96 and 1/96 inch: at 144 dpi that gives
    // 10.5 and 1.5 pixels.
    const double dpi = GetScreenDpi();
    const auto& picture = GetRoundRectPicture(
        {Colors::ClassicColor(0x1000002), Colors::ClassicColor(0x100002D), dpi * 7 / 96, dpi * 1 / 96});
    // Does not go through Page, because its base is a rounded template border rather than a flat
    // background in the page colour.
    res.SetFormLayout("QVLoginDlg",
                      MakeFormLayout(std::make_shared<DETemplateBorder>(DpiSize::ToPixels(572, 307), picture, 0)));
  }

  {
    auto l = Page(res, "QVFormPasswordChange2", kPageWidth, kPageHeight);
    const Font title{"Arial", 15, true, true}, label{"Arial", 15, true};
    // Both frames start at 18 and their titles span 8 to 29, so the frame line runs behind the
    // middle of each title, where the strip covers it.
    l->Add(Frame(kDefaultFrame, 0, 18, 310, 238));
    l->Add(Text("Change Password", Rect(12, 8, 150, 29), title, kCentred, true));
    l->Add(Frame(kDefaultFrame, 320, 18, 740, 238));
    l->Add(Text("Replicate Settings to another Account", Rect(350, 8, 632, 29), title, kCentred, true));
    l->Add(Text("Trader Id:", Rect(330, 57, 420, 71), label, kRightMiddle, false));
    l->Add(Text("Password:", Rect(330, 95, 420, 109), label, kRightMiddle, false));
    // The line breaks are part of the caption, so the text is laid out for this box of 162 units;
    // another font size needs new breaks.
    l->Add(Text("Here you can copy your\nAccount settings to\nanother Account.\nJust type in the\nTrader Id and "
                "Password\nfor the Account you'd\nlike to be identical to\nyour current Account\nand click Change.",
                Rect(580, 50, 742, 220), Font{"Arial", 13}, kLeftTopMultiLine, false));
  }
  // A page with no elements is still registered, so that its name yields a background of the right
  // size.
  Page(res, "QVFormKeyboardMapping2", kPageWidth, kPageHeight);
  Page(res, "QVFormAdmin", kPageWidth, kPageHeight)->Add(Frame(kOpenPageFrame, 0, 24, 742, 238));
  // These sub-pages share one size and carry no elements of their own, so a further plain one
  // needs just its name in the list.
  for (const char* name :
       {"FormMouseStyleKeyboardMapping", "QVFormAdminAbout", "QVFormAdminWindows", "QVFormAdminQuotes",
        "QVFormAdminTest", "QVFormAdminServers2", "QVFormAdminTables", "QVFormAdminTrace", "QVFormAdminRights",
        "QVFormAdminFeatures", "QVFormAdminRisk", "QVFormAdminRiskLog", "QVFormAdminMessages", "QVFormAdminTrading",
        "QVFormAdminTrading2", "QVFormAdminServers"})
    Page(res, name, kNestedWidth, kNestedHeight);

  {
    auto l = Page(res, "QVFormPersonalAlerts", kPageWidth, kPageHeight);
    // The caption is empty: what is settled here is the title's place, font and colour.
    l->SetTitleText("", Point(310, 223), GetFont("Arial", Px(12), false, false, false), kWhite);
    const Font label{"Arial", 12, true};
    // The labels are right-aligned so that their colons line up at 70, except for "Sound:", which
    // ends at 50.
    l->Add(Text("Symbol:", Rect(5, 5, 70, 23), label, kRightMiddle, false));
    l->Add(Text("Price:", Rect(5, 29, 70, 44), label, kRightMiddle, false));
    l->Add(Text("Color:", Rect(5, 91, 70, 121), label, kRightMiddle, false));
    l->Add(Text("Sound:", Rect(5, 121, 50, 146), label, kRightMiddle, false));
    l->Add(Text("Expiration:", Rect(5, 146, 70, 165), label, kRightMiddle, false));
    // Mend: between the date box (down to 186) and the note box (from 200), clear of both; at
    // 190-209 the label would lie over the note box.
    l->Add(Text("Note:", Rect(5, 186, 70, 200), label, kRightMiddle, false));
  }
  {
    auto l = Page(res, "QVFormAbout", kPageWidth, kPageHeight);
    const Font heading{"Arial", 15, true}, notice{"Microsoft Sans Serif", 11};
    l->Add(PointText("Properties", Point(307, 6), heading));
    l->Add(PointText("Services", Point(307, 107), heading));
    // Mend: "WARNING:" in bold needs a little more than 75 units; in 75 it is cut. The notice
    // starts after it.
    l->Add(Text("WARNING:", Rect(0, 151, 82, 167), heading, kLeftBottom, false, 0xC8FFFF));
    l->Add(Text(kLegalFirstLine, Rect(83, 151, 300, 165), notice, kLeftBottom, false));
    l->Add(Text(kLegalRest, Rect(0, 167, 300, 250), notice, kLeftTopMultiLine, false));
    // The product logo, two lines with the second word, on the page's green.
    const POINT at = Point(56, 30);
    const SIZE size = DpiSize::ToPixels(175, 57);
    // The right and bottom edges are the scaled corner plus the scaled size. Scaling the far edges
    // instead could round differently and make the picture a pixel wider or narrower, depending on
    // where it stands.
    l->Add(std::make_shared<DEODBitmap>(
        RECT{at.x, at.y, at.x + size.cx, at.y + size.cy},
        std::make_shared<nbui::pictures::NimbrelLogoPic>(true, true, false, GraphicsUnits::ToArgb(0x73846B),
                                                          GraphicsUnits::ToArgb(0x4B1820), GraphicsUnits::ToArgb(0x2DD7E7),
                                                          GraphicsUnits::ToArgb(0xA8937F))));
  }
  Page(res, "QVFormReserve2", kPageWidth, kPageHeight);
  Page(res, "QVFormWindows", kPageWidth, kPageHeight);
  // Pages of the windows tab use kWindowHeight, 5 units more than the nested pages registered
  // above.
  Page(res, "QVFormWindowsDebugBase", kNestedWidth, kWindowHeight);
  // The two frames stand side by side with a gap of 5 units, the first ending at 370 and the
  // second starting at 375.
  AddFrames(Page(res, "QVFormWindowsBase", kNestedWidth, kWindowHeight),
            {{0, 10, 370, 57, "Rename", 20, 90}, {375, 10, 570, 57, "Link", 20, 70}});

  const Font sans16{"Microsoft Sans Serif", 16}, sans12{"Microsoft Sans Serif", 12};
  {
    auto l = Page(res, "QVFormWindowsHotButtonsButtons", kNestedWidth, kWindowHeight);
    // Both labels span 36 to 60 and are centred in that height, which keeps them on one line
    // although they are added separately.
    l->Add(Text("Button:", Rect(95, 36, 150, 60), sans16, kRightMiddle, true));
    l->Add(Text("Font:", Rect(0, 36, 40, 60), sans16, kRightMiddle, true));
  }
  Page(res, "QVFormWindowsColumns", kNestedWidth, kWindowHeight);
  {
    auto l = Page(res, "QVFormWindowsChainColumns", kNestedWidth, kWindowHeight);
    // Each title box is as wide as the column it heads, 168 units, and centres its text there; the
    // gap from 168 to 232 lies between the columns.
    l->Add(Text("Columns", Rect(0, 0, 168, 20), sans16, kCentred, true));
    l->Add(Text("Available", Rect(232, 0, 400, 20), sans16, kCentred, true));
    // Mend: 54 wide, not 48: "Rename:" needs 50 and was cut short.
    l->Add(Text("Rename:", Rect(0, 146, 54, 170), sans12, kRightMiddle, true));
    // Mend: 0 to 20, in the titles' row, not 5 to 29: its letters (11 to 23) ran over the
    // top of the standard layouts box below them (from 20).
    l->Add(Text("Select a Standard Layout", Rect(458, 0, 638, 20), sans12, kLeftMiddle, true));
  }
  // The first two rows leave the caption span at -1 and take the builder's default; "Summaries"
  // gives its own, 30 to 130.
  AddFrames(Page(res, "QVFormWindowsPositions2", kNestedWidth, kWindowHeight),
            {{10, 10, 230, 110, "Show"}, {10, 130, 230, 170, "Linking"}, {270, 10, 500, 100, "Summaries", 30, 130}});
  AddFrames(Page(res, "QVFormWindowsTickerAlert2Markets", kNestedWidth, kWindowHeight),
            {{10, 10, 180, 140, "Include Markets", 20, 140}});
  // HTML layouts get 218 units, 10 more than the other window pages. The Fill variant takes the
  // full page height and 3 units more than the page width.
  Page(res, "QVFormWindowsHTMLLayout", kNestedWidth, kHtmlLayoutHeight);
  Page(res, "QVFormWindowsHTMLLayoutFill", kPageWidth + 3, kPageHeight);
  AddFrames(Page(res, "QVFormWindowsTimeAndSales", kNestedWidth, kWindowHeight),
            {{10, 10, 235, 195, "Markets", 10, 75}});
  for (const char* name : {"QVFormWindowsBlockTrades", "QVFormWindowsBlockTradesColors",
                           "QVFormWindowsBlockTradesDesign", "QVFormWindowsCOEDefs", "QVFormWindowsVexscanKeyboard"})
    Page(res, name, kNestedWidth, kWindowHeight);
  // The label in the row above the list chooser (from 14 units down), not beside its top.
  Page(res, "QVFormWindowsWatchlist", kNestedWidth, kWindowHeight)
      ->Add(Text("Symbol List:", Rect(10, 0, 120, 20), sans12, kLeftMiddle, true));
  // Frames 10 down: their captions rise 7 above the top edge and stay on the page.
  AddFrames(Page(res, "QVFormWindowsWatchlistOptions", kNestedWidth, kWindowHeight),
            {{5, 10, 220, 150, "Row Highlights", 30, 150},
             {230, 10, 440, 120, "Column Colors", 30, 150},
             {5, 159, 220, 200, "Sum Row", 30, 140}});
  // The label box is 30 units high and its text is centred in it, so the text's middle lies at 25.
  Page(res, "QVFormWindowsOptionChain", kNestedWidth, kWindowHeight)
      ->Add(Text("Symbol List:", Rect(10, 10, 120, 40), sans12, kLeftMiddle, true));
  AddFrames(Page(res, "QVFormWindowsOptionChainOptions", kNestedWidth, kWindowHeight),
            {{5, 5, 220, 150, "Row Highlights", 30, 150}, {230, 5, 440, 150, "Column Colors", 30, 150}});
  Page(res, "QVFormWindowsAccount", kNestedWidth, kWindowHeight);
  AddFrames(Page(res, "QVFormWindowsOrder", kNestedWidth, kWindowHeight),
            {{5, 20, 220, 122, "Show"}, {5, 150, 220, 195, "Linking"}, {250, 20, 588, 195, "Colors"}});
  {
    auto l = Page(res, "QVFormWindowsMessages2", kNestedWidth, kWindowHeight);
    AddFrames(l, {{5, 10, 220, 180, "Show Rows", 20, 120}});
    // The first three labels follow each other every 24 units (22, 46, 70), each 20 high. "Ticks:"
    // starts at 108 and so stands apart from them as a group of its own.
    l->Add(Text("User Messages:", Rect(10, 22, 120, 42), sans12, kRightMiddle, true));
    l->Add(Text("Admin Messages:", Rect(10, 46, 120, 66), sans12, kRightMiddle, true));
    l->Add(Text("Trading Messages:", Rect(10, 70, 120, 90), sans12, kRightMiddle, true));
    l->Add(Text("Ticks:", Rect(10, 108, 120, 128), sans12, kRightMiddle, true));
  }
  {
    auto l = Page(res, "QVFormWindowsMessages2Ticks", kNestedWidth, kWindowHeight);
    // Two frames of different height side by side, 5 units apart. The label rectangles below are
    // in page units, not relative to a frame: "Symbol:" at 350 lies in the second frame, which
    // starts at 275.
    AddFrames(l, {{5, 10, 270, 100, "Master Tick Filter", 20, 175}, {275, 10, 605, 198, "Symbol Tick Filter", 20, 175}});
    const Font label{"Arial", 12, true};
    l->Add(Text("Symbol:", Rect(350, 26, 416, 38), label, kLeftMiddle, false));
    l->Add(Text("Filter Level:", Rect(282, 68, 416, 80), label, kLeftMiddle, false));
  }
  {
    auto l = Page(res, "QVFormWindowsNews2", kNestedWidth, kWindowHeight);
    // As wide as "Headlines to Request:" needs, left of the choosers (from 72 units).
    l->Add(Text("Days:", Rect(0, 20, 140, 44), sans12, kRightMiddle, true));
    l->Add(Text("Headlines to Request:", Rect(0, 48, 140, 72), sans12, kRightMiddle, true));
  }
  for (const char* name : {"QVFormWindowsOrderEntryCommand", "QVFormWindowsOrderEntryLayout",
                           "QVFormWindowsOrderEntryLogin", "QVFormWindowsOrderEntryAfterOrder",
                           "QVFormWindowsOrderEntryMarkets", "QVFormWindowsOrderEntryMouse",
                           "QVFormWindowsOrderEntryQuotes", "QVFormWindowsOrderEntryRoutes"})
    Page(res, name, kNestedWidth, kWindowHeight);
}

namespace {

// A column separator of the smart orders page: two end bitmaps and a tiled shaft.
void AddColumnSeparator(FormLayout& l, double x) {
  // The upper end piece sits at 38 and the shaft runs from 43 down to 229, where the lower one
  // starts. The shaft is inset by 3 and is 5 units wide: for x = 120 it covers 123 to 128.
  l.Add(std::make_shared<DEBitmap>(Point(x, 38), 1410));
  l.Add(std::make_shared<DEBitmap>(Point(x, 229), 1409));
  l.Add(std::make_shared<DERepeatBitmap>(Rect(x + 3, 43, x + 8, 229), 1378));
}

// The end pieces stand at x0 and x1, with the shaft between them from shaftLeft to x1. The shaft's
// start is passed in because it differs: 5 units after x0 in the "Allowance" row, 3 in the
// "Remainder" row.
void AddRowSeparator(FormLayout& l, double x0, double x1, double shaftLeft) {
  l.Add(std::make_shared<DEBitmap>(Point(x0, 125), 1427));
  l.Add(std::make_shared<DEBitmap>(Point(x1, 125), 1428));
  l.Add(std::make_shared<DERepeatBitmap>(Rect(shaftLeft, 128, x1, 133), 1383));
}

}  // namespace

void DeclareSecondLayoutGroup(QVResources& res) {
  Page(res, "OptionsLevel1Layout", kNestedWidth, kWindowHeight);
  Page(res, "Level1Layout", kNestedWidth, kWindowHeight);
  Page(res, "QVFormLinking", kPageWidth, kPageHeight)->Add(Frame(kOpenPageFrame, 0, 24, 742, 238));
  // Raw DrawText flags are used from here on: 0x20 is a single line, 0x04 centres it vertically
  // and 0x01 horizontally. So 0x24 is left-aligned at mid-height, and 0x25 is centred both ways.
  Page(res, "QVFormLinkingGeneral", kNestedWidth, kNestedHeight)
      ->Add(Text("Existing Links", Rect(22, 67, 120, 83), Font{"Arial", 11}, 0x24, false));
  Page(res, "QVFormPopup", kPageWidth, kPageHeight)->Add(Frame(kPageFrame, 0, 24, 742, 238));
  Page(res, "QVFormPopupSubtab", kNestedWidth, kNestedHeight);
  Page(res, "QVFormTrading", kPageWidth, kPageHeight)->Add(Frame(kOpenPageFrame, 0, 24, 742, 238));
  Page(res, "QVFormCustomCommands2", kPageWidth, kPageHeight)->Add(Frame(kPageFrame, 0, 24, 742, 238));
  Page(res, "CommandFormSmart07", kNestedWidth, kHtmlLayoutHeight);
  {
    auto l = Page(res, "QVFormSmartOrders", kPageWidth, kPageHeight);
    l->Add(Frame(kOpenPageFrame, 0, 24, 742, 238));
    // Again an empty title, in light yellow: red and green are full, blue is 0x80.
    l->SetTitleText("", Point(385, 50), GetFont("Arial", Px(12), false, false, false), 0x80FFFF);
    l->Add(Frame(kDefaultFrame, 9, 36, 731, 235));
    const Font header{"Arial", 13, true, true};
    // Five separators, at 120, 255, 360, 460 and 550, divide the frame from 9 to 731 into six
    // columns. The headings have fixed rectangles, so moving a separator means moving its
    // neighbours' headings too.
    AddColumnSeparator(*l, 120);
    // DrawText takes a single ampersand as the mark of an underlined letter, so it is doubled to
    // appear as one. The format 0x01 leaves out the single-line flag, since that flag would ignore
    // the line break.
    l->Add(Text("Nasdaq &&\nNyse ECNs", Rect(33, 28, 103, 62), header, 0x01, true));
    AddColumnSeparator(*l, 255);
    l->Add(Text("Nyse only\nMPs", Rect(148, 28, 228, 62), header, 0x01, true));
    AddColumnSeparator(*l, 360);
    // Splits the third column in two, "Through" above and "Allowance" below. The lower heading
    // spans 120 to 137 and lies across the line at 128 to 133, hence its strip.
    AddRowSeparator(*l, 260, 361, 265);
    l->Add(Text("Through", Rect(280, 28, 350, 45), header, 0x25, true));
    l->Add(Text("Allowance", Rect(280, 120, 350, 137), header, 0x25, true));
    AddColumnSeparator(*l, 460);
    l->Add(Text("Timeout", Rect(375, 28, 435, 45), header, 0x25, true));
    AddColumnSeparator(*l, 550);
    l->Add(Text("Popup", Rect(475, 28, 525, 45), header, 0x25, true));
    l->Add(Text("Min. Shares", Rect(565, 28, 645, 45), header, 0x25, true));
    // Splits the last column the same way, but here the "Remainder" heading starts at 141, clear
    // below the line.
    AddRowSeparator(*l, 555, 725, 558);
    l->Add(Text("Remainder", Rect(565, 141, 645, 158), header, 0x25, true));
  }
  Page(res, "QVFormSmart07Orders", kPageWidth, kPageHeight)->Add(Frame(kPageFrame, 0, 24, 742, 238));
  {
    auto l = Page(res, "QVFormMMBoxes2", kPageWidth, kPageHeight);
    l->Add(Frame(kPageFrame, 0, 24, 742, 238));
    const Font sans15{"Microsoft Sans Serif", 15}, arial12b{"Arial", 12, true};
    // The format 0x20 is a single line at the left and top of its rectangle, so these labels are
    // placed by the rectangle's top edge. The first three follow each other every 24 units.
    l->Add(Text("Round Quotes", Rect(192, 33, 312, 47), sans15, 0x20, false));
    l->Add(Text("Price Levels", Rect(192, 57, 312, 75), sans15, 0x20, false));
    l->Add(Text("Color Levels", Rect(192, 81, 312, 99), sans15, 0x20, false));
    l->Add(Text("Sort by:", Rect(320, 107, 364, 123), sans15, 0x20, false));
    l->Add(Text("ECN always on top", Rect(102, 197, 218, 213), sans15, 0x20, false));
    l->Add(Text("Price Differential Amount", Rect(83, 113, 290, 129), sans15, 0x20, false));
    l->Add(Text("Price Differential Line Color", Rect(83, 135, 290, 151), sans15, 0x20, false));
    l->Add(PointText("", Point(260, 215), Font{"Arial", 12}));
    l->Add(Text("Stock", Rect(22, 45, 544, 59), arial12b, 0x20, false));
    l->Add(Text("MM / ECN", Rect(22, 113, 564, 129), arial12b, 0x20, false));
    l->Add(Text("Stock", Rect(22, 37, 330, 51), arial12b, 0x20, false));
    l->Add(Text("Key", Rect(22, 69, 330, 83), arial12b, 0x20, false));
  }
  Page(res, "QVFormWindowsBook", kNestedWidth, kWindowHeight);
  {
    auto l = Page(res, "QVFormECNOrders", kPageWidth, kPageHeight);
    const Font heading{"Arial", 15, true, true}, bold13{"Microsoft Sans Serif", 13, true},
        plain12{"Microsoft Sans Serif", 12};
    l->Add(Frame(kDefaultFrame, 0, 10, 135, 238));
    l->Add(Text("Shave Amounts", Rect(6, 0, 121, 21), heading, 0x25, true));
    // What is pushed here goes into a list of its own, separate from what Add takes. The "Shave
    // Amounts" frame and title are added the ordinary way, while the whole Nasdaq block on the
    // right is optional.
    auto& opt = l->optionalElements;
    opt.push_back(Frame(kDefaultFrame, 374, 24, 738, 238));
    // Three heading bars, 65 units apart and 18 high. The bold headings below start one unit under
    // each bar's top, at 36, 101 and 166, so a bar and its texts have to move together.
    for (double top : {35, 100, 165}) {
      const POINT at = Point(379, top);
      const SIZE size = DpiSize::ToPixels(354, 18);
      opt.push_back(std::make_shared<DEBackground>(RECT{at.x, at.y, at.x + size.cx, at.y + size.cy}, 0x4A5A42));
    }
    opt.push_back(Text("Nasdaq", Rect(404, 14, 464, 35), heading, 0x25, true));
    // Four empty texts, the first two at the height of the closeout headings and the other two in
    // the row at 184.
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{{659, 36}, {659, 101}, {454, 184}, {609, 184}})
      opt.push_back(PointText("", Point(x, y), bold13));
    opt.push_back(PointText("Nasdaq Buy/Sell Through Closeout", Point(390, 36), bold13));
    opt.push_back(PointText("Nasdaq Buy/Sell Through 2 Closeout", Point(390, 101), bold13));
    opt.push_back(PointText("Nasdaq Hidden Through", Point(390, 166), bold13));
    opt.push_back(PointText("Buy , Sell", Point(390, 184), bold13));
    opt.push_back(PointText("Bid , Offer", Point(544, 184), bold13));
    // Starts at 54, just below the first bar, which covers 35 to 53. The second block repeats the
    // pair 65 units further down, at 119.
    opt.push_back(PointText("# tier sizes:", Point(390, 54), plain12));
    opt.push_back(PointText("through amounts:", Point(544, 54), plain12));
    opt.push_back(PointText("# tier sizes:", Point(390, 119), plain12));
    opt.push_back(PointText("through amounts:", Point(544, 119), plain12));
    opt.push_back(PointText("through amt:", Point(390, 199), plain12));
    opt.push_back(PointText("default order size:", Point(544, 199), plain12));
  }
  // The first group also passes a layout under this name, a bare page of the same size; this one
  // carries the group frame.
  AddFrames(Page(res, "QVFormWindowsOrderEntryMarkets", kNestedWidth, kWindowHeight),
            {{10, 10, 135, 195, "Only show:", 10, 105}});
}

namespace {

// The settings and alert dialogs' frame: rounded under the newer style, a line otherwise.
std::shared_ptr<DisplayElement> DialogFrame(double width, double height) {
  // From style 3 on the frame is a rounded picture with the same 7/96 and 1/96 inch measures as
  // the login dialog's. Below that it is a line border, which is handed the width and height as
  // plain units and not as scaled pixels.
  if (GetUIStyle() >= 3) {
    const double dpi = GetScreenDpi();
    const auto& picture = GetRoundRectPicture({0x000000, 0x896A6F, dpi * 7 / 96, dpi * 1 / 96});
    return std::make_shared<DETemplateBorder>(DpiSize::ToPixels(width, height), picture, 0x000000);
  }
  return MakeLineBorder(width, height, 0x896A6F, 0x000000);
}

}  // namespace

std::shared_ptr<FormLayout> MakeOptionsDlgLayout() {
  // Both sizes follow the page geometry: the dialog is 34 units wider than a page and ends 36
  // units below the page area.
  auto layout = MakeFormLayout(DialogFrame(kPageWidth + 34, kPageAreaBottom + 12 + 24));
  // The page colour covers the area from 8 to the page width plus 24, which leaves 8 units of
  // frame at the left and 10 at the right.
  layout->Add(std::make_shared<DEBackground>(Rect(8, 24, kPageWidth + 24, kPageAreaBottom), kPageColour));
  return layout;
}

std::shared_ptr<FormLayout> MakeAlertLayout() {
  // Resolved once while the layout is built, so the captions keep this colour afterwards.
  const COLORREF text = ResolveColor(0x1000018);
  auto layout = MakeFormLayout(DialogFrame(177, 244));
  layout->SetTitleText("", Point(40, 5), GetStyleFont(Px(14), true), text);
  // The style's font comes as a CFont, and TextFontOf turns it into the kind of font that a DEText
  // takes.
  const auto font = [](bool bold) { return QVResources::TextFontOf(GetStyleFont(Px(12), bold)); };
  layout->Add(std::make_shared<DEText>("Alert:", Point(6, 6), font(true), text));
  // White whatever the resolved text colour is, unlike the other captions of this dialog.
  layout->Add(std::make_shared<DEText>("Message color", Point(9, 87), font(false), kWhite));
  layout->Add(std::make_shared<DEText>("Play Sound", Point(9, 114), font(false), text));
  layout->Add(std::make_shared<DEText>("Expires Today", Point(9, 140), font(false), text));
  layout->Add(std::make_shared<DEText>("Note", Point(9, 167), font(false), text));
  return layout;
}

std::shared_ptr<FormLayout> MakeConfirmDialogLayout() {
  const SIZE size = DpiSize::ToPixels(272, 145);
  // A plain black area without a border, so the texts below are drawn in white rather than in a
  // resolved colour.
  auto layout = MakeFormLayout(std::make_shared<DEBackground>(RECT{0, 0, size.cx, size.cy}, 0x000000));
  const auto font = [](int units, bool bold) { return QVResources::TextFontOf(GetStyleFont(Px(units), bold)); };
  // The empty heading is added here as an ordinary element and not set through SetTitleText, as
  // the alert layouts do it.
  layout->Add(std::make_shared<DEText>("", Point(40, 5), font(14, true), kWhite));
  layout->Add(std::make_shared<DEText>("Confirm List Orders", Point(80, 12), font(12, true), kWhite));
  layout->Add(std::make_shared<DEText>("Please confirm submission of these orders:", Point(7, 31), font(12, false),
                                       kWhite));
  return layout;
}

// Makes a layout with two backgrounds of the same size, light grey and a signal colour, for
// BlinkingFormLayout to alternate between.
std::shared_ptr<BlinkingFormLayout> QVResources::MakeAlertDlgLayout(char kind) {
  const SIZE size = DpiSize::ToPixels(260, 300);
  const RECT rect{0, 0, size.cx, size.cy};
  const auto signed8 = static_cast<signed char>(kind);
  // Kind 1 gives red and kind 2 green; any other value, zero and negative ones included, gives
  // yellow.
  const COLORREF signal = signed8 == 1 ? 0x0000FF : signed8 == 2 ? 0x00FF00 : 0x00FFFF;
  auto alternate = std::make_shared<DEBackground>(rect, signal);
  auto layout = std::make_shared<BlinkingFormLayout>(std::make_shared<DEBackground>(rect, 0xC0C0C0), alternate);
  CFont* font = GetFont("Arial", Px(14), true, false, false, false, true);
  layout->SetTitleText("", Point(5, 5), font, 0x000000);
  font = GetFont("Arial", Px(14), true, false, false, false, true);
  // The second line stands 20 units below the title. The same object is held twice, in secondText
  // and in the element list, so a change made through secondText also shows in the list's entry.
  // The test avoids adding it again if the layout already has one.
  if (!layout->secondText) {
    layout->secondText = std::make_shared<DEText>("", Point(5, 25), TextFontOf(font), 0x000000);
    layout->elements.push_back(layout->secondText);
  }
  return layout;
}

}  // namespace nbui::controls
