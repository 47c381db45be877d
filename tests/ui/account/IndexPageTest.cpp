// The strip's "Index" settings page on the headless page host: the offered fields, the field
// lists, fonts and colours into the page and back, the entries a typed "|" would break, and a
// style chosen and then cancelled.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>

#include "config/ConfigText.h"
#include "config/QVConfig.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigStyle.h"
#include "platform/gui/CommonDialogs.h"
#include "platform/gui/DC.h"
#include "platform/gui/MessagePump.h"
#include "runtime/DpiPoints.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "tests/support/PageDocument.h"
#include "ui/account/NBIndexWndSettings.h"
#include "ui/controls/NBFont.h"
#include "ui/html/HtmlStyle.h"
#include "ui/html/HtmlText.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::QVConfig;
using nbconfig::QVConfigStyle;
using nbconfig::rgb_color;
namespace cfgtext = nbconfig::cfgtext;

using plat::CDC;
using plat::CRect;
using plat::CWnd;
using nbui::controls::FontSpec;
using nbui::controls::ParseFontSpec;

using nbui::account::NBIndexWndSettings;

using nbui::html::ComVariant;
using nbui::html::HTMLGetElementFont;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElement;
namespace HtmlText = nbui::html::HtmlText;
using nbrt::SetScreenDpiProvider;

namespace {

using Field = NBIndexWndSettings::AvailableField;

// Each test gets its own config and a hidden-state reset around it. The page keeps raw pointers to
// `parent` and `config`, and several process-wide hooks are replaced, so SetUp and TearDown must
// stay matched: whatever one installs, the other has to clear.
struct IndexPageTest : ::testing::Test {
  void SetUp() override {
    EnsureGuiTestApp();
    // A fixed 96 DPI makes the point and pixel conversions the same on every machine; the font
    // size check in the save test depends on it.
    SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
    CDC::SetScreenLogPixels(96);
    QVConfig::current = &config;
    if (QVConfigStyle* st = config.Style()) st->AddBuiltInStyles();
    auto& s = config.Settings();
    // As stored: escapes, and the default entries' U+00DB between the two labels.
    s.IndexWndFieldNames.Set({"Intraday Marked P&L|MP&L", "An entry without its short label", "Dow Jones|DJIA",
                              "Symbol|IBM", "Initial Margin (BP in Use\\2C Positions Only)\xC3\x9B Val"},
                             false);
    // The three lists run parallel by position. The second name has no separator, so loading must
    // drop "Exp" and its type along with it, or the later entries would pair with the wrong
    // values.
    s.IndexWndFieldSymAbbrs.Set({"MP&L", "Exp", ".INDU", "IBM", "Val"}, false);
    s.IndexWndFieldTypes.Set({"acc_info", "acc_info", "symbol", "symbol", "acc_info"}, false);
    // Neither colour equals what the save test expects afterwards, so a save that left the
    // settings alone would fail there.
    s.IndexFieldSymbolColor.Set(rgb_color(0x123456), false);
    s.IndexFieldValueColor.Set(rgb_color(0x654321), false);
    // A fatal failure here skips the test body, but TearDown still runs.
    ASSERT_TRUE(parent.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1200, 600), nullptr, 0));
  }
  void TearDown() override {
    // The page goes first, while its parent window, the config and `QVConfig::current` are all
    // still there.
    page.reset();
    plat::SetFontDialogHandler(nullptr);
    SetScreenDpiProvider(nullptr);
    CDC::SetScreenLogPixels(0);
    QVConfig::current = nullptr;
  }
  // Settings a test wants loaded must be set before this call. The returned reference lasts until
  // TearDown or another Open, which replaces the page.
  NBIndexWndSettings& Open() {
    page = std::make_unique<NBIndexWndSettings>(&parent);
    page->config = &config;
    nbtest::ShowPage(*page, page->ready);
    return *page;
  }
  HtmlDoc Doc() { return nbtest::PageDoc(*page); }
  HtmlElement::Ptr El(const char* id) { return Doc().GetElement(id).shared(); }
  // Values come back in the order of the list's children; the texts are fetched only because the
  // helper returns both.
  std::vector<std::string> Attributes(const char* list, const char* attribute) {
    std::vector<std::string> texts, values;
    Doc().GetChildTextsAndAttribute(list, texts, attribute, values, "");
    return values;
  }
  std::string Hidden(const char* id) {
    std::string v;
    Doc().GetValue(id, v);
    return v;
  }

  // Members are destroyed in reverse order, so the config outlives the window and the page.
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  CWnd parent;
  std::unique_ptr<NBIndexWndSettings> page;
};

}  // namespace

