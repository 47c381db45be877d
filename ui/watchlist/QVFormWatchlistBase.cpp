/*
 * Edits the stored watchlists on a settings page without touching them until PassValues writes the
 * working copy back. OnCommand and OnVScroll turn each control's notification into a step that
 * changes the copy and then refills the controls from it: FillChooser for the list names,
 * FillItemsList for the lines of the chosen list, OnItemSelection for the chosen line. The link
 * between page and copy is selectedName, the key of the chosen list; each page has its own, while
 * the copy is common. FillChooser must run after a list is added or erased, because it is the step
 * that moves selectedName off a name that no longer exists.
 */
#include "ui/watchlist/QVFormWatchlistBase.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/Win32UI.h"
#include "ui/frame/base/SettingsPageTemplate.h"
#include "ui/watchlist/QVWatchlistWnd.h"
#include "ui/watchlist/UIState.h"

using nbui::frame::ConfigEmbed;
using nbui::frame::SettingsPageTemplate;

using nbconfig::InsertWatchlistItem;
using nbconfig::QVConfig;
using nbconfig::Watchlist;
using nbconfig::WatchlistItem;
using plat::BS_OWNERDRAW;
using plat::CBS_DROPDOWNLIST;
using plat::CBS_HASSTRINGS;
using plat::CBS_OWNERDRAWFIXED;
using plat::CScrollBar;
using plat::CWnd;
using plat::DialogTemplate;
using plat::ES_AUTOHSCROLL;
using plat::GetFocus;
using plat::GetKeyState;
using plat::LBS_NOTIFY;
using plat::MSG;
using plat::SB_THUMBPOSITION;
using plat::UDS_ARROWKEYS;
using nbui::controls::CShadeButtonST;
using nbui::controls::FormLayout;

namespace ConfigurationApplierDetails = nbui::settings::ConfigurationApplierDetails;
using nbui::settings::QVTabForm;
using nbui::settings::QVWindowsTabForm;

