#include "config/QVConfigTrading.h"

#include <cmath>
#include <cstdio>

#include "config/ConfigSectionHooks.h"
#include "config/QVConfig.h"
#include "config/QVConfigHandlers.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTest.h"
#include "config/SymbolEntitlements.h"
#include "net/NetLog.h"
#include "platform/core/Clock.h"
#include "runtime/TimeZoneInfo.h"

std::string MapCodec<NBReserve>::Write(const NBReserve& v) {
  return std::to_string(v.size) + "," + (v.showReserveFirst ? "1" : "0") + "," + (v.bookOrKill ? "1" : "0");
}

NBReserve MapCodec<NBReserve>::Read(std::string_view t) {
  NBReserve r;
  std::string_view fields[3];
  size_t n = 0, start = 0;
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

const AccountTradingTypeInfo* FindAccountTradingType(int32_t type) {
  static const AccountTradingTypeInfo kTypes[] = {{"IRA", 1, false, false},
                                                  {"Cash", 1, false, false},
                                                  {"Margin", 2, true, true},
                                                  {"Day Trading Margin", 4, true, true},
                                                  {"Margin IRA", 1, true, false}};
  return type >= 0 && type < 5 ? &kTypes[type] : nullptr;
}

std::function<int64_t()>& QVConfigTrading::Clock() {
  static std::function<int64_t()> clock = [] { return plat::UtcNowTicks(); };
  return clock;
}

QVConfigTrading::RouterRebuild& QVConfigTrading::OrderRouterRebuild() {
  static RouterRebuild rebuild;
  return rebuild;
}

void QVConfigTrading::RebuildOrderRouter() {
  if (auto& fn = OrderRouterRebuild()) fn(OrderRoutes.value, OrderRouteOptions.value);
  if (auto& fn = Root()->SectionHooks().rebuildOrderRouter) fn();
}

void QVConfigTrading::Register(std::initializer_list<ConfigValue*> values) {
  for (ConfigValue* v : values) Root()->Register(v);
}

QVConfigTrading::~QVConfigTrading() {
  // The entitlement tables must not keep a reference into a configuration that has gone.
  auto* tables = SymbolEntitlements::Instance();
  if (tables->TradingValueRef() == &ListedTradingStyle) tables->SetTradingValue(nullptr);
}

QVConfigTrading::QVConfigTrading(QVConfig* root, ConfigAccount* account) : QVConfigBase(root), ownAccount_(account) {
  InstallStep1();
  if (root->IsCurrent()) InstallStep2();
  InstallStep3();
  // Accounts made after the logged-in trader's configuration follow its hedge mode too.
  if (!root->IsCurrent() && QVConfig::current && QVConfig::current != root) ApplyHedgeMode(account);
}

void QVConfigTrading::InstallStep1() {
  auto& handlers = Root()->Handlers().Impl();
  auto holder = handlers.AddCallback(&BPFloatingMultiple, [this] {
    if (Account()) Account()->SetBPMultiples(BuildBPMultiples());
  });
  handlers.AddHandler(&FBPFloatingMultiple, holder);
  Register({&BPFloatingMultiple, &FBPFloatingMultiple, &GTCOrderMarket, &GTCOrderMarketOptions});
}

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
  SymbolEntitlements::Instance()->SetTradingValue(&ListedTradingStyle);
  auto& handlers = Root()->Handlers().Impl();
  QVConfig* root = Root();
  handlers.AddCallback(&ForcedModifiers, [this, root] {
    if (auto& fn = root->SectionHooks().modifierIndicator) fn(ForcedModifiers.value);
  });
  auto routes = handlers.AddCallback(&OrderRoutes, [this] { RebuildOrderRouter(); });
  handlers.AddHandler(&OrderRouteOptions, routes);
  RebuildOrderRouter();
  handlers.AddCallback(&DupOrderLimit, [this] {
    if (Account()) Account()->SetDupOrderLimit(DupOrderLimit.value);
  });
  auto rates = handlers.AddCallback(&PLBaseRate, [root] {
    if (auto& fn = root->SectionHooks().accountChange) fn();
  });
  for (ConfigValue* v : std::initializer_list<ConfigValue*>{&PLRemoveRate, &PLAddRate, &PLBaseRateOpt, &PLRemoveRateOpt,
                                                            &PLAddRateOpt, &PLShowNet})
    handlers.AddHandler(v, rates);
  // Every account of the application follows the hedge mode, also accounts made later.
  handlers.AddCallback(&autoHedge, [this, root] {
    if (auto& fn = root->SectionHooks().accounts)
      for (ConfigAccount* a : fn()) ApplyHedgeMode(a);
    else
      ApplyHedgeMode(Account());
  });
}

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
  handlers.AddGroupCallback(&ShortPositionSizeLimit,
                            [this](RowFields f) { ShortPositionsLimitChanged(std::vector<std::string>(f.begin(), f.end())); });
  if (ConfigTradingMonitor* tm = TradingMonitor()) {
    tm->BindSettings(this, true);
    using M = ConfigTradingMonitor;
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
    for (auto [value, fn] : kMonitorHandlers) handlers.AddCallback(value, [tm, fn = fn] { (tm->*fn)(); });
    // The limits re-check only when a limit is set (-1 is none).
    for (ConfigValueDouble* v : {&MaximumOrderValue, &MaxOrderValueforEquities, &MaxOrderValueforFutures,
                                 &MaxOrderValueforOptions})
      handlers.AddCallback(v, [tm, v] {
        if (v->value > 0) tm->CheckOrderValues();
      });
    handlers.AddCallback(&MaximumPositionValue, [this, tm] {
      if (MaximumPositionValue.value > 0) tm->CheckPositionValues();
    });
    handlers.AddCallback(&MaximumUnderlyerPositionValue, [this, tm] {
      if (MaximumUnderlyerPositionValue.value > 0) tm->CheckUnderlierValues();
    });
  }
  handlers.AddCallback(&AccountTradingType, [this] {
    if (ownAccount_) ownAccount_->ApplyTradingType();
  });
  auto unrealized = handlers.AddCallback(&BPUnrealizedLoss, [this] {
    if (!ownAccount_) return;
    if (BPUnrealizedLoss.value)
      ownAccount_->InitUnrealizedBPMod(BPUnrealizedModPeriod.value, BPUnrealizedModSampleCount.value);
    else
      ownAccount_->InitUnrealizedBPMod(1000, 0);
  });
  handlers.AddHandler(&BPUnrealizedModPeriod, unrealized);
  handlers.AddHandler(&BPUnrealizedModSampleCount, unrealized);
}

