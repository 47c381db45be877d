// Change batching: one notice per flush, callbacks once per batch, first calls after loading.
#include <gtest/gtest.h>

#include <memory>

#include "ConfigTestSupport.h"
#include "config/ConfigMessages.h"
#include "config/ConfigValueAtomic.h"
#include "config/QVConfig.h"
#include "config/QVConfigHandlers.h"
#include "config/QVConfigImpl.h"
#include "tests/support/FakeConfigHosts.h"

using nbrt::ObserverSet;

using nbconfig::ConfigCallback;
using nbconfig::ConfigRow;
using nbconfig::ConfigValue;
using nbconfig::ConfigValueLong;
using nbconfig::ConfigValueWatch;
using nbconfig::MarketStatusToLetter;
using nbconfig::QVConfig;
using nbconfig::RowFields;
using nbconfig::kCatUser;
namespace AppMessages = nbconfig::AppMessages;
namespace QVConfigMessages = nbconfig::QVConfigMessages;

using nbrt::StrandPtr;

namespace {

using namespace cfgtest;

struct Changes : ::testing::Test {
  StrandPtr strand = MainStrand();
  std::unique_ptr<QVConfig> config;
  std::unique_ptr<ConfigValueLong> a, b, unwatched;
  std::unique_ptr<Recorder> recorder;

