/*
 * Edits an aggregate command, an ordered list of other commands plus price, size and time-in-force
 * overrides, on an HTML page. Values travel from the command into the form state, from there to
 * the page, and back the same way on saving. The participating list is the exception: users change
 * it on the page, so each operation reads it back first, alters the state's name and text vectors
 * in step, and redraws it. The element handlers are hooked up again each time the page becomes
 * ready. A list that would lead back to this aggregate keeps the form from closing.
 */
#include "ui/commands/CommandFormAggregateHTML.h"

#include <cstdio>
#include <utility>

#include "commands/CommandAggregate.h"
#include "commands/CommandStop.h"
#include "commands/QVConfigCommands.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigTest.h"
#include "runtime/TextHelpers.h"
#include "ui/commands/CommandCategories.h"
#include "ui/commands/CommandLoops.h"
#include "ui/commands/CustomCommandsPage.h"
#include "ui/html/QVFormWindowsHtml.h"

using nbconfig::QVConfig;

using nbui::html::ComPtr;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElement;
using nbui::html::HtmlElementCollection;
using nbui::html::HtmlEvent;
using nbui::html::QVFormWindowsHtml;
using nbui::settings::QVTabFormWithTabs2;
using nbcommands::Command;
using nbcommands::CommandAggregate;
using nbcommands::CommandStop;
using nbcommands::QVConfigCommands;
namespace HTMLEventSinks = nbui::html::HTMLEventSinks;
namespace HtmlDispId = nbui::html::HtmlDispId;

