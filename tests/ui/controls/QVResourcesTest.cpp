// The shared resources: font, brush and bitmap caches, the layout registry with the built-in
// layouts, form backgrounds, dialog builders, alert layouts and group frames.
#include "ui/controls/QVResources.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/gui/GdiObjects.h"
#include "platform/gui/QtTextMeasurer.h"
#include "res/NimbrelRes.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/BuiltInLayouts.h"
#include "ui/controls/Colors.h"
#include "ui/controls/FormStyle.h"
#include "ui/controls/GroupFrames.h"
#include "ui/controls/QVForm.h"
#include "ui/controls/RoundRectCache.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/DEBackground.h"
#include "ui/draw/DEBitmap.h"
#include "ui/draw/DEText.h"
#include "ui/draw/FixedAdvanceTextRenderer.h"
#include "ui/draw/UIStyle.h"
#include "tests/ui/controls/ControlsTestSupport.h"

using plat::CBitmap;
using plat::CBrush;
using plat::CFont;
using plat::LOGFONTW;
using plat::POINT;
using plat::QtTextMeasurer;
using plat::RECT;
using plat::SIZE;

using nbui::draw::ClearUIStyleSettings;
using nbui::draw::DEBackground;
using nbui::draw::DETemplateBorder;
using nbui::draw::DisplayElement;
using nbui::draw::SetUIStyle;
using nbui::controls::BlinkingFormLayout;
namespace Colors = nbui::controls::Colors;
using nbui::controls::GetSharedTextRenderer;
using nbui::controls::MakeFormLayout;
using nbui::controls::QVResources;

using nbrt::DpiSize;
using nbrt::SetScreenDpiProvider;

