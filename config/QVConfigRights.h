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

namespace nbconfig {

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

  ConfigValueBool UserRightsAdmin;
  ConfigValueBool UserRightsNASDAQPegged;
  ConfigValueBool UserRightsDQuoteOrders;
  ConfigValueBool UserRightsDQuoteBBJJOrders;
  ConfigValueBool UserRightsIgnoreCrossedOrders;
  ConfigValueBool UserRightsSmartOrders;
  ConfigValueBool UserRightsMarketOnCloseOrders;
  ConfigValueBool UserRightsNBPTKeys;
  ConfigValueBool UserRightsNBPDKeys;
  ConfigValueBool UserRightsNBPFKeys;
  ConfigValueBool UserRightsStopOrders;
  ConfigValueBool UserRightsTrailingStops;
  ConfigValueBool UserRightsAggCommands;
  ConfigValueBool UserRightsDoneTrades;
  ConfigValueBool UserRightsGeneralLink;
  ConfigValueUInt TradeDeskDelay;
  ConfigValueBool UserRightsMarketSummary;
  ConfigValueBool UserRightsMarketSummaryFull;
  ConfigValueBool UserRightsMarketScan;
  ConfigValueBool UserRightsTickerAlert;
  ConfigValueBool UserRightsRandF;
  ConfigValueBool UserRightsRandFNew;
  ConfigValueBool UserRightsRankings;
  ConfigValueBool UserRightsFundamentals;
  ConfigValueBool UserRightsSocialMarketAnalytics;
  ConfigValueBool UserRightsShortRequest;
  ConfigValueBool UserRightsFieldCompression;
  ConfigValueBool UserRightsDelimiterCompression;
  ConfigValueBool UserRightsQSBinary;
  ConfigValueBool UserRightsQSZCompression;
  ConfigValueBool UserRightsIgnoreWan;
  ConfigValueBool UserRightsListOrderEntry;
  ConfigValueBool UserRightsAllowGTCOrders;
  ConfigValueBool UserRightsHtmlTestWnd;
  ConfigValueBool UserRightsBlockTrades;
  ConfigValueBool UserRightsVerolithWnd;
  ConfigValueBool UserRightsCloseInVerolith;
  ConfigValueBool UserRightsAIChatWnd;
  ConfigValueBool UserRightsNewsCastWnd;
  ConfigValueBool UserRightsPalette;
  ConfigValueBool UserRightsPhantom;
  ConfigValueBool UserRightsKeyboardMapping;
  ConfigValueBool OrderEntryDialog;
  ConfigValueBool UserRightsShortcutWindow;
  ConfigValueBool UserRightsOrderEntryWindow;
  ConfigValueBool UserRightsLargePopup;
  ConfigValueBool UserRightsPositionsOrderEntry;
  ConfigValueBool UserRightsWatchlistTrading;
  ConfigValueUInt UserRightsOptionsRightsLevel;
  ConfigValueBool ApplyMaxLimits;
  ConfigValueBool SaveSettingsVisible;
  ConfigValueBool UserRightsAutoCancelAtLogoff;
  ConfigValueBool UserRightsShortSaleManagement;
  ConfigValueBool UserRightsSSMQueuedOrders;
  ConfigValueMapLongTo<ConfigValueString> DVPComments;
  ConfigValueBool UserRightsDVP;
  ConfigValueStringSet MarketPerm;
  ConfigValueAtomic<std::map<char32_t, std::string>> ExchangeToMarketPerm;
  ConfigValueAtomic<std::map<char32_t, std::string>> PrimaryMarketCodes;
  ConfigValueAtomic<std::map<char32_t, char32_t>> PrimaryMarketExchanges;
  ConfigValueBool UserRightsNews;
  ConfigValueBool AllowQuoteReset;
  ConfigValueBool UserRightsEquityCommands;
  ConfigValueBool UserRighstTetris;
  ConfigValueBool UserRightsClosingOnlyLostConfig;
  ConfigValueBool UserRightsCODDisabled;
  ConfigValueBool UserRightsGrayBox;
  ConfigValueAtomic<int64_t> GrayBoxMinVer;
  ConfigValueLong GrayBoxL1LimitAbs;
  ConfigValueLong GrayBoxL2LimitAbs;
  ConfigValueLong GrayBoxL1Limit;
  ConfigValueLong GrayBoxL2Limit;
  ConfigValueString ScannerSymbolListRight;
  ConfigValueString ScannerSymbolListRightUser;
  ConfigValueMapStringTo<ConfigValueString> ScannerSymbolLists;
  ConfigValueBool UserRightsOptionBlocks;
  ConfigValueBool UserRightNewUICapable;
  ConfigValueBool UserRightsNightTrading;
  ConfigValueAtomic<std::map<std::string, double>> DefaultMarginDay;
  ConfigValueAtomic<std::map<std::string, double>> DefaultMarginNight;

 private:
  void OnOptionsRightsLevelChanged();
  void RebuildMarketCodes();

  std::set<char32_t> marketLetters_;
  std::map<std::string, char32_t> codeToLetter_;
};

}  // namespace nbconfig