namespace nbui::watchlist {

namespace {

constexpr COLORREF kEditorText = 0xFFFFFF;
constexpr DWORD kEditorButton = BS_OWNERDRAW | WS_TABSTOP;
constexpr DWORD kEditorDropList = CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kEditorEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;

// Holding only a weak_ptr lets the copy die with the last page that uses it, so the next page to
// open starts again from the stored lists instead of from abandoned edits.
std::weak_ptr<WatchlistWorkingCopy>& SharedCopy() {
  static std::weak_ptr<WatchlistWorkingCopy> copy;
  return copy;
}

// Type 1 is a symbol line; dividers are type 0 and do not count towards the limit.
uint32_t CountSymbols(const Watchlist& list) {
  return static_cast<uint32_t>(
      std::count_if(list.items.begin(), list.items.end(), [](const WatchlistItem& i) { return i.type == 1; }));
}

void EnableControl(CWnd& control, bool enable) { ConfigurationApplierDetails::Enable(&control, enable); }

}  // namespace

// ---- working copy ------------------------------------------------------------------------------

std::shared_ptr<WatchlistWorkingCopy> WatchlistWorkingCopy::Take(QVConfig* config) {
  // While another page still holds the copy, its unsaved edits are returned as they are and config
  // is not read.
  if (auto alive = SharedCopy().lock()) return alive;
  auto copy = std::make_shared<WatchlistWorkingCopy>();
  copy->lists = UIState::Watchlists(config);
  // The count is worked out from the lines once here; after that OnAddItem and OnRemoveItem keep
  // it in step, so code that changes the items elsewhere must adjust it too.
  for (auto& [name, list] : copy->lists) list.symbolCount = CountSymbols(list);
  SharedCopy() = copy;
  return copy;
}

// The reference points into a std::map, so it stays valid while other lists are inserted but not
// after this list is erased. Asking for an unknown name is never an error: it adds an empty list,
// which ToStore drops again unless lines were added to it.
Watchlist& WatchlistWorkingCopy::Get(const std::string& name) {
  auto it = lists.find(name);
  if (it != lists.end()) return it->second;
  placeholders.insert(name);
  return lists.emplace(name, Watchlist(name)).first->second;
}

std::map<std::string, Watchlist> WatchlistWorkingCopy::ToStore() const {
  std::map<std::string, Watchlist> out = lists;
  // The mark alone does not drop a list. A placeholder that has received a line is no longer empty
  // and is stored like the others, without anyone having to clear its mark.
  for (const std::string& name : placeholders)
    if (auto it = out.find(name); it != out.end() && it->second.items.empty()) out.erase(it);
  return out;
}

// ---- the page ----------------------------------------------------------------------------------

WatchlistEditor::WatchlistEditor(QVFormWatchlistBase& page)
    : owner(page), chooser(0, kEditorText), symbolEdit(page.Config()), typeCombo(0, kEditorText) {
  // The binders keep pointers to controls and values of this same object, so the editor must stay
  // at one address; the page holds it by unique_ptr.
  textBinder.Add(&nameEdit, &nameText, true);
  textBinder.Add(&symbolEdit, &symbolText, true);
  // The values and captions are parallel: 0 goes with "Divider" and 1 with "Symbol", the same
  // numbers that WatchlistItem uses for its type.
  typeBinder.Add(&typeCombo, &itemType, {0, 1}, {"Divider", "Symbol"}, true);
}

BEGIN_MESSAGE_MAP(QVFormWatchlistBase, QVWindowsTabForm)
  ON_WM_VSCROLL()
END_MESSAGE_MAP()

const DialogTemplate& QVFormWatchlistBase::Template() {
  // Built at the first call and kept for the life of the process, so the returned reference can be
  // held.
  static const DialogTemplate t = [] {
    DialogTemplate d = SettingsPageTemplate(383, 126, 10);
    using F = QVFormWatchlistBase;
    // The action buttons start disabled; the steps enable them as soon as the page has something
    // for them to work on.
    d.items = {
        // The window layer's combo is as tall as its window: the closed field's height.
        {"COMBOBOX", "", F::kChooser, kEditorDropList, 5, 14, 105, 12},
        {"EDIT", "", F::kNameEdit, kEditorEdit, 4, 29, 83, 12},
        {"BUTTON", "Delete", F::kDelete, kEditorButton | WS_DISABLED, 110, 14, 40, 10},
        {"BUTTON", "New", F::kNew, kEditorButton | WS_DISABLED, 90, 30, 40, 10},
        {"BUTTON", "Copy", F::kCopy, kEditorButton | WS_DISABLED, 90, 40, 40, 10},
        {"BUTTON", "Rename", F::kRename, kEditorButton | WS_DISABLED, 90, 50, 40, 10},
        {"EDIT", "", F::kSymbolEdit, kEditorEdit, 158, 5, 61, 12},
        {"COMBOBOX", "", F::kTypeCombo, kEditorDropList, 158, 17, 61, 12},
        {"BUTTON", "A", F::kAdd, kEditorButton | WS_DISABLED, 188, 30, 30, 10},
        {"BUTTON", "D", F::kRemove, kEditorButton | WS_DISABLED, 188, 40, 30, 10},
        {"LISTBOX", "", F::kItems, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 220, 4, 129, 70},
        {"msctls_updown32", "", F::kSpin, UDS_ARROWKEYS, 211, 59, 8, 11},
        {"BUTTON", "Sort", F::kSort, kEditorButton | WS_DISABLED, 220, 76, 30, 10},
    };
    return d;
  }();
  return t;
}

QVFormWatchlistBase::QVFormWatchlistBase(ConfigEmbed* embed, std::shared_ptr<FormLayout> layout, CWnd* parent)
    : QVWindowsTabForm(embed, kTemplate, std::move(layout), parent), editor(std::make_unique<WatchlistEditor>(*this)) {
  // The static initializer runs once per process, so the template is registered with the first
  // page and not again with later ones.
  static const bool registered = [] {
    plat::RegisterDialogTemplate(kTemplate, Template());
    return true;
  }();
  (void)registered;
  WatchlistEditor& e = *editor;
  const std::pair<int, CWnd*> controls[] = {
      {kChooser, &e.chooser},        {kNameEdit, &e.nameEdit},         {kDelete, &e.deleteButton},
      {kNew, &e.newButton},          {kCopy, &e.copyButton},           {kRename, &e.renameButton},
      {kSymbolEdit, &e.symbolEdit},  {kTypeCombo, &e.typeCombo},       {kAdd, &e.addButton},
      {kRemove, &e.removeButton},    {kItems, &e.itemsList},           {kSpin, &e.spin},
      {kSort, &e.sortButton}};
  // Ties each template id to its member object. These ids are also the cases of OnCommand, so a
  // new control needs an entry in the template, one here and, if it notifies, a case there.
  for (const auto& [id, control] : controls) SetControlObject(id, control);
  AddApplier(&e.textBinder);
  AddApplier(&e.typeBinder);
}

QVFormWatchlistBase::~QVFormWatchlistBase() {
  // The window is destroyed here, while the editor and its control objects still exist; members
  // are released only after this body has run.
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL QVFormWatchlistBase::OnInitDialog() {
  QVWindowsTabForm::OnInitDialog();
  WatchlistEditor& e = *editor;
  // These captions replace the short ones of the template: "A" becomes "Add" and "D" becomes
  // "Delete".
  const std::pair<CShadeButtonST*, const char*> buttons[] = {
      {&e.deleteButton, "Delete"}, {&e.newButton, "New"}, {&e.copyButton, "Copy"},     {&e.renameButton, "Rename"},
      {&e.sortButton, "Sort"},     {&e.addButton, "Add"}, {&e.removeButton, "Delete"}};
  for (const auto& [button, caption] : buttons) {
    SetControlText(*button, caption);
    if (button->GetSafeHwnd()) button->SetShade(7, 4, 30, 28, RGB(48, 160, 48));
  }
  e.chooser.ShowWindow(SW_SHOW);
  e.typeCombo.ShowWindow(SW_SHOW);
  return TRUE;
}

void QVFormWatchlistBase::InitValues(QVConfig* c) {
  // The copy comes first because the steps below read the lists from it. FillChooser then settles
  // a valid selectedName before the lines and the name edit are filled for it.
  editor->working = WatchlistWorkingCopy::Take(Config());
  FillChooser();
  OnSelectWatchlist();
  OnNameChange();
  QVWindowsTabForm::InitValues(c);
}

void QVFormWatchlistBase::RefreshPage(QVConfig* c) {
  QVWindowsTabForm::RefreshPage(c);
  // Another page may have added, renamed or deleted lists on the shared copy since this one was
  // last filled, so the names are read again.
  FillChooser();
}

void QVFormWatchlistBase::PassValues(QVConfig* c) {
  // A page that never took the copy has nothing to write and leaves the stored lists alone.
  if (editor->working) UIState::SetWatchlists(Config(), editor->working->ToStore());
  QVWindowsTabForm::PassValues(c);
}

BOOL QVFormWatchlistBase::PreTranslateMessage(MSG* msg) {
  // The high bit of GetKeyState means the key is down. The focus test keeps Enter and Insert
  // working as usual in the other controls, and returning TRUE stops the key from being handled a
  // second time.
  if ((msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) &&
      (msg->wParam == VK_RETURN || msg->wParam == VK_INSERT) && !(GetKeyState(VK_SHIFT) & 0x8000) &&
      !(GetKeyState(VK_MENU) & 0x8000) && !(GetKeyState(VK_CONTROL) & 0x8000) &&
      editor->symbolEdit.GetSafeHwnd() && ::GetFocus() == editor->symbolEdit.GetSafeHwnd()) {
    OnAddItem();
    return TRUE;
  }
  return QVTabForm::PreTranslateMessage(msg);
}

BOOL QVFormWatchlistBase::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  switch (id) {
    case kChooser:
      // Other notifications of a known control leave the switch by break and still reach the base
      // class; only the handled ones return TRUE.
      if (code != CBN_SELCHANGE) break;
      OnSelectWatchlist();
      return TRUE;
    case kNameEdit:
      if (code != EN_CHANGE) break;
      OnNameChange();
      return TRUE;
    case kSymbolEdit:
      if (code != EN_CHANGE) break;
      // The binder copies the edit into symbolText first, because OnSymbolOrTypeChange judges the
      // value and not the control.
      editor->textBinder.OnEditChange(id);
      OnSymbolOrTypeChange();
      return TRUE;
    case kTypeCombo:
      if (code != CBN_SELCHANGE) break;
      editor->typeBinder.OnSelChange(id);
      OnSymbolOrTypeChange();
      return TRUE;
    case kItems:
      if (code != LBN_SELCHANGE) break;
      OnItemSelection();
      return TRUE;
    case kDelete:
    case kNew:
    case kRename:
    case kCopy:
    case kAdd:
    case kRemove:
    case kSort: {
      if (code != BN_CLICKED) break;
      if (id == kDelete) OnDelete();
      if (id == kNew) OnNew();
      if (id == kRename) OnRename();
      if (id == kCopy) OnCopy();
      if (id == kAdd) OnAddItem();
      if (id == kRemove) OnRemoveItem();
      if (id == kSort) OnSort();
      return TRUE;
    }
    default:
      break;
  }
  return QVWindowsTabForm::OnCommand(wParam, lParam);
}

void QVFormWatchlistBase::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
  QVWindowsTabForm::OnVScroll(code, pos, bar);
  WatchlistEditor& e = *editor;
  const CWnd* from = reinterpret_cast<const CWnd*>(bar);
  // The base has already seen the message; from here on only a final position sent by this page's
  // own spin counts, not the scroll bars.
  if (code != SB_THUMBPOSITION || !from || !e.spin.GetSafeHwnd() || from->GetSafeHwnd() != e.spin.GetSafeHwnd())
    return;
  std::vector<WatchlistItem>& items = Selected().items;
  const int n = static_cast<int>(items.size());
  const int i = e.itemsList.GetSafeHwnd() ? e.itemsList.GetCurSel() : -1;
  // The position arrives as 16 bits in a UINT, so the cast through short restores negative values.
  const int p = static_cast<int>(static_cast<short>(pos));
  if (i < 0 || i >= n) return;
  if (p < 0 || p >= n) {
    // Past the top: the spin goes back to the line's place, so the next click counts.
    OnItemSelection();
    return;
  }
  const int target = n - p - 1;
  if (target != i) std::swap(items[static_cast<size_t>(i)], items[static_cast<size_t>(target)]);
  // Refilling restores the old index, so the selection is moved to target afterwards and the spin
  // is set again for the line's new place.
  FillItemsList();
  e.itemsList.SetCurSel(target);
  OnItemSelection();
}

