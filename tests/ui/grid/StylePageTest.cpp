// The grid's "Style" page on the headless page host: settings to elements and back
// (gridlines, alignment radios, scroll-bar selects and the "Cascade" rule, fonts), no
// re-entry while busy, Cancel restoring the window after several changes, and a window
// that is not a grid.
#include <gtest/gtest.h>

#include "platform/gui/MessagePump.h"
#include "tests/support/PageDocument.h"
#include "tests/ui/grid/GridWindowSupport.h"
#include "ui/frame/base/PlaceholderWnd.h"
#include "ui/grid/ColumnedStyleKeys.h"
#include "ui/grid/GridSettingsPages.h"
#include "ui/grid/QVColumnedWnd2Impl.h"
#include "ui/grid/StylePage.h"
#include "ui/html/HtmlStyle.h"
#include "ui/html/HtmlText.h"
#include "tests/support/TestWindowContext.h"

using nbui::frame::Layout2;
using nbui::frame::PlaceholderWnd;
using nbui::frame::QVBaseWnd2;
using nbui::frame::SettingsPageList;

using nbui::grid::ColumnedStyleSettingsPage;
using nbui::grid::GridSettingsPageMakers;
using nbui::grid::GridStyleRows;
using nbui::grid::InstallGridSettingsPages;
using nbui::grid::QVFormWindowsColumnsLayoutHTML;
using nbconfig::rgb_color;
using plat::RECT;
using nbui::html::HTMLGetElementBackgroundColor;
using nbui::html::HTMLGetElementFontById;
using nbui::html::HTMLSetElementBackgroundColorById;
using nbui::html::HTMLSetElementFont;
using nbui::html::HtmlDoc;
namespace HtmlText = nbui::html::HtmlText;

namespace gridtest {
namespace {

// Asks for two of the optional style rows and leaves the others at their defaults, so one page
// shows both visible and hidden rows.
class LabelledGrid : public TestGridWnd {
 public:

