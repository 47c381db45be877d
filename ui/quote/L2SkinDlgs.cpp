/*
 * Lets the user pick, delete and save named looks, called skins, for the quote windows. In the
 * picking dialog each selection goes live at once: the configuration takes the skin, its quote
 * settings are applied and the open windows are laid out again, in that order. Cancel therefore
 * has to put back the name and text captured when the dialog was constructed. The naming dialog
 * stores the current look under a new name. In both, "." stands for a free slot or for no named
 * skin.
 */
#include "ui/quote/L2SkinDlgs.h"

#include <stdexcept>
#include <vector>

#include "config/QVConfig.h"
#include "config/QVConfigSettings.h"
#include "net/NetLog.h"
#include "platform/gui/KeyState.h"
#include "ui/controls/QVMessageBox.h"
#include "ui/controls/SettingsDialogLook.h"
#include "ui/quote/QVQuoteWnd.h"

using nbconfig::QVConfig;
using nbconfig::QVConfigSettings;

using plat::BS_DEFPUSHBUTTON;
using plat::BS_OWNERDRAW;
using plat::CDC;
using plat::CDialog;
using plat::CWnd;
using plat::DS_MODALFRAME;
using plat::DialogItemTemplate;
using plat::DialogTemplate;
using plat::ES_AUTOHSCROLL;
using plat::GetKeyState;
using plat::IDCANCEL;
using plat::IDOK;
using plat::LBS_NOTIFY;
using plat::MB_OK;
using plat::SS_LEFT;
using nbui::controls::CShadeButtonST;
namespace ctl = nbui::controls::ctl;

