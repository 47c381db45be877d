#pragma once
// The settings directly under a configuration root, in creation order, with their keys,
// types, categories, defaults and switches, and the colour tables the root keeps beside them.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "config/ConfigRecords.h"
#include "config/ConfigValueAggregate.h"
#include "config/ConfigValueAtomic.h"

class QVConfig;

// User-interface style number: 0 "8.0", 1 "8.1", 3 "Nimbrel Pro"; behaves as a signed 32-bit number.
using UIVersion = int32_t;

class ConfigValueMapStringToLOECommand : public ConfigValueMapStringTo<ConfigValueAtomic<LOECommand>> {
 public:
  using ConfigValueMapStringTo::ConfigValueMapStringTo;
};

class ConfigValueMapStringToAChartParam : public ConfigValueMapStringTo<ConfigValueAtomic<AChartParam>> {
 public:
  using ConfigValueMapStringTo::ConfigValueMapStringTo;
};

// Column layouts by window mode; each entry holds its column list text as stored.
class ConfigValueMapLongToColumnSpecList : public ConfigValueMapLongTo<ConfigValueString> {
 public:
  using ConfigValueMapLongTo::ConfigValueMapLongTo;
};

class QVConfigSettings {
 public:
  explicit QVConfigSettings(QVConfig* root);
  QVConfigSettings(const QVConfigSettings&) = delete;
  QVConfigSettings& operator=(const QVConfigSettings&) = delete;

  // Enters the settings into the root's registry: every configuration gets the trading state
  // it needs itself, the current one every setting but "LinkXlateRuleB".
  void Register(QVConfig& root, bool isCurrent);
  // Defaults computed after construction in the current configuration (the index-window
  // lists) and the quote colour fix-up of every construction.
  void ApplyIndexListDefaults();
  void FixQuoteColours();

  // Colour of an alert by index (white beyond the table).
  rgb_color AlertColour(size_t i) const { return i < alertColours.size() ? alertColours[i] : rgb_color(0xFFFFFF); }

 private:
  QVConfig* root_;

