// The confirmations under a running application: the account line only with two or more
// accounts, and a refused closeout published on the default account.
#include <gtest/gtest.h>

#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/AccountMessages.h"
#include "Business/accounts/Position.h"
#include "runtime/DpiPoints.h"
#include "tests/Business/accounts/AccountTestSupport.h"
#include "tests/app/AppTestSupport.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "tests/support/PressKey.h"
#include "ui/controls/YesNoDialog.h"
#include "ui/draw/DEText.h"
#include "ui/orderentry/CloseoutConfirm.h"
#include "ui/orderentry/OrderConfirmDialog.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeConfigHosts.h"

using nbrt::ObserverSet;

using nbaccounts::Account;
using nbaccounts::OrderConfirmerDetail;
using nbaccounts::OrderConfirmerDetails;
namespace AccountMessages = nbaccounts::AccountMessages;

using nbui::draw::DEText;
using nbui::controls::QVForm;
using nbui::controls::SetFormShownHook;
using nbbusiness::Application;
using nbbusiness::StartupSettings;

using nbui::orderentry::ShowCloseoutConfirmation;
using nbui::orderentry::ShowDrawnOrderConfirm;

using nbrt::SetScreenDpiProvider;

namespace {

class ConfirmAccounts : public apptest::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    EnsureGuiTestApp();
    SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
  }
  void TearDown() override {
    SetFormShownHook(nullptr);
    SetScreenDpiProvider(nullptr);
    AppFixture::TearDown();
  }
  // Answers with the key and keeps the form's texts.
  void AnswerWith(UINT key) {
    // Captures the key by value because the hook outlives this call and answers the later forms
    // too, until it is replaced.
    SetFormShownHook([this, key](QVForm& f) {
      // Cleared for a new form, so Shows speaks of the last one shown; if no form opens, the
      // former texts remain.
      texts.clear();
      for (const auto& e : f.Layout()->elements)
        if (auto t = std::dynamic_pointer_cast<DEText>(e)) texts.push_back(t->text);
      nbtest::PressKey(f, key);
    });
  }
  bool Shows(const std::string& text) const { return std::find(texts.begin(), texts.end(), text) != texts.end(); }
  std::vector<std::string> texts;
};

TEST_F(ConfirmAccounts, AccountLineWithTwoAccountsAndTheClosingRefusalOnTheDefaultAccount) {
  Application app(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
  app.SetUser("trader7", "secret");
  app.SetUpAccounts();
  Account& first = app.DefaultAccount();
  // The account line shows this name, so it is set before the first form.
  first.name = "ACC1";
  auto order = OrderConfirmerDetails::Make("Confirm Order");
  order->rows.push_back(OrderConfirmerDetail::Make("NCF", "x"));
  order->rows.push_back(OrderConfirmerDetail::Make("Side", "Buy"));
  AnswerWith('Y');
  // The first case needs exactly one account; with a second one the line would appear and the
  // check below would fail for the wrong reason.
  ASSERT_EQ(app.Accounts().size(), 1u);
  EXPECT_TRUE(ShowDrawnOrderConfirm({order}, &first));
  EXPECT_FALSE(Shows("Account:"));
  app.AddAccount("ACC2", "ACC2");
  EXPECT_TRUE(ShowDrawnOrderConfirm({order}, &first));
  EXPECT_TRUE(Shows("Account:"));
  EXPECT_TRUE(Shows("ACC1"));
  // With two accounts but no account passed, there is nothing to name and the line is left out.
  EXPECT_TRUE(ShowDrawnOrderConfirm({order}, nullptr));
  EXPECT_FALSE(Shows("Account:"));

  accttest::Recorder rec;
  // The recorder listens to the default account itself, since that is where the refusal must
  // arrive.
  first.Attach(&rec, {ObserverSet::kAll});
  apptest::PumpPending();
  auto position = first.GetOrCreatePosition(accttest::EquityData("IBM"));
  position->shares = 300;
  AnswerWith(VK_ESCAPE);
  EXPECT_FALSE(ShowCloseoutConfirmation({position}, 0.5));
  // 300 shares held and, in brackets, the part to close: half is 150, cut down to whole hundreds,
  // which gives 100.
  EXPECT_TRUE(Shows("300 (100)"));
  apptest::PumpPending();
  const auto* notice = rec.Nth<AccountMessages::MsgAccountMessage>(AccountMessages::kAccountMessage);
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->text, "Closeout Confirm Rejected");
}

}  // namespace
