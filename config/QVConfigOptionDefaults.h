#pragma once
// Defaults and look of the options quote window with its order ticket and of the complex
// option order entry, the commands of a double click in an option chain, and the saved
// spreads. A batch of changes to the ticket defaults reloads each open window of the kind
// concerned once.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "config/ConfigValueAggregate.h"
#include "config/QVConfigBase.h"
#include "runtime/TimeInForce.h"

namespace nbconfig {

// Where a double click in an option chain landed.
enum chainclickchoice : int32_t { kChainBid = 0, kChainAsk = 1, kChainMid = 2, kChainOther = 3, kChainNone = 4 };

// "bid", "ask", "mid", "other"; "none" for any other value.
std::string ChainClickChoiceToText(int32_t choice);
// The choice of a text; kChainNone for anything but the four names (case matters).
chainclickchoice ChainClickChoiceFromText(std::string_view text);

inline std::string KeyText(chainclickchoice k) { return ChainClickChoiceToText(k); }
inline void KeyFromText(const std::string& t, chainclickchoice& k) { k = ChainClickChoiceFromText(t); }

// The default option command definition, held in the option command text form. The commands
// library installs the form's reader and writer (Normalizer); without it the text is kept as
// given. Setting a text that reads to the current definition changes nothing.
class ConfigValueOptionCommandDef : public ConfigValueAtomic<std::string> {
 public:
  static constexpr std::string_view kDefaultText = "Default/S:B/M:SMRT/O:L/T:99999/W:1/Z:1/C:1.00/P:B,0.00/A:T";
  using Normalizer = std::function<std::string(std::string_view text)>;
  static Normalizer& FormNormalizer();

  ConfigValueOptionCommandDef(QVConfigParent* parent, std::string_view key);
  void SetText(std::string_view text) override { Set(Normalize(text), true); }
  void LoadText(std::string_view text) override { ConfigValueAtomic::LoadText(Normalize(text)); }

