#include "platform/gui/ScreenColormapX11.h"

#include <QEvent>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>

namespace plat {

namespace {

// Mend: the toolkit gives each window a colormap of its own even on the default visual.
// Screenshot tools read the windows grouped by colormap, each group through one window
// lower down, so a pop-up or a window lying wholly inside another came back solid black
// in the trader's screenshots although the screen showed it drawn. A window on the default
// visual takes the screen's default colormap (the same colours); a window on a visual of
// its own (the web window's) keeps its own.
class ScreenColormap : public QObject {
 public:
  explicit ScreenColormap(xcb_connection_t* c) : QObject(qApp), c_(c) { qApp->installEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // A window's show comes before its map, once the native window exists.
    if (event->type() == QEvent::Show && watched->isWindowType()) Fit(*static_cast<QWindow*>(watched));
    return false;
  }

 private:
  void Fit(QWindow& window) {
    if (window.handle() == nullptr) return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_get_window_attributes_cookie_t ac = xcb_get_window_attributes(c_, id);
    const xcb_get_geometry_cookie_t gc = xcb_get_geometry(c_, id);
    xcb_generic_error_t* error = nullptr;
    xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(c_, ac, &error);
    std::free(error);
    error = nullptr;
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c_, gc, &error);
    std::free(error);
    if (a && g) {
      for (auto s = xcb_setup_roots_iterator(xcb_get_setup(c_)); s.rem; xcb_screen_next(&s)) {
        if (s.data->root != g->root) continue;
        if (a->visual == s.data->root_visual && a->colormap != s.data->default_colormap) {
          const uint32_t colormap = s.data->default_colormap;
          xcb_change_window_attributes(c_, id, XCB_CW_COLORMAP, &colormap);
          xcb_flush(c_);
        }
        break;
      }
    }
    std::free(a);
    std::free(g);
  }

  xcb_connection_t* c_;
};

}  // namespace

void UseScreenColormapOnX11() {
  static bool done = false;
  if (done || !qApp) return;
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->connection() == nullptr) return;
  done = true;
  new ScreenColormap(x11->connection());  // the application's child
}

}  // namespace plat