namespace nbui::commands {

using nbrt::ParseDouble;

namespace hs = htmlsections;

namespace {

constexpr const char* kParticipating = "participating-orders";
constexpr const char* kAvailableList = "available-orders";
constexpr const char* kCategoryList = "command-categories";
// The list items show descriptions, so the command's name travels in this attribute and can be
// read back from the page.
constexpr const char* kNameAttribute = "commandname";

struct ReferenceRadio {
  const char* id;
  int32_t reference;
};
// Ties each radio button to the command's price base number, both for filling and for reading:
// with "through-primary-bid" checked, 13 is saved.
constexpr ReferenceRadio kReferences[] = {{"through-bid", 1},           {"through-ask", 2},
                                          {"through-primary-bid", 13},  {"through-primary-ask", 14},
                                          {"through-primary-last", 20}, {"through-prev-close", 21}};

bool IsLoopKind(const Command* c) {
  // A null command fails both casts and counts as neither kind.
  return dynamic_cast<const CommandAggregate*>(c) != nullptr || dynamic_cast<const CommandStop*>(c) != nullptr;
}

// The values are taken by copy and returned, so the caller's state stays unchanged until it stores
// the result.
hs::Values ReadTradingPart(const HtmlDoc& doc, hs::Values v) {
  hs::ReadSizes(doc, v, CommandFormAggregateHTML::Options());
  hs::ReadConfirm(doc, v);
  hs::ReadTif(doc, v);
  return v;
}

AggregateFormState::Own ReadOwn(const HtmlDoc& doc, AggregateFormState::Own own) {
  doc.GetValue<std::string>("through", own.through);
  for (const ReferenceRadio& r : kReferences) {
    bool checked = false;
    // With no button checked the earlier reference survives. A command whose price base is not in
    // the table, say 5, shows no choice and is saved with 5 again.
    if (doc.GetChecked(r.id, checked) && checked) own.reference = r.reference;
  }
  doc.GetChecked("through-override", own.overrideThrough);
  doc.GetChecked("tif-override", own.overrideTif);
  doc.GetChecked("order-size-override", own.overrideSize);
  return own;
}

// Whether each item of the list is selected, in list order.
std::vector<bool> SelectedFlags(const HtmlDoc& doc, const char* list) {
  std::vector<std::string> texts;
  std::vector<bool> flags;
  // The texts are only there because the call delivers both; callers match the flags to their own
  // names by index.
  doc.GetChildTextsAndFlags(list, texts, "selected", flags);
  return flags;
}

}  // namespace

AggregateFormState::AggregateFormState(std::shared_ptr<CommandAggregate> command)
    : CommandFormHTMLImpl(command), aggregate(std::move(command)) {}

const htmlsections::Options& CommandFormAggregateHTML::Options() {
  // One shared set, built at the first call, so that loading, filling and reading the trading
  // values all follow the same options.
  static const htmlsections::Options options{{}, 11, false};
  return options;
}

CommandFormAggregateHTML::CommandFormAggregateHTML(std::shared_ptr<CommandAggregate> command, QVTabFormWithTabs2* owner)
    : CommandFormHTML(command, owner, std::make_unique<AggregateFormState>(command), kPage) {
  // A typed view of the state that the base holds through impl. The cast is right because the line
  // above passes in an AggregateFormState.
  state = static_cast<AggregateFormState*>(impl.get());
}

// The handlers were registered with a pointer to this form, so they have to go before it does.
CommandFormAggregateHTML::~CommandFormAggregateHTML() { HTMLEventSinks::Release(aggregateSinks); }

void CommandFormAggregateHTML::LoadFromCommand() {
  CommandForm::LoadFromCommand();
  const CommandAggregate& c = *state->aggregate;
  char text[48];
  // The price offset is kept as text while it is edited, and 0.5 becomes "0.50". It turns into a
  // number again only in SaveSections.
  std::snprintf(text, sizeof text, "%.2f", c.Through());
  state->own.through = text;
  state->own.reference = c.PriceBase();
  hs::LoadTrading(state->values, Options(), c);
  state->participatingNames = c.Commands();
  state->own.overrideThrough = c.OverridePrice();
  state->own.overrideTif = c.OverrideTif();
  state->own.overrideSize = c.OverrideSize();
}

void AggregateFormState::FillPage(const HtmlDoc& doc) {
  doc.SetValue<std::string>("through", own.through);
  // The script has to run after the field is set, since it works on what the page holds.
  control.InvokeScript("RoundTo3Decimal", {});
  // Without a configuration the four labels stay visible; they are hidden only when one is present
  // and lacks the right.
  if (config && !config->Rights().UserRightsEquityCommands.value)
    for (const char* id : {"through-primary-bid-label", "through-primary-ask-label", "through-primary-last-label",
                           "through-prev-close-label"})
      doc.SetDisplay(id, "none");
  for (const ReferenceRadio& r : kReferences) doc.SetChecked(r.id, r.reference == own.reference);
  // The texts must match participatingNames index for index, so a refill starts from an empty
  // vector.
  participatingTexts.clear();
  QVConfigCommands* section = commandcategories::SectionOf(config);
  for (const std::string& name : participatingNames) {
    auto found = section ? section->FindCommand(name) : nullptr;
    // A name that the section does not know is shown as it is, which keeps the entry in the list
    // and its place in the order.
    participatingTexts.push_back(found ? found->GetDescription() : name);
  }
  doc.FillTextListWithAttribute(kParticipating, participatingTexts, kNameAttribute, participatingNames, "sellistitem", "li");
  // Category 7 is preselected here and is also the fallback in FillAvailable, so the two should
  // change together.
  commandcategories::FillSelect(doc, kCategoryList, {7, 5, 6, commandcategories::kUserCommands, 11}, 7, config);
  hs::FillSizes(doc, values, CommandFormAggregateHTML::Options());
  hs::FillConfirm(doc, values);
  hs::FillTif(doc, values);
  doc.SetChecked("through-override", own.overrideThrough);
  doc.SetChecked("tif-override", own.overrideTif);
  doc.SetChecked("order-size-override", own.overrideSize);
}

void CommandFormAggregateHTML::FillSections(const HtmlDoc& doc) {
  state->FillPage(doc);
}

void CommandFormAggregateHTML::OnPageReady() {
  // This runs again whenever a filled page is shown. Handlers left from the previous run would
  // make one click count twice.
  HTMLEventSinks::Release(sinks);
  HTMLEventSinks::Release(aggregateSinks);
  CommandFormHTML::OnPageReady();
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  using Handler = void (CommandFormAggregateHTML::*)(HtmlElement*, HtmlEvent*);
  const std::pair<const char*, Handler> clicks[] = {{"add-item-button", &CommandFormAggregateHTML::OnAdd},
                                                    {"remove-item-button", &CommandFormAggregateHTML::OnRemove},
                                                    {"move-up-button", &CommandFormAggregateHTML::OnUp},
                                                    {"move-down-button", &CommandFormAggregateHTML::OnDown}};
  for (const auto& [id, handler] : clicks) HTMLEventSinks::OnClick(aggregateSinks, doc.GetElement(id).shared(), this, handler);
  // A double click in either list does the same as its button: it adds from the available list and
  // removes from the participating one.
  if (auto list = doc.GetElement(kAvailableList).shared())
    HTMLEventSinks::SinkFor(aggregateSinks, list)->AddHandler(HtmlDispId::kDblClick, this, &CommandFormAggregateHTML::OnAdd);
  if (auto list = doc.GetElement(kParticipating).shared())
    HTMLEventSinks::SinkFor(aggregateSinks, list)
        ->AddHandler(HtmlDispId::kDblClick, this, &CommandFormAggregateHTML::OnRemove);
  HTMLEventSinks::OnChange(aggregateSinks, doc.GetElement(kCategoryList).shared(), this,
                           &CommandFormAggregateHTML::OnCategory);
}

LRESULT CommandFormAggregateHTML::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = CommandFormHTML::WindowProc(message, wParam, lParam);
  // A nonzero wParam means the window is being shown. A page filled earlier is then reloaded from
  // the command, so it shows the command's present values and not those from its last display.
  if (message == WM_SHOWWINDOW && wParam && state->pageFilled) {
    LoadFromCommand();
    OnPageReady();
  }
  return result;
}

