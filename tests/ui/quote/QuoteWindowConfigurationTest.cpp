// The configuration a quote window reads is the one the main frame hands it as it makes the
// window: the logged-in trader's, even with the global cleared, and let go of
// once the trader's account has gone (the window then reads none, not the next login's).
#include <gtest/gtest.h>

#include <memory>

#include "Business/Application.h"
#include "config/QVConfig.h"
#include "config/QVConfigSettings.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/support/NoCurrentConfig.h"
#include "tests/support/OneMonitor.h"
#include "tests/support/QueuePump.h"
#include "tests/support/TraderAppFixture.h"
#include "tests/ui/quote/QuoteWindowInFrame.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/quote/QVQuoteWnd.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::QVConfig;

using nbui::quote::QVQuoteWnd;
using nbbusiness::Application;
using nbbusiness::StartupSettings;
namespace {

class QuoteWindowConfigurationTest : public nbtest::QuoteWindowInFrame {
 protected:
  std::unique_ptr<QVQuoteWnd> MakeMontage() { return MakeQuoteWindow(true); }
  // The tier preset of key 3 is taken only from a configuration that has it on.
  static void UsePresetThree(QVConfig& c) {
    c.Settings().TS_Use3.Set(true, false);
    c.Settings().TS_3.Set(300, false);
  }
};

TEST_F(QuoteWindowConfigurationTest, AMontageReadsTheTradersConfigurationWithTheGlobalCleared) {
  UsePresetThree(*config);
  std::unique_ptr<QVQuoteWnd> montage = MakeMontage();
  ASSERT_NE(montage, nullptr);
  nbtest::NoCurrentConfig none;
  EXPECT_EQ(montage->Config(), config.get());
  EXPECT_TRUE(montage->ApplyTierPreset(3));
  montage.reset();
}

TEST_F(QuoteWindowConfigurationTest, AMontageOutlivingTheLoginLetsGoOfItsConfigurationAndReadsNoOther) {
  std::unique_ptr<QVQuoteWnd> montage = MakeMontage();
  ASSERT_NE(montage, nullptr);
  nbtest::PumpPending();

  // The logout: the frame, the trader's account and the application go; the window stays
  // (following no account: the one it followed is gone).
  montage->SetAccount(nullptr);
  frame.reset();
  nbtest::PumpPending();
  account.reset();
  config.reset();
  app.reset();
  ASSERT_EQ(QVConfig::current, nullptr);
  EXPECT_EQ(montage->Config(), nullptr);
  EXPECT_FALSE(montage->ApplyTierPreset(3));

  // Nor does it take the next login's: it was handed none of it.
  app = std::make_unique<Application>(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
  config = app->CreateUserConfig("trader");
  account = app->Accounts().begin()->second;
  UsePresetThree(*config);
  ASSERT_EQ(QVConfig::current, config.get());
  EXPECT_EQ(montage->Config(), nullptr);
  EXPECT_FALSE(montage->ApplyTierPreset(3));
  montage.reset();
}

}  // namespace