TEST(IndexPageFields, OfferedByRightsAndPortfolioMargin) {
  const auto plain = NBIndexWndSettings::AvailableFields(false, false);
  const auto all = NBIndexWndSettings::AvailableFields(true, true);
  auto has = [](const std::vector<Field>& fields, const std::string& value) {
    return std::any_of(fields.begin(), fields.end(), [&](const Field& f) { return f.value == value; });
  };
  // The difference of three is exactly the values looped over below. Both flags are switched
  // together, so this does not tell which flag admits which field.
  EXPECT_EQ(plain.size(), 20u);
  EXPECT_EQ(all.size(), 23u);
  for (const char* value : {"F BP", "PM", "CPM"}) {
    EXPECT_FALSE(has(plain, value)) << value;
    EXPECT_TRUE(has(all, value)) << value;
  }
  EXPECT_EQ(all.front(), (Field{"Added", "Add Liquidity"}));
  // The fixed positions pin the order too: the extra fields are slotted in, and the custom symbol
  // entry stays last.
  EXPECT_EQ(all[7], (Field{"F BP", "Futures BP"}));
  EXPECT_EQ(all.back(), (Field{"symbol", "Custom symbol..."}));
  EXPECT_EQ(all[all.size() - 2], (Field{"CPM", "Corveth PM Requirement"}));
  // Typed labels lose the separators of the stored entries.
  EXPECT_EQ(NBIndexWndSettings::CleanLabel("A|B\xDB" "C"), "ABC");
  // C3 9B is U+00DB in UTF-8, while the line above uses the single byte DB. Both forms must
  // disappear completely, with no stray C3 left in the label.
  EXPECT_EQ(NBIndexWndSettings::CleanLabel("M\xC3\x9BP"), "MP");
}

TEST_F(IndexPageTest, LoadsTheListsFontsAndColoursAndSkipsABrokenEntry) {
  config.Settings().IndexFieldSymbolFont.Set("Tahoma,10,B,I,N,10859689", false);
  Open();
  EXPECT_EQ(Attributes("index-fields-list", "field_value"), (std::vector<std::string>{"MP&L", ".INDU", "IBM", "Val"}));
  EXPECT_EQ(Attributes("index-fields-list", "field_type"),
            (std::vector<std::string>{"acc_info", "symbol", "symbol", "acc_info"}));
  EXPECT_EQ(Hidden("used-items-hidden-vals"), "MP&L|.INDU|IBM|Val");
  // The items show their labels plain: a stored "\2C" is a comma.
  std::vector<std::string> texts, ignored;
  Doc().GetChildTextsAndAttribute("index-fields-list", texts, "field_value", ignored, "");
  ASSERT_EQ(texts.size(), 4u);
  // This entry was stored with U+00DB between its labels, yet it reads with "|" like the others.
  EXPECT_EQ(texts[3], "Initial Margin (BP in Use, Positions Only)|Val");
  // The same 20 as with both flags off, so this config brings none of the three extra fields.
  EXPECT_EQ(Attributes("available-index-fields-list", "field_value").size(), 20u);
  std::string family, style, weight;
  double size = 0;
  HTMLGetElementFont(El("label-div").get(), family, size, style, weight);
  EXPECT_EQ(family, "Tahoma");
  EXPECT_EQ(style, "italic");
  EXPECT_EQ(weight, "bold");
  // Only the symbol font was set, so the value sample must stay upright. The call overwrites the
  // variables filled for the label.
  HTMLGetElementFont(El("value-div").get(), family, size, style, weight);
  EXPECT_EQ(style, "normal");
  // The styles, the current one selected.
  std::vector<std::string> styles;
  std::vector<bool> selected;
  Doc().GetChildTextsAndFlags("StyleNames", styles, "selected", selected);
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(styles.empty());
  for (size_t i = 0; i < styles.size(); ++i) EXPECT_EQ(selected[i], styles[i] == "Default") << styles[i];
}

