/*
 * Builds the settings of one configuration with their starting values, hands them to the
 * configuration root, and keeps the chart maps in step with plain maps. The constructor names and
 * fills the values but registers nothing; Register then passes them to the root, most of them for
 * the current configuration only. ApplyIndexListDefaults and FixQuoteColours replace the starting
 * values of the index lists and of three quote colours. The two map classes follow one pattern:
 * AssignFrom makes the entries match a source through Put and Remove, and ToMap copies them out
 * again.
 */
#include "config/QVConfigSettings.h"

#include "config/ConfigText.h"
#include "config/HighlightColors.h"
#include "runtime/TimeInForce.h"
#include "config/QVConfig.h"

namespace nbconfig {

using nbrt::kTifDay;

namespace {
// Packs a colour with red in the low byte, then green, then blue, the order of a Windows COLORREF:
// Rgb(255, 255, 0) is 65535 and Rgb(0, 0, 60) is 3932160. Each part has to lie within 0 to 255,
// since nothing masks it: a red of 256 would come out as a green of 1.
constexpr rgb_color Rgb(uint32_t r, uint32_t g, uint32_t b) { return rgb_color(r | (g << 8) | (b << 16)); }
}  // namespace

// root_ is passed to each value in this list, so the class has to declare it ahead of them: C++
// initialises members in the order of their declaration, whatever the order written here. The text
// given to a value repeats its member name, odd spellings included, but the compiler does not tie
// the two, so renaming a member leaves its text as it was.
QVConfigSettings::QVConfigSettings(QVConfig* root)
    : root_(root),
      NimbrelMode{root_, kCatInstall, "NimbrelMode", "Trader", false, false, false},
      SyncExecutorWithConfig{root_, kCatUser, "SyncExecutorWithConfig", true, true, true, false},
      MMPrefsRevertToSoes{root_, kCatRoutes, "MMPrefsRevertToSoes", true, true, true, true},
      CommandMapShiftKeys{root_, kCatUser, "CommandMapShiftKeys", true, true, true, true},
      CommandMapAltKeys{root_, kCatUser, "CommandMapAltKeys", false, true, true, true},
      CommandMapControlKeys{root_, kCatUser, "CommandMapControlKeys", false, true, true, true},
      CommandMapMultipleKeys{root_, kCatUser, "CommandMapMultipleKeys", false, true, true, true},
      CommandMapSortedCommands{root_, kCatUser, "CommandMapSortedCommands", false, true, true, true},
      CommandCategoryDisplayed{root_, kCatUser, "CommandCategoryDisplayed", 7, true, true, true},
      SoesAutoCancel{root_, kCatUser, "SoesAutoCancel", kTifDay, true, true, true},
      SoesMarketAutoCancel{root_, kCatUser, "SoesMarketAutoCancel", kTifDay, true, true, true},
      EscTildaCancelAll{root_, kCatUser, "EscTildaCancelAll", true, true, true, true},
      EscTildaCancelAllButGTC{root_, kCatUser, "EscTildaCancelAllButGTC", false, true, true, true},
      NoEscapeCancel{root_, kCatUser, "NoEscapeCancel", false, true, true, true},
      TifEcnBidOffer{root_, kCatUser, "TifEcnBidOffer", true, true, true},
      TifEcnBuySell{root_, kCatUser, "TifEcnBuySell", true, true, true},
      TG_10Colors{root_, kCatUser, "TG_10Colors", 0, true, true, true},
      TG_BestColors{root_, kCatUser, "TG_BestColors", 0, true, true, true},
      PM_FilterLevel{root_, kCatUser, "PM_FilterLevel", true, true, true},
      PM_Spacing{root_, kCatUser, "PM_Spacing", 0, true, true, true},
      PM_OtherStocksLevel{root_, kCatUser, "PM_OtherStocksLevel", 2, true, true, true},
      PM_PhantomLevel{root_, kCatUser, "PM_PhantomLevel", 2, true, true, true},
      PM_Overwrite{root_, kCatUser, "PM_Overwrite", false, true, true, true},
      PM_TickExcludedEcns{root_, kCatUser, "PM_TickExcludedEcns", {}, true, true, true},
      MinBookDisplayShares{root_, kCatUser, "MinBookDisplayShares", 0, true, true, true},
      RANDF_MinVolume{root_, "RANDF_MinVolume", 0},
      RANDF_MinPrice{root_, kCatUser, "RANDF_MinPrice", 0.0, true, true, true},
      RANDF_MaxPrice{root_, kCatUser, "RANDF_MaxPrice", 9999.0, true, true, true},
      RANDF_StocksAlways{root_, kCatUser, "RANDF_StocksAlways", {}, true, true, true},
      RANDF_StocksNever{root_, kCatUser, "RANDF_StocksNever", {}, true, true, true},
      RANDF_StocksHilite{root_, kCatUser, "RANDF_StocksHilite", {}, true, true, true},
      RANDF_Nyse{root_, kCatUser, "RANDF_Nyse", true, true, true, true},
      RANDF_Amex{root_, kCatUser, "RANDF_Amex", true, true, true, true},
      RANDF_Bats{root_, kCatUser, "RANDF_Bats", true, true, true, true},
      RANDF_Arca{root_, kCatUser, "RANDF_Arca", true, true, true, true},
      RANDF_Iexg{root_, kCatUser, "RANDF_Iexg", true, true, true, true},
      RANDF_Nasdaq{root_, kCatUser, "RANDF_Nasdaq", true, true, true, true},
      RANDF_Preferred{root_, kCatUser, "RANDF_Preferred", true, true, true, true},
      TS_StockMap{root_, kCatTradingState, "TS_StockMap", true, true, true},
      TS_DefaultSize{root_, kCatTradingState, "TS_DefaultSize", DatedSize{DatedSize::Today(), 100, true}, true, true, true},
      TS_LogoffSave{root_, kCatTradingState, "TS_LogoffSave", false, true, true, true},
      TS_OvernightSave{root_, kCatTradingState, "TS_OvernightSave", false, true, true, true},
      TS_SymbolChangeNoSave{root_, kCatTradingState, "TS_SymbolChangeNoSave", false, true, true, true},
      TS_Use0{root_, kCatUser, "TS_Use0", false, true, true, true},
      TS_Use1{root_, kCatUser, "TS_Use1", false, true, true, true},
      TS_Use2{root_, kCatUser, "TS_Use2", false, true, true, true},
      TS_Use3{root_, kCatUser, "TS_Use3", false, true, true, true},
      TS_Use4{root_, kCatUser, "TS_Use4", false, true, true, true},
      TS_Use5{root_, kCatUser, "TS_Use5", false, true, true, true},
      TS_Use6{root_, kCatUser, "TS_Use6", false, true, true, true},
      TS_Use7{root_, kCatUser, "TS_Use7", false, true, true, true},
      TS_Use8{root_, kCatUser, "TS_Use8", false, true, true, true},
      TS_Use9{root_, kCatUser, "TS_Use9", false, true, true, true},
      TS_UseDivide{root_, kCatUser, "TS_UseDivide", false, true, true, true},
      TS_UseMultiply{root_, kCatUser, "TS_UseMultiply", false, true, true, true},
      TS_UseSubtract{root_, kCatUser, "TS_UseSubtract", false, true, true, true},
      TS_UseAdd{root_, kCatUser, "TS_UseAdd", false, true, true, true},
      TS_0{root_, kCatUser, "TS_0", 1000, true, true, true},
      TS_1{root_, kCatUser, "TS_1", 100, true, true, true},
      TS_2{root_, kCatUser, "TS_2", 200, true, true, true},
      TS_3{root_, kCatUser, "TS_3", 300, true, true, true},
      TS_4{root_, kCatUser, "TS_4", 400, true, true, true},
      TS_5{root_, kCatUser, "TS_5", 500, true, true, true},
      TS_6{root_, kCatUser, "TS_6", 600, true, true, true},
      TS_7{root_, kCatUser, "TS_7", 700, true, true, true},
      TS_8{root_, kCatUser, "TS_8", 800, true, true, true},
      TS_9{root_, kCatUser, "TS_9", 900, true, true, true},
      TS_DIVIDE{root_, kCatUser, "TS_DIVIDE", 2000, true, true, true},
      TS_MULTIPLY{root_, kCatUser, "TS_MULTIPLY", 3000, true, true, true},
      TS_SUBTRACT{root_, kCatUser, "TS_SUBTRACT", 4000, true, true, true},
      TS_ADD{root_, kCatUser, "TS_ADD", 5000, true, true, true},
      TS_FIVE{root_, kCatUser, "TS_FIVE", true, true, true, true},
      TS_OentryNumberSetTierSize{root_, kCatUser, "TS_OentryNumberSetTierSize", false, true, true, true},
      TS_QuoteNumberSetTierSize{root_, kCatUser, "TS_QuoteNumberSetTierSize", true, true, true, true},
      TS_OentryKeepPopupOpen{root_, kCatUser, "TS_OentryKeepPopupOpen", false, true, true, true},
      TS_OentryDynamicPriceUpdate{root_, kCatUser, "TS_OentryDynamicPriceUpdate", false, true, true, true},
      TS_OentryNumKeysPrice{root_, kCatUser, "TS_OentryNumKeysPrice", 0, true, true, true},
      OrderEntryPopupStyle{root_, kCatUser, "OrderEntryPopupStyle", 1, true, true, true},
      ShiftBackslashToCancel{root_, kCatUser, "ShiftBackslashToCancel", false, true, true, true},
      BaskslashToCancel{root_, kCatUser, "BaskslashToCancel", true, true, true, true},
      spaceToCancel{root_, kCatUser, "spaceToCancel", false, true, true, true},
      TradedStockMap{root_, kCatTradingState, "TradedStockMap", true, true, true},
      PhantomStockMap{root_, kCatTradingState, "PhantomStockMap", true, true, true},
      PhantomLogoffSave{root_, kCatTradingState, "PhantomLogoffSave", true, true, true, true},
      PhantomOvernightSave{root_, kCatTradingState, "PhantomOvernightSave", false, true, true, true},
      HiddenPositions{root_, kCatTradingState, "HiddenPositions", true, true, true},
      HiddenPosLogoffSave{root_, kCatTradingState, "HiddenPosLogoffSave", false, true, true, true},
      HiddenPosOvernightSave{root_, kCatTradingState, "HiddenPosOvernightSave", false, true, true, true},
      PM_StockPriceAverage{root_, kCatUser, "PM_StockPriceAverage", true, true, true, true},
      MockAccounts{root_, kCatUser, "MockAccounts", true, true, true},
      UserIndex{root_, kCatUser, "UserIndex", ".SOX", true, true, true},
      ShaveAmounts{root_, kCatUser, "ShaveAmounts", true, true, true},
      OEFont{root_, kCatUser, "OEFont", "Arial,10,N,N,N,0", true, true, true},
      OEWindowUseGoButton{root_, kCatUser, "OEWindowUseGoButton", true, true, true, true},
      OEWindowUseSolidButtons{root_, kCatUser, "OEWindowUseSolidButtons", false, true, true, true},
      NBColor{root_, kCatUser, "NBColor", 1, true, true, true},
      OrderBoxColor{root_, kCatUser, "OrderBoxColor", 1, true, true, true},
      VisualPriceLevel{root_, kCatUser, "VisualPriceLevel", 0, true, true, true},
      IndexBarFieldsVh{root_, kCatUser, "IndexBarFieldsVh", "1,0,MP&&L,MP&&L,2,0,Exposure,Exp,3,0,Quantity Traded,Cnt,4,0,Moving Average,MAvg,5,0,Initial Margin,Val,6,0,Open Positions,Pos,7,0,Pending Orders,Pend,8,0,Closed P&&L,CP&&L,9,0,Average,Avg,10,0,Buying Power,BP,11,0,Fut Buying Power,FBP,12,0,Max Intraday,MInt,13,0,Long/Short Pos,LSPos,14,0,Marked P&&L Positions Neg,MP&&L PNeg,15,0,Value Positions Neg,Val PNeg,16,1,Dow Jones Industrial Avg.,DJIA,17,1,S&&P 500 Futures,S&&PF,18,1,NASDAQ 100 Futures,NdxF,19,1,NASDAQ Composite,Compx,20,11,;ndx,----,21,0,;tm,----,22,11,;eq,----,", true, true, true},
      IndexBarUserFieldsVh{root_, kCatUser, "IndexBarUserFieldsVh", "", true, true, true},
      IndexBarDefinitionVh{root_, kCatUser, "IndexBarDefinitionVh", "1,0,12,,2,0,205,,3,0,329,,4,0,447,,5,0,581,,6,0,788,,7,0,870,,16,1,12,,17,1,205,,18,1,391,,19,1,581,,20,1,788,.SPX,21,1,939,,", true, true, true},
      Q2Fonts{root_, kCatUser, "Q2Fonts", "Q2FONTS:1:", true, true, true},
      Q2L1Flds{root_, kCatUser, "Q2L1Flds", "Q2L1FLDS:1:", true, true, true},
      Q2L1XFlds{root_, kCatUser, "Q2L1XFlds", "Q2L1XFLDS:1:", true, true, true},
      Q2L2Cols{root_, kCatUser, "Q2L2Cols", "Q2L2COLS:1:", true, true, true},
      Q2PrintsCols{root_, kCatUser, "Q2PrintsCols", "Q2PRINTSCOLS:1:", true, true, true},
      Q2BgColors{root_, "Q2BgColors", 21, rgb_color(0), true, true, true},
      Q2BgInactiveColors{root_, "Q2BgInactiveColors", 21, rgb_color(0), true, true, true},
      Q2Version{root_, kCatUser, "Q2Version", 2, false, true, false},
      Q2Colors{root_, "Q2Colors", 4, rgb_color(0), true, true, true},
      OptL1Flds{root_, kCatUser, "OptL1Flds", "OPTL1FLDS:1:", true, true, true},
      OptL1XFlds{root_, kCatUser, "OptL1XFlds", "OPTL1XFLDS:1:", true, true, true},
      Q2CurrentSkin{root_, kCatUser, "Q2CurrentSkin", ".", true, true, true},
      Q2SkinNames{root_, "Q2SkinNames", 16, std::string("."), true, true, true},
      Q2Skins{root_, "Q2Skins", 16, std::string("."), true, true, true},
      BookFontColors{root_, "BookFontColors", 10, rgb_color(0), true, true, true},
      BookBgColors{root_, "BookBgColors", 10, rgb_color(0), true, true, true},
      BookVisibility{root_, "BookVisibility", 9, true, true, true, true},
      BookNames{root_, "BookNames", 9, std::string(" "), false, false, false},
      BookFont{root_, kCatUser, "BookFont", "Arial,11,N,N,N,0", true, true, true},
      BookSymbolFont{root_, kCatUser, "BookSymbolFont", "Arial,14,N,N,N,0", true, true, true},
      BookDecPos{root_, kCatUser, "BookDecPos", 2, true, true, true},
      BookSequencePriceQuantity{root_, kCatUser, "BookSequencePriceQuantity", true, true, true, true},
      BookSequenceQuantityPrice{root_, kCatUser, "BookSequenceQuantityPrice", false, true, true, true},
      RNFUseFont{root_, kCatUser, "RNFUseFont", "Courier New,14,B,N,N,0", true, true, true},
      MAFont{root_, kCatUser, "MAFont", "Arial,11,N,N,N,0", true, true, true},
      BTFont{root_, kCatUser, "BTFont", "Arial,11,N,N,N,0", true, true, true},
      COEWndFont{root_, kCatUser, "COEWndFont", "Arial,12,N,N,N,0", true, true, true},
      RNFColumnDividers{root_, kCatUser, "RNFColumnDividers", true, true, true, true},
      RNFColumnHeaders{root_, kCatUser, "RNFColumnHeaders", true, true, true, true},
      RNFRisersVisible{root_, kCatUser, "RNFRisersVisible", true, true, true, true},
      RNFFallersVisible{root_, kCatUser, "RNFFallersVisible", true, true, true, true},
      RNFNetChgVisible{root_, kCatUser, "RNFNetChgVisible", true, true, true, true},
      RNFInsideVisible{root_, kCatUser, "RNFInsideVisible", true, true, true, true},
      RNFPctChgVisible{root_, kCatUser, "RNFPctChgVisible", true, true, true, true},
      RNFMActiveVisible{root_, kCatUser, "RNFMActiveVisible", true, true, true, true},
      RNFVolumeVisible{root_, kCatUser, "RNFVolumeVisible", true, true, true, true},
      RNFPriceVisible{root_, kCatUser, "RNFPriceVisible", true, true, true, true},
      MaxLimitLevel2s{root_, kCatUser, "MaxLimitLevel2s", 6, true, true, false},
      MaxLimitOptLevel2s{root_, kCatUser, "MaxLimitOptLevel2s", 6, true, true, false},
      MaxLimitAlerts{root_, kCatUser, "MaxLimitAlerts", 50, true, true, false},
      MaxLimitWathlistRows{root_, kCatUser, "MaxLimitWathlistRows", 100, true, true, false},
      MaxLimitOptionChains{root_, kCatUser, "MaxLimitOptionChains", 1, true, true, false},
      MaxLimitBooks{root_, kCatUser, "MaxLimitBooks", 3, true, true, false},
      MaxLimitRandFs{root_, kCatUser, "MaxLimitRandFs", 1, true, true, false},
      AlertsLimit{root_, kCatUser, "AlertsLimit", 500, true, true, false},
      NewsURLs{root_, kCatServer, "NewsURLs", false, false, false},
      NewsSource{root_, kCatUser, "NewsSource", "", true, true, true},
      CustomNewsURL{root_, kCatUser, "CustomNewsURL", "", true, true, true},
      CustomNewsURL2{root_, kCatUser, "CustomNewsURL2", "https://www.search.example/search?hl=en&q=", true, true, true},
      CustomNewsURL3{root_, kCatUser, "CustomNewsURL3", "", true, true, true},
      FrameHeight{root_, kCatUser, "FrameHeight", 773, true, true, true},
      FrameX{root_, kCatUser, "FrameX", 0, true, true, true},
      FrameY{root_, kCatUser, "FrameY", 0, true, true, true},
      NL_FrameX{root_, "NL_FrameX", Rp(std::numeric_limits<double>::quiet_NaN())},
      NL_FrameY{root_, "NL_FrameY", Rp(std::numeric_limits<double>::quiet_NaN())},
      VPN{root_, kCatServer, "VPN", false, false, false, true},
      Level1Count{root_, kCatUser, "Level1Count", 0, true, true, true},
      Level2Count{root_, kCatUser, "Level2Count", 0, true, true, true},
      TradeSymbolsCount{root_, kCatUser, "TradeSymbolsCount", 0, true, true, true},
      BL_OrderDetails{root_, kCatUser, "BL_OrderDetails", false, true, true, true},
      PM_DisplayTriggeredOrders{root_, kCatUser, "PM_DisplayTriggeredOrders", false, true, true, true},
      RnF_Refresh{root_, kCatUser, "RnF_Refresh", 0, true, true, true},
      // Mend: built in as this program's own version. A fixed other number would announce a
      // new version at every login (and About's download button) until the server names the
      // current one.
      ProdVersionMac{root_, "ProdVersionMac", {NB_VERSION_TEXT}},
      ProductionVersionMac{root_, kCatInstall, "ProductionVersionMac", NB_VERSION_TEXT, false, false, false},
      ManualUrlNimbrel{root_, kCatInstall, "ManualUrlNimbrel", "https://download.nimbrel.example/NB_Manual.pdf", false, false, false},
      UpgradeUrlNimbrelMac{root_, kCatInstall, "UpgradeUrlNimbrelMac", "https://download.nimbrel.example/LatestNimbrelVersion.msi", false, false, false},
      UsageFtpServer{root_, kCatInstall, "UsageFtpServer", "usage.nimbrel.example", false, false, false},
      UsageFtpUser{root_, kCatInstall, "UsageFtpUser", "nbusage", false, false, false},
      UsageFtpPassword{root_, kCatInstall, "UsageFtpPassword", "", false, false, false},
      LastCreatedGroup{root_, "LastCreatedGroup", "", false},
      AChartTools{root_, kCatUser, "AChartTools", true, true, true},
      AChartParams{root_, "AChartParams"},
      AChartShared{root_, kCatUser, "AChartShared", nbconfig::AChartShared{}, true, true, true},
      LOECommands{root_, "LOECommands"},
      LOECommon{root_, kCatUser, "LOECommon", LOEShared{}, true, true, true},
      LOEDefCmd{root_, kCatUser, "LOEDefCmd", LOECommand{}, true, true, true},
      LinkXlateRuleA{root_, kCatUser, "LinkXlateRuleA", "", true, true, true},
      LinkXlateRuleB{root_, kCatUser, "LinkXlateRuleB", "", true, true, true},
      CrashCount{root_, kCatInstall, "CrashCount", false, true, false},
      AllowEnterKeyRepeats{root_, kCatUser, "AllowEnterKeyRepeats", false, false, true, true},
      NewIndexBarStyle{root_, kCatUser, "NewIndexBarStyle", UIVersion{1}, true, true, true},
      IndexWndFieldNames{root_, "IndexWndFieldNames", "", true},
      IndexWndFieldSymAbbrs{root_, "IndexWndFieldSymAbbrs", "", true},
      IndexWndFieldTypes{root_, "IndexWndFieldTypes", "", true},
      IndexWndShowOnlyUnusedFields{root_, kCatUser, "IndexWndShowOnlyUnusedFields", false, true, true, true},
      IndexWindowStyle{root_, kCatUser, "IndexWindowStyle", "Default", true, true, true},
      IndexFieldSymbolFont{root_, kCatUser, "IndexFieldSymbolFont", "Arial,9,B,I,N,10859689", true, true, true},
      IndexFieldValueFont{root_, kCatUser, "IndexFieldValueFont", "Arial,9,B,N,N,16777215", true, true, true},
      IndexFieldChangeFont{root_, kCatUser, "IndexFieldChangeFont", "Arial,12,B,N,N,16777215", true, true, true},
      IndexFieldSymbolColor{root_, "IndexFieldSymbolColor", rgb_color(10859689)},
      IndexFieldValueColor{root_, "IndexFieldValueColor", rgb_color(16777215)},
      PreviousAdminMessages{root_, "PreviousAdminMessages", "", true},
      PreviousAdminMessagesToKeep{root_, "PreviousAdminMessagesToKeep", 10},
      AccountSummaryLabelColor{root_, kCatUser, "AccountSummaryLabelColor", 10859689, true, true, true},
      AccountSummaryValueColor{root_, kCatUser, "AccountSummaryValueColor", 16777215, true, true, true},
      AccountSummaryLabelAlignment{root_, "AccountSummaryLabelAlignment", 2},
      PasswordRestrictionMessage{root_, "PasswordRestrictionMessage", "Your new password must meet the following criteria:/       - Minimum of 6 characters long./       - Maximum of 14 characters long./       - Must contain at least 1 number//", true},
      MAOPerWindowModeColLayouts{root_, "MAOPerWindowModeColLayouts"},
      CCLayout{root_, kCatUser, "CCLayout", 0, true, true, true},
      CCFormat{root_, kCatUser, "CCFormat", 0, true, true, true},
      MigrateFlags{root_, "MigrateFlags", 0} {
  // The colour lists filled in this body are plain members: they have no name text, and Register
  // does not pass them to the root. The two alert colours come out as 65535 and 16711935.
  alertColours = {Rgb(255, 255, 0), Rgb(255, 0, 255)};
  // The palette is a table of plain numbers, wrapped one by one in rgb_color and kept in table
  // order. push_back adds to what is already there, so this relies on highlightPalette being empty
  // when the body starts; a second pass would double it.
  for (uint32_t colour : kHighlightPalette) highlightPalette.push_back(rgb_color(colour));
  // Each frame list holds two shades of one hue with the darker first: blue 60 then 192 here, red
  // 77 then 198 in frameColoursAlt. The position in the list is what tells the shades apart, so
  // the order matters.
  frameColours = {Rgb(0, 0, 60), Rgb(0, 0, 192)};
  frameColoursAlt = {Rgb(77, 0, 0), Rgb(198, 0, 0)};
  orderBoxColours = {Rgb(108, 127, 111), Rgb(198, 0, 0)};
  // The chain assigns from right to left: indexColours3 takes the two whites first, and the other
  // two then receive the same pair.
  indexColours1 = indexColours2 = indexColours3 = {Rgb(255, 255, 255), Rgb(255, 255, 255)};
}

// Passes the addresses of the values to the root. With isCurrent false just ten are registered:
// NimbrelMode, the run from TradedStockMap to HiddenPosOvernightSave, CrashCount and MigrateFlags.
// The constructor has built the others all the same, so they exist with their starting values in
// such a configuration, but the root is not told of them here. The addresses point into this
// object, so a copy or a moved-to object would not be the one the root was given.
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
  // SoesAutoCancel and SoesMarketAutoCancel both start as kTifDay but are two separate values, so
  // setting one leaves the other alone.
  if (isCurrent) root.Register(&SoesAutoCancel);
  if (isCurrent) root.Register(&SoesMarketAutoCancel);
  // Of the three escape-key switches only this one starts as true. They are independent booleans,
  // so a combination such as all three being true can be stored.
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
  // The starting price bounds are 0.0 and 9999.0, both inside the range of ordinary share prices
  // but not without an upper end: 12.5 lies between them, 10000 does not.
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
  // The starting value holds DatedSize::Today() together with the size 100. The day is taken when
  // the settings object is constructed, not when the value is registered or read, so in a program
  // that runs past midnight the starting value still carries the earlier day.
  if (isCurrent) root.Register(&TS_DefaultSize);
  if (isCurrent) root.Register(&TS_LogoffSave);
  if (isCurrent) root.Register(&TS_OvernightSave);
  if (isCurrent) root.Register(&TS_SymbolChangeNoSave);
  // Each of the fourteen TS_Use switches has a size of the matching name further down: TS_Use7
  // goes with TS_7, TS_UseDivide with TS_DIVIDE. The switches start as false while the sizes
  // already hold numbers, so a size other than zero does not show that its switch is on.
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
  // The sizes for 1 to 9 start at a hundred times the digit, so TS_7 is 700. TS_0 does not follow
  // that rule: it starts at 1000, which carries on after the 900 of TS_9. The four operator sizes
  // continue in thousands, with 2000 for TS_DIVIDE, 3000 for TS_MULTIPLY, 4000 for TS_SUBTRACT and
  // 5000 for TS_ADD.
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
  // Of the three key switches here, BaskslashToCancel alone starts as true; this one and
  // spaceToCancel start as false.
  if (isCurrent) root.Register(&ShiftBackslashToCancel);
  if (isCurrent) root.Register(&BaskslashToCancel);
  if (isCurrent) root.Register(&spaceToCancel);
  // The seven values from here to HiddenPosOvernightSave carry no isCurrent test. With the test
  // added, a configuration that is not the current one would no longer have its traded, phantom
  // and hidden position maps registered.
  root.Register(&TradedStockMap);
  // Waits for the update path (sent later): the configuration root's own construction keeps
  // its rows pending.
  TradedStockMap.SetSendMode(ConfigSend::kLater);
  root.Register(&PhantomStockMap);
  // PhantomLogoffSave starts as true, while PhantomOvernightSave and the two HiddenPos save
  // switches start as false. The phantom and hidden maps thus have different starting behaviour at
  // logoff, although their switches look alike.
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
  // The default text is a run of groups of four parts between commas: two numbers and two texts,
  // as in 2,0,Exposure,Exp. The first number counts the groups from 1 to 22. A bare comma inside
  // one of the texts would shift the parts of all groups after it for a reader that splits on
  // commas.
  if (isCurrent) root.Register(&IndexBarFieldsVh);
  if (isCurrent) root.Register(&IndexBarUserFieldsVh);
  // This default also comes in groups of four, here three numbers and a text that is usually
  // empty: 19,1,581 has nothing after it, while 20,1,788 is followed by .SPX. The empty part still
  // needs its comma, or the next group would start one part early.
  if (isCurrent) root.Register(&IndexBarDefinitionVh);
  // The Q2 and Opt layout texts start as their own name in capitals followed by :1: and nothing
  // more, Q2FONTS:1: in this case. A value that has not been set is therefore not an empty string,
  // and a test with empty() would not recognise it.
  if (isCurrent) root.Register(&Q2Fonts);
  if (isCurrent) root.Register(&Q2L1Flds);
  if (isCurrent) root.Register(&Q2L1XFlds);
  if (isCurrent) root.Register(&Q2L2Cols);
  if (isCurrent) root.Register(&Q2PrintsCols);
  // Q2BgColors and Q2BgInactiveColors are both built with a count of 21. The two counts are
  // written separately in the constructor, so an index shared between the lists stays valid only
  // while both are changed together.
  if (isCurrent) root.Register(&Q2BgColors);
  if (isCurrent) root.Register(&Q2BgInactiveColors);
  if (isCurrent) root.Register(&Q2Version);
  // Built with a count of 4 and black throughout. FixQuoteColours depends on both facts: it gives
  // up on fewer than four elements, and it acts only while elements 1 to 3 are still black.
  if (isCurrent) root.Register(&Q2Colors);
  if (isCurrent) root.Register(&OptL1Flds);
  if (isCurrent) root.Register(&OptL1XFlds);
  if (isCurrent) root.Register(&Q2CurrentSkin);
  // Q2SkinNames and Q2Skins both have a count of 16, and their entries start as a single dot, as
  // Q2CurrentSkin does. The dot, not an empty string, is what an entry holds before it is set.
  if (isCurrent) root.Register(&Q2SkinNames);
  if (isCurrent) root.Register(&Q2Skins);
  // BookFontColors and BookBgColors are built with 10 entries, BookVisibility and BookNames with
  // 9. An index that runs over the colours must not be used unchecked on the other two: index 9
  // exists in the colour lists alone.
  if (isCurrent) root.Register(&BookFontColors);
  if (isCurrent) root.Register(&BookBgColors);
  if (isCurrent) root.Register(&BookVisibility);
  if (isCurrent) root.Register(&BookNames);
  if (isCurrent) root.Register(&BookFont);
  if (isCurrent) root.Register(&BookSymbolFont);
  if (isCurrent) root.Register(&BookDecPos);
  // The two sequence switches start as opposites, true here and false for
  // BookSequenceQuantityPrice. They are stored as separate booleans, so setting one does not by
  // itself turn the other round.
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
  // MaxLimitAlerts starts at 50 and is a different value from AlertsLimit below, which starts at
  // 500; the similar names are easy to confuse.
  if (isCurrent) root.Register(&MaxLimitAlerts);
  if (isCurrent) root.Register(&MaxLimitWathlistRows);
  if (isCurrent) root.Register(&MaxLimitOptionChains);
  if (isCurrent) root.Register(&MaxLimitBooks);
  if (isCurrent) root.Register(&MaxLimitRandFs);
  if (isCurrent) root.Register(&AlertsLimit);
  if (isCurrent) root.Register(&NewsURLs);
  if (isCurrent) root.Register(&NewsSource);
  if (isCurrent) root.Register(&CustomNewsURL);
  // Of the three custom addresses this one alone starts with text. It ends in an open q=
  // parameter, so whatever is appended becomes the query and has to be URL-encoded.
  if (isCurrent) root.Register(&CustomNewsURL2);
  if (isCurrent) root.Register(&CustomNewsURL3);
  if (isCurrent) root.Register(&FrameHeight);
  if (isCurrent) root.Register(&FrameX);
  if (isCurrent) root.Register(&FrameY);
  // NL_FrameX and NL_FrameY start from NaN, whereas FrameX and FrameY start from 0. A NaN cannot
  // be mistaken for a real coordinate such as 0, but it is unequal even to itself as a double, so
  // comparing with == does not find it; std::isnan does.
  if (isCurrent) root.Register(&NL_FrameX);
  if (isCurrent) root.Register(&NL_FrameY);
  if (isCurrent) root.Register(&VPN);
  if (isCurrent) root.Register(&Level1Count);
  if (isCurrent) root.Register(&Level2Count);
  if (isCurrent) root.Register(&TradeSymbolsCount);
  if (isCurrent) root.Register(&BL_OrderDetails);
  if (isCurrent) root.Register(&PM_DisplayTriggeredOrders);
  if (isCurrent) root.Register(&RnF_Refresh);
  // ProdVersionMac and ProductionVersionMac are both built from NB_VERSION_TEXT, so they name the
  // same version until one of them is set. A change of default has to reach both to keep that
  // agreement.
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
  // CrashCount is registered whether or not the configuration is the current one, unlike the
  // values on either side of it.
  root.Register(&CrashCount);
  if (isCurrent) root.Register(&AllowEnterKeyRepeats);
  if (isCurrent) root.Register(&NewIndexBarStyle);
  // This list and the next two belong together: ApplyIndexListDefaults fills them so that one
  // index describes one field in all three. Code that inserts, removes or sorts entries has to do
  // the same to each list.
  if (isCurrent) root.Register(&IndexWndFieldNames);
  if (isCurrent) root.Register(&IndexWndFieldSymAbbrs);
  if (isCurrent) root.Register(&IndexWndFieldTypes);
  if (isCurrent) root.Register(&IndexWndShowOnlyUnusedFields);
  if (isCurrent) root.Register(&IndexWindowStyle);
  if (isCurrent) root.Register(&IndexFieldSymbolFont);
  if (isCurrent) root.Register(&IndexFieldValueFont);
  if (isCurrent) root.Register(&IndexFieldChangeFont);
  // The starting colours repeat the last number in the matching font texts: 10859689 stands here
  // and in IndexFieldSymbolFont, 16777215 (white, Rgb(255, 255, 255)) in IndexFieldValueColor and
  // IndexFieldValueFont. They are separate literals, so a new default for one does not carry over
  // to the other.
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
  // MigrateFlags starts at 0 and is registered for each configuration, so the flags of one say
  // nothing about those of another.
  root.Register(&MigrateFlags);
}

