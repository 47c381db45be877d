// The HTML settings page base over the headless host: no save before the page is ready,
// writes under a raised suppress count do not re-enter, the pickers, and placement by DPI.
#include "ui/html/QVFormWindowsHtml.h"

#include <gtest/gtest.h>

#include "platform/gui/CommonDialogs.h"
#include "platform/gui/DC.h"
#include "platform/gui/MessagePump.h"
#include "runtime/DpiPoints.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "ui/controls/QVResources.h"
#include "ui/html/HtmlResources.h"
#include "ui/html/HtmlStyle.h"
#include "ui/html/HtmlText.h"

using plat::CDC;
using plat::CRect;
using plat::CWnd;
using plat::RECT;

using nbui::html::AttachEventProperty;
using nbui::html::ComPtr;
using nbui::html::GetResourceUrlPrefix;
using nbui::html::HTMLEventSinkMap;
namespace HTMLEventSinks = nbui::html::HTMLEventSinks;
using nbui::html::HTMLGetElementBackgroundColor;
using nbui::html::HTMLGetElementFont;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElement;
using nbui::html::HtmlElementCollection;
namespace HtmlText = nbui::html::HtmlText;
using nbui::html::PixelsToPoints;
using nbui::html::QVFormWindowsHtml;

using nbrt::SetScreenDpiProvider;

namespace {

// A small settings page with one text value, a font sample and a colour sample, which counts how
// often it is filled and saved. Once the document is ready it connects the handlers and lets the
// base go on. From then on a change in the page saves through UpdateConfigFromHTML, unless the
// suppress count is raised. The colour dialog is replaced by a recorded call with a fixed answer.
struct TestPage : QVFormWindowsHtml {
  explicit TestPage(CWnd* parent)
      : QVFormWindowsHtml(nullptr, parent, GetResourceUrlPrefix() + "/HtmlTestPage.htm", {10, 5, 750, 235}) {}
  // The sinks call into this object, so they are taken off the elements while it is still whole.
  ~TestPage() override { HTMLEventSinks::Release(sinks); }
  void OnReady() override {
    ComPtr<HtmlElementCollection> all;
    if (GetAllElements(all)) {
      HtmlDoc doc(all);
      AttachEventProperty(doc.GetElement("name"), "onpropertychange", elementHandler);
      HTMLEventSinks::OnClick(sinks, doc.GetElement("fontsample").shared(), this, &QVFormWindowsHtml::PickElementFont);
      HTMLEventSinks::OnClick(sinks, doc.GetElement("colorsample").shared(), this, &QVFormWindowsHtml::PickElementColor);
    }
    // The base runs last so that the handlers are already connected when the settings are first
    // written. Otherwise that write could not show whether the suppress count works.
    QVFormWindowsHtml::OnReady();
  }
  void UpdateHTMLFromConfig() override {
    ++loads;
    ComPtr<HtmlElementCollection> all;
    if (!GetAllElements(all)) return;
    if (suppressWrites) {
      // Raises the count until the end of this block. It must outlive the write, because the
      // change event fires inside SetValue.
      Suppress s(*this);
      HtmlDoc(all).SetValue("name", value);
    } else {
      // The same write with the count at 0: its change event saves, reading back the value just
      // written.
      HtmlDoc(all).SetValue("name", value);
    }
  }
  void UpdateConfigFromHTML() override {
    // Counted before the page is asked for its elements, so a save attempted too early would be
    // noticed as well.
    ++saves;
    ComPtr<HtmlElementCollection> all;
    if (GetAllElements(all)) HtmlDoc(all).GetValue("name", value);
  }
  void RunColorDialog(COLORREF& colour, const std::string& caption) override {
    seenColour = colour;
    seenCaption = caption;
    colour = answer;
  }
  HtmlElement::Ptr El(const char* id) {
    ComPtr<HtmlElementCollection> all;
    return GetAllElements(all) ? HtmlDoc(all).GetElement(id).shared() : nullptr;
  }

