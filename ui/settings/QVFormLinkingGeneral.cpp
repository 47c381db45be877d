#include "ui/settings/QVFormLinkingGeneral.h"

#include "config/QVConfigSections.h"
#include "config/QVConfigMMBoxes.h"
#include "config/SymbolHistory.h"
#include "config/QVConfigLinking.h"
#include "config/QVConfigSettings.h"
#include "ui/settings/EditRuleDlg.h"
#include "ui/frame/groups/ExternalWindowTable.h"
#include "ui/settings/QVWindowCaptureDlg.h"

using nbui::frame::ExternalWindowTable;

using nbconfig::LinkTranslationRules;
using nbconfig::LinkedAppWindow;
using nbconfig::MMBoxesOf;
using nbconfig::QVConfig;
using nbconfig::SettingsOf;
using plat::IDOK;
namespace nbui::settings {

namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> out;
  if (text.empty()) return out;
  size_t start = 0;
  for (;;) {
    size_t cut = text.find(separator, start);
    out.push_back(text.substr(start, cut == std::string::npos ? std::string::npos : cut - start));
    if (cut == std::string::npos) break;
    start = cut + 1;
  }
  return out;
}

}  // namespace

QVFormLinkingGeneral::QVFormLinkingGeneral(QVConfig* config) : config_(config) {}

std::vector<std::string> QVFormLinkingGeneral::StoredEntries() const {
  if (!config_ || !MMBoxesOf(config_)) return {};
  return Split(MMBoxesOf(config_)->SavedGLinks.value, '/');
}

void QVFormLinkingGeneral::Store(const std::vector<std::string>& stored) {
  if (!config_ || !MMBoxesOf(config_)) return;
  std::string text;
  for (size_t i = 0; i < stored.size(); ++i) text += (i ? "/" : "") + stored[i];
  MMBoxesOf(config_)->SavedGLinks.Set(text, true);
}

void QVFormLinkingGeneral::Load() {
  entries.clear();
  for (const std::string& text : StoredEntries()) {
    LinkedAppWindow link;
    link.Parse(text);
    entries.push_back({-1, link.processName});
  }
  auto& table = ExternalWindowTable::Instance();
  for (int i = 0; i < table.Count(); ++i) {
    if (!table.IsAlive(i)) continue;
    const std::string name = LinkedAppWindow::StoredField(table.At(i).programName);
    for (Entry& e : entries)
      if (e.name == name) {
        // The first entry of that name not matched yet.
        if (e.slot != -1) continue;
        e.slot = i;
        break;
      }
  }
}

std::vector<std::string> QVFormLinkingGeneral::Lines() const {
  std::vector<std::string> lines;
  for (const Entry& e : entries) lines.push_back(e.slot == -1 ? e.name + " (inactive)" : e.name);
  return lines;
}

bool QVFormLinkingGeneral::CanAddLinks(std::string* reason) {
  return plat::InterProcessWindows::Current().Available(reason);
}

bool QVFormLinkingGeneral::AddLink(const plat::OutsideWindow& window) {
  const int slot = ExternalWindowTable::Instance().RegisterExternalWindow(window);
  if (slot < 0) return false;
  LinkedAppWindow link;
  link.processName = LinkedAppWindow::StoredField(window.programName);
  link.windowClass = LinkedAppWindow::StoredField(window.windowClass);
  link.rect[0] = window.client.left;
  link.rect[1] = window.client.top;
  link.rect[2] = window.client.right;
  link.rect[3] = window.client.bottom;
  entries.push_back({slot, link.processName});
  auto stored = StoredEntries();
  stored.push_back(link.ToText());
  Store(stored);
  return true;
}

bool QVFormLinkingGeneral::AddLinkFromCapture() {
  std::optional<plat::OutsideWindow> picked;
  std::string name;
  QVWindowCaptureDlg dlg;
  dlg.windowOut = &picked;
  dlg.nameOut = &name;
  const INT_PTR result = runCapture ? runCapture(dlg) : dlg.DoModal();
  if (result != IDOK || !picked) return false;
  return AddLink(*picked);
}

bool QVFormLinkingGeneral::EditRules() {
  EditRuleDlg dlg(config_);
  return (runRuleEditor ? runRuleEditor(dlg) : dlg.DoModal()) == IDOK;
}

std::vector<std::string> QVFormLinkingGeneral::RuleLines() const {
  if (!config_) return {};
  return LinkTranslationRules::Parse(SettingsOf(config_)->LinkXlateRuleA.value).rules;
}

bool QVFormLinkingGeneral::RemoveLink(int selection) {
  auto stored = StoredEntries();
  if (selection < 0 || selection >= static_cast<int>(entries.size()) || selection >= static_cast<int>(stored.size()))
    return false;
  const int32_t slot = entries[static_cast<size_t>(selection)].slot;
  entries.erase(entries.begin() + selection);
  if (slot != -1) {
    ExternalWindowTable::Instance().Remove(slot);
    // The table's later slots moved down: so do the entries that point at them.
    for (Entry& e : entries)
      if (e.slot > slot) --e.slot;
  }
  stored.erase(stored.begin() + selection);
  Store(stored);
  return true;
}

}  // namespace nbui::settings
