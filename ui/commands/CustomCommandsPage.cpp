#include "ui/commands/CustomCommandsPage.h"

#include <algorithm>
#include <utility>

#include "commands/Command.h"
#include "commands/CommandAggregate.h"
#include "commands/CommandCustom.h"
#include "commands/CommandManager.h"
#include "commands/CommandOEW.h"
#include "commands/CommandRoute.h"
#include "commands/CommandSmart07.h"
#include "commands/CommandStop.h"
#include "commands/CommandWrapper.h"
#include "commands/QVConfigCommands.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "net/InternalMessages.h"
#include "platform/gui/Dialog.h"
#include "runtime/TextHelpers.h"
#include "ui/commands/CommandCategories.h"
#include "ui/commands/CommandForm.h"
#include "ui/commands/CommandFormFactory.h"
#include "ui/controls/QVResources.h"
#include "ui/frame/base/SettingsPageTemplate.h"
#include "ui/html/HtmlDoc.h"
#include "ui/html/HtmlResources.h"
#include "ui/html/HtmlText.h"
#include "ui/settings/QVOptionsDlg.h"

namespace NBPtr = nbrt::NBPtr;

using nbui::frame::SettingsPageTemplate;

using nbconfig::QVConfig;
namespace QVConfigMessages = nbconfig::QVConfigMessages;
using plat::BS_OWNERDRAW;
using plat::DialogTemplate;
using nbnet::EditMessage;
using nbnet::MakeMessage;
using nbui::controls::QVResources;
using nbui::controls::QVTabButton;
using nbcommands::Command;
using nbcommands::CommandAggregate;
using nbcommands::CommandCustom;
using nbcommands::CommandManager;
using nbcommands::CommandOEW;
using nbcommands::CommandRoute;
using nbcommands::CommandSmart07;
using nbcommands::CommandStop;
using nbcommands::CommandTrading;
using nbcommands::CommandWrapper;
using nbcommands::QVConfigCommands;

using nbui::html::ComPtr;
using nbui::html::GetResourceUrlPrefix;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElement;
using nbui::html::HtmlElementCollection;
using nbui::html::HtmlEvent;
using nbui::html::QVFormWindowsHtml;
using nbui::settings::QVFormCustomCommands2Impl;
using nbui::settings::QVOptionsDlg;
using nbui::settings::QVTabFormWithTabs2;
namespace HTMLEventSinks = nbui::html::HTMLEventSinks;
namespace HtmlDispId = nbui::html::HtmlDispId;

namespace nbui::commands {

using nbrt::ToUpperUtf8;

namespace {

constexpr const char* kList = "all-commands";
constexpr const char* kRenameEdit = "rename-edit";
constexpr const char* kNewNameEdit = "new-command-name-edit";
constexpr const char* kTypeSelect = "command-type";
const std::vector<const char*> kSelectionButtons = {"edit-button", "delete-button", "clone-button",
                                                    "create-opposite-button", "map-key-now-button", "rename-button"};

UINT RegisterTemplate() {
  static const bool registered = [] {
    DialogTemplate t = SettingsPageTemplate(383, 126, 10);
    t.items.push_back({"BUTTON", "All", static_cast<int>(QVFormCustomCommands2::kAllId), BS_OWNERDRAW, 0, 0, 40, 12});
    plat::RegisterDialogTemplate(QVFormCustomCommands2::kTemplate, t);
    return true;
  }();
  (void)registered;
  return QVFormCustomCommands2::kTemplate;
}

// The kinds whose opposite flips the side.
bool HasOpposite(const Command& command) {
  return dynamic_cast<const CommandRoute*>(&command) || dynamic_cast<const CommandOEW*>(&command) ||
         dynamic_cast<const CommandCustom*>(&command) || dynamic_cast<const CommandSmart07*>(&command);
}

std::string LettersAndDigits(const std::string& text) {
  std::string kept;
  for (char c : text)
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) kept += c;
  return kept;
}

}  // namespace

// ---- list page ---------------------------------------------------------------------------

QVFormCustomCommandsMasterHTML::QVFormCustomCommandsMasterHTML(QVFormCustomCommands2* tab,
                                                               std::shared_ptr<QVFormCustomCommands2Impl> state)
    : QVFormWindowsHtml(nullptr, tab, GetResourceUrlPrefix() + kPage, {0, 2, 752, 232}, kTemplateFill, kLayout),
      tab(tab),
      state(std::move(state)) {}

QVFormCustomCommandsMasterHTML::~QVFormCustomCommandsMasterHTML() { HTMLEventSinks::Release(sinks); }

