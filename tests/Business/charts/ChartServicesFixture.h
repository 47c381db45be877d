#pragma once
// The quote service and the historical chart service logged in against the simulated quote
// and chart servers over loopback, with the chart data cache bound to both; the chart server
// serves the history the test made.
#include <memory>

#include "Business/charts/AChartCache.h"
#include "Business/charts/ServiceHistChart.h"
#include "sim/HistChartServer.h"
#include "tests/Business/quotes/ServiceQuoteFixture.h"

namespace charttest {

class ChartServicesFixture : public quotetest::ServiceQuoteFixture {
 protected:
  // Starts the chart server on the history, connects both services and binds the cache.
  void StartChartServices(std::shared_ptr<nbsim::ChartHistory> history) {
    history_ = std::move(history);
    chartSim_ = std::make_unique<nbsim::HistChartServer>(history_);
    ASSERT_NE(chartSim_->Start(0), 0);
    server_.AnswerSubscriptionsWithSnapshots(true);
    quote_ = Connect("Quote", server_);
    histChart_ = std::make_shared<nbcharts::ServiceHistChart>(strand_);
    histChart_->SetLoginIdentity("ACC", "1.0.0");
    histChart_->Attach(recorder_.get(), {nbrt::ObserverSet::kAll});
    cache_ = std::make_unique<nbcharts::AChartCache>();
    cache_->Bind(quote_.get(), histChart_.get());
    histChart_->Configure("127.0.0.1", chartSim_->Port(), false, false);
    histChart_->Start();
    ASSERT_TRUE(nettest::PumpUntil([&] { return recorder_->Count(nbcharts::HistChartMessages::kRspLogin) == 1; }));
    nettest::PumpPending();  // the cache hears the login too
  }
  // The cache goes first, then the chart service's connection and the server.
  void StopChartServices() {
    cache_.reset();
    if (histChart_) {
      histChart_->Stop();
      nettest::PumpUntil([&] { return !histChart_->IsConnected(); });
      nettest::PumpPending();
    }
    histChart_.reset();
    chartSim_.reset();
  }

  std::shared_ptr<nbsim::ChartHistory> history_;
  std::unique_ptr<nbsim::HistChartServer> chartSim_;
  std::shared_ptr<nbquotes::ServiceQuote> quote_;
  std::shared_ptr<nbcharts::ServiceHistChart> histChart_;
  std::unique_ptr<nbcharts::AChartCache> cache_;
};

}  // namespace charttest