namespace {

void SetDpi(int dpi) {
  // Captures the value by copy, since the provider is called long after this function has
  // returned. Both axes get the same DPI.
  SetScreenDpiProvider([dpi] { return std::pair<int, int>{dpi, dpi}; });
}

struct DpiScope {
  explicit DpiScope(int dpi) { SetDpi(dpi); }
  // Runs on early returns too, so a failed ASSERT can't leave a foreign DPI behind for the next
  // test.
  ~DpiScope() { SetScreenDpiProvider(nullptr); }
};

struct StyleScope {
  explicit StyleScope(int style) { SetUIStyle(style); }
  ~StyleScope() { ClearUIStyleSettings(); }
};

using ctltest::Edges;

TEST(QVResourcesFontTest, FontKeysShareAndSeparateAsRequested) {
  QVResources res;
  struct Request {
    const char* face;
    int height;
    bool bold, italic, underline, strikeOut, trueType;
  };
  struct Case {
    Request a, b;
    // Compared by pointer: true means that both requests must end in one cached font, false that
    // they must not share.
    bool same;
    const char* note;
  } cases[] = {
      {{"NBFont", 12, false, false, false, false, true}, {"Arial", 12, true, false, false, false, true}, true,
       "NBFont is bold Arial"},
      {{"NBSmallFont", 12, true, false, false, false, true}, {"Arial", 12, false, false, false, false, true}, true,
       "NBSmallFont is never bold"},
      {{"TSArial", 15, true, false, false, false, true}, {"Arial", 15, true, false, false, false, true}, true, ""},
      {{"MS Sans Serif", 11, false, false, false, false, true},
       {"Microsoft Sans Serif", 11, false, false, false, false, true}, true, ""},
      {{"TS 15 Retro", 11, false, false, false, false, true}, {"Courier New", 11, false, false, false, false, true},
       true, ""},
      {{"TS 09", 11, false, false, false, false, true}, {"Arial Narrow", 11, false, false, false, false, true}, true,
       ""},
      {{"arial", 12, false, false, false, false, true}, {"Arial", 12, false, false, false, false, true}, false,
       "case matters"},
      {{"Arial", 12, false, false, false, false, true}, {"Arial", -12, false, false, false, false, true}, false,
       "sign of the height"},
      {{"Arial", 12, false, false, false, false, true}, {"Arial", 12, false, false, false, false, false}, false,
       "TrueType flag"},
      {{"Arial", 12, false, true, false, false, true}, {"Arial", 12, false, false, true, false, true}, false,
       "italic against underline"},
      {{"Arial", 12, false, false, false, true, true}, {"Arial", 12, false, false, false, false, true}, false,
       "strike-out"},
  };
  // All cases use one cache, so a request may find a font that an earlier case made; the results
  // must not depend on that.
  for (const auto& c : cases) {
    CFont* a = res.GetFont(c.a.face, c.a.height, c.a.bold, c.a.italic, c.a.underline, c.a.strikeOut, c.a.trueType);
    CFont* b = res.GetFont(c.b.face, c.b.height, c.b.bold, c.b.italic, c.b.underline, c.b.strikeOut, c.b.trueType);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a == b, c.same) << c.a.face << " / " << c.b.face << ": " << c.note;
    // Asked again after b was made: the entry for a must still be there and must not have been
    // replaced.
    EXPECT_EQ(a, res.GetFont(c.a.face, c.a.height, c.a.bold, c.a.italic, c.a.underline, c.a.strikeOut,
                             c.a.trueType));
  }
  // What the font is made with.
  LOGFONTW lf{};
  CFont* nb = res.GetFont("NBFont", 12, false, false, false, false, true);
  nb->GetLogFont(&lf);
  // A positive height of 12 is passed to GDI as -12, which asks for the character height rather
  // than the cell height. The TextFont checked further down keeps the 12.
  EXPECT_EQ(lf.lfHeight, -12);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_EQ(std::wstring(lf.lfFaceName), L"Arial");
  EXPECT_EQ(lf.lfOutPrecision, OUT_TT_ONLY_PRECIS);
  EXPECT_EQ(lf.lfQuality, PROOF_QUALITY);
  // The TrueType flag picks both precision and quality, so clearing it changes the two together. A
  // font that isn't bold gets weight 0, GDI's "don't care", not FW_NORMAL, and the unaliased face
  // name keeps its lower case.
  res.GetFont("arial", 12, false, false, false, false, false)->GetLogFont(&lf);
  EXPECT_EQ(std::wstring(lf.lfFaceName), L"arial");
  EXPECT_EQ(lf.lfWeight, 0);
  EXPECT_EQ(lf.lfOutPrecision, OUT_DEFAULT_PRECIS);
  EXPECT_EQ(lf.lfQuality, ANTIALIASED_QUALITY);
  const auto* tf = QVResources::TextFontOf(nb);
  ASSERT_NE(tf, nullptr);
  EXPECT_EQ(tf->face, "Arial");
  EXPECT_EQ(tf->height, 12);
  EXPECT_EQ(tf->weight, 700);
  // The key is face, height and five digits for bold, italic, underline, strike-out and TrueType.
  // Bold with TrueType gives 10001; italic, underline and strike-out without TrueType give 01110.
  // The height keeps its sign, which is why 12 and -12 never share a font.
  EXPECT_EQ(QVResources::FontKey("Arial", 15, true, false, false, false, true), "Arial_15_10001");
  EXPECT_EQ(QVResources::FontKey("Arial", -9, false, true, true, true, false), "Arial_-9_01110");
}

// A renderer whose fonts are all twice as tall as the built-in one's.
class TallTextRenderer : public nbui::draw::FixedAdvanceTextRenderer {
 public:
  // Only the height is doubled; the other metrics stay those of the base class, so a height of
  // twice the built-in one identifies this renderer.
  nbui::draw::TextMetrics GetTextMetrics(const nbui::draw::TextFont& font) override {
    auto m = FixedAdvanceTextRenderer::GetTextMetrics(font);
    m.tmHeight *= 2;
    return m;
  }
};