TEST_F(IndexPageTest, SavesEntriesValuesFontsAndTheSampleColours) {
  NBIndexWndSettings& p = Open();
  // Unchanged, the entries are stored back escaped as the strip reads them (the broken one is
  // gone); read plain they are what was loaded.
  p.SaveHtml();
  auto& s = config.Settings();
  // The separator is now written as \7C, the hex code of "|", just as \2C stands for a comma. The
  // last entry's U+00DB has become \7C as well.
  EXPECT_EQ(s.IndexWndFieldNames.value,
            (std::vector<std::string>{"Intraday Marked P&L\\7CMP&L", "Dow Jones\\7CDJIA", "Symbol\\7CIBM",
                                      "Initial Margin (BP in Use\\2C Positions Only)\\7CVal"}));
  EXPECT_EQ(cfgtext::ReadEscaped(s.IndexWndFieldNames.value[3]), "Initial Margin (BP in Use, Positions Only)|Val");
  // The colours are taken from the page's samples, not carried over from the seeded settings.
  EXPECT_EQ(s.IndexFieldSymbolColor.value.value, 10859685u);
  EXPECT_EQ(s.IndexFieldValueColor.value.value, 0xFFFFFFu);

  // An added index field with its default label, and a custom symbol whose typed label holds
  // a "|": the label keeps two parts.
  HtmlDoc doc = Doc();
  doc.FillHtmlList("index-fields-list",
                   {"<div>Dow Jones Industrial Avg.</div><div><span>|</span>DJIA</div>",
                    "<div>NASDAQ Composite</div><div><span>|</span>Compx</div>", "<div>Symbol</div><div><span>|</span>A|B</div>"},
                   "sellistitem sellistitem-oh", "li");
  // Attributes are matched to items by position, so the list has to be filled first.
  doc.SetChildAttributes("index-fields-list", "field_value", {"DJIA", "Compx", "AB"});
  doc.SetChildAttributes("index-fields-list", "field_type", {"symbol", "symbol", "symbol"});
  // Oblique is not the literal "italic", but the saved spec must still count it as such.
  El("change-div")->SetStyle("fontStyle", u"oblique");
  p.SaveHtml();
  // The page's values are turned into symbols on saving: DJIA becomes .INDU and Compx becomes
  // .COMPX, while the custom AB is kept as it is.
  EXPECT_EQ(s.IndexWndFieldSymAbbrs.value, (std::vector<std::string>{".INDU", ".COMPX", "AB"}));
  EXPECT_EQ(s.IndexWndFieldNames.value, (std::vector<std::string>{"Dow Jones Industrial Avg.\\7CDJIA",
                                                                  "NASDAQ Composite\\7CCompx", "Symbol\\7CAB"}));
  EXPECT_TRUE(ParseFontSpec(s.IndexFieldChangeFont.value).italic);

  // The font chooser's weight 600 is bold; its size stays within the sample's range.
  plat::SetFontDialogHandler([](plat::FontDialogRequest& r) {
    r.font.lfWeight = 600;
    r.font.lfItalic = 0;
    // A negative height is the character height in pixels: 40 at 96 DPI is 40 * 72 / 96 = 30
    // points, which the save below must bring down to 14.
    r.font.lfHeight = -40;
    wcscpy(r.font.lfFaceName, L"Verdana");
    r.accepted = true;
  });
  // The click runs the handler above and marks the page modified; the stored font is checked only
  // after SaveHtml.
  p.control.Document()->Click(El("value-div"));
  EXPECT_TRUE(p.modified);
  p.SaveHtml();
  const FontSpec value = ParseFontSpec(s.IndexFieldValueFont.value);
  EXPECT_TRUE(value.bold);
  EXPECT_FALSE(value.italic);
  EXPECT_EQ(value.face, "Verdana");
  EXPECT_EQ(value.pointSize, 14);
}

TEST_F(IndexPageTest, AStyleClickTakesEffectAndCancelPutsTheOpeningStyleBack) {
  NBIndexWndSettings& p = Open();
  auto list = El("StyleNames");
  ASSERT_NE(list, nullptr);
  HtmlElement::Ptr white;
  for (const auto& item : list->Children()) {
    const bool isWhite = item->InnerText() && HtmlText::WideToUtf8(*item->InnerText()) == "White";
    // The click alone is not relied on to move the selection, so the flag is set on White and
    // cleared on the others beforehand. The text may be absent, hence the test before it is
    // dereferenced.
    item->SetAttributeValue("selected", ComVariant::FromBool(isWhite));
    if (isWhite) white = item;
  }
  ASSERT_NE(white, nullptr);
  p.control.Document()->Click(white);
  // The style reaches the settings without any SaveHtml, which is why cancelling has something to
  // undo.
  EXPECT_EQ(config.Settings().IndexWindowStyle.value, "White");
  EXPECT_EQ(p.currentStyle, "White");
  // Cancelling is allowed and, in the same call, restores the style that was current when the page
  // opened.
  EXPECT_TRUE(p.OKToCancel());
  EXPECT_EQ(config.Settings().IndexWindowStyle.value, "Default");
}
