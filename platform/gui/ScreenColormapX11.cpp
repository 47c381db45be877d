#include "platform/gui/ScreenColormapX11.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <unordered_map>

namespace plat {

namespace {

// Mend: the toolkit gives each window a colormap of its own even on the default visual.
// Screenshot tools read the windows grouped by colormap, each group through one window
// lower down, so a pop-up or a window lying wholly inside another came back solid black
// in the trader's screenshots although the screen showed it drawn. A window on the default
// visual takes the screen's default colormap (the same colours).
// Mend: windows on another visual (the web windows', and a dialog's once it shows a page)
// shared one colormap for that visual, so a web window lying wholly inside another read
// black in the same way. Each such window gets a colormap of its own, freed with it.
class ScreenColormap : public QObject {
 public:
  explicit ScreenColormap(xcb_connection_t* c) : QObject(qApp), c_(c) { qApp->installEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!watched->isWindowType()) return false;
    auto& window = *static_cast<QWindow*>(watched);
    // A window's show comes before its map, once the native window exists; a native window
    // made again (for a web view) is fitted as it is made.
    if (event->type() == QEvent::Show) Fit(window);
    if (event->type() == QEvent::PlatformSurface) {
      const auto kind = static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType();
      if (kind == QPlatformSurfaceEvent::SurfaceCreated) Fit(window);
      if (kind == QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed) Release(window);
    }
    return false;
  }

 private:
  struct Own {
    xcb_colormap_t colormap, toolkits;
  };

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
        uint32_t colormap = a->colormap;
        if (a->visual == s.data->root_visual) {
          colormap = s.data->default_colormap;
        } else if (const auto own = own_.find(id); own == own_.end() || own->second.colormap != a->colormap) {
          colormap = xcb_generate_id(c_);
          xcb_create_colormap(c_, XCB_COLORMAP_ALLOC_NONE, colormap, g->root, a->visual);
          if (own != own_.end()) xcb_free_colormap(c_, own->second.colormap);
          own_[id] = {colormap, a->colormap};
        }
        if (colormap != a->colormap) {
          xcb_change_window_attributes(c_, id, XCB_CW_COLORMAP, &colormap);
          xcb_flush(c_);
        }
        break;
      }
    }
    std::free(a);
    std::free(g);
  }

  // The window's own colormap goes before the window: the toolkit's goes back on it first.
  void Release(QWindow& window) {
    if (window.handle() == nullptr) return;
    const auto own = own_.find(static_cast<xcb_window_t>(window.winId()));
    if (own == own_.end()) return;
    xcb_change_window_attributes(c_, own->first, XCB_CW_COLORMAP, &own->second.toolkits);
    xcb_free_colormap(c_, own->second.colormap);
    xcb_flush(c_);
    own_.erase(own);
  }

  xcb_connection_t* c_;
  std::unordered_map<xcb_window_t, Own> own_;  // windows on another visual: their colormaps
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
