#pragma once
// An order ticket read from a JSON text: one order and its legs, texts kept as given. The read
// is all or nothing; every failure names the key path and the fault
// ("NumLegs[1].LegStrikePrice: missing").
#include <boost/json/fwd.hpp>
#include <boost/json/value_to.hpp>
#include <boost/system/system_error.hpp>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nborderentry {

struct OrderTicketLeg {
  std::string LegSymbol;
  std::string LegSecurityType;
  int32_t LegRatioQty = 1;
  std::string LegSide;
  std::string LegCFICode;       // option legs only
  std::string LegMaturityDate;  // option legs only
  double LegStrikePrice = 0.0;  // option legs only
};

struct OrderTicket {
  int32_t OrderQty = 0;
  std::string OrderType;
  double Price = 0.0;
  std::string Side;
  std::string TimeInForce;
  std::string Symbol;
  std::vector<OrderTicketLeg> Legs;  // read from "NumLegs"
};

// A value of the wrong kind, or text that is not JSON: the library's error code with a message
// of our own ("OrderQty: not an exact 32-bit integer").
class OrderTicketError : public boost::system::system_error {
 public:
  OrderTicketError(boost::system::error_code ec, std::string message)
      : boost::system::system_error(ec), message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// Throws std::invalid_argument (not an object), std::out_of_range (a required key absent) or
// OrderTicketError (a value of the wrong kind).
OrderTicket ReadOrderTicket(const boost::json::value& v);
// Strict parse with the library's default options, then ReadOrderTicket; a parse failure is an
// OrderTicketError carrying the parse error code.
OrderTicket ReadOrderTicketText(std::string_view text);

// The sample ticket of the self-test: a three-leg SPY order.
std::string_view SampleOrderTicketText();

}  // namespace nborderentry