TEST(QVResourcesFontTest, TheSharedMeasurerFollowsTheInstalledRenderer) {
  // This binary measures with the real renderer (its global environment): put it back after.
  struct PutBack {
    // A destructor, so the real renderer returns even if the ASSERT below leaves the test early.
    ~PutBack() {
      nbui::draw::TextRenderer::SetFactory([] { return std::make_unique<QtTextMeasurer>(); });
    }
  } putBack;
  const nbui::draw::TextFont* font = nullptr;  // the default font
  // Must be measured before the first SetFactory, while the environment's renderer is still
  // installed.
  const int real = GetSharedTextRenderer().GetTextMetrics(font).tmHeight;
  // An empty factory selects the built-in fixed-advance renderer.
  nbui::draw::TextRenderer::SetFactory({});
  const int builtIn = GetSharedTextRenderer().GetTextMetrics(font).tmHeight;
  // If both gave the same height, the later checks couldn't tell whether the shared measurer had
  // really switched.
  ASSERT_NE(builtIn, real) << "the two renderers must tell apart";
  // The measurer has already been used twice by now, so a renderer kept from the first use would
  // fail the next check.
  nbui::draw::TextRenderer::SetFactory([] { return std::make_unique<TallTextRenderer>(); });
  EXPECT_EQ(GetSharedTextRenderer().GetTextMetrics(font).tmHeight, 2 * builtIn) << "installed after a use";
  nbui::draw::TextRenderer::SetFactory({});
  EXPECT_EQ(GetSharedTextRenderer().GetTextMetrics(font).tmHeight, builtIn) << "taken down again";
}

TEST(QVResourcesBrushTest, SameColourSameBrushAndIdsPassUnchanged) {
  QVResources res;
  CBrush* a = res.GetBrush(0x102030);
  EXPECT_EQ(a, res.GetBrush(0x102030));
  EXPECT_NE(a, res.GetBrush(0x102031));
  // The exact value is the key: an id is not resolved, nor folded into a colour's brush.
  EXPECT_NE(res.GetBrush(0x100002D), res.GetBrush(0x00002D));
  // ClassicColor turns the id into a colour. GetBrush doesn't do that step, so a caller who wants
  // the colour's brush has to resolve the id first.
  EXPECT_NE(res.GetBrush(0x100002D), res.GetBrush(Colors::ClassicColor(0x100002D)));
}

// A global because the finder is installed as a plain function pointer, which can't carry state of
// its own.
int g_finderCalls = 0;
const uint8_t kPixels[8] = {0, 0, 255, 0, 0, 0, 0, 0};
const NimbrelResBitmap kBitmap{1408, nullptr, 1, 1, 24, 4, kPixels, 0, nullptr};
const NimbrelResBitmap* FindBitmap(int32_t id) {
  // Counted before the id is looked at, so misses count as well; that is how the test sees whether
  // a failed lookup was cached.
  ++g_finderCalls;
  return id == 1408 ? &kBitmap : nullptr;
}

TEST(QVResourcesBitmapTest, ZeroAndMissingIdsGiveNullAndAreNotCached) {
  // Installed for the whole process, so it is taken out again at the end of the test.
  plat::SetBitmapResourceFinder(&FindBitmap);
  QVResources res;
  g_finderCalls = 0;
  EXPECT_EQ(res.GetBitmap(0), nullptr);
  EXPECT_EQ(g_finderCalls, 0);  // id 0 never reaches the library
  EXPECT_EQ(res.GetBitmap(4242), nullptr);
  EXPECT_EQ(res.GetBitmap(4242), nullptr);
  // One call for each request for 4242. The first request for 1408 makes it three, and the second
  // one leaves it at three because the bitmap now comes from the cache.
  EXPECT_EQ(g_finderCalls, 2);  // asked again: nothing was cached
  CBitmap* b = res.GetBitmap(1408);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(res.GetBitmap(1408), b);
  EXPECT_EQ(g_finderCalls, 3);
  // The cache key is the full id, while the lookup uses the low 16 bits: 0x10000 | 1408 finds the
  // same resource as 1408 but gets a bitmap object of its own.
  CBitmap* high = res.GetBitmap(0x10000 | 1408);  // the library is asked by the low 16 bits
  ASSERT_NE(high, nullptr);
  EXPECT_NE(high, b);
  const auto bits = res.GetBitmapBits(1408);
  ASSERT_NE(bits, nullptr);
  EXPECT_EQ(bits->GetWidth(), 1);
  EXPECT_EQ(bits->GetConstView().At(0, 0), 0xFFFF0000u);
  res.Shutdown();
  plat::SetBitmapResourceFinder(nullptr);
}

