/*
 * Edits a grid window's columns on a working copy: the chosen list mirrors `working` line for
 * line, and the editors show the fields of the selected line. InitValues fills the copy from the
 * window, the handlers change it and refill the list, and PassValues hands it back. Position
 * colours take a shorter path: PickColour stores them in the window at once, and the other pages
 * open on that window reload them through a shared listener list. Button, list and edit
 * notifications enter at OnCommand, the up-down control and the swatches at WindowProc.
 */
#include "ui/grid/ColumnsPage.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "commands/QVPermissions.h"
#include "config/QVConfig.h"
#include "platform/gui/CanvasDC.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/WinControls.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/CColorPickerDlg.h"
#include "ui/controls/Colors.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/controls/QVResources.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/DEText.h"
#include "ui/frame/base/SettingsPageTemplate.h"
#include "ui/grid/ColumnedStyleKeys.h"
#include "ui/grid/LayoutColumnedWnd2.h"
#include "ui/grid/QVColumnedWnd2.h"
#include "ui/html/HtmlStyle.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::frame::ConfigEmbed;
using nbui::frame::FormHostPage;
using nbui::frame::QVBaseWnd2;
using nbui::frame::SettingsPageTemplate;

using nbconfig::QVConfig;
using nbconfig::Rp;
using nbconfig::ValueLong;
using nbconfig::ValueRgb;
using nbconfig::rgb_color;
using plat::BS_OWNERDRAW;
using plat::CBS_DROPDOWNLIST;
using plat::CBS_HASSTRINGS;
using plat::CBS_OWNERDRAWFIXED;
using plat::CComboBox;
using plat::CDC;
using plat::CListBox;
using plat::CRect;
using plat::CWnd;
using plat::CanvasDC;
using plat::DRAWITEMSTRUCT;
using plat::DialogTemplate;
using plat::ES_AUTOHSCROLL;
using plat::IDOK;
using plat::LBS_HASSTRINGS;
using plat::LBS_NOINTEGRALHEIGHT;
using plat::LBS_NOTIFY;
using plat::RECT;
using plat::SB_THUMBPOSITION;
using nbui::controls::CColorPickerDlg;
using nbui::controls::CShadeButtonST;
using nbcommands::QVPermissions;
namespace Colors = nbui::controls::Colors;
using nbui::controls::QVResources;

using nbui::html::MakeDETextInRect;
using nbui::settings::QVWindowsTabForm;

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::DrawTextFormat;

