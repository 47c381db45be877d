// A sample extension built against the public header alone: it finds the host through the
// process's own block, gets its application, logs, observes the application and records the
// threads its entry points run on. Variants by compile definitions:
//   SAMPLE_VERSION=<packed>   the version it declares (1.6.2.3 by default)
//   SAMPLE_DATA               the four data exports instead of the version function
//   SAMPLE_BETA               the data exports and nbApiVBeta
//   SAMPLE_THREE_DATA         three of the four data exports only
//   SAMPLE_NO_VERSION         no version at all
//   SAMPLE_BOTH               the version function and data exports that say 2.0
//   SAMPLE_EXIT_IN_INIT       asks the host to end it from NBInitInstance
//   SAMPLE_CRASH_IN_INIT      writes through a null pointer in NBInitInstance
//   SAMPLE_HOLD_IN_LOAD       its constructor, run inside the load, makes the file named by
//                             NB_SAMPLE_HELD and does not return until the file named by
//                             NB_SAMPLE_RELEASE exists
//   SAMPLE_TRADER             buys 100 of each linked symbol at 10.00 through its account;
//                             "-" cancels that order, "*" closes the positions out
//   SAMPLE_SORTER             keeps a sort of the market summaries by last price, 10 rows
// Each linked symbol it is told goes to the program's log as "linked <symbol>".
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "runtime/NimbrelTrader.h"
#include "tests/Business/extensions/sample/SampleCounters.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;

using plat::MSG;

using namespace NimbrelTrader;

#ifndef SAMPLE_VERSION
#define SAMPLE_VERSION N_MakeVersion(1, 6, 2, 3)
#endif

