// The translation rule editor through the fake backend: filling from the configuration,
// Add, Change and Delete, the selection and edit notices, and storing on OK.
#include "ui/settings/EditRuleDlg.h"

#include <gtest/gtest.h>

#include "config/QVConfig.h"
#include "config/QVConfigLinking.h"
#include "config/QVConfigSettings.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/ListBox.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "platform/gui/DC.h"
#include "platform/gui/GdiObjects.h"
#include "runtime/DpiPoints.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "ui/controls/FormStyle.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/DEText.h"
#include "ui/draw/GraphicsUnits.h"
#include "tests/support/FakeConfigHosts.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbconfig::LinkTranslationRules;
using nbconfig::QVConfig;

using plat::CDC;
using plat::CListBox;
using plat::CRect;
using plat::GetObject;
using plat::IDCANCEL;
using plat::IDOK;
using plat::LOGBRUSH;
using plat::RECT;
using plat::SIZE;
using nbui::draw::ClickText;
using nbui::draw::DETextInRect;
using nbui::controls::ResolveColor;

using nbui::settings::EditRuleDlg;
using nbui::settings::EditRuleListBox;

using nbrt::DpiRect;
using nbrt::DpiSize;

namespace {

// Members are destroyed in reverse order, so the dialog goes before the configuration it points
// to, and the backend goes last.
struct RuleDlgTest : testing::Test {
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  std::unique_ptr<EditRuleDlg> dlg;

  RuleDlgTest() {
    rt_test::AttachMain();
    plat::GuiApplication::EnsureCreated();
    // "&" parts from and to, "%" parts the rules, so this text is two lines: A&B and AB&X. It is
    // set before the dialog is created because the dialog fills its list from it.
    config.Settings().LinkXlateRuleA.value = "A&B%AB&X";
    dlg = std::make_unique<EditRuleDlg>(&config);
    EXPECT_TRUE(dlg->CreateIndirect(&EditRuleDlg::Template()));
    dlg->ShowWindow(SW_SHOW);
  }
  CListBox& List() { return *static_cast<CListBox*>(dlg->GetDlgItem(EditRuleDlg::kList)); }
  // The buttons are drawn and have no window, so their state is asked of the dialog and not of a
  // control.
  bool Enabled(int id) { return dlg->ButtonEnabled(id); }
  // Sends what the control itself would send to its parent. The id needs a real window, so this
  // serves the list and edits; the drawn buttons go through Press.
  void Notify(int id, UINT code) {
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(dlg->GetDlgItem(id)->GetSafeHwnd()));
  }
  // The from edit comes last because its change notice sets the state of Add and drops the
  // selection, so the dialog is up to date on return.
  void Type(const char* from, const char* to) {
    dlg->SetDlgItemText(EditRuleDlg::kTo, to);
    dlg->SetDlgItemText(EditRuleDlg::kFrom, from);  // the edit sends its change notice
  }
  void Select(int index) {
    // Selecting from code sends no notice, so the one a user's click would cause is sent by hand.
    List().SetCurSel(index);
    Notify(EditRuleDlg::kList, LBN_SELCHANGE);
  }
  // Calls the handler directly, whether or not the button is enabled. This lets a test check that
  // a handler copes when it has nothing to act on.
  void Press(int id) {
    ClickText* button = dlg->Button(id);
    ASSERT_NE(button, nullptr);
    button->onClick(button);
  }
  using Lines = std::vector<std::string>;
};

