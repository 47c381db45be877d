// The market sorter against the simulated quote server over loopback: the first client
// starts the scanner service, the security master's universe comes in, summaries are
// subscribed and handed over at their first data; later clients are served at once; the
// last one leaving stops everything and parks the summaries.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "Business/extensions/ApiSort.h"
#include "Business/orders/SymData.h"
#include "Business/secmaster/SecurityMaster.h"
#include "Business/sorter/MarketSorter.h"
#include "Business/sorter/SortObject.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "tests/Business/quotes/ServiceQuoteFixture.h"
#include "tests/support/SeededTimeZones.h"
#include "tests/support/FakeConfigHosts.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;
namespace message_detail = nbrt::message_detail;

using nbrt::Message;
using nbrt::Observer;
using nbrt::ObserverSet;

using nborders::SymData;

using nbconfig::QVConfig;
using nbquotes::ServiceQuote;
using nbnet::Service;
using nbrt::AppRuntime;
using nbrt::ObserverQueue;

using nbrt::Strand;
using nbrt::StrandPtr;

using nbsecmaster::SecurityMaster;
using nbsecmaster::Summary;

using nbextensions::ApiIndexElement;
using nbextensions::ApiMsgSortUpdate;
using nbextensions::ApiSortObject;
using nbextensions::ApiSortOperator;

using nbsorter::MakeSortComparator;
using nbsorter::MarketSorter;
using nbsorter::MarketSorterHost;
using nbsorter::ServiceSummaryFeeds;
using nbsorter::SorterComparatorPtr;
namespace SorterMessages = nbsorter::SorterMessages;
using nbsorter::VexscanFilter;
using nbsorter::VexscanSortObject;

