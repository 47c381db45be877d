// After a login the application points its news and ticker alert connections at the
// servers of the configuration: headlines flow from the simulated news server into the news
// cache, and ticker alert lines reach the evaluator even when a ticker alert window started
// the service before anyone asked for the evaluator.
#include <gtest/gtest.h>

#include "AppLoginFixture.h"
#include "AppTestSupport.h"
#include "Business/Application.h"
#include "Business/LogSession.h"
#include "Business/LoginSequence.h"
#include "Business/news/NewsCache.h"
#include "Business/news/ServiceNews.h"
#include "Business/news/ServiceTickerAlert.h"
#include "Business/news/TickerAlert.h"
#include "Business/ServiceStarter.h"
#include "sim/ConfigServer.h"
#include "sim/NewsServer.h"
#include "sim/TickerAlertServer.h"

using nbnews::NewsCache;
using nbnews::TickerAlert;
using nbbusiness::Application;
using nbbusiness::ServiceStarter;

namespace {

using namespace apptest;

class NewsServicesWiringTest : public AppLoginFixture {};

TEST_F(NewsServicesWiringTest, HeadlinesReachTheCacheAndAlertLinesTheEvaluator) {
  nbsim::NewsServer news;
  nbsim::TickerAlertServer talert;
  const uint16_t nport = news.Start(0), tport = talert.Start(0);
  ASSERT_TRUE(nport && tport);
  news.SetExpectedVersion(Application::GetVersionText());
  nbsim::ConfigServer server;
  server.AddUser("trader7", "pw");
  server.AddRows("trader7", {{"SRV_Ip_News", "127.0.0.1"},
                             {"SRV_Port_News", std::to_string(nport)},
                             {"SRV_Ip_TickerAlert", "127.0.0.1"},
                             {"SRV_Port_TickerAlert", std::to_string(tport)}});
  uint16_t port = server.Start(0);
  ASSERT_NE(port, 0);
  app_->CreateUserConfig("trader7");
  ASSERT_TRUE(LogIn(port, "trader7", "pw"));
  ASSERT_NE(app_->NewsService(), nullptr);
  ASSERT_NE(app_->TickerAlertService(), nullptr);
  EXPECT_FALSE(app_->NewsService()->IsConnected());  // nothing asked for news yet

  // The first news window's cache starts the service (the right is on by default).
  {
    std::shared_ptr<NewsCache> cache = NewsCache::Get();
    ASSERT_TRUE(PumpUntil([&] { return cache->Headlines().size() >= 24; }));
    EXPECT_EQ(news.Requests().front(), "OQNBPD|trader7|-|NimBrel|" + Application::GetVersionText() + "|0");
    // The live headlines start once the server has the dynamic request (after the queries).
    ASSERT_TRUE(PumpUntil([&] { return news.PushHeadlines(1); }));
    ASSERT_TRUE(PumpUntil([&] { return cache->Headlines().size() >= 25; }));
  }

  // A ticker alert window starts the service first; the evaluator asked for later hears it.
  std::shared_ptr<ServiceStarter> window = app_->StartService(app_->TickerAlertService());
  ASSERT_TRUE(talert.WaitForSessions(1));
  TickerAlert* evaluator = app_->GetTickerAlert();
  ASSERT_NE(evaluator, nullptr);
  EXPECT_EQ(app_->GetTickerAlert(), evaluator);
  EXPECT_TRUE(evaluator->IsAttached());
  ASSERT_TRUE(PumpUntil([&] { return app_->TickerAlertService()->IsConnected(); }));
  ASSERT_TRUE(talert.Send(nbsim::TickerAlertServer::IndexLine(42, -7)));
  ASSERT_TRUE(PumpUntil([&] { return evaluator->DkidxReceived(); }));
  EXPECT_EQ(evaluator->DkidxFirst(), 42);
  EXPECT_EQ(evaluator->DkidxSecond(), -7);
  window.reset();
  app_->Shutdown("test", false);
}

}  // namespace
