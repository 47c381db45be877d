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

using MillisecondsSetting = std::chrono::duration<long long, std::milli>;

template <>
struct ValueText<MillisecondsSetting> : ValueTextEq<MillisecondsSetting> {
  static std::string Write(MillisecondsSetting v) { return std::to_string(v.count()); }
  static MillisecondsSetting Read(std::string_view t) { return MillisecondsSetting(valuetext::ReadSigned(t)); }
};

// The character map's whole text writes each key character as it is (nothing for NUL).
template <>
struct ValueText<std::map<char, int32_t>> : ValueTextEq<std::map<char, int32_t>> {
  static std::string Write(const std::map<char, int32_t>& v) {
    std::string out;
    for (const auto& [k, n] : v) {
      if (!out.empty()) out += '*';
      if (k) out += k;
      out += ':' + std::to_string(n);
    }
    return out;
  }
  static std::map<char, int32_t> Read(std::string_view t) {
    std::map<char, int32_t> out;
    for (auto& [k, n] : keyedtext::Items(t)) out.emplace(MapCodec<char>::Read(k), MapCodec<int32_t>::Read(n));
    return out;
  }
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

  TextSet ECNsCrossedIOC{Parent(), kCatServer, "ECNsCrossedIOC", {}, false, false, true};
  TextSet ECNsBAM{Parent(), kCatServer, "ECNsBAM", {}, false, false, true};
  TextSet ECNs{Parent(), kCatServer, "ECNs", {}, false, false, true};
  TextSet NyseInsideMPs{Parent(), kCatServer, "NyseInsideMPs", {}, false, false, true};
  TextSet AutoCancelECNs{Parent(), kCatServer, "AutoCancelECNs", {}, false, false, true};
  TextSet ECNsBuySell{Parent(), kCatUser, "ECNsBuySell", {}, true, true, true};
  TextSet EvenLotMMs{Parent(), kCatServer, "EvenLotMMs", {}, false, false, true};
  TextSet MarketCenters{Parent(), kCatServer, "MarketCenters", {}, false, false, true};
  TextSet ChargedIndices{Parent(), kCatServer, "ChargedIndices", {}, false, false, true};
  CharLongMap QuoteConditions{Parent(), kCatServer, "QuoteConditions", {}, false, false, true};
  StringListMap EcnL2Map{Parent(), kCatServer, "EcnL2Map", {}, false, false, true};
  StringStringMap HaltedCode{Parent(), kCatServer, "HaltedCode", {}, false, false, true};
  TextSet MktCenterID{Parent(), kCatServer, "MktCenterID", {}, false, false, true};
  LongStringMap OptContractTypes{Parent(), kCatTrading, "OptContractTypes", {}, false, false, false};
  LongStringMap OptExpirationTypes{Parent(), kCatTrading, "OptExpirationTypes", {}, false, false, false};
  StringLongMap ECNDigits{Parent(), kCatServer, "ECNDigits", {}, false, false, true};
  TextSet LiquidityCodes{Parent(), kCatServer, "LiquidityCodes", {}, false, false, true};
  ConfigValueBool ShowOtherMktTrades{Parent(), kCatUser, "ShowOtherMktTrades", true, true, true, true};
  TextSet AdditionalECNs{Parent(), kCatServer, "AdditionalECNs", {}, false, false, true};
  TextSet EcnsWithPPeg{Parent(), kCatServer, "EcnsWithPPeg", {}, false, false, true};
  TextSet EcnsWithMPeg{Parent(), kCatServer, "EcnsWithMPeg", {}, false, false, true};
  TextSet EcnsWithDPeg{Parent(), kCatServer, "EcnsWithDPeg", {}, false, false, true};
  ConfigValueAtomic<MillisecondsSetting> RnFMostActivesPeriod{
      Parent(), kCatUser, "RnFMostActivesPeriod", MillisecondsSetting(10000), true, true, true};
};
