/*
 * Shows a floating palette with a picture button for each window type on offer, and a garbage can
 * that reacts to windows dragged over it. ShowPalette rebuilds the buttons from the current
 * rights, lays them out and places the window on a screen. A press on a button captures the mouse,
 * and a release outside the palette or a plain click opens that type through OpenAt. The catalogue
 * holds the entries and buttons_ follows it; hovered_ is an index into buttons_ or a negative
 * state, so code that changes the buttons has to keep it valid.
 */
#include "ui/frame/main/QVPaletteWnd.h"

#include <algorithm>
#include <cstring>

#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigTest.h"
#include "platform/gui/CanvasDC.h"
#include "platform/gui/DC.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/Shell.h"
#include "runtime/DpiPoints.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/DisplayElement.h"
#include "ui/draw/ResourceBitmaps.h"
#include "ui/frame/main/FramePages.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/frame/main/LayoutPalette.h"
#include "ui/frame/base/QVBaseWnd.h"
#include "ui/frame/base/QVBaseWnd2.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/frame/base/QVScreen.h"
#include "ui/frame/main/LayoutKinds.h"

using nbrt::Message;

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
namespace ResourceBitmaps = nbui::draw::ResourceBitmaps;

using nbconfig::ConfigHandle;
using nbconfig::QVConfig;
using nbconfig::QVConfigRights;
using plat::AfxMessageBox;
using plat::CPaintDC;
using plat::CRect;
using plat::CWnd;
using plat::CanvasDC;
using plat::ClientToScreen;
using plat::DROPEFFECT_MOVE;
using plat::DROPEFFECT_NONE;
using plat::GetClientRect;
using plat::GetWindowRect;
using plat::IDC_ARROW;
using plat::IDC_CROSS;
using plat::InvalidateRect;
using plat::LoadCursor;
using plat::MSG;
using plat::POINT;
using plat::RECT;
using plat::ReleaseCapture;
using plat::SIZE;
using plat::SetCursor;
using plat::SetFocus;
using plat::SetWindowPos;
using plat::TRACKMOUSEEVENT;
using plat::TTDT_AUTOPOP;
using plat::TTDT_INITIAL;
using plat::TTS_ALWAYSTIP;
using plat::TrackMouseEvent;
using nbui::draw::BitsView;
namespace DpiPoints = nbrt::DpiPoints;

