/*
 * Gives two settings pages on which the user ties keys to commands, both built on one base page
 * with a key list, a command list, a category selector and the Map, Unmap and Sort controls. The
 * derived page loads the model's working map from the configuration in InitValues and RefreshPage,
 * the shared handlers edit through the model, and PassValues writes the map back. After an edit
 * the key list is rebuilt or repainted first, then the command list, then the buttons, whose state
 * depends on both selections. The keyboard page adds modifier filters and order entry options; the
 * popup page offers plain letters and digits and has its own stored map.
 */
#include "ui/settings/QVFormKeyboardMapping2.h"

#include "commands/CommandManager.h"
#include "commands/CommandsSection.h"
#include "commands/QVConfigCommands.h"
#include "config/KeyboardMapping.h"
#include "config/QVConfig.h"
#include "config/QVConfigLayout.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTest.h"
#include "config/QVConfigTrading.h"
#include "platform/core/WinMessages.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/WinControls.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/QVMessageBox.h"
#include "ui/controls/QVResources.h"
#include "ui/frame/base/SettingsPageTemplate.h"
#include "ui/settings/QVOptionsDlg.h"

using nbui::frame::ConfigEmbed;
using nbui::frame::SettingsPageTemplate;

using nbconfig::KeyboardMapping;
using nbconfig::QVConfig;
using nbconfig::QVKeyStroke;
using plat::BS_OWNERDRAW;
using plat::BS_PUSHBUTTON;
using plat::CBS_DROPDOWNLIST;
using plat::CControlWnd;
using plat::CWnd;
using plat::DialogItemTemplate;
using plat::DialogTemplate;
using plat::GetKeyState;
using plat::LBS_NOINTEGRALHEIGHT;
using plat::LBS_NOTIFY;
using plat::LBS_OWNERDRAWFIXED;
using plat::LBS_SORT;
using plat::MSG;
using plat::RECT;
using nbui::controls::QVCheckBox;
using nbui::controls::QVMessageBox;
using nbui::controls::QVResources;
using nbcommands::CommandManager;
using nbcommands::CommandsSectionOf;

