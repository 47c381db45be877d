// The options quote window's "Style" page: the six fonts shown on the quote background, a
// controls colour previewed on the owning window only and undone by cancel, "Set to default",
// an accept that writes every font (with the size's unit), and every later change written at
// once.
#include <gtest/gtest.h>

#include <cwchar>

#include "config/QVConfigSettings.h"
#include "platform/gui/CommonDialogs.h"
#include "tests/ui/options/pages/OL2PagesFixture.h"
#include "ui/options/OL2StylePage.h"

using nbconfig::QVConfig;
using nbconfig::rgb_color;

using nbui::options::OL2FontText;
using nbui::options::OL2StylePage;
using nbui::options::QVFormWindowsOL2StyleHTML;
using nbui::options::QVOptionsQuote;
using nbui::options::SameOL2Font;

namespace ol2pagestest {
namespace {

using StyleHost = OL2StylePage;
using StyleForm = QVFormWindowsOL2StyleHTML;

TEST(OL2FontTexts, AreWrittenWithTheUnitAndReadInBothForms) {
  struct Case {
    const char* family;
    double points;
    const char* style;
    const char* weight;
    COLORREF colour;
    // Family, points with a p, style, weight and the colour as a decimal number. 8.125 keeps its
    // three decimals, 12.0004 comes out as 12p, and a comma in the family is dropped because it
    // would count as a field separator.
    const char* text;
  } cases[] = {
      {"Arial", 11, "normal", "normal", 16777215, "Arial,11p,normal,normal,16777215"},
      {"Arial", 7.5, "normal", "normal", 255, "Arial,7.5p,normal,normal,255"},
      {"Tahoma", 8.125, "italic", "bold", 0, "Tahoma,8.125p,italic,bold,0"},
      {"Times, New", 12.0004, "normal", "normal", 1, "Times New,12p,normal,normal,1"},  // no comma in a family
  };
  for (const Case& c : cases) EXPECT_EQ(OL2FontText(c.family, c.points, c.style, c.weight, c.colour), c.text);
  // The fields are compared by meaning: 11.000 without a unit equals 11p, although the texts
  // differ.
  EXPECT_TRUE(SameOL2Font("Arial,11.000,normal,normal,16777215", "Arial,11p,normal,normal,16777215"));
  EXPECT_TRUE(SameOL2Font("Arial, 7.5,normal,normal,5", "Arial,7.5p,normal,normal,5")) << "leading blanks";
  EXPECT_FALSE(SameOL2Font("Arial,11.000,normal,normal,16777215", "Arial,11p,normal,bold,16777215"));
  EXPECT_FALSE(SameOL2Font("Arial,11.000,normal,normal,16777215", "Arial,11p,normal,normal,255"));
  // Two identical texts still compare unequal when fields are missing, so equal strings do not
  // prove a usable font.
  EXPECT_FALSE(SameOL2Font("Arial,11", "Arial,11")) << "too few fields is no font";
}

TEST_F(OL2Pages, TheStylePageShowsTheFontsOnTheQuoteBackgroundAndAnUntouchedAcceptWritesTheUnit) {
  // One text has too few fields and one has all five with the unit, so the page meets both; the
  // other fonts come from the defaults.
  Start({{"OpLvl2FontGPData", "Arial,9"}, {"OpLvl2FontSymbol", "Courier New,12p,italic,bold,255"}});
  QVConfig::current->Settings().Q2BgColors.elements[1].value = rgb_color(0x203040);
  QVOptionsQuote* w = OpenWindow();
  ASSERT_NE(w, nullptr);
  SettledRequests();
  StyleHost& host = OpenPage<StyleHost>(*w, "Style");
  StyleForm& p = *host.form;
  EXPECT_EQ(p.loadState, StyleForm::kShown);
  for (const auto& row : StyleForm::kRows) EXPECT_EQ(Background(p, row.background), 0x203040u) << row.background;
  EXPECT_EQ(Style(p, "symboldiv", "fontFamily"), "Courier New");
  EXPECT_EQ(Style(p, "symboldiv", "fontSize"), "12pt");
  EXPECT_EQ(Style(p, "symboldiv", "fontStyle"), "italic");
  EXPECT_EQ(Style(p, "symboldiv", "fontWeight"), "bold");
  // A COLORREF keeps red in its low byte, so 255 is red and turns into #ff0000 in the style.
  EXPECT_EQ(Style(p, "symboldiv", "color"), "#ff0000");
  EXPECT_EQ(Background(p, "symbolcolordiv"), 255u);
  EXPECT_EQ(Style(p, "tktlbldiv", "fontSize"), "7.5pt");
  // A text of too few fields leaves its row as the page shows it: white Arial 11 points.
  EXPECT_EQ(Style(p, "gpdatadiv", "fontSize"), "11pt");
  EXPECT_EQ(Background(p, "gpdatacolordiv"), 0xFFFFFFu);
  EXPECT_EQ(Background(p, "btncolordiv"), StyleForm::kDefaultControlsColor);

  // Nothing was edited, yet the save writes the fonts from what the page shows: Arial,9 becomes
  // the white 11 point Arial of its row, and the Courier New text, already in the written form,
  // comes back unchanged.
  host.SavePage();
  SettledRequests();
  EXPECT_EQ(O().OpLvl2FontGPData.value, "Arial,11p,normal,normal,16777215");
  EXPECT_EQ(O().OpLvl2FontGPLbls.value, "Arial,11p,normal,normal,16777215") << "the same font, size as 11p";
  EXPECT_EQ(O().OpLvl2FontSymbol.value, "Courier New,12p,italic,bold,255");

  // Without a second background colour the samples stand on black.
  pages_.clear();
  QVConfig::current->Settings().Q2BgColors.elements.resize(1, QVConfig::current->Settings().Q2BgColors.elements[0]);
  StyleForm& again = *OpenPage<StyleHost>(*w, "Style").form;
  // Background answers 0xFF000000 for an element it does not find, so a missing sample could not
  // pass for black here.
  for (const auto& row : StyleForm::kRows) EXPECT_EQ(Background(again, row.background), 0u) << row.background;
}

TEST_F(OL2Pages, TheControlsColourIsPreviewedOnTheOwningWindowAndCancelPutsItBack) {
  Start({{"OpLvl2ControlsBGColor", "3368601"}});
  QVOptionsQuote* first = OpenWindow();
  QVOptionsQuote* second = OpenWindow();
  ASSERT_TRUE(first && second);
  // Waits until the window's scheduled apply has run; a late one could otherwise overwrite the
  // preview, which is checked without waiting.
  ASSERT_TRUE(WaitFor([&] { return first->impl->controlsBackColor == 3368601u; }));
  SettledRequests();
  StyleHost& host = OpenPage<StyleHost>(*first, "Style");
  StyleForm& p = *host.form;
  const std::string fontsBefore = O().OpLvl2FontTktData.value;
  std::string caption;
  p.runColorDialog = [&](COLORREF& colour, const std::string& text) {
    caption = text;
    colour = 0x0000FF;
  };
  Click(p, "btncolordiv");
  EXPECT_EQ(caption, "Button colors");
  EXPECT_EQ(first->impl->controlsBackColor, 0x0000FFu) << "previewed at once";
  EXPECT_EQ(second->impl->controlsBackColor, 3368601u) << "only on the owning window";
  EXPECT_TRUE(O().controlsColorPreviewed);
  // The default is a second preview, not a write: the stored colour is still 3368601 afterwards,
  // and that is what the cancel brings back, not the default or the first pick.
  Click(p, "ButtonSetDefault");
  EXPECT_EQ(Background(p, "btncolordiv"), StyleForm::kDefaultControlsColor);
  EXPECT_EQ(first->impl->controlsBackColor, StyleForm::kDefaultControlsColor);
  EXPECT_EQ(Style(p, "tktdatadiv", "fontSize"), "10pt") << "the fonts are not touched";

  EXPECT_TRUE(host.OKToCancel());
  EXPECT_EQ(first->impl->controlsBackColor, 3368601u);
  EXPECT_FALSE(O().controlsColorPreviewed);
  EXPECT_EQ(O().OpLvl2ControlsBGColor.value.value, 3368601u);
  EXPECT_EQ(O().OpLvl2FontTktData.value, fontsBefore);
  // The log was last emptied before the page opened, so this covers the previews as well as the
  // cancel.
  EXPECT_TRUE(SettledRequests().empty()) << "cancel writes nothing";
}

// The dialog saves a page when it is left and again on OK: a cancel after a save only undoes a
// preview, what was written stays.
TEST_F(OL2Pages, AcceptWritesThePickedFontsAndColoursAndLaterChangesAtOnceAndCancelKeepsThem) {
  Start();
  QVOptionsQuote* w = OpenWindow();
  ASSERT_NE(w, nullptr);
  const uint32_t colourAtLoad = O().OpLvl2ControlsBGColor.value.value;
  ASSERT_TRUE(WaitFor([&] { return w->impl->controlsBackColor == colourAtLoad; }));
  SettledRequests();
  StyleHost& host = OpenPage<StyleHost>(*w, "Style");
  StyleForm& p = *host.form;
  p.runColorDialog = [](COLORREF& colour, const std::string&) { colour = 0x00FF00; };
  Click(p, "pickercolordiv");
  EXPECT_EQ(Style(p, "pickerdiv", "color"), "#00ff00") << "the sample shows the picked colour";
  // The handler is set for the platform layer, not for this page, and runs inside the click, so it
  // is removed right after it.
  plat::SetFontDialogHandler([](plat::FontDialogRequest& r) {
    std::wcscpy(r.font.lfFaceName, L"Tahoma");
    // A negative height is the character height in pixels, and 12 * 72 / 96 gives 9; weight 700
    // and the italic flag are stored as bold and italic.
    r.font.lfHeight = -12;  // 9 points at 96 DPI
    r.font.lfWeight = 700;
    r.font.lfItalic = 1;
    r.accepted = true;
  });
  Click(p, "tktlbldiv");
  plat::SetFontDialogHandler(nullptr);
  EXPECT_TRUE(SettledRequests().empty()) << "nothing written before the accept";
  // Still the text of the load: before the first save the picks live in the page alone.
  EXPECT_EQ(O().OpLvl2FontPicker.value, "Arial,10.000,normal,normal,16777215");

  host.SavePage();
  SettledRequests();
  // The picker kept its size and took the colour, 0x00FF00 being 65280, while OpLvl2FontTktLbls
  // took the dialog's font and kept 16777215.
  EXPECT_EQ(O().OpLvl2FontPicker.value, "Arial,10p,normal,normal,65280");
  EXPECT_EQ(O().OpLvl2FontTktLbls.value, "Tahoma,9p,italic,bold,16777215");
  const int picker = static_cast<int>(QVOptionsQuote::kPicker);
  EXPECT_TRUE(WaitFor([&] { return w->roleFonts[picker].colour == 0x00FF00u; })) << "the window re-applies";

  // Saved once with the dialog open, a change is written at once.
  p.runColorDialog = [](COLORREF& colour, const std::string&) { colour = 0x112233; };
  // No SavePage follows: the earlier save has switched the page to writing directly, so the stored
  // value is checked right after the click.
  Click(p, "btncolordiv");
  EXPECT_EQ(O().OpLvl2ControlsBGColor.value.value, 0x112233u);
  EXPECT_TRUE(WaitFor([&] { return w->impl->controlsBackColor == 0x112233u; }));
  SettledRequests();
  // Unlike the cancel of an unsaved page, this one finds no preview to undo, so the saved fonts
  // and the colour written afterwards must survive.
  EXPECT_TRUE(host.OKToCancel());
  EXPECT_EQ(O().OpLvl2ControlsBGColor.value.value, 0x112233u);
  EXPECT_EQ(O().OpLvl2FontPicker.value, "Arial,10p,normal,normal,65280");
  EXPECT_EQ(O().OpLvl2FontTktLbls.value, "Tahoma,9p,italic,bold,16777215");
  EXPECT_TRUE(SettledRequests().empty()) << "cancel writes nothing";
  EXPECT_EQ(w->impl->controlsBackColor, 0x112233u);
}

}  // namespace
}  // namespace ol2pagestest
