#include "platform/gui/QtWindowBackend.h"

#include <algorithm>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QBackingStore>
#include <QCursor>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QElapsedTimer>
#include <QIcon>
#include <QPixmap>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <cstring>
#include <utility>
#include <vector>

#include "platform/gui/Dialog.h"
#include "platform/gui/DragDrop.h"
#include "platform/gui/GdiQt.h"
#include "platform/gui/Icon.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/PaintsAtOnce.h"
#include "platform/gui/PutProbe.h"
#include "platform/gui/QtKeyMap.h"
#include "platform/gui/Screens.h"
#include "platform/gui/WindowInput.h"
#include "platform/gui/WndLayer.h"

namespace plat {

namespace {

const char* const kWindowProperty = "nbWindow";

QRect ToQ(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
RECT FromQ(const QRect& r) { return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

UINT KeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  // Alt has no MK_ flag; GetKeyState answers it from the event all the same.
  KeyState::SetDown(VK_MENU, (mods & Qt::AltModifier) != 0);
  UINT f = 0;
  if (buttons & Qt::LeftButton) f |= MK_LBUTTON;
  if (buttons & Qt::RightButton) f |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) f |= MK_MBUTTON;
  if (mods & Qt::ShiftModifier) f |= MK_SHIFT;
  if (mods & Qt::ControlModifier) f |= MK_CONTROL;
  return f;
}

UINT MouseKind(QEvent::Type type, Qt::MouseButton button) {
  int base;
  switch (button) {
    case Qt::LeftButton: base = 0; break;
    case Qt::RightButton: base = 3; break;
    case Qt::MiddleButton: base = 6; break;
    default: return 0;
  }
  switch (type) {
    case QEvent::MouseButtonPress: return WM_LBUTTONDOWN + base;
    case QEvent::MouseButtonRelease: return WM_LBUTTONUP + base;
    case QEvent::MouseButtonDblClick: return WM_LBUTTONDBLCLK + base;
    default: return 0;
  }
}

struct QtPeer : WindowPeer {
  QPointer<QWidget> widget;
  bool own = true;  // our plain peer widget, not a control's widget
  bool applying = false;
  bool atOnce = false;  // painted at the end of the queue's turn (PaintsAtOnce.h)
  bool scrolled = false;  // scrolled by the toolkit in this turn: painted by the toolkit till it ends
  bool pendingNow = false;  // asked to paint its invalid parts now in this turn
  // The toolkit's scroll moved its pixels: the store may keep them on the server's side until
  // it is told of a paint over them, so its next pass at once paints all of it and tells it.
  bool toolkitScrolled = false;
  bool toolkitOwes = false;  // handed invalid parts the toolkit has not painted yet
};

// A window made under another backend (tests switch backends) has no Qt peer.
QtPeer* PeerOf(const CWnd& wnd) { return dynamic_cast<QtPeer*>(wnd.Peer()); }

// The toolkit's own paints of windows that paint at once: a pass of the toolkit may have put
// their parts since the last pass at once.
uint64_t g_atOnceToolkitPaints = 0;

// The widget of a plain window: every event becomes the layer's input.
class PeerWidget : public QWidget {
 public:
  PeerWidget(CWnd& wnd, QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags), wnd_(&wnd) {
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setAcceptDrops(true);
  }
  void Detach() { wnd_ = nullptr; }

 protected:
  bool Applying() const {
    auto* p = wnd_ ? PeerOf(*wnd_) : nullptr;
    return !p || p->applying;
  }
  void paintEvent(QPaintEvent* e) override {
    if (!wnd_) return;
    if (auto* p = PeerOf(*wnd_); p && p->atOnce) {
      ++g_atOnceToolkitPaints;
      p->toolkitOwes = false;
    }
    QPainter painter(this);
    PaintSurface s;
    s.painter = &painter;
    s.rcPaint = FromQ(e->rect());
    WindowInput::Paint(*wnd_, s);
  }
  void mousePressEvent(QMouseEvent* e) override { Mouse(e); }
  void mouseReleaseEvent(QMouseEvent* e) override { Mouse(e); }
  void mouseDoubleClickEvent(QMouseEvent* e) override { Mouse(e); }
  void mouseMoveEvent(QMouseEvent* e) override { Mouse(e); }
  void wheelEvent(QWheelEvent* e) override {
    if (!wnd_) return;
    QPoint g = e->globalPosition().toPoint();
    WindowInput::Wheel(wnd_, POINT{g.x(), g.y()}, e->angleDelta().y(), KeyFlags(e->buttons(), e->modifiers()));
  }
  void leaveEvent(QEvent*) override {
    if (wnd_) WindowInput::MouseLeft(*wnd_);
  }
  void focusInEvent(QFocusEvent*) override {
    if (wnd_) QtWindowBackend::FocusedFromNative(*wnd_);
  }
  void changeEvent(QEvent* e) override {
    if (!wnd_ || !isWindow()) return;
    if (e->type() == QEvent::ActivationChange) {
      // Between two of our windows only the new one counts: the application stays active.
      CWnd* now = QtWindowBackend::WindowOf(QApplication::activeWindow());
      if (isActiveWindow() || !now) {
        QtWindowBackend::ActivatedFromNative(*wnd_, isActiveWindow());
      } else {
        QtWindowBackend::ActivatedFromNative(*now->GetTopLevelParent(), true);
      }
    } else if (e->type() == QEvent::WindowStateChange && !Applying()) {
      bool min = windowState() & Qt::WindowMinimized;
      if (min && !wnd_->IsIconic()) wnd_->ShowWindow(SW_SHOWMINNOACTIVE);
      if (!min && wnd_->IsIconic()) wnd_->ShowWindow(SW_RESTORE);
    }
  }
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    if (wnd_) WindowInput::CloseRequested(*wnd_);
  }
  void moveEvent(QMoveEvent*) override { Outside(); }
  void resizeEvent(QResizeEvent*) override { Outside(); }
  // Drops of the program's own drags go to the first window with a drop target.
  void dragEnterEvent(QDragEnterEvent* e) override { DragOver(e, true); }
  void dragMoveEvent(QDragMoveEvent* e) override { DragOver(e, false); }
  void dragLeaveEvent(QDragLeaveEvent*) override { DeliverDragLeave(wnd_); }
  void dropEvent(QDropEvent* e) override {
    DragData data;
    if (!wnd_ || !Decode(e->mimeData(), data)) return;
    const QPoint g = mapToGlobal(e->position().toPoint());
    const DWORD effect = DeliverDrop(wnd_, data, POINT{g.x(), g.y()}, Allowed(e->possibleActions()));
    if (effect == DROPEFFECT_NONE) return;
    e->setDropAction(effect & DROPEFFECT_MOVE ? Qt::MoveAction : Qt::CopyAction);
    e->accept();
  }

