// The multi-leg pairing takes every matched quantity from both legs with TakeQuantity and
// learns whether a leg is used up with IsNearZero. Both are wrapped at link time: the tests
// see each call, and can make the rule answer otherwise to show that the model follows it.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "BPModelSupport.h"
#include "Business/secmaster/UnderlierRecords.h"

using nbaccounts::Account;
using nbaccounts::BPModel;
namespace bpm = nbaccounts::bpm;

namespace {

struct RuleSpy {
  std::vector<std::pair<double, double>> takes;  // remaining on entry, wanted
  int nearZeroTests = 0;
  bool takeAll = false;  // the rule leaves nothing of any leg
};
RuleSpy spy;

}  // namespace

extern "C" {
double __real__ZN11nbsecmaster12TakeQuantityERdd(double& remaining, double wanted);
bool __real__ZN11nbsecmaster10IsNearZeroERKd(const double& value);

double __wrap__ZN11nbsecmaster12TakeQuantityERdd(double& remaining, double wanted) {
  spy.takes.emplace_back(remaining, wanted);
  const double fraction = __real__ZN11nbsecmaster12TakeQuantityERdd(remaining, wanted);
  if (spy.takeAll) remaining = 0;
  return fraction;
}
bool __wrap__ZN11nbsecmaster10IsNearZeroERKd(const double& value) {
  ++spy.nearZeroTests;
  return __real__ZN11nbsecmaster10IsNearZeroERKd(value);
}
}

namespace {

using namespace bpmtest;

class HedgeQuantityRule : public AccountFixture {
 protected:
  void SetUp() override {
    AccountFixture::SetUp();
    spy = RuleSpy{};
  }
  void TearDown() override {
    spy = RuleSpy{};
    AccountFixture::TearDown();
  }
  // A short call against 300 shares, re-paired at option level 1 (covered calls only):
  // "covered call" or "single leg" with its shares, one hedge a line.
  std::vector<std::string> Rehedge() {
    Account& a = Make();
    auto model = BPModel::Make(&a, Params(2, 1, 0), 0);
    auto ibm = StockData("IBM", 30);
    model->AddFill(Exec(a, ibm, 300, 50));
    model->AddFill(Exec(a, OptionData(ibm, 'C', 55, 2, 50), -1, 2));
    spy.takes.clear();
    spy.nearZeroTests = 0;
    model->RehedgeUnderlier("IBM");
    std::vector<std::string> hedges;
    for (const auto& h : model->Groups().at("IBM").hedges) {
      double shares = 0;
      for (const auto& e : h.entries) shares += e.ContractSize() * e.quantity;
      hedges.push_back(std::string(h.strategy == bpm::kCoveredCall ? "covered call " : "single leg ") +
                       std::to_string(static_cast<int>(shares)));
    }
    return hedges;
  }
};

TEST_F(HedgeQuantityRule, PairingTakesBothLegsThroughTheRule) {
  // New hedges go in front in reverse order of making: the stock's other 200 shares became a
  // new single leg after the pair, and nothing of the old hedges is left.
  EXPECT_EQ(Rehedge(), (std::vector<std::string>{"single leg 200", "covered call 200"}));
  // The stock leg first (the pair is made as stock, call), each with the 100 shares matched.
  EXPECT_EQ(spy.takes, (std::vector<std::pair<double, double>>{{300, 100}, {100, 100}}));
  EXPECT_GT(spy.nearZeroTests, 0);
}

TEST_F(HedgeQuantityRule, WhatTheRuleLeavesIsWhatTheModelPairsOn) {
  // The rule leaves nothing of the stock after the pair: no new single leg is made for its
  // other 200 shares, which stay in their old hedge behind the new pair.
  spy.takeAll = true;
  EXPECT_EQ(Rehedge(), (std::vector<std::string>{"covered call 200", "single leg 200"}));
}

}  // namespace
