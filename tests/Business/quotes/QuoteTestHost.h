/*
 * Lets a test hand one wire message to the real parser and then look at the returned buffer, the
 * parser's state and what the host recorded. A test adjusts host and state first, then calls Text
 * or Binary, because the parser consults both while it works. State lasts from call to call within
 * a rig, so messages in several parts need one rig and independent cases are best given their own.
 */
#pragma once
// A quote service stand-in for parser tests: fixed clocks and zone, and a record of every
// call the parser makes.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Business/quotes/QuoteParserState.h"
#include "Business/quotes/ServiceQuoteDetails.h"
#include "runtime/TimeZoneInfo.h"
#include "tests/runtime/EasternZoneForTests.h"

class QuoteTestHost : public nbquotes::QuoteParserHost {
 public:
  // Days since 1 January 1970.
  static constexpr int32_t kDay = 20804;  // 2026-12-17
  // In 100 ns units: 20804 * 86,400 s plus 18,000 s for New York's five hours behind UTC, times
  // 10,000,000.
  static constexpr int64_t kUtcDay = 17974836000000000;  // its midnight in New York
  // Adds 34,200.25 s. Now() returns this too, so no time passes between receipt and handling.
  static constexpr int64_t kReceive = kUtcDay + 342002500000;  // 09:30:00.250

  const std::string& ServiceName() const override { return name; }
  int64_t ReceiveTime() override { return kReceive; }
  int64_t Now() override { return kReceive; }
  int64_t CurrentUtcDay() override { return kUtcDay; }
  int32_t CurrentDayNumber() override { return kDay; }
  const nbrt::TimeZoneInfo& ExchangeZone() override { return zone; }
  char MarketStatusLetter() override { return status; }
  const nbnet::MarketCodeTable& PrimaryMarketCodes() override { return primary; }
  void Log(const std::string& category, const std::string& text) override { logs.emplace_back(category, text); }
  void SetLoginOptions(bool fc, int32_t version) override { loginOptions.emplace_back(fc, version); }
  void SetLoggedIn() override { ++loggedIn; }
  void PostNightMode(bool on) override { nightModes.push_back(on); }
  void SendHeartbeatReply(nbrt::NBPtr::buffer_ptr reply) override { replies.push_back(std::move(reply)); }
  void ArmHeartbeat(int64_t delay) override { armed.push_back(delay); }
  void EcnListReceived(const std::set<std::string>& names) override { ecnLists.push_back(names); }
  // Counts every call, but reports success only for a map that has entries.
  bool SetMarginMap(const std::string&, const std::unordered_map<std::string, double>& m) override {
    ++marginCalls;
    return !m.empty();
  }
  std::shared_ptr<const nborders::SymData> FindSymData(const std::string&) override { return nullptr; }

  std::string name = "Quote";
  nbrt::TimeZoneInfo zone = EasternZoneForTests();
  char status = 'F';
  nbnet::MarketCodeTable primary = nbquotes::QuoteParserState::BuiltInExchangeCodes();
  std::vector<std::pair<std::string, std::string>> logs;
  std::vector<std::pair<bool, int32_t>> loginOptions;
  int loggedIn = 0;
  std::vector<bool> nightModes;
  std::vector<nbrt::NBPtr::buffer_ptr> replies;
  std::vector<int64_t> armed;
  std::vector<std::set<std::string>> ecnLists;
  int marginCalls = 0;
};

// A parser with its own state and host.
struct QuoteParserRig {
  QuoteParserRig() : details(nullptr, host, state) { state.permittedEcns = {"ARCA", "ISLD"}; }
  // A text message with its '@' (which stays readable behind the parsed length).
  nbrt::NBPtr::buffer_ptr Text(const std::string& wire) {
    buffer = wire;
    // Leaves out the final '@': "AB@" is parsed with length 2. The wire must therefore hold at
    // least that character.
    return details.parseMessage(buffer.data(), buffer.size() - 1);
  }
  nbrt::NBPtr::buffer_ptr Binary(const std::string& wire) {
    buffer = wire;
    return details.parseBinaryMessage(buffer.data(), buffer.size());
  }
  // Must stay declared before details, whose constructor takes host and state: members are built
  // in this order and destroyed in reverse.
  QuoteTestHost host;
  nbquotes::QuoteParserState state;
  nbquotes::ServiceQuoteDetails details;
  std::string buffer;
};