namespace nbui::frame {

namespace nb_adt = nbcommon::nb_adt;

namespace {

// Set at the start of Create and cleared by the destructor of the same palette, so a newer palette
// is not lost when an older one goes.
QVPaletteWnd* g_paletteWnd = nullptr;

// These are COLORREF values with red in the low byte: the body 0x4B5846 is red 0x46, green 0x58,
// blue 0x4B. They go through ToArgb before they reach FillRect.
constexpr COLORREF kPaletteGripBand = 0x0F2306;
constexpr COLORREF kPaletteBody = 0x4B5846;
constexpr COLORREF kPaletteHover = 0xC8FFC8;

void PaletteBlit(const BitsView& view, const nbui::draw::BitmapBits& bitmap, POINT at) {
  view.CopyFrom(at.x, at.y, bitmap.GetConstView(), RECT{0, 0, bitmap.GetWidth(), bitmap.GetHeight()});
}

// Right and bottom edges are exclusive, so 0 to 10 and 10 to 20 touch but do not meet.
bool PaletteMeets(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

// ---- What the palette offers ----

PaletteRights PaletteRights::FromConfig(QVConfig* config, QVFrameWnd* frame) {
  PaletteRights r;
  // Without a configuration the rights keep their initial values, and even open windows are not
  // looked up.
  if (!config) return r;
  const QVConfigRights& x = config->Rights();
  r.test = config->Test().TestMode.value;
  r.options = config->HasOptionsEntitlement();
  r.tickerAlert = x.UserRightsTickerAlert.value;
  r.randF = x.UserRightsRandF.value;
  r.randFNew = x.UserRightsRandFNew.value;
  r.shortcutWindow = x.UserRightsShortcutWindow.value;
  r.blockTrades = x.UserRightsBlockTrades.value;
  r.newsCast = x.UserRightsNewsCastWnd.value;
  r.tetris = x.UserRighstTetris.value;
  r.marketSummary = x.UserRightsMarketSummary.value;
  r.scanner = LayoutSession::Of(frame ? frame->App() : nullptr).scanner;
  r.shortSaleManagement = x.UserRightsShortSaleManagement.value;
  r.dvp = x.UserRightsDVP.value;
  r.orderEntryWindow = x.UserRightsOrderEntryWindow.value;
  r.listOrderEntry = x.UserRightsListOrderEntry.value;
  r.grayBox = x.UserRightsGrayBox.value;
  r.rankings = x.UserRightsRankings.value;
  r.shortRequest = x.UserRightsShortRequest.value;
  r.fundamentals = x.UserRightsFundamentals.value;
  r.htmlTest = x.UserRightsHtmlTestWnd.value;
  r.socialMarketAnalytics = x.UserRightsSocialMarketAnalytics.value;
  r.verolith = x.UserRightsVerolithWnd.value;
  r.aiChat = x.UserRightsAIChatWnd.value;
  // An open window of these two types keeps its type on offer even where the rights alone would
  // not.
  if (frame) {
    r.quotesOpen = frame->HasWindowOfType("Quotes");
    r.orderEntry2Open = frame->HasWindowOfType("Order Entry 2");
  }
  return r;
}

// Returns a flag for each type and not just the types on offer, because BuildButtons has to remove
// the buttons of those that are off. The order here is not the final one; BuildButtons sorts
// afterwards.
std::vector<std::pair<std::string, bool>> PaletteTypeChoices(const PaletteRights& r) {
  // The two risers and fallers windows replace each other: with randF on, randFNew decides which
  // one appears, and test mode shows both. "Order Entry 2" is missing only when
  // shortSaleManagement is on and test, orderEntry2Open and dvp are all off.
  std::vector<std::pair<std::string, bool>> c = {
      {"Order Imbalances", true},
      {"Admin Messages", r.test},
      {"Ticker Alert 3", r.tickerAlert},
      {"Risers and Fallers", r.randF && (!r.randFNew || r.test)},
      {"RisersAndFallers", r.randF && (r.randFNew || r.test)},
      {"HotButtons", r.shortcutWindow},
      {"Block Trades", r.blockTrades},
      {"Options Most Active", r.options},
      {"Trace", r.test},
      {"Merged", r.test},
      {"Messages3", true},
      {"Messages", r.test},
      {"Books", true},
      {"Halted Symbols", true},
      {"Alerts2", true},
      {"NB Chart", true},
      {"News2", true},
      {"News Cast", r.newsCast},
      {"Quotes", r.test || r.quotesOpen},
      {"Quote2", true},
      {"Test-Base2", r.test},
      {"Tetris", r.tetris},
      {"Option Chain", r.options},
      {"Options Quotes", r.options},
      {"Vex Scan", r.marketSummary && r.scanner},
      {"Option Time && Sales", r.options},
      {"Order Entry 2", r.test || r.orderEntry2Open || !r.shortSaleManagement || r.dvp},
      {"Order Entry 4", r.orderEntryWindow},
      {"List Order Entry", r.listOrderEntry},
      {"Complex Options Order Entry", r.options},
      {"Gray Box", r.grayBox},
      {"Requirements", true},
      {"New Group", true},
  };
  for (const char* n : {"TipRanks Daily Ratings", "TipRanks Highest Rated Stocks", "TipRanks Analyst Ratings"})
    c.emplace_back(n, r.rankings);
  c.emplace_back("Short Request", r.shortRequest);
  c.emplace_back("Fundamentals", r.fundamentals);
  for (const char* n : {"HtmlTest", "HtmlTestLoggedIn", "BrowserTest"}) c.emplace_back(n, r.htmlTest);
  for (const char* n : {"SMA Top 10 Sentiment", "SMA Bottom 10 Sentiment", "SMA Sentiment Odometer",
                        "SMA Sentiment Trend", "SMA Accurate Accounts - Long", "SMA Accurate Accounts - Short",
                        "CA Earnings Watcher"})
    c.emplace_back(n, r.socialMarketAnalytics);
  c.emplace_back("Verolith", r.verolith);
  c.emplace_back("AIChat", r.aiChat);
  return c;
}

// ---- The garbage can ----

void GarbageCanWnd::SetPicture(std::shared_ptr<const nbui::draw::BitmapBits> picture) {
  // Compares pointers, not pixels, so setting the current picture again costs no repaint.
  if (picture_ == picture) return;
  picture_ = std::move(picture);
  if (GetSafeHwnd()) Invalidate(FALSE);
}

LRESULT GarbageCanWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      // Claims the background as erased. WM_PAINT builds the whole client area off screen and
      // copies it in one go, so erasing first would only flicker.
      return 1;
    case WM_PAINT: {
      CPaintDC dc(this);
      CRect client;
      GetClientRect(&client);
      nbui::draw::Canvas canvas(client);
      canvas.GetView().FillRect(client, GraphicsUnits::ToArgb(kPaletteBody));
      if (picture_) {
        // Centred in the control.
        const POINT at{(client.Width() - picture_->GetWidth()) / 2, (client.Height() - picture_->GetHeight()) / 2};
        PaletteBlit(canvas.GetView(), *picture_, at);
      }
      CanvasDC source(canvas.Target());
      dc.BitBlt(0, 0, client.Width(), client.Height(), source.Dc(), 0, 0, SRCCOPY);
      return 0;
    }
    default:
      return CWnd::WindowProc(message, wParam, lParam);
  }
}

// ---- The palette ----

QVPaletteWnd::QVPaletteWnd(IWindowManager& windows, ConfigHandle config)
    : windows_(windows), config_(std::move(config)) {}

QVConfig* QVPaletteWnd::Config() const { return config_.Get(); }

QVPaletteWnd::~QVPaletteWnd() {
  if (g_paletteWnd == this) g_paletteWnd = nullptr;
  // The drop target is a member of this object and the can needs its handle for this call, so the
  // registration ends before either goes.
  if (can_.GetSafeHwnd()) plat::RevokeDropTarget(can_);
  if (GetSafeHwnd()) DestroyWindow();
}

QVPaletteWnd* QVPaletteWnd::Current() { return g_paletteWnd; }

QVWnd* NewQVPaletteWnd(nbui::frame::WindowContext& context) {
  return new (std::nothrow) QVPaletteWnd(context.Windows(), context.Config());
}

bool QVPaletteWnd::Create(std::shared_ptr<Layout> layout) {
  g_paletteWnd = this;
  LayoutPalette* palette = layout ? nb_adt::case_cast<LayoutPalette>(layout.get()) : nullptr;
  catalogue_ = palette ? std::shared_ptr<LayoutPalette>(layout, palette) : nullptr;
  if (!catalogue_) return false;
  QVWnd::Register(this);
  const RECT r = catalogue_->rect;
  CWnd* owner = catalogue_->parentWindow ? catalogue_->parentWindow->GetCWnd() : nullptr;
  // A layout without a parent window gets the main frame as owner, and ShowPalette counts the
  // position from the owner's client corner.
  if (!owner) owner = windows_.MainFrameCWnd();
  // Created without WS_VISIBLE; the palette stays hidden until ShowPalette.
  if (!CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, nullptr, "", WS_POPUP | WS_CLIPCHILDREN, r, owner, 0))
    return false;
  cross_ = ::LoadCursor(nullptr, IDC_CROSS);
  arrow_ = ::LoadCursor(nullptr, IDC_ARROW);