void QVFormCustomCommandsMasterHTML::OnReady() {
  control.ShowWindow(SW_SHOW);
  loaded = true;
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  using Handler = void (QVFormCustomCommandsMasterHTML::*)(HtmlElement*, HtmlEvent*);
  const std::pair<const char*, Handler> clicks[] = {
      {kList, &QVFormCustomCommandsMasterHTML::OnListClick},
      {"edit-button", &QVFormCustomCommandsMasterHTML::OnEdit},
      {"delete-button", &QVFormCustomCommandsMasterHTML::OnDelete},
      {"clone-button", &QVFormCustomCommandsMasterHTML::OnClone},
      {"create-opposite-button", &QVFormCustomCommandsMasterHTML::OnCreateOpposite},
      {"map-key-now-button", &QVFormCustomCommandsMasterHTML::OnMapKeyNow},
      {"rename-button", &QVFormCustomCommandsMasterHTML::OnRename},
      {"new-button", &QVFormCustomCommandsMasterHTML::OnNew},
  };
  for (const auto& [id, handler] : clicks) HTMLEventSinks::OnClick(sinks, doc.GetElement(id).shared(), this, handler);
  if (auto list = doc.GetElement(kList).shared())
    HTMLEventSinks::SinkFor(sinks, list)->AddHandler(HtmlDispId::kDblClick, this, &QVFormCustomCommandsMasterHTML::OnEdit);
  if (auto rename = doc.GetElement(kRenameEdit).shared()) {
    HTMLEventSinks::SinkFor(sinks, rename)
        ->AddHandler(HtmlDispId::kKeyUp, this, &QVFormCustomCommandsMasterHTML::OnNameFilter);
    HTMLEventSinks::OnChange(sinks, rename, this, &QVFormCustomCommandsMasterHTML::OnNameFilter);
  }
  HTMLEventSinks::OnChange(sinks, doc.GetElement(kTypeSelect).shared(), this,
                           &QVFormCustomCommandsMasterHTML::OnTypeChange);
  pageReady = true;
  RefreshList();
  SetButtonsDisabled(kSelectionButtons, true);
  std::vector<std::string> types;
  if (config && config->Rights().UserRightsAggCommands.value) types.push_back("Aggregate");
  types.push_back("Custom");
  types.push_back("Route");
  if (config && config->Rights().UserRightsSmartOrders.value) types.push_back("Super Smart");
  types.push_back("OEW");
  Suppress suppress(*this);
  doc.FillSelect(kTypeSelect, types, types);
}

void QVFormCustomCommandsMasterHTML::SetButtonsDisabled(const std::vector<const char*>& ids, bool disabled) {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  for (const char* id : ids) doc.SetDisabled(id, disabled);
}

std::string QVFormCustomCommandsMasterHTML::Text(const char* id) const {
  ComPtr<HtmlElementCollection> all;
  std::string text;
  if (GetAllElements(all)) HtmlDoc(all).GetValue<std::string>(id, text);
  return text;
}

void QVFormCustomCommandsMasterHTML::SetText(const char* id, const std::string& text) {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  Suppress suppress(*this);
  HtmlDoc(all).SetValue<std::string>(id, text);
}

void QVFormCustomCommandsMasterHTML::RefreshList() {
  ComPtr<HtmlElementCollection> all;
  if (!pageReady || !GetAllElements(all)) return;
  const HtmlDoc doc(all);
  std::vector<std::string> texts;
  std::vector<bool> flags;
  doc.GetChildTextsAndFlags(kList, texts, "selected", flags);
  const auto at = std::find(flags.begin(), flags.end(), true);
  const size_t position = at == flags.end() ? std::string::npos : static_cast<size_t>(at - flags.begin());
  texts.clear();
  for (const auto& [name, command] : state->commands) {
    if (!command) continue;
    CommandWrapper wrapper(name, name, kListCategory, 0, command);
    texts.push_back(command->GetDescription());
  }
  std::vector<bool> selected(texts.size(), false);
  if (position < selected.size()) selected[position] = true;
  Suppress suppress(*this);
  doc.FillTextListSelected(kList, texts, selected, "sellistitem", "listsel", "li");
}

std::string QVFormCustomCommandsMasterHTML::SelectedName() const {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return {};
  std::vector<std::string> texts;
  std::vector<bool> flags;
  HtmlDoc(all).GetChildTextsAndFlags(kList, texts, "selected", flags);
  for (size_t i = 0; i < texts.size() && i < flags.size(); ++i)
    if (flags[i]) return texts[i];
  return {};
}

