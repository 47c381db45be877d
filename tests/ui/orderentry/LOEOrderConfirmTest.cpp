// The list order confirmation on the real window layer (offscreen): its growth with the lines,
// the total, the buttons' places and what each ending means.
#include "ui/orderentry/LOEOrderConfirm.h"

#include <gtest/gtest.h>

#include "runtime/DpiPoints.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "ui/controls/YesNoDialog.h"
#include "ui/draw/ClickText.h"

using plat::CRect;
using plat::IDOK;
using plat::RECT;

using nbui::controls::QVForm;
using nbui::controls::SetFormShownHook;

using nbui::orderentry::LOEOrderConfirm;
using nbui::orderentry::kLOETotal;

using nbrt::AppendFixed;
using nbrt::SetScreenDpiProvider;

namespace {

class LOEOrderConfirmForm : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiTestApp();
    SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
  }
  void TearDown() override {
    SetFormShownHook(nullptr);
    SetScreenDpiProvider(nullptr);
  }
};

TEST_F(LOEOrderConfirmForm, GrowsWithItsLinesUpToTwelveAndEndsByItsButtons) {
  const struct {
    size_t lines;
    int extra;
  } cases[] = {{1, 8}, {12, 184}, {20, 184}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    LOEOrderConfirm form(nullptr);
    for (size_t i = 0; i < c.lines; ++i) form.rows.push_back({"IBM", 100, 0.5, 50.25, i % 2 ? 'S' : 'b'});
    form.totalRequirement = 50.25 * static_cast<double>(c.lines);
    int height = 0, listItems = 0;
    std::string total;
    RECT send{}, cancel{};
    SetFormShownHook([&](QVForm& f) {
      auto& l = dynamic_cast<LOEOrderConfirm&>(f);
      CRect client;
      f.GetClientRect(&client);
      height = client.Height();
      listItems = l.orderList.GetCount();
      total = f.GetDlgItem(kLOETotal)->GetWindowTextString();
      send = l.sendButton->Rect();
      cancel = l.cancelButton->Rect();
      l.sendButton->onClick(l.sendButton.get());
    });
    EXPECT_EQ(form.DoModal(), IDOK);
    EXPECT_EQ(height, 145 + c.extra);
    EXPECT_EQ(listItems, static_cast<int>(c.lines));
    std::string expected;
    AppendFixed(expected, 50.25 * static_cast<double>(c.lines), 2, 2);
    EXPECT_EQ(total, expected);
    EXPECT_GT(send.left, cancel.right);  // "Send Orders" on the right
    EXPECT_EQ(send.bottom, height - 20);
  }
  // Cancel, Escape or closing send nothing.
  LOEOrderConfirm form(nullptr);
  form.rows.push_back({"IBM", 100, 12.3456, 1234.56, 'B'});
  SetFormShownHook([](QVForm& f) {
    auto& l = dynamic_cast<LOEOrderConfirm&>(f);
    l.cancelButton->onClick(l.cancelButton.get());
  });
  EXPECT_NE(form.DoModal(), IDOK);
}

}  // namespace
