/*
 * Runs a top-level frame that draws its own caption, border and buttons around one hosted window.
 * Create makes the native window, has the manager instantiate the hosted one and calls Relayout,
 * which places the hosted window and buttons and shapes the frame. WindowProc then feeds position
 * changes into impl_, whose showState (0 normal, 1 maximised, 2 minimised) steers layout,
 * painting, menus and commands. Caption buttons and menu choices are sent as WM_SYSCOMMAND and end
 * in OnSysCommand. Many calls can destroy the frame, so code after them tests a saved window
 * handle before touching members.
 */
#include "ui/frame/main/QVDetachedFrame.h"

#include <algorithm>

#include "Business/Application.h"
#include "config/QVConfig.h"
#include "config/QVConfigLayout.h"
#include "config/QVConfigRights.h"
#include "platform/gui/CanvasDC.h"
#include "platform/gui/DC.h"
#include "platform/gui/Dialog.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/WindowSnapper.h"
#include "ui/draw/BitsView.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/ClickText.h"
#include "ui/frame/base/CaptionColors.h"
#include "ui/frame/base/CaptionPictures.h"
#include "ui/frame/main/DetachedFramePaint.h"
#include "ui/frame/main/FrameShape.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/base/QVBaseWnd.h"
#include "ui/frame/base/QVScreen.h"

