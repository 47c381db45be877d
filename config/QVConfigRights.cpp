#include "config/QVConfigRights.h"

#include "config/ConfigAccountSide.h"
#include "config/ConfigSectionHooks.h"
#include "config/QVConfig.h"
#include "config/QVConfigHandlers.h"
#include "net/NetLog.h"

QVConfigRights::QVConfigRights(QVConfig* root) : QVConfigBase(root) {
  OrderEntryDialog.SetSendMode(ConfigSend::kLocal);
  auto& handlers = root->Handlers().Impl();
  handlers.AddCallback(&UserRightsShortSaleManagement, [this] { OnShortSaleManagementChanged(); });
  handlers.AddCallback(&UserRightsDVP, [this] { OnDVPChanged(); });
  for (ConfigValue* v : std::initializer_list<ConfigValue*>{&ScannerSymbolListRight, &ScannerSymbolListRightUser,
                                                            &ScannerSymbolLists, &UserRightsMarketSummaryFull})
    handlers.AddCallback(v, [root] {
      if (auto& fn = root->SectionHooks().rebuildScannerLists) fn();
    });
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