namespace nbui::quote {

namespace {

// A runtime error in the settings text is logged and swallowed, so callers still go on to lay out
// the windows.
void ApplyQuoteSettings(QVConfig& config) {
  try {
    config.ApplyQuoteSettingsText();
  } catch (const std::runtime_error& e) {
    nbnet::NetLog("Config", e.what());
  }
}

// The high bit of GetKeyState means that the key is down, while the low bit is only its toggle
// state, hence the mask. VK_MENU is the Alt key.
unsigned HeldModifiers() {
  unsigned held = 0;
  if (GetKeyState(VK_SHIFT) & 0x8000) held |= QVConfig::kShiftHeld;
  if (GetKeyState(VK_CONTROL) & 0x8000) held |= QVConfig::kCtrlHeld;
  if (GetKeyState(VK_MENU) & 0x8000) held |= QVConfig::kAltHeld;
  return held;
}

}  // namespace

void RelayoutQuoteWindowsForSkin() {
  // The loop runs over a copy of the window list, so a change to the list during a layout does not
  // disturb the iteration.
  for (QVQuoteWnd* w : std::vector<QVQuoteWnd*>(QVQuoteWnd::QuoteWindows())) {
    if (!w || w->WindowKind() != QVQuoteWnd::kKindMontage) continue;
    // The column ids are taken first so that the layout that follows works with the new columns.
    w->TakeLevel2ColumnIds();
    w->TriggerChangeQ2Layout();
  }
  if (QVQuoteWnd::AlsoReapply()) QVQuoteWnd::AlsoReapply()();
}

// A double click on a list entry is routed to OnOK, so it applies the entry and closes the dialog
// just as the button does.
BEGIN_MESSAGE_MAP(L2SkinsDlg, CDialog)
  ON_WM_CTLCOLOR()
  ON_LBN_SELCHANGE(L2SkinsDlg::kList, &L2SkinsDlg::OnSelChange)
  ON_LBN_DBLCLK(L2SkinsDlg::kList, &L2SkinsDlg::OnOK)
  ON_BN_CLICKED(L2SkinsDlg::kDelete, &L2SkinsDlg::OnDelete)
END_MESSAGE_MAP()

const DialogTemplate& L2SkinsDlg::Template() {
  // Built and registered once, on the first call. Delete starts disabled, and OnInitDialog enables
  // it when the selection allows.
  static const DialogTemplate tmpl = [] {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
    t.title = "  Level 2 Window Skins";
    t.cx = 198;
    t.cy = 120;
    t.fontFace = L"MS Shell Dlg";
    t.pointSize = 8;
    t.items = {
        {"BUTTON", "OK", IDOK, WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW | BS_DEFPUSHBUTTON, 154, 97, 33, 14},
        {"BUTTON", "Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 154, 78, 33, 14},
        {"LISTBOX", "", kList, WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 30, 17, 99, 88},
        {"STATIC", "Please select the desired Level 2 'Skin'", 0xFFFF, WS_VISIBLE | SS_LEFT, 19, 4, 170, 8},
        {"BUTTON", "Delete", kDelete, WS_VISIBLE | WS_TABSTOP | WS_DISABLED | BS_OWNERDRAW, 154, 47, 33, 14},
    };
    plat::RegisterDialogTemplate(kTemplateId, t);
    return t;
  }();
  return tmpl;
}

// Name and text are captured here because live picks overwrite both in the configuration. Without
// a configuration both stay empty and the list has nothing to show.
L2SkinsDlg::L2SkinsDlg(QVConfig* config, CWnd* parent) : CDialog(&Template(), parent), config_(config) {
  if (config_) {
    nameAtOpen_ = config_->Settings().Q2CurrentSkin.value;
    textAtOpen_ = config_->BuildSkinText();
  }
}

// The window is destroyed in the destructor body, while the list and button members attached to it
// still exist.
L2SkinsDlg::~L2SkinsDlg() { DestroyWindow(); }

CWnd* L2SkinsDlg::CreateControlObject(const DialogItemTemplate& item) {
  switch (item.id) {
    case IDOK: return &ok_;
    case IDCANCEL: return &cancel_;
    case kDelete: return &delete_;
    case kList: return &list_;
    default: return nullptr;
  }
}

BOOL L2SkinsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  for (CShadeButtonST* b : {&ok_, &cancel_, &delete_}) ctl::ShadeSettingsButton(*b);
  // FillList looks for chosen_ to find the row to select, so it must be set first; the Delete
  // state in turn depends on the row found.
  chosen_ = nameAtOpen_;
  FillList();
  delete_.EnableWindow(selected_ > 0);
  list_.SetFocus();
  // FALSE tells the dialog manager that the focus was already set, so it stays on the list.
  return FALSE;
}

// A list index is not a slot number, because free slots are skipped: slots "A", ".", "B" give "A"
// at index 0 and "B" at index 1. The loop stops once the counted number of named skins has been
// added.
void L2SkinsDlg::FillList() {
  list_.ResetContent();
  if (!config_) return;
  int left = config_->CountNamedSkins();
  const int slots = static_cast<int>(config_->Settings().Q2SkinNames.elements.size());
  for (int slot = 0; slot < slots && left > 0; ++slot) {
    const std::string name = config_->SkinNameAt(slot);
    if (name == ".") continue;
    const int at = list_.AddString(name);
    --left;
    if (name == chosen_) selected_ = at;
  }
  list_.SetCurSel(selected_);
}

void L2SkinsDlg::OnSelChange() {
  selected_ = list_.GetCurSel();
  chosen_.clear();
  if (selected_ >= 0) list_.GetText(selected_, chosen_);
  // Index 0 and no selection (-1) both leave Delete disabled, so the first entry listed cannot be
  // deleted.
  delete_.EnableWindow(selected_ > 0);
  list_.SetFocus();
  ApplySkinChoiceToWindow();
}

// Does nothing when the choice is already the current skin, so pressing OK after a live pick does
// not lay out the windows a second time. The modifier keys held at this moment go along with the
// selection.
void L2SkinsDlg::ApplySkinChoiceToWindow() {
  if (!config_ || chosen_ == config_->Settings().Q2CurrentSkin.value) return;
  config_->SelectSkinByName(chosen_, HeldModifiers());
  ApplyQuoteSettings(*config_);
  RelayoutQuoteWindowsForSkin();
}

// Works from a given text instead of looking the name up, so a look can come back even if its slot
// has been freed or it was never saved. Only the names are compared, so a matching name leaves the
// windows alone.
void L2SkinsDlg::ApplyExplicitSkinToWindow(std::string_view name, std::string_view text) {
  if (!config_ || name == config_->Settings().Q2CurrentSkin.value) return;
  chosen_ = std::string(name);
  config_->Settings().Q2CurrentSkin.Set(chosen_, true);
  config_->ApplySkinText(std::string(text));
  ApplyQuoteSettings(*config_);
  RelayoutQuoteWindowsForSkin();
}

void L2SkinsDlg::OnOK() {
  ApplySkinChoiceToWindow();
  CDialog::OnOK();
}

// The look is put back before the base class closes the dialog.
void L2SkinsDlg::OnCancel() {
  ApplyExplicitSkinToWindow(nameAtOpen_, textAtOpen_);
  CDialog::OnCancel();
}

void L2SkinsDlg::OnDelete() {
  if (!config_) return;
  QVConfigSettings& s = config_->Settings();
  // If the skin being deleted is the one the dialog opened on, a later Cancel must not make its
  // name current again. Its captured text is kept, so the look itself can still be restored.
  if (chosen_ == nameAtOpen_) {
    nameAtOpen_ = ".";
    s.Q2CurrentSkin.Set(".", true);
  }
  // Covers deleting a current skin that is not the one the dialog opened on.
  if (chosen_ == s.Q2CurrentSkin.value) s.Q2CurrentSkin.Set(".", true);
  auto& names = s.Q2SkinNames.elements;
  // The name and the text share a slot index and are freed together. Slots are marked "." and not
  // erased, so the other skins keep their positions. The text list may be shorter than the name
  // list, hence the size check.
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i].value != chosen_) continue;
    names[i].Set(".", true);
    if (i < s.Q2Skins.elements.size()) s.Q2Skins.elements[i].Set(".", true);
    break;
  }
  chosen_ = s.Q2CurrentSkin.value;
  FillList();
}