Watchlist& QVFormWatchlistBase::Selected() {
  if (!editor->working) editor->working = WatchlistWorkingCopy::Take(Config());
  // If another page deleted or renamed the chosen list, Get makes an empty marked one under the
  // old name, so callers always have a list to work on.
  return editor->working->Get(editor->selectedName.value);
}

void QVFormWatchlistBase::FillChooser() {
  WatchlistEditor& e = *editor;
  if (!e.working) e.working = WatchlistWorkingCopy::Take(Config());
  auto& lists = e.working->lists;
  // The chosen name may be gone after Delete or Rename. The first name in map order takes its
  // place, or a marked default list when nothing is left.
  if (!lists.count(e.selectedName.value)) {
    if (lists.empty()) {
      e.selectedName.Set(WatchlistEditor::kDefaultName, false);
      e.working->Get(WatchlistEditor::kDefaultName);
    } else {
      e.selectedName.Set(lists.begin()->first, false);
    }
  }
  if (!e.chooser.GetSafeHwnd()) return;
  e.chooser.ResetContent();
  for (const auto& [name, list] : lists) plat::Win32UI::ComboAddString(&e.chooser, name);
  // The entry is looked up by exact text, so the selection does not depend on the combo keeping
  // the order of the map.
  e.chooser.SetCurSel(plat::Win32UI::ComboFindStringExact(&e.chooser, e.selectedName.value));
}

