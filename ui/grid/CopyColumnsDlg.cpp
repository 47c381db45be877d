#include "ui/grid/CopyColumnsDlg.h"

#include <cstring>

#include "platform/gui/Clipboard.h"
#include "platform/gui/WinControls.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/controls/QVResources.h"
#include "runtime/TextHelpers.h"
#include "ui/grid/ColumnSpec.h"
#include "ui/grid/RowData.h"

using plat::BS_OWNERDRAW;
using plat::CBrush;
using plat::CDC;
using plat::CDialog;
using plat::CF_TEXT;
using plat::CRect;
using plat::CWnd;
using plat::CloseClipboard;
using plat::DS_MODALFRAME;
using plat::DS_SETFONT;
using plat::DialogTemplate;
using plat::EmptyClipboard;
using plat::GMEM_MOVEABLE;
using plat::GetClientRect;
using plat::GlobalAlloc;
using plat::GlobalLock;
using plat::GlobalUnlock;
using plat::HGLOBAL;
using plat::IDCANCEL;
using plat::IDOK;
using plat::OpenClipboard;
using plat::RECT;
using plat::SetClipboardData;
using plat::SetWindowPos;

using nbui::controls::CShadeButtonST;
using nbui::controls::QVCheckBox;
using nbui::controls::QVResources;

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::ToLowerUtf8;

namespace nbui::grid {

namespace {

constexpr COLORREF kDialogColour = 0x73846B;

int Px(double units) { return DpiPoints::ToPixels(units); }

DialogTemplate CopyColumnsTemplate() {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t.cx = 251;
  t.cy = 41;
  t.title = " Copy Columns Selection";
  t.fontFace = L"MS Shell Dlg";
  t.pointSize = 8;
  // Shown but for the names box, which OnInitDialog places and shows.
  t.items = {
      {"BUTTON", "OK", IDOK, BS_OWNERDRAW | WS_TABSTOP | WS_VISIBLE, 206, 22, 40, 14},
      {"BUTTON", "Cancel", IDCANCEL, BS_OWNERDRAW | WS_TABSTOP | WS_VISIBLE, 162, 22, 40, 14},
      {"STATIC", "Please select the columns to be used for Copy operations", -1, WS_VISIBLE, 8, 7, 184, 8},
      {"STATIC", "", -1, WS_BORDER | WS_VISIBLE, 7, 16, 238, 1},  // the separator line
      {"BUTTON", "Select All", QVCopyColumnsDlg::kSelectAll, BS_OWNERDRAW | WS_TABSTOP | WS_VISIBLE, 6, 22, 40, 14},
      {"BUTTON", "Clear All", QVCopyColumnsDlg::kClearAll, BS_OWNERDRAW | WS_TABSTOP | WS_VISIBLE, 50, 22, 40, 14},
      {"BUTTON", "Copy column names", QVCopyColumnsDlg::kCopyNames, BS_OWNERDRAW | WS_TABSTOP, 6, 11, 79, 10},
  };
  return t;
}

void Check(QVCheckBox& box, bool checked) {
  box.checked = checked;
  if (box.GetSafeHwnd()) box.Invalidate(FALSE);
}

}  // namespace

void QVCopyColumnsDlg::RegisterTemplate() {
  static const bool registered = [] {
    plat::RegisterDialogTemplate(kTemplate, CopyColumnsTemplate());
    return true;
  }();
  (void)registered;
}

QVCopyColumnsDlg::QVCopyColumnsDlg() : CDialog(kTemplate) {
  RegisterTemplate();
  copyNamesBox = std::make_unique<QVCheckBox>(0xFFFFFF, kDialogColour, 0, false);
  SetControlObject(kCopyNames, copyNamesBox.get());
  SetControlObject(IDOK, &okButton);
  SetControlObject(IDCANCEL, &cancelButton);
  SetControlObject(kSelectAll, &selectAllButton);
  SetControlObject(kClearAll, &clearAllButton);
}

QVCopyColumnsDlg::~QVCopyColumnsDlg() {
  if (GetSafeHwnd()) DestroyWindow();
}

void QVCopyColumnsDlg::SetColumns(const std::vector<Column>& list, int fixed) {
  columns = list;
  fixedIndex = fixed;
}

void QVCopyColumnsDlg::LoadChoices(const std::string& text) {
  copyNames = !text.empty() && text[0] == 'Y';
  chosen.clear();
  if (text.size() < 3) return;
  std::string collected;
  for (size_t i = 2; i < text.size(); ++i) {
    if (text[i] != '{') {
      collected += text[i];
      continue;
    }
    if (!collected.empty()) chosen.insert(collected);
    collected.clear();
  }
  if (!collected.empty()) chosen.insert(collected);
}

void QVCopyColumnsDlg::GetChoices(std::vector<std::string>& out) const {
  out.clear();
  out.push_back(copyNamesBox->checked ? "Y" : "N");
  for (size_t i = 0; i < boxes.size() && i < columns.size(); ++i)
    if (boxes[i]->checked) out.push_back(columns[i].caption);
}

std::string QVCopyColumnsDlg::JoinChoices(const std::vector<std::string>& choices) {
  std::string text;
  for (size_t i = 0; i < choices.size(); ++i) {
    if (i) text += '{';
    text += choices[i];
  }
  return text;
}

BOOL QVCopyColumnsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  const int rows = static_cast<int>((columns.size() + 1) / 2);
  const int bottom = Px(rows * 20 + 150);
  CRect client;
  GetClientRect(&client);
  const int w = client.Width();
  SetWindowPos(static_cast<HWND>(nullptr), 0, 0, w + Px(18), bottom + Px(20), SWP_NOMOVE | SWP_NOZORDER);
  boxes.clear();
  for (size_t i = 0; i < columns.size(); ++i) {
    auto box = std::make_unique<QVCheckBox>(0xFFFFFF, kDialogColour, 0, false);
    box->noFocusFrame = true;
    const int k = static_cast<int>(i);
    RECT r{Px(10), Px(40), w / 2 - Px(8), Px(56)};
    if (k % 2 == 1) {
      r.left += w / 2 + Px(8);
      r.right += w / 2 + Px(8);
    }
    r.top += Px(20) * (k / 2);
    r.bottom += Px(20) * (k / 2);
    box->Create(columns[i].caption.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, r, this,
                static_cast<UINT>(kFirstColumnBox + k));
    AddTabItem(box.get());
    box->checked = chosen.count(columns[i].caption) > 0 || k == fixedIndex;
    if (k == fixedIndex) {
      box->keepTextColourDisabled = true;
      box->EnableWindow(FALSE);
    }
    boxes.push_back(std::move(box));
  }
  for (int id : {IDOK, IDCANCEL, kSelectAll, kClearAll})
    if (CWnd* button = GetDlgItem(id)) {
      CRect r;
      button->GetWindowRect(&r);
      ScreenToClient(&r);
      button->MoveWindow(r.left, bottom - Px(60), r.Width(), r.Height(), TRUE);
    }
  copyNamesBox->checked = copyNames;
  CRect r;
  copyNamesBox->GetWindowRect(&r);
  ScreenToClient(&r);
  copyNamesBox->MoveWindow(Px(10), bottom - Px(82), r.Width(), r.Height(), TRUE);
  copyNamesBox->ShowWindow(SW_SHOW);
  for (CShadeButtonST* b : {&okButton, &cancelButton, &selectAllButton, &clearAllButton}) b->SetShade(7, 4, 30, 28, 0x30A030);
  return TRUE;
}

