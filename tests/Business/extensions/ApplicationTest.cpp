// The application object and the host observers, on an extension's thread without a library:
// what reaches extension observers, link states, the linked symbol, time, strands and keys.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "Business/accounts/AccountMessages.h"
#include "Business/extensions/ApiApplication.h"
#include "Business/extensions/ApiObservers.h"
#include "Business/quotes/QuoteMessages.h"
#include "ExtensionTestSupport.h"
#include "platform/core/Clock.h"
#include "runtime/MemGroup.h"
#include "runtime/NBThread.h"
#include "tests/support/SeededTimeZones.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;
namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::BuildMessage;

using nborders::extension;
namespace AccountMessages = nbaccounts::AccountMessages;

namespace QuoteMessages = nbquotes::QuoteMessages;
using nbquotes::ServiceQuote;
using nbnet::Service;

using nbrt::NBThread;

using nbrt::DateTimeParts;

using nbextensions::ApiApplication;
using nbextensions::ApiHost;
using nbextensions::ApiObservableImpl;
namespace ExtensionMessages = nbextensions::ExtensionMessages;
using nbextensions::ExtensionSettings;
using nbextensions::NBExtension;
using nbextensions::kFileTimeEpochTicks;

using namespace exttest;
using namespace ExtensionMessages;
using NimbrelTrader::N_Message;

namespace {

// An extension's observer: what it was called with, and on which thread.
class Seen final : public NimbrelTrader::N_Observer {
 public:
  // The message is kept as a bare address, with no hold on its block, so its type is read here
  // while the message is alive. Tests may later compare the address but should not follow it.
  void N_OnMessage(const N_Message* message) override {
    std::lock_guard<std::mutex> lock(mutex_);
    calls.push_back(message);
    types.push_back(message->GetMessageType());
    threads.push_back(NBThread::Current()->GetThreadId());
  }
  // The test thread polls this while the extension's thread appends, hence the lock. The vectors
  // are public and read without it, so a test reads them after Count or an OnExtension round trip
  // has shown the deliveries are in.
  size_t Count() {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls.size();
  }
  std::vector<const N_Message*> calls;
  std::vector<uint32_t> types;
  std::vector<uint32_t> threads;

 private:
  std::mutex mutex_;
};

// Notes which observer the deletion reported. The field is atomic because a test polls it from its
// own thread while the deletion may run on the extension's.
class Hook final : public NimbrelTrader::N_ObserverDeleteHook {
 public:
  void N_OnObserverDeleted(NimbrelTrader::N_Observer* observer) override { deleted = observer; }
  std::atomic<NimbrelTrader::N_Observer*> deleted{nullptr};
};

// What an extension places in a block it posts: its own message.
class Payload final : public N_Message {
 public:
  // A type of its own lets the message be told apart from the runtime's. Tests build this object
  // inside a pooled block with placement new, so it owns nothing that would need a destructor.
  uint32_t GetMessageType() const override { return 4242; }
  const char* GetSymbol() const override { return ""; }
};

// A runtime message without an extension view.
struct Plain : Message {
  Plain() : Message(777) {}
};

class ExtensionApplicationTest : public ExtensionFixture {
 protected:
  // Builds the extension object around a path with no library behind it and never starts it; the
  // test makes the application object itself. The window is attached before that, so whatever the
  // application sends has a recorder to land in.
  void SetUp() override {
    ExtensionFixture::SetUp();
    LoadSeededTimeZones();
    // The service pointers are addresses of plain ints. They serve as identities to compare with
    // the connection named in a message, and following one would read no service.
    settings.quoteService = reinterpret_cast<ServiceQuote*>(&quote);
    settings.accountExecutor = reinterpret_cast<Service*>(&executor);
    settings.accountLinked = true;
    settings.quoteLinked = true;
    extension = NBExtension::Create("/none/app.so", "app", folder.Path().string(), settings);
    window = std::make_unique<nbtest::MessageRecorder>("Window");
    extension->Attach(window.get(), {-1});
    app = std::make_unique<ApiApplication>(*extension);
  }
  // Runs fn on the extension's strand and waits for it.
  void OnExtension(const std::function<void()>& fn) {
    // Since fn has finished by the time this returns, callers can capture their locals by
    // reference. An empty function works as a barrier: work queued on the strand earlier has run
    // once it returns. An ASSERT inside fn leaves just fn, and done is still set.
    std::atomic<bool> done{false};
    extension->GetStrand()->Post([&] {
      fn();
      done = true;
    });
    ASSERT_TRUE(rt_test::PumpUntil([&] { return done.load(); }));
  }
  // Gives the id that observers created for the extension's strand should record, which is how
  // tests tell delivery there from a direct call on the test thread.
  uint32_t ExtensionThread() {
    uint32_t id = 0;
    OnExtension([&] { id = NBThread::Current()->GetThreadId(); });
    return id;
  }

