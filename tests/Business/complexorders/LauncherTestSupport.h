#pragma once
// Launchers against an account logged on to the simulated executor: legs whose market data
// the test fills by hand, the launcher's posted calls held for the test to run (the 15-second
// time-out among them), the confirmations answered by the test and the settings it chooses.
#include <memory>
#include <string>
#include <vector>

#include "Business/marketdata/MarketDataHost.h"
#include "Business/accounts/PendingOrder.h"
#include "Business/complexorders/ComplexOrderLauncher.h"
#include "Business/secmaster/MarketData.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigTrading.h"
#include "platform/core/Clock.h"
#include "OrderRoadSupport.h"
#include "tests/support/FakeConfigHosts.h"

namespace cotest {

using nbcomplexorders::ComplexOrderHooks;
using COL = nbcomplexorders::ComplexOrderLauncher;
using nbcomplexorders::ComplexOrderLeg;
using nbcomplexorders::ComplexOrderSettings;

inline constexpr const char* kCall = "!XYZ/260116C50";
inline constexpr const char* kCall55 = "!XYZ/260116C55";
inline constexpr const char* kPut = "!XYZ/260116P45";

// An option of the underlier: root, type 'C' or 'P', strike.
inline std::shared_ptr<nborders::OptionInfo> MakeOption(const std::string& symbol, const std::string& underlier, char type,
                                              double strike, int32_t contractSize = 100, double premium = 100) {
  auto root = std::make_shared<nborders::RootInfo>();
  root->root = underlier;
  root->underlying = underlier;
  root->contractSize = contractSize;
  root->premiumMultiplier = premium;
  auto o = std::make_shared<nborders::OptionInfo>();
  o->symbol = symbol;
  o->underlierSymbol = underlier;
  o->strike = strike;
  o->type = o->putCall = type;
  o->root = root;
  o->expiry = 1'000'000 * plat::kTicksPerSecond;
  return o;
}

// A leg whose market data has arrived: level 1 and, for an option, its details and trades.
inline ComplexOrderLeg ReadyLeg(const std::string& symbol, char side, int32_t ratio, double bid, double ask,
                                std::shared_ptr<const nborders::OptionInfo> option = nullptr) {
  ComplexOrderLeg leg(nbmarketdata::NoSessionMarketData(), symbol, side, ratio, 0);
  auto& d = *leg.marketData->impl;
  d.hasLevel1 = true;
  d.bid = bid;
  d.ask = ask;
  d.last = (bid + ask) / 2;
  if (option) {
    d.optionInfo = std::move(option);
    d.hasTrades = true;
  }
  return leg;
}

class LauncherFixture : public accttest::OrderRoadFixture {
 protected:
  void SetUp() override {
    OrderRoadFixture::SetUp();
    ComplexOrderHooks& h = ComplexOrderHooks::Instance();
    h.Reset();
    // The launchers read the trader's settings through their accounts' services: the
    // configuration given is the test's settings, as they are when asked.
    settingsConfig.Init();
    accountServices.userConfig = [this] {
      WriteSettings();
      return &settingsConfig;
    };
    utcClock.Set(now);  // the launcher's times, on the accounts' clock
    plat::SetUtcClock(&utcClock);
    nbaccounts::OrderConfirmer& c = nbaccounts::OrderConfirmer::Instance();
    c.showOrderConfirm = [this](const nbaccounts::ConfirmationList& list, nbaccounts::Account*) {
      confirmations.push_back(list);
      return answer;
    };
    c.showBPRequirement = [this](const nbaccounts::ConfirmationList& list, nbaccounts::Account*) {
      replaceConfirmations.push_back(list);
      return answer;
    };
  }
  void TearDown() override {
    RunPosted(0);
    posted.clear();
    ComplexOrderHooks::Instance().Reset();
    plat::SetUtcClock(nullptr);
    nbaccounts::OrderConfirmer::Instance().showOrderConfirm = nullptr;
    nbaccounts::OrderConfirmer::Instance().showBPRequirement = nullptr;
    OrderRoadFixture::TearDown();
  }
  // Runs the posted calls due within maxDelay ticks, with those they post, oldest first.
  void RunPosted(int64_t maxDelay) {
    for (bool ran = true; ran;) {
      ran = false;
      for (size_t i = 0; i < posted.size(); ++i) {
        if (posted[i].delay > maxDelay) continue;
        auto fn = std::move(posted[i].fn);
        posted.erase(posted.begin() + static_cast<ptrdiff_t>(i));
        fn();
        ran = true;
        break;
      }
    }
  }
  // The account's text messages so far.
  std::vector<std::string> Texts() {
    nbtest::PumpPending();
    return AccountMessages();
  }
  std::shared_ptr<COL> Launcher(nbaccounts::Account& a, const std::string& underlier, int32_t kind = 0,
                                                 std::shared_ptr<nborders::Order> replaced = nullptr) {
    return std::make_shared<COL>(kind, underlier, &a, std::move(replaced));
  }

  void WriteSettings() {
    nbconfig::QVConfigTrading& t = settingsConfig.Trading();
    t.ConfirmLegData.value = settings.confirmLegData;
    t.OrderReplaceConfirm.value = settings.orderReplaceConfirm;
    t.OrderConfirm.value = settings.orderConfirm;
    t.ChainConfirm.value = settings.chainConfirm;
    t.OptionsConfirm.value = settings.optionsConfirm;
    t.SellToOpenConfirm.value = settings.sellToOpenConfirm;
    t.WarnPriceOpt.value = settings.warnPriceOpt;
    t.ActionPriceOpt.value = settings.actionPriceOpt;
    t.WarnSpreadOpt.value = settings.warnSpreadOpt;
    t.ActionSpreadOpt.value = settings.actionSpreadOpt;
    settingsConfig.Rights().UserRightsShortSaleManagement.value = settings.shortSaleManagement;
  }

  ComplexOrderSettings settings;
  nbconfig::QVConfig settingsConfig{"complex-orders", false, nbtest::QuietSectionHosts()};
  plat::ManualUtcClock utcClock;
  bool answer = true;
  std::vector<nbaccounts::ConfirmationList> confirmations, replaceConfirmations;
  // The launcher's calls, as its account's delayed calls.
  std::vector<accttest::Delayed>& posted = delayed;
};

}  // namespace cotest
