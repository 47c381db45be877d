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
#include "ui/draw/Canvas.h"
#include "ui/draw/GraphicsUnits.h"
#include "ui/frame/QVWnd.h"

namespace {

struct RuleDlgTest : testing::Test {
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true};
  std::unique_ptr<EditRuleDlg> dlg;

  RuleDlgTest() {
    rt_test::AttachMain();
    plat::GuiApplication::EnsureCreated();
    config.Settings().LinkXlateRuleA.value = "A&B%AB&X";
    dlg = std::make_unique<EditRuleDlg>(&config);
    EXPECT_TRUE(dlg->CreateIndirect(&EditRuleDlg::Template()));
    dlg->ShowWindow(SW_SHOW);
  }
  CListBox& List() { return *static_cast<CListBox*>(dlg->GetDlgItem(EditRuleDlg::kList)); }
  bool Enabled(int id) { return dlg->GetDlgItem(id)->IsWindowEnabled() != FALSE; }
  void Notify(int id, UINT code) {
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(dlg->GetDlgItem(id)->GetSafeHwnd()));
  }
  void Type(const char* from, const char* to) {
    dlg->SetDlgItemText(EditRuleDlg::kTo, to);
    dlg->SetDlgItemText(EditRuleDlg::kFrom, from);  // the edit sends its change notice
  }
  void Select(int index) {
    List().SetCurSel(index);
    Notify(EditRuleDlg::kList, LBN_SELCHANGE);
  }
  void Press(int id) { Notify(id, BN_CLICKED); }
  using Lines = std::vector<std::string>;
};

TEST_F(RuleDlgTest, DisplayTextsTakeTheSchemeTextColourOnTheFormFill) {
  QVWnd::SetClassicColors([](uint32_t id) -> COLORREF { return id == 0x1000018 ? 0x123456 : id == 0x100002D ? 0x654321 : 0; });
  EditRuleDlg themed(&config);
  ASSERT_TRUE(themed.CreateIndirect(&EditRuleDlg::Template()));
  QVWnd::SetClassicColors({});
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  auto send = [&](UINT msg, int id) {
    HWND h = id ? themed.GetDlgItem(id)->GetSafeHwnd() : themed.GetSafeHwnd();
    return reinterpret_cast<HBRUSH>(themed.SendMessage(msg, reinterpret_cast<WPARAM>(&dc), reinterpret_cast<LPARAM>(h)));
  };
  auto brushColour = [](HBRUSH b) {
    LOGBRUSH lb{};
    return ::GetObject(b, sizeof lb, &lb) ? lb.lbColor : COLORREF(0xFFFFFFFF);
  };
  EXPECT_EQ(brushColour(send(WM_CTLCOLORDLG, 0)), 0x654321u);
  for (int id : {EditRuleDlg::kHeading, EditRuleDlg::kLabelFirst, EditRuleDlg::kLabelLast}) {
    dc.SetTextColor(0);
    dc.SetBkMode(OPAQUE);
    EXPECT_EQ(brushColour(send(WM_CTLCOLORSTATIC, id)), 0x654321u) << id;
    EXPECT_EQ(dc.GetTextColor(), 0x123456u) << id;
    EXPECT_EQ(dc.GetBkMode(), TRANSPARENT) << id;
  }
  EXPECT_EQ(brushColour(send(WM_CTLCOLORLISTBOX, EditRuleDlg::kList)), 0xFFFFFFu);
  EXPECT_EQ(dc.GetTextColor(), 0xFFFFFFu);

  // The heading spans the form's top in logical units, bold and 12 units high; labels 10.
  CWnd* heading = themed.GetDlgItem(EditRuleDlg::kHeading);
  CRect r;
  heading->GetWindowRect(&r);
  themed.ScreenToClient(&r);
  EXPECT_EQ(r, CRect(DpiRect::ToPixels(0, 10, 255, 20)));
  auto fontOf = [](CWnd* w) { return CFont::FromHandle(reinterpret_cast<HFONT>(w->SendMessage(WM_GETFONT))); };
  LOGFONTW lf{};
  ASSERT_NE(fontOf(heading), nullptr);
  fontOf(heading)->GetLogFont(&lf);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_EQ(lf.lfHeight, -DpiPoints::ToPixels(12));
  ASSERT_NE(fontOf(themed.GetDlgItem(EditRuleDlg::kLabelFirst)), nullptr);
  fontOf(themed.GetDlgItem(EditRuleDlg::kLabelFirst))->GetLogFont(&lf);
  EXPECT_EQ(lf.lfWeight, FW_NORMAL);
  EXPECT_EQ(lf.lfHeight, -DpiPoints::ToPixels(10));
  themed.DestroyWindow();
}

