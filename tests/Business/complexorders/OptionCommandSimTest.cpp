// Option orders against both simulated servers over loopback: the option picked from the quote
// server's chain, its quote and details from the same server, the order checked, confirmed and
// working at the simulated executor.
#include <chrono>
#include <cmath>
#include <optional>

#include "Business/accounts/SymDataRequest.h"
#include "Business/quotes/ServiceQuote.h"
#include "LauncherTestSupport.h"
#include "commands/CommandOptions.h"
#include "commands/QVConfigCommands.h"
#include "config/QVConfig.h"
#include "runtime/ObserverScheduler.h"
#include "sim/LiveMarket.h"
#include "sim/OptionSeries.h"
#include "sim/QuoteServer.h"
#include "sim/ScenarioBook.h"
#include "tests/support/FakeMarketDataHost.h"
#include "tests/support/FakeOptionWindowHost.h"
#include "tests/support/ManualSchedulerTimer.h"
#include "tests/support/FakeConfigHosts.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observer;

using nbui::frame::Group;

using nbaccounts::Account;
using nbaccounts::SymDataQuotes;
using nbaccounts::SymDataRequest;
using nborders::Order;
using nborders::SymData;
namespace ExecutorMessages = nborders::ExecutorMessages;
namespace ExecutorWire = nborders::ExecutorWire;
using nbconfig::QVConfig;
using nbquotes::QuoteServiceHooks;
using nbquotes::QuoteSessionSettings;
using nbquotes::ServiceQuote;
using nbrt::Strand;
using nbrt::StrandPtr;
using nbcommands::CommandOptions;
using nbcommands::OL2CommandDef;
using nbcommands::OptionCommandWindow;
using nbcommands::OptionOrderSpec;
using nbcommands::QVConfigCommands;
using nbcommands::RegisterCommandsLibrary;
using nbrt::AppRuntime;
using nbrt::ObserverScheduler;

using nbrt::kTifDay;

namespace MarketData = nbsecmaster::MarketData;

namespace {

using namespace cotest;
using nbtest::PumpPending;
using nbtest::PumpUntil;

// Stands for an options quote window: it watches the option's market data and, asked to run
// an option command, builds the order from the option's quote and sends it.
class OptionWindow : public OptionCommandWindow, public Observer {
 public:
  OptionWindow(nbmarketdata::MarketDataHost& marketData, std::string symbol, std::string underlier, Account* account)
      : symbol_(std::move(symbol)), account_(account) {
    data_ = std::make_shared<MarketData::Data>(marketData, symbol_);
    data_->Attach(this, MarketData::FieldMaskOf({MarketData::FieldMask::kLevel1, MarketData::FieldMask::kOptionInfo}));
    underlierRequest_ = SymDataRequest::Make(underlier, [this](const std::shared_ptr<const SymData>& d) {
      underlier_ = d;
    });
    underlierRequest_->Start();
  }
  ~OptionWindow() override { data_->Detach(this); }

  // The option's quote and details are in; its symbol data made from the underlier's.
  bool Quoted() {
    if (!security && data_->impl->optionInfo && underlier_ && underlier_->valid) security = data_->GetSymData(underlier_);
    return security != nullptr;
  }
  std::string GetOptionSymbol() override { return symbol_; }
  std::shared_ptr<Group> GetGroup() override { return nullptr; }
  void KeepOptionCommand(const std::shared_ptr<CommandOptions>& c) override { command = c; }
  bool PostCommand(uint32_t id) override {
    if (id != CommandOptions::kLaunchCommand || !command) return false;
    const auto& d = *data_->impl;
    terms = CommandOptions::BuildOrder(command->GetDefinition(), {}, account_, d.bid, d.ask, d.last, d.previousClose,
                                       security, nullptr);
    if (command->GetDefinition().action == 'M') CommandOptions::LaunchOrder(terms, security, account_);
    return true;
  }
  void HandleMessage(const Message*) override {}
  std::string GetName() const override { return "OptionWindow"; }

  std::shared_ptr<const SymData> security;
  std::shared_ptr<CommandOptions> command;
  OptionOrderSpec terms;

