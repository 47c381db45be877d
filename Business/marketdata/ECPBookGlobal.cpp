/*
 * Keeps two process-wide name sets behind one mutex, and Markets hands out a copy of the one asked
 * for, so callers never touch the shared sets.
 */
#include "Business/marketdata/ECPBookGlobal.h"

#include <mutex>

#include "Business/marketdata/QuoteLocalMessages.h"

namespace ecpbook_global {
namespace {
std::mutex mutex;
std::set<std::string> allSet, tabledSet;
}  // namespace

std::set<std::string> Markets(bool allMarkets) {
  std::lock_guard<std::mutex> lock(mutex);
  // The returned copy is made before the lock is released, so a concurrent replacement cannot
  // disturb it.
  return allMarkets ? allSet : tabledSet;
}
void AttachToNotifier(Observer&) {}
void DetachFromNotifier(Observer&) {}
NBPtr::buffer_ptr MakeClear() { return QuoteMessages::MsgRspClear::New(nullptr); }
NBPtr::buffer_ptr MakeNew(const std::string& symbol) { return QuoteMessages::MsgRspNew::New(nullptr, symbol); }
void SetMarketsForTest(std::set<std::string> all, std::set<std::string> tabled) {
  std::lock_guard<std::mutex> lock(mutex);
  allSet = std::move(all);
  tabledSet = std::move(tabled);
}
}  // namespace ecpbook_global