  // Three separate objects, so that their addresses differ; the values are not used.
  int quote = 0, executor = 0, otherExecutor = 0;
  ExtensionSettings settings;
  TempFolder folder;
  // Members are destroyed in reverse order: the application goes first, while the extension it was
  // built on still exists, then the window, the extension and last the folder.
  std::shared_ptr<NBExtension> extension;
  std::unique_ptr<nbtest::MessageRecorder> window;
  std::unique_ptr<ApiApplication> app;
};

// Statuses 0 and 1 take the account link down and up, 2 and 3 the quote link. The account pair
// counts just from the extension's own executor, while the quote pair is taken even from a null
// connection. Status 9 changes nothing.
TEST_F(ExtensionApplicationTest, LinkStatesAndMarketStatusComeFromTheirOwnConnections) {
  Seen seen;
  OnExtension([&] { ASSERT_NE(app->N_CreateObserver(&seen), nullptr); });
  app->N_AttachAppObserver(&seen);
  ASSERT_TRUE(rt_test::PumpUntil([&] { return window->Count(kExtAttachAppNotifier) == 1; }));
  auto* mine = reinterpret_cast<Service*>(&executor);
  auto* other = reinterpret_cast<Service*>(&otherExecutor);
  struct Case {
    int32_t status;
    Service* connection;
    bool accountLinked, quoteLinked, passed;
  } cases[] = {
      {0, other, true, true, false},  // another account's executor: ignored
      {0, mine, false, true, true},   {1, mine, true, true, true},
      {2, other, true, false, true},  // the quote link, whichever connection is named
      {3, nullptr, true, true, true}, {9, mine, true, true, false},
  };
  // Running total of calls expected so far; over the six rows it goes 0, 1, 2, 3, 4, 4. The link
  // flags carry over from row to row too, so the order of the rows matters.
  size_t passed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    app->Receive(NBPtr::buffer_ptr::Adopt(BuildMessage<AccountMessages::MsgLinkStatus>(c.status, c.connection)));
    // For a dropped status the count below is already right, so the wait would end at once. This
    // barrier first gives a wrongly passed message time to show up.
    OnExtension([] {});
    passed += c.passed;
    ASSERT_TRUE(rt_test::PumpUntil([&] { return seen.Count() == passed; }));
    EXPECT_EQ(app->N_IsAccountLinked(), c.accountLinked);
    EXPECT_EQ(app->N_IsQuoteLinked(), c.quoteLinked);
  }
  for (uint32_t type : seen.types) EXPECT_EQ(type, AccountMessages::kLinkStatus);

  // The market status of the object's own quote service only; "I" reads as "F".
  struct Status {
    char letter;
    Service* service;
    char read;
  } statuses[] = {{'I', reinterpret_cast<Service*>(&quote), 'F'},
                  {'G', other, 'F'},
                  {'G', reinterpret_cast<Service*>(&quote), 'G'}};
  // These rows also build on each other: the second expects "F" because the first left it there
  // and a "G" from another service must not replace it.
  for (const Status& s : statuses) {
    app->Receive(NBPtr::buffer_ptr::Adopt(BuildMessage<QuoteMessages::MsgRspMarketStatus>(s.letter, s.service)));
    OnExtension([] {});
    EXPECT_EQ(app->N_GetMarketStatus(), s.read) << s.letter;
  }
  EXPECT_EQ(seen.Count(), passed);  // market status is not passed on

  app->N_DetachAppObserver(&seen);
  ASSERT_TRUE(rt_test::PumpUntil([&] { return window->Count(kExtDetachAppNotifier) == 1; }));
  // Detaching ends the notifications but does not free the host's side of the observer. That is
  // done here, before seen goes out of scope.
  ApiHost::Instance().DestroyObserver(seen.impl);
}

