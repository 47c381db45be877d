#include "ui/settings/quote/EqLevel1Page.h"

#include <stdexcept>
#include <vector>

#include "config/QVConfig.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigSettings.h"
#include "net/NetLog.h"
#include "platform/gui/DC.h"
#include "platform/gui/GdiObjects.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/NBFont.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/SettingsDialogLook.h"
#include "ui/quote/QVQuoteWnd.h"
#include "ui/quote/QuoteFontTable.h"

namespace {

constexpr COLORREF L1PagekYellow = 0x00FFFF, L1PagekWhite = 0xFFFFFF, L1PagekBlack = 0;
constexpr COLORREF L1PagekPanel = 0x73846B;      // the strip's and the arrows' face
constexpr COLORREF L1PagekTemplateFace = 0xF0F0F0, L1PagekDropCell = 0x60FF60;
constexpr int L1PagekVisibleColumns = 5;
constexpr DWORD L1PagekDrawn = WS_VISIBLE | SS_OWNERDRAW;
constexpr DWORD L1PagekButton = WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW;
constexpr DWORD L1PagekLabel = WS_VISIBLE | SS_LEFT;

int L1PagePx(double length) { return DpiPoints::ToPixelsCached(length); }
void L1PageMoveRect(RECT& r, int dx, int dy) {
  r.left += dx;
  r.right += dx;
  r.top += dy;
  r.bottom += dy;
}

bool L1PageIsLevel2Entry(const std::string& entry) { return entry.find("Q2L2") != std::string::npos; }

COLORREF L1PageEntry1(const ConfigValueVector<ConfigValueRgb>& list) {
  return list.Count() > 1 ? static_cast<COLORREF>(list.elements[1].value.value) : 0;
}

CFont* L1PagePointFont(const char* face, double points) {
  return QVResources::Get().GetFont(face, L1PagePx(points * 96.0 / 72.0), false, false, false, false, true);
}

// The first two ":" parts of a text, each followed by ":".
std::string L1PageHead(const std::string& text) {
  std::string out;
  size_t start = 0;
  for (int part = 0; part < 2; ++part) {
    size_t colon = text.find(':', start);
    out += text.substr(start, colon == std::string::npos ? std::string::npos : colon - start) + ":";
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return out;
}

RECT L1PageWindowRectOf(const CWnd* w) {
  RECT r{};
  if (w) w->GetWindowRect(&r);
  return r;
}
bool L1PageInside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

BEGIN_MESSAGE_MAP(QVFormWindowsEqLevel1, QVMMBoxes2TabForm)
  ON_WM_DRAWITEM()
  ON_WM_CTLCOLOR()
  ON_CONTROL(STN_CLICKED, QVFormWindowsEqLevel1::kLabelSample, &QVFormWindowsEqLevel1::OnChooseLabelFont)
  ON_CONTROL(STN_CLICKED, QVFormWindowsEqLevel1::kDataSample, &QVFormWindowsEqLevel1::OnChooseDataFont)
  ON_BN_CLICKED(QVFormWindowsEqLevel1::kLevel1Setup, &QVFormWindowsEqLevel1::OnLevel1Setup)
  ON_BN_CLICKED(QVFormWindowsEqLevel1::kLevel2Setup, &QVFormWindowsEqLevel1::OnLevel2Setup)
  ON_BN_CLICKED(QVFormWindowsEqLevel1::kUseDefault, &QVFormWindowsEqLevel1::OnUseDefault)
  ON_BN_CLICKED(QVFormWindowsEqLevel1::kAligned, &QVFormWindowsEqLevel1::OnToggleAlignment)
  ON_BN_CLICKED(QVFormWindowsEqLevel1::kBestFit, &QVFormWindowsEqLevel1::OnToggleAlignment)
END_MESSAGE_MAP()

const DialogTemplate& QVFormWindowsEqLevel1::Template() {
  static const DialogTemplate tmpl = [] {
    DialogTemplate t;
    t.style = WS_CHILD | DS_CONTROL | DS_SETFONT;
    t.cx = 486;
    t.cy = 138;
    t.fontFace = L"Microsoft Sans Serif";
    t.pointSize = 8;
    t.items = {
        {"STATIC", "Level 1 fields (right-click in the template to set vertical spacing between the rows)", 0xFFFF,
         L1PagekLabel, 16, 2, 460, 8},
        {"STATIC", "", kColumnStrip, L1PagekDrawn, 27, 12, 229, 5},
        {"STATIC", "", kTemplateGrid, L1PagekDrawn | SS_NOTIFY, 27, 18, 229, 103},
        {"STATIC", "", kLeftArrow, L1PagekDrawn | SS_NOTIFY, 16, 58, 9, 12},
        {"STATIC", "", kRightArrow, L1PagekDrawn | SS_NOTIFY, 258, 58, 9, 12},
        {"STATIC", "Data fields", 0xFFFF, L1PagekLabel, 270, 81, 58, 8},
        {"LISTBOX", "", kFieldList,
         WS_VISIBLE | WS_VSCROLL | WS_BORDER | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY, 270, 12, 58, 67},
        {"STATIC", "Drag desired data fields in/out of the  template", 0xFFFF, L1PagekLabel, 270, 92, 62, 30},
        {"BUTTON", "Use default", kUseDefault, L1PagekButton, 336, 12, 70, 14},
        {"BUTTON", "Level 1 Fonts and Colors", kLevel1Setup, L1PagekButton, 336, 30, 140, 14},
        {"BUTTON", "Level 2 Design, Fonts and Colors", kLevel2Setup, L1PagekButton, 336, 48, 140, 14},
        {"BUTTON", "Show Net Imbalance popup field", kNetImbalance, L1PagekButton, 336, 68, 140, 10},
        {"BUTTON", "Aligned columns", kAligned, L1PagekButton, 336, 82, 76, 10},
        {"STATIC", "or", 0xFFFF, L1PagekLabel, 414, 83, 10, 8},
        {"BUTTON", "Best fit", kBestFit, L1PagekButton, 426, 82, 50, 10},
        {"STATIC", "Labels:", 0xFFFF, L1PagekLabel, 336, 100, 28, 8},
        {"STATIC", "", kLabelSample, L1PagekDrawn | SS_NOTIFY, 366, 97, 60, 13},
        {"STATIC", "Data:", 0xFFFF, L1PagekLabel, 336, 116, 28, 8},
        {"STATIC", "", kDataSample, L1PagekDrawn | SS_NOTIFY, 366, 113, 60, 13},
    };
    plat::RegisterDialogTemplate(QVMMBoxes2TabForm::kTemplate, t);
    return t;
  }();
  return tmpl;
}

QVFormWindowsEqLevel1::QVFormWindowsEqLevel1(CWnd* owner)
    : QVMMBoxes2TabForm((Template(), QVResources::Get().GetFormLayout("Level1Layout")), owner),
      netImbalance_(L1PagekWhite, ctl::kSettingsDialogBack, 0, false),
      aligned_(L1PagekWhite, ctl::kSettingsDialogBack, 0, false),
      bestFit_(L1PagekWhite, ctl::kSettingsDialogBack, 0, false),
      list_(this) {
  if (config) {
    const L1Layout live = ParseL1Layout(config->QuoteSettings().level1Layout);
    edit.committed = live.rows;
    edit.spacing = live.spacing;
    initialNetImbalance_ = live.showNetImbalance;
    initialAligned_ = live.alignedColumns;
    edit.catalogue = config->l1FieldCatalogue;
  }
  if (edit.catalogue.fields.empty()) edit.catalogue = BuiltInStockL1Catalogue();
  edit.displayed = edit.committed;
  edit.aligned = initialAligned_;
  runDragPopup = [](L1FieldDlg& popup) { popup.DoModal(); };
  runLabelDialog = [](std::string& label) {
    L1LabelDlg dialog(&label);
    return dialog.DoModal();
  };
  runSpacingDialog = [](int32_t& spacing) {
    L1VSpaceDlg dialog(&spacing);
    return dialog.DoModal();
  };
  trackMenu = [this](CMenu& menu, POINT at) {
    return static_cast<UINT>(
        menu.TrackPopupMenu(TPM_CENTERALIGN | TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, at.x, at.y, this));
  };
}

QVFormWindowsEqLevel1::~QVFormWindowsEqLevel1() {
  // A font chosen but never committed (the dialog was cancelled) is not kept for the next look.
  for (NBFont* font : {labelFont_.get(), dataFont_.get()})
    if (font && font->pending) font->CommitPending(false);
  DestroyWindow();
}

CWnd* QVFormWindowsEqLevel1::CreateControlObject(const DialogItemTemplate& item) {
  switch (item.id) {
    case kNetImbalance: return &netImbalance_;
    case kAligned: return &aligned_;
    case kBestFit: return &bestFit_;
    case kUseDefault: return &useDefault_;
    case kLevel1Setup: return &level1_;
    case kLevel2Setup: return &level2_;
    case kFieldList: return &list_;
    default: return nullptr;
  }
}

QVCheckBox& QVFormWindowsEqLevel1::Box(int id) {
  return id == kNetImbalance ? netImbalance_ : id == kAligned ? aligned_ : bestFit_;
}

BOOL QVFormWindowsEqLevel1::OnInitDialog() {
  QVMMBoxes2TabForm::OnInitDialog();
  config = QVConfig::current;
  FillFieldList();
  for (CShadeButtonST* b : {&useDefault_, &level1_, &level2_}) ctl::ShadeSettingsButton(*b);
  netImbalance_.checked = initialNetImbalance_;
  aligned_.checked = edit.aligned;
  bestFit_.checked = !edit.aligned;
  for (QVCheckBox* b : {&netImbalance_, &aligned_, &bestFit_}) {
    b->backgroundColour = ctl::kSettingsDialogBack;
    b->ShowWindow(SW_SHOW);
  }
  edit.scrollOffset = 0;
  if (config) {
    background = L1PageEntry1(config->Settings().Q2BgColors);
    inactiveBackground = L1PageEntry1(config->Settings().Q2BgInactiveColors);
  }
  labelFont_ = QuoteFont("Q2L1HDG", "Arial,7,N,N,N,0");
  dataFont_ = QuoteFont("Q2L1DATA", "Arial,8,B,N,N,0");
  return TRUE;
}

void QVFormWindowsEqLevel1::FillFieldList() {
  list_.ResetContent();
  for (const l1Field& f : edit.catalogue.fields) list_.AddString(f.name);
}

// ---- drawing ------------------------------------------------------------------------------

std::vector<std::string> QVFormWindowsEqLevel1::RowLabels(int row) const {
  std::vector<std::string> labels(L1PagekVisibleColumns);
  if (row < 0 || row >= kL1Rows) return labels;
  for (const l1FieldPlacement& p : edit.displayed[static_cast<size_t>(row)]) {
    if (p.column > kL1EndMark - 1) break;
    const int v = p.column - edit.scrollOffset;
    if (p.field != edit.draggedField && v >= 0 && v < L1PagekVisibleColumns)
      labels[static_cast<size_t>(v)] = edit.LabelOf(p.field);
  }
  return labels;
}

std::vector<int> QVFormWindowsEqLevel1::StripNumbers() const {
  std::vector<int> numbers;
  for (int i = 0; i < L1PagekVisibleColumns; ++i) numbers.push_back(edit.scrollOffset + i + 1);
  return numbers;
}

void QVFormWindowsEqLevel1::OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
  if (dis == nullptr || (id != kTemplateGrid && id != kColumnStrip && id != kLeftArrow && id != kRightArrow &&
                         id != kLabelSample && id != kDataSample))
    return CWnd::OnDrawItem(id, dis);
  CDC* dc = CDC::FromHandle(dis->hDC);
  const RECT r = dis->rcItem;
  dc->SetBkMode(TRANSPARENT);
  if (id == kTemplateGrid) {
    dc->FillSolidRect(r.left, r.top, r.right - r.left, r.bottom - r.top - 1, L1PagekTemplateFace);
    dc->FillSolidRect(r.left, r.top, r.right - r.left, 1, L1PagekBlack);
    dc->FillSolidRect(r.left, r.top, 1, r.bottom - r.top, L1PagekBlack);
    dc->FillSolidRect(r.left, r.bottom - 1, r.right - r.left, 1, L1PagekWhite);
    dc->FillSolidRect(r.right - 1, r.top, 1, r.bottom - r.top, L1PagekWhite);
    edit.lastUsedRow = -1;
    const L1CellGeometry g = L1CellGeometry::Current();
    CFont* cellFont = L1PagePointFont("Microsoft Sans Serif", 8);
    CFont* previous = cellFont ? dc->SelectObject(cellFont) : nullptr;
    dc->SetTextColor(L1PagekYellow);
    for (int row = 0; row < kL1Rows; ++row) {
      for (int v = 0; v < L1PagekVisibleColumns; ++v) {
        RECT cell = g.Cell(row, v);
        L1PageMoveRect(cell, r.left, r.top);
        const bool drop = row == edit.dropRow && v == edit.dropColumn - edit.scrollOffset;
        dc->FillSolidRect(&cell, drop ? L1PagekDropCell : L1PagekWhite);
      }
      for (const l1FieldPlacement& p : edit.displayed[static_cast<size_t>(row)]) {
        if (p.column > kL1EndMark - 1) break;
        edit.lastUsedRow = std::max(edit.lastUsedRow, row);
        const int v = p.column - edit.scrollOffset;
        if (p.field == edit.draggedField || v < 0 || v >= L1PagekVisibleColumns) continue;
        RECT cell = g.Cell(row, v);
        L1PageMoveRect(cell, r.left, r.top);
        dc->FillSolidRect(&cell, L1PagekBlack);
        dc->SetBkMode(TRANSPARENT);
        RECT text{cell.left + L1PagePx(4), cell.top, cell.right, cell.bottom};
        dc->DrawText(edit.LabelOf(p.field).c_str(), &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
      }
    }
    if (previous) dc->SelectObject(previous);
  } else if (id == kColumnStrip) {
    dc->FillSolidRect(&r, L1PagekPanel);
    CFont* numberFont = L1PagePointFont("Times New Roman", 7);
    CFont* previous = numberFont ? dc->SelectObject(numberFont) : nullptr;
    dc->SetTextColor(L1PagekYellow);
    const std::vector<int> numbers = StripNumbers();
    for (int i = 0; i < L1PagekVisibleColumns; ++i) {
      RECT text{r.left + L1PagePx(34 + 68 * i), r.top, r.right, r.bottom};
      dc->DrawText(std::to_string(numbers[static_cast<size_t>(i)]).c_str(), &text,
                   DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOCLIP);
    }
    if (previous) dc->SelectObject(previous);
  } else if (id == kLeftArrow || id == kRightArrow) {
    dc->FillSolidRect(&r, L1PagekPanel);
    const double w = r.right - r.left, h = r.bottom - r.top;
    auto at = [&](double x, double y) { return POINT{r.left + static_cast<LONG>(x * w), r.top + static_cast<LONG>(y * h)}; };
    const bool left = id == kLeftArrow;
    const bool active = !left || LeftArrowActive();
    const POINT corners[3] = {left ? at(0.90, 0.90) : at(0.10, 0.10), left ? at(0.35, 0.50) : at(0.65, 0.50),
                              left ? at(0.90, 0.10) : at(0.10, 0.90)};
    CBrush fill(active ? L1PagekBlack : 0x808080);
    CPen edge(PS_SOLID, GetScreenDpi() / 384, active ? L1PagekWhite : 0xD3D3D3);
    CBrush* oldBrush = dc->SelectObject(&fill);
    CPen* oldPen = dc->SelectObject(&edge);
    dc->Polygon(corners, 3);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
  } else {
    dc->FillSolidRect(&r, background);
    NBFont* font = id == kLabelSample ? labelFont_.get() : dataFont_.get();
    if (!font) return;
    CFont* previous = dc->SelectObject(font->pending ? &font->PendingFont() : &font->Font());
    dc->SetTextColor(font->pending ? font->pendingColor : font->color);
    RECT text = r;
    dc->DrawText(id == kLabelSample ? "LAST" : "22.51", &text, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOCLIP);
    dc->SelectObject(previous);
  }
}

HBRUSH QVFormWindowsEqLevel1::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  static CBrush blackBrush(RGB(0, 0, 0));
  if (ctlColor == CTLCOLOR_LISTBOX || ctlColor == CTLCOLOR_EDIT) {
    dc->SetTextColor(L1PagekWhite);
    dc->SetBkMode(TRANSPARENT);
    return blackBrush;
  }
  if (HBRUSH brush = ctl::SettingsDialogColour(dc, ctlColor)) return brush;
  return QVMMBoxes2TabForm::OnCtlColor(dc, wnd, ctlColor);
}

void QVFormWindowsEqLevel1::RepaintTemplate() {
  if (CWnd* t = GetDlgItem(kTemplateGrid)) t->Invalidate();
}

void QVFormWindowsEqLevel1::RunDragPopup(L1FieldDlg& popup) {
  if (runDragPopup) runDragPopup(popup);
}

// ---- mouse and keys -----------------------------------------------------------------------

bool QVFormWindowsEqLevel1::InsideTemplate(POINT screen, int topInset, int leftInset) const {
  const RECT t = L1PageWindowRectOf(GetDlgItem(kTemplateGrid));
  return screen.x >= t.left + leftInset && screen.x <= t.right && screen.y >= t.top + topInset && screen.y <= t.bottom;
}

void QVFormWindowsEqLevel1::Scroll(int by) {
  edit.scrollOffset += by;
  for (int id : {kLeftArrow, kTemplateGrid, kColumnStrip})
    if (CWnd* w = GetDlgItem(id)) w->Invalidate();
}

BOOL QVFormWindowsEqLevel1::PreTranslateMessage(MSG* msg) {
  const POINT at = msg->pt;
  const L1CellGeometry g = L1CellGeometry::Current();
  const RECT grid = L1PageWindowRectOf(GetDlgItem(kTemplateGrid));
  switch (msg->message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (InsideTemplate(at, g.inset, g.inset)) {
        const int row = (at.y - grid.top - g.inset) / g.rowStep;
        const int column = (at.x - grid.left - g.inset) / g.columnStep + edit.scrollOffset;
        if (msg->message == WM_LBUTTONDBLCLK) {
          if (edit.clickedField > 0) {
            labelBuffer = edit.LabelOf(edit.clickedField);
            if (runLabelDialog && runLabelDialog(labelBuffer) == IDOK && !labelBuffer.empty()) {
              auto& entry = edit.catalogue.fields[static_cast<size_t>(edit.clickedField - 1)];
              if (entry.label != labelBuffer) edit.changed = true;
              entry.label = labelBuffer;
              Invalidate();
              for (int id : {kTemplateGrid, kLeftArrow, kRightArrow})
                if (CWnd* w = GetDlgItem(id)) w->Invalidate();
            }
          }
          return TRUE;
        }
        const int32_t field = edit.FieldAt(row, column);
        edit.clickedField = field;
        if (field == 0) return FALSE;
        edit.draggedField = field;
        edit.dropRow = row;
        edit.dropColumn = column;
        edit.backup = edit.displayed;
        RECT cell = g.Cell(row, column - edit.scrollOffset);
        L1PageMoveRect(cell, grid.left, grid.top);
        L1FieldDlg popup(*this, this, edit.LabelOf(field), cell, at, false);
        activeDragPopup = &popup;
        RunDragPopup(popup);
        activeDragPopup = nullptr;
        return TRUE;
      }
      if (L1PageInside(L1PageWindowRectOf(GetDlgItem(kLeftArrow)), at) && edit.scrollOffset >= 1) {
        Scroll(-1);
        return TRUE;
      }
      if (L1PageInside(L1PageWindowRectOf(GetDlgItem(kRightArrow)), at)) {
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
      if (activeDragPopup == nullptr || edit.draggedField < 1) return FALSE;
      edit.DropFromTemplate();
      RepaintTemplate();
      activeDragPopup->OnOK();
      list_.Invalidate();
      return TRUE;
    case WM_RBUTTONUP:
      if (InsideTemplate(at, g.inset, 0)) ShowSpacingMenu(at);
      return TRUE;
    default:
      return FALSE;
  }
}

void QVFormWindowsEqLevel1::ShowSpacingMenu(POINT screen) {
  const RECT grid = L1PageWindowRectOf(GetDlgItem(kTemplateGrid));
  const L1CellGeometry g = L1CellGeometry::Current();
  int row = (screen.y - grid.top - g.inset) / g.rowStep;
  int lastUsed = -1;
  for (int r = 0; r < kL1Rows; ++r)
    if (!edit.displayed[static_cast<size_t>(r)].empty() && edit.displayed[static_cast<size_t>(r)].front().column <= kL1EndMark - 1)
      lastUsed = r;
  edit.lastUsedRow = lastUsed;
  if (lastUsed < row) row = lastUsed;
  if (lastUsed == -1) return;
  int32_t& spacing = edit.spacing[static_cast<size_t>(row)];
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING | MF_GRAYED | MF_DISABLED, 0, ("Spacing after row #" + std::to_string(row + 1)).c_str());
  menu.AppendMenu(MF_SEPARATOR);
  static const char* const kItems[] = {"Default",     "+ 4 pixels",  "+ 8 pixels",    "+ 12 pixels",
                                       "+ 16 pixels", "+ 20 pixels", "+ Other (> 20)"};
  for (UINT i = 0; i < 7; ++i) {
    const bool checked = i < 6 ? spacing == static_cast<int32_t>(i) : spacing >= 6;
    menu.AppendMenu(MF_STRING | (checked ? MF_CHECKED : MF_UNCHECKED), kSpacingDefault + i, kItems[i]);
  }
  const UINT chosen = trackMenu ? trackMenu(menu, screen) : 0;
  const int32_t before = spacing;
  if (chosen >= kSpacingDefault && chosen < kSpacingOther) {
    spacing = static_cast<int32_t>(chosen - kSpacingDefault);
  } else if (chosen == kSpacingOther) {
    int32_t value = spacing;
    if (runSpacingDialog && runSpacingDialog(value) == IDOK) spacing = value;
  }
  if (spacing != before) edit.changed = true;
}

// ---- buttons ------------------------------------------------------------------------------

void QVFormWindowsEqLevel1::OnToggleAlignment() {
  edit.aligned = !edit.aligned;
  aligned_.checked = edit.aligned;
  bestFit_.checked = !edit.aligned;
  aligned_.Invalidate();
  bestFit_.Invalidate();
}

void QVFormWindowsEqLevel1::ChooseFont(NBFont* font, const char* caption, int sample) {
  if (!font || !font->Choose(true, caption)) return;
  edit.changed = true;
  if (CWnd* w = GetDlgItem(sample)) w->Invalidate();
}

void QVFormWindowsEqLevel1::OnChooseLabelFont() { ChooseFont(labelFont_.get(), "Level 1 Headings font:", kLabelSample); }
void QVFormWindowsEqLevel1::OnChooseDataFont() { ChooseFont(dataFont_.get(), "Level 1 Data font:", kDataSample); }

void QVFormWindowsEqLevel1::OnUseDefault() {
  const std::string text = kDefaultLayoutText;
  const L1Layout defaults = ParseL1Layout(text.substr(std::string("Q2L1XFLDS:1:").size()));
  edit.committed = edit.displayed = defaults.rows;
  edit.spacing = defaults.spacing;
  QVConfigMMBoxes* mmb = config ? config->MMBoxes() : nullptr;
  l1FieldList catalogue = l1FieldList::Parse(mmb ? mmb->MMB_L1_XFieldsVers3.value : DefaultStockL1FieldsText());
  // Fields the default text does not list keep their built-in entries, so none can be lost.
  const l1FieldList& builtIn = BuiltInStockL1Catalogue();
  for (size_t i = catalogue.fields.size(); i < builtIn.fields.size(); ++i) catalogue.fields.push_back(builtIn.fields[i]);
  edit.catalogue = std::move(catalogue);
  edit.changed = true;
  FillFieldList();
  netImbalance_.checked = false;
  netImbalance_.Invalidate();
  Invalidate();
  for (int id : {kTemplateGrid, kLeftArrow, kRightArrow})
    if (CWnd* w = GetDlgItem(id)) w->Invalidate();
}

// ---- leaving ------------------------------------------------------------------------------

bool QVFormWindowsEqLevel1::OKToCloseOut() {
  if (!config) config = QVConfig::current;
  if (!config || !GetSafeHwnd()) return true;
  QVConfigSettings& s = config->Settings();
  const bool netImbalance = netImbalance_.checked;
  const bool aligned = aligned_.checked;
  if (netImbalance != initialNetImbalance_ || aligned != initialAligned_) edit.changed = true;
  for (NBFont* font : {labelFont_.get(), dataFont_.get()})
    if (font && font->pending) {
      edit.changed = true;
      font->CommitPending(true);
    }
  s.Q2Fonts.Set(RebuildQuoteFontsText(s.Q2Fonts.value, L1PageIsLevel2Entry), true);

  QuoteWindowSettings& q = config->QuoteSettings();
  q.level1Flags[0] = netImbalance;
  std::string legacy = L1PageHead(s.Q2L1Flds.value.empty() ? std::string("Q2L1FLDS:1:") : s.Q2L1Flds.value);
  for (int32_t f : q.level1Fields) legacy += std::to_string(f) + ",";
  for (size_t i = 0; i < q.level1Flags.size(); ++i) legacy += std::string(i ? "," : "") + (q.level1Flags[i] ? "Y" : "N");
  s.Q2L1Flds.Set(legacy, true);

  const std::string prefix = "Q2L1XFLDS:1:";
  const std::string layout = BuildL1LayoutText(prefix, edit.committed, edit.spacing, netImbalance, edit.aligned);
  s.Q2L1XFlds.Set(layout, true);
  config->SetLevel1Layout(layout.substr(prefix.size()));
  initialNetImbalance_ = netImbalance;
  initialAligned_ = aligned;

  config->l1FieldCatalogue = edit.catalogue;
  if (QVConfigMMBoxes* mmb = config->MMBoxes()) mmb->MMB_L1_XUserFieldsV4.Set(BuildL1CatalogueText(edit.catalogue), true);
  try {
    config->ApplyQuoteSettingsText();
  } catch (const std::runtime_error& e) {
    nbnet::NetLog("Config", e.what());
  }
  for (QVQuoteWnd* w : std::vector<QVQuoteWnd*>(QVQuoteWnd::QuoteWindows()))
    if (w && w->windowKind == QVQuoteWnd::kKindMontage) w->TriggerChangeQ2Layout();
  return true;
}

void QVFormWindowsEqLevel1::PassValues(QVConfig* c) {
  QVConfig* target = c ? c : config;
  // Only a page that changed something gives up the skin's name: looking at it keeps it.
  if (target && edit.changed && target->Settings().Q2CurrentSkin.value != ".")
    target->Settings().Q2CurrentSkin.Set(".", true);
  edit.changed = false;
  QVMMBoxes2TabForm::PassValues(c);
}
