#pragma once
// The trader's trading rules and preferences: risk rules and risk log, trading levels per
// market, symbol, symbol type, underlier, option, time, size, price and market status, value
// and size limits, confirmations and warnings, venues, reserves and routes, buying-power
// inputs and profit and loss rates. Present in every configuration; the settings that only
// the logged-in trader's configuration enters are marked in the constructor.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "config/ConfigAccountSide.h"
#include "config/ConfigValueAggregate.h"
#include "config/ConfigValueAtomic.h"
#include "config/ConfigValueSTLMap.h"
#include "config/QVConfigBase.h"

// The reserve defaults of one venue.
struct NBReserve {
  uint32_t size = 0;
  bool showReserveFirst = false;
  bool bookOrKill = false;
  bool operator==(const NBReserve&) const = default;
};

// "size,flag,flag".
template <>
struct MapCodec<NBReserve> {
  static std::string Write(const NBReserve& v);
  static NBReserve Read(std::string_view t);
};

inline std::pair<std::string, std::string> MakeTextPair(const char* first, const char* second) {
  return {first, second};
}

// The account trading types: name, leverage and the margin-account and margin-trading flags.
struct AccountTradingTypeInfo {
  const char* name;
  double leverage;
  bool marginAccount;
  bool marginTrading;
};
// Null for a type outside 0 to 4 ("Bad Account Trading Type").
const AccountTradingTypeInfo* FindAccountTradingType(int32_t type);

class QVConfigTrading : public QVConfigBase {
 public:
  QVConfigTrading(QVConfig* root, ConfigAccount* account);
  ~QVConfigTrading() override;

  // The one-time copy of the equity warnings to the option warnings, then the completion of
  // the per-venue reserve map.
  void AfterLoad() override;
  // The root's settings migration: unset closeout routes derived from the others, the route
  // list split, an unset orders-window colour list filled.
  void MigrateSettings();

  void RiskChanged();
  void RiskLogChanged();
  // The risk monitor's logging callback: adds an entry to the current configuration's risk
  // log and shows the message text when there is one.
  static void AddRiskLogEntry(const std::string& logText, const std::string& messageText);
  void ShortPositionsLimitChanged(const std::vector<std::string>& row);

  // The reserve size and show-reserve-first flag of a venue ("ISLD" is looked up as "NSDQ").
  std::pair<uint32_t, bool> GetVenueReserve(const std::string& venue) const;
  // The account trading type in force: "TestAccountTradingType" of the logged-in trader's
  // configuration when not negative, else this section's "AccountTradingType".
  int32_t EffectiveTradingType() const;
  // The calculation parameters from this section for the current parameters of an account.
  BPCalcParameters BuildCalcParameters(BPCalcParameters from) const;
  // The multiples handed to the account (each floating multiple within its bounds).
  BPMultiples BuildBPMultiples() const;
  const std::vector<std::string>& RouteList() const { return routeList_; }

  // The clock of the risk log (100-ns ticks since 1970); the system clock unless replaced.
  static std::function<int64_t()>& Clock();
  // The process-wide order router, rebuilt by the current configuration's section from its
  // route definitions and route options when it is built and whenever either changes. The
  // orders library installs it; empty, the rebuild is skipped.
  using RouterRebuild =
      std::function<void(const std::map<int32_t, std::string>& definitions, const std::map<std::string, std::string>& options)>;
  static RouterRebuild& OrderRouterRebuild();
  // Runs the installed rebuild (and the root's hook) with this section's route values.
  void RebuildOrderRouter();

