/*
 * Runs an HTML settings page inside a dialog. OnInitDialog places the view, keeps it hidden and
 * loads the address; OnReady then fills the page from the settings and shows it. After that,
 * element events pass through elementHandler to UpdateConfigFromHTML, while a save first waits in
 * Sync and then reads the page directly. PlaceControl derives the view's size from pageRect, so
 * code that needs a taller view grows pageRect first. The free functions carry fonts between page
 * elements and the font dialog's record, run script and move the focus.
 */
#include "ui/html/QVFormWindowsHtml.h"

#include <algorithm>
#include <mutex>

#include "runtime/DpiPoints.h"
#include "ui/controls/CColorPickerDlg.h"
#include "ui/controls/NBFont.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/Units.h"
#include "ui/html/HtmlStyle.h"
#include "ui/html/HtmlText.h"
#include "ui/settings/PageParts.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::frame::ConfigEmbed;

using nbconfig::QVConfig;
using plat::CWnd;
using plat::DS_CONTROL;
using plat::DialogTemplate;
using plat::GetClientRect;
using plat::IDOK;
using plat::LOGFONTW;
using plat::RECT;
using nbui::controls::CColorPickerDlg;
using nbui::controls::FormLayout;
using nbui::controls::NBFontDlg;
using nbui::controls::PointsToPixelsDirect;
using nbui::controls::QVResources;

using nbui::settings::QVWindowsTabForm;

namespace nbui::html {

namespace DpiPoints = nbrt::DpiPoints;

// LayoutNamed calls this for every page that is built; the once flag makes repeated calls do
// nothing.
void RegisterHtmlPageTemplates() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The control's height is passed apart from the dialog's: kTemplateFill is 169 units high with
    // a control of 168, which leaves one unit free at the bottom.
    const auto page = [](short cx, short cy, short controlCy) {
      DialogTemplate t;
      t.style = WS_CHILD | DS_CONTROL;
      t.cx = cx;
      t.cy = cy;
      t.fontFace = L"Microsoft Sans Serif";
      t.pointSize = 10;
      t.items = {{NBHTMLControl::kClassName, "", NBHTMLControl::kControlId, WS_TABSTOP, 0, 0, cx, controlCy}};
      return t;
    };
    plat::RegisterDialogTemplate(QVFormWindowsHtml::kTemplate, page(383, 136, 136));
    plat::RegisterDialogTemplate(QVFormWindowsHtml::kTemplateFill, page(508, 169, 168));
  });
}

namespace {

// Runs while the base constructor's arguments are evaluated, so the templates are registered
// before the base class is given a template id.
std::shared_ptr<FormLayout> LayoutNamed(const std::string& name) {
  RegisterHtmlPageTemplates();
  return QVResources::Get().GetFormLayout(name);
}

}  // namespace

QVFormWindowsHtml::QVFormWindowsHtml(ConfigEmbed* embed, CWnd* parent, std::string_view url,
                                     const RpRect& rect, UINT templateId, const std::string& layoutName)
    : QVWindowsTabForm(embed, templateId, LayoutNamed(layoutName), parent), pageRect(rect), url(url) {
  SetControlObject(NBHTMLControl::kControlId, &control);
  // Shared by the page's bound elements. Events that arrive while a Suppress is alive or before
  // OnReady are dropped, so filling the page is not taken for an edit.
  elementHandler = new ElementEventHandler([this] {
    if (suppressCount <= 0 && loaded) UpdateConfigFromHTML();
  });
  // The page's own reference keeps the handler alive however often elements attach and let go of
  // it; the destructor releases it.
  elementHandler->AddRef();
}

QVFormWindowsHtml::QVFormWindowsHtml(ConfigEmbed* embed, CWnd* parent, std::string_view url,
                                     const RpRect& rect)
    : QVFormWindowsHtml(embed, parent, url, rect, kTemplate, kLayout) {}

QVFormWindowsHtml::~QVFormWindowsHtml() {
  control.Impl()->Teardown();  // the document's handlers go before the page
  elementHandler->Release();
}

BEGIN_MESSAGE_MAP(QVFormWindowsHtml, QVWindowsTabForm)
  ON_WM_SIZE()
END_MESSAGE_MAP()

