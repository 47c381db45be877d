#pragma once
// What the trader may do and see: one flag per right, numeric limits, the market-data
// entitlements, the exchange and primary-market code tables, default margin rates and the
// limits of extensions. Present in every configuration.
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "config/ConfigKeyedText.h"
#include "config/ConfigValueAggregate.h"
#include "config/ConfigValueAtomic.h"
#include "config/IdNameMap.h"
#include "config/QVConfigBase.h"

class QVConfigRights : public QVConfigBase {
 public:
  explicit QVConfigRights(QVConfig* root);

  // Short-sale management and DVP are never on together: the one switched on last wins.
  void OnShortSaleManagementChanged();
  void OnDVPChanged();
  // Market letter of a primary-market code: the reverse table's letter, else the code's first
  // code point (0 for an empty code).
  char32_t MarketLetter(const std::string& code) const;
  const std::set<char32_t>& MarketLetters() const { return marketLetters_; }
  // The market names by market id (the primary market codes by letter).
  IdNameMap MarketNames() const;
  bool HasEntitlement(const std::string& name) const { return MarketPerm.value.count(name) != 0; }

  ConfigValueBool UserRightsAdmin{Parent(), 0x01, "UserRightsAdmin", false, false, false, false};
  ConfigValueBool UserRightsNASDAQPegged{Parent(), 0x10, "UserRightsNASDAQPegged", false, false, true, false};
  ConfigValueBool UserRightsDQuoteOrders{Parent(), 0x10, "UserRightsDQuoteOrders", false, false, true, false};
  ConfigValueBool UserRightsDQuoteBBJJOrders{Parent(), 0x10, "UserRightsDQuoteBBJJOrders", false, false, true, false};
  ConfigValueBool UserRightsIgnoreCrossedOrders{Parent(), 0x10, "UserRightsIgnoreCrossedOrders", false, false, true, false};
  ConfigValueBool UserRightsSmartOrders{Parent(), 0x10, "UserRightsSmartOrders", true, false, true, false};
  ConfigValueBool UserRightsMarketOnCloseOrders{Parent(), 0x10, "UserRightsMarketOnCloseOrders", true, false, true, false};
  ConfigValueBool UserRightsNBPTKeys{Parent(), 0x10, "UserRightsNBPTKeys", false, false, true, false};
  ConfigValueBool UserRightsNBPDKeys{Parent(), 0x10, "UserRightsNBPDKeys", false, false, true, false};
  ConfigValueBool UserRightsNBPFKeys{Parent(), 0x10, "UserRightsNBPFKeys", false, false, true, false};
  ConfigValueBool UserRightsStopOrders{Parent(), 0x10, "UserRightsStopOrders", true, false, true, false};
  ConfigValueBool UserRightsTrailingStops{Parent(), 0x10, "UserRightsTrailingStops", false, false, true, false};
  ConfigValueBool UserRightsAggCommands{Parent(), 0x10, "UserRightsAggCommands", false, false, true, false};
  ConfigValueBool UserRightsDoneTrades{Parent(), 0x10, "UserRightsDoneTrades", false, false, true, false};
  ConfigValueBool UserRightsGeneralLink{Parent(), 0x10, "UserRightsGeneralLink", true, false, true, false};
  ConfigValueUInt TradeDeskDelay{Parent(), 0x10, "TradeDeskDelay", 250u, false, true, false};
  ConfigValueBool UserRightsMarketSummary{Parent(), 0x10, "UserRightsMarketSummary", false, false, true, false};
  ConfigValueBool UserRightsMarketSummaryFull{Parent(), 0x10, "UserRightsMarketSummaryFull", false, false, true, false};
  ConfigValueBool UserRightsMarketScan{Parent(), 0x10, "UserRightsMarketScan", false, false, true, false};
  ConfigValueBool UserRightsTickerAlert{Parent(), 0x10, "UserRightsTickerAlert", true, false, true, false};
  ConfigValueBool UserRightsRandF{Parent(), 0x10, "UserRightsRandF", true, false, true, false};
  ConfigValueBool UserRightsRandFNew{Parent(), 0x10, "UserRightsRandFNew", false, false, true, false};
  ConfigValueBool UserRightsRankings{Parent(), 0x10, "UserRightsRankings", false, false, true, false};
  ConfigValueBool UserRightsFundamentals{Parent(), 0x10, "UserRightsFundamentals", false, false, true, false};
  ConfigValueBool UserRightsSocialMarketAnalytics{Parent(), 0x10, "UserRightsSocialMarketAnalytics", false, false, true, false};
  ConfigValueBool UserRightsShortRequest{Parent(), 0x10, "UserRightsShortRequest", false, false, true, false};
  ConfigValueBool UserRightsFieldCompression{Parent(), 0x10, "UserRightsFieldCompression", true, false, true, false};
  ConfigValueBool UserRightsDelimiterCompression{Parent(), 0x10, "UserRightsDelimiterCompression", true, false, true, false};
  ConfigValueBool UserRightsQSBinary{Parent(), 0x10, "UserRightsQSBinary", false, false, true, true};
  ConfigValueBool UserRightsQSZCompression{Parent(), 0x10, "UserRightsQSZCompression", false, false, true, true};
  ConfigValueBool UserRightsIgnoreWan{Parent(), 0x10, "UserRightsIgnoreWan", false, false, true, false};
  ConfigValueBool UserRightsListOrderEntry{Parent(), 0x10, "UserRightsListOrderEntry", false, false, true, false};
  ConfigValueBool UserRightsAllowGTCOrders{Parent(), 0x10, "UserRightsAllowGTCOrders", false, false, true, false};
  ConfigValueBool UserRightsHtmlTestWnd{Parent(), 0x10, "UserRightsHtmlTestWnd", false, false, true, false};
  ConfigValueBool UserRightsBlockTrades{Parent(), 0x10, "UserRightsBlockTrades", true, false, true, false};
  ConfigValueBool UserRightsVerolithWnd{Parent(), 0x10, "UserRightsVerolithWnd", false, false, true, false};
  ConfigValueBool UserRightsCloseInVerolith{Parent(), 0x10, "UserRightsCloseInVerolith", true, false, true, false};
  ConfigValueBool UserRightsAIChatWnd{Parent(), 0x10, "UserRightsAIChatWnd", false, false, true, false};
  ConfigValueBool UserRightsNewsCastWnd{Parent(), 0x10, "UserRightsNewsCastWnd", false, false, true, false};
  ConfigValueBool UserRightsPalette{Parent(), 0x10, "UserRightsPalette", true, false, true, false};
  ConfigValueBool UserRightsPhantom{Parent(), 0x10, "UserRightsPhantom", true, false, true, false};
  ConfigValueBool UserRightsKeyboardMapping{Parent(), 0x10, "UserRightsKeyboardMapping", true, false, true, false};
  ConfigValueBool OrderEntryDialog{Parent(), 0x10, "OrderEntryDialog", true, false, true, false};
  ConfigValueBool UserRightsShortcutWindow{Parent(), 0x14, "UserRightsShortcutWindow", false, false, true, false};
  ConfigValueBool UserRightsOrderEntryWindow{Parent(), 0x14, "UserRightsOrderEntryWindow", false, false, true, false};
  ConfigValueBool UserRightsLargePopup{Parent(), 0x14, "UserRightsLargePopup", false, false, true, false};
  ConfigValueBool UserRightsPositionsOrderEntry{Parent(), 0x10, "UserRightsPositionsOrderEntry", false, false, true, false};
  ConfigValueBool UserRightsWatchlistTrading{Parent(), 0x10, "UserRightsWatchlistTrading", false, false, true, false};
  ConfigValueUInt UserRightsOptionsRightsLevel{Parent(), 0x10, "UserRightsOptionsRightsLevel", 4294967295u, false, true, false};
  ConfigValueBool ApplyMaxLimits{Parent(), 0x10, "ApplyMaxLimits", false, false, true, false};
  ConfigValueBool SaveSettingsVisible{Parent(), 0x10, "SaveSettingsVisible", true, false, true, false};
  ConfigValueBool UserRightsAutoCancelAtLogoff{Parent(), 0x10, "UserRightsAutoCancelAtLogoff", true, false, true, false};
  ConfigValueBool UserRightsShortSaleManagement{Parent(), 0x10, "UserRightsShortSaleManagement", true, false, true, false};
  ConfigValueBool UserRightsSSMQueuedOrders{Parent(), 0x10, "UserRightsSSMQueuedOrders", true, false, true, false};
  ConfigValueMapLongTo<ConfigValueString> DVPComments{Parent(), 0x40, "DVPComments", false, true, false};
  ConfigValueBool UserRightsDVP{Parent(), 0x10, "UserRightsDVP", false, false, true, false};
  ConfigValueStringSet MarketPerm{Parent(), 0x10, "MarketPerm", {}, false, true, false};
  ConfigValueAtomic<std::map<char32_t, std::string>> ExchangeToMarketPerm{Parent(), 0x40, "ExchangeToMarketPerm", ValueText<std::map<char32_t, std::string>>::Read("A:AMEX*Q:NASDAQ*N:NYSE*O:OTCBB"), false, false, false};
  ConfigValueAtomic<std::map<char32_t, std::string>> PrimaryMarketCodes{Parent(), 0x40, "PrimaryMarketCodes", ValueText<std::map<char32_t, std::string>>::Read("u:OTCB*Q:NSDQ*N:NYSE*A:AMEX*Z:BATS*P:ARCA*V:IEXG"), false, false, false};
  ConfigValueAtomic<std::map<char32_t, char32_t>> PrimaryMarketExchanges{Parent(), 0x40, "PrimaryMarketExchanges", ValueText<std::map<char32_t, char32_t>>::Read("N:N*Q:Q*u:O"), false, false, false};
  ConfigValueBool UserRightsNews{Parent(), 0x10, "UserRightsNews", true, false, true, false};
  ConfigValueBool AllowQuoteReset{Parent(), 0x10, "AllowQuoteReset", false, false, true, false};
  ConfigValueBool UserRightsEquityCommands{Parent(), 0x10, "UserRightsEquityCommands", true, false, true, false};
  ConfigValueBool UserRighstTetris{Parent(), 0x10, "UserRighstTetris", false, false, true, false};
  ConfigValueBool UserRightsClosingOnlyLostConfig{Parent(), 0x10, "UserRightsClosingOnlyLostConfig", true, false, true, false};
  ConfigValueBool UserRightsCODDisabled{Parent(), 0x10, "UserRightsCODDisabled", false, false, true, false};
  ConfigValueBool UserRightsGrayBox{Parent(), 0x10, "UserRightsGrayBox", false, false, true, false};
  ConfigValueAtomic<int64_t> GrayBoxMinVer{Parent(), 0x01, "GrayBoxMinVer", 25769803775LL, false, true, false};
  ConfigValueLong GrayBoxL1LimitAbs{Parent(), 0x01, "GrayBoxL1LimitAbs", 1000000, false, true, false};
  ConfigValueLong GrayBoxL2LimitAbs{Parent(), 0x01, "GrayBoxL2LimitAbs", 1000000, false, true, false};
  ConfigValueLong GrayBoxL1Limit{Parent(), 0x01, "GrayBoxL1Limit", 1500, false, true, false};
  ConfigValueLong GrayBoxL2Limit{Parent(), 0x01, "GrayBoxL2Limit", 50, false, true, false};
  ConfigValueString ScannerSymbolListRight{Parent(), 0x10, "ScannerSymbolListRight", "S&P500", false, true, false};
  ConfigValueString ScannerSymbolListRightUser{Parent(), 0x10, "ScannerSymbolListRightUser", "", false, true, false};
  ConfigValueMapStringTo<ConfigValueString> ScannerSymbolLists{Parent(), 0x10, "ScannerSymbolLists", false, false, false};
  ConfigValueBool UserRightsOptionBlocks{Parent(), 0x10, "UserRightsOptionBlocks", false, false, true, false};
  ConfigValueBool UserRightNewUICapable{Parent(), 0x10, "UserRightNewUICapable", false, true, true, true};
  ConfigValueBool UserRightsNightTrading{Parent(), 0x10, "UserRightsNightTrading", false, false, true, false};
  ConfigValueAtomic<std::map<std::string, double>> DefaultMarginDay{Parent(), 0x40, "DefaultMarginDay", ValueText<std::map<std::string, double>>::Read("MIN:25*MIN-S:30"), false, false, false};
  ConfigValueAtomic<std::map<std::string, double>> DefaultMarginNight{Parent(), 0x40, "DefaultMarginNight", ValueText<std::map<std::string, double>>::Read("MIN:25*MIN-S:30*NBPS:50*NBPS-S:100*TRAN:50*TRAN-S:100"), false, false, false};

 private:
  void OnOptionsRightsLevelChanged();
  void RebuildMarketCodes();

  std::set<char32_t> marketLetters_;
  std::map<std::string, char32_t> codeToLetter_;
};