namespace nbui::frame {

using nbconfig::DetachedWindowState;
using nbconfig::QVConfig;
using nbconfig::QVConfigLayout;
using nbconfig::WindowState;
using namespace plat;
using nbui::draw::BitsView;
using nbui::draw::ClickText;
using nbui::draw::IntersectRect;
using nbui::draw::IsRectEmpty;
using nbbusiness::AppLog;
namespace DpiPoints = nbrt::DpiPoints;
using nbrt::GetScreenDpi;

namespace nb_adt = nbcommon::nb_adt;

namespace G = DetachedFrameGeometry;

namespace {

// The window has no system caption or border: the whole window is client area and the
// frame draws its own. The layer would give a WS_CAPTION window a native caption.
constexpr DWORD kResizableStyle = (WS_POPUP | WS_CLIPCHILDREN | WS_CAPTION | WS_THICKFRAME | WS_MINIMIZEBOX |
                                   WS_MAXIMIZEBOX) & ~WS_CAPTION;
// Create picks this when the layout's frameStyle is off: no sizing border and no minimise or
// maximise box.
constexpr DWORD kFixedStyle = (WS_CLIPCHILDREN | WS_CAPTION) & ~WS_CAPTION;

// Holds raw pointers, so a frame must leave the set before it dies: the destructor erases it while
// alwaysOnTop is set, and ToggleAlwaysOnTop keeps the flag and the membership in step.
std::set<QVDetachedFrame*>& TopmostRegistry() {
  static std::set<QVDetachedFrame*> frames;
  return frames;
}

// Packs y into the high word and x into the low word. The mask on x matters on a monitor left of
// the primary one: x = -5 becomes 0xFFFB, and without the mask its sign bits would overwrite y.
LPARAM PackPoint(POINT p) { return static_cast<LPARAM>((static_cast<uint32_t>(p.y) << 16) | (p.x & 0xFFFF)); }

// The zones whose press the frame tracks itself; presses elsewhere get the default handling, which
// includes moving and sizing.
bool IsButtonZone(int hit) {
  return hit == HTMINBUTTON || hit == HTMAXBUTTON || hit == HTCLOSE || hit == G::kHitSettings || hit == G::kHitPin;
}

void LogWindows(const std::string& text) { AppLog("WINDOWS:", text); }

// The standard menu bitmaps are the caption pictures.
plat::MenuBitmapPixels DrawStandardMenuBitmap(HBITMAP standard, int size) {
  CaptionPictures::Picture picture;
  if (standard == HBMMENU_MBAR_RESTORE || standard == HBMMENU_POPUP_RESTORE) picture = CaptionPictures::Restore();
  else if (standard == HBMMENU_MBAR_MINIMIZE || standard == HBMMENU_POPUP_MINIMIZE) picture = CaptionPictures::Minimize();
  else if (standard == HBMMENU_POPUP_MAXIMIZE) picture = CaptionPictures::Maximize();
  else if (standard == HBMMENU_MBAR_CLOSE || standard == HBMMENU_POPUP_CLOSE) picture = CaptionPictures::Close();
  // A standard bitmap with no matching picture, or a size of zero or less, gives an empty result.
  if (!picture || size <= 0) return {};
  plat::MenuBitmapPixels out;
  out.width = size;
  out.height = size;
  out.argb.assign(static_cast<size_t>(size) * size, 0);
  // The shared picture is drawn at the menu's size, then given back the size its buttons use.
  const int32_t oldW = picture->GetWidth(), oldH = picture->GetHeight();
  picture->Make(size, size);
  picture->ApplyWhole(BitsView(out.argb.data(), size, size, RECT{0, 0, size, size}), 0, 0);
  // A picture that had no size before has nothing to be given back and stays at the menu's size.
  if (oldW > 0 && oldH > 0) picture->Make(oldW, oldH);
  return out;
}

// The tool windows reach their frame through these.
void InstallToolWindowHooks() {
  // Each frame's constructor comes through here, but the hooks are set once per process. The flag
  // is a plain bool, so frames have to be constructed on one thread.
  static bool installed = false;
  if (installed) return;
  installed = true;
  auto& env = ToolWindowEnvironment::Instance();
  env.bannerShown = [](QVDetachedFrame* f) { return f && f->Impl().captionShown; };
  env.setBanner = [](QVDetachedFrame* f, bool shown) {
    // Relayout(false) is enough here because captionShown now differs from lastCaptionShown, which
    // gets it past its early return.
    if (!f || f->Impl().captionShown == shown) return;
    f->Impl().captionShown = shown;
    f->Relayout(false);
  };
  env.closeFrame = [](QVDetachedFrame* f) {
    if (f) f->OnSysCommand(SC_CLOSE, 0);
  };
  plat::SetStandardMenuBitmapProvider(DrawStandardMenuBitmap);
}

}  // namespace

// ---- QVDetachedFrameImpl

QVDetachedFrameImpl::QVDetachedFrameImpl(QVDetachedFrame* owner, int page, int x, int y)
    : owner(owner),
      pinButton(MakeCaptionButton(CaptionPictures::PinUnpinned(), nullptr)),
      closeButton(MakeCaptionButton(CaptionPictures::Close(), nullptr)),
      minimizeButton(MakeCaptionButton(CaptionPictures::Minimize(), nullptr)),
      configButton(MakeCaptionButton(CaptionPictures::Config(), nullptr)),
      maximizeButton(MakeCaptionButton(CaptionPictures::Maximize(), nullptr)),
      layoutGeneration(PictureGeneration()),
      position{x, y},
      savedRect{x, y, x, y},
      page(page) {
  // The first page starts with an empty rectangle, and SetPagePlacement fills it in later. The
  // AddPage call in the frame's constructor finds this entry and leaves it as it is.
  pages.emplace(page, RECT{0, 0, 0, 0});
}

QVDetachedFrameImpl::~QVDetachedFrameImpl() {
  // The buttons are shared pointers that may outlive this object, so they are detached while the
  // frame they were attached to still exists.
  for (auto& b : Buttons()) b->Detach();
}

// Built afresh on each call, so layout, painting and hit testing all work from the current state
// and DPI. It asks the owner about the hosted window's maximum, so the owner's impl_ must be set
// by then.
G::Frame QVDetachedFrameImpl::Geometry() const {
  G::Frame f;
  f.dpi = GetScreenDpi();
  f.thin = thin;
  f.captionShown = captionShown;
  f.minimised = showState == 2;
  f.maximised = showState == 1;
  f.noMaxSize = owner->HasNoMaxSize();
  return f;
}

// The order is a contract: Relayout pairs entry i with rectangle i from ButtonRects and singles
// out the pin by G::kPin, and EnabledButtons hands its flags to the hit test by the same index.
std::array<std::shared_ptr<ClickText>, G::kButtonCount> QVDetachedFrameImpl::Buttons() const {
  return {closeButton, maximizeButton, minimizeButton, configButton, pinButton};
}

// A button counts only when it is both enabled and visible, which keeps buttons that Relayout has
// hidden from being offered to the hit test.
std::array<bool, G::kButtonCount> QVDetachedFrameImpl::EnabledButtons() const {
  std::array<bool, G::kButtonCount> out{};
  const auto buttons = Buttons();
  for (size_t i = 0; i < out.size(); ++i) out[i] = buttons[i]->enabled && buttons[i]->visible != 0;
  return out;
}

// The caption goes first because the elements share its canvas and would be painted over by it.
void QVDetachedFrameImpl::PaintNonClient(nbui::draw::Canvas& canvas) {
  owner->PaintCaption(canvas);
  owner->ForEachElement(canvas);
}

// ---- construction

BEGIN_MESSAGE_MAP(QVDetachedFrame, CFrameWnd)
  ON_WM_MOUSEACTIVATE()
  ON_WM_GETMINMAXINFO()
  ON_WM_NCHITTEST()
  ON_WM_SYSCOMMAND()
  ON_WM_NCLBUTTONDOWN()
  ON_WM_NCLBUTTONUP()
  ON_WM_NCRBUTTONDOWN()
  ON_WM_NCRBUTTONUP()
  ON_WM_ACTIVATE()
  ON_WM_SETFOCUS()
  ON_WM_NCLBUTTONDBLCLK()
END_MESSAGE_MAP()

QVDetachedFrame::QVDetachedFrame(IWindowManager& manager, int page, int x, int y)
    : nbui::draw::WindowService(&serviceHost_, nullptr, nullptr),
      manager_(manager),
      serviceHost_(this),
      impl_(std::make_unique<QVDetachedFrameImpl>(this, page, x, y)) {
  InstallToolWindowHooks();
  AddPage(page);
  for (const auto& b : impl_->Buttons()) b->AttachTo(this);
}

QVDetachedFrame::~QVDetachedFrame() {
  nbui::controls::MainFrameSnapping::Instance().RemoveFrame(this);
  if (impl_->alwaysOnTop) TopmostRegistry().erase(this);
  impl_->systemMenu.DestroyMenu();
  // The frame owns the hosted window. The pointer is taken out of impl_ before impl_ goes, and
  // both back pointers are cleared before the delete, so the hosted window's destructor cannot
  // follow them into a half-destroyed frame.
  QVBaseWnd* hosted = std::exchange(impl_->hosted, nullptr);
  impl_.reset();
  if (hosted) {
    hosted->frame = nullptr;
    hosted->hostFrame = nullptr;
    delete hosted;
  }
}

// Works outwards from the hosted size: a layout of 300 by 200 with a border of 4 and a button size
// of 20 gives a frame of 308 by 228.
bool QVDetachedFrame::CreateForLayout(std::shared_ptr<Layout> layout) {
  if (!layout) return false;
  const G::Frame f = impl_->Geometry();
  const int b = f.Border();
  DetachedFrameArgs args;
  args.x = impl_->position.x;
  args.y = impl_->position.y;
  args.width = layout->rect.right - layout->rect.left + 2 * b;
  args.height = layout->rect.bottom - layout->rect.top + 2 * b + f.ButtonSize();
  args.thin = impl_->thin;
  return Create(std::move(layout), args);
}

// False means there is no native window. True can still leave m.hosted null, when
// InstantiateWindow returns nothing, which is why the other methods test it before use.
bool QVDetachedFrame::Create(std::shared_ptr<Layout> layout, const DetachedFrameArgs& a) {
  QVDetachedFrameImpl& m = *impl_;
  m.thin = a.thin;
  m.captionShown = a.captionShown;
  m.restoreRect = RECT{a.x, a.y, a.x + a.width, a.y + a.height};
  m.savedRect = m.restoreRect;
  m.size = SIZE{a.width, a.height};
  m.position = POINT{a.x, a.y};
  if (!layout) {
    m.created = true;
    return false;
  }

  const DWORD style = layout->frameStyle ? kResizableStyle : kFixedStyle;
  CWnd* owner = manager_.MainFrameCWnd();
  if (!CFrameWnd::Create(nullptr, "", style, m.restoreRect, owner)) {
    m.created = true;
    return false;
  }

  // Minimised, the frame stays shown as its caption strip.
  const G::Frame f = m.Geometry();
  SetMinimizedStrip(2 * f.Border() + f.ButtonSize());

  int show = SW_SHOWNOACTIVATE;
  if (a.minimised) {
    WINDOWPLACEMENT wp{};
    GetWindowPlacement(&wp);
    // Windows ignores ptMinPosition unless this flag is set. SW_HIDE keeps the window out of sight
    // while the normal rectangle is stored for a later restore.
    wp.flags = WPF_SETMINPOSITION;
    wp.showCmd = SW_HIDE;
    wp.ptMinPosition = POINT{a.minimisedX, a.minimisedY};
    wp.rcNormalPosition = m.restoreRect;
    SetWindowPlacement(&wp);
    m.showState = 2;
    show = SW_SHOWMINNOACTIVE;
  } else if (a.maximised) {
    m.showState = 1;
    show = SW_SHOWMAXIMIZED;
  } else {
    m.showState = 0;
  }

  // Nothing of the window shows until the first relayout shapes it.
  HRGN hidden = CreateRectRgn(0, 0, 0, 0);
  SetWindowRgn(hidden, FALSE);
  DeleteObject(hidden);
  ShowWindow(show);
  // From here on WindowProc passes WM_WINDOWPOSCHANGED to OnWindowPosChanged. The position
  // messages caused by creation and by the ShowWindow above must not get there, as they would
  // overwrite the rectangles and the state set up so far.
  m.created = true;
  // Puts the window in its place but hides it again. The last step of Create shows it, and only if
  // the frame is on the current page and the arguments ask for it.
  SetWindowPos(static_cast<const CWnd*>(nullptr), a.minimised ? a.minimisedX : a.x, a.minimised ? a.minimisedY : a.y,
               a.width, a.height,
               SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_HIDEWINDOW | SWP_NOOWNERZORDER |
                   SWP_NOSENDCHANGING);

  layout->parentWindow = this;
  // The back pointers are set as soon as the window exists, before RestoreState or
  // InitWithoutState runs, so either one can already reach its frame.
  m.hosted = manager_.InstantiateWindow(layout, true);
  if (m.hosted) {
    m.hosted->frame = this;
    m.hosted->hostFrame = this;
    LogWindows(m.hosted->GetMemberName() + " window created");
    if (a.state)
      m.hosted->RestoreState(*a.state);
    else
      m.hosted->InitWithoutState();
  }

  // Forced because nothing has been laid out yet and the remembered values could happen to match.
  // This call also replaces the empty region set above with the real window shape.
  Relayout(true);
  // The toggles are used instead of setting the flags, because they also update the window order,
  // the registry, the menu and the hosted window. The comparison keeps a flag that is already
  // right from being flipped.
  if (m.alwaysOnTop != a.alwaysOnTop) ToggleAlwaysOnTop();
  if (m.allPages != a.allPages) ToggleAllPages();
  if (IsOnPage(manager_.CurrentPage()) && a.visible) ShowWindow(SW_SHOW);
  return true;
}

// ---- geometry and layout

RECT QVDetachedFrame::WindowRelativeRect() const {
  CRect r;
  GetWindowRect(&r);
  return RECT{0, 0, r.Width(), r.Height()};
}

// A frame without a hosted window counts as unlimited. Only the width of the maximum is looked at.
bool QVDetachedFrame::HasNoMaxSize() const {
  return !impl_->hosted || impl_->hosted->GetMaxTrackSize().cx == G::kUnlimited;
}

void QVDetachedFrame::Relayout(bool force) {
  QVDetachedFrameImpl& m = *impl_;
  const uint64_t generation = PictureGeneration();
  // Skips the work when pictures, show state, size and caption are all as last time. The pinned
  // flag and canMaximise are not compared, so a change to one of those alone needs force or its
  // own repaint, as SetPinState does.
  if (!force && generation == m.layoutGeneration && m.showState == m.lastShowState && m.size.cx == m.lastSize.cx &&
      m.size.cy == m.lastSize.cy && m.captionShown == m.lastCaptionShown) {
    return;
  }
  const auto overlay = CaptionPictures::Overlay();
  auto setFace = [&](const std::shared_ptr<ClickText>& b, const CaptionPictures::Picture& icon, bool hover) {
    b->SetImage(icon);
    b->hotPicture = hover ? CaptionPictures::Hover() : overlay;
  };
  switch (m.showState) {
    case 1:
      // With the frame maximised the minimise button is dimmed, in line with OnSysCommand, which
      // ignores SC_MINIMIZE in that state. The minimised case dims maximise for the same reason.
      setFace(m.minimizeButton, CaptionPictures::MinimizeDim(), false);
      setFace(m.maximizeButton, CaptionPictures::Restore(), true);
      break;
    case 2:
      setFace(m.minimizeButton, CaptionPictures::Restore(), true);
      setFace(m.maximizeButton, CaptionPictures::MaximizeDim(), false);
      break;
    default:
      setFace(m.minimizeButton, CaptionPictures::Minimize(), true);
      setFace(m.maximizeButton, CaptionPictures::Maximize(), true);
      break;
  }
  // Must follow the switch, since it overrides the face chosen there. OnNcLButtonUp refuses the
  // click under the same condition.
  if (m.hosted && !m.hosted->canMaximise) setFace(m.maximizeButton, CaptionPictures::MaximizeDim(), false);
  setFace(m.closeButton, CaptionPictures::Close(), true);
  setFace(m.configButton, CaptionPictures::Config(), true);
  setFace(m.pinButton, m.pinned ? CaptionPictures::PinPinned() : CaptionPictures::PinUnpinned(), true);

  const RECT window = WindowRelativeRect();
  const G::Frame f = m.Geometry();
  const RECT host = G::HostRect(f, window);
  // Minimised, the frame is only its caption strip, so the hosted window keeps its former place
  // and size. The move does not repaint; the invalidation at the end of this method takes care of
  // the frame.
  if (m.hosted && m.showState != 2 && m.hosted->GetSafeHwnd()) {
    m.hosted->MoveWindow(host.left, host.top, host.right - host.left, host.bottom - host.top, FALSE);
  }
  const auto rects = G::ButtonRects(f, host);
  const auto buttons = m.Buttons();
  for (size_t i = 0; i < buttons.size(); ++i) buttons[i]->SetRect(rects[i], POINT{0, 0});

  UpdateWindowShape(window);

  // The minimised strip consists of the caption alone, so it shows the buttons even when the
  // caption is otherwise switched off; without them it would have no restore button. The pin
  // appears on thin frames only.
  const bool shown = m.captionShown || m.showState == 2;
  for (size_t i = 0; i < buttons.size(); ++i) {
    const bool on = shown && (i != G::kPin || m.thin);
    if (on) {
      buttons[i]->enabled = true;
      buttons[i]->SetVisible(true);
      buttons[i]->Invalidate();
    } else {
      buttons[i]->Disable();
      buttons[i]->SetVisible(false);
    }
  }

  // Acts only on a change of state: drawing stops on entering the minimised state and resumes on
  // leaving it. Going from normal to maximised touches neither.
  if (m.hosted && m.hosted->IsWindowVisible() && m.showState != m.lastShowState) {
    if (m.showState == 2) m.hosted->SuspendDrawing();
    else if (m.lastShowState == 2) m.hosted->ResumeDrawing();
  }

  // Recorded last, because the block above still compares showState with the previous
  // lastShowState.
  m.layoutGeneration = generation;
  m.lastShowState = m.showState;
  m.lastSize = m.size;
  m.lastCaptionShown = m.captionShown;
  const RECT all = WindowService::GetClientRect();
  WindowService::Invalidate(POINT{all.left, all.top}, POINT{all.right, all.bottom});
}

void QVDetachedFrame::UpdateWindowShape(const RECT& windowRect) {
  FrameShape::UpdateWindowShape(*this, windowRect, impl_->showState == 1 && HasNoMaxSize(), impl_->thin);
}

// Gathers everything the painter needs into one plain state object, so the drawing function works
// without access to the frame or its hosted window.
void QVDetachedFrame::PaintCaption(nbui::draw::Canvas& canvas) {
  const QVDetachedFrameImpl& m = *impl_;
  const G::Frame f = m.Geometry();
  CaptionPaintState state;
  state.window = WindowRelativeRect();
  state.host = G::HostRect(f, state.window);
  state.minimised = f.minimised;
  state.maximised = f.maximised;
  state.noMaxSize = f.noMaxSize;
  state.active = m.active;
  state.thin = m.thin;
  state.captionShown = m.captionShown;
  state.buttonsLeft = G::LeftmostButtonEdge(f, G::ButtonRects(f, state.host));
  if (QVBaseWnd* hosted = m.hosted) {
    state.tint = hosted->GetFrameTint();
    state.hasHosted = hosted->GetSafeHwnd() != nullptr;
    if (state.hasHosted) {
      CRect r;
      hosted->GetWindowRect(&r);
      CRect own;
      GetWindowRect(&own);
      // Turns screen coordinates into window ones: with the frame at (100, 50), a hosted window at
      // (104, 74) ends up at (4, 24).
      r.OffsetRect(-own.left, -own.top);
      state.hostedRect = r;
    }
    state.hostedBackground = hosted->GetColor(0x1000002);
    state.title = hosted->GetMemberName();
  }
  // The namespace is needed, as the bare name would find this member function instead of the free
  // one.
  frame::PaintCaption(canvas, state);
}

// ---- hit testing and the mouse

LRESULT QVDetachedFrame::OnNcHitTest(CPoint screenPt) {
  // The point arrives in screen coordinates while the geometry counts from the window's corner.
  // The answer can be one of the frame's own codes, kHitSettings or kHitPin, and comes back as the
  // hit value in the mouse handlers below.
  CRect r;
  GetWindowRect(&r);
  const POINT p{screenPt.x - r.left, screenPt.y - r.top};
  return G::HitTest(impl_->Geometry(), RECT{0, 0, r.Width(), r.Height()}, p, impl_->EnabledButtons());
}

void QVDetachedFrame::OnNcLButtonDown(UINT hit, CPoint) {
  // Remembered so that the release acts only in the zone where the press began.
  impl_->pressedZone = static_cast<int>(hit);
  if (IsButtonZone(static_cast<int>(hit))) {
    // The release comes back here, hit-tested afresh, wherever it happens.
    TrackNcButtonPress(*this, static_cast<int>(hit));
    return;
  }
  // For a caption or border hit, Default runs the whole move or size loop, and the window may be
  // destroyed before it returns. The handle is copied first, because this may no longer be valid
  // to read afterwards.
  HWND self = m_hWnd;
  Default();
  if (IsWindow(self)) CWnd::Invalidate(FALSE);
}

void QVDetachedFrame::OnNcLButtonUp(UINT hit, CPoint pt) {
  // Taking the zone also resets it, so a stray second release finds HTCLIENT. Pressing on close
  // and letting go over the caption closes nothing and goes to the default handling.
  const int pressed = std::exchange(impl_->pressedZone, HTCLIENT);
  if (static_cast<int>(hit) != pressed) {
    Default();
    return;
  }
  QVDetachedFrameImpl& m = *impl_;
  const LPARAM at = PackPoint(pt);
  switch (pressed) {
    case HTMINBUTTON:
      // The same button minimises and restores, matching the face Relayout gave it.
      SendMessage(WM_SYSCOMMAND, m.showState == 2 ? SC_RESTORE : SC_MINIMIZE, at);
      break;
    case HTMAXBUTTON:
      if (m.hosted && !m.hosted->canMaximise) break;
      SendMessage(WM_SYSCOMMAND, m.showState == 1 ? SC_RESTORE : SC_MAXIMIZE, at);
      break;
    case HTCLOSE:
      // Closing may delete the frame, so nothing after this call may touch a member.
      SendMessage(WM_SYSCOMMAND, SC_CLOSE, at);
      break;
    case G::kHitSettings:
      // Posted, not sent, so the hosted window handles it after this mouse message is finished.
      if (m.hosted) m.hosted->PostMessage(WM_COMMAND, G::kHitSettings, 0);
      break;
    case G::kHitPin:
      if (m.hosted) m.hosted->OnPinClicked(G::kHitPin - G::kHitSettings, pt);
      break;
    default:
      Default();
      break;
  }
}

// Any zone that is neither the system menu nor a button toggles between normal and maximised, and
// a minimised frame goes back to normal. Maximising is refused if the hosted window does not allow
// it.
void QVDetachedFrame::OnNcLButtonDblClk(UINT hit, CPoint pt) {
  const int h = static_cast<int>(hit);
  const LPARAM at = PackPoint(pt);
  if (h == HTSYSMENU) {
    SendMessage(WM_SYSCOMMAND, SC_CLOSE, at);
  } else if (IsButtonZone(h)) {
    Default();
  } else if (impl_->showState != 0) {
    SendMessage(WM_SYSCOMMAND, SC_RESTORE, at);
  } else if (!impl_->hosted || impl_->hosted->canMaximise) {
    SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, at);
  }
}

