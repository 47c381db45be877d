/*
 * Runs a layout editor for quote fields placed on a grid of rows and scrolled columns. What it
 * draws comes from the shared edit state, so an edit changes that state first and then invalidates
 * the controls that show it. PreTranslate turns the page's mouse and key messages into edits: a
 * press on a field records the drag and runs a modal popup, and the release arrives in a nested
 * PreTranslate call that drops the field and closes the popup. The modal steps go through
 * replaceable function members, which the constructor fills.
 */
#include "ui/quote/L1LayoutEditor.h"

#include <algorithm>

#include "platform/gui/DC.h"
#include "platform/gui/GdiObjects.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/SettingsDialogLook.h"

using nbconfig::l1Field;

using plat::CBrush;
using plat::CDC;
using plat::CDialog;
using plat::CFont;
using plat::CMenu;
using plat::CPen;
using plat::CWnd;
using plat::IDOK;
using plat::MF_CHECKED;
using plat::MF_DISABLED;
using plat::MF_GRAYED;
using plat::MF_SEPARATOR;
using plat::MF_STRING;
using plat::MF_UNCHECKED;
using plat::MSG;
using plat::POINT;
using plat::RECT;
using plat::TPM_CENTERALIGN;
using plat::TPM_NONOTIFY;
using plat::TPM_RETURNCMD;
using plat::TPM_RIGHTBUTTON;
using nbui::controls::QVCheckBox;
using nbui::controls::QVResources;
namespace ctl = nbui::controls::ctl;

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::GetScreenDpi;