void CommandFormAggregateHTML::FillAvailable() {
  ComPtr<HtmlElementCollection> all;
  if (!state->pageFilled || !GetAllElements(all)) return;
  const HtmlDoc doc(all);
  // Stays 7 if the page yields no selection.
  int category = 7;
  doc.GetSelectedValue<int>(kCategoryList, category);
  const std::string own = command->GetDescription();
  QVFormCustomCommands2* tab = Tab();
  // Without a tab the registry is empty, so the user category lists nothing. The aggregate itself
  // is left out by name or by description, as it must not be offered as its own part.
  auto listed = commandcategories::List(
      config, category, tab ? tab->state->commands : commandloops::Registry{},
      [&](const std::string& name, const Command& c) { return c.GetDescription() == own || name == command->Name(); });
  state->availableNames = std::move(listed.names);
  state->availableTexts = std::move(listed.texts);
  doc.FillTextList(kAvailableList, state->availableTexts, "sellistitem", "li");
}

bool CommandFormAggregateHTML::RunsThisAggregate(const std::string& name) const {
  QVFormCustomCommands2* tab = Tab();
  if (tab == nullptr) return false;
  auto it = tab->state->commands.find(name);
  // An unknown name, a null entry or a command that is neither aggregate nor stop cannot lead back
  // here, and this test also protects the dereference below.
  if (it == tab->state->commands.end() || !IsLoopKind(it->second.get())) return false;
  // Follows the candidate's own commands in search of this one. If this is A and the aggregate B
  // runs A, the answer for B is true, because adding B would make A run B and B run A.
  return commandloops::Reaches(tab->state->commands, *it->second, command->Name());
}

void CommandFormAggregateHTML::ReadParticipating(const HtmlDoc& doc) {
  std::vector<std::string> texts, names;
  // If the page cannot be read, the state keeps its last names and texts; both are replaced
  // together or not at all.
  if (doc.GetChildTextsAndAttribute(kParticipating, texts, kNameAttribute, names, "")) {
    state->participatingTexts = texts;
    state->participatingNames = names;
  }
}

void CommandFormAggregateHTML::FillParticipating(const HtmlDoc& doc, const std::vector<bool>& selected) {
  doc.FillTextListSelectedWithAttribute(kParticipating, state->participatingTexts, kNameAttribute,
                                        state->participatingNames, selected, "sellistitem", "listsel", "li");
}

void CommandFormAggregateHTML::AddSelected() {
  ComPtr<HtmlElementCollection> all;
  if (!state->pageFilled || !GetAllElements(all)) return;
  const HtmlDoc doc(all);
  // The page's list is read first so that the flags fetched below refer to the same items as the
  // vectors.
  ReadParticipating(doc);
  const std::vector<bool> available = SelectedFlags(doc, kAvailableList);
  const std::vector<bool> participating = SelectedFlags(doc, kParticipating);
  size_t at = state->participatingNames.size();
  for (size_t i = 0; i < participating.size(); ++i)
    if (participating[i]) {
      // New items go right after the first selected participant, or to the end if none is
      // selected. With A, B, C listed and B selected, the position is 2 and a new X lands between
      // B and C. The minimum keeps the position inside the list if there are more flags than
      // names.
      at = std::min(i + 1, state->participatingNames.size());
      break;
    }
  for (size_t i = 0; i < available.size() && i < state->availableNames.size(); ++i) {
    if (!available[i]) continue;
    const std::string& text = state->availableTexts[i];
    if (text == command->Name() || RunsThisAggregate(text)) continue;
    state->participatingNames.insert(state->participatingNames.begin() + static_cast<long>(at), state->availableNames[i]);
    state->participatingTexts.insert(state->participatingTexts.begin() + static_cast<long>(at), text);
  }
  FillParticipating(doc, {});
}

