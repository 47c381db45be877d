#include "config/QVConfigQuotes.h"

#include "config/QVConfig.h"

QVConfigQuotes::QVConfigQuotes(QVConfig* root) : QVConfigBase(root) {
  for (ConfigValue* v : std::initializer_list<ConfigValue*>{
           &ECNsCrossedIOC, &ECNsBAM,        &ECNs,          &NyseInsideMPs,      &AutoCancelECNs,   &ECNsBuySell,
           &EvenLotMMs,     &MarketCenters,  &ChargedIndices, &QuoteConditions,   &EcnL2Map,         &HaltedCode,
           &MktCenterID,    &OptContractTypes, &OptExpirationTypes, &ECNDigits, &LiquidityCodes, &ShowOtherMktTrades,
           &AdditionalECNs, &EcnsWithPPeg,   &EcnsWithMPeg,  &EcnsWithDPeg,       &RnFMostActivesPeriod})
    root->Register(v);
}