struct Expected {
  const char* name;
  double width, height;  // 1/96 inch
  // Counts the elements present from the start. Optional ones are left out: QVFormECNOrders is
  // listed with 2 although 20 more can be appended.
  size_t elements;
};

// Every registered name: background size and element count.
const Expected kRegistered[] = {
    {"QVLoginDlg", 572, 307, 0},
    {"QVFormPasswordChange2", 746, 247, 7},
    {"QVFormKeyboardMapping2", 746, 247, 0},
    {"QVFormAdmin", 746, 247, 1},
    {"FormMouseStyleKeyboardMapping", 729, 203, 0},
    {"QVFormAdminAbout", 729, 203, 0},
    {"QVFormAdminWindows", 729, 203, 0},
    {"QVFormAdminQuotes", 729, 203, 0},
    {"QVFormAdminTest", 729, 203, 0},
    {"QVFormAdminServers2", 729, 203, 0},
    {"QVFormAdminTables", 729, 203, 0},
    {"QVFormAdminTrace", 729, 203, 0},
    {"QVFormAdminRights", 729, 203, 0},
    {"QVFormAdminFeatures", 729, 203, 0},
    {"QVFormAdminRisk", 729, 203, 0},
    {"QVFormAdminRiskLog", 729, 203, 0},
    {"QVFormAdminMessages", 729, 203, 0},
    {"QVFormAdminTrading", 729, 203, 0},
    {"QVFormAdminTrading2", 729, 203, 0},
    {"QVFormAdminServers", 729, 203, 0},
    {"QVFormPersonalAlerts", 746, 247, 7},
    {"QVFormAbout", 746, 247, 6},
    {"QVFormReserve2", 746, 247, 0},
    {"QVFormWindows", 746, 247, 0},
    {"QVFormWindowsDebugBase", 729, 208, 0},
    {"QVFormWindowsBase", 729, 208, 4},
    {"QVFormWindowsHotButtonsButtons", 729, 208, 2},
    {"QVFormWindowsColumns", 729, 208, 0},
    {"QVFormWindowsChainColumns", 729, 208, 4},
    {"QVFormWindowsPositions2", 729, 208, 6},
    {"QVFormWindowsTickerAlert2Markets", 729, 208, 2},
    {"QVFormWindowsHTMLLayout", 729, 218, 0},
    {"QVFormWindowsHTMLLayoutFill", 749, 247, 0},
    {"QVFormWindowsTimeAndSales", 729, 208, 2},
    {"QVFormWindowsBlockTrades", 729, 208, 0},
    {"QVFormWindowsBlockTradesColors", 729, 208, 0},
    {"QVFormWindowsBlockTradesDesign", 729, 208, 0},
    {"QVFormWindowsCOEDefs", 729, 208, 0},
    {"QVFormWindowsVexscanKeyboard", 729, 208, 0},
    {"QVFormWindowsWatchlist", 729, 208, 1},
    {"QVFormWindowsWatchlistOptions", 729, 208, 6},
    {"QVFormWindowsOptionChain", 729, 208, 1},
    {"QVFormWindowsOptionChainOptions", 729, 208, 4},
    {"QVFormWindowsAccount", 729, 208, 0},
    {"QVFormWindowsOrder", 729, 208, 6},
    {"QVFormWindowsMessages2", 729, 208, 6},
    {"QVFormWindowsMessages2Ticks", 729, 208, 6},
    {"QVFormWindowsNews2", 729, 208, 2},
    {"QVFormWindowsOrderEntryCommand", 729, 208, 0},
    {"QVFormWindowsOrderEntryLayout", 729, 208, 0},
    {"QVFormWindowsOrderEntryLogin", 729, 208, 0},
    {"QVFormWindowsOrderEntryAfterOrder", 729, 208, 0},
    {"QVFormWindowsOrderEntryMarkets", 729, 208, 2},  // the second group's
    {"QVFormWindowsOrderEntryMouse", 729, 208, 0},
    {"QVFormWindowsOrderEntryQuotes", 729, 208, 0},
    {"QVFormWindowsOrderEntryRoutes", 729, 208, 0},
    {"OptionsLevel1Layout", 729, 208, 0},
    {"Level1Layout", 729, 208, 0},
    {"QVFormLinking", 746, 247, 1},
    {"QVFormLinkingGeneral", 729, 203, 1},
    {"QVFormPopup", 746, 247, 1},
    {"QVFormPopupSubtab", 729, 203, 0},
    {"QVFormTrading", 746, 247, 1},
    {"QVFormCustomCommands2", 746, 247, 1},
    {"CommandFormSmart07", 729, 218, 0},
    {"QVFormSmartOrders", 746, 247, 32},
    {"QVFormSmart07Orders", 746, 247, 1},
    {"QVFormMMBoxes2", 746, 247, 13},
    {"QVFormWindowsBook", 729, 208, 0},
    {"QVFormECNOrders", 746, 247, 2},
};

