/*
 * Holds the trading values of one configuration and carries their changes to the account, the
 * monitors, the screen and the order router. The constructor gives the values their defaults, then
 * registers their addresses and hooks handlers onto them in three steps, the middle one for the
 * current configuration alone. Most handlers take no new value as an argument: they read the
 * section's present values when they run. Risk log entries from any configuration end up in the
 * trader's section. AfterLoad and MigrateSettings derive values from other values, so they need
 * the loaded ones in place first.
 */
#include "config/QVConfigTrading.h"

#include <cmath>
#include <cstdio>

#include "config/ConfigSectionHosts.h"
#include "config/QVConfig.h"
#include "config/QVConfigHandlers.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTest.h"
#include "config/SymbolEntitlements.h"
#include "net/NetLog.h"
#include "platform/core/Clock.h"
#include "runtime/TimeZoneInfo.h"

namespace nbconfig {

using nbrt::DateTimeParts;
using nbrt::MarketTimeZone;

// Size first, then the two flags as 1 or 0, so a reserve of 300 with showReserveFirst set and
// bookOrKill clear becomes "300,1,0". Read depends on this field order.
std::string MapCodec<NBReserve>::Write(const NBReserve& v) {
  return std::to_string(v.size) + "," + (v.showReserveFirst ? "1" : "0") + "," + (v.bookOrKill ? "1" : "0");
}

// Takes two or three fields. "300,1,1" fills the whole reserve, "300,1" leaves bookOrKill as a new
// NBReserve has it, and "300" alone returns an untouched NBReserve. Text after a third comma is
// ignored.
NBReserve MapCodec<NBReserve>::Read(std::string_view t) {
  NBReserve r;
  std::string_view fields[3];
  size_t n = 0, start = 0;
  // Stops after three fields, so the array cannot overflow. start goes at most to t.size(), where
  // substr still gives an empty field instead of throwing: "300," splits into "300" and "".
  while (n < 3) {
    size_t comma = t.find(',', start);
    fields[n++] = t.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (n < 2) return r;  // a value that does not split into fields gives nothing
  r.size = ValueText<uint32_t>::Read(fields[0]);
  r.showReserveFirst = ValueText<bool>::Read(fields[1]);
  if (n > 2) r.bookOrKill = ValueText<bool>::Read(fields[2]);
  return r;
}

// The type number is the row index, so rows must keep their order: 0 is "IRA" and 3, the default
// of AccountTradingType, is "Day Trading Margin" with leverage 4. The result points into a static
// table and stays valid; it is null for a number outside the table.
const AccountTradingTypeInfo* FindAccountTradingType(int32_t type) {
  static const AccountTradingTypeInfo kTypes[] = {{"IRA", 1, false, false},
                                                  {"Cash", 1, false, false},
                                                  {"Margin", 2, true, true},
                                                  {"Day Trading Margin", 4, true, true},
                                                  {"Margin IRA", 1, true, false}};
  // The 5 is the number of rows and has to change together with the table. A negative number such
  // as -1 fails the first test and gives null.
  return type >= 0 && type < 5 ? &kTypes[type] : nullptr;
}

// Time source for risk log stamps, in UTC ticks. It is returned by reference so that a caller can
// put another function in its place for the whole process. The function must stay callable,
// because AddRiskLogEntry calls it without a test and an empty std::function throws.
std::function<int64_t()>& QVConfigTrading::Clock() {
  static std::function<int64_t()> clock = [] { return plat::UtcNowTicks(); };
  return clock;
}

// One hook shared by every configuration. It starts empty, which is allowed: RebuildOrderRouter
// tests it before the call.
QVConfigTrading::RouterRebuild& QVConfigTrading::OrderRouterRebuild() {
  static RouterRebuild rebuild;
  return rebuild;
}

// The hook, when there is one, gets the routes and their options before the services are told to
// rebuild. Both values are passed together, so a change to either rebuilds from the full present
// state.
void QVConfigTrading::RebuildOrderRouter() {
  if (auto& fn = OrderRouterRebuild()) fn(OrderRoutes.value, OrderRouteOptions.value);
  Root()->Services().RebuildOrderRouter();
}

// Hands over addresses of members, not copies, so the registered values live exactly as long as
// this section. They are registered in the order of the list.
void QVConfigTrading::Register(std::initializer_list<ConfigValue*> values) {
  for (ConfigValue* v : values) Root()->Register(v);
}

QVConfigTrading::~QVConfigTrading() {
  // The entitlement tables must not keep a reference into a configuration that has gone.
  auto* tables = SymbolEntitlements::Instance();
  // Withdraws the pointer only while it is still this section's own. If another configuration has
  // since given the tables its ListedTradingStyle, that one stays.
  if (tables->TradingValueRef() == &ListedTradingStyle) tables->SetTradingValue(nullptr);
}

// The initialisers give every value its default, so all of them exist before the body registers
// addresses and installs handlers. ownAccount_ is set there too, since handlers from the third
// step use it. A limit whose default is -1 starts as not set.
QVConfigTrading::QVConfigTrading(QVConfig* root, ConfigAccount* account)
    : QVConfigBase(root),
      RiskLog{Parent(), 0x01, "RiskLog", {}, false, true, false},
      Risk{Parent(), 0x40, "Risk", {}, false, true, false},
      AutoCancelCrossedOrders{Parent(), 0x40, "AutoCancelCrossedOrders", false, false, true, true},
      NewPositionsPermission{Parent(), 0x40, "NewPositionsPermission", true, false, true, false},
      TradingPermission{Parent(), 0x40, "TradingPermission", 15, false, true, false},
      MasterTradingPermission{Parent(), 0x40, "MasterTradingPermission", 15, false, true, false},
      NonMarginableTradingPermission{Parent(), 0x40, "NonMarginableTradingPermission", 15, false, true, false},
      MarketTradingPermission{Parent(), "MarketTradingPermission", "NASDAQ:15*NYSE:15*AMEX:15*FUTURES:15*OTCBB:15*OPTIONS:15*OTHER:15"},
      MasterMarketTradingPermission{Parent(), "MasterMarketTradingPermission", "NASDAQ:15*NYSE:15*AMEX:15*FUTURES:15*OTCBB:15*OPTIONS:15*OTHER:15"},
      SymbolTradingPermission{Parent(), "SymbolTradingPermission", ""},
      MasterSymbolTradingPermission{Parent(), "MasterSymbolTradingPermission", ""},
      SymbolTypeTradingPermission{Parent(), "SymbolTypeTradingPermission", ""},
      UnderlyerTradingPermission{Parent(), "UnderlyerTradingPermission", ""},
      MasterUnderlyerTradingPermission{Parent(), "MasterUnderlyerTradingPermission", ""},
      OptionTradingPermission{Parent(), "OptionTradingPermission", ""},
      MasterOptionTradingPermission{Parent(), "MasterOptionTradingPermission", ""},
      MaximumThroughPrice{Parent(), 0x40, "MaximumThroughPrice", -1.0, false, true, false},
      MaximumOrderValue{Parent(), 0x40, "MaximumOrderValue", -1.0, false, true, false},
      MaximumPositionValue{Parent(), 0x40, "MaximumPositionValue", -1.0, false, true, false},
      MaximumPositionSize{Parent(), 0x40, "MaximumPositionSize", -1.0, false, true, false},
      MaximumUnderlyerPositionValue{Parent(), 0x40, "MaximumUnderlyerPositionValue", -1.0, false, true, false},
      MaxOrderValueforEquities{Parent(), 0x40, "MaxOrderValueforEquities", -1.0, false, true, false},
      MaxOrderValueforFutures{Parent(), 0x40, "MaxOrderValueforFutures", -1.0, false, true, false},
      MaxOrderValueforOptions{Parent(), 0x40, "MaxOrderValueforOptions", -1.0, false, true, false},
      SymbolNotAuthorized{Parent(), "SymbolNotAuthorized", ""},
      PositionSizeLimit{Parent(), 0x40, "PositionSizeLimit", {}, false, true, false},
      LongPositionSizeLimit{Parent(), 0x40, "LongPositionSizeLimit", {}, false, true, false},
      ShortPositionSizeLimit{Parent(), 0x40, "ShortPositionSizeLimit", {}, false, true, false},
      OrderSizePermissions{Parent(), "OrderSizePermissions", ""},
      TimeTradingPermission{Parent(), "TimeTradingPermission", ""},
      MarketStatusTradingPermission{Parent(), "MarketStatusTradingPermission", "D:15*H:15*G:15*P:15*J:15*F:15"},
      MasterMarketStatusTradingPerm{Parent(), "MasterMarketStatusTradingPerm", "D:15*H:15*G:15*P:15*J:15*F:15"},
      PriceTradingPermission{Parent(), "PriceTradingPermission", ""},
      OddLotsTradingPermission{Parent(), 0x40, "OddLotsTradingPermission", false, false, true, false},
      UserRightsDisableCloseouts{Parent(), 0x40, "UserRightsDisableCloseouts", false, false, true, false},
      ListOrderLimit{Parent(), 0x40, "ListOrderLimit", 50u, true, true, false},
      DupOrderLimit{Parent(), 0x40, "DupOrderLimit", 25u, true, true, false},
      OrderConfirm{Parent(), 0x04, "OrderConfirm", false, true, true, true},
      OrderCancelConfirm{Parent(), 0x04, "OrderCancelConfirm", false, true, true, true},
      OrderCancelFromL2Confirm{Parent(), 0x04, "OrderCancelFromL2Confirm", true, true, true, true},
      OrderReplaceConfirm{Parent(), 0x04, "OrderReplaceConfirm", false, true, true, true},
      CloseoutConfirm{Parent(), 0x04, "CloseoutConfirm", true, true, true, true},
      OptionsConfirm{Parent(), 0x04, "OptionsConfirm", true, true, true, true},
      SellToOpenConfirm{Parent(), 0x04, "SellToOpenConfirm", true, true, true, true},
      LOEConfirm{Parent(), 0x04, "LOEConfirm", true, true, true, true},
      ChartConfirm{Parent(), 0x04, "ChartConfirm", true, true, true, true},
      ChainConfirm{Parent(), 0x04, "ChainConfirm", true, true, true, true},
      bpHedgeChangeConfirm{Parent(), 0x04, "bpHedgeChangeConfirm", true, true, true, true},
      ConfirmLegData{Parent(), 0x04, "ConfirmLegData", false, true, true, true},
      WarnPrice{Parent(), 0x04, "WarnPrice", -1.0, true, true, true},
      ActionPrice{Parent(), 0x04, "ActionPrice", 1, true, true, true},
      WarnSize{Parent(), 0x04, "WarnSize", -1, true, true, true},
      ActionSize{Parent(), 0x04, "ActionSize", 1, true, true, true},
      WarnVolume{Parent(), 0x04, "WarnVolume", -1, true, true, true},
      ActionVolume{Parent(), 0x04, "ActionVolume", 0, true, true, true},
      WarnMaxPosSize{Parent(), 0x04, "WarnMaxPosSize", -1, true, true, true},
      ActionMaxPosSize{Parent(), 0x04, "ActionMaxPosSize", 0, true, true, true},
      WarnSpread{Parent(), 0x04, "WarnSpread", -1.0, true, true, true},
      ActionSpread{Parent(), 0x04, "ActionSpread", 0, true, true, true},
      WarnPriceOpt{Parent(), 0x04, "WarnPriceOpt", -1.0, true, true, true},
      ActionPriceOpt{Parent(), 0x04, "ActionPriceOpt", 1, true, true, true},
      WarnSizeOpt{Parent(), 0x04, "WarnSizeOpt", -1, true, true, true},
      ActionSizeOpt{Parent(), 0x04, "ActionSizeOpt", 1, true, true, true},
      WarnVolumeOpt{Parent(), 0x04, "WarnVolumeOpt", -1, true, true, true},
      ActionVolumeOpt{Parent(), 0x04, "ActionVolumeOpt", 0, true, true, true},
      WarnMaxPosSizeOpt{Parent(), 0x04, "WarnMaxPosSizeOpt", -1, true, true, true},
      ActionMaxPosSizeOpt{Parent(), 0x04, "ActionMaxPosSizeOpt", 0, true, true, true},
      WarnSpreadOpt{Parent(), 0x04, "WarnSpreadOpt", -1.0, true, true, true},
      ActionSpreadOpt{Parent(), 0x04, "ActionSpreadOpt", 0, true, true, true},
      WarnExecConnLost{Parent(), 0x04, "WarnExecConnLost", true, true, true, true},
      WarnQsConnLost{Parent(), 0x04, "WarnQsConnLost", true, true, true, true},
      WarnConfigConnLost{Parent(), 0x04, "WarnConfigConnLost", false, true, true, true},
      ClickDismissesPopup{Parent(), 0x04, "ClickDismissesPopup", false, true, true, true},
      AlphaKeyDismissesPopup{Parent(), 0x04, "AlphaKeyDismissesPopup", false, true, true, true},
      AlphaKeyNoADHNDismissesPopup{Parent(), 0x04, "AlphaKeyNoADHNDismissesPopup", false, true, true, true},
      AlphaKeyConfigUpgrade{Parent(), 0x04, "AlphaKeyConfigUpgrade", false, true, true, true},
      OrderPopupChangesTier{Parent(), 0x04, "OrderPopupChangesTier", false, true, true, true},
      SpaceToTab{Parent(), 0x04, "SpaceToTab", false, true, true, true},
      ForcedModifiers{Parent(), 0x40, "ForcedModifiers", 0u, true, true, true},
      AltAltCloseout{Parent(), 0x04, "AltAltCloseout", false, true, true, true},
      OrderWindowColors{Parent(), "OrderWindowColors", 12, rgb_color(0)},
      showCancelButtonsOrderWnd{Parent(), 0x04, "showCancelButtonsOrderWnd", false, false, true, true},
      CancelOnCloseEvents{Parent(), 0x04, "CancelOnCloseEvents", false, true, true, true},
      CancelOnZeroPositions{Parent(), 0x04, "CancelOnZeroPositions", false, true, true, true},
      ExecutionSelectedSound{Parent(), 0x04, "ExecutionSelectedSound", 0, true, true, true},
      ColumnNamesVersion{Parent(), 0x04, "ColumnNamesVersion", 0u, true, true, true},
      CurrentColumnNamesVersion{Parent(), 0x04, "CurrentColumnNamesVersion", 0u, true, true, true},
      OEBuyBtnRight{Parent(), 0x40, "OEBuyBtnRight", true, true, true, true},
      OEWMarkets{Parent(), 0x04, "OEWMarkets", {}, true, true, true},
      OEWRoute{Parent(), 0x04, "OEWRoute", {}, true, true, true},
      OEWRouteOrder{Parent(), 0x04, "OEWRouteOrder", {}, true, true, true},
      ListedTradingStyle{Parent(), 0x40, "ListedTradingStyle", 0u, false, true, true},
      ARCA_DefaultReserve{Parent(), 0x0C, "ARCA_DefaultReserve", 0u, true, true, true},
      ARCA_ShowReserveFirst{Parent(), 0x04, "ARCA_ShowReserveFirst", true, true, true, true},
      ARCA_BookOrKill{Parent(), 0x08, "ARCA_BookOrKill", false, true, true, true},
      EDGA_DefaultReserve{Parent(), 0x0C, "EDGA_DefaultReserve", 0u, true, true, true},
      EDGA_ShowReserveFirst{Parent(), 0x04, "EDGA_ShowReserveFirst", true, true, true, true},
      EDGA_BookOrKill{Parent(), 0x08, "EDGA_BookOrKill", false, true, true, true},
      FLOW_DefaultReserve{Parent(), 0x0C, "FLOW_DefaultReserve", 0u, true, true, true},
      FLOW_ShowReserveFirst{Parent(), 0x04, "FLOW_ShowReserveFirst", true, true, true, true},
      FLOW_BookOrKill{Parent(), 0x08, "FLOW_BookOrKill", false, true, true, true},
      NYSE_DefaultReserve{Parent(), 0x0C, "NYSE_DefaultReserve", 0u, true, true, true},
      NYSE_ShowReserveFirst{Parent(), 0x04, "NYSE_ShowReserveFirst", true, true, true, true},
      NYSE_BookOrKill{Parent(), 0x08, "NYSE_BookOrKill", false, true, true, true},
      EDGX_DefaultReserve{Parent(), 0x0C, "EDGX_DefaultReserve", 0u, true, true, true},
      EDGX_ShowReserveFirst{Parent(), 0x04, "EDGX_ShowReserveFirst", true, true, true, true},
      EDGX_BookOrKill{Parent(), 0x08, "EDGX_BookOrKill", false, true, true, true},
      BATS_DefaultReserve{Parent(), 0x0C, "BATS_DefaultReserve", 0u, true, true, true},
      BATS_ShowReserveFirst{Parent(), 0x04, "BATS_ShowReserveFirst", true, true, true, true},
      BATS_BookOrKill{Parent(), 0x08, "BATS_BookOrKill", false, true, true, true},
      ISLD_DefaultReserve{Parent(), 0x0C, "ISLD_DefaultReserve", 0u, true, true, true},
      ISLD_ShowReserveFirst{Parent(), 0x04, "ISLD_ShowReserveFirst", true, true, true, true},
      ISLD_BookOrKill{Parent(), 0x08, "ISLD_BookOrKill", false, true, true, true},
      MapReserve{Parent(), 0x40, "MapReserve", {}, true, true, true},
      CloseoutListed{Parent(), 0x04, "CloseoutListed", "NYSE", true, true, true},
      CloseoutUnlisted{Parent(), 0x04, "CloseoutUnlisted", "INCA-SMART", true, true, true},
      CloseoutFutures{Parent(), 0x04, "CloseoutFutures", "GBEX", true, true, true},
      CloseoutAMEX{Parent(), 0x04, "CloseoutAMEX", "", true, true, true},
      CloseoutARCA{Parent(), 0x04, "CloseoutARCA", "", true, true, true},
      CloseoutBATS{Parent(), 0x04, "CloseoutBATS", "", true, true, true},
      CloseoutIncludeHiddenPositions{Parent(), 0x04, "CloseoutIncludeHiddenPositions", true, true, true, true},
      CloseoutIncludeAllAccounts{Parent(), 0x04, "CloseoutIncludeAllAccounts", true, true, true, true},
      AO_ExclusionList{Parent(), 0x04, "AO_ExclusionList", {}, true, true, true},
      OrderRoutes{Parent(), 0x01, "OrderRoutes", {}, false, true, false},
      OrderRouteOptions{Parent(), 0x01, "OrderRouteOptions", {}, false, true, false},
      DoneTradeAccounts{Parent(), 0x01, "DoneTradeAccounts", {}, false, true, false},
      GTCOrderMarket{Parent(), 0x01, "GTCOrderMarket", "NITE", false, false, false},
      GTCOrderMarketOptions{Parent(), 0x01, "GTCOrderMarketOptions", "SMRT", false, false, false},
      NBRoutes{Parent(), 0x01, "NBRoutes", "", true, true, false},
      OptionMarkets{Parent(), 0x01, "OptionMarkets", "CITI", true, true, false},
      ComplexOptionMarkets{Parent(), 0x01, "ComplexOptionMarkets", "CITI", true, true, false},
      ListOrderMarkets{Parent(), 0x01, "ListOrderMarkets", {}, false, false, false},
      DefaultMarketPreference{Parent(), 0x01, "DefaultMarketPreference", {}, false, false, false},
      SmartMarketTranslation{Parent(), 0x01, "SmartMarketTranslation", {MakeTextPair("ARCA", "ARCA-NB"), MakeTextPair("NSDQ", "NSDQ-NB"), MakeTextPair("EDGX", "EDGX-NB")}, false, false, false},
      OptionSSMReplace{Parent(), 0x40, "OptionSSMReplace", false, false, true, false},
      BPFloatingMultiple{Parent(), 0x01, "BPFloatingMultiple", 1.0, false, true, false},
      FBPFloatingMultiple{Parent(), 0x01, "FBPFloatingMultiple", 1.0, false, true, false},
      AccountTradingType{Parent(), 0x01, "AccountTradingType", 3, false, true, false},
      AccountNumber{Parent(), 0x01, "AccountNumber", "", false, true, false},
      OvernightBP{Parent(), 0x01, "OvernightBP", 0.0, false, true, true},
      SMA{Parent(), 0x01, "SMA", 0.0, false, true, true},
      Excess{Parent(), 0x01, "Excess", 0.0, false, true, true},
      PNLMode{Parent(), 0x40, "PNLMode", 0, true, true, true},
      autoHedge{Parent(), 0x04, "autoHedge", 2, true, true, true},
      PLShowNet{Parent(), 0x04, "PLShowNet", false, true, true, true},
      PLBaseRate{Parent(), 0x04, "PLBaseRate", 0.0, true, true, true},
      PLRemoveRate{Parent(), 0x04, "PLRemoveRate", 0.0, true, true, true},
      PLAddRate{Parent(), 0x04, "PLAddRate", 0.0, true, true, true},
      PLBaseRateOpt{Parent(), 0x04, "PLBaseRateOpt", 0.0, true, true, true},
      PLRemoveRateOpt{Parent(), 0x04, "PLRemoveRateOpt", 0.0, true, true, true},
      PLAddRateOpt{Parent(), 0x04, "PLAddRateOpt", 0.0, true, true, true},
      BPCalcMinMaint{Parent(), 0x01, "BPCalcMinMaint", 250.0, false, false, false},
      BPCalcUScale1{Parent(), 0x01, "BPCalcUScale1", 0.1, false, false, false},
      BPCalcUScale2{Parent(), 0x01, "BPCalcUScale2", 0.2, false, false, false},
      BPCalcUScale3{Parent(), 0x01, "BPCalcUScale3", 0.5, false, false, false},
      BPCalcLongPriceThreshold{Parent(), 0x01, "BPCalcLongPriceThreshold", 3.0, false, false, false},
      BPCalcShortPriceThreshold{Parent(), 0x01, "BPCalcShortPriceThreshold", 5.0, false, false, false},
      BPCalcInitialLongMargin{Parent(), 0x01, "BPCalcInitialLongMargin", 0.5, false, false, false},
      BPCalcInitialShortMargin{Parent(), 0x01, "BPCalcInitialShortMargin", 0.5, false, false, false},
      BPCalcMaintLongMargin{Parent(), 0x01, "BPCalcMaintLongMargin", 0.25, false, false, false},
      BPCalcMaintShortMargin{Parent(), 0x01, "BPCalcMaintShortMargin", 0.3, false, false, false},
      BPCalcShortIDPriceThreshold{Parent(), 0x01, "BPCalcShortIDPriceThreshold", 2.0, false, false, false},
      BPCalcShortIDThresholdFactor{Parent(), 0x01, "BPCalcShortIDThresholdFactor", 2.0, false, false, false},
      BPCalcIntradayStrangle{Parent(), 0x40, "BPCalcIntradayStrangle", false, true, true, false},
      BPClosedLoss{Parent(), 0x40, "BPClosedLoss", false, true, true, false},
      BPUnrealizedLoss{Parent(), 0x40, "BPUnrealizedLoss", false, true, true, false},
      BPUnrealizedModPeriod{Parent(), 0x40, "BPUnrealizedModPeriod", 1000u, false, true, false},
      BPUnrealizedModSampleCount{Parent(), 0x40, "BPUnrealizedModSampleCount", 60u, false, true, false},
      ownAccount_(account) {
  // The first and third steps run for every configuration. The second holds confirmations,
  // warnings, closeout routes and other values that only the current configuration registers;
  // elsewhere those members exist but are not registered here.
  InstallStep1();
  if (root->IsCurrent()) InstallStep2();
  InstallStep3();
  // Accounts made after the logged-in trader's configuration follow its hedge mode too.
  if (QVConfig* trader = TraderConfigOf(*root); !root->IsCurrent() && trader && trader != root)
    ApplyHedgeMode(account, trader->Trading().autoHedge.value);
}

// One handler serves both multiples. BuildBPMultiples reads the two together, so whichever of them
// changes, the account gets a complete, consistent set.
void QVConfigTrading::InstallStep1() {
  auto& handlers = Root()->Handlers().Impl();
  // Account() is asked for when the handler runs, not when it is installed, and a missing account
  // makes the change a no-op here.
  auto holder = handlers.AddCallback(&BPFloatingMultiple, [this] {
    if (Account()) Account()->SetBPMultiples(BuildBPMultiples());
  });
  handlers.AddHandler(&FBPFloatingMultiple, holder);
  Register({&BPFloatingMultiple, &FBPFloatingMultiple, &GTCOrderMarket, &GTCOrderMarketOptions});
}

// Besides registering, this step ties the current configuration to things shared by the
// application: the entitlement tables, the modifier indicator, the order router and the hedge mode
// of the accounts.
void QVConfigTrading::InstallStep2() {
  Register({
    &AutoCancelCrossedOrders,
    &UserRightsDisableCloseouts,
    &ListOrderLimit,
    &DupOrderLimit,
    &OrderConfirm,
    &OrderCancelConfirm,
    &OrderCancelFromL2Confirm,
    &OrderReplaceConfirm,
    &CloseoutConfirm,
    &OptionsConfirm,
    &SellToOpenConfirm,
    &LOEConfirm,
    &ChartConfirm,
    &ChainConfirm,
    &bpHedgeChangeConfirm,
    &ConfirmLegData,
    &WarnPrice,
    &ActionPrice,
    &WarnSize,
    &ActionSize,
    &WarnVolume,
    &ActionVolume,
    &WarnMaxPosSize,
    &ActionMaxPosSize,
    &WarnSpread,
    &ActionSpread,
    &WarnPriceOpt,
    &ActionPriceOpt,
    &WarnSizeOpt,
    &ActionSizeOpt,
    &WarnVolumeOpt,
    &ActionVolumeOpt,
    &WarnMaxPosSizeOpt,
    &ActionMaxPosSizeOpt,
    &WarnSpreadOpt,
    &ActionSpreadOpt,
    &WarnExecConnLost,
    &WarnQsConnLost,
    &WarnConfigConnLost,
    &ClickDismissesPopup,
    &AlphaKeyDismissesPopup,
    &AlphaKeyNoADHNDismissesPopup,
    &AlphaKeyConfigUpgrade,
    &OrderPopupChangesTier,
    &SpaceToTab,
    &ForcedModifiers,
    &AltAltCloseout,
    &OrderWindowColors,
    &showCancelButtonsOrderWnd,
    &CancelOnCloseEvents,
    &CancelOnZeroPositions,
    &ExecutionSelectedSound,
    &ColumnNamesVersion,
    &CurrentColumnNamesVersion,
    &OEBuyBtnRight,
    &OEWMarkets,
    &OEWRoute,
    &OEWRouteOrder,
    &ListedTradingStyle,
    &ARCA_DefaultReserve,
    &ARCA_ShowReserveFirst,
    &ARCA_BookOrKill,
    &EDGA_DefaultReserve,
    &EDGA_ShowReserveFirst,
    &EDGA_BookOrKill,
    &FLOW_DefaultReserve,
    &FLOW_ShowReserveFirst,
    &FLOW_BookOrKill,
    &NYSE_DefaultReserve,
    &NYSE_ShowReserveFirst,
    &NYSE_BookOrKill,
    &EDGX_DefaultReserve,
    &EDGX_ShowReserveFirst,
    &EDGX_BookOrKill,
    &BATS_DefaultReserve,
    &BATS_ShowReserveFirst,
    &BATS_BookOrKill,
    &ISLD_DefaultReserve,
    &ISLD_ShowReserveFirst,
    &ISLD_BookOrKill,
    &MapReserve,
    &CloseoutListed,
    &CloseoutUnlisted,
    &CloseoutFutures,
    &CloseoutAMEX,
    &CloseoutARCA,
    &CloseoutBATS,
    &AO_ExclusionList,
    &OrderRoutes,
    &OrderRouteOptions,
    &DoneTradeAccounts,
    &NBRoutes,
    &OptionMarkets,
    &ComplexOptionMarkets,
    &ListOrderMarkets,
    &DefaultMarketPreference,
    &OptionSSMReplace,
    &autoHedge,
    &PLShowNet,
    &PLBaseRate,
    &PLRemoveRate,
    &PLAddRate,
    &PLBaseRateOpt,
    &PLRemoveRateOpt,
    &PLAddRateOpt,
  });
  SymbolEntitlements::Instance()->SetTradingNumber(ExecutionSelectedSound.value);
  // The tables get the address of the value, not its content. They therefore point into this
  // object, which is why the destructor has to withdraw the pointer.
  SymbolEntitlements::Instance()->SetTradingValue(&ListedTradingStyle);
  auto& handlers = Root()->Handlers().Impl();
  QVConfig* root = Root();
  handlers.AddCallback(&ForcedModifiers, [this, root] {
    root->Screen().ModifierIndicator(ForcedModifiers.value);
  });
  // Routes and route options share one handler, since a rebuild needs both of them.
  auto routes = handlers.AddCallback(&OrderRoutes, [this] { RebuildOrderRouter(); });
  handlers.AddHandler(&OrderRouteOptions, routes);
  // A direct call besides the handler, so the router is built from the values as they stand now
  // without waiting for a first change.
  RebuildOrderRouter();
  handlers.AddCallback(&DupOrderLimit, [this] {
    if (Account()) Account()->SetDupOrderLimit(DupOrderLimit.value);
  });
  // The same handler hangs on seven values: the six PL rates and PLShowNet. A change to one of
  // them is reported as a change of the accounts, without saying which value it was.
  auto rates = handlers.AddCallback(&PLBaseRate, [root] { root->Accounts().AccountChange(); });
  for (ConfigValue* v : std::initializer_list<ConfigValue*>{&PLRemoveRate, &PLAddRate, &PLBaseRateOpt, &PLRemoveRateOpt,
                                                            &PLAddRateOpt, &PLShowNet})
    handlers.AddHandler(v, rates);
  // Every account of the application follows the hedge mode, also accounts made later (a
  // mend: a handler per account at construction would leave a later account out).
  handlers.AddCallback(&autoHedge, [this, root] {
    // The list of accounts is fetched again on each change, so it holds whatever accounts exist at
    // that moment. Accounts made between two changes get the mode from the constructor instead.
    for (ConfigAccount* a : root->Accounts().Accounts(root->Account())) ApplyHedgeMode(a, autoHedge.value);
  });
}

// Registers what applies to every account, such as permissions, limits, account figures and margin
// numbers, then connects it to the risk monitor, the trading monitor and the account given to the
// constructor.
void QVConfigTrading::InstallStep3() {
  Register({
    &RiskLog,
    &Risk,
    &NewPositionsPermission,
    &TradingPermission,
    &MasterTradingPermission,
    &NonMarginableTradingPermission,
    &MarketTradingPermission,
    &MasterMarketTradingPermission,
    &SymbolTradingPermission,
    &MasterSymbolTradingPermission,
    &SymbolTypeTradingPermission,
    &UnderlyerTradingPermission,
    &MasterUnderlyerTradingPermission,
    &OptionTradingPermission,
    &MasterOptionTradingPermission,
    &MaximumThroughPrice,
    &MaximumOrderValue,
    &MaximumPositionValue,
    &MaximumPositionSize,
    &MaximumUnderlyerPositionValue,
    &MaxOrderValueforEquities,
    &MaxOrderValueforFutures,
    &MaxOrderValueforOptions,
    &SymbolNotAuthorized,
    &PositionSizeLimit,
    &LongPositionSizeLimit,
    &ShortPositionSizeLimit,
    &OrderSizePermissions,
    &TimeTradingPermission,
    &MarketStatusTradingPermission,
    &MasterMarketStatusTradingPerm,
    &PriceTradingPermission,
    &OddLotsTradingPermission,
    &CloseoutIncludeHiddenPositions,
    &CloseoutIncludeAllAccounts,
    &SmartMarketTranslation,
    &AccountTradingType,
    &AccountNumber,
    &OvernightBP,
    &SMA,
    &Excess,
    &BPCalcMinMaint,
    &BPCalcUScale1,
    &BPCalcUScale2,
    &BPCalcUScale3,
    &BPCalcLongPriceThreshold,
    &BPCalcShortPriceThreshold,
    &BPCalcInitialLongMargin,
    &BPCalcInitialShortMargin,
    &BPCalcMaintLongMargin,
    &BPCalcMaintShortMargin,
    &BPCalcShortIDPriceThreshold,
    &BPCalcShortIDThresholdFactor,
    &BPCalcIntradayStrangle,
    &BPClosedLoss,
    &BPUnrealizedLoss,
    &BPUnrealizedModPeriod,
    &BPUnrealizedModSampleCount,
  });
  auto& handlers = Root()->Handlers().Impl();
  handlers.AddCallback(&Risk, [this] { RiskChanged(); });
  handlers.AddCallback(&RiskLog, [this] { RiskLogChanged(); });
  // This value reports changes row by row. The fields of the row are copied into strings of their
  // own, the form ShortPositionsLimitChanged works on.
  handlers.AddGroupCallback(&ShortPositionSizeLimit,
                            [this](RowFields f) { ShortPositionsLimitChanged(std::vector<std::string>(f.begin(), f.end())); });
  // Without a trading monitor the permissions and limits are still registered and readable, but no
  // handler is installed here to re-check them.
  if (ConfigTradingMonitor* tm = TradingMonitor()) {
    // Bound before the handlers below are added, so the monitor already has this section when one
    // of them first calls it.
    tm->BindSettings(this, true);
    using M = ConfigTradingMonitor;
    // Pairs each permission with the monitor method that re-reads it. A new permission needs one
    // more row, and its method must take no arguments and return nothing, because the loop below
    // calls them all the same way.
    const std::pair<ConfigValue*, void (M::*)()> kMonitorHandlers[] = {
        {&TradingPermission, &M::OnGlobalLevelChanged},
        {&MasterTradingPermission, &M::OnMasterGlobalLevelChanged},
        {&MarketTradingPermission, &M::OnMarketLevelsChanged},
        {&MasterMarketTradingPermission, &M::OnMasterMarketLevelsChanged},
        {&SymbolTypeTradingPermission, &M::OnSymbolTypeLevelsChanged},
        {&SymbolTradingPermission, &M::ChangedSymbolLevels},
        {&MasterSymbolTradingPermission, &M::OnMasterSymbolLevelsChanged},
        {&UnderlyerTradingPermission, &M::OnUnderlierLevelsChanged},
        {&MasterUnderlyerTradingPermission, &M::OnMasterUnderlierLevelsChanged},
        {&OptionTradingPermission, &M::OnOptionLevelsChanged},
        {&MasterOptionTradingPermission, &M::OnMasterOptionLevelsChanged},
        {&MasterMarketStatusTradingPerm, &M::OnMasterMarketStatusLevelsChanged},
        {&MarketStatusTradingPermission, &M::OnMarketStatusLevelsChanged},
        {&NewPositionsPermission, &M::OnNewPositionsChanged},
        {&NonMarginableTradingPermission, &M::OnNonMarginableLevelChanged},
        {&OrderSizePermissions, &M::OnOrderSizeLevelsChanged},
        {&PositionSizeLimit, &M::OnPositionSizeLimitsChanged},
        {&PriceTradingPermission, &M::OnPriceLevelsChanged},
        {&TimeTradingPermission, &M::OnTimeLevelsChanged},
    };
    // The init-capture gives the lambda its own copy of fn; before C++20 a structured binding
    // cannot be captured by name. tm is kept as a plain pointer, so the monitor has to live as
    // long as these handlers can run.
    for (auto [value, fn] : kMonitorHandlers) handlers.AddCallback(value, [tm, fn = fn] { (tm->*fn)(); });
    // The limits re-check only when a limit is set (-1 is none).
    for (ConfigValueDouble* v : {&MaximumOrderValue, &MaxOrderValueforEquities, &MaxOrderValueforFutures,
                                 &MaxOrderValueforOptions})
      handlers.AddCallback(v, [tm, v] {
        // The four order-value limits lead to the same check. Zero counts as not set, just like a
        // negative number.
        if (v->value > 0) tm->CheckOrderValues();
      });
    // Position limits go to checks of their own, separate from the order-value check, under the
    // same rule that only a value above zero starts one.
    handlers.AddCallback(&MaximumPositionValue, [this, tm] {
      if (MaximumPositionValue.value > 0) tm->CheckPositionValues();
    });
    handlers.AddCallback(&MaximumUnderlyerPositionValue, [this, tm] {
      if (MaximumUnderlyerPositionValue.value > 0) tm->CheckUnderlierValues();
    });
  }
  // The new number is not passed on; the account is only told to apply its type.
  // EffectiveTradingType is where the number in force is chosen, and it may differ from this value
  // while a test override is set.
  handlers.AddCallback(&AccountTradingType, [this] {
    if (ownAccount_) ownAccount_->ApplyTradingType();
  });
  // One handler for the switch, the period and the sample count. With the switch on and the
  // defaults in place the account gets 1000 and 60; with it off it gets 1000 and 0, whatever the
  // two numbers hold.
  auto unrealized = handlers.AddCallback(&BPUnrealizedLoss, [this] {
    if (!ownAccount_) return;
    if (BPUnrealizedLoss.value)
      ownAccount_->InitUnrealizedBPMod(BPUnrealizedModPeriod.value, BPUnrealizedModSampleCount.value);
    else
      ownAccount_->InitUnrealizedBPMod(1000, 0);
  });
  // The two numbers take effect at once while the switch is on. While it is off, changing them
  // repeats the same 1000 and 0, and the new numbers are picked up when the switch is turned on.
  handlers.AddHandler(&BPUnrealizedModPeriod, unrealized);
  handlers.AddHandler(&BPUnrealizedModSampleCount, unrealized);
}

// Reads the account's whole parameter set, changes one field and writes the set back, so the other
// parameters keep their values. A null account is accepted, because the constructor may pass one
// on.
void QVConfigTrading::ApplyHedgeMode(ConfigAccount* account, int32_t hedge) {
  if (!account) return;
  BPCalcParameters p = account->GetCalcParameters();
  p.autoHedge = hedge;
  account->SetCalcParameters(p);
}

// Turns the two configured multiples into what the account takes. A number out of range counts as
// no multiple and becomes 1.0, not the nearest bound: 25 gives 1.0, not 20.
BPMultiples QVConfigTrading::BuildBPMultiples() const {
  double equity = BPFloatingMultiple.value;
  // Both bounds are exclusive, so 0.05 and 20 already fall back to 1.0. The comparisons are
  // negated on purpose of form: NaN fails every comparison and so also ends up as 1.0.
  if (!(equity > 0.05) || !(equity < 20)) equity = 1.0;
  double second = FBPFloatingMultiple.value;
  // The lower bound here is 0 rather than 0.05, so 0.01 is kept for this multiple but would be
  // replaced for the other.
  if (!(second > 0) || !(second < 20)) second = 1.0;
  // Kind 1 writes the main and equity parts, kind 2 the second part.
  return BPMultiples{equity, second, equity, equity - equity};
}

// An override of 0 or more wins; its default of -1 means there is none. Note that 0 is a real
// override and selects "IRA". The number is not checked against the table here:
// FindAccountTradingType answers null for an unknown one, and BuildCalcParameters copes with that.
int32_t QVConfigTrading::EffectiveTradingType() const {
  // The trader's test override stands for every account's trading type.
  if (QVConfig* trader = TraderConfigOf(*Root()); trader && trader->Test().TestAccountTradingType.value >= 0)
    return trader->Test().TestAccountTradingType.value;
  return AccountTradingType.value;
}

// Works on its own copy of the caller's parameters and returns it. Fields not written here, such
// as autoHedge, come back as they were passed in. The order matters: the configured margins go in
// first, the trading type then sets the leverage, and the leverage may in turn overrule the
// margins.
BPCalcParameters QVConfigTrading::BuildCalcParameters(BPCalcParameters p) const {
  p.minMaint = BPCalcMinMaint.value;
  p.uScale1 = BPCalcUScale1.value;
  p.uScale2 = BPCalcUScale2.value;
  p.uScale3 = BPCalcUScale3.value;
  p.longPriceThreshold = BPCalcLongPriceThreshold.value;
  p.shortPriceThreshold = BPCalcShortPriceThreshold.value;
  p.maintLongMargin = BPCalcMaintLongMargin.value;
  p.maintShortMargin = BPCalcMaintShortMargin.value;
  p.initialLongMargin = BPCalcInitialLongMargin.value;
  p.initialShortMargin = BPCalcInitialShortMargin.value;
  // A type outside the table leaves leverage, marginAccount and marginTrading as the caller passed
  // them.
  if (const AccountTradingTypeInfo* type = FindAccountTradingType(EffectiveTradingType())) {
    p.leverage = type->leverage;
    p.marginAccount = type->marginAccount;
    p.marginTrading = type->marginTrading;
  }
  // Without leverage a position is margined in full. For "Cash", with leverage 1, the default
  // initial margin of 0.5 and maintenance margins of 0.25 and 0.3 are all replaced by 1.0; for
  // "Day Trading Margin", with leverage 4, they stay. This must follow both the margin assignments
  // and the type lookup, or it would test an old leverage or be overwritten.
  if (p.leverage <= 1) p.maintLongMargin = p.maintShortMargin = p.initialLongMargin = p.initialShortMargin = 1.0;
  p.shortIDPriceThreshold = BPCalcShortIDPriceThreshold.value;
  // The factor never goes below 1.0: the default 2.0 passes unchanged and 0.5 becomes 1.0.
  p.shortIDThresholdFactor = std::max(BPCalcShortIDThresholdFactor.value, 1.0);
  p.intradayStrangle = BPCalcIntradayStrangle.value;
  return p;
}

// Rebuilds the monitor's rules from the complete map whenever a part of it changes, so there is no
// need to find out which rule was added, edited or removed.
void QVConfigTrading::RiskChanged() {
  ConfigRiskMonitor* monitor = RiskMonitor();
  if (!monitor) return;
  // Cleared before the loop; otherwise unchanged rules would be built a second time and removed
  // ones would stay in force.
  monitor->ClearRules();
  for (const auto& [key, text] : Risk.value) {
    // A removed rule can remain in the map with this text in place of its own. It must be skipped
    // before BuildRule sees it as a rule.
    if (text == "DELETED") continue;
    monitor->BuildRule(text);
    nbnet::NetLog("RiskChecker:", text);
  }
  // One evaluation is scheduled after the loop, when the rule set is complete, rather than one per
  // rule.
  monitor->ScheduleEvaluate();
}

// Writes entries not yet logged to the net log, then gives the risk monitor its two output
// functions. The logging comes first and does not need a monitor, so entries are written even
// where there is none.
void QVConfigTrading::RiskLogChanged() {
  for (const auto& [stamp, text] : RiskLog.value) {
    // The handler sees the whole map on each change, so stamps already written are remembered.
    // insert reports false for a known stamp, and without this test one new entry would write the
    // full log again.
    if (!loggedStamps_.insert(stamp).second) continue;
    // Stamps are UTC ticks, but the line shows the date and time in the market's time zone.
    const DateTimeParts p = DateTimeParts::FromUtc(stamp.ticks, MarketTimeZone());
    // There are 10,000,000 ticks in a second. A time of day of 342,000,000,000 ticks gives 34200
    // seconds: 34200 / 3600 is 9, 34200 / 60 % 60 is 30 and 34200 % 60 is 0, which prints as
    // 09:30:00.
    const int64_t seconds = p.TimeOfDayTicks() / 10000000;
    char line[64];
    // The casts make the arguments match %lld on platforms where int64_t is not long long.
    // snprintf is bound by the buffer size and ends the text with a zero.
    std::snprintf(line, sizeof line, "%02u/%02u/%lld-%02lld:%02lld:%02lld:", unsigned{p.month}, unsigned{p.day},
                  static_cast<long long>(p.year),
                  static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                  static_cast<long long>(seconds % 60));
    nbnet::NetLog("RiskLog:", line + text);
  }
  ConfigRiskMonitor* monitor = RiskMonitor();
  if (!monitor) return;
  // Closes the circle: what the monitor reports becomes an entry of the trader's RiskLog. The
  // function holds this section, so the monitor may call it only while the section exists.
  monitor->SetLogFunction(
      [this](const std::string& logText, const std::string& messageText) { AddRiskLogEntry(logText, messageText); });
  // The box is shown after the evaluation that reports it has returned, never inside it; the
  // monitor's popup flag clears when the box closes (or when there is no box to show).
  QVConfig* root = Root();
  // Holds the configuration rather than the section, as it needs only the screen and the owner's
  // queue.
  monitor->SetPopupFunction([root](const std::string& text) {
    // The text is copied into the lambda because it may run after this function has returned, when
    // the reference parameter is no longer valid.
    auto show = [root, text] {
      root->Screen().ShowMessageBox(text);
      // PopupOpen belongs to the class, not to one monitor, so the flag is common to all of them.
      // Leaving it set after the box closes would keep the popup counted as open.
      ConfigRiskMonitor::PopupOpen() = false;
    };
    // When the box cannot be posted it is run here instead. Either way the lambda runs and the
    // flag gets cleared.
    if (!root->PostToOwner(show)) show();
  });
}

void QVConfigTrading::AddRiskLogEntry(const std::string& logText, const std::string& messageText) {
  // Every account's risk monitor logs into its trader's log, shown on the trader's screen.
  QVConfig* current = TraderConfigOf(*Root());
  // With no trader's configuration there is no log to write to, and the entry is dropped together
  // with its message.
  if (!current) return;
  auto& log = current->Trading().RiskLog;
  // The first pair of brackets fetches the clock function, the second one calls it.
  ConfigTimePoint stamp{Clock()()};
  // The stamp is the map key, so two entries made in the same tick would collide and the later
  // would replace the earlier. Looks for the next free stamp in steps of 10 ticks, one
  // microsecond: with 500 and 510 taken, a new entry at 500 is stored at 520. A stamp whose text
  // is empty counts as free.
  for (;;) {
    auto it = log.value.find(stamp);
    if (it == log.value.end() || it->second.empty()) break;
    stamp.ticks += 10;
  }
  // The entry is added to a copy and the whole map goes through Set, so the change is made by the
  // value itself instead of behind its back.
  auto copy = log.value;
  copy[stamp] = logText;
  log.Set(std::move(copy), true);
  // An entry without a message is kept in the log silently; the screen and the message log are for
  // entries that have something to tell the trader.
  if (messageText.empty()) return;
  current->Screen().FrameMessage(messageText, 30);
  current->MessageLog().PostMessageLine(messageText, 0x100000F);
}

// Handles one changed row, with the symbol in the first field and the size in the second. The row
// "ABC", "500" gives the text "Approved to short 500 ABC". A row with fewer than two fields is
// ignored, since both are read below.
void QVConfigTrading::ShortPositionsLimitChanged(const std::vector<std::string>& row) {
  if (row.size() < 2) return;
  // A size of 0 is no approval, so it is not announced. The quote windows of the symbol are still
  // refreshed below, because the limit has changed in that case too.
  if (ValueText<int32_t>::Read(row[1]) != 0) {
    const std::string text = "Approved to short " + row[1] + " " + row[0];
    nbnet::NetLog("Config", text);
    Root()->MessageLog().PostMessagesText(text, 2, 0x1000000);
  }
  Root()->Screen().RefreshQuoteWindows(row[0]);
}

// "ISLD" is looked up as "NSDQ", the key under which CompleteReserves files the ISLD values. The
// result is the size and showReserveFirst; bookOrKill is not part of it. A venue missing from the
// map gives 0 and false, the same as one stored with those values.
std::pair<uint32_t, bool> QVConfigTrading::GetVenueReserve(const std::string& venue) const {
  auto it = MapReserve.value.find(venue == "ISLD" ? std::string("NSDQ") : venue);
  if (it == MapReserve.value.end()) return {0, false};
  return {it->second.size, it->second.showReserveFirst};
}

// Must run once the stored values are in place. Earlier, CopyWarnings would copy defaults and mark
// the copy as done, and CompleteReserves would fill in venues whose own reserves had yet to
// arrive.
void QVConfigTrading::AfterLoad() {
  CopyWarnings();
  CompleteReserves();
}

namespace {
// Assigns the value directly and reports the change itself. Equal values return early, so no
// change is reported where there is none. Both arguments have the same type, which keeps a price
// from being copied into a size of another type.
template <class V>
void CopyIfDifferent(const V& from, V& to) {
  using T = typename V::ValueType;
  if (!ValueText<T>::Differs(from.value, to.value)) return;
  // Kept before the assignment, since OnChanged is given the old value and could not get it
  // afterwards.
  T old = to.value;
  to.value = from.value;
  to.OnChanged(old, true);
}
}  // namespace

// A one-time copy that starts the option warnings, whose names end in Opt, from the general ones.
// Later runs must not repeat it, or they would overwrite option limits the trader has set since.
void QVConfigTrading::CopyWarnings() {
  auto& flags = Root()->Settings().MigrateFlags;
  // Bit 0 of the flags records that the copy was made.
  if (flags.value & 1) return;
  CopyIfDifferent(WarnPrice, WarnPriceOpt);
  CopyIfDifferent(ActionPrice, ActionPriceOpt);
  CopyIfDifferent(WarnSize, WarnSizeOpt);
  CopyIfDifferent(ActionSize, ActionSizeOpt);
  CopyIfDifferent(WarnMaxPosSize, WarnMaxPosSizeOpt);
  CopyIfDifferent(ActionMaxPosSize, ActionMaxPosSizeOpt);
  CopyIfDifferent(WarnSpread, WarnSpreadOpt);
  CopyIfDifferent(ActionSpread, ActionSpreadOpt);
  // The mark is set after the copying. The bit is added with an or, so other bits stay: flags of 4
  // become 5. As in CopyIfDifferent, the old number is kept for OnChanged.
  const int64_t old = flags.value;
  flags.value |= 1;
  flags.OnChanged(old, true);
}

// Brings MapReserve to a full set of venues from three sources, by rank: an entry already in the
// map, then the older values per venue, then an empty reserve. emplace does nothing for a key that
// exists, so the order of the two loops is what sets the rank.
void QVConfigTrading::CompleteReserves() {
  auto copy = MapReserve.value;
  // Holds references to the members, so the table below reads their present values without copying
  // the config objects. It is not meant to outlive this call.
  struct Older {
    const char* venue;
    ConfigValueUInt& size;
    ConfigValueBool& showFirst;
    ConfigValueBool& bookOrKill;
  };
  const Older kOlder[] = {{"EDGX", EDGX_DefaultReserve, EDGX_ShowReserveFirst, EDGX_BookOrKill},
                          {"EDGA", EDGA_DefaultReserve, EDGA_ShowReserveFirst, EDGA_BookOrKill},
                          {"NSDQ", ISLD_DefaultReserve, ISLD_ShowReserveFirst, ISLD_BookOrKill},
                          {"BATS", BATS_DefaultReserve, BATS_ShowReserveFirst, BATS_BookOrKill},
                          {"ARCA", ARCA_DefaultReserve, ARCA_ShowReserveFirst, ARCA_BookOrKill},
                          {"NYSE", NYSE_DefaultReserve, NYSE_ShowReserveFirst, NYSE_BookOrKill}};
  // With 500 stored for ARCA in the map and 200 in ARCA_DefaultReserve, the 500 stays; without a
  // map entry the venue gets 200 and its two older flags.
  for (const Older& o : kOlder)
    copy.emplace(o.venue, NBReserve{o.size.value, o.showFirst.value, o.bookOrKill.value});
  // The first six names are present by now and are left as they are. In practice this adds IEXG,
  // BATY, BOSX and AMEX, which have no older values, unless the map holds them already.
  for (const char* venue : {"EDGX", "EDGA", "NSDQ", "BATS", "ARCA", "NYSE", "IEXG", "BATY", "BOSX", "AMEX"})
    copy.emplace(venue, NBReserve{});
  // The finished map is set once, so handlers do not see it half filled.
  MapReserve.Set(std::move(copy), true);
}

// Fills in values that depend on others, splits NBRoutes into a list and gives the order window
// its first colours. A closeout route equal to its default is taken as not chosen and follows a
// more general one; a route that differs is left alone.
void QVConfigTrading::MigrateSettings() {
  // Has to come before the BATS line, which takes over whatever ARCA holds by then. With the
  // default CloseoutUnlisted, both ARCA and BATS end up as "INCA-SMART".
  if (CloseoutARCA.value == CloseoutARCA.defaultValue) CloseoutARCA.Set(CloseoutUnlisted.value, true);
  if (CloseoutAMEX.value == CloseoutAMEX.defaultValue) CloseoutAMEX.Set(CloseoutListed.value, true);
  // BATS follows ARCA except for one route that carries the venue in its name: "ARCA-MOCC" becomes
  // "BATS-MOCC", while others are copied unchanged.
  if (CloseoutBATS.value == CloseoutBATS.defaultValue)
    CloseoutBATS.Set(CloseoutARCA.value == "ARCA-MOCC" ? std::string("BATS-MOCC") : CloseoutARCA.value, true);
  // Emptied first, so that a second call replaces the list instead of adding to it.
  routeList_.clear();
  size_t start = 0;
  const std::string& routes = NBRoutes.value;
  // "A,B" gives two routes and "A,,B" three, with an empty one in the middle. A comma at the end
  // adds nothing: for "A," start reaches the size and the loop ends. An empty text gives an empty
  // list.
  while (start < routes.size()) {
    size_t comma = routes.find(',', start);
    routeList_.push_back(routes.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  rgb_color first[4];
  bool unset = true;
  // The first four colours stand for the whole set. If one of them is not zero the colours count
  // as chosen and nothing is overwritten, so a single black among them survives.
  for (size_t i = 0; i < 4; ++i) {
    OrderWindowColors.GetAt(i, first[i]);
    unset = unset && first[i].value == 0;
  }
  if (unset) {
    const uint32_t kColours[] = {0xFFFFFF, 0x00FFFF, 0x00FF00, 0x0000FF};
    // Repeats the four colours over the list: entries 0, 4 and 8 get the first, and entry 11 gets
    // the last, since 11 % 4 is 3.
    for (size_t i = 0; i < OrderWindowColors.Count(); ++i) OrderWindowColors.SetAt(i, rgb_color(kColours[i % 4]), true);
  }
}

}  // namespace nbconfig
