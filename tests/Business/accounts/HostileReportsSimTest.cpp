// Executor reports no account may book, written by the simulated executor over loopback:
// absurd figures and repeated sequences are refused with a log line, the account stays as
// it was, and the reports after them are read and booked.
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "Business/accounts/OpenOrdersKeeper.h"
#include "Business/accounts/Position.h"
#include "Business/accounts/SymDataRequest.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/orders/ExecutorWire.h"
#include "Business/orders/SymData.h"
#include "OrderRoadSupport.h"
#include "config/QVConfig.h"
#include "tests/support/Files.h"
#include "tests/support/FakeConfigHosts.h"

using nbrt::Observer;
using nbrt::attachment;

using nbaccounts::Account;
using nbaccounts::OpenOrdersKeeper;
using nbaccounts::SymDataQuotes;
using nborders::ServiceExecutorDetails;
using nborders::SymData;
namespace ExecutorWire = nborders::ExecutorWire;

using nbconfig::QVConfig;
namespace QuoteMessages = nbquotes::QuoteMessages;
namespace {

using namespace accttest;
namespace W = ExecutorWire;

// Symbol data for the reports' symbol: every inside quote asked for is answered when the
// test says so.
class HostQuotes : public SymDataQuotes {
 public:
  attachment Level1StaticSubscription(const std::string&, const Observer* o) override {
    asked.push_back(const_cast<Observer*>(o));
    return {};
  }
  attachment IndexStaticSubscription(const std::string&, const Observer*) override { return {}; }
  attachment OptionInfoSubscription(const std::string&, const Observer*) override { return {}; }
  void Answer() {
    QuoteMessages::MsgRspL1 l1;
    l1.bid = l1.prevClose = 9.99;
    l1.ask = 10.01;
    auto waiting = std::move(asked);
    asked.clear();
    for (Observer* o : waiting) o->HandleMessage(&l1);
  }
  std::vector<Observer*> asked;
};

class HostileReportsSimTest : public OrderRoadFixture {
 protected:
  void SetUp() override {
    OrderRoadFixture::SetUp();
    quotes = std::make_shared<HostQuotes>();
    SymDataQuotes::Set(quotes);
    ServiceExecutorDetails::SetLogSink([this](const std::string& c, const std::string& t, bool) {
      std::lock_guard<std::mutex> lock(wireMutex);
      wire.push_back(c + "|" + t);
    });
    SymData::Make("HOST", {}, nullptr, {}, 10, 10, 100, {});
  }
  void TearDown() override {
    ServiceExecutorDetails::SetLogSink(nullptr);
    OrderRoadFixture::TearDown();
    SymDataQuotes::Set(nullptr);
  }
  // Pumps, answering the quotes the reports wait for, until the account holds n executions.
  bool BookedExecutions(Account& a, size_t n) {
    return PumpUntil([&] {
      quotes->Answer();
      return a.executions.size() == n;
    });
  }
  int WireLines(const std::string& part) {
    std::lock_guard<std::mutex> lock(wireMutex);
    int n = 0;
    for (auto& l : wire) n += l.find(part) != std::string::npos;
    return n;
  }
  // An execution no order of this account placed, in the short form (no execution id).
  static std::string Executed(int32_t sequence, const std::string& shares, char side, const std::string& price) {
    std::string r(100, ' ');
    W::PutNumber(r, 0, 10, 0);
    W::PutNumber(r, 10, 10, sequence);
    W::PutText(r, 20, 6, "ACCT1");
    W::PutText(r, 26, 6, "HOST");
    W::PutTextRight(r, 32, 9, shares);
    r[41] = side;
    W::PutTextRight(r, 42, 20, price);
    W::PutText(r, 66, 6, "NONE");
    W::PutText(r, 72, 10, "EXECUTED");
    return r + "\r\n";
  }
  // Another device's acknowledgement in the long form: shares, side and price at [82..111].
  static std::string Sent(int32_t key, int32_t sequence, const std::string& shares, char side,
                          const std::string& price) {
    std::string r(112, ' ');
    W::PutNumber(r, 0, 10, key);
    W::PutNumber(r, 10, 10, key);
    W::PutText(r, 20, 6, "ACCT1");
    W::PutText(r, 26, 6, "HOST");
    W::PutNumber(r, 34, 10, 9);
    W::PutNumber(r, 44, 10, sequence);
    W::PutText(r, 62, 4, "NSDQ");
    W::PutText(r, 72, 10, "SENT");
    W::PutTextRight(r, 82, 9, shares);
    r[91] = side;
    W::PutTextRight(r, 92, 20, price);
    return r + "\r\n";
  }
  static std::string BuyingPower(const std::string& first, const std::string& second, const std::string& third) {
    std::string r(163, ' ');
    W::PutText(r, 20, 6, "ACCT1");
    W::PutText(r, 72, 10, "BPOWER");
    W::PutTextRight(r, 82, 20, first);
    W::PutTextRight(r, 102, 20, second);
    W::PutTextRight(r, 122, 20, third);
    r[142] = 'N';
    return r + "\r\n";
  }
  // A start-of-day report of the account: "POSITION" or "OVNPOS" (shares, price, cost).
  static std::string PositionReport(const char* word, const std::string& shares, const std::string& price,
                                    const std::string& cost = "") {
    std::string r(204, ' ');
    W::PutText(r, 20, 6, "ACCT1");
    W::PutText(r, 26, 6, "HOST");
    W::PutTextRight(r, 32, 9, shares);
    W::PutTextRight(r, 42, 20, price);
    W::PutText(r, 72, 10, word);
    W::PutTextRight(r, 82, 20, cost);
    return r + "\r\n";
  }
  // The account on a link that reads the reply sequence (multi-link mode).
  Account& ReadyWithSequence() {
    Account& a = Ready();
    services_.back()->Details().multiLink = true;
    return a;
  }
  std::shared_ptr<HostQuotes> quotes;
  std::mutex wireMutex;
  std::vector<std::string> wire;
};

TEST_F(HostileReportsSimTest, AbsurdReportsAreRefusedAndTheAccountIsUnchanged) {
  Account& a = ReadyWithSequence();
  const double bpBefore = a.baseBP[0];
  struct Case {
    const char* name;
    std::string line;
  } cases[] = {
      {"negative shares", Executed(1001, "-100", 'B', "10.00")},
      {"zero shares", Executed(1002, "0", 'B', "10.00")},
      {"blank shares", Executed(1003, "", 'B', "10.00")},
      {"signed shares", Executed(1004, "+100", 'B', "10.00")},
      {"unknown side", Executed(1005, "100", 'Q', "10.00")},
      {"negative price", Executed(1006, "100", 'B', "-10.00")},
      {"zero price", Executed(1007, "100", 'B', "0.0000")},
      {"blank price", Executed(1008, "100", 'B', "")},
      {"twenty-digit price", Executed(1009, "100", 'B', "99999999999999999999")},
      {"price past the field", Executed(1010, "100", 'B', "1000000000000000.000")},
      {"junk in the price", Executed(1011, "100", 'B', "10.0x")},
      {"blank buying power", BuyingPower("", "", "")},
      {"junk buying power", BuyingPower("12a", "1", "1")},
  };
  for (const auto& c : cases) sim_.SendRaw(c.line);
  // A sound report after them is read and booked: everything before it has been handled.
  sim_.SendRaw(Executed(1100, "100", 'S', "10.25"));
  ASSERT_TRUE(BookedExecutions(a, 1)) << Lines();
  PumpPending();
  EXPECT_EQ(WireLines("execution report refused"), 11);
  EXPECT_EQ(WireLines("buying-power report refused"), 2);
  auto position = a.FindPosition("HOST");
  ASSERT_TRUE(position);
  EXPECT_EQ(position->shares, -100);
  EXPECT_EQ(position->tradedShares, 100);
  EXPECT_DOUBLE_EQ(a.executions[0]->GetPrice(), 10.25);
  EXPECT_EQ(a.baseBP[0], bpBefore);
}

// Acknowledgements whose shares, side or price no order has are refused with a log line, as
// execution reports are: no order is made of them, and a sound one after them is taken. A
// blank field of the long record, or a long record cut short, is refused alike.
TEST_F(HostileReportsSimTest, AbsurdAcknowledgementsMakeNoOrder) {
  Account& a = ReadyWithSequence();
  struct Case {
    const char* name;
    std::string line;
  } cases[] = {
      {"unknown side", Sent(5001, 101, "100", 'Q', "10.00")},
      {"zero shares", Sent(5002, 102, "0", 'B', "10.00")},
      {"negative shares", Sent(5003, 103, "-100", 'B', "10.00")},
      {"junk shares", Sent(5004, 104, "1x0", 'B', "10.00")},
      {"price no number", Sent(5005, 105, "100", 'B', "nan")},
      {"negative price", Sent(5006, 106, "100", 'B', "-10.00")},
      {"junk in the price", Sent(5007, 107, "100", 'B', "10.0x")},
      {"price past the field", Sent(5008, 108, "100", 'B', "1000000000000000.000")},
      {"blank shares", Sent(5009, 109, "", 'B', "10.00")},
      {"blank side", Sent(5010, 110, "100", ' ', "10.00")},
      {"blank price", Sent(5011, 111, "100", 'B', "")},
      {"cut inside the price", Sent(5012, 112, "100", 'B', "10.00").substr(0, 100) + "\r\n"},
      {"cut after the shares", Sent(5013, 113, "100", 'B', "10.00").substr(0, 91) + "\r\n"},
  };
  for (const auto& c : cases) sim_.SendRaw(c.line);
  sim_.SendRaw(Sent(5100, 200, "100", 'B', "10.25"));
  ASSERT_TRUE(PumpUntil([&] {
    quotes->Answer();
    return a.ordersByKey.count(5100) != 0;
  })) << Lines();
  PumpPending();
  for (const auto& c : cases) EXPECT_EQ(a.ordersByKey.count(std::stoi(c.line.substr(0, 10))), 0u) << c.name;
  EXPECT_EQ(WireLines("acknowledgement refused"), static_cast<int>(std::size(cases)));
  const auto& taken = a.ordersByKey.at(5100);
  EXPECT_EQ(taken->shares, 100);
  EXPECT_EQ(taken->side, 'B');
  EXPECT_DOUBLE_EQ(taken->price, 10.25);
  EXPECT_FALSE(taken->isMarket);
}

// The short form carries no execution id: a repeat is known by its sequence, which is not
// above the last fill taken. Fills that share price and size but not sequence are booked.
TEST_F(HostileReportsSimTest, ARepeatedSequenceIsBookedOnce) {
  Account& a = ReadyWithSequence();
  sim_.SendRaw(Executed(2000, "100", 'B', "10.00"));
  sim_.SendRaw(Executed(2000, "100", 'B', "10.00"));
  sim_.SendRaw(Executed(1999, "100", 'B', "10.00"));
  sim_.SendRaw(Executed(2001, "100", 'B', "10.00"));
  ASSERT_TRUE(BookedExecutions(a, 2)) << Lines();
  sim_.SendRaw(Executed(2002, "100", 'B', "10.00"));
  ASSERT_TRUE(BookedExecutions(a, 3)) << Lines();
  PumpPending();
  EXPECT_EQ(a.FindPosition("HOST")->shares, 300);
  EXPECT_EQ(CountLines("Duplicate execution ACCT1|SEQUENCE:2000 <= 2000"), 1) << Lines();
  EXPECT_EQ(CountLines("Duplicate execution ACCT1|SEQUENCE:1999 <= 2000"), 1) << Lines();
}

// A live fill without a sequence is at most every sequence taken: it cannot be told from a
// repeat of an earlier fill, and is refused; the fills around it are booked once each.
TEST_F(HostileReportsSimTest, AFillWithoutASequenceIsNotBookedAgain) {
  Account& a = ReadyWithSequence();
  std::string blank = Executed(1, "40", 'B', "10.00");
  blank.replace(10, 10, 10, ' ');
  sim_.SendRaw(Executed(3000, "40", 'B', "10.00"));
  sim_.SendRaw(blank);
  sim_.SendRaw(Executed(0, "40", 'B', "10.00"));
  sim_.SendRaw(Executed(3001, "40", 'B', "10.00"));
  ASSERT_TRUE(BookedExecutions(a, 2)) << Lines();
  PumpPending();
  EXPECT_EQ(a.executions.size(), 2u);
  EXPECT_EQ(a.FindPosition("HOST")->shares, 80);
  EXPECT_EQ(WireLines("cannot be told from a repeat"), 2);
}

// Position and overnight position reports whose figures no account holds are refused with a
// log line; a sound one after them is taken.
TEST_F(HostileReportsSimTest, AbsurdPositionReportsAreRefused) {
  Account& a = ReadyWithSequence();
  const std::string cases[] = {
      PositionReport("OVNPOS", "-99999999", "99999999999999999999"),
      PositionReport("OVNPOS", "100", "10.00", "99999999999999999999"),
      PositionReport("OVNPOS", "100", "-10.00"),
      PositionReport("OVNPOS", "100", "1e5"),
      PositionReport("OVNPOS", "12x", "10.00"),
      PositionReport("OVNPOS", "--5", "10.00"),
      PositionReport("OVNEST", "100", "nan"),
      PositionReport("POSITION", "-99999999", "99999999999999999999"),
      PositionReport("POSITION", "1 0", "10.00"),
  };
  for (const std::string& line : cases) sim_.SendRaw(line);
  sim_.SendRaw(PositionReport("OVNPOS", "-200", "12.50", "11.00"));
  ASSERT_TRUE(PumpUntil([&] {
    quotes->Answer();
    auto position = a.FindPosition("HOST");
    return position && position->shares != 0;
  })) << Lines();
  PumpPending();
  EXPECT_EQ(a.FindPosition("HOST")->shares, -200);
  EXPECT_EQ(WireLines("overnight position report refused"), 7);
  EXPECT_EQ(WireLines("): position report refused"), 2);
}

// A blank position record was booked as a position of no symbol at the start of 1970, and a
// largest order of -1 shares was taken: both are refused with an ERROR line, as other bad
// records are, and sound ones after them are taken.
TEST_F(HostileReportsSimTest, BlankPositionsAndNegativeLargestOrdersAreRefused) {
  Account& a = ReadyWithSequence();
  const auto maxShares = [](const std::string& first, const std::string& second) {
    std::string r(97, ' ');
    W::PutText(r, 20, 6, "ACCT1");
    W::PutTextRight(r, 32, 9, first);
    W::PutText(r, 72, 10, "MAXSHARES");
    W::PutTextRight(r, 82, 10, second);
    return r + "\r\n";
  };
  std::string blank(134, ' ');
  W::PutText(blank, 20, 6, "ACCT1");
  W::PutText(blank, 72, 10, "POSITION");
  blank += "\r\n";
  struct Case {
    const char* name;
    std::string line;
    std::string why;
  } cases[] = {
      {"blank position", blank, "position report refused, its symbol \"\" cannot be taken"},
      {"position without a time", PositionReport("POSITION", "100", "10.00"),
       "position report refused, its time \"" + std::string(20, ' ') + "\""},
      {"position at time 0", PositionReport("POSITION", "100", "10.00", "0"),
       "position report refused, its time \"" + std::string(19, ' ') + "0\""},
      {"largest order -1", maxShares("-1", "100"), "largest-order report refused, its largest order \"       -1\""},
      {"largest order blank", maxShares("", "100"), "its largest order \"" + std::string(9, ' ') + "\" is not a size"},
      {"largest order junk", maxShares("1x0", "100"), "its largest order \"      1x0\""},
      {"second largest -5", maxShares("100", "-5"), "its second largest order \"        -5\""},
  };
  sim_.SendRaw(maxShares("500", "200"));
  ASSERT_TRUE(PumpUntil([&] { return a.maxOrderShares == 500; })) << Lines();
  for (const auto& c : cases) sim_.SendRaw(c.line);
  sim_.SendRaw(PositionReport("POSITION", "300", "12.50", "17000000000000000"));
  ASSERT_TRUE(PumpUntil([&] { return CountLines("|HOST, 11/14/2023 17:13:20, 300, 12.50") == 1; })) << Lines();
  PumpPending();
  for (const auto& c : cases) EXPECT_EQ(WireLines(c.why), 1) << c.name;
  EXPECT_EQ(WireLines("report refused"), static_cast<int>(std::size(cases)));
  EXPECT_EQ(a.maxOrderShares, 500);
  EXPECT_EQ(a.maxOrderShares2, 200);
  EXPECT_EQ(CountLines("POSITION: "), 1) << Lines();
  EXPECT_EQ(CountLines("1969"), 0) << Lines();
}

// A fill storm over the executor link while the open-orders file is kept: the writes are
// coalesced, not one for each fill, and the file follows to the last fill; the orderly stop's
// own write is the last one on disk.
TEST_F(HostileReportsSimTest, TheOpenOrdersFileFollowsAFillStormWithoutAWriteForEachFill) {
  char folder[] = "/tmp/nbkeeperXXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  ::setenv("NB_DATA_DIR", folder, 1);
  Account& a = ReadyWithSequence();
  QVConfig config("keeper", false, nbtest::QuietSectionHosts());
  auto keeper = std::make_unique<OpenOrdersKeeper>(a, config);
  const std::filesystem::path file = config.OpenOrdersPath();
  ASSERT_TRUE(PumpUntil([&] { return keeper->Writes() == 1; })) << "the first write comes at once";
  auto listed = [&] {
    const std::string text = nbtest::ReadFile(file);
    size_t n = 0;
    for (size_t at = text.find("\nX|"); at != std::string::npos; at = text.find("\nX|", at + 1)) ++n;
    return n;
  };
  constexpr int kFills = 1000;
  const auto start = std::chrono::steady_clock::now();
  // Fills of orders of another device: listed with their order keys.
  auto fill = [](int32_t n) {
    std::string line = Executed(4000 + n, "100", n % 2 ? 'B' : 'S', "10.00");
    W::PutNumber(line, 0, 10, 7000 + n);
    W::PutText(line, 66, 6, "NSDQ");
    return line;
  };
  std::string storm;
  for (int i = 1; i <= kFills; ++i) storm += fill(i);
  sim_.SendRaw(storm);
  ASSERT_TRUE(BookedExecutions(a, kFills)) << Lines();
  const auto booked = std::chrono::steady_clock::now();
  ASSERT_TRUE(PumpUntil([&] { return listed() == static_cast<size_t>(kFills); }));
  // At most one write a period while the fills came, and the one after the last.
  const auto periods = std::chrono::duration_cast<std::chrono::microseconds>(booked - start).count() /
                       (OpenOrdersKeeper::kWritePeriod / 10);
  EXPECT_LE(keeper->Writes(), static_cast<uint64_t>(periods) + 3) << periods << " periods";
  // The stop's write lists what came since; a write asked for before it never replaces it.
  sim_.SendRaw(fill(kFills + 1));
  ASSERT_TRUE(BookedExecutions(a, kFills + 1)) << Lines();
  EXPECT_TRUE(keeper->WriteNow());
  EXPECT_EQ(listed(), static_cast<size_t>(kFills) + 1);
  keeper.reset();
  PumpPending();
  EXPECT_EQ(listed(), static_cast<size_t>(kFills) + 1);
  ::unsetenv("NB_DATA_DIR");
  std::filesystem::remove_all(folder);
}

}  // namespace
