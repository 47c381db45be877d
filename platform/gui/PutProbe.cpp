/*
 * Asks the X server for a cheap reply after a window's picture was put, and later checks without
 * blocking whether it has come. The server handles a connection's requests in order, so a reply
 * shows that the earlier ones were processed. SendPutProbe records the request's sequence number
 * and stamp per window, and PutProbeAnswered consumes that record.
 */
#include "platform/gui/PutProbe.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QtGlobal>
#include <QPointer>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace plat {

namespace {

struct Probe {
  // Becomes null when the widget is destroyed, which lets SendPutProbe drop the leftover probe.
  QPointer<const QWidget> top;
  unsigned int sequence = 0;
  uint64_t stamp = 0;
};

std::vector<Probe>& Probes() {
  static std::vector<Probe> probes;
  return probes;
}

// Whether the toolkit's pictures reach this server through shared memory: the server local,
// its shared-memory extension there and not turned off. Otherwise the toolkit uploads only
// the parts a paint told it of, and no pass may leave them untold (its paint would be lost).
bool PutsShared(xcb_connection_t* c) {
  if (qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) return false;
  const QByteArray display = qgetenv("DISPLAY");
  if (!display.startsWith(':') && !display.startsWith("unix:")) return false;
  static constexpr char kName[] = "MIT-SHM";
  // This waits for a server round trip, so Connection keeps the result for as long as the
  // connection is the same.
  xcb_query_extension_reply_t* reply =
      xcb_query_extension_reply(c, xcb_query_extension(c, sizeof kName - 1, kName), nullptr);
  const bool present = reply && reply->present;
  std::free(reply);
  return present;
}

xcb_connection_t* Connection() {
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c) return nullptr;
  static xcb_connection_t* asked = nullptr;
  static bool shared = false;
  if (asked != c) {
    asked = c;
    shared = PutsShared(c);
  }
  return shared ? c : nullptr;
}

}  // namespace

void SendPutProbe(const QWidget* top, uint64_t stamp) {
  xcb_connection_t* c = Connection();
  if (!c || !top) return;
  auto& probes = Probes();
  probes.erase(std::remove_if(probes.begin(), probes.end(), [&](const Probe& p) {
                 // Keeps only probes of other living windows, leaving at most one per window.
                 // Replies to dropped probes are discarded, or xcb would hold them in its queue.
                 if (p.top && p.top != top) return false;
                 xcb_discard_reply(c, p.sequence);
                 return true;
               }),
               probes.end());
  const xcb_get_input_focus_cookie_t cookie = xcb_get_input_focus(c);
  // Without the flush the request could sit in xcb's output buffer and no reply would come.
  xcb_flush(c);
  probes.push_back(Probe{top, cookie.sequence, stamp});
}

bool PutProbeAnswered(const QWidget* top, uint64_t stamp) {
  xcb_connection_t* c = Connection();
  if (!c) return false;
  auto& probes = Probes();
  const auto it = std::find_if(probes.begin(), probes.end(), [&](const Probe& p) { return p.top == top; });
  if (it == probes.end()) return false;
  const Probe probe = *it;
  probes.erase(it);
  void* reply = nullptr;
  xcb_generic_error_t* error = nullptr;
  // Zero means no answer yet. An error reply counts as an answer, since the server has then
  // reached the request too.
  if (!xcb_poll_for_reply(c, probe.sequence, &reply, &error)) {
    xcb_discard_reply(c, probe.sequence);
    return false;
  }
  std::free(reply);
  std::free(error);
  // A probe sent at stamp 7 answers false once the caller's count is 8, even though its reply
  // came.
  return probe.stamp == stamp;
}

}  // namespace plat