namespace nbui::grid {

namespace {

using Colors::kPageColour;
// A COLORREF has a zero top byte, so no picked colour can equal this mark of a cancelled picker.
constexpr COLORREF kNoColour = 0xFF000000;

// Equal fields, an unset width equal to an unset width.
bool SameSpec(const ColumnSpec& a, const ColumnSpec& b) {
  // NaN is unequal to itself, so without the second test a column with an unset width would count
  // as changed on each ApplyEdits.
  const bool widths = a.width == b.width || (std::isnan(a.width) && std::isnan(b.width));
  return widths && a.id == b.id && a.caption == b.caption && a.sort == b.sort && a.sideColors == b.sideColors;
}

bool ColumnPermitted(QVConfig* config, int32_t permission) {
  // Permission 0 stands for a column open to everyone; the configuration is asked only about other
  // numbers.
  return permission == 0 || QVPermissions::IsPermitted(config, permission);
}

// The two swatches are disabled owner-drawn buttons: they take no clicks and merely reserve the
// areas that DrawSwatch paints. Add and Delete start disabled because nothing is selected yet.
DialogTemplate ColumnsTemplate() {
  DialogTemplate t = SettingsPageTemplate(383, 126, 10);
  using F = QVFormWindowsColumns;
  const DWORD list = LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
  const DWORD combo = CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP;
  // Placed around the drawn labels: "Columns" and "Available" over the two lists, "Rename:"
  // and "Minutes:" beside the edit and the argument combo, the standard layouts under their
  // title and the sort combos right of "Sort By"; the position colour controls together on
  // the right, inside the page's height.
  t.items = {
      {"LISTBOX", "", F::kChosenList, list, 2, 12, 78, 64},
      {"msctls_updown32", "", F::kUpDown, 0, 81, 12, 9, 64},
      {"EDIT", "", F::kCaptionEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 26, 80, 64, 12},
      {"COMBOBOX", "", F::kArgumentCombo, combo, 26, 98, 64, 12},
      // Wide enough for its caption, inside the window page (150 reached past its right edge).
      {"BUTTON", "Colorize by Long/Short Position", F::kColourCheck, BS_OWNERDRAW | WS_TABSTOP, 229, 60, 120, 10},
      {"COMBOBOX", "", F::kCategoryCombo, combo, 116, 12, 90, 12},
      {"LISTBOX", "", F::kAvailableList, list, 116, 26, 90, 48},
      {"BUTTON", "Unused", F::kUnusedRadio, BS_OWNERDRAW | WS_TABSTOP, 116, 76, 44, 10},
      {"BUTTON", "All", F::kAllRadio, BS_OWNERDRAW | WS_TABSTOP, 162, 76, 44, 10},
      {"BUTTON", "<< Add", F::kAddButton, BS_OWNERDRAW | WS_TABSTOP | WS_DISABLED, 116, 90, 44, 14},
      {"BUTTON", "Delete >>", F::kDeleteButton, BS_OWNERDRAW | WS_TABSTOP | WS_DISABLED, 162, 90, 44, 14},
      // The standard layouts and "Switch to" end inside the settings dialog's page area.
      {"COMBOBOX", "", F::kLayoutsCombo, combo, 229, 16, 76, 12},
      {"BUTTON", "Switch to", F::kSwitchButton, BS_OWNERDRAW | WS_TABSTOP, 308, 15, 42, 14},
      {"COMBOBOX", "", F::kSortCombo, combo, 270, 31, 70, 12},
      {"COMBOBOX", "", F::kSortModeCombo, combo, 270, 46, 70, 12},
      {"BUTTON", "Set 'Long' Color", F::kLongButton, BS_OWNERDRAW | WS_TABSTOP, 229, 72, 80, 14},
      {"BUTTON", "Set 'Short' Color", F::kShortButton, BS_OWNERDRAW | WS_TABSTOP, 229, 90, 80, 14},
      {"BUTTON", "", F::kLongSwatch, BS_OWNERDRAW | WS_DISABLED, 312, 72, 14, 14},
      {"BUTTON", "", F::kShortSwatch, BS_OWNERDRAW | WS_DISABLED, 312, 90, 14, 14},
  };
  return t;
}

// The page's drawn labels: text, rectangle and font height in 1/96 inch, alignment
// (0 left, 1 centred, 2 right).
struct PageLabel {
  const char* text;
  RECT rect;
  int height;
  int alignment;
};
constexpr PageLabel kLabels[] = {
    {"Columns", {0, 0, 168, 20}, 16, 1},
    {"Available", {232, 0, 400, 20}, 16, 1},
    {"Rename:", {0, 146, 52, 170}, 12, 2},  // 48 wide cut its colon
    {"Minutes:", {0, 181, 48, 201}, 12, 2},
    {"Select a Standard Layout", {458, 5, 638, 29}, 12, 0},
    {"Sort By", {441, 58, 535, 90}, 12, 2},
};

// A control without a window handle is skipped, so callers need not test whether it has been
// created; Enable works the same way.
void Show(CWnd& w, bool show) {
  if (w.GetSafeHwnd()) w.ShowWindow(show ? SW_SHOW : SW_HIDE);
}
void Enable(CWnd& w, bool enable) {
  if (w.GetSafeHwnd()) w.EnableWindow(enable ? TRUE : FALSE);
}
std::string ListText(const CListBox& list, int index) {
  std::string text;
  if (index >= 0 && index < list.GetCount()) list.GetText(index, text);
  return text;
}
std::string ComboText(const CComboBox& combo) {
  std::string text;
  const int sel = combo.GetCurSel();
  if (sel >= 0) combo.GetLBText(sel, text);
  return text;
}

}  // namespace

void QVFormWindowsColumns::RegisterTemplate() {
  // The initializer of a function static runs once, so later pages find the template already
  // registered.
  static const bool registered = [] {
    plat::RegisterDialogTemplate(kTemplate, ColumnsTemplate());
    return true;
  }();
  (void)registered;
}

// Pages on the same window share one list, made at the first request. Adding other windows to a
// std::map leaves references to existing entries valid.
WeakCallbackList& QVFormWindowsColumns::Listeners(QVColumnedWnd2& window) {
  static std::map<QVColumnedWnd2*, WeakCallbackList> lists;
  return lists[&window];
}

QVFormWindowsColumns::QVFormWindowsColumns(QVColumnedWnd2& window, CWnd* parent)
    : QVFormWindowsColumns((RegisterTemplate(), window), parent, &window, kTemplate, "QVFormWindowsColumns") {}

QVFormWindowsColumns::QVFormWindowsColumns(QVColumnedWnd2& window, CWnd* parent, ConfigEmbed* embed, UINT templateId,
                                           const char* formLayout, const LayoutColumnedWnd2* kind)
    : QVWindowsTabForm(embed, templateId, QVResources::Get().GetFormLayout(formLayout), parent),
      grid_(window),
      kind_(kind ? *kind : window.Kind()) {
  kindName = kind_.windowTypeName;
  sortable = kind_.sortByHeader;
  category.value = kind_.defaultCategory;
  unusedRadio.radio = allRadio.radio = true;
  SetControlObject(kChosenList, &chosenList);
  SetControlObject(kAvailableList, &availableList);
  SetControlObject(kUpDown, &upDown);
  SetControlObject(kCaptionEdit, &captionEdit);
  SetControlObject(kAddButton, &addButton);
  SetControlObject(kDeleteButton, &deleteButton);
  SetControlObject(kSwitchButton, &switchButton);
  SetControlObject(kLongButton, &longButton);
  SetControlObject(kShortButton, &shortButton);
  SetControlObject(kLongSwatch, &longSwatch);
  SetControlObject(kShortSwatch, &shortSwatch);
  SetControlObject(kLayoutsCombo, &layoutsCombo);
  SetControlObject(kSortCombo, &sortCombo);
  SetControlObject(kSortModeCombo, &sortModeCombo);
  SetControlObject(kArgumentCombo, &argumentCombo);
  SetControlObject(kCategoryCombo, &categoryCombo);
  SetControlObject(kUnusedRadio, &unusedRadio);
  SetControlObject(kAllRadio, &allRadio);
  SetControlObject(kColourCheck, &colourCheck);

  for (const PageLabel& label : kLabels) {
    const auto* font = QVResources::TextFontOf(
        nbui::controls::GetFont("Microsoft Sans Serif", DpiPoints::ToPixels(label.height), false, false, false));
    auto element = MakeDETextInRect(label.text, label.rect, font, 0xFFFFFF,
                                    static_cast<int32_t>(DrawTextFormat(label.alignment, 1)));
    // The label is recognised by its text, so this string and the one in kLabels must change
    // together. It starts hidden, and RedrawLabels shows it for columns whose argument is in
    // minutes.
    if (std::string_view(label.text) == "Minutes:") {
      element->visible = 0;
      minutesLabel = element;
    }
    Service().AddElement(element);
    labels.push_back(std::move(element));
  }

  textCombos.Add(&argumentCombo, &argument, {}, {}, true);
  textEdits.Add(&captionEdit, &caption, true);
  std::vector<std::string> sortLabels(std::begin(kSortLabels), std::end(kSortLabels));
  // The values pair with kSortLabels by position: 1 is no sorting, 0 ascending, 2 descending.
  // Elsewhere on the page a test against 1 therefore asks whether a column sorts at all.
  integerCombos.Add(&sortCombo, &sortDirection, {1, 0, 2}, sortLabels, true);
  integerCombos.Add(&sortModeCombo, &sortMode, {0, 1}, {"One Column", "Multiple Columns"}, true);
  // Buttons and values pair by position: Unused sets showAll to false, All sets it to true.
  yesNoRadios.Add({&unusedRadio, &allRadio}, &showAll, {false, true}, true);

  // The callback captures this, so the page itself owns the listener: releasing it in the
  // destructor ends the entry's life before the page is gone.
  listener_ = std::make_shared<CallbackListener>();
  listener_->callback = [this] { LoadPositionColors(); };
  Listeners(grid_).Add(listener_);
  // A cancelled dialog answers kNoColour through the reference, which PickColour takes as "keep
  // the old colour".
  runColourPicker = [this](COLORREF& colour, const std::string& description) {
    GraphicsUnits::rgb_color result(colour);
    CColorPickerDlg picker(Config(), &result, description, this);
    colour = picker.DoModal() == IDOK ? result : kNoColour;
  };
}

QVFormWindowsColumns::~QVFormWindowsColumns() {
  listener_.reset();  // the list drops the expired entry on its next call
  // The window is destroyed here, while the control members still exist and messages sent on the
  // way out still reach this class's overrides; in a base destructor both would be gone.
  if (GetSafeHwnd()) DestroyWindow();
}

// Any kind name containing the word gets the colour controls; loading and storing the two colours
// asks for the exact name.
bool QVFormWindowsColumns::IsPositions() const { return kindName.find("Positions") != std::string::npos; }

const ColumnDef* QVFormWindowsColumns::FindDef(const ColumnIDPtr& id) const {
  return id ? kind_.FindColumn(id) : nullptr;
}

BOOL QVFormWindowsColumns::OnInitDialog() {
  QVWindowsTabForm::OnInitDialog();
  for (CShadeButtonST* b : {&addButton, &deleteButton, &switchButton, &longButton, &shortButton})
    b->SetShade(7, 4, 30, 28, 0x30A030);
  Show(sortCombo, sortable);
  Show(sortModeCombo, sortable);
  const auto& kind = kind_;
  for (const auto& [name, specs] : kind.columnSets) {
    auto it = kind.columnSetPermissions.find(name);
    // A layout with no entry in columnSetPermissions is offered to everyone; one with an entry
    // needs that permission.
    if (it != kind.columnSetPermissions.end() && !ColumnPermitted(config, it->second)) continue;
    layoutsCombo.AddString(name);
  }
  if (layoutsCombo.GetCount() > 0) layoutsCombo.SetCurSel(0);
  const bool positions = IsPositions();
  for (CWnd* w : std::initializer_list<CWnd*>{&colourCheck, &longButton, &shortButton, &longSwatch, &shortSwatch})
    Show(*w, positions);
  Enable(colourCheck, false);
  Show(argumentCombo, false);
  return TRUE;
}

void QVFormWindowsColumns::InitValues(QVConfig* config) {
  LoadPositionColors();
  // The cast gives null both for a missing value and for one of another type; the page then keeps
  // its own mode, and PassValues likewise skips the write.
  if (auto* sst = dynamic_cast<ValueLong*>(grid_.FindValue("SST"))) sortMode.Set(sst->value, false);
  QVWindowsTabForm::InitValues(config);
  working = grid_.GetColumnSpecs();
  FillAvailableList();
  FillChosenList();
  Enable(addButton, availableList.GetCurSel() >= 0);
  // The refilled list has no selection, so this call leaves the editors blank and disabled until a
  // line is picked.
  OnChosenSelChange();
}

void QVFormWindowsColumns::FillAvailableList() {
  // Columns are matched by the name of their base id, not by the full id, so a chosen column hides
  // its catalogue entry whichever argument it carries. With "All" on, the set stays empty and
  // nothing is hidden.
  std::set<std::string> used;
  if (!showAll.value)
    for (const auto& spec : working)
      if (spec.id) used.insert(spec.id->GetBase()->GetName());
  std::map<std::string, std::vector<ColumnDef>> byCategory;
  for (const auto& [id, def] : kind_.catalogue) {
    if (!ColumnPermitted(config, def.permission)) continue;
    // The category is created before the used test, so it stays in the combo even when all its
    // columns are chosen; otherwise adding its last column would throw the user into another
    // category.
    auto& list = byCategory[def.group];
    if (!used.count(id ? id->GetBase()->GetName() : std::string())) list.push_back(def);
  }
  categories.clear();
  for (const auto& [name, defs] : byCategory) categories.push_back(name);
  // A category with no permitted column is absent from the map; the first one in name order then
  // takes its place.
  if (!byCategory.count(category.value) && !categories.empty()) category.Set(categories.front(), false);
  textCombos.Add(&categoryCombo, &category, categories, categories, true);
  available.clear();
  availableList.ResetContent();
  if (auto it = byCategory.find(category.value); it != byCategory.end()) {
    available = it->second;
    for (const auto& def : available) availableList.AddString(def.catalogueName);
  }
  // One category: the list takes the combo's place.
  CRect comboRect, listRect;
  categoryCombo.GetWindowRect(&comboRect);
  ScreenToClient(&comboRect);
  availableList.GetWindowRect(&listRect);
  ScreenToClient(&listRect);
  const bool single = categories.size() == 1;
  Show(categoryCombo, !single);
  // Only the list's top moves, its bottom stays. With the combo at 20 to 40 and the list ending at
  // 120, a single category gives a list from 20 to 120; with several, it starts ToPixels(2.0)
  // below 40.
  const int top = single ? comboRect.top : comboRect.bottom + DpiPoints::ToPixels(2.0);
  availableList.MoveWindow(listRect.left, top, listRect.Width(), listRect.bottom - top, TRUE);
  // Refilling cleared the selection, so Add normally goes grey here; OnAdd and OnDelete select a
  // line afterwards and set the button again.
  Enable(addButton, availableList.GetCurSel() >= 0);
}

std::string QVFormWindowsColumns::ChosenLine(const ColumnSpec& spec) const {
  std::string line = spec.caption;
  const ColumnDef* def = FindDef(spec.id);
  const std::string name = def && spec.id ? def->NameFor(*spec.id) : std::string("???");
  if (name != spec.caption) line += "(" + name + ")";
  if (spec.sort == 0) line += " ASCENDING";
  if (spec.sort == 2) line += " DESCENDING";
  return line;
}

void QVFormWindowsColumns::FillChosenList() {
  // This drops the selection, so callers put it back. Lines must stay in the order of `working`,
  // since the handlers use a line's index directly as an index into it; a sorted list style would
  // break that.
  chosenList.ResetContent();
  for (const auto& spec : working) chosenList.AddString(ChosenLine(spec));
}

void QVFormWindowsColumns::SetUpDown(int selected) {
  const int n = static_cast<int>(working.size());
  if (selected < 0) {
    upDown.SetRange32(0, 0);
    return;
  }
  upDown.SetRange32(0, std::max(0, n - 1));
  upDown.SetPos32(n - selected - 1);
}

void QVFormWindowsColumns::ReloadEditors() {
  // Filling the caption edit raises EN_CHANGE. The flag makes OnCaptionChange ignore it, so
  // showing a column is not taken for typing and written back.
  loading_ = true;
  if (auto* r = textCombos.ByValue(&argument)) textCombos.ShowValue(*r);
  if (auto* r = integerCombos.ByValue(&sortDirection)) integerCombos.ShowValue(*r);
  textEdits.LoadControls(config);
  loading_ = false;
}

void QVFormWindowsColumns::RedrawLabels() {
  if (minutesLabel) minutesLabel->visible = minutesShown ? 1 : 0;
  // The labels are drawn by the page and are not controls, so a changed visibility shows only once
  // the page repaints.
  if (GetSafeHwnd()) Invalidate(FALSE);
}

void QVFormWindowsColumns::OnChosenSelChange() {
  const int i = chosenList.GetCurSel();
  const bool positions = IsPositions();
  if (i < 0 || i >= static_cast<int>(working.size())) {
    if (positions) {
      Enable(colourCheck, false);
      if (colourCheck.GetSafeHwnd()) colourCheck.Invalidate(FALSE);
    }
    Enable(deleteButton, false);
    SetUpDown(-1);
    caption.Clear();
    Enable(captionEdit, false);
    width.value = Rp();
    sortDirection.Set(1, false);
    Enable(sortCombo, false);
    colourByPosition.Set(false, false);
    colourCheck.checked = false;
    ReloadEditors();
    RedrawLabels();
    return;
  }
  const ColumnSpec& spec = working[static_cast<size_t>(i)];
  if (positions) {
    Enable(colourCheck, true);
    if (colourCheck.GetSafeHwnd()) colourCheck.Invalidate(FALSE);
  }
  Enable(addButton, true);
  Enable(deleteButton, true);
  SetUpDown(i);
  argument.Set(spec.id ? spec.id->GetArgument() : std::string(), false);
  // Cleared first so that a column with no definition or no arguments hides the label left by the
  // previous selection.
  minutesShown = false;
  const ColumnDef* def = FindDef(spec.id);
  if (def && def->args) {
    const auto& set = def->args->GetArguments(grid_.Config());
    const std::vector<std::string> args(set.begin(), set.end());
    textCombos.Add(&argumentCombo, &argument, args, args, true);
    // With a single possible argument there is nothing to choose, so the combo stays hidden though
    // it is still bound.
    Show(argumentCombo, args.size() > 1);
    minutesShown = def->argumentInMinutes;
  } else {
    // Bound to the column's present argument alone, the hidden combo keeps that value, and
    // ApplyEdits passes the same argument back to the id.
    textCombos.Add(&argumentCombo, &argument, {argument.value}, {argument.value}, true);
    Show(argumentCombo, false);
  }
  caption.Set(spec.caption, false);
  Enable(captionEdit, true);
  // The template has no control for the width; it is carried here so that ApplyEdits can rebuild
  // the column without losing it.
  width.value = Rp(spec.width);
  sortDirection.Set(spec.sort, false);
  Enable(sortCombo, true);
  colourByPosition.Set(spec.sideColors, false);
  colourCheck.checked = spec.sideColors;
  if (colourCheck.GetSafeHwnd()) colourCheck.Invalidate(FALSE);
  ReloadEditors();
  RedrawLabels();
}

void QVFormWindowsColumns::SelectChosen(int index) {
  // Setting the selection from code sends no LBN_SELCHANGE, so the handler is called by hand.
  // Index -1 clears the selection and blanks the editors.
  chosenList.SetCurSel(index);
  OnChosenSelChange();
}

// Rebuilds the selected column from all the editor values at once, so the editors must belong to
// that line when this runs; without a selection it does nothing.
void QVFormWindowsColumns::ApplyEdits() {
  const int i = chosenList.GetCurSel();
  if (i < 0 || i >= static_cast<int>(working.size())) return;
  if (sortDirection.value != 1 && sortMode.value == 0)
    for (auto& spec : working) spec.sort = 1;
  const ColumnSpec& old = working[static_cast<size_t>(i)];
  ColumnIDPtr id = old.id ? old.id->WithArgument(argument.value) : old.id;
  // A new argument makes a new id, and the caption then follows the definition, replacing a name
  // the user typed.
  if (const ColumnDef* def = FindDef(old.id); def && id && id != old.id) caption.Set(def->CaptionFor(*id), false);
  const ColumnSpec updated(id, caption.value, width.value.value, static_cast<int>(sortDirection.value),
                           colourByPosition.value);
  if (SameSpec(updated, old)) {
    // Other columns may have lost their direction above.
    FillChosenList();
    chosenList.SetCurSel(i);
    return;
  }
  // `old` refers to this very element and reads as the new column from here on.
  working[static_cast<size_t>(i)] = updated;
  FillChosenList();
  SelectChosen(i);
}

void QVFormWindowsColumns::OnAdd() {
  const int a = availableList.GetCurSel();
  if (a < 0 || a >= static_cast<int>(available.size())) return;
  // The definition is looked up by the line's text, not its index; if two entries shared a name,
  // the first would be taken.
  const std::string text = ListText(availableList, a);
  auto def = std::find_if(available.begin(), available.end(), [&](const ColumnDef& d) { return d.catalogueName == text; });
  if (def == available.end() || !def->defaultSpec.id) return;
  const ColumnIDPtr id = def->defaultSpec.id->WithArgument(def->args->GetDefault());
  const ColumnSpec spec(id, def->CaptionFor(*id), def->defaultSpec.width, def->defaultSpec.sort, false);
  const int s = chosenList.GetCurSel();
  // The new column goes right below the selected one, or to the end when none is selected.
  if (s >= 0 && s < static_cast<int>(working.size()))
    working.insert(working.begin() + s + 1, spec);
  else
    working.push_back(spec);
  FillChosenList();
  SelectChosen(s);
  // `def` points into `available`, which this call replaces, so it must come after the last use of
  // `def`.
  FillAvailableList();
  const int count = availableList.GetCount();
  // When the added entry has left the list, its successor now has the same index, ready for the
  // next Add. After taking the last of 5 entries, min(4, 3) selects the new last one.
  if (count > 0) availableList.SetCurSel(std::min(a, count - 1));
  Enable(addButton, availableList.GetCurSel() >= 0);
}

void QVFormWindowsColumns::OnDelete() {
  const int i = chosenList.GetCurSel();
  if (i < 0 || i >= static_cast<int>(working.size())) return;
  working.erase(working.begin() + i);
  FillChosenList();
  const int n = static_cast<int>(working.size());
  // The column that moved up into the gap is selected, or the new last one. Deleting the only
  // column gives -1, which blanks the editors.
  SelectChosen(i < n ? i : n - 1);
  // Read before the refill, which clears the selection; it is restored by index, not by entry.
  const int a = availableList.GetCurSel();
  FillAvailableList();
  if (a >= 0 && a < availableList.GetCount()) availableList.SetCurSel(a);
  Enable(addButton, availableList.GetCurSel() >= 0);
}

void QVFormWindowsColumns::OnUpDown(UINT code, int position) {
  const int s = chosenList.GetCurSel();
  const int n = static_cast<int>(working.size());
  // Only SB_THUMBPOSITION carries a new position here; other codes, a missing selection or a
  // position outside the list move nothing.
  if (code == SB_THUMBPOSITION && s >= 0 && s < n && position >= 0 && position < n) {
    // The inverse of SetUpDown. A step of one swaps neighbours; a longer jump would swap the two
    // end lines and leave those between in place.
    const int t = n - position - 1;
    if (t != s) std::swap(working[static_cast<size_t>(s)], working[static_cast<size_t>(t)]);
    FillChosenList();
    chosenList.SetCurSel(t);
    SetUpDown(t);
  }
  // The selection moved along with the column, so the editors still hold that column's values and
  // are written back to it, not to its neighbour.
  ApplyEdits();
}

void QVFormWindowsColumns::OnSortModeChange() {
  // This stores the combo's choice in sortMode, which the next line tests.
  OnComboSelChange(kSortModeCombo);
  if (sortMode.value != 0) return;
  bool seen = false, changed = false;
  // The first sorting column in list order keeps its direction and the rest lose theirs: sorts 1,
  // 0, 2, 0 become 1, 0, 1, 1.
  for (auto& spec : working) {
    if (spec.sort == 1) continue;
    if (seen) {
      spec.sort = 1;
      changed = true;
    }
    seen = true;
  }
  if (!changed) return;
  const int i = chosenList.GetCurSel();
  FillChosenList();
  chosenList.SetCurSel(i);
}

void QVFormWindowsColumns::OnSortDirectionChange() {
  // Picking the same entry again also sends a notification. Comparing with the value before keeps
  // ApplyEdits from running on it; the argument and category handlers do the same.
  const long before = sortDirection.value;
  OnComboSelChange(kSortCombo);
  if (sortDirection.value != before) ApplyEdits();
}

void QVFormWindowsColumns::OnArgumentChange() {
  const std::string before = argument.value;
  OnComboSelChange(kArgumentCombo);
  if (argument.value != before) ApplyEdits();
}

void QVFormWindowsColumns::OnCaptionChange() {
  if (loading_) return;
  int start = 0, end = 0;
  // ApplyEdits reloads the edit's text, which would move the caret after each typed character, so
  // the selection is saved here and restored at the end.
  captionEdit.GetSel(start, end);
  const std::string before = caption.value;
  textEdits.OnEditChange(kCaptionEdit);
  if (caption.value == before) return;
  ApplyEdits();
  captionEdit.SetSel(start, end);
}

void QVFormWindowsColumns::OnCategoryChange() {
  const std::string before = category.value;
  OnComboSelChange(kCategoryCombo);
  if (category.value != before) FillAvailableList();
}

void QVFormWindowsColumns::OnShowAll(bool all) {
  // Stores the choice in showAll first, because FillAvailableList reads it.
  OnRadioClicked(all ? kAllRadio : kUnusedRadio);
  FillAvailableList();
}

void QVFormWindowsColumns::OnColourCheck() {
  // An owner-drawn button gets no automatic check mark, so the flip is worked out here and drawn
  // through `checked`.
  const bool flipped = !colourByPosition.value;
  colourCheck.checked = flipped;
  if (colourCheck.GetSafeHwnd()) colourCheck.Invalidate(FALSE);
  if (chosenList.GetCurSel() < 0) return;
  colourByPosition.Set(flipped, false);
  ApplyEdits();
}

void QVFormWindowsColumns::OnSwitch() {
  const std::string name = ComboText(layoutsCombo);
  const auto& kind = kind_;
  auto it = kind.columnSets.find(name);
  if (it == kind.columnSets.end()) return;
  working.clear();
  for (const auto& spec : it->second) {
    const ColumnDef* def = FindDef(spec.id);
    if (!def || ColumnPermitted(config, def->permission)) working.push_back(spec);
  }
  FillChosenList();
  OnChosenSelChange();
  // This must follow the change to `working`, from which the unused columns are worked out.
  FillAvailableList();
}

void QVFormWindowsColumns::LoadPositionColors() {
  if (!GetSafeHwnd() || kindName != "Positions") return;
  // A missing value leaves the colour already held, here and for the short side.
  if (auto* v = dynamic_cast<ValueRgb*>(grid_.FindValue("CRLONG"))) longColour = v->value.value;
  if (auto* v = dynamic_cast<ValueRgb*>(grid_.FindValue("CRSHORT"))) shortColour = v->value.value;
  longSwatch.Invalidate(FALSE);
  shortSwatch.Invalidate(FALSE);
}

void QVFormWindowsColumns::StorePositionColors() {
  if (!GetSafeHwnd()) return;
  if (kindName == "Positions") {
    if (auto* v = dynamic_cast<ValueRgb*>(grid_.FindValue("CRLONG"))) v->Set(rgb_color(longColour));
    if (auto* v = dynamic_cast<ValueRgb*>(grid_.FindValue("CRSHORT"))) v->Set(rgb_color(shortColour));
  }
  // The values are stored before this call because the other pages answer it by reading them from
  // the window. This page is left out, as it already holds the colours.
  Listeners(grid_).CallAllExcept(listener_.get());
  grid_.UpdateWnd();
}

void QVFormWindowsColumns::PickColour(bool longSide) {
  COLORREF colour = longSide ? longColour : shortColour;
  if (runColourPicker)
    runColourPicker(colour, longSide ? "the \"long position\" data" : "the \"short position\" data");
  if (colour != kNoColour) {
    (longSide ? longColour : shortColour) = colour;
    (longSide ? longSwatch : shortSwatch).Invalidate(FALSE);
  }
  // Runs after a cancelled picker too, writing the unchanged colours again.
  StorePositionColors();
}

void QVFormWindowsColumns::PassValues(QVConfig* config) {
  StorePositionColors();
  grid_.SetColumnSpecs(grid_.AdjustColumnSpecs(working));
  if (auto* sst = dynamic_cast<ValueLong*>(grid_.FindValue("SST"))) sst->Set(static_cast<int32_t>(sortMode.value));
  QVWindowsTabForm::PassValues(config);
}

void QVFormWindowsColumns::DrawSwatch(const DRAWITEMSTRUCT& item) {
  const RECT r = item.rcItem;
  nbui::draw::Canvas canvas(r);
  const int inset = DpiPoints::ToPixels(2.0);
  const COLORREF colour = item.CtlID == static_cast<UINT>(kLongSwatch) ? longColour : shortColour;
  const RECT inner{r.left + inset, r.top + inset, r.right - inset, r.bottom - inset};
  // The whole rectangle is filled first and the side's colour then covers all but the inset, so
  // the uncovered margin reads as a frame.
  canvas.GetView().FillRectColorRef(r, grid_.ResolveColor(0x1000002));
  canvas.GetView().FillRectColorRef(inner, colour);
  CDC* dc = CDC::FromHandle(item.hDC);
  if (dc) {
    CanvasDC source(canvas.Target());
    // Drawing used the item's own coordinates, but the canvas covers just that rectangle, so its
    // content is copied from 0, 0.
    dc->BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, source.Dc(), 0, 0, SRCCOPY);
  }
}

