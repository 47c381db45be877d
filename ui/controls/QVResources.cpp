/*
 * Makes the shared GUI objects on first request and keeps them in maps keyed by what was asked
 * for, so equal requests get the same pointer. Get hooks the object's colour and bitmap lookups
 * into the frame and drawing layers and then runs the two layout groups. A font is held both as a
 * platform font and as the drawing engine's description, with a separate table leading from the
 * first to the second. Pointers handed out stay good until Shutdown, which the destructor runs as
 * well.
 */
#include "ui/controls/QVResources.h"

#include <algorithm>
#include <mutex>

#include "platform/gui/GdiObjects.h"
#include "platform/gui/Menu.h"
#include "runtime/Utf8.h"
#include "ui/controls/BuiltInLayouts.h"
#include "ui/controls/Colors.h"
#include "ui/controls/FormStyle.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/ResourceBitmaps.h"
#include "ui/frame/base/CaptionColors.h"
#include "ui/frame/base/QVWnd.h"

namespace ResourceBitmaps = nbui::draw::ResourceBitmaps;

using nbui::frame::CaptionColors;
using nbui::frame::QVWnd;

using plat::BITMAP;
using plat::CBitmap;
using plat::CBrush;
using plat::CFont;
using plat::CMenu;
using plat::RECT;
using plat::SIZE;
using nbui::draw::BitsView;
using nbrt::DecodeUtf8;

