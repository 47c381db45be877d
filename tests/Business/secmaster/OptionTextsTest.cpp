/*
 * Checks the text side of options: symbols, strike and expiry wording, free-form queries, and the
 * lookup that turns typed text into a symbol. Most tests are tables of cases run through one
 * function, with the input streamed into many of the checks so that a failing row can be told
 * apart. Option records are built by hand or from replies, and replies also fill OptionInfoTable,
 * which later calls in the same test read. Expected expiry instants assume the seeded time zones,
 * so the shared fixture loads them before each test body. Only the lookup test involves posted
 * work, which it runs by draining a port by hand.
 */
#include "Business/secmaster/OptionSymbol.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "Business/quotes/QuoteMessages.h"
#include "runtime/Observer.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/FakeSecurityMaster.h"
#include "tests/support/SeededTimeZones.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Observer;

using nborders::OptionInfo;
using nborders::OptionInfoTable;
using nborders::RootInfo;

namespace QuoteMessages = nbquotes::QuoteMessages;
using nbrt::Strand;
using nbrt::StrandPtr;

using nbrt::DateTimeParts;
using nbrt::DaysFromCivil;
using nbrt::kTicksPerDay;

using nbsecmaster::ClassifyOptionStrategy;
using nbsecmaster::FormatExpiryDate;
using nbsecmaster::GetOptionUnderlying;
using nbsecmaster::LookupOptionSymbol;
using nbsecmaster::MarketMidnight;
using nbsecmaster::NormalizeOptionSymbol;
using nbsecmaster::OptionDescription;
using nbsecmaster::OptionDescriptionOfRecord;
using nbsecmaster::OptionInfoFromReply;
namespace OptionInfoTexts = nbsecmaster::OptionInfoTexts;
using nbsecmaster::OptionQuery;
using nbsecmaster::OptionSymbol;
using nbsecmaster::ParseExpiryDate;
using nbsecmaster::ParseOptionSymbol;
using nbsecmaster::StrikeText;
using nbsecmaster::StrikeText2;

// Refused texts leave the expected fields of their case unset.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// One hour in ticks of 100 nanoseconds: 3600 seconds times 10,000,000.
constexpr int64_t kHour = 36000000000;

// Builds the expected instant without any time zone code, so the zone conversions are checked
// against plain arithmetic. Midnight in the market's zone is hour 5 in winter and hour 4 during
// daylight saving.
int64_t Utc(int32_t y, int32_t m, int32_t d, int32_t hour) { return DaysFromCivil(y, m, d) * kTicksPerDay + hour * kHour; }

// Makes a record with its own root. The date is stored twice, as calendar parts in expiryLocal and
// as an instant in expiry, and a test that changes one leaves the other as it was. The symbol is
// not set here, so a test that needs one must assign it.
std::shared_ptr<OptionInfo> Info(const std::string& root, const std::string& underlying, int32_t code, int32_t y,
                                 int32_t m, int32_t d, char type, double strike) {
  auto r = std::make_shared<RootInfo>();
  r->root = root;
  r->underlying = underlying;
  r->contractTypeCode = code;
  auto o = std::make_shared<OptionInfo>();
  o->root = r;
  o->expiryLocal = DateTimeParts(y, m, d, 0, 0, 0, 0);
  o->expiry = MarketMidnight(y, m, d);
  o->type = type;
  o->strike = strike;
  return o;
}

// The zones must be in place before the body runs, because Info and the expiry functions work out
// market midnights.
struct OptionTexts : ::testing::Test {
  void SetUp() override { LoadSeededTimeZones(); }
};