void QVFormWatchlistBase::OnSelectWatchlist() {
  WatchlistEditor& e = *editor;
  if (e.chooser.GetSafeHwnd()) {
    const int current = e.chooser.GetCurSel();
    // With no entry selected the current name stays, so the step can also be used to refill the
    // page for a name set in code.
    if (current >= 0) e.selectedName.Set(plat::Win32UI::ComboGetLBText(&e.chooser, current), false);
  }
  FillItemsList();
  OnNameChange();
  EnableControl(e.deleteButton, true);
}

std::string QVFormWatchlistBase::LineText(const WatchlistItem& item) {
  if (item.type != 0) return item.symbol;
  // A divider without a caption gets visible text, as an empty line could hardly be told from
  // none; a caption is followed by the hyphens.
  return item.symbol.empty() ? std::string(" (blank) ") : item.symbol + std::string(kDividerDashes, '-');
}

void QVFormWatchlistBase::FillItemsList() {
  WatchlistEditor& e = *editor;
  // The index has to be read before ResetContent, which clears the selection.
  const int before = e.itemsList.GetSafeHwnd() ? e.itemsList.GetCurSel() : -1;
  const Watchlist& list = Selected();
  e.nameText.Set(e.selectedName.value, false);
  e.textBinder.LoadControls(config);
  if (!e.itemsList.GetSafeHwnd()) return;
  e.itemsList.ResetContent();
  for (const WatchlistItem& item : list.items) plat::Win32UI::ListBoxAddString(&e.itemsList, LineText(item));
  if (before >= 0) {
    // The index is kept, not the item. After the last of 4 lines is removed, min(3, 2) selects the
    // new last line; in an emptied list the result is -1, which clears the selection, and
    // OnItemSelection then turns Remove off.
    e.itemsList.SetCurSel(std::min(before, e.itemsList.GetCount() - 1));
    OnItemSelection();
  }
  EnableControl(e.sortButton, !list.items.empty());
}