void QVFormCustomCommandsMasterHTML::OnListClick(HtmlElement* element, HtmlEvent* event) {
  if (!pageReady) return;
  // The clicked item becomes the only selected one, as the page's own list script does.
  HtmlElement* item = event && event->srcElement ? event->srcElement.get() : element;
  while (item && item->Tag() != "li") item = item->Parent();
  ComPtr<HtmlElementCollection> all;
  if (item && GetAllElements(all)) {
    const HtmlDoc doc(all);
    std::vector<std::string> texts;
    std::vector<bool> flags;
    doc.GetChildTextsAndFlags(kList, texts, "selected", flags);
    const auto siblings = item->Parent() ? item->Parent()->Children() : std::vector<HtmlElement::Ptr>{};
    std::vector<bool> selected(texts.size(), false);
    for (size_t i = 0; i < siblings.size() && i < selected.size(); ++i) selected[i] = siblings[i].get() == item;
    Suppress suppress(*this);
    doc.FillTextListSelected(kList, texts, selected, "sellistitem", "listsel", "li");
  }
  OnSelectionChanged();
}

void QVFormCustomCommandsMasterHTML::OnSelectionChanged() {
  if (!pageReady) return;
  const std::string name = SelectedName();
  SetText(kRenameEdit, name);
  if (name.empty()) return;
  SetButtonsDisabled({"edit-button", "delete-button", "clone-button", "map-key-now-button"}, false);
  SetButtonsDisabled({"rename-button"}, true);
  auto it = state->commands.find(name);
  const Command* command = it != state->commands.end() ? it->second.get() : nullptr;
  SetButtonsDisabled({"create-opposite-button"}, !(command && HasOpposite(*command)));
  if (dynamic_cast<const CommandStop*>(command)) SetButtonsDisabled({"clone-button"}, true);
}

std::string QVFormCustomCommandsMasterHTML::UniqueName(const std::string& text) const {
  const std::string upper = ToUpperUtf8(text);
  std::string candidate = upper;
  if (state->commands.count(candidate)) candidate = upper + "1";
  for (int n = 2; candidate.empty() || state->commands.count(candidate); ++n) candidate = upper + std::to_string(n);
  return candidate;
}

void QVFormCustomCommandsMasterHTML::DoEdit(const std::string& name) {
  auto entry = state->commands.find(name);
  if (entry == state->commands.end()) return;
  auto open = forms.find(name);
  if (open != forms.end() && open->second) {
    for (size_t i = 0; i < tab->pages.size(); ++i)
      if (tab->pages[i] == open->second) {
        tab->SelectTab(static_cast<int>(i));
        return;
      }
  } else {
    if (!entry->second) return;
    std::shared_ptr<Command> clone = entry->second->Clone();
    entry->second = clone;
    std::shared_ptr<CommandForm> form = CommandFormFactory::Instance()->CreateForm(tab, name, clone);
    if (!form) return;
    open = forms.insert_or_assign(name, std::move(form)).first;
  }
  auto button = std::make_shared<QVTabButton>(
      name, [t = tab](QVTabButton& b) { t->SelectTabById(b.GetDlgCtrlID()); }, true);
  tab->AddPage(button, open->second, true);
}

void QVFormCustomCommandsMasterHTML::OnEdit(HtmlElement*, HtmlEvent*) {
  if (pageReady) DoEdit(SelectedName());
}

void QVFormCustomCommandsMasterHTML::RemoveReferences(const std::string& name) {
  tab->keyEdits.push_back({name, ""});
  for (bool again = true; again;) {
    again = false;
    for (auto it = state->commands.begin(); it != state->commands.end(); ++it) {
      const std::string own = it->first;
      if (auto stop = std::dynamic_pointer_cast<CommandStop>(it->second); stop && stop->SubCommand() == name) {
        state->commands.erase(it);
        RemoveReferences(own);
        again = true;
        break;
      }
      if (auto aggregate = std::dynamic_pointer_cast<CommandAggregate>(it->second)) {
        auto& names = aggregate->Commands();
        names.erase(std::remove(names.begin(), names.end(), name), names.end());
        if (names.empty()) {
          state->commands.erase(it);
          RemoveReferences(own);
          again = true;
          break;
        }
      }
    }
  }
  RefreshList();
}