namespace nbui::controls {

// Entries sit behind unique_ptr, so both members keep their addresses when fonts_ rehashes.
// DrawFonts stores those addresses, and callers hold the font's.
struct QVResources::FontEntry {
  CFont font;
  nbui::draw::TextFont textFont;
};

namespace {

// Fonts of every resources object by address, for TextFontOf.
// Never destroyed: the process-wide resources object unregisters its fonts from here when it
// is destroyed at exit, after function-local statics made later are gone.
std::unordered_map<const CFont*, const nbui::draw::TextFont*>& DrawFonts() {
  static auto* fonts = new std::unordered_map<const CFont*, const nbui::draw::TextFont*>();
  return *fonts;
}

// Decodes UTF-8 for the wide font call. A byte that does not decode becomes U+FFFD and advances
// the index by one, so the loop ends on malformed input too.
std::wstring WideFace(std::string_view face) {
  std::wstring out;
  for (size_t i = 0; i < face.size();) {
    char32_t cp = 0xFFFD;
    const size_t n = DecodeUtf8(face, i, cp);
    out.push_back(static_cast<wchar_t>(n == 0 ? 0xFFFD : cp));
    i += n == 0 ? 1 : n;
  }
  return out;
}

// Stays null until Get has run, which lets ShutdownShared see whether there is an object without
// creating one.
QVResources*& SharedInstance() {
  static QVResources* instance = nullptr;
  return instance;
}

}  // namespace

QVResources::QVResources() = default;

QVResources::~QVResources() { Shutdown(); }

QVResources& QVResources::Get() {
  static QVResources resources;
  // The flag doubles as the mark of the first call. The hooks go in before the build, so layout
  // groups can already look up colours and bitmaps.
  if (!resources.layoutsBuilt) {
    SharedInstance() = &resources;
    QVWnd::SetClassicColors([](uint32_t id) { return Colors::ClassicColor(id); });
    CaptionColors::SetThemeLookup([](COLORREF id) { return ThemeColor(id); });
    // The drawing engine's bitmap elements take their bitmaps from here too.
    ResourceBitmaps::SetLoader([](int id) { return SharedInstance()->GetBitmapBits(id); });
    resources.BuildBuiltInLayouts();
  }
  return resources;
}

void QVResources::ShutdownShared() {
  if (QVResources* r = SharedInstance()) {
    // The loader goes first, so that the drawing engine cannot refill the bitmap cache through it
    // once Shutdown has emptied it.
    ResourceBitmaps::SetLoader({});
    r->Shutdown();
  }
}

void QVResources::BuildBuiltInLayouts() {
  if (layoutsBuilt) return;
  layoutsBuilt = true;  // before the groups run: a form asking meanwhile gets no second build
  DeclareFirstLayoutGroup(*this);
  DeclareSecondLayoutGroup(*this);
}

// Matches exactly, case included. An unknown face comes back as the caller's own view, so the
// result may live no longer than the argument. "NBSmallFont" gives "Arial" with forcedBold false;
// "TSArial" gives "Arial" and leaves forcedBold empty, so the request decides.
std::string_view QVResources::LegacyFace(std::string_view face, std::optional<bool>& forcedBold) {
  static const struct {
    std::string_view legacy, face;
    int bold;  // -1 as requested
  } kFaces[] = {
      {"NBFont", "Arial", 1},          {"NBSmallFont", "Arial", 0},    {"MS Sans Serif", "Microsoft Sans Serif", -1},
      {"TSArial", "Arial", -1},        {"TSCourierNew", "Courier New", -1}, {"TS 15 Retro", "Courier New", -1},
      {"TS 15 Bold", "Arial", -1},     {"TS 09", "Arial Narrow", -1},
  };
  forcedBold.reset();
  for (const auto& f : kFaces) {
    if (face != f.legacy) continue;
    if (f.bold >= 0) forcedBold = f.bold == 1;
    return f.face;
  }
  return face;
}

// Arial at 12 pixels, bold and TrueType, gives "Arial_12_10001".
std::string QVResources::FontKey(std::string_view face, int pixelHeight, bool bold, bool italic, bool underline,
                                 bool strikeOut, bool trueType) {
  std::string key(face);
  key += '_';
  key += std::to_string(pixelHeight);
  key += '_';
  for (bool b : {bold, italic, underline, strikeOut, trueType}) key += b ? '1' : '0';
  return key;
}

CFont* QVResources::GetFont(std::string_view face, int pixelHeight, bool bold, bool italic, bool underline,
                            bool strikeOut, bool trueType) {
  std::optional<bool> forcedBold;
  const std::string used(LegacyFace(face, forcedBold));
  // Must come before the key is built: "NBFont" requested as not bold then finds the same entry as
  // "Arial" requested bold.
  if (forcedBold) bold = *forcedBold;
  const std::string key = FontKey(used, pixelHeight, bold, italic, underline, strikeOut, trueType);
  auto& slot = fonts_[key];
  if (!slot) {
    slot = std::make_unique<FontEntry>();
    // A failed creation leaves the font without a handle; it is kept and shared anyway.
    slot->font.CreateFont(-pixelHeight, 0, 0, 0, bold ? FW_BOLD : 0, italic, underline, strikeOut, ANSI_CHARSET,
                          trueType ? OUT_TT_ONLY_PRECIS : OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                          trueType ? PROOF_QUALITY : ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                          WideFace(used));
    slot->textFont.face = used;
    // The key keeps the sign while this description drops it. Heights 12 and -12 are therefore two
    // entries: CreateFont gets -12 for the first, meaning character height, and 12 for the second,
    // meaning cell height.
    slot->textFont.height = pixelHeight < 0 ? -pixelHeight : pixelHeight;
    slot->textFont.weight = bold ? 700 : 400;
    slot->textFont.italic = italic;
    slot->textFont.underline = underline;
    DrawFonts()[&slot->font] = &slot->textFont;
  }
  return &slot->font;
}

// Looks up by address only, so a font that no resources object made, or one already released by
// Shutdown, gives null.
const nbui::draw::TextFont* QVResources::TextFontOf(const CFont* font) {
  if (font == nullptr) return nullptr;
  const auto it = DrawFonts().find(font);
  return it == DrawFonts().end() ? nullptr : it->second;
}

CBrush* QVResources::GetBrush(COLORREF colour) {
  auto& slot = brushes_[colour];
  if (!slot) {
    slot = std::make_unique<CBrush>();
    slot->CreateSolidBrush(colour);
  }
  return slot.get();
}

CBitmap* QVResources::GetBitmap(int id) {
  if (id == 0) return nullptr;
  // The cache key is the whole id, but only its low 16 bits choose the resource: 5 and 0x10005
  // load the same picture into two entries. A failed load is tried again on the next request.
  if (const auto it = bitmaps_.find(id); it != bitmaps_.end()) return it->second.get();
  auto bitmap = std::make_unique<CBitmap>();
  if (!bitmap->LoadBitmap(static_cast<UINT>(id) & 0xFFFF)) return nullptr;
  return (bitmaps_[id] = std::move(bitmap)).get();
}

std::shared_ptr<const nbui::draw::BitmapBits> QVResources::GetBitmapBits(int id) {
  CBitmap* bitmap = GetBitmap(id);
  BITMAP bm{};
  // Only a bitmap whose pixels lie in memory at 32 bits each can be copied row by row below; other
  // formats give null.
  if (bitmap == nullptr || bitmap->GetBitmap(&bm) == 0 || bm.bmBits == nullptr || bm.bmBitsPixel != 32) return nullptr;
  auto bits = std::make_shared<nbui::draw::BitmapBits>();
  bits->Make(bm.bmWidth, bm.bmHeight);
  const BitsView view = bits->GetView();
  if (view.pixels == nullptr) return nullptr;
  for (int32_t y = 0; y < bm.bmHeight; ++y) {
    // Rows are found by the bitmap's own byte stride, not by its width, and are copied in stored
    // order without flipping.
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(bm.bmBits) + y * bm.bmWidthBytes);
    std::copy(row, row + bm.bmWidth, view.Row(y));
  }
  return bits;
}