TEST_F(RuleDlgTest, AddChangeAndDeleteEditTheListInPlace) {
  EXPECT_EQ(dlg->Lines(), (Lines{"A&B", "AB&X"}));
  Type("C", "D");
  EXPECT_TRUE(Enabled(EditRuleDlg::kAdd));
  Press(EditRuleDlg::kAdd);
  EXPECT_EQ(dlg->Lines(), (Lines{"A&B", "AB&X", "C&D"}));
  EXPECT_EQ(dlg->GetDlgItemText(EditRuleDlg::kFrom), "");

  Select(1);
  EXPECT_EQ(dlg->GetDlgItemText(EditRuleDlg::kFrom), "AB");
  EXPECT_EQ(dlg->GetDlgItemText(EditRuleDlg::kTo), "X");
  EXPECT_FALSE(dlg->updating);
  EXPECT_FALSE(Enabled(EditRuleDlg::kAdd));
  EXPECT_TRUE(Enabled(EditRuleDlg::kChange));
  EXPECT_TRUE(Enabled(EditRuleDlg::kDelete));

  dlg->SetDlgItemText(EditRuleDlg::kTo, "Y");  // the to edit keeps the selection
  Press(EditRuleDlg::kChange);
  EXPECT_EQ(dlg->Lines(), (Lines{"A&B", "AB&Y", "C&D"}));

  Select(0);
  Press(EditRuleDlg::kDelete);
  EXPECT_EQ(dlg->Lines(), (Lines{"AB&Y", "C&D"}));

  // Changing the from text drops the selection, so Change and Delete have nothing to act on.
  Type("Q", "R");
  EXPECT_EQ(List().GetCurSel(), -1);
  EXPECT_FALSE(Enabled(EditRuleDlg::kChange));
  EXPECT_FALSE(Enabled(EditRuleDlg::kDelete));
  Press(EditRuleDlg::kChange);
  Press(EditRuleDlg::kDelete);
  EXPECT_EQ(dlg->Lines(), (Lines{"AB&Y", "C&D"}));
  Type("", "R");
  EXPECT_FALSE(Enabled(EditRuleDlg::kAdd));
}

TEST_F(RuleDlgTest, SeparatorsTypedIntoARuleAreDropped) {
  Type("B%R&K", "B&/K");
  Press(EditRuleDlg::kAdd);
  EXPECT_EQ(dlg->Lines().back(), "BRK&B/K");
}

TEST_F(RuleDlgTest, SelectingALineWithoutSeparatorDoesNotSwallowTheNextEdit) {
  List().AddString("LONE");
  Select(2);
  Type("Z", "1");
  EXPECT_TRUE(Enabled(EditRuleDlg::kAdd));
  EXPECT_EQ(List().GetCurSel(), -1);
}

TEST_F(RuleDlgTest, DeleteNearTheEndKeepsTheLastTenLinesInView) {
  // A list five lines high: its own scrolling would stop at count - 5.
  List().MoveWindow(0, 0, 200, List().GetItemHeight(0) * 5 + 4);
  for (int i = 0; i < 13; ++i) List().AddString("R" + std::to_string(i) + "&X");
  List().SetTopIndex(10);
  ASSERT_EQ(List().GetTopIndex(), 10);
  Select(14);
  Press(EditRuleDlg::kDelete);
  EXPECT_EQ(List().GetCount(), 14);
  EXPECT_EQ(List().GetTopIndex(), 4);
}

TEST_F(RuleDlgTest, OkStoresTheRulesJoinedAndTheyTranslate) {
  Type("", ".");
  Press(EditRuleDlg::kAdd);
  Press(IDOK);
  EXPECT_EQ(config.Settings().LinkXlateRuleA.value, "A&B%AB&X%&.");
  const auto rules = LinkTranslationRules::Parse(config.Settings().LinkXlateRuleA.value);
  EXPECT_EQ(rules.Translate("ZAB"), "ZX");
  EXPECT_EQ(rules.Translate("AQ"), "BQ");
}

TEST_F(RuleDlgTest, CancelStoresNothing) {
  Type("C", "D");
  Press(EditRuleDlg::kAdd);
  Press(IDCANCEL);
  EXPECT_EQ(config.Settings().LinkXlateRuleA.value, "A&B%AB&X");
}

TEST_F(RuleDlgTest, RowsAndButtonsAreDrawnByTheDialog) {
  // The dialog's own controls draw the rows and faces.
  EXPECT_NE(dynamic_cast<EditRuleListBox*>(&List()), nullptr);
  EXPECT_NE(dynamic_cast<EditRuleButton*>(dlg->GetDlgItem(IDOK)), nullptr);
  const RECT item{0, 0, 150, 14};
  const uint32_t black = GraphicsUnits::ToArgb(0x000000), white = GraphicsUnits::ToArgb(0xFFFFFF);
  for (const bool selected : {false, true}) {
    OffDrawGraphics::Canvas canvas(item);
    EditRuleListBox::DrawRule(canvas, item, selected, "AB&X");
    const auto view = canvas.GetView();
    EXPECT_EQ(view.At(43, 0), black);
    EXPECT_EQ(view.At(43, 13), black);
    EXPECT_EQ(view.At(140, 0), selected ? 0xFF99A1EEu : white);
  }
  OffDrawGraphics::Canvas canvas(RECT{0, 0, 60, 20});
  EditRuleButton::DrawFace(canvas, RECT{0, 0, 60, 20}, "OK", false, true);
  EXPECT_EQ(canvas.GetView().At(2, 2), GraphicsUnits::ToArgb(EditRuleButton::kFace));
  EXPECT_NE(canvas.GetView().At(0, 0), GraphicsUnits::ToArgb(EditRuleButton::kFace));
}

}  // namespace
