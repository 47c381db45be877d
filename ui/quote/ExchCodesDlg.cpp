/*
 * Keeps a working copy of the configured codes in entries_ and defaultCode_ and shows the entries
 * in an owner-drawn list. OnInitDialog fills the copy, the edit and list notifications decide
 * which buttons are enabled, and the button handlers check the input before they change the copy
 * and the list together. Row n of the list stands for entries_[n], so code that touches one has to
 * touch the other at the same index. The configuration stays as it was until OnOK writes the copy
 * back and then notifies the montage windows.
 */
#include "ui/quote/ExchCodesDlg.h"

#include "config/QVConfig.h"
#include "config/QVConfigMMBoxes.h"
#include "platform/gui/DC.h"
#include "platform/gui/GdiObjects.h"
#include "platform/gui/Shell.h"
#include "ui/controls/QVMessageBox.h"
#include "ui/controls/SettingsDialogLook.h"
#include "ui/quote/QVQuoteWnd.h"

using nbconfig::QVConfig;
using nbconfig::QVConfigMMBoxes;

using plat::BS_OWNERDRAW;
using plat::CBrush;
using plat::CDC;
using plat::CDialog;
using plat::CEdit;
using plat::CWnd;
using plat::DS_MODALFRAME;
using plat::DialogItemTemplate;
using plat::DialogTemplate;
using plat::ES_AUTOHSCROLL;
using plat::ES_CENTER;
using plat::ES_READONLY;
using plat::ES_UPPERCASE;
using plat::GetWindowRect;
using plat::IDCANCEL;
using plat::IDOK;
using plat::LBS_HASSTRINGS;
using plat::LBS_NOTIFY;
using plat::LBS_OWNERDRAWFIXED;
using plat::MB_OK;
using plat::MessageBeep;
using plat::ODS_SELECTED;
using plat::RECT;
using plat::SetWindowPos;
using nbui::controls::CShadeButtonST;
namespace ctl = nbui::controls::ctl;

