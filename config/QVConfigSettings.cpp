#include "config/QVConfigSettings.h"

#include "config/ConfigText.h"
#include "config/QVConfig.h"

namespace {
constexpr rgb_color Rgb(uint32_t r, uint32_t g, uint32_t b) { return rgb_color(r | (g << 8) | (b << 16)); }
}  // namespace

QVConfigSettings::QVConfigSettings(QVConfig* root) : root_(root) {
  alertColours = {Rgb(255, 255, 0), Rgb(255, 0, 255)};
  highlightPalette = {Rgb(255, 255, 0), Rgb(128, 255, 0), Rgb(255, 0, 255), Rgb(0, 0, 0),       Rgb(128, 64, 0),
                      Rgb(255, 255, 255), Rgb(208, 0, 0), Rgb(0, 0, 176),   Rgb(0, 160, 0),     Rgb(160, 160, 160),
                      Rgb(0, 224, 224), Rgb(128, 0, 128), Rgb(224, 144, 0), Rgb(128, 128, 255), Rgb(72, 72, 72)};
  frameColours = {Rgb(0, 0, 60), Rgb(0, 0, 192)};
  frameColoursAlt = {Rgb(77, 0, 0), Rgb(198, 0, 0)};
  orderBoxColours = {Rgb(108, 127, 111), Rgb(198, 0, 0)};
  indexColours1 = indexColours2 = indexColours3 = {Rgb(255, 255, 255), Rgb(255, 255, 255)};
}

