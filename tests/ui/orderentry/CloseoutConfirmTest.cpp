// The drawn closeout form through the in-memory window backend, answered from the shown hook.
#include "ui/orderentry/CloseoutConfirm.h"

#include <gtest/gtest.h>

#include "Business/accounts/Account.h"
#include "Business/accounts/Position.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "tests/Business/accounts/AccountTestSupport.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "tests/support/PressKey.h"
#include "ui/controls/YesNoDialog.h"
#include "ui/draw/ClickText.h"

using nbaccounts::Account;
using nbaccounts::Position;

using nbui::controls::QVForm;
using nbui::controls::SetFormShownHook;
using nbui::controls::YesNoDialog;

using nbui::orderentry::ShowCloseoutConfirmation;

using nbrt::SetScreenDpiProvider;

namespace {

class CloseoutForm : public accttest::AccountFixture {
 protected:
  void SetUp() override {
    AccountFixture::SetUp();
    EnsureGuiTestApp();
    SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
  }
  void TearDown() override {
    // The hooks capture locals of the test by reference, so none may stay installed after it.
    SetFormShownHook(nullptr);
    SetScreenDpiProvider(nullptr);
    AccountFixture::TearDown();
  }
  std::shared_ptr<Position> Pos(Account& a, const std::string& symbol, int32_t shares) {
    auto p = a.GetOrCreatePosition(accttest::EquityData(symbol));
    p->shares = shares;
    return p;
  }
  // A member, so it exists before SetUp and is destroyed after TearDown.
  plat::WindowLayerFakeBackend fake;
};

TEST_F(CloseoutForm, AnswersByTheTradersKeyAndSkipsTheFormWhenNothingIsSent) {
  Account& a = Make();
  const struct {
    const char* name;
    UINT key;
    bool result;
  } rows[] = {{"Y", 'Y', true}, {"Enter on Yes", VK_RETURN, true}, {"N", 'N', false}, {"Escape", VK_ESCAPE, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    int shown = 0;
    // The hook runs while the form is open and its key press ends it; the cast throws if another
    // kind of form was shown.
    SetFormShownHook([&](QVForm& f) {
      ++shown;
      auto& form = dynamic_cast<YesNoDialog&>(f);
      EXPECT_EQ(form.YesButton()->Label(), "Yes");
      EXPECT_TRUE(form.YesCurrent());  // the focus stays on Yes
      nbtest::PressKey(f, r.key);
    });
    // Half of 250 is 125, of which one whole hundred remains to be sent, so the form is needed.
    EXPECT_EQ(ShowCloseoutConfirmation({Pos(a, "IBM", 250)}, 0.5), r.result);
    EXPECT_EQ(shown, 1);
  }
  int shown = 0;
  // Escape would end a form shown by mistake, so the test fails on the count instead of waiting
  // for an answer.
  SetFormShownHook([&](QVForm& f) {
    ++shown;
    nbtest::PressKey(f, VK_ESCAPE);
  });
  // This call and the next both skip the form but answer differently: no positions give false,
  // while half of 50 is 25, less than one hundred shares, and gives true.
  EXPECT_FALSE(ShowCloseoutConfirmation({}, 0.5));                   // nothing to ask about
  EXPECT_TRUE(ShowCloseoutConfirmation({Pos(a, "IBM", 50)}, 0.5));  // nothing would be sent
  EXPECT_EQ(shown, 0);
}

}  // namespace