namespace nbui::quote {

namespace {

// ES_AUTOHSCROLL lets the text grow past the width of the box, so these edits can hold more than
// one character. The handlers therefore cut the text down themselves.
constexpr DWORD kCodeEdit = WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_UPPERCASE | ES_CENTER | ES_AUTOHSCROLL;
constexpr DWORD kDrawnButton = WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW;
constexpr const char* kDefaultMark = "9999";

// True for exactly one character followed by the mark: "A9999" matches, while "A99991" fails on
// its length and counts as an ordinary entry.
bool IsDefaultEntry(const std::string& entry) { return entry.size() == 5 && entry.compare(1, 4, kDefaultMark) == 0; }

}  // namespace

BEGIN_MESSAGE_MAP(ExchCodesDlg, CDialog)
  ON_WM_CTLCOLOR()
  ON_WM_DRAWITEM()
  ON_WM_MEASUREITEM()
  ON_LBN_SELCHANGE(ExchCodesDlg::kList, &ExchCodesDlg::OnSelChange)
  ON_EN_CHANGE(ExchCodesDlg::kAddCode, &ExchCodesDlg::OnCodeChange)
  ON_EN_CHANGE(ExchCodesDlg::kAddId, &ExchCodesDlg::OnIdChange)
  ON_EN_CHANGE(ExchCodesDlg::kDefaultCode, &ExchCodesDlg::OnDefaultCodeChange)
  ON_BN_CLICKED(ExchCodesDlg::kAdd, &ExchCodesDlg::OnAdd)
  ON_BN_CLICKED(ExchCodesDlg::kChange, &ExchCodesDlg::OnChange)
  ON_BN_CLICKED(ExchCodesDlg::kDelete, &ExchCodesDlg::OnDelete)
  ON_BN_CLICKED(ExchCodesDlg::kSetDefault, &ExchCodesDlg::OnSetDefaultCode)
END_MESSAGE_MAP()

const DialogTemplate& ExchCodesDlg::Template() {
  // Built and registered once, on the first call; later calls return the same object, so the
  // reference handed to CDialog stays valid.
  static const DialogTemplate tmpl = [] {
    DialogTemplate t;
    t.style = WS_POPUP | DS_MODALFRAME;
    t.cx = 200;
    t.cy = 150;
    t.fontFace = L"MS Shell Dlg";
    t.pointSize = 8;
    t.items = {
        {"LISTBOX", "", kList,
         WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY, 7, 7, 70,
         136},
        {"EDIT", "", kAddId, kCodeEdit, 85, 7, 40, 12},
        {"EDIT", "", kAddCode, kCodeEdit, 129, 7, 16, 12},
        {"BUTTON", "Add", kAdd, kDrawnButton, 151, 7, 42, 12},
        {"EDIT", "", kSelectedId, WS_VISIBLE | WS_BORDER | ES_CENTER | ES_READONLY | ES_AUTOHSCROLL, 85, 25, 40, 12},
        {"EDIT", "", kSelectedCode, kCodeEdit, 129, 25, 16, 12},
        {"BUTTON", "Change", kChange, kDrawnButton, 151, 25, 42, 12},
        {"BUTTON", "Delete", kDelete, kDrawnButton, 151, 43, 42, 12},
        {"BUTTON", "Set default code -->>", kSetDefault, kDrawnButton, 85, 75, 82, 12},
        {"EDIT", "", kDefaultCode, kCodeEdit, 171, 75, 22, 12},
        {"BUTTON", "OK", IDOK, kDrawnButton, 101, 129, 42, 14},
        {"BUTTON", "Cancel", IDCANCEL, kDrawnButton, 151, 129, 42, 14},
    };
    plat::RegisterDialogTemplate(kTemplateId, t);
    return t;
  }();
  return tmpl;
}

ExchCodesDlg::ExchCodesDlg(QVConfig* config, RECT place, CWnd* parent)
    : CDialog(&Template(), parent), place_(place), config_(config) {}

// The window is destroyed here because the button and list members attached to its controls are
// still alive in this body; they go right after it.
ExchCodesDlg::~ExchCodesDlg() { DestroyWindow(); }

// Any id not listed yields the Cancel button, so a caller has to pass one of the six button ids.
// CreateControlObject checks the id before it asks.
CShadeButtonST& ExchCodesDlg::Button(int id) {
  switch (id) {
    case kAdd: return add_;
    case kChange: return change_;
    case kDelete: return delete_;
    case kSetDefault: return setDefault_;
    case IDOK: return ok_;
    default: return cancel_;
  }
}

// Ties the buttons and the list to the member objects. The edits get nullptr and are reached by id
// through GetDlgItem and the dialog text calls.
CWnd* ExchCodesDlg::CreateControlObject(const DialogItemTemplate& item) {
  switch (item.id) {
    case kAdd: case kChange: case kDelete: case kSetDefault: case IDOK: case IDCANCEL: return &Button(item.id);
    case kList: return &list_;
    default: return nullptr;
  }
}

BOOL ExchCodesDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  for (int id : {kAdd, kChange, kDelete, kSetDefault, IDOK, IDCANCEL}) ctl::ShadeSettingsButton(Button(id));
  // These four have nothing to act on yet. The notification handlers enable them once there is
  // input or a selection; OK and Cancel stay usable throughout.
  for (int id : {kAdd, kChange, kDelete, kSetDefault}) Button(id).EnableWindow(FALSE);
  // Stored ids stay whole; the default entry counts wherever it stands.
  if (QVConfigMMBoxes* mmb = config_ ? config_->MMBoxes() : nullptr) {
    for (const std::string& entry : mmb->exchangeCodes) {
      if (entry.empty()) continue;
      // The default is held apart from entries_ and gets no list row. If several entries carry the
      // mark, the last one wins.
      if (IsDefaultEntry(entry)) {
        defaultCode_ = entry.substr(0, 1);
        continue;
      }
      // Splits "AXYZ" into code 'A' and id "XYZ". The list has no sorting style, so AddString
      // appends and the row numbers follow entries_.
      entries_.push_back(Entry{entry[0], entry.substr(1)});
      list_.AddString(entry.c_str());
    }
  }
  // defaultCode_ has to be filled before this call, since the edit's change notification compares
  // the new text with it.
  SetDlgItemText(kDefaultCode, defaultCode_.c_str());
  RECT self{};
  GetWindowRect(&self);
  // With place_ from 100 to 900 and a dialog 300 wide, left is 100 + (800 - 300) / 2 = 350. A
  // dialog wider than the place sticks out on both sides.
  const int left = place_.left + ((place_.right - place_.left) - (self.right - self.left)) / 2;
  SetWindowPos(static_cast<const CWnd*>(nullptr), left, place_.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  return TRUE;
}

// Runs after addCode_ or addId_ has been refreshed from its edit, as Add is enabled only when both
// hold text. A filled edit gets its caret put at the end, which matters after OnCodeChange has
// rewritten the text; an emptied one gets the focus.
void ExchCodesDlg::TopRowChanged(int changed) {
  add_.EnableWindow(!addCode_.empty() && !addId_.empty());
  auto* edit = static_cast<CEdit*>(GetDlgItem(changed));
  if (!edit) return;
  if (!(changed == kAddCode ? addCode_ : addId_).empty())
    edit->SetSel(99, 99);
  else
    edit->SetFocus();
}

void ExchCodesDlg::OnCodeChange() {
  std::string text = GetDlgItemText(kAddCode);
  if (text.size() > 1) {
    // The edit keeps only the last character typed (writing it back comes here again).
    SetDlgItemText(kAddCode, text.substr(text.size() - 1).c_str());
    // For "AB" the write-back of "B" has already run this handler again and stored it, so the
    // outer call must not go on and store the old text.
    return;
  }
  addCode_ = text;
  TopRowChanged(kAddCode);
}

void ExchCodesDlg::OnIdChange() {
  addId_ = GetDlgItemText(kAddId);
  TopRowChanged(kAddId);
}

void ExchCodesDlg::OnSelChange() {
  const int sel = list_.GetCurSel();
  // With no selection GetCurSel gives a negative number, which must not be used as an index.
  if (sel < 0 || sel >= static_cast<int>(entries_.size())) return;
  const Entry& entry = entries_[static_cast<size_t>(sel)];
  SetDlgItemText(kSelectedCode, std::string(1, entry.code).c_str());
  SetDlgItemText(kSelectedId, entry.id.c_str());
  change_.EnableWindow(TRUE);
  delete_.EnableWindow(TRUE);
}

void ExchCodesDlg::OnDefaultCodeChange() {
  const std::string text = GetDlgItemText(kDefaultCode);
  // With no default yet, or with an empty edit, this is false and the button is enabled; TakeCode
  // then turns down the empty text on the click.
  const bool same = defaultCode_.size() == 1 && !text.empty() && text[0] == defaultCode_[0];
  setDefault_.EnableWindow(!same);
}

void ExchCodesDlg::SelectAll(int editId) {
  if (auto* edit = static_cast<CEdit*>(GetDlgItem(editId))) {
    edit->SetFocus();
    edit->SetSel(0, -1);
  }
}

void ExchCodesDlg::Refuse(const char* text, int focusId) {
  nbui::controls::QVMessageBox(text, 0);
  SelectAll(focusId);
}

// Looks at the first character alone, so "XY" gives 'X'. ':' is refused because it separates the
// stored entries. On failure code is left untouched.
bool ExchCodesDlg::TakeCode(int editId, char& code) {
  const std::string text = GetDlgItemText(editId);
  if (text.empty() || text[0] == ':') {
    MessageBeep(0);
    return false;
  }
  code = text[0];
  return true;
}

void ExchCodesDlg::OnAdd() {
  char code = 0;
  if (!TakeCode(kAddCode, code)) return;
  // The cut comes before the duplicate test, so typed ids that differ only after the tenth
  // character count as the same one.
  const std::string id = addId_.substr(0, kTypedIdLimit);
  // A ':' would end the entry inside the stored text.
  if (id.empty() || id.find(':') != std::string::npos) {
    MessageBeep(0);
    return;
  }
  for (const Entry& e : entries_)
    if (e.id == id) return Refuse("Invalid Request - Duplicate market maker ID.", kAddId);
  entries_.push_back(Entry{code, id});
  list_.AddString((std::string(1, code) + id).c_str());
  list_.Invalidate();
  // Clearing the edits runs their change handlers, which empty addId_ and addCode_ and disable
  // Add. The code edit is cleared last and so ends up with the focus. The new entry is built from
  // the local copies and is not affected.
  SetDlgItemText(kAddId, "");
  SetDlgItemText(kAddCode, "");
}

void ExchCodesDlg::OnChange() {
  const int sel = list_.GetCurSel();
  if (sel < 0 || sel >= static_cast<int>(entries_.size())) return;
  char code = 0;
  if (!TakeCode(kSelectedCode, code)) return;
  if (defaultCode_.size() == 1 && code == defaultCode_[0])
    return Refuse("Invalid Request - This is the default exchange code.", kSelectedCode);
  // The selected row is left out of the comparison, so giving an entry the code it already has is
  // accepted.
  for (size_t i = 0; i < entries_.size(); ++i)
    if (static_cast<int>(i) != sel && entries_[i].code == code)
      return Refuse("Invalid Request - Duplicate exchange code.", kSelectedCode);
  Entry& entry = entries_[static_cast<size_t>(sel)];
  entry.code = code;
  // The row text is replaced by deleting it and inserting the new one at the same index, which
  // keeps the list in step with entries_. Changing 'A' to 'B' for id "XYZ" turns "AXYZ" into
  // "BXYZ".
  list_.DeleteString(static_cast<UINT>(sel));
  list_.InsertString(sel, (std::string(1, code) + entry.id).c_str());
  list_.Invalidate();
  SetDlgItemText(kSelectedId, "");
  SetDlgItemText(kSelectedCode, "");
}

void ExchCodesDlg::OnDelete() {
  const int sel = list_.GetCurSel();
  if (sel < 0 || sel >= static_cast<int>(entries_.size())) return;
  entries_.erase(entries_.begin() + sel);
  list_.DeleteString(static_cast<UINT>(sel));
  list_.Invalidate();
  SetDlgItemText(kSelectedId, "");
  SetDlgItemText(kSelectedCode, "");
}

// Counterpart of the default check in OnChange: a code held by an entry cannot be made the default
// here. OnOK saves defaultCode_, not the edit, so a typed code counts only after this handler has
// accepted it.
void ExchCodesDlg::OnSetDefaultCode() {
  char code = 0;
  if (!TakeCode(kDefaultCode, code)) return;
  for (const Entry& e : entries_)
    if (e.code == code) return Refuse("Invalid Request - This code is already used.", kDefaultCode);
  defaultCode_ = std::string(1, code);
  setDefault_.EnableWindow(FALSE);
}

// Entries A+"XYZ" and B+"Q" with default 'C' give the text "AXYZ:BQ:C9999:". The list and the text
// are filled in the same pass so that both hold the same entries in the same order. With no
// configuration the dialog just closes.
void ExchCodesDlg::OnOK() {
  if (QVConfigMMBoxes* mmb = config_ ? config_->MMBoxes() : nullptr) {
    std::string text;
    std::list<std::string> codes;
    for (const Entry& e : entries_) {
      codes.push_back(std::string(1, e.code) + e.id);
      text += codes.back() + ':';
    }
    // Without a default code there is no default entry to write.
    if (!defaultCode_.empty()) {
      codes.push_back(defaultCode_ + kDefaultMark);
      text += codes.back() + ':';
    }
    mmb->exchangeCodes = std::move(codes);
    mmb->MMB_ExchCodes.Set(text, true);
    // Walks a copy of the window list, so a change to the original during the calls cannot upset
    // the loop. The new codes are stored before any window is triggered.
    for (QVQuoteWnd* w : std::vector<QVQuoteWnd*>(QVQuoteWnd::QuoteWindows()))
      if (w && w->WindowKind() == QVQuoteWnd::kKindMontage) w->TriggerChangeQ2Layout();
  }
  CDialog::OnOK();
}

// A fixed-height owner-drawn list asks for its row height while it is being created, before
// OnInitDialog, so the answer must not depend on anything set up there.
void ExchCodesDlg::OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis) {
  if (id == kList && mis) {
    mis->itemHeight = 16;
    return;
  }
  CWnd::OnMeasureItem(id, mis);
}

