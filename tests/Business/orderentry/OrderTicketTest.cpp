/*
 * Feeds whole JSON texts to ReadOrderTicketText and checks either the ticket or the exception and
 * its message. Ticket() builds a complete document in which one field can be replaced or dropped,
 * so a failing row carries a single fault. Failures are sorted into parse, type, argument and
 * range faults by exception type and, for OrderTicketError, by the start of the message. The last
 * test replays a stored corpus through the fuzz function, which calls the same reader.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>
#include <iterator>
#include <stdexcept>
#include <string>

#include "Business/orderentry/OrderTicket.h"
#include "tests/support/CorpusReplay.h"

using nborderentry::OrderTicket;
using nborderentry::OrderTicketError;
using nborderentry::OrderTicketLeg;
using nborderentry::ReadOrderTicketText;
using nborderentry::SampleOrderTicketText;

// Must be declared at global scope: inside the unnamed namespace below it would name a different
// function, and the call would not link to the one the fuzz source defines.
int OrderTicketFuzzOne(const uint8_t* data, size_t size);

namespace {

// A whole ticket with one leg, the given key replaced (or dropped when the value is empty).
std::string Ticket(const std::string& legs = R"([{"LegSymbol":"SPY","LegSecurityType":"EQUITY","LegRatioQty":100,"LegSide":"BUY"}])",
                   const std::string& key = "", const std::string& value = "") {
  // The values are raw JSON, so a string carries its own quotes: "\"10\"" is the string 10, plain
  // "10" the number. The legs have their own parameter.
  const std::pair<std::string, std::string> fields[] = {
      {"OrderQty", "10"},   {"OrderType", "\"LIMIT\""},  {"Price", "-1.65"}, {"Side", "\"SELL\""},
      {"Symbol", "\"SPY\""}, {"TimeInForce", "\"DAY\""}, {"NumLegs", legs}};
  std::string out = "{";
  for (const auto& [k, v] : fields) {
    const std::string& text = k == key ? value : v;
    if (text.empty()) continue;
    // A length of 1 means that only the opening brace has been written, so the first field gets no
    // comma even when an earlier one was dropped.
    if (out.size() > 1) out += ',';
    out += '"' + k + "\":" + text;
  }
  return out + '}';
}

// Complete with the three keys an option leg must have: LegCFICode, LegMaturityDate and
// LegStrikePrice.
const char kOptionLeg[] =
    R"({"LegSymbol":"SPY","LegCFICode":"CALL_OPTION","LegSecurityType":"OPTION","LegMaturityDate":"20240612","LegStrikePrice":5430,"LegRatioQty":1,"LegSide":"SELL"})";

// kNone is the result when nothing is thrown, so a faulty text that is accepted fails the kind
// check.
enum class Kind { kNone, kParse, kType, kArgument, kRange };

TEST(OrderTicketReader, FailuresNameTheKeyPathAndTheFaultAndYieldNoTicket) {
  const struct {
    const char* name;
    std::string text;
    Kind kind;
    // Null for the parse rows, where only the kind is checked and the wording after the prefix is
    // left open.
    const char* message;
  } rows[] = {
      {"quantity 10.5", Ticket("[]", "OrderQty", "10.5"), Kind::kType,
       "OrderQty: not an exact 32-bit integer"},
      {"quantity above the range", Ticket("[]", "OrderQty", "2147483648"), Kind::kType,
       "OrderQty: not an exact 32-bit integer"},
      {"quantity below the range", Ticket("[]", "OrderQty", "-2147483649"), Kind::kType,
       "OrderQty: not an exact 32-bit integer"},
      {"quantity as a string", Ticket("[]", "OrderQty", "\"10\""), Kind::kType, "OrderQty: not a number"},
      {"price as a string", Ticket("[]", "Price", "\"5\""), Kind::kType, "Price: not a number"},
      {"side as a number", Ticket("[]", "Side", "1"), Kind::kType, "Side: not a string"},
      {"legs as an object", Ticket("{}"), Kind::kType, "NumLegs: not an array"},
      {"legs as a number", Ticket("3"), Kind::kType, "NumLegs: not an array"},
      {"a leg as an array", Ticket("[[]]"), Kind::kArgument, "NumLegs[0]: not an object"},
      {"the document an array", "[1]", Kind::kArgument, "ticket: not an object"},
      {"no symbol", Ticket("[]", "Symbol", ""), Kind::kRange, "Symbol: missing"},
      {"an option leg without a strike",
       Ticket(std::string("[") + kOptionLeg + "," +
              R"({"LegSymbol":"SPY","LegSecurityType":"OPTION","LegRatioQty":1,"LegSide":"SELL","LegCFICode":"PUT_OPTION","LegMaturityDate":"20240712"}])"),
       Kind::kRange, "NumLegs[1].LegStrikePrice: missing"},
      {"a leg ratio not exact", Ticket(R"([{"LegSymbol":"A","LegSecurityType":"EQUITY","LegRatioQty":1.5,"LegSide":"B"}])"),
       Kind::kType, "NumLegs[0].LegRatioQty: not an exact 32-bit integer"},
      {"a comment", Ticket("[]") + "// x", Kind::kParse, nullptr},
      {"a trailing comma", R"({"OrderQty":10,})", Kind::kParse, nullptr},
      {"too deep", std::string(33, '[') + std::string(33, ']'), Kind::kParse, nullptr},
      {"two documents", Ticket("[]") + Ticket("[]"), Kind::kParse, nullptr},
      {"empty text", "", Kind::kParse, nullptr},
      {"invalid UTF-8 in a string", Ticket("[]", "Symbol", "\"\xff\""), Kind::kParse, nullptr},
      {"a NaN literal", Ticket("[]", "Price", "NaN"), Kind::kParse, nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Kind got = Kind::kNone;
    std::string message;
    try {
      (void)ReadOrderTicketText(row.text);
    } catch (const OrderTicketError& e) {
      // One exception type covers both malformed text and a value of the wrong type; only the
      // message prefix separates them. An exception of another type is not caught here and fails
      // the test.
      got = std::string_view(e.what()).starts_with("not valid JSON: ") ? Kind::kParse : Kind::kType;
      message = e.what();
    } catch (const std::invalid_argument& e) {
      got = Kind::kArgument;
      message = e.what();
    } catch (const std::out_of_range& e) {
      got = Kind::kRange;
      message = e.what();
    }
    EXPECT_EQ(got, row.kind) << message;
    if (row.message) {
      EXPECT_EQ(message, row.message);
    }
    // A number that is not exact must be reported with its key path, so this other wording may not
    // appear in a message.
    EXPECT_EQ(message.find("value is not exact"), std::string::npos);
  }
}

TEST(OrderTicketReader, ReadsWhatTheFormatAllows) {
  // Keys in any order, extra keys, white space around the document, 10.0 as a quantity and an
  // integer price.
  const std::string text =
      " \n\t{\"Extra\":[1,{}],\"NumLegs\":[],\"Symbol\":\"spy \",\"TimeInForce\":\"DAY\",\"Side\":\"BUY\","
      "\"Price\":5,\"OrderType\":\"LIMIT\",\"OrderQty\":10.0}\r\n ";
  const OrderTicket t = ReadOrderTicketText(text);
  // 10.0 is accepted because its value is a whole number; 10.5 is refused in the failure table.
  EXPECT_EQ(t.OrderQty, 10);
  EXPECT_EQ(t.Price, 5.0);
  EXPECT_EQ(t.Symbol, "spy ");  // kept byte for byte
  EXPECT_TRUE(t.Legs.empty());
  // The lowest 32-bit value is still accepted; one less is refused.
  EXPECT_EQ(ReadOrderTicketText(Ticket("[]", "OrderQty", "-2147483648")).OrderQty, INT32_MIN);

  // An equity leg ignores option keys; "option" in lower case is no option leg.
  const struct {
    // In the second row the strike is a string, which would be a type fault if it were read. The
    // row passes only if option keys are skipped for equity legs.
    const char* leg;
    const char* type;
  } legs[] = {
      {R"({"LegSymbol":"A","LegSecurityType":"EQUITY","LegRatioQty":3,"LegSide":"B"})", "EQUITY"},
      {R"({"LegSymbol":"A","LegSecurityType":"EQUITY","LegRatioQty":3,"LegSide":"B","LegCFICode":"X","LegMaturityDate":"1","LegStrikePrice":"bad"})",
       "EQUITY"},
      {R"({"LegSymbol":"A","LegSecurityType":"option","LegRatioQty":3,"LegSide":"B","LegCFICode":"X","LegStrikePrice":9})",
       "option"},
  };
  for (const auto& row : legs) {
    SCOPED_TRACE(row.leg);
    // The leg is copied because the ticket is a temporary that ends with this statement. at(0)
    // throws when no leg was read, so the row fails instead of reading past the end.
    const OrderTicketLeg leg = ReadOrderTicketText(Ticket(std::string("[") + row.leg + "]")).Legs.at(0);
    EXPECT_EQ(leg.LegSecurityType, row.type);
    EXPECT_EQ(leg.LegRatioQty, 3);
    // The skipped keys leave these members at their empty or zero values, even where the text
    // supplies them.
    EXPECT_EQ(leg.LegCFICode, "");
    EXPECT_EQ(leg.LegMaturityDate, "");
    EXPECT_EQ(leg.LegStrikePrice, 0.0);
  }

  // An option leg reads its three keys.
  const OrderTicket two = ReadOrderTicketText(Ticket(std::string("[") + kOptionLeg + "]"));
  // Stops the test on a wrong count, since the lines below index the first leg.
  ASSERT_EQ(two.Legs.size(), 1u);
  EXPECT_EQ(two.Legs[0].LegCFICode, "CALL_OPTION");
  EXPECT_EQ(two.Legs[0].LegMaturityDate, "20240612");
  EXPECT_EQ(two.Legs[0].LegStrikePrice, 5430.0);
}

TEST(OrderTicketReader, TheSampleTextIsTheSelfTestsTicket) {
  const std::string_view sample = SampleOrderTicketText();
  // The exact length pins the text to the byte, white space included, so a reformatted sample
  // fails here even if it still parses.
  EXPECT_EQ(sample.size(), 529u);
  EXPECT_TRUE(sample.starts_with('\n'));
  EXPECT_TRUE(sample.ends_with("\n\t\t\t"));
  EXPECT_LT(sample.find("\"Symbol\""), sample.find("\"TimeInForce\""));
  const OrderTicket t = ReadOrderTicketText(sample);
  ASSERT_EQ(t.Legs.size(), 3u);
  EXPECT_EQ(t.Legs[2].LegCFICode, "PUT_OPTION");
  EXPECT_EQ(t.Legs[2].LegStrikePrice, 5425.0);
}

TEST(OrderTicketReader, TheFuzzCorpusReplaysCleanly) {
  // The corpus directory comes from a macro that the build must define. The fuzz function aborts
  // on a result it does not accept, so a bad input ends the whole test program instead of failing
  // one expectation.
  nbtest::ReplayCorpus(NB_TICKET_CORPUS_DIR, [](const uint8_t* data, size_t size) {
    EXPECT_EQ(OrderTicketFuzzOne(data, size), 0);
  });
}

}  // namespace