// sizes false: the process-wide object took the DPI of whichever test asked first.
void CheckRegistry(QVResources& res, bool sizes = true) {
  // The loop below finds names that are missing from the registry; this count finds names that
  // were registered but not listed here. A new layout therefore needs a new row in the table.
  EXPECT_EQ(res.FormLayoutCount(), std::size(kRegistered));
  for (const auto& e : kRegistered) {
    const auto layout = res.GetFormLayout(e.name);
    // A failed ASSERT leaves this function, not the calling test, which goes on after the call.
    ASSERT_NE(layout, nullptr) << e.name;
    ASSERT_NE(layout->background, nullptr) << e.name;
    // The table is in 1/96 inch, so the wanted size follows the current DPI: a width of 572 stays
    // 572 at 96 and becomes 715 at 120.
    const SIZE want = DpiSize::ToPixels(e.width, e.height);
    if (sizes) {
      EXPECT_EQ(layout->background->width, want.cx) << e.name;
      EXPECT_EQ(layout->background->height, want.cy) << e.name;
    }
    EXPECT_EQ(layout->elements.size(), e.elements) << e.name;
  }
}

TEST(BuiltInLayoutsTest, EveryNameRegisteredWithItsSizeAndElements) {
  for (int dpi : {96, 120}) {
    // Must come before the build, which reads the DPI, and is declared before res so that it also
    // outlives it.
    DpiScope scope(dpi);
    QVResources res;
    res.BuildBuiltInLayouts();
    CheckRegistry(res);
    // The button looks are made by the same build as the layouts, and none may be left out.
    for (const auto& look : res.buttonLooks) EXPECT_NE(look, nullptr);
    res.Shutdown();
  }
}

TEST(BuiltInLayoutsTest, FirstGetBuildsOnceAndWiresTheClassicTable) {
  DpiScope scope(96);
  // The process-wide object, so this test doesn't shut it down: Shutdown empties the registry but
  // leaves layoutsBuilt set, and other users of the object would then find no layouts.
  QVResources& res = QVResources::Get();  // fonts asked during the build come back here
  EXPECT_TRUE(res.layoutsBuilt);
  CheckRegistry(res, false);
  const auto layout = res.GetFormLayout("QVFormAdminRisk");
  EXPECT_EQ(&QVResources::Get(), &res);
  EXPECT_EQ(res.GetFormLayout("QVFormAdminRisk"), layout);  // not built again
  // An unknown name gives null and adds nothing to the registry; the count after it confirms that.
  EXPECT_EQ(res.GetFormLayout("NoSuchForm"), nullptr);
  EXPECT_EQ(res.FormLayoutCount(), std::size(kRegistered));
}

