// The "MM Boxes" Layout sub-page on the fake window backend, driven with the mouse and keys:
// the template and its scrolling, drags from the list and inside the template through the
// drag popup, label edits, the spacing menu, "Use default", the commit of the tab's leaving
// and the skin name kept by a look that changed nothing.
#include "config/QuoteWindowSettings.h"
#include "ui/settings/quote/EqLevel1Page.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "config/QVConfig.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigSettings.h"
#include "platform/gui/CommonDialogs.h"
#include "platform/gui/DC.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/PageHostWnd.h"
#include "tests/ui/quote/QuoteSetupTestSupport.h"
#include "ui/controls/NBFont.h"
#include "ui/quote/QuoteFontTable.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::BuiltInStockL1Catalogue;
using nbconfig::QVConfig;
using nbconfig::QVConfigSettings;

using plat::CDC;
using plat::CMenu;
using plat::CWnd;
using plat::IDOK;
using plat::MF_BYPOSITION;
using plat::MF_CHECKED;
using plat::POINT;
using plat::RECT;
using nbui::quote::L1FieldDlg;
using nbui::quote::L1ListBox;
using nbui::quote::ParseL1Layout;
using nbui::quote::QVQuoteWnd;
using nbui::quote::ResetQuoteFonts;
using nbui::settings::QVFormWindowsEqLevel1;

namespace {

using Labels = std::vector<std::string>;

// Fixture for the tests below. The fake backend is declared first, so it is destroyed last and
// outlives the host and page windows made on it. A test calls Open(), drives the page with
// DragFrom, Click, Key and RightClick, then reads page->editor for the edited state, and S() or
// LiveLayout() for what has been committed.
struct EqLevel1Page : testing::Test {
  plat::WindowLayerFakeBackend fake;
  std::unique_ptr<QVConfig> config;
  // Starts with a null configuration because config does not exist until the constructor body;
  // host.config is filled in there, before any page is built on the host.
  nbtest::PageHostWnd host{nullptr};  // hands the page the trader's configuration
  std::unique_ptr<QVFormWindowsEqLevel1> page;
  // Screen points the drag popup is moved through before the release.
  std::vector<POINT> dragPath;
  int drags = 0;

  EqLevel1Page() {
    rt_test::AttachMain();
    plat::GuiApplication::EnsureCreated();
    // Cell() counts in fixed pixels, so the screen resolution is pinned to 96 before any window is
    // made.
    CDC::SetScreenLogPixels(96);
    config = std::make_unique<QVConfig>("trader", true, nbtest::QuietSectionHosts());
    QVConfig::current = config.get();
    host.config = config.get();
    config->ApplyQuoteSettingsText();
    config->l1FieldCatalogue = BuiltInStockL1Catalogue();
    ResetQuoteFonts();
    host.CWnd::Create(nullptr, "settings", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 900, 400}, nullptr, 0);
  }
  // The page goes first, while the host and the configuration it was built on are still alive.
  // QVConfig::current is cleared in the body because config is freed right after it, and the font
  // dialog handler is dropped so that one installed by a test does not leak into the next.
  ~EqLevel1Page() override {
    page.reset();
    plat::SetFontDialogHandler(nullptr);
    ResetQuoteFonts();
    QVConfig::current = nullptr;
    CDC::SetScreenLogPixels(0);
  }

  QVConfigSettings& S() { return config->Settings(); }