void QVFormWatchlistBase::OnNameChange() {
  WatchlistEditor& e = *editor;
  // Reads the edit into nameText first, so the comparisons below see what is typed now.
  e.textBinder.OnEditChange(kNameEdit);
  EnableControl(e.newButton, true);
  const std::string& name = e.nameText.value;
  // Copying or renaming a list onto itself has no effect, so both buttons need a name that is
  // neither empty nor the current one; CopyTo makes the same test again.
  const bool other = !name.empty() && name != e.selectedName.value;
  const bool taken = other && e.working && e.working->lists.count(name);
  EnableControl(e.copyButton, other);
  EnableControl(e.renameButton, other);
  SetControlText(e.copyButton, taken ? "Overwrite" : "Copy");
  SetControlText(e.renameButton, taken ? "Replace" : "Rename");
  for (CWnd* b : {static_cast<CWnd*>(&e.copyButton), static_cast<CWnd*>(&e.renameButton)})
    if (b->GetSafeHwnd()) b->Invalidate();
}

std::string QVFormWatchlistBase::NewName(const std::string& typed, const std::map<std::string, Watchlist>& lists) {
  // With "Tech" taken, "Tech 2" is cut to "Tech" and the result is "Tech 1"; if that is taken too,
  // "Tech 2" follows. The search ends because the map is finite.
  std::string base = typed.empty() ? std::string(WatchlistEditor::kDefaultName) : typed;
  while (!base.empty() && (std::isdigit(static_cast<unsigned char>(base.back())) || base.back() == ' '))
    base.pop_back();
  // A name of digits and spaces only would leave a list without a name.
  if (base.empty()) base = WatchlistEditor::kDefaultName;
  if (!lists.count(base)) return base;
  for (int n = 1;; ++n) {
    std::string candidate = base + " " + std::to_string(n);
    if (!lists.count(candidate)) return candidate;
  }
}