void QVConfigTrading::ApplyHedgeMode(ConfigAccount* account) const {
  if (!account || !QVConfig::current) return;
  BPCalcParameters p = account->GetCalcParameters();
  p.autoHedge = QVConfig::current->Trading().autoHedge.value;
  account->SetCalcParameters(p);
}

BPMultiples QVConfigTrading::BuildBPMultiples() const {
  double equity = BPFloatingMultiple.value;
  if (!(equity > 0.05) || !(equity < 20)) equity = 1.0;
  double second = FBPFloatingMultiple.value;
  if (!(second > 0) || !(second < 20)) second = 1.0;
  // Kind 1 writes the main and equity parts, kind 2 the second part.
  return BPMultiples{equity, second, equity, equity - equity};
}

int32_t QVConfigTrading::EffectiveTradingType() const {
  if (QVConfig* current = QVConfig::current; current && current->Test().TestAccountTradingType.value >= 0)
    return current->Test().TestAccountTradingType.value;
  return AccountTradingType.value;
}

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
  if (const AccountTradingTypeInfo* type = FindAccountTradingType(EffectiveTradingType())) {
    p.leverage = type->leverage;
    p.marginAccount = type->marginAccount;
    p.marginTrading = type->marginTrading;
  }
  if (p.leverage <= 1) p.maintLongMargin = p.maintShortMargin = p.initialLongMargin = p.initialShortMargin = 1.0;
  p.shortIDPriceThreshold = BPCalcShortIDPriceThreshold.value;
  p.shortIDThresholdFactor = std::max(BPCalcShortIDThresholdFactor.value, 1.0);
  p.intradayStrangle = BPCalcIntradayStrangle.value;
  return p;
}

void QVConfigTrading::RiskChanged() {
  ConfigRiskMonitor* monitor = RiskMonitor();
  if (!monitor) return;
  monitor->ClearRules();
  for (const auto& [key, text] : Risk.value) {
    if (text == "DELETED") continue;
    monitor->BuildRule(text);
    nbnet::NetLog("RiskChecker:", text);
  }
  monitor->ScheduleEvaluate();
}

void QVConfigTrading::RiskLogChanged() {
  if (QVConfig* current = QVConfig::current) {
    for (const auto& [stamp, text] : current->Trading().RiskLog.value) {
      if (!loggedStamps_.insert(stamp).second) continue;
      const DateTimeParts p = DateTimeParts::FromUtc(stamp.ticks, MarketTimeZone());
      const int64_t seconds = p.TimeOfDayTicks() / 10000000;
      char line[64];
      std::snprintf(line, sizeof line, "%02u/%02u/%lld-%02lld:%02lld:%02lld:", unsigned{p.month}, unsigned{p.day},
                    static_cast<long long>(p.year),
                    static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                    static_cast<long long>(seconds % 60));
      nbnet::NetLog("RiskLog:", line + text);
    }
  }
  ConfigRiskMonitor* monitor = RiskMonitor();
  if (!monitor) return;
  monitor->SetLogFunction(&QVConfigTrading::AddRiskLogEntry);
  // The box is shown after the evaluation that reports it has returned, never inside it; the
  // monitor's popup flag clears when the box closes (or when there is no box to show).
  QVConfig* root = Root();
  monitor->SetPopupFunction([root](const std::string& text) {
    auto show = [root, text] {
      if (root->SectionHooks().messageBox) root->SectionHooks().messageBox(text);
      ConfigRiskMonitor::PopupOpen() = false;
    };
    if (!root->SectionHooks().messageBox || !root->PostToOwner(show)) show();
  });
}