 private:
  void Mouse(QMouseEvent* e) {
    if (wnd_) QtWindowBackend::DispatchMouse(*wnd_, *e);
  }
  static bool Decode(const QMimeData* mime, DragData& data) {
    if (!mime || !mime->hasFormat(kDragMimeType)) return false;
    const QByteArray bytes = mime->data(kDragMimeType);
    return DecodeDragData(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), data);
  }
  static DWORD Allowed(Qt::DropActions actions) {
    return (actions & Qt::MoveAction ? DROPEFFECT_MOVE : 0) | (actions & Qt::CopyAction ? DROPEFFECT_COPY : 0);
  }
  void DragOver(QDropEvent* e, bool enter) {
    DragData data;
    if (!wnd_ || !Decode(e->mimeData(), data)) return;
    const QPoint g = mapToGlobal(e->position().toPoint());
    for (CWnd* w = wnd_; w; w = w->GetParent())
      if (DropTarget* t = DropTargetOf(*w)) {
        const POINT at{g.x(), g.y()};
        const DWORD allowed = Allowed(e->possibleActions());
        const DWORD effect = enter ? t->OnDragEnter(*w, data, at, allowed) : t->OnDragOver(*w, data, at, allowed);
        if (effect) {
          e->setDropAction(effect & DROPEFFECT_MOVE ? Qt::MoveAction : Qt::CopyAction);
          e->accept();
        }
        return;
      }
  }
  // A change made by the window manager (or the user through it).
  void Outside() {
    if (!wnd_ || Applying() || wnd_->IsIconic()) return;
    WindowInput::Moved(*wnd_, FromQ(geometry()));
  }

  CWnd* wnd_;
};

Qt::WindowFlags TopLevelFlags(const CWnd& wnd) {
  Qt::WindowFlags f = Qt::Window;
  DWORD style = wnd.GetStyle();
  DWORD ex = wnd.GetExStyle();
  if ((style & WS_CAPTION) != WS_CAPTION) f |= Qt::FramelessWindowHint;
  if (ex & WS_EX_TOOLWINDOW) f = (f & ~Qt::Window) | Qt::Tool;
  if (ex & WS_EX_TOPMOST) f |= Qt::WindowStaysOnTopHint;
  if (ex & WS_EX_NOACTIVATE) f |= Qt::WindowDoesNotAcceptFocus;
  return f;
}

}  // namespace

QtWindowBackend::QtWindowBackend() {
  qApp->installEventFilter(this);
  // A loop run from inside a turn (a modal loop in a posted message) paints what the windows
  // that paint at once were asked for before it waits.
  if (auto* dispatcher = QAbstractEventDispatcher::instance())
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { PaintAtOnce(); });
  WatchScreens();
  // Drags run Qt's drag loop; the format and bytes travel under the program's own type.
  SetDragLoop([](CWnd& source, const DragData& data, DWORD allowed) -> DWORD {
    QWidget* widget = WidgetOf(source);
    if (!widget) return DROPEFFECT_NONE;
    auto* drag = new QDrag(widget);
    auto* mime = new QMimeData;
    const std::string encoded = EncodeDragData(data);
    mime->setData(kDragMimeType, QByteArray(encoded.data(), static_cast<qsizetype>(encoded.size())));
    drag->setMimeData(mime);
    Qt::DropActions actions;
    if (allowed & DROPEFFECT_MOVE) actions |= Qt::MoveAction;
    if (allowed & DROPEFFECT_COPY) actions |= Qt::CopyAction;
    const Qt::DropAction done = drag->exec(actions);
    return done == Qt::MoveAction ? DROPEFFECT_MOVE : done == Qt::CopyAction ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  });
}

QtWindowBackend::~QtWindowBackend() {
  SetDragLoop(nullptr);
  if (qApp) qApp->removeEventFilter(this);
  for (auto& [key, timer] : timers_) delete timer;
}

QWidget* QtWindowBackend::WidgetOf(const CWnd& wnd) {
  auto* p = PeerOf(wnd);
  return p ? p->widget.data() : nullptr;
}

CWnd* QtWindowBackend::WindowOf(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    QVariant v = w->property(kWindowProperty);
    if (v.isValid()) {
      auto h = reinterpret_cast<HWND>(v.value<qulonglong>());
      if (CWnd* wnd = CWnd::FromHandle(h)) return wnd;
    }
    // A Qt window of its own (a menu, a file dialog) is not part of ours: its keys are
    // its own, as inside the menu and dialog loops of Windows.
    if (w->isWindow()) return nullptr;
  }
  return nullptr;
}

void QtWindowBackend::CreatePeer(CWnd& wnd) {
  auto peer = std::make_unique<QtPeer>();
  peer->applying = true;
  QWidget* parentWidget = wnd.IsTopLevel() ? nullptr : (wnd.GetParent() ? WidgetOf(*wnd.GetParent()) : nullptr);
  Qt::WindowFlags flags = wnd.IsTopLevel() ? TopLevelFlags(wnd) : Qt::Widget;
  QWidget* w = nullptr;
  if (auto* provider = dynamic_cast<QtWidgetProvider*>(&wnd)) {
    w = provider->CreatePeerWidget(parentWidget);
    if (w && wnd.IsTopLevel()) w->setWindowFlags(flags);
    peer->own = false;
  }
  if (!w) w = new PeerWidget(wnd, parentWidget, flags);
  w->setProperty(kWindowProperty, QVariant::fromValue<qulonglong>(reinterpret_cast<uintptr_t>(wnd.m_hWnd)));
  if (wnd.GetExStyle() & WS_EX_NOACTIVATE) w->setAttribute(Qt::WA_ShowWithoutActivating, true);
  w->setGeometry(ToQ(wnd.GetPlacementRect()));
  if (wnd.IsTopLevel()) w->setWindowTitle(QString::fromStdString(wnd.GetWindowTextString()));
  w->setEnabled(wnd.IsWindowEnabled());
  if (peer->own) w->setAttribute(Qt::WA_OpaquePaintEvent, wnd.PaintsOpaque());
  peer->widget = w;
  peer->applying = false;
  wnd.SetPeer(std::move(peer));
}