TEST_F(OptionTexts, ParseOptionSymbol) {
  // The fields sit at fixed places after the slash: two characters each for year, month and day,
  // then the type letter and the strike. One bad character spoils its whole field: in "24x119" the
  // month is "x1" and gives 0, not 1, while year 24 and day 19 are still read.
  struct Case {
    const char* text;
    bool isOption;
    const char* root;
    int y, m, d;
    char type;
    double strike;
  } cases[] = {
      {"!AAPL/240119C150", true, "AAPL", 2024, 1, 19, 'C', 150},
      {"!SPXW/240119P4500.5", true, "SPXW", 2024, 1, 19, 'P', 4500.5},
      {"!AB/24x119C15", true, "AB", 2024, 0, 19, 'C', 15},  // a non-digit reads as 0
      {"!AB/240119Cx", true, "AB", 2024, 1, 19, 'C', 0},
      {"!A/240119C", false},       // nothing after the type letter
      {"AAPL/240119C150", false},  // no '!'
      {"!/240119C150", false},     // empty root
      {"!AAPL240119C150", false},  // no '/'
      {"!AAPL/240119X150", false},
      {"", false},
  };
  for (const Case& c : cases) {
    OptionSymbol o = OptionSymbol::Parse(c.text);
    EXPECT_EQ(o.isOption, c.isOption) << c.text;
    // Refused rows leave root as a null pointer, and comparing a std::string with that is
    // undefined, so the row must end here.
    if (!c.isOption) continue;
    EXPECT_EQ(o.symbol, c.text);
    EXPECT_EQ(o.root, c.root) << c.text;
    EXPECT_EQ(o.expiryDate.year, c.y) << c.text;
    EXPECT_EQ(o.expiryDate.month, c.m) << c.text;
    EXPECT_EQ(o.expiryDate.day, c.d) << c.text;
    EXPECT_EQ(o.type, c.type) << c.text;
    EXPECT_DOUBLE_EQ(o.strike, c.strike) << c.text;
  }
}

// StrikeText keeps at most four decimals and drops trailing zeros, so 0.00004 rounds to a bare
// "0". StrikeText2 writes exactly two decimals. The value 0.125 is exact in binary, so it is a
// true tie and shows that halves round away from zero, for both signs.
TEST_F(OptionTexts, NumberTexts) {
  EXPECT_EQ(StrikeText(150), "150");
  EXPECT_EQ(StrikeText(12.5), "12.5");
  EXPECT_EQ(StrikeText(0.0525), "0.0525");
  EXPECT_EQ(StrikeText(-3.25), "-3.25");
  EXPECT_EQ(StrikeText(1.23456), "1.2346");
  EXPECT_EQ(StrikeText(0.00004), "0");
  EXPECT_EQ(StrikeText2(150), "150.00");
  EXPECT_EQ(StrikeText2(0.125), "0.13");
  EXPECT_EQ(StrikeText2(-0.125), "-0.13");
}

