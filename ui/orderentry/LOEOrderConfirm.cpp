/*
 * Shows a modal list of orders with their total requirement and lets the user send or cancel them.
 * The constructor registers the dialog template and hands its id to QVForm; OnInitDialog then
 * stretches the small template to fit the rows, places the drawn buttons and adds one list item
 * per row. The list items hold no data: OnDrawItem uses the item index to look into rows. So rows
 * and totalRequirement must be filled before the dialog is initialised, and rows must keep its
 * order while the form is up.
 */
#include "ui/orderentry/LOEOrderConfirm.h"

#include <algorithm>

#include "Business/orderentry/OrderConfirmForms.h"
#include "config/StyleText.h"
#include "platform/gui/DC.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/GdiObjects.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/BuiltInLayouts.h"
#include "ui/controls/Colors.h"
#include "ui/controls/FormStyle.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/YesNoDialog.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/DEBitmap.h"

using nbconfig::MixColor;

using plat::CBrush;
using plat::CDC;
using plat::CFont;
using plat::CRect;
using plat::CWnd;
using plat::DialogItemTemplate;
using plat::DialogTemplate;
using plat::GetClientRect;
using plat::GetWindowRect;
using plat::IDCANCEL;
using plat::IDOK;
using plat::LBS_NOINTEGRALHEIGHT;
using plat::LBS_NOSEL;
using plat::LBS_NOTIFY;
using plat::LBS_OWNERDRAWFIXED;
using plat::POINT;
using plat::RECT;
using plat::SIZE;
using plat::SS_LEFT;
using plat::SS_RIGHT;
using nbui::draw::ClickText;
using nbui::draw::DEBackground;
using nbui::draw::DEBorder;
using nbui::draw::DEText;
namespace Colors = nbui::controls::Colors;
using nbui::controls::FormLayout;
using nbui::controls::GetSharedTextRenderer;
using nbui::controls::GetStyleFont;
using nbui::controls::MakeFormLayout;
using nbui::controls::NotifyFormShown;
using nbui::controls::QVForm;
using nbui::controls::QVResources;