void QtWindowBackend::DestroyPeer(CWnd& wnd) {
  auto* p = PeerOf(wnd);
  if (!p || !p->widget) return;
  const HWND h = wnd.m_hWnd;
  asked_.erase(std::remove_if(asked_.begin(), asked_.end(), [h](const Asked& a) { return a.window == h; }),
               asked_.end());
  if (answer_.window == h) answer_ = {};
  QWidget* w = p->widget;
  if (p->own) static_cast<PeerWidget*>(w)->Detach();
  w->setProperty(kWindowProperty, QVariant());
  w->hide();
  w->deleteLater();
  p->widget = nullptr;
}

void QtWindowBackend::SetPeerGeometry(CWnd& wnd, const RECT& rect) {
  auto* p = PeerOf(wnd);
  if (!p || !p->widget) return;
  p->applying = true;
  p->widget->setGeometry(ToQ(rect));
  p->applying = false;
}

void QtWindowBackend::ShowPeer(CWnd& wnd, bool show) {
  auto* p = PeerOf(wnd);
  if (!p || !p->widget) return;
  p->applying = true;
  // An owned window is shown transient for its owner, so the window system keeps it above.
  CWnd* owner = wnd.IsTopLevel() ? wnd.GetOwner() : nullptr;
  QWidget* ownerWidget = owner ? WidgetOf(*owner->GetTopLevelParent()) : nullptr;
  if (show && ownerWidget && ownerWidget != p->widget) {
    p->widget->winId();
    ownerWidget->winId();
    if (QWindow* self = p->widget->windowHandle()) self->setTransientParent(ownerWidget->windowHandle());
  }
  p->widget->setVisible(show);
  p->applying = false;
  if (show && askWhenShown_ == wnd.m_hWnd) {
    askWhenShown_ = nullptr;
    if (WndLayer::Active() == wnd.m_hWnd) ActivatePeer(wnd);
  }
}

void QtWindowBackend::SetPeerEnabled(CWnd& wnd, bool enabled) {
  if (QWidget* w = WidgetOf(wnd)) w->setEnabled(enabled);
}

void QtWindowBackend::SetPeerText(CWnd& wnd, const std::string& text) {
  QWidget* w = WidgetOf(wnd);
  if (w && w->isWindow()) w->setWindowTitle(QString::fromStdString(text));
}

void QtWindowBackend::SetPeerIcons(CWnd& wnd, HICON big, HICON small) {
  QWidget* w = WidgetOf(wnd);
  if (!w) return;
  QIcon icon;
  for (HICON h : {big, small})
    if (const plat::Icon* i = plat::Icon::FromHandle(h); i && i->HasPicture())
      icon.addPixmap(QPixmap::fromImage(i->Bitmap().Data().image));
  w->setWindowIcon(icon);
}

void QtWindowBackend::SetPeerParent(CWnd& wnd, CWnd* parent) {
  auto* p = PeerOf(wnd);
  if (!p || !p->widget) return;
  p->applying = true;
  bool visible = wnd.GetStyle() & WS_VISIBLE;
  if (parent && !wnd.IsTopLevel()) {
    p->widget->setParent(WidgetOf(*parent), Qt::Widget);
  } else {
    p->widget->setParent(nullptr, TopLevelFlags(wnd));
  }
  p->widget->setGeometry(ToQ(wnd.GetPlacementRect()));
  p->widget->setVisible(visible);
  p->applying = false;
}

void QtWindowBackend::SetPeerMask(CWnd& wnd, const std::vector<RECT>* rects) {
  QWidget* w = WidgetOf(wnd);
  if (!w) return;
  if (!rects) {
    w->clearMask();
    return;
  }
  QRegion region;
  for (const RECT& r : *rects) region += ToQ(r);
  w->setMask(region);
}

void QtWindowBackend::RaisePeer(CWnd& wnd) {
  if (QWidget* w = WidgetOf(wnd)) w->raise();
}

void QtWindowBackend::LowerPeer(CWnd& wnd) {
  if (QWidget* w = WidgetOf(wnd)) w->lower();
}

void QtWindowBackend::InvalidatePeer(CWnd& wnd, const RECT* rect) {
  QWidget* w = WidgetOf(wnd);
  if (!w) return;
  if (turns_ > 0) {
    if (auto* p = PeerOf(wnd); p && p->own && p->atOnce && !p->scrolled) {
      atOnce_.push_back(Kept{wnd.m_hWnd, rect ? ToQ(*rect) : w->rect()});
      return;
    }
  }
  if (auto* p = PeerOf(wnd); p && p->atOnce) p->toolkitOwes = true;
  if (rect) {
    w->update(ToQ(*rect));
  } else {
    w->update();
  }
}

void SetPaintsAtOnce(CWnd& wnd, bool atOnce) {
  if (auto* backend = dynamic_cast<QtWindowBackend*>(CurrentBackend())) backend->SetPaintsAtOnce(wnd, atOnce);
}

void QtWindowBackend::SetPaintsAtOnce(CWnd& wnd, bool atOnce) {
  auto* p = PeerOf(wnd);
  if (!p) return;
  p->atOnce = atOnce;
  const auto at = std::find(atOnceWindows_.begin(), atOnceWindows_.end(), wnd.m_hWnd);
  if (atOnce && at == atOnceWindows_.end()) atOnceWindows_.push_back(wnd.m_hWnd);
  if (!atOnce && at != atOnceWindows_.end()) atOnceWindows_.erase(at);
}

// The toolkit moves a shown opaque widget's pixels in its store (on the server's side): the
// windows painting at once inside it paint all of themselves at their next pass.
void QtWindowBackend::ToolkitMoved(QWidget* moved) {
  atOnceWindows_.erase(std::remove_if(atOnceWindows_.begin(), atOnceWindows_.end(), [&](HWND h) {
                         CWnd* wnd = CWnd::FromHandle(h);
                         auto* p = wnd ? PeerOf(*wnd) : nullptr;
                         if (!p || !p->atOnce || !p->widget) return true;
                         if (p->widget == moved || moved->isAncestorOf(p->widget)) p->toolkitScrolled = true;
                         return false;
                       }),
                       atOnceWindows_.end());
}

