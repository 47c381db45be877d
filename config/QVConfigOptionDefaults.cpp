#include "config/QVConfigOptionDefaults.h"

#include "config/QVConfig.h"
#include "config/QVConfigHandlers.h"

std::string ChainClickChoiceToText(int32_t choice) {
  switch (choice) {
    case kChainBid: return "bid";
    case kChainAsk: return "ask";
    case kChainMid: return "mid";
    case kChainOther: return "other";
    default: return "none";
  }
}

chainclickchoice ChainClickChoiceFromText(std::string_view text) {
  for (chainclickchoice c : {kChainBid, kChainAsk, kChainMid, kChainOther})
    if (text == ChainClickChoiceToText(c)) return c;
  return kChainNone;
}

ConfigValueOptionCommandDef::Normalizer& ConfigValueOptionCommandDef::FormNormalizer() {
  static Normalizer normalizer;
  return normalizer;
}

std::string ConfigValueOptionCommandDef::Normalize(std::string_view text) {
  auto& n = FormNormalizer();
  return n ? n(text) : std::string(text);
}

ConfigValueOptionCommandDef::ConfigValueOptionCommandDef(QVConfigParent* parent, std::string_view key)
    : ConfigValueAtomic(parent, kCatServer, key, Normalize(kDefaultText), true, true, true) {}

QVConfigOptionDefaults::Hooks& QVConfigOptionDefaults::NeighbourHooks() {
  static Hooks hooks;
  return hooks;
}

QVConfigOptionDefaults::QVConfigOptionDefaults(QVConfig* root) : QVConfigBase(root) {
  for (ConfigValue* v : std::initializer_list<ConfigValue*>{
           &OOEDefltQty, &OOEDefltMkt, &OOEDefltTIF, &OOEDefltOrderType, &OOEVisible, &OpLvl2PrintsVisible,
           &OpLvl2GreeksVisible, &OpLvl2PositionsVisible, &OpLvl2HotButtonsVisible, &OpLvl2AddToCOECurrentPage,
           &OpLvl2SetOnClick, &OpLvl2ShowOwnOrder, &OpLvl2HiliteOwnOrderColor, &OpLvl2FontGPLbls, &OpLvl2FontGPData,
           &OpLvl2FontSymbol, &OpLvl2FontPicker, &OpLvl2FontTktLbls, &OpLvl2FontTktData, &OpLvl2DefaultColorsWereSet,
           &OpLvl2PositionClick, &OpLvl2DefaultToBid, &OpLvl2DefaultToAsk, &OpLvl2CxlAll, &OpLvl2ControlsBGColor,
           &OpLvl2BuyRight, &OpLvl2PriceSequence, &OpLvl2HotBtnBar, &OpLvl2HotBtnVisNames, &OpLvl2HotBtnColors,
           // Persistent and edited by the user: registered so that its rows come back.
           &OpLvl2CommandDefaultVals, &COEDefltQty, &COEDefltMkt, &COEDefltCMkt, &COEDefltTIF, &COEDefltOrderType,
           &COEDefltMode, &COEDefltBuyPriceX2, &COEDefltSellPriceX2, &COEDefltAutoUpdate, &COEDefltResetOrder,
           &COEChainAddDblClick, &OL2ChainDblClickCommands, &SavedSpreads})
    root->Register(v);

  auto& handlers = root->Handlers().Impl();
  auto ooe = std::make_shared<ConfigCallback>([this] { OOEDefaultsChanged(); });
  for (ConfigValue* v : std::initializer_list<ConfigValue*>{
           &OOEDefltQty, &OOEDefltTIF, &OOEDefltMkt, &OOEDefltOrderType, &OpLvl2SetOnClick, &OpLvl2ShowOwnOrder,
           &OpLvl2HiliteOwnOrderColor, &OpLvl2AddToCOECurrentPage, &OpLvl2FontGPLbls, &OpLvl2FontGPData,
           &OpLvl2FontSymbol, &OpLvl2FontPicker, &OpLvl2FontTktLbls, &OpLvl2FontTktData, &OpLvl2PositionClick,
           &OpLvl2DefaultToBid, &OpLvl2DefaultToAsk, &OpLvl2CxlAll, &OpLvl2BuyRight, &OpLvl2PriceSequence,
           &OpLvl2ControlsBGColor, &OpLvl2HotBtnBar, &OpLvl2HotBtnVisNames, &OpLvl2HotBtnColors})
    handlers.AddHandler(v, ooe);
  auto coe = std::make_shared<ConfigCallback>([this] { COEDefaultsChanged(); });
  for (ConfigValue* v : std::initializer_list<ConfigValue*>{
           &COEDefltQty, &COEDefltTIF, &COEDefltMode, &COEDefltBuyPriceX2, &COEDefltSellPriceX2, &COEDefltMkt,
           &COEDefltCMkt, &COEDefltOrderType, &COEDefltAutoUpdate, &COEDefltResetOrder})
    handlers.AddHandler(v, coe);
}

void QVConfigOptionDefaults::OOEDefaultsChanged() {
  if (auto& hook = NeighbourHooks().reloadOptionQuoteWindows) hook();
}

void QVConfigOptionDefaults::COEDefaultsChanged() {
  if (auto& hook = NeighbourHooks().reloadComplexOrderWindows) hook();
}