namespace {

class Ranking final : public Observer {
 public:
  explicit Ranking(std::shared_ptr<ObserverQueue> q) : Observer(std::move(q)) {}
  void HandleMessage(const Message* m) override {
    if (m->type != SorterMessages::kMsgSortUpdate) return;
    const auto& u = *static_cast<const SorterMessages::MsgSortUpdate*>(m);
    for (const auto& s : u.removed) shown.erase(s);
    for (const auto& s : u.added) shown.insert(s);
    total = u.passCount;
  }
  std::set<std::string> shown;
  int32_t total = -1;
};

// An extension's operator by symbol, every element passing, and its symbol filter; each with
// its count block as an extension gives it.
NimbrelTrader::N_Buffer* CountBlock() {
  NimbrelTrader::N_Buffer* block = message_detail::AllocateBlock(8, nullptr);
  block->Init(Message::kRawBufferType, 0, 8, nullptr);
  block->AddRef();
  return block;
}
struct ExtRow {
  NimbrelTrader::N_Summary* summary;
};
class BySymbol final : public NimbrelTrader::N_SortOperator {
 public:
  BySymbol() { count = CountBlock(); }
  ~BySymbol() { count->Release(); }
  bool N_Filter(const void*) override { return true; }
  bool N_Less(const void* a, const void* b) override {
    return std::string(static_cast<const ExtRow*>(a)->summary->GetSymbol()) <
           static_cast<const ExtRow*>(b)->summary->GetSymbol();
  }
};
class NotGe final : public NimbrelTrader::N_SymbolFilterStatic {
 public:
  NotGe() { count = CountBlock(); }
  ~NotGe() { count->Release(); }
  bool N_Accept(const char* symbol, int64_t, int64_t) override { return std::string(symbol) != "GE"; }
};
// The window of an extension's sort, by symbol.
class ExtRanking final : public Observer {
 public:
  explicit ExtRanking(std::shared_ptr<ObserverQueue> q) : Observer(std::move(q)) {}
  void HandleMessage(const Message* m) override {
    const auto* u = dynamic_cast<const ApiMsgSortUpdate*>(m);
    if (!u) return;
    for (const ApiIndexElement* e : u->left) shown.erase(static_cast<const ExtRow*>(e->view)->summary->GetSymbol());
    for (const ApiIndexElement* e : u->entered) shown.insert(static_cast<const ExtRow*>(e->view)->summary->GetSymbol());
    total = u->passCount;
  }
  std::set<std::string> shown;
  int32_t total = -1;
};

class MarketSorterLoopback : public quotetest::ServiceQuoteFixture {
 protected:
  void SetUp() override {
    ServiceQuoteFixture::SetUp();
    LoadSeededTimeZones();
    // Made current: the services and the entitlement checks under the sorter read that one.
    config_.emplace("trader", true, nbtest::QuietSectionHosts());
    config_->Rights().MarketPerm.value = {"NASDAQ", "NYSE", "AMEX"};
    config_->Rights().ScannerSymbolLists.Put("S&P500", "AAPL,IBM,MSFT,GE");
    nettest::PumpPending();
    server_.AnswerSubscriptionsWithSnapshots(true);  // as the live server does
    for (const auto& [symbol, market] :
         std::vector<std::pair<std::string, std::string>>{{"AAPL", "NSDQ"}, {"MSFT", "NSDQ"}, {"IBM", "NYSE"}, {"GE", "NYSE"}})
      SymData::Make(symbol, "CS", nullptr, {}, 10, 10, 100, market);
    quote_ = Connect("Quote", server_);
    scanner_ = Make("Scanner");
    scanner_->Configure("127.0.0.1", server_.Port(), false, false);
    feeds_ = std::make_shared<ServiceSummaryFeeds>([this] { return quote_.get(); }, [this] { return scanner_.get(); },
                                                   nullptr, nullptr, nullptr);
    ui_ = Strand::Create(AppRuntime::AppPort());
    sortStrand_ = Strand::Create(AppRuntime::AppPort());
    master_ = std::make_unique<SecurityMaster>(quote_.get(), [this] { return Config(); }, ui_->Queue());
    master_->SubscribeSymbolLists();
    MarketSorterHost host;
    host.scannerService = [this] { return scanner_.get(); };
    host.securityMaster = [this] { return master_.get(); };
    sorter_ = std::make_unique<MarketSorter>(host, feeds_, nullptr, sortStrand_->Queue());
  }
  void TearDown() override {
    OnSortStrand([this] { sorts_.clear(); });
    sorter_.reset();
    nettest::PumpPending();
    master_.reset();
    nettest::PumpPending();
    config_.reset();
    ServiceQuoteFixture::TearDown();
  }
  void OnSortStrand(std::function<void()> fn) {
    bool done = false;
    sortStrand_->Post([&] {
      fn();
      done = true;
    });
    ASSERT_TRUE(nettest::PumpUntil([&] { return done; }));
  }
  // A sort object by symbol for the given markets (empty: all), registered with the sorter.
  VexscanSortObject& Client(Ranking& ranking, std::set<int32_t> markets = {}) {
    VexscanSortObject* made = nullptr;
    OnSortStrand([&] {
      auto filter = std::make_shared<VexscanFilter>(&config_->Rights());
      if (!markets.empty()) filter->markets = markets;
      auto sort = VexscanSortObject::Create({SorterComparatorPtr(MakeSortComparator(1, true, "", nullptr)), filter}, 10, 0);
      sort->Attach(&ranking, {ObserverSet::kAll});
      sort->AddMarketSummaryElements(sorter_.get());
      made = sort.get();
      sorts_.push_back(std::move(sort));
    });
    return *made;
  }