  HTMLEventSinkMap<QVFormWindowsHtml> sinks;
  std::string value = "from settings";
  bool suppressWrites = true;
  int loads = 0, saves = 0;
  // The default answer is the one by which the dialog reports a cancel; a test that picks a colour
  // sets another.
  COLORREF seenColour = 1, answer = 0xFF000000;
  std::string seenCaption;
};

struct PageFixture : ::testing::Test {
  void SetUp() override {
    EnsureGuiTestApp();
    // The lambda reads dpi through the fixture at each call, so a test can change it later, and
    // TearDown has to clear it.
    SetScreenDpiProvider([this] { return std::pair<int, int>{dpi, dpi}; });
    CDC::SetScreenLogPixels(96);
    ASSERT_TRUE(parent.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1200, 600), nullptr, 0));
  }
  void TearDown() override {
    page.reset();
    SetScreenDpiProvider(nullptr);
    CDC::SetScreenLogPixels(0);
    plat::SetFontDialogHandler(nullptr);
  }
  TestPage& Open() {
    // The new page is built before the old one is destroyed, so on a second call both exist under
    // the same parent for a moment. The queue is not run here, which lets a test look at the page
    // before it is ready.
    page = std::make_unique<TestPage>(&parent);
    page->Activate(0);
    return *page;
  }
  static void Pump() { plat::DrainThreadQueue(1000); }
  int dpi = 96;
  CWnd parent;
  std::unique_ptr<TestPage> page;
};

TEST_F(PageFixture, NoSaveBeforeReadyAndSuppressedWritesDoNotReenter) {
  TestPage& p = Open();
  // Called directly, since no element has a handler yet. The page must refuse to save while its
  // values have not been loaded.
  p.elementHandler->Invoke(0, nullptr, nullptr);  // an element event before the page is ready
  EXPECT_EQ(p.saves, 0);
  EXPECT_FALSE(p.control.IsWindowVisible());
  Pump();
  EXPECT_TRUE(p.loaded);
  EXPECT_TRUE(p.control.IsWindowVisible());
  EXPECT_EQ(p.loads, 1);
  EXPECT_EQ(p.saves, 0);  // the write under the raised count did not save
  EXPECT_EQ(HtmlText::WideToUtf8(*p.El("name")->Value()), "from settings");

  // One character typed at the end of the text means one change event and so one save.
  p.control.Document()->TypeText(p.El("name"), "!");
  EXPECT_EQ(p.value, "from settings!");
  EXPECT_EQ(p.saves, 1);
  p.suppressWrites = false;  // the same write at count 0 saves
  p.value = "x";
  p.UpdateHTMLFromConfig();
  EXPECT_EQ(p.saves, 2);
  // Handing over the values saves first, so the count rises without any event from the page.
  p.PassValues(p.config);
  EXPECT_EQ(p.saves, 3);
}

TEST_F(PageFixture, FontPickerPreselectsAndStoresWeightsByThreshold) {
  TestPage& p = Open();
  Pump();
  plat::FontDialogRequest seen;
  // One below the threshold: 599 is stored as normal, and 600 further down as bold.
  LONG weight = 599;
  plat::SetFontDialogHandler([&](plat::FontDialogRequest& r) {
    seen = r;
    r.font.lfWeight = weight;
    r.font.lfItalic = 0;
    // A height of -16 pixels at 96 dots per inch is 16 * 72 / 96 = 12 points, the size expected
    // below.
    r.font.lfHeight = -16;
    wcscpy(r.font.lfFaceName, L"Arial");
    r.accepted = true;
  });
  p.control.Document()->Click(p.El("fontsample"));
  // The dialog opens with the sample's own font: bold is offered as 700, with its italic, face and
  // size.
  EXPECT_EQ(seen.font.lfWeight, 700);
  EXPECT_EQ(seen.font.lfItalic, 1);
  EXPECT_EQ(std::wstring(seen.font.lfFaceName), L"Tahoma");
  EXPECT_EQ(seen.font.lfHeight, 12);
  std::string name, style, w;
  double size = 0;
  HTMLGetElementFont(p.El("fontsample").get(), name, size, style, w);
  EXPECT_EQ(name, "Arial");
  EXPECT_EQ(size, 12.0);
  EXPECT_EQ(style, "normal");
  EXPECT_EQ(w, "normal");
  EXPECT_EQ(p.saves, 1);
  weight = 600;
  p.control.Document()->Click(p.El("fontsample"));
  HTMLGetElementFont(p.El("fontsample").get(), name, size, style, w);
  EXPECT_EQ(w, "bold");

  // The face field has room for 31 characters and the end mark. A name of 32 is left out whole,
  // not cut short.
  p.El("fontsample")->SetStyle("fontFamily", std::u16string(32, u'F'));
  p.control.Document()->Click(p.El("fontsample"));
  EXPECT_EQ(std::wstring(seen.font.lfFaceName), L"");
  plat::SetFontDialogHandler([&](plat::FontDialogRequest& r) { r.accepted = false; });
  // Taken after the earlier picks, so only a save made by the cancelled dialog would change it.
  const int saves = p.saves;
  p.control.Document()->Click(p.El("fontsample"));
  EXPECT_EQ(p.saves, saves);  // cancel: nothing happens
}