void QVDetachedFrame::OnNcRButtonDown(UINT hit, CPoint pt) {
  impl_->pressedZone = static_cast<int>(hit);
  // On the minimised strip the menu opens at the press; in the other states OnNcRButtonUp opens
  // it, and only if the release is in the zone of the press.
  if (hit == HTCAPTION && impl_->showState == 2) {
    ShowSystemMenu(pt);
    return;
  }
  Default();
}

void QVDetachedFrame::OnNcRButtonUp(UINT hit, CPoint pt) {
  const int pressed = std::exchange(impl_->pressedZone, HTCLIENT);
  if (static_cast<int>(hit) != pressed) return;
  if (pressed == HTCAPTION || pressed == HTSYSMENU) {
    ShowSystemMenu(pt);
    return;
  }
  Default();
}

void QVDetachedFrame::OnGetMinMaxInfo(MINMAXINFO* mmi) {
  // Runs first to let the defaults be filled in, since ApplySizeLimits then adjusts that same
  // structure.
  Default();
  CRect r;
  GetWindowRect(&r);
  std::optional<RECT> monitor;
  // The monitor is the one holding the window's top-left corner. If that corner is on none of
  // them, the optional stays empty and the limits are applied without a monitor.
  for (const RECT& m : QVScreen::Instance()->GetMonitors()) {
    if (r.left >= m.left && r.left < m.right && r.top >= m.top && r.top < m.bottom) {
      monitor = m;
      break;
    }
  }
  QVBaseWnd* hosted = impl_->hosted;
  SIZE minSize{}, maxSize{};
  if (hosted) {
    minSize = hosted->GetMinTrackSize();
    maxSize = hosted->GetMaxTrackSize();
  }
  G::ApplySizeLimits(impl_->Geometry(), *mmi, POINT{r.left, r.top}, hosted ? &minSize : nullptr,
                     hosted ? &maxSize : nullptr, monitor);
}