void QtWindowBackend::EndTurn() {
  if (turns_ > 0) --turns_;
  PaintAtOnce();
  // One still asked to paint now had its kept parts handed to the toolkit in the turn (a
  // scroll by the toolkit): the toolkit paints them now. The ask ends with the turn.
  std::vector<QPointer<QWidget>> toolkitNow;
  for (HWND h : pendingInTurn_) {
    CWnd* wnd = CWnd::FromHandle(h);
    auto* p = wnd ? PeerOf(*wnd) : nullptr;
    if (!p || !std::exchange(p->pendingNow, false)) continue;
    QWidget* w = WidgetOf(*wnd);
    if (w && w->isVisible() && std::find(toolkitNow.begin(), toolkitNow.end(), w->window()) == toolkitNow.end())
      toolkitNow.push_back(w->window());
  }
  pendingInTurn_.clear();
  for (const QPointer<QWidget>& top : toolkitNow) {
    if (!top) continue;
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(top, &request);
  }
  if (turns_ > 0) return;
  for (HWND h : scrolledInTurn_)
    if (CWnd* wnd = CWnd::FromHandle(h))
      if (auto* p = PeerOf(*wnd)) p->scrolled = false;
  scrolledInTurn_.clear();
}

// The toolkit's scroll copies the pixels its picture holds and moves its own invalid parts
// with them; parts kept for the pass at once would stay behind, and the pixels they stand for
// (not painted yet) would be moved where nothing paints them again.
void QtWindowBackend::ScrollingPeer(CWnd& wnd) {
  auto* p = PeerOf(wnd);
  QWidget* w = WidgetOf(wnd);
  if (!p || !w || !p->atOnce) return;
  p->toolkitScrolled = true;
  const HWND h = wnd.m_hWnd;
  // What it kept, in the order asked (an earlier scroll of the turn included).
  std::vector<Kept> mine;
  atOnce_.erase(std::remove_if(atOnce_.begin(), atOnce_.end(), [&](const Kept& k) {
                  if (k.window != h) return false;
                  mine.push_back(k);
                  return true;
                }),
                atOnce_.end());
  for (const Kept& k : mine) {
    if (k.dy == 0) {
      w->update(k.rect);
    } else {
      w->scroll(0, k.dy, k.rect);
    }
  }
  if (turns_ > 0 && !p->scrolled) {
    p->scrolled = true;
    scrolledInTurn_.push_back(h);
  }
}

// A vertical scroll of a window painting at once, kept for its pass: there the lines move
// within the store's picture and the uncovered part is painted with the rest. Only while the
// picture holds what the window shows: not after a scroll or move by the toolkit (till it
// is painted whole) nor while the toolkit owes it a paint.
bool QtWindowBackend::ScrollPeerAtOnce(CWnd& wnd, int dx, int dy, const RECT& area) {
  auto* p = PeerOf(wnd);
  if (turns_ == 0 || !p || !p->own || !p->atOnce || p->scrolled || p->toolkitScrolled || p->toolkitOwes) return false;
  if (dx != 0 || dy == 0) return false;
  atOnce_.push_back(Kept{wnd.m_hWnd, ToQ(area), dy});
  return true;
}

namespace {

// The store's picture when its pixels go to the server as they are (a plain 32-bit picture
// at one pixel a point): lines can be moved within it.
QImage* PlainPicture(QWidget* top) {
  QBackingStore* store = top->backingStore();
  auto* image = store ? dynamic_cast<QImage*>(store->paintDevice()) : nullptr;
  if (!image || image->devicePixelRatio() != 1.0) return nullptr;
  const bool plain = image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32_Premultiplied;
  return plain ? image : nullptr;
}

// A plain picture of a window without alpha: the store clears a translucent window's picture
// where it is told of a paint, which would clear the lines' pixels before they move.
QImage* MovablePicture(QWidget* top) {
  QImage* image = PlainPicture(top);
  const QWindow* handle = top->windowHandle();
  return image && handle && !handle->format().hasAlpha() ? image : nullptr;
}

// Moves the pixels of `dest` (picture coordinates) from `dy` lines above it; the source lies
// in the picture too. Bottom first when moving down, so nothing is read after it was written.
void MoveLines(QImage& picture, const QRegion& dest, int dy) {
  std::vector<QRect> rects(dest.begin(), dest.end());
  if (dy > 0) std::reverse(rects.begin(), rects.end());
  const qsizetype stride = picture.bytesPerLine();
  uchar* bits = picture.bits();
  for (const QRect& r : rects) {
    const QRect in = r.intersected(picture.rect()).intersected(picture.rect().translated(0, dy));
    if (in.isEmpty()) continue;
    const size_t bytes = static_cast<size_t>(in.width()) * 4;
    for (int i = 0; i < in.height(); ++i) {
      const int y = dy > 0 ? in.bottom() - i : in.top() + i;
      uchar* to = bits + y * stride + static_cast<qsizetype>(in.left()) * 4;
      std::memmove(to, to - dy * stride, bytes);
    }
  }
}

// Whether the widget's part `region` (its own coordinates) can be painted straight into its
// top-level window's backing store: shown, opaque, with no widget of its own over it and
// none of its window's above it, and the backing store the window's size. `region` is cut
// to what its parents show.
bool PaintableAtOnce(QWidget* w, QRegion& region) {
  if (!w->isVisible() || !w->updatesEnabled() || !w->testAttribute(Qt::WA_OpaquePaintEvent)) return false;
  for (QObject* child : w->children())
    if (child->isWidgetType() && static_cast<QWidget*>(child)->isVisible()) return false;
  QWidget* top = w->window();
  QWindow* handle = top->windowHandle();
  QBackingStore* store = top->backingStore();
  if (!handle || !handle->isExposed() || !store || store->size() != top->size()) return false;
  QPoint offset;
  QRegion shown = region;
  for (QWidget* a = w; a != top; a = a->parentWidget()) {
    if (!a || a->testAttribute(Qt::WA_NativeWindow) || a->graphicsEffect()) return false;
    QWidget* parent = a->parentWidget();
    if (!parent) return false;
    const QRect here = a->geometry();
    // Siblings later in the list lie above: any that overlaps leaves the paint to Qt.
    const QObjectList& siblings = parent->children();
    for (qsizetype i = siblings.indexOf(a) + 1; i < siblings.size(); ++i) {
      QObject* o = siblings[i];
      if (!o->isWidgetType()) continue;
      auto* s = static_cast<QWidget*>(o);
      if (!s->isWindow() && s->isVisible() && s->geometry().intersects(here)) return false;
    }
    offset += here.topLeft();
    shown &= QRect(-offset, parent->size());
  }
  region = shown;
  return true;
}

}  // namespace

