/*
 * Edits an order entry window command through an HTML page: which fields the command populates,
 * whether it sends, the order settings themselves and the super smart command it names. Loading
 * fills two sets of working values, the shared order values and the extras, and FillPage shows
 * both. A save reads both back from the page before it changes either, then writes them to the
 * command. The populate flags are held by position, so load, save and the list of page boxes must
 * agree on one order.
 */
#include "ui/commands/CommandFormOEWHTML.h"

#include <utility>

#include "commands/CommandOEW.h"
#include "commands/CommandSmart07.h"
#include "commands/QVConfigCommands.h"
#include "runtime/TextHelpers.h"
#include "ui/commands/CommandCategories.h"

using nbui::html::HtmlDoc;
using nbui::settings::QVTabFormWithTabs2;
using nbcommands::CommandOEW;
using nbcommands::CommandSmart07;
using nbcommands::QVConfigCommands;

namespace nbui::commands {

using nbrt::ToUpperUtf8;

namespace hs = htmlsections;

namespace {

constexpr const char* kSupervisorList = "supervisor-command-drop";

// Starts from the earlier values and replaces them section by section. Market and contra are put
// in upper case, so "abcd" is kept as "ABCD". No confirm section is read, and FillPage fills none.
hs::Values ReadOew(const HtmlDoc& doc, const hs::Values& from) {
  const auto& options = CommandFormOEWHTML::Options();
  hs::Values v = from;
  hs::ReadSide(doc, v);
  doc.GetValue<std::string>("market-edit", v.market);
  doc.GetValue<std::string>("contra-edit", v.contra);
  v.market = ToUpperUtf8(v.market);
  v.contra = ToUpperUtf8(v.contra);
  hs::ReadDisplay(doc, v);
  hs::ReadInstruction(doc, v, options);
  hs::ReadThrough(doc, v);
  hs::ReadSizes(doc, v, options);
  hs::ReadTif(doc, v);
  return v;
}

CommandFormOEWHTMLImpl::Extra ReadExtra(const HtmlDoc& doc, const CommandFormOEWHTMLImpl::Extra& from) {
  CommandFormOEWHTMLImpl::Extra e = from;
  for (size_t i = 0; i < e.populate.size(); ++i) doc.GetChecked(CommandFormOEWHTML::kPopulateBoxes[i], e.populate[i]);
  // One radio button is enough to read, since FillPage sets send-no as the opposite of send-yes.
  doc.GetChecked("send-yes", e.send);
  doc.GetSelectedValue<std::string>(kSupervisorList, e.supervisor);
  return e;
}

// "SuperSmart1", "SuperSmart2", then the trader's super smart commands by name.
std::vector<std::string> SupervisorNames(nbconfig::QVConfig* config) {
  std::vector<std::string> names = {"SuperSmart1", "SuperSmart2"};
  QVConfigCommands* section = commandcategories::SectionOf(config);
  // Without a command section the list is just the two fixed names. The cast picks out the super
  // smart commands and also passes over an entry that holds no command, as casting a null pointer
  // gives null.
  if (section != nullptr)
    for (const auto& [name, command] : section->UserCommands.value)
      if (dynamic_cast<const CommandSmart07*>(command.get())) names.push_back(name);
  return names;
}

}  // namespace

CommandFormOEWHTMLImpl::CommandFormOEWHTMLImpl(std::shared_ptr<CommandOEW> command)
    : CommandFormHTMLImpl(command), oew(std::move(command)) {}

const htmlsections::Options& CommandFormOEWHTML::Options() {
  using I = hs::Instruction;
  // The values are matched to the fields of Options by position. The last list repeats the first
  // without kNonRoute and kAddOnly and with kSuperSmart ahead of kTrailingStop, so a change to the
  // instructions has to be weighed for both.
  static const htmlsections::Options options{
      {I::kNonRoute, I::kAddOnly, I::kPrimaryPeg, I::kMidPointPeg, I::kDiscretionaryPeg, I::kOnOpen, I::kOnClose,
       I::kStop, I::kTrailingStop, I::kSuperSmart},
      9,
      false,
      false,
      true,
      {I::kPrimaryPeg, I::kMidPointPeg, I::kDiscretionaryPeg, I::kOnOpen, I::kOnClose, I::kStop, I::kSuperSmart,
       I::kTrailingStop}};
  return options;
}

CommandFormOEWHTML::CommandFormOEWHTML(std::shared_ptr<CommandOEW> command, QVTabFormWithTabs2* owner)
    : CommandFormHTML(command, owner, std::make_unique<CommandFormOEWHTMLImpl>(command), kPage) {
  state = static_cast<CommandFormOEWHTMLImpl*>(impl.get());
}

void CommandFormOEWHTML::LoadFromCommand() {
  CommandForm::LoadFromCommand();
  const CommandOEW& c = *state->oew;
  // This order is the contract: side, market, contra, instructions, display, price, size, time in
  // force. SaveSections takes the same places as p[0] to p[7], and kPopulateBoxes names the page's
  // boxes by the same index.
  state->extra.populate = {c.TakesSide(), c.TakesMarket(), c.TakesContra(), c.TakesInstructions(),
                           c.TakesDisplay(), c.TakesPrice(), c.TakesSize(), c.TakesTif()};
  state->extra.send = c.Send();
  state->extra.supervisor = c.SuperSmartName();
  hs::Values& v = state->values;
  v.buy = c.IsBuy();
  v.market = c.Route();
  v.contra = c.Contra();
  v.visible = c.Visibility() == 'Y' || c.Visibility() == 'y';
  hs::LoadInstruction(v, Options(), c.NoRoute(), c.AddOnly(), c.OrderTypes());
  hs::LoadTrading(v, Options(), c);
}

void CommandFormOEWHTMLImpl::FillPage(const HtmlDoc& doc) {
  const auto& options = CommandFormOEWHTML::Options();
  for (size_t i = 0; i < extra.populate.size(); ++i) doc.SetChecked(CommandFormOEWHTML::kPopulateBoxes[i], extra.populate[i]);
  doc.SetChecked("send-yes", extra.send);
  doc.SetChecked("send-no", !extra.send);
  doc.SetChecked("side-radio-buy", values.buy);
  doc.SetChecked("side-radio-sell", !values.buy);
  doc.SetValue<std::string>("market-edit", values.market);
  doc.SetValue<std::string>("contra-edit", values.contra);
  hs::FillDisplay(doc, values);
  hs::FillInstruction(doc, values, options, config);
  const std::string current = values.Current(options);
  // The list can be used only while super smart is the chosen instruction, though its names are
  // filled in and selected either way.
  doc.SetDisabled(kSupervisorList, current != hs::TextOf(hs::Instruction::kSuperSmart));
  const std::vector<std::string> names = SupervisorNames(config);
  // The names serve as both values and texts. They have to be in the list before the next line can
  // select one of them.
  doc.FillSelect(kSupervisorList, names, names);
  doc.SelectValue<std::string>(kSupervisorList, extra.supervisor);
  hs::FillThrough(doc, control, values, options);
  hs::FillSizes(doc, values, options);
  hs::FillTif(doc, values);
  // Both scripts belong to the page and run last, when all the fields they may work on have been
  // filled.
  control.InvokeScript("RoundTo3Decimal", {});
  control.InvokeScript("onpopulatechange", {});
}

void CommandFormOEWHTML::FillSections(const HtmlDoc& doc) {
  state->FillPage(doc);
}

void CommandFormOEWHTML::SaveSections(const HtmlDoc& doc) {
  // Both reads finish before the working values are replaced, because each starts from the old
  // ones.
  const hs::Values read = ReadOew(doc, state->values);
  const CommandFormOEWHTMLImpl::Extra extra = ReadExtra(doc, state->extra);
  state->values = read;
  state->extra = extra;
  const hs::Values& v = read;
  CommandOEW& c = *state->oew;
  const auto& p = extra.populate;
  c.SetTakesSide(p[0]);
  c.SetTakesMarket(p[1]);
  c.SetTakesContra(p[2]);
  c.SetTakesInstructions(p[3]);
  c.SetTakesDisplay(p[4]);
  c.SetTakesPrice(p[5]);
  c.SetTakesSize(p[6]);
  c.SetTakesTif(p[7]);
  c.SetBuy(v.buy ? 'B' : 'S');
  c.SetMM(v.market);
  c.SetContra(v.contra);
  c.SetVisibility(v.visible ? 'Y' : 'N');
  // A null character is written when the flag is absent, so clearing the instruction on the page
  // reaches the command too.
  c.SetNoRoute(v.flags.count(hs::Instruction::kNonRoute) ? 'N' : '\0');
  c.SetAddOnly(v.flags.count(hs::Instruction::kAddOnly) ? 'A' : '\0');
  c.SetOrderTypes(hs::WriteOrderTypes(v, Options(), c.OrderTypes()));
  hs::WriteThrough(v, c);
  hs::WriteTrading(v, c);
  c.SetSend(extra.send);
  // Stored whatever the instruction is, so the choice is kept for a later switch to super smart.
  c.SetSuperSmartName(extra.supervisor);
}

}  // namespace nbui::commands