// ---- the window procedure

LRESULT QVDetachedFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Returning 0 without the default handling leaves the whole window as client area, which lets
    // the frame draw its own border and caption.
    case WM_NCCALCSIZE:
      return 0;
    // Claims the background is already erased, which avoids a flash before OnPaintFrame covers the
    // area.
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      OnPaintFrame();
      return 0;
    case WM_NCPAINT: {
      const RECT all = WindowRelativeRect();
      nbui::draw::Canvas canvas(all);
      impl_->PaintNonClient(canvas);
      // The hosted window is drawn by the next paint pass, not inside this one.
      if (impl_->hosted && impl_->hosted->GetSafeHwnd()) {
        impl_->hosted->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_NOERASE | RDW_ALLCHILDREN);
      }
      return 0;
    }
    // Answering TRUE without the default handling allows the change of activation and keeps
    // Windows from drawing a native caption over the frame's own.
    case WM_NCACTIVATE:
      OnNcActivateFrame(wParam != 0);
      return TRUE;
    case WM_NCMOUSEMOVE: {
      // The caption buttons lose their hover when the pointer leaves the drawn frame.
      TRACKMOUSEEVENT tme;
      tme.dwFlags = TME_LEAVE | TME_NONCLIENT;
      tme.hwndTrack = m_hWnd;
      // The request ends once the leave message has been delivered, so each move renews it.
      TrackMouseEvent(&tme);
      break;
    }
    case WM_NCMOUSELEAVE:
      for (const auto& b : impl_->Buttons()) b->OnMouseLeave();
      return 0;
    case WM_WINDOWPOSCHANGED:
      // Before Create has finished, the message gets only the default handling. Afterwards the
      // frame's own state is updated first, then the base class sees the message.
      if (impl_->created && lParam) {
        OnWindowPosChanged(*reinterpret_cast<const WINDOWPOS*>(lParam));
        return CFrameWnd::WindowProc(message, wParam, lParam);
      }
      break;
    case WM_SIZING:
    case WM_MOVING:
    case WM_ENTERSIZEMOVE:
      // A maximised frame is not reported to the manager, neither here nor when the loop ends.
      if (impl_->showState != 1) manager_.OnMoveSizeMessage(this, message, wParam, lParam);
      break;
    case WM_EXITSIZEMOVE:
      if (impl_->showState != 1) OnExitSizeMove();
      return 0;
    default:
      break;
  }
  return CFrameWnd::WindowProc(message, wParam, lParam);
}