namespace nbui::settings {

namespace DpiPoints = nbrt::DpiPoints;

namespace {

// LBS_NOTIFY makes the list boxes send the LBN_SELCHANGE that OnCommand relies on.
// LBS_NOINTEGRALHEIGHT keeps the template's height when OnInitDialog sets a row height that does
// not divide it evenly.
constexpr DWORD kCommandLists = LBS_OWNERDRAWFIXED | LBS_SORT | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL |
                                WS_BORDER | WS_TABSTOP;
// An owner-drawn button keeps no check state in Windows, so the state lives in the box object's
// `checked`, and exclusive choices have to be kept in code.
constexpr DWORD kBox = BS_OWNERDRAW | WS_TABSTOP;
constexpr DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP;

DialogTemplate PageTemplate(std::vector<DialogItemTemplate> items) {
  DialogTemplate t = SettingsPageTemplate(495, 150, 8);
  t.items = std::move(items);
  return t;
}

// The lists, the two buttons, Sort and the category selector's place, shared by both pages.
std::vector<DialogItemTemplate> CommonItems() {
  using P = KeyMappingPage;
  // Map and Unmap start disabled because nothing is selected yet; OnSelectionChange enables them.
  // Sort is left out because its position differs between the two pages, so each Template adds it.
  // Top Category only reserves a rectangle.
  return {
      {"LISTBOX", "", P::kKeyList, kCommandLists, 4, 4, 140, 104},
      {"BUTTON", "<< Map", P::kMap, kPush | WS_DISABLED, 148, 36, 52, 14},
      {"BUTTON", "Unmap >>", P::kUnmap, kPush | WS_DISABLED, 148, 56, 52, 14},
      {"BUTTON", "Top Category", P::kTopCategory, kBox, 204, 4, 140, 12},
      {"LISTBOX", "", P::kCommandList, kCommandLists, 204, 20, 140, 88},
  };
}

// Accepts null and controls whose window does not exist yet, so callers need not check first.
void ShowControl(CWnd* w, bool show) {
  if (w && w->GetSafeHwnd()) w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void EnableControl(CWnd& w, bool enable) {
  if (w.GetSafeHwnd()) w.EnableWindow(enable ? TRUE : FALSE);
}

// The page's text size on a check box, whatever its height.
void PageFonts(CControlWnd& box) {
  if (box.GetSafeHwnd()) box.SetFont(nbui::controls::GetFont("Arial", DpiPoints::ToPixels(13), false, false, false), FALSE);
}

}  // namespace

// ---- KeyMappingPage ----

KeyMappingPage::KeyMappingPage(UINT templateId, const char* layoutName, ConfigEmbed* embed, CWnd* parent,
                               bool markPlainKeys)
    : QVWindowsTabForm(embed, templateId, QVResources::Get().GetFormLayout(layoutName), parent),
      keyList(true, CommandListBox::kByKey, markPlainKeys),
      commandList(true, CommandListBox::kByOrder, markPlainKeys),
      sortBox(0xFFFFFF, 0, 0, false) {
  SetControlObject(kKeyList, &keyList);
  SetControlObject(kCommandList, &commandList);
  SetControlObject(kMap, &mapButton);
  SetControlObject(kUnmap, &unmapButton);
  // Sort is attached and bound here for both pages, so a derived template must contain an item
  // with the id kSort.
  SetControlObject(kSort, &sortBox);
  checkBoxes.Add(&sortBox, &sortValue, true);
  // The callback captures this page. The model is a member and cannot outlive it, but the page
  // must not be copied or moved with the callback in place.
  model.displayName = [this](const std::string& text) { return DisplayName(text); };
  // OnMap hands this question to the model; a box result other than 1 counts as a refusal.
  confirm = [](const std::string& text) { return QVMessageBox(text, 1) == 1; };
}

KeyMappingPage::~KeyMappingPage() = default;

// Without a configuration the page counts as not being in test mode.
bool KeyMappingPage::TestMode() const { return config && config->Test().TestMode.Get(); }

// Looks the text up in the layout's page names and falls back to the text itself when there is no
// configuration, no layout or no entry for it.
std::string KeyMappingPage::DisplayName(const std::string& text) const {
  if (QVConfig* c = Config(); c && c->Layout()) {
    const auto& names = c->Layout()->PageNames();
    if (auto it = names.find(text); it != names.end()) return it->second;
  }
  return text;
}

// The base call comes first because the controls' windows have to exist before fonts, row heights
// and the selector can be set.
BOOL KeyMappingPage::OnInitDialog() {
  const BOOL result = QVWindowsTabForm::OnInitDialog();
  sortBox.backgroundColour = GetBackgroundColor();
  PageFonts(sortBox);
  const UINT height = static_cast<UINT>(DpiPoints::ToPixels(21));
  // In a fixed-height owner-drawn list one height holds for all rows, so setting it for index 0 is
  // enough.
  keyList.SetItemHeight(0, height);
  commandList.SetItemHeight(0, height);
  // The combo box takes over the hidden button's rectangle. GetWindowRect answers in screen
  // coordinates while a child is placed in its parent's client coordinates, hence the conversion
  // before Create.
  if (CWnd* top = GetDlgItem(kTopCategory)) {
    RECT r{};
    top->GetWindowRect(&r);
    ScreenToClient(&r);
    top->ShowWindow(SW_HIDE);
    categorySelector.Create(CBS_DROPDOWNLIST | WS_VSCROLL | WS_CHILD | WS_VISIBLE | WS_TABSTOP, r, this,
                            kCategorySelector);
  }
  commandList.SetFocus();
  return result;
}

// Brings the model's key items up to date, then either repaints the list or refills it through
// KeyShown. Repainting keeps selection and scroll position; refilling loses both.
void KeyMappingPage::RefreshKeyList() {
  model.UpdateKeyItems();
  if (!keyList.GetSafeHwnd()) return;
  // An empty list is refilled without asking KeyFilterChanged. RefreshPage uses this: it empties
  // the list to force a refill even though no filter has moved.
  if (keyList.GetCount() != 0 && !KeyFilterChanged()) {
    keyList.Invalidate(FALSE);
    return;
  }
  // Must be set before the entries go in: a sorted list box places an entry when it is added and
  // does not reorder the ones it already holds.
  keyList.sortOrder = sortValue.value ? CommandListBox::kByOrder : CommandListBox::kByKey;
  keyList.ResetContent();
  for (const auto& [k, item] : model.keyItems)
    if (KeyShown(k)) keyList.AddEntry(item);
}

// Refills the selector and the command list from the model's current category. Selection and
// scroll position survive only when the category is the one shown last time; after a change of
// category the list starts at the top with nothing selected.
void KeyMappingPage::RefreshCommandList() {
  if (!commandList.GetSafeHwnd()) return;
  if (categorySelector.GetSafeHwnd()) {
    categorySelector.ResetContent();
    for (const auto& c : model.order) categorySelector.AddString(c.name.c_str());
  }
  // Read before ResetContent, which would lose it.
  const int top = commandList.GetTopIndex();
  KeyMappingModel::Entry selected;
  if (model.current == lastShownCategory) {
    selected = commandList.GetSelectedEntry();
  } else {
    lastShownCategory = model.current;
  }
  if (categorySelector.GetSafeHwnd()) categorySelector.SetCurSel(model.IndexOfCategory(model.current));
  commandList.ResetContent();
  const bool enhanced = EnhancedShown(), test = TestMode();
  // A category without a command set simply leaves the list empty.
  if (auto it = model.categorySets.find(model.current); it != model.categorySets.end())
    for (const auto& e : it->second)
      if (model.Listed(*e, enhanced, test)) commandList.AddEntry(e);
  if (selected) {
    commandList.SetTopIndex(top);
    // The old selection is found again by entry identity, not by name. If the entry is no longer
    // listed, for example after Enhanced Keys was switched off, nothing is selected and
    // OnSelectionChange disables Map.
    for (int i = 0; i < commandList.GetCount(); ++i)
      if (commandList.GetEntry(i) == selected) commandList.SetCurSel(i);
  }
  // Shades the rows in alternating bands, one per run of equal `order`. The flag flips on the
  // first row too, so orders 10, 10, 20, 30 give false, false, true, false. The test for row 0
  // comes first so that row -1 is not read.
  bool band = true;
  for (int i = 0; i < commandList.GetCount(); ++i) {
    const auto e = commandList.GetEntry(i);
    if (i == 0 || e->order != commandList.GetEntry(i - 1)->order) band = !band;
    commandList.SetShade(e.get(), band);
  }
  commandList.Invalidate(FALSE);
}

// Sets the buttons from both selections: Unmap needs a key whose entry carries a name, Map needs a
// key and a command. List boxes send no LBN_SELCHANGE when code changes the selection, so callers
// that refill a list or select a row must call this themselves.
void KeyMappingPage::OnSelectionChange() {
  const auto key = keyList.GetSafeHwnd() ? keyList.GetSelectedEntry() : nullptr;
  const auto command = commandList.GetSafeHwnd() ? commandList.GetSelectedEntry() : nullptr;
  EnableControl(unmapButton, key && !key->name.empty());
  EnableControl(mapButton, key && command);
  if (commandList.GetSafeHwnd()) commandList.SetFocus();
}

// The selector is filled in the sequence of model.order, so its index is also the index there.
// With no selection the index is -1, the range check fails and the current category stays.
void KeyMappingPage::OnCategoryChange() {
  if (categorySelector.GetSafeHwnd()) {
    const int at = categorySelector.GetCurSel();
    if (at >= 0 && at < static_cast<int>(model.order.size())) model.current = model.order[static_cast<size_t>(at)].id;
  }
  RefreshCommandList();
  OnSelectionChange();
}

void KeyMappingPage::OnMap() {
  const auto key = keyList.GetSafeHwnd() ? keyList.GetSelectedEntry() : nullptr;
  const auto command = commandList.GetSafeHwnd() ? commandList.GetSelectedEntry() : nullptr;
  if (!key || !command || !key->hasKey) return;
  // When the model reports that nothing was mapped, both lists keep their selection and scroll
  // position.
  if (!model.Map(key->key, command->name, confirm)) return;
  RefreshKeyList();
  RefreshCommandList();
  OnSelectionChange();
}

void KeyMappingPage::OnUnmap() {
  const auto key = keyList.GetSafeHwnd() ? keyList.GetSelectedEntry() : nullptr;
  if (!key || !key->hasKey || !model.Unmap(key->key)) return;
  RefreshKeyList();
  RefreshCommandList();
  OnSelectionChange();
}

// Ctrl+Up and Ctrl+Down step through the categories. Any other key selects the first listed row
// with the same virtual key, ignoring modifiers, and counts as handled. A key with no visible row
// moves the focus to the command list and returns false, so the message goes on its normal way.
bool KeyMappingPage::HandleKey(UINT virtualKey, bool ctrl) {
  if (ctrl && (virtualKey == VK_UP || virtualKey == VK_DOWN)) {
    model.current = model.StepCategory(virtualKey == VK_UP ? -1 : 1);
    // OnCategoryChange reads the category back from the selector, so the selector must move first;
    // otherwise its old index would overwrite the step just taken.
    if (categorySelector.GetSafeHwnd()) categorySelector.SetCurSel(model.IndexOfCategory(model.current));
    OnCategoryChange();
    return true;
  }
  if (keyList.GetSafeHwnd())
    for (int i = 0; i < keyList.GetCount(); ++i) {
      const auto e = keyList.GetEntry(i);
      if (e && e->hasKey && e->key.VirtualKey() == virtualKey) {
        keyList.SetTopIndex(i);
        keyList.SetCurSel(i);
        OnSelectionChange();
        return true;
      }
    }
  if (commandList.GetSafeHwnd()) commandList.SetFocus();
  return false;
}

// Catches keys before the focused control sees them. A negative GetKeyState means the key is down.
// Alt combinations normally arrive as WM_SYSKEYDOWN, so they pass on to the base.
BOOL KeyMappingPage::PreTranslateMessage(MSG* msg) {
  if (msg && msg->message == WM_KEYDOWN && HandleKey(static_cast<UINT>(msg->wParam), GetKeyState(VK_CONTROL) < 0))
    return TRUE;
  return QVWindowsTabForm::PreTranslateMessage(msg);
}

BOOL KeyMappingPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  if (code == BN_CLICKED && id == kSort) {
    // The click has to reach sortValue before RefreshKeyList compares and reads it.
    checkBoxes.OnClicked(id);
    RefreshKeyList();
    OnSelectionChange();
    return TRUE;
  }
  if (code == BN_CLICKED && id == kMap) {
    OnMap();
    return TRUE;
  }
  if (code == BN_CLICKED && id == kUnmap) {
    OnUnmap();
    return TRUE;
  }
  if (code == CBN_SELCHANGE && id == kCategorySelector) {
    OnCategoryChange();
    return TRUE;
  }
  if (code == LBN_SELCHANGE && (id == kKeyList || id == kCommandList)) {
    OnSelectionChange();
    return TRUE;
  }
  return QVWindowsTabForm::OnCommand(wParam, lParam);
}

// ---- QVFormKeyboardMapping2 ----

const DialogTemplate& QVFormKeyboardMapping2::Template() {
  // Built once, on first use, and kept for the life of the process, so the returned reference
  // stays valid.
  static const DialogTemplate t = [] {
    auto items = CommonItems();
    const std::vector<DialogItemTemplate> own{
        {"BUTTON", "Shift", kShift, kBox, 4, 112, 34, 10},
        {"BUTTON", "Ctrl", kCtrl, kBox, 40, 112, 30, 10},
        {"BUTTON", "Alt", kAlt, kBox, 72, 112, 28, 10},
        {"BUTTON", "Multiple", kMultiple, kBox, 4, 124, 44, 10},
        {"BUTTON", "Sort", kSort, kBox, 52, 124, 32, 10},
        {"BUTTON", "Enhanced Keys", kEnhanced, kBox | WS_DISABLED, 204, 112, 90, 10},
        {"BUTTON", "Use Alt | Alt for Closeouts", kAltAlt, kBox, 350, 4, 141, 12},
        {"BUTTON", "Use Space as the Tab key", kSpaceToTab, kBox, 350, 20, 141, 12},
        {"BUTTON", "Disable Closeouts if there\nare no positions", kDisableCloseouts, kBox, 350, 36, 141, 20},
        {"BUTTON", "Populate", kPopulate, kBox, 350, 64, 141, 10},
        {"BUTTON", "Small Popup", kSmallPopup, kBox, 350, 76, 141, 10},
        {"BUTTON", "Large Popup", kLargePopup, kBox, 350, 88, 141, 10},
    };
    items.insert(items.end(), own.begin(), own.end());
    return PageTemplate(std::move(items));
  }();
  return t;
}

QVFormKeyboardMapping2::QVFormKeyboardMapping2(QVOptionsDlg* d)
    : KeyMappingPage(kTemplate, "QVFormKeyboardMapping2", nullptr, d, true),
      dialog(d),
      shiftBox(0xFFFFFF, 0, 0, false), ctrlBox(0xFFFFFF, 0, 0, false), altBox(0xFFFFFF, 0, 0, false),
      multipleBox(0xFFFFFF, 0, 0, false), enhancedBox(0xFFFFFF, 0, 0, false), altAltBox(0xFFFFFF, 0, 0, false),
      spaceToTabBox(0xFFFFFF, 0, 0, false), disableCloseoutsBox(0xFFFFFF, 0, 0, false),
      populateBox(0xFFFFFF, 0, 0, false), smallPopupBox(0xFFFFFF, 0, 0, false), largePopupBox(0xFFFFFF, 0, 0, false) {
  // The static makes the first page built register the template, and later ones skip it. It
  // happens in the constructor because the template must be known before the dialog window is
  // created.
  static const bool registered = [] {
    plat::RegisterDialogTemplate(kTemplate, Template());
    return true;
  }();
  (void)registered;
  const std::pair<int, QVCheckBox*> boxes[] = {
      {kShift, &shiftBox},       {kCtrl, &ctrlBox},           {kAlt, &altBox},
      {kMultiple, &multipleBox}, {kEnhanced, &enhancedBox},   {kAltAlt, &altAltBox},
      {kSpaceToTab, &spaceToTabBox}, {kDisableCloseouts, &disableCloseoutsBox}, {kPopulate, &populateBox},
      {kSmallPopup, &smallPopupBox}, {kLargePopup, &largePopupBox}};
  for (const auto& [id, box] : boxes) SetControlObject(id, box);
  // The flag alone does not make the three exclusive; OnCommand unchecks the others.
  for (QVCheckBox* radio : {&populateBox, &smallPopupBox, &largePopupBox}) radio->radio = true;
  if (config) model.current = static_cast<int32_t>(config->Settings().CommandCategoryDisplayed.Get());
  // The filter boxes are bound to values of the page, while Disable Closeouts is bound directly to
  // its configuration setting, which is why PassValues does not mention it.
  checkBoxes.Add(&shiftBox, &shiftValue, true);
  checkBoxes.Add(&ctrlBox, &ctrlValue, true);
  checkBoxes.Add(&altBox, &altValue, true);
  checkBoxes.Add(&multipleBox, &multipleValue, true);
  checkBoxes.Add(&enhancedBox, &enhancedValue, true);
  if (config) {
    checkBoxes.Add(&disableCloseoutsBox, &config->Trading().UserRightsDisableCloseouts);
    model.BuildKeyItems(config->MappableKeys());
  }
  model.order = KeyMappingModel::KeyboardCategories(TestMode());
  // Both pages store their category in the same setting, so the saved id may be one this page does
  // not offer. The first category then stands in, which requires `order` not to be empty.
  if (model.IndexOfCategory(model.current) < 0) model.current = model.order.front().id;
  model.LoadCategoryCommands(config);
}

QVFormKeyboardMapping2::~QVFormKeyboardMapping2() = default;

void QVFormKeyboardMapping2::Register() {
  QVOptionsDlg::RegisterPage(QVOptionsDlg::kKeyboard, [](QVOptionsDlg* d) { return new QVFormKeyboardMapping2(d); });
}

BOOL QVFormKeyboardMapping2::OnInitDialog() {
  const BOOL result = KeyMappingPage::OnInitDialog();
  for (QVCheckBox* box : {&shiftBox, &ctrlBox, &altBox, &multipleBox, &enhancedBox, &altAltBox, &spaceToTabBox,
                          &disableCloseoutsBox, &populateBox, &smallPopupBox, &largePopupBox}) {
    box->backgroundColour = GetBackgroundColor();
    PageFonts(*box);
  }
  // The three order entry boxes start hidden and appear according to rights. Without the order
  // entry right none is shown. With it come Populate and one popup box, labelled plainly "Popup"
  // unless the large popup is allowed as well.
  for (QVCheckBox* box : {&populateBox, &smallPopupBox, &largePopupBox}) ShowControl(box, false);
  if (config && config->Rights().UserRightsOrderEntryWindow.Get()) {
    const bool dialogOn = config->Rights().OrderEntryDialog.Get();
    const bool large = config->Settings().OrderEntryPopupStyle.Get() == 2;
    // Exactly one box ends up checked: dialog off gives Populate, dialog on with style 2 gives
    // Large, dialog on with another style gives Small. A stored style 2 checks Large even while
    // that box is hidden, so an untouched save keeps it.
    populateBox.checked = !dialogOn;
    smallPopupBox.checked = dialogOn && !large;
    largePopupBox.checked = dialogOn && large;
    ShowControl(&populateBox, true);
    ShowControl(&smallPopupBox, true);
    if (!config->Rights().UserRightsLargePopup.Get())
      smallPopupBox.SetWindowText("Popup");
    else
      ShowControl(&largePopupBox, true);
  }
  altAltBox.checked = config && config->Trading().AltAltCloseout.Get();
  ShowControl(&altAltBox, true);
  ShowControl(&spaceToTabBox, true);
  ShowControl(&enhancedBox, true);
  // The template creates this box disabled, so showing it is not enough.
  EnableControl(enhancedBox, true);
  commandList.SetFocus();
  return result;
}

// A key is listed when the box of each modifier it uses is checked, and with two or more modifiers
// Multiple must be checked too. Ctrl+Shift+A needs Ctrl, Shift and Multiple; plain A has a count
// of 0 and is listed whatever the boxes say.
bool QVFormKeyboardMapping2::KeyShown(QVKeyStroke k) const {
  const uint32_t m = k.Modifiers();
  const int count = ((m & QVKeyStroke::kShift) != 0) + ((m & QVKeyStroke::kCtrl) != 0) + ((m & QVKeyStroke::kAlt) != 0);
  if ((m & QVKeyStroke::kShift) && !shiftValue.value) return false;
  if ((m & QVKeyStroke::kCtrl) && !ctrlValue.value) return false;
  if ((m & QVKeyStroke::kAlt) && !altValue.value) return false;
  return count < 2 || multipleValue.value;
}

// Comparing also records the present state, so a second call without a click in between returns
// false; call it once per refresh. The first call returns true. A new filter must be added here
// and to last_, or its click would only repaint the list.
bool QVFormKeyboardMapping2::KeyFilterChanged() {
  const bool now[5]{sortValue.value, shiftValue.value, ctrlValue.value, altValue.value, multipleValue.value};
  const bool changed = !filled_ || !std::equal(std::begin(now), std::end(now), std::begin(last_));
  std::copy(std::begin(now), std::end(now), std::begin(last_));
  filled_ = true;
  return changed;
}

void QVFormKeyboardMapping2::InitValues(QVConfig* c) {
  KeyMappingPage::InitValues(c);
  // Replaces the working map with the stored one, so mappings not yet passed to the configuration
  // are dropped.
  if (auto* section = CommandsSectionOf(config)) model.working = section->CommandMap.Get();
  RefreshKeyList();
  RefreshCommandList();
  OnSelectionChange();
}

void QVFormKeyboardMapping2::RefreshPage(QVConfig* c) {
  KeyMappingPage::RefreshPage(c);
  if (!config) return;
  spaceToTabBox.checked = config->Trading().SpaceToTab.Get();
  if (spaceToTabBox.GetSafeHwnd()) spaceToTabBox.Invalidate(FALSE);
  if (auto* section = CommandsSectionOf(config)) model.working = section->CommandMap.Get();
  model.BuildKeyItems(config->MappableKeys());
  // The key items were just rebuilt, so the rows must be replaced. Emptying the list makes
  // RefreshKeyList refill it instead of repainting the old entries.
  keyList.ResetContent();
  model.LoadCategoryCommands(config);
  RefreshKeyList();
  RefreshCommandList();
  OnSelectionChange();
  // The dialog may hold commands that still need a key. The page then switches to category 9, if
  // it has it, and selects the first waiting command by its description so the user can pick a
  // key. The queue is cleared even when nothing matched, so a later refresh does not jump again.
  if (dialog && !dialog->commandsWaitingForKey.empty()) {
    if (model.IndexOfCategory(9) >= 0) {
      // Moved before OnCategoryChange, which would otherwise read the old category back from the
      // selector.
      if (categorySelector.GetSafeHwnd()) categorySelector.SetCurSel(model.IndexOfCategory(9));
      model.current = 9;
      OnCategoryChange();
    }
    const auto& first = dialog->commandsWaitingForKey.front();
    const std::string text = first ? first->GetDescription() : std::string();
    for (int i = 0; i < commandList.GetCount(); ++i)
      if (commandList.GetEntry(i)->description == text) {
        commandList.SetCurSel(i);
        OnSelectionChange();
        break;
      }
    dialog->commandsWaitingForKey.clear();
  }
}

void QVFormKeyboardMapping2::PassValues(QVConfig* c) {
  KeyMappingPage::PassValues(c);
  if (!config) return;
  if (auto* section = CommandsSectionOf(config)) section->CommandMap.Set(model.working, true);
  config->Settings().CommandCategoryDisplayed.Set(static_cast<uint32_t>(model.current), true);
  config->Trading().AltAltCloseout.Set(altAltBox.checked, true);
  // The Space mappings are rewritten only when Set returns true, so other saves leave them alone.
  if (config->Trading().SpaceToTab.Set(spaceToTabBox.checked, true)) ApplySpaceAsTab(spaceToTabBox.checked);
  // Without this right OnInitDialog did not load the three boxes. Reading them here would store a
  // choice the user never saw, and could switch the order entry dialog off.
  if (config->Rights().UserRightsOrderEntryWindow.Get()) {
    if (smallPopupBox.checked) {
      config->Rights().OrderEntryDialog.Set(true, true);
      config->Settings().OrderEntryPopupStyle.Set(1, true);
    } else if (largePopupBox.checked) {
      config->Rights().OrderEntryDialog.Set(true, true);
      config->Settings().OrderEntryPopupStyle.Set(2, true);
    } else {
      // Populate leaves OrderEntryPopupStyle as stored, as it turns off only the dialog flag.
      config->Rights().OrderEntryDialog.Set(false, true);
    }
  }
}

// Moves Space between its two uses. Switched on, Space and Shift+Space in map 1 go to the next and
// previous group, and Space leaves map 3. Switched off, both leave map 1, and Space in map 3
// becomes IDM_STOCKENTER again unless spaceToCancel has claimed it. Maps and commands are checked
// one by one, so a missing one skips only its own step.
void QVFormKeyboardMapping2::ApplySpaceAsTab(bool spaceAsTab) {
  if (!config) return;
  KeyboardMapping* global = config->GetKeyMap(1);
  KeyboardMapping* quote = config->GetKeyMap(3);
  const QVKeyStroke space = QVKeyStroke::Of(VK_SPACE, 0), shiftSpace = QVKeyStroke::Of(VK_SPACE, QVKeyStroke::kShift);
  if (global) global->Unmap(space);
  auto* section = CommandsSectionOf(config);
  if (spaceAsTab) {
    if (quote) quote->Unmap(space);
    config->Settings().spaceToCancel.Set(false, true);
    if (global && section) {
      if (auto next = section->FindCommand("NextGroup")) global->Map(space, next);
      if (auto prev = section->FindCommand("PrevGroup")) global->Map(shiftSpace, prev);
    }
  } else {
    if (!config->Settings().spaceToCancel.Get() && quote) quote->MapLegacy(VK_SPACE, 0, "IDM_STOCKENTER", 30065);
    if (global) global->Unmap(shiftSpace);
  }
}

// Modifier filters affect only the key list and Enhanced Keys only the command list, so just the
// list concerned is refreshed. Sort, Map, Unmap and the list notifications fall through to the
// base page.
BOOL QVFormKeyboardMapping2::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (id) {
      case kShift:
      case kCtrl:
      case kAlt:
      case kMultiple:
        checkBoxes.OnClicked(id);
        RefreshKeyList();
        OnSelectionChange();
        return TRUE;
      case kEnhanced:
        checkBoxes.OnClicked(id);
        RefreshCommandList();
        OnSelectionChange();
        return TRUE;
      case kPopulate:
      case kSmallPopup:
      case kLargePopup:
        for (QVCheckBox* box : {&populateBox, &smallPopupBox, &largePopupBox}) {
          // Checks the clicked box and clears the other two. Clicking the one already checked
          // leaves it checked, so a choice cannot be emptied by a click.
          box->checked = box->GetDlgCtrlID() == id;
          if (box->GetSafeHwnd()) box->Invalidate(FALSE);
        }
        return TRUE;
      default:
        break;
    }
  }
  return KeyMappingPage::OnCommand(wParam, lParam);
}