TEST_F(OptionTexts, DescriptionStyles) {
  nbtest::FakeSecurityMaster master;
  // Code 9 has a name here and code 7 does not, so the texts fall back to the number itself for 7.
  master.contractTypes = {{9, "Quarterly"}};
  auto aapl = Info("AAPL", "AAPL", 0, 2024, 1, 19, 'C', 150);
  auto spxw = Info("SPXW", ".SPX", 0, 2024, 1, 19, 'P', 4500.5);
  auto spx = Info("SPX", ".SPX", 0, 2024, 2, 2, 'C', 4800);
  auto odd = Info("XYZ1", "ABC", 0, 2024, 1, 19, 'C', 15);
  auto coded = Info("ABC", "ABC", 7, 2024, 1, 19, 'P', 12.5);
  auto typed = Info("ABC", "ABC", 9, 2024, 1, 19, 'C', 12.5);
  // Months are counted as year * 12 plus a month that starts at 0, so January 2024 is 24288. The
  // record's own month starts at 1.
  int32_t jan24 = 2024 * 12;

  // A root that equals the underlier apart from a leading '.' counts as the standard one: SPX on
  // ".SPX" shows the underlier and settles as "Standard". SPXW contains the underlier's name and
  // is shown alone, while XYZ1 does not and is put in brackets after ABC. For both of these the
  // settlement text is empty.
  struct Case {
    std::shared_ptr<OptionInfo> info;
    const char *description, *legs, *displayName, *settlement;
  } cases[] = {
      {aapl, "AAPL Jan 19, '24 Call 150.00", "Jan 19, Call 150", "Jan 19, 150", "Standard"},
      {spxw, "SPXW Jan 19, '24 Put 4500.50", "Jan 19, Put 4500.5", "SPXW Jan 19, 4500.5", ""},
      {spx, ".SPX Feb 2, '24 Call 4800.00", "Feb 2, Call 4800", "Feb 2, 4800", "Standard"},
      {odd, "ABC (XYZ1) Jan 19, '24 Call 15.00", "Jan 19, Call 15", "XYZ1 Jan 19, 15", ""},
      {coded, "ABC (7) Jan 19, '24 Put 12.50", "Jan 19, Put 12.5", "7 Jan 19, 12.5", "7"},
      {typed, "ABC Quarterly Jan 19, '24 Call 12.50", "Jan 19, Call 12.5", "Quarterly Jan 19, 12.5", "Quarterly"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OptionDescription(*c.info, &master), c.description);
    EXPECT_EQ(OptionInfoTexts::GetDescription(*c.info, jan24), c.legs);
    EXPECT_EQ(OptionInfoTexts::GetDisplayName(*c.info, &master, jan24), c.displayName);
    EXPECT_EQ(OptionInfoTexts::GetSettlementStyle(*c.info, &master), c.settlement);
  }

  // A month outside 1 to 12.
  auto bad = Info("AAPL", "AAPL", 0, 2024, 1, 19, 'C', 150);
  // Only the calendar parts change and expiry still holds January, so the error text shows that
  // the month name is taken from expiryLocal.
  bad->expiryLocal.month = 13;
  EXPECT_EQ(OptionDescription(*bad, nullptr), "AAPL DateError 19, '24 Call 150.00");
  // This form works from the parsed symbol alone, and puts the strike before the type without
  // padding its decimals.
  EXPECT_EQ(OptionDescriptionOfRecord(OptionSymbol::Parse("!AAPL/241319P12.5")), "AAPL DateError 19, '24 12.5 Put");
  // The year is written as a plain number after the apostrophe, so 2005 gives '5 and not '05.
  EXPECT_EQ(OptionDescriptionOfRecord(OptionSymbol::Parse("!AAPL/050119C150")), "AAPL Jan 19, '5 150 Call");
}

TEST_F(OptionTexts, YearOnlyForExpiriesAYearOrMoreAhead) {
  // The Saturday after the third Friday writes no day.
  auto saturday = Info("AAPL", "AAPL", 0, 2015, 1, 17, 'C', 150);
  // The third Friday of January 2015 is the 16th, so the 17th is the Saturday that loses its day.
  // The current month is December 2014, one month earlier, so no year appears either.
  EXPECT_EQ(OptionInfoTexts::GetDescription(*saturday, 2014 * 12 + 11), "Jan Call 150");
  auto friday = Info("AAPL", "AAPL", 0, 2015, 1, 16, 'C', 150);
  EXPECT_EQ(OptionInfoTexts::GetDescription(*friday, 2014 * 12 + 11), "Jan 16, Call 150");
  // March 2024: the first is a Friday, so the Saturday is the 16th.
  EXPECT_EQ(OptionInfoTexts::GetDescription(*Info("A", "A", 0, 2024, 3, 16, 'P', 5), 2024 * 12), "Mar Put 5");

  auto mar26 = Info("XYZ", "XYZ", 0, 2026, 3, 20, 'P', 12.5);
  struct Case {
    // March 2026 is month 24314 in this count. Against 24302 it is 12 months ahead and the year is
    // written; against 24303 it is 11 and the year is left out. A past expiry gives a negative
    // distance and also has no year.
    int32_t current;
    const char *description, *displayName;
  } cases[] = {
      {2025 * 12 + 0, "Mar 20, '26 Put 12.5", "Mar 20, '26 12.5"},  // 14 months ahead
      {2025 * 12 + 2, "Mar 20, '26 Put 12.5", "Mar 20, '26 12.5"},  // 12 months
      {2025 * 12 + 3, "Mar 20, Put 12.5", "Mar 20, 12.5"},          // 11 months
      {2027 * 12 + 0, "Mar 20, Put 12.5", "Mar 20, 12.5"},          // past
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OptionInfoTexts::GetDescription(*mar26, c.current), c.description) << c.current;
    EXPECT_EQ(OptionInfoTexts::GetDisplayName(*mar26, nullptr, c.current), c.displayName) << c.current;
  }
}