// Fills the three index lists from one table and makes the result both their default and their
// value. Anything the lists held before is replaced, so a caller that wants to keep a user's own
// lists must not call this after they are in place.
void QVConfigSettings::ApplyIndexListDefaults() {
  struct Field {
    const char* longName;
    const char* shortName;
    const char* abbreviation;
    const char* kind;
  };
  // The row order is the order of the lists, so moving a row moves the field in all three. There
  // are thirteen rows; the kind is "symbol" for the four whose abbreviation is a market symbol,
  // such as .INDU, and "acc_info" for the others.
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
  // One entry goes onto each list per row, which keeps the three equally long and in step.
  std::vector<std::string> names, abbreviations, kinds;
  for (const Field& f : kFields) {
    std::string name, abbreviation;
    // The bytes C3 9B are U+00DB in UTF-8. The blank after them also ends the hex escape: a digit
    // or a letter from A to F directly behind \x9B would be read as part of it. Long name,
    // separator and short name are joined first and escaped as one text. The separator is not in
    // kGuarded, but the comma in "Initial Margin (BP in Use, Positions Only)" is, and it is the
    // only guarded character in the table.
    cfgtext::WriteEscaped(name, std::string(f.longName) + "\xC3\x9B " + f.shortName, kGuarded);
    cfgtext::WriteEscaped(abbreviation, f.abbreviation, kGuarded);
    names.push_back(std::move(name));
    abbreviations.push_back(std::move(abbreviation));
    // The kinds go in without escaping, which works because neither "acc_info" nor "symbol"
    // contains a guarded character. A new kind with a comma or colon would need the same treatment
    // as the names.
    kinds.push_back(f.kind);
  }
  // The list arrives by value, so apply owns it. The default is copied from it first and the list
  // is moved into Set afterwards; the other way round, the default would be taken from a
  // moved-from vector.
  auto apply = [](ConfigValueStringVector& v, std::vector<std::string> list) {
    v.defaultValue = list;
    v.Set(std::move(list), false);
  };
  // The local lists are moved out here and must not be read after these calls.
  apply(IndexWndFieldNames, std::move(names));
  apply(IndexWndFieldSymAbbrs, std::move(abbreviations));
  apply(IndexWndFieldTypes, std::move(kinds));
}

