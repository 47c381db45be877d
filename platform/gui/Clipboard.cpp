/*
 * Implements the Windows clipboard calls on top of QClipboard, with a table of heap blocks
 * standing in for global memory. Data set between open and close gathers in one pending QMimeData,
 * which reaches the system clipboard when CloseClipboard runs. Reads go to the system clipboard
 * directly, so data set in the current session is not seen until it is closed. Handles given out
 * by reads are kept in the shared state and freed at close. The plain text and window-picture
 * calls skip this open and close protocol.
 */
#include "platform/gui/Clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QWidget>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/gui/DC.h"
#include "platform/gui/GdiQt.h"
#include "platform/gui/QtWindowBackend.h"
#include "platform/gui/WindowInput.h"

namespace plat {

namespace {

struct GlobalBlock {
  std::vector<char> bytes;
};

std::map<HGLOBAL, std::unique_ptr<GlobalBlock>>& Blocks() {
  // Allocated once and never deleted, so handles stay usable while other statics are being
  // destroyed.
  static auto* blocks = new std::map<HGLOBAL, std::unique_ptr<GlobalBlock>>();
  return *blocks;
}

// A handle is the address of its block, but it is looked up in the table and never dereferenced,
// so an unknown or freed handle gives null.
GlobalBlock* BlockOf(HGLOBAL h) {
  auto it = Blocks().find(h);
  return it == Blocks().end() ? nullptr : it->second.get();
}

struct ClipboardState {
  bool open = false;
  std::unique_ptr<QMimeData> pending;  // what Set* built since EmptyClipboard
  std::vector<HGLOBAL> answered;       // handles handed out by GetClipboardData
  std::unique_ptr<CBitmap> answeredBitmap;
  std::map<UINT, std::string> registered;
};

ClipboardState& State() {
  static auto* s = new ClipboardState();
  return *s;
}

QClipboard* Board() {
  // There is no clipboard without a QGuiApplication (no application object, or a console one);
  // callers have to cope with null.
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

QString MimeFor(UINT format) {
  auto it = State().registered.find(format);
  // A registered format travels by name because its number depends on the order of registration in
  // this process. Others travel by number, so format 5 gets a type ending in format-5.
  if (it != State().registered.end()) return QStringLiteral("application/x-nimbrel-") + QString::fromStdString(it->second);
  return QStringLiteral("application/x-nimbrel-format-%1").arg(format);
}

HGLOBAL Answer(const void* data, size_t size) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
  std::memcpy(GlobalLock(h), data, size);
  GlobalUnlock(h);
  State().answered.push_back(h);
  return h;
}

void ForgetAnswers() {
  // Frees what Answer handed out, so pointers locked from those handles dangle after this.
  for (HGLOBAL h : State().answered) GlobalFree(h);
  State().answered.clear();
  State().answeredBitmap.reset();
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, size_t bytes) {
  auto block = std::make_unique<GlobalBlock>();
  block->bytes.assign(bytes, 0);  // always zeroed, whatever the flags
  (void)flags;
  HGLOBAL h = reinterpret_cast<HGLOBAL>(block.get());
  Blocks()[h] = std::move(block);
  return h;
}

void* GlobalLock(HGLOBAL mem) {
  GlobalBlock* b = BlockOf(mem);
  return b ? b->bytes.data() : nullptr;
}

BOOL GlobalUnlock(HGLOBAL) { return FALSE; }  // no lock count: unlocked at once

size_t GlobalSize(HGLOBAL mem) {
  GlobalBlock* b = BlockOf(mem);
  return b ? b->bytes.size() : 0;
}

HGLOBAL GlobalFree(HGLOBAL mem) {
  // As in Windows, null means success and an unknown handle comes back unchanged.
  if (!BlockOf(mem)) return mem;
  Blocks().erase(mem);
  return nullptr;
}

BOOL OpenClipboard(HWND) {
  ClipboardState& s = State();
  // Opening does not nest: a second open fails until CloseClipboard.
  if (s.open) return FALSE;
  s.open = true;
  return TRUE;
}

BOOL EmptyClipboard() {
  ClipboardState& s = State();
  if (!s.open) return FALSE;
  // The system clipboard keeps its old content until CloseClipboard puts this empty set, plus
  // whatever was added to it, in its place.
  s.pending = std::make_unique<QMimeData>();
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  ClipboardState& s = State();
  if (!s.open || !data) return nullptr;
  if (!s.pending) s.pending = std::make_unique<QMimeData>();
  if (format == CF_BITMAP) {
    const CBitmap* bmp = CBitmap::FromHandle(reinterpret_cast<HBITMAP>(data));
    if (!bmp->IsCreated()) return nullptr;
    // copy() detaches the pixels, so later drawing into the bitmap does not alter what was put on
    // the clipboard.
    s.pending->setImageData(bmp->Data().image.copy());
    return data;
  }
  HGLOBAL h = reinterpret_cast<HGLOBAL>(data);
  GlobalBlock* b = BlockOf(h);
  if (!b) return nullptr;
  if (format == CF_TEXT) {
    // The text ends at the first zero byte or at the end of the block, so a 10-byte block holding
    // abc and zeros gives 3 characters and an unterminated block is not overrun.
    s.pending->setText(QString::fromUtf8(b->bytes.data(), static_cast<qsizetype>(strnlen(b->bytes.data(), b->bytes.size()))));
  } else if (format == CF_UNICODETEXT) {
    const auto* w = reinterpret_cast<const wchar_t*>(b->bytes.data());
    size_t n = 0;
    while (n < b->bytes.size() / sizeof(wchar_t) && w[n]) ++n;
    s.pending->setText(QString::fromWCharArray(w, static_cast<qsizetype>(n)));
  } else {
    s.pending->setData(MimeFor(format), QByteArray(b->bytes.data(), static_cast<qsizetype>(b->bytes.size())));
  }
  // The bytes were copied above. From here the caller's handle is dead, and the value returned
  // only signals success.
  GlobalFree(h);  // the clipboard owns the data now
  return data;
}

BOOL CloseClipboard() {
  ClipboardState& s = State();
  if (!s.open) return FALSE;
  s.open = false;
  ForgetAnswers();
  if (s.pending) {
    // setMimeData takes ownership, hence release(). Without a clipboard the pending data is
    // dropped by the reset below.
    if (QClipboard* cb = Board()) cb->setMimeData(s.pending.release());
    s.pending.reset();
  }
  return TRUE;
}

HANDLE GetClipboardData(UINT format) {
  ClipboardState& s = State();
  if (!s.open) return nullptr;
  QClipboard* cb = Board();
  const QMimeData* m = cb ? cb->mimeData() : nullptr;
  if (!m) return nullptr;
  if (format == CF_TEXT) {
    if (!m->hasText()) return nullptr;
    const QByteArray u = m->text().toUtf8();
    // One byte more than the text, to take in the terminating zero: abc gives a block of 4 bytes.
    return Answer(u.constData(), static_cast<size_t>(u.size()) + 1);
  }
  if (format == CF_UNICODETEXT) {
    if (!m->hasText()) return nullptr;
    const std::wstring w = m->text().toStdWString();
    return Answer(w.c_str(), (w.size() + 1) * sizeof(wchar_t));
  }
  if (format == CF_BITMAP) {
    if (!m->hasImage()) return nullptr;
    const QImage image = qvariant_cast<QImage>(m->imageData()).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Replaces the bitmap of an earlier CF_BITMAP request, whose handle ends here even though the
    // clipboard is still open.
    s.answeredBitmap = std::make_unique<CBitmap>();
    if (!s.answeredBitmap->CreatePixels(image.width(), image.height())) return nullptr;
    s.answeredBitmap->Data().image = image;
    return static_cast<HBITMAP>(*s.answeredBitmap);
  }
  const QByteArray bytes = m->data(MimeFor(format));
  if (bytes.isEmpty()) return nullptr;
  return Answer(bytes.constData(), static_cast<size_t>(bytes.size()));
}

BOOL IsClipboardFormatAvailable(UINT format) {
  QClipboard* cb = Board();
  const QMimeData* m = cb ? cb->mimeData() : nullptr;
  if (!m) return FALSE;
  if (format == CF_TEXT || format == CF_UNICODETEXT) return m->hasText();
  if (format == CF_BITMAP || format == CF_DIB) return m->hasImage();
  return m->hasFormat(MimeFor(format));
}

UINT RegisterClipboardFormat(const char* name) {
  if (!name || !*name) return 0;
  ClipboardState& s = State();
  // The same name, compared with case, gets its earlier number back.
  for (const auto& [id, n] : s.registered)
    if (n == name) return id;
  // Entries are never removed, so the count gives a fresh number: 0xC000 for the first name,
  // 0xC001 for the second.
  const UINT id = 0xC000 + static_cast<UINT>(s.registered.size());
  s.registered[id] = name;
  return id;
}

bool SetClipboardText(const std::string& utf8) {
  QClipboard* cb = Board();
  if (!cb) return false;
  cb->setText(QString::fromStdString(utf8));
  return true;
}

std::string GetClipboardText() {
  QClipboard* cb = Board();
  return cb ? cb->text().toStdString() : std::string();
}

bool CopyWindowPictureToClipboard(CWnd& wnd) {
  QClipboard* cb = Board();
  if (!cb) return false;
  QImage picture;
  if (QWidget* w = QtWindowBackend::WidgetOf(wnd); w && dynamic_cast<QtWindowBackend*>(CurrentBackend())) {
    picture = w->grab().toImage();
  } else {
    // No widget: let the window paint itself into an image.
    CRect client;
    wnd.GetClientRect(&client);
    if (client.IsRectEmpty()) return false;
    picture = QImage(client.Width(), client.Height(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    // The painter lives in this block so that it has finished with the picture before it is read
    // below.
    QPainter painter(&picture);
    PaintSurface surface;
    surface.painter = &painter;
    surface.rcPaint = client;
    WindowInput::Paint(wnd, surface);
  }
  if (picture.isNull()) return false;
  cb->setImage(picture);
  return true;
}

}  // namespace plat
