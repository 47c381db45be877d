#include "ui/commands/CommandFormStopHTML.h"

#include <utility>

#include "commands/CommandAggregate.h"
#include "commands/CommandStop.h"
#include "commands/CommandWrapper.h"
#include "commands/QVConfigCommands.h"
#include "config/QVConfigTest.h"
#include "runtime/TextHelpers.h"
#include "runtime/TimeInForce.h"
#include "ui/commands/CommandCategories.h"
#include "ui/commands/CommandLoops.h"
#include "ui/commands/CustomCommandsPage.h"

using nbui::html::ComPtr;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElementCollection;
using nbui::settings::QVTabFormWithTabs2;
using nbcommands::Command;
using nbcommands::CommandStop;
using nbcommands::QVConfigCommands;
namespace HTMLEventSinks = nbui::html::HTMLEventSinks;
namespace HtmlDispId = nbui::html::HtmlDispId;

namespace nbui::commands {

using nbrt::FormatDuration;
using nbrt::ParseDuration;
using nbrt::kTifSettingDay;
using nbrt::kTifSettingMarketDay;

namespace {

constexpr const char* kCategories = "command-categories";
constexpr const char* kAvailable = "available-orders";

CommandFormStopHTMLImpl::Values ReadStop(const HtmlDoc& doc, CommandFormStopHTMLImpl::Values v) {
  doc.GetChecked("stop-radio", v.isStop);
  doc.GetValue<double>("erroneous-filter-amount", v.filter);
  // An emptied input reads as no text: immediate or cancel.
  std::string tif;
  doc.GetValue<std::string>("tif-input", tif);
  if (doc.GetElement("tif-input")) v.tif = ParseDuration(tif);
  return v;
}

}  // namespace

CommandFormStopHTMLImpl::CommandFormStopHTMLImpl(std::shared_ptr<CommandStop> command)
    : CommandFormHTMLImpl(command), stop(std::move(command)) {}

CommandFormStopHTML::CommandFormStopHTML(std::shared_ptr<CommandStop> command, QVTabFormWithTabs2* owner)
    : CommandFormHTML(command, owner, std::make_unique<CommandFormStopHTMLImpl>(command), kPage) {
  state = static_cast<CommandFormStopHTMLImpl*>(impl.get());
}

CommandFormStopHTML::~CommandFormStopHTML() { HTMLEventSinks::Release(stopSinks); }

void CommandFormStopHTML::LoadFromCommand() {
  CommandForm::LoadFromCommand();
  const CommandStop& c = *state->stop;
  state->values.isStop = c.StopType() == "R";
  state->subCommand = c.SubCommand();
  state->subCommandText.clear();
  if (QVConfigCommands* section = commandcategories::SectionOf(config))
    if (auto sub = section->FindCommand(state->subCommand)) state->subCommandText = sub->GetDescription();
  state->values.filter = c.FilterAmount();
  state->values.tif = c.TimeInForce();
}

void CommandFormStopHTMLImpl::FillPage(const HtmlDoc& doc) {
  doc.SetChecked("stop-radio", values.isStop);
  doc.SetChecked("trailling-stop-radio", !values.isStop);
  doc.SetValue<std::string>("selected-command", subCommandText);
  commandcategories::FillSelect(doc, kCategories, {5, 6, 7, commandcategories::kUserCommands, 11}, 5, config);
  doc.SetValue<double>("erroneous-filter-amount", values.filter);
  control.InvokeScript("RoundTo2Decimal", {});
  doc.SetValue<std::string>("tif-input", FormatDuration(values.tif));
  const char* shown = values.tif == kTifSettingMarketDay ? "tif-mday"
                      : values.tif == kTifSettingDay     ? "tif-day"
                      : values.tif == 0                  ? "tif-ioc"
                                                         : "tif-other";
  for (const char* id : {"tif-day", "tif-ioc", "tif-mday", "tif-other"}) doc.SetDisplay(id, id == shown ? "block" : "none");
}

void CommandFormStopHTML::FillSections(const HtmlDoc& doc) {
  state->FillPage(doc);
}

void CommandFormStopHTML::OnPageReady() {
  HTMLEventSinks::Release(sinks);
  HTMLEventSinks::Release(stopSinks);
  CommandFormHTML::OnPageReady();
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  if (auto list = doc.GetElement(kAvailable).shared())
    HTMLEventSinks::SinkFor(stopSinks, list)->AddHandler(HtmlDispId::kDblClick, this, &CommandFormStopHTML::OnChoose);
  HTMLEventSinks::OnClick(stopSinks, doc.GetElement("select-button").shared(), this, &CommandFormStopHTML::OnChoose);
  HTMLEventSinks::OnChange(stopSinks, doc.GetElement(kCategories).shared(), this, &CommandFormStopHTML::OnCategory);
}

LRESULT CommandFormStopHTML::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = CommandFormHTML::WindowProc(message, wParam, lParam);
  // Shown again: the command may have changed meanwhile (a rename of its sub-command).
  if (message == WM_SHOWWINDOW && wParam && state->pageFilled) {
    LoadFromCommand();
    OnPageReady();
  }
  return result;
}

void CommandFormStopHTML::FillList() {
  ComPtr<HtmlElementCollection> all;
  if (!state->pageFilled || !GetAllElements(all)) return;
  const HtmlDoc doc(all);
  int category = 5;
  doc.GetSelectedValue<int>(kCategories, category);
  const std::string own = command->Name();
  QVFormCustomCommands2* tab = Tab();
  auto listed = commandcategories::List(config, category, tab ? tab->state->commands : commandloops::Registry{},
                                        [&](const std::string& name, const Command&) { return name == own; });
  state->listedKeys = std::move(listed.names);
  state->listedTexts = std::move(listed.texts);
  doc.FillTextList(kAvailable, state->listedTexts, "sellistitem", "li");
}

void CommandFormStopHTML::ChooseSubCommand() {
  ComPtr<HtmlElementCollection> all;
  if (!state->pageFilled || !GetAllElements(all)) return;
  const HtmlDoc doc(all);
  std::vector<std::string> texts;
  std::vector<bool> flags;
  doc.GetChildTextsAndFlags(kAvailable, texts, "selected", flags);
  size_t at = 0;
  while (at < flags.size() && !flags[at]) ++at;
  if (at >= flags.size() || at >= state->listedKeys.size()) return;
  const std::string& key = state->listedKeys[at];
  if (QVFormCustomCommands2* tab = Tab()) {
    auto it = tab->state->commands.find(key);
    if (it != tab->state->commands.end() && it->second &&
        commandloops::Reaches(tab->state->commands, *it->second, command->Name()))
      return;
  }
  doc.SetValue<std::string>("selected-command", state->listedTexts[at]);
  state->subCommand = key;
  state->stop->SetSubCommand(key);
}

void CommandFormStopHTML::SaveSections(const HtmlDoc& doc) {
  const CommandFormStopHTMLImpl::Values read = ReadStop(doc, state->values);
  state->values = read;
  CommandStop& c = *state->stop;
  c.SetTimeInForce(read.tif);
  c.SetSubCommand(state->subCommand);
  c.SetFilterAmount(read.filter);
  c.SetStopType(read.isStop ? "R" : "T");
}

}  // namespace nbui::commands
