// The gradient dialog: the nine-colour runs by base colour and direction, the fixed sets,
// Cancel, and where it opens; picks go through the window layer's mouse and commands.
#include <gtest/gtest.h>

#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/ui/quote/QuoteSetupTestSupport.h"
#include "ui/quote/GradientDlg.h"

using plat::IDCANCEL;
using plat::IDOK;
using plat::RECT;

using nbui::quote::GradientDlg;
namespace {

using Colours = GradientDlg::Colours;

// The fake backend is a member, so it already exists when the constructor body attaches the
// runtime and ensures the application object, and it outlives every dialog a test body creates on
// the stack.
struct GradientDlgTest : testing::Test {
  plat::WindowLayerFakeBackend fake;
  GradientDlgTest() {
    rt_test::AttachMain();
    plat::GuiApplication::EnsureCreated();
  }

  // Clicks the centre of a control of a shown dialog through the layer's mouse.
  void ClickItem(GradientDlg& dlg, int id) { quotetest::ClickItem(fake, dlg, id); }
};

// Runs the dialog modally and posts the given commands once it is up.
class ScriptedGradientDlg : public GradientDlg {
 public:
  // The colours are written through the caller's pointer, so the array must outlive the dialog.
  // The ids are kept until OnInitDialog, which runs only once the window is being created.
  ScriptedGradientDlg(Colours* result, RECT anchor, std::vector<int> ids) : GradientDlg(result, anchor), ids_(std::move(ids)) {}
  BOOL OnInitDialog() override {
    GradientDlg::OnInitDialog();
    // Posting rather than sending leaves the commands queued until the modal loop runs, so none
    // can end the dialog while it is still initialising. They arrive in list order. Each id must
    // name a control of the template, because the GetDlgItem result is dereferenced unchecked.
    for (int id : ids_) PostMessage(WM_COMMAND, MAKEWPARAM(id, 0), reinterpret_cast<LPARAM>(GetDlgItem(id)->m_hWnd));
    return TRUE;
  }