// Three symbol messages arrive, AAPL, AAPL and MSFT, and the observer hears two: the repeat of the
// current symbol is dropped.
TEST_F(ExtensionApplicationTest, TheLinkedSymbolChangesOncePerNewSymbolAndStaysReadable) {
  Seen seen;
  OnExtension([&] { app->N_CreateObserver(&seen); });
  app->N_AttachAppObserver(&seen);
  EXPECT_STREQ(app->N_GetLinkedSymbol(), "");
  app->Receive(Make<MsgSymbolChanged>("AAPL"));
  // Without this wait the pointer taken next could still be the empty text from before the
  // message.
  OnExtension([] {});
  const char* first = app->N_GetLinkedSymbol();
  for (const char* symbol : {"AAPL", "MSFT"}) app->Receive(Make<MsgSymbolChanged>(symbol));
  ASSERT_TRUE(rt_test::PumpUntil([&] { return seen.Count() == 2; }));
  // The count reached 2 above; one more pass over the strand lets a surplus call appear before the
  // exact check.
  OnExtension([] {});
  EXPECT_EQ(seen.Count(), 2u);
  EXPECT_STREQ(app->N_GetLinkedSymbol(), "MSFT");
  EXPECT_STREQ(first, "AAPL");  // a text handed out earlier is not changed under its reader
  const uint32_t thread = ExtensionThread();
  for (uint32_t t : seen.threads) EXPECT_EQ(t, thread);

  // The extension asks its window to change the group's symbol.
  app->N_ChangeLinkedSymbol("IBM");
  ASSERT_TRUE(rt_test::PumpUntil([&] { return window->Count(kExtChangeSymbol) == 1; }));
  EXPECT_EQ(window->Last<MsgExtChangeSymbol>(kExtChangeSymbol)->text, "IBM");
  app->N_DetachAppObserver(&seen);
  ApiHost::Instance().DestroyObserver(seen.impl);
}

TEST_F(ExtensionApplicationTest, LinesGoToTheWindowAndExitAsksItToStop) {
  app->N_AddMessageToExtensionWnd("hello", 0xFF00FF00u);
  // Exit does not end the process. It writes a line and then sends the stop request, so once the
  // window has the stop both lines are there to be counted.
  app->Exit(3);
  ASSERT_TRUE(rt_test::PumpUntil([&] { return window->Count(kStopExtension) == 1; }));
  auto lines = window->All<MsgAddMessage>(kAddMessage);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]->category, "Extension");
  EXPECT_EQ(lines[0]->text, "hello");
  // The top byte of the given colour is dropped: 0xFF00FF00 arrives as 0x00FF00.
  EXPECT_EQ(lines[0]->colour, 0x00FF00u);
  EXPECT_EQ(lines[1]->category, "NBAPIHost");
  EXPECT_EQ(lines[1]->text, "Exiting Extension app with 3");
  EXPECT_EQ(lines[1]->colour, kHostColour);
}

