// The list order confirmation on the real window layer (offscreen): its growth with the lines,
// the total, the buttons' places and what each ending means.
#include "ui/orderentry/LOEOrderConfirm.h"

#include <gtest/gtest.h>

#include "runtime/DpiPoints.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "ui/controls/YesNoDialog.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/DEBackground.h"
#include "ui/draw/DEText.h"
#include "ui/controls/FormLayout.h"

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

// The form's face is the built-in confirmation layout: a black background of 272 by 145 units
// under any style, then the empty caption, the title and the request line, all white.
TEST_F(LOEOrderConfirmForm, ItsFaceIsTheConfirmationLayout) {
  LOEOrderConfirm form(nullptr);
  ASSERT_NE(form.Layout(), nullptr);
  auto* background = dynamic_cast<nbui::draw::DEBackground*>(form.Layout()->background.get());
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->colour, 0x000000u);
  EXPECT_EQ(background->width, nbrt::DpiPoints::ToPixels(272));
  EXPECT_EQ(background->height, nbrt::DpiPoints::ToPixels(145));
  const struct {
    const char* text;
    int x, y;
  } texts[] = {{"", 40, 5}, {"Confirm List Orders", 80, 12}, {"Please confirm submission of these orders:", 7, 31}};
  ASSERT_EQ(form.Layout()->elements.size(), std::size(texts));
  for (size_t i = 0; i < std::size(texts); ++i) {
    auto* text = dynamic_cast<nbui::draw::DEText*>(form.Layout()->elements[i].get());
    ASSERT_NE(text, nullptr) << i;
    EXPECT_EQ(text->text, texts[i].text);
    EXPECT_EQ(text->colour, 0xFFFFFFu) << texts[i].text;
    EXPECT_EQ(text->x, nbrt::DpiPoints::ToPixels(texts[i].x)) << texts[i].text;
    EXPECT_EQ(text->y, nbrt::DpiPoints::ToPixels(texts[i].y)) << texts[i].text;
  }
  EXPECT_EQ(form.Layout()->titleText, nullptr);  // the empty caption is a plain element
}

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