 private:
  std::vector<int> ids_;
};

TEST_F(GradientDlgTest, ASwatchWritesTheRunOfItsColourInTheCheckedDirection) {
  // The full channel stays at 255 while the others fall from 255 to 224 and then by 32 a step to
  // 64 at index 6. The last two entries drop the others to 0 and darken the full channel to 224
  // and 192.
  const Colours redDown{RGB(255, 255, 255), RGB(255, 224, 224), RGB(255, 192, 192), RGB(255, 160, 160), RGB(255, 128, 128),
                        RGB(255, 96, 96),   RGB(255, 64, 64),   RGB(224, 0, 0),     RGB(192, 0, 0)};
  const Colours yellowDown{RGB(255, 255, 255), RGB(255, 255, 224), RGB(255, 255, 192), RGB(255, 255, 160), RGB(255, 255, 128),
                           RGB(255, 255, 96),  RGB(255, 255, 64),  RGB(224, 224, 0),   RGB(192, 192, 0)};
  const Colours blueUp{RGB(0, 0, 192),     RGB(0, 0, 224),     RGB(64, 64, 255),   RGB(96, 96, 255),  RGB(128, 128, 255),
                       RGB(160, 160, 255), RGB(192, 192, 255), RGB(224, 224, 255), RGB(255, 255, 255)};
  // Takes its argument by value, so the named run stays intact for the other rows that use it.
  const auto reversed = [](Colours c) {
    std::reverse(c.begin(), c.end());
    return c;
  };
  struct Case {
    int swatch;
    bool darkToLight;
    Colours expected;
  } cases[] = {
      {GradientDlg::kRed, false, redDown},
      {GradientDlg::kRed, true, reversed(redDown)},
      {GradientDlg::kYellow, false, yellowDown},
      {GradientDlg::kBlue, true, blueUp},
      {GradientDlg::kBlue, false, reversed(blueUp)},
  };
  for (const Case& c : cases) {
    Colours result{};
    // This filler occurs in none of the expected runs, so an entry the dialog failed to write
    // would show up in the comparison.
    result.fill(RGB(1, 2, 3));
    GradientDlg dlg(&result, RECT{0, 0, 800, 400});
    ASSERT_TRUE(dlg.CreateIndirect(&GradientDlg::Template()));
    dlg.ShowWindow(SW_SHOW);
    EXPECT_FALSE(dlg.DarkToLight());  // every opening starts light to dark
    // The direction has to be set before the swatch is clicked, since that click writes the
    // colours and ends the dialog.
    if (c.darkToLight) ClickItem(dlg, GradientDlg::kDarkToLight);
    EXPECT_EQ(dlg.DarkToLight(), c.darkToLight);
    EXPECT_NE(dlg.LightToDarkBox().checked, dlg.DarkToLightBox().checked);  // exactly one
    ClickItem(dlg, c.swatch);
    EXPECT_EQ(dlg.BaseColour(), GradientDlg::SwatchColour(c.swatch));
    EXPECT_EQ(result, c.expected) << c.swatch << (c.darkToLight ? " dark->light" : " light->dark");
    EXPECT_TRUE(dlg.ModalEnded());
  }
  // The other three base colours follow the same rule on their own full channels.
  EXPECT_EQ(GradientDlg::Gradient(RGB(0, 255, 255), false)[1], RGB(224, 255, 255));
  // Index 7 is the first entry with the other channels at 0, and index 6 the last with them at 64,
  // so these two checks sit on either side of the switch from tinting to darkening.
  EXPECT_EQ(GradientDlg::Gradient(RGB(0, 255, 0), false)[7], RGB(0, 224, 0));
  EXPECT_EQ(GradientDlg::Gradient(RGB(255, 0, 255), false)[6], RGB(255, 64, 255));
}

TEST_F(GradientDlgTest, PicksEndWithOkAndTheFixedSetsIgnoreTheDirectionWhileCancelWritesNothing) {
  // Nine different values, so a changed or reordered entry would be noticed after Cancel.
  const Colours untouched{RGB(1, 1, 1), RGB(2, 2, 2), RGB(3, 3, 3), RGB(4, 4, 4), RGB(5, 5, 5),
                          RGB(6, 6, 6), RGB(7, 7, 7), RGB(8, 8, 8), RGB(9, 9, 9)};
  // The last command in each row is the one that ends the dialog; those before it only set the
  // direction. The magenta row switches to dark to light and back, so it expects the light-to-dark
  // run.
  struct Case {
    std::vector<int> commands;
    INT_PTR answer;
    Colours expected;
  } cases[] = {
      {{GradientDlg::kPastel}, IDOK, GradientDlg::PastelColours()},
      {{GradientDlg::kDarkToLight, GradientDlg::kPastel}, IDOK, GradientDlg::PastelColours()},
      {{GradientDlg::kBright}, IDOK, GradientDlg::BrightColours()},
      {{GradientDlg::kDarkToLight, GradientDlg::kBright}, IDOK, GradientDlg::BrightColours()},
      {{GradientDlg::kDarkToLight, GradientDlg::kLightToDark, GradientDlg::kMagenta}, IDOK,
       GradientDlg::Gradient(RGB(255, 0, 255), false)},
      {{GradientDlg::kDarkToLight, IDCANCEL}, IDCANCEL, untouched},
  };
  for (const Case& c : cases) {
    // A fresh copy per row keeps one pick from hiding a missing write in the next.
    Colours result = untouched;
    ScriptedGradientDlg dlg(&result, RECT{100, 100, 300, 200}, c.commands);
    EXPECT_EQ(dlg.DoModal(), c.answer) << c.commands.back();
    EXPECT_EQ(result, c.expected) << c.commands.back();
  }
  // The loop compares against these same functions, so only literal values can catch a change in
  // the sets themselves.
  EXPECT_EQ(GradientDlg::PastelColours()[0], RGB(255, 150, 150));
  EXPECT_EQ(GradientDlg::PastelColours()[8], RGB(253, 150, 255));
  EXPECT_EQ(GradientDlg::BrightColours()[7], RGB(167, 65, 167));
}

TEST_F(GradientDlgTest, TheDialogOpensCentredOverTheAnchorsWidthOnItsTop) {
  Colours result{};
  // The probe only measures the dialog, so the anchors below can be given relative to its width
  // instead of a fixed pixel size.
  GradientDlg probe(&result, RECT{0, 0, 0, 0});
  ASSERT_TRUE(probe.CreateIndirect(&GradientDlg::Template()));
  RECT own{};
  probe.GetWindowRect(&own);
  const int width = own.right - own.left;
  ASSERT_GT(width, 0);
  struct Case {
    RECT anchor;
    // Expected left is the anchor's left plus half the difference in widths. An anchor 40 wider
    // gives 100 + 20 = 120; one 41 narrower gives 200 - 21 = 179, where truncating -20.5 towards
    // zero would give 180.
    int left;
  } cases[] = {
      {{100, 50, 100 + width + 40, 300}, 120},
      {{100, 50, 100 + width, 300}, 100},
      // Narrower than the dialog by an odd amount: the halving rounds down.
      {{200, 70, 200 + width - 41, 90}, 200 - 21},
  };
  for (const Case& c : cases) {
    GradientDlg dlg(&result, c.anchor);
    ASSERT_TRUE(dlg.CreateIndirect(&GradientDlg::Template()));
    RECT r{};
    dlg.GetWindowRect(&r);
    EXPECT_EQ(r.left, c.left);
    // The anchor's height plays no part: the last one is only 20 high, yet the dialog still opens
    // at its top, 70.
    EXPECT_EQ(r.top, c.anchor.top);
    EXPECT_EQ(r.right - r.left, width);
  }
}

}  // namespace
