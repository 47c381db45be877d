/*
 * Registers part of the quote box settings, lists the rest for the owning section, and keeps
 * process-wide state and derived lists in step with them. Change callbacks pass new values on to
 * the quote windows through a hook and to an atomic flag. The migration methods complete older
 * stored values: each compares what is stored with the built-in defaults and assigns a setting
 * only if something has to be added.
 */
#include "config/QVConfigMMBoxes.h"

#include "config/QVConfig.h"
#include "config/QVConfigHandlers.h"

namespace nbconfig {

// Both flags start with the same values as the defaults of their settings, so they agree until a
// different value arrives.
std::atomic<bool> QVConfigMMBoxes::removeCrossedQuotes{true};
std::atomic<bool> QVConfigMMBoxes::showNonExecutableQuotes{false};

// Returns the one shared set by reference, so that neighbours can install their functions in it.
QVConfigMMBoxes::Hooks& QVConfigMMBoxes::NeighbourHooks() {
  static Hooks hooks;
  return hooks;
}

namespace {
// MigrateExchangeCodes compares a stored value with this whole text, so any edit here stops it
// from recognising older lists. The closing ':' allows the next item to be appended directly.
constexpr std::string_view kExchangeCodesOld =
    "XAMEX:SBOSX:CCINC:QNSDQ:MMWSE:PPAFC:NNYSE:ANAQS:OOTCBB:HPHLX:IISEX:BBATS:GGBEX:";
constexpr std::string_view kExchangeCodeZ = "Z9999:";
}  // namespace

QVConfigMMBoxes::QVConfigMMBoxes(QVConfig* root) : QVConfigBase(root) {
  root->Register(&MMB_ShowPrints);
  root->Register(&MMB_IntegrateEcn);
  root->Register(&MMB_RemoveCrossedQuotes);
  root->Register(&MMB_AutoFillOption);
  auto& handlers = root->Handlers().Impl();
  handlers.AddCallback(&MMB_ShowPrints, [this] {
    // The hook is looked up on each change, so it may be installed after this section is built.
    if (auto& hook = NeighbourHooks().layoutQuoteWindows) hook(MMB_ShowPrints.value);
  });
  handlers.AddCallback(&MMB_RemoveCrossedQuotes, [this] { OnRemoveCrossedQuotesChanged(); });
  // The quote windows follow every box setting through the configuration's change notices.
  for (ConfigValue* value : ValuesForOwner()) value->IncrementWatchCount();
}

void QVConfigMMBoxes::OnRemoveCrossedQuotesChanged() { removeCrossedQuotes = MMB_RemoveCrossedQuotes.value; }

QVConfigMMBoxes::~QVConfigMMBoxes() = default;

// The pointers refer to members and are valid only as long as this object. The constructor
// registers four settings itself, so they are left out here; any other new setting must be added
// to this list to be registered and watched.
std::vector<ConfigValue*> QVConfigMMBoxes::ValuesForOwner() {
  return {&MMB_ShowMarginRequirement,
          &MMB_ShowBorrowable,
          &MMB_ColorizeNet,
          &MMB_ShowLastUpdate,
          &MMB_ColorizePrintsHistory,
          &MMB_MinimumPrintSize,
          &MMB_ShowNonExecutableQuotes,
          &MMB_ListNYSEAtTop,
          &MMB_ListNYSEMPsAtTop,
          &MMB_ListECNsAtTop,
          &MMB_ShowECNsInLowercase,
          &MMB_DisplayOnlyECNsBefreAfterMarket,
          &MMB_HiliteFirstEcn,
          &MMB_HiliteFirstNasdaqQuote,
          &MMB_Thermographs,
          &MMB_DisplayClosedQuotes,
          &MMB_Spacing,
          &MMB_Level1Spacing,
          &Opt_Level1Spacing,
          &MMB_FuturesLadder,
          &MMB_ShowGreenie,
          &MMB_HiliteOwnOrder,
          &MMB_HiliteOwnOrderColor,
          &MMB_Exclude_MMs,
          &MMB_UnderlineDirectECNs,
          &MMB_UnderlineImprovedQuotes,
          &MMB_RoundingFactor,
          &MMB_BundlingFactor,
          &MMB_ColorFactor,
          &MMB_Q2ColumnMirror,
          &MMB_SortBySize,
          &MMB_TopEcn,
          &SavedGLinks,
          &MMB_L1_XFieldsVers3,
          &MMB_L1_XUserFieldsV4,
          // Persistent and edited by the user: registered so that its rows come back.
          &Opt_L1_XUserFieldsV1,
          &MMB_HiliteMMsInWindows,
          &MMB_ShowPositions,
          &MMB_Stock1,
          &MMB_RememberStock,
          &MMB_MultipleWindows,
          &MMB_SaveSymbols,
          &MMB_SSTimeOrder,
          &MMB_SSFreqOrder,
          &MMB_SSAlphaOrder,
          &MMB_Q2HiliteActive,
          &MMB_Q2ShowOwnOrdersInL2,
          &MMB_SpaceSelect,
          &MMB_EnterSelect,
          &MMB_ShiftLeftRight,
          &MMB_CtlCtl,
          &MMB_StockShortcut,
          &MMB_MMHilite,
          &MMB_ExchCodes,
          &MMB_PriceDifferential,
          &MMB_PriceDiffLineColor,
          &MMB_ShowMultiDiffLines};
}

// Only an empty value or an exact match with the old list is completed; a customised list is kept.
// The completed list matches neither case, so running this again adds nothing.
void QVConfigMMBoxes::MigrateExchangeCodes() {
  if (MMB_ExchCodes.value.empty())
    MMB_ExchCodes.Set(std::string(kExchangeCodesOld) + std::string(kExchangeCodeZ), true);
  else if (MMB_ExchCodes.value == kExchangeCodesOld)
    MMB_ExchCodes.Set(MMB_ExchCodes.value + std::string(kExchangeCodeZ), true);
  exchangeCodes.clear();
  // This view points into the setting's own string, so the setting must not be assigned until the
  // loop is done.
  std::string_view text = MMB_ExchCodes.value;
  size_t start = 0;
  while (start < text.size()) {
    size_t colon = text.find(':', start);
    std::string_view item = text.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start);
    // An empty item ends the list: "XAMEX:SBOSX::QNSDQ:" yields only the first two codes. A last
    // item without a closing ':' is still taken.
    if (item.empty()) break;
    exchangeCodes.emplace_back(item);
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
}

// Compares by position, not by id: with 5 stored fields and 8 defaults, defaults 5 to 7 are
// appended. The work is done on a copy, so the setting changes in a single announced step.
void QVConfigMMBoxes::CompleteOptionFields() {
  const l1FieldList& defaults = DefaultOptionL1Fields();
  if (Opt_L1_XUserFieldsV1.value.size() >= defaults.size()) return;
  l1FieldList completed = Opt_L1_XUserFieldsV1.value;
  for (size_t i = completed.size(); i < defaults.size(); ++i) completed.fields.push_back(defaults.fields[i]);
  Opt_L1_XUserFieldsV1.Set(std::move(completed), true);
}

// Compares by id and keeps the user's order: with user ids 3,1 and catalogue ids 1,2,3 the result
// is 3,1,2.
void QVConfigMMBoxes::CompleteStockFields() {
  l1FieldList user = l1FieldList::Parse(MMB_L1_XUserFieldsV4.value);
  const size_t before = user.size();
  for (const l1Field& f : l1FieldList::Parse(DefaultStockL1FieldsText()).fields) {
    bool present = false;
    for (const l1Field& u : user.fields) present = present || u.id == f.id;
    if (!present) user.fields.push_back(f);
  }
  // Fields are only ever appended, so an equal size means nothing was missing and no change is
  // announced.
  if (user.size() != before) MMB_L1_XUserFieldsV4.Set(user.ToText(), true);
}

}  // namespace nbconfig