void QVFormWatchlistBase::OnNew() {
  WatchlistEditor& e = *editor;
  if (!e.working) e.working = WatchlistWorkingCopy::Take(Config());
  const std::string name = NewName(e.nameText.value, e.working->lists);
  // Added directly and not through Get, so the list carries no mark and is stored even if it stays
  // empty.
  e.working->lists.emplace(name, Watchlist(name));
  e.selectedName.Set(name, false);
  FillChooser();
  OnSelectWatchlist();
  OnNameChange();
}

void QVFormWatchlistBase::CopyTo(bool removeOld) {
  WatchlistEditor& e = *editor;
  // Both names are copied because the refill at the end overwrites nameText and selectedName.
  const std::string target = e.nameText.value;
  const std::string source = e.selectedName.value;
  if (target.empty() || target == source) return;
  Watchlist copy = Selected();
  copy.name = target;
  // An existing list of that name is replaced whole, its symbol count included. Its mark goes too,
  // since the user has now asked for this list by name.
  e.working->lists[target] = std::move(copy);
  e.working->placeholders.erase(target);
  // The source is erased only after its lines have been stored under the new name.
  if (removeOld) {
    e.working->lists.erase(source);
    e.working->placeholders.erase(source);
  }
  e.selectedName.Set(target, false);
  FillChooser();
  OnSelectWatchlist();
  OnNameChange();
}

void QVFormWatchlistBase::OnCopy() { CopyTo(false); }

void QVFormWatchlistBase::OnRename() { CopyTo(true); }

void QVFormWatchlistBase::OnDelete() {
  WatchlistEditor& e = *editor;
  if (!e.chooser.GetSafeHwnd() || e.chooser.GetCurSel() < 0 || !e.working) return;
  // Deletes the list the combo shows. FillChooser must follow, since selectedName still holds the
  // erased name and Selected would bring it back empty.
  const std::string name = plat::Win32UI::ComboGetLBText(&e.chooser, e.chooser.GetCurSel());
  e.working->lists.erase(name);
  e.working->placeholders.erase(name);
  FillChooser();
  OnSelectWatchlist();
  OnNameChange();
}

uint32_t QVFormWatchlistBase::SymbolLimit() const {
  QVConfig* c = config;
  // The setting counts only while the right is on; otherwise 0 switches the test in OnAddItem off.
  if (!c || !c->Rights().ApplyMaxLimits.value) return 0;
  return c->Settings().MaxLimitWathlistRows.value;
}

