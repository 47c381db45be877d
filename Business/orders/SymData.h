#pragma once
// The least of the market data model that orders and executions read: per-symbol reference
// data, the test-symbol check, the security master's NYSE set and the ECN names of the
// global quote data. The market data model replaces these with its own when it lands.
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "runtime/NBPtr.h"
#include "runtime/TimeZoneInfo.h"

namespace nborders {

// One option root: its underlier and contract terms, shared by all options of the root.
struct RootInfo {
  std::string root;
  std::string underlying;  // an index underlier begins with '.'
  double premiumMultiplier = 100;
  int32_t contractSize = 100;
  int32_t adjustFlag = 0;
  int32_t optionStyle = 0;
  int32_t contractTypeCode = 0;  // 0: a standard contract
  int32_t expirationTypeCode = 0;

  // Code 0, and the root is the underlying without one leading '.'.
  bool IsStandard() const;
};

struct OptionInfo {
  std::string symbol;
  std::string underlierSymbol;
  int32_t contractMultiplier = 1;
  int32_t contractDivisor = 1;
  double strike = 0;
  char putCall = 'C';
  double unitValue = 1;   // of the contract record
  double timeWeight = 1;

  // The expiry as a date in the market zone; all zero until set.
  nbrt::DateTimeParts expiryLocal = ZeroDate();
  std::shared_ptr<const RootInfo> root;
  int64_t expiry = 0;  // UTC ticks of 00:00 of the expiry date in the market zone
  double sqrtMonthRatio = 1.0;
  int32_t days = -1;   // days to expiration as the quote server sends them
  char type = 'C';

  bool IsStandardRoot() const { return root && root->IsStandard(); }
  static nbrt::DateTimeParts ZeroDate() {
    nbrt::DateTimeParts d;
    d.year = 0;
    d.month = 0;
    d.day = 0;
    return d;
  }
};

class SecurityMasterLink;

struct SymData {
  std::string symbol;
  bool valid = false;
  std::string exchange;     // the order attribute "EX"
  std::string primaryMarket;
  std::string marketCode;   // one-letter market code text
  double refPrice = 0;
  double refPrice2 = 0;
  double marginPercent = 100;
  std::shared_ptr<const OptionInfo> option;  // the option information; empty for non-options
  std::shared_ptr<const SymData> underlier;

  // Margin rates in percent by margin group code (a group code and "-S" for the short side).
  using MarginMap = std::unordered_map<std::string, double>;
  static constexpr double kNoMark = 999999999.0;
  std::string securityType;
  // Replaced as a whole (readers copy the pointer); an option shares its underlier's map.
  mutable nbrt::NBPtr::local_ptr<MarginMap> marginRates{nbrt::NBPtr::global_ptr_feature_interface::Create()};
  double underlyingMark = kNoMark;
  double mark = kNoMark;
  int32_t roundLot = 100;
  int32_t marketCodeValue = 0;  // the code character of primaryMarket (marketCode as text)
  bool isTest = true;
  bool loaded = false;
  bool complete = false;
  // Made from the quote service's data; clear for a record built here (from a given mark or
  // a report).
  bool fromQuoteService = false;

  SymData() { marginRates = nbrt::NBPtr::make_local<MarginMap>(); }
  explicit SymData(std::string symbolText);
  SymData(const SymData& other);
  SymData& operator=(const SymData&) = delete;

  // The table's entry for the symbol, made and added when there is none; for an option whose
  // underlier is not in the table, the underlier is made from the same figures. A new entry
  // carries fromQuoteService as given.
  static std::shared_ptr<const SymData> Make(const std::string& symbol, const std::string& securityType,
                                             std::shared_ptr<const OptionInfo> optionInfo,
                                             const MarginMap& marginRates, double underlyingMark, double mark,
                                             int32_t roundLot, const std::string& primaryMarket,
                                             bool fromQuoteService = false);
  // The underlier's symbol text for an option, else the symbol.
  const std::string& UnderlierOrSelf() const;
  char GetOptionSide() const { return !option || option->type == 'C' ? 'C' : 'P'; }
  nbrt::NBPtr::local_ptr<MarginMap> MarginRates() const { return marginRates; }