// Gives the quote colours 1 to 3 visible values when they are all still black, and leaves element
// 0 untouched.
void QVConfigSettings::FixQuoteColours() {
  auto& e = Q2Colors.elements;
  // The size test comes first because the others index up to 3. One colour other than black among
  // elements 1 to 3 is enough to leave them all alone: with red in element 2 and black in 1 and 3,
  // nothing is changed. After a successful run the elements are no longer black, so calling again
  // does nothing.
  if (e.size() < 4 || e[1].value.value || e[2].value.value || e[3].value.value) return;
  // In the packing of Rgb the three become 65280 (green), 255 (red) and 11842740 (light grey).
  e[1].Set(Rgb(0, 255, 0), true);
  e[2].Set(Rgb(255, 0, 0), true);
  e[3].Set(Rgb(180, 180, 180), true);
}

// Adds or updates the record under a name and returns true only when a new entry was made. False
// covers three cases that the caller cannot tell apart: the key was refused, the base class did
// not add the entry, or the entry already existed and was given the new record.
bool ConfigValueMapStringToAChartParam::Put(const std::string& name, const AChartParam& record) {
  if (!AcceptsKey(name)) return false;
  // The record is const and may carry another name, so a copy takes the key as its name: a record
  // called "A" put under "B" is stored as "B". Key and name therefore agree for whatever passes
  // through here.
  AChartParam named = record;
  named.name = name;
  // An existing entry is set in place. Its child object stays the same and its defaultValue is not
  // touched, so only a new entry takes the record as its default.
  if (ConfigValueAtomic<AChartParam>* child = Find(name)) {
    child->Set(named, true);  // the names are equal, so only the numbers decide
    return false;
  }
  if (!ConfigValueMapStringTo::Put(name, named)) return false;
  // The base Put has just succeeded, so Find has an entry to return and is used without a null
  // test. Making the record its own default means a new entry starts out equal to its default.
  Find(name)->defaultValue = named;
  return true;
}

