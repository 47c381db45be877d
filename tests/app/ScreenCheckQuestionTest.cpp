// The monitor check's question as the program asks it: the drawn Yes/No box with its
// "Don't ask again" line.
#include <gtest/gtest.h>

#include <string>

#include "app/FrameQuestions.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "tests/support/PressKey.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/controls/QVForm.h"
#include "ui/controls/YesNoDialog.h"

using nbui::controls::QVCheckBox;
using nbui::controls::QVForm;
using nbui::controls::SetFormShownHook;

using nbapp::AskMoveOntoScreen;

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

}  // namespace
