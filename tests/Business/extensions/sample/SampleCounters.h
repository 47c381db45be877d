#pragma once
// What the sample extension records, read by the tests through its one test-only export
// "NBSampleCounters" while it is loaded.
#include <atomic>
#include <cstdint>

namespace nbrt::NimbrelTrader {
class N_Application;
class N_Sort;
}

struct SampleCounters {
  std::atomic<int32_t> versionCalls{0};
  std::atomic<int32_t> initCalls{0};
  std::atomic<int32_t> exitCalls{0};
  std::atomic<int32_t> eventLoopCalls{0};
  std::atomic<int32_t> preTranslateCalls{0};
  // Thread ids (the application's N_Thread ids) each entry point ran on.
  std::atomic<uint32_t> initThread{0};
  std::atomic<uint32_t> exitThread{0};
  std::atomic<uint32_t> eventLoopThread{0};
  // The host found through the process's own block, and the application it gave.
  std::atomic<bool> foundHost{false};
  std::atomic<nbrt::NimbrelTrader::N_Application*> application{nullptr};
  // Messages the application observer received, by kind.
  std::atomic<int32_t> symbolChanges{0};
  std::atomic<int32_t> linkStatuses{0};
  std::atomic<int32_t> lastLinkStatus{-1};
  std::atomic<int32_t> observerThreadMismatches{0};
  // The account object: its name seen, the reference id of the order the linked symbol sent
  // (100 bought at 10.00 by a basic request), whether its cancel and the close-out were
  // queued, what the account's messages then showed of the order and of its position, the last locate limit change, and the last order request's code.
  std::atomic<bool> accountSeen{false};
  std::atomic<int32_t> sentReferenceId{0};
  std::atomic<bool> sendQueued{false};
  std::atomic<bool> cancelQueued{false};
  std::atomic<bool> closeQueued{false};
  std::atomic<int32_t> orderExecutedShares{-1};
  std::atomic<double> orderAveragePrice{0};
  std::atomic<int32_t> positionShares{0};
  std::atomic<int32_t> activeOrders{-1};
  std::atomic<int32_t> locateChanges{0};
  std::atomic<int32_t> lastLocate{-2};
  std::atomic<int32_t> lastRequestCode{-1};
  std::atomic<int32_t> accountMessages{0};
  // The account's buying power in use, and the order's cancel and canceled milliseconds.
  std::atomic<double> bpInUse{-1};
  std::atomic<int64_t> orderCancelMillis{0};
  std::atomic<int64_t> orderTime3Millis{0};
  std::atomic<bool> activeLogged{false};
  // The sort over market summaries: the sort, its updates, the passing count at the last one
  // and the symbol then at the top.
  std::atomic<nbrt::NimbrelTrader::N_Sort*> sort{nullptr};
  std::atomic<int32_t> sortUpdates{0};
  std::atomic<int32_t> sortPassCount{-1};
  char sortTop[16] = {};
};