// Each top-level window's windows painted in one pass: one painter over its backing store,
// each window's paint translated and clipped to its part, then one flush of their parts.
void QtWindowBackend::PaintAtOnce() {
  if (atOnce_.empty()) return;
  std::vector<Kept> asked;
  asked.swap(atOnce_);
  struct Move {
    QRegion dest;  // the window's own coordinates
    int dy;
  };
  struct Part {
    HWND window;
    QRegion region;  // the window's own coordinates
    QPoint offset;   // its place in the top-level window
    std::vector<Move> moves;  // lines moved within the picture before the paint
  };
  struct Top {
    QWidget* top;
    std::vector<Part> parts;
    bool tell = false;  // the store is told the parts whatever the probe says
  };
  std::vector<Top> tops;
  std::vector<QPointer<QWidget>> toolkitNow;
  std::vector<HWND> windows;
  for (const Kept& k : asked)
    if (std::find(windows.begin(), windows.end(), k.window) == windows.end()) windows.push_back(k.window);
  for (const HWND h : windows) {
    CWnd* wnd = CWnd::FromHandle(h);
    QWidget* w = wnd ? WidgetOf(*wnd) : nullptr;
    auto* peer = wnd ? PeerOf(*wnd) : nullptr;
    if (!w || !peer) continue;
    const bool now = std::exchange(peer->pendingNow, false);
    bool scrolls = false;
    for (const Kept& k : asked) scrolls = scrolls || (k.window == h && k.dy != 0);
    QRegion shown(w->rect());
    if (!PaintableAtOnce(w, shown) || (scrolls && !MovablePicture(w->window()))) {
      // The toolkit's way, in the order asked.
      for (const Kept& k : asked) {
        if (k.window != h) continue;
        if (k.dy == 0) {
          w->update(k.rect.intersected(w->rect()));
        } else {
          w->scroll(0, k.dy, k.rect);
        }
      }
      peer->toolkitOwes = true;
      peer->toolkitScrolled = peer->toolkitScrolled || scrolls;
      // One asked to paint now is painted by the toolkit now, as it would have been.
      if (now && std::find(toolkitNow.begin(), toolkitNow.end(), w->window()) == toolkitNow.end())
        toolkitNow.push_back(w->window());
      continue;
    }
    // What is left to paint after each scroll: the parts asked before it, moved with it where
    // their pixels went, and what it uncovered.
    QRegion region;
    std::vector<Move> moves;
    for (const Kept& k : asked) {
      if (k.window != h) continue;
      const QRect rect = k.rect.intersected(w->rect());
      if (k.dy == 0) {
        region += rect;
        continue;
      }
      const QRegion area = QRegion(rect) & shown;
      const QRegion dest = (area - region).translated(0, k.dy) & area;
      if (!dest.isEmpty()) moves.push_back(Move{dest, k.dy});
      region = (region - area) + (area - dest);
    }
    const bool whole = peer->toolkitScrolled;
    if (whole) {
      // The picture may not hold what it shows: all of it painted, nothing moved.
      region = QRegion(w->rect());
      moves.clear();
      peer->toolkitScrolled = false;
    }
    region &= shown;
    if (region.isEmpty() && moves.empty()) continue;
    QWidget* top = w->window();
    auto t = std::find_if(tops.begin(), tops.end(), [&](const Top& e) { return e.top == top; });
    if (t == tops.end()) t = tops.insert(tops.end(), Top{top, {}});
    t->tell = t->tell || whole;
    t->parts.push_back(Part{h, region, w->mapTo(top, QPoint(0, 0)), std::move(moves)});
  }
  for (auto& [top, parts, tell] : tops) {
    QBackingStore* store = top->backingStore();
    QRegion all;
    for (const Part& p : parts) {
      all += p.region.translated(p.offset);
      for (const Move& m : p.moves) all += m.dest.translated(p.offset);
    }
    // Told the parts, the store waits for the server to have read its last put of them; that
    // is known without a wait when the probe sent after the last pass at once was answered
    // and the toolkit painted none of these windows since. The picture's pixels need no
    // reordering for the server then (a plain 32-bit picture).
    const bool read = PutProbeAnswered(top, g_atOnceToolkitPaints) && PlainPicture(top) && !tell;
    store->beginPaint(read ? QRegion() : all);
    QPaintDevice* device = store->paintDevice();
    if (QImage* picture = MovablePicture(top)) {
      for (const Part& p : parts)
        for (const Move& m : p.moves) MoveLines(*picture, m.dest.translated(p.offset), m.dy);
    } else {
      // Not moved after all: what they would have covered is painted.
      for (Part& p : parts)
        for (const Move& m : p.moves) p.region += m.dest;
    }
    if (QPaintEngine* engine = device ? device->paintEngine() : nullptr) engine->setSystemClip(all);
    {
      QPainter painter(device);
      for (const Part& p : parts) {
        // A window an earlier paint of this pass destroyed is left out.
        CWnd* wnd = CWnd::FromHandle(p.window);
        if (!wnd || !WidgetOf(*wnd) || p.region.isEmpty()) continue;
        painter.save();
        painter.translate(p.offset);
        painter.setClipRegion(p.region);
        PaintSurface surface;
        surface.painter = &painter;
        surface.rcPaint = FromQ(p.region.boundingRect());
        WindowInput::Paint(*wnd, surface);
        painter.restore();
      }
    }
    if (QPaintEngine* engine = device ? device->paintEngine() : nullptr) engine->setSystemClip(QRegion());
    store->endPaint();
    store->flush(all, top->windowHandle());
    SendPutProbe(top, g_atOnceToolkitPaints);
  }
  for (const QPointer<QWidget>& top : toolkitNow) {
    if (!top) continue;
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(top, &request);
  }
}

void QtWindowBackend::UpdatePeer(CWnd& wnd) {
  QWidget* w = WidgetOf(wnd);
  if (!w) return;
  // The whole repaint shows what the parts and scrolls kept for the pass at once would: the
  // pass does not paint them again.
  if (auto* p = PeerOf(wnd); p && p->atOnce) {
    const HWND h = wnd.m_hWnd;
    atOnce_.erase(std::remove_if(atOnce_.begin(), atOnce_.end(), [h](const Kept& k) { return k.window == h; }),
                  atOnce_.end());
  }
  w->repaint();
}