TEST_F(ExtensionApplicationTest, EasternTimeOfTheDay) {
  // 8 March 2026 is the day the clocks go forward: midnight is still at -5 hours.
  plat::ManualUtcClock clock(DateTimeParts(2026, 3, 8, 20, 30, 15, 0).LocalTicks());
  plat::SetUtcClock(&clock);
  NimbrelTrader::N_CalendarTime now{};
  app->N_GetEasternTime(&now);
  EXPECT_EQ(now.hour, 16);  // daylight time by then
  EXPECT_EQ(now.minute, 30);
  EXPECT_EQ(now.second, 15);
  EXPECT_EQ(now.dayOfMonth, 8);
  // The calendar fields count as in the C library's tm: months from 0, so March is 2; years from
  // 1900, so 2026 is 126; days of the year from 0, so 31 + 28 + 8 - 1 = 66.
  EXPECT_EQ(now.month, 2);
  EXPECT_EQ(now.year, 126);
  EXPECT_EQ(now.dayOfWeek, 0);  // a Sunday
  EXPECT_EQ(now.dayOfYear, 66);
  EXPECT_EQ(now.daylightSaving, 1);
  // Starting at -1 makes a part that was never written spoil the combined figure checked below.
  int32_t h = -1, m = -1, s = -1;
  app->N_GetEasternClock(&h, &m, &s);
  EXPECT_EQ(h * 10000 + m * 100 + s, 163015);

  const int64_t midnight = DateTimeParts(2026, 3, 8, 5, 0, 0, 0).LocalTicks();  // 00:00 EST in UTC
  EXPECT_EQ(app->N_GetMidnightSeconds(), midnight / plat::kTicksPerSecond);
  // The file time is the same instant counted from an earlier epoch, so the two differ by a
  // constant.
  EXPECT_EQ(app->N_GetMidnightFileTime(), midnight + kFileTimeEpochTicks);
  struct Case {
    int32_t ms;
    int32_t day, hour, minute, dst;
  } cases[] = {{0, 8, 0, 0, 0}, {86400000, 9, 1, 0, 1}, {3 * 3600000, 8, 4, 0, 1}};  // 24 and 3 hours on: an hour was skipped
  // The milliseconds count elapsed time from the day's midnight, 05:00 UTC. Three hours on is
  // 08:00 UTC, which daylight time reads as 04:00; 24 hours on is 05:00 UTC the next day, read as
  // 01:00.
  for (const Case& c : cases) {
    NimbrelTrader::N_CalendarTime t{};
    app->N_MillisecondsToEasternTime(c.ms, &t);
    EXPECT_EQ(t.dayOfMonth, c.day) << c.ms;
    EXPECT_EQ(t.hour, c.hour) << c.ms;
    EXPECT_EQ(t.minute, c.minute) << c.ms;
    EXPECT_EQ(t.daylightSaving, c.dst) << c.ms;
  }
  // The clock is installed globally but lives on this stack, so it must be taken out before
  // returning. The checks above are EXPECTs, so a failed one does not skip this line.
  plat::SetUtcClock(nullptr);
}

TEST_F(ExtensionApplicationTest, PostedAndNotifiedBlocksReachExtensionObserversOnTheirStrand) {
  Seen seen;
  Hook hook;
  NimbrelTrader::N_ObserverImpl* impl =
      app->N_CreateObserverOnStrand(&seen, app->N_GetExtensionStrand(), &hook);
  ASSERT_EQ(seen.impl, impl);
  const uint32_t thread = ExtensionThread();

  NimbrelTrader::N_Buffer* block = app->N_AllocBuffer(64);
  ASSERT_NE(block, nullptr);
  // The message is built in place at the block's start, and the observer is later handed that very
  // address, which shows that the block is delivered without a copy.
  new (block->GetBegin()) Payload();
  NimbrelTrader::N_MessageHolder holder{nullptr, block};
  impl->N_Post(&holder);
  impl->N_PostAt(&holder, kFileTimeEpochTicks);  // tick 0 of 1970: due at once
  // A null holder is ignored, so the count below stays at 2 for the two real posts.
  impl->N_Post(nullptr);
  ASSERT_TRUE(rt_test::PumpUntil([&] { return seen.Count() == 2; }));
  for (const N_Message* m : seen.calls) EXPECT_EQ(static_cast<const void*>(m), block->GetBegin());
  for (uint32_t t : seen.threads) EXPECT_EQ(t, thread);

  // An observable the extension made: its notifications reach every attached observer, and
  // a plain runtime message never reaches one.
  NimbrelTrader::N_ObservableImpl* observable = app->N_CreateObservable(nullptr);
  observable->N_AttachObserver(&seen);
  observable->N_Notify(&holder);
  // Due times are given as file times, so the clock's ticks since 1970 are shifted by the epoch
  // difference; this one is due now.
  observable->N_NotifyAt(&holder, plat::UtcNowTicks() + kFileTimeEpochTicks);
  ASSERT_TRUE(rt_test::PumpUntil([&] { return seen.Count() == 4; }));
  // The runtime's Notify takes a pooled buffer and is reached through the implementing class, not
  // through the interface given to extensions.
  auto* set = static_cast<ApiObservableImpl*>(observable);
  NBPtr::buffer_ptr plain = NBPtr::buffer_ptr::Adopt(BuildMessage<Plain>());
  // The plain message goes first and the viewed one after it. Of the two just one call is added,
  // taking the count from 4 to 5, and its type below proves which one it was.
  set->Notify(plain);
  NBPtr::buffer_ptr viewed = Make<MsgSymbolChanged>("XYZ");
  set->Notify(viewed);
  ASSERT_TRUE(rt_test::PumpUntil([&] { return seen.Count() == 5; }));
  OnExtension([] {});
  EXPECT_EQ(seen.Count(), 5u);
  EXPECT_EQ(seen.types.back(), kSymbolChanged);
  observable->N_DetachObserver(&seen);
  observable->N_DetachObserver(&seen);  // never attached any more: nothing changes
  app->N_DestroyObservable(observable);
  // Gives back the test's own hold on the block, which it needed until the deliveries that compare
  // against its address were done.
  block->Release();

  // The runtime's deletion calls the hook with the extension observer; the host frees it.
  app->N_DeleteObserver(impl);
  ASSERT_TRUE(rt_test::PumpUntil([&] { return hook.deleted.load() == &seen; }));
  ApiHost::Instance().DestroyObserver(impl);
  Seen plainSeen;
  NimbrelTrader::N_ObserverImpl* noHook = app->N_CreateObserver(&plainSeen);
  app->N_DeleteObserver(noHook);  // on its own thread: at once, and nothing to call
  ApiHost::Instance().DestroyObserver(noHook);
}