  // What the security master is handed to read.
  QVConfig* Config() { return config_ ? &*config_ : nullptr; }
  std::optional<QVConfig> config_;
  std::shared_ptr<ServiceQuote> quote_, scanner_;
  std::shared_ptr<ServiceSummaryFeeds> feeds_;
  StrandPtr ui_, sortStrand_;
  std::unique_ptr<SecurityMaster> master_;
  std::unique_ptr<MarketSorter> sorter_;
  std::vector<std::shared_ptr<VexscanSortObject>> sorts_;
};

TEST_F(MarketSorterLoopback, ClientsComeAndGo) {
  const std::set<std::string> universe{"AAPL", "GE", "IBM", "MSFT"};
  // The first client only starts the stopped sorter: the scanner service logs in, the
  // universe arrives, each summary's first data hands it over.
  Ranking all(ui_->Queue());
  VexscanSortObject& first = Client(all);
  ASSERT_TRUE(nettest::PumpUntil([&] { return scanner_->IsLoginAccepted(); }));
  ASSERT_TRUE(nettest::PumpUntil([&] { return all.shown == universe; }));
  EXPECT_TRUE(sorter_->Impl()->Started());

  // A second client gets what it wants at once.
  Ranking nyse(ui_->Queue());
  VexscanSortObject& second = Client(nyse, {'N'});
  ASSERT_TRUE(nettest::PumpUntil([&] { return nyse.shown == std::set<std::string>{"GE", "IBM"}; }));

  // A subscribed summary handed over again goes to every client that wants it.
  OnSortStrand([&] {
    const auto* ibm = sorter_->Impl()->Find("IBM");
    ASSERT_TRUE(ibm && ibm->summary);
    first.RemoveSummary(ibm->summary.get());
    second.RemoveSummary(ibm->summary.get());
    sorter_->Impl()->AddSummaryForSymData(ibm->symData);
  });
  ASSERT_TRUE(nettest::PumpUntil([&] { return all.shown.count("IBM") && nyse.shown.count("IBM"); }));

  // Re-registration after a filter change: the second client now wants Nasdaq only.
  OnSortStrand([&] {
    auto filter = std::make_shared<VexscanFilter>(&config_->Rights());
    filter->markets = {'Q'};
    second.UpdateSort({SorterComparatorPtr(MakeSortComparator(1, true, "", nullptr)), filter}, 10, 0);
  });
  ASSERT_TRUE(nettest::PumpUntil([&] { return nyse.shown == std::set<std::string>{"AAPL", "MSFT"}; }));

  // The first client leaving unsubscribes what only it wanted (the NYSE symbols); the last
  // one stops the sorter and the service and parks the summaries still subscribed.
  OnSortStrand([&] { sorts_.clear(); });
  ASSERT_TRUE(nettest::PumpUntil([&] { return !sorter_->Impl()->Started(); }));
  std::set<std::string> parked;
  OnSortStrand([&] {
    for (const auto& [symbol, entry] : sorter_->Impl()->ParkedEntries()) parked.insert(symbol);
  });
  EXPECT_EQ(parked, (std::set<std::string>{"AAPL", "MSFT"}));
  EXPECT_FALSE(static_cast<Service*>(scanner_.get())->Impl()->started.load());

  // A new client starts it all again and gets the parked summaries back.
  std::shared_ptr<Summary> parkedAapl;
  OnSortStrand([&] { parkedAapl = sorter_->Impl()->ParkedEntries().at("AAPL").summary; });
  Ranking again(ui_->Queue());
  Client(again);
  ASSERT_TRUE(nettest::PumpUntil([&] { return again.shown == universe; }));
  OnSortStrand([&] { EXPECT_EQ(sorter_->Impl()->Find("AAPL")->summary, parkedAapl); });

  // A lost connection stops the sorter and the service and takes the summaries away; a
  // client made anew (as the window does on the loss) starts it all again.
  server_.Disconnect();
  ASSERT_TRUE(nettest::PumpUntil([&] { return !sorter_->Impl()->Started() && again.shown.empty(); }));
  OnSortStrand([&] { sorts_.clear(); });
  Ranking reconnected(ui_->Queue());
  Client(reconnected);
  ASSERT_TRUE(nettest::PumpUntil([&] { return reconnected.shown == universe; }));
}

// An extension's sort on a strand of its own: the sorter asks its symbol filter and hands it
// the summaries it wants; when it goes, the sorter lets it go (and stops, it being the last).
TEST_F(MarketSorterLoopback, AnExtensionsSortTakesTheSummariesItsFilterWants) {
  BySymbol bySymbol;
  NotGe notGe;
  auto op = std::make_shared<ApiSortOperator>();
  op->SetOperator(&bySymbol);
  op->elementSize = sizeof(ExtRow);
  op->elementAlignment = alignof(ExtRow);
  op->construct = [](void* element, NimbrelTrader::N_Sort*, uint64_t key) {
    new (element) ExtRow{reinterpret_cast<NimbrelTrader::N_Summary*>(key)};
  };
  std::shared_ptr<ApiSortObject> sort = ApiSortObject::Create(op, 10, 0, ui_, nullptr);
  ASSERT_TRUE(sort);
  ExtRanking ranking(ui_->Queue());
  sort->Attach(&ranking, {ObserverSet::kAll});
  ASSERT_TRUE(notGe.count->AddRef());  // handed over with the call
  sort->AddMarketSummaryElements([this] { return sorter_.get(); }, &notGe);
  ASSERT_TRUE(nettest::PumpUntil([&] { return ranking.shown == std::set<std::string>{"AAPL", "IBM", "MSFT"}; }));
  EXPECT_EQ(ranking.total, 3);
  EXPECT_EQ(sort->Keys().size(), 3u);
  sort.reset();
  ASSERT_TRUE(nettest::PumpUntil([&] { return !sorter_->Impl()->Started(); }));
}

}  // namespace