void QVFormCustomCommandsMasterHTML::OnDelete(HtmlElement*, HtmlEvent*) {
  if (!pageReady) return;
  const std::string name = SelectedName();
  auto it = state->commands.find(name);
  if (it == state->commands.end() || !it->second) return;
  state->commands.erase(it);
  state->notice.first.insert(name);
  RemoveReferences(name);
  RefreshList();
  if (state->commands.empty())
    SetButtonsDisabled({"edit-button", "delete-button", "clone-button", "create-opposite-button", "rename-button"},
                       true);
  OnSelectionChanged();
}

void QVFormCustomCommandsMasterHTML::OnClone(HtmlElement*, HtmlEvent*) {
  if (!pageReady) return;
  const std::string selected = SelectedName();
  auto it = state->commands.find(selected);
  if (it == state->commands.end() || !it->second || dynamic_cast<const CommandStop*>(it->second.get())) return;
  std::string text = Text(kRenameEdit);
  if (text == selected) text += "_CLONE";
  const std::string name = UniqueName(text);
  state->commands[name] = it->second->Clone();
  state->notice.second.insert(name);
  RefreshList();
  DoEdit(name);
}

void QVFormCustomCommandsMasterHTML::OnCreateOpposite(HtmlElement*, HtmlEvent*) {
  if (!pageReady) return;
  const std::string selected = SelectedName();
  auto it = state->commands.find(selected);
  if (it == state->commands.end() || !it->second || !HasOpposite(*it->second)) return;
  std::string text = Text(kRenameEdit);
  if (text == selected) text += "_OPPOSITE";
  const std::string name = UniqueName(text);
  std::shared_ptr<Command> clone = it->second->Clone();
  clone->SetDescription(name);
  clone->SetName(name);
  state->commands[name] = clone;
  state->notice.second.insert(name);
  if (auto route = std::dynamic_pointer_cast<CommandRoute>(clone))
    route->SetBuy(route->SideLetter() == 'B' ? 'S' : 'B');
  else if (auto custom = std::dynamic_pointer_cast<CommandCustom>(clone))
    custom->SetBuy(custom->SideLetter() == 'B' ? 'S' : 'B');
  else if (auto oew = std::dynamic_pointer_cast<CommandOEW>(clone))
    oew->SetBuy(oew->IsBuy() ? 'S' : 'B');
  RefreshList();
  DoEdit(name);
}

void QVFormCustomCommandsMasterHTML::OnMapKeyNow(HtmlElement*, HtmlEvent*) {
  if (!pageReady) return;
  auto it = state->commands.find(SelectedName());
  if (it == state->commands.end() || !it->second) return;
  if (QVOptionsDlg* dialog = tab->Dialog()) {
    dialog->commandsWaitingForKey = {it->second};
    dialog->OpenTabById(QVOptionsDlg::kKeyboard);
  }
}

void QVFormCustomCommandsMasterHTML::OnNameFilter(HtmlElement*, HtmlEvent*) {
  if (!pageReady || suppressCount > 0) return;
  const std::string text = LettersAndDigits(Text(kRenameEdit));
  SetText(kRenameEdit, text);
  const bool usable = !state->commands.empty() && !text.empty() && !state->commands.count(text);
  SetButtonsDisabled({"rename-button"}, !usable);
}

void QVFormCustomCommandsMasterHTML::RenameReferences(const std::string& oldName, const std::string& newName) {
  tab->keyEdits.push_back({oldName, newName});
  for (auto& [name, command] : state->commands) {
    if (auto stop = std::dynamic_pointer_cast<CommandStop>(command); stop && stop->SubCommand() == oldName)
      stop->SetSubCommand(newName);
    if (auto aggregate = std::dynamic_pointer_cast<CommandAggregate>(command))
      std::replace(aggregate->Commands().begin(), aggregate->Commands().end(), oldName, newName);
  }
  RefreshList();
}

void QVFormCustomCommandsMasterHTML::OnRename(HtmlElement*, HtmlEvent*) {
  if (!pageReady) return;
  const std::string oldName = SelectedName();
  const std::string newName = UniqueName(Text(kRenameEdit));
  auto it = state->commands.find(oldName);
  if (it == state->commands.end() || !it->second) return;
  std::shared_ptr<Command> clone = it->second->Clone();
  state->commands.erase(it);
  state->commands[newName] = clone;
  auto& renamed = state->notice.renamed;
  renamed[oldName] = newName;
  for (auto& [from, to] : renamed)
    if (to == oldName) to = newName;
  state->notice.first.erase(newName);
  RefreshList();
  RenameReferences(oldName, newName);
}

