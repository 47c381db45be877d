// The executor records: every outgoing record against its golden text, every reply word
// read into its message, the line rule, write-then-read, and a refusing message memory.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Business/orders/ExecutorWire.h"
#include "ExecutorTestSupport.h"
#include "runtime/MemGroup.h"
#include "runtime/TimeZoneInfo.h"

namespace NBPtr = nbrt::NBPtr;

using nborders::AccountKey;
using nborders::Order;
using nborders::OrderSettings;
using nborders::ServiceExecutorDetails;
namespace ExecutorMessages = nborders::ExecutorMessages;

using nbnet::MakeMessage;
using nbnet::MessageOf;

using nbrt::MemGroup;

using nbrt::ConvertTime;
using nbrt::DaysFromCivil;
using nbrt::MarketTimeZone;
using nbrt::UtcTimeZone;
using nbrt::kTicksPerDay;

namespace {

using namespace ordertest;
using namespace ExecutorMessages;

// Blank columns, used to spell out the padding in the expected records.
std::string S(size_t n) { return std::string(n, ' '); }

// A line of the given length with texts at columns.
std::string Line(size_t length, std::initializer_list<std::pair<size_t, std::string>> fields) {
  // Each text overwrites blanks and does not push them along, so the line keeps its length as long
  // as the text ends inside it. Where two fields overlap, the later one wins.
  std::string l(length, ' ');
  for (const auto& [at, text] : fields) l.replace(at, text.size(), text);
  return l;
}

// Both directions go through the details object, as in the service: Write calls Serialize and Read
// calls parseMessage. The tests therefore cover the logging and the keep-alive arming as well as
// the columns.
class ExecutorCodecTest : public ExecutorFixture {
 protected:
  // The base order is 100 shares of ABC at 12.5, and tests change only what they are about. Inside
  // this fixture the name Order means this function and hides the nborders type.
  NBPtr::buffer_ptr Order(const std::string& account = "ACCT1") {
    auto p = MakeMessage<MsgReqCreateOrder>(account);
    auto* m = Edit<MsgReqCreateOrder>(p);
    m->symbol = "ABC";
    m->shares = 100;
    m->price = 12.5;
    return p;
  }
  // The text starts empty, so a refused record shows up as an empty string. Callers that care
  // about the result itself pass a flag.
  std::string Write(const NBPtr::buffer_ptr& p, bool* ok = nullptr) {
    std::string out;
    bool written = details_->Serialize(MessageOf(p), out);
    if (ok) *ok = written;
    return out;
  }
  // Takes a line without its line end, so tests that feed back written text cut off the last two
  // characters first.
  NBPtr::buffer_ptr Read(const std::string& line) { return details_->parseMessage(line.data(), line.size()); }
};

// The closing block for an order without a link: the tag, 10 columns of link id, 6 of account and
// 32 blanks, 49 columns in all. After the 158 fixed columns this makes the 207 of a plain record.
const std::string kUserBlock0 = "U" + std::string("         0") + S(6) + S(32);

TEST_F(ExecutorCodecTest, OutgoingRecordsAreWrittenColumnForColumn) {
  auto plain = Order();
  // The first 158 columns are fixed, and tagged blocks follow from there. The option record below
  // is cut out of this text by column, so a change here moves that one too.
  std::string plainLine = "R" + S(8) + "0" + S(9) + "0" + "ACCT1 " + "ABC   " + S(6) + "100" + "B" + S(7) +
                          "12.5000000000" + S(4) + S(6) + S(18) + "L" + "NY" + "0    " + " Y" + "Y" + "00000" + " " +
                          "   0.0000" + "   0.0000" + S(4) + S(29) + kUserBlock0 + "\r\n";

  auto full = Order();
  {
    auto* m = Edit<MsgReqCreateOrder>(full);
    // A complex order starts with C instead of R, and its leg number takes the first number
    // column, where a plain order has 0.
    m->isComplex = true;
    m->legNumber = 2;
    m->referenceId = 55;
    // Eight letters do not fit the 6 symbol columns. Those stay blank and the symbol travels in
    // its own S block near the end of the record.
    m->symbol = "ABCDEFGH";
    m->side = 'S';
    // Prices are rounded to 4 decimals before they are written with 10, so 9.99996 goes out as
    // 10.0000000000.
    m->price = 9.99996;
    m->market = "ARC";
    // SMART is not written by name: the contra columns hold 0000 for it.
    m->contra = "SMART";
    m->typeLetters = "[H]";
    m->timeInForce = 99996;
    m->displayFlag = 'N';
    // The record carries the shares that are not displayed: 100 - 30 gives 00070.
    m->displayShares = 30;
    m->routeFlag = 'A';
    m->bid = 9.5;
    m->ask = 10.25;
    m->marginGroup = "MG1";
    m->hasTypeBlock = true;
    m->typePrice = 9.5;
    m->typeCode = 'X';
    m->hasShortComment = true;
    m->shortAffirmation = 'Y';
    m->shortComment = "located";
    m->routeFlags[0] = 'P';
    m->hasDiscretion = true;
    m->discretion = 0.05;
    m->linkId = 7;
    // The link account has 6 columns, so LINKACC is shortened to LINKAC. Texts may be cut this
    // way, unlike the order's numbers.
    m->linkAccount = "LINKACC";
  }
  std::string fullLine = "C" + S(8) + "2" + S(8) + "55" + "ACCT1 " + S(6) + S(6) + "100" + "S" + S(7) +
                         "10.0000000000" + " ARC" + "0000  " + "[H]" + S(15) + "L" + "NY" + "99996" + " N" + "N" +
                         "00070" + "A" + "   9.5000" + "  10.2500" + "MG1 " + S(10) + "   9.5000" + "X" + S(9) +
                         "Ylocated" + S(68) + "RP   " + "D   0.05N" + S(9) + "0" + "SABCDEFGH    " + "U" + S(9) +
                         "7" + "LINKAC" + S(32) + "\r\n";

  auto option = Order();
  {
    auto* m = Edit<MsgReqCreateOrder>(option);
    // An option symbol leaves the 6 symbol columns blank too, but it goes into an O block with
    // root, put or call letter, open or close letter, strike and expiration date.
    m->symbol = "!ABC/250117C152.5";
    m->optionRoot = "ABC";
    m->strike = 152.5;
    m->putCall = 'C';
    m->isCloseOption = 0;
    // 03:00 UTC on the 18th is still the 17th in New York.
    m->expiration = DaysFromCivil(2025, 1, 18) * kTicksPerDay + 3 * 36'000'000'000LL;
  }
  // Takes the plain record, blanks its symbol at columns 26 to 31, stops at column 158 and puts
  // the O block ahead of the closing U block.
  std::string optionLine = plainLine.substr(0, 26) + S(6) + plainLine.substr(32, 158 - 32) + "OABC     CO00000152.500" +
                           "250117" + "!ABC/250117C152.5" + S(15) + kUserBlock0 + "\r\n";

  auto cancel = MakeMessage<MsgReqCancelOrder>("ACCT1");
  Edit<MsgReqCancelOrder>(cancel)->orderKey = 1234;
  Edit<MsgReqCancelOrder>(cancel)->linkId = 3;
  Edit<MsgReqCancelOrder>(cancel)->linkAccount = "ACCT1";
  // The order key is written in both leading number columns. The X stands at column 41, where an
  // order has its side, and the word starts at column 72, the place where reply words are read.
  std::string cancelLine = S(6) + "1234" + S(6) + "1234" + "ACCT1 " + S(6) + S(9) + "X" + S(9) + "3" + "ACCT1 " +
                           S(14) + "CANCEL    " + "\r\n";

  auto otq = MakeMessage<MsgReqWriteRequest>("ACCT1");
  Edit<MsgReqWriteRequest>(otq)->primaryAccount = "PRIME";
  Edit<MsgReqWriteRequest>(otq)->linkId = 4;
  std::string otqLine = S(10) + "ACCT1 " + S(4) + "PRIME " + S(4) + S(9) + "4" + S(32) + "OTQ       " + "\r\n";

  auto logoff = MakeMessage<MsgReqLogoff>("ACCT1");
  {
    auto* m = Edit<MsgReqLogoff>(logoff);
    m->primaryAccount = "PRIME";
    m->deviceId = "DESK";
    m->linkId = 4;
    m->reason = "closing";
  }
  std::string logoffLine = S(20) + "PRIME " + S(4) + "DESK      " + S(1) + "C" + S(8) + "ACCT1     " + S(9) + "4" +
                           S(2) + "LOGOUT    " + S(8) + "closing" + S(25) + "\r\n";

  auto ping = MakeMessage<MsgReqPing>();
  Edit<MsgReqPing>(ping)->primaryAccount = "PRIME";
  Edit<MsgReqPing>(ping)->sequence = 9;
  Edit<MsgReqPing>(ping)->stamp = 8;
  // The stamp comes before the sequence, so the different values 8 and 9 would expose a swap of
  // the two columns.
  std::string pingLine = S(9) + "8" + S(9) + "9" + "PRIME " + S(15) + "Q" + S(30) + "PING      " + S(11) + "0    " +
                         " " + "Y" + S(5) + "\r\n";

  struct Case {
    const char* name;
    NBPtr::buffer_ptr message;
    std::string expected;
  } cases[] = {{"plain", plain, plainLine},   {"full", full, fullLine},       {"option", option, optionLine},
               {"cancel", cancel, cancelLine}, {"otq", otq, otqLine},          {"logoff", logoff, logoffLine},
               {"ping", ping, pingLine}};
  // Writing a ping question arms the keep-alive, so the timer is stubbed before the loop reaches
  // that case.
  details_->armTimer = [](int64_t) {};
  for (const auto& c : cases) {
    std::string out = Write(c.message);
    EXPECT_EQ(out, c.expected) << c.name;
  }
  // The 207 columns are followed by CR and LF.
  EXPECT_EQ(plainLine.size(), 207u + 2);
  // The log holds the record without its line end. Searching for the whole text finds the plain
  // order alone among the three orders written.
  EXPECT_EQ(log_.Count("CreateOrder():|" + plainLine.substr(0, 207)), 1);
  EXPECT_EQ(log_.Count("CancelOrder():|"), 1);
  EXPECT_EQ(log_.Count("ExecutorWriteRequest():|"), 1);
  EXPECT_EQ(log_.Count("ExecutorLogoff():|"), 1);
  EXPECT_EQ(log_.Count("PING"), 0);  // pings are not logged
  // The code-disabled right writes 'N' in column 100.
  OrderSettings::Instance().codDisabled = [] { return true; };
  // The message is the same one as before and only the setting has changed, so the right is looked
  // up when the record is written, not when the order is made.
  EXPECT_EQ(Write(plain)[100], 'N');
}

// The password has 16 columns from column 50. Each '@', '|' and '\' gets a backslash in front, and
// the escaped text is then cut to the columns.
TEST_F(ExecutorCodecTest, LogonEscapesThePasswordAndLogsOnlyAMaskedCopy) {
  std::vector<int64_t> armed;
  details_->armTimer = [&](int64_t d) { armed.push_back(d); };
  struct Case {
    std::string password, written;
    // Set where the escaped password is too long. Ten letters and four escaped signs make 18
    // characters, so the last pair is dropped and a warning is logged. The first password takes 11
    // and fits.
    bool warned;
  } cases[] = {{"p@ss|w\\d", "p\\@ss\\|w\\\\d", false}, {"abcdefghij@@@@", "abcdefghij\\@\\@\\@", true}};
  for (const auto& c : cases) {
    auto logon = MakeMessage<MsgReqLogon>("ACCT1");
    auto* m = Edit<MsgReqLogon>(logon);
    m->password = c.password;
    m->primaryAccount = "PRIME";
    m->deviceId = "DESK";
    m->linkId = 2;
    m->autoCancelAtLogoff = false;
    // Counts below are for one logon, so the lines of the previous round must go.
    log_.lines.clear();
    std::string out = Write(logon);
    ASSERT_EQ(out.size(), 151u);
    EXPECT_EQ(out.substr(0, 50), "0000000000" + std::string("0000000000") + "PRIME " + "DESK      " + S(5) + "C" + S(8));
    std::string pw = c.written.substr(0, 16);
    EXPECT_EQ(out.substr(50, 16), pw + S(16 - pw.size()));
    // The 8 columns from 116 are taken from the record itself, so this comparison fixes their
    // place and width but not their content.
    EXPECT_EQ(out.substr(66), S(6) + "LOGON     " + S(11) + "0    " + " N" + "NimBrel" + S(9) + out.substr(116, 8) +
                                  "ACCT1     " + S(9) + "2" + S(5) + "\r\n");
    std::string all = log_.All();
    EXPECT_EQ(all.find(c.password), std::string::npos);
    // The escaped form is searched for as well, since it differs from the password as typed and
    // would reveal it just the same.
    EXPECT_EQ(all.find(pw), std::string::npos);
    // The mask is 16 stars for the 11-character password as for the 16-character one, so the log
    // does not show the length either.
    EXPECT_EQ(log_.Count("ExecutorLogon(ACCT1):|" + out.substr(0, 50) + std::string(16, '*')), 1);
    EXPECT_EQ(log_.Count("WARNING|"), c.warned ? 1 : 0);
    EXPECT_TRUE(details_->IsTraceSuppressed(MessageOf(logon)));
  }
  // Writing a logon also leaves state in the details: the primary account for later pings, and the
  // letter N that stands for no automatic cancel at logoff.
  EXPECT_EQ(details_->pingAccount, "PRIME");
  EXPECT_EQ(details_->cancelAtLogoffLetter, 'N');
  EXPECT_EQ(armed.size(), 1u);  // armed once; the second logon found it armed
  EXPECT_EQ(armed[0], ServiceExecutorDetails::kKeepAlivePeriod);
}

// An order must never change on the wire: a number too long for its column is not cut,
// the record is not written at all.
TEST_F(ExecutorCodecTest, NumbersThatDoNotFitAreNeverCut) {
  // Each row makes one number too long for its column. Shares have 9 columns and get 10 digits,
  // the time in force has 5 and gets 6, the price has 20 and would need 21, and INT32_MIN takes 11
  // characters where ids have 10.
  struct Case {
    const char* field;
    // Some rows depend on derived text. With 200000 shares and 100 displayed, the remainder 199900
    // needs 6 digits in 5 columns. A type price of 12345.5001 would lose its final 1 in 9 columns,
    // and 12345678.25 would lose its decimals.
    std::function<void(MsgReqCreateOrder&)> set;
  } cases[] = {
      {"shares", [](MsgReqCreateOrder& m) { m.shares = 1234567890; }},
      {"referenceId", [](MsgReqCreateOrder& m) { m.referenceId = INT32_MIN; }},
      {"timeInForce", [](MsgReqCreateOrder& m) { m.timeInForce = 100000; }},
      {"price", [](MsgReqCreateOrder& m) { m.price = 1234567890.5; }},
      {"displayShares", [](MsgReqCreateOrder& m) { m.shares = 200000, m.displayShares = 100; }},
      {"linkId", [](MsgReqCreateOrder& m) { m.linkId = INT32_MIN; }},
      {"typePrice", [](MsgReqCreateOrder& m) { m.hasTypeBlock = true, m.typePrice = 12345.5001; }},
      {"typePrice2", [](MsgReqCreateOrder& m) { m.hasTypeBlock = true, m.typePrice2 = 12345678.25; }},
      {"typePrice", [](MsgReqCreateOrder& m) { m.hasTypeBlock = true, m.typePrice = 1234567890.0; }},
  };
  for (const auto& c : cases) {
    auto p = Order();
    c.set(*Edit<MsgReqCreateOrder>(p));
    // Starts as the opposite of the expected result, so the check below proves that Serialize
    // reported the refusal.
    bool ok = true;
    log_.lines.clear();
    EXPECT_EQ(Write(p, &ok), "") << c.field;
    EXPECT_FALSE(ok) << c.field;
    // The error names the order by its reference id, which is 0 in every row but one. The
    // referenceId row has INT32_MIN there, so the text with "order 0" must not appear for it.
    EXPECT_EQ(log_.Count(std::string("ERROR|CreateOrder(): order 0 not sent: its ") + c.field), c.field == std::string("referenceId") ? 0 : 1)
        << log_.All();
  }
  auto fits = Order();
  // The largest cases that still fit: nine digits fill the share columns, and 999999999 with its
  // point and ten decimals is exactly 20 characters.
  Edit<MsgReqCreateOrder>(fits)->shares = 123456789;
  Edit<MsgReqCreateOrder>(fits)->price = 999999999.0;
  bool ok = false;
  std::string out = Write(fits, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(out.substr(32, 9), "123456789");
  EXPECT_EQ(out.substr(42, 20), "999999999.0000000000");

  // Order-type prices longer than their 9 columns are written when the cut drops only zero
  // decimals: the value on the wire is the order's.
  struct Cut {
    // The value is laid out with 4 decimals and then shortened to 9 characters. 12345.5 becomes
    // 12345.5000 and loses one zero; 123456789 loses its zeros and the point. Shorter values such
    // as 99.25 are padded on the left.
    double value;
    const char* columns;
  } cuts[] = {{12345.5, "12345.500"}, {1234567.5, "1234567.5"}, {12345678.0, "12345678."},
              {123456789.0, "123456789"}, {-1234.5, "-1234.500"}, {99.25, "  99.2500"}};
  for (const auto& c : cuts) {
    // The two type prices stand at columns 139 and 149 and follow the same rule.
    for (bool second : {false, true}) {
      auto typed = Order();
      auto* m = Edit<MsgReqCreateOrder>(typed);
      m->hasTypeBlock = true;
      (second ? m->typePrice2 : m->typePrice) = c.value;
      out = Write(typed, &ok);
      EXPECT_TRUE(ok) << c.value;
      EXPECT_EQ(out.substr(second ? 149 : 139, 9), c.columns) << c.value;
    }
  }

  auto cancel = MakeMessage<MsgReqCancelOrder>("ACCT1");
  // A cancel keeps the same rule as an order: the 11 characters of this key do not fit 10 columns,
  // so nothing is written.
  Edit<MsgReqCancelOrder>(cancel)->orderKey = INT32_MIN;
  EXPECT_EQ(Write(cancel, &ok), "");
  EXPECT_FALSE(ok);
  EXPECT_EQ(log_.Count("ERROR|CancelOrder(): cancel of -2147483648 not sent: its orderKey"), 1);
}

TEST_F(ExecutorCodecTest, WhatIsWrittenReadsBack) {
  // The account is longer than its 6 columns on purpose. It comes back as LONGAC, and the key is
  // then made from that shortened text, not from the account the order was created with.
  auto p = Order("LONGACCOUNT");
  auto* m = Edit<MsgReqCreateOrder>(p);
  m->referenceId = 77;
  m->side = 'T';
  // The fifth decimal is lost in writing, so 12.3457 is the value to expect back.
  m->price = 12.34567;
  m->market = "NSDQ";
  m->contra = "ARCA";
  m->typeLetters = "[X]";
  m->isMarket = false;
  m->timeInForce = 30;
  m->displayShares = 40;
  m->routeFlag = 'Q';
  // Too wide for its 9 columns, yet the record is still written. Quotes are not held to the rule
  // that refuses an order's own numbers.
  m->bid = 12345.67891;
  m->ask = 12.3;
  m->marginGroup = "MG";
  m->hasTypeBlock = true;
  m->typePrice = 12.25;
  m->typeCode = 'X';
  m->typePrice2 = 12.5;
  m->hasShortComment = true;
  m->shortAffirmation = 'Y';
  m->shortComment = "borrowed";
  m->routeFlags[0] = 'P';
  m->routeFlags[1] = 'Z';
  m->hasDiscretion = true;
  m->discretion = 1.25;
  m->linkId = 12;
  m->linkAccount = "LINK";
  m->symbol = "!IBM/250620P95";
  m->optionRoot = "IBM";
  m->putCall = 'P';
  m->isCloseOption = 1;
  m->strike = 95;
  // The record holds only the date of the expiration. Midnight in New York, converted to UTC, is
  // the instant that the date alone can give back, so any other time of day would fail the
  // comparison below.
  m->expiration = ConvertTime(DaysFromCivil(2025, 6, 20) * kTicksPerDay, MarketTimeZone(), UtcTimeZone());
  std::string out = Write(p);
  out.resize(out.size() - 2);
  auto back = Read(out);
  ASSERT_TRUE(back);
  auto* r = static_cast<const MsgReqCreateOrder*>(MessageOf(back));
  EXPECT_EQ(r->key, AccountKey("LONGAC"));
  EXPECT_EQ(r->account, "LONGAC");
  // The order pointer and the creation time have no columns in the record, so a message that was
  // read has neither.
  EXPECT_FALSE(r->order);
  EXPECT_EQ(r->createdAt, 0);
  EXPECT_EQ(r->referenceId, 77);
  EXPECT_EQ(r->symbol, m->symbol);
  EXPECT_EQ(r->shares, 100);
  EXPECT_EQ(r->side, 'T');
  EXPECT_DOUBLE_EQ(r->price, 12.3457);
  EXPECT_EQ(r->market, "NSDQ");
  EXPECT_EQ(r->contra, "ARCA");
  EXPECT_EQ(r->typeLetters, "[X]");
  EXPECT_FALSE(r->isMarket);
  EXPECT_EQ(r->timeInForce, 30);
  EXPECT_EQ(r->displayFlag, 'Y');
  EXPECT_EQ(r->displayShares, 40);
  EXPECT_EQ(r->routeFlag, 'Q');
  EXPECT_DOUBLE_EQ(r->bid, 1234.6789);  // 4 integer digits kept: information only
  EXPECT_DOUBLE_EQ(r->ask, 12.3);
  EXPECT_EQ(r->marginGroup, "MG");
  EXPECT_TRUE(r->hasTypeBlock);
  EXPECT_DOUBLE_EQ(r->typePrice, 12.25);
  EXPECT_EQ(r->typeCode, 'X');
  EXPECT_DOUBLE_EQ(r->typePrice2, 12.5);
  EXPECT_TRUE(r->hasShortComment);
  EXPECT_EQ(r->shortComment, "borrowed");
  // The affirmation letter is not restored, although it was written as Y. Code that needs it
  // cannot rely on a record that was read.
  EXPECT_EQ(r->shortAffirmation, ' ');
  EXPECT_EQ(std::string(r->routeFlags, 4), "PZ  ");
  EXPECT_TRUE(r->hasDiscretion);
  EXPECT_DOUBLE_EQ(r->discretion, 1.25);
  EXPECT_EQ(r->linkId, 12);
  EXPECT_EQ(r->linkAccount, "LINK");
  EXPECT_EQ(r->optionRoot, "IBM");
  EXPECT_EQ(r->putCall, 'P');
  EXPECT_EQ(r->isCloseOption, 1);
  EXPECT_DOUBLE_EQ(r->strike, 95);
  EXPECT_EQ(r->expiration, m->expiration);
  EXPECT_EQ(r->priceMultiplier, 10000);

  // 158 columns: the type block and no blocks; 157: neither.
  std::string base = out.substr(0, 158);
  // The second type price ends at column 157, so 158 is the shortest length that holds the whole
  // type block. The link id is 0 because the U block has been cut off.
  auto at158 = Read(base);
  EXPECT_TRUE(static_cast<const MsgReqCreateOrder*>(MessageOf(at158))->hasTypeBlock);
  EXPECT_EQ(static_cast<const MsgReqCreateOrder*>(MessageOf(at158))->linkId, 0);
  auto at157 = Read(base.substr(0, 157));
  EXPECT_FALSE(static_cast<const MsgReqCreateOrder*>(MessageOf(at157))->hasTypeBlock);
  // displayShares 0 reads back as the whole quantity.
  std::string whole = Write(Order());
  auto w = Read(whole.substr(0, whole.size() - 2));
  // The columns say 00000 shares are held back, and 100 - 0 gives 100. After reading, an order
  // that left the field at 0 looks the same as one that displays everything.
  EXPECT_EQ(static_cast<const MsgReqCreateOrder*>(MessageOf(w))->displayShares, 100);
}

// A record read back (its affirmation letter left blank, as reading does) and written again
// keeps its comment and the blocks behind it: the comment block's tag is still one the reader
// places.
TEST_F(ExecutorCodecTest, ARecordWithACommentReadAndWrittenAgainKeepsItsBlocks) {
  auto p = Order("ACCT1");
  auto* m = Edit<MsgReqCreateOrder>(p);
  m->side = 'T';
  m->hasShortComment = true;
  m->shortAffirmation = 'Y';
  m->shortComment = "located";
  m->linkId = 12;
  m->linkAccount = "LINK";
  std::string once = Write(p);
  // WriteCreateOrder gives the bare record, while Write goes through Serialize, which adds the
  // line end. Without this cut the final comparison could not match.
  once.resize(once.size() - 2);
  // Plain message objects are used here with the wire functions directly, so neither the message
  // memory nor the log takes part.
  MsgReqCreateOrder read("ACCT1"), back("ACCT1");
  nborders::ExecutorWire::ReadCreateOrder(once, read);
  std::string twice;
  ASSERT_TRUE(nborders::ExecutorWire::WriteCreateOrder(read, false, twice));
  nborders::ExecutorWire::ReadCreateOrder(twice, back);
  const MsgReqCreateOrder* r = &back;
  EXPECT_TRUE(r->hasShortComment);
  EXPECT_EQ(r->shortComment, "located");
  EXPECT_EQ(r->linkId, 12);
  EXPECT_EQ(r->linkAccount, "LINK");
  // The second writing starts from a blank affirmation and still gives the same text, so the
  // comment block gets its Y tag again. With a blank tag the reader could not find the link block
  // behind it.
  EXPECT_EQ(twice, once);
}

TEST_F(ExecutorCodecTest, EveryReplyWordGivesItsMessage) {
  const std::string a = "ACCT1";
  auto sentLong = Line(112, {{0, "      1001"}, {10, "        55"}, {20, a}, {26, "IBM"}, {72, "SENT"},
                             {82, "      200"}, {91, "S"}, {92, "       12.5000000000"}});
  // The long form needs 112 columns: shares at 82, side at 91, and a price of 20 columns that
  // starts at 92 and ends exactly at the line's end.
  auto r = Read(sentLong);
  ASSERT_TRUE(r);
  auto* sent = static_cast<const MsgRspOrderReceived*>(MessageOf(r));
  EXPECT_EQ(sent->key, AccountKey(a));
  EXPECT_EQ(sent->orderKey, 1001);
  EXPECT_EQ(sent->referenceId, 55);
  EXPECT_EQ(sent->Symbol(), "IBM");
  EXPECT_EQ(sent->shares, 200);
  EXPECT_EQ(sent->side, 'S');
  EXPECT_DOUBLE_EQ(sent->price, 12.5);
  EXPECT_FALSE(sent->isMarket);
  // The line has no time of its own. The entry time is the moment of the service's last activity.
  EXPECT_EQ(sent->enterTime, service_->LastActivity().load());

  // A line under 112 columns gives no shares, side or price, whatever the skeleton's columns
  // hold and in either mode; with a symbol it is a market order.
  struct Short {
    // The rows cross both link modes with the shortest line, 82 columns, and the longest one still
    // too short, 111. Rows without a symbol must not be taken for market orders.
    bool multiLink;
    size_t length;
    std::string symbol;
    bool market;
  } shorts[] = {{false, 82, "IBM", true}, {true, 82, "IBM", true}, {false, 111, "IBM", true},
                {true, 111, "IBM", true},  {false, 82, "", false},   {true, 111, "", false}};
  for (const auto& c : shorts) {
    details_->multiLink = c.multiLink;
    // Shares, side and price are filled with striking values at 32, 41 and 42, where other records
    // keep them. If one of them were read here, the checks below would show it.
    r = Read(Line(c.length, {{0, "1002"}, {20, a}, {26, c.symbol}, {32, "300000000"}, {41, "B"},
                             {42, "99999999999999999999"}, {72, "SENT"}}));
    ASSERT_TRUE(r);
    sent = static_cast<const MsgRspOrderReceived*>(MessageOf(r));
    SCOPED_TRACE(std::to_string(c.length) + (c.multiLink ? " multi" : " single") + " '" + c.symbol + "'");
    EXPECT_EQ(sent->shares, 0);
    // Compared with a fresh message, so the check means "left untouched" whatever the default side
    // is.
    EXPECT_EQ(sent->side, MsgRspOrderReceived().side);
    EXPECT_EQ(sent->price, 0.0);
    EXPECT_EQ(sent->isMarket, c.market);
  }
  // The replies that follow are checked as single-link ones, with link numbers expected to be 0.
  details_->multiLink = false;

  // EXECUTED: 100 columns are enough, 99 are not; the long forms add id and symbol.
  auto exec = Line(148, {{0, "7"}, {10, "3"}, {20, a}, {26, "!IBM"}, {32, "       50"}, {41, "B"},
                         {42, "        1.2500000000"}, {62, "  NS"}, {66, "CONTRA"}, {72, "EXECUTED"}, {82, "    2"},
                         {91, "A"}, {100, "C"}, {101, "  EX-42 "}, {113, "!IBM/250620P95"}});
  // The line carries two symbols: !IBM in the 6 short columns and the full option symbol at 113.
  // The full one wins when the line is long enough to hold it.
  r = Read(exec);
  ASSERT_TRUE(r);
  auto* e = static_cast<const MsgRspOrderExecuted*>(MessageOf(r));
  EXPECT_EQ(e->orderKey, 7);
  EXPECT_EQ(e->linkNumber, 0);  // single link: not read
  EXPECT_EQ(e->shares, 50);
  EXPECT_DOUBLE_EQ(e->price, 1.25);
  EXPECT_EQ(e->market, "NS");
  EXPECT_EQ(e->contra, "CONTRA");
  EXPECT_EQ(e->legNumber, 2);
  EXPECT_EQ(e->liquidity, 'A');
  EXPECT_EQ(e->openClose, 'C');
  EXPECT_EQ(e->executionId, "EX-42");
  EXPECT_EQ(e->Symbol(), "!IBM/250620P95");
  EXPECT_EQ(e->origin, 'E');
  EXPECT_TRUE(Read(exec.substr(0, 100)));
  // At 100 columns the long symbol is gone and the short columns are used instead. The message
  // that was read lives until the end of this statement, long enough for the comparison.
  EXPECT_EQ(static_cast<const MsgRspOrderExecuted*>(MessageOf(Read(exec.substr(0, 100))))->Symbol(), "!IBM");
  log_.lines.clear();
  EXPECT_FALSE(Read(exec.substr(0, 99)));
  EXPECT_EQ(log_.Count("less than expected 100 chars:|"), 1);
  EXPECT_EQ(log_.Count("Received(Executor ):|"), 1);  // logged again as received

  // Full and partial cancels give the same message type, so code behind the reader cannot tell the
  // two words apart.
  for (const char* word : {"CANCELED", "PARTIALCXL"}) {
    r = Read(Line(82, {{0, "9"}, {20, a}, {26, "IBM"}, {51, "4"}, {72, word}}));
    ASSERT_TRUE(r) << word;
    EXPECT_EQ(MessageOf(r)->type, kCancel);
    EXPECT_EQ(static_cast<const MsgRspCancel*>(MessageOf(r))->orderKey, 9);
    EXPECT_EQ(static_cast<const MsgRspCancel*>(MessageOf(r))->linkNumber, 0);
  }
  // The order key is 0 here, which leaves the reference id to tell which order was rejected. The
  // reason has the 32 columns from 100 and its source follows at 132, both without the surrounding
  // blanks.
  r = Read(Line(164, {{0, "0"}, {10, "  56"}, {20, a}, {26, "IBM"}, {32, "10"}, {72, "REJECTED"},
                      {100, "  short not permissioned "}, {132, "nimbrel-sim"}}));
  auto* rej = static_cast<const MsgRspRejection*>(MessageOf(r));
  EXPECT_EQ(rej->referenceId, 56);
  EXPECT_EQ(rej->reason, "short not permissioned");
  EXPECT_EQ(rej->reasonSource, "nimbrel-sim");
  // A line that ends before the reason is still a rejection, only with an empty reason.
  r = Read(Line(100, {{20, a}, {72, "REJECTED"}}));
  EXPECT_EQ(static_cast<const MsgRspRejection*>(MessageOf(r))->reason, "");
  r = Read(Line(132, {{0, "11"}, {20, a}, {72, "CXLREJECT"}, {100, "order not open"}}));
  EXPECT_EQ(static_cast<const MsgRspCancelRejection*>(MessageOf(r))->reason, "order not open");
  r = Read(Line(82, {{0, "12"}, {20, a}, {26, "IBM"}, {32, "25"}, {72, "KILLED"}}));
  EXPECT_EQ(static_cast<const MsgRspKill*>(MessageOf(r))->shares, 25);
  r = Read(Line(82, {{0, "13"}, {20, a}, {26, "IBM"}, {72, "PENDING"}}));
  EXPECT_EQ(static_cast<const MsgRspOrderPending*>(MessageOf(r))->Symbol(), "IBM");
  // The write-link replies have the account at column 10 and the primary account at 20, where
  // order replies have their account. The key must come from column 10.
  r = Read(Line(82, {{10, a}, {20, "PRIME"}, {30, "5"}, {72, "OTJ"}}));
  EXPECT_EQ(static_cast<const MsgRspWriteRequestReject*>(MessageOf(r))->reason, "");
  EXPECT_EQ(MessageOf(r)->key, AccountKey(a));
  r = Read(Line(82, {{10, a}, {20, "PRIME"}, {30, "5"}, {40, "6"}, {72, "OTG"}}));
  EXPECT_EQ(static_cast<const MsgRspWriteRequestChange*>(MessageOf(r))->linkId, 5);
  EXPECT_EQ(static_cast<const MsgRspWriteRequestChange*>(MessageOf(r))->number2, 6);
  // In logon replies the link's account stands at 40, behind the primary account and the device.
  r = Read(Line(112, {{20, "PRIME"}, {30, "DESK"}, {40, a}, {50, "3"}, {72, "LOGON-"}, {82, "bad password "}}));
  ASSERT_TRUE(r) << log_.All();
  EXPECT_EQ(static_cast<const MsgRspLogonDenied*>(MessageOf(r))->reason, "bad password");
  // CANCEL is a request word, so reading it gives the request type and not a reply.
  r = Read(Line(82, {{0, "1"}, {20, a}, {72, "CANCEL"}, {42, "4"}, {52, "OTHER"}, {58, "99"}}));
  EXPECT_EQ(static_cast<const MsgReqCancelOrder*>(MessageOf(r))->auxNumber, 99);
  EXPECT_EQ(static_cast<const MsgReqCancelOrder*>(MessageOf(r))->linkAccount, "OTHER");

  // Reports of our own layout.
  r = Read(Line(204, {{20, a}, {26, "IBM"}, {32, "-300"}, {42, "25.5"}, {72, "OVNPOS"}, {82, "20"}, {102, "21"},
                      {122, "50"}, {131, "150"}, {140, "IBM.LONG"}}));
  auto* ovn = static_cast<const MsgRspOvernightPosition*>(MessageOf(r));
  EXPECT_EQ(ovn->type, kOvernightPosition);
  // The sign is kept, so a short position comes in as a negative share count.
  EXPECT_EQ(ovn->shares, -300);
  EXPECT_DOUBLE_EQ(ovn->costPrice, 20);
  EXPECT_DOUBLE_EQ(ovn->marginShort, 150);
  EXPECT_EQ(ovn->symbol, "IBM.LONG");
  r = Read(Line(163, {{20, a}, {72, "BPOWER"}, {82, "1000.5"}, {142, "Y"}, {143, "123456789012"}}));
  EXPECT_DOUBLE_EQ(static_cast<const MsgRspBuyingPower*>(MessageOf(r))->amount1, 1000.5);
  // This value is beyond 32 bits, so it would be damaged by a narrower field or conversion on the
  // way.
  EXPECT_EQ(static_cast<const MsgRspBuyingPower*>(MessageOf(r))->value, 123456789012);
  EXPECT_EQ(MessageOf(Read(Line(97, {{20, a}, {32, "      100"}, {72, "MAXSHARES"}})))->type, kMaxOrderShares);
  EXPECT_EQ(MessageOf(Read(Line(134, {{20, a}, {26, "IBM"}, {72, "POSITION"}, {82, "17000000000000000"}})))->type,
            kPosition);
  EXPECT_EQ(MessageOf(Read(Line(146, {{20, a}, {72, "OVNPL"}})))->type, kOvernightPL);
  EXPECT_EQ(MessageOf(Read(Line(204, {{20, a}, {72, "OVNEST"}})))->type, kEstPrevOvernightExec);

  log_.lines.clear();
  EXPECT_FALSE(Read(Line(82, {{72, "BOGUS"}})));
  EXPECT_EQ(log_.Count("Unknown status in executor message:|BOGUS"), 1);
  // The status word takes columns 72 to 81, so a line must have 82 columns before its word can be
  // read at all. The length is refused even though SENT itself is complete.
  EXPECT_FALSE(Read(Line(81, {{72, "SENT"}})));
  EXPECT_EQ(log_.Count("less than expected 82 chars:|"), 1);
  // A logout gives no message. Its only result is the remote logoff flag in the details.
  EXPECT_FALSE(Read(Line(82, {{72, "LOGOUT"}})));
  EXPECT_TRUE(details_->IsRemotelyLoggedOff());
}

TEST_F(ExecutorCodecTest, LogonAcceptedAndMultiLinkColumns) {
  struct Case {
    std::string line;
    // -1 means that the reply gave no value. A line of 113 columns with blanks at 100 gives -1
    // too, so length alone does not make it 0.
    int32_t logonValue;
    std::string linkAccount;
    int32_t writeLinkId;
  } cases[] = {
      {Line(112, {{20, "PRIME"}, {40, "ACCT1"}, {72, "LOGON+"}, {90, "4"}}), -1, "ACCT1", 4},
      {Line(113, {{20, "PRIME"}, {40, "ACCT1"}, {72, "LOGON+"}}), -1, "ACCT1", 0},
      {Line(113, {{20, "PRIME"}, {40, "ACCT1"}, {72, "LOGON+"}, {100, "  42"}}), 42, "ACCT1", 0},
      {Line(90, {{20, "PRIME"}, {72, "LOGON+"}}), -1, "PRIME", 0},  // blank link account, no write link
  };
  // Set beforehand so that the first accepted logon has something to clear.
  details_->SetIsRemotelyLoggedOffDrv(true);
  for (const auto& c : cases) {
    auto r = Read(c.line);
    ASSERT_TRUE(r);
    auto* m = static_cast<const MsgRspLogonAccepted*>(MessageOf(r));
    EXPECT_EQ(m->logonValue, c.logonValue) << c.line.size();
    EXPECT_EQ(m->linkAccount, c.linkAccount);
    // The message is filed under the link's account, and under the primary account only when the
    // link's columns are blank, as in the last row.
    EXPECT_EQ(m->key, AccountKey(c.linkAccount));
    EXPECT_EQ(m->writeLinkId, c.writeLinkId);
    EXPECT_EQ(m->service, service_.get());
    // The log label is the account of the link that logged on (the primary one when the reply
    // names none).
    EXPECT_EQ(details_->accountText, c.linkAccount);
    EXPECT_FALSE(details_->IsRemotelyLoggedOff());
  }
  // The link and sequence columns are read in multi-link mode only.
  auto sent = Line(82, {{0, "5"}, {20, "ACCT1"}, {26, "IBM"}, {34, "        3"}, {44, "        17"}, {72, "SENT"}});
  for (bool multi : {false, true}) {
    details_->multiLink = multi;
    auto* m = static_cast<const MsgRspOrderReceived*>(MessageOf(Read(sent)));
    EXPECT_EQ(m->linkId, multi ? 3 : 0);
    EXPECT_EQ(m->sequenceNo, multi ? 17 : 0);
    EXPECT_EQ(m->shares, 0);  // multi-link: the skeleton's columns are the link's
  }
}

TEST_F(ExecutorCodecTest, TheTestSettingsChooseTheInProcessStream) {
  for (auto [test, manual, kind] : {std::tuple{false, false, 0}, {true, false, 0}, {false, true, 0}, {true, true, 3}}) {
    // The lambda stays in the settings after this round, so it takes its own copy of the value.
    // The named copy is also needed because C++17 does not let a lambda capture a structured
    // binding by name.
    OrderSettings::Instance().testMode = [test = test] { return test; };
    OrderSettings::Instance().manualExecutor = [manual = manual] { return manual; };
    EXPECT_EQ(details_->GetDriverKind(), kind) << test << manual;
  }
}

TEST_F(ExecutorCodecTest, PingQuestionIsAnsweredAndNotLogged) {
  std::vector<int64_t> armed;
  details_->armTimer = [&](int64_t d) { armed.push_back(d); };
  // A question from the other side has its stamp in the first 10 columns and its sequence in the
  // next 10, the same order as in the pings sent.
  auto r = Read(Line(82, {{0, "        11"}, {10, "        12"}, {41, "Q"}, {72, "PING"}}));
  ASSERT_TRUE(r);
  auto* p = static_cast<const MsgRspPing*>(MessageOf(r));
  EXPECT_EQ(p->stamp, 11u);
  EXPECT_EQ(p->sequence, 12u);
  EXPECT_EQ(p->kind, 'Q');
  // Reading a question arms the keep-alive just as writing one does. The second question below
  // finds it armed and adds nothing.
  EXPECT_EQ(armed.size(), 1u);
  Read(Line(82, {{41, "Q"}, {72, "PING"}}));
  EXPECT_EQ(armed.size(), 1u);  // one keep-alive at a time
  EXPECT_EQ(log_.Count("PING"), 0);
}

// Two threads sending a ping question at the same moment, round after round: each round
// arms exactly one keep-alive, whichever thread gets there first.
TEST_F(ExecutorCodecTest, PingsSentFromTwoThreadsAtOnceArmOneKeepAlive) {
  // Atomic because the timer function runs on whichever sender thread does the arming, while the
  // main thread reads the count.
  std::atomic<int> armed{0};
  details_->armTimer = [&](int64_t) { armed.fetch_add(1); };
  auto ping = MakeMessage<MsgReqPing>();
  Edit<MsgReqPing>(ping)->kind = 'Q';
  constexpr int kRounds = 20000;
  // The two counters form the gate of each round: senders wait for round to reach their number,
  // and the main thread waits until done shows that both have finished.
  std::atomic<int> round{0}, done{0};
  auto sender = [&] {
    std::string out;
    for (int r = 1; r <= kRounds; ++r) {
      while (round.load() < r) std::this_thread::yield();
      // Each thread writes into its own text. The ping message is shared, but it is only read once
      // the threads have started.
      out.clear();
      details_->Serialize(MessageOf(ping), out);
      // Raised after Serialize has returned, so a full count means that no arming of this round is
      // still under way.
      done.fetch_add(1);
    }
  };
  std::thread a(sender), b(sender);
  int doubled = 0;
  for (int r = 1; r <= kRounds; ++r) {
    round.store(r);
    while (done.load() < 2 * r) std::this_thread::yield();
    // Reads the count and clears it for the next round in one step. Both senders are waiting at
    // this point. A round with no arming at all is counted as wrong too, not only one with two.
    if (armed.exchange(0) != 1) ++doubled;
    // Must come after the count and before the next round opens. Otherwise the keep-alive would
    // still be armed, and the next round would arm none.
    details_->OnKeepAlive();  // not connected: only the arming is undone
  }
  a.join();
  b.join();
  EXPECT_EQ(doubled, 0) << "rounds that armed other than one keep-alive";
}

TEST_F(ExecutorCodecTest, LinesEndAtTheFirstCarriageReturn) {
  struct Case {
    std::string data;
    std::vector<std::string> lines;
    std::string rest;
  } cases[] = {
      {"A\r\nB\r\n", {"A", "B"}, ""},
      {"A\r\n\r\n\nB\r", {"A", "B"}, ""},
      {"A\nB\r\nC\r\n", {"A\nB", "C"}, ""},  // an LF ends a line only where no CR is at hand
      {"A\nB\n", {"A", "B"}, ""},
      {"A\r\nBC", {"A"}, "BC"},
      {"\nA\nB\r\n", {"", "A\nB"}, ""},  // the rest of a line end split across reads
      {"", {}, ""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> got;
    const char* p = c.data.data();
    const char* end = p + c.data.size();
    while (p < end) {
      auto s = details_->FindDelimiter(p, end);
      // Equal pointers mean that no line end was found. What remains is the start of a line whose
      // rest has yet to arrive, so it stays where it is.
      if (s.delimiter == s.next) break;
      got.emplace_back(p, s.delimiter);
      // The next line starts behind the whole run of line-end characters. In the second case all
      // five characters after A are skipped, and no empty lines come out between A and B.
      p = s.next;
    }
    EXPECT_EQ(got, c.lines) << c.data;
    EXPECT_EQ(std::string(p, end), c.rest) << c.data;
  }
}

TEST_F(ExecutorCodecTest, RefusingMessageMemoryGivesNoMessageButTheLineIsLogged) {
  auto group = MemGroup::Create("executor-refusing");
  ASSERT_TRUE(group);
  group->Close();
  // From here on the details take message memory from the closed group, so every reading below has
  // its line but cannot build its message.
  details_->SetMessageGroup(group);
  for (const auto& line : {Line(112, {{20, "ACCT1"}, {26, "IBM"}, {72, "SENT"}}),
                           Line(100, {{20, "ACCT1"}, {32, "1"}, {41, "B"}, {42, "1"}, {72, "EXECUTED"}}),
                           Line(82, {{41, "Q"}, {72, "PING"}}),
                           Line(207, {{0, "R"}, {20, "ACCT1"}})}) {
    EXPECT_FALSE(Read(line)) << line;
  }
  // Four lines were read and three are logged, because the ping stays out of the log here too.
  EXPECT_EQ(log_.Count("Received(Executor ):|"), 3);
}

TEST_F(ExecutorCodecTest, OrderDump) {
  auto p = MakeMessage<MsgRspOrderReceived>();
  auto* m = Edit<MsgRspOrderReceived>(p);
  m->orderKey = 5;
  m->orderKey2 = 6;
  m->referenceId = 7;
  m->linkId = 1;
  m->sequenceNo = 9;
  m->enterTime = 17'044'650'001'250'000;  // 2024/01/05 09:30:00.125 in New York
  m->text = "IBM";
  // The active shares are what the other counts leave over: 100 - 10 - 20 - 5 - 1 gives the 64 in
  // the expected text.
  m->shares = 100;
  m->price = 12.5;
  m->executedShares = 10;
  m->canceledShares = 20;
  m->killedShares = 5;
  m->rejectedShares = 1;
  m->market = "ARCA";
  m->contra = "NSDQ";
  // The text is compared whole, including details such as the missing colon after PRICE and the
  // symbol without a label. An unset side leaves its place empty, and an unset cancel time leaves
  // out its label as well.
  EXPECT_EQ(m->Dump(),
            "KEY:5/6 REFERENCEID:7 LINKID:1 SEQUENCENO:9 ENTERTIME:2024/01/05 09:30:00.125   IBM SHARES:100 "
            "PRICE12.5000000000 EXECUTEDSHARES:10 ACTIVESHARES:64 SIDE: MARKET:ARCA CONTRA:NSDQ NOT historical "
            "CANCELEDSHARES:20 REJECTEDSHARES:1 KILLEDSHARES:5");
  m->side = 'B';
  m->cancelTime = m->enterTime;
  std::string dump = m->Dump();
  EXPECT_NE(dump.find(" SIDE:B MARKET:"), std::string::npos);
  // The cancel time is added at the very end. The 49 characters are 14 for the killed shares, 12
  // for the label with its blank and 23 for the time.
  EXPECT_EQ(dump.substr(dump.size() - 49), "KILLEDSHARES:5 CANCELTIME:2024/01/05 09:30:00.125");
}

}  // namespace
