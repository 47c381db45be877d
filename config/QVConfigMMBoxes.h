#pragma once
// The level-2 boxes section: what the quote montage shows and how, the keyboard behaviour of
// quote and grid windows, symbol shortcuts, the extra level-1 field catalogues and the
// exchange code list, with the layout state the root derives from them. Built and owned by
// the windows section.
#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <string>

#include "config/ConfigValueAggregate.h"
#include "config/ConfigValueSTLMap.h"
#include "config/L1FieldList.h"
#include "config/QVConfigBase.h"

namespace nbconfig {

class QVConfigMMBoxes : public QVConfigBase {
 public:
  using IntegrationMap = std::map<std::string, int32_t>;

  explicit QVConfigMMBoxes(QVConfig* root);
  ~QVConfigMMBoxes() override;

  // Every setting: category 4, in snapshot, persistent, exported.
#define NB_MMB(Kind, name, def) Kind name{Parent(), kCatUser, #name, def, true, true, true}
  NB_MMB(ConfigValueBool, MMB_ShowPrints, false);
  NB_MMB(ConfigValueBool, MMB_ShowMarginRequirement, true);
  NB_MMB(ConfigValueBool, MMB_ShowBorrowable, false);
  NB_MMB(ConfigValueBool, MMB_ColorizeNet, false);
  NB_MMB(ConfigValueBool, MMB_ShowLastUpdate, true);
  NB_MMB(ConfigValueBool, MMB_ColorizePrintsHistory, false);
  NB_MMB(ConfigValueLong, MMB_MinimumPrintSize, 1);
  NB_MMB(ConfigValueBool, MMB_ShowNonExecutableQuotes, false);
  NB_MMB(ConfigValueBool, MMB_ListNYSEAtTop, false);
  NB_MMB(ConfigValueBool, MMB_ListNYSEMPsAtTop, false);
  NB_MMB(ConfigValueBool, MMB_ListECNsAtTop, false);
  NB_MMB(ConfigValueBool, MMB_ShowECNsInLowercase, false);
  NB_MMB(ConfigValueBool, MMB_DisplayOnlyECNsBefreAfterMarket, false);
  NB_MMB(ConfigValueBool, MMB_HiliteFirstEcn, false);
  NB_MMB(ConfigValueBool, MMB_HiliteFirstNasdaqQuote, false);
  NB_MMB(ConfigValueBool, MMB_Thermographs, false);
  NB_MMB(ConfigValueBool, MMB_DisplayClosedQuotes, true);
  NB_MMB(ConfigValueUInt, MMB_Spacing, 0);
  NB_MMB(ConfigValueUInt, MMB_Level1Spacing, 1);
  NB_MMB(ConfigValueUInt, Opt_Level1Spacing, 1);
  NB_MMB(ConfigValueBool, MMB_FuturesLadder, false);
  NB_MMB(ConfigValueBool, MMB_ShowGreenie, false);
  NB_MMB(ConfigValueBool, MMB_HiliteOwnOrder, false);
  NB_MMB(ConfigValueRgb, MMB_HiliteOwnOrderColor, rgb_color(0xFFFFFF));
  ConfigValueSTLSet MMB_Exclude_MMs{Parent(), kCatUser, "MMB_Exclude_MMs", {}, true, true, true};
  ConfigValueSTLMap<std::string, int32_t> MMB_IntegrateEcn{
      Parent(), kCatUser, "MMB_IntegrateEcn",
      IntegrationMap{{"ARCA", 1}, {"BATS", 1}, {"BLUE", 10}, {"EDGA", 1}, {"EDGX", 1}, {"NSDQ", 1}, {"OCEA", 10}, {"OPEN", 0}},
      true, true, true};
  NB_MMB(ConfigValueBool, MMB_UnderlineDirectECNs, true);
  NB_MMB(ConfigValueBool, MMB_UnderlineImprovedQuotes, true);
  NB_MMB(ConfigValueUInt, MMB_RoundingFactor, 2);
  NB_MMB(ConfigValueUInt, MMB_BundlingFactor, 2);
  NB_MMB(ConfigValueUInt, MMB_ColorFactor, 0);
  NB_MMB(ConfigValueBool, MMB_Q2ColumnMirror, false);
  NB_MMB(ConfigValueBool, MMB_SortBySize, true);
  NB_MMB(ConfigValueString, MMB_TopEcn, "ISLD");
  NB_MMB(ConfigValueString, SavedGLinks, "");
  NB_MMB(ConfigValueString, MMB_L1_XFieldsVers3, DefaultStockL1FieldsText());
  NB_MMB(ConfigValueString, MMB_L1_XUserFieldsV4, "");
  NB_MMB(ConfigValueAtomic<l1FieldList>, Opt_L1_XUserFieldsV1, DefaultOptionL1Fields());
  NB_MMB(ConfigValueBool, MMB_HiliteMMsInWindows, false);
  NB_MMB(ConfigValueBool, MMB_ShowPositions, false);
  ConfigValueVector<ConfigValueString> MMB_Stock1{Parent(), "MMB_Stock1", 3, std::string()};
  NB_MMB(ConfigValueBool, MMB_RememberStock, false);
  NB_MMB(ConfigValueBool, MMB_MultipleWindows, false);
  NB_MMB(ConfigValueBool, MMB_SaveSymbols, false);
  NB_MMB(ConfigValueBool, MMB_SSTimeOrder, false);
  NB_MMB(ConfigValueBool, MMB_SSFreqOrder, false);
  NB_MMB(ConfigValueBool, MMB_SSAlphaOrder, false);
  NB_MMB(ConfigValueBool, MMB_Q2HiliteActive, false);
  NB_MMB(ConfigValueBool, MMB_Q2ShowOwnOrdersInL2, false);
  NB_MMB(ConfigValueBool, MMB_SpaceSelect, false);
  NB_MMB(ConfigValueBool, MMB_EnterSelect, false);
  NB_MMB(ConfigValueBool, MMB_ShiftLeftRight, false);
  NB_MMB(ConfigValueBool, MMB_CtlCtl, false);
  ConfigValueMapStringTo<ConfigValueString> MMB_StockShortcut{Parent(), "MMB_StockShortcut"};
  ConfigValueMapStringTo<ConfigValueUInt> MMB_MMHilite{Parent(), "MMB_MMHilite"};
  NB_MMB(ConfigValueBool, MMB_AutoFillOption, false);
  NB_MMB(ConfigValueString, MMB_ExchCodes, "");
  NB_MMB(ConfigValueBool, MMB_RemoveCrossedQuotes, true);
  NB_MMB(ConfigValueDouble, MMB_PriceDifferential, 0.0);
  NB_MMB(ConfigValueRgb, MMB_PriceDiffLineColor, rgb_color(0xFFFFFF));
  NB_MMB(ConfigValueBool, MMB_ShowMultiDiffLines, false);
#undef NB_MMB