void QVConfigSettings::Register(QVConfig& root, bool isCurrent) {
  root.Register(&NimbrelMode);
  if (isCurrent) root.Register(&SyncExecutorWithConfig);
  if (isCurrent) root.Register(&MMPrefsRevertToSoes);
  if (isCurrent) root.Register(&CommandMapShiftKeys);
  if (isCurrent) root.Register(&CommandMapAltKeys);
  if (isCurrent) root.Register(&CommandMapControlKeys);
  if (isCurrent) root.Register(&CommandMapMultipleKeys);
  if (isCurrent) root.Register(&CommandMapSortedCommands);
  if (isCurrent) root.Register(&CommandCategoryDisplayed);
  if (isCurrent) root.Register(&SoesAutoCancel);
  if (isCurrent) root.Register(&SoesMarketAutoCancel);
  if (isCurrent) root.Register(&EscTildaCancelAll);
  if (isCurrent) root.Register(&EscTildaCancelAllButGTC);
  if (isCurrent) root.Register(&NoEscapeCancel);
  if (isCurrent) root.Register(&TifEcnBidOffer);
  if (isCurrent) root.Register(&TifEcnBuySell);
  if (isCurrent) root.Register(&TG_10Colors);
  if (isCurrent) root.Register(&TG_BestColors);
  if (isCurrent) root.Register(&PM_FilterLevel);
  if (isCurrent) root.Register(&PM_Spacing);
  if (isCurrent) root.Register(&PM_OtherStocksLevel);
  if (isCurrent) root.Register(&PM_PhantomLevel);
  if (isCurrent) root.Register(&PM_Overwrite);
  if (isCurrent) root.Register(&PM_TickExcludedEcns);
  if (isCurrent) root.Register(&MinBookDisplayShares);
  if (isCurrent) root.Register(&RANDF_MinVolume);
  if (isCurrent) root.Register(&RANDF_MinPrice);
  if (isCurrent) root.Register(&RANDF_MaxPrice);
  if (isCurrent) root.Register(&RANDF_StocksAlways);
  if (isCurrent) root.Register(&RANDF_StocksNever);
  if (isCurrent) root.Register(&RANDF_StocksHilite);
  if (isCurrent) root.Register(&RANDF_Nyse);
  if (isCurrent) root.Register(&RANDF_Amex);
  if (isCurrent) root.Register(&RANDF_Bats);
  if (isCurrent) root.Register(&RANDF_Arca);
  if (isCurrent) root.Register(&RANDF_Iexg);
  if (isCurrent) root.Register(&RANDF_Nasdaq);
  if (isCurrent) root.Register(&RANDF_Preferred);
  if (isCurrent) root.Register(&TS_StockMap);
  if (isCurrent) root.Register(&TS_DefaultSize);
  if (isCurrent) root.Register(&TS_LogoffSave);
  if (isCurrent) root.Register(&TS_OvernightSave);
  if (isCurrent) root.Register(&TS_SymbolChangeNoSave);
  if (isCurrent) root.Register(&TS_Use0);
  if (isCurrent) root.Register(&TS_Use1);
  if (isCurrent) root.Register(&TS_Use2);
  if (isCurrent) root.Register(&TS_Use3);
  if (isCurrent) root.Register(&TS_Use4);
  if (isCurrent) root.Register(&TS_Use5);
  if (isCurrent) root.Register(&TS_Use6);
  if (isCurrent) root.Register(&TS_Use7);
  if (isCurrent) root.Register(&TS_Use8);
  if (isCurrent) root.Register(&TS_Use9);
  if (isCurrent) root.Register(&TS_UseDivide);
  if (isCurrent) root.Register(&TS_UseMultiply);
  if (isCurrent) root.Register(&TS_UseSubtract);
  if (isCurrent) root.Register(&TS_UseAdd);
  if (isCurrent) root.Register(&TS_0);
  if (isCurrent) root.Register(&TS_1);
  if (isCurrent) root.Register(&TS_2);
  if (isCurrent) root.Register(&TS_3);
  if (isCurrent) root.Register(&TS_4);
  if (isCurrent) root.Register(&TS_5);
  if (isCurrent) root.Register(&TS_6);
  if (isCurrent) root.Register(&TS_7);
  if (isCurrent) root.Register(&TS_8);
  if (isCurrent) root.Register(&TS_9);
  if (isCurrent) root.Register(&TS_DIVIDE);
  if (isCurrent) root.Register(&TS_MULTIPLY);
  if (isCurrent) root.Register(&TS_SUBTRACT);
  if (isCurrent) root.Register(&TS_ADD);
  if (isCurrent) root.Register(&TS_FIVE);
  if (isCurrent) root.Register(&TS_OentryNumberSetTierSize);
  if (isCurrent) root.Register(&TS_QuoteNumberSetTierSize);
  if (isCurrent) root.Register(&TS_OentryKeepPopupOpen);
  if (isCurrent) root.Register(&TS_OentryDynamicPriceUpdate);
  if (isCurrent) root.Register(&TS_OentryNumKeysPrice);
  if (isCurrent) root.Register(&OrderEntryPopupStyle);
  if (isCurrent) root.Register(&ShiftBackslashToCancel);
  if (isCurrent) root.Register(&BaskslashToCancel);
  if (isCurrent) root.Register(&spaceToCancel);
  root.Register(&TradedStockMap);
  TradedStockMap.SetSendMode(ConfigSend::kLater);
  root.Register(&PhantomStockMap);
  root.Register(&PhantomLogoffSave);
  root.Register(&PhantomOvernightSave);
  root.Register(&HiddenPositions);
  root.Register(&HiddenPosLogoffSave);
  root.Register(&HiddenPosOvernightSave);
  if (isCurrent) root.Register(&PM_StockPriceAverage);
  if (isCurrent) root.Register(&MockAccounts);
  if (isCurrent) root.Register(&UserIndex);
  if (isCurrent) root.Register(&ShaveAmounts);
  if (isCurrent) root.Register(&OEFont);
  if (isCurrent) root.Register(&OEWindowUseGoButton);
  if (isCurrent) root.Register(&OEWindowUseSolidButtons);
  if (isCurrent) root.Register(&NBColor);
  if (isCurrent) root.Register(&OrderBoxColor);
  if (isCurrent) root.Register(&VisualPriceLevel);
  if (isCurrent) root.Register(&IndexBarFieldsVh);
  if (isCurrent) root.Register(&IndexBarUserFieldsVh);
  if (isCurrent) root.Register(&IndexBarDefinitionVh);
  if (isCurrent) root.Register(&Q2Fonts);
  if (isCurrent) root.Register(&Q2L1Flds);
  if (isCurrent) root.Register(&Q2L1XFlds);
  if (isCurrent) root.Register(&Q2L2Cols);
  if (isCurrent) root.Register(&Q2PrintsCols);
  if (isCurrent) root.Register(&Q2BgColors);
  if (isCurrent) root.Register(&Q2BgInactiveColors);
  if (isCurrent) root.Register(&Q2Version);
  if (isCurrent) root.Register(&Q2Colors);
  if (isCurrent) root.Register(&OptL1Flds);
  if (isCurrent) root.Register(&OptL1XFlds);
  if (isCurrent) root.Register(&Q2CurrentSkin);
  if (isCurrent) root.Register(&Q2SkinNames);
  if (isCurrent) root.Register(&Q2Skins);
  if (isCurrent) root.Register(&BookFontColors);
  if (isCurrent) root.Register(&BookBgColors);
  if (isCurrent) root.Register(&BookVisibility);
  if (isCurrent) root.Register(&BookNames);
  if (isCurrent) root.Register(&BookFont);
  if (isCurrent) root.Register(&BookSymbolFont);
  if (isCurrent) root.Register(&BookDecPos);
  if (isCurrent) root.Register(&BookSequencePriceQuantity);
  if (isCurrent) root.Register(&BookSequenceQuantityPrice);
  if (isCurrent) root.Register(&RNFUseFont);
  if (isCurrent) root.Register(&MAFont);
  if (isCurrent) root.Register(&BTFont);
  if (isCurrent) root.Register(&COEWndFont);
  if (isCurrent) root.Register(&RNFColumnDividers);
  if (isCurrent) root.Register(&RNFColumnHeaders);
  if (isCurrent) root.Register(&RNFRisersVisible);
  if (isCurrent) root.Register(&RNFFallersVisible);
  if (isCurrent) root.Register(&RNFNetChgVisible);
  if (isCurrent) root.Register(&RNFInsideVisible);
  if (isCurrent) root.Register(&RNFPctChgVisible);
  if (isCurrent) root.Register(&RNFMActiveVisible);
  if (isCurrent) root.Register(&RNFVolumeVisible);
  if (isCurrent) root.Register(&RNFPriceVisible);
  if (isCurrent) root.Register(&MaxLimitLevel2s);
  if (isCurrent) root.Register(&MaxLimitOptLevel2s);
  if (isCurrent) root.Register(&MaxLimitAlerts);
  if (isCurrent) root.Register(&MaxLimitWathlistRows);
  if (isCurrent) root.Register(&MaxLimitOptionChains);
  if (isCurrent) root.Register(&MaxLimitBooks);
  if (isCurrent) root.Register(&MaxLimitRandFs);
  if (isCurrent) root.Register(&AlertsLimit);
  if (isCurrent) root.Register(&NewsURLs);
  if (isCurrent) root.Register(&NewsSource);
  if (isCurrent) root.Register(&CustomNewsURL);
  if (isCurrent) root.Register(&CustomNewsURL2);
  if (isCurrent) root.Register(&CustomNewsURL3);
  if (isCurrent) root.Register(&FrameHeight);
  if (isCurrent) root.Register(&FrameX);
  if (isCurrent) root.Register(&FrameY);
  if (isCurrent) root.Register(&NL_FrameX);
  if (isCurrent) root.Register(&NL_FrameY);
  if (isCurrent) root.Register(&VPN);
  if (isCurrent) root.Register(&Level1Count);
  if (isCurrent) root.Register(&Level2Count);
  if (isCurrent) root.Register(&TradeSymbolsCount);
  if (isCurrent) root.Register(&BL_OrderDetails);
  if (isCurrent) root.Register(&PM_DisplayTriggeredOrders);
  if (isCurrent) root.Register(&RnF_Refresh);
  if (isCurrent) root.Register(&ProdVersionMac);
  if (isCurrent) root.Register(&ProductionVersionMac);
  if (isCurrent) root.Register(&ManualUrlNimbrel);
  if (isCurrent) root.Register(&UpgradeUrlNimbrelMac);
  if (isCurrent) root.Register(&UsageFtpServer);
  if (isCurrent) root.Register(&UsageFtpUser);
  if (isCurrent) root.Register(&UsageFtpPassword);
  if (isCurrent) root.Register(&LastCreatedGroup);
  if (isCurrent) root.Register(&AChartTools);
  if (isCurrent) root.Register(&AChartParams);
  if (isCurrent) root.Register(&AChartShared);
  if (isCurrent) root.Register(&LOECommands);
  if (isCurrent) root.Register(&LOECommon);
  if (isCurrent) root.Register(&LOEDefCmd);
  if (isCurrent) root.Register(&LinkXlateRuleA);
  root.Register(&CrashCount);
  if (isCurrent) root.Register(&AllowEnterKeyRepeats);
  if (isCurrent) root.Register(&NewIndexBarStyle);
  if (isCurrent) root.Register(&IndexWndFieldNames);
  if (isCurrent) root.Register(&IndexWndFieldSymAbbrs);
  if (isCurrent) root.Register(&IndexWndFieldTypes);
  if (isCurrent) root.Register(&IndexWndShowOnlyUnusedFields);
  if (isCurrent) root.Register(&IndexWindowStyle);
  if (isCurrent) root.Register(&IndexFieldSymbolFont);
  if (isCurrent) root.Register(&IndexFieldValueFont);
  if (isCurrent) root.Register(&IndexFieldChangeFont);
  if (isCurrent) root.Register(&IndexFieldSymbolColor);
  if (isCurrent) root.Register(&IndexFieldValueColor);
  if (isCurrent) root.Register(&PreviousAdminMessages);
  if (isCurrent) root.Register(&PreviousAdminMessagesToKeep);
  if (isCurrent) root.Register(&AccountSummaryLabelColor);
  if (isCurrent) root.Register(&AccountSummaryValueColor);
  if (isCurrent) root.Register(&AccountSummaryLabelAlignment);
  if (isCurrent) root.Register(&PasswordRestrictionMessage);
  if (isCurrent) root.Register(&MAOPerWindowModeColLayouts);
  if (isCurrent) root.Register(&CCLayout);
  if (isCurrent) root.Register(&CCFormat);
  root.Register(&MigrateFlags);
}