// Makes the entries match the source: with A and B present and a source of B and C, B is updated
// in place, C is added and A is removed. Entries that stay are not rebuilt, and an empty source
// removes them all.
void ConfigValueMapStringToAChartParam::AssignFrom(const std::map<std::string, AChartParam>& source) {
  for (const auto& [name, record] : source) Put(name, record);
  // The surplus names are copied into a list first, because Remove takes elements out of entries
  // and would disturb the loop that is walking it.
  std::vector<std::string> gone;
  for (const auto& [name, child] : entries)
    if (!source.count(name)) gone.push_back(name);
  for (const std::string& name : gone) Remove(name);
}

// The result holds copies of the records, so changing it does not change the entries; AssignFrom
// is the way to bring changes back.
std::map<std::string, AChartParam> ConfigValueMapStringToAChartParam::ToMap() const {
  std::map<std::string, AChartParam> out;
  for (const auto& [name, child] : entries) out.emplace(name, child.value);
  return out;
}

// Keeps the same rule as Put, that a record's name equals its key. The name is written straight
// into the value and not through Set, so this correction does not count as a set of its own. If
// there is no entry for the key, nothing happens.
void ConfigValueMapStringToAChartParam::OnEntryAdded(const std::string& key) {
  if (ConfigValueAtomic<AChartParam>* child = Find(key)) child->value.name = key;
}