BOOL QVFormWindowsColumns::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  // These ids return TRUE for any notification code, so the base never sees their messages. The
  // handlers therefore call the base's combo, radio and edit functions themselves; a new control
  // needs the same care.
  switch (id) {
    case kAddButton: if (code == BN_CLICKED) OnAdd(); return TRUE;
    case kDeleteButton: if (code == BN_CLICKED) OnDelete(); return TRUE;
    case kSwitchButton: if (code == BN_CLICKED) OnSwitch(); return TRUE;
    case kLongButton: if (code == BN_CLICKED) PickColour(true); return TRUE;
    case kShortButton: if (code == BN_CLICKED) PickColour(false); return TRUE;
    case kUnusedRadio: if (code == BN_CLICKED) OnShowAll(false); return TRUE;
    case kAllRadio: if (code == BN_CLICKED) OnShowAll(true); return TRUE;
    case kColourCheck: if (code == BN_CLICKED) OnColourCheck(); return TRUE;
    case kChosenList: if (code == LBN_SELCHANGE) OnChosenSelChange(); return TRUE;
    case kAvailableList:
      if (code == LBN_SELCHANGE) Enable(addButton, availableList.GetCurSel() >= 0);
      return TRUE;
    case kCategoryCombo: if (code == CBN_SELCHANGE) OnCategoryChange(); return TRUE;
    case kSortModeCombo: if (code == CBN_SELCHANGE) OnSortModeChange(); return TRUE;
    case kSortCombo: if (code == CBN_SELCHANGE) OnSortDirectionChange(); return TRUE;
    case kArgumentCombo: if (code == CBN_SELCHANGE) OnArgumentChange(); return TRUE;
    case kCaptionEdit: if (code == EN_CHANGE) OnCaptionChange(); return TRUE;
    default: break;
  }
  return QVWindowsTabForm::OnCommand(wParam, lParam);
}