  static const std::shared_ptr<const SymData>& Empty();
  // Margin requirement in percent for a margin group and side: 100 for an option without
  // option information; else the given security master's default for the group, raised by
  // the symbol's own rates (not for an index). Without a security master the default is
  // marginPercent.
  double GetMarginRequirement(const SecurityMasterLink* master, std::string_view groupCode, bool isShort) const;
  // The same for a record that may be null (100).
  static double GetMarginRequirement(const SymData* data, const SecurityMasterLink* master, std::string_view marginGroup,
                                     bool isShort);
  // The option's underlier, or the symbol data itself.
  static std::shared_ptr<const SymData> GetUnderlier(const std::shared_ptr<const SymData>& data);
  int32_t Multiplier() const { return option ? option->contractMultiplier : 1; }
};

// The underlier's symbol of an option (its own record's, else its underlier data's, else its
// root's); the symbol itself for anything else.
std::string UnderlierSymbolOf(const SymData& data);

// Symbols ending in ".TEST" or listed as test symbols.
bool IsTestSymbol(std::string_view symbol);

// The code character of a primary market name: the reverse of "PrimaryMarketCodes", else the
// name's first code point; 0 for an empty name.
int32_t MarketCodeOf(std::string_view market);

// The process-wide symbol data: entries are added and never removed.
class SymbolDataTable {
 public:
  static std::shared_ptr<const SymData> Find(std::string_view symbol);
  // The option's symbol data made from its underlier's when the table has none.
  static std::shared_ptr<const SymData> AddOrUpdate(const std::shared_ptr<const OptionInfo>& optionInfo,
                                                    const std::shared_ptr<const SymData>& underlierData, double mark);
  static size_t Size();
};

// The process-wide option information and option roots (one lock for both tables).
class OptionInfoTable {
 public:
  // The process-wide empty pointer when there is no entry.
  static const std::shared_ptr<const OptionInfo>& Find(std::string_view optionSymbol);
  static std::shared_ptr<const OptionInfo> GetOrAdd(const std::string& optionSymbol,
                                                    std::shared_ptr<const RootInfo> root, char type, int32_t days,
                                                    int64_t expiry, double strike);
  // The fields of an option information reply, in wire order (the expiry already an instant).
  struct Reply {
    std::string option, underlying, market;
    char type = 'C';
    double strike = 0;
    int32_t contractSize = 100;
    int32_t days = -1;
    int32_t optionStyle = 0;
    int64_t expiry = 0;
    double premiumMultiplier = 100;
    int32_t contractTypeCode = 0;
    int32_t expirationTypeCode = 0;
  };
  static std::shared_ptr<const OptionInfo> FromReply(const Reply& reply);
};

class RootInfoTable {
 public:
  static std::shared_ptr<const RootInfo> Find(std::string_view root);
};

// Contract size over premium multiplier; a zero or non-finite multiplier scales by 1 (logged
// once per root).
double PremiumScale(const RootInfo& root);

// What symbol data, quotes, commands, accounts and windows ask of the session's security master
// (the security master library builds on this one). The program hands one down: app/ to the
// command manager, the application to its accounts' services and windows.
class SecurityMasterLink {
 public:
  virtual ~SecurityMasterLink() = default;
  // The default margin requirement (percent) of a margin group for the session in force.
  virtual double GetMarginRequirement(std::string_view groupCode, bool isShort) const = 0;
  // Whether the link gives default margin requirements at all (one that gives none leaves
  // symbol data their own figure).
  virtual bool GivesMarginDefaults() const { return true; }
  virtual bool IsNyseSymbol(std::string_view symbol) const = 0;
  // The level 1 permission of a symbol whose market the caller has.
  virtual bool CheckQuotePermission(std::string_view symbol, std::string_view market) const = 0;
  // The name of an option contract type code (the session's "OptContractTypes"; empty: none).
  virtual std::string ContractTypeName(int32_t code) const { return {}; }
};

// Symbols IsTestSymbol takes as test symbols besides its fixed table.
void SetTestSymbols(std::set<std::string, std::less<>> symbols);

}  // namespace nborders