  tooltips_.Create(this, TTS_ALWAYSTIP);
  // Both delays are in milliseconds: a tip appears after a tenth of a second and stays for two
  // seconds.
  tooltips_.SetDelayTime(TTDT_INITIAL, 100);
  tooltips_.SetDelayTime(TTDT_AUTOPOP, 2000);

  const int32_t w = r.right - r.left, h = r.bottom - r.top;
  auto grip = ResourceBitmaps::Load(kGripBitmap);
  const int32_t gw = grip ? grip->GetWidth() : 0, gh = grip ? grip->GetHeight() : 0;
  // The grip is centred vertically: with h 40 and a bitmap 30 high it runs from 5 to 35. A missing
  // bitmap gives an empty rectangle, which still serves as the start of the button flow.
  grip_ = RECT{catalogue_->length1, (h - gh) / 2, catalogue_->length1 + gw, (h - gh) / 2 + gh};
  // A square of 10 pixels, 5 away from the top and right edges: with w 400 it runs from 385 to
  // 395.
  closeBox_ = RECT{w - 15, 5, w - 5, 15};

  // Needs grip_ and must precede the loop, since each added button takes the next place from the
  // flow.
  ResetButtonFlow();
  for (const auto& entry : catalogue_->palette) AddButton(entry);
  tooltips_.Activate(TRUE);