namespace nbui::orderentry {

using nbrt::AppendFixed;
namespace DpiPoints = nbrt::DpiPoints;
using nbrt::DpiRect;

using nborderentry::LOEExtraHeight;
using nborderentry::LOEPriceText;

namespace {

// The form keeps the classic palette whatever the UI style.
COLORREF Classic(COLORREF id) { return Colors::ClassicColor(id); }
// Colour ids, not RGB values; Classic turns them into real colours.
constexpr COLORREF kListText = 0x1000018;
constexpr COLORREF kListFill = 0x1000041;
constexpr COLORREF kListFace = 0x1000001;
constexpr COLORREF kListGreen = 0x1000007;

// The result is whole pixels, so the sum of two converted values can differ by a pixel from the
// converted sum.
int LoePx(double units) { return DpiPoints::ToPixels(units); }

// The static initialiser runs once per process, so later forms reuse the registered template. The
// constructor calls this through a comma expression, which puts the registration before QVForm
// receives the template id.
void RegisterLOETemplate() {
  static const bool registered = [] {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    t.exStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
    t.cx = 340;
    t.cy = 65;
    t.fontFace = L"MS Shell Dlg";
    t.pointSize = 8;
    // The list is only 9 units high here and the total sits right below it; OnInitDialog makes the
    // room for the rows.
    t.items = {
        {"STATIC", "Symbol", 0xFFFF, SS_LEFT, 9, 33, 40, 8},
        {"STATIC", "Side", 0xFFFF, SS_LEFT, 58, 33, 30, 8},
        {"STATIC", "Size", 0xFFFF, SS_LEFT, 90, 33, 30, 8},
        {"STATIC", "Price", 0xFFFF, SS_LEFT, 125, 33, 40, 8},
        {"LISTBOX", "", kLOEOrderList,
         LBS_OWNERDRAWFIXED | LBS_NOSEL | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | LBS_NOINTEGRALHEIGHT, 10, 42, 165,
         9},
        {"STATIC", "Total Requirement", kLOETotalLabel, SS_RIGHT, 6, 52, 60, 8},
        {"STATIC", "", kLOETotal, SS_RIGHT, 76, 52, 68, 8},
    };
    plat::RegisterDialogTemplate(kLOEOrderConfirmTemplate, t);
    return true;
  }();
  (void)registered;
}

const nbui::draw::TextFont* LoeFont(int units) {
  return QVResources::TextFontOf(GetStyleFont(LoePx(units), false));
}

// GetWindowRect gives screen coordinates, while a child is moved in its parent's client
// coordinates, hence the conversion. A missing control is ignored.
void MoveDown(CWnd& form, int id, int dy) {
  CWnd* item = form.GetDlgItem(id);
  if (!item) return;
  CRect r;
  item->GetWindowRect(&r);
  form.ScreenToClient(&r);
  item->MoveWindow(r.left, r.top + dy, r.Width(), r.Height());
}

}  // namespace

BEGIN_MESSAGE_MAP(LOEOrderConfirm, QVForm)
  ON_WM_CTLCOLOR()
  ON_WM_MEASUREITEM()
  ON_WM_DRAWITEM()
END_MESSAGE_MAP()

LOEOrderConfirm::LOEOrderConfirm(CWnd* parent)
    : QVForm((RegisterLOETemplate(), kLOEOrderConfirmTemplate), nbui::controls::MakeConfirmDialogLayout(), parent) {}

// The window goes first, while the members its handlers use still exist. The buttons' click
// handlers hold a bare this, so both are detached before the form is gone. They are null if
// OnInitDialog never ran.
LOEOrderConfirm::~LOEOrderConfirm() {
  if (GetSafeHwnd() != nullptr) DestroyWindow();
  if (sendButton) sendButton->Detach();
  if (cancelButton) cancelButton->Detach();
}

// Ties the template's list box to the orderList member; for other controls null is returned.
CWnd* LOEOrderConfirm::CreateControlObject(const DialogItemTemplate& item) {
  return item.id == kLOEOrderList ? &orderList : nullptr;
}

BOOL LOEOrderConfirm::OnInitDialog() {
  QVForm::OnInitDialog();
  const auto* font = LoeFont(12);
  // Buttons start with an empty rectangle because their place depends on the final client size,
  // which is known only after the window has grown.
  const auto make = [&](const char* caption, int result) {
    auto b = std::make_shared<ClickText>(caption, RECT{0, 0, 0, 0}, font, Classic(kListText), [this, result](ClickText*) {
      if (result == IDOK) OnOK();
      else OnCancel();
      return true;
    });
    b->SetButtonStyle(Classic(kListText), Classic(kListFace), true);
    b->AttachTo(&Service());
    return b;
  };
  sendButton = make("Send Orders", IDOK);
  cancelButton = make("Cancel", IDCANCEL);

  // Taller by the lines, centred where the base put it.
  const int extra = LoePx(LOEExtraHeight(rows.size()));
  // The top rises by half the growth and the height takes all of it: with extra 40 the window
  // starts 20 higher and ends 20 lower. The client size is read after this move, so the border,
  // list and buttons use the grown form.
  CRect window;
  GetWindowRect(&window);
  MoveWindow(window.left, window.top - extra / 2, window.Width(), window.Height() + extra);
  CRect client;
  GetClientRect(&client);
  Service().AddElement(DEBorder::DEBorderStyled(RECT{0, 0, client.Width(), client.Height()}, true, false, false));

  MoveDown(*this, kLOETotalLabel, extra);
  MoveDown(*this, kLOETotal, extra);
  std::string total;
  AppendFixed(total, totalRequirement, 2, 2);
  SetDlgItemText(kLOETotal, total.c_str());

  // The list keeps its top and grows by the same extra as the window, which keeps it in step with
  // the total labels moved down above.
  if (orderList.GetSafeHwnd() != nullptr) {
    CRect list, listClient;
    orderList.GetWindowRect(&list);
    ScreenToClient(&list);
    orderList.GetClientRect(&listClient);
    orderList.MoveWindow(LoePx(20), list.top, client.Width() - LoePx(40), listClient.Height() + extra + LoePx(1));
  }

  // Both buttons take their size from the longer caption, measured in the font they are drawn
  // with, plus a third. The width left over is split into three equal gaps. With a text width of
  // 90 and a client width of 510, w is 120 and gap is 90, so Cancel starts at 90 and Send Orders
  // at 300.
  const SIZE text = GetSharedTextRenderer().GetTextExtent("Send Orders", font);
  const int w = text.cx * 4 / 3;
  const int h = text.cy * 4 / 3;
  const int gap = (client.Width() - 2 * w) / 3;
  const int top = client.Height() - LoePx(20) - h;
  const int sendLeft = client.Width() - gap - w;
  sendButton->SetRect(RECT{sendLeft, top, sendLeft + w, top + h}, POINT{-1, -1});
  cancelButton->SetRect(RECT{sendLeft - gap - w, top, sendLeft - gap, top + h}, POINT{-1, -1});

  // The text is a dummy; what matters is one item per row, so that item i draws rows[i].
  if (orderList.GetSafeHwnd() != nullptr)
    for (size_t i = 0; i < rows.size(); ++i) orderList.AddString(" ");
  return TRUE;
}

LRESULT LOEOrderConfirm::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = QVForm::WindowProc(message, wParam, lParam);
  // The base call has already run OnInitDialog, so the form is announced with its final size and
  // contents.
  if (message == WM_INITDIALOG) NotifyFormShown(*this);
  return result;
}

