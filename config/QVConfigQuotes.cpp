#include "config/QVConfigQuotes.h"

#include "config/QVConfig.h"

namespace nbconfig {

std::string ValueText<MillisecondsSetting>::Write(MillisecondsSetting v) { return std::to_string(v.count()); }
MillisecondsSetting ValueText<MillisecondsSetting>::Read(std::string_view t) {
  return MillisecondsSetting(valuetext::ReadSigned(t));
}

std::string ValueText<std::map<char, int32_t>>::Write(const std::map<char, int32_t>& v) {
  std::string out;
  for (const auto& [k, n] : v) {
    if (!out.empty()) out += '*';
    if (k) out += k;
    out += ':' + std::to_string(n);
  }
  return out;
}

std::map<char, int32_t> ValueText<std::map<char, int32_t>>::Read(std::string_view t) {
  std::map<char, int32_t> out;
  for (auto& [k, n] : keyedtext::Items(t)) out.emplace(MapCodec<char>::Read(k), MapCodec<int32_t>::Read(n));
  return out;
}

QVConfigQuotes::QVConfigQuotes(QVConfig* root)
    : QVConfigBase(root),
      ECNsCrossedIOC{Parent(), kCatServer, "ECNsCrossedIOC", {}, false, false, true},
      ECNsBAM{Parent(), kCatServer, "ECNsBAM", {}, false, false, true},
      ECNs{Parent(), kCatServer, "ECNs", {}, false, false, true},
      NyseInsideMPs{Parent(), kCatServer, "NyseInsideMPs", {}, false, false, true},
      AutoCancelECNs{Parent(), kCatServer, "AutoCancelECNs", {}, false, false, true},
      ECNsBuySell{Parent(), kCatUser, "ECNsBuySell", {}, true, true, true},
      EvenLotMMs{Parent(), kCatServer, "EvenLotMMs", {}, false, false, true},
      MarketCenters{Parent(), kCatServer, "MarketCenters", {}, false, false, true},
      ChargedIndices{Parent(), kCatServer, "ChargedIndices", {}, false, false, true},
      QuoteConditions{Parent(), kCatServer, "QuoteConditions", {}, false, false, true},
      EcnL2Map{Parent(), kCatServer, "EcnL2Map", {}, false, false, true},
      HaltedCode{Parent(), kCatServer, "HaltedCode", {}, false, false, true},
      MktCenterID{Parent(), kCatServer, "MktCenterID", {}, false, false, true},
      OptContractTypes{Parent(), kCatTrading, "OptContractTypes", {}, false, false, false},
      OptExpirationTypes{Parent(), kCatTrading, "OptExpirationTypes", {}, false, false, false},
      ECNDigits{Parent(), kCatServer, "ECNDigits", {}, false, false, true},
      LiquidityCodes{Parent(), kCatServer, "LiquidityCodes", {}, false, false, true},
      ShowOtherMktTrades{Parent(), kCatUser, "ShowOtherMktTrades", true, true, true, true},
      AdditionalECNs{Parent(), kCatServer, "AdditionalECNs", {}, false, false, true},
      EcnsWithPPeg{Parent(), kCatServer, "EcnsWithPPeg", {}, false, false, true},
      EcnsWithMPeg{Parent(), kCatServer, "EcnsWithMPeg", {}, false, false, true},
      EcnsWithDPeg{Parent(), kCatServer, "EcnsWithDPeg", {}, false, false, true},
      RnFMostActivesPeriod{Parent(), kCatUser, "RnFMostActivesPeriod", MillisecondsSetting(10000), true, true, true} {
  for (ConfigValue* v : std::initializer_list<ConfigValue*>{
           &ECNsCrossedIOC, &ECNsBAM,        &ECNs,          &NyseInsideMPs,      &AutoCancelECNs,   &ECNsBuySell,
           &EvenLotMMs,     &MarketCenters,  &ChargedIndices, &QuoteConditions,   &EcnL2Map,         &HaltedCode,
           &MktCenterID,    &OptContractTypes, &OptExpirationTypes, &ECNDigits, &LiquidityCodes, &ShowOtherMktTrades,
           &AdditionalECNs, &EcnsWithPPeg,   &EcnsWithMPeg,  &EcnsWithDPeg,       &RnFMostActivesPeriod})
    root->Register(v);
}

}  // namespace nbconfig
