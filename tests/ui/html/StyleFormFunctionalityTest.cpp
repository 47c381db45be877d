// The "Saved Styles" block on a small style page over the headless host: the buttons as a
// name is typed, edits stored into the current style, selection applying a style, removal
// of exactly what the user chose, and re-adding the built-in styles.
#include "ui/html/StyleFormFunctionality.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "config/QVConfig.h"
#include "platform/gui/MessagePump.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "tests/support/PageHostWnd.h"
#include "ui/frame/base/ConfigEmbed.h"
#include "ui/html/HtmlEvents.h"
#include "ui/html/HtmlResources.h"
#include "ui/html/HtmlText.h"
#include "ui/html/QVFormWindowsHtml.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::ConfigEmbed;

using nbconfig::QVConfig;
using nbconfig::QVConfigStyle;
using nbconfig::StyleSpec;
using plat::CRect;
using plat::CWnd;
using nbui::html::ComPtr;
using nbui::html::ComVariant;
using nbui::html::GetResourceUrlPrefix;
using nbui::html::HtmlDoc;
using nbui::html::HtmlDocument;
using nbui::html::HtmlElement;
using nbui::html::HtmlElementCollection;
namespace HtmlText = nbui::html::HtmlText;
using nbui::html::QVFormWindowsHtml;
using nbui::html::StyleFormFunctionality;

namespace {

// A window's style as the page edits it.
struct StyleWindow : ConfigEmbed {
  // Both directions cast the untyped pointer to StyleSpec and copy the whole value, so the caller
  // must pass a real StyleSpec. A test can set or read shown directly to play the part of the
  // window's style.
  void ReadStyle(void* style) override { *static_cast<StyleSpec*>(style) = shown; }
  void WriteStyle(const void* style) override { shown = *static_cast<const StyleSpec*>(style); }
  StyleSpec shown;
};

// The form base is listed first and so is constructed first; the pointer handed to
// StyleFormFunctionality then refers to an object whose form part already exists. Swapping the
// bases would break that.
struct StylePage : QVFormWindowsHtml, StyleFormFunctionality {
  StylePage(StyleWindow* window, CWnd* parent)
      : QVFormWindowsHtml(window, parent, GetResourceUrlPrefix() + "/StyleTestPage.htm", {10, 5, 750, 235}),
        StyleFormFunctionality(this),
        window(window) {}
  void OnReady() override {
    QVFormWindowsHtml::OnReady();
    StyleOnReady();
  }
  // Carries the window's colour to the page, then lets the style block load itself. Without a
  // collection of elements neither step happens.
  void UpdateHTMLFromConfig() override {
    ComPtr<HtmlElementCollection> all;
    if (!GetAllElements(all)) return;
    {
      // The inner block ends this object's life before StyleLoadHtml runs, so it covers the write
      // of headercolor and nothing after it.
      Suppress quiet(*this);
      HtmlDoc(all).SetValue("headercolor", std::to_string(window->shown.columned.headerBackground));
    }
    StyleLoadHtml();
  }
  // The reverse path: the window takes the page's colour before StyleSaveHtml runs, so a style
  // read from the window at that point already holds the edit.
  void UpdateConfigFromHTML() override {
    ComPtr<HtmlElementCollection> all;
    if (!GetAllElements(all)) return;
    std::string text;
    // An empty box leaves the window's colour as it was. Other text must start with a decimal
    // number, since std::stoul throws when it finds no digits.
    if (HtmlDoc(all).GetValue("headercolor", text) && !text.empty())
      window->shown.columned.headerBackground = static_cast<uint32_t>(std::stoul(text));
    StyleSaveHtml();
  }
  // Gives null when the page has no element collection. The tests use the result unchecked, which
  // relies on SetUp having confirmed that the page is loaded.
  HtmlElement::Ptr El(const char* id) {
    ComPtr<HtmlElementCollection> all;
    return GetAllElements(all) ? HtmlDoc(all).GetElement(id).shared() : nullptr;
  }
  // Not owned: the window must outlive the page.
  StyleWindow* window;
};

struct StyleBlock : ::testing::Test {
  QVConfig config{"styles", true, nbtest::QuietSectionHosts()};
  nbtest::PageHostWnd parent{&config};
  StyleWindow window;
  std::unique_ptr<StylePage> page;

  void SetUp() override {
    EnsureGuiTestApp();
    ASSERT_TRUE(parent.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1200, 600), nullptr, 0));
    for (const char* name : {"Alpha", "Beta", "Gamma"}) {
      StyleSpec s;
      // The code of the first letter gives every stored style its own colour: Alpha 65, Beta 66,
      // Gamma 71. A test can tell from the number alone which style was applied.
      s.columned.headerBackground = static_cast<uint32_t>(name[0]);
      Styles().StoreStyle(name, s);
    }
    // Built after the three styles are stored, so they are there when the page first fills its
    // list.
    page = std::make_unique<StylePage>(&window, &parent);
    page->Activate(0);
    // Loading goes on through the thread's message queue, so the queue is drained before loaded is
    // checked.
    plat::DrainThreadQueue(1000);
    ASSERT_TRUE(page->loaded);
  }
  // The page points at window and parent, so it goes while both still exist.
  void TearDown() override { page.reset(); }
  QVConfigStyle& Styles() { return *config.Style(); }
  HtmlDocument& Doc() { return *page->control.Document(); }
  std::vector<std::string> ListTexts() {
    std::vector<std::string> texts;
    ComPtr<HtmlElementCollection> all;
    page->GetAllElements(all);
    HtmlDoc(all).GetChildTexts("StyleNames", texts);
    return texts;
  }
  // Adds to the selection without clearing earlier marks, so repeated calls build a multiple
  // selection. It sets the attribute and sends no click, and a name missing from the list marks
  // nothing.
  void Mark(const std::string& name) {
    for (const auto& li : page->El("StyleNames")->Children())
      if (li->InnerText() && HtmlText::WideToUtf8(*li->InnerText()) == name)
        li->SetAttributeValue("selected", ComVariant::FromBool(true));
  }
  std::string NameBox() { return HtmlText::WideToUtf8(page->El("StyleNameToAdd")->Value().value_or(u"")); }
};