void QVDetachedFrame::OnPaintFrame() {
  // Constructed before the empty test on purpose: it validates the update region, and without that
  // Windows would keep sending WM_PAINT.
  CPaintDC dc(this);
  CRect r = dc.m_ps.rcPaint;
  if (r.IsRectEmpty()) return;
  nbui::draw::Canvas canvas(r);
  impl_->PaintNonClient(canvas);
  CanvasDC source(canvas.Target());
  // The canvas covers just the dirty rectangle, so its corner (0, 0) stands for (left, top) of the
  // window. A dirty area from (10, 20) to (110, 70) is a 100 by 50 copy to (10, 20), done in one
  // step to avoid flicker.
  dc.BitBlt(r.left, r.top, r.Width(), r.Height(), source.Dc(), 0, 0, SRCCOPY);
}

void QVDetachedFrame::OnNcActivateFrame(bool a) {
  if (!GetSafeHwnd()) return;
  QVBaseWnd* hosted = impl_->hosted;
  if (hosted && hosted->GetSafeHwnd()) {
    // Focus moves only when activation is gained; on a loss the hosted window is merely told.
    if (a) hosted->SetFocus();
    hosted->OnFrameActivated(a);
    hosted->SetActiveState(a);
  }
  SetActiveState(a);
  // Painted with the next frame, not here: a click's activation would otherwise paint the
  // frame and all it hosts before the click itself is handled.
  InvalidateActiveLook();
}

void QVDetachedFrame::InvalidateActiveLook() {
  QVBaseWnd* hosted = impl_->hosted;
  const RECT window = WindowRelativeRect();
  RECT inner{};
  if (hosted && hosted->GetSafeHwnd() && hosted->IsWindowVisible()) {
    CRect h;
    hosted->GetWindowRect(&h);
    CRect own;
    GetWindowRect(&own);
    h.OffsetRect(-own.left, -own.top);
    inner = IntersectRect(h, window);
  }
  // No visible hosted window, or one lying outside the frame, means there is nothing to spare, so
  // the whole frame is repainted.
  if (IsRectEmpty(inner)) {
    CWnd::Invalidate(FALSE);
    return;
  }
  // Border and caption: the strips around the hosted window, which covers the rest.
  const RECT strips[] = {
      {window.left, window.top, window.right, inner.top},
      {window.left, inner.top, inner.left, inner.bottom},
      {inner.right, inner.top, window.right, inner.bottom},
      {window.left, inner.bottom, window.right, window.bottom},
  };
  // For a 300 by 200 frame hosting (4, 24) to (296, 196), the strips are 300 by 24 on top, 4 by
  // 172 at each side and 300 by 4 below.
  for (const RECT& r : strips)
    if (!IsRectEmpty(r)) CWnd::InvalidateRect(&r, FALSE);
  // The pointer cannot be null here: inner is non-empty only if a visible hosted window filled it.
  hosted->InvalidateActiveLook();
}

void QVDetachedFrame::OnWindowPosChanged(const WINDOWPOS& wp) {
  QVDetachedFrameImpl& m = *impl_;
  const RECT n{wp.x, wp.y, wp.x + wp.cx, wp.y + wp.cy};
  bool moved = !(wp.flags & SWP_NOMOVE) && (n.left != m.position.x || n.top != m.position.y);
  const bool noSize = (wp.flags & SWP_NOSIZE) != 0;
  const bool noMove = (wp.flags & SWP_NOMOVE) != 0;

  WINDOWPLACEMENT place{};
  GetWindowPlacement(&place);
  // Stays -1 for a show command not listed here, such as a hidden window's. The last known
  // showState and rectangles then survive a hide, as on a page change.
  int mapped = -1;
  switch (place.showCmd) {
    case SW_SHOWNORMAL:
    case SW_SHOWNOACTIVATE:
    case SW_RESTORE:
      mapped = 0;
      break;
    case SW_SHOWMAXIMIZED:
      mapped = 1;
      break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
      mapped = 2;
      break;
    default:
      break;
  }
  bool skipToHosted = false;
  if (mapped >= 0) {
    m.showState = mapped;
    if (mapped == 0) {
      // A change that neither moves nor sizes, such as showing or reordering, leaves the stored
      // rectangles alone and goes straight on to the hosted window.
      if (noSize && noMove) {
        skipToHosted = true;
      } else {
        // Written in the normal state only, so the maximised or minimised rectangle never replaces
        // the one to restore to.
        m.restoreRect = n;
        m.position = POINT{n.left, n.top};
      }
    }
    if (!skipToHosted) {
      if (!noSize && (n.right - n.left != m.size.cx || n.bottom - n.top != m.size.cy)) {
        m.size = SIZE{n.right - n.left, n.bottom - n.top};
        // A resize in the normal state is reported to the hosted window as a move even if the
        // corner stayed put. In the other two states it cancels the report.
        moved = mapped == 0;
      }
      if (!(noSize && noMove)) {
        const int current = manager_.CurrentPage();
        // Page -1 is left out, so no placement is stored under it.
        if (current != -1) SetPagePlacement(current, n);
        Relayout(false);
      }
    }
  }
  if (QVBaseWnd* hosted = m.hosted) {
    if (moved) hosted->OnFrameMoved(m.position.x, m.position.y);
    // While minimised, drawing is already suspended by Relayout, and a show of the strip must not
    // resume it.
    if (m.showState != 2) {
      if (wp.flags & SWP_SHOWWINDOW) hosted->ResumeDrawing();
      else if (wp.flags & SWP_HIDEWINDOW) hosted->SuspendDrawing();
    }
  }
  // SaveState reads this copy, which therefore holds the normal rectangle whatever state the frame
  // is in.
  m.savedRect = m.restoreRect;
}