CMenu* QVResources::GetPopupMenu() {
  // Nothing here empties the menu between uses, so the next user gets it with whatever items the
  // last one left.
  if (!popupMenu_) {
    popupMenu_ = std::make_unique<CMenu>();
    popupMenu_->CreatePopupMenu();
  }
  return popupMenu_.get();
}

std::shared_ptr<FormLayout> QVResources::GetFormLayout(const std::string& name) const {
  const auto it = formLayouts_.find(name);
  return it == formLayouts_.end() ? nullptr : it->second;
}

void QVResources::SetFormLayout(const std::string& name, std::shared_ptr<FormLayout> layout) {
  // Replaces a layout of the same name; whoever still holds the earlier one keeps it alive through
  // the shared pointer.
  formLayouts_[name] = std::move(layout);
}

// layoutsBuilt stays set, so a later Get returns the object without registering the layouts again.
void QVResources::Shutdown() {
  // The table must lose these entries while the fonts still exist, since its keys are their
  // addresses and its values point into the same entries.
  for (auto& [key, entry] : fonts_) DrawFonts().erase(&entry->font);
  fonts_.clear();
  brushes_.clear();
  bitmaps_.clear();
  popupMenu_.reset();
  for (size_t i = buttonLooks.size(); i-- > 0;) buttonLooks[i].reset();
  // The layouts' texts point at the fonts just deleted.
  formLayouts_.clear();
}

CFont* GetFont(std::string_view face, int pixelHeight, bool bold, bool italic, bool underline) {
  return QVResources::Get().GetFont(face, pixelHeight, bold, italic, underline, false, true);
}

const nbui::draw::TextFont* GetDrawFont(std::string_view face, int pixelHeight, bool bold, bool italic,
                                             bool underline) {
  return QVResources::TextFontOf(GetFont(face, pixelHeight, bold, italic, underline));
}

nbui::draw::TextMeasurer& GetSharedTextRenderer() {
  // Made again when the program's renderer changes: measured before the platform renderer
  // was installed (or after it was taken down), text would keep the other one's metrics.
  static nbui::draw::TextMeasurer measurer(RECT{0, 0, 1, 1});
  static uint64_t generation = nbui::draw::TextRenderer::FactoryGeneration();
  const uint64_t now = nbui::draw::TextRenderer::FactoryGeneration();
  // The new measurer is assigned into the same static object, so references returned earlier stay
  // valid and see the new metrics.
  if (now != generation) {
    generation = now;
    measurer = nbui::draw::TextMeasurer(RECT{0, 0, 1, 1});
  }
  return measurer;
}

}  // namespace nbui::controls