// ---- FormMouseStyleKeyboardMapping ----

const DialogTemplate& FormMouseStyleKeyboardMapping::Template() {
  static const DialogTemplate t = [] {
    auto items = CommonItems();
    items.push_back({"BUTTON", "Sort", kSort, kBox, 4, 112, 32, 10});
    return PageTemplate(std::move(items));
  }();
  return t;
}

// The 36 unmodified letter and digit keys. Their virtual key codes equal the uppercase letter and
// digit characters, which is why the loops can run over characters.
const std::set<QVKeyStroke>& FormMouseStyleKeyboardMapping::PopupKeys() {
  static const std::set<QVKeyStroke> keys = [] {
    std::set<QVKeyStroke> out;
    for (uint32_t vk = 'A'; vk <= 'Z'; ++vk) out.insert(QVKeyStroke::Of(vk, 0));
    for (uint32_t vk = '0'; vk <= '9'; ++vk) out.insert(QVKeyStroke::Of(vk, 0));
    return out;
  }();
  return keys;
}

FormMouseStyleKeyboardMapping::FormMouseStyleKeyboardMapping(ConfigEmbed* embed, CWnd* parent)
    : KeyMappingPage(kTemplate, "FormMouseStyleKeyboardMapping", embed, parent, false) {
  static const bool registered = [] {
    plat::RegisterDialogTemplate(kTemplate, Template());
    return true;
  }();
  (void)registered;
  if (config) model.current = static_cast<int32_t>(config->Settings().CommandCategoryDisplayed.Get());
  // This fixed key set needs no configuration, so the list can be built without one, unlike on the
  // keyboard page.
  model.BuildKeyItems(PopupKeys());
  model.order = KeyMappingModel::PopupCategories();
  if (model.IndexOfCategory(model.current) < 0) model.current = model.order.front().id;
  model.LoadCategoryCommands(config);
}

