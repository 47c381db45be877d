/*
 * Runs the life of a command form whose surface is an HTML page. The page loads hidden; once it is
 * ready it is filled, shown and its buttons are bound, and only then do the name check and the
 * save read from it. The derived form fills and saves its own sections, while the name, and the
 * renaming it can cause across the tab's working list, are handled here.
 */
#include "ui/commands/CommandFormHTML.h"

#include <utility>

#include "commands/Command.h"
#include "runtime/TextHelpers.h"
#include "ui/commands/CustomCommandsPage.h"
#include "ui/controls/QVResources.h"
#include "ui/html/HtmlResources.h"
#include "ui/html/QVFormWindowsHtml.h"

using nbui::controls::FormLayout;
using nbui::controls::QVResources;
using nbcommands::Command;

using nbui::html::ComPtr;
using nbui::html::GetResourceUrlPrefix;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElementCollection;
using nbui::html::NBHTMLControl;
using nbui::html::QVFormWindowsHtml;
using nbui::html::RegisterHtmlPageTemplates;
using nbui::settings::QVTabFormWithTabs2;
namespace HTMLEventSinks = nbui::html::HTMLEventSinks;

namespace nbui::commands {

using nbrt::ToUpperUtf8;

namespace {

std::shared_ptr<FormLayout> HtmlFormLayout() {
  // The page templates are registered before the layout is looked up. This runs while the base
  // class's arguments are being made, ahead of the rest of the constructor.
  RegisterHtmlPageTemplates();
  return QVResources::Get().GetFormLayout(CommandFormHTML::kLayout);
}

}  // namespace

CommandFormHTML::CommandFormHTML(std::shared_ptr<Command> command, QVTabFormWithTabs2* owner,
                                 std::unique_ptr<CommandFormHTMLImpl> impl, std::string pagePath)
    : CommandForm(kTemplate, HtmlFormLayout(), std::move(command), owner),
      control(impl->control),
      impl(std::move(impl)),
      pagePath(std::move(pagePath)) {
  // The parameter of the same name has been moved from and is empty by now, hence this->. The
  // control reference, bound before the move, stays good because the object it refers to did not
  // move.
  this->impl->config = config;
  SetControlObject(NBHTMLControl::kControlId, &control);
}

CommandFormHTML::~CommandFormHTML() {
  HTMLEventSinks::Release(sinks);
  control.Impl()->Teardown();  // the document's handlers go before the page
}

QVFormCustomCommands2* CommandFormHTML::Tab() const { return dynamic_cast<QVFormCustomCommands2*>(owner); }

BOOL CommandFormHTML::OnInitDialog() {
  CommandForm::OnInitDialog();
  control.ShowWindow(SW_HIDE);
  control.LoadURL(GetResourceUrlPrefix() + pagePath);
  control.CallWhenReady([this] { OnPageReady(); });
  return TRUE;
}

void CommandFormHTML::OnPageReady() {
  control.ShowWindow(SW_SHOW);
  control.SetFocus();
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  doc.SetValue<std::string>("name-value", command->GetDescription());
  FillSections(doc);
  // Until this is set, CheckName passes and SaveToCommand writes nothing, so a form closed before
  // its page was filled cannot overwrite the command with blanks.
  impl->pageFilled = true;
  HTMLEventSinks::OnClick(sinks, doc.GetElement("donebutton").shared(), this, &CommandFormHTML::OnDone);
  HTMLEventSinks::OnClick(sinks, doc.GetElement("savemapbutton").shared(), this, &CommandFormHTML::OnMapKeyNow);
  doc.SetVisibility("name-error-span", "hidden");
}

bool CommandFormHTML::OKToCloseOut() {
  if (!control.Sync(QVFormWindowsHtml::kSyncMs)) return false;
  return CommandForm::OKToCloseOut();
}

void CommandFormHTML::Close() {
  if (!control.Sync(QVFormWindowsHtml::kSyncMs)) return;
  if (CheckName()) CommandForm::Close();
}

void CommandFormHTML::ShowNameError(const HtmlDoc& doc, const char* message) {
  doc.SetVisibility("name-error-span", "visible");
  doc.SetInnerHtml("name-error-span", message);
}

bool CommandFormHTML::NameTakenByOther(const std::string& name) const {
  QVFormCustomCommands2* tab = Tab();
  if (tab == nullptr) return false;
  auto it = tab->state->commands.find(name);
  // Compares the command object and not just the name, so a command's own entry in the list does
  // not count as taken.
  return it != tab->state->commands.end() && it->second != command;
}

bool CommandFormHTML::CheckName() {
  ComPtr<HtmlElementCollection> all;
  if (!impl->pageFilled || !GetAllElements(all)) return true;
  const HtmlDoc doc(all);
  doc.SetVisibility("name-error-span", "hidden");
  std::string text;
  doc.GetValue<std::string>("name-value", text);
  const std::string name = ToUpperUtf8(text);
  if (name.empty()) {
    ShowNameError(doc, kEmptyName);
    return false;
  }
  if (NameTakenByOther(name)) {
    ShowNameError(doc, kNameUsed);
    return false;
  }
  return true;
}

// Expects a name that is not empty and that no other command holds, as SaveToCommand makes sure;
// otherwise the assignment into the list would replace that other command.
void CommandFormHTML::Rename(const std::string& name) {
  QVFormCustomCommands2* tab = Tab();
  const std::string old = command->Name();
  if (tab != nullptr) tab->ListPage().RenameReferences(old, name);
  command->SetDescription(name);
  command->SetName(name);
  if (tab == nullptr) return;
  auto& commands = tab->state->commands;
  // Finds the entry by its command, whatever name it is filed under. The loop must stop after the
  // erase, which makes the iterator invalid.
  for (auto it = commands.begin(); it != commands.end(); ++it)
    if (it->second == command) {
      commands.erase(it);
      break;
    }
  commands[name] = command;
  // Mend: the windows hear of it as of a rename on the list page. Unrecorded, a hot button
  // or window naming the old command would not follow a rename made on the form and would
  // run a placeholder of the old name.
  auto& renamed = tab->state->notice.renamed;
  renamed[old] = name;
  // Earlier renames that led to the old name are carried forward. After A to B and then B to C,
  // the map holds A to C and B to C, so a window still naming A finds the command.
  for (auto& [from, to] : renamed)
    if (to == old) to = name;
  // The form stays the one this name opens.
  auto& forms = tab->ListPage().forms;
  if (auto open = forms.find(old); open != forms.end() && open->second.get() == this) {
    // The copy keeps this form alive while its entry is erased, as the map may hold the last owner
    // of it.
    auto self = open->second;
    forms.erase(open);
    forms[name] = std::move(self);
  }
  tab->ListPage().RefreshList();
}

void CommandFormHTML::SaveToCommand() {
  ComPtr<HtmlElementCollection> all;
  if (!impl->pageFilled || !GetAllElements(all)) return;
  const HtmlDoc doc(all);
  std::string text;
  doc.GetValue<std::string>("name-value", text);
  const std::string name = ToUpperUtf8(text);
  // An empty name stops the whole save, whereas a taken name only blocks the rename: the command
  // keeps its old name and its sections are still written.
  if (name.empty()) return;
  doc.SetVisibility("name-error-span", "hidden");
  if (name != command->Name()) {
    if (NameTakenByOther(name))
      ShowNameError(doc, kNameUsed);
    else
      Rename(name);
  }
  SaveSections(doc);
}

}  // namespace nbui::commands
