/*
 * Drives a MessageAlerter against a fake host and test services that share one strand, and checks
 * which lost connections lead to a warning box. A loss is posted to the strand and pumped through,
 * the host queues UI work instead of running it, and CloseBoxes runs that queue and then the close
 * callbacks. The tests therefore pump first, close next, and only then look at the recorded texts.
 */
#include "net/MessageAlerter.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <mutex>
#include <utility>

#include "ServiceTestSupport.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observer;
using nbrt::ObserverSet;

using nbrt::AppRuntime;

namespace InternalMessages = nbnet::InternalMessages;
using nbnet::MakeMessage;
using nbnet::MessageAlerter;
using nbnet::MessageAlerterHost;
using nbnet::Service;

using nbrt::Strand;
using nbrt::StrandPtr;

namespace {

using namespace nettest;

struct FakeHost : MessageAlerterHost {
  std::vector<std::shared_ptr<Service>> executors;
  Service* quote = nullptr;
  Service* config = nullptr;
  std::map<std::string, bool> settings;
  std::deque<std::function<void()>> uiTasks;
  std::vector<std::string> boxes;
  Observer* quoteSubscriber = nullptr;

  std::vector<std::shared_ptr<Service>> ExecutorServices() override { return executors; }
  Service* QuoteService() override { return quote; }
  Service* ConfigService() override { return config; }
  bool Setting(const std::string& key) override {
    // A key the test has not set falls back to the alerter's own default, so an empty map
    // exercises the defaults.
    auto it = settings.find(key);
    return it != settings.end() ? it->second : MessageAlerter::DefaultSetting(key);
  }
  bool IsShuttingDown() override { return false; }
  void SubscribeAllQuote(Observer* a) override {
    quoteSubscriber = a;
    if (quote) quote->Attach(a, {ObserverSet::kAll});
  }
  void UnsubscribeAllQuote(Observer* a) override {
    // Attaching takes the observer itself, but removal goes by its slot.
    if (quote) quote->Set()->RemoveAll(a->Slot());
    quoteSubscriber = nullptr;
  }
  void PostToUIThread(std::function<void()> task) override { uiTasks.push_back(std::move(task)); }
  void ShowWarningBox(const std::string& text, std::function<void()> closed) override {
    boxes.push_back(text);
    open.push_back(std::move(closed));
  }
  // The queued boxes come up, then the user closes every box shown.
  void CloseBoxes() {
    while (!uiTasks.empty()) {
      // Taken off the queue before it runs, so a task may post another one; the loop picks that up
      // too.
      auto t = std::move(uiTasks.front());
      uiTasks.pop_front();
      t();
    }
    // The exchange empties the list before the callbacks run, so a callback that opens another box
    // adds to a fresh list and not to the one being walked.
    for (auto& closed : std::exchange(open, {})) closed();
  }
  // Close callbacks of the boxes now showing. Unlike boxes, which keeps every text for the whole
  // test, this is emptied by CloseBoxes.
  std::vector<std::function<void()>> open;
};

class MessageAlerterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetUp runs for every test, but the main thread is attached only once per process.
    static std::once_flag once;
    std::call_once(once, [] { AppRuntime::AttachMainThread(); });
    strand_ = Strand::Create(AppRuntime::AppPort());
    nbnet::Net().sideQueue = strand_->Queue();
    exec1_ = std::make_shared<TestService>("Executor", strand_);
    exec2_ = std::make_shared<TestService>("Executor", strand_);
    quote_ = std::make_unique<TestService>("Quote", strand_);
    config_ = std::make_unique<TestService>("Config", strand_);
    // Only the first executor is known at the start; a test that needs the second changes this
    // list and calls AttachAccounts.
    host_.executors = {exec1_};
    host_.quote = quote_.get();
    host_.config = config_.get();
  }
  void TearDown() override {
    // Work still queued runs while the services, the host and the side queue are in place.
    PumpPending();
    nbnet::Net().sideQueue.reset();
  }
  void Lose(Service& s, bool remote) {
    auto m = InternalMessages::MsgConnectionLost::New(&s, "host", remote);
    // The shared holder keeps the message alive until the strand runs the call, and lets the
    // closure be copied even if the buffer pointer can only be moved. The service is captured by
    // reference, so it must outlive the pump below.
    auto holder = std::make_shared<NBPtr::buffer_ptr>(std::move(m));
    strand_->Post([&s, holder] { s.NotifyMessage(*holder); });
    PumpPending();
  }

  StrandPtr strand_;
  std::shared_ptr<TestService> exec1_, exec2_;
  std::unique_ptr<TestService> quote_, config_;
  FakeHost host_;
};