void QVFormWindowsHtml::PlaceControl() {
  // Size messages may arrive before the control has a window.
  if (!control.GetSafeHwnd()) return;
  const int x = DpiPoints::ToPixels(pageRect.left), y = DpiPoints::ToPixels(pageRect.top);
  int width = DpiPoints::ToPixels(pageRect.right - pageRect.left),
      height = DpiPoints::ToPixels(pageRect.bottom - pageRect.top);
  // The page's rectangle is that of a whole settings tab; a page shown as a sub-tab is smaller,
  // and the part of the view past its edge was cut off unseen (the view scrolls instead).
  RECT client{};
  GetClientRect(&client);
  // A page hosted in a window's settings page (in a plain dialog) may be larger than the room
  // shown of it: the view ran past the window page's edges (the Style and Routes pages).
  if (Hosted())
    for (CWnd* up = GetParent(); up != nullptr && (up->GetStyle() & WS_CHILD) != 0; up = up->GetParent()) {
      // Each holder's client area is turned into this page's coordinates by way of the screen
      // before it narrows the room. The walk ends at the first window that is not a child, so a
      // top-level window's own area is not counted.
      RECT room{};
      up->GetClientRect(&room);
      up->ClientToScreen(&room);
      ScreenToClient(&room);
      client.right = std::min(client.right, room.right);
      client.bottom = std::min(client.bottom, room.bottom);
    }
  // With x 0 and a width of 766, a client right edge of 500 cuts the view to 500. When no room is
  // left past the view's corner, the full size stays instead of becoming zero or negative.
  if (client.right > x && client.bottom > y) {
    width = std::min<int>(width, client.right - x);
    height = std::min<int>(height, client.bottom - y);
  }
  control.SetWindowPos(static_cast<const CWnd*>(nullptr), x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {
double Points(int pixels) {
  double points = 0;
  DpiPoints::FromPixels(pixels, points);
  return points;
}
}  // namespace

// A page without a parent counts as not hosted.
bool QVFormWindowsHtml::Hosted() const {
  CWnd* parent = GetParent();
  return parent != nullptr && dynamic_cast<nbui::controls::QVForm*>(parent) == nullptr;
}

// "below" trails "up" by one step, so the form receives its own branch towards this page. For a
// page in plain dialog D inside form F, F is asked to hold D; a page directly in F is handed over
// itself. Without a form above, nothing happens.
void QVFormWindowsHtml::HoldInNearestForm() {
  // The nearest form holding it grows: a window's settings page hosts its form in a plain dialog.
  CWnd* below = this;
  for (CWnd* up = GetParent(); up != nullptr; below = up, up = up->GetParent())
    if (auto* holder = dynamic_cast<nbui::controls::QVForm*>(up)) {
      holder->HoldPage(*below);
      return;
    }
}

// Works in pixels of the page's client area. With the view from 2 to 254 and content 400 high,
// bottom is 402: in a client area of 300 the page window grows to 402 as well, in one of 500 only
// the view grows. Content that fits changes no size.
void QVFormWindowsHtml::HoldLaidOutPage() {
  if (!GetSafeHwnd() || !control.GetSafeHwnd()) return;
  const plat::SIZE content = control.LaidOutSize();
  RECT view{}, client{};
  control.GetWindowRect(&view);
  ScreenToClient(&view);
  GetClientRect(&client);
  // The views show no scroll bars: what the page lays out below its view's edge is not seen.
  const int bottom = view.top + content.cy;
  if (content.cy > view.bottom - view.top && bottom > client.bottom) {
    // Must precede the resize: SetWindowPos leads to OnSize and PlaceControl, which take the
    // height from pageRect. The maximum keeps an already taller page from shrinking.
    pageRect.bottom = std::max(pageRect.bottom, Points(bottom));
    SetWindowPos(static_cast<const CWnd*>(nullptr), 0, 0, client.right, bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    PlaceControl();
    HoldInNearestForm();
  } else if (content.cy > view.bottom - view.top) {
    pageRect.bottom = std::max(pageRect.bottom, Points(bottom));
    PlaceControl();
    // Hosted, the view is kept to the room shown: the window's page grows to what it laid out.
    if (Hosted()) HoldInNearestForm();
  }
  nbui::settings::pageparts::RetellAround(control);
}

void QVFormWindowsHtml::OnSize(UINT type, int cx, int cy) {
  QVWindowsTabForm::OnSize(type, cx, cy);
  PlaceControl();
}

BOOL QVFormWindowsHtml::OnInitDialog() {
  QVWindowsTabForm::OnInitDialog();
  PlaceControl();
  // Hidden until OnReady has filled the page, so its unfilled state is not seen.
  control.ShowWindow(SW_HIDE);
  control.LoadURL(url);
  control.CallWhenReady([this] { OnReady(); });
  return TRUE;
}

void QVFormWindowsHtml::InitValues(QVConfig* c) {
  config = c;
  QVWindowsTabForm::InitValues(c);
}

BOOL QVFormWindowsHtml::ReloadAndShow() {
  // The qualified call bypasses a derived page's override, so such an override can call
  // ReloadAndShow without recursing.
  QVFormWindowsHtml::OnInitDialog();
  control.ShowWindow(SW_HIDE);
  control.LoadURL(url);
  control.ShowWindow(SW_SHOW);
  return TRUE;
}

bool QVFormWindowsHtml::OKToCloseOut() {
  if (!control.Sync(kSyncMs)) return false;  // the dialog went during the wait
  return QVWindowsTabForm::OKToCloseOut();
}

void QVFormWindowsHtml::PassValues(QVConfig* c) { PassValuesFromPage(c); }

bool QVFormWindowsHtml::PassValuesFromPage(QVConfig* c) {
  if (!control.Sync(kSyncMs)) return false;
  // Called directly, so neither loaded nor the suppress count is consulted. The page is read
  // before the base passes its values on.
  UpdateConfigFromHTML();
  QVWindowsTabForm::PassValues(c);
  return true;
}

// Events count as edits once loaded is set, so an UpdateHTMLFromConfig that writes to bound
// elements needs a Suppress around its writes.
void QVFormWindowsHtml::OnReady() {
  loaded = true;
  UpdateHTMLFromConfig();
  control.ShowWindow(SW_SHOW);
  control.SetFocus();
}

LOGFONTW ElementFontRecord(HtmlElement* element, bool cutFace) {
  std::string family, style, weight;
  double size = 0;
  HTMLGetElementFont(element, family, size, style, weight);
  LOGFONTW font{};
  font.lfHeight = PointsToPixelsDirect(size);
  font.lfWeight = weight == "bold" ? 700 : 400;
  font.lfItalic = style == "italic" ? 1 : 0;
  font.lfCharSet = 1;
  font.lfOutPrecision = 4;
  font.lfQuality = 2;
  std::u16string face = HtmlText::Utf8OrAnsiToWide(family);
  // lfFaceName has 32 places including the closing null, which the zeroed record supplies. A name
  // of 40 characters becomes its first 31 or, without cutFace, an empty face.
  if (face.size() >= 32) face = cutFace ? face.substr(0, 31) : std::u16string();
  for (size_t i = 0; i < face.size(); ++i) font.lfFaceName[i] = static_cast<wchar_t>(face[i]);
  return font;
}

void SetElementFontFromRecord(HtmlElement* element, const LOGFONTW& font) {
  std::u16string face;
  for (const wchar_t* p = font.lfFaceName; *p && p < font.lfFaceName + 32; ++p) face += static_cast<char16_t>(*p);
  // In a font record a negative lfHeight is a character height, so the sign is turned before
  // converting: -16 stands for 16 pixels.
  HTMLSetElementFont(element, HtmlText::WideToUtf8(face), PixelsToPoints(-font.lfHeight),
                     font.lfItalic ? "italic" : "normal", font.lfWeight >= 600 ? "bold" : "normal");
}

void QVFormWindowsHtml::PickElementFont(HtmlElement* element, HtmlEvent*) {
  if (!element) return;
  // The modal dialog runs a message loop in which the page may drop the element; this reference
  // keeps it alive until the choice is written. Cancelling leaves page and settings untouched.
  const HtmlElement::Ptr hold = element->shared_from_this();
  const std::string title = HtmlText::WideToUtf8(element->GetAttribute("desc").value_or(u""));
  NBFontDlg dialog(false, title, ElementFontRecord(element, false));
  if (dialog.DoModal() != IDOK) return;
  LOGFONTW chosen{};
  dialog.GetCurrentFont(&chosen);
  SetElementFontFromRecord(element, chosen);
  UpdateConfigFromHTML();
}

void QVFormWindowsHtml::PickElementColor(HtmlElement* element, HtmlEvent*) {
  if (!element) return;
  const HtmlElement::Ptr hold = element->shared_from_this();
  const auto desc = element->GetAttribute("desc");
  // The fallback serves a missing attribute only; an empty "desc" gives an empty caption.
  const std::string caption = desc ? HtmlText::WideToUtf8(*desc) : std::string("element");
  COLORREF colour = 0;
  HTMLGetElementBackgroundColor(element, colour);
  RunColorDialog(colour, caption);
  // 0xFF000000 means nothing was chosen, so the element keeps its background.
  if (colour != 0xFF000000u) HTMLSetElementBackgroundColor(element, colour);
  // The page is read first and refilled second; the other way round, the refill would put the old
  // colour back before it was stored.
  UpdateConfigFromHTML();
  UpdateHTMLFromConfig();
}

void QVFormWindowsHtml::RunColorDialog(COLORREF& colour, const std::string& caption) {
  if (runColorDialog) {
    runColorDialog(colour, caption);
    return;
  }
  GraphicsUnits::rgb_color value = colour;
  CColorPickerDlg dialog(Config(), &value, caption, this);
  dialog.DoModal();
  colour = value;
}

ComVariant EvalScript(NBHTMLControlBase& host, std::string_view script) {
  return host.InvokeScript("eval", {ComVariant::FromString(script)});
}

void FocusPageElement(QVFormWindowsHtml& page, const char* id) {
  if (page.control.GetSafeHwnd()) page.control.SetFocus();
  if (auto doc = page.control.Document())
    if (auto e = doc->FindByIdOrName(HtmlText::Utf8OrAnsiToWide(id))) doc->Focus(e);
  // The id is pasted into a quoted script literal, so it must contain no quote or backslash.
  EvalScript(page.control, std::string("var e = document.getElementById('") + id + "'); if (e) e.focus();");
}

}  // namespace nbui::html