  // Builds a fresh page on the shared host and replaces the popup's modal run with a scripted one.
  // A test that opens several pages should reset the old one first: make_unique constructs the new
  // page before the assignment destroys the previous one.
  QVFormWindowsEqLevel1& Open() {
    page = std::make_unique<QVFormWindowsEqLevel1>(&host);
    page->Activate(1);
    // Runs while the press that starts a drag is being handled. It creates the popup, moves the
    // mouse through dragPath, releases the button and pumps, so the whole drag is over when it
    // returns. With an empty dragPath the popup is released where it started. The drags counter
    // tells a test whether a press began a drag at all.
    page->editor.runDragPopup = [this](L1FieldDlg& popup) {
      ++drags;
      ASSERT_TRUE(popup.CreateIndirect(&L1FieldDlg::Template()));
      for (POINT p : dragPath) fake.MoveMouse(p);
      fake.ReleaseButton();
      fake.Pump();
      EXPECT_TRUE(popup.ModalEnded()) << "the posted release ends the popup";
    };
    return *page;
  }
  RECT ScreenRect(int id) {
    RECT r{};
    page->GetDlgItem(id)->GetWindowRect(&r);
    return r;
  }
  // The centre of a template cell (visible column) in screen coordinates.
  POINT Cell(int row, int visibleColumn) {
    const RECT t = ScreenRect(QVFormWindowsEqLevel1::kTemplateGrid);
    // The grid has a 3 pixel inset and cells 68 wide and 18 high; 33 and 8 lead to about the
    // middle of one. Cell(4, 2) is thus left + 3 + 136 + 33 = left + 172 and top + 3 + 72 + 8 =
    // top + 83. The column counts from the first visible one, so after a scroll the same argument
    // means another layout column.
    return POINT{t.left + 3 + 68 * visibleColumn + 33, t.top + 3 + 18 * row + 8};
  }
  POINT Centre(int id) {
    const RECT r = ScreenRect(id);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // A drag started at a point: the popup moves by the same steps as the mouse.
  void DragFrom(POINT start, std::vector<POINT> path) {
    // The path must be in place before the press, since the popup consumes it inside the Pump
    // below. The popup script also releases the button; when the press starts no drag, the button
    // stays down and the caller has to release it.
    dragPath = std::move(path);
    fake.MoveMouse(start);
    fake.PressButton();
    fake.Pump();
  }
  void Click(int id) {
    fake.Click(Centre(id));
    fake.Pump();
  }
  void Key(UINT vk) {
    fake.KeyDown(vk);
    fake.KeyUp(vk);
    fake.Pump();
  }
  // The menu's item texts with " *" after a checked one; the answer is chosen.
  std::vector<std::string> RightClick(POINT at, UINT answer) {
    std::vector<std::string> shown;
    // Replaces the menu's tracking: it records what would be shown and returns the answer at once
    // as the chosen command. An answer of 0 stands for a menu closed without a choice.
    page->editor.trackMenu = [&](CMenu& menu, POINT) {
      for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        std::string text;
        menu.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        if (menu.GetMenuState(static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED) text += " *";
        shown.push_back(text);
      }
      return answer;
    };
    fake.Click(at, MK_RBUTTON);
    fake.Pump();
    // Stays empty when the click opened no menu, which is how a test checks a click outside the
    // template.
    return shown;
  }
  // The layout in the parsed quote settings, as opposed to the stored text in S().Q2L1XFlds; a
  // commit has to bring both into step.
  std::string LiveLayout() { return config->QuoteSettings().level1Layout; }
};

TEST_F(EqLevel1Page, TheTemplateShowsTheLayoutAndScrollsByArrowsAndKeys) {
  auto& p = Open();
  EXPECT_EQ(p.editor.RowLabels(0), (Labels{"TIER", "CLOSE", "SIZE", "", ""}));
  EXPECT_EQ(p.editor.RowLabels(1), (Labels{"HI", "OPEN", "VOL", "", ""}));
  EXPECT_EQ(p.editor.RowLabels(2), (Labels{"LO", "CHG", "BxA", "", ""}));
  EXPECT_EQ(p.editor.RowLabels(3), (Labels{"LAST", "CHG %", "SPR.", "", ""}));
  // Labels(5) is five empty strings: rows 4 to 8 exist but hold no field.
  for (int r = 4; r < 9; ++r) EXPECT_EQ(p.editor.RowLabels(r), Labels(5)) << r;
  EXPECT_EQ(p.editor.StripNumbers(), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(p.editor.list.GetCount(), 46);
  EXPECT_EQ(p.editor.list.LineColour(0, false), 0x00FFFFu) << "a placed field's line is yellow";
  EXPECT_EQ(p.editor.list.LineColour(12, false), 0xFFFFFFu);
  EXPECT_FALSE(p.editor.LeftArrowActive());
  Click(QVFormWindowsEqLevel1::kLeftArrow);
  EXPECT_EQ(p.editor.edit.scrollOffset, 0) << "no scroll back from the first column";
  for (int i = 0; i < 3; ++i) Click(QVFormWindowsEqLevel1::kRightArrow);
  // Three steps right move the strip from 1..5 to 4..8. The default layout uses the first three
  // columns, so every one of its fields is now out of view and row 0 reads empty.
  EXPECT_EQ(p.editor.StripNumbers(), (std::vector<int>{4, 5, 6, 7, 8}));
  EXPECT_TRUE(p.editor.LeftArrowActive());
  EXPECT_EQ(p.editor.RowLabels(0), Labels(5));
  for (int i = 0; i < 3; ++i) Key(VK_LEFT);
  EXPECT_EQ(p.editor.edit.scrollOffset, 0);
  EXPECT_FALSE(p.editor.LeftArrowActive());
  Key(VK_RIGHT);
  EXPECT_EQ(p.editor.StripNumbers().front(), 2);
  // Scrolled by one, TIER in the first column is hidden and the labels start at CLOSE; RowLabels
  // follows the view, not the stored columns.
  EXPECT_EQ(p.editor.RowLabels(0), (Labels{"CLOSE", "SIZE", "", "", ""}));
}

TEST_F(EqLevel1Page, FieldsAreDraggedFromTheListAndInsideTheTemplate) {
  auto& p = Open();
  // TIER from row 0, column 0 to row 4, column 2; the popup moves with the mouse.
  const POINT tier = Cell(0, 0);
  const POINT target = Cell(4, 2);
  DragFrom(tier, {POINT{tier.x + 5, tier.y + 3}, target});
  EXPECT_EQ(drags, 1);
  // The vacated cell stays empty; CLOSE and SIZE do not close up to the left.
  EXPECT_EQ(p.editor.RowLabels(0), (Labels{"", "CLOSE", "SIZE", "", ""}));
  EXPECT_EQ(p.editor.RowLabels(4), (Labels{"", "", "TIER", "", ""}));
  EXPECT_EQ(p.editor.edit.lastDropRow, 4);
  EXPECT_EQ(p.editor.edit.lastDropColumn, 2);
  EXPECT_EQ(p.editor.edit.draggedField, 0);
  // "Primary Exchange" from the list onto CLOSE: CLOSE and SIZE move one column right.
  L1ListBox& list = p.editor.list;
  list.SetTopIndex(12);
  RECT line{};
  list.GetItemRect(12, &line);
  POINT start{line.left + 5, line.top + 3};
  list.ClientToScreen(&start);
  // The popup starts at the line's corner, 5 and 3 from the press: so the press point moved
  // to 5 and 3 inside a cell puts the popup on that cell.
  const POINT close = Cell(0, 1);
  // Cell() gives a cell's middle, so taking off 33 and 8 leads back to its corner, and adding 5
  // and 3 restores the offset of the press within the line. The popup's corner then lands on the
  // corner of the cell holding CLOSE.
  DragFrom(start, {POINT{close.x - 33 + 5, close.y - 8 + 3}});
  EXPECT_EQ(drags, 2);
  EXPECT_EQ(p.editor.RowLabels(0), (Labels{"", "EXCHG", "CLOSE", "SIZE", ""}));
  EXPECT_EQ(list.LineColour(12, false), 0x00FFFFu);
  // A placed field does not start a drag from the list; an empty cell starts none either.
  list.GetItemRect(12, &line);
  start = POINT{line.left + 5, line.top + 3};
  list.ClientToScreen(&start);
  DragFrom(start, {Cell(5, 0)});
  // No popup ran, so nothing has released the button; without this the next press would come with
  // the button already down.
  fake.ReleaseButton();
  DragFrom(Cell(6, 3), {Cell(7, 0)});
  fake.ReleaseButton();
  EXPECT_EQ(drags, 2);
  EXPECT_EQ(p.editor.edit.clickedField, 0);
  // Dragged out of the template: gone from the layout; nothing reaches the configuration yet.
  const std::string before = S().Q2L1XFlds.value;
  // Screen point 10, 10 lies outside the template, and a drop there removes the field. TIER was
  // the only field in row 4, so the row is empty again and FindField returns -1, -1.
  DragFrom(Cell(4, 2), {POINT{10, 10}});
  EXPECT_EQ(p.editor.RowLabels(4), Labels(5));
  EXPECT_EQ(p.editor.edit.FindField(1), (std::pair<int, int>{-1, -1}));
  EXPECT_EQ(S().Q2L1XFlds.value, before);
}

TEST_F(EqLevel1Page, LabelsSpacingAndDefaultsAreEditedOnThePageOnly) {
  auto& p = Open();
  // A double-click on a placed field edits its label.
  std::string offered;
  // Stands in for the label dialog: it gets the present label by reference, overwrites it and
  // answers OK.
  p.editor.runLabelDialog = [&](std::string& label) {
    offered = label;
    label = "MY VOL";
    return static_cast<INT_PTR>(IDOK);
  };
  dragPath.clear();
  fake.MoveMouse(Cell(1, 2));
  fake.DoubleClick();
  fake.Pump();
  EXPECT_EQ(offered, "VOL");
  EXPECT_EQ(p.editor.RowLabels(1), (Labels{"HI", "OPEN", "MY VOL", "", ""}));
  // fields is indexed from 0, so entry 9 is the field with id 10, VOL. The new label lives in the
  // page's own copy until the commit.
  EXPECT_EQ(config->l1FieldCatalogue.fields[9].label, "VOL") << "the configuration's catalogue waits for the commit";

  // The spacing menu: the row clicked, or the last used row below it; "Other" asks in pixels.
  p.editor.runSpacingDialog = [](int32_t& spacing) {
    // Spacing is kept in steps of 4 pixels, so 30 pixels become 30 >> 2 = 7 and the remainder of 2
    // is lost.
    spacing = 30 >> 2;
    return static_cast<INT_PTR>(IDOK);
  };
  std::vector<std::string> menu = RightClick(Cell(1, 4), QVFormWindowsEqLevel1::kSpacingOther);
  // The menu names rows from 1, so the click in row index 1 reads "row #2" and changes spacing[1].
  // The clicked cell in column 4 is empty; the row alone matters.
  EXPECT_EQ(menu, (std::vector<std::string>{"Spacing after row #2", "", "Default *", "+ 4 pixels", "+ 8 pixels",
                                            "+ 12 pixels", "+ 16 pixels", "+ 20 pixels", "+ Other (> 20)"}));
  EXPECT_EQ(p.editor.edit.spacing[1], 7);
  // Row 8 holds no field, so the menu falls back to the last used row, index 3, shown as #4.
  // kSpacingDefault + 2 is the "+ 8 pixels" item, stored as 2 steps.
  menu = RightClick(Cell(8, 0), QVFormWindowsEqLevel1::kSpacingDefault + 2);
  ASSERT_FALSE(menu.empty());
  EXPECT_EQ(menu.front(), "Spacing after row #4");
  EXPECT_EQ(p.editor.edit.spacing[3], 2);
  menu = RightClick(Cell(1, 0), 0);
  // The stored 7 steps are 28 pixels, above the 20 of the largest fixed item, so the check mark
  // sits on "Other".
  EXPECT_EQ(menu.back(), "+ Other (> 20) *");
  EXPECT_EQ(p.editor.edit.spacing[1], 7) << "no choice changes nothing";
  EXPECT_TRUE(RightClick(Centre(QVFormWindowsEqLevel1::kLabelSample), 1001).empty()) << "outside the template";

  // "Use default" puts the default template and labels back, unchecks the net imbalance box
  // and leaves the alignment as it is.
  p.Box(QVFormWindowsEqLevel1::kNetImbalance).checked = true;
  Click(QVFormWindowsEqLevel1::kBestFit);
  EXPECT_FALSE(p.editor.edit.aligned);
  EXPECT_TRUE(p.Box(QVFormWindowsEqLevel1::kBestFit).checked);
  EXPECT_FALSE(p.Box(QVFormWindowsEqLevel1::kAligned).checked);
  Click(QVFormWindowsEqLevel1::kBestFit);
  EXPECT_TRUE(p.editor.edit.aligned) << "a click on the checked box switches the mode too";
  // The mode began as aligned; the two clicks on "Best fit" switched it off and on again, and this
  // click on the checked "Aligned" box switches it off. "Use default" must then leave it off,
  // which the check of edit.aligned below relies on.
  Click(QVFormWindowsEqLevel1::kAligned);
  // Takes TIER out of the layout, so that "Use default" has a missing field to bring back as well
  // as a changed label and spacing.
  DragFrom(Cell(0, 0), {POINT{10, 10}});
  Click(QVFormWindowsEqLevel1::kUseDefault);
  EXPECT_EQ(p.editor.RowLabels(0), (Labels{"TIER", "CLOSE", "SIZE", "", ""}));
  EXPECT_EQ(p.editor.RowLabels(1), (Labels{"HI", "OPEN", "VOL", "", ""}));
  EXPECT_EQ(p.editor.edit.spacing[1], 0);
  EXPECT_FALSE(p.Box(QVFormWindowsEqLevel1::kNetImbalance).checked);
  EXPECT_FALSE(p.editor.edit.aligned);
  EXPECT_TRUE(p.Box(QVFormWindowsEqLevel1::kBestFit).checked);
  EXPECT_EQ(p.editor.list.GetCount(), 46) << "fields beyond the default text's keep their entries";
}

TEST_F(EqLevel1Page, LeavingTheTabCommitsTheTextsTheLiveLayoutAndRelaysOutEachMontage) {
  quotetest::QuoteWindowsOnHost windows;
  QVQuoteWnd* montage = windows.Make(true);
  QVQuoteWnd* level1 = windows.Make(false);
  ASSERT_TRUE(montage && level1);
  // Lets the windows finish their first layout, so the counts read next are a stable base for the
  // "+ 1" at the end.
  ASSERT_TRUE(windows.Settle());
  const int montageBefore = montage->RelayoutCount(), level1Before = level1->RelayoutCount();
  // The text holds an empty part between the first two fonts and a bold Q2L1DATA. The commit has
  // to replace the Q2L1HDG part alone, carry the other two over unchanged and drop the empty one.
  S().Q2Fonts.Set("Q2FONTS:1:Q2L1HDG,Arial,7,N,N,N,0::Q2L2DATA,Courier New,9.5,N,N,N,0:Q2L1DATA,Arial,8,B,N,N,0:", false);
  plat::SetFontDialogHandler([](plat::FontDialogRequest& r) {
    r.font.lfHeight = -16;
    r.font.lfWeight = 400;
    wcscpy(r.font.lfFaceName, L"Verdana");
    r.accepted = true;
  });
  auto& p = Open();
  Click(QVFormWindowsEqLevel1::kLabelSample);
  ASSERT_TRUE(p.LabelFont()->pending);
  p.editor.runLabelDialog = [](std::string& label) {
    label = "PRICE";
    return static_cast<INT_PTR>(IDOK);
  };
  fake.MoveMouse(Cell(3, 0));
  fake.DoubleClick();
  fake.Pump();
  DragFrom(Cell(0, 2), {Cell(6, 1)});
  Click(QVFormWindowsEqLevel1::kNetImbalance);
  Click(QVFormWindowsEqLevel1::kBestFit);
  EXPECT_EQ(montage->RelayoutCount(), montageBefore) << "nothing reaches the windows before the commit";

  EXPECT_TRUE(p.OKToCloseOut());
  const std::string layout = S().Q2L1XFlds.value;
  // rfind with position 0 can match at the very start only, so this is a "begins with" check.
  EXPECT_EQ(layout.rfind("Q2L1XFLDS:1:0,0,0,0,0,0,0,0,0,1,0,", 0), 0u) << layout;
  EXPECT_EQ(layout.back(), ',');
  // Every one of the nine rows is closed by row,999,999, rows without fields included.
  for (int r = 0; r < 9; ++r) EXPECT_NE(layout.find("," + std::to_string(r) + ",999,999,"), std::string::npos) << r;
  // Entries are row, column, field id: SIZE, id 9, dragged to row 6, column 1, followed by the end
  // mark of row 6.
  EXPECT_NE(layout.find(",6,1,9,6,999,999,"), std::string::npos) << layout;
  // The prefix "Q2L1XFLDS:1:" is 12 characters long; the live layout holds what follows it.
  EXPECT_EQ(LiveLayout(), layout.substr(12)) << "the live layout is the text read back";
  EXPECT_EQ(ParseL1Layout(LiveLayout()).rows, p.editor.edit.committed);
  EXPECT_EQ(S().Q2L1Flds.value, "Q2L1FLDS:1:1,2,3,4,5,6,7,8,9,10,11,12,Y,N,N,N,N,N");
  const std::string fonts = S().Q2Fonts.value;
  EXPECT_NE(fonts.find(":Q2L2DATA,Courier New,9.5,N,N,N,0:"), std::string::npos) << fonts;
  EXPECT_EQ(fonts.find("::"), std::string::npos) << "the empty part is skipped, the rest kept: " << fonts;
  EXPECT_NE(fonts.find("Q2L1HDG,Verdana,"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("Q2L1DATA,Arial,8,B,"), std::string::npos) << fonts;
  EXPECT_FALSE(p.LabelFont()->pending);
  const std::string catalogue = config->MMBoxes()->MMB_L1_XUserFieldsV4.value;
  EXPECT_EQ(catalogue.rfind("1,Tier Size,TIER,2,High,HI,3,Low,LO,4,Last,PRICE,", 0), 0u) << catalogue;
  EXPECT_EQ(config->l1FieldCatalogue.fields[3].label, "PRICE");
  ASSERT_TRUE(windows.Settle());
  // Label, font, field, alignment and net imbalance all changed, yet the commit costs the montage
  // a single relayout.
  EXPECT_EQ(montage->RelayoutCount(), montageBefore + 1);
  EXPECT_EQ(level1->RelayoutCount(), level1Before) << "only montages are relaid out";
  EXPECT_EQ(montage->Level1Fields().l1Captions[3], "PRICE") << "the montage shows the new label";
}

TEST_F(EqLevel1Page, EverySaveGivesUpTheSkinName) {
  S().Q2CurrentSkin.Set("Night", false);
  struct Case {
    const char* name;
    std::function<void(EqLevel1Page&)> edit;
    const char* skin;
  } cases[] = {
      {"looked at", [](EqLevel1Page&) {}, "."},
      {"alignment switched twice", [](EqLevel1Page& t) {
         t.Click(QVFormWindowsEqLevel1::kBestFit);
         t.Click(QVFormWindowsEqLevel1::kAligned);
       }, "."},
      {"scrolled", [](EqLevel1Page& t) { t.Click(QVFormWindowsEqLevel1::kRightArrow); }, "."},
      {"a field moved", [](EqLevel1Page& t) { t.DragFrom(t.Cell(0, 0), {t.Cell(5, 0)}); }, "."},
      {"net imbalance", [](EqLevel1Page& t) { t.Click(QVFormWindowsEqLevel1::kNetImbalance); }, "."},
      {"spacing", [](EqLevel1Page& t) { t.RightClick(t.Cell(0, 0), QVFormWindowsEqLevel1::kSpacingDefault + 1); },
       "."},
  };
  for (const Case& c : cases) {
    // Every save replaces the name with ".", so it has to be put back for each case; otherwise a
    // case that saved nothing would pass on the previous result.
    S().Q2CurrentSkin.Set("Night", false);
    Open();
    c.edit(*this);
    page->OKToCloseOut();
    page->PassValues(config.get());
    EXPECT_EQ(S().Q2CurrentSkin.value, c.skin) << c.name;
    // Destroys the page now, so that the next Open() does not build a second one on the host
    // beside it.
    page.reset();
  }
}

}  // namespace