namespace nbui::quote {

namespace {

// A COLORREF is laid out as 0x00BBGGRR, so 0x00FFFF is full red plus full green, which is yellow,
// and the panel colour 0x73846B has blue 0x73, green 0x84 and red 0x6B.
constexpr COLORREF kEdYellow = 0x00FFFF, kEdWhite = 0xFFFFFF, kEdBlack = 0;
constexpr COLORREF kEdPanel = 0x73846B;  // the strip's and the arrows' face
constexpr COLORREF kEdTemplateFace = 0xF0F0F0, kEdDropCell = 0x60FF60;

int EdPx(double length) { return DpiPoints::ToPixelsCached(length); }

void EdMoveRect(RECT& r, int dx, int dy) {
  r.left += dx;
  r.right += dx;
  r.top += dy;
  r.bottom += dy;
}

// A point is 1/72 inch and a layout pixel 1/96 inch, so 8 points become 10.67 pixels before EdPx
// converts them for the screen.
CFont* EdPointFont(const char* face, double points) {
  return QVResources::Get().GetFont(face, EdPx(points * 96.0 / 72.0), false, false, false, false, true);
}

// A missing window gives an empty rectangle, in which EdInside finds no point, so callers need no
// null test of their own.
RECT EdWindowRect(const CWnd* w) {
  RECT r{};
  if (w) w->GetWindowRect(&r);
  return r;
}
// The right and bottom edges count as outside, so two rectangles that touch do not both claim a
// point on the shared edge.
bool EdInside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

// The list and the default steps below keep this pointer, so the editor must stay at one address
// while they are in use, and the page, held by reference, must outlive it.
L1LayoutEditor::L1LayoutEditor(CDialog& page, bool optionsDialogs)
    : list(this),
      aligned(kEdWhite, ctl::kSettingsDialogBack, 0, false),
      bestFit(kEdWhite, ctl::kSettingsDialogBack, 0, false),
      page_(page),
      optionsDialogs_(optionsDialogs) {
  runDragPopup = [](L1FieldDlg& popup) { popup.DoModal(); };
  runLabelDialog = [this](std::string& label) {
    L1LabelDlg dialog(&label, nullptr, optionsDialogs_);
    return dialog.DoModal();
  };
  runSpacingDialog = [this](int32_t& spacing) {
    L1VSpaceDlg dialog(&spacing, nullptr, optionsDialogs_);
    return dialog.DoModal();
  };
  // TPM_RETURNCMD makes the call return the chosen id itself instead of sending a command to the
  // page, and 0 means that the menu was dismissed.
  trackMenu = [this](CMenu& menu, POINT at) {
    return static_cast<UINT>(
        menu.TrackPopupMenu(TPM_CENTERALIGN | TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, at.x, at.y, &page_));
  };
}

CWnd* L1LayoutEditor::ControlFor(int id) {
  switch (id) {
    case kFieldList: return &list;
    case kAligned: return &aligned;
    case kBestFit: return &bestFit;
    default: return nullptr;
  }
}

// The two boxes show one flag from opposite sides, so they are set together here and in
// ToggleAlignment. A box without a window still takes its state and colour, but is not shown.
void L1LayoutEditor::Init(bool alignedColumns) {
  FillFieldList();
  edit.aligned = alignedColumns;
  aligned.checked = alignedColumns;
  bestFit.checked = !alignedColumns;
  for (QVCheckBox* b : {&aligned, &bestFit}) {
    b->backgroundColour = ctl::kSettingsDialogBack;
    if (b->GetSafeHwnd()) b->ShowWindow(SW_SHOW);
  }
  edit.scrollOffset = 0;
}

// The list shows a field's name while the template shows its label, so a label edit needs no
// refill. Without a list window nothing happens.
void L1LayoutEditor::FillFieldList() {
  if (!list.GetSafeHwnd()) return;
  list.ResetContent();
  for (const l1Field& f : edit.catalogue.fields) list.AddString(f.name);
}

// A row outside the template gives five empty strings. Placements hold absolute columns: with a
// scroll offset of 2, column 4 lands in visible cell 2, and columns 0 and 1 are skipped. The
// dragged field is left out, as it is in Draw.
std::vector<std::string> L1LayoutEditor::RowLabels(int row) const {
  std::vector<std::string> labels(kVisibleColumns);
  if (row < 0 || row >= kL1Rows) return labels;
  for (const l1FieldPlacement& p : edit.displayed[static_cast<size_t>(row)]) {
    // A column of kL1EndMark or above ends the row, and nothing after it is looked at, so real
    // placements must come before the end mark.
    if (p.column > kL1EndMark - 1) break;
    const int v = p.column - edit.scrollOffset;
    if (p.field != edit.draggedField && v >= 0 && v < kVisibleColumns) labels[static_cast<size_t>(v)] = edit.LabelOf(p.field);
  }
  return labels;
}

// Columns are stored from 0 but shown from 1: an offset of 2 gives the numbers 3 to 7.
std::vector<int> L1LayoutEditor::StripNumbers() const {
  std::vector<int> numbers;
  for (int i = 0; i < kVisibleColumns; ++i) numbers.push_back(edit.scrollOffset + i + 1);
  return numbers;
}

// The id is checked before the device context is touched, so false means nothing was painted and
// the caller can draw the control itself.
bool L1LayoutEditor::Draw(int id, LPDRAWITEMSTRUCT dis) {
  if (dis == nullptr || (id != kTemplateGrid && id != kColumnStrip && id != kLeftArrow && id != kRightArrow)) return false;
  CDC* dc = CDC::FromHandle(dis->hDC);
  const RECT r = dis->rcItem;
  dc->SetBkMode(TRANSPARENT);
  if (id == kTemplateGrid) {
    dc->FillSolidRect(r.left, r.top, r.right - r.left, r.bottom - r.top - 1, kEdTemplateFace);
    // Black along the top and left with white along the bottom and right gives the template a
    // sunken edge.
    dc->FillSolidRect(r.left, r.top, r.right - r.left, 1, kEdBlack);
    dc->FillSolidRect(r.left, r.top, 1, r.bottom - r.top, kEdBlack);
    dc->FillSolidRect(r.left, r.bottom - 1, r.right - r.left, 1, kEdWhite);
    dc->FillSolidRect(r.right - 1, r.top, 1, r.bottom - r.top, kEdWhite);
    edit.lastUsedRow = -1;
    const L1CellGeometry g = L1CellGeometry::Current();
    CFont* cellFont = EdPointFont("Microsoft Sans Serif", 8);
    CFont* previous = cellFont ? dc->SelectObject(cellFont) : nullptr;
    dc->SetTextColor(kEdYellow);
    for (int row = 0; row < kL1Rows; ++row) {
      for (int v = 0; v < kVisibleColumns; ++v) {
        RECT cell = g.Cell(row, v);
        EdMoveRect(cell, r.left, r.top);
        // The drop target is an absolute column, so the offset is taken off before comparing:
        // column 6 at offset 3 marks visible cell 3. Fields are painted over these cells
        // afterwards.
        const bool drop = row == edit.dropRow && v == edit.dropColumn - edit.scrollOffset;
        dc->FillSolidRect(&cell, drop ? kEdDropCell : kEdWhite);
      }
      for (const l1FieldPlacement& p : edit.displayed[static_cast<size_t>(row)]) {
        if (p.column > kL1EndMark - 1) break;
        // This comes before the visibility test, so a row still counts as used when its fields are
        // scrolled out of view or being dragged.
        edit.lastUsedRow = std::max(edit.lastUsedRow, row);
        const int v = p.column - edit.scrollOffset;
        if (p.field == edit.draggedField || v < 0 || v >= kVisibleColumns) continue;
        RECT cell = g.Cell(row, v);
        EdMoveRect(cell, r.left, r.top);
        dc->FillSolidRect(&cell, kEdBlack);
        dc->SetBkMode(TRANSPARENT);
        RECT text{cell.left + EdPx(4), cell.top, cell.right, cell.bottom};
        dc->DrawText(edit.LabelOf(p.field).c_str(), &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
      }
    }
    // The shared font is taken out of the device context again, so the caller gets the context
    // back with the font it had.
    if (previous) dc->SelectObject(previous);
  } else if (id == kColumnStrip) {
    dc->FillSolidRect(&r, kEdPanel);
    CFont* numberFont = EdPointFont("Times New Roman", 7);
    CFont* previous = numberFont ? dc->SelectObject(numberFont) : nullptr;
    dc->SetTextColor(kEdYellow);
    const std::vector<int> numbers = StripNumbers();
    for (int i = 0; i < kVisibleColumns; ++i) {
      // One number every 68 layout pixels, starting at 34, so the five begin at 34, 102, 170, 238
      // and 306 before scaling.
      RECT text{r.left + EdPx(34 + 68 * i), r.top, r.right, r.bottom};
      dc->DrawText(std::to_string(numbers[static_cast<size_t>(i)]).c_str(), &text,
                   DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOCLIP);
    }
    if (previous) dc->SelectObject(previous);
  } else {
    dc->FillSolidRect(&r, kEdPanel);
    const double w = r.right - r.left, h = r.bottom - r.top;
    // Corners are fractions of the control's size, so the arrow scales with it. In a 20 by 20
    // control the left arrow has its tip at (7, 10) and its base at x = 18.
    auto at = [&](double x, double y) { return POINT{r.left + static_cast<LONG>(x * w), r.top + static_cast<LONG>(y * h)}; };
    const bool left = id == kLeftArrow;
    // Only the left arrow has a grey look, since scrolling stops at column 0 on that side and has
    // no limit on the right.
    const bool active = !left || LeftArrowActive();
    const POINT corners[3] = {left ? at(0.90, 0.90) : at(0.10, 0.10), left ? at(0.35, 0.50) : at(0.65, 0.50),
                              left ? at(0.90, 0.10) : at(0.10, 0.90)};
    CBrush fill(active ? kEdBlack : 0x808080);
    // At 96 dpi the width comes to 0, which GDI draws as one pixel; from 768 dpi the line is two
    // pixels wide.
    CPen edge(PS_SOLID, GetScreenDpi() / 384, active ? kEdWhite : 0xD3D3D3);
    CBrush* oldBrush = dc->SelectObject(&fill);
    CPen* oldPen = dc->SelectObject(&edge);
    dc->Polygon(corners, 3);
    // The old pen and brush go back before the local ones are destroyed, because a GDI object must
    // not be deleted while it is selected.
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
  }
  return true;
}

HBRUSH L1LayoutEditor::ControlColour(CDC* dc, UINT ctlColor) {
  // Static because the system paints with the returned brush after this call has ended; a local
  // brush would be gone by then.
  static CBrush blackBrush(RGB(0, 0, 0));
  if (ctlColor == CTLCOLOR_LISTBOX || ctlColor == CTLCOLOR_EDIT) {
    dc->SetTextColor(kEdWhite);
    dc->SetBkMode(TRANSPARENT);
    return blackBrush;
  }
  return ctl::SettingsDialogColour(dc, ctlColor);
}

void L1LayoutEditor::RepaintTemplate() {
  if (CWnd* t = page_.GetDlgItem(kTemplateGrid)) t->Invalidate();
}

void L1LayoutEditor::RepaintAll() {
  page_.Invalidate();
  for (int id : {kTemplateGrid, kLeftArrow, kRightArrow})
    if (CWnd* w = page_.GetDlgItem(id)) w->Invalidate();
}

// Returns once the popup is finished. It leaves activeDragPopup alone; the template drag sets that
// pointer around its own call.
void L1LayoutEditor::RunDragPopup(L1FieldDlg& popup) {
  if (runDragPopup) runDragPopup(popup);
}

// The insets move the top and left edges only. Passing the grid's inset keeps the later cell
// division from seeing a negative distance, which would truncate to cell 0. Unlike EdInside, the
// right and bottom edges count as inside.
bool L1LayoutEditor::InsideTemplate(POINT screen, int topInset, int leftInset) const {
  const RECT t = EdWindowRect(page_.GetDlgItem(kTemplateGrid));
  return screen.x >= t.left + leftInset && screen.x <= t.right && screen.y >= t.top + topInset && screen.y <= t.bottom;
}

// Does no range check: a caller passing -1 must first see that the offset is at least 1. The right
// arrow is not repainted because it looks the same at any offset.
void L1LayoutEditor::Scroll(int by) {
  edit.scrollOffset += by;
  for (int id : {kLeftArrow, kTemplateGrid, kColumnStrip})
    if (CWnd* w = page_.GetDlgItem(id)) w->Invalidate();
}

// TRUE tells the page that the message is used up. The message point is in screen coordinates, so
// it is compared with window rectangles and not with client ones.
BOOL L1LayoutEditor::PreTranslate(MSG* msg) {
  const POINT at = msg->pt;
  const L1CellGeometry g = L1CellGeometry::Current();
  const RECT grid = EdWindowRect(page_.GetDlgItem(kTemplateGrid));
  switch (msg->message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (InsideTemplate(at, g.inset, g.inset)) {
        // With an inset of 4 and a row step of 20, a press 50 pixels below the grid's top gives
        // (50 - 4) / 20 = row 2. The column is found the same way, and the scroll offset then
        // makes it absolute.
        const int row = (at.y - grid.top - g.inset) / g.rowStep;
        const int column = (at.x - grid.left - g.inset) / g.columnStep + edit.scrollOffset;
        if (msg->message == WM_LBUTTONDBLCLK) {
          // The first press of a double-click arrives as WM_LBUTTONDOWN and sets clickedField, so
          // the label edited is that of the field pressed then. It is 0 after a press on an empty
          // cell, and no dialog opens.
          if (edit.clickedField > 0) {
            labelBuffer = edit.LabelOf(edit.clickedField);
            const bool confirmed = runLabelDialog && runLabelDialog(labelBuffer) == IDOK;
            // An empty label is accepted only for the options dialogs. Field numbers start at 1,
            // so field n is entry n - 1 and the size itself is still a valid number.
            if (confirmed && (optionsDialogs_ || !labelBuffer.empty()) &&
                static_cast<size_t>(edit.clickedField) <= edit.catalogue.fields.size()) {
              auto& entry = edit.catalogue.fields[static_cast<size_t>(edit.clickedField - 1)];
              if (entry.label != labelBuffer) edit.changed = true;
              entry.label = labelBuffer;
              RepaintAll();
            }
          }
          return TRUE;
        }
        // Field 0 means an empty cell, and the press is then left to the page's normal handling.
        const int32_t field = edit.FieldAt(row, column);
        edit.clickedField = field;
        if (field == 0) return FALSE;
        // The drag state is complete before the popup runs, so a repaint during the drag hides the
        // field and marks its own cell as the first drop target. The backup keeps the arrangement
        // from before the drag.
        edit.draggedField = field;
        edit.dropRow = row;
        edit.dropColumn = column;
        edit.backup = edit.displayed;
        // Cell expects a visible column, so the offset comes off again, and the move turns the
        // cell into screen coordinates.
        RECT cell = g.Cell(row, column - edit.scrollOffset);
        EdMoveRect(cell, grid.left, grid.top);
        L1FieldDlg popup(*this, &page_, edit.LabelOf(field), cell, at, false);
        // The popup is a local object, so the pointer is valid only during the modal run and is
        // cleared straight after it.
        activeDragPopup = &popup;
        RunDragPopup(popup);
        activeDragPopup = nullptr;
        return TRUE;
      }
      // A quick second click arrives as WM_LBUTTONDBLCLK, which shares this case, so rapid
      // clicking on an arrow scrolls once per click.
      if (EdInside(EdWindowRect(page_.GetDlgItem(kLeftArrow)), at) && edit.scrollOffset >= 1) {
        Scroll(-1);
        return TRUE;
      }
      if (EdInside(EdWindowRect(page_.GetDlgItem(kRightArrow)), at)) {
        Scroll(1);
        return TRUE;
      }
      return FALSE;
    }
    case WM_KEYDOWN:
      if (msg->wParam == VK_RIGHT) {
        Scroll(1);
        return TRUE;
      }
      if (msg->wParam == VK_LEFT && edit.scrollOffset >= 1) {
        Scroll(-1);
        return TRUE;
      }
      return FALSE;
    case WM_LBUTTONUP:
      // This runs inside the popup's modal loop, nested in the button-down case above. The drop is
      // made before OnOK ends the popup, which lets that case continue and clear the pointer.
      if (activeDragPopup == nullptr || edit.draggedField < 1 || msg->hwnd != page_.GetSafeHwnd()) return FALSE;
      edit.DropFromTemplate();
      RepaintTemplate();
      activeDragPopup->OnOK();
      list.Invalidate();
      return TRUE;
    case WM_RBUTTONUP:
      if (InsideTemplate(at, g.inset, 0)) ShowSpacingMenu(at);
      return TRUE;
    default:
      return FALSE;
  }
}

// A point below the last used row is moved up to it: with fields in rows 0 to 3, a click in row 6
// sets the spacing after row 3.
void L1LayoutEditor::ShowSpacingMenu(POINT screen) {
  const RECT grid = EdWindowRect(page_.GetDlgItem(kTemplateGrid));
  const L1CellGeometry g = L1CellGeometry::Current();
  int row = (screen.y - grid.top - g.inset) / g.rowStep;
  int lastUsed = -1;
  for (int r = 0; r < kL1Rows; ++r) {
    const L1Row& placed = edit.displayed[static_cast<size_t>(r)];
    // The front placement is enough to tell, because a row whose first entry is the end mark holds
    // no field.
    if (!placed.empty() && placed.front().column <= kL1EndMark - 1) lastUsed = r;
  }
  edit.lastUsedRow = lastUsed;
  if (lastUsed < row) row = lastUsed;
  // On an empty template row is now -1, so this return has to come before spacing is indexed.
  if (lastUsed == -1) return;
  int32_t& spacing = edit.spacing[static_cast<size_t>(row)];
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING | MF_GRAYED | MF_DISABLED, 0, ("Spacing after row #" + std::to_string(row + 1)).c_str());
  menu.AppendMenu(MF_SEPARATOR);
  static const char* const kItems[] = {"Default",     "+ 4 pixels",  "+ 8 pixels",    "+ 12 pixels",
                                       "+ 16 pixels", "+ 20 pixels", "+ Other (> 20)"};
  for (UINT i = 0; i < 7; ++i) {
    // Values 0 to 5 match the first six items in steps of 4 pixels, so 2 checks "+ 8 pixels"; 6
    // and above check the last item.
    const bool checked = i < 6 ? spacing == static_cast<int32_t>(i) : spacing >= 6;
    menu.AppendMenu(MF_STRING | (checked ? MF_CHECKED : MF_UNCHECKED), kSpacingDefault + i, kItems[i]);
  }
  const UINT chosen = trackMenu ? trackMenu(menu, screen) : 0;
  const int32_t before = spacing;
  if (chosen >= kSpacingDefault && chosen < kSpacingOther) {
    // The item ids run on from kSpacingDefault, so id 1003 stores 3, which is "+ 12 pixels".
    spacing = static_cast<int32_t>(chosen - kSpacingDefault);
  } else if (chosen == kSpacingOther) {
    // The dialog edits a copy, so cancelling it leaves the stored spacing as it was.
    int32_t value = spacing;
    if (runSpacingDialog && runSpacingDialog(value) == IDOK) spacing = value;
  }
  if (spacing != before) edit.changed = true;
}

// Flips the flag whichever box was used, so exactly one of the two is checked afterwards.
void L1LayoutEditor::ToggleAlignment() {
  edit.aligned = !edit.aligned;
  aligned.checked = edit.aligned;
  bestFit.checked = !edit.aligned;
  aligned.Invalidate();
  bestFit.Invalidate();
}

}  // namespace nbui::quote