void QVCopyColumnsDlg::SelectAll() {
  for (auto& box : boxes) Check(*box, true);
}

void QVCopyColumnsDlg::ClearAll() {
  for (size_t i = 0; i < boxes.size(); ++i)
    if (static_cast<int>(i) != fixedIndex) Check(*boxes[i], false);
}

BOOL QVCopyColumnsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kSelectAll) {
    SelectAll();
    return TRUE;
  }
  if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kClearAll) {
    ClearAll();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

LRESULT QVCopyColumnsDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CTLCOLORDLG || message == WM_CTLCOLORSTATIC) {
    if (message == WM_CTLCOLORSTATIC)
      if (CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam))) {
        dc->SetTextColor(0xFFFFFF);
        dc->SetBkMode(TRANSPARENT);
      }
    if (CBrush* brush = QVResources::Get().GetBrush(kDialogColour)) return reinterpret_cast<LRESULT>(static_cast<HBRUSH>(*brush));
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

namespace {
std::vector<std::string> SplitAtBraces(const std::string& text) {
  std::vector<std::string> out(1);
  for (char c : text)
    if (c == '{')
      out.emplace_back();
    else
      out.back() += c;
  return out;
}
}  // namespace

std::string CopyColumnsText(const std::string& given, const std::vector<ColumnSpec>& columns,
                            const std::vector<std::shared_ptr<RowData>>& rows) {
  const std::string choices = given.size() < 3 ? std::string("N{symbol") : given;
  std::vector<std::string> names;
  for (const std::string& name : SplitAtBraces(choices.substr(2))) names.push_back(ToLowerUtf8(name));
  const std::set<std::string> chosen(names.begin(), names.end());
  std::string out;
  if (choices[0] == 'Y') {
    for (size_t i = 0; i < names.size(); ++i) out += (i ? "\t" : "") + names[i];
    out += "\r\n";
  }
  for (const auto& row : rows) {
    std::string line;
    for (const ColumnSpec& spec : columns) {
      if (!spec.id) continue;
      const ColumnIDPtr base = spec.id->GetBase();
      if (!chosen.count(ToLowerUtf8(spec.caption)) && !(base && chosen.count(ToLowerUtf8(base->GetName())))) continue;
      if (const CellPtr& cell = row->GetCell(spec.id)) {
        std::string text = cell->GetText();
        for (char& c : text)
          if (c == '\t' || c == '\r' || c == '\n') c = ' ';
        line += text;
      }
      line += '\t';
    }
    if (!line.empty() && line.back() == '\t') line.pop_back();
    out += line + "\r\n";
  }
  return out;
}

bool PutTextOnClipboard(CWnd* owner, const std::string& text) {
  if (!OpenClipboard(owner ? owner->GetSafeHwnd() : nullptr)) return false;
  EmptyClipboard();
  if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1)) {
    if (void* p = GlobalLock(block)) {
      std::memcpy(p, text.c_str(), text.size() + 1);
      GlobalUnlock(block);
      SetClipboardData(CF_TEXT, block);
    }
  }
  CloseClipboard();
  return true;
}

}  // namespace nbui::grid
