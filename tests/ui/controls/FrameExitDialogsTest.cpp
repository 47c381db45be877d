// The main frame's exit forms: the forced-exit notice counts down from 15 and closes itself
// (its face checked against a stored picture), the wait form stays until taken down.
#include "ui/controls/FrameExitDialogs.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "tests/support/PressKey.h"
#include "tests/support/PictureCompare.h"
#include "tests/ui/draw/PngFile.h"
#include "ui/controls/FormLayout.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/ClickText.h"

using plat::IDOK;
using plat::RECT;

using nbui::controls::AdminExitDlg;
using nbui::controls::ExitSaveDlg;
using nbui::controls::ExitWaitDlg;
using nbui::controls::QVForm;
using nbui::controls::RunExitDialog;
using nbui::controls::SetFormShownHook;

using nbrt::SetScreenDpiProvider;

namespace {

// Runs the exit forms through their modal calls and drives them from inside the form-shown hook,
// which runs while the call is still waiting. The hook does what a user or the timer would do and
// stores what it sees in locals, which the test checks once the call has returned. A hook that
// never ends its form would leave the test hanging. TearDown removes the hook first, as it refers
// to locals of the finished test, then closes a wait form that may be left and drops the fixed 96
// DPI.
struct FrameExitDialogsTest : ::testing::Test {
  void SetUp() override {
    EnsureGuiTestApp();
    SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
  }
  void TearDown() override {
    SetFormShownHook(nullptr);
    ExitWaitDlg::Close();
    SetScreenDpiProvider(nullptr);
  }
};

TEST_F(FrameExitDialogsTest, TheNoticeCountsDownAndClosesItselfAtZero) {
  AdminExitDlg dialog("Admin Exit", 15, nullptr);
  std::vector<std::string> texts;
  std::string button;
  // A matching picture gives an empty text, so the start value must not be empty: otherwise the
  // check would pass even if the hook never ran.
  std::string face = "not shown";
  SetFormShownHook([&](QVForm& form) {
    auto& d = static_cast<AdminExitDlg&>(form);
    button = d.OkButton()->Label();
    RECT client{};
    d.GetClientRect(&client);
    nbui::draw::Canvas canvas(client, client);
    d.PaintContent(canvas);
    // Taken before the first timer message, because the stored picture shows the full count and
    // each tick changes the text.
    face = CompareWithGolden("frame_exit_notice", CopyView(canvas.GetView()), nbtest::kWindowShotTolerance);
    texts.push_back(d.CountdownText());
    // Ticks are sent by hand, so the countdown takes no real time. The loop ends only because each
    // message lowers the remaining count.
    while (d.Remaining() > 0) {
      d.SendMessage(WM_TIMER, AdminExitDlg::kCountdownTimer);
      texts.push_back(d.CountdownText());
    }
  });
  // No button is pressed: reaching zero ends the form with the same result as the button would.
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(button, "Exit Now");
  EXPECT_EQ(face, "");
  // The text at the start plus one after each of the 15 ticks.
  ASSERT_EQ(texts.size(), 16u);
  EXPECT_EQ(texts.front(), "Exiting in 15 seconds");
  EXPECT_EQ(texts[1], "Exiting in 14 seconds");
  EXPECT_EQ(texts.back(), "Exiting in 0 seconds");
}

TEST_F(FrameExitDialogsTest, TheWaitFormHoldsUntilClosedAndShowsOnce) {
  plat::WindowLayerFakeBackend fake;
  int shown = 0;
  bool shownInside = false;
  SetFormShownHook([&](QVForm&) {
    ++shown;
    shownInside = ExitWaitDlg::Shown();
    ExitWaitDlg::Show(nullptr);  // one already runs: returns at once
    ExitWaitDlg::Close();
  });
  ExitWaitDlg::Show(nullptr);
  // A second form would have called the hook again, so 1 shows that the inner Show opened nothing.
  // The outer Show returned because the hook closed the form.
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(shownInside);
  EXPECT_FALSE(ExitWaitDlg::Shown());
}

TEST_F(FrameExitDialogsTest, TheExitQuestionSetsABitPerSaveChoiceLeftUnticked) {
  struct Case {
    uint16_t start;
    // In the order of the dialog's choices, since the hook uses the same index for both.
    std::array<bool, 3> untick;  // all changes, trading settings, services
    UINT key;
    bool confirmed;
    // A set bit means "do not save". Unticking the first choice alone gives 12, the other two
    // together give 96, that is 32 + 64.
    uint16_t flags;
  } cases[] = {
      {0, {false, false, false}, VK_RETURN, true, 0},
      {0, {true, false, false}, VK_RETURN, true, 12},
      {0, {false, true, true}, VK_RETURN, true, 96},
      {64, {false, false, false}, VK_RETURN, true, 64},  // starts unticked, left so
      {0, {true, true, true}, VK_ESCAPE, false, 0},      // cancelled: nothing written
  };
  for (const Case& c : cases) {
    SetFormShownHook([&](QVForm& form) {
      auto& d = static_cast<ExitSaveDlg&>(form);
      // Choices are only ever unticked here, so one that the start flags already left unticked
      // stays that way, as the row starting at 64 needs.
      for (size_t i = 0; i < 3; ++i)
        if (c.untick[i]) d.choices[i]->checked = false;
      nbtest::PressKey(form, c.key);
    });
    // The flags are read for the starting ticks and written back in place, so each row works on
    // its own copy.
    uint16_t flags = c.start;
    EXPECT_EQ(RunExitDialog(flags, nullptr), c.confirmed) << c.flags;
    EXPECT_EQ(flags, c.flags) << c.flags;
  }
}

TEST_F(FrameExitDialogsTest, AnOpenExitQuestionEndsAsNoWhenTheProgramEndsAnotherWay) {
  SetFormShownHook([](QVForm&) { ExitSaveDlg::CancelOpen(); });
  uint16_t flags = 0;
  EXPECT_FALSE(RunExitDialog(flags, nullptr));
  EXPECT_EQ(flags, 0);
  SetFormShownHook(nullptr);
  ExitSaveDlg::CancelOpen();  // none open: nothing
}

}  // namespace
