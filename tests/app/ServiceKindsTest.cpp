// Code holding a Service tells the concrete kinds apart through the family's case identity:
// matching and casting without a run-time type query.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AppTestSupport.h"
#include "Business/ServiceAppServ.h"
#include "Business/accounts/ServicePortfolioMargin.h"
#include "Business/charts/ServiceHistChart.h"
#include "Business/news/ServiceNews.h"
#include "Business/news/ServiceTickerAlert.h"
#include "Business/orders/ServiceExecutor.h"
#include "Business/quotes/ServiceQuote.h"
#include "Business/quotes/ServiceRandF.h"
#include "common/NbAdt.h"
#include "config/ServiceConfig.h"
#include "runtime/AppRuntime.h"
#include "runtime/Strand.h"
#include "runtime/WindowThreadPort.h"
#include "ui/frame/groups/IControlPortHost.h"
#include "ui/frame/groups/ServiceControl.h"

using nbui::frame::ServiceControl;

using nbaccounts::ServicePortfolioMargin;
using nborders::ServiceExecutor;
using nbconfig::ConfigServiceLink;
using nbconfig::ServiceConfig;
using nbquotes::ServiceQuote;
using nbquotes::ServiceRandF;
using nbnet::Service;
using nbnet::ServiceDetails;
using nbbusiness::ServiceAppServ;
using nbrt::AppRuntime;

using nbrt::Strand;
using nbrt::StrandPtr;

namespace nb_adt = nbcommon::nb_adt;

using nbnews::ServiceNews;
using nbnews::ServiceTickerAlert;

using nbcharts::ServiceHistChart;

namespace {

using namespace apptest;

// A service of no concrete kind of the family.
class PlainService : public Service {
 public:
  // The name is fixed, and the strand is moved on to the base, which is all this service is made
  // of.
  explicit PlainService(StrandPtr strand) : Service("Plain", std::move(strand)) {}
  std::shared_ptr<ServiceDetails> CreateDetails() override { return nullptr; }
};

// Names the handler that match picks for the service's concrete kind. The last one takes the base
// itself and so catches a service none of the others fits, such as PlainService, which gives
// "other". The handlers all return std::string, so the call has one result type.
std::string KindOf(Service& service) {
  return nb_adt::match(
      service, [](ServiceQuote&) { return std::string("quote"); }, [](ServiceRandF&) { return std::string("randf"); },
      [](ServiceConfig&) { return std::string("config"); }, [](ServiceAppServ&) { return std::string("appserv"); },
      [](ServiceTickerAlert&) { return std::string("tickeralert"); }, [](ServiceNews&) { return std::string("news"); },
      [](ServiceHistChart&) { return std::string("histchart"); }, [](ServiceControl&) { return std::string("control"); },
      [](ServicePortfolioMargin&) { return std::string("portfoliomargin"); },
      [](ServiceExecutor&) { return std::string("executor"); }, [](Service&) { return std::string("other"); });
}

class ServiceKindsTest : public AppFixture {};

TEST_F(ServiceKindsTest, AServiceMatchesItsConcreteKindThroughTheBase) {
  // One strand serves all the services of the test.
  StrandPtr strand = Strand::Create(AppRuntime::AppPort());
  struct NoFrame : nbui::frame::IControlPortHost {
    void SetControlPort(int) override {}
    void PublishApplication() override {}
  } noFrame;
  // The checks below pick services by position: 0 is the quote service, 2 the configuration, 9 the
  // executor and 10 the plain one. A new kind put in between shifts them. The control service is
  // given noFrame, which is declared earlier and so outlives the list.
  std::vector<std::pair<std::shared_ptr<Service>, std::string>> services = {
      {std::make_shared<ServiceQuote>("Quote", strand), "quote"},
      {std::make_shared<ServiceRandF>(strand), "randf"},
      {std::make_shared<ServiceConfig>(strand), "config"},
      {std::make_shared<ServiceAppServ>(strand), "appserv"},
      {std::make_shared<ServiceTickerAlert>(strand), "tickeralert"},
      {std::make_shared<ServiceNews>(strand), "news"},
      {std::make_shared<ServiceHistChart>(strand), "histchart"},
      {std::make_shared<ServiceControl>(strand, noFrame), "control"},
      {std::make_shared<ServicePortfolioMargin>(strand), "portfoliomargin"},
      {std::make_shared<ServiceExecutor>(strand), "executor"},
      {std::make_shared<PlainService>(strand), "other"},
  };
  for (auto& [service, kind] : services) EXPECT_EQ(KindOf(*service), kind) << service->GetName();

  // Held as base pointers, so that the casts below have to find the kind from the object and not
  // from the pointer's type.
  Service* quote = services[0].first.get();
  Service* config = services[2].first.get();
  EXPECT_EQ(nb_adt::case_cast<ServiceQuote>(quote), services[0].first.get());
  // A cast to another kind gives null, not a wrongly typed pointer.
  EXPECT_EQ(nb_adt::case_cast<ServiceQuote>(config), nullptr);
  // The configuration service seen through its own second base is the same object.
  ServiceConfig* asConfig = nb_adt::case_cast<ServiceConfig>(config);
  ASSERT_NE(asConfig, nullptr);
  // A second base may lie at another address than the first, so both sides are compared as
  // ConfigServiceLink pointers: one converted from the cast's result, the other found by the
  // language's own run-time query.
  EXPECT_EQ(static_cast<ConfigServiceLink*>(asConfig), dynamic_cast<ConfigServiceLink*>(config));
  EXPECT_TRUE(nb_adt::is<ServiceExecutor>(*services[9].first));
  // The plain service is the counterexample: it shares the base but not the kind.
  EXPECT_FALSE(nb_adt::is<ServiceExecutor>(*services[10].first));
  // The services go first, and then work still queued is run while the strand and noFrame exist.
  // The raw pointers taken above are dangling from here on.
  services.clear();
  PumpPending();
}

}  // namespace