namespace {
// Gives a tool that is independent of the one passed in. DeepCopy takes the target first and the
// source second; swapping them would not fit, since tool is const. The methods below use this
// wherever a tool enters or leaves the map.
AChartTool CopyTool(const AChartTool& tool) {
  AChartTool copy;
  AChartTool::DeepCopy(copy, tool);
  return copy;
}
}  // namespace

// Works like Put for AChartParam, with the same meaning of the result: true only for a new entry,
// false for a refused key, a failed add or an update of an existing entry. The tool has no name to
// align, so the position is kept only as the key.
bool ConfigValueMapLongToAChartTool::Put(int32_t position, const AChartTool& tool) {
  if (!AcceptsKey(position)) return false;
  if (ConfigValueAtomic<AChartTool>* child = Find(position)) {
    // The comparison comes before the copy, so an equal tool costs neither a deep copy nor a call
    // to Set. A different one is copied so that the entry does not depend on the caller's object.
    if (!(child->value == tool)) child->Set(CopyTool(tool), true);
    return false;
  }
  // The entry gets its own deep copy.
  if (!ConfigValueMapLongTo::Put(position, CopyTool(tool))) return false;
  // The default is a second deep copy and not a plain assignment from the entry, so that editing
  // the stored tool later cannot alter the default along with it.
  Find(position)->defaultValue = CopyTool(tool);
  return true;
}

// Makes the entries match the source by position. Positions are keys and are not renumbered: with
// 1, 2 and 3 present and a source of 1 and 3, entry 2 goes and entry 3 stays at 3.
void ConfigValueMapLongToAChartTool::AssignFrom(const std::map<int32_t, AChartTool>& source) {
  for (const auto& [position, tool] : source) Put(position, tool);
  // Collected before removal, for the same reason as with the chart parameters: entries must not
  // shrink while the loop runs over it.
  std::vector<int32_t> gone;
  for (const auto& [position, child] : entries)
    if (!source.count(position)) gone.push_back(position);
  for (int32_t position : gone) Remove(position);
}

// Each tool is deep-copied on the way out, so a caller may edit the returned map freely and pass
// it back to AssignFrom, where Put compares each tool with the stored one and sets just those that
// differ.
std::map<int32_t, AChartTool> ConfigValueMapLongToAChartTool::ToMap() const {
  std::map<int32_t, AChartTool> out;
  for (const auto& [position, child] : entries) out.emplace(position, CopyTool(child.value));
  return out;
}

}  // namespace nbconfig
