/*
 * Runs the settings page on which one account window's rows are picked, ordered and captioned. The
 * page model holds the working row list and does the editing; the form carries control input to it
 * and draws the result. A handled command or spin message follows one cycle: read the list
 * selections where the action needs them, call the model, then refill the controls through
 * ShowModel. InitValues loads the working list from the window's row value, and PassValues writes
 * it back.
 */
#include "ui/account/QVFormWindowsAccount.h"

#include "commands/QVPermissions.h"
#include "config/QVConfig.h"
#include "platform/gui/Dialog.h"
#include "ui/account/QVAccountWnd2.h"
#include "ui/controls/QVResources.h"
#include "ui/frame/base/SettingsPageTemplate.h"

using nbui::frame::FormHostPage;
using nbui::frame::QVBaseWnd2;
using nbui::frame::SettingsPage;
using nbui::frame::SettingsPageTemplate;

using nbconfig::QVConfig;
using plat::BS_OWNERDRAW;
using plat::CBS_DROPDOWNLIST;
using plat::CBS_HASSTRINGS;
using plat::CBS_OWNERDRAWFIXED;
using plat::CScrollBar;
using plat::CWnd;
using plat::DialogTemplate;
using plat::ES_AUTOHSCROLL;
using plat::LBS_NOTIFY;
using plat::LBS_SORT;
using plat::SB_THUMBPOSITION;
using nbui::controls::CShadeButtonST;
using nbui::controls::QVResources;
using nbcommands::QVPermissions;

using nbui::settings::QVWindowsTabForm;