TEST(BuiltInLayoutsTest, RectanglesScaleWithTheDpiOfTheBuild) {
  // One and a half times 96, which turns odd sizes into halves and so shows how they are rounded:
  // 203 * 1.5 = 304.5 becomes 305.
  DpiScope scope(144);
  QVResources res;
  res.BuildBuiltInLayouts();
  const auto pw = res.GetFormLayout("QVFormPasswordChange2");
  EXPECT_EQ(Edges(pw->elements[1]->Rect()), (std::vector<LONG>{18, 12, 225, 44}));
  const auto risk = res.GetFormLayout("QVFormAdminRisk");
  EXPECT_EQ(risk->background->width, 1094);  // 1093.5 rounds away from zero
  EXPECT_EQ(risk->background->height, 305);
  // A group frame: the frame first, then the caption over its top edge.
  const auto base = res.GetFormLayout("QVFormWindowsBase");
  // The frame starts at y = 15, and the caption in the next element runs from 4 to 30, across that
  // edge. The order matters because the caption has to be drawn after the line it covers.
  EXPECT_EQ(Edges(base->elements[0]->Rect()), (std::vector<LONG>{0, 15, 555, 86}));
  EXPECT_EQ(Edges(base->elements[1]->Rect()), (std::vector<LONG>{30, 4, 135, 30}));
  res.Shutdown();
}

TEST(BuiltInLayoutsTest, LoginDialogHasARoundedOutline) {
  DpiScope scope(96);
  QVResources res;
  res.BuildBuiltInLayouts();
  // The cast gives null for any other kind of background, so the check after it also proves that
  // the login dialog uses the template border.
  auto* bg = dynamic_cast<DETemplateBorder*>(res.GetFormLayout("QVLoginDlg")->background.get());
  ASSERT_NE(bg, nullptr);
  const auto region = bg->GetWindowRegion();
  ASSERT_TRUE(region.has_value());
  EXPECT_FALSE(region->Contains(0, 0));  // the corner is cut
  EXPECT_TRUE(region->Contains(286, 150));
  // On the same top row as the missing corner but 10 pixels along: the rounding must have ended by
  // there. The point (286, 150) stands for the middle of the 572 by 307 outline.
  EXPECT_TRUE(region->Contains(10, 0));
  res.Shutdown();
}

TEST(BuiltInLayoutsTest, OptionalElementsAppendOnce) {
  DpiScope scope(96);
  QVResources res;
  res.BuildBuiltInLayouts();
  const auto ecn = res.GetFormLayout("QVFormECNOrders");
  EXPECT_EQ(ecn->optionalElements.size(), 20u);
  // Moves the layout from 2 to 22 elements. The return value tells whether anything was appended,
  // so a form that is opened again gets false and no duplicates.
  EXPECT_TRUE(ecn->AppendOptionalElements());
  EXPECT_FALSE(ecn->AppendOptionalElements());
  EXPECT_EQ(ecn->elements.size(), 22u);
  res.Shutdown();
}

TEST(FormLayoutTest, TitleTextIsSetOnceAndBlinkSwapsBackgrounds) {
  QVResources res;
  auto plain = MakeFormLayout(std::make_shared<DEBackground>(RECT{0, 0, 10, 10}, 1));
  CFont* font = res.GetFont("Arial", 12, false, false, false, false, true);
  plain->SetTitleText("first", POINT{1, 2}, font, 0xFFFFFF);
  // The second call is ignored as a whole: no second element appears and the first text stays.
  plain->SetTitleText("second", POINT{3, 4}, font, 0);
  ASSERT_EQ(plain->elements.size(), 1u);
  EXPECT_EQ(plain->titleText->text, "first");
  const auto bg = plain->background;
  // On a plain layout Blink does nothing, so callers may call it without knowing which kind they
  // hold.
  plain->Blink();
  EXPECT_EQ(plain->background, bg);

  auto a = std::make_shared<DEBackground>(RECT{0, 0, 10, 10}, 1);
  // Same rectangle, other colour. The checks compare pointers, so Blink has to swap the two
  // objects and not repaint one of them.
  auto b = std::make_shared<DEBackground>(RECT{0, 0, 10, 10}, 2);
  BlinkingFormLayout blinking(a, b);
  blinking.Blink();
  EXPECT_EQ(blinking.background, b);
  blinking.Blink();
  EXPECT_EQ(blinking.background, a);
}