TEST_F(PageFixture, ColourPickerCancelKeepsTheColourButStillRunsBothUpdates) {
  TestPage& p = Open();
  Pump();
  // The page has already been filled once, so the check compares with this count and not with 0.
  const int loads = p.loads;
  p.control.Document()->Click(p.El("colorsample"));
  EXPECT_EQ(p.seenCaption, "Background");
  EXPECT_EQ(p.seenColour, 0x4B5846u);
  COLORREF c = 0;
  HTMLGetElementBackgroundColor(p.El("colorsample").get(), c);
  EXPECT_EQ(c, 0x4B5846u);
  // The cancel still runs one save and one refill, both with the colour unchanged.
  EXPECT_EQ(p.saves, 1);
  EXPECT_EQ(p.loads, loads + 1);
  p.answer = 0x0000FF;
  // The caption came from this attribute. Without it the picker falls back to the word "element".
  p.El("colorsample")->RemoveAttribute("desc");
  p.control.Document()->Click(p.El("colorsample"));
  EXPECT_EQ(p.seenCaption, "element");
  HTMLGetElementBackgroundColor(p.El("colorsample").get(), c);
  EXPECT_EQ(c, 0x0000FFu);
}

TEST_F(PageFixture, TheHostIsPlacedInDesignUnitsScaledToTheScreen) {
  struct Row {
    int dpi;
    RECT placed;
  } rows[] = {{96, {10, 5, 750, 235}}, {144, {15, 8, 1125, 353}}};
  // At 144 dots each edge is multiplied by 1.5 and a half is rounded up: 5 gives 7.5 and so 8, 235
  // gives 352.5 and so 353.
  for (const Row& r : rows) {
    // Set before Open, because the page is placed by the resolution it finds.
    dpi = r.dpi;
    SetScreenDpiProvider([this] { return std::pair<int, int>{dpi, dpi}; });
    TestPage& p = Open();
    // On a page with the room for it (a page is shown at its layout's size; smaller, the view
    // is kept inside it).
    p.SetWindowPos(static_cast<const CWnd*>(nullptr), 0, 0, 1200, 600, SWP_NOZORDER | SWP_NOACTIVATE);
    const CRect placed = p.control.GetPlacementRect();
    EXPECT_EQ(placed.left, r.placed.left);
    EXPECT_EQ(placed.top, r.placed.top);
    EXPECT_EQ(placed.Width(), r.placed.right - r.placed.left);
    EXPECT_EQ(placed.Height(), r.placed.bottom - r.placed.top);
  }
}

TEST(HtmlPageHelpers, PixelsToPointsRoundsToThreeDecimals) {
  SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
  // Seven pixels at 96 dots per inch are 7 * 72 / 96 = 5.25 points, which three decimals hold
  // exactly.
  EXPECT_EQ(PixelsToPoints(7), 5.25);
  SetScreenDpiProvider(nullptr);
}

}  // namespace
