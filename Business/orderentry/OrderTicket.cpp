/*
 * Turns an order ticket in JSON, as text or as an already parsed value, into an OrderTicket
 * record. Control runs from the text reader through the value reader to one call per leg, with
 * small typed readers fetching each key. Reading stops at the first problem, so a caller gets a
 * complete ticket or an exception. The exception type tells the causes apart: invalid_argument for
 * a non-object, out_of_range for a missing key, OrderTicketError for bad JSON or a wrong value
 * type. Unknown keys are ignored, and values such as side or quantity are not checked for meaning.
 */
#include "Business/orderentry/OrderTicket.h"

#include <boost/json/error.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>
#include <stdexcept>

namespace nborderentry {

namespace json = boost::json;

namespace {

// Names the key in error messages: prefix "NumLegs[1]" and key "LegSide" give
// "NumLegs[1].LegSide", while an empty prefix gives the bare key.
std::string KeyPath(std::string_view prefix, std::string_view key) {
  std::string path(prefix);
  if (!path.empty()) path += '.';
  path += key;
  return path;
}

// The returned reference points into v, which must outlive it. An empty path stands for the top
// level and is reported as "ticket".
const json::object& AsTicketObject(const json::value& v, std::string_view path) {
  if (const json::object* o = v.if_object()) return *o;
  throw std::invalid_argument((path.empty() ? std::string("ticket") : std::string(path)) + ": not an object");
}

const json::value& Required(const json::object& o, std::string_view prefix, std::string_view key) {
  if (const json::value* v = o.if_contains(key)) return *v;
  throw std::out_of_range(KeyPath(prefix, key) + ": missing");
}

std::string ReadText(const json::object& o, std::string_view prefix, std::string_view key) {
  const json::value& v = Required(o, prefix, key);
  if (const json::string* s = v.if_string()) return std::string(s->data(), s->size());
  throw OrderTicketError(json::error::not_string, KeyPath(prefix, key) + ": not a string");
}

// Accepts a number only if it converts without loss: 10 and 10.0 both give 10, while 10.5 and
// 3000000000 are refused.
int32_t ReadInt32(const json::object& o, std::string_view prefix, std::string_view key) {
  const json::value& v = Required(o, prefix, key);
  boost::system::error_code ec;
  const int32_t n = v.to_number<int32_t>(ec);
  if (!ec) return n;
  if (ec == json::error::not_number) throw OrderTicketError(ec, KeyPath(prefix, key) + ": not a number");
  throw OrderTicketError(ec, KeyPath(prefix, key) + ": not an exact 32-bit integer");
}

// Integers are accepted too, so a strike written as 5430 reads as 5430.0.
double ReadDouble(const json::object& o, std::string_view prefix, std::string_view key) {
  const json::value& v = Required(o, prefix, key);
  boost::system::error_code ec;
  const double d = v.to_number<double>(ec);
  if (!ec) return d;
  throw OrderTicketError(ec, KeyPath(prefix, key) + ": not a number");
}

OrderTicketLeg ReadLeg(const json::value& v, std::string_view path) {
  const json::object& o = AsTicketObject(v, path);
  OrderTicketLeg leg;
  leg.LegSymbol = ReadText(o, path, "LegSymbol");
  leg.LegSecurityType = ReadText(o, path, "LegSecurityType");
  leg.LegRatioQty = ReadInt32(o, path, "LegRatioQty");
  leg.LegSide = ReadText(o, path, "LegSide");
  // The match is exact and case-sensitive. For other leg types these three keys may be absent, and
  // are ignored if present.
  if (leg.LegSecurityType == "OPTION") {
    leg.LegCFICode = ReadText(o, path, "LegCFICode");
    leg.LegMaturityDate = ReadText(o, path, "LegMaturityDate");
    leg.LegStrikePrice = ReadDouble(o, path, "LegStrikePrice");
  }
  return leg;
}

}  // namespace

OrderTicket ReadOrderTicket(const json::value& v) {
  const json::object& o = AsTicketObject(v, "");
  OrderTicket t;
  t.OrderQty = ReadInt32(o, "", "OrderQty");
  t.OrderType = ReadText(o, "", "OrderType");
  t.Price = ReadDouble(o, "", "Price");
  t.Side = ReadText(o, "", "Side");
  t.TimeInForce = ReadText(o, "", "TimeInForce");
  t.Symbol = ReadText(o, "", "Symbol");
  // Despite its key, this holds the array of legs, not a count; an empty array gives a ticket
  // without legs.
  const json::value& legs = Required(o, "", "NumLegs");
  const json::array* a = legs.if_array();
  if (!a) throw OrderTicketError(json::error::not_array, "NumLegs: not an array");
  std::vector<OrderTicketLeg> read;
  read.reserve(a->size());
  for (size_t i = 0; i < a->size(); ++i) read.push_back(ReadLeg((*a)[i], "NumLegs[" + std::to_string(i) + "]"));
  t.Legs = std::move(read);
  return t;
}

OrderTicket ReadOrderTicketText(std::string_view text) {
  boost::system::error_code ec;
  json::value v = json::parse(text, ec);
  // A failed parse leaves v null, which without this check would be reported as "ticket: not an
  // object".
  if (ec) throw OrderTicketError(ec, "not valid JSON: " + ec.message());
  return ReadOrderTicket(v);
}

// The view refers to static storage, so it stays valid after the call.
std::string_view SampleOrderTicketText() {
  static constexpr std::string_view kSample =
      "\n{\"OrderQty\":10, \"OrderType\": \"LIMIT\", \"Price\":-1.65, \"Side\": \"SELL\", \"Symbol\": \"SPY\", "
      "\"TimeInForce\": \"DAY\", \"NumLegs\": [\n"
      "\t{\"LegSymbol\":\"SPY\",\"LegSecurityType\":\"EQUITY\",\"LegRatioQty\":100,\"LegSide\":\"BUY\"},\n"
      "\t{\"LegSymbol\":\"SPY\",\"LegCFICode\":\"CALL_OPTION\",\"LegSecurityType\":\"OPTION\",\"LegMaturityDate\":"
      "\"20240612\",\"LegStrikePrice\":5430,\"LegRatioQty\":1,\"LegSide\":\"SELL\"},\n"
      "\t{\"LegSymbol\":\"SPY\",\"LegCFICode\":\"PUT_OPTION\",\"LegSecurityType\":\"OPTION\",\"LegMaturityDate\":"
      "\"20240712\",\"LegStrikePrice\":5425,\"LegRatioQty\":1,\"LegSide\":\"SELL\"}\n"
      "]}\n\t\t\t";
  return kSample;
}

}  // namespace nborderentry
