#pragma once
// The field sections the HTML command forms share (side, market, contra, display,
// instruction, through, order sizes, confirm, time in force): the working values, how a
// form fills the page from them, reads the page back into them and writes them into the
// command. Each section has the same element ids on every page that carries it; a missing
// element leaves its working value alone.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "config/ValueTypes.h"
#include "runtime/TimeInForce.h"
#include "ui/html/HtmlDoc.h"

namespace nbconfig { class QVConfig; }
namespace nbcommands {
class CommandTrading;
}  // namespace nbcommands
namespace nbui::html {
class NBHTMLControlBase;
}  // namespace nbui::html

namespace nbui::commands {

namespace htmlsections {

// In the order a current instruction is looked for.
enum class Instruction {
  kNonRoute, kAddOnly, kPrimaryPeg, kMidPointPeg, kDiscretionaryPeg, kOnOpen, kOnClose, kStop, kTrailingStop,
  kSuperSmart,
};
const char* TextOf(Instruction instruction);
// The bracket tag of "OTYP"; null for "Non-route" and "Add Only".
const char* TagOf(Instruction instruction);
constexpr const char* kLimit = "Limit";

// What differs from form to form.
struct Options {
  // The form's instructions besides "Limit", in the order above; tags are written in this order.
  std::vector<Instruction> instructions;
  int referencePrices = 11;       // 9 leaves out the two position percentages
  bool fivePositionKinds = true;  // without a position: tiers and quantity only when false
  bool referenceAlwaysEnabled = false;
  bool sixDecimalThrough = false;
  // The order tags are written in; empty: that of `instructions`.
  std::vector<Instruction> tagOrder{};
};

struct SizeValues {
  int32_t kind = 1;
  double closeout = 1.0, tiers = 1.0, totalBuyingPower = 0, availableBuyingPower = 0, dollars = 0;
  long quantity = 0;
  nbconfig::CommandSize size{1, 1.0};  // as the page gave it
};

struct Values {
  bool buy = true;
  std::string market;
  bool primary = false;
  std::string contra;
  bool visible = true;
  std::set<Instruction> flags;
  std::string instruction = kLimit;  // as the page gave it
  std::string through = "0.00";
  uint8_t reference = 1;
  SizeValues with, without;
  bool confirm = true;
  int32_t tif = nbrt::kTifSettingDay;

  // The first flag set among the form's instructions, else "Limit".
  std::string Current(const Options& options) const;
};

// ---- from the command ----
// The instruction flags from "NOROUTE", "ADDONLY" and the form's tags in "OTYP".
void LoadInstruction(Values& v, const Options& options, char noRoute, char addOnly, const std::string& orderTypes);
// "C", "TIF", "CCS", "OCS" and the through text of "THROUGH" (or "THROUGH2" for a trailing stop).
void LoadTrading(Values& v, const Options& options, const nbcommands::CommandTrading& command);
// A stored quantity to whole shares: halves away from zero, only the first decimal counts.
long RoundQuantity(double amount);

// ---- to the page ----
void FillSide(const nbui::html::HtmlDoc& doc, const Values& v);
void FillDisplay(const nbui::html::HtmlDoc& doc, const Values& v);
// The offered list: rights decide pegs, "Stop" and "Trailing Stop", but the current
// instruction is always offered; without a configuration no right is held.
void FillInstruction(const nbui::html::HtmlDoc& doc, const Values& v, const Options& options, nbconfig::QVConfig* config);
void FillThrough(const nbui::html::HtmlDoc& doc, nbui::html::NBHTMLControlBase& control, const Values& v, const Options& options);
void FillSizes(const nbui::html::HtmlDoc& doc, const Values& v, const Options& options);
void FillConfirm(const nbui::html::HtmlDoc& doc, const Values& v);
void FillTif(const nbui::html::HtmlDoc& doc, const Values& v);

// ---- from the page ----
void ReadSide(const nbui::html::HtmlDoc& doc, Values& v);
void ReadDisplay(const nbui::html::HtmlDoc& doc, Values& v);
void ReadInstruction(const nbui::html::HtmlDoc& doc, Values& v, const Options& options);
void ReadThrough(const nbui::html::HtmlDoc& doc, Values& v);
void ReadSizes(const nbui::html::HtmlDoc& doc, Values& v, const Options& options);
void ReadConfirm(const nbui::html::HtmlDoc& doc, Values& v);
void ReadTif(const nbui::html::HtmlDoc& doc, Values& v);

// ---- to the command ----
// "OTYP" with each of the form's tags added or removed by its flag; other tags kept.
std::string WriteOrderTypes(const Values& v, const Options& options, std::string orderTypes);
// The trailing-stop rule: "THROUGH2"/"PB2" for a trailing stop, "THROUGH"/"PB" otherwise.
void WriteThrough(const Values& v, nbcommands::CommandTrading& command);
// Sizes, confirm and time in force. A save writes every field as the page reads it (each
// setter stores only a value that differs), so a value the page cannot show is stored as shown.
void WriteTrading(const Values& v, nbcommands::CommandTrading& command);

}  // namespace htmlsections

}  // namespace nbui::commands
