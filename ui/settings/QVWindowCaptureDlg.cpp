#include "ui/settings/QVWindowCaptureDlg.h"

#include "platform/gui/DC.h"
#include "platform/gui/GdiObjects.h"
#include "platform/gui/PixelCursor.h"
#include "platform/gui/Shell.h"
#include "runtime/DpiPoints.h"

using plat::BS_OWNERDRAW;
using plat::CBitmap;
using plat::CBrush;
using plat::CDC;
using plat::CDialog;
using plat::CPaintDC;
using plat::CPoint;
using plat::CRect;
using plat::CWnd;
using plat::ClientToScreen;
using plat::DS_MODALFRAME;
using plat::DestroyCursor;
using plat::DialogItemTemplate;
using plat::DialogTemplate;
using plat::ES_CENTER;
using plat::ES_READONLY;
using plat::GetCapture;
using plat::GetClientRect;
using plat::GetWindowRect;
using plat::IDCANCEL;
using plat::IDOK;
using plat::POINT;
using plat::ReleaseCapture;
using plat::SIZE;
using plat::SS_ETCHEDHORZ;
using plat::SS_LEFT;
using plat::SS_NOTIFY;
using plat::SetCursor;

using nbui::controls::CShadeButtonST;

namespace nbui::settings {

namespace DpiPoints = nbrt::DpiPoints;

namespace {

constexpr COLORREF kBackground = 0x6F7F6C;
// Chain colours of the dialog's pictures: green core, white rim, black square edge.
constexpr COLORREF kChainLine = 0x30A030, kChainBody = 0xFFFFFF, kChainFrame = 0x000000;

CBrush& BackgroundBrush() {
  static CBrush brush(kBackground);
  return brush;
}

}  // namespace

BEGIN_MESSAGE_MAP(CaptureIconWnd, CWnd)
  ON_WM_NCHITTEST()
  ON_WM_PAINT()
END_MESSAGE_MAP()

void CaptureIconWnd::SetBitmap(HBITMAP bitmap) {
  bitmap_ = bitmap;
  if (GetSafeHwnd()) Invalidate();
}

LRESULT CaptureIconWnd::OnNcHitTest(CPoint) { return HTTRANSPARENT; }

void CaptureIconWnd::OnPaint() {
  CPaintDC dc(this);
  if (bitmap_ == nullptr) return;
  CRect r;
  GetClientRect(&r);
  CDC mem;
  mem.CreateCompatibleDC(&dc);
  CBitmap* old = mem.SelectObject(CBitmap::FromHandle(bitmap_));
  dc.BitBlt(0, 0, r.Width(), r.Height(), &mem, 0, 0, SRCCOPY);
  mem.SelectObject(old);
}

BEGIN_MESSAGE_MAP(QVWindowCaptureDlg, CDialog)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_CAPTURECHANGED()
  ON_WM_CTLCOLOR()
  ON_WM_NCHITTEST()
END_MESSAGE_MAP()

const DialogTemplate& QVWindowCaptureDlg::Template() {
  static const DialogTemplate tmpl = [] {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.title = "LINK TO ...  [Window Selection]";
    t.cx = 232;
    t.cy = 142;
    t.items = {
        {"STATIC", "LINK TO ...  [Window Selection]", 0xFFFF, SS_LEFT, 8, 6, 216, 10},
        {"STATIC",
         "Click the left mouse button on the chain link icon, drag it over the window you wish to link to, and "
         "then release the mouse button.",
         0xFFFF, SS_LEFT, 8, 20, 176, 34},
        {"STATIC", "", kIcon, SS_NOTIFY, 196, 22, 24, 24},
        {"STATIC", "", 0xFFFF, SS_ETCHEDHORZ, 8, 56, 216, 2},
        {"STATIC", "Application Name", 0xFFFF, SS_LEFT, 8, 60, 216, 9},
        {"EDIT", "", kName, ES_CENTER | ES_READONLY | WS_BORDER, 8, 71, 216, 13},
        {"STATIC",
         "(The window you select should be a location where you key in a symbol; toolkits that draw their fields "
         "inside one window get the text in the field focused there)",
         0xFFFF, SS_LEFT, 8, 88, 216, 26},
        {"STATIC", "", 0xFFFF, SS_ETCHEDHORZ, 8, 116, 216, 2},
        {"BUTTON", "Select", IDOK, WS_TABSTOP | BS_OWNERDRAW, 60, 121, 50, 15},
        {"BUTTON", "Cancel", IDCANCEL, WS_TABSTOP | BS_OWNERDRAW, 122, 121, 50, 15},
    };
    plat::RegisterDialogTemplate(kTemplateId, t);
    return t;
  }();
  return tmpl;
}

QVWindowCaptureDlg::QVWindowCaptureDlg() : CDialog(&Template(), nullptr) {
  for (int32_t mode = 0; mode < 3; ++mode)
    pictures[mode] = std::make_shared<nbui::frame::LinkPic>(mode, kChainLine, kChainBody, kChainFrame);
  dragCursor = pictures[0]->CreateCursor(SIZE{-1, -1}, POINT{-1, -1});
  const int32_t side = DpiPoints::ToPixels(32);
  pictures[1]->Make(side, side);
  pictures[2]->Make(side, side);
  restBitmap = pictures[1]->CreateHBitmap();
  dragBitmap = pictures[2]->CreateHBitmap();
}

QVWindowCaptureDlg::~QVWindowCaptureDlg() {
  if (highlighted) plat::InterProcessWindows::Current().ShowOutline(std::nullopt);
  if (dragCursor) DestroyCursor(dragCursor);
  auto maker = nbui::draw::GetPictureHandleMaker();
  for (HBITMAP b : {restBitmap, dragBitmap})
    if (b && maker.deleteBitmap) maker.deleteBitmap(b);
  DestroyWindow();
}

CWnd* QVWindowCaptureDlg::CreateControlObject(const DialogItemTemplate& item) {
  switch (item.id) {
    case kIcon: return &icon;
    case IDOK: return &selectButton;
    case IDCANCEL: return &cancelButton;
    default: return nullptr;
  }
}

BOOL QVWindowCaptureDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  icon.SetBitmap(restBitmap);
  for (CShadeButtonST* b : {&selectButton, &cancelButton}) b->SetShade(7, 4, 30, 28, 0x30A030);
  return TRUE;
}