// The strike is written in thousandths without a decimal point: 150.5 becomes 150500. A '.' is put
// in front, and a leading '.' in the name itself turns into '$', so ".X" becomes ".$X".
TEST_F(OptionTexts, PortfolioMarginSymbol) {
  EXPECT_EQ(OptionInfoTexts::GetPortfolioMarginSymbol(*Info("AAPL", "AAPL", 0, 2024, 1, 19, 'C', 150.5)),
            ".AAPL 240119C150500");
  EXPECT_EQ(OptionInfoTexts::GetPortfolioMarginSymbol(*Info(".X", ".X", 0, 2025, 3, 7, 'P', 4500)),
            ".$X 250307P4500000");
}

TEST_F(OptionTexts, ExpiryDatesAcrossDaylightSaving) {
  struct Case {
    const char* text;
    // Used when the text names only a month and a year: "Mar '25" with 21 gives 21 March 2025.
    // With 0 there is no day to fall back on and the text is refused.
    int32_t defaultDay;
    // 0 marks a refused text. On the days the clocks change, midnight still has the old offset,
    // because the change comes two hours later.
    int64_t expected;
  } cases[] = {
      {"Jan 19, 2024", 0, Utc(2024, 1, 19, 5)},
      {"Jan 19 '24", 0, Utc(2024, 1, 19, 5)},
      {"Jan 19 24", 0, Utc(2024, 1, 19, 5)},
      {"jan 19, 2024", 0, Utc(2024, 1, 19, 5)},  // the month key accepts other words
      {"Jul 4, 2024", 0, Utc(2024, 7, 4, 4)},
      {"Mar 10, 2024", 0, Utc(2024, 3, 10, 5)},  // daylight saving begins at 2:00 that day
      {"Mar 11, 2024", 0, Utc(2024, 3, 11, 4)},
      {"Nov 3, 2024", 0, Utc(2024, 11, 3, 4)},   // and ends at 2:00
      {"Nov 4, 2024", 0, Utc(2024, 11, 4, 5)},
      {"Mar '25", 21, Utc(2025, 3, 21, 4)},
      {"Dec 31, 1999", 0, Utc(1999, 12, 31, 5)},
      {"Mar '25", 0, 0},
      {"Jan19", 0, 0},
      {"Jan", 0, 0},
      {"JAN 19, 2024", 0, 0},
      {"Xyz 19, 2024", 0, 0},
      {"Jan 19, 0", 0, 0},
      {"Jan 19, ", 0, 0},
      {"", 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseExpiryDate(c.text, c.defaultDay), c.expected) << c.text;

  EXPECT_EQ(FormatExpiryDate(Utc(2024, 1, 19, 5)), "Jan 19, '24");
  EXPECT_EQ(FormatExpiryDate(Utc(2024, 11, 3, 4)), "Nov 3, '24");
  // The date is the market's, not the UTC one: 3:00 UTC on 3 November is still 23:00 on the 2nd
  // there. The next check does the same for the winter offset.
  EXPECT_EQ(FormatExpiryDate(Utc(2024, 11, 3, 3)), "Nov 2, '24");
  EXPECT_EQ(FormatExpiryDate(Utc(2024, 3, 10, 4)), "Mar 9, '24");
  // Texts in the written form must survive parsing and formatting unchanged, including the days on
  // which the offset changes.
  for (const char* text : {"Mar 10, '24", "Nov 3, '24", "Jul 4, '24", "Jan 17, '15"})
    EXPECT_EQ(FormatExpiryDate(ParseExpiryDate(text, 0)), text);
}

TEST_F(OptionTexts, ParseOptionSymbolFieldsAndUnderlier) {
  OptionInfoTable::Reply reply;
  reply.option = "!ZZW/240119P22.5";
  reply.underlying = "ZZ";
  reply.type = 'P';
  reply.strike = 22.5;
  // The underlier cannot be read from the symbol, since ZZW belongs to ZZ. It has to be entered in
  // the table before the parse below can find it.
  OptionInfoTable::FromReply(reply);

  std::string underlier = "x";
  int64_t expiry = 0;
  char type = 0;
  double strike = 0;
  ParseOptionSymbol("!ZZW/240119P22.5", underlier, expiry, type, strike);
  EXPECT_EQ(underlier, "ZZ");
  EXPECT_EQ(expiry, Utc(2024, 1, 19, 5));
  EXPECT_EQ(type, 'P');
  EXPECT_EQ(strike, 22.5);

  // A symbol that the table lacks is still parsed. The underlier is overwritten with an empty
  // string, so the "ZZ" from the previous call does not linger.
  ParseOptionSymbol("!QQQ/240719C400", underlier, expiry, type, strike);
  EXPECT_EQ(underlier, "");  // not in the table
  EXPECT_EQ(expiry, Utc(2024, 7, 19, 4));

  underlier = "kept";
  ParseOptionSymbol("!Q/2407", underlier, expiry, type, strike);  // too short: nothing written
  EXPECT_EQ(underlier, "kept");
}

TEST_F(OptionTexts, OptionInfoFromTheReplyMessage) {
  // The buffer b owns the message and m only points into it, so b has to stay alive while m is
  // used.
  NBPtr::buffer_ptr b = QuoteMessages::MsgRspOptionInfo::New(nullptr);
  auto* m = const_cast<QuoteMessages::MsgRspOptionInfo*>(MessageIn<QuoteMessages::MsgRspOptionInfo>(b));
  m->text = "!RPLY1/240119C22.5";
  m->text1 = "RPLY";
  m->text2 = "OPRA";
  m->char1 = 'C';
  m->price1 = 22.5;
  // By position, the first number is the contract size, the second the days and the last the
  // expiration type code, as the checks below show.
  m->number = {150, 12, 1, 0, 2};
  m->expiry = MarketMidnight(2024, 1, 19);
  m->price2 = 100;
  auto info = OptionInfoFromReply(*m);
  // Compares pointers: the table must hold the very object that was returned, not an equal one.
  EXPECT_EQ(OptionInfoTable::Find("!RPLY1/240119C22.5"), info);
  // The root comes from the symbol text, "RPLY1", while the underlier comes from text1.
  EXPECT_EQ(info->root->root, "RPLY1");
  EXPECT_EQ(info->root->underlying, "RPLY");
  EXPECT_EQ(info->root->contractSize, 150);
  EXPECT_EQ(info->root->expirationTypeCode, 2);
  EXPECT_EQ(info->days, 12);
  EXPECT_EQ(info->strike, 22.5);
  EXPECT_EQ(info->expiryLocal.day, 19);
  EXPECT_EQ(GetOptionUnderlying("!RPLY1/240119C22.5"), "RPLY");
  // The underlier is part of the root: the root alone.
  EXPECT_EQ(OptionDescription(*info, nullptr), "RPLY1 Jan 19, '24 Call 22.50");
}

TEST_F(OptionTexts, NormalizeOptionSymbol) {
  // An empty result means refused. The type letter is raised to upper case but the root keeps its
  // case, and useless zeros or a final point leave the strike. The date is the last six digits
  // before the type letter, so in "AAPL1240119C150" the first 1 stays with the root.
  struct Case {
    const char *text, *expected;
  } cases[] = {
      {"aapl 240119 c 150.50", "!aapl/240119C150.5"},
      {"!AAPL/240119P150", "!AAPL/240119P150"},
      {"  AAPL240119C150  ", "!AAPL/240119C150"},
      {"! SPXW / 240119 p 4500.", "!SPXW/240119P4500"},
      {"AAPL 24011 C 150", ""},
      {"AAPL 240119 X 150", ""},
      {"AAPL 240119 C", ""},
      {"AAPL 240119 C 1.5.0", ""},
      {"", ""},
      {"AAPL1240119C150", "!AAPL1/240119C150"},
      {"AB/CD 240119 C 1", ""},
      {"!/240119C1", ""},
      {"AAPL 240119 C .5", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalizeOptionSymbol(c.text), c.expected) << c.text;
  // The form has no length limit: any number of blanks between the parts, any root length.
  const std::string padded = "AAPL" + std::string(60, ' ') + "240119C150";
  EXPECT_EQ(NormalizeOptionSymbol(padded), "!AAPL/240119C150");
  const std::string longRoot(30000, 'A');
  EXPECT_EQ(NormalizeOptionSymbol(longRoot + " 240119 C 150"), "!" + longRoot + "/240119C150");
}

TEST_F(OptionTexts, QueryParse) {
  // The second argument is the current year, which decides the century of a two-digit year. A
  // number with a decimal point is taken as the strike at once, so numbers stays empty here.
  OptionQuery q = OptionQuery::Parse("AAPL JAN 19, '24 150.0 CALL", 2024);
  EXPECT_EQ(q.underlier, "AAPL");
  EXPECT_TRUE(q.monthGiven && q.dayGiven && q.yearGiven && q.strikeGiven && q.typeGiven);
  EXPECT_EQ(q.month, 1);
  EXPECT_EQ(q.day, 19);
  EXPECT_EQ(q.year, 2024);
  EXPECT_EQ(q.strike, 150.0);
  EXPECT_EQ(q.type, 'C');
  EXPECT_TRUE(q.numbers.empty());
  EXPECT_FALSE(q.rootGiven);

  q = OptionQuery::Parse(".SPX (SPXW) december 4500.5 p", 2024);
  EXPECT_EQ(q.underlier, ".SPX");
  EXPECT_EQ(q.root, "SPXW");
  EXPECT_EQ(q.month, 12);
  EXPECT_EQ(q.strike, 4500.5);
  EXPECT_EQ(q.type, 'P');

  // A day before any month is a bare number; unknown words are ignored.
  q = OptionQuery::Parse("IBM 19, Jan weekly 150 put", 2024);
  // 150 has no decimal point, so parsing cannot tell a strike from a date part. It is kept in
  // order with 19 and left for Matches to settle against a real option.
  EXPECT_EQ(q.numbers, (std::vector<int32_t>{19, 150}));
  EXPECT_FALSE(q.dayGiven);
  EXPECT_EQ(q.type, 'P');

  // A two-digit year below the current one belongs to the next century.
  EXPECT_EQ(OptionQuery::Parse("IBM '23", 2024).year, 2123);
  EXPECT_EQ(OptionQuery::Parse("IBM '30", 2024).year, 2030);

  // Other decimal digits count as digits (Arabic-Indic 150, full-width 25).
  q = OptionQuery::Parse("IBM \xD9\xA1\xD9\xA5\xD9\xA0 \xEF\xBC\x92\xEF\xBC\x95.5 C", 2024);
  EXPECT_EQ(q.numbers, (std::vector<int32_t>{150}));
  EXPECT_EQ(q.strike, 25.5);

  // Malformed input.
  q = OptionQuery::Parse("\xFF\xFE ( ) - ,", 2024);
  EXPECT_FALSE(q.typeGiven || q.strikeGiven || q.rootGiven);
  EXPECT_TRUE(OptionQuery::Parse("", 2024).underlier.empty());
}

// Each bare number must fit some part of the option, its strike, day, month or year, and a strike
// must be among what was given. For "AAPL 19 150 C" the January call takes 150 as strike and 19 as
// day, while the February call expires on the 16th and fails. In "150.0 151" the strike is already
// set, so 151 fits nothing. A root is compared only when the query names one in brackets, which is
// why the AAPLW option matches most plain AAPL queries.
TEST_F(OptionTexts, QueryMatches) {
  auto janCall = Info("AAPL", "AAPL", 0, 2024, 1, 19, 'C', 150);
  auto janPut = Info("AAPL", "AAPL", 0, 2024, 1, 19, 'P', 150);
  auto febCall = Info("AAPL", "AAPL", 0, 2024, 2, 16, 'C', 150);
  auto jan155 = Info("AAPL", "AAPL", 0, 2024, 1, 19, 'C', 155);
  auto weekly = Info("AAPLW", "AAPL", 0, 2024, 1, 19, 'C', 150);
  struct Case {
    const char* query;
    bool janCall, janPut, febCall, jan155, weekly;
  } cases[] = {
      {"AAPL JAN 150 C", true, false, false, false, true},
      {"AAPL 150.0 call", true, false, true, false, true},
      {"AAPL 19 150 C", true, false, false, false, true},  // 19 is the day
      {"AAPL 24 155 C", false, false, false, true, false},  // 24 is the year
      {"AAPL 2 150 C", false, false, true, false, false},   // 2 is February
      {"AAPL 150.0 151 C", false, false, false, false, false},
      {"AAPL (AAPLW) 150 C", false, false, false, false, true},
      {"AAPL FEB 16, '24 150 C", false, false, true, false, false},
      {"AAPL CALL", false, false, false, false, false},  // no strike matches nothing
      {"MSFT 150 C", false, false, false, false, false},
  };
  for (const Case& c : cases) {
    OptionQuery q = OptionQuery::Parse(c.query, 2024);
    EXPECT_EQ(q.Matches(*janCall), c.janCall) << c.query;
    EXPECT_EQ(q.Matches(*janPut), c.janPut) << c.query;
    EXPECT_EQ(q.Matches(*febCall), c.febCall) << c.query;
    EXPECT_EQ(q.Matches(*jan155), c.jan155) << c.query;
    EXPECT_EQ(q.Matches(*weekly), c.weekly) << c.query;
  }
}

// Adds nothing to Observer; the lookup only needs an object with a queue through which answers are
// posted.
class Target final : public Observer {
 public:
  using Observer::Observer;
};

TEST_F(OptionTexts, LookupOptionSymbol) {
  rt_test::AttachMain();
  // Posted work waits here until Drain runs it on the calling thread, which lets the test look at
  // the state before and after delivery.
  rt_test::ManualPort port;
  StrandPtr strand = Strand::Create(port.Port());
  // Held by a raw pointer and ended through Delete at the bottom of the test.
  auto* target = new Target(strand->Queue());

  std::vector<std::string> requests;
  std::vector<std::shared_ptr<const OptionInfo>> chain = {
      Info("AAPL", "AAPL", 0, 2024, 2, 16, 'C', 150), Info("AAPL", "AAPL", 0, 2024, 1, 19, 'P', 150),
      Info("AAPL", "AAPL", 0, 2024, 1, 19, 'C', 150), Info("AAPL", "AAPL", 0, 2024, 1, 26, 'C', 150)};
  // Info leaves the symbol empty, and the answer is the symbol of the matching record. Only these
  // two January calls can match the query below; the other two fail on month or type.
  std::const_pointer_cast<OptionInfo>(chain[2])->symbol = "!AAPL/240119C150";
  std::const_pointer_cast<OptionInfo>(chain[3])->symbol = "!AAPL/240126C150";
  // Stands in for the chain source: it notes the underlier and answers later through the observer.
  // done is copied because the call has returned by then, while chain is held by reference and
  // must outlive the Drain.
  const nbsecmaster::OptionChainRequest chains = [&](const std::string& underlier, Observer* observer, auto done) {
    requests.push_back(underlier);
    observer->Post([done, &chain] { done(chain); });
  };

  std::vector<std::pair<std::string, std::thread::id>> answers;
  auto callback = [&](const std::string& s) { answers.emplace_back(s, std::this_thread::get_id()); };

  // Text that is already a full symbol is normalised, blanks and line end included, and answered
  // without asking for a chain.
  EXPECT_TRUE(LookupOptionSymbol(" AAPL 240119 P 150\r\n", callback, target, chains));
  EXPECT_TRUE(answers.empty());  // posted, never inline
  port.Drain();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].first, "!AAPL/240119P150");
  EXPECT_EQ(answers[0].second, std::this_thread::get_id());
  EXPECT_TRUE(requests.empty());

  // A query without a strike or without a type is turned down at once, before any chain is
  // requested.
  EXPECT_FALSE(LookupOptionSymbol("AAPL CALL", callback, target, chains));
  EXPECT_FALSE(LookupOptionSymbol("AAPL 150", callback, target, chains));  // no type
  EXPECT_TRUE(requests.empty());

  EXPECT_TRUE(LookupOptionSymbol("AAPL JAN 150 C", callback, target, chains));
  port.Drain();
  EXPECT_EQ(requests, (std::vector<std::string>{"AAPL"}));
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1].first, "!AAPL/240119C150");  // the first match in chain order

  EXPECT_TRUE(LookupOptionSymbol("AAPL MAR 150 C", callback, target, chains));
  port.Drain();
  EXPECT_EQ(answers.size(), 2u);  // no match: no callback

  // No security master yet: a query is still taken, and nothing is called back.
  EXPECT_TRUE(LookupOptionSymbol("AAPL JAN 150 C", callback, target, nullptr));
  port.Drain();
  EXPECT_EQ(answers.size(), 2u);
  // The target goes before its strand, and the last Drain runs whatever these two steps may have
  // queued while the port still exists.
  target->Delete();
  strand.reset();
  port.Drain();
}

