/*
 * Registers the option ticket and complex order defaults with the configuration root and ties two
 * groups of them to window reloads. Each group shares one callback, which runs a process-wide hook
 * installed from outside; while a hook is empty, nothing happens. The command definition passes
 * its default, set and loaded texts through an installable normalizer. ReconcileHotButtons
 * rebuilds three stored texts together, since they refer to one another by command name and label.
 */
#include "config/QVConfigOptionDefaults.h"

#include "config/QVConfig.h"
#include "config/QVConfigHandlers.h"

namespace nbconfig {

namespace {

// The entries of a ","-separated text; none for the empty text.
std::vector<std::string> SplitEntries(std::string_view text, char sep) {
  // "a,,b" gives "a", "" and "b", and a trailing separator gives a last empty entry.
  std::vector<std::string> parts;
  if (text.empty()) return parts;
  for (size_t start = 0;;) {
    size_t end = text.find(sep, start);
    parts.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// Without a '~' find returns npos, so the whole entry counts as the name.
std::string_view NamePart(std::string_view entry) { return entry.substr(0, entry.find('~')); }

std::string JoinEntries(const std::vector<std::string>& entries) {
  std::string text;
  for (size_t i = 0; i < entries.size(); ++i) text += (i ? "," : "") + entries[i];
  return text;
}

}  // namespace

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
  // Compares with the texts of the function above, so the two directions cannot drift apart.
  for (chainclickchoice c : {kChainBid, kChainAsk, kChainMid, kChainOther})
    if (text == ChainClickChoiceToText(c)) return c;
  return kChainNone;
}

ConfigValueOptionCommandDef::Normalizer& ConfigValueOptionCommandDef::FormNormalizer() {
  // Created on first use and shared by all definitions. Installing a normalizer later does not
  // rewrite texts already taken in.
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
  // The values are members and already built when this body runs, so their addresses can be handed
  // over.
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
  // One callback object serves the whole group. It captures this, so this object must exist
  // whenever the handlers may run it.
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

// With names A and B, captions "A~Buy", colours "A~1~2" and bar "Buy,Old", the captions become
// "A~Buy,B~B", the colours "A~1~2,B~13172680~16777215" and the bar "Buy". Names and labels must
// contain neither ',' nor '~', which separate entries and their parts here.
void QVConfigOptionDefaults::ReconcileHotButtons(const std::vector<std::string>& names) {
  static constexpr std::string_view kDefaultColours = "~13172680~16777215";
  // Without stored captions the stored colours are ignored too, and each command starts from its
  // name and the default colours.
  const bool keepOld = !OpLvl2HotBtnVisNames.value.empty();
  const auto oldCaptions = SplitEntries(OpLvl2HotBtnVisNames.value, ',');
  const auto oldColours = SplitEntries(OpLvl2HotBtnColors.value, ',');
  std::vector<std::string> captions, colours;
  for (const auto& name : names) {
    std::string caption = name + "~" + name;
    std::string colour = name + std::string(kDefaultColours);
    if (keepOld) {
      // The first entry with the name wins; later duplicates are dropped.
      for (const auto& e : oldCaptions)
        if (NamePart(e) == name) {
          caption = e;
          break;
        }
      for (const auto& e : oldColours)
        if (NamePart(e) == NamePart(caption)) {
          colour = e;
          break;
        }
    }
    captions.push_back(std::move(caption));
    colours.push_back(std::move(colour));
  }
  std::vector<std::string> bar;
  // The bar keeps its own order, not that of the names. It holds labels, so each entry is compared
  // with the second part of a caption; a caption without '~' matches none.
  for (const auto& entry : SplitEntries(OpLvl2HotBtnBar.value, ','))
    for (const auto& caption : captions) {
      auto parts = SplitEntries(caption, '~');
      if (parts.size() >= 2 && parts[1] == entry) {
        bar.push_back(entry);
        break;
      }
    }
  OpLvl2HotBtnColors.Set(JoinEntries(colours), true);
  OpLvl2HotBtnBar.Set(JoinEntries(bar), true);
  OpLvl2HotBtnVisNames.Set(JoinEntries(captions), true);
}

}  // namespace nbconfig