bool QVWindowCaptureDlg::InsideIcon(POINT screenPt) const {
  if (!icon.GetSafeHwnd()) return false;
  CRect r;
  icon.GetWindowRect(&r);
  return r.PtInRect(screenPt) != FALSE;
}

LRESULT QVWindowCaptureDlg::OnNcHitTest(CPoint pt) { return InsideIcon(pt) ? HTCLIENT : HTCAPTION; }

HBRUSH QVWindowCaptureDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  if (ctlColor == CTLCOLOR_DLG) return BackgroundBrush();
  if (ctlColor == CTLCOLOR_STATIC) {
    dc->SetTextColor(RGB(255, 255, 255));
    dc->SetBkMode(TRANSPARENT);
    return BackgroundBrush();
  }
  return CDialog::OnCtlColor(dc, wnd, ctlColor);
}

void QVWindowCaptureDlg::ClearPick() {
  highlighted.reset();
  SetDlgItemText(kName, "");
  if (windowOut) windowOut->reset();
}

void QVWindowCaptureDlg::OnLButtonDown(UINT flags, CPoint pt) {
  CDialog::OnLButtonDown(flags, pt);
  CPoint screen = pt;
  ClientToScreen(&screen);
  if (!InsideIcon(screen)) return;
  icon.SetBitmap(dragBitmap);
  ClearPick();
  if (dragCursor) ::SetCursor(dragCursor);
  dragging = true;
  SetCapture();
}

void QVWindowCaptureDlg::OnMouseMove(UINT flags, CPoint pt) {
  CDialog::OnMouseMove(flags, pt);
  if (!dragging || GetCapture() != this) return;
  auto& windows = plat::InterProcessWindows::Current();
  CPoint screen = pt;
  ClientToScreen(&screen);
  CRect own;
  GetWindowRect(&own);
  if (own.PtInRect(screen)) {  // over the dialog itself or one of its controls
    if (highlighted) windows.ShowOutline(std::nullopt);
    ClearPick();
    return;
  }
  std::optional<plat::OutsideWindow> under = windows.WindowUnderPointer();
  if (under && highlighted && under->SameIdentity(*highlighted)) return;
  highlighted = under;
  if (!under) {
    windows.ShowOutline(std::nullopt);
    SetDlgItemText(kName, "");
    if (windowOut) windowOut->reset();
    return;
  }
  SetDlgItemText(kName, NameText(under->programName).c_str());
  if (windowOut) *windowOut = under;
  if (nameOut) *nameOut = under->programName;
  windows.ShowOutline(under);
}

void QVWindowCaptureDlg::EndDrag() {
  dragging = false;
  if (highlighted) plat::InterProcessWindows::Current().ShowOutline(std::nullopt);
  highlighted.reset();
  icon.SetBitmap(restBitmap);
}

void QVWindowCaptureDlg::OnLButtonUp(UINT flags, CPoint pt) {
  CDialog::OnLButtonUp(flags, pt);
  if (!dragging) return;
  EndDrag();
  if (GetCapture() == this) ReleaseCapture();
}

void QVWindowCaptureDlg::OnCaptureChanged(CWnd* wnd) {
  CDialog::OnCaptureChanged(wnd);
  if (!dragging || wnd == this) return;
  EndDrag();
  ClearPick();
}

}  // namespace nbui::settings