TEST_F(RuleDlgTest, AFormOfItsBackgroundWithDrawnTextsAndButtons) {
  CRect client;
  dlg->GetClientRect(&client);
  const SIZE form = DpiSize::ToPixels(255, 273);
  EXPECT_EQ(client.Width(), form.cx);
  EXPECT_EQ(client.Height(), form.cy);
  // The heading belongs to the layout, over the form's top in logical units, bold 12.
  ASSERT_NE(dlg->Layout(), nullptr);
  const DETextInRect* heading = nullptr;
  // Picks the text out of the layout by type; if there were several, the last would be kept.
  for (const auto& element : dlg->Layout()->elements)
    if (const auto* text = dynamic_cast<const DETextInRect*>(element.get())) heading = text;
  ASSERT_NE(heading, nullptr);
  EXPECT_EQ(heading->text, "Add/Edit Translation Rules");
  EXPECT_EQ(CRect(heading->Rect()), CRect(DpiRect::ToPixels(0, 10, 255, 20)));
  EXPECT_EQ(heading->font->weight, 700);
  EXPECT_EQ(heading->colour, ResolveColor(EditRuleDlg::kTextColourId));
  // Labels over the edits and over the list, in dialog units.
  ASSERT_EQ(dlg->labels.size(), 4u);
  const char* labelTexts[] = {"From", "To", "From", "To"};
  const RECT labelRects[] = {{13, 26, 30, 34}, {50, 26, 59, 34}, {95, 26, 112, 34}, {126, 26, 135, 34}};
  for (size_t i = 0; i < 4; ++i) {
    RECT r = labelRects[i];
    // Turns dialog units into pixels in place, which is why r is a copy of the table entry. The
    // heading above goes through DpiRect instead, a different scale.
    dlg->MapDialogRect(&r);
    const DETextInRect& label = *dlg->labels[i];
    EXPECT_EQ(label.text, labelTexts[i]);
    EXPECT_EQ(CRect(label.Rect()), CRect(r)) << i;
    EXPECT_EQ(label.colour, ResolveColor(EditRuleDlg::kTextColourId));
  }
  // Five drawn buttons, black on the light green face, where the dialog units put them.
  const std::pair<int, RECT> buttons[] = {{IDOK, {29, 145, 79, 159}},
                                          {IDCANCEL, {93, 145, 143, 159}},
                                          {EditRuleDlg::kAdd, {27, 55, 67, 67}},
                                          {EditRuleDlg::kChange, {27, 71, 67, 83}},
                                          {EditRuleDlg::kDelete, {27, 87, 67, 99}}};
  // Bound by value, so converting r below leaves the table as it is.
  for (auto [id, r] : buttons) {
    ClickText* button = dlg->Button(id);
    ASSERT_NE(button, nullptr) << id;
    // No window may exist under a button's id; it is only drawn on the dialog.
    EXPECT_EQ(dlg->GetDlgItem(id), nullptr) << id;
    dlg->MapDialogRect(&r);
    EXPECT_EQ(CRect(button->Rect()), CRect(r)) << id;
    EXPECT_EQ(button->colour, 0x000000u);
  }
  // The list box keeps white text over the shared white brush.
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  const auto brush = reinterpret_cast<HBRUSH>(dlg->SendMessage(
      WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(&dc), reinterpret_cast<LPARAM>(List().GetSafeHwnd())));
  LOGBRUSH lb{};
  // Reads the colour back from the brush the dialog returned.
  ASSERT_TRUE(::GetObject(brush, sizeof lb, &lb));
  EXPECT_EQ(lb.lbColor, 0xFFFFFFu);
  EXPECT_EQ(dc.GetTextColor(), 0xFFFFFFu);
  EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
}

TEST_F(RuleDlgTest, AddChangeAndDeleteEditTheListInPlace) {
  EXPECT_EQ(dlg->Lines(), (Lines{"A&B", "AB&X"}));
  Type("C", "D");
  EXPECT_TRUE(Enabled(EditRuleDlg::kAdd));
  Press(EditRuleDlg::kAdd);
  EXPECT_EQ(dlg->Lines(), (Lines{"A&B", "AB&X", "C&D"}));
  // Add empties the from text, ready for the next rule.
  EXPECT_EQ(dlg->GetDlgItemText(EditRuleDlg::kFrom), "");

  Select(1);
  // Selecting splits the line at its separator: "AB&X" gives AB and X.
  EXPECT_EQ(dlg->GetDlgItemText(EditRuleDlg::kFrom), "AB");
  EXPECT_EQ(dlg->GetDlgItemText(EditRuleDlg::kTo), "X");
  // Filling the edits sends change notices too, and those must not drop the selection just made.
  // The flag has to be down again afterwards, so that the next real edit counts.
  EXPECT_FALSE(dlg->updating);
  EXPECT_FALSE(Enabled(EditRuleDlg::kAdd));
  EXPECT_TRUE(Enabled(EditRuleDlg::kChange));
  EXPECT_TRUE(Enabled(EditRuleDlg::kDelete));

  dlg->SetDlgItemText(EditRuleDlg::kTo, "Y");  // the to edit keeps the selection
  Press(EditRuleDlg::kChange);
  // The line is rebuilt from both edits, AB and Y, and keeps its place in the list.
  EXPECT_EQ(dlg->Lines(), (Lines{"A&B", "AB&Y", "C&D"}));

  Select(0);
  Press(EditRuleDlg::kDelete);
  EXPECT_EQ(dlg->Lines(), (Lines{"AB&Y", "C&D"}));

  // Changing the from text drops the selection, so Change and Delete have nothing to act on.
  Type("Q", "R");
  EXPECT_EQ(List().GetCurSel(), -1);
  EXPECT_FALSE(Enabled(EditRuleDlg::kChange));
  EXPECT_FALSE(Enabled(EditRuleDlg::kDelete));
  // Both buttons are disabled, but Press still runs their handlers; with a selection of -1 they
  // must leave the list alone.
  Press(EditRuleDlg::kChange);
  Press(EditRuleDlg::kDelete);
  EXPECT_EQ(dlg->Lines(), (Lines{"AB&Y", "C&D"}));
  // An empty from text disables Add even though the to edit is filled.
  Type("", "R");
  EXPECT_FALSE(Enabled(EditRuleDlg::kAdd));
}