 private:
  std::string symbol_;
  Account* account_;
  std::shared_ptr<MarketData::Data> data_;
  std::shared_ptr<SymDataRequest> underlierRequest_;
  std::shared_ptr<const SymData> underlier_;
};

class OptionSimTest : public LauncherFixture {
 protected:
  void SetUp() override {
    LauncherFixture::SetUp();
    sched_ = Strand::Create(AppRuntime::AppPort());
    ObserverScheduler::SetApplication(
        ObserverScheduler::Create(sched_.get(), std::make_unique<nbtest::ManualSchedulerTimer>(&timer_)));
    RegisterCommandsLibrary();
    config_ = std::make_unique<QVConfig>("desk", true, nbtest::QuietSectionHosts());
    nbcomplexorders::InstallComplexOrderLauncher();

    // A still market of one optionable stock, its options expiring from next week on.
    nbsim::Universe universe;
    universe.stocks = {{"AAA", "NSDQ", 12.50, 1'000'000}};
    const int64_t today =
        std::chrono::duration_cast<std::chrono::hours>(std::chrono::system_clock::now().time_since_epoch()).count() /
        24;
    series_ = std::make_shared<nbsim::OptionSeries>(7, std::vector<std::pair<std::string, double>>{{"AAA", 12.50}},
                                                    today);
    market_ = std::make_shared<nbsim::LiveMarket>(7, universe, std::make_shared<nbsim::ScenarioBook>());
    quotes_.AnswerSubscriptionsWithSnapshots(true);
    const uint16_t port = quotes_.Start(0);
    ASSERT_NE(port, 0);
    quotes_.Stream(market_, 0);
    quotes_.ListOptions(series_);

    QuoteServiceHooks h;
    h.settings = [] {
      QuoteSessionSettings s;
      s.traderId = "T1";
      s.version = "9.9";
      s.primaryMarketCodes = {{'Q', "NSDQ"}, {'N', "NYSE"}, {'P', "ARCA"}};
      return s;
    };
    h.log = [](const std::string&, const std::string&) {};
    h.toConfigService = [](NBPtr::buffer_ptr) {};
    service_ = std::make_shared<ServiceQuote>("Quote", strand_, std::move(h));
    service_->Configure("127.0.0.1", port, false, false);
    service_->Start();
    ASSERT_TRUE(PumpUntil([&] { return service_->IsLoginAccepted(); }));
    host_.emplace();
    host_->quoteService = [this] { return service_; };
    accountServices.marketData = &*host_;  // the accounts' quotes subscribe through it too
    SymDataQuotes::Set(SymDataQuotes::ForService(service_.get(), nullptr, SymDataQuotes::kDefaultTimeoutMs));
  }
  void TearDown() override {
    window_.reset();
    nbcommands::ComplexOrderLauncher::Create() = nullptr;
    windows_.reset();
    CommandOptions::SetPendingTarget(nullptr);
    RunPosted(0);
    posted.clear();
    PumpPending();
    SymDataQuotes::Set(nullptr);
    accountServices.marketData = nullptr;
    host_.reset();
    if (service_) service_->Stop();
    PumpPending();
    service_.reset();
    PumpPending();
    ObserverScheduler::SetApplication(NBPtr::local_ptr<ObserverScheduler>());
    PumpPending();
    config_.reset();
    LauncherFixture::TearDown();
  }

  // The chain's call nearest the money in its first expiry, as the quote server lists it.
  std::string NearCall() {
    auto chain = std::make_shared<MarketData::Data>(*host_, "AAA");
    accttest::Recorder watcher;
    chain->Attach(&watcher, MarketData::FieldMask(MarketData::FieldMask::kOptionChain));
    EXPECT_TRUE(PumpUntil([&] { return !chain->impl->optionChain.empty(); }));
    chain->Detach(&watcher);
    std::string best;
    double distance = 1e9;
    for (const std::string& s : chain->impl->optionChain) {
      const nbsim::OptionContract* c = series_->Find(s);
      if (!c || c->right != 'C' || c->expiry != series_->Find(chain->impl->optionChain.front())->expiry) continue;
      if (std::abs(c->strike - 12.50) < distance) distance = std::abs(c->strike - 12.50), best = s;
    }
    return best;
  }
  // An options quote window on the option, its quote and details in.
  OptionWindow& Window(Account& a, const std::string& option) {
    window_ = std::make_unique<OptionWindow>(*host_, option, "AAA", &a);
    EXPECT_TRUE(PumpUntil([&] { return window_->Quoted(); }));
    windows_.emplace();
    windows_->rememberedWindow = [this] { return window_.get(); };
    return *window_;
  }
  // Runs the launcher's posted calls (its check among them) until pred holds.
  bool RunUntil(const std::function<bool()>& pred) {
    return PumpUntil([&] {
      RunPosted(0);
      return pred();
    });
  }
  // What the executor received of the create requests for the symbol.
  struct Request {
    char side = 0, typeCode = 0;
    int32_t shares = 0;
    double price = 0, typePrice = 0;
    std::string typeLetters;
  };
  std::vector<Request> Received(const std::string& symbol) {
    std::vector<Request> out;
    for (const std::string& line : sim_.Received()) {
      if (line.empty() || line[0] != 'R' || line.find("LOGON") != std::string::npos) continue;
      ExecutorMessages::MsgReqCreateOrder m("");
      ExecutorWire::ReadCreateOrder(line, m);
      if (m.symbol == symbol) out.push_back({m.side, m.typeCode, m.shares, m.price, m.typePrice, m.typeLetters});
    }
    return out;
  }
  std::shared_ptr<Order> WorkingOrder(Account& a, const std::string& symbol) {
    std::shared_ptr<Order> found;
    PumpUntil([&] {
      for (auto& [key, o] : a.ordersByKey)
        if (o->symbol == symbol && o->activeShares > 0 && key != 0) found = o;
      return found != nullptr;
    });
    return found;
  }