namespace nbui::account {

namespace {

constexpr COLORREF kFormText = 0xFFFFFF, kFormPage = 0x404040;
// Without LBS_NOTIFY the lists would not send LBN_SELCHANGE, and OnCommand would miss selection
// changes.
constexpr DWORD kLines = LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP;

}  // namespace

BEGIN_MESSAGE_MAP(QVFormWindowsAccount, QVWindowsTabForm)
  ON_WM_VSCROLL()
END_MESSAGE_MAP()

const DialogTemplate& QVFormWindowsAccount::Template() {
  static const DialogTemplate t = [] {
    DialogTemplate d = SettingsPageTemplate(360, 100, 10);
    // Add and Delete start disabled and are switched by ShowModel from the model's flags. LBS_SORT
    // is set on the available list only, because the order of the chosen list is itself part of
    // what the user edits.
    d.items = {
        {"LISTBOX", "", kChosenList, kLines, 0, 10, 104, 58},
        {"msctls_updown32", "", kMoveSpin, 0, 105, 55, 8, 11},
        {"EDIT", "", kCaptionEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 23, 68, 83, 12},
        {"BUTTON", "Add", kAdd, BS_OWNERDRAW | WS_TABSTOP | WS_DISABLED, 105, 10, 30, 10},
        {"BUTTON", "Delete", kDelete, BS_OWNERDRAW | WS_TABSTOP | WS_DISABLED, 105, 21, 30, 10},
        {"LISTBOX", "", kAvailableList, kLines | LBS_SORT, 136, 10, 84, 75},
        {"BUTTON", "Unused", kUnused, BS_OWNERDRAW | WS_TABSTOP, 136, 86, 45, 8},
        {"BUTTON", "All", kAll, BS_OWNERDRAW | WS_TABSTOP, 182, 86, 37, 8},
        {"COMBOBOX", "", kPresetCombo, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_TABSTOP, 271, 14,
         80, 12},
        {"BUTTON", "Set as:", kSetAs, BS_OWNERDRAW | WS_TABSTOP, 225, 15, 45, 10},
    };
    return d;
  }();
  return t;
}

// The window must already have its layout, since the initialisers dereference it for the catalog;
// the shared pointer then keeps that layout alive as long as the form. rowsValue points into the
// window's Impl, so it is valid only while the window lives.
QVFormWindowsAccount::QVFormWindowsAccount(QVAccountWnd2& w, CWnd* parent)
    : QVWindowsTabForm(&w, kTemplate, QVResources::Get().GetFormLayout("QVFormWindowsAccount"), parent),
      window(w),
      layout(w.layout),
      rowsValue(&w.impl->rows),
      model(w.layout->catalog, [this](int32_t category) { return QVPermissions::IsPermitted(config, category); }),
      unusedRadio(kFormText, kFormPage, kUnused, false),
      allRadio(kFormText, kFormPage, kAll, false),
      presetCombo(0, kFormText) {
  static const bool registered = [] {
    plat::RegisterDialogTemplate(kTemplate, Template());
    return true;
  }();
  (void)registered;
  SetControlObject(kChosenList, &chosenList);
  SetControlObject(kMoveSpin, &moveSpin);
  SetControlObject(kCaptionEdit, &captionEdit);
  SetControlObject(kAdd, &addButton);
  SetControlObject(kDelete, &deleteButton);
  SetControlObject(kAvailableList, &availableList);
  SetControlObject(kUnused, &unusedRadio);
  SetControlObject(kAll, &allRadio);
  SetControlObject(kPresetCombo, &presetCombo);
  SetControlObject(kSetAs, &setButton);
  // The two radios stand for one flag: "Unused" is false in showAll and "All" is true.
  yesNoRadios.Add({&unusedRadio, &allRadio}, &showAll, {false, true}, true);
}

// The window is destroyed here, while the control members still exist; by the time the base
// destructor runs they are gone.
QVFormWindowsAccount::~QVFormWindowsAccount() {
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL QVFormWindowsAccount::OnInitDialog() {
  QVWindowsTabForm::OnInitDialog();
  for (CShadeButtonST* b : {&addButton, &deleteButton, &setButton})
    if (b->GetSafeHwnd()) b->SetShade(7, 4, 30, 28, 0x30A030);
  const auto names = model.OfferedPresets();
  for (const std::string& name : names) presetCombo.AddString(name);
  // SelectString itself selects the entry it finds, so a hit leaves nothing to do in the first
  // branch. Without the equity right, or when that preset is not on offer, the first name is
  // taken; with no names nothing is selected.
  const bool rights = QVAccountWnd2::EquityRights(window.Config());
  if (rights && presetCombo.SelectString(AccountWnd2RowCatalog::kEquitiesDefault, -1) >= 0) {
  } else if (!names.empty()) {
    presetCombo.SetCurSel(0);
  }
  return TRUE;
}

void QVFormWindowsAccount::InitValues(QVConfig* c) {
  QVWindowsTabForm::InitValues(c);
  model.showAll = showAll.value;
  model.Load(rowsValue->value);
  ShowModel();
}

// The window's row value is written only here. Until then edits stay in model.working, so a page
// closed without saving leaves the window's rows as they were.
void QVFormWindowsAccount::PassValues(QVConfig* c) {
  rowsValue->Set(model.working);
  QVWindowsTabForm::PassValues(c);
}

// A list without a window counts as having no selection, the same -1 that GetCurSel returns when
// nothing is selected.
void QVFormWindowsAccount::ReadSelections() {
  model.chosenSelection = chosenList.GetSafeHwnd() ? chosenList.GetCurSel() : -1;
  model.availableSelection = availableList.GetSafeHwnd() ? availableList.GetCurSel() : -1;
}

// Refills the controls instead of patching them, so it can follow any model change; before the
// list window exists it does nothing. Selections are set after the strings because ResetContent
// drops them.
void QVFormWindowsAccount::ShowModel() {
  if (!chosenList.GetSafeHwnd()) return;
  chosenList.ResetContent();
  for (const std::string& line : model.chosenLines) chosenList.AddString(line.c_str());
  chosenList.SetCurSel(model.chosenSelection);
  availableList.ResetContent();
  for (const std::string& line : model.availableLines) availableList.AddString(line.c_str());
  // The list box sorts by itself: what the model calls a line is the text at its index.
  model.availableLines.clear();
  // If the model offers "B", "A", the box shows "A", "B"; reading the lines back makes index 0
  // mean "A" in both, so a later GetCurSel picks the row the user sees.
  for (int i = 0; i < availableList.GetCount(); ++i) {
    std::string text;
    availableList.GetText(i, text);
    model.availableLines.push_back(text);
  }
  availableList.SetCurSel(model.availableSelection);
  addButton.EnableWindow(model.addEnabled ? TRUE : FALSE);
  deleteButton.EnableWindow(model.deleteEnabled ? TRUE : FALSE);
  moveSpin.SetRange32(0, model.spinMax);
  moveSpin.SetPos32(model.spinPosition);
  // While the user types, text and model normally agree and the write is skipped, which leaves the
  // caret alone. When the model brings another caption, the old selection is put back, since
  // setting the text resets it.
  if (captionEdit.GetWindowTextString() != model.caption) {
    int start = 0, end = 0;
    captionEdit.GetSel(start, end);
    captionEdit.SetWindowText(model.caption.c_str());
    captionEdit.SetSel(start, end);
  }
}

BOOL QVFormWindowsAccount::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if ((id == kChosenList || id == kAvailableList) && code == LBN_SELCHANGE) {
    ReadSelections();
    model.OnSelectionChange();
  } else if (id == kCaptionEdit && code == EN_CHANGE) {
    model.OnCaptionChange(captionEdit.GetWindowTextString());
  } else if (id == kAdd && code == BN_CLICKED) {
    ReadSelections();
    model.OnAdd();
  } else if (id == kDelete && code == BN_CLICKED) {
    ReadSelections();
    model.OnDelete();
  } else if ((id == kUnused || id == kAll) && code == BN_CLICKED) {
    // OnRadioClicked has to run first, because the next line takes the new state from showAll.
    OnRadioClicked(id);
    model.SetShowAll(showAll.value);
  } else if (id == kSetAs && code == BN_CLICKED) {
    model.OnSetAs(presetCombo.GetWindowTextString());
  } else {
    return QVWindowsTabForm::OnCommand(wParam, lParam);
  }
  ShowModel();
  return TRUE;
}

void QVFormWindowsAccount::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
  QVWindowsTabForm::OnVScroll(code, pos, bar);
  const CWnd* from = reinterpret_cast<const CWnd*>(bar);
  // Other scroll bars can come through this handler too, so the sender's handle is compared with
  // the spin's. An up-down control follows SB_THUMBPOSITION with SB_ENDSCROLL; acting on the first
  // alone keeps one click to one move.
  if (code != SB_THUMBPOSITION || !from || from->GetSafeHwnd() != moveSpin.GetSafeHwnd()) return;
  ReadSelections();
  model.OnMoveSpin(static_cast<int32_t>(pos));
  ShowModel();
}

// ---- the page in the dialog ------------------------------------------------------------------

AccountSettingsPage::AccountSettingsPage(QVAccountWnd2& w)
    : FormHostPage(kTemplate, w, [](QVBaseWnd2& window, CWnd* parent) {
        // The cast holds because the page's constructor takes nothing but a QVAccountWnd2.
        return std::make_unique<QVFormWindowsAccount>(static_cast<QVAccountWnd2&>(window), parent);
      }) {}

void InstallAccountWnd2Page() {
  AccountWnd2Page() = [](QVAccountWnd2& window, CWnd*) -> std::shared_ptr<SettingsPage> {
    // The form's constructor dereferences the layout, so a window without one gets no page.
    if (!window.layout) return nullptr;
    return std::make_shared<AccountSettingsPage>(window);
  };
}

}  // namespace nbui::account
