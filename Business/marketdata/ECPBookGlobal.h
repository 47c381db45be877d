#pragma once
// What the exchange book reads of the global quote data and its notifier.
#include <set>
#include <string>

#include "runtime/NBPtr.h"

class Observer;

namespace ecpbook_global {

constexpr uint32_t kGlobalQuoteDataUpdate = 7200;

// The book markets of the current record (all of them), or the names of its depth table.
std::set<std::string> Markets(bool allMarkets);
void AttachToNotifier(Observer& book);
void DetachFromNotifier(Observer& book);
NBPtr::buffer_ptr MakeClear();
NBPtr::buffer_ptr MakeNew(const std::string& symbol);

// Stand-in record until the global quote data lands.
void SetMarketsForTest(std::set<std::string> all, std::set<std::string> tabled);

}  // namespace ecpbook_global