// The update request Qt would post for the window, sent now: its dirty widgets are painted
// and flushed, and the posted request finds nothing left to do.
void QtWindowBackend::PaintPendingPeer(CWnd& wnd) {
  QWidget* w = WidgetOf(wnd);
  if (!w || !w->isVisible()) return;
  // What it kept for the turn is painted at the turn's end, sooner than the toolkit's pass
  // would come; what the toolkit holds for it is painted now, as for any window.
  if (auto* p = PeerOf(wnd); turns_ > 0 && p && p->own && p->atOnce && !p->scrolled) {
    const HWND h = wnd.m_hWnd;
    if (std::any_of(atOnce_.begin(), atOnce_.end(), [h](const Kept& k) { return k.window == h; })) {
      if (!p->pendingNow) pendingInTurn_.push_back(h);
      p->pendingNow = true;
      if (!p->toolkitOwes) return;
    }
  }
  QEvent request(QEvent::UpdateRequest);
  QCoreApplication::sendEvent(w->window(), &request);
}

// An opaque widget is painted alone when it alone changed: Qt otherwise paints its parents
// (their whole paint, for the area below it) first.
void QtWindowBackend::SetPeerOpaque(CWnd& wnd, bool opaque) {
  auto* p = PeerOf(wnd);
  if (p && p->widget && p->own) p->widget->setAttribute(Qt::WA_OpaquePaintEvent, opaque);
}

void QtWindowBackend::FocusPeer(CWnd& wnd) {
  if (QWidget* w = WidgetOf(wnd)) w->setFocus(Qt::OtherFocusReason);
}

void QtWindowBackend::ActivatePeer(CWnd& wnd) {
  QWidget* w = WidgetOf(wnd);
  if (!w) return;
  const HWND h = wnd.m_hWnd;
  if (!w->isVisible() || w->isActiveWindow()) {
    IntendActivation(h);
    return;
  }
  // The window system's activation waits for the server's answer: it is asked for once the
  // input at hand (the rest of the click that activated) has been handled, if the window
  // is still the active one then. It counts as asked from now: an answer for another window
  // that comes before it is stale.
  const uint64_t serial = AskActivation(h);
  QMetaObject::invokeMethod(
      w,
      [self = QPointer<QtWindowBackend>(this), p = QPointer<QWidget>(w), h, serial] {
        if (p && WndLayer::Active() == h && p->isVisible() && !p->isActiveWindow()) {
          p->activateWindow();
        } else if (self) {
          self->DropAsked(serial);
        }
      },
      Qt::QueuedConnection);
}

// Mend: the window system answers an activation a round trip after it was asked, and the
// layer may have moved on by then (a click in another of our windows): the late answer made
// the earlier window active again, so a box opened next was owned by it and gave the focus
// back to it, and the keys after it went there. The answer for a window whose request a later
// activation superseded, while the layer has another window active, changes nothing; the
// later request's answer follows.
void QtWindowBackend::IntendActivation(HWND top) {
  for (Asked& a : asked_)
    if (a.window != top) a.superseded = true;
}

namespace {
// A window system that refuses (focus-stealing prevention) never answers: past this a
// request counts as refused.
constexpr auto kAnswerWait = std::chrono::seconds(2);
}  // namespace

void QtWindowBackend::SetActivationClock(std::function<std::chrono::steady_clock::time_point()> clock) {
  activationClock_ = std::move(clock);
}

std::chrono::steady_clock::time_point QtWindowBackend::ActivationNow() const {
  return activationClock_ ? activationClock_() : std::chrono::steady_clock::now();
}

// Mend: a refused request stayed, and a later activation of another window superseded it:
// the trader's own switch to its window through the window system (the taskbar, a click on
// its title) was then judged a late answer and the focus went back. Refused requests go.
void QtWindowBackend::DropRefused() {
  const auto now = ActivationNow();
  asked_.erase(std::remove_if(asked_.begin(), asked_.end(), [now](const Asked& a) { return now - a.at >= kAnswerWait; }),
               asked_.end());
}

uint64_t QtWindowBackend::AskActivation(HWND top) {
  DropRefused();
  IntendActivation(top);
  asked_.push_back(Asked{top, ++askedSerial_, false, ActivationNow()});
  // Bounded: requests the window system never answers (a window manager that refuses) go
  // with the oldest.
  constexpr size_t kMostAsked = 16;
  if (asked_.size() > kMostAsked) asked_.erase(asked_.begin());
  return askedSerial_;
}

void QtWindowBackend::DropAsked(uint64_t serial) {
  asked_.erase(std::remove_if(asked_.begin(), asked_.end(), [serial](const Asked& a) { return a.serial == serial; }),
               asked_.end());
}

bool QtWindowBackend::StaleAnswer(HWND top) {
  if (answer_.window != top) {
    // A new answer. The window system answers in order: the requests before the first for
    // this window are behind it, and every request for this window is answered by it. An
    // answer for a window nobody asked for (the trader's switch) is behind them all.
    DropRefused();
    const auto first = std::find_if(asked_.begin(), asked_.end(), [top](const Asked& a) { return a.window == top; });
    // A dialog running modally is never left for good while its loop runs: its answer brings it
    // back when the program made another window active behind it meanwhile.
    const auto* dialog = dynamic_cast<const CDialog*>(CWnd::FromHandle(top));
    const bool modal = dialog && dialog->IsModalRunning();
    answer_ = Answer{top, first != asked_.end() && first->superseded && !modal};
    if (first != asked_.end()) {
      asked_.erase(asked_.begin(), first);
      asked_.erase(std::remove_if(asked_.begin(), asked_.end(), [top](const Asked& a) { return a.window == top; }),
                   asked_.end());
    } else {
      asked_.clear();
    }
    // A stale answer took the window system away from the layer's active window: that window
    // is asked for again, unless its request is still to be answered.
    CWnd* active = CWnd::FromHandle(WndLayer::Active());
    // Mend: one not shown yet (activated before its showing) was asked for in vain, and its
    // showing asked for nothing, so the window system kept the stale answer's window: it is
    // asked for when it shows.
    if (answer_.superseded && active && active->m_hWnd != top) {
      const HWND h = active->m_hWnd;
      QWidget* w = WidgetOf(*active);
      if (w && !w->isVisible())
        askWhenShown_ = h;
      else if (std::none_of(asked_.begin(), asked_.end(), [h](const Asked& a) { return a.window == h; }))
        ActivatePeer(*active);
    }
  }
  return answer_.superseded && WndLayer::Active() != top;
}

