/*
 * Carries the shared fields of the HTML command forms from a stored command to the page and back,
 * with a Values object as the working copy in between. LoadInstruction comes first, because
 * LoadTrading looks at the flags it sets to choose the through amount. The Fill functions put the
 * working values on the page, the Read functions take them back and the Write functions store them
 * in the command. Static tables tie instructions, price references and size kinds to texts, tags
 * and element ids, so that loading, filling and reading follow the same rows.
 */
#include "ui/commands/HtmlCommandSections.h"

#include <cstdio>
#include <utility>

#include "Business/accounts/PendingOrder.h"
#include "commands/CommandCustom.h"
#include "commands/CommandTrading.h"
#include "commands/CommandTradingPrices.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "runtime/TextHelpers.h"
#include "runtime/TimeInForce.h"
#include "ui/html/NBHTMLControl.h"

using nbaccounts::AppendBracketTag;
using nbaccounts::HasBracketTag;

using nbconfig::CommandSize;
using nbconfig::QVConfig;
using nbconfig::QVConfigRights;
using nbui::html::HtmlDoc;
using nbui::html::NBHTMLControlBase;
using nbcommands::CommandTrading;
using nbcommands::RemoveBracketTag;

namespace nbui::commands {

using nbrt::FormatDuration;
using nbrt::FormatFixed2;
using nbrt::ParseDouble;
using nbrt::ParseDuration;
using nbrt::kTifSettingDay;
using nbrt::kTifSettingMarketDay;

namespace htmlsections {

namespace {

struct InstructionRow {
  Instruction instruction;
  const char* text;
  // Null where the instruction is kept outside the order types: LoadInstruction gets those two
  // from noRoute and addOnly.
  const char* tag;
};
// Row order is priority: Values::Current returns the first row that is both offered and flagged,
// whatever the order in Options. With kNonRoute and kStop both set on a form that offers both, the
// page shows "Non-route".
constexpr InstructionRow kInstructions[] = {
    {Instruction::kNonRoute, "Non-route", nullptr},
    {Instruction::kAddOnly, "Add Only", nullptr},
    {Instruction::kPrimaryPeg, "Primary Peg", "P"},
    {Instruction::kMidPointPeg, "MidPoint Peg", "Q"},
    {Instruction::kDiscretionaryPeg, "Discretionary Peg", "DP"},
    {Instruction::kOnOpen, "On Open", "O"},
    {Instruction::kOnClose, "On Close", "M"},
    {Instruction::kStop, "Stop", "X"},
    {Instruction::kTrailingStop, "Trailing Stop", "TRX"},
    {Instruction::kSuperSmart, "SuperSmart", "u"},
};

// Paired by index with kReferenceValues. FillThrough cuts both lists to the same length from the
// front, so the two percentage entries have to stay last: a count of 9 ends at "Position Cost
// Basis".
const std::vector<std::string> kReferenceLabels = {
    "Bid",  "Ask", "Primary Bid", "Primary Ask", "Primary Last", "Prev Close", "Market", "Position Price",
    "Position Cost Basis", "Position Price %", "Position Cost Basis %"};
const std::vector<int32_t> kReferenceValues = {1, 2, 13, 14, 20, 21, 18, 22, 23, 24, 25};

const std::vector<const char*> kTierLabels = {"1/4", "1/2", "1", "2", "3"};
const std::vector<double> kTierValues = {0.25, 0.5, 1, 2, 3};
// Paired by index with kCloseoutValues; "Up to tier" is stored as 0, the other entries as a
// fraction of the position.
const std::vector<const char*> kCloseoutLabels = {"Full pos", "Up to tier", "1/4 pos", "1/2 pos", "3/4 pos"};
const std::vector<double> kCloseoutValues = {1, 0, 0.25, 0.5, 0.75};

// How a row's amount is read and shown: as a list choice, as whole shares or as a decimal number.
// kQuantity rows use SizeValues::quantity, the other two go through NumberOf.
enum class Amount { kSelect, kQuantity, kNumber };
struct SizeRow {
  // The stored CommandSize kind. It also picks the field in NumberOf, so a new kind that is not a
  // quantity needs a case there, or FillSize and ReadSize would dereference null.
  int32_t kind;
  const char* radio;
  const char* control;
  Amount amount;
};
const std::vector<SizeRow> kWithRows = {
    {0, "OrdersizeWithPosCloseoutCheck", "WithPosCloseoutSelect", Amount::kSelect},
    {1, "OrdersizeWithPosTiersCheck", "WithPosTiersSelect", Amount::kSelect},
    {2, "OrdersizeWithPosQuantityCheck", "WithPosQuantityTextInput", Amount::kQuantity},
};
const std::vector<SizeRow> kWithoutRows = {
    {1, "OrdersizeNoPosTiersCheck", "NoPosTiersSelect", Amount::kSelect},
    {2, "OrdersizeNoPosQuantityCheck", "NoPosQuantityTextInput", Amount::kQuantity},
    {5, "OrdersizeNoPosTotalBPCheck", "NoPosTotalBPTextInput", Amount::kNumber},
    {6, "OrdersizeNoPosAvailBPCheck", "NoPosAvailBPTextInput", Amount::kNumber},
    {7, "OrdersizeNoPosDollarAmountCheck", "NoPosDollarAmountTextInput", Amount::kNumber},
};

// A form without the five kinds gets the first two rows, tiers and quantity, so these must stay at
// the front of kWithoutRows.
std::vector<SizeRow> WithoutRows(const Options& options) {
  if (options.fivePositionKinds) return kWithoutRows;
  return {kWithoutRows[0], kWithoutRows[1]};
}

// The working amount of a kind.
double* NumberOf(SizeValues& s, int32_t kind) {
  switch (kind) {
    case 0: return &s.closeout;
    case 1: return &s.tiers;
    case 5: return &s.totalBuyingPower;
    case 6: return &s.availableBuyingPower;
    case 7: return &s.dollars;
    // Kind 2 ends here too: its amount is the long quantity, which the callers handle before they
    // turn to this function.
    default: return nullptr;
  }
}

bool Offers(const std::vector<SizeRow>& rows, int32_t kind) {
  for (const SizeRow& r : rows)
    if (r.kind == kind) return true;
  return false;
}

// Takes over a stored size if the form has a row for its kind; otherwise the working values stay.
// Kind 5 on a form with two rows leaves fresh values at kind 1 with tiers 1.0. SizeValues::size is
// not set here but in ReadSize.
void LoadSize(SizeValues& s, const std::vector<SizeRow>& rows, const CommandSize& size) {
  if (!Offers(rows, size.kind)) return;
  s.kind = size.kind;
  if (size.kind == 2)
    s.quantity = RoundQuantity(size.amount);
  else if (double* amount = NumberOf(s, size.kind))
    *amount = size.amount;
}

void FillSize(const HtmlDoc& doc, const SizeValues& s, const std::vector<SizeRow>& rows) {
  // Hidden first, so that a control shown for an earlier kind does not stay visible beside the
  // current one.
  for (const SizeRow& r : rows) doc.SetDisplay(r.control, "none");
  if (!Offers(rows, s.kind)) return;  // the page's default stays checked
  for (const SizeRow& r : rows) {
    doc.SetChecked(r.radio, r.kind == s.kind);
    if (r.kind != s.kind) continue;
    doc.SetChecked(r.radio, true);
    doc.SetDisplay(r.control, "block");
    // NumberOf hands out a pointer to non-const while s is const, so the amount is read from a
    // copy.
    SizeValues copy = s;
    if (r.amount == Amount::kSelect)
      doc.SelectValue<double>(r.control, *NumberOf(copy, r.kind));
    else if (r.amount == Amount::kQuantity)
      doc.SetValue<long>(r.control, s.quantity);
    else
      doc.SetValue<double>(r.control, *NumberOf(copy, r.kind));
  }
}

void ReadSize(const HtmlDoc& doc, SizeValues& s, const std::vector<SizeRow>& rows) {
  // With no radio button checked, this is the size WriteTrading stores, while kind and the amounts
  // keep their earlier values.
  s.size = CommandSize(1, 1.0);
  for (const SizeRow& r : rows) {
    bool checked = false;
    // Should more than one button report checked, the last such row decides kind and size.
    if (!doc.GetChecked(r.radio, checked) || !checked) continue;
    s.kind = r.kind;
    if (r.amount == Amount::kSelect)
      doc.GetSelectedValue<double>(r.control, *NumberOf(s, r.kind));
    else if (r.amount == Amount::kQuantity)
      doc.GetValue<long>(r.control, s.quantity);
    else
      doc.GetValue<double>(r.control, *NumberOf(s, r.kind));
    // A control that could not be read leaves the loaded amount in place, and that amount goes
    // into the size. A quantity of 300 becomes kind 2 with 300.0.
    s.size = CommandSize(r.kind, r.kind == 2 ? static_cast<double>(s.quantity) : *NumberOf(s, r.kind));
  }
}

const QVConfigRights* RightsOf(QVConfig* config) { return config ? &config->Rights() : nullptr; }

bool Has(const Options& options, Instruction instruction) {
  for (Instruction i : options.instructions)
    if (i == instruction) return true;
  return false;
}

}  // namespace

const char* TextOf(Instruction instruction) {
  for (const InstructionRow& r : kInstructions)
    if (r.instruction == instruction) return r.text;
  return kLimit;
}

const char* TagOf(Instruction instruction) {
  for (const InstructionRow& r : kInstructions)
    if (r.instruction == instruction) return r.tag;
  return nullptr;
}

// Flags the form does not offer are passed over: a command flagged Add Only shows as "Limit" on a
// form without that instruction.
std::string Values::Current(const Options& options) const {
  for (const InstructionRow& r : kInstructions)
    if (Has(options, r.instruction) && flags.count(r.instruction)) return r.text;
  return kLimit;
}

long RoundQuantity(double amount) {
  if (amount >= 0) return (5 + static_cast<long>(amount * 10)) / 10;
  return (-5 - static_cast<long>(amount * -10)) / 10;
}

// Several flags can be set at once. The two characters are taken whether or not the form offers
// their instructions, whereas tags are looked up just for the instructions in the options.
void LoadInstruction(Values& v, const Options& options, char noRoute, char addOnly, const std::string& orderTypes) {
  v.flags.clear();
  if (noRoute == 'N' || noRoute == 'n') v.flags.insert(Instruction::kNonRoute);
  if (addOnly == 'A' || addOnly == 'a') v.flags.insert(Instruction::kAddOnly);
  for (Instruction i : options.instructions)
    if (const char* tag = TagOf(i); tag && HasBracketTag(orderTypes, tag)) v.flags.insert(i);
  v.instruction = v.Current(options);
}

void LoadTrading(Values& v, const Options& options, const CommandTrading& command) {
  // Needs the flags, so LoadInstruction has to run before. A trailing stop has its amount in
  // Through2, where WriteThrough puts it.
  const bool trailing = v.Current(options) == TextOf(Instruction::kTrailingStop);
  const double through = trailing ? command.Through2() : command.Through();
  if (options.sixDecimalThrough) {
    char text[48];
    std::snprintf(text, sizeof text, "%.6f", through);
    v.through = text;
  } else {
    // FormatFixed2 appends: onto the "0.00" a fresh form holds, 0.1234 would show as
    // "0.000.1234", which the page reads as 0.
    v.through.clear();
    FormatFixed2(v.through, through);
  }
  v.reference = static_cast<uint8_t>(command.PriceBase());
  LoadSize(v.with, kWithRows, command.ClosingSize());
  LoadSize(v.without, WithoutRows(options), command.OpeningSize());
  v.confirm = command.Confirm();
  v.tif = command.TimeInForce();
}

// Both buttons of a pair are set, so the page's default choice never stays checked too.
void FillSide(const HtmlDoc& doc, const Values& v) {
  doc.SetChecked("side-radio-buy", v.buy);
  doc.SetChecked("side-radio-sell", !v.buy);
}

void FillDisplay(const HtmlDoc& doc, const Values& v) {
  doc.SetChecked("visible-radio", v.visible);
  doc.SetChecked("hidden-radio", !v.visible);
}

void FillInstruction(const HtmlDoc& doc, const Values& v, const Options& options, QVConfig* config) {
  const std::string current = v.Current(options);
  const QVConfigRights* rights = RightsOf(config);
  const auto allowed = [&](Instruction i) {
    // Tested before the rights: were the command's own instruction left out, the list could not
    // show it and a save could replace it.
    if (current == TextOf(i)) return true;
    if (rights == nullptr) return false;
    switch (i) {
      case Instruction::kPrimaryPeg:
      case Instruction::kMidPointPeg:
      case Instruction::kDiscretionaryPeg: return rights->UserRightsNASDAQPegged.value;
      case Instruction::kStop: return rights->UserRightsStopOrders.value;
      case Instruction::kTrailingStop: return rights->UserRightsTrailingStops.value;
      default: return true;
    }
  };
  std::vector<std::string> offered = {kLimit};
  for (Instruction i : options.instructions)
    if (allowed(i)) offered.push_back(TextOf(i));
  // The texts serve as labels and as values, which is why ReadInstruction can compare the
  // selection with the table's text.
  doc.FillSelect("instruction-drop", offered, offered);
  doc.SelectValue<std::string>("instruction-drop", current);
}

void FillThrough(const HtmlDoc& doc, NBHTMLControlBase& control, const Values& v, const Options& options) {
  const bool trailing = v.Current(options) == TextOf(Instruction::kTrailingStop);
  doc.SetValue<std::string>("through", v.through);
  // WriteThrough stores fixed price bases for a trailing stop and ignores the chosen reference, so
  // the list is disabled then unless the form asks for it to stay enabled.
  doc.SetDisabled("through_ref_price", trailing && !options.referenceAlwaysEnabled);
  control.InvokeScript("RoundTo3Decimal", {});
  const size_t count = std::min<size_t>(static_cast<size_t>(options.referencePrices), kReferenceLabels.size());
  doc.FillSelect("through_ref_price", std::vector<std::string>(kReferenceLabels.begin(), kReferenceLabels.begin() + count),
                 std::vector<int32_t>(kReferenceValues.begin(), kReferenceValues.begin() + count));
  doc.SelectValue<unsigned>("through_ref_price", v.reference);
}

void FillSizes(const HtmlDoc& doc, const Values& v, const Options& options) {
  // The lists are filled before FillSize selects in them, since an entry has to exist to be
  // selected.
  doc.FillSelect("WithPosTiersSelect", kTierLabels, kTierValues);
  doc.FillSelect("NoPosTiersSelect", kTierLabels, kTierValues);
  doc.FillSelect("WithPosCloseoutSelect", kCloseoutLabels, kCloseoutValues);
  FillSize(doc, v.with, kWithRows);
  FillSize(doc, v.without, WithoutRows(options));
}

void FillConfirm(const HtmlDoc& doc, const Values& v) {
  doc.SetChecked("popup-radio-yes", v.confirm);
  doc.SetChecked("popup-radio-no", !v.confirm);
}

void FillTif(const HtmlDoc& doc, const Values& v) {
  // ReadTif parses this same field with ParseDuration, so the text format has to be one that both
  // functions share.
  doc.SetValue<std::string>("tif-input", FormatDuration(v.tif));
  const char* shown = v.tif == kTifSettingMarketDay ? "tif-mday"
                      : v.tif == kTifSettingDay     ? "tif-day"
                      : v.tif == 0                  ? "tif-ioc"
                                                    : "tif-other";
  for (const char* id : {"tif-day", "tif-ioc", "tif-mday", "tif-other"}) doc.SetDisplay(id, id == shown ? "block" : "none");
}

// Reading the buy button is enough, as sell is its opposite. ReadDisplay and ReadConfirm treat
// their pairs the same way.
void ReadSide(const HtmlDoc& doc, Values& v) { doc.GetChecked("side-radio-buy", v.buy); }

void ReadDisplay(const HtmlDoc& doc, Values& v) { doc.GetChecked("visible-radio", v.visible); }

// Without the list on the page the loaded flags stay. Otherwise they are dropped and at most one
// is set: a command loaded with Non-route and Stop keeps just the selected one, and "Limit", which
// has no row, leaves none.
void ReadInstruction(const HtmlDoc& doc, Values& v, const Options& options) {
  std::string selected;
  if (!doc.GetSelectedValue<std::string>("instruction-drop", selected)) return;
  v.instruction = selected;
  v.flags.clear();
  for (const InstructionRow& r : kInstructions)
    if (Has(options, r.instruction) && selected == r.text) v.flags.insert(r.instruction);
}

void ReadThrough(const HtmlDoc& doc, Values& v) {
  doc.GetValue<std::string>("through", v.through);
  // Without a readable selection the reference becomes 1, the "Bid" entry, rather than the loaded
  // one.
  long reference = 1;
  if (!doc.GetSelectedValue<long>("through_ref_price", reference)) reference = 1;
  v.reference = static_cast<uint8_t>(reference);
}

void ReadSizes(const HtmlDoc& doc, Values& v, const Options& options) {
  ReadSize(doc, v.with, kWithRows);
  ReadSize(doc, v.without, WithoutRows(options));
}

void ReadConfirm(const HtmlDoc& doc, Values& v) { doc.GetChecked("popup-radio-yes", v.confirm); }

void ReadTif(const HtmlDoc& doc, Values& v) {
  std::string text;
  if (doc.GetValue<std::string>("tif-input", text)) v.tif = ParseDuration(text);
}

// Tags of instructions outside the list being walked stay as they are. With kPrimaryPeg and kStop
// in the list and kStop flagged, "P" is removed and "X" added.
std::string WriteOrderTypes(const Values& v, const Options& options, std::string orderTypes) {
  for (Instruction i : options.tagOrder.empty() ? options.instructions : options.tagOrder) {
    const char* tag = TagOf(i);
    if (tag == nullptr) continue;
    if (v.flags.count(i))
      AppendBracketTag(orderTypes, tag);
    else
      RemoveBracketTag(orderTypes, tag);
  }
  return orderTypes;
}

// Each branch writes all four fields, so changing to or from a trailing stop leaves no old offset
// or base behind. A trailing amount of 0.25 goes to Through2 on the fixed base, with Through at 0
// on the market base.
void WriteThrough(const Values& v, CommandTrading& command) {
  if (v.flags.count(Instruction::kTrailingStop)) {
    command.SetThrough(0);
    command.SetPriceBase(nbcommands::TradingPrices::kMarketBase);
    command.SetThrough2(ParseDouble(v.through));
    command.SetSecondaryPriceBase(nbcommands::TradingPrices::kFixedBase);
  } else {
    command.SetThrough(ParseDouble(v.through));
    command.SetPriceBase(v.reference);
    command.SetThrough2(0);
    command.SetSecondaryPriceBase(0);
  }
}

// The sizes come from SizeValues::size, which ReadSize sets and LoadTrading does not. ReadSizes
// must run first; otherwise both sizes would be stored as kind 1 with 1.0, whatever was loaded.
void WriteTrading(const Values& v, CommandTrading& command) {
  command.SetClosingSize(v.with.size);
  command.SetOpeningSize(v.without.size);
  command.SetConfirm(v.confirm);
  command.SetTimeInForce(v.tif);
}

}  // namespace htmlsections

}  // namespace nbui::commands