COLORREF ColourOf(const std::shared_ptr<DisplayElement>& e) {
  auto* bg = dynamic_cast<DEBackground*>(e.get());
  // A null element or one of another type gives 0xDEAD, which matches none of the colours expected
  // here, so the comparison fails instead of the test crashing.
  return bg ? bg->colour : 0xDEAD;
}

TEST(AlertLayoutTest, KindsBlinkingAndIndependence) {
  DpiScope scope(96);
  QVResources res;
  // COLORREF keeps red in the lowest byte, so kind 1 blinks red, kind 2 green and the others
  // yellow. Kinds 0, 3 and -1 cover values below and above the known ones, which must fall back to
  // yellow.
  for (const auto& [kind, want] : std::vector<std::pair<char, COLORREF>>{
           {1, 0x0000FF}, {2, 0x00FF00}, {0, 0x00FFFF}, {3, 0x00FFFF}, {static_cast<char>(-1), 0x00FFFF}}) {
    const auto layout = res.MakeAlertDlgLayout(kind);
    EXPECT_EQ(ColourOf(layout->background), 0xC0C0C0u);
    // The kind is printed as an int because these char values are control characters.
    EXPECT_EQ(ColourOf(layout->alternateBackground), want) << int(kind);
    ASSERT_EQ(layout->elements.size(), 2u);
    // The list and the named members point to the same objects, so text set through titleText or
    // secondText is what the layout draws.
    EXPECT_EQ(layout->elements[0], layout->titleText);
    EXPECT_EQ(layout->elements[1], layout->secondText);
    EXPECT_TRUE(layout->titleText->text.empty());
    EXPECT_EQ(layout->secondText->y, 25);
  }
  // Unlike the registered layouts, an alert layout is made new for each request. Blinking swaps
  // the backgrounds inside the layout, so two open alerts sharing one would change colour
  // together.
  const auto one = res.MakeAlertDlgLayout(1), two = res.MakeAlertDlgLayout(1);
  EXPECT_NE(one, two);
  one->Blink();
  EXPECT_EQ(ColourOf(one->background), 0x0000FFu);
  EXPECT_EQ(ColourOf(two->background), 0xC0C0C0u);
  one->Blink();
  EXPECT_EQ(ColourOf(one->background), 0xC0C0C0u);
  // The layouts are separate, but their font comes from the cache in res and therefore must not
  // outlive it.
  EXPECT_EQ(one->titleText->font, two->titleText->font);  // one shared font
  res.Shutdown();
}

}  // namespace

namespace {

TEST(QVResourcesShutdownTest, ReleasesEverythingTheToolkitBacks) {
  DpiScope scope(96);
  QVResources res;
  res.BuildBuiltInLayouts();
  CFont* font = res.GetFont("Arial", 13, false, false, false, false, true);
  // Shows that the font is known before the shutdown; without this the null result afterwards
  // would prove nothing.
  ASSERT_NE(QVResources::TextFontOf(font), nullptr);
  // Called for its effect, so that the menu also exists when Shutdown has to release it.
  res.GetPopupMenu();
  res.Shutdown();
  // From here on the old pointer serves just as a lookup key, and the lookup must no longer find
  // it. Code that keeps font pointers has to drop them before Shutdown.
  EXPECT_EQ(QVResources::TextFontOf(font), nullptr);
  for (const auto& look : res.buttonLooks) EXPECT_EQ(look, nullptr);
  EXPECT_EQ(res.GetFormLayout("QVFormAdminRisk"), nullptr);
  // The flag stays set although the registry is now empty, so it means that the build has run, not
  // that layouts are available.
  EXPECT_TRUE(res.layoutsBuilt);  // never built twice
}

}  // namespace
