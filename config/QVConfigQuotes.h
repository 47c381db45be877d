#pragma once
// The quotes section: the market-data reference tables of the logged-in trader (venue lists,
// market makers and centres, quote conditions, liquidity and halt codes, price digits per
// venue, option type names) and two user preferences. The server's tables live in memory
// only and are refilled by every login; three values are the user's and persist.
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "config/ConfigValueSTLMap.h"
#include "config/QVConfigBase.h"

namespace nbconfig {

using MillisecondsSetting = std::chrono::duration<long long, std::milli>;

template <>
struct ValueText<MillisecondsSetting> : ValueTextEq<MillisecondsSetting> {
  static std::string Write(MillisecondsSetting v);
  static MillisecondsSetting Read(std::string_view t);
};

// The character map's whole text writes each key character as it is (nothing for NUL).
template <>
struct ValueText<std::map<char, int32_t>> : ValueTextEq<std::map<char, int32_t>> {
  static std::string Write(const std::map<char, int32_t>& v);
  static std::map<char, int32_t> Read(std::string_view t);
};

class QVConfigQuotes : public QVConfigBase {
 public:
  using TextSet = ConfigValueSTLSet;
  using CharLongMap = ConfigValueSTLMap<char, int32_t>;
  using StringLongMap = ConfigValueSTLMap<std::string, int32_t>;
  using StringListMap = ConfigValueSTLMap<std::string, std::vector<std::string>>;
  using LongStringMap = ConfigValueSTLMap<int32_t, std::string>;
  using StringStringMap = ConfigValueSTLMap<std::string, std::string>;

  explicit QVConfigQuotes(QVConfig* root);

  TextSet ECNsCrossedIOC;
  TextSet ECNsBAM;
  TextSet ECNs;
  TextSet NyseInsideMPs;
  TextSet AutoCancelECNs;
  TextSet ECNsBuySell;
  TextSet EvenLotMMs;
  TextSet MarketCenters;
  TextSet ChargedIndices;
  CharLongMap QuoteConditions;
  StringListMap EcnL2Map;
  StringStringMap HaltedCode;
  TextSet MktCenterID;
  LongStringMap OptContractTypes;
  LongStringMap OptExpirationTypes;
  StringLongMap ECNDigits;
  TextSet LiquidityCodes;
  ConfigValueBool ShowOtherMktTrades;
  TextSet AdditionalECNs;
  TextSet EcnsWithPPeg;
  TextSet EcnsWithMPeg;
  TextSet EcnsWithDPeg;
  ConfigValueAtomic<MillisecondsSetting> RnFMostActivesPeriod;
};

}  // namespace nbconfig