TEST_F(RuleDlgTest, SeparatorsTypedIntoARuleAreDropped) {
  // "B%R&K" becomes BRK and "B&/K" becomes B/K. Kept, the marks would split the stored text into
  // other rules when it is parsed again.
  Type("B%R&K", "B&/K");
  Press(EditRuleDlg::kAdd);
  EXPECT_EQ(dlg->Lines().back(), "BRK&B/K");
}

TEST_F(RuleDlgTest, SelectingALineWithoutSeparatorDoesNotSwallowTheNextEdit) {
  List().AddString("LONE");
  // The new line is third, after the two from the configuration, and has no "&" to split at.
  // Selecting it must still end the update, or the change notice from Type would be ignored.
  Select(2);
  Type("Z", "1");
  EXPECT_TRUE(Enabled(EditRuleDlg::kAdd));
  EXPECT_EQ(List().GetCurSel(), -1);
}

TEST_F(RuleDlgTest, DeleteNearTheEndKeepsTheLastTenLinesInView) {
  // A list five lines high: its own scrolling would stop at count - 5.
  List().MoveWindow(0, 0, 200, List().GetItemHeight(0) * 5 + 4);
  // 2 configured lines and 13 new ones make 15, so with five in view the furthest top line is 10.
  for (int i = 0; i < 13; ++i) List().AddString("R" + std::to_string(i) + "&X");
  List().SetTopIndex(10);
  ASSERT_EQ(List().GetTopIndex(), 10);
  Select(14);
  Press(EditRuleDlg::kDelete);
  EXPECT_EQ(List().GetCount(), 14);
  // 14 lines are left, and 14 - 10 = 4; the list's own limit would have been 14 - 5 = 9.
  EXPECT_EQ(List().GetTopIndex(), 4);
}

TEST_F(RuleDlgTest, OkStoresTheRulesJoinedAndTheyTranslate) {
  // Add is enabled until the from text is first changed: an empty from text puts its to
  // text in front of every symbol.
  dlg->SetDlgItemText(EditRuleDlg::kTo, ".");
  // The from edit is still empty, so the new line is "&.", which is stored as the last rule.
  Press(EditRuleDlg::kAdd);
  Press(IDOK);
  EXPECT_EQ(config.Settings().LinkXlateRuleA.value, "A&B%AB&X%&.");
  const auto rules = LinkTranslationRules::Parse(config.Settings().LinkXlateRuleA.value);
  // AB&X wins over A&B although it stands later in the list; otherwise the result would be ZBB. In
  // AQ only the single A matches, which gives BQ.
  EXPECT_EQ(rules.Translate("ZAB"), "ZX");
  EXPECT_EQ(rules.Translate("AQ"), "BQ");
}

TEST_F(RuleDlgTest, CancelStoresNothing) {
  Type("C", "D");
  Press(EditRuleDlg::kAdd);
  // Add has changed only the list in the dialog; the configuration is written by OK alone, so
  // leaving this way keeps the old text.
  Press(IDCANCEL);
  EXPECT_EQ(config.Settings().LinkXlateRuleA.value, "A&B%AB&X");
}

TEST_F(RuleDlgTest, RowsAreDrawnByTheDialog) {
  // The dialog's own list box draws the rows.
  EXPECT_NE(dynamic_cast<EditRuleListBox*>(&List()), nullptr);
  const RECT item{0, 0, 150, 14};
  const uint32_t black = GraphicsUnits::ToArgb(0x000000), white = GraphicsUnits::ToArgb(0xFFFFFF);
  for (const bool selected : {false, true}) {
    nbui::draw::Canvas canvas(item);
    // Needs no dialog or list box: the row is painted straight onto a canvas of its own size.
    EditRuleListBox::DrawRule(canvas, item, selected, "AB&X");
    const auto view = canvas.GetView();
    // Rows 0 and 13 are the first and last of the 14 pixel rows, so the black divider at x = 43
    // reaches from top to bottom, selected or not.
    EXPECT_EQ(view.At(43, 0), black);
    EXPECT_EQ(view.At(43, 13), black);
    // Far right of the short text, where only the background shows: white normally, the highlight
    // colour when selected.
    EXPECT_EQ(view.At(140, 0), selected ? 0xFF99A1EEu : white);
  }
}

}  // namespace
