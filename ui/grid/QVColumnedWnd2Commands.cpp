// The grid window's commands: selection moves bound to keys, Shift extension, select all,
// the context menu with its row, cell, header and window items, and the menu commands.
#include <algorithm>

#include "config/QVConfigMMBoxes.h"
#include "ui/grid/SymbolRowMixin.h"
#include "config/QVConfigSections.h"
#include "platform/gui/Menu.h"
#include "ui/controls/ControlSupport.h"
#include "ui/grid/QVColumnedWnd2Impl.h"

using nbui::frame::QVBaseWnd2;

using nbconfig::MMBoxesOf;
using nbconfig::QVConfig;
using plat::CMenu;
using plat::CPoint;
using plat::GetKeyState;
using plat::MF_STRING;
using plat::MSG;
using plat::POINT;
namespace ctl = nbui::controls::ctl;

namespace nbui::grid {

namespace {

bool MMBoxFlag(QVConfig* config, bool space) {
  if (!config || !MMBoxesOf(config)) return false;
  return space ? MMBoxesOf(config)->MMB_SpaceSelect.value : MMBoxesOf(config)->MMB_EnterSelect.value;
}

}  // namespace

bool QVColumnedWnd2::IsSelectableLine(int line) {
  auto* box = grid_->list.get();
  if (!box || line < 0 || line >= box->GetCount()) return false;
  const auto& row = box->GetRowAt(line);
  return row && row->IsSelectable();
}

void QVColumnedWnd2::SelectNext(bool extend) {
  auto& g = *grid_;
  auto& box = *g.list;
  const bool any = box.GetSelCount() > 0;
  int line = any ? box.FocusLine() + 1 : 0;
  for (; line < box.GetCount(); ++line) {
    const auto& row = box.GetRowAt(line);
    if (!row) return;
    if (row->IsSelectable()) break;
  }
  if (line >= box.GetCount()) return;
  if (extend)
    g.ExtendSelection(line, true);
  else
    g.SelectLine(line, true);
}

void QVColumnedWnd2::SelectPrevious(bool extend) {
  auto& g = *grid_;
  auto& box = *g.list;
  const int focus = box.GetSelCount() > 0 ? box.FocusLine() : 0;
  const int first = std::max(0, focus - 1);
  g.SelectLine(first, true);
  for (int line = first; line >= 0; --line) {
    if (IsSelectableLine(line)) {
      if (extend)
        g.ExtendSelection(line, true);
      else
        g.SelectLine(line, true);
      return;
    }
  }
}

void QVColumnedWnd2::SelectAll() {
  auto& g = *grid_;
  auto* box = g.list.get();
  if (box && box->GetCount() > 0 && AllowsMultipleSelection()) {
    int start = -1, last = -1;
    const auto close = [&](int end) {
      if (start < 0) return;
      if (start == end)
        box->SetSel(start, TRUE);
      else
        box->SelItemRange(TRUE, start, end);
      last = end;
      start = -1;
    };
    for (int line = 0; line < box->GetCount(); ++line) {
      if (IsSelectableLine(line)) {
        if (start < 0) start = line;
      } else {
        close(line - 1);
      }
    }
    close(box->GetCount() - 1);
    OnSelectionChanged();
    if (last >= 0) box->SetFocusLine(last, true);
  }
  OnSelectionChanged();
  OnFrameActivate(true);
}

bool QVColumnedWnd2::OnGridCommand(UINT id) {
  auto& g = *grid_;
  auto* box = g.list.get();
  const bool lines = box && box->GetSafeHwnd() && box->GetCount() > 0;
  const int focus = lines && box->GetSelCount() > 0 ? box->FocusLine() : -1;
  switch (id) {
    case kCmdNext:
      if (lines) SelectNext(false);
      return true;
    case kCmdPrevious:
      if (lines) SelectPrevious(false);
      return true;
    case kCmdPageDown:
      if (lines) g.SelectLine(std::min(box->GetCount() - 1, focus + box->GetVisibleLineCount()), true);
      return true;
    case kCmdPageUp:
      if (lines) g.SelectLine(std::max(0, focus - box->GetVisibleLineCount()), true);
      return true;
    case kCmdFirst:
      if (lines) g.SelectLine(0, true);
      return true;
    case kCmdLast:
      if (lines) g.SelectLine(box->GetCount() - 1, true);
      return true;
    case kCmdSpace:
    case kCmdEnter:
      if (focus >= 0 && MMBoxFlag(Config(), id == kCmdSpace))
        if (const auto& row = box->GetRowAt(focus)) {
          SymbolRowMixin::ActingWindow acting(this);
          row->OnDoubleClick();
        }
      return true;
    case kCmdRemoveColumn:
      if (g.menuColumn >= 0) {
        auto specs = g.style.COLS.value;
        const int index = g.SpecIndexOfItem(g.menuColumn);
        if (index >= 0 && index < static_cast<int>(specs.size())) {
          specs.erase(specs.begin() + index);
          g.style.COLS.Set(specs);
          UpdateWnd();
        }
      }
      return true;
    case kCmdChangeFonts:
      if (ColumnsChangeable()) OpenSettingsDialog("Style");
      return true;
    case kCmdChangeColumns:
      if (ColumnsChangeable()) OpenSettingsDialog("Columns");
      return true;
    case kCmdToggleHeader:
      g.style.HV.Set(!g.style.HV.value);
      ScheduleSettingsApply();
      return true;
    case kCmdSaveToFile:
      OnSaveAsText();
      return true;
    default:
      if (id >= kCmdFirstRowCommand && id <= kCmdLastRowCommand) {
        if (auto row = g.menuRow.lock()) row->OnCommand(static_cast<int32_t>(id), {});
        return true;
      }
      return false;
  }
}

std::pair<QVColumnedWnd2::Row, int> QVColumnedWnd2::HitTest(POINT point) {
  auto& g = *grid_;
  if (!g.list || !g.list->GetSafeHwnd()) return {Row(), -1};
  CPoint inList(point.x, point.y);
  MapWindowPoints(g.list.get(), &inList, 1);
  const Row row = g.list->GetRowFromPoint(inList);
  int column = -1;
  if (g.header && g.header->GetSafeHwnd()) {
    const int item = g.header->ItemAt(POINT{inList.x + g.hPosition, 0});
    column = item >= 0 ? item : -1;
  }
  return {row, column};
}

void QVColumnedWnd2::AppendSettingsMenu(CMenu& menu, UINT flags, POINT point) {
  auto& g = *grid_;
  g.menuRow.reset();
  g.menuColumn = -1;
  const auto& specs = g.style.COLS.value;
  const auto specOf = [&](int item) -> const ColumnSpec* {
    const int index = g.SpecIndexOfItem(item);
    return index >= 0 && index < static_cast<int>(specs.size()) ? &specs[static_cast<size_t>(index)] : nullptr;
  };
  if (!ctl::InRect(g.headerRect, point) || !g.headerShown) {
    if (ctl::InRect(g.listRect, point)) {
      const auto [row, column] = HitTest(point);
      if (row) {
        g.menuRow = row;
        AddRowMenuItems(menu, row);
        if (const ColumnSpec* spec = column >= 0 ? specOf(column) : nullptr) {
          g.menuColumn = column;
          AddCellMenuItems(menu, row, *spec);
        }
      }
    }
  } else if (g.header && g.header->GetSafeHwnd()) {
    const int item = g.header->ItemAt(POINT{point.x - g.headerRect.left, point.y - g.headerRect.top});
    if (const ColumnSpec* spec = item >= 0 ? specOf(item) : nullptr) {
      g.menuColumn = item;
      AddHeaderMenuItems(menu, *spec);
    }
  }
  AddWindowMenuItems(menu);
  QVBaseWnd2::AppendSettingsMenu(menu, flags, point);
}

void QVColumnedWnd2::AddWindowMenuItems(CMenu& menu) {
  const auto& s = grid_->style;
  if (s.HV.value)
    menu.AppendMenu(MF_STRING, kCmdToggleHeader, "Hide Header");
  else if (HeaderAllowed())
    menu.AppendMenu(MF_STRING, kCmdToggleHeader, "Show Header");
  if (ColumnsChangeable()) {
    menu.AppendMenu(MF_STRING, kCmdChangeColumns, "Change Columns");
    menu.AppendMenu(MF_STRING, kCmdChangeFonts, "Change Fonts");
  }
  menu.AppendMenu(MF_STRING, kCmdSaveToFile, "Save to File");
}

void QVColumnedWnd2::AddRowMenuItems(CMenu& menu, const Row& row) {
  int32_t position = menu.GetMenuItemCount();
  row->AddMenuItems(&menu, position);
}

void QVColumnedWnd2::AddCellMenuItems(CMenu& menu, const Row& row, const ColumnSpec& spec) {
  int32_t position = menu.GetMenuItemCount();
  row->AddCellMenuItems(&menu, position, spec);
}

void QVColumnedWnd2::AddHeaderMenuItems(CMenu& menu, const ColumnSpec&) {
  menu.AppendMenu(MF_STRING, kCmdRemoveColumn, "Remove Column");
  if (grid_->style.HV.value) menu.AppendMenu(MF_STRING, kCmdToggleHeader, "Hide Header");
}

BOOL QVColumnedWnd2::PreTranslateMessage(MSG* msg) {
  auto& g = *grid_;
  const bool keyDown = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
  if (keyDown && g.list && g.list->GetSafeHwnd()) {
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    if (msg->wParam == VK_SHIFT && g.anchor < 0) g.anchor = g.list->FocusLine();
    if (shift && g.list->GetCount() > 0 && (msg->wParam == VK_UP || msg->wParam == VK_DOWN)) {
      if (msg->wParam == VK_UP)
        SelectPrevious(true);
      else
        SelectNext(true);
      return TRUE;
    }
  }
  // Shift let go while the left button drags a selection over the list keeps the anchor.
  if (msg->message == WM_KEYUP && msg->wParam == VK_SHIFT && !(g.list && (g.list->LastFlags() & MK_LBUTTON)))
    g.anchor = -1;
  return QVBaseWnd2::PreTranslateMessage(msg);
}

}  // namespace nbui::grid
