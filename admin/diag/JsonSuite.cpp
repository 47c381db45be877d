// The order ticket reader over its built-in sample.
#include <exception>
#include <string>

#include "Business/orderentry/OrderTicket.h"
#include "admin/diag/SelfTestSuites.h"

namespace nbadmin {

using nborderentry::OrderTicket;
using nborderentry::OrderTicketLeg;
using nborderentry::ReadOrderTicketText;
using nborderentry::SampleOrderTicketText;

// An exception thrown while the sample is read or compared becomes one failed check labelled with
// the exception's text, so it does not leave the suite.
void json_parse_test(test_case& t) {
  try {
    const OrderTicket ticket = ReadOrderTicketText(SampleOrderTicketText());
    test_check(t, ticket.OrderQty == 10, "qty");
    test_check(t, ticket.OrderType == "LIMIT", "type");
    // The price may differ from -1.65 by just under 0.00000001, as a decimal fraction has no exact
    // double; the strikes below are whole numbers and are compared exactly.
    test_check(t, ticket.Price > -1.65000001 && ticket.Price < -1.64999999, "price");
    test_check(t, ticket.Side == "SELL", "side");
    test_check(t, ticket.Symbol == "SPY", "underlier");
    test_check(t, ticket.TimeInForce == "DAY", "tif");
    // A wrong count ends the test here, because the loop below indexes three legs without looking
    // at the size again.
    if (!test_check(t, ticket.Legs.size() == 3, "num legs")) return;
    struct Expected {
      const char* securityType;
      int32_t ratio;
      const char* side;
      const char* cfi;
      const char* maturity;
      double strike;
    };
    // Expected legs in ticket order. A null cfi marks the equity leg: the loop skips its option
    // fields, so its null pointers do not reach a string comparison.
    const Expected expected[] = {{"EQUITY", 100, "BUY", nullptr, nullptr, 0},
                                 {"OPTION", 1, "SELL", "CALL_OPTION", "20240612", 5430},
                                 {"OPTION", 1, "SELL", "PUT_OPTION", "20240712", 5425}};
    for (size_t i = 0; i < 3; ++i) {
      const OrderTicketLeg& leg = ticket.Legs[i];
      const Expected& e = expected[i];
      const std::string n = std::to_string(i);
      test_check(t, leg.LegSymbol == "SPY", "root_" + n);
      test_check(t, leg.LegSecurityType == e.securityType, "sec_type_" + n);
      test_check(t, leg.LegRatioQty == e.ratio, "ratio_" + n);
      test_check(t, leg.LegSide == e.side, "side_" + n);
      if (!e.cfi) continue;
      test_check(t, leg.LegCFICode == e.cfi, "call_put_" + n);
      test_check(t, leg.LegMaturityDate == e.maturity, "expiration_" + n);
      test_check(t, leg.LegStrikePrice == e.strike, "strike_" + n);
    }
  } catch (const std::exception& e) {
    test_check(t, false, e.what());
  }
}

}  // namespace nbadmin