void QVDetachedFrame::OnExitSizeMove() {
  manager_.OnMoveSizeMessage(this, WM_EXITSIZEMOVE, 0, 0);
  CRect r;
  GetWindowRect(&r);
  // The window is moved only if the fitted rectangle differs, and the fitted one, not the dropped
  // one, is stored for the page.
  const RECT fitted = QVScreen::Instance()->PlaceRect(r, 0);
  if (CRect(fitted) != r) {
    MoveWindow(&fitted, TRUE);
  }
  SetPagePlacement(manager_.CurrentPage(), fitted);
}

// ---- activation and focus

void QVDetachedFrame::FocusHosted() {
  QVBaseWnd* hosted = impl_->hosted;
  if (!hosted || !hosted->GetSafeHwnd()) return;
  CWnd* child = hosted->GetFocusChild();
  // A disabled window cannot take keyboard focus, so the hosted window takes it when its chosen
  // child is missing or disabled.
  if (child && child->IsWindowEnabled())
    child->SetFocus();
  else
    hosted->SetFocus();
}

// The layout section's options-quote references on activation: the focused one follows a
// numbered group's link (the hosted window's link mode 1); a quote window in that place
// clears it, as does any other group. The last active one is every options-quote window.
void QVDetachedFrame::RecordOptionsQuoteWindow(QVBaseWnd& hosted) {
  QVConfig* config = hosted.Config();
  QVConfigLayout* section = config ? config->Layout() : nullptr;
  if (!section) return;
  const auto layout = hosted.GetLayout();
  const bool optionsQuote =
      hosted.kindTag == LayoutOptionsQuoteWndKind() || (layout && nb_adt::is<LayoutOptionsQuote>(*layout));
  const bool quote = hosted.kindTag == QVQuoteWndKind() || (layout && layout->windowKind == QVQuoteWndKind());
  const auto group = hosted.GetGroup();
  // Looked up for options-quote windows only and null for the rest, so both uses below are guarded
  // by the same test.
  const std::shared_ptr<WindowSlot> slot = optionsQuote ? QVWnd::FindByCWnd(&hosted) : nullptr;
  // In a numbered group with link mode 1, a window that is neither an options-quote nor a quote
  // window leaves the focused reference as it was.
  if (group && group->GetNumber() != 0 && hosted.GetLinkMode() == 1) {
    if (optionsQuote)
      section->focusedOptionsQuote = slot;
    else if (quote)
      section->focusedOptionsQuote.reset();
  } else {
    section->focusedOptionsQuote.reset();
  }
  if (optionsQuote) section->lastActiveOptionsQuote = slot;
}

void QVDetachedFrame::OnActivate(UINT state, CWnd*, BOOL minimised) {
  // Default may destroy the window during activation, so the members are read only after the saved
  // handle proves to be a window still.
  HWND self = m_hWnd;
  Default();
  if (!IsWindow(self)) return;
  QVDetachedFrameImpl& m = *impl_;
  const bool nowActive = state != WA_INACTIVE;
  QVBaseWnd* hosted = m.hosted;
  // Repeated messages with the same state skip this block, so focus is not pulled back to the
  // hosted window each time.
  if (nowActive != m.active) {
    m.active = nowActive;
    InvalidateActiveLook();
    const bool appActive = manager_.ApplicationActive();
    if (m.active && appActive && hosted && hosted->GetGroup()) RecordOptionsQuoteWindow(*hosted);
    // The frame invalidated above is drawn by the next paint pass: a pass here would run
    // before the click that activated it is handled.
    if (!minimised && hosted && m.active && appActive) FocusHosted();
  }
  if (hosted) {
    // Only the frame gaining activation brings its group forward: the window layer already
    // names the new window active while this one is told it lost it, so a losing member would
    // see itself inactive, focus its group again and hand activation back without end.
    if (nowActive) hosted->Activate();
    hosted->SetActiveState(nowActive);
  }
  SetActiveState(nowActive);
}

int QVDetachedFrame::OnMouseActivate(CWnd*, UINT, UINT) {
  // The default answer is returned unchanged; bringing the group forward does not affect whether
  // the click is passed on.
  const int answer = static_cast<int>(Default());
  if (impl_->hosted && impl_->hosted->GetGroup()) impl_->hosted->Activate();
  return answer;
}

void QVDetachedFrame::OnSetFocus(CWnd* old) { CFrameWnd::OnSetFocus(old); }

// ---- pre-translation and destruction

BOOL QVDetachedFrame::PreTranslateMessage(MSG* msg) {
  // The first handler that takes the message ends the search. The hosted window's keys therefore
  // win over this frame's, and these over the main frame's shortcuts, which still work while a
  // detached frame has the focus.
  if (HandleMessage(*msg)) return TRUE;
  if (impl_->hosted && QVWnd::PreTranslateKeys(impl_->hosted, msg)) return TRUE;
  if (QVWnd::PreTranslateKeys(this, msg)) return TRUE;
  if (QVWnd* main = manager_.MainFrameWnd(); main && QVWnd::PreTranslateKeys(main, msg)) return TRUE;
  return CFrameWnd::PreTranslateMessage(msg);
}

BOOL QVDetachedFrame::DestroyWindow() {
  QVBaseWnd* hosted = impl_->hosted;
  if (hosted) {
    LogWindows(hosted->GetMemberName() + " window destroyed");
    // A threaded window has to stop before its frame can go, so TRUE is returned while the native
    // window still exists. The busy count taken here is given back in OnThreadedWindowStopped,
    // which finishes the destruction.
    if (auto* threaded = dynamic_cast<IThreadedWindow*>(hosted)) {
      manager_.AcquireBusy();
      threaded->DestroyWindowThreaded(this);
      return TRUE;
    }
  }
  return CFrameWnd::DestroyWindow();
}

void QVDetachedFrame::OnThreadedWindowStopped() {
  // The reference is copied to a local because manager_ is a member and is gone once the frame is
  // deleted.
  IWindowManager& manager = manager_;
  CFrameWnd::DestroyWindow();  // deletes this
  manager.ReleaseBusy();
}

void QVDetachedFrame::InvalidateCaption() {
  if (GetSafeHwnd()) CWnd::Invalidate(FALSE);
}

// ---- system menu and commands