void QVFormCustomCommandsMasterHTML::OnTypeChange(HtmlElement*, HtmlEvent*) {
  if (!pageReady || suppressCount > 0) return;
  ComPtr<HtmlElementCollection> all;
  std::string type;
  if (GetAllElements(all)) HtmlDoc(all).GetSelectedValue<std::string>(kTypeSelect, type);
  SetText(kNewNameEdit, UniqueName(type));
  control.InvokeScript("SelectNewName", {});
}

void QVFormCustomCommandsMasterHTML::OnNew(HtmlElement*, HtmlEvent*) {
  if (!pageReady) return;
  ComPtr<HtmlElementCollection> all;
  std::string type;
  if (GetAllElements(all)) HtmlDoc(all).GetSelectedValue<std::string>(kTypeSelect, type);
  const std::string text = Text(kNewNameEdit);
  const std::string name = UniqueName(text.empty() ? type : text);
  std::shared_ptr<Command> command = CommandManager::CreateCommandOfType(type);
  if (!command) return;
  if (type == "Aggregate" || type == "Custom" || type == "Stop" || type == "Route" || type == "OEW")
    if (auto trading = std::dynamic_pointer_cast<CommandTrading>(command)) trading->SetPriceBase(0);
  state->commands[name] = command;
  RefreshList();
  DoEdit(name);
}

// ---- the tab -----------------------------------------------------------------------------

QVFormCustomCommands2::QVFormCustomCommands2(QVOptionsDlg* dialog)
    : QVTabFormWithTabs2(RegisterTemplate(), QVResources::Get().GetFormLayout("QVFormCustomCommands2"), kAllId,
                         dialog),
      state(std::make_shared<QVFormCustomCommands2Impl>(this)) {
  SetControlObject(kAllId, state->allButton.get());
  AddPage(state->allButton, std::make_shared<QVFormCustomCommandsMasterHTML>(this, state), false);
}

QVFormCustomCommands2::~QVFormCustomCommands2() = default;

void QVFormCustomCommands2::Register() {
  QVOptionsDlg::RegisterPage(QVOptionsDlg::kCustomOrders, [](QVOptionsDlg* d) { return new QVFormCustomCommands2(d); });
}

QVFormCustomCommandsMasterHTML& QVFormCustomCommands2::ListPage() const {
  return PageOf<QVFormCustomCommandsMasterHTML>(state->allButton.get());
}

QVOptionsDlg* QVFormCustomCommands2::Dialog() const { return dynamic_cast<QVOptionsDlg*>(parent); }

void QVFormCustomCommands2::InitValues(QVConfig*) {
  QVConfigCommands* section = commandcategories::SectionOf(config);
  if (!section) return;
  state->commands = section->UserCommands.value;
  keyEdits.clear();
  state->notice.first.clear();
  state->notice.second.clear();
  state->notice.renamed.clear();
}

void QVFormCustomCommands2::PassValues(QVConfig* config) {
  QVTabFormWithTabs2::PassValues(config);
  QVConfigCommands* section = commandcategories::SectionOf(config);
  if (!section) return;
  section->UserCommands.Set(state->commands, true);
  // The key maps follow the deletes and renames only now: stored at once, a cancelled dialog
  // would keep its commands but lose their keys (or leave keys on names never made).
  if (!keyEdits.empty()) {
    auto keys = section->CommandMap.value;
    auto popup = section->PopupCommandMap.value;
    for (const KeyEdit& edit : keyEdits) {
      for (auto it = keys.begin(); it != keys.end();) {
        if (it->second != edit.from) {
          ++it;
        } else if (edit.to.empty()) {
          it = keys.erase(it);
        } else {
          (it++)->second = edit.to;
        }
      }
      if (!edit.to.empty())
        for (auto& [key, name] : popup)
          if (name == edit.from) name = edit.to;
    }
    section->CommandMap.Set(std::move(keys), true);
    section->PopupCommandMap.Set(std::move(popup), true);
    keyEdits.clear();
  }
  QVConfig* target = config;
  if (target) {
    NBPtr::buffer_ptr message = MakeMessage<QVConfigMessages::CustomCommandsChanged>();
    if (auto* notice = EditMessage<QVConfigMessages::CustomCommandsChanged>(message)) {
      notice->first = state->notice.first;
      notice->second = state->notice.second;
      notice->renamed = state->notice.renamed;
      target->Notify(message);
    }
  }
  // Delivered once: kept, the next save of the same dialog would announce the same deletes
  // and renames again to every window that follows them.
  state->notice.first.clear();
  state->notice.second.clear();
  state->notice.renamed.clear();
}

}  // namespace nbui::commands
