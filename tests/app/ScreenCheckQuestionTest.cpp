// The monitor check's question as the program asks it: the drawn Yes/No box with its
// "Don't ask again" line.
#include <gtest/gtest.h>

#include <QTimer>

#include <chrono>
#include <string>

#include "app/FrameQuestions.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/MessagePump.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "tests/support/PressKey.h"
#include "tests/support/QueuePump.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/controls/QVForm.h"
#include "ui/controls/YesNoDialog.h"

using nbui::controls::QVCheckBox;
using nbui::controls::QVForm;
using nbui::controls::SetFormShownHook;

using nbapp::AskMoveOntoScreen;
using nbapp::RunOutsideModalLoops;

namespace {

TEST(ScreenCheckQuestion, TheBoxCarriesTheDontAskLineAndAnswersWithIt) {
  EnsureGuiTestApp();
  plat::WindowLayerFakeBackend fake;
  struct Case {
    char key;
    bool tick, answer;
  } const cases[] = {{'Y', true, true}, {'N', false, false}, {'N', true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.key) + (c.tick ? " ticked" : ""));
    std::string line;
    SetFormShownHook([&](QVForm& f) {
      // The box is answered whatever it holds, so that a missing line fails and does not hang.
      if (auto* check = dynamic_cast<QVCheckBox*>(f.GetDlgItem(2001))) {
        line = check->GetWindowTextString();
        if (c.tick) {
          check->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
          check->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
        }
      }
      nbtest::PressKey(f, c.key);
    });
    bool dontAsk = false;
    EXPECT_EQ(AskMoveOntoScreen("One (or more) windows will not be visible on the screen.", dontAsk), c.answer);
    EXPECT_EQ(dontAsk, c.tick);
    EXPECT_EQ(line, " Don't ask again");
  }
  SetFormShownHook(nullptr);
}

// A stop (the signal's call, run by the question's loop) while the question is open: the question
// ends unanswered and the stop, whose wait box runs a loop of its own until the program's
// work is done, runs after the question's loop has unwound, never inside it, where the work
// it waits for could not go on.
TEST(ScreenCheckQuestion, AStopWhileTheQuestionIsOpenEndsItAndRunsOutsideItsLoop) {
  EnsureGuiTestApp();
  plat::WindowLayerFakeBackend fake;
  bool questionReturned = false, stopped = false, stopInsideALoop = false, gaveUp = false;
  int shown = 0;
  // A stop that never comes, or one run inside the question's loop, would wait for ever: the
  // give-up ends every loop, for a failure instead of a hang.
  QTimer::singleShot(std::chrono::seconds(30), [&] {
    gaveUp = true;
    plat::EndModalDialogs();
    plat::WakeModalLoops();
  });
  SetFormShownHook([&](QVForm&) {
    if (++shown > 1) return;
    QTimer::singleShot(0, [&] {
      RunOutsideModalLoops([&] {
        stopInsideALoop = plat::ModalLoopRunning();
        // The wait box: done once the question's caller went on.
        plat::RunModalLoop([&] { return questionReturned || gaveUp; });
        stopped = true;
      });
    });
  });
  bool dontAsk = false;
  EXPECT_FALSE(AskMoveOntoScreen("One (or more) windows will not be visible on the screen.", dontAsk));
  questionReturned = true;
  plat::WakeModalLoops();
  EXPECT_FALSE(dontAsk);
  SetFormShownHook(nullptr);
  ASSERT_TRUE(nbtest::PumpUntil([&] { return stopped; }));
  EXPECT_FALSE(stopInsideALoop);
  EXPECT_FALSE(gaveUp);
  EXPECT_EQ(shown, 1);
}

}  // namespace