void QVDetachedFrame::BuildSystemMenu() {
  QVDetachedFrameImpl& m = *impl_;
  // The menu is rebuilt from nothing each time, so its check marks and grey entries always show
  // the state at the moment of building.
  m.systemMenu.DestroyMenu();
  CMenu& menu = m.systemMenu;
  menu.CreatePopupMenu();
  // Minimise and maximise are offered from the normal state only, which agrees with OnSysCommand
  // ignoring each of them in the opposite state.
  const UINT normalOnly = m.showState == 0 ? MF_ENABLED : MF_GRAYED;
  menu.AppendMenu(MF_STRING | (m.showState == 0 ? MF_GRAYED : MF_ENABLED), SC_RESTORE, "Restore");
  menu.SetMenuItemBitmap(SC_RESTORE, MF_BYCOMMAND, HBMMENU_MBAR_RESTORE);
  menu.AppendMenu(MF_STRING | (m.showState == 1 ? MF_GRAYED : MF_ENABLED), SC_MOVE, "Move");
  menu.AppendMenu(MF_STRING | (m.showState == 1 ? MF_GRAYED : MF_ENABLED), SC_SIZE, "Size");
  menu.AppendMenu(MF_STRING | normalOnly, SC_MINIMIZE, "Minimize");
  menu.SetMenuItemBitmap(SC_MINIMIZE, MF_BYCOMMAND, HBMMENU_MBAR_MINIMIZE);
  menu.AppendMenu(MF_STRING | normalOnly, SC_MAXIMIZE, "Maximize");
  menu.SetMenuItemBitmap(SC_MAXIMIZE, MF_BYCOMMAND, HBMMENU_POPUP_MAXIMIZE);
  // Lock is offered if at least one of the frame's pages lies between 0 and 9; a frame known only
  // on page 12 or -1 does not get it.
  const bool onDesktopPage = std::any_of(m.pages.begin(), m.pages.end(),
                                         [](const auto& e) { return e.first >= 0 && e.first <= 9; });
  if (onDesktopPage) menu.AppendMenu(MF_STRING | (m.allPages ? MF_CHECKED : MF_UNCHECKED), kCmdLock, "Lock");
  menu.AppendMenu(MF_STRING | (m.alwaysOnTop ? MF_CHECKED : MF_UNCHECKED), kCmdAlwaysOnTop, "Always On Top");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, kCmdConfig, "Config");
  menu.AppendMenu(MF_STRING, kCmdClone, "Clone");
  if (m.hosted) {
    auto layout = m.hosted->GetLayout();
    if (layout && layout->linkable) {
      CMenu link;
      link.CreatePopupMenu();
      // Detach hands the submenu to the parent, which destroys it along with itself. An empty one
      // was never attached and has to be destroyed here.
      if (m.hosted->AppendLinkMenuItems(link, true))
        menu.AppendMenu(MF_STRING | MF_POPUP, reinterpret_cast<uintptr_t>(link.Detach()), "Link");
      else
        link.DestroyMenu();
    }
  }
  QVConfig* config = m.hosted ? m.hosted->Config() : nullptr;
  // Without a hosted window there is no configuration to read the right from, so the entry is left
  // out.
  if (config && config->Rights().UserRightsPalette.value) menu.AppendMenu(MF_STRING, kCmdPalette, "Palette");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, kCmdUploadUsage, "Upload All Usage Files");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, SC_CLOSE, "Close");
  menu.SetMenuItemBitmap(SC_CLOSE, MF_BYCOMMAND, HBMMENU_MBAR_CLOSE);
  menu.SetDefaultItem(SC_CLOSE);
}

LRESULT QVDetachedFrame::ShowSystemMenu(POINT screenPt) {
  BuildSystemMenu();
  // With TPM_RETURNCMD the choice comes back as the return value and 0 means the menu was
  // dismissed. Sending it on as WM_SYSCOMMAND gives menu and caption buttons one common path.
  const UINT chosen = static_cast<UINT>(impl_->systemMenu.TrackPopupMenu(
      TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON | TPM_RECURSE, screenPt.x, screenPt.y, this));
  if (chosen == 0) return 0;
  return SendMessage(WM_SYSCOMMAND, chosen, PackPoint(screenPt));
}

void QVDetachedFrame::OnSysCommand(UINT id, LPARAM lParam) {
  QVDetachedFrameImpl& m = *impl_;
  IWindowManager& manager = manager_;
  switch (id) {
    // The frame's own menu ids are translated into the manager's here, while ids that already
    // belong to the manager are passed on as they are further down.
    case kCmdPalette:
      manager.PostCommand(IWindowManager::kCmdPalette);
      return;
    case kCmdUploadUsage:
      manager.PostCommand(IWindowManager::kCmdUploadUsage);
      return;
    case kCmdConfig:
      manager.PostCommand(IWindowManager::kCmdConfig);
      return;
    case IWindowManager::kCmdConfig:
    case IWindowManager::kCmdPalette:
    case IWindowManager::kCmdUploadUsage:
      manager.PostCommand(id);
      return;
    case kCmdLock:
      ToggleAllPages();
      return;
    case kCmdClone:
      Clone();
      return;
    case kCmdAlwaysOnTop:
      ToggleAlwaysOnTop();
      return;
    default:
      break;
  }
  // These ids go to the hosted window and must be caught before the mask below alters them. 18524
  // is left out of both ranges and gets the default handling.
  if ((id >= 18025 && id <= 18523) || (id >= 18525 && id <= 18623)) {
    if (m.hosted) m.hosted->PostMessage(WM_COMMAND, id, 0);
    return;
  }
  // Windows uses the low four bits of a system command internally, so they are masked off: 0xF012
  // compares as 0xF010, SC_MOVE. The exact ids above are matched before this step.
  switch (id & 0xFFF0) {
    case SC_MINIMIZE:
      if (m.showState == 1) return;
      // The active member goes out of sight: another group takes the focus once it is down.
      if (m.hosted && m.hosted->IsMemberActive()) manager_.Groups().ScheduleActivation();
      Default();
      return;
    case SC_MAXIMIZE:
      if (m.showState == 2) return;
      Default();
      return;
    case SC_CLOSE:
      // The manager decides what closing means for this page and may delete the frame, hence the
      // immediate return.
      manager.CloseFrameOnPage(this, manager.CurrentPage(), nullptr);
      return;
    case SC_RESTORE: {
      HWND self = m_hWnd;
      // Hidden first so that the window is not seen at its old place before it is moved to the
      // fitted one.
      ShowWindow(SW_HIDE);
      Default();
      if (!IsWindow(self)) return;
      const RECT fitted = QVScreen::Instance()->PlaceRect(m.restoreRect, 0);
      // SWP_NOSIZE makes the two zeros irrelevant: only the position is corrected and the restored
      // size stays.
      SetWindowPos(static_cast<const CWnd*>(nullptr), fitted.left, fitted.top, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
      // The restored window and what it hosts are drawn by the next paint pass.
      if (m.active) {
        FocusHosted();
        if (m.hosted) m.hosted->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_NOERASE | RDW_ALLCHILDREN);
      }
      if (m.hosted) m.hosted->InvalidateClient();
      return;
    }
    default:
      Default();
      return;
  }
  (void)lParam;
}

// ---- pages

bool QVDetachedFrame::IsOnPage(int page) const { return impl_->pages.count(page) != 0; }