 private:
  static std::string Normalize(std::string_view text);
};

class QVConfigOptionDefaults : public QVConfigBase {
 public:
  explicit QVConfigOptionDefaults(QVConfig* root);

#define NB_OPT(Kind, name, def, cat, snap, pers, exp) Kind name{Parent(), cat, #name, def, snap, pers, exp}
  NB_OPT(ConfigValueUInt, OOEDefltQty, 1, kCatTrading, true, true, false);
  NB_OPT(ConfigValueString, OOEDefltMkt, "SMRT", kCatServer, true, true, true);
  NB_OPT(ConfigValueUInt, OOEDefltTIF, nbrt::kTifDay, kCatTrading, true, true, false);
  NB_OPT(ConfigValueString, OOEDefltOrderType, "Limit", kCatServer, true, true, true);
  NB_OPT(ConfigValueBool, OOEVisible, true, kCatUser, true, true, true);
  NB_OPT(ConfigValueBool, OpLvl2PrintsVisible, true, kCatTrading, true, true, true);
  NB_OPT(ConfigValueBool, OpLvl2GreeksVisible, true, kCatTrading, true, true, true);
  NB_OPT(ConfigValueBool, OpLvl2PositionsVisible, false, kCatTrading, true, true, true);
  NB_OPT(ConfigValueBool, OpLvl2HotButtonsVisible, true, kCatTrading, true, true, true);
  NB_OPT(ConfigValueBool, OpLvl2AddToCOECurrentPage, true, kCatTrading, true, true, true);
  NB_OPT(ConfigValueUInt, OpLvl2SetOnClick, 1, kCatTrading, true, true, false);
  NB_OPT(ConfigValueBool, OpLvl2ShowOwnOrder, false, kCatTrading, true, true, true);
  NB_OPT(ConfigValueRgb, OpLvl2HiliteOwnOrderColor, rgb_color(0x000000), kCatUser, true, true, true);
  NB_OPT(ConfigValueString, OpLvl2FontGPLbls, "Arial,11.000,normal,normal,16777215", kCatUser, true, true, true);
  NB_OPT(ConfigValueString, OpLvl2FontGPData, "Arial,11.000,normal,normal,16777215", kCatUser, true, true, true);
  NB_OPT(ConfigValueString, OpLvl2FontSymbol, "Arial,12.000,normal,normal,16777215", kCatUser, true, true, true);
  NB_OPT(ConfigValueString, OpLvl2FontPicker, "Arial,10.000,normal,normal,16777215", kCatUser, true, true, true);
  NB_OPT(ConfigValueString, OpLvl2FontTktLbls, "Arial,7.500,normal,normal,16777215", kCatUser, true, true, true);
  NB_OPT(ConfigValueString, OpLvl2FontTktData, "Arial,10.000,normal,normal,16777215", kCatUser, true, true, true);
  NB_OPT(ConfigValueBool, OpLvl2DefaultColorsWereSet, false, kCatTrading, true, true, true);
  NB_OPT(ConfigValueBool, OpLvl2PositionClick, true, kCatTrading, true, true, true);
  NB_OPT(ConfigValueBool, OpLvl2DefaultToBid, false, kCatTrading, true, true, true);
  NB_OPT(ConfigValueBool, OpLvl2DefaultToAsk, false, kCatTrading, true, true, true);
  NB_OPT(ConfigValueBool, OpLvl2CxlAll, true, kCatTrading, true, true, true);
  NB_OPT(ConfigValueRgb, OpLvl2ControlsBGColor, rgb_color(0xC8FFC8), kCatUser, true, true, true);
  NB_OPT(ConfigValueBool, OpLvl2BuyRight, true, kCatTrading, true, true, true);
  NB_OPT(ConfigValueBool, OpLvl2PriceSequence, true, kCatTrading, true, true, true);
  NB_OPT(ConfigValueString, OpLvl2HotBtnBar, "", kCatUser, true, true, true);
  NB_OPT(ConfigValueString, OpLvl2HotBtnVisNames, "", kCatUser, true, true, true);
  NB_OPT(ConfigValueString, OpLvl2HotBtnColors, "", kCatUser, true, true, true);
  ConfigValueOptionCommandDef OpLvl2CommandDefaultVals{Parent(), "OpLvl2CommandDefaultVals"};
  NB_OPT(ConfigValueUInt, COEDefltQty, 1, kCatTrading, true, true, false);
  NB_OPT(ConfigValueString, COEDefltMkt, "SMRT", kCatTrading, true, true, true);
  NB_OPT(ConfigValueString, COEDefltCMkt, "SMRT", kCatTrading, true, true, true);
  NB_OPT(ConfigValueUInt, COEDefltTIF, nbrt::kTifDay, kCatTrading, true, true, false);
  NB_OPT(ConfigValueString, COEDefltOrderType, "Limit", kCatTrading, true, true, true);
  NB_OPT(ConfigValueUInt, COEDefltMode, 2, kCatTrading, true, true, false);
  NB_OPT(ConfigValueLong, COEDefltBuyPriceX2, 1, kCatTrading, true, true, false);
  NB_OPT(ConfigValueLong, COEDefltSellPriceX2, 0, kCatTrading, true, true, false);
  NB_OPT(ConfigValueBool, COEDefltAutoUpdate, false, kCatTrading, true, true, true);
  NB_OPT(ConfigValueBool, COEDefltResetOrder, false, kCatTrading, true, true, true);
  NB_OPT(ConfigValueBool, COEChainAddDblClick, false, kCatTrading, true, true, true);
#undef NB_OPT
  ConfigValueMapTo<chainclickchoice, ConfigValueString> OL2ChainDblClickCommands{
      Parent(), kCatTrading, "OL2ChainDblClickCommands", true, true, true};
  ConfigValueString SavedSpreads{Parent(), kCatUser, "SavedSpreads", "", true, true, true};
  // Set while the options quote style page shows a controls colour it has not stored (never
  // stored or sent).
  bool controlsColorPreviewed = false;

  // Every open window of the kind reloads its defaults (installed by the window code).
  struct Hooks {
    std::function<void()> reloadOptionQuoteWindows;
    std::function<void()> reloadComplexOrderWindows;
  };
  static Hooks& NeighbourHooks();

  // Rebuilds the three hot-button texts for the option commands of these names (in this
  // order): entries of commands no longer there are dropped, a new command gets its name as
  // label and the default colours, and the bar keeps the labels that still belong to a command.
  void ReconcileHotButtons(const std::vector<std::string>& names);

  // The group callbacks: one call per batch of changes of their values.
  void OOEDefaultsChanged();
  void COEDefaultsChanged();
};

}  // namespace nbconfig
