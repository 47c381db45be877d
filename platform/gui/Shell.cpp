/*
 * Carries the Windows shell, beep and cursor calls over to Qt. Addresses pass a scheme check
 * before they reach the desktop or the replacement opener. Cursor handles are plain numeric ids,
 * mapped to Qt shapes through one table, and the last cursor set is kept in a global that
 * GetCursor reads. The handlers and the current cursor are unguarded globals, so they belong to
 * one thread.
 */
#include "platform/gui/Shell.h"
#include "platform/gui/PixelCursor.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QUrl>
#include <QWidget>

#include "platform/gui/Wnd.h"

namespace plat {

namespace {

bool (*g_opener)(const std::string&) = nullptr;

bool OpenWithDesktop(const std::string& address) {
  return QDesktopServices::openUrl(QUrl(QString::fromStdString(address), QUrl::StrictMode));
}

struct CursorEntry {
  uintptr_t id;
  Qt::CursorShape shape;
};
constexpr CursorEntry kCursors[] = {
    {32512, Qt::ArrowCursor},   {32513, Qt::IBeamCursor},     {32514, Qt::WaitCursor},
    {32515, Qt::CrossCursor},   {32516, Qt::UpArrowCursor},   {32642, Qt::SizeFDiagCursor},
    {32643, Qt::SizeBDiagCursor}, {32644, Qt::SizeHorCursor}, {32645, Qt::SizeVerCursor},
    {32646, Qt::SizeAllCursor}, {32648, Qt::ForbiddenCursor}, {32649, Qt::PointingHandCursor},
    {32650, Qt::BusyCursor},
    // The program's own cursors, by resource id.
    {1006, Qt::SplitHCursor},  // column divider
};

HCURSOR g_current = nullptr;

}  // namespace

bool IsOpenableAddress(const std::string& address) {
  const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
  if (!url.isValid()) return false;
  const QString scheme = url.scheme().toLower();
  // A mailto address has no host, its recipient is the path; web addresses are checked for a host
  // instead.
  if (scheme == QLatin1String("mailto")) return !url.path().isEmpty();
  return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

void SetAddressOpener(bool (*opener)(const std::string& address)) { g_opener = opener; }

int CursorShapeOf(HCURSOR cursor) {
  const uintptr_t id = reinterpret_cast<uintptr_t>(cursor);
  for (const CursorEntry& c : kCursors)
    if (c.id == id) return c.shape;
  // Unknown handles fall back to the arrow, so a caller that must tell them apart has to check
  // first.
  return Qt::ArrowCursor;
}

HINSTANCE ShellExecute(HWND, const char* operation, const char* file, const char*, const char*, int) {
  const std::string op = operation ? operation : "open";
  const std::string address = file ? file : "";
  // A null or empty operation counts as "open"; other verbs are refused. The parameters, directory
  // and show command are ignored.
  if ((op != "open" && !op.empty()) || !plat::IsOpenableAddress(address))
    return reinterpret_cast<HINSTANCE>(SE_ERR_ACCESSDENIED);
  // The replacement opener is called only after the address check, so it sees the same addresses
  // the desktop would.
  const bool ok = g_opener ? g_opener(address) : OpenWithDesktop(address);
  return reinterpret_cast<HINSTANCE>(ok ? 33 : SE_ERR_NOASSOC);
}

namespace {
void (*g_beepHandler)(UINT) = nullptr;
}  // namespace

void SetBeepHandler(void (*handler)(UINT type)) { g_beepHandler = handler; }

BOOL MessageBeep(UINT type) {
  if (g_beepHandler != nullptr) {
    g_beepHandler(type);
    return TRUE;
  }
  // Without a QApplication (none, or a console one) there is no beep, and the call still succeeds.
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
  return TRUE;
}

HCURSOR LoadCursor(HINSTANCE, const char* cursorId) {
  const uintptr_t id = reinterpret_cast<uintptr_t>(cursorId);
  for (const CursorEntry& c : kCursors)
    if (c.id == id) return reinterpret_cast<HCURSOR>(id);
  return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old = g_current;
  // Stored before any Qt call, so GetCursor and the returned previous cursor are right even
  // without a GUI or a widget under the pointer.
  g_current = cursor;
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return old;
  // The widget under the pointer (or holding the capture) shows it.
  QWidget* w = QWidget::mouseGrabber();
  if (!w) w = QApplication::widgetAt(QCursor::pos());
  if (!w) return old;
  // Program-drawn cursors are tried first, since CursorShapeOf would turn their unknown handles
  // into an arrow. A null cursor hides the pointer.
  if (const plat::PixelCursorImage* img = cursor ? plat::PixelCursorOf(cursor) : nullptr) {
    // A cursor drawn by the program: its pixels wrapped, then copied into the cursor.
    QImage image(reinterpret_cast<const uchar*>(img->pixels.data()), img->width, img->height,
                 img->width * 4, QImage::Format_ARGB32_Premultiplied);
    w->setCursor(QCursor(QPixmap::fromImage(image.copy()), img->hotSpot.x, img->hotSpot.y));
  } else if (cursor) {
    w->setCursor(QCursor(static_cast<Qt::CursorShape>(plat::CursorShapeOf(cursor))));
  } else
    w->setCursor(QCursor(Qt::BlankCursor));
  return old;
}

HCURSOR GetCursor() { return g_current; }

}  // namespace plat
