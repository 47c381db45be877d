/*
 * Carries the settings of custom and route commands between the command object, a set of working
 * values and an HTML page. LoadFromCommand copies the command into the working values,
 * FillSections shows them on the page, and SaveSections reads the page into a copy, replaces the
 * working values with it and then writes the command. Both forms share ReadCommon and the
 * htmlsections helpers and differ in their Options and in how they treat the market.
 */
#include "ui/commands/CommandFormCustomHTML.h"

#include <utility>

#include "commands/CommandCustom.h"
#include "commands/CommandRoute.h"
#include "runtime/TextHelpers.h"

using nbui::html::HtmlDoc;
using nbui::settings::QVTabFormWithTabs2;
using nbcommands::CommandCustom;
using nbcommands::CommandRoute;
using nbcommands::RemoveBracketTag;

namespace nbui::commands {

using nbrt::ToUpperUtf8;

namespace hs = htmlsections;

namespace {

constexpr const char* kStopMarket = "STOP";
constexpr const char* kTrailingMarket = "TSTP";
// Shown in the market box for either kind of stop. It is for display only: FillPage leaves the
// working market alone, and SaveSections puts STOP or TSTP over what it reads back while a stop
// flag is set.
constexpr const char* kHiddenMarket = "...";

// A cleared flag is passed on as a null character, so the setters are called for off as well as
// for on.
char Letter(bool on, char letter) { return on ? letter : '\0'; }

// The page read into a copy of the working values.
hs::Values ReadCommon(const HtmlDoc& doc, const hs::Values& from, const htmlsections::Options& options) {
  // Starting from the earlier values keeps what the calls below do not read, until the caller
  // reads its own fields, such as the route form's contra.
  hs::Values v = from;
  hs::ReadSide(doc, v);
  hs::ReadDisplay(doc, v);
  hs::ReadInstruction(doc, v, options);
  hs::ReadThrough(doc, v);
  hs::ReadSizes(doc, v, options);
  hs::ReadConfirm(doc, v);
  hs::ReadTif(doc, v);
  return v;
}

}  // namespace

// ---- custom ----

CommandFormCustomHTMLImpl::CommandFormCustomHTMLImpl(std::shared_ptr<CommandCustom> command)
    : CommandFormHTMLImpl(command), custom(std::move(command)) {}

// Built on the first call and shared from then on, so load, fill and save all work with the same
// list of instructions.
const htmlsections::Options& CommandFormCustomHTML::Options() {
  static const htmlsections::Options options{{hs::Instruction::kNonRoute, hs::Instruction::kAddOnly, hs::Instruction::kOnOpen,
                                              hs::Instruction::kOnClose, hs::Instruction::kStop, hs::Instruction::kTrailingStop}};
  return options;
}

// The command is copied into both arguments and not moved: the order in which arguments are
// evaluated is not fixed, so a move could leave the other one with an empty pointer.
CommandFormCustomHTML::CommandFormCustomHTML(std::shared_ptr<CommandCustom> command, QVTabFormWithTabs2* owner)
    : CommandFormHTML(command, owner, std::make_unique<CommandFormCustomHTMLImpl>(command), kPage) {
  state = static_cast<CommandFormCustomHTMLImpl*>(impl.get());
}

void CommandFormCustomHTML::LoadFromCommand() {
  CommandForm::LoadFromCommand();
  hs::Values& v = state->values;
  const CommandCustom& c = *state->custom;
  v.buy = c.IsBuy();
  v.market = c.GetMarketText();
  v.primary = c.PrimaryMarket();
  // Either case of Y counts as visible, anything else as hidden. A save writes only capitals, so a
  // 'y' loaded here goes back as 'Y'.
  v.visible = c.Visibility() == 'Y' || c.Visibility() == 'y';
  hs::LoadInstruction(v, Options(), c.NoRoute(), c.AddOnly(), c.OrderTypes());
  hs::LoadTrading(v, Options(), c);
}

void CommandFormCustomHTMLImpl::FillPage(const HtmlDoc& doc) {
  const hs::Values& v = values;
  const auto& options = CommandFormCustomHTML::Options();
  hs::FillSide(doc, v);
  doc.SetChecked("market-choice-primary", v.primary);
  doc.SetChecked("market-choice-specified", !v.primary);
  const std::string current = v.Current(options);
  const bool trailing = current == hs::TextOf(hs::Instruction::kTrailingStop);
  const bool stopLike = trailing || current == hs::TextOf(hs::Instruction::kStop);
  for (const char* id : {"market-edit", "market-choice-specified", "market-choice-primary"}) doc.SetDisabled(id, stopLike);
  doc.SetValue<std::string>("market-edit", stopLike ? kHiddenMarket : v.market);
  // Has to follow the loop above, which enables the box for every instruction but the stops. With
  // the primary market chosen and no stop, the loop enables it and this line disables it again.
  doc.SetDisabled("market-edit", v.primary || stopLike);
  hs::FillDisplay(doc, v);
  hs::FillInstruction(doc, v, options, config);
  doc.SetValue<std::string>("prev_trailing", trailing ? "1" : "0");
  hs::FillThrough(doc, control, v, options);
  hs::FillSizes(doc, v, options);
  hs::FillConfirm(doc, v);
  hs::FillTif(doc, v);
}

void CommandFormCustomHTML::FillSections(const HtmlDoc& doc) {
  state->FillPage(doc);
}

void CommandFormCustomHTML::SaveSections(const HtmlDoc& doc) {
  hs::Values read = ReadCommon(doc, state->values, Options());
  doc.GetChecked("market-choice-primary", read.primary);
  doc.GetValue<std::string>("market-edit", read.market);
  hs::Values& v = state->values;
  v = read;
  const bool stop = v.flags.count(hs::Instruction::kStop) > 0, trailing = v.flags.count(hs::Instruction::kTrailingStop) > 0;
  // A stop sets the market whatever the page held: if the box reads back "..." and the stop flag
  // is set, the command gets STOP. The trailing stop is tested last, so it would win if both flags
  // were set.
  if (stop) v.market = kStopMarket;
  if (trailing) v.market = kTrailingMarket;
  doc.SetDisabled("market-edit", v.primary || stop || trailing);
  v.market = ToUpperUtf8(v.market);

  CommandCustom& c = *state->custom;
  c.SetOrderTypes(hs::WriteOrderTypes(v, Options(), c.OrderTypes()));
  c.SetBuy(v.buy ? 'B' : 'S');
  c.SetPrimaryAndRoute(v.primary, v.market);
  c.SetVisibility(v.visible ? 'Y' : 'N');
  c.SetNoRoute(Letter(v.flags.count(hs::Instruction::kNonRoute) > 0, 'N'));
  c.SetAddOnly(Letter(v.flags.count(hs::Instruction::kAddOnly) > 0, 'A'));
  hs::WriteThrough(v, c);
  hs::WriteTrading(v, c);
}

// ---- route ----

CommandFormRouteHTMLImpl::CommandFormRouteHTMLImpl(std::shared_ptr<CommandRoute> command)
    : CommandFormHTMLImpl(command), route(std::move(command)) {}

const htmlsections::Options& CommandFormRouteHTML::Options() {
  // Unlike the custom form, this one has the pegs and no trailing stop. The values after the list
  // are matched by position, so they must keep the field order of Options.
  static const htmlsections::Options options{
      {hs::Instruction::kNonRoute, hs::Instruction::kAddOnly, hs::Instruction::kPrimaryPeg, hs::Instruction::kMidPointPeg,
       hs::Instruction::kDiscretionaryPeg, hs::Instruction::kOnOpen, hs::Instruction::kOnClose, hs::Instruction::kStop},
      11, true, true};
  return options;
}

CommandFormRouteHTML::CommandFormRouteHTML(std::shared_ptr<CommandRoute> command, QVTabFormWithTabs2* owner)
    : CommandFormHTML(command, owner, std::make_unique<CommandFormRouteHTMLImpl>(command), kPage) {
  state = static_cast<CommandFormRouteHTMLImpl*>(impl.get());
}

void CommandFormRouteHTML::LoadFromCommand() {
  CommandForm::LoadFromCommand();
  hs::Values& v = state->values;
  const CommandRoute& c = *state->route;
  v.buy = c.IsBuy();
  v.market = c.Route();
  v.contra = c.Contra();
  v.visible = c.Visibility() == 'Y' || c.Visibility() == 'y';
  hs::LoadInstruction(v, Options(), c.NoRoute(), c.AddOnly(), c.OrderTypes());
  hs::LoadTrading(v, Options(), c);
}

void CommandFormRouteHTMLImpl::FillPage(const HtmlDoc& doc) {
  const auto& options = CommandFormRouteHTML::Options();
  hs::FillSide(doc, values);
  doc.SetValue<std::string>("market-edit", values.market);
  doc.SetValue<std::string>("contra-edit", values.contra);
  hs::FillDisplay(doc, values);
  hs::FillInstruction(doc, values, options, config);
  hs::FillThrough(doc, control, values, options);
  hs::FillSizes(doc, values, options);
  hs::FillConfirm(doc, values);
  hs::FillTif(doc, values);
}

namespace {

// Adds the route's own two fields to the common ones. Both are put in upper case here, so the
// working values and the command hold the same text: "abcd" becomes "ABCD" in each.
hs::Values ReadRoute(const HtmlDoc& doc, const hs::Values& from) {
  hs::Values v = ReadCommon(doc, from, CommandFormRouteHTML::Options());
  doc.GetValue<std::string>("market-edit", v.market);
  doc.GetValue<std::string>("contra-edit", v.contra);
  v.market = ToUpperUtf8(v.market);
  v.contra = ToUpperUtf8(v.contra);
  return v;
}

}  // namespace

void CommandFormRouteHTML::FillSections(const HtmlDoc& doc) {
  state->FillPage(doc);
}

void CommandFormRouteHTML::SaveSections(const HtmlDoc& doc) {
  const hs::Values read = ReadRoute(doc, state->values);
  state->values = read;
  const hs::Values& v = state->values;
  CommandRoute& c = *state->route;
  c.SetBuy(v.buy ? 'B' : 'S');
  c.SetMM(v.market);
  c.SetContra(v.contra);
  c.SetVisibility(v.visible ? 'Y' : 'N');
  c.SetNoRoute(Letter(v.flags.count(hs::Instruction::kNonRoute) > 0, 'N'));
  c.SetAddOnly(Letter(v.flags.count(hs::Instruction::kAddOnly) > 0, 'A'));
  std::string types = hs::WriteOrderTypes(v, Options(), c.OrderTypes());
  // The form has no trailing stop to choose, so the tag is taken out before the command gets the
  // text; one it already carried could not be turned off from this page.
  RemoveBracketTag(types, hs::TagOf(hs::Instruction::kTrailingStop));
  c.SetOrderTypes(types);
  hs::WriteThrough(v, c);
  hs::WriteTrading(v, c);
}

}  // namespace nbui::commands
