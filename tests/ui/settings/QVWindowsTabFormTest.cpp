// The window page base: its eight binders in order, loading when shown, saving when left,
// combo selections and spin scrolls routed to the binders, and its place in the parent.
#include "ui/settings/QVWindowsTabForm.h"

#include <gtest/gtest.h>

#include "platform/gui/ComboBox.h"
#include "platform/gui/CommonControls.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/Edit.h"
#include "platform/gui/GuiApplication.h"
#include "runtime/DpiPoints.h"

using nbconfig::ValueAtomic;

using plat::CBS_DROPDOWNLIST;
using plat::CComboBox;
using plat::CEdit;
using plat::CRect;
using plat::CSpinButtonCtrl;
using plat::CWnd;
using plat::DS_CONTROL;
using plat::DialogTemplate;
using plat::UDS_SETBUDDYINT;
using nbui::settings::ConfigurationApplier;
using nbui::settings::QVWindowsTabForm;

using nbrt::SetScreenDpiProvider;

namespace {

constexpr UINT kBinderPageTemplate = 29415;
constexpr int kNameEdit = 100, kKindCombo = 101;

struct BinderPage : QVWindowsTabForm {
  explicit BinderPage(CWnd* parent) : QVWindowsTabForm(nullptr, kBinderPageTemplate, nullptr, parent) {
    SetControlObject(kNameEdit, &edit);
    SetControlObject(kKindCombo, &combo);
    textEdits.Add(&edit, &name);
    textCombos.Add(&combo, &kind, {"a", "b"}, {"Alpha", "Beta"}, true);
  }
  CEdit edit;
  CComboBox combo;
  ValueAtomic<std::string> name{"first"};
  ValueAtomic<std::string> kind{"a"};
};

TEST(WindowPageBase, EightBindersInOrderLoadShownSaveLeftAndComboChangesApplyAtOnce) {
  plat::GuiApplication::EnsureCreated();
  DialogTemplate t;
  t.style = WS_CHILD | DS_CONTROL;
  t.items = {{"EDIT", "", kNameEdit, WS_VISIBLE | WS_BORDER, 4, 4, 80, 12},
             {"COMBOBOX", "", kKindCombo, WS_VISIBLE | CBS_DROPDOWNLIST, 4, 20, 80, 60}};
  plat::RegisterDialogTemplate(kBinderPageTemplate, t);
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
  BinderPage page(&parent);
  EXPECT_EQ(page.appliers,
            (std::vector<ConfigurationApplier*>{&page.checkBoxes, &page.textEdits, &page.numberEdits,
                                                &page.integerCombos, &page.realCombos, &page.textCombos,
                                                &page.yesNoRadios, &page.integerRadios}));
  page.Activate(1);
  EXPECT_EQ(page.edit.GetWindowTextString(), "first");
  page.edit.SetWindowText("second");
  page.combo.SetCurSel(1);
  page.OnComboSelChange(kKindCombo);
  EXPECT_EQ(page.kind.Get(), "b") << "applied as chosen";
  EXPECT_EQ(page.name.Get(), "first") << "an edit waits for the page to be left";
  page.Deactivate();
  EXPECT_EQ(page.name.Get(), "second");
  page.DestroyWindow();
  parent.DestroyWindow();
}

constexpr UINT kSpinPageTemplate = 29416;
constexpr int kCountEdit = 110, kCountSpin = 111, kOtherEdit = 112, kOtherSpin = 113;

struct SpinPage : QVWindowsTabForm {
  explicit SpinPage(CWnd* parent) : QVWindowsTabForm(nullptr, kSpinPageTemplate, nullptr, parent) {
    SetControlObject(kCountEdit, &edit);
    SetControlObject(kCountSpin, &spin);
    SetControlObject(kOtherEdit, &otherEdit);
    SetControlObject(kOtherSpin, &otherSpin);
    numberEdits.Add(&edit, &count);
  }
  CEdit edit, otherEdit;
  CSpinButtonCtrl spin, otherSpin;
  ValueAtomic<long> count{0};
};

void RegisterSpinPage() {
  DialogTemplate t;
  t.style = WS_CHILD | DS_CONTROL;
  t.items = {{"EDIT", "", kCountEdit, WS_VISIBLE | WS_BORDER, 4, 4, 60, 12},
             {"msctls_updown32", "", kCountSpin, WS_VISIBLE | UDS_SETBUDDYINT, 64, 4, 10, 12},
             {"EDIT", "", kOtherEdit, WS_VISIBLE | WS_BORDER, 4, 20, 60, 12},
             {"msctls_updown32", "", kOtherSpin, WS_VISIBLE | UDS_SETBUDDYINT, 64, 20, 10, 12}};
  plat::RegisterDialogTemplate(kSpinPageTemplate, t);
}

TEST(WindowPageBase, ASpinStepsItsNumberEditInTheValuesOwnText) {
  plat::GuiApplication::EnsureCreated();
  RegisterSpinPage();
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
  SpinPage page(&parent);
  page.Activate(1);
  page.spin.SetBuddy(&page.edit);
  page.otherSpin.SetBuddy(&page.otherEdit);

  struct Case {
    int lower, upper;
    long start;
    int delta;
    bool applyAtOnce;
    const char* shown;
    long stored;
  };
  const Case cases[] = {
      {0, 5000, 999, 1, true, "1000", 1000},  // no thousands separator the value cannot read
      {0, 10, 10, 1, true, "10", 10},         // at the top nothing moves
      {-5, 5, 0, -1, true, "-1", -1},
      {0, 10, 3, -1, false, "2", 3},  // waits for the page to be left
  };
  for (const Case& c : cases) {
    page.numberEdits.Add(&page.edit, &page.count, c.applyAtOnce);
    page.count.value = c.start;
    page.numberEdits.LoadControls(nullptr);
    page.spin.SetRange32(c.lower, c.upper);
    page.spin.Step(c.delta);
    EXPECT_EQ(page.edit.GetWindowTextString(), c.shown) << c.start << " by " << c.delta;
    EXPECT_EQ(page.count.value, c.stored) << c.start << " by " << c.delta;
  }
  page.Deactivate();
  EXPECT_EQ(page.count.value, 2) << "the stepped text is saved when the page is left";

  // A spin whose buddy no binder holds keeps its own text.
  page.otherSpin.SetRange32(0, 5000);
  page.otherEdit.SetWindowText("999");
  page.otherSpin.Step(1);
  EXPECT_EQ(page.otherEdit.GetWindowTextString(), "1,000");
  EXPECT_EQ(page.count.value, 2);
  page.DestroyWindow();
  parent.DestroyWindow();
}

TEST(WindowPageBase, PagesSitTenUnitsFromTheParentsLeftEdge) {
  plat::GuiApplication::EnsureCreated();
  RegisterSpinPage();
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0));
  for (const auto& [dpi, left] : {std::pair{96, 10}, std::pair{144, 15}}) {
    SetScreenDpiProvider([dpi = dpi] { return std::pair<int, int>{dpi, dpi}; });
    SpinPage page(&parent);
    page.Activate(1);
    EXPECT_EQ(page.GetPlacementRect().left, left) << dpi;
    page.DestroyWindow();
  }
  SetScreenDpiProvider(nullptr);
  parent.DestroyWindow();
}

}  // namespace