  using TestGridWnd::TestGridWnd;
  GridStyleRows StyleRows() const override {
    GridStyleRows rows;
    rows.labelAlignment = rows.rowLabel = true;
    return rows;
  }
};

// Owns the page under test. Tests change either the window's style or the page's elements, then
// call LoadHtml or SaveHtml to carry the values across.
struct StylePageTest : GridFixture {
  QVFormWindowsColumnsLayoutHTML& OpenPage(bool cascadeKind = false, int scv = 1) {
    auto kind = MakeKind(300, 200);
    kind->cascadeAllowed = cascadeKind;
    Open(std::make_unique<LabelledGrid>(nbtest::TestContext()), kind);
    // The scroll-bar value has to be in place before the page is made, because the options offered
    // on loading depend on it.
    G().style.SCV.Set(scv);
    return MakePage(*wnd);
  }
  // The page finishes loading through queued work, so this pumps the queues for at most 20 rounds
  // and stops as soon as the page reports itself loaded.
  QVFormWindowsColumnsLayoutHTML& MakePage(QVBaseWnd2& window) {
    page = std::make_unique<QVFormWindowsColumnsLayoutHTML>(window, &host);
    page->Activate(0);
    for (int i = 0; i < 20 && !page->loaded; ++i) {
      Settle();
      plat::DrainThreadQueue(50);
    }
    // The fatal ASSERT macros need a function returning void. This one returns a reference, so a
    // failed load is recorded and the test goes on.
    EXPECT_TRUE(page->loaded);
    return *page;
  }
  HtmlDoc Doc() { return nbtest::PageDoc(*page); }
  bool Checked(const char* id) {
    bool on = false;
    Doc().GetChecked(id, on);
    return on;
  }
  long Selected(const char* id) {
    // Starts at -1, so a lookup that writes nothing cannot pass for one of the values the tests
    // expect.
    long v = -1;
    Doc().GetSelectedValue(id, v);
    return v;
  }
  std::string Display(const char* id) {
    auto e = Doc().GetElement(id);
    return e ? HtmlText::WideToUtf8(e->GetStyle("display")) : "<none>";
  }
  std::vector<std::string> VerticalOptions() {
    std::vector<std::string> out;
    auto e = Doc().GetElement("vertical_scroll_bar");
    for (const auto& child : e->Children())
      if (child->InnerText()) out.push_back(HtmlText::WideToUtf8(*child->InnerText()));
    return out;
  }
  // The page refers to the fixture's window and host. This body runs before the base class is
  // destroyed, so the page goes first.
  ~StylePageTest() override { page.reset(); }
  std::unique_ptr<QVFormWindowsColumnsLayoutHTML> page;
};

TEST_F(StylePageTest, SettingsToElementsAndBack) {
  auto& p = OpenPage();
  auto& s = G().style;
  // This is the one border value in these tests that reads as gridlines on.
  s.BORDER.Set(0x100000E);
  s.HV.Set(false);
  s.LA.Set(true);
  s.SCH.Set(2);
  s.BC.Set(rgb_color(0x102030));
  s.HFNN.Set("Tahoma");
  // One number holds both style and weight: 3 loads as italic with no weight, while further down
  // italic with bold saves as 4 and neither saves as 1.
  s.HFNL.Set(3);
  // The page already loaded once when it was opened, with the earlier settings, so it must load
  // again to show the new ones.
  p.LoadHtml();
  EXPECT_TRUE(Checked("show_gridlines"));
  EXPECT_FALSE(Checked("show_column_headers"));
  EXPECT_TRUE(Checked("label-alignment-radio-left"));
  EXPECT_FALSE(Checked("label-alignment-radio-right"));
  EXPECT_EQ(Selected("horizontal_scroll_bar"), 2);
  EXPECT_EQ(Selected("vertical_scroll_bar"), 1);
  COLORREF cell = 0;
  HTMLGetElementBackgroundColor(Doc().GetElement("b1").get(), cell);
  EXPECT_EQ(cell, 0x102030u);
  std::string name, style, weight;
  double size = 0;
  HTMLGetElementFontById(Doc(), "headerdiv", name, size, style, weight);
  EXPECT_EQ(name, "Tahoma");
  EXPECT_EQ(style, "italic");
  EXPECT_EQ(weight, "");
  // Rows: this kind shows the label alignment and row label rows.
  EXPECT_EQ(Display("labelalignmentnode"), "");
  EXPECT_EQ(Display("rowlabelcolornode"), "");
  EXPECT_EQ(Display("importantspecialcolornode"), "none");
  EXPECT_EQ(Display("color_itm_rows_node"), "none");

  // The user's changes go to the window at once.
  Doc().SetChecked("show_gridlines", false);
  Doc().SetChecked("label-alignment-radio-left", false);
  Doc().SetChecked("label-alignment-radio-right", true);
  Doc().SelectValue<long>("vertical_scroll_bar", 2);
  HTMLSetElementBackgroundColorById(Doc(), "bgcolordiv", 0x0000FF);
  HTMLSetElementFont(Doc().GetElement("headerdiv").get(), "Verdana", 11, "italic", "bold");
  HTMLSetElementFont(Doc().GetElement("fielddiv").get(), "Arial", 10, "", "700");
  // Copies all the element changes above into the window's style in one call; the checks that
  // follow read the style, not the page.
  p.SaveHtml();
  EXPECT_EQ(s.BORDER.value, 0);
  EXPECT_FALSE(s.LA.value);
  EXPECT_EQ(s.SCV.value, 2);
  EXPECT_EQ(s.BC.value.value, 0x0000FFu);
  EXPECT_EQ(s.HFNN.value, "Verdana");
  EXPECT_DOUBLE_EQ(s.HFNS.Points(), 11.0);
  EXPECT_EQ(s.HFNL.value, 4);
  EXPECT_EQ(s.FNL.value, 1);  // a numeric weight is not "bold"
  // The page never touches the column list or the position colours.
  EXPECT_EQ(s.COLS.value.size(), 2u);
  EXPECT_EQ(s.CRLONG.value.value, 0x00FF00u);
}

TEST_F(StylePageTest, OddBorderReadsAsNoGridlinesAndSavesZero) {
  auto& p = OpenPage();
  G().style.BORDER.Set(0x123456);
  p.LoadHtml();
  EXPECT_FALSE(Checked("show_gridlines"));
  // Saves without any user change, yet the border still goes from 0x123456 to 0: the page stores
  // what the unchecked box says and does not keep a value it cannot show.
  p.SaveHtml();
  EXPECT_EQ(G().style.BORDER.value, 0);
}

TEST_F(StylePageTest, CascadeOfferedByKindOrCurrentValue) {
  // Value 3 is the cascade setting. The second case has a kind that does not allow it but a window
  // already using it, so the choice must stay in the list, giving four options and not three.
  struct Case {
    bool kindAllows;
    int scv;
    bool offered;
  } cases[] = {{true, 1, true}, {false, 3, true}, {false, 1, false}};
  for (const auto& c : cases) {
    OpenPage(c.kindAllows, c.scv);
    const auto options = VerticalOptions();
    EXPECT_EQ(options.size(), c.offered ? 4u : 3u) << c.kindAllows << " " << c.scv;
    EXPECT_EQ(options[0], "Don't Show");
    // The page was built on this window, so it goes before the window does; the next round opens a
    // new pair.
    page.reset();
    wnd->DestroyWindow();
  }
}

TEST_F(StylePageTest, NoReentryWhileBusyAndCancelRestoresTheSnapshot) {
  auto& p = OpenPage();
  const COLORREF before = G().style.BC.value.value;
  // With busy set, SaveHtml returns without writing, so the green put into the element never
  // reaches the style.
  p.busy = 1;
  HTMLSetElementBackgroundColorById(Doc(), "bgcolordiv", 0x00FF00);
  p.SaveHtml();
  EXPECT_EQ(G().style.BC.value.value, before);
  p.busy = 0;
  for (COLORREF c : {0x00FF00u, 0x0000FFu, 0x112233u}) {
    HTMLSetElementBackgroundColorById(Doc(), "bgcolordiv", c);
    // Headers go off in the second round only, so the three saves differ in more than the colour.
    Doc().SetChecked("show_column_headers", c != 0x0000FFu);
    p.SaveHtml();
  }
  EXPECT_EQ(G().style.BC.value.value, 0x112233u);
  EXPECT_TRUE(p.OKToCancel());
  // Cancel goes back to the state from before the first save. Undoing just the last save would
  // give 0x0000FF.
  EXPECT_EQ(G().style.BC.value.value, before);
  EXPECT_TRUE(G().style.HV.value);
}

TEST_F(StylePageTest, AWindowThatIsNotAGrid) {
  // A window with no grid style to read or write. The page must still load, hide the rows that
  // concern grids and get through a save and a cancel.
  PlaceholderWnd plain{nbtest::TestContext()};
  auto layout = std::make_shared<Layout2>();
  layout->parentWindow = &host;
  layout->rect = RECT{0, 0, 100, 100};
  ASSERT_TRUE(plain.Create(layout));
  Settle();
  MakePage(plain);
  EXPECT_EQ(VerticalOptions().size(), 3u);
  for (const char* row : {"labelalignmentnode", "importantspecialcolornode", "rowlabelcolornode", "fieldlabelfontnode",
                          "textfontnode", "color_itm_rows_node"})
    EXPECT_EQ(Display(row), "none") << row;
  EXPECT_EQ(Display("vertical_scroll_bar_node"), "");
  page->SaveHtml();
  EXPECT_TRUE(page->OKToCancel());
  // The plain window is a local and dies before the fixture does, so the page that refers to it
  // cannot be left to the fixture's destructor.
  page.reset();
  plain.DestroyWindow();
}

TEST_F(StylePageTest, GridSettingsDialogOffersColumnsThenStyle) {
  Open(400, 200);
  // Registers the page makers in a shared instance, from which the window's AddSettingsPages gets
  // both pages.
  InstallGridSettingsPages();
  SettingsPageList pages;
  wnd->AddSettingsPages(pages, &host);
  ASSERT_GE(pages.size(), 2u);
  EXPECT_EQ(pages[1].first, "Style");
  EXPECT_EQ(pages.front().first, "Columns");
  // Hosted in the dialog: saving and cancelling reach the page.
  auto& hosted = static_cast<ColumnedStyleSettingsPage&>(*pages[1].second);
  ASSERT_TRUE(hosted.Create(ColumnedStyleSettingsPage::kTemplate, &host));
  // The form may not exist yet during the first rounds, so the pointer is tested before its loaded
  // flag.
  for (int i = 0; i < 20 && !(hosted.form && hosted.form->loaded); ++i) {
    Settle();
    plat::DrainThreadQueue(50);
  }
  ASSERT_TRUE(hosted.form && hosted.form->loaded);
  hosted.SavePage();
  EXPECT_TRUE(hosted.OKToCancel());
  hosted.DestroyWindow();
  // The makers outlive this test, so they are cleared to keep them from adding pages in later
  // ones.
  GridSettingsPageMakers::Instance().style = nullptr;
  GridSettingsPageMakers::Instance().columns = nullptr;
  // The list owns the page objects made for this window, so it is emptied before the window is
  // destroyed.
  pages.clear();
  // A kind that forbids column and font changes has neither page.
  auto fixed = MakeKind(300, 200);
  fixed->columnsChangeable = false;
  wnd->DestroyWindow();
  Open(std::make_unique<TestGridWnd>(nbtest::TestContext()), fixed);
  SettingsPageList none;
  wnd->AddSettingsPages(none, &host);
  for (const auto& [name, p] : none) EXPECT_TRUE(name != "Style" && name != "Columns");
}

}  // namespace
}  // namespace gridtest