  StrandPtr sched_;
  nbtest::ManualSchedulerTimer* timer_ = nullptr;
  std::unique_ptr<QVConfig> config_;
  std::shared_ptr<nbsim::OptionSeries> series_;
  std::shared_ptr<nbsim::LiveMarket> market_;
  nbsim::QuoteServer quotes_;
  std::optional<nbtest::FakeMarketDataHost> host_;
  std::shared_ptr<ServiceQuote> service_;
  std::unique_ptr<OptionWindow> window_;
  std::optional<nbtest::FakeOptionWindowHost> windows_;
};

TEST_F(OptionSimTest, AnOptionCommandBuysTheChainsCallAtItsAskAndTheOrderWorks) {
  Account& a = Ready();
  const std::string call = NearCall();
  ASSERT_FALSE(call.empty());
  OptionWindow& window = Window(a, call);

  OL2CommandDef buy;
  buy.name = "Buy Calls";
  buy.side = 'B';
  buy.route = "ARCA";
  buy.orderType = "Limit";
  buy.priceBase = 1;  // the ask
  buy.openingAmount = 2;
  buy.action = 'M';
  QVConfigCommands::current->UserOptCommandStrings.Set({{"Buy Calls", buy}}, true);
  const int32_t before = a.nextOrderId;
  CommandOptions::LaunchOptionCommand(windows_->Manager(), "Buy Calls");
  ASSERT_TRUE(window.terms.valid);
  const double ask = window.terms.price;
  EXPECT_GT(ask, 0);

  // The launcher waits for the option's own quote and details, then checks and confirms.
  ASSERT_TRUE(RunUntil([&] { return !confirmations.empty(); })) << Lines();
  EXPECT_EQ(confirmations[0].at(0)->title, "Confirm Option Order");
  ASSERT_TRUE(RunUntil([&] { return !Received(call).empty(); })) << Lines();
  const auto sent = Received(call);
  EXPECT_EQ(sent[0].side, 'B');
  EXPECT_EQ(sent[0].shares, 2);
  EXPECT_DOUBLE_EQ(sent[0].price, ask);
  auto order = WorkingOrder(a, call);
  ASSERT_TRUE(order) << Lines();
  EXPECT_EQ(order->activeShares, 2);
  EXPECT_EQ(a.nextOrderId, before + 1);
  EXPECT_EQ(a.FindPosition(call)->pendingBuyShares, 2);
  RunPosted(0);
  EXPECT_EQ(COL::RegistrySize(), 0u);
}

TEST_F(OptionSimTest, AStopLimitReachesTheExecutorWithItsStopAndItsLimit) {
  Account& a = Ready();
  const std::string call = NearCall();
  ASSERT_FALSE(call.empty());
  OptionWindow& window = Window(a, call);
  // The ticket's stop limit: its first price the stop, its second the limit.
  OptionOrderSpec s;
  s.valid = true;
  s.buy = true;
  s.market = false;
  s.stop = true;
  s.kind = 3;
  s.quantity = 1;
  s.price = 0.40;
  s.stopPrice = 0.45;
  s.route = "ARCA";
  s.timeInForce = kTifDay;
  CommandOptions::LaunchOrder(s, window.security, &a);
  ASSERT_TRUE(RunUntil([&] { return !confirmations.empty(); })) << Lines();
  const auto& rows = confirmations[0].at(0)->rows;
  auto row = [&](const std::string& label) {
    for (const auto& r : rows)
      if (r->label == label) return r->value;
    return std::string("(none)");
  };
  EXPECT_EQ(row("Stop"), "0.40");
  EXPECT_EQ(row("Limit"), "0.45");
  ASSERT_TRUE(RunUntil([&] { return !Received(call).empty(); })) << Lines();
  const auto sent = Received(call);
  EXPECT_DOUBLE_EQ(sent[0].price, 0.45) << "the limit";
  EXPECT_DOUBLE_EQ(sent[0].typePrice, 0.40) << "the stop";
  EXPECT_EQ(sent[0].typeCode, '4');
  EXPECT_NE(sent[0].typeLetters.find("[LX]"), std::string::npos) << sent[0].typeLetters;
}

}  // namespace