  can_.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, catalogue_->area, this, kCanId);
  can_.SetPicture(ResourceBitmaps::Load(kCanBitmap));
  plat::RegisterDropTarget(can_, &dropTarget_);
  return true;
}

void QVPaletteWnd::ResetButtonFlow() {
  if (!catalogue_) return;
  // The first palette shares its row with the garbage can, so its buttons end where the can's area
  // begins. The second one may use the layout's whole width.
  const int32_t rightEdge = catalogue_->secondPalette ? catalogue_->rect.right : catalogue_->area.left;
  flow_.Reset(grip_, rightEdge, catalogue_->secondPalette, catalogue_->length2);
}

// Each call hands out the following place, so call it once per button, in button order, after
// ResetButtonFlow.
RECT QVPaletteWnd::NextButtonRect(SIZE bitmap) { return flow_.Next(bitmap); }

UINT_PTR QVPaletteWnd::ToolId(const Button& b) const {
  // The step through uint32_t keeps a negative number from filling the upper half of a 64-bit id:
  // -1 becomes 4294967295. Tools are deleted by this id, so the sequence number must stay the same
  // as long as the tool exists.
  return b.layout ? static_cast<UINT_PTR>(static_cast<uint32_t>(b.layout->sequenceNumber)) : 0;
}

bool QVPaletteWnd::AddButton(const std::shared_ptr<Layout>& layout) {
  // There can never be more buttons than catalogue entries, so an entry has to be in the palette
  // before its button is added.
  if (!layout || layout->bitmapId == 0 || !catalogue_ || buttons_.size() >= catalogue_->palette.size()) return false;
  // An entry that already has a button is refused, so BuildButtons may offer it again on a later
  // show.
  for (const Button& b : buttons_)
    if (b.layout == layout) return false;
  auto bitmap = ResourceBitmaps::Load(layout->bitmapId);
  if (!bitmap) bitmap = ResourceBitmaps::Load(kFallbackBitmap);
  if (!bitmap) {
    char text[256];
    std::snprintf(text, sizeof text, "Could not get bitmap %d for window %s", layout->bitmapId,
                  layout->windowTypeName.c_str());
    Message(text);
    return false;
  }
  Button b;
  b.layout = layout;
  b.bitmap = bitmap;
  b.picture = layout->picture;
  // A place is taken only after every refusal above, so a rejected layout leaves no gap in the
  // row.
  b.rect = NextButtonRect(SIZE{bitmap->GetWidth(), bitmap->GetHeight()});
  buttons_.push_back(b);
  if (tooltips_.GetSafeHwnd()) tooltips_.AddTool(this, layout->windowTypeName.c_str(), &b.rect, ToolId(b));
  return true;
}

void QVPaletteWnd::RemoveButton(const std::string& name) {
  if (!catalogue_) return;
  int32_t position = 0;
  const std::shared_ptr<Layout> entry = catalogue_->FindEntry(name, &position);
  if (!entry) return;
  auto it = std::find_if(buttons_.begin(), buttons_.end(), [&](const Button& b) { return b.layout == entry; });
  if (it != buttons_.end()) {
    // The tool's id comes from the button, so this has to happen before the erase.
    if (tooltips_.GetSafeHwnd()) tooltips_.DelTool(this, ToolId(*it));
    const int index = static_cast<int>(it - buttons_.begin());
    buttons_.erase(it);
    // Keeps the highlight on the same button: with 5 hovered, removing 2 makes it 4, and removing
    // 5 itself makes it -1. The negative states pass through unchanged.
    if (hovered_ == index) hovered_ = -1;
    if (hovered_ > index) --hovered_;
  }
  // The entry goes even when it never had a button. Otherwise the next sort in BuildButtons would
  // still count it.
  catalogue_->palette.erase(catalogue_->palette.begin() + position);
  Relayout();
}