// The shared settings colours come first, and the base class answers for the kinds they give no
// brush for.
HBRUSH L2SkinsDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  if (HBRUSH brush = ctl::SettingsDialogColour(dc, ctlColor)) return brush;
  return CDialog::OnCtlColor(dc, wnd, ctlColor);
}

BEGIN_MESSAGE_MAP(L2SkinNameDlg, CDialog)
  ON_WM_CTLCOLOR()
  ON_EN_CHANGE(L2SkinNameDlg::kNameEdit, &L2SkinNameDlg::OnNameChanged)
END_MESSAGE_MAP()

const DialogTemplate& L2SkinNameDlg::Template() {
  static const DialogTemplate tmpl = [] {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
    t.title = "  Skin Name ...";
    t.cx = 145;
    t.cy = 64;
    t.fontFace = L"MS Shell Dlg";
    t.pointSize = 8;
    t.items = {
        {"EDIT", "", kNameEdit, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 27, 23, 90, 12},
        {"BUTTON", "OK", IDOK, WS_VISIBLE | WS_TABSTOP | WS_DISABLED | BS_OWNERDRAW, 37, 45, 33, 14},
        {"BUTTON", "Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 75, 45, 33, 14},
        {"STATIC", "Please enter a name for this saved skin:", 0xFFFF, WS_VISIBLE | SS_LEFT, 8, 8, 128, 8},
    };
    plat::RegisterDialogTemplate(kTemplateId, t);
    return t;
  }();
  return tmpl;
}

bool L2SkinNameDlg::AcceptableName(const std::string& name) { return !name.empty() && name != "."; }

L2SkinNameDlg::L2SkinNameDlg(QVConfig* config, CWnd* parent) : CDialog(&Template(), parent), config_(config) {}

L2SkinNameDlg::~L2SkinNameDlg() { DestroyWindow(); }

CWnd* L2SkinNameDlg::CreateControlObject(const DialogItemTemplate& item) {
  switch (item.id) {
    case IDOK: return &ok_;
    case IDCANCEL: return &cancel_;
    default: return nullptr;
  }
}

BOOL L2SkinNameDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  ctl::ShadeSettingsButton(ok_);
  ctl::ShadeSettingsButton(cancel_);
  ok_.EnableWindow(FALSE);
  // TRUE lets the dialog manager set the focus to the first tab stop, which is the name box.
  return TRUE;
}

void L2SkinNameDlg::OnNameChanged() {
  // OnOK works from name_ and not from the control, so it has to be refreshed on each change. The
  // button may not have a window yet, hence the test that follows.
  name_ = GetDlgItemText(kNameEdit);
  if (ok_.GetSafeHwnd()) ok_.EnableWindow(AcceptableName(name_));
}

void L2SkinNameDlg::OnOK() {
  // The name is checked again here, so reaching OnOK by some way other than the enabled button
  // still stores no empty name or ".".
  if (!config_ || !AcceptableName(name_)) return;
  // An answer of "." means that no skin has this name. Otherwise the dialog stays open with the
  // typed text, so the user can change it.
  if (config_->GetSkinText(name_) != ".") {
    nbui::controls::QVMessageBox("Invalid Request - This name is already used", 0);
    return;
  }
  // The slot -1 names no particular slot and leaves the choice to StoreSkin. The new skin then
  // becomes the current one, since the windows already show this look.
  config_->StoreSkin(-1, name_, config_->BuildSkinText());
  config_->Settings().Q2CurrentSkin.Set(name_, true);
  CDialog::OnOK();
}

HBRUSH L2SkinNameDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  if (HBRUSH brush = ctl::SettingsDialogColour(dc, ctlColor)) return brush;
  return CDialog::OnCtlColor(dc, wnd, ctlColor);
}

}  // namespace nbui::quote