  ConfigValueSTLMap<ConfigTimePoint, std::string> RiskLog{Parent(), 0x01, "RiskLog", {}, false, true, false};
  ConfigValueSTLMap<int32_t, std::string> Risk{Parent(), 0x40, "Risk", {}, false, true, false};
  ConfigValueBool AutoCancelCrossedOrders{Parent(), 0x40, "AutoCancelCrossedOrders", false, false, true, true};
  ConfigValueBool NewPositionsPermission{Parent(), 0x40, "NewPositionsPermission", true, false, true, false};
  ConfigValueLong TradingPermission{Parent(), 0x40, "TradingPermission", 15, false, true, false};
  ConfigValueLong MasterTradingPermission{Parent(), 0x40, "MasterTradingPermission", 15, false, true, false};
  ConfigValueLong NonMarginableTradingPermission{Parent(), 0x40, "NonMarginableTradingPermission", 15, false, true, false};
  ConfigValueMapStringLong MarketTradingPermission{Parent(), "MarketTradingPermission", "NASDAQ:15*NYSE:15*AMEX:15*FUTURES:15*OTCBB:15*OPTIONS:15*OTHER:15"};
  ConfigValueMapStringLong MasterMarketTradingPermission{Parent(), "MasterMarketTradingPermission", "NASDAQ:15*NYSE:15*AMEX:15*FUTURES:15*OTCBB:15*OPTIONS:15*OTHER:15"};
  ConfigValueMapStringLong SymbolTradingPermission{Parent(), "SymbolTradingPermission", ""};
  ConfigValueMapStringLong MasterSymbolTradingPermission{Parent(), "MasterSymbolTradingPermission", ""};
  ConfigValueMapStringLong SymbolTypeTradingPermission{Parent(), "SymbolTypeTradingPermission", ""};
  ConfigValueMapStringLong UnderlyerTradingPermission{Parent(), "UnderlyerTradingPermission", ""};
  ConfigValueMapStringLong MasterUnderlyerTradingPermission{Parent(), "MasterUnderlyerTradingPermission", ""};
  ConfigValueMapStringLong OptionTradingPermission{Parent(), "OptionTradingPermission", ""};
  ConfigValueMapStringLong MasterOptionTradingPermission{Parent(), "MasterOptionTradingPermission", ""};
  ConfigValueDouble MaximumThroughPrice{Parent(), 0x40, "MaximumThroughPrice", -1.0, false, true, false};
  ConfigValueDouble MaximumOrderValue{Parent(), 0x40, "MaximumOrderValue", -1.0, false, true, false};
  ConfigValueDouble MaximumPositionValue{Parent(), 0x40, "MaximumPositionValue", -1.0, false, true, false};
  ConfigValueDouble MaximumPositionSize{Parent(), 0x40, "MaximumPositionSize", -1.0, false, true, false};
  ConfigValueDouble MaximumUnderlyerPositionValue{Parent(), 0x40, "MaximumUnderlyerPositionValue", -1.0, false, true, false};
  ConfigValueDouble MaxOrderValueforEquities{Parent(), 0x40, "MaxOrderValueforEquities", -1.0, false, true, false};
  ConfigValueDouble MaxOrderValueforFutures{Parent(), 0x40, "MaxOrderValueforFutures", -1.0, false, true, false};
  ConfigValueDouble MaxOrderValueforOptions{Parent(), 0x40, "MaxOrderValueforOptions", -1.0, false, true, false};
  ConfigValueMapStringLong SymbolNotAuthorized{Parent(), "SymbolNotAuthorized", ""};
  ConfigValueSTLMap<std::string, int32_t> PositionSizeLimit{Parent(), 0x40, "PositionSizeLimit", {}, false, true, false};
  ConfigValueSTLMap<std::string, int32_t> LongPositionSizeLimit{Parent(), 0x40, "LongPositionSizeLimit", {}, false, true, false};
  ConfigValueSTLMap<std::string, int32_t> ShortPositionSizeLimit{Parent(), 0x40, "ShortPositionSizeLimit", {}, false, true, false};
  // The borrowed-shares table is the short position limits: the shares approved to short for a
  // symbol, 0 when it has no entry.
  int32_t BorrowedSharesBySymbol(const std::string& symbol) const { return ShortPositionSizeLimit.Lookup(symbol, 0); }
  ConfigValueMapLongLong OrderSizePermissions{Parent(), "OrderSizePermissions", ""};
  ConfigValueMapLongLong TimeTradingPermission{Parent(), "TimeTradingPermission", ""};
  ConfigValueMapCharLong MarketStatusTradingPermission{Parent(), "MarketStatusTradingPermission", "D:15*H:15*G:15*P:15*J:15*F:15"};
  ConfigValueMapCharLong MasterMarketStatusTradingPerm{Parent(), "MasterMarketStatusTradingPerm", "D:15*H:15*G:15*P:15*J:15*F:15"};
  ConfigValueMapDoubleLong PriceTradingPermission{Parent(), "PriceTradingPermission", ""};
  ConfigValueBool OddLotsTradingPermission{Parent(), 0x40, "OddLotsTradingPermission", false, false, true, false};
  ConfigValueBool UserRightsDisableCloseouts{Parent(), 0x40, "UserRightsDisableCloseouts", false, false, true, false};
  ConfigValueUInt ListOrderLimit{Parent(), 0x40, "ListOrderLimit", 50u, true, true, false};
  ConfigValueUInt DupOrderLimit{Parent(), 0x40, "DupOrderLimit", 25u, true, true, false};
  ConfigValueBool OrderConfirm{Parent(), 0x04, "OrderConfirm", false, true, true, true};
  ConfigValueBool OrderCancelConfirm{Parent(), 0x04, "OrderCancelConfirm", false, true, true, true};
  ConfigValueBool OrderCancelFromL2Confirm{Parent(), 0x04, "OrderCancelFromL2Confirm", true, true, true, true};
  ConfigValueBool OrderReplaceConfirm{Parent(), 0x04, "OrderReplaceConfirm", false, true, true, true};
  ConfigValueBool CloseoutConfirm{Parent(), 0x04, "CloseoutConfirm", true, true, true, true};
  ConfigValueBool OptionsConfirm{Parent(), 0x04, "OptionsConfirm", true, true, true, true};
  ConfigValueBool SellToOpenConfirm{Parent(), 0x04, "SellToOpenConfirm", true, true, true, true};
  ConfigValueBool LOEConfirm{Parent(), 0x04, "LOEConfirm", true, true, true, true};
  ConfigValueBool ChartConfirm{Parent(), 0x04, "ChartConfirm", true, true, true, true};
  ConfigValueBool ChainConfirm{Parent(), 0x04, "ChainConfirm", true, true, true, true};
  ConfigValueBool bpHedgeChangeConfirm{Parent(), 0x04, "bpHedgeChangeConfirm", true, true, true, true};
  ConfigValueBool ConfirmLegData{Parent(), 0x04, "ConfirmLegData", false, true, true, true};
  ConfigValueDouble WarnPrice{Parent(), 0x04, "WarnPrice", -1.0, true, true, true};
  ConfigValueLong ActionPrice{Parent(), 0x04, "ActionPrice", 1, true, true, true};
  ConfigValueLong WarnSize{Parent(), 0x04, "WarnSize", -1, true, true, true};
  ConfigValueLong ActionSize{Parent(), 0x04, "ActionSize", 1, true, true, true};
  ConfigValueAtomic<int64_t> WarnVolume{Parent(), 0x04, "WarnVolume", -1, true, true, true};
  ConfigValueLong ActionVolume{Parent(), 0x04, "ActionVolume", 0, true, true, true};
  ConfigValueLong WarnMaxPosSize{Parent(), 0x04, "WarnMaxPosSize", -1, true, true, true};
  ConfigValueLong ActionMaxPosSize{Parent(), 0x04, "ActionMaxPosSize", 0, true, true, true};
  ConfigValueDouble WarnSpread{Parent(), 0x04, "WarnSpread", -1.0, true, true, true};
  ConfigValueLong ActionSpread{Parent(), 0x04, "ActionSpread", 0, true, true, true};
  ConfigValueDouble WarnPriceOpt{Parent(), 0x04, "WarnPriceOpt", -1.0, true, true, true};
  ConfigValueLong ActionPriceOpt{Parent(), 0x04, "ActionPriceOpt", 1, true, true, true};
  ConfigValueLong WarnSizeOpt{Parent(), 0x04, "WarnSizeOpt", -1, true, true, true};
  ConfigValueLong ActionSizeOpt{Parent(), 0x04, "ActionSizeOpt", 1, true, true, true};
  ConfigValueAtomic<int64_t> WarnVolumeOpt{Parent(), 0x04, "WarnVolumeOpt", -1, true, true, true};
  ConfigValueLong ActionVolumeOpt{Parent(), 0x04, "ActionVolumeOpt", 0, true, true, true};
  ConfigValueLong WarnMaxPosSizeOpt{Parent(), 0x04, "WarnMaxPosSizeOpt", -1, true, true, true};
  ConfigValueLong ActionMaxPosSizeOpt{Parent(), 0x04, "ActionMaxPosSizeOpt", 0, true, true, true};
  ConfigValueDouble WarnSpreadOpt{Parent(), 0x04, "WarnSpreadOpt", -1.0, true, true, true};
  ConfigValueLong ActionSpreadOpt{Parent(), 0x04, "ActionSpreadOpt", 0, true, true, true};
  ConfigValueBool WarnExecConnLost{Parent(), 0x04, "WarnExecConnLost", true, true, true, true};
  ConfigValueBool WarnQsConnLost{Parent(), 0x04, "WarnQsConnLost", true, true, true, true};
  ConfigValueBool WarnConfigConnLost{Parent(), 0x04, "WarnConfigConnLost", false, true, true, true};
  ConfigValueBool ClickDismissesPopup{Parent(), 0x04, "ClickDismissesPopup", false, true, true, true};
  ConfigValueBool AlphaKeyDismissesPopup{Parent(), 0x04, "AlphaKeyDismissesPopup", false, true, true, true};
  ConfigValueBool AlphaKeyNoADHNDismissesPopup{Parent(), 0x04, "AlphaKeyNoADHNDismissesPopup", false, true, true, true};
  ConfigValueBool AlphaKeyConfigUpgrade{Parent(), 0x04, "AlphaKeyConfigUpgrade", false, true, true, true};
  ConfigValueBool OrderPopupChangesTier{Parent(), 0x04, "OrderPopupChangesTier", false, true, true, true};
  ConfigValueBool SpaceToTab{Parent(), 0x04, "SpaceToTab", false, true, true, true};
  ConfigValueUInt ForcedModifiers{Parent(), 0x40, "ForcedModifiers", 0u, true, true, true};
  ConfigValueBool AltAltCloseout{Parent(), 0x04, "AltAltCloseout", false, true, true, true};
  ConfigValueVector<ConfigValueRgb> OrderWindowColors{Parent(), "OrderWindowColors", 12, rgb_color(0)};
  ConfigValueBool showCancelButtonsOrderWnd{Parent(), 0x04, "showCancelButtonsOrderWnd", false, false, true, true};
  // The open orders windows (counted by the windows; not stored).
  uint16_t openOrderWindows = 0;
  ConfigValueBool CancelOnCloseEvents{Parent(), 0x04, "CancelOnCloseEvents", false, true, true, true};
  ConfigValueBool CancelOnZeroPositions{Parent(), 0x04, "CancelOnZeroPositions", false, true, true, true};
  ConfigValueLong ExecutionSelectedSound{Parent(), 0x04, "ExecutionSelectedSound", 0, true, true, true};
  ConfigValueUInt ColumnNamesVersion{Parent(), 0x04, "ColumnNamesVersion", 0u, true, true, true};
  ConfigValueUInt CurrentColumnNamesVersion{Parent(), 0x04, "CurrentColumnNamesVersion", 0u, true, true, true};
  ConfigValueBool OEBuyBtnRight{Parent(), 0x40, "OEBuyBtnRight", true, true, true, true};
  ConfigValueSTLSet OEWMarkets{Parent(), 0x04, "OEWMarkets", {}, true, true, true};
  ConfigValueSTLSet OEWRoute{Parent(), 0x04, "OEWRoute", {}, true, true, true};
  ConfigValueAtomic<std::vector<std::string>> OEWRouteOrder{Parent(), 0x04, "OEWRouteOrder", {}, true, true, true};
  ConfigValueUInt ListedTradingStyle{Parent(), 0x40, "ListedTradingStyle", 0u, false, true, true};
  ConfigValueUInt ARCA_DefaultReserve{Parent(), 0x0C, "ARCA_DefaultReserve", 0u, true, true, true};
  ConfigValueBool ARCA_ShowReserveFirst{Parent(), 0x04, "ARCA_ShowReserveFirst", true, true, true, true};
  ConfigValueBool ARCA_BookOrKill{Parent(), 0x08, "ARCA_BookOrKill", false, true, true, true};
  ConfigValueUInt EDGA_DefaultReserve{Parent(), 0x0C, "EDGA_DefaultReserve", 0u, true, true, true};
  ConfigValueBool EDGA_ShowReserveFirst{Parent(), 0x04, "EDGA_ShowReserveFirst", true, true, true, true};
  ConfigValueBool EDGA_BookOrKill{Parent(), 0x08, "EDGA_BookOrKill", false, true, true, true};
  ConfigValueUInt FLOW_DefaultReserve{Parent(), 0x0C, "FLOW_DefaultReserve", 0u, true, true, true};
  ConfigValueBool FLOW_ShowReserveFirst{Parent(), 0x04, "FLOW_ShowReserveFirst", true, true, true, true};
  ConfigValueBool FLOW_BookOrKill{Parent(), 0x08, "FLOW_BookOrKill", false, true, true, true};
  ConfigValueUInt NYSE_DefaultReserve{Parent(), 0x0C, "NYSE_DefaultReserve", 0u, true, true, true};
  ConfigValueBool NYSE_ShowReserveFirst{Parent(), 0x04, "NYSE_ShowReserveFirst", true, true, true, true};
  ConfigValueBool NYSE_BookOrKill{Parent(), 0x08, "NYSE_BookOrKill", false, true, true, true};
  ConfigValueUInt EDGX_DefaultReserve{Parent(), 0x0C, "EDGX_DefaultReserve", 0u, true, true, true};
  ConfigValueBool EDGX_ShowReserveFirst{Parent(), 0x04, "EDGX_ShowReserveFirst", true, true, true, true};
  ConfigValueBool EDGX_BookOrKill{Parent(), 0x08, "EDGX_BookOrKill", false, true, true, true};
  ConfigValueUInt BATS_DefaultReserve{Parent(), 0x0C, "BATS_DefaultReserve", 0u, true, true, true};
  ConfigValueBool BATS_ShowReserveFirst{Parent(), 0x04, "BATS_ShowReserveFirst", true, true, true, true};
  ConfigValueBool BATS_BookOrKill{Parent(), 0x08, "BATS_BookOrKill", false, true, true, true};
  ConfigValueUInt ISLD_DefaultReserve{Parent(), 0x0C, "ISLD_DefaultReserve", 0u, true, true, true};
  ConfigValueBool ISLD_ShowReserveFirst{Parent(), 0x04, "ISLD_ShowReserveFirst", true, true, true, true};
  ConfigValueBool ISLD_BookOrKill{Parent(), 0x08, "ISLD_BookOrKill", false, true, true, true};
  ConfigValueAtomic<std::map<std::string, NBReserve>> MapReserve{Parent(), 0x40, "MapReserve", {}, true, true, true};
  ConfigValueString CloseoutListed{Parent(), 0x04, "CloseoutListed", "NYSE", true, true, true};
  ConfigValueString CloseoutUnlisted{Parent(), 0x04, "CloseoutUnlisted", "INCA-SMART", true, true, true};
  ConfigValueString CloseoutFutures{Parent(), 0x04, "CloseoutFutures", "GBEX", true, true, true};
  ConfigValueString CloseoutAMEX{Parent(), 0x04, "CloseoutAMEX", "", true, true, true};
  ConfigValueString CloseoutARCA{Parent(), 0x04, "CloseoutARCA", "", true, true, true};
  ConfigValueString CloseoutBATS{Parent(), 0x04, "CloseoutBATS", "", true, true, true};
  ConfigValueBool CloseoutIncludeHiddenPositions{Parent(), 0x04, "CloseoutIncludeHiddenPositions", true, true, true, true};
  ConfigValueBool CloseoutIncludeAllAccounts{Parent(), 0x04, "CloseoutIncludeAllAccounts", true, true, true, true};
  ConfigValueSTLSet AO_ExclusionList{Parent(), 0x04, "AO_ExclusionList", {}, true, true, true};
  ConfigValueSTLMap<int32_t, std::string> OrderRoutes{Parent(), 0x01, "OrderRoutes", {}, false, true, false};
  ConfigValueSTLMap<std::string, std::string> OrderRouteOptions{Parent(), 0x01, "OrderRouteOptions", {}, false, true, false};
  ConfigValueSTLSet DoneTradeAccounts{Parent(), 0x01, "DoneTradeAccounts", {}, false, true, false};
  ConfigValueString GTCOrderMarket{Parent(), 0x01, "GTCOrderMarket", "NITE", false, false, false};
  ConfigValueString GTCOrderMarketOptions{Parent(), 0x01, "GTCOrderMarketOptions", "SMRT", false, false, false};
  ConfigValueString NBRoutes{Parent(), 0x01, "NBRoutes", "", true, true, false};
  ConfigValueString OptionMarkets{Parent(), 0x01, "OptionMarkets", "CITI", true, true, false};
  ConfigValueString ComplexOptionMarkets{Parent(), 0x01, "ComplexOptionMarkets", "CITI", true, true, false};
  ConfigValueAtomic<std::vector<std::string>> ListOrderMarkets{Parent(), 0x01, "ListOrderMarkets", {}, false, false, false};
  ConfigValueAtomic<std::vector<std::string>> DefaultMarketPreference{Parent(), 0x01, "DefaultMarketPreference", {}, false, false, false};
  ConfigValueSTLMap<std::string, std::string> SmartMarketTranslation{Parent(), 0x01, "SmartMarketTranslation", {MakeTextPair("ARCA", "ARCA-NB"), MakeTextPair("NSDQ", "NSDQ-NB"), MakeTextPair("EDGX", "EDGX-NB")}, false, false, false};
  ConfigValueBool OptionSSMReplace{Parent(), 0x40, "OptionSSMReplace", false, false, true, false};
  ConfigValueDouble BPFloatingMultiple{Parent(), 0x01, "BPFloatingMultiple", 1.0, false, true, false};
  ConfigValueDouble FBPFloatingMultiple{Parent(), 0x01, "FBPFloatingMultiple", 1.0, false, true, false};
  ConfigValueLong AccountTradingType{Parent(), 0x01, "AccountTradingType", 3, false, true, false};
  ConfigValueString AccountNumber{Parent(), 0x01, "AccountNumber", "", false, true, false};
  ConfigValueDouble OvernightBP{Parent(), 0x01, "OvernightBP", 0.0, false, true, true};
  ConfigValueDouble SMA{Parent(), 0x01, "SMA", 0.0, false, true, true};
  ConfigValueDouble Excess{Parent(), 0x01, "Excess", 0.0, false, true, true};
  ConfigValueLong PNLMode{Parent(), 0x40, "PNLMode", 0, true, true, true};
  ConfigValueLong autoHedge{Parent(), 0x04, "autoHedge", 2, true, true, true};
  ConfigValueBool PLShowNet{Parent(), 0x04, "PLShowNet", false, true, true, true};
  ConfigValueDouble PLBaseRate{Parent(), 0x04, "PLBaseRate", 0.0, true, true, true};
  ConfigValueDouble PLRemoveRate{Parent(), 0x04, "PLRemoveRate", 0.0, true, true, true};
  ConfigValueDouble PLAddRate{Parent(), 0x04, "PLAddRate", 0.0, true, true, true};
  ConfigValueDouble PLBaseRateOpt{Parent(), 0x04, "PLBaseRateOpt", 0.0, true, true, true};
  ConfigValueDouble PLRemoveRateOpt{Parent(), 0x04, "PLRemoveRateOpt", 0.0, true, true, true};
  ConfigValueDouble PLAddRateOpt{Parent(), 0x04, "PLAddRateOpt", 0.0, true, true, true};
  ConfigValueDouble BPCalcMinMaint{Parent(), 0x01, "BPCalcMinMaint", 250.0, false, false, false};
  ConfigValueDouble BPCalcUScale1{Parent(), 0x01, "BPCalcUScale1", 0.1, false, false, false};
  ConfigValueDouble BPCalcUScale2{Parent(), 0x01, "BPCalcUScale2", 0.2, false, false, false};
  ConfigValueDouble BPCalcUScale3{Parent(), 0x01, "BPCalcUScale3", 0.5, false, false, false};
  ConfigValueDouble BPCalcLongPriceThreshold{Parent(), 0x01, "BPCalcLongPriceThreshold", 3.0, false, false, false};
  ConfigValueDouble BPCalcShortPriceThreshold{Parent(), 0x01, "BPCalcShortPriceThreshold", 5.0, false, false, false};
  ConfigValueDouble BPCalcInitialLongMargin{Parent(), 0x01, "BPCalcInitialLongMargin", 0.5, false, false, false};
  ConfigValueDouble BPCalcInitialShortMargin{Parent(), 0x01, "BPCalcInitialShortMargin", 0.5, false, false, false};
  ConfigValueDouble BPCalcMaintLongMargin{Parent(), 0x01, "BPCalcMaintLongMargin", 0.25, false, false, false};
  ConfigValueDouble BPCalcMaintShortMargin{Parent(), 0x01, "BPCalcMaintShortMargin", 0.3, false, false, false};
  ConfigValueDouble BPCalcShortIDPriceThreshold{Parent(), 0x01, "BPCalcShortIDPriceThreshold", 2.0, false, false, false};
  ConfigValueDouble BPCalcShortIDThresholdFactor{Parent(), 0x01, "BPCalcShortIDThresholdFactor", 2.0, false, false, false};
  ConfigValueBool BPCalcIntradayStrangle{Parent(), 0x40, "BPCalcIntradayStrangle", false, true, true, false};
  ConfigValueBool BPClosedLoss{Parent(), 0x40, "BPClosedLoss", false, true, true, false};
  ConfigValueBool BPUnrealizedLoss{Parent(), 0x40, "BPUnrealizedLoss", false, true, true, false};
  ConfigValueUInt BPUnrealizedModPeriod{Parent(), 0x40, "BPUnrealizedModPeriod", 1000u, false, true, false};
  ConfigValueUInt BPUnrealizedModSampleCount{Parent(), 0x40, "BPUnrealizedModSampleCount", 60u, false, true, false};

 private:
  void Register(std::initializer_list<ConfigValue*> values);
  void InstallStep1();
  void InstallStep2();
  void InstallStep3();
  void ApplyHedgeMode(ConfigAccount* account) const;
  void CopyWarnings();
  void CompleteReserves();

  ConfigAccount* ownAccount_;
  std::set<ConfigTimePoint> loggedStamps_;
  std::vector<std::string> routeList_;
};