void QVPaletteWnd::Relayout() {
  ResetButtonFlow();
  for (Button& b : buttons_) {
    b.rect = NextButtonRect(SIZE{b.bitmap->GetWidth(), b.bitmap->GetHeight()});
    if (tooltips_.GetSafeHwnd()) {
      // A tool keeps the rectangle it was added with, so a moved button needs its tool deleted and
      // added again under the same id.
      tooltips_.DelTool(this, ToolId(b));
      tooltips_.AddTool(this, b.layout->windowTypeName.c_str(), &b.rect, ToolId(b));
    }
  }
  if (GetSafeHwnd()) Invalidate(FALSE);
}

void QVPaletteWnd::BuildButtons() {
  if (!catalogue_) return;
  // Null when the window manager is not a frame window; the rights and the session are then made
  // without an application.
  auto* frame = dynamic_cast<QVFrameWnd*>(&windows_);
  // The rights callback, when set, replaces what the configuration says.
  const PaletteRights r = rights ? rights() : PaletteRights::FromConfig(Config(), frame);
  const LayoutSession session = LayoutSession::Of(frame ? frame->App() : nullptr);
  for (const auto& [name, shown] : PaletteTypeChoices(r)) {
    if (shown) {
      if (auto layout = catalogue_->AddToPalette(name.c_str(), Config(), session)) AddButton(layout);
    } else {
      RemoveButton(name);
    }
  }
  // Stable sorting keeps entries that compare equal in their present order, so repeated shows do
  // not shuffle them.
  std::stable_sort(catalogue_->palette.begin(), catalogue_->palette.end(), &LayoutOrderLess);
  std::stable_sort(catalogue_->created.begin(), catalogue_->created.end(), &LayoutOrderLess);
  // The buttons follow the sorted catalogue.
  std::vector<Button> sorted;
  sorted.reserve(buttons_.size());
  for (const auto& entry : catalogue_->palette)
    for (Button& b : buttons_)
      if (b.layout == entry) {
        // The move empties the button's layout pointer, so it cannot match a later entry. A button
        // whose entry is no longer in the palette is dropped with the old list.
        sorted.push_back(std::move(b));
        break;
      }
  buttons_ = std::move(sorted);
  if (hovered_ >= static_cast<int>(buttons_.size())) hovered_ = -1;
  Relayout();
}