  // The values the windows section registers for this section, in declaration order
  // (everything but the four this section registers itself).
  std::vector<ConfigValue*> ValuesForOwner();

  // The exchange code list: an empty or outdated "MMB_ExchCodes" completed (announced), then
  // the derived list refilled from its ":"-separated items up to the first empty one.
  void MigrateExchangeCodes();
  // Appends the default option fields a stored list lacks and assigns the completed list.
  void CompleteOptionFields();
  // Appends to the user's stock level-1 fields the catalogue entries (by id) they lack.
  void CompleteStockFields();

  // Derived state (never registered, stored or sent): the exchange code list. The layout the
  // root derives from the quote window settings texts is kept in its QuoteWindowSettings.
  std::list<std::string> exchangeCodes;
  // The level 1 backgrounds (active, inactive) last stored by the level 1 set-up dialog.
  rgb_color level1Background{}, level1InactiveBackground{};

  // The process-wide remove-crossed-quotes flag (quotes of the market data model, quote window),
  // set from "MMB_RemoveCrossedQuotes" after every announced change, whoever made it.
  static std::atomic<bool> removeCrossedQuotes;
  void OnRemoveCrossedQuotesChanged();
  // The process-wide show-non-executable-quotes flag, copied when the configuration arrives.
  static std::atomic<bool> showNonExecutableQuotes;

  // Neighbours the change callbacks reach (installed by the window code and the market data
  // model; an empty hook is skipped).
  struct Hooks {
    // Every registered quote window lays out its embedded time and sales and is refreshed.
    std::function<void(bool showPrints)> layoutQuoteWindows;
    // The current configuration's settings were migrated: the quote windows take them again.
    std::function<void()> settingsMigrated;
  };
  static Hooks& NeighbourHooks();
};

}  // namespace nbconfig