void CommandFormAggregateHTML::RemoveSelected() {
  ComPtr<HtmlElementCollection> all;
  if (!state->pageFilled || !GetAllElements(all)) return;
  const HtmlDoc doc(all);
  ReadParticipating(doc);
  std::vector<bool> flags = SelectedFlags(doc, kParticipating);
  std::vector<std::string> names, kept;
  for (size_t i = 0; i < state->participatingNames.size(); ++i)
    if (i >= flags.size() || !flags[i]) {
      names.push_back(state->participatingNames[i]);
      kept.push_back(state->participatingTexts[i]);
    }
  state->participatingNames = std::move(names);
  state->participatingTexts = std::move(kept);
  FillParticipating(doc, {});
}

// One place up (-1) or down (+1) for each selected item, stopping at the list's ends.
void CommandFormAggregateHTML::Move(int distance) {
  ComPtr<HtmlElementCollection> all;
  if (!state->pageFilled || !GetAllElements(all)) return;
  const HtmlDoc doc(all);
  ReadParticipating(doc);
  std::vector<bool> flags = SelectedFlags(doc, kParticipating);
  // Brings the flags to the length of the list, so the indexes below are valid for both.
  flags.resize(state->participatingNames.size(), false);
  const long n = static_cast<long>(flags.size());
  for (long k = 0; k < n; ++k) {
    // Moving up walks from the top and moving down from the bottom, so each selected item vacates
    // its place before the next one needs it. With A, B, C, D and B, C selected, one step up gives
    // B, A, C, D and then B, C, A, D.
    const long i = distance < 0 ? k : n - 1 - k;
    const long j = i + distance;
    // A selected neighbour blocks the move. If A and B are selected at the top, A cannot go up and
    // B stays behind it, so the block keeps its order instead of swapping within itself.
    if (!flags[i] || j < 0 || j >= n || flags[j]) continue;
    std::swap(state->participatingNames[i], state->participatingNames[j]);
    std::swap(state->participatingTexts[i], state->participatingTexts[j]);
    // The selection moves with the item, so repeated clicks carry the same item further.
    flags[j] = true;
    flags[i] = false;
  }
  FillParticipating(doc, flags);
}

void CommandFormAggregateHTML::Close() {
  // If the page does not come into step within the time allowed, the form stays open, as its
  // contents could not be checked.
  if (!control.Sync(QVFormWindowsHtml::kSyncMs)) return;
  ComPtr<HtmlElementCollection> all;
  if (state->pageFilled && GetAllElements(all)) {
    ReadParticipating(HtmlDoc(all));
    // The check is repeated for the whole list, because other commands may have been edited since
    // these were added. One entry that leads back here keeps the form open.
    for (const std::string& name : state->participatingNames)
      if (RunsThisAggregate(name)) return;
  }
  if (CheckName()) CommandForm::Close();
}

void CommandFormAggregateHTML::SaveSections(const HtmlDoc& doc) {
  ReadParticipating(doc);
  // Both reads start from the stored state, so what they do not find on the page keeps its earlier
  // value. The state is updated before the command is written.
  const hs::Values read = ReadTradingPart(doc, state->values);
  const AggregateFormState::Own own = ReadOwn(doc, state->own);
  state->values = read;
  state->own = own;
  CommandAggregate& c = *state->aggregate;
  // The command stores names, not the displayed descriptions; FillPage looks the descriptions up
  // again from them.
  c.commands_.Set(state->participatingNames, true);
  c.SetThrough(ParseDouble(own.through));
  c.SetPriceBase(own.reference);
  hs::WriteTrading(read, c);
  c.overridePrice_.Set(own.overrideThrough, true);
  c.overrideTif_.Set(own.overrideTif, true);
  c.overrideSize_.Set(own.overrideSize, true);
}

}  // namespace nbui::commands
