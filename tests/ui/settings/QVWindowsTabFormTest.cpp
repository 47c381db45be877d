// The window page base: its eight binders in order, loading when shown, saving when left,
// and combo selections routed to the binders.
#include "ui/settings/QVWindowsTabForm.h"

#include <gtest/gtest.h>

#include "platform/gui/ComboBox.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/Edit.h"
#include "platform/gui/GuiApplication.h"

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

}  // namespace
