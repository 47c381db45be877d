/*
 * Builds the option chain's column settings form on a dialog template of its own and connects it
 * to the chain window's column list. InitValues copies that list into a working copy, ApplyEdits
 * changes one entry of the copy, and PassValues writes the copy back and has the chain rebuilt.
 * The template must be registered before the base form is constructed, so the constructor does
 * that inside its base initialiser. The sort controls and colour swatches still exist in the
 * template, because the inherited grid form is built around them, but they are hidden once the
 * dialog is up.
 */
#include "ui/options/ChainColumnsPage.h"

#include <algorithm>

#include "platform/gui/Dialog.h"
#include "platform/gui/WinControls.h"
#include "ui/draw/DEText.h"
#include "ui/frame/base/SettingsPageTemplate.h"
#include "ui/grid/LayoutColumnedWnd2.h"
#include "ui/options/OptionChainWnd.h"

using nbui::frame::FormHostPage;
using nbui::frame::QVBaseWnd2;
using nbui::frame::SettingsPageTemplate;

using nbui::grid::ColumnDef;
using nbui::grid::ColumnIDPtr;
using nbui::grid::ColumnSpec;
using nbui::grid::QVFormWindowsColumns;
using nbconfig::QVConfig;
using plat::BS_OWNERDRAW;
using plat::CBS_DROPDOWNLIST;
using plat::CBS_HASSTRINGS;
using plat::CBS_OWNERDRAWFIXED;
using plat::CRect;
using plat::CWnd;
using plat::DialogTemplate;
using plat::ES_AUTOHSCROLL;
using plat::LBS_HASSTRINGS;
using plat::LBS_NOINTEGRALHEIGHT;
using plat::LBS_NOTIFY;
using plat::RECT;
using nbui::settings::QVWindowsTabForm;

