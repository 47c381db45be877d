#pragma once
// Option symbol texts ("!" root "/" YYMMDD, 'C' or 'P', strike): parsing, the descriptions the
// program shows, expiry dates written as text, the free-text option lookup, the portfolio
// margin form and the strategy classes of a set of legs. Dates are dates in the market zone.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "Business/orders/SymData.h"

namespace nbrt {
class Observer;
}  // namespace nbrt
namespace nbquotes::QuoteMessages {
class MsgRspOptionInfo;
}

namespace nbsecmaster {

struct OptionSymbol {
  struct Date {
    int16_t year = 0;
    uint8_t month = 0;
    uint8_t day = 0;
  };
  std::string symbol;
  std::string root;
  Date expiryDate;
  double strike = 0;
  char type = 0;
  bool isOption = false;

  static OptionSymbol Parse(std::string_view text);
};

// The table's option information for an option information reply (made from it when new).
std::shared_ptr<const nborders::OptionInfo> OptionInfoFromReply(const nbquotes::QuoteMessages::MsgRspOptionInfo& reply);

// The contract type names by code ("OptContractTypes"), read and replaced on any thread.
class OptionContractTypes {
 public:
  void Assign(std::map<int32_t, std::string> types);
  std::string Text(int32_t code) const;

 private:
  mutable std::mutex mutex_;
  std::map<int32_t, std::string> types_;
};

// Number texts: at most four decimals with trailing zeros dropped, and exactly two decimals.
std::string StrikeText(double strike);
std::string StrikeText2(double strike);

std::string OptionDescriptionOfRecord(const OptionSymbol& option);
// Quote rows, order rows, tickets and market data objects. The contract type names are the
// security master's (none without one).
std::string OptionDescription(const nborders::OptionInfo& info, const nborders::SecurityMasterLink* master);

// The month index (year * 12 + month - 1) of today in the market zone, taken on first use.
int32_t CurrentMonthIndex();

// The descriptions of an option's information. Where a current month index is given it stands
// for today's (the default is each description's own first-use value).
namespace OptionInfoTexts {
std::string GetDescription(const nborders::OptionInfo& info, int32_t currentMonthIndex = INT32_MIN);  // order legs
std::string GetDisplayName(const nborders::OptionInfo& info, const nborders::SecurityMasterLink* master,
                           int32_t currentMonthIndex = INT32_MIN);  // "COL_OPT_DESC"
std::string GetSettlementStyle(const nborders::OptionInfo& info,
                               const nborders::SecurityMasterLink* master);  // "COL_CONTRACTTYPE"
std::string GetPortfolioMarginSymbol(const nborders::OptionInfo& info);
}  // namespace OptionInfoTexts

// 00:00 of a date in the market zone, as UTC ticks.
int64_t MarketMidnight(int32_t year, int32_t month, int32_t day);
// 00:00 of the date in the market zone as UTC ticks; 0 when the text is not a date.
int64_t ParseExpiryDate(std::string_view text, int32_t defaultDay);
std::string FormatExpiryDate(int64_t instant);
// 00:00 of a date in the market zone as UTC ticks.
int64_t MarketMidnight(int32_t year, int32_t month, int32_t day);

void ParseOptionSymbol(std::string_view symbol, std::string& underlier, int64_t& expiry, char& type, double& strike);
// The underlier of a known option; empty when the option table has no entry.
std::string GetOptionUnderlying(std::string_view optionSymbol);

// "!" root "/" YYMMDD type strike from the typed form; empty when the text is not in it.
std::string NormalizeOptionSymbol(std::string_view text);

struct OptionQuery {
  std::string underlier;
  std::string root;
  bool rootGiven = false;
  double strike = 0;
  bool strikeGiven = false;
  int32_t year = 0;
  bool yearGiven = false;
  int32_t month = 0;
  bool monthGiven = false;
  int32_t day = 0;
  bool dayGiven = false;
  char type = 0;
  bool typeGiven = false;
  std::vector<int32_t> numbers;  // not yet assigned to a field

  // currentYear stands for the current year in the market zone (0: today's).
  static OptionQuery Parse(std::string_view text, int32_t currentYear = 0);
  bool Matches(const nborders::OptionInfo& info) const;
};

// The chain request of the free-text lookup: the underlier's options in chain order, delivered
// on the observer's thread. A security master's (SecurityMaster::OptionChains).
using OptionChainRequest = std::function<void(
    const std::string& underlier, nbrt::Observer* observer,
    std::function<void(const std::vector<std::shared_ptr<const nborders::OptionInfo>>& options)> done)>;

// Turns typed text into an option symbol; the callback runs on the observer's thread. A query
// (an underlier with a type and a strike or date) asks the chains handed in (none: no answer).
// False when the text can name no option.
bool LookupOptionSymbol(std::string_view text, std::function<void(const std::string&)> callback,
                        nbrt::Observer* observer, const OptionChainRequest& chains);

// Strategy flags of a set of legs (one element per leg in each vector).
enum OptionStrategy : int32_t {
  kCoveredCall = 1,
  kProtectivePut = 2,
  kCoveredPut = 4,
  kDebitSpread = 8,
  kCreditSpread = 16,
  kLongStraddle = 32,
  kLongStrangle = 64,
  kShortStraddle = 128,
  kShortStrangle = 256,
  kLongButterfly = 512,
  kCalendarSpread = 1024,
};
int32_t ClassifyOptionStrategy(const std::vector<int64_t>& expiries, const std::vector<char>& types,
                               const std::vector<double>& strikes, bool underlierIsIndex);

}  // namespace nbsecmaster
