// What the running program fills by itself, reached the way the program reaches it: the
// application's own configuration set-up, not a test filling the slot by hand.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "Business/Application.h"
#include "Business/secmaster/OptionSymbol.h"
#include "config/QVConfig.h"
#include "config/QVConfigQuotes.h"
#include "tests/support/FakeAccountHost.h"

namespace {

using namespace apptest;
using nbbusiness::Application;
using nbbusiness::StartupSettings;
using nbconfig::QVConfig;
using nbsecmaster::OptionContractTypeText;

class ProgramFillsTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    app_ = std::make_unique<Application>(StartupSettings(), nbtest::PlainAccountHost(), DataFolder());
    app_->SetUser("solo", "Solo-Pw-1");
    config_ = app_->CreateUserConfig("solo");
    ASSERT_EQ(app_->CurrentConfig(), config_.get());
  }
  void TearDown() override {
    config_.reset();
    app_.reset();
    AppFixture::TearDown();
  }
  std::unique_ptr<Application> app_;
  std::shared_ptr<QVConfig> config_;
};

// The contract type names of the options texts are the trader's "OptContractTypes": the rows
// of a loaded configuration, then every later change of the setting.
TEST_F(ProgramFillsTest, OptionContractTypeNamesFollowTheConfiguration) {
  ASSERT_NE(config_->Quotes(), nullptr);
  for (const std::vector<std::string>& row : {std::vector<std::string>{"7", "Mini"}, {"9", "Quarterly"}})
    config_->Quotes()->OptContractTypes.ParseRow(row);
  config_->CallSectionsAfterLoad();
  EXPECT_TRUE(PumpUntil([] { return OptionContractTypeText(7) == "Mini"; })) << OptionContractTypeText(7);
  EXPECT_EQ(OptionContractTypeText(9), "Quarterly");
  EXPECT_EQ(OptionContractTypeText(3), "");  // a code without a name

  config_->Quotes()->OptContractTypes.Assign({{3, "Weekly"}}, true);
  config_->FlushChanges();
  EXPECT_TRUE(PumpUntil([] { return OptionContractTypeText(3) == "Weekly"; })) << OptionContractTypeText(3);
  EXPECT_EQ(OptionContractTypeText(7), "") << "a name the setting dropped";
  config_->Quotes()->OptContractTypes.Assign({}, true);
  config_->FlushChanges();
  EXPECT_TRUE(PumpUntil([] { return OptionContractTypeText(3).empty(); }));
}

}  // namespace