void QVPaletteWnd::ShowPalette() {
  if (!GetSafeHwnd() || !catalogue_) return;
  BuildButtons();
  RECT r = catalogue_->rect;
  // The catalogue's rectangle is relative to the owner's client area, and a popup is placed in
  // screen coordinates.
  if (CWnd* owner = GetOwner()) owner->ClientToScreen(&r);
  r = QVScreen::Instance()->PlaceRect(r, QVScreen::kKeepIfInOne);
  // Only the corner of the placed rectangle is used; the width comes from the catalogue and the
  // height from PaletteHeight.
  SetWindowPos(HWND_TOPMOST, r.left, r.top, catalogue_->rect.right - catalogue_->rect.left, PaletteHeight(),
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  // The focus makes key presses come through PreTranslateMessage, where the first one hides the
  // palette again.
  SetFocus();
}

std::string QVPaletteWnd::ButtonPlaces() const {
  std::string out;
  for (const Button& b : buttons_) {
    if (!b.layout) continue;
    RECT r = b.rect;
    if (GetSafeHwnd()) ClientToScreen(&r);
    // Each button adds text such as " Books=100,50,24,24;", that is left, top, width and height.
    // The corner is in screen coordinates if the window exists, else in client coordinates.
    out += " " + b.layout->windowTypeName + "=" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
           std::to_string(r.right - r.left) + "," + std::to_string(r.bottom - r.top) + ";";
  }
  return out;
}

void QVPaletteWnd::HidePalette() {
  if (GetSafeHwnd()) ShowWindow(SW_HIDE);
}

int QVPaletteWnd::HitTestButton(POINT client) const {
  std::vector<RECT> rects;
  rects.reserve(buttons_.size());
  // The rectangles go in the order of buttons_, so the index that comes back can be used on
  // buttons_ directly; a negative one means no button.
  for (const Button& b : buttons_) rects.push_back(b.rect);
  return flow_.HitTest(rects, client);
}

// Adds the 2-pixel margin in which OnPaint draws the hover frame: 10 to 34 becomes 8 to 36. An
// index out of range gives an empty rectangle, so InvalidateButton can be called with the negative
// states of hovered_.
RECT QVPaletteWnd::Grown(int index) const {
  if (index < 0 || index >= static_cast<int>(buttons_.size())) return RECT{};
  const RECT& r = buttons_[static_cast<size_t>(index)].rect;
  return RECT{r.left - 2, r.top - 2, r.right + 2, r.bottom + 2};
}

void QVPaletteWnd::InvalidateButton(int index) {
  const RECT r = Grown(index);
  if (GetSafeHwnd() && r.right > r.left) InvalidateRect(&r, FALSE);
}

void QVPaletteWnd::Message(const std::string& text) {
  if (showMessage)
    showMessage(text);
  else
    AfxMessageBox(text.c_str());
}

void QVPaletteWnd::OpenAt(const Button& button, POINT screen) {
  QVConfig* config = Config();
  const bool applyMaxLimits = config && config->Rights().ApplyMaxLimits.value;
  const std::shared_ptr<Layout>& layout = button.layout;
  // Counts the windows of this kind that are open now, before another is made. At the limit the
  // user gets a text and nothing opens.
  if (!FramePages::WindowLimitAllows(layout->windowCountLimit, applyMaxLimits,
                                     QVWnd::CountWindowsOfKind(layout->windowKind))) {
    Message(FramePages::WindowLimitText(layout->windowTypeName));
    return;
  }
  if (openWindow)
    openWindow(layout, screen);
  else
    windows_.OpenDetachedWindow(layout, screen);
}

void QVPaletteWnd::OnLButtonDown(POINT p) {
  // Remembers the pressed button for OnLButtonUp. OnMouseMove does nothing during the drag, so
  // this index stays as it was at the press.
  hovered_ = HitTestButton(p);
  if (hovered_ < 0 || dragging_) return;
  // With the capture the release arrives here even when it happens outside the palette, which is
  // how a type is dragged out.
  SetCapture();
  pressed_ = p;
  dragging_ = true;
  ::SetCursor(cross_);
}

void QVPaletteWnd::OnLButtonUp(POINT p) {
  if (dragging_) {
    ReleaseCapture();
    dragging_ = false;
    ::SetCursor(arrow_);
    POINT s = p;
    ClientToScreen(&s);
    CRect window;
    GetWindowRect(&window);
    const bool pressedButton = hovered_ >= 0 && hovered_ < static_cast<int>(buttons_.size());
    // Dropped outside the palette, the new window opens at the release point. A release near
    // enough to the press counts as a click, and the opening point is then worked out from the
    // monitors, as the release point lies on the palette itself.
    if (!window.PtInRect(s) && pressedButton) {
      OpenAt(buttons_[static_cast<size_t>(hovered_)], s);
    } else if (IsPaletteClick(pressed_, p) && pressedButton) {
      OpenAt(buttons_[static_cast<size_t>(hovered_)], PaletteClickOpenPoint(s, QVScreen::Instance()->GetMonitors()));
    }
  }
  // OpenAt runs code that opens windows or shows a message, so the handle is checked again before
  // the client area is used.
  if (!GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  if (!client.PtInRect(p)) {
    // Erases the frame while hovered_ still names the button; the state set next no longer tells
    // which one it was.
    InvalidateButton(hovered_);
    hovered_ = -3;
  }
  if (CRect(closeBox_).PtInRect(p)) HidePalette();
}

void QVPaletteWnd::OnMouseMove(POINT p) {
  if (dragging_) return;
  // The negative states are: -1, inside with leave tracking on and no button hovered; -2, tracking
  // must be requested again; -3, set after a release outside. From -3 one move leads to -2, the
  // next requests tracking, and only the third looks for a button.
  if (hovered_ == -2) {
    TRACKMOUSEEVENT tme{};
    tme.cbSize = sizeof tme;
    // A leave request is used up by the one WM_MOUSELEAVE it brings, so it is made anew each time
    // the mouse returns.
    tme.dwFlags = TME_LEAVE;
    tme.hwndTrack = GetSafeHwnd();
    ::TrackMouseEvent(&tme);
    hovered_ = -1;
  } else if (hovered_ == -3) {
    hovered_ = -2;
  } else {
    const int now = HitTestButton(p);
    if (now != hovered_) {
      // Both the old and the new button are repainted, the first to lose its frame and the second
      // to gain it.
      InvalidateButton(hovered_);
      InvalidateButton(now);
      hovered_ = now;
    }
  }
}

void QVPaletteWnd::OnMouseLeave() {
  InvalidateButton(hovered_);
  hovered_ = -2;
}

void QVPaletteWnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  CRect area;
  if (!area.IntersectRect(&dc.m_ps.rcPaint, &client)) return;
  // The canvas covers just the part to be repainted, yet drawing goes on in client coordinates.
  // The final copy therefore reads from 0,0 and writes to the area's corner.
  nbui::draw::Canvas canvas(area);
  const BitsView view = canvas.GetView();
  const int32_t h = PaletteHeight();
  // The band covers units 0 to 12 and the body begins at 13, so neither fill touches the strip
  // between them.
  view.FillRect(RECT{0, 0, DpiPoints::ToPixels(12), h}, GraphicsUnits::ToArgb(kPaletteGripBand));
  view.FillRect(RECT{DpiPoints::ToPixels(13), 0, DpiPoints::ToPixels(1014), h}, GraphicsUnits::ToArgb(kPaletteBody));
  if (catalogue_)
    for (const auto& element : catalogue_->handlers)
      if (element) element->Draw(canvas);
  // A first palette shows the grip at the left, a second one the close picture at the right; never
  // both.
  if (!catalogue_ || !catalogue_->secondPalette) {
    if (auto grip = ResourceBitmaps::Load(kGripBitmap); grip && PaletteMeets(grip_, area))
      PaletteBlit(view, *grip, POINT{grip_.left, grip_.top});
  } else if (auto close = ResourceBitmaps::Load(kCloseBitmap); close && PaletteMeets(closeBox_, area)) {
    PaletteBlit(view, *close, POINT{closeBox_.left, closeBox_.top});
  }
  const GraphicsUnits::argb_color hover = GraphicsUnits::ToArgb(kPaletteHover);
  for (size_t i = 0; i < buttons_.size(); ++i) {
    Button& b = buttons_[i];
    const RECT& r = b.rect;
    // Tested with the margin included, because a repaint may touch just the frame and not the
    // button.
    if (!PaletteMeets(Grown(static_cast<int>(i)), area)) continue;
    if (static_cast<int>(i) == hovered_) {
      // Four strips lie around the button and not under it. The top and bottom ones include the
      // corners; the side ones fill only the height between.
      view.FillRect(RECT{r.left - 2, r.top - 2, r.right + 2, r.top}, hover);
      view.FillRect(RECT{r.left - 2, r.bottom, r.right + 2, r.bottom + 2}, hover);
      view.FillRect(RECT{r.left - 2, r.top, r.left, r.bottom}, hover);
      view.FillRect(RECT{r.right, r.top, r.right + 2, r.bottom}, hover);
    }
    const int32_t w = r.right - r.left, bh = r.bottom - r.top;
    if (b.picture) {
      // The picture is made again only when its size differs from the button's, so ordinary
      // repaints reuse it.
      if (b.picture->GetWidth() != w || b.picture->GetHeight() != bh) b.picture->Make(w, bh);
      b.picture->ApplyWhole(view, r.left, r.top);
    } else if (b.bitmap) {
      PaletteBlit(view, *b.bitmap, POINT{r.left, r.top});
    }
  }
  CanvasDC source(canvas.Target());
  dc.BitBlt(area.left, area.top, area.Width(), area.Height(), source.Dc(), 0, 0, SRCCOPY);
}

BOOL QVPaletteWnd::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN) {
    // Hidden before the focus is read, so the key can go to the window that has the focus by then.
    HidePalette();
    // The focus the palette had goes back to its owner with the palette hidden.
    CWnd* focus = CWnd::GetFocus();
    // If the focus is nowhere, or still on the palette or a child of it, the owner gets the key;
    // otherwise the key would come straight back here.
    if (!focus || focus == this || focus->GetParent() == this) focus = GetOwner();
    if (focus) focus->PostMessage(msg->message, msg->wParam, msg->lParam);
    // The key has been posted on, so the usual handling must not see it as well.
    return TRUE;
  }
  if (QVWnd::PreTranslateKeys(this, msg)) return TRUE;
  return CWnd::PreTranslateMessage(msg);
}