TEST_F(ExtensionApplicationTest, KeysHoldOneValuePerStrandUntilFreedOnce) {
  // Static, so that the cleanup lambdas can count without capturing anything; reset on the next
  // line because a static keeps its value when the test is repeated in one process.
  static std::atomic<int> destroyed{0};
  destroyed = 0;
  int value = 5;
  NimbrelTrader::N_TlsKey key = app->N_AllocTls();
  OnExtension([&] { app->N_SetTls(key, &value, [](void*) { ++destroyed; }); });
  void* there = nullptr;
  OnExtension([&] { there = app->N_GetTls(key); });
  EXPECT_EQ(there, &value);
  EXPECT_EQ(app->N_GetTls(key), nullptr);  // the test thread's strand has none
  // Freeing the key runs the cleanup for the value the extension's strand holds. The call comes
  // from another thread, so the test waits for the count instead of reading it at once.
  app->N_FreeTls(key);
  ASSERT_TRUE(rt_test::PumpUntil([&] { return destroyed.load() == 1; }));
  app->N_FreeTls(key);  // the second time does nothing
  EXPECT_EQ(app->TlsKeyCount(), 0u);

  // Keys the extension still holds go with the lifetime's first phase.
  NimbrelTrader::N_TlsKey kept = app->N_AllocTls();
  OnExtension([&] { app->N_SetTls(kept, &value, [](void*) { ++destroyed; }); });
  // The first phase cleans up the kept key's value, taking the running count from 1 to 2, and
  // closes the memory group, after which an allocation yields null and not a block.
  OnExtension([&] { app->EndPhase1(); });
  ASSERT_TRUE(rt_test::PumpUntil([&] { return destroyed.load() == 2; }));
  EXPECT_EQ(app->TlsKeyCount(), 0u);
  EXPECT_TRUE(app->Group()->IsClosed());
  EXPECT_EQ(app->N_AllocBuffer(64), nullptr);  // closed memory hands out nothing
}

TEST_F(ExtensionApplicationTest, StrandsAndEventPortsAreGivenBack) {
  NimbrelTrader::N_Strand* own = app->N_GetExtensionStrand();
  // The new strand shares the port of the extension's own strand but is a separate object.
  // StrandCount covers strands made through this call, so the extension's own is not in it.
  NimbrelTrader::N_Strand* made = app->N_CreateStrand(own->GetPort());
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made, own);
  EXPECT_EQ(app->StrandCount(), 1u);
  app->N_DestroyStrand(own);  // not made here: nothing changes
  EXPECT_EQ(app->StrandCount(), 1u);
  app->N_DestroyStrand(made);
  EXPECT_EQ(app->StrandCount(), 0u);
  // The answer depends on the calling thread, so the question has to be asked from the extension's
  // strand.
  OnExtension([&] { EXPECT_EQ(app->N_GetCurrentStrand(), own); });

  NimbrelTrader::N_EventPort* a = app->N_CreateEventPort();
  NimbrelTrader::N_EventPort* b = app->N_CreateEventPort();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(app->N_ReleaseEventPort(a), 0);
  EXPECT_EQ(app->N_ReleaseEventPort(b), 0);
  // The extension's own port is separate from the two made here and is still available after both
  // are released.
  EXPECT_NE(app->N_GetExtensionEventPort(), nullptr);
}

}  // namespace