TEST_F(StyleBlock, ButtonsFollowTheTypedName) {
  auto add = page->El("ButtonAddStyleName"), remove = page->El("ButtonRemoveStyleName");
  Doc().TypeText(page->El("StyleNameToAdd"), "Fresh");
  EXPECT_EQ(add->InnerHtml(), "Add");
  EXPECT_FALSE(add->Disabled());
  EXPECT_TRUE(remove->Disabled());

  // The window's values equal the stored "Beta": Update is disabled and Beta is selected.
  window.shown = Styles().GetStyleSpec("Beta");
  page->UpdateHTMLFromConfig();
  // Emptied first so that the box ends up holding "Beta" alone, without the "Fresh" typed earlier.
  page->El("StyleNameToAdd")->SetValue(u"");
  Doc().TypeText(page->El("StyleNameToAdd"), "Beta");
  EXPECT_EQ(add->InnerHtml(), "Update");
  EXPECT_TRUE(add->Disabled());
  EXPECT_FALSE(remove->Disabled());
  ComPtr<HtmlElementCollection> all;
  page->GetAllElements(all);
  EXPECT_EQ(StyleFormFunctionality::GetSelectedStyleName(HtmlDoc(all)), "Beta");

  // An edit while Beta is current updates the stored style at once.
  page->El("headercolor")->SetValue(u"4242");
  // Setting the element's value does not store anything by itself here; this call takes 4242 from
  // the page to the window and on to the current style.
  page->UpdateConfigFromHTML();
  EXPECT_EQ(Styles().GetStyleSpec("Beta").columned.headerBackground, 4242u);
}

TEST_F(StyleBlock, SelectingAStyleAppliesItAndFillsTheNameBox) {
  Mark("Gamma");
  // Mark changed an attribute only; the click on the list is what makes the page act on the
  // selection.
  Doc().Click(page->El("StyleNames"));
  EXPECT_EQ(window.shown.columned.headerBackground, static_cast<uint32_t>('G'));
  EXPECT_EQ(NameBox(), "Gamma");
  EXPECT_EQ(page->state->currentName, "Gamma");
  // A click on empty space: nothing selected clears the name and applies nothing.
  window.shown.columned.headerBackground = 7;
  // 7 is the colour of none of the stored styles (65, 66, 71), so a style applied by mistake would
  // show up in the last check.
  page->UpdateHTMLFromConfig();
  for (const auto& li : page->El("StyleNames")->Children()) li->RemoveAttribute("selected");
  Doc().Click(page->El("StyleNames"));
  EXPECT_EQ(NameBox(), "");
  EXPECT_EQ(page->state->currentName, "");
  EXPECT_EQ(window.shown.columned.headerBackground, 7u);
}

TEST_F(StyleBlock, RemoveTakesTheSelectedAndTypedStylesAndOnesTheListDidNotShow) {
  Doc().TypeText(page->El("StyleNameToAdd"), "Gamma");  // enables Remove
  Mark("Alpha");  // Ctrl-clicks
  Mark("Beta");
  Styles().StoreStyle("Delta", StyleSpec{});  // added on another window's style page meanwhile
  // Read before the click, as proof that storing Delta directly in the configuration did not
  // refresh the list on the page.
  const std::vector<std::string> shown = ListTexts();
  ASSERT_EQ(std::count(shown.begin(), shown.end(), "Delta"), 0) << "the list does not show it";
  Doc().Click(page->El("ButtonRemoveStyleName"));
  for (const char* gone : {"Alpha", "Beta", "Gamma"}) EXPECT_FALSE(Styles().HasStyle(gone)) << gone;
  EXPECT_FALSE(Styles().HasStyle("Delta")) << "not in the list, so not kept";
  for (const auto& name : ListTexts()) EXPECT_TRUE(name != "Alpha" && name != "Beta" && name != "Gamma") << name;
  EXPECT_EQ(NameBox(), "");
}

TEST_F(StyleBlock, AddingStoresTheTypedNameAndRepairBringsBackTheBuiltIns) {
  window.shown.columned.headerBackground = 99;
  page->UpdateHTMLFromConfig();
  Doc().TypeText(page->El("StyleNameToAdd"), "Mine");
  Doc().Click(page->El("ButtonAddStyleName"));
  ASSERT_TRUE(Styles().HasStyle("Mine"));
  EXPECT_EQ(Styles().GetStyleSpec("Mine").columned.headerBackground, 99u);
  EXPECT_EQ(NameBox(), "");

  // Emptied first, so that any style found after the click must come from it.
  for (const auto& name : Styles().GetStyleNames()) Styles().RemoveStyle(name);
  Doc().Click(page->El("repairdefault"));
  EXPECT_FALSE(Styles().GetStyleNames().empty());
  // Compared with the stored names instead of a fixed number, so the test holds whatever number of
  // built-in styles there is.
  EXPECT_EQ(ListTexts().size(), Styles().GetStyleNames().size());
  EXPECT_EQ(page->state->currentName, "");
}

}  // namespace