namespace {

SampleCounters counters;

#ifdef SAMPLE_HOLD_IN_LOAD
// A library that hangs in its load: the loader's lock is held until the test lets it go.
[[gnu::constructor]] void HoldTheLoad() {
  if (const char* held = std::getenv("NB_SAMPLE_HELD")) ::close(::open(held, O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
  const char* release = std::getenv("NB_SAMPLE_RELEASE");
  while (release && ::access(release, F_OK) != 0) ::usleep(10'000);
}
#endif
N_ApiHost* host = nullptr;

void Here() {}

N_ApiHost* FindHost() {
  std::string name = "/";
  for (unsigned long id = static_cast<unsigned long>(getpid()); id != 0; id /= 10)
    name += static_cast<char>('0' + id % 10);  // least significant digit first
  name += "NimbrelTraderHost";
  int fd = shm_open(name.c_str(), O_RDONLY, 0);
  if (fd < 0) return nullptr;
  void* view = mmap(nullptr, 8, PROT_READ, MAP_SHARED, fd, 0);
  close(fd);
  if (view == MAP_FAILED) return nullptr;
  unsigned char bytes[8];
  std::memcpy(bytes, view, 8);
  munmap(view, 8);
  uint64_t address = 0;
  for (int i = 0; i < 8; ++i) address |= uint64_t{bytes[i]} << (8 * i);
  return reinterpret_cast<N_ApiHost*>(static_cast<uintptr_t>(address));
}

uint32_t CurrentThreadId(N_Application* app) { return app ? app->N_GetCurrentThread()->GetThreadId() : 0; }

class AppObserver final : public N_Observer {
 public:
  void N_OnMessage(const N_Message* message) override {
    N_Application* app = counters.application.load();
    if (app && CurrentThreadId(app) != counters.initThread.load()) ++counters.observerThreadMismatches;
    switch (message->GetMessageType()) {
      case 6002:
        ++counters.symbolChanges;
        if (app) {
          std::string line = "linked ";
          line += message->GetSymbol();
          app->N_WriteAppLog(line.c_str());
#ifdef SAMPLE_TRADER
          // "-" cancels the order sent last, "*" closes every equity position out; any other
          // symbol is bought, 100 at 10.00 (price kind 0: the price as given).
          N_Account* account = app->N_GetAccount();
          const std::string symbol = message->GetSymbol();
          if (!account || symbol.empty()) break;
          if (symbol == "-") {
            counters.cancelQueued = account->N_CancelOrder(account->N_FindOrder(counters.sentReferenceId.load()));
          } else if (symbol == "*") {
            counters.closeQueued = account->N_CloseAllPositions(1, 7);
          } else {
            int32_t id = 0;
            counters.sendQueued = account->N_SendOrderBasic(symbol.c_str(), 1, 'B', 100, 0, 10.00, "ARCA", 0, 1, 0, 0,
                                                            "ARCA", &id, "sample order");
            counters.sentReferenceId = id;
          }
#endif
        }
        break;
      case 300:
        counters.lastLinkStatus = static_cast<const N_MsgLinkStatus*>(message)->GetStatus();
        ++counters.linkStatuses;
        break;
      default: break;
    }
  }
};

AppObserver observer;

// Follows the account: what it holds of the order the linked symbol sent and its position.
class AccountObserver final : public N_Observer {
 public:
  void N_OnMessage(const N_Message* message) override {
    N_Application* app = counters.application.load();
    N_Account* account = app ? app->N_GetAccount() : nullptr;
    if (!account) return;
    ++counters.accountMessages;
    counters.bpInUse = account->N_GetBPInUse();
    switch (message->GetMessageType()) {
      case 6006:
        ++counters.locateChanges;
        counters.lastLocate = account->N_GetLocateShares(message->GetSymbol());
        break;
      case 317: counters.lastRequestCode = static_cast<const N_MsgOrderRequested*>(message)->GetResultCode(); break;
      default: break;
    }
    if (const N_Order* order = account->N_FindOrder(counters.sentReferenceId.load())) {
      counters.orderExecutedShares = order->N_GetExecutedShares();
      counters.orderAveragePrice = order->N_GetAveragePrice();
      counters.orderCancelMillis = order->N_GetCancelMillis();
      counters.orderTime3Millis = order->N_GetTime3Millis();
      if (const N_Position* position = account->N_FindPosition(order->N_GetSymbol()))
        counters.positionShares = position->N_GetShares();
    }
    // The active orders walked with a copy of the begin object.
    int32_t active = 0;
    N_OrderListIterator* it = account->N_ActiveOrdersBegin()->N_Clone();
    for (; !it->N_Equals(account->N_ActiveOrdersEnd()); it->N_Next()) ++active;
    it->N_Release();
    counters.activeOrders = active;
#ifdef SAMPLE_TRADER
    // The first time its order works at the executor (active and answered: its reply time is of
    // today, not 0), the trader says so in the program's log.
    const N_Order* sent = active > 0 ? account->N_FindOrder(counters.sentReferenceId.load()) : nullptr;
    if (sent && sent->N_GetActiveShares() > 0 && sent->N_GetTime2Millis() > -86'400'000 &&
        !counters.activeLogged.exchange(true))
      if (const N_Order* order = sent) {
        std::string line = "order working ";
        line += order->N_GetSymbol();
        line += " " + std::to_string(order->N_GetActiveShares());
        counters.application.load()->N_WriteAppLog(line.c_str());
      }
#endif
  }
};

AccountObserver accountObserver;

#ifdef SAMPLE_SORTER
// One row per market summary: the summary and its last price when it came.
struct Row {
  N_Summary* summary;
  double last;
};

// Every summary with a price; the highest first.
class ByLast final : public N_SortOperator {
 public:
  bool N_Filter(const void* view) override { return static_cast<const Row*>(view)->last > 0; }
  bool N_Less(const void* a, const void* b) override {
    return static_cast<const Row*>(a)->last > static_cast<const Row*>(b)->last;
  }
};

ByLast byLast;
N_Sort* sort = nullptr;

// Follows the window: the passing count and the symbol at its top.
class SortObserver final : public N_Observer {
 public:
  void N_OnMessage(const N_Message* message) override {
    if (message->GetMessageType() != 7005 || !sort) return;
    // The top first: the passing count, stored after it, is what readers wait for.
    if (const auto* top = static_cast<const Row*>(sort->N_Begin()->N_Get()))
      std::strncpy(counters.sortTop, top->summary->GetSymbol(), sizeof counters.sortTop - 1);
    counters.sortPassCount = static_cast<const N_MsgSortUpdate*>(message)->GetPassCount();
    ++counters.sortUpdates;
  }
};

SortObserver sortObserver;

void MakeSort(N_Application* app) {
  byLast.count = app->N_AllocBuffer(8);
  sort = app->N_CreateSort(&byLast, 10, 0, app->N_GetExtensionStrand(), sizeof(Row), alignof(Row), 0,
                           [](void* element, N_Sort*, uint64_t key) {
                             auto* summary = reinterpret_cast<N_Summary*>(key);
                             new (element) Row{summary, summary->GetLast()};
                           },
                           nullptr);
  counters.sort = sort;
  if (!sort || !app->N_CreateObserver(&sortObserver)) return;
  sort->N_Attach(&sortObserver, nullptr, 0);
  if (app->N_MarketSummariesAllowed()) app->N_AddMarketSummaryElements(sort, nullptr);
}

void EndSort(N_Application* app) {
  if (sort) {
    sort->N_Detach(&sortObserver);
    app->N_DestroySort(sort);
    sort = nullptr;
  }
  if (sortObserver.impl) {
    host->DestroyObserver(sortObserver.impl);
    sortObserver.impl = nullptr;
  }
  if (byLast.count) byLast.count->Release();
  byLast.count = nullptr;
}
#endif

#ifdef SAMPLE_CRASH_IN_INIT
// The fault is the point: the undefined-behaviour checker must not end the program first, and
// both volatile, or an optimiser drops a store through a pointer it knows is null.
__attribute__((noinline, no_sanitize("null"))) void WriteThroughNull() {
  volatile int* volatile nowhere = nullptr;
  *nowhere = 1;
}
#endif

}  // namespace

NB_EXTENSION_EXPORT const SampleCounters* NBSampleCounters() { return &counters; }

#if defined(SAMPLE_DATA) || defined(SAMPLE_BETA) || defined(SAMPLE_BOTH) || defined(SAMPLE_THREE_DATA)
#if defined(SAMPLE_BOTH)
uint32_t nbApiVMajor = 2, nbApiVCompat = 0, nbApiVMinor = 0, nbApiVDebug = 0;
#else
uint32_t nbApiVMajor = (SAMPLE_VERSION >> 48) & 0xFFFF;
uint32_t nbApiVCompat = (SAMPLE_VERSION >> 32) & 0xFFFF;
uint32_t nbApiVMinor = (SAMPLE_VERSION >> 16) & 0xFFFF;
#if !defined(SAMPLE_THREE_DATA)
uint32_t nbApiVDebug = SAMPLE_VERSION & 0xFFFF;
#endif
#endif
#endif
#if defined(SAMPLE_BETA) || defined(SAMPLE_BOTH)
uint32_t nbApiVBeta = 1;
#endif

#if !defined(SAMPLE_DATA) && !defined(SAMPLE_BETA) && !defined(SAMPLE_NO_VERSION) && !defined(SAMPLE_THREE_DATA)
NB_EXTENSION_EXPORT uint64_t NBGetAPIVersion() {
  ++counters.versionCalls;
  return SAMPLE_VERSION;
}
#endif

int32_t NBInitInstance() {
  ++counters.initCalls;
  host = FindHost();
  counters.foundHost = host != nullptr;
  N_Application* app = host ? host->GetApplication(reinterpret_cast<N_Module>(&Here)) : nullptr;
  counters.application = app;
  counters.initThread = CurrentThreadId(app);
  if (!app) return 0;
  app->N_WriteExtensionLog("sample init");
  // Light yellow, readable on the window's black; the top byte is not sent.
  app->N_AddMessageToExtensionWnd("sample says hello", 0xAB80FFFF);
  if (app->N_CreateObserver(&observer)) app->N_AttachAppObserver(&observer);
  if (N_Account* account = app->N_GetAccount()) {
    counters.accountSeen = std::string(account->N_GetAccountName()).size() > 0;
    if (app->N_CreateObserver(&accountObserver)) account->N_Attach(&accountObserver, nullptr, 0);
  }
#ifdef SAMPLE_SORTER
  MakeSort(app);
#endif
#ifdef SAMPLE_EXIT_IN_INIT
  host->ExitExtension(reinterpret_cast<N_Module>(&Here), 7);
#endif
#ifdef SAMPLE_CRASH_IN_INIT
  WriteThroughNull();
#endif
  return 1;
}

int32_t NBExitInstance() {
  N_Application* app = counters.application.load();
  // The thread first: a test that sees the call counted reads the thread it ran on.
  counters.exitThread = CurrentThreadId(app);
  ++counters.exitCalls;
#ifdef SAMPLE_SORTER
  if (app) EndSort(app);
#endif
  if (app && observer.impl) {
    app->N_DetachAppObserver(&observer);
    host->DestroyObserver(observer.impl);
    observer.impl = nullptr;
  }
  if (app && accountObserver.impl) {
    if (N_Account* account = app->N_GetAccount()) account->N_Detach(&accountObserver);
    host->DestroyObserver(accountObserver.impl);
    accountObserver.impl = nullptr;
  }
  return 1;
}

int32_t NBPreTranslateMessage(MSG*) {
  ++counters.preTranslateCalls;
  return 0;
}

void NBEventLoopProc() {
  ++counters.eventLoopCalls;
  counters.eventLoopThread = CurrentThreadId(counters.application.load());
}