void QVFormWatchlistBase::OnAddItem() {
  WatchlistEditor& e = *editor;
  e.textBinder.OnEditChange(kSymbolEdit);
  const uint32_t limit = SymbolLimit();
  const bool symbol = e.itemType.value == 1;
  // A symbol line needs text, but a divider may be blank.
  if (e.symbolText.value.empty() && symbol) return;
  const WatchlistItem item(e.symbolText.value, static_cast<int32_t>(e.itemType.value));
  Watchlist& list = Selected();
  // Tested before the insertion, so a list with a limit of 3 takes its third symbol and refuses
  // the fourth. Dividers can still be added to a full list.
  if (symbol && limit != 0 && list.symbolCount >= limit) {
    if (auto& box = WatchlistEnvironment::Instance().messageBox) box(WatchlistEditor::kLimitMessage);
    SetControlText(e.symbolEdit, "");
    // Brings symbolText in line with the emptied edit.
    e.textBinder.OnEditChange(kSymbolEdit);
    return;
  }
  const int selected = e.itemsList.GetSafeHwnd() ? e.itemsList.GetCurSel() : -1;
  // A symbol the section holds already is refused, and is not counted.
  if (InsertWatchlistItem(list.items, item, selected) && symbol) ++list.symbolCount;
  FillItemsList();
  // Selects the whole text, so that typing the next symbol replaces it.
  if (e.symbolEdit.GetSafeHwnd()) e.symbolEdit.SetSel(0, -1);
}

void QVFormWatchlistBase::OnRemoveItem() {
  WatchlistEditor& e = *editor;
  Watchlist& list = Selected();
  const int i = e.itemsList.GetSafeHwnd() ? e.itemsList.GetCurSel() : -1;
  if (i < 0 || static_cast<size_t>(i) >= list.items.size()) return;
  // The type is read before erase, which destroys the item. The count is unsigned, hence the test
  // for zero before it is lowered.
  const bool symbol = list.items[static_cast<size_t>(i)].type == 1;
  list.items.erase(list.items.begin() + i);
  if (symbol && list.symbolCount > 0) --list.symbolCount;
  FillItemsList();
}

void QVFormWatchlistBase::OnItemSelection() {
  WatchlistEditor& e = *editor;
  const Watchlist& list = Selected();
  const int n = static_cast<int>(list.items.size());
  const int i = e.itemsList.GetSafeHwnd() ? e.itemsList.GetCurSel() : -1;
  // Without a valid line the spin gets an empty range, so it has no position to report.
  if (i < 0 || i >= n) {
    EnableControl(e.removeButton, false);
    if (e.spin.GetSafeHwnd()) {
      e.spin.SetRange32(0, 0);
      e.spin.SetPos32(0);
    }
    return;
  }
  const WatchlistItem& item = list.items[static_cast<size_t>(i)];
  e.symbolText.Set(item.symbol, false);
  e.itemType.Set(item.type, false);
  e.textBinder.LoadControls(config);
  e.typeBinder.LoadControls(config);
  EnableControl(e.removeButton, true);
  if (e.spin.GetSafeHwnd()) {
    // The range ends at n although the top line stands at n - 1. The extra step makes a click
    // above the top arrive as p == n, which OnVScroll recognizes and takes back.
    e.spin.SetRange32(0, n);
    e.spin.SetPos32(n - i - 1);
  }
}

void QVFormWatchlistBase::SortSections(std::vector<WatchlistItem>& items) {
  const auto bySymbol = [](const WatchlistItem& a, const WatchlistItem& b) { return a.symbol < b.symbol; };
  auto first = items.begin();
  while (first != items.end()) {
    if (first->type != 1) {
      ++first;
      continue;
    }
    // Each run ends at the next line that is not a symbol, and the loop then steps over that line.
    // The symbols D, B, a divider, C, A become B, D, the divider, A, C, so no symbol changes its
    // section.
    auto last = std::find_if(first, items.end(), [](const WatchlistItem& i) { return i.type != 1; });
    std::stable_sort(first, last, bySymbol);
    first = last;
  }
}

void QVFormWatchlistBase::OnSort() {
  SortSections(Selected().items);
  FillItemsList();
}

void QVFormWatchlistBase::OnSymbolOrTypeChange() {
  WatchlistEditor& e = *editor;
  // The same rule as in OnAddItem: text is required for a symbol but not for a divider.
  EnableControl(e.addButton, !e.symbolText.value.empty() || e.itemType.value == 0);
}

}  // namespace nbui::watchlist
