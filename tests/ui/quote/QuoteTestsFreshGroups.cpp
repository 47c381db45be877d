// The quote window tests start each test with the groups of a fresh process, on a main thread
// that is the application thread from the start, and with the quote windows' shared symbol
// history empty (a window that took a symbol in one test left it in the next one's history).
#include <gtest/gtest.h>

#include "tests/support/FreshGroupsEachTest.h"
#include "ui/quote/QVQuoteWnd.h"

using nbui::quote::QuoteSymbolHistory;
using nbui::quote::SharedQuoteSymbolHistory;

namespace {

class FreshQuoteHistoryEachTest : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override { SharedQuoteSymbolHistory() = QuoteSymbolHistory{}; }
};

[[maybe_unused]] const bool quoteTestsFreshGroups = nbtest::InstallFreshGroupsEachTest();
[[maybe_unused]] const bool quoteTestsFreshHistory =
    (testing::UnitTest::GetInstance()->listeners().Append(new FreshQuoteHistoryEachTest), true);

}  // namespace