bool QtWindowBackend::ActivationPending(HWND top) const {
  const auto now = ActivationNow();
  return std::any_of(asked_.begin(), asked_.end(),
                     [&](const Asked& a) { return a.window == top && now - a.at < kAnswerWait; });
}

void QtWindowBackend::FocusedFromNative(CWnd& wnd) {
  auto* self = dynamic_cast<QtWindowBackend*>(CurrentBackend());
  CWnd* top = wnd.GetTopLevelParent();
  if (self && top && self->StaleAnswer(top->m_hWnd)) return;
  WindowInput::FocusedFromNative(wnd);
}

void QtWindowBackend::ActivatedFromNative(CWnd& top, bool active) {
  if (auto* self = dynamic_cast<QtWindowBackend*>(CurrentBackend())) {
    if (active && self->StaleAnswer(top.m_hWnd)) return;
    if (!active) self->answer_ = {};  // the next activation is a new answer, whichever window it is
  }
  WindowInput::ActivatedFromNative(top, active);
}

void QtWindowBackend::CapturePeer(CWnd* wnd) {
  if (QWidget* g = QWidget::mouseGrabber()) g->releaseMouse();
  QWidget* w = wnd ? WidgetOf(*wnd) : nullptr;
  if (w && w->isVisible()) w->grabMouse();
}

void QtWindowBackend::MinimizePeer(CWnd& wnd, bool minimized) {
  auto* p = PeerOf(wnd);
  if (!p || !p->widget || !p->widget->isWindow()) return;
  p->applying = true;
  if (minimized) {
    p->widget->showMinimized();
  } else if (wnd.GetStyle() & WS_VISIBLE) {
    p->widget->showNormal();
  }
  p->applying = false;
}

void QtWindowBackend::SetHitCursor(CWnd& wnd, int hit) {
  QWidget* w = WidgetOf(wnd);
  if (!w) return;
  switch (hit) {
    case HTLEFT:
    case HTRIGHT: w->setCursor(Qt::SizeHorCursor); break;
    case HTTOP:
    case HTBOTTOM: w->setCursor(Qt::SizeVerCursor); break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: w->setCursor(Qt::SizeFDiagCursor); break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: w->setCursor(Qt::SizeBDiagCursor); break;
    default: w->unsetCursor(); break;
  }
}

void QtWindowBackend::UpdatePeerKind(CWnd& wnd) {
  auto* p = PeerOf(wnd);
  if (!p || !p->widget || !p->widget->isWindow()) return;
  // New window flags re-create the native window, which hides it.
  p->applying = true;
  bool visible = p->widget->isVisible();
  QRect geometry = p->widget->geometry();
  p->widget->setWindowFlags(TopLevelFlags(wnd));
  p->widget->setAttribute(Qt::WA_ShowWithoutActivating, (wnd.GetExStyle() & WS_EX_NOACTIVATE) != 0);
  p->widget->setGeometry(geometry);
  if (visible) p->widget->show();
  p->applying = false;
}

void QtWindowBackend::StartTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, bool precise) {
  auto key = std::make_pair(hwnd, id);
  QTimer*& t = timers_[key];
  if (!t) {
    t = new QTimer(this);
    connect(t, &QTimer::timeout, this, [hwnd, id] { WindowInput::Timer(hwnd, id); });
  }
  t->setTimerType(precise ? Qt::PreciseTimer : Qt::CoarseTimer);
  t->start(static_cast<int>(elapseMs));
}

void QtWindowBackend::StopTimer(HWND hwnd, UINT_PTR id) {
  auto it = timers_.find(std::make_pair(hwnd, id));
  if (it == timers_.end()) return;
  it->second->stop();
  it->second->deleteLater();
  timers_.erase(it);
}

POINT QtWindowBackend::CursorPos() {
  QPoint p = QCursor::pos();
  return POINT{p.x(), p.y()};
}

CWnd* QtWindowBackend::WindowAtPoint(POINT pt) { return WindowOf(QApplication::widgetAt(pt.x, pt.y)); }

bool QtWindowBackend::PeerShown(const CWnd& wnd) const {
  const QWidget* w = WidgetOf(wnd);
  return w != nullptr && w->isVisible();
}

bool QtWindowBackend::IsKeyDownNow(UINT vk) {
  // The state the last input events left: asking the display server instead costs a round
  // trip per question, and the questions come with every mouse message.
  Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers();
  Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
  switch (vk) {
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT: return mods & Qt::ShiftModifier;
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL: return mods & Qt::ControlModifier;
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU: return mods & Qt::AltModifier;
    case VK_LBUTTON: return buttons & Qt::LeftButton;
    case VK_RBUTTON: return buttons & Qt::RightButton;
    case VK_MBUTTON: return buttons & Qt::MiddleButton;
    default: return liveKeys_.count(vk) != 0;
  }
}

std::vector<MonitorRecord> QtWindowBackend::Monitors() {
  std::vector<MonitorRecord> out;
  QScreen* primary = QGuiApplication::primaryScreen();
  for (QScreen* s : QGuiApplication::screens()) {
    MonitorRecord m;
    m.monitor = FromQ(s->geometry());
    m.work = FromQ(s->availableGeometry());
    m.primary = s == primary;
    m.name = s->name().toStdString();
    m.dpiX = qRound(s->logicalDotsPerInchX());
    m.dpiY = qRound(s->logicalDotsPerInchY());
    out.push_back(m);
  }
  return out;
}

DWORD QtWindowBackend::TickCount() {
  static QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return static_cast<DWORD>(clock.elapsed());
}

void QtWindowBackend::WatchScreens() {
  auto watch = [](QScreen* s) {
    QObject::connect(s, &QScreen::geometryChanged, [] { Screens::Refresh(); });
    QObject::connect(s, &QScreen::availableGeometryChanged, [] { Screens::Refresh(); });
  };
  for (QScreen* s : QGuiApplication::screens()) watch(s);
  connect(qApp, &QGuiApplication::screenAdded, this, [watch](QScreen* s) {
    watch(s);
    Screens::Refresh();
  });
  // A removed screen is still listed while this signal runs; read the list afterwards.
  connect(qApp, &QGuiApplication::screenRemoved, this, [] { Screens::Refresh(); }, Qt::QueuedConnection);
  connect(qApp, &QGuiApplication::primaryScreenChanged, this, [] { Screens::Refresh(); });
}

