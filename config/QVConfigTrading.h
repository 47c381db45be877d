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

namespace nbconfig {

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
  // The risk monitor's logging callback: adds an entry to the trader's risk log (this
  // account's trader) and shows the message text when there is one.
  void AddRiskLogEntry(const std::string& logText, const std::string& messageText);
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

  ConfigValueSTLMap<ConfigTimePoint, std::string> RiskLog;
  ConfigValueSTLMap<int32_t, std::string> Risk;
  ConfigValueBool AutoCancelCrossedOrders;
  ConfigValueBool NewPositionsPermission;
  ConfigValueLong TradingPermission;
  ConfigValueLong MasterTradingPermission;
  ConfigValueLong NonMarginableTradingPermission;
  ConfigValueMapStringLong MarketTradingPermission;
  ConfigValueMapStringLong MasterMarketTradingPermission;
  ConfigValueMapStringLong SymbolTradingPermission;
  ConfigValueMapStringLong MasterSymbolTradingPermission;
  ConfigValueMapStringLong SymbolTypeTradingPermission;
  ConfigValueMapStringLong UnderlyerTradingPermission;
  ConfigValueMapStringLong MasterUnderlyerTradingPermission;
  ConfigValueMapStringLong OptionTradingPermission;
  ConfigValueMapStringLong MasterOptionTradingPermission;
  ConfigValueDouble MaximumThroughPrice;
  ConfigValueDouble MaximumOrderValue;
  ConfigValueDouble MaximumPositionValue;
  ConfigValueDouble MaximumPositionSize;
  ConfigValueDouble MaximumUnderlyerPositionValue;
  ConfigValueDouble MaxOrderValueforEquities;
  ConfigValueDouble MaxOrderValueforFutures;
  ConfigValueDouble MaxOrderValueforOptions;
  ConfigValueMapStringLong SymbolNotAuthorized;
  ConfigValueSTLMap<std::string, int32_t> PositionSizeLimit;
  ConfigValueSTLMap<std::string, int32_t> LongPositionSizeLimit;
  ConfigValueSTLMap<std::string, int32_t> ShortPositionSizeLimit;
  // The borrowed-shares table is the short position limits: the shares approved to short for a
  // symbol, 0 when it has no entry.
  int32_t BorrowedSharesBySymbol(const std::string& symbol) const { return ShortPositionSizeLimit.Lookup(symbol, 0); }
  ConfigValueMapLongLong OrderSizePermissions;
  ConfigValueMapLongLong TimeTradingPermission;
  ConfigValueMapCharLong MarketStatusTradingPermission;
  ConfigValueMapCharLong MasterMarketStatusTradingPerm;
  ConfigValueMapDoubleLong PriceTradingPermission;
  ConfigValueBool OddLotsTradingPermission;
  ConfigValueBool UserRightsDisableCloseouts;
  ConfigValueUInt ListOrderLimit;
  ConfigValueUInt DupOrderLimit;
  ConfigValueBool OrderConfirm;
  ConfigValueBool OrderCancelConfirm;
  ConfigValueBool OrderCancelFromL2Confirm;
  ConfigValueBool OrderReplaceConfirm;
  ConfigValueBool CloseoutConfirm;
  ConfigValueBool OptionsConfirm;
  ConfigValueBool SellToOpenConfirm;
  ConfigValueBool LOEConfirm;
  ConfigValueBool ChartConfirm;
  ConfigValueBool ChainConfirm;
  ConfigValueBool bpHedgeChangeConfirm;
  ConfigValueBool ConfirmLegData;
  ConfigValueDouble WarnPrice;
  ConfigValueLong ActionPrice;
  ConfigValueLong WarnSize;
  ConfigValueLong ActionSize;
  ConfigValueAtomic<int64_t> WarnVolume;
  ConfigValueLong ActionVolume;
  ConfigValueLong WarnMaxPosSize;
  ConfigValueLong ActionMaxPosSize;
  ConfigValueDouble WarnSpread;
  ConfigValueLong ActionSpread;
  ConfigValueDouble WarnPriceOpt;
  ConfigValueLong ActionPriceOpt;
  ConfigValueLong WarnSizeOpt;
  ConfigValueLong ActionSizeOpt;
  ConfigValueAtomic<int64_t> WarnVolumeOpt;
  ConfigValueLong ActionVolumeOpt;
  ConfigValueLong WarnMaxPosSizeOpt;
  ConfigValueLong ActionMaxPosSizeOpt;
  ConfigValueDouble WarnSpreadOpt;
  ConfigValueLong ActionSpreadOpt;
  ConfigValueBool WarnExecConnLost;
  ConfigValueBool WarnQsConnLost;
  ConfigValueBool WarnConfigConnLost;
  ConfigValueBool ClickDismissesPopup;
  ConfigValueBool AlphaKeyDismissesPopup;
  ConfigValueBool AlphaKeyNoADHNDismissesPopup;
  ConfigValueBool AlphaKeyConfigUpgrade;
  ConfigValueBool OrderPopupChangesTier;
  ConfigValueBool SpaceToTab;
  ConfigValueUInt ForcedModifiers;
  ConfigValueBool AltAltCloseout;
  ConfigValueVector<ConfigValueRgb> OrderWindowColors;
  ConfigValueBool showCancelButtonsOrderWnd;
  // The open orders windows (counted by the windows; not stored).
  uint16_t openOrderWindows = 0;
  ConfigValueBool CancelOnCloseEvents;
  ConfigValueBool CancelOnZeroPositions;
  ConfigValueLong ExecutionSelectedSound;
  ConfigValueUInt ColumnNamesVersion;
  ConfigValueUInt CurrentColumnNamesVersion;
  ConfigValueBool OEBuyBtnRight;
  ConfigValueSTLSet OEWMarkets;
  ConfigValueSTLSet OEWRoute;
  ConfigValueAtomic<std::vector<std::string>> OEWRouteOrder;
  ConfigValueUInt ListedTradingStyle;
  ConfigValueUInt ARCA_DefaultReserve;
  ConfigValueBool ARCA_ShowReserveFirst;
  ConfigValueBool ARCA_BookOrKill;
  ConfigValueUInt EDGA_DefaultReserve;
  ConfigValueBool EDGA_ShowReserveFirst;
  ConfigValueBool EDGA_BookOrKill;
  ConfigValueUInt FLOW_DefaultReserve;
  ConfigValueBool FLOW_ShowReserveFirst;
  ConfigValueBool FLOW_BookOrKill;
  ConfigValueUInt NYSE_DefaultReserve;
  ConfigValueBool NYSE_ShowReserveFirst;
  ConfigValueBool NYSE_BookOrKill;
  ConfigValueUInt EDGX_DefaultReserve;
  ConfigValueBool EDGX_ShowReserveFirst;
  ConfigValueBool EDGX_BookOrKill;
  ConfigValueUInt BATS_DefaultReserve;
  ConfigValueBool BATS_ShowReserveFirst;
  ConfigValueBool BATS_BookOrKill;
  ConfigValueUInt ISLD_DefaultReserve;
  ConfigValueBool ISLD_ShowReserveFirst;
  ConfigValueBool ISLD_BookOrKill;
  ConfigValueAtomic<std::map<std::string, NBReserve>> MapReserve;
  ConfigValueString CloseoutListed;
  ConfigValueString CloseoutUnlisted;
  ConfigValueString CloseoutFutures;
  ConfigValueString CloseoutAMEX;
  ConfigValueString CloseoutARCA;
  ConfigValueString CloseoutBATS;
  ConfigValueBool CloseoutIncludeHiddenPositions;
  ConfigValueBool CloseoutIncludeAllAccounts;
  ConfigValueSTLSet AO_ExclusionList;
  ConfigValueSTLMap<int32_t, std::string> OrderRoutes;
  ConfigValueSTLMap<std::string, std::string> OrderRouteOptions;
  ConfigValueSTLSet DoneTradeAccounts;
  ConfigValueString GTCOrderMarket;
  ConfigValueString GTCOrderMarketOptions;
  ConfigValueString NBRoutes;
  ConfigValueString OptionMarkets;
  ConfigValueString ComplexOptionMarkets;
  ConfigValueAtomic<std::vector<std::string>> ListOrderMarkets;
  ConfigValueAtomic<std::vector<std::string>> DefaultMarketPreference;
  ConfigValueSTLMap<std::string, std::string> SmartMarketTranslation;
  ConfigValueBool OptionSSMReplace;
  ConfigValueDouble BPFloatingMultiple;
  ConfigValueDouble FBPFloatingMultiple;
  ConfigValueLong AccountTradingType;
  ConfigValueString AccountNumber;
  ConfigValueDouble OvernightBP;
  ConfigValueDouble SMA;
  ConfigValueDouble Excess;
  ConfigValueLong PNLMode;
  ConfigValueLong autoHedge;
  ConfigValueBool PLShowNet;
  ConfigValueDouble PLBaseRate;
  ConfigValueDouble PLRemoveRate;
  ConfigValueDouble PLAddRate;
  ConfigValueDouble PLBaseRateOpt;
  ConfigValueDouble PLRemoveRateOpt;
  ConfigValueDouble PLAddRateOpt;
  ConfigValueDouble BPCalcMinMaint;
  ConfigValueDouble BPCalcUScale1;
  ConfigValueDouble BPCalcUScale2;
  ConfigValueDouble BPCalcUScale3;
  ConfigValueDouble BPCalcLongPriceThreshold;
  ConfigValueDouble BPCalcShortPriceThreshold;
  ConfigValueDouble BPCalcInitialLongMargin;
  ConfigValueDouble BPCalcInitialShortMargin;
  ConfigValueDouble BPCalcMaintLongMargin;
  ConfigValueDouble BPCalcMaintShortMargin;
  ConfigValueDouble BPCalcShortIDPriceThreshold;
  ConfigValueDouble BPCalcShortIDThresholdFactor;
  ConfigValueBool BPCalcIntradayStrangle;
  ConfigValueBool BPClosedLoss;
  ConfigValueBool BPUnrealizedLoss;
  ConfigValueUInt BPUnrealizedModPeriod;
  ConfigValueUInt BPUnrealizedModSampleCount;

 private:
  void Register(std::initializer_list<ConfigValue*> values);
  void InstallStep1();
  void InstallStep2();
  void InstallStep3();
  static void ApplyHedgeMode(ConfigAccount* account, int32_t hedge);
  void CopyWarnings();
  void CompleteReserves();

  ConfigAccount* ownAccount_;
  std::set<ConfigTimePoint> loggedStamps_;
  std::vector<std::string> routeList_;
};

}  // namespace nbconfig