LRESULT QVFormWindowsColumns::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A window's own scroll bar sends a zero lParam, which would equal the handle of an up-down
  // control not yet created; the last test rules that out.
  if (message == WM_VSCROLL && reinterpret_cast<HWND>(lParam) == upDown.GetSafeHwnd() && upDown.GetSafeHwnd()) {
    const LRESULT r = QVWindowsTabForm::WindowProc(message, wParam, lParam);
    // The position arrives in 16 bits. The cast to short restores its sign, so 0xFFFF becomes -1
    // and fails the range check in OnUpDown instead of reading as 65535.
    OnUpDown(LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
    return r;
  }
  if (message == WM_DRAWITEM) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    // Only the swatches are painted here; the other owner-drawn controls go on to the base.
    if (item && (item->CtlID == static_cast<UINT>(kLongSwatch) || item->CtlID == static_cast<UINT>(kShortSwatch))) {
      DrawSwatch(*item);
      return TRUE;
    }
  }
  return QVWindowsTabForm::WindowProc(message, wParam, lParam);
}

ColumnsSettingsPage::ColumnsSettingsPage(QVColumnedWnd2& window, CWnd*)
    : FormHostPage(kTemplate, window,
                   [grid = &window](QVBaseWnd2&, CWnd* parent) {
                     return std::make_unique<QVFormWindowsColumns>(*grid, parent);
                   }),
      grid(window) {}

void InstallColumnsPageMaker() {
  // The maker holds no state, so installing it again merely replaces it with an equal one.
  GridSettingsPageMakers::Instance().columns = [](QVColumnedWnd2& window, CWnd* parent) {
    return std::make_shared<ColumnsSettingsPage>(window, parent);
  };
}

}  // namespace nbui::grid