UINT QtWindowBackend::MouseMessage(const QMouseEvent& e) {
  return e.type() == QEvent::MouseMove ? WM_MOUSEMOVE : MouseKind(e.type(), e.button());
}

bool QtWindowBackend::DispatchMouse(CWnd& wnd, const QMouseEvent& e) {
  const UINT kind = MouseMessage(e);
  if (!kind) return false;
  const QPoint g = e.globalPosition().toPoint();
  WindowInput::Mouse(&wnd, kind, POINT{g.x(), g.y()}, KeyFlags(e.buttons(), e.modifiers()));
  return true;
}

// A disabled window takes no keys, but the window system may still hand it the keyboard (a
// modal dialog that was never given the focus there, the frame it disabled keeping it): the
// key goes to the active window (the dialog) and its focus, and the window system is asked
// to make that window its focus too. With no enabled active window the key is dropped.
void QtWindowBackend::RedirectFromDisabled(CWnd& top, const QKeyEvent& e) {
  CWnd* active = CWnd::FromHandle(WndLayer::Active());
  if (!active || active->GetTopLevelParent() == &top || !active->IsWindowEnabled()) return;
  QWidget* activeWidget = WidgetOf(*active);
  if (!activeWidget) return;
  if (!activeWidget->isActiveWindow()) {
    AskActivation(active->m_hWnd);
    activeWidget->activateWindow();
  }
  if (e.type() == QEvent::ShortcutOverride) return;
  QWidget* to = nullptr;
  CWnd* focus = CWnd::FromHandle(WndLayer::Focus());
  if (focus && (focus == active || active->IsChild(focus))) to = WidgetOf(*focus);
  if (!to) to = activeWidget->focusWidget();
  if (!to) to = activeWidget;
  QKeyEvent copy(e.type(), e.key(), e.modifiers(), e.nativeScanCode(), e.nativeVirtualKey(), e.nativeModifiers(),
                 e.text(), e.isAutoRepeat(), static_cast<quint16>(e.count()));
  QCoreApplication::sendEvent(to, &copy);
}

// Mend: the window system activates a window a round trip after the layer has, so keys typed
// at once after a click that activated another of our windows came to the window it still
// held active, and into that window's focus (a price typed into one window's box went into
// another's). They go to the layer's focus, as with the activation at once. A window that is
// never activated (a drop list beside its edit) keeps what the window system gives it.
bool QtWindowBackend::RedirectToLayerFocus(CWnd& top, QKeyEvent& e) {
  // Only while the window system has still to follow the layer's activation: one that never
  // follows leaves the keys where it sends them. A release goes where its press went.
  const bool release = e.type() == QEvent::KeyRelease;
  const bool pressRedirected = release && redirectedKeys_.erase(e.key()) != 0;
  CWnd* focus = CWnd::FromHandle(WndLayer::Focus());
  CWnd* focusTop = focus ? focus->GetTopLevelParent() : nullptr;
  if (!focusTop || focusTop == &top || WndLayer::Active() != focusTop->m_hWnd || !focusTop->IsWindowEnabled() ||
      !focus->IsWindowVisible() || (top.GetExStyle() & WS_EX_NOACTIVATE))
    return false;
  if (release ? !pressRedirected : !ActivationPending(focusTop->m_hWnd)) return false;
  QWidget* to = WidgetOf(*focus);
  while (to && to->focusProxy()) to = to->focusProxy();
  if (!to) return false;
  if (e.type() == QEvent::ShortcutOverride) {
    e.accept();
    return true;
  }
  QKeyEvent copy(e.type(), e.key(), e.modifiers(), e.nativeScanCode(), e.nativeVirtualKey(), e.nativeModifiers(),
                 e.text(), e.isAutoRepeat(), static_cast<quint16>(e.count()));
  QCoreApplication::sendEvent(to, &copy);
  if (e.type() == QEvent::KeyPress) redirectedKeys_.insert(e.key());
  return true;
}

bool QtWindowBackend::eventFilter(QObject* watched, QEvent* event) {
  QEvent::Type type = event->type();
  if (type == QEvent::Move || type == QEvent::Show) {
    // A move of a top-level window moves nothing within its store.
    if (!atOnceWindows_.empty() && watched->isWidgetType() &&
        (type == QEvent::Show || !static_cast<QWidget*>(watched)->isWindow()))
      ToolkitMoved(static_cast<QWidget*>(watched));
    return false;
  }
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget) return false;
  CWnd* wnd = WindowOf(widget);
  if (!wnd) return false;
  auto* e = static_cast<QKeyEvent*>(event);
  if (CWnd* top = wnd->GetTopLevelParent(); top && !top->IsWindowEnabled()) {
    RedirectFromDisabled(*top, *e);
    return true;
  }
  if (CWnd* top = wnd->GetTopLevelParent(); top && RedirectToLayerFocus(*top, *e)) return true;

  KeyInput key;
  key.down = type != QEvent::KeyRelease;
  key.vk = VirtualKeyFromQtKey(e->key(), e->modifiers() & Qt::KeypadModifier, e->nativeScanCode());
  key.scanCode = ScanCodeFromNative(e->nativeScanCode());
  key.autoRepeat = e->isAutoRepeat();
  key.shift = e->modifiers() & Qt::ShiftModifier;
  key.control = e->modifiers() & Qt::ControlModifier;
  key.alt = e->modifiers() & Qt::AltModifier;
  key.text = e->text().toStdU16String();
  if (key.vk == VK_SHIFT) key.shift = key.down;
  if (key.vk == VK_CONTROL) key.control = key.down;
  if (key.vk == VK_MENU) key.alt = key.down;
  if (!key.vk) return false;
  bool own = PeerOf(*wnd) && PeerOf(*wnd)->own && QtWindowBackend::WidgetOf(*wnd) == widget;

  if (type == QEvent::ShortcutOverride) {
    // Our windows want every key: no Qt shortcut runs before pre-translation, which
    // happens once, on the key press itself.
    e->accept();
    return true;
  }
  if (key.down) {
    liveKeys_.insert(key.vk);
  } else {
    liveKeys_.erase(key.vk);
  }
  if (WindowInput::SizeMoveKey(key)) return true;
  if (WindowInput::PreTranslateKey(wnd, key)) return true;
  if (!own) return false;  // a control's own widget handles its keys
  WindowInput::DispatchKey(wnd, key);
  return true;
}

}  // namespace plat