TEST_F(OptionTexts, ClassifyOptionStrategy) {
  // Every ordering or equality test with NaN is false, so a call and put pair with a NaN strike
  // falls through to 0. Two calls still give 24 with NaN strikes, so that result does not hang on
  // comparing them.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::vector<char> types;
    std::vector<double> strikes;
    bool index;
    // -1 means there are no legs or the lists differ in length; 0 means the legs form nothing
    // recognised. For a call and a put the strikes decide, not the order of the legs: call 100
    // with put 90 gives 320 either way round, and put 110 over call 100 gives 0.
    int32_t expected;
  } cases[] = {
      {{}, {}, false, -1},
      {{'C'}, {100}, false, 1},
      {{'P'}, {100}, false, 6},
      {{'C'}, {100}, true, 0},
      {{'C', 'C'}, {100, 110}, false, 24},
      {{'P', 'P'}, {100, 100}, false, 1024},
      {{'C', 'C'}, {nan, nan}, false, 24},
      {{'C', 'P'}, {100, 100}, false, 160},
      {{'C', 'P'}, {100, 90}, false, 320},
      {{'P', 'C'}, {110, 100}, false, 0},
      {{'P', 'C'}, {90, 100}, false, 320},
      {{'C', 'P'}, {nan, 90}, false, 0},
      {{'C', 'C', 'C'}, {90, 100, 110}, false, 512},
      {{'C', 'C', 'C'}, {90, 100, 90}, false, 0},
      {{'C', 'P', 'C'}, {90, 100, 110}, false, 0},
      {{'C', 'C', 'C', 'C'}, {1, 2, 3, 4}, false, 0},
  };
  for (const Case& c : cases) {
    // One equal expiry for each leg keeps the three lists the same length, so a row is judged by
    // its types and strikes and not refused for a mismatch.
    std::vector<int64_t> expiries(c.types.size(), 1);
    EXPECT_EQ(ClassifyOptionStrategy(expiries, c.types, c.strikes, c.index), c.expected) << c.types.size();
  }
  EXPECT_EQ(ClassifyOptionStrategy({1, 2}, {'C'}, {1, 2}, false), -1);
  EXPECT_EQ(ClassifyOptionStrategy({1}, {'C'}, {}, false), -1);
}

}  // namespace