void QVConfigTrading::AddRiskLogEntry(const std::string& logText, const std::string& messageText) {
  QVConfig* current = QVConfig::current;
  if (!current) return;
  auto& log = current->Trading().RiskLog;
  ConfigTimePoint stamp{Clock()()};
  for (;;) {
    auto it = log.value.find(stamp);
    if (it == log.value.end() || it->second.empty()) break;
    stamp.ticks += 10;
  }
  auto copy = log.value;
  copy[stamp] = logText;
  log.Set(std::move(copy), true);
  if (messageText.empty()) return;
  auto& hooks = current->SectionHooks();
  if (hooks.frameMessage) hooks.frameMessage(messageText, 30);
  if (hooks.postMessageLine) hooks.postMessageLine(messageText, 0x100000F);
}

void QVConfigTrading::ShortPositionsLimitChanged(const std::vector<std::string>& row) {
  if (row.size() < 2) return;
  if (ValueText<int32_t>::Read(row[1]) != 0) {
    const std::string text = "Approved to short " + row[1] + " " + row[0];
    nbnet::NetLog("Config", text);
    if (auto& fn = Root()->SectionHooks().postMessagesText) fn(text, 2, 0x1000000);
  }
  if (auto& fn = Root()->SectionHooks().refreshQuoteWindows) fn(row[0]);
}

std::pair<uint32_t, bool> QVConfigTrading::GetVenueReserve(const std::string& venue) const {
  auto it = MapReserve.value.find(venue == "ISLD" ? std::string("NSDQ") : venue);
  if (it == MapReserve.value.end()) return {0, false};
  return {it->second.size, it->second.showReserveFirst};
}

void QVConfigTrading::AfterLoad() {
  CopyWarnings();
  CompleteReserves();
}

namespace {
template <class V>
void CopyIfDifferent(const V& from, V& to) {
  using T = typename V::ValueType;
  if (!ValueText<T>::Differs(from.value, to.value)) return;
  T old = to.value;
  to.value = from.value;
  to.OnChanged(old, true);
}
}  // namespace

void QVConfigTrading::CopyWarnings() {
  auto& flags = Root()->Settings().MigrateFlags;
  if (flags.value & 1) return;
  CopyIfDifferent(WarnPrice, WarnPriceOpt);
  CopyIfDifferent(ActionPrice, ActionPriceOpt);
  CopyIfDifferent(WarnSize, WarnSizeOpt);
  CopyIfDifferent(ActionSize, ActionSizeOpt);
  CopyIfDifferent(WarnMaxPosSize, WarnMaxPosSizeOpt);
  CopyIfDifferent(ActionMaxPosSize, ActionMaxPosSizeOpt);
  CopyIfDifferent(WarnSpread, WarnSpreadOpt);
  CopyIfDifferent(ActionSpread, ActionSpreadOpt);
  const int64_t old = flags.value;
  flags.value |= 1;
  flags.OnChanged(old, true);
}

void QVConfigTrading::CompleteReserves() {
  auto copy = MapReserve.value;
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
  for (const Older& o : kOlder)
    copy.emplace(o.venue, NBReserve{o.size.value, o.showFirst.value, o.bookOrKill.value});
  for (const char* venue : {"EDGX", "EDGA", "NSDQ", "BATS", "ARCA", "NYSE", "IEXG", "BATY", "BOSX", "AMEX"})
    copy.emplace(venue, NBReserve{});
  MapReserve.Set(std::move(copy), true);
}

void QVConfigTrading::MigrateSettings() {
  if (CloseoutARCA.value == CloseoutARCA.defaultValue) CloseoutARCA.Set(CloseoutUnlisted.value, true);
  if (CloseoutAMEX.value == CloseoutAMEX.defaultValue) CloseoutAMEX.Set(CloseoutListed.value, true);
  if (CloseoutBATS.value == CloseoutBATS.defaultValue)
    CloseoutBATS.Set(CloseoutARCA.value == "ARCA-MOCC" ? std::string("BATS-MOCC") : CloseoutARCA.value, true);
  routeList_.clear();
  size_t start = 0;
  const std::string& routes = NBRoutes.value;
  while (start < routes.size()) {
    size_t comma = routes.find(',', start);
    routeList_.push_back(routes.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  rgb_color first[4];
  bool unset = true;
  for (size_t i = 0; i < 4; ++i) {
    OrderWindowColors.GetAt(i, first[i]);
    unset = unset && first[i].value == 0;
  }
  if (unset) {
    const uint32_t kColours[] = {0xFFFFFF, 0x00FFFF, 0x00FF00, 0x0000FF};
    for (size_t i = 0; i < OrderWindowColors.Count(); ++i) OrderWindowColors.SetAt(i, rgb_color(kColours[i % 4]), true);
  }
}