  void SetUp() override {
    OnStrand(strand, [&] {
      config = std::make_unique<QVConfig>("trader", true, nbtest::QuietSectionHosts());
      a = std::make_unique<ConfigValueLong>(config.get(), kCatUser, "A", 0, true, false, true);
      b = std::make_unique<ConfigValueLong>(config.get(), kCatUser, "B", 0, true, false, true);
      unwatched = std::make_unique<ConfigValueLong>(config.get(), kCatUser, "C", 0, true, false, true);
      for (ConfigValue* v : {static_cast<ConfigValue*>(a.get()), static_cast<ConfigValue*>(b.get()),
                             static_cast<ConfigValue*>(unwatched.get())})
        config->Register(v);
      recorder = std::make_unique<Recorder>(strand->Queue());
      config->Attach(recorder.get(), {ObserverSet::kAll});
    });
  }
  void TearDown() override {
    OnStrand(strand, [&] {
      recorder.reset();
      a.reset();
      b.reset();
      unwatched.reset();
      config.reset();
    });
    PumpPending();
  }
};

TEST_F(Changes, OneNoticePerFlushAndEachCallbackOncePerBatch) {
  int both = 0, onlyB = 0;
  OnStrand(strand, [&] {
    config->SetupBeneficial(true);
    auto& h = config->Handlers().Impl();
    auto shared = std::make_shared<ConfigCallback>([&] { ++both; });
    h.AddHandler(a.get(), shared);
    h.AddHandler(b.get(), shared);
    h.AddCallback(b.get(), [&] { ++onlyB; });
  });
  PumpPending();
  // One first call per registration, each for its own value: A, B and B again.
  EXPECT_EQ(both, 3);
  EXPECT_EQ(onlyB, 2);
  recorder->types.clear();
  recorder->changes.clear();
  both = onlyB = 0;

  OnStrand(strand, [&] {
    a->Set(1);
    b->Set(2);
    unwatched->Set(3);  // no watch: not queued
    a->Set(4);
    EXPECT_EQ(config->ChangedValues().size(), 2u);
  });
  PumpPending();
  EXPECT_EQ(recorder->Count(QVConfigMessages::kValuesChanged), 1);
  ASSERT_EQ(recorder->batches.size(), 1u);
  EXPECT_EQ(recorder->batches[0], (std::set<ConfigValue*>{a.get(), b.get()}));
  EXPECT_EQ(recorder->Count(AppMessages::kMsgConfigChange), 2);
  EXPECT_EQ(both, 1);
  EXPECT_EQ(onlyB, 1);
  EXPECT_TRUE(config->ChangedValues().empty());

  // The next change is the next batch.
  OnStrand(strand, [&] { b->Set(5); });
  PumpPending();
  EXPECT_EQ(recorder->Count(QVConfigMessages::kValuesChanged), 2);
  EXPECT_EQ(both, 2);
}

TEST_F(Changes, UnwatchedValuesInABatchRunCallbacksWithoutChangeNotices) {
  int runs = 0;
  OnStrand(strand, [&] {
    config->SetupBeneficial(true);
    config->Handlers().Impl().AddCallback(unwatched.get(), [&] { ++runs; });
    unwatched->DecrementWatchCount();  // other code lowered it
  });
  PumpPending();  // the first call
  recorder->types.clear();
  runs = 0;
  OnStrand(strand, [&] { config->Handlers().Impl().OnValuesChanged({unwatched.get()}); });
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(recorder->Count(AppMessages::kMsgConfigChange), 0);
}

TEST_F(Changes, RegistrationsWhileLoadingPostNoFirstCall) {
  int runs = 0;
  OnStrand(strand, [&] { config->Handlers().Impl().AddCallback(a.get(), [&] { ++runs; }); });
  PumpPending();
  EXPECT_EQ(runs, 0);
  OnStrand(strand, [&] {
    config->SetupBeneficial(true);
    config->Handlers().Impl().AddCallback(b.get(), [&] { ++runs; });
    EXPECT_EQ(runs, 0) << "never inside the registration";
  });
  PumpPending();
  EXPECT_EQ(runs, 1);
}

TEST_F(Changes, WatchesUnregisterAndNeverTakeTheCountBelowZero) {
  int runs = 0;
  OnStrand(strand, [&] {
    config->SetupBeneficial(true);
    {
      ConfigValueWatch w(a.get(), [&] { ++runs; });
      EXPECT_EQ(a->WatchCount(), 1);
      a->DecrementWatchCount();
    }
    EXPECT_EQ(a->WatchCount(), 0);
    config->Handlers().Impl().OnValuesChanged({a.get()});
  });
  PumpPending();
  EXPECT_EQ(runs, 0) << "the first call and the dispatch find no callback";
}

TEST_F(Changes, RowsFromTheServerReachRowCallbacksWithTheFieldsAfterTheKey) {
  std::vector<std::string> seen;
  OnStrand(strand, [&] {
    config->Handlers().Impl().AddGroupCallback(a.get(), [&](RowFields f) { seen.assign(f.begin(), f.end()); });
    nbconfig::ConfigMessages::MsgRspUpdate row(ConfigRow{"A", "42"});
    config->HandleMessage(&row);
    nbconfig::ConfigMessages::MsgRspUpdate unknown(ConfigRow{"Nope", "1"});
    config->HandleMessage(&unknown);
  });
  EXPECT_EQ(a->value, 42);
  EXPECT_EQ(seen, (std::vector<std::string>{"42"}));
  EXPECT_EQ(recorder->Count(AppMessages::kMsgConfigChange), 1);
}

TEST_F(Changes, EndOfRowsTellsEveryWatcher) {
  int runs = 0;
  OnStrand(strand, [&] {
    config->Handlers().Impl().AddCallback(a.get(), [&] { ++runs; });
    config->Handlers().Impl().AddCallback(unwatched.get(), [&] { ++runs; });
    nbconfig::ConfigMessages::MsgRspEnd end;
    config->HandleMessage(&end);
  });
  EXPECT_EQ(runs, 2);
}

TEST(MarketStatus, LettersAndStatusTexts) {
  const std::pair<const char*, char> cases[] = {
      {"Extended Session open", 'G'}, {"Market open", 'F'},   {"Market Preopening", 'P'}, {"Market halted", 'H'},
      {"Market resumed", 'I'},        {"Market closed", 'D'}, {"Premarket", 'J'},         {"market open", ' '},
      {"Market open ", ' '},          {"", ' '},
  };
  for (auto [text, letter] : cases) EXPECT_EQ(MarketStatusToLetter(text), letter) << text;

  QVConfig config("x", false, nbtest::QuietSectionHosts());
  std::vector<char> sent;
  config.Impl().SetMarketStatusSink([&](char c) { sent.push_back(c); });
  EXPECT_TRUE(config.Impl().SetStatusText("Hello traders", std::nullopt));
  EXPECT_FALSE(config.Impl().SetStatusText("*Hello traders", std::nullopt));
  EXPECT_FALSE(config.Impl().SetStatusText("Market open", std::nullopt));
  EXPECT_EQ(config.Impl().LiveStatus(), 'F');
  EXPECT_FALSE(config.Impl().SetStatusText("Market closed", std::string("admin")));  // history, not complete
  EXPECT_EQ(config.Impl().HistoryStatus(), 'D');
  config.Impl().SetHistoryComplete();
  config.Impl().SetStatusText("*Market halted", std::string("admin"));
  EXPECT_EQ(sent, (std::vector<char>{'F', 'H'}));
}

}  // namespace
