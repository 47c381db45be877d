// The grid's style page in the live web view: every element the page code binds is there,
// and colours, fonts, check boxes and the refilled scroll-bar select travel both ways in
// the forms the page code reads.
#include <gtest/gtest.h>

#include "tests/support/LiveWebView.h"
#include "tests/support/PageDocument.h"
#include "tests/support/WebEngineProcessEnd.h"

#include <cstdlib>

#include "platform/gui/GuiApplication.h"
#include "ui/html/HtmlDoc.h"
#include "ui/html/HtmlLiveBackend.h"
#include "ui/html/HtmlResources.h"
#include "ui/html/HtmlStyle.h"
#include "ui/html/HtmlText.h"
#include "ui/html/NBHTMLControl.h"

using plat::CRect;
using plat::CWnd;

using nbui::html::GetResourceUrlPrefix;
using nbui::html::HTMLGetElementBackgroundColor;
using nbui::html::HTMLGetElementFont;
using nbui::html::HTMLSetElementBackgroundColorById;
using nbui::html::HTMLSetElementFont;
using nbui::html::HtmlDoc;
using nbui::html::NBHTMLControl;
using nbui::html::SetHtmlBackendFactory;

namespace {

// Nothing reads this flag. Initialising it is what runs the install, while the program's statics
// are set up and so ahead of the first test.
[[maybe_unused]] const bool kEndsAsTheProgramDoes = nbtest::InstallWebEngineProcessEnd();

// SetUp builds in dependency order: web view, parent window, child control, page. The parent is
// declared before the control, so it also outlives the child window created under it.
struct ColumnedLayoutLive : ::testing::Test {
  void SetUp() override {
    nbtest::StartLiveWebView();
    // A failed ASSERT or a skip inside the helper leaves just the helper, so its outcome has to be
    // asked for here. Without this return, set-up would go on creating windows for a test that is
    // already over.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(parent.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 300), nullptr, 0));
    control = std::make_unique<NBHTMLControl>();
    ASSERT_TRUE(control->CreateEx(0, NBHTMLControl::kClassName, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 300),
                                  &parent, NBHTMLControl::kControlId));
    bool ready = false;
    control->LoadURL(GetResourceUrlPrefix() + "/NB_Columned_Layout.htm");
    control->CallWhenReady([&] { ready = true; });
    // The page reports through the callback, so the loop has to run until `ready` turns true. The
    // limit of 30000 makes a page that does not get ready fail the set-up instead of hanging it.
    ASSERT_TRUE(plat::GuiApplication::Instance()->RunUntil([&] { return ready; }, 30000));
  }
  void TearDown() override {
    // The control goes first, while the backend factory is still set and its parent window still
    // exists.
    control.reset();
    SetHtmlBackendFactory(nullptr);
  }
  HtmlDoc Doc() { return nbtest::PageDoc(*control); }
  CWnd parent;
  std::unique_ptr<NBHTMLControl> control;
};

TEST_F(ColumnedLayoutLive, BoundElementsColoursFontsAndSelects) {
  const HtmlDoc doc = Doc();
  // EXPECT rather than ASSERT, so one run names each missing id instead of stopping at the first.
  for (const char* id :
       {"bgcolordiv", "txtcolordiv", "fgcolordiv", "goodglobaldiv", "badglobaldiv", "importantcolordiv", "specialcolordiv",
        "rowlabelcolordiv", "hbgcolordiv", "htxtcolordiv", "b1", "b2", "b3", "b4", "b5", "b6", "b7", "b8", "c1", "c2", "c3",
        "c4", "labelfontdiv", "textfontdiv", "headerdiv", "fielddiv", "StyleNameToAdd", "ButtonAddStyleName",
        "ButtonRemoveStyleName", "repairdefault", "StyleNames", "show_gridlines", "displayborder", "show_column_headers",
        "color_itm_rows", "color_itm_rows_node", "label-alignment-radio-left", "label-alignment-radio-right",
        "labelalignmentnode", "horizontal_scroll_bar", "vertical_scroll_bar", "vertical_scroll_bar_node",
        "importantspecialcolornode", "rowlabelcolornode", "fieldlabelfontnode", "textfontnode"})
    EXPECT_TRUE(doc.GetElement(id)) << id;

  // The three bytes differ, so red and blue swapped on one of the two ways would show as 0x302010.
  ASSERT_TRUE(HTMLSetElementBackgroundColorById(doc, "bgcolordiv", 0x102030));
  // Each group of writes is synced before it is read back, so the getters do not run ahead of
  // changes still on their way to the page.
  control->Sync(5000);
  COLORREF colour = 0;
  ASSERT_TRUE(HTMLGetElementBackgroundColor(doc.GetElement("bgcolordiv").get(), colour));
  EXPECT_EQ(colour, 0x102030u);

  ASSERT_TRUE(HTMLSetElementFont(doc.GetElement("headerdiv").get(), "Arial", 11, "italic", "bold"));
  control->Sync(5000);
  std::string name, style, weight;
  double size = 0;
  ASSERT_TRUE(HTMLGetElementFont(doc.GetElement("headerdiv").get(), name, size, style, weight));
  EXPECT_EQ(name, "Arial");
  EXPECT_DOUBLE_EQ(size, 11.0);
  EXPECT_EQ(style, "italic");
  EXPECT_EQ(weight, "bold");

  // Labels and values pair up by position, so value 2 selects the third label, Always.
  ASSERT_TRUE(doc.FillSelect("vertical_scroll_bar", std::vector<std::string>{"Don't Show", "When Neccessary", "Always"},
                             std::vector<int32_t>{0, 1, 2}));
  ASSERT_TRUE(doc.SelectValue<long>("vertical_scroll_bar", 2));
  // The right button is set and the left one read: it must come back clear. `left` starts as true,
  // so a getter that succeeds without writing fails the check.
  doc.SetChecked("label-alignment-radio-right", true);
  control->Sync(5000);
  long mode = -1;
  ASSERT_TRUE(doc.GetSelectedValue("vertical_scroll_bar", mode));
  EXPECT_EQ(mode, 2);
  bool left = true;
  ASSERT_TRUE(doc.GetChecked("label-alignment-radio-left", left));
  EXPECT_FALSE(left);
}

}  // namespace
