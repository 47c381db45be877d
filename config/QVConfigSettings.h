#pragma once
// The settings directly under a configuration root, in creation order, and the colour tables
// the root keeps beside them. Their keys, categories, defaults and switches are given in the
// constructor, so the settings' code is built there once, not in every file that reads them.
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "config/ConfigRecords.h"
#include "config/ConfigValueAggregate.h"
#include "config/ConfigValueAtomic.h"

namespace nbconfig {

class QVConfig;

// User-interface style number: 0 "8.0", 1 "8.1", 3 "Nimbrel Pro"; behaves as a signed 32-bit number.
using UIVersion = int32_t;

class ConfigValueMapStringToLOECommand : public ConfigValueMapStringTo<ConfigValueAtomic<LOECommand>> {
 public:
  using ConfigValueMapStringTo::ConfigValueMapStringTo;
};

// The chart parameter sets by button name. Sets compare without their names, and a set is
// always named by its key.
class ConfigValueMapStringToAChartParam : public ConfigValueMapStringTo<ConfigValueAtomic<AChartParam>> {
 public:
  using ConfigValueMapStringTo::ConfigValueMapStringTo;
  // Stores the set under the name; true only when a new entry was added (an existing one is
  // assigned when its numbers differ, and false returned).
  bool Put(const std::string& name, const AChartParam& record);
  // The map becomes the source: differing and new sets put, sets the source lacks removed.
  void AssignFrom(const std::map<std::string, AChartParam>& source);
  std::map<std::string, AChartParam> ToMap() const;
  void OnEntryAdded(const std::string& key) override;
};

// The chart toolbar's tools by position. Every copy in or out is a new tool made from the
// tool's text, so the setting never shares a tool with its callers.
class ConfigValueMapLongToAChartTool : public ConfigValueMapLongTo<ConfigValueAtomic<AChartTool>> {
 public:
  using ConfigValueMapLongTo::ConfigValueMapLongTo;
  // True only when a new entry was added; an equal tool (same kind and text) changes nothing.
  bool Put(int32_t position, const AChartTool& tool);
  void AssignFrom(const std::map<int32_t, AChartTool>& source);
  std::map<int32_t, AChartTool> ToMap() const;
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
  ConfigValueString NimbrelMode;
  ConfigValueBool SyncExecutorWithConfig;
  ConfigValueBool MMPrefsRevertToSoes;
  ConfigValueBool CommandMapShiftKeys;
  ConfigValueBool CommandMapAltKeys;
  ConfigValueBool CommandMapControlKeys;
  ConfigValueBool CommandMapMultipleKeys;
  ConfigValueBool CommandMapSortedCommands;
  ConfigValueUInt CommandCategoryDisplayed;
  ConfigValueUInt SoesAutoCancel;
  ConfigValueUInt SoesMarketAutoCancel;
  ConfigValueBool EscTildaCancelAll;
  ConfigValueBool EscTildaCancelAllButGTC;
  ConfigValueBool NoEscapeCancel;
  ConfigValueMapStringTo<ConfigValueLong> TifEcnBidOffer;
  ConfigValueMapStringTo<ConfigValueLong> TifEcnBuySell;
  ConfigValueUInt TG_10Colors;
  ConfigValueUInt TG_BestColors;
  ConfigValueMapStringTo<ConfigValueUInt> PM_FilterLevel;
  ConfigValueUInt PM_Spacing;
  ConfigValueUInt PM_OtherStocksLevel;
  ConfigValueUInt PM_PhantomLevel;
  ConfigValueBool PM_Overwrite;
  ConfigValueSTLSet PM_TickExcludedEcns;
  ConfigValueLong MinBookDisplayShares;
  ConfigValueLongLong RANDF_MinVolume;
  ConfigValueDouble RANDF_MinPrice;
  ConfigValueDouble RANDF_MaxPrice;
  ConfigValueSTLSet RANDF_StocksAlways;
  ConfigValueSTLSet RANDF_StocksNever;
  ConfigValueSTLSet RANDF_StocksHilite;
  ConfigValueBool RANDF_Nyse;
  ConfigValueBool RANDF_Amex;
  ConfigValueBool RANDF_Bats;
  ConfigValueBool RANDF_Arca;
  ConfigValueBool RANDF_Iexg;
  ConfigValueBool RANDF_Nasdaq;
  ConfigValueBool RANDF_Preferred;
  ConfigValueMapStringTo<ConfigValueDatedSize> TS_StockMap;
  ConfigValueAtomic<DatedSize> TS_DefaultSize;
  ConfigValueBool TS_LogoffSave;
  ConfigValueBool TS_OvernightSave;
  ConfigValueBool TS_SymbolChangeNoSave;
  ConfigValueBool TS_Use0;
  ConfigValueBool TS_Use1;
  ConfigValueBool TS_Use2;
  ConfigValueBool TS_Use3;
  ConfigValueBool TS_Use4;
  ConfigValueBool TS_Use5;
  ConfigValueBool TS_Use6;
  ConfigValueBool TS_Use7;
  ConfigValueBool TS_Use8;
  ConfigValueBool TS_Use9;
  ConfigValueBool TS_UseDivide;
  ConfigValueBool TS_UseMultiply;
  ConfigValueBool TS_UseSubtract;
  ConfigValueBool TS_UseAdd;
  ConfigValueLong TS_0;
  ConfigValueLong TS_1;
  ConfigValueLong TS_2;
  ConfigValueLong TS_3;
  ConfigValueLong TS_4;
  ConfigValueLong TS_5;
  ConfigValueLong TS_6;
  ConfigValueLong TS_7;
  ConfigValueLong TS_8;
  ConfigValueLong TS_9;
  ConfigValueLong TS_DIVIDE;
  ConfigValueLong TS_MULTIPLY;
  ConfigValueLong TS_SUBTRACT;
  ConfigValueLong TS_ADD;
  ConfigValueBool TS_FIVE;
  ConfigValueBool TS_OentryNumberSetTierSize;
  ConfigValueBool TS_QuoteNumberSetTierSize;
  ConfigValueBool TS_OentryKeepPopupOpen;
  ConfigValueBool TS_OentryDynamicPriceUpdate;
  ConfigValueLong TS_OentryNumKeysPrice;
  ConfigValueLong OrderEntryPopupStyle;
  ConfigValueBool ShiftBackslashToCancel;
  ConfigValueBool BaskslashToCancel;
  ConfigValueBool spaceToCancel;
  ConfigValueMapStringTo<ConfigValueDatedPhantom> TradedStockMap;
  ConfigValueMapStringTo<ConfigValueDatedPhantom> PhantomStockMap;
  ConfigValueBool PhantomLogoffSave;
  ConfigValueBool PhantomOvernightSave;
  ConfigValueMapStringTo<ConfigValueDated> HiddenPositions;
  ConfigValueBool HiddenPosLogoffSave;
  ConfigValueBool HiddenPosOvernightSave;
  ConfigValueBool PM_StockPriceAverage;
  ConfigValueMapStringTo<ConfigValueAtomic<MockAccount>> MockAccounts;
  ConfigValueString UserIndex;
  ConfigValueMapStringTo<ConfigValueDouble> ShaveAmounts;
  ConfigValueString OEFont;
  ConfigValueBool OEWindowUseGoButton;
  ConfigValueBool OEWindowUseSolidButtons;
  ConfigValueUInt NBColor;
  ConfigValueUInt OrderBoxColor;
  ConfigValueUInt VisualPriceLevel;
  ConfigValueString IndexBarFieldsVh;
  ConfigValueString IndexBarUserFieldsVh;
  ConfigValueString IndexBarDefinitionVh;
  ConfigValueString Q2Fonts;
  ConfigValueString Q2L1Flds;
  ConfigValueString Q2L1XFlds;
  ConfigValueString Q2L2Cols;
  ConfigValueString Q2PrintsCols;
  ConfigValueVector<ConfigValueRgb> Q2BgColors;
  ConfigValueVector<ConfigValueRgb> Q2BgInactiveColors;
  ConfigValueUInt Q2Version;
  ConfigValueVector<ConfigValueRgb> Q2Colors;
  ConfigValueString OptL1Flds;
  ConfigValueString OptL1XFlds;
  ConfigValueString Q2CurrentSkin;
  ConfigValueVector<ConfigValueString> Q2SkinNames;
  ConfigValueVector<ConfigValueString> Q2Skins;
  ConfigValueVector<ConfigValueRgb> BookFontColors;
  ConfigValueVector<ConfigValueRgb> BookBgColors;
  ConfigValueVector<ConfigValueBool> BookVisibility;
  ConfigValueVector<ConfigValueString> BookNames;
  ConfigValueString BookFont;
  ConfigValueString BookSymbolFont;
  ConfigValueUInt BookDecPos;
  ConfigValueBool BookSequencePriceQuantity;
  ConfigValueBool BookSequenceQuantityPrice;
  ConfigValueString RNFUseFont;
  ConfigValueString MAFont;
  ConfigValueString BTFont;
  // The index strip's two keyed font specs (not settings of the tree): labels and values.
  std::string IBConfigLabelsFont = "Arial,11,B,I,N,9221260";
  std::string IBConfigDataFont = "Arial,12,B,N,N,16777215";
  ConfigValueString COEWndFont;
  ConfigValueBool RNFColumnDividers;
  ConfigValueBool RNFColumnHeaders;
  ConfigValueBool RNFRisersVisible;
  ConfigValueBool RNFFallersVisible;
  ConfigValueBool RNFNetChgVisible;
  ConfigValueBool RNFInsideVisible;
  ConfigValueBool RNFPctChgVisible;
  ConfigValueBool RNFMActiveVisible;
  ConfigValueBool RNFVolumeVisible;
  ConfigValueBool RNFPriceVisible;
  ConfigValueUInt MaxLimitLevel2s;
  ConfigValueUInt MaxLimitOptLevel2s;
  ConfigValueUInt MaxLimitAlerts;
  ConfigValueUInt MaxLimitWathlistRows;
  ConfigValueUInt MaxLimitOptionChains;
  ConfigValueUInt MaxLimitBooks;
  ConfigValueUInt MaxLimitRandFs;
  ConfigValueUInt AlertsLimit;
  ConfigValueMapStringTo<ConfigValueString> NewsURLs;
  ConfigValueString NewsSource;
  ConfigValueString CustomNewsURL;
  ConfigValueString CustomNewsURL2;
  ConfigValueString CustomNewsURL3;
  ConfigValueUInt FrameHeight;
  ConfigValueLong FrameX;
  ConfigValueLong FrameY;
  ConfigValueRp NL_FrameX;
  ConfigValueRp NL_FrameY;
  ConfigValueBool VPN;
  ConfigValueLong Level1Count;
  ConfigValueLong Level2Count;
  ConfigValueLong TradeSymbolsCount;
  ConfigValueBool BL_OrderDetails;
  ConfigValueBool PM_DisplayTriggeredOrders;
  ConfigValueUInt RnF_Refresh;
  ConfigValueProdVer ProdVersionMac;
  ConfigValueString ProductionVersionMac;
  ConfigValueString ManualUrlNimbrel;
  ConfigValueString UpgradeUrlNimbrelMac;
  ConfigValueString UsageFtpServer;
  ConfigValueString UsageFtpUser;
  ConfigValueString UsageFtpPassword;
  ConfigValueStringVector LastCreatedGroup;
  ConfigValueMapLongToAChartTool AChartTools;
  ConfigValueMapStringToAChartParam AChartParams;
  ConfigValueAtomic<nbconfig::AChartShared> AChartShared;
  ConfigValueMapStringToLOECommand LOECommands;
  ConfigValueAtomic<LOEShared> LOECommon;
  ConfigValueAtomic<LOECommand> LOEDefCmd;
  ConfigValueString LinkXlateRuleA;
  ConfigValueString LinkXlateRuleB;
  ConfigValueMapStringTo<ConfigValueLong> CrashCount;
  ConfigValueBool AllowEnterKeyRepeats;
  ConfigValueAtomic<UIVersion> NewIndexBarStyle;
  ConfigValueStringVector IndexWndFieldNames;
  ConfigValueStringVector IndexWndFieldSymAbbrs;
  ConfigValueStringVector IndexWndFieldTypes;
  ConfigValueBool IndexWndShowOnlyUnusedFields;
  ConfigValueString IndexWindowStyle;
  ConfigValueString IndexFieldSymbolFont;
  ConfigValueString IndexFieldValueFont;
  ConfigValueString IndexFieldChangeFont;
  ConfigValueRgb IndexFieldSymbolColor;
  ConfigValueRgb IndexFieldValueColor;
  ConfigValueStringVector PreviousAdminMessages;
  ConfigValueUShort PreviousAdminMessagesToKeep;
  ConfigValueLong AccountSummaryLabelColor;
  ConfigValueLong AccountSummaryValueColor;
  ConfigValueUShort AccountSummaryLabelAlignment;
  ConfigValueStringVector PasswordRestrictionMessage;
  ConfigValueMapLongToColumnSpecList MAOPerWindowModeColLayouts;
  ConfigValueLong CCLayout;
  ConfigValueLong CCFormat;
  ConfigValueLongLong MigrateFlags;

  std::vector<rgb_color> alertColours;
  std::vector<rgb_color> highlightPalette;
  std::vector<rgb_color> frameColours;
  std::vector<rgb_color> frameColoursAlt;
  std::vector<rgb_color> orderBoxColours;
  std::vector<rgb_color> indexColours1;
  std::vector<rgb_color> indexColours2;
  std::vector<rgb_color> indexColours3;
};

}  // namespace nbconfig