namespace nbui::options {

namespace {

DialogTemplate ChainColumnsTemplate() {
  DialogTemplate t = SettingsPageTemplate(383, 126, 10);
  using F = QVFormWindowsChainColumns;
  const DWORD list = LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
  // With owner drawing the program paints the entries; the HASSTRINGS styles make the control
  // itself still store their text, so entries can be added and read back as strings.
  const DWORD combo = CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP;
  const DWORD button = BS_OWNERDRAW | WS_TABSTOP;
  // Combo boxes are as high as their closed box here (their lists drop below it).
  t.items = {
      {"LISTBOX", "", F::kChosenList, list, 0, 9, 104, 57},
      {"msctls_updown32", "", F::kUpDown, 0, 105, 55, 8, 11},
      {"EDIT", "", F::kCaptionEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 28, 69, 76, 10},
      {"BUTTON", "<< Add", F::kAddButton, button | WS_DISABLED, 105, 11, 34, 10},
      {"BUTTON", "Delete >>", F::kDeleteButton, button | WS_DISABLED, 105, 23, 34, 10},
      {"COMBOBOX", "", F::kLayoutsCombo, combo, 271, 10, 80, 12},
      {"BUTTON", "Switch to", F::kSwitchButton, button, 229, 11, 41, 10},
      {"COMBOBOX", "", F::kSortCombo, combo, 225, 104, 60, 12},
      {"COMBOBOX", "", F::kSortModeCombo, combo, 271, 26, 80, 12},
      {"LISTBOX", "", F::kAvailableList, list, 140, 20, 84, 60},
      {"BUTTON", "Mirror Columns", F::kMirrorCheck, button, 234, 30, 61, 10},
      {"BUTTON", "Unused", F::kUnusedRadio, button, 140, 86, 45, 8},
      {"BUTTON", "All", F::kAllRadio, button, 186, 86, 37, 8},
      {"COMBOBOX", "", F::kArgumentCombo, combo, 28, 86, 40, 12},
      {"COMBOBOX", "", F::kCategoryCombo, combo, 140, 9, 84, 12},
      {"BUTTON", "", F::kLongSwatch, BS_OWNERDRAW | WS_DISABLED, 330, 58, 21, 10},
      {"BUTTON", "", F::kShortSwatch, BS_OWNERDRAW | WS_DISABLED, 330, 67, 21, 10},
  };
  return t;
}

CRect ChildRect(CWnd& page, CWnd& child) {
  CRect r;
  // GetWindowRect answers in screen coordinates, while labels are placed in the page's client
  // area, hence the conversion.
  child.GetWindowRect(&r);
  page.ScreenToClient(&r);
  return r;
}

}  // namespace

void QVFormWindowsChainColumns::RegisterTemplate() {
  // A function-local static runs its initialiser once, so the template is registered by the first
  // call and later pages reuse it.
  static const bool registered = [] {
    plat::RegisterDialogTemplate(kTemplate, ChainColumnsTemplate());
    return true;
  }();
  (void)registered;
}

// The comma expression registers the template before the base class receives kTemplate. It also
// dereferences the calls pane, so the chain must have its panes when this page is made.
QVFormWindowsChainColumns::QVFormWindowsChainColumns(NBOptionChainWnd& w, CWnd* parent)
    : QVFormWindowsColumns((RegisterTemplate(), *w.impl->callsPane), parent, &w, kTemplate, "QVFormWindowsChainColumns",
                           &w.Kind()),
      chain(w) {
  sortable = false;
  SetControlObject(kMirrorCheck, &mirrorCheck);
  // Ties the mirror box to the chain's M value, so that the setting travels with the form's other
  // check boxes instead of being handled in PassValues here.
  checkBoxes.Add(&mirrorCheck, &chain.M);
}

QVFormWindowsChainColumns::~QVFormWindowsChainColumns() = default;

BOOL QVFormWindowsChainColumns::OnInitDialog() {
  QVFormWindowsColumns::OnInitDialog();
  // This has to follow the base OnInitDialog, which sets up the controls. The handle test skips
  // any that has no window.
  for (CWnd* hidden : std::initializer_list<CWnd*>{&sortCombo, &sortModeCombo, &longSwatch, &shortSwatch})
    if (hidden->GetSafeHwnd()) hidden->ShowWindow(SW_HIDE);
  // The page's titles come with its form layout; of the grid page's own labels only
  // "Minutes:" stays, beside the argument box.
  const CRect edit = ChildRect(*this, captionEdit), argumentBox = ChildRect(*this, argumentCombo);
  // The kept label ends a fifth of the caption box's height left of that box, and at least one
  // pixel: a box 20 pixels high leaves 4, one 4 pixels high would leave 0 and gets 1.
  for (const auto& label : labels) {
    if (label == minutesLabel)
      label->Place(RECT{0, argumentBox.top, edit.left - std::max(1, edit.Height() / 5), argumentBox.top + edit.Height()});
    else
      label->visible = 0;
  }
  return TRUE;
}

void QVFormWindowsChainColumns::InitValues(QVConfig* config) {
  QVWindowsTabForm::InitValues(config);
  working = chain.style.COLS.value;
  FillAvailableList();
  FillChosenList();
  if (addButton.GetSafeHwnd()) addButton.EnableWindow(availableList.GetCurSel() >= 0);
  OnChosenSelChange();
}

void QVFormWindowsChainColumns::ApplyEdits() {
  const int i = chosenList.GetCurSel();
  // With nothing selected GetCurSel is negative, and an index past the working copy is refused
  // too, so the access below stays in range.
  if (i < 0 || i >= static_cast<int>(working.size())) return;
  const ColumnSpec& old = working[static_cast<size_t>(i)];
  const ColumnIDPtr id = old.id ? old.id->WithArgument(argument.value) : old.id;
  double columnWidth = 80.0;
  // Width and caption come from the definition only when the argument produced a different id. If
  // just the caption was edited, the typed caption is kept and the width is 80.
  if (const ColumnDef* def = FindDef(id); def && id && id != old.id) {
    columnWidth = def->defaultSpec.width;
    caption.Set(def->CaptionFor(*id), false);
  }
  const ColumnSpec updated(id, caption.value, columnWidth, 1, false);
  // Leaving here when nothing changed spares the list a refill; otherwise the refill is followed
  // by selecting the same row again.
  if (updated == old) return;
  working[static_cast<size_t>(i)] = updated;
  FillChosenList();
  SelectChosen(i);
}

void QVFormWindowsChainColumns::PassValues(QVConfig* config) {
  // The list is set only if it differs from the window's, and before ApplyPaneSettings, which
  // would otherwise work from the old columns.
  if (!(working == chain.style.COLS.value)) chain.style.COLS.Set(working, true);
  QVWindowsTabForm::PassValues(config);
  chain.ApplyPaneSettings();
  chain.OnEmbedApply();
  chain.impl->forcePending = true;
  // The rebuild is posted, so it runs after this call and perhaps after the window has gone. The
  // lambda therefore checks the alive flag before it touches the captured window reference.
  chain.impl->Post([&w = chain, alive = chain.Alive()] {
    if (auto a = alive.lock(); a && *a) w.TriggerForceOptionChain();
  });
}

ChainColumnsSettingsPage::ChainColumnsSettingsPage(NBOptionChainWnd& w)
    : FormHostPage<QVFormWindowsChainColumns>(kTemplate, w, [&w](QVBaseWnd2&, CWnd* parent) {
        return std::make_unique<QVFormWindowsChainColumns>(w, parent);
      }) {}

}  // namespace nbui::options