LRESULT QVPaletteWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      // The tooltip control sees the mouse messages before the palette acts on them, as it learns
      // only from these when to show or hide a tip.
      if (tooltips_.GetSafeHwnd()) tooltips_.RelayEvent(GetSafeHwnd(), message, wParam, lParam);
      break;
    default:
      break;
  }
  // The signed macros matter during a capture: a position left of the palette is negative, and -5
  // read as unsigned would be 65531. For messages that are not mouse messages the point has no
  // meaning and is not used.
  const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_NCCALCSIZE:
      // Answering 0 without changing the rectangle makes the client area as large as the window,
      // so there is no border or caption.
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(p);
      break;
    case WM_LBUTTONDOWN:
      OnLButtonDown(p);
      return 0;
    case WM_LBUTTONUP:
      OnLButtonUp(p);
      return 0;
    case WM_MOUSELEAVE:
      OnMouseLeave();
      return 0;
    case WM_SETCURSOR:
      // Keeps the cross during a drag; TRUE stops the default handling from setting the class
      // cursor.
      if (dragging_) {
        ::SetCursor(cross_);
        return TRUE;
      }
      break;
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

// ---- The garbage can's drop target ----

bool QVPaletteWnd::Accepts(const plat::DragData& data) const {
  // The size is checked before the copy below, which reads a whole GroupDragBlock from the data.
  if (!catalogue_ || data.format != QVBaseWnd::GetClipFormat() || data.bytes.size() < sizeof(QVBaseWnd::GroupDragBlock))
    return false;
  QVBaseWnd::GroupDragBlock block;
  // Copied into a local block, because the bytes need not be aligned for the structure.
  std::memcpy(&block, data.bytes.data(), sizeof block);
  QVBaseWnd* window = QVBaseWnd::FromDragId(block.window);
  const std::shared_ptr<Layout> layout = window ? window->GetLayout() : nullptr;
  if (!layout) return false;
  // A window type counts when the catalogue knows it either as a palette entry or as a created
  // one.
  return catalogue_->FindEntry(layout->windowTypeName) || catalogue_->FindCreated(layout->windowTypeName);
}