// Returns true only if the page is new. A page already known still gets the current window
// rectangle when the layout keeps one per page.
bool QVDetachedFrame::AddPage(int page) {
  const bool added = impl_->pages.emplace(page, RECT{0, 0, 0, 0}).second;
  if (GetSafeHwnd() && UsesPagePlacement()) {
    CRect r;
    GetWindowRect(&r);
    SetPagePlacement(page, r);
  }
  return added;
}

// Updates pages the frame is already on. A locked frame, which has allPages set, also gains an
// entry for a new page, while an unlocked one ignores pages it is not on.
void QVDetachedFrame::SetPagePlacement(int page, const RECT& rect) {
  if (!UsesPagePlacement()) return;
  auto it = impl_->pages.find(page);
  if (it != impl_->pages.end())
    it->second = rect;
  else if (impl_->allPages)
    impl_->pages.emplace(page, rect);
}

// Leaves the frame on no page at all until AddPage is called, as ToggleAllPages does straight
// after.
void QVDetachedFrame::ClearPagePlacements() { impl_->pages.clear(); }

std::vector<int> QVDetachedFrame::GetPages() const {
  std::vector<int> out;
  for (const auto& e : impl_->pages) out.push_back(e.first);
  return out;
}

bool QVDetachedFrame::UsesPagePlacement() const {
  if (!impl_->hosted) return false;
  auto layout = impl_->hosted->GetLayout();
  return layout && layout->perPagePlacement;
}

RECT QVDetachedFrame::GetPlacementForPage(int page) const {
  // With per-page placement an unknown page gives an empty rectangle. Otherwise the page number is
  // ignored and the window's current rectangle is the answer.
  if (UsesPagePlacement()) {
    auto it = impl_->pages.find(page);
    return it == impl_->pages.end() ? RECT{0, 0, 0, 0} : it->second;
  }
  CRect r;
  if (GetSafeHwnd()) GetWindowRect(&r);
  return r;
}

void QVDetachedFrame::ToggleAllPages() {
  QVDetachedFrameImpl& m = *impl_;
  m.allPages = !m.allPages;
  BuildSystemMenu();
  if (m.hosted) m.hosted->OnAllPagesChanged(m.allPages);
  // Unlocking keeps the current page only: a frame on pages 1, 2 and 5, unlocked on page 2, stays
  // on page 2.
  if (!m.allPages) {
    ClearPagePlacements();
    AddPage(manager_.CurrentPage());
  }
}

// The result says whether any page remains. From pages 1 and 3, removing 1 gives true and then
// removing 3 gives false. A negative page, or a locked frame, drops them all at once.
bool QVDetachedFrame::RemovePage(int page) {
  if (page < 0 || impl_->allPages)
    impl_->pages.clear();
  else
    impl_->pages.erase(page);
  return !impl_->pages.empty();
}

// ---- modes

const std::set<QVDetachedFrame*>& QVDetachedFrame::AlwaysOnTopFrames() { return TopmostRegistry(); }

void QVDetachedFrame::ToggleAlwaysOnTop() {
  QVDetachedFrameImpl& m = *impl_;
  m.alwaysOnTop = !m.alwaysOnTop;
  BuildSystemMenu();
  // Changes the stacking only; position, size and activation stay as they are.
  SetWindowPos(m.alwaysOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOMOVE | SWP_NOSIZE);
  if (m.alwaysOnTop)
    TopmostRegistry().insert(this);
  else
    TopmostRegistry().erase(this);
}

void QVDetachedFrame::SetPinState(bool pinned) {
  QVDetachedFrameImpl& m = *impl_;
  if (m.pinned == pinned) return;
  m.pinned = pinned;
  // The image is set here directly because Relayout does not notice a change of the pinned flag by
  // itself.
  m.pinButton->SetImage(pinned ? CaptionPictures::PinPinned() : CaptionPictures::PinUnpinned());
  m.pinButton->Invalidate();
}

// ---- clone and saving

void QVDetachedFrame::Clone() {
  QVBaseWnd* hosted = impl_->hosted;
  if (!hosted) return;
  std::shared_ptr<Layout> layout = hosted->GetLayout();
  if (!layout) return;
  CRect r;
  hosted->GetWindowRect(&r);
  const int32_t limit = layout->windowCountLimit;
  const int32_t n = limit < 0 ? -limit : limit;
  QVConfig* config = hosted->Config();
  const bool applyLimits = config && config->Rights().ApplyMaxLimits.value;
  // The sign of the limit carries a rule: 0 means none, a positive limit counts only while
  // ApplyMaxLimits is on, a negative one holds regardless. With -3 and three windows open the
  // clone is refused; with 3 and the right off it goes ahead.
  if (!(limit == 0 || (limit > 0 && !applyLimits) || QVWnd::CountWindowsOfKind(layout->windowKind) < n)) {
    const std::string text = "You have already reached the limit on the\nnumber of " + layout->windowTypeName +
                             " windows that can be opened.";
    MessageBox(m_hWnd, text.c_str(), "", MB_OK);
    return;
  }
  WindowState state;
  hosted->GetState(state);
  IWindowManager& manager = manager_;
  DetachedFrameArgs args;
  // Offset so the copy does not cover its source: a hosted window of 300 by 200 at (100, 100)
  // gives a frame of 308 by 220 at (108, 108).
  args.x = r.left + 8;
  args.y = r.top + 8;
  args.width = r.Width() + 8;
  args.height = r.Height() + 20;
  // Points at a local, so it is valid only until this method returns and must not be kept.
  args.state = &state;
  manager.CreateDetachedFrame(layout, manager.CurrentPage(), args);
}

DetachedWindowState& QVDetachedFrame::SaveState(DetachedWindowState& out, int page) {
  const QVDetachedFrameImpl& m = *impl_;
  auto points = [](int pixels) {
    double v = 0;
    DpiPoints::FromPixels(pixels, v);
    return v;
  };
  // Taken from savedRect and converted from pixels to points, so a frame saved while maximised or
  // minimised still records its normal rectangle.
  out.left = points(m.savedRect.left);
  out.top = points(m.savedRect.top);
  out.right = points(m.savedRect.right);
  out.bottom = points(m.savedRect.bottom);
  out.minimised = m.showState == 2;
  if (out.minimised) {
    const RECT at = GetPlacementForPage(page);
    out.minimisedX = points(at.left);
    out.minimisedY = points(at.top);
  } else {
    out.minimisedX = 0;
    out.minimisedY = 0;
  }
  // A maximised frame is saved as a normal one, with the rectangle it would restore to.
  out.maximised = false;
  out.allPages = m.allPages;
  out.alwaysOnTop = m.alwaysOnTop;
  out.captionShown = m.captionShown;
  // Cleared first, so without a hosted window nothing from the caller's earlier contents remains.
  out.window = WindowState{};
  if (m.hosted) {
    // The full text, link and name included (the hosted window's own GetState is the copy form
    // a clone starts from).
    m.hosted->QVBaseWnd::GetState(out.window);
    if (auto layout = m.hosted->GetLayout()) out.window.identity = layout->windowTypeName;
  }
  return out;
}

}  // namespace nbui::frame