void QVConfigSettings::ApplyIndexListDefaults() {
  struct Field {
    const char* longName;
    const char* shortName;
    const char* abbreviation;
    const char* kind;
  };
  static const Field kFields[] = {
      {"Intraday Marked P&L", "MP&L", "MP&L", "acc_info"},
      {"Dow Jones Industrial Avg.", "DJIA", ".INDU", "symbol"},
      {"Dollar Value", "Exp", "Exp", "acc_info"},
      {"S&P 500 Futures", "S&PF", ".SPA", "symbol"},
      {"Shares Traded (Thousands)", "Cnt", "Cnt", "acc_info"},
      {"NASDAQ 100 Futures", "NdxF", ".NDX", "symbol"},
      {"MP&L Per Thousand", "M Avg", "M Avg", "acc_info"},
      {"Initial Margin (BP in Use, Positions Only)", "Val", "Val", "acc_info"},
      {"NASDAQ Composite", "Compx", ".COMPX", "symbol"},
      {"Open Positions", "Pos", "Pos", "acc_info"},
      {"Pending Orders", "Pend", "Pend", "acc_info"},
      {"Portfolio Margin Requirement", "PM", "PM", "acc_info"},
      {"Halvern PM Requirement", "HPM", "HPM", "acc_info"},
  };
  // The long and short names are parted by U+00DB and a blank.
  static const cfgtext::EscapeSet kGuarded = {U',', U':', U'|', U'\n', U'\r', U'\t'};
  std::vector<std::string> names, abbreviations, kinds;
  for (const Field& f : kFields) {
    std::string name, abbreviation;
    cfgtext::WriteEscaped(name, std::string(f.longName) + "\xC3\x9B " + f.shortName, kGuarded);
    cfgtext::WriteEscaped(abbreviation, f.abbreviation, kGuarded);
    names.push_back(std::move(name));
    abbreviations.push_back(std::move(abbreviation));
    kinds.push_back(f.kind);
  }
  auto apply = [](ConfigValueStringVector& v, std::vector<std::string> list) {
    v.defaultValue = list;
    v.Set(std::move(list), false);
  };
  apply(IndexWndFieldNames, std::move(names));
  apply(IndexWndFieldSymAbbrs, std::move(abbreviations));
  apply(IndexWndFieldTypes, std::move(kinds));
}

void QVConfigSettings::FixQuoteColours() {
  auto& e = Q2Colors.elements;
  if (e.size() < 4 || e[1].value.value || e[2].value.value || e[3].value.value) return;
  e[1].Set(Rgb(0, 255, 0), true);
  e[2].Set(Rgb(255, 0, 0), true);
  e[3].Set(Rgb(180, 180, 180), true);
}