DWORD QVPaletteWnd::GarbageDropTarget::OnDragEnter(CWnd&, const plat::DragData& data, POINT, DWORD) {
  // Data that is not accepted leaves the can's picture as it is, so the picture tells the user
  // whether the window counts.
  if (!palette_.Accepts(data)) return DROPEFFECT_NONE;
  palette_.can_.SetPicture(ResourceBitmaps::Load(kCanOverBitmap));
  return DROPEFFECT_MOVE;
}

DWORD QVPaletteWnd::GarbageDropTarget::OnDragOver(CWnd&, const plat::DragData& data, POINT, DWORD) {
  // Asked again on each move, since the effect is reported anew every time; the picture was
  // already set on entering.
  return palette_.Accepts(data) ? DROPEFFECT_MOVE : DROPEFFECT_NONE;
}

void QVPaletteWnd::GarbageDropTarget::OnDragLeave(CWnd&) {
  palette_.can_.SetPicture(ResourceBitmaps::Load(kCanBitmap));
}

// A drop is not followed by a leave call, so the picture has to be put back here too.
DWORD QVPaletteWnd::GarbageDropTarget::OnDrop(CWnd&, const plat::DragData&, POINT, DWORD) {
  // The palette takes no drop; the can goes back to its usual picture.
  palette_.can_.SetPicture(ResourceBitmaps::Load(kCanBitmap));
  return DROPEFFECT_NONE;
}

}  // namespace nbui::frame
