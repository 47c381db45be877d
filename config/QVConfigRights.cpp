#include "config/QVConfigRights.h"

#include "config/ConfigAccountSide.h"
#include "config/ConfigSectionHosts.h"
#include "config/QVConfig.h"
#include "config/QVConfigHandlers.h"
#include "net/NetLog.h"

namespace nbconfig {

QVConfigRights::QVConfigRights(QVConfig* root)
    : QVConfigBase(root),
      UserRightsAdmin{Parent(), 0x01, "UserRightsAdmin", false, false, false, false},
      UserRightsNASDAQPegged{Parent(), 0x10, "UserRightsNASDAQPegged", false, false, true, false},
      UserRightsDQuoteOrders{Parent(), 0x10, "UserRightsDQuoteOrders", false, false, true, false},
      UserRightsDQuoteBBJJOrders{Parent(), 0x10, "UserRightsDQuoteBBJJOrders", false, false, true, false},
      UserRightsIgnoreCrossedOrders{Parent(), 0x10, "UserRightsIgnoreCrossedOrders", false, false, true, false},
      UserRightsSmartOrders{Parent(), 0x10, "UserRightsSmartOrders", true, false, true, false},
      UserRightsMarketOnCloseOrders{Parent(), 0x10, "UserRightsMarketOnCloseOrders", true, false, true, false},
      UserRightsNBPTKeys{Parent(), 0x10, "UserRightsNBPTKeys", false, false, true, false},
      UserRightsNBPDKeys{Parent(), 0x10, "UserRightsNBPDKeys", false, false, true, false},
      UserRightsNBPFKeys{Parent(), 0x10, "UserRightsNBPFKeys", false, false, true, false},
      UserRightsStopOrders{Parent(), 0x10, "UserRightsStopOrders", true, false, true, false},
      UserRightsTrailingStops{Parent(), 0x10, "UserRightsTrailingStops", false, false, true, false},
      UserRightsAggCommands{Parent(), 0x10, "UserRightsAggCommands", false, false, true, false},
      UserRightsDoneTrades{Parent(), 0x10, "UserRightsDoneTrades", false, false, true, false},
      UserRightsGeneralLink{Parent(), 0x10, "UserRightsGeneralLink", true, false, true, false},
      TradeDeskDelay{Parent(), 0x10, "TradeDeskDelay", 250u, false, true, false},
      UserRightsMarketSummary{Parent(), 0x10, "UserRightsMarketSummary", false, false, true, false},
      UserRightsMarketSummaryFull{Parent(), 0x10, "UserRightsMarketSummaryFull", false, false, true, false},
      UserRightsMarketScan{Parent(), 0x10, "UserRightsMarketScan", false, false, true, false},
      UserRightsTickerAlert{Parent(), 0x10, "UserRightsTickerAlert", true, false, true, false},
      UserRightsRandF{Parent(), 0x10, "UserRightsRandF", true, false, true, false},
      UserRightsRandFNew{Parent(), 0x10, "UserRightsRandFNew", false, false, true, false},
      UserRightsRankings{Parent(), 0x10, "UserRightsRankings", false, false, true, false},
      UserRightsFundamentals{Parent(), 0x10, "UserRightsFundamentals", false, false, true, false},
      UserRightsSocialMarketAnalytics{Parent(), 0x10, "UserRightsSocialMarketAnalytics", false, false, true, false},
      UserRightsShortRequest{Parent(), 0x10, "UserRightsShortRequest", false, false, true, false},
      UserRightsFieldCompression{Parent(), 0x10, "UserRightsFieldCompression", true, false, true, false},
      UserRightsDelimiterCompression{Parent(), 0x10, "UserRightsDelimiterCompression", true, false, true, false},
      UserRightsQSBinary{Parent(), 0x10, "UserRightsQSBinary", false, false, true, true},
      UserRightsQSZCompression{Parent(), 0x10, "UserRightsQSZCompression", false, false, true, true},
      UserRightsIgnoreWan{Parent(), 0x10, "UserRightsIgnoreWan", false, false, true, false},
      UserRightsListOrderEntry{Parent(), 0x10, "UserRightsListOrderEntry", false, false, true, false},
      UserRightsAllowGTCOrders{Parent(), 0x10, "UserRightsAllowGTCOrders", false, false, true, false},
      UserRightsHtmlTestWnd{Parent(), 0x10, "UserRightsHtmlTestWnd", false, false, true, false},
      UserRightsBlockTrades{Parent(), 0x10, "UserRightsBlockTrades", true, false, true, false},
      UserRightsVerolithWnd{Parent(), 0x10, "UserRightsVerolithWnd", false, false, true, false},
      UserRightsCloseInVerolith{Parent(), 0x10, "UserRightsCloseInVerolith", true, false, true, false},
      UserRightsAIChatWnd{Parent(), 0x10, "UserRightsAIChatWnd", false, false, true, false},
      UserRightsNewsCastWnd{Parent(), 0x10, "UserRightsNewsCastWnd", false, false, true, false},
      UserRightsPalette{Parent(), 0x10, "UserRightsPalette", true, false, true, false},
      UserRightsPhantom{Parent(), 0x10, "UserRightsPhantom", true, false, true, false},
      UserRightsKeyboardMapping{Parent(), 0x10, "UserRightsKeyboardMapping", true, false, true, false},
      OrderEntryDialog{Parent(), 0x10, "OrderEntryDialog", true, false, true, false},
      UserRightsShortcutWindow{Parent(), 0x14, "UserRightsShortcutWindow", false, false, true, false},
      UserRightsOrderEntryWindow{Parent(), 0x14, "UserRightsOrderEntryWindow", false, false, true, false},
      UserRightsLargePopup{Parent(), 0x14, "UserRightsLargePopup", false, false, true, false},
      UserRightsPositionsOrderEntry{Parent(), 0x10, "UserRightsPositionsOrderEntry", false, false, true, false},
      UserRightsWatchlistTrading{Parent(), 0x10, "UserRightsWatchlistTrading", false, false, true, false},
      UserRightsOptionsRightsLevel{Parent(), 0x10, "UserRightsOptionsRightsLevel", 4294967295u, false, true, false},
      ApplyMaxLimits{Parent(), 0x10, "ApplyMaxLimits", false, false, true, false},
      SaveSettingsVisible{Parent(), 0x10, "SaveSettingsVisible", true, false, true, false},
      UserRightsAutoCancelAtLogoff{Parent(), 0x10, "UserRightsAutoCancelAtLogoff", true, false, true, false},
      UserRightsShortSaleManagement{Parent(), 0x10, "UserRightsShortSaleManagement", true, false, true, false},
      UserRightsSSMQueuedOrders{Parent(), 0x10, "UserRightsSSMQueuedOrders", true, false, true, false},
      DVPComments{Parent(), 0x40, "DVPComments", false, true, false},
      UserRightsDVP{Parent(), 0x10, "UserRightsDVP", false, false, true, false},
      MarketPerm{Parent(), 0x10, "MarketPerm", {}, false, true, false},
      ExchangeToMarketPerm{Parent(), 0x40, "ExchangeToMarketPerm", ValueText<std::map<char32_t, std::string>>::Read("A:AMEX*Q:NASDAQ*N:NYSE*O:OTCBB"), false, false, false},
      PrimaryMarketCodes{Parent(), 0x40, "PrimaryMarketCodes", ValueText<std::map<char32_t, std::string>>::Read("u:OTCB*Q:NSDQ*N:NYSE*A:AMEX*Z:BATS*P:ARCA*V:IEXG"), false, false, false},
      PrimaryMarketExchanges{Parent(), 0x40, "PrimaryMarketExchanges", ValueText<std::map<char32_t, char32_t>>::Read("N:N*Q:Q*u:O"), false, false, false},
      UserRightsNews{Parent(), 0x10, "UserRightsNews", true, false, true, false},
      AllowQuoteReset{Parent(), 0x10, "AllowQuoteReset", false, false, true, false},
      UserRightsEquityCommands{Parent(), 0x10, "UserRightsEquityCommands", true, false, true, false},
      UserRighstTetris{Parent(), 0x10, "UserRighstTetris", false, false, true, false},
      UserRightsClosingOnlyLostConfig{Parent(), 0x10, "UserRightsClosingOnlyLostConfig", true, false, true, false},
      UserRightsCODDisabled{Parent(), 0x10, "UserRightsCODDisabled", false, false, true, false},
      UserRightsGrayBox{Parent(), 0x10, "UserRightsGrayBox", false, false, true, false},
      GrayBoxMinVer{Parent(), 0x01, "GrayBoxMinVer", 25769803775LL, false, true, false},
      GrayBoxL1LimitAbs{Parent(), 0x01, "GrayBoxL1LimitAbs", 1000000, false, true, false},
      GrayBoxL2LimitAbs{Parent(), 0x01, "GrayBoxL2LimitAbs", 1000000, false, true, false},
      GrayBoxL1Limit{Parent(), 0x01, "GrayBoxL1Limit", 1500, false, true, false},
      GrayBoxL2Limit{Parent(), 0x01, "GrayBoxL2Limit", 50, false, true, false},
      ScannerSymbolListRight{Parent(), 0x10, "ScannerSymbolListRight", "S&P500", false, true, false},
      ScannerSymbolListRightUser{Parent(), 0x10, "ScannerSymbolListRightUser", "", false, true, false},
      ScannerSymbolLists{Parent(), 0x10, "ScannerSymbolLists", false, false, false},
      UserRightsOptionBlocks{Parent(), 0x10, "UserRightsOptionBlocks", false, false, true, false},
      UserRightNewUICapable{Parent(), 0x10, "UserRightNewUICapable", false, true, true, true},
      UserRightsNightTrading{Parent(), 0x10, "UserRightsNightTrading", false, false, true, false},
      DefaultMarginDay{Parent(), 0x40, "DefaultMarginDay", ValueText<std::map<std::string, double>>::Read("MIN:25*MIN-S:30"), false, false, false},
      DefaultMarginNight{Parent(), 0x40, "DefaultMarginNight", ValueText<std::map<std::string, double>>::Read("MIN:25*MIN-S:30*NBPS:50*NBPS-S:100*TRAN:50*TRAN-S:100"), false, false, false} {
  OrderEntryDialog.SetSendMode(ConfigSend::kLocal);
  auto& handlers = root->Handlers().Impl();
  handlers.AddCallback(&UserRightsShortSaleManagement, [this] { OnShortSaleManagementChanged(); });
  handlers.AddCallback(&UserRightsDVP, [this] { OnDVPChanged(); });
  for (ConfigValue* v : std::initializer_list<ConfigValue*>{&ScannerSymbolListRight, &ScannerSymbolListRightUser,
                                                            &ScannerSymbolLists, &UserRightsMarketSummaryFull})
    handlers.AddCallback(v, [root] { root->Services().RebuildScannerLists(); });
  handlers.AddCallback(&UserRightsOptionsRightsLevel, [this] { OnOptionsRightsLevelChanged(); });
  handlers.AddCallback(&UserRightsDVP, [this] {
    if (Account()) Account()->SetDVP(UserRightsDVP.value);
  });
  handlers.AddCallback(&PrimaryMarketCodes, [this] { RebuildMarketCodes(); });

  root->Register(&UserRightsAdmin);
  root->Register(&UserRightsNASDAQPegged);
  root->Register(&UserRightsDQuoteOrders);
  root->Register(&UserRightsDQuoteBBJJOrders);
  root->Register(&UserRightsIgnoreCrossedOrders);
  root->Register(&UserRightsSmartOrders);
  root->Register(&UserRightsMarketOnCloseOrders);
  root->Register(&UserRightsNBPTKeys);
  root->Register(&UserRightsNBPDKeys);
  root->Register(&UserRightsNBPFKeys);
  root->Register(&UserRightsStopOrders);
  root->Register(&UserRightsTrailingStops);
  root->Register(&UserRightsAggCommands);
  root->Register(&UserRightsDoneTrades);
  root->Register(&UserRightsGeneralLink);
  root->Register(&TradeDeskDelay);
  root->Register(&UserRightsMarketSummary);
  root->Register(&UserRightsMarketSummaryFull);
  // Stored as the server sends it; the scanner's window is offered by the market summary
  // right and the scanner flag, not by this one.
  root->Register(&UserRightsMarketScan);
  root->Register(&UserRightsTickerAlert);
  root->Register(&UserRightsRandF);
  root->Register(&UserRightsRandFNew);
  root->Register(&UserRightsRankings);
  root->Register(&UserRightsFundamentals);
  root->Register(&UserRightsSocialMarketAnalytics);
  root->Register(&UserRightsShortRequest);
  root->Register(&UserRightsFieldCompression);
  root->Register(&UserRightsDelimiterCompression);
  root->Register(&UserRightsQSBinary);
  root->Register(&UserRightsQSZCompression);
  root->Register(&UserRightsIgnoreWan);
  root->Register(&UserRightsListOrderEntry);
  root->Register(&UserRightsAllowGTCOrders);
  root->Register(&UserRightsHtmlTestWnd);
  root->Register(&UserRightsBlockTrades);
  root->Register(&UserRightsVerolithWnd);
  root->Register(&UserRightsCloseInVerolith);
  root->Register(&UserRightsAIChatWnd);
  root->Register(&UserRightsNewsCastWnd);
  root->Register(&UserRightsPalette);
  root->Register(&UserRightsPhantom);
  root->Register(&UserRightsKeyboardMapping);
  root->Register(&OrderEntryDialog);
  root->Register(&UserRightsShortcutWindow);
  root->Register(&UserRightsOrderEntryWindow);
  root->Register(&UserRightsLargePopup);
  root->Register(&UserRightsPositionsOrderEntry);
  root->Register(&UserRightsWatchlistTrading);
  root->Register(&UserRightsOptionsRightsLevel);
  root->Register(&UserRightsShortSaleManagement);
  root->Register(&UserRightsSSMQueuedOrders);
  root->Register(&DVPComments);
  root->Register(&UserRightsDVP);
  root->Register(&MarketPerm);
  root->Register(&ExchangeToMarketPerm);
  root->Register(&PrimaryMarketCodes);
  root->Register(&PrimaryMarketExchanges);
  root->Register(&UserRightsNews);
  root->Register(&AllowQuoteReset);
  root->Register(&UserRightsEquityCommands);
  root->Register(&UserRighstTetris);
  root->Register(&UserRightsClosingOnlyLostConfig);
  root->Register(&UserRightsCODDisabled);
  root->Register(&UserRightsGrayBox);
  root->Register(&GrayBoxMinVer);
  root->Register(&GrayBoxL1LimitAbs);
  root->Register(&GrayBoxL2LimitAbs);
  root->Register(&GrayBoxL1Limit);
  root->Register(&GrayBoxL2Limit);
  root->Register(&ScannerSymbolListRight);
  root->Register(&ScannerSymbolListRightUser);
  root->Register(&ScannerSymbolLists);
  root->Register(&UserRightsOptionBlocks);
  root->Register(&UserRightNewUICapable);
  root->Register(&UserRightsNightTrading);
}

void QVConfigRights::OnShortSaleManagementChanged() {
  if (!UserRightsShortSaleManagement.value || !UserRightsDVP.value) return;
  const std::string text = "Turning off DVP Permissions, Short Sale Management is still on.";
  nbnet::NetLog("Config", text);
  UserRightsDVP.Set(false, true);
  Root()->ShowMessageBoxLater(text);
}

void QVConfigRights::OnDVPChanged() {
  if (!UserRightsShortSaleManagement.value || !UserRightsDVP.value) return;
  const std::string text = "Turning off Short Sale Management to support DVP.";
  nbnet::NetLog("Config", text);
  UserRightsShortSaleManagement.Set(false, true);
  Root()->ShowMessageBoxLater(text);
}

void QVConfigRights::OnOptionsRightsLevelChanged() {
  uint32_t level = UserRightsOptionsRightsLevel.value;
  // All bits set means no level was given: it counts as 0 and is stored back as 0.
  if (level == 4294967295u) {
    level = 0;
    UserRightsOptionsRightsLevel.Set(0, true);
  }
  if (ConfigAccount* account = Account()) {
    BPCalcParameters p = account->GetCalcParameters();
    p.optionRightsLevel = static_cast<int32_t>(level);
    account->SetCalcParameters(p);
  }
}

void QVConfigRights::RebuildMarketCodes() {
  marketLetters_.clear();
  codeToLetter_.clear();
  for (const auto& [letter, code] : PrimaryMarketCodes.value) {
    marketLetters_.insert(letter);
    codeToLetter_.emplace(code, letter);
  }
}

IdNameMap QVConfigRights::MarketNames() const {
  IdNameMap names;
  for (const auto& [letter, code] : PrimaryMarketCodes.value) names.Set(static_cast<uint32_t>(letter), code);
  return names;
}

char32_t QVConfigRights::MarketLetter(const std::string& code) const {
  auto it = codeToLetter_.find(code);
  if (it != codeToLetter_.end()) return it->second;
  return keyedtext::FirstCodePoint(code);
}

}  // namespace nbconfig