HBRUSH LOEOrderConfirm::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  // Labels are drawn transparently so that the brush shows behind their text. The list gets only
  // the brush, for the area below its items, as OnDrawItem sets the colours of each row.
  if (ctlColor == CTLCOLOR_STATIC || ctlColor == CTLCOLOR_LISTBOX) {
    if (ctlColor == CTLCOLOR_STATIC && dc) {
      dc->SetTextColor(Classic(kListText));
      dc->SetBkMode(TRANSPARENT);
    }
    CBrush* brush = QVResources::Get().GetBrush(Classic(kListFill));
    return brush ? static_cast<HBRUSH>(*brush) : nullptr;
  }
  return QVForm::OnCtlColor(dc, wnd, ctlColor);
}

// A fixed-height owner-drawn list box asks for this while it is being created, before
// OnInitDialog, so the answer must not depend on anything set up there.
void LOEOrderConfirm::OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis) {
  if (id == kLOEOrderList && mis) {
    mis->itemHeight = static_cast<UINT>(LoePx(16));
    return;
  }
  QVForm::OnMeasureItem(id, mis);
}

void LOEOrderConfirm::OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
  if (id != kLOEOrderList || !dis) {
    QVForm::OnDrawItem(id, dis);
    return;
  }
  // An empty list box can ask for item -1 to be drawn; as an unsigned value it is huge and is
  // stopped here too.
  if (dis->itemID >= rows.size()) return;
  const LOEConfirmRow& row = rows[dis->itemID];
  CDC* dc = CDC::FromHandle(dis->hDC);
  const COLORREF text = MixColor(220.0 / 255.0, Classic(kListText), Classic(kListGreen));
  // Rows alternate: item 0 gets the mixed fill, item 1 the plain one, and so on.
  const COLORREF fill =
      dis->itemID % 2 == 1 ? Classic(kListFill) : MixColor(40.0 / 255.0, text, Classic(kListFill));
  dc->FillSolidRect(&dis->rcItem, fill);
  dc->SetTextColor(text);
  dc->SetBkColor(fill);
  // The device context belongs to the list box, so its former font is put back at the end.
  CFont* old = dc->SelectObject(GetStyleFont(LoePx(11), false));
  int x = dis->rcItem.left + LoePx(3) + LoePx(1);
  const int top = dis->rcItem.top + LoePx(2);
  const auto draw = [&](const std::string& s, int width, UINT align) {
    RECT r{x, top, x + width, dis->rcItem.bottom};
    dc->DrawText(s, &r, DT_SINGLELINE | align);
  };
  draw(row.symbol, LoePx(72), DT_LEFT);
  x += LoePx(72);
  // Only 'B' and 'b' read as Buy; any other side reads as Sell.
  draw(row.side == 'B' || row.side == 'b' ? "Buy" : "Sell", LoePx(31), DT_LEFT);
  x += LoePx(31);
  draw(std::to_string(row.size), LoePx(40), DT_RIGHT);
  // The step is 56 for a column 40 wide, which leaves 16 units between the right-aligned size and
  // the price column.
  x += LoePx(56);
  draw(LOEPriceText(row.price), LoePx(40), DT_RIGHT);
  dc->SelectObject(old);
}

}  // namespace nbui::orderentry