TEST_F(MessageAlerterTest, OneBoxPerServiceUntilClosed) {
  MessageAlerter alerter(&host_, strand_->Queue());
  PumpPending();
  Lose(*exec1_, false);
  Lose(*exec1_, false);  // box still open: nothing more
  host_.CloseBoxes();
  EXPECT_EQ(host_.boxes, std::vector<std::string>{"Warning: Connection to executor server has been lost"});
  // The box was closed, so a new loss warns again: three losses, two boxes in total.
  Lose(*exec1_, false);
  host_.CloseBoxes();
  EXPECT_EQ(host_.boxes.size(), 2u);
}

TEST_F(MessageAlerterTest, SettingsAndAnnouncedLogoffsDecide) {
  MessageAlerter alerter(&host_, strand_->Queue());
  PumpPending();
  Lose(*quote_, true);  // the server announced the logoff
  Lose(*config_, false);  // off by default
  host_.CloseBoxes();
  EXPECT_TRUE(host_.boxes.empty());
  // Set after the alerter was built, yet it counts for the next loss, so the setting must not be
  // fixed at construction.
  host_.settings["WarnConfigConnLost"] = true;
  Lose(*config_, true);  // the logoff flag is not consulted for this server
  Lose(*quote_, false);
  host_.CloseBoxes();
  EXPECT_EQ(host_.boxes, (std::vector<std::string>{"Warning: Connection to config server has been lost",
                                                   "Warning: Connection to quote server has been lost"}));
  alerter.Detach();
  PumpPending();
}

TEST_F(MessageAlerterTest, ALossQueuedBeforeTheDetachWarnsNoMore) {
  MessageAlerter alerter(&host_, strand_->Queue());
  PumpPending();
  // As at the orderly stop: the services are stopped, then the alerter is detached
  // before its strand has delivered what they sent.
  for (Service* s : {static_cast<Service*>(exec1_.get()), static_cast<Service*>(quote_.get())}) {
    auto lost = InternalMessages::MsgConnectionLost::New(s, "host", false);
    // Notified directly and not through Lose, which would pump and so deliver the loss before the
    // detach.
    s->NotifyMessage(lost);
  }
  alerter.Detach();
  PumpPending();
  host_.CloseBoxes();
  EXPECT_TRUE(host_.boxes.empty());
}

// An executor link's other messages never reach the alerter: they would wake its thread.
TEST_F(MessageAlerterTest, OnlyAnExecutorsLossesReachTheAlerter) {
  // Counts what arrives and passes it on, so the boxes still come up as usual.
  struct Counting : MessageAlerter {
    using MessageAlerter::MessageAlerter;
    void HandleMessage(const Message* m) override {
      ++seen;
      MessageAlerter::HandleMessage(m);
    }
    int seen = 0;
  };
  Counting alerter(&host_, strand_->Queue());
  PumpPending();
  host_.executors = {exec1_, exec2_};
  // The second executor is attached only here; without this call and the pump, its loss below
  // would not be counted.
  alerter.AttachAccounts();
  PumpPending();
  for (auto* s : {exec1_.get(), exec2_.get()}) {
    auto established = std::make_shared<NBPtr::buffer_ptr>(MakeMessage<InternalMessages::MsgConnectionEstablished>(s, "host"));
    strand_->Post([s, established] { s->NotifyMessage(*established); });
  }
  PumpPending();
  EXPECT_EQ(alerter.seen, 0);
  Lose(*exec2_, false);
  EXPECT_EQ(alerter.seen, 1);
  host_.CloseBoxes();
  EXPECT_EQ(host_.boxes.size(), 1u);
}

TEST_F(MessageAlerterTest, AttachAccountsFollowsTheExecutorServices) {
  MessageAlerter alerter(&host_, strand_->Queue());
  PumpPending();
  // Swapping the list drops one executor and adds the other, so a single AttachAccounts call has
  // to do both.
  host_.executors = {exec2_};
  alerter.AttachAccounts();
  PumpPending();
  Lose(*exec1_, false);  // removed: no box
  host_.CloseBoxes();
  EXPECT_TRUE(host_.boxes.empty());
  Lose(*exec2_, false);
  host_.CloseBoxes();
  EXPECT_EQ(host_.boxes.size(), 1u);
}

}  // namespace