FormMouseStyleKeyboardMapping::~FormMouseStyleKeyboardMapping() = default;

// This page has no modifier boxes, so the sort setting is the only thing that can force a refill.
// As on the keyboard page, the call records what it compares.
bool FormMouseStyleKeyboardMapping::KeyFilterChanged() {
  const bool changed = !filled_ || lastSort_ != sortValue.value;
  lastSort_ = sortValue.value;
  filled_ = true;
  return changed;
}

void FormMouseStyleKeyboardMapping::InitValues(QVConfig* c) {
  KeyMappingPage::InitValues(c);
  // Loads the popup map, not the CommandMap of the keyboard page, so edits on the two pages stay
  // apart.
  if (auto* section = CommandsSectionOf(config)) model.working = section->PopupCommandMap.Get();
  RefreshKeyList();
  RefreshCommandList();
  OnSelectionChange();
}

void FormMouseStyleKeyboardMapping::RefreshPage(QVConfig* c) {
  KeyMappingPage::RefreshPage(c);
  if (auto* section = CommandsSectionOf(config)) model.working = section->PopupCommandMap.Get();
  model.BuildKeyItems(PopupKeys());
  // Forces a refill, since the rows still refer to the items from before BuildKeyItems.
  keyList.ResetContent();
  model.LoadCategoryCommands(config);
  RefreshKeyList();
  RefreshCommandList();
  OnSelectionChange();
}

void FormMouseStyleKeyboardMapping::PassValues(QVConfig* c) {
  KeyMappingPage::PassValues(c);
  if (!config) return;
  if (auto* section = CommandsSectionOf(config)) section->PopupCommandMap.Set(model.working, true);
  // The keyboard page writes this setting too, so whichever page is saved last decides the
  // category both try to open with.
  config->Settings().CommandCategoryDisplayed.Set(static_cast<uint32_t>(model.current), true);
}

}  // namespace nbui::settings