 public:
  ConfigValueString NimbrelMode{root_, kCatInstall, "NimbrelMode", "Trader", false, false, false};
  ConfigValueBool SyncExecutorWithConfig{root_, kCatUser, "SyncExecutorWithConfig", true, true, true, false};
  ConfigValueBool MMPrefsRevertToSoes{root_, kCatRoutes, "MMPrefsRevertToSoes", true, true, true, true};
  ConfigValueBool CommandMapShiftKeys{root_, kCatUser, "CommandMapShiftKeys", true, true, true, true};
  ConfigValueBool CommandMapAltKeys{root_, kCatUser, "CommandMapAltKeys", false, true, true, true};
  ConfigValueBool CommandMapControlKeys{root_, kCatUser, "CommandMapControlKeys", false, true, true, true};
  ConfigValueBool CommandMapMultipleKeys{root_, kCatUser, "CommandMapMultipleKeys", false, true, true, true};
  ConfigValueBool CommandMapSortedCommands{root_, kCatUser, "CommandMapSortedCommands", false, true, true, true};
  ConfigValueUInt CommandCategoryDisplayed{root_, kCatUser, "CommandCategoryDisplayed", 7, true, true, true};
  ConfigValueUInt SoesAutoCancel{root_, kCatUser, "SoesAutoCancel", 99999, true, true, true};
  ConfigValueUInt SoesMarketAutoCancel{root_, kCatUser, "SoesMarketAutoCancel", 99999, true, true, true};
  ConfigValueBool EscTildaCancelAll{root_, kCatUser, "EscTildaCancelAll", true, true, true, true};
  ConfigValueBool EscTildaCancelAllButGTC{root_, kCatUser, "EscTildaCancelAllButGTC", false, true, true, true};
  ConfigValueBool NoEscapeCancel{root_, kCatUser, "NoEscapeCancel", false, true, true, true};
  ConfigValueMapStringTo<ConfigValueLong> TifEcnBidOffer{root_, kCatUser, "TifEcnBidOffer", true, true, true};
  ConfigValueMapStringTo<ConfigValueLong> TifEcnBuySell{root_, kCatUser, "TifEcnBuySell", true, true, true};
  ConfigValueUInt TG_10Colors{root_, kCatUser, "TG_10Colors", 0, true, true, true};
  ConfigValueUInt TG_BestColors{root_, kCatUser, "TG_BestColors", 0, true, true, true};
  ConfigValueMapStringTo<ConfigValueUInt> PM_FilterLevel{root_, kCatUser, "PM_FilterLevel", true, true, true};
  ConfigValueUInt PM_Spacing{root_, kCatUser, "PM_Spacing", 0, true, true, true};
  ConfigValueUInt PM_OtherStocksLevel{root_, kCatUser, "PM_OtherStocksLevel", 2, true, true, true};
  ConfigValueUInt PM_PhantomLevel{root_, kCatUser, "PM_PhantomLevel", 2, true, true, true};
  ConfigValueBool PM_Overwrite{root_, kCatUser, "PM_Overwrite", false, true, true, true};
  ConfigValueSTLSet PM_TickExcludedEcns{root_, kCatUser, "PM_TickExcludedEcns", {}, true, true, true};
  ConfigValueLong MinBookDisplayShares{root_, kCatUser, "MinBookDisplayShares", 0, true, true, true};
  ConfigValueLongLong RANDF_MinVolume{root_, "RANDF_MinVolume", 0};
  ConfigValueDouble RANDF_MinPrice{root_, kCatUser, "RANDF_MinPrice", 0.0, true, true, true};
  ConfigValueDouble RANDF_MaxPrice{root_, kCatUser, "RANDF_MaxPrice", 9999.0, true, true, true};
  ConfigValueSTLSet RANDF_StocksAlways{root_, kCatUser, "RANDF_StocksAlways", {}, true, true, true};
  ConfigValueSTLSet RANDF_StocksNever{root_, kCatUser, "RANDF_StocksNever", {}, true, true, true};
  ConfigValueSTLSet RANDF_StocksHilite{root_, kCatUser, "RANDF_StocksHilite", {}, true, true, true};
  ConfigValueBool RANDF_Nyse{root_, kCatUser, "RANDF_Nyse", true, true, true, true};
  ConfigValueBool RANDF_Amex{root_, kCatUser, "RANDF_Amex", true, true, true, true};
  ConfigValueBool RANDF_Bats{root_, kCatUser, "RANDF_Bats", true, true, true, true};
  ConfigValueBool RANDF_Arca{root_, kCatUser, "RANDF_Arca", true, true, true, true};
  ConfigValueBool RANDF_Iexg{root_, kCatUser, "RANDF_Iexg", true, true, true, true};
  ConfigValueBool RANDF_Nasdaq{root_, kCatUser, "RANDF_Nasdaq", true, true, true, true};
  ConfigValueBool RANDF_Preferred{root_, kCatUser, "RANDF_Preferred", true, true, true, true};
  ConfigValueMapStringTo<ConfigValueDatedSize> TS_StockMap{root_, kCatTradingState, "TS_StockMap", true, true, true};
  ConfigValueAtomic<DatedSize> TS_DefaultSize{root_, kCatTradingState, "TS_DefaultSize", DatedSize{DatedSize::Today(), 100, true}, true, true, true};
  ConfigValueBool TS_LogoffSave{root_, kCatTradingState, "TS_LogoffSave", false, true, true, true};
  ConfigValueBool TS_OvernightSave{root_, kCatTradingState, "TS_OvernightSave", false, true, true, true};
  ConfigValueBool TS_SymbolChangeNoSave{root_, kCatTradingState, "TS_SymbolChangeNoSave", false, true, true, true};
  ConfigValueBool TS_Use0{root_, kCatUser, "TS_Use0", false, true, true, true};
  ConfigValueBool TS_Use1{root_, kCatUser, "TS_Use1", false, true, true, true};
  ConfigValueBool TS_Use2{root_, kCatUser, "TS_Use2", false, true, true, true};
  ConfigValueBool TS_Use3{root_, kCatUser, "TS_Use3", false, true, true, true};
  ConfigValueBool TS_Use4{root_, kCatUser, "TS_Use4", false, true, true, true};
  ConfigValueBool TS_Use5{root_, kCatUser, "TS_Use5", false, true, true, true};
  ConfigValueBool TS_Use6{root_, kCatUser, "TS_Use6", false, true, true, true};
  ConfigValueBool TS_Use7{root_, kCatUser, "TS_Use7", false, true, true, true};
  ConfigValueBool TS_Use8{root_, kCatUser, "TS_Use8", false, true, true, true};
  ConfigValueBool TS_Use9{root_, kCatUser, "TS_Use9", false, true, true, true};
  ConfigValueBool TS_UseDivide{root_, kCatUser, "TS_UseDivide", false, true, true, true};
  ConfigValueBool TS_UseMultiply{root_, kCatUser, "TS_UseMultiply", false, true, true, true};
  ConfigValueBool TS_UseSubtract{root_, kCatUser, "TS_UseSubtract", false, true, true, true};
  ConfigValueBool TS_UseAdd{root_, kCatUser, "TS_UseAdd", false, true, true, true};
  ConfigValueLong TS_0{root_, kCatUser, "TS_0", 1000, true, true, true};
  ConfigValueLong TS_1{root_, kCatUser, "TS_1", 100, true, true, true};
  ConfigValueLong TS_2{root_, kCatUser, "TS_2", 200, true, true, true};
  ConfigValueLong TS_3{root_, kCatUser, "TS_3", 300, true, true, true};
  ConfigValueLong TS_4{root_, kCatUser, "TS_4", 400, true, true, true};
  ConfigValueLong TS_5{root_, kCatUser, "TS_5", 500, true, true, true};
  ConfigValueLong TS_6{root_, kCatUser, "TS_6", 600, true, true, true};
  ConfigValueLong TS_7{root_, kCatUser, "TS_7", 700, true, true, true};
  ConfigValueLong TS_8{root_, kCatUser, "TS_8", 800, true, true, true};
  ConfigValueLong TS_9{root_, kCatUser, "TS_9", 900, true, true, true};
  ConfigValueLong TS_DIVIDE{root_, kCatUser, "TS_DIVIDE", 2000, true, true, true};
  ConfigValueLong TS_MULTIPLY{root_, kCatUser, "TS_MULTIPLY", 3000, true, true, true};
  ConfigValueLong TS_SUBTRACT{root_, kCatUser, "TS_SUBTRACT", 4000, true, true, true};
  ConfigValueLong TS_ADD{root_, kCatUser, "TS_ADD", 5000, true, true, true};
  ConfigValueBool TS_FIVE{root_, kCatUser, "TS_FIVE", true, true, true, true};
  ConfigValueBool TS_OentryNumberSetTierSize{root_, kCatUser, "TS_OentryNumberSetTierSize", false, true, true, true};
  ConfigValueBool TS_QuoteNumberSetTierSize{root_, kCatUser, "TS_QuoteNumberSetTierSize", true, true, true, true};
  ConfigValueBool TS_OentryKeepPopupOpen{root_, kCatUser, "TS_OentryKeepPopupOpen", false, true, true, true};
  ConfigValueBool TS_OentryDynamicPriceUpdate{root_, kCatUser, "TS_OentryDynamicPriceUpdate", false, true, true, true};
  ConfigValueLong TS_OentryNumKeysPrice{root_, kCatUser, "TS_OentryNumKeysPrice", 0, true, true, true};
  ConfigValueLong OrderEntryPopupStyle{root_, kCatUser, "OrderEntryPopupStyle", 1, true, true, true};
  ConfigValueBool ShiftBackslashToCancel{root_, kCatUser, "ShiftBackslashToCancel", false, true, true, true};
  ConfigValueBool BaskslashToCancel{root_, kCatUser, "BaskslashToCancel", true, true, true, true};
  ConfigValueBool spaceToCancel{root_, kCatUser, "spaceToCancel", false, true, true, true};
  ConfigValueMapStringTo<ConfigValueDatedPhantom> TradedStockMap{root_, kCatTradingState, "TradedStockMap", true, true, true};
  ConfigValueMapStringTo<ConfigValueDatedPhantom> PhantomStockMap{root_, kCatTradingState, "PhantomStockMap", true, true, true};
  ConfigValueBool PhantomLogoffSave{root_, kCatTradingState, "PhantomLogoffSave", true, true, true, true};
  ConfigValueBool PhantomOvernightSave{root_, kCatTradingState, "PhantomOvernightSave", false, true, true, true};
  ConfigValueMapStringTo<ConfigValueDated> HiddenPositions{root_, kCatTradingState, "HiddenPositions", true, true, true};
  ConfigValueBool HiddenPosLogoffSave{root_, kCatTradingState, "HiddenPosLogoffSave", false, true, true, true};
  ConfigValueBool HiddenPosOvernightSave{root_, kCatTradingState, "HiddenPosOvernightSave", false, true, true, true};
  ConfigValueBool PM_StockPriceAverage{root_, kCatUser, "PM_StockPriceAverage", true, true, true, true};
  ConfigValueMapStringTo<ConfigValueAtomic<MockAccount>> MockAccounts{root_, kCatUser, "MockAccounts", true, true, true};
  ConfigValueString UserIndex{root_, kCatUser, "UserIndex", ".SOX", true, true, true};
  ConfigValueMapStringTo<ConfigValueDouble> ShaveAmounts{root_, kCatUser, "ShaveAmounts", true, true, true};
  ConfigValueString OEFont{root_, kCatUser, "OEFont", "Arial,10,N,N,N,0", true, true, true};
  ConfigValueBool OEWindowUseGoButton{root_, kCatUser, "OEWindowUseGoButton", true, true, true, true};
  ConfigValueBool OEWindowUseSolidButtons{root_, kCatUser, "OEWindowUseSolidButtons", false, true, true, true};
  ConfigValueUInt NBColor{root_, kCatUser, "NBColor", 1, true, true, true};
  ConfigValueUInt OrderBoxColor{root_, kCatUser, "OrderBoxColor", 1, true, true, true};
  ConfigValueUInt VisualPriceLevel{root_, kCatUser, "VisualPriceLevel", 0, true, true, true};
  ConfigValueString IndexBarFieldsVh{root_, kCatUser, "IndexBarFieldsVh", "1,0,MP&&L,MP&&L,2,0,Exposure,Exp,3,0,Quantity Traded,Cnt,4,0,Moving Average,MAvg,5,0,Initial Margin,Val,6,0,Open Positions,Pos,7,0,Pending Orders,Pend,8,0,Closed P&&L,CP&&L,9,0,Average,Avg,10,0,Buying Power,BP,11,0,Fut Buying Power,FBP,12,0,Max Intraday,MInt,13,0,Long/Short Pos,LSPos,14,0,Marked P&&L Positions Neg,MP&&L PNeg,15,0,Value Positions Neg,Val PNeg,16,1,Dow Jones Industrial Avg.,DJIA,17,1,S&&P 500 Futures,S&&PF,18,1,NASDAQ 100 Futures,NdxF,19,1,NASDAQ Composite,Compx,20,11,;ndx,----,21,0,;tm,----,22,11,;eq,----,", true, true, true};
  ConfigValueString IndexBarUserFieldsVh{root_, kCatUser, "IndexBarUserFieldsVh", "", true, true, true};
  ConfigValueString IndexBarDefinitionVh{root_, kCatUser, "IndexBarDefinitionVh", "1,0,12,,2,0,205,,3,0,329,,4,0,447,,5,0,581,,6,0,788,,7,0,870,,16,1,12,,17,1,205,,18,1,391,,19,1,581,,20,1,788,.SPX,21,1,939,,", true, true, true};
  ConfigValueString Q2Fonts{root_, kCatUser, "Q2Fonts", "Q2FONTS:1:", true, true, true};
  ConfigValueString Q2L1Flds{root_, kCatUser, "Q2L1Flds", "Q2L1FLDS:1:", true, true, true};
  ConfigValueString Q2L1XFlds{root_, kCatUser, "Q2L1XFlds", "Q2L1XFLDS:1:", true, true, true};
  ConfigValueString Q2L2Cols{root_, kCatUser, "Q2L2Cols", "Q2L2COLS:1:", true, true, true};
  ConfigValueString Q2PrintsCols{root_, kCatUser, "Q2PrintsCols", "Q2PRINTSCOLS:1:", true, true, true};
  ConfigValueVector<ConfigValueRgb> Q2BgColors{root_, "Q2BgColors", 21, rgb_color(0), true, true, true};
  ConfigValueVector<ConfigValueRgb> Q2BgInactiveColors{root_, "Q2BgInactiveColors", 21, rgb_color(0), true, true, true};
  ConfigValueUInt Q2Version{root_, kCatUser, "Q2Version", 2, false, true, false};
  ConfigValueVector<ConfigValueRgb> Q2Colors{root_, "Q2Colors", 4, rgb_color(0), true, true, true};
  ConfigValueString OptL1Flds{root_, kCatUser, "OptL1Flds", "OPTL1FLDS:1:", true, true, true};
  ConfigValueString OptL1XFlds{root_, kCatUser, "OptL1XFlds", "OPTL1XFLDS:1:", true, true, true};
  ConfigValueString Q2CurrentSkin{root_, kCatUser, "Q2CurrentSkin", ".", true, true, true};
  ConfigValueVector<ConfigValueString> Q2SkinNames{root_, "Q2SkinNames", 16, std::string("."), true, true, true};
  ConfigValueVector<ConfigValueString> Q2Skins{root_, "Q2Skins", 16, std::string("."), true, true, true};
  ConfigValueVector<ConfigValueRgb> BookFontColors{root_, "BookFontColors", 10, rgb_color(0), true, true, true};
  ConfigValueVector<ConfigValueRgb> BookBgColors{root_, "BookBgColors", 10, rgb_color(0), true, true, true};
  ConfigValueVector<ConfigValueBool> BookVisibility{root_, "BookVisibility", 9, true, true, true, true};
  ConfigValueVector<ConfigValueString> BookNames{root_, "BookNames", 9, std::string(" "), false, false, false};
  ConfigValueString BookFont{root_, kCatUser, "BookFont", "Arial,11,N,N,N,0", true, true, true};
  ConfigValueString BookSymbolFont{root_, kCatUser, "BookSymbolFont", "Arial,14,N,N,N,0", true, true, true};
  ConfigValueUInt BookDecPos{root_, kCatUser, "BookDecPos", 2, true, true, true};
  ConfigValueBool BookSequencePriceQuantity{root_, kCatUser, "BookSequencePriceQuantity", true, true, true, true};
  ConfigValueBool BookSequenceQuantityPrice{root_, kCatUser, "BookSequenceQuantityPrice", false, true, true, true};
  ConfigValueString RNFUseFont{root_, kCatUser, "RNFUseFont", "Courier New,14,B,N,N,0", true, true, true};
  ConfigValueString MAFont{root_, kCatUser, "MAFont", "Arial,11,N,N,N,0", true, true, true};
  ConfigValueString BTFont{root_, kCatUser, "BTFont", "Arial,11,N,N,N,0", true, true, true};
  ConfigValueString COEWndFont{root_, kCatUser, "COEWndFont", "Arial,12,N,N,N,0", true, true, true};
  ConfigValueBool RNFColumnDividers{root_, kCatUser, "RNFColumnDividers", true, true, true, true};
  ConfigValueBool RNFColumnHeaders{root_, kCatUser, "RNFColumnHeaders", true, true, true, true};
  ConfigValueBool RNFRisersVisible{root_, kCatUser, "RNFRisersVisible", true, true, true, true};
  ConfigValueBool RNFFallersVisible{root_, kCatUser, "RNFFallersVisible", true, true, true, true};
  ConfigValueBool RNFNetChgVisible{root_, kCatUser, "RNFNetChgVisible", true, true, true, true};
  ConfigValueBool RNFInsideVisible{root_, kCatUser, "RNFInsideVisible", true, true, true, true};
  ConfigValueBool RNFPctChgVisible{root_, kCatUser, "RNFPctChgVisible", true, true, true, true};
  ConfigValueBool RNFMActiveVisible{root_, kCatUser, "RNFMActiveVisible", true, true, true, true};
  ConfigValueBool RNFVolumeVisible{root_, kCatUser, "RNFVolumeVisible", true, true, true, true};
  ConfigValueBool RNFPriceVisible{root_, kCatUser, "RNFPriceVisible", true, true, true, true};
  ConfigValueUInt MaxLimitLevel2s{root_, kCatUser, "MaxLimitLevel2s", 6, true, true, false};
  ConfigValueUInt MaxLimitOptLevel2s{root_, kCatUser, "MaxLimitOptLevel2s", 6, true, true, false};
  ConfigValueUInt MaxLimitAlerts{root_, kCatUser, "MaxLimitAlerts", 50, true, true, false};
  ConfigValueUInt MaxLimitWathlistRows{root_, kCatUser, "MaxLimitWathlistRows", 100, true, true, false};
  ConfigValueUInt MaxLimitOptionChains{root_, kCatUser, "MaxLimitOptionChains", 1, true, true, false};
  ConfigValueUInt MaxLimitBooks{root_, kCatUser, "MaxLimitBooks", 3, true, true, false};
  ConfigValueUInt MaxLimitRandFs{root_, kCatUser, "MaxLimitRandFs", 1, true, true, false};
  ConfigValueUInt AlertsLimit{root_, kCatUser, "AlertsLimit", 500, true, true, false};
  ConfigValueMapStringTo<ConfigValueString> NewsURLs{root_, kCatServer, "NewsURLs", false, false, false};
  ConfigValueString NewsSource{root_, kCatUser, "NewsSource", "", true, true, true};
  ConfigValueString CustomNewsURL{root_, kCatUser, "CustomNewsURL", "", true, true, true};
  ConfigValueString CustomNewsURL2{root_, kCatUser, "CustomNewsURL2", "https://www.search.example/search?hl=en&q=", true, true, true};
  ConfigValueString CustomNewsURL3{root_, kCatUser, "CustomNewsURL3", "", true, true, true};
  ConfigValueUInt FrameHeight{root_, kCatUser, "FrameHeight", 773, true, true, true};
  ConfigValueLong FrameX{root_, kCatUser, "FrameX", 0, true, true, true};
  ConfigValueLong FrameY{root_, kCatUser, "FrameY", 0, true, true, true};
  ConfigValueRp NL_FrameX{root_, "NL_FrameX", Rp(std::numeric_limits<double>::quiet_NaN())};
  ConfigValueRp NL_FrameY{root_, "NL_FrameY", Rp(std::numeric_limits<double>::quiet_NaN())};
  ConfigValueBool VPN{root_, kCatServer, "VPN", false, false, false, true};
  ConfigValueLong Level1Count{root_, kCatUser, "Level1Count", 0, true, true, true};
  ConfigValueLong Level2Count{root_, kCatUser, "Level2Count", 0, true, true, true};
  ConfigValueLong TradeSymbolsCount{root_, kCatUser, "TradeSymbolsCount", 0, true, true, true};
  ConfigValueBool BL_OrderDetails{root_, kCatUser, "BL_OrderDetails", false, true, true, true};
  ConfigValueBool PM_DisplayTriggeredOrders{root_, kCatUser, "PM_DisplayTriggeredOrders", false, true, true, true};
  ConfigValueUInt RnF_Refresh{root_, kCatUser, "RnF_Refresh", 0, true, true, true};
  ConfigValueProdVer ProdVersionMac{root_, "ProdVersionMac", {"8.2.513.0"}};
  ConfigValueString ProductionVersionMac{root_, kCatUser, "ProductionVersionMac", "8.2.513.0", true, true, true};
  ConfigValueString ManualUrlNimbrel{root_, kCatUser, "ManualUrlNimbrel", "https://download.nimbrel.example/NB_Manual.pdf", true, true, true};
  ConfigValueString UpgradeUrlNimbrelMac{root_, kCatUser, "UpgradeUrlNimbrelMac", "https://download.nimbrel.example/LatestNimbrelVersion.msi", true, true, true};
  ConfigValueString UsageFtpServer{root_, kCatUser, "UsageFtpServer", "usage.nimbrel.example", true, true, true};
  ConfigValueString UsageFtpUser{root_, kCatUser, "UsageFtpUser", "nbusage", true, true, true};
  ConfigValueString UsageFtpPassword{root_, kCatUser, "UsageFtpPassword", "", true, true, true};
  ConfigValueStringVector LastCreatedGroup{root_, "LastCreatedGroup", "", false};
  ConfigValueMapLongTo<ConfigValueAtomic<AChartTool>> AChartTools{root_, kCatUser, "AChartTools", true, true, true};
  ConfigValueMapStringToAChartParam AChartParams{root_, "AChartParams"};
  ConfigValueAtomic<::AChartShared> AChartShared{root_, kCatUser, "AChartShared", ::AChartShared{}, true, true, true};
  ConfigValueMapStringToLOECommand LOECommands{root_, "LOECommands"};
  ConfigValueAtomic<LOEShared> LOECommon{root_, kCatUser, "LOECommon", LOEShared{}, true, true, true};
  ConfigValueAtomic<LOECommand> LOEDefCmd{root_, kCatUser, "LOEDefCmd", LOECommand{}, true, true, true};
  ConfigValueString LinkXlateRuleA{root_, kCatUser, "LinkXlateRuleA", "", true, true, true};
  ConfigValueString LinkXlateRuleB{root_, kCatUser, "LinkXlateRuleB", "", true, true, true};
  ConfigValueMapStringTo<ConfigValueLong> CrashCount{root_, kCatInstall, "CrashCount", false, true, false};
  ConfigValueBool AllowEnterKeyRepeats{root_, kCatUser, "AllowEnterKeyRepeats", false, false, true, true};
  ConfigValueAtomic<UIVersion> NewIndexBarStyle{root_, kCatUser, "NewIndexBarStyle", UIVersion{1}, true, true, true};
  ConfigValueStringVector IndexWndFieldNames{root_, "IndexWndFieldNames", "", true};
  ConfigValueStringVector IndexWndFieldSymAbbrs{root_, "IndexWndFieldSymAbbrs", "", true};
  ConfigValueStringVector IndexWndFieldTypes{root_, "IndexWndFieldTypes", "", true};
  ConfigValueBool IndexWndShowOnlyUnusedFields{root_, kCatUser, "IndexWndShowOnlyUnusedFields", false, true, true, true};
  ConfigValueString IndexWindowStyle{root_, kCatUser, "IndexWindowStyle", "Default", true, true, true};
  ConfigValueString IndexFieldSymbolFont{root_, kCatUser, "IndexFieldSymbolFont", "Arial,9,B,I,N,10859689", true, true, true};
  ConfigValueString IndexFieldValueFont{root_, kCatUser, "IndexFieldValueFont", "Arial,9,B,N,N,16777215", true, true, true};
  ConfigValueString IndexFieldChangeFont{root_, kCatUser, "IndexFieldChangeFont", "Arial,12,B,N,N,16777215", true, true, true};
  ConfigValueRgb IndexFieldSymbolColor{root_, "IndexFieldSymbolColor", rgb_color(10859689)};
  ConfigValueRgb IndexFieldValueColor{root_, "IndexFieldValueColor", rgb_color(16777215)};
  ConfigValueStringVector PreviousAdminMessages{root_, "PreviousAdminMessages", "", true};
  ConfigValueUShort PreviousAdminMessagesToKeep{root_, "PreviousAdminMessagesToKeep", 10};
  ConfigValueLong AccountSummaryLabelColor{root_, kCatUser, "AccountSummaryLabelColor", 10859689, true, true, true};
  ConfigValueLong AccountSummaryValueColor{root_, kCatUser, "AccountSummaryValueColor", 16777215, true, true, true};
  ConfigValueUShort AccountSummaryLabelAlignment{root_, "AccountSummaryLabelAlignment", 2};
  ConfigValueStringVector PasswordRestrictionMessage{root_, "PasswordRestrictionMessage", "Your new password must meet the following criteria:/       - Minimum of 6 characters long./       - Maximum of 14 characters long./       - Must contain at least 1 number//", true};
  ConfigValueMapLongToColumnSpecList MAOPerWindowModeColLayouts{root_, "MAOPerWindowModeColLayouts"};
  ConfigValueLong CCLayout{root_, kCatUser, "CCLayout", 0, true, true, true};
  ConfigValueLong CCFormat{root_, kCatUser, "CCFormat", 0, true, true, true};
  ConfigValueLongLong MigrateFlags{root_, "MigrateFlags", 0};

  std::vector<rgb_color> alertColours;
  std::vector<rgb_color> highlightPalette;
  std::vector<rgb_color> frameColours;
  std::vector<rgb_color> frameColoursAlt;
  std::vector<rgb_color> orderBoxColours;
  std::vector<rgb_color> indexColours1;
  std::vector<rgb_color> indexColours2;
  std::vector<rgb_color> indexColours3;
};