void ExchCodesDlg::OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
  if (id != kList || dis == nullptr) return CWnd::OnDrawItem(id, dis);
  CDC* dc = CDC::FromHandle(dis->hDC);
  CBrush fill((dis->itemState & ODS_SELECTED) ? 0x00D0FF : 0xFFFFFF);
  dc->FillRect(&dis->rcItem, &fill);
  // An empty list can ask for a drawing with item -1, for instance to show focus. The background
  // is filled by then, and there is no text to fetch.
  if (static_cast<int>(dis->itemID) < 0 || static_cast<int>(dis->itemID) >= list_.GetCount()) return;
  std::string item;
  list_.GetText(static_cast<int>(dis->itemID), item);
  if (item.empty()) return;
  dc->SetBkMode(TRANSPARENT);
  const UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOCLIP | DT_LEFT;
  // Code and id are drawn from separate left edges, 8 and 26 pixels in, so the ids line up
  // whatever the width of the code character.
  RECT code = dis->rcItem, rest = dis->rcItem;
  code.left += 8;
  rest.left += 26;
  dc->DrawText(item.substr(0, 1).c_str(), &code, format);
  dc->DrawText(item.substr(1).c_str(), &rest, format);
}

// A read-only edit asks for its colours as a static control, so the control type alone cannot tell
// it from a label and the id is tested too.
HBRUSH ExchCodesDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  // The read-only id edit keeps the default colours.
  if (!(ctlColor == CTLCOLOR_STATIC && wnd && wnd->GetDlgCtrlID() == kSelectedId))
    if (HBRUSH brush = ctl::SettingsDialogColour(dc, ctlColor)) return brush;
  return CDialog::OnCtlColor(dc, wnd, ctlColor);
}

}  // namespace nbui::quote
