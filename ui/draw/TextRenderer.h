#pragma once
// The seam between the pixel engine and whatever shapes glyphs. The engine stays free of
// any GUI toolkit: a renderer measures UTF-16 text and draws it into a 32-bit premultiplied
// ARGB buffer (0xAARRGGBB per word, rows top to bottom, stride = width). The real renderer
// lives in platform/gui; FixedAdvanceTextRenderer needs no fonts and serves the tests.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/WinTypes.h"

namespace nbui::draw {

// A font as the engine asks for it. height is the character height in pixels (the cell
// height minus internal leading, as a negative LOGFONT height gives it).
struct TextFont {
  std::string face;
  int32_t height = 12;
  int32_t weight = 400;  // 400 normal, 700 bold
  bool italic = false;
  bool underline = false;

  bool operator==(const TextFont&) const = default;
};

// The part of TEXTMETRICW that drawing code reads.
struct TextMetrics {
  int32_t tmHeight = 0;
  int32_t tmAscent = 0;
  int32_t tmDescent = 0;
  int32_t tmInternalLeading = 0;
  int32_t tmExternalLeading = 0;
  int32_t tmAveCharWidth = 0;
  int32_t tmMaxCharWidth = 0;
};

// A pixel buffer a renderer draws into.
struct TextSurface {
  uint32_t* pixels = nullptr;
  int32_t width = 0;  // also the stride
  int32_t height = 0;
};

// Text alignment (TextOut) and formatting (DrawText) flags, with their Windows values.
namespace TextFlags {
constexpr uint32_t kAlignLeft = 0;      // TA_LEFT
constexpr uint32_t kAlignTop = 0;       // TA_TOP
constexpr uint32_t kAlignRight = 2;     // TA_RIGHT
constexpr uint32_t kAlignCenter = 6;    // TA_CENTER
constexpr uint32_t kAlignBottom = 8;    // TA_BOTTOM
constexpr uint32_t kAlignBaseline = 24; // TA_BASELINE

constexpr uint32_t kLeft = 0x0;         // DT_LEFT
constexpr uint32_t kCenter = 0x1;       // DT_CENTER
constexpr uint32_t kRight = 0x2;        // DT_RIGHT
constexpr uint32_t kVCenter = 0x4;      // DT_VCENTER
constexpr uint32_t kBottom = 0x8;       // DT_BOTTOM
constexpr uint32_t kWordBreak = 0x10;   // DT_WORDBREAK
constexpr uint32_t kSingleLine = 0x20;  // DT_SINGLELINE
constexpr uint32_t kNoClip = 0x100;     // DT_NOCLIP
constexpr uint32_t kNoPrefix = 0x800;   // DT_NOPREFIX
}  // namespace TextFlags

class TextRenderer {
 public:
  virtual ~TextRenderer() = default;

  virtual TextMetrics GetTextMetrics(const TextFont& font) = 0;
  // Extent of the whole text on one line; (0, 0) when it cannot be measured.
  virtual plat::SIZE GetTextExtent(const std::u16string& text, const TextFont& font) = 0;

  // Draws one line with its reference point at (x, y); align is a TextFlags::kAlign* mix.
  // colour is a COLORREF; drawn pixels are written opaque, others stay untouched.
  virtual void TextOut(const TextSurface& surface, const TextFont& font, COLORREF colour, int32_t x, int32_t y,
                       uint32_t align, const std::u16string& text) = 0;

  // Lays the text out in rect with TextFlags format bits ("&&" is drawn as "&", a single
  // "&" marks a prefix and is not drawn, unless kNoPrefix) and draws it like TextOut.
  virtual void DrawText(const TextSurface& surface, const TextFont& font, COLORREF colour, const plat::RECT& rect,
                        uint32_t format, const std::u16string& text) = 0;

  // True when a text drawn in a box of one size on one colour comes out the same pixels
  // wherever the box stands: a measurer may then reuse them instead of drawing again.
  virtual bool DrawsAlikeAnywhere() const { return false; }

  // The renderer every new TextMeasurer gets. The program installs its platform renderer
  // at start; until then (and in tests) a FixedAdvanceTextRenderer is made.
  using Factory = std::function<std::unique_ptr<TextRenderer>()>;
  static void SetFactory(Factory factory);
  static std::unique_ptr<TextRenderer> Create();
  // Changes with every SetFactory: a measurer that lives on can tell its renderer is stale.
  static uint64_t FactoryGeneration();
};

// The text a prefix-processing layout shows: "&&" becomes "&", a lone "&" is dropped.
std::u16string StripPrefixes(const std::u16string& text);

}  // namespace nbui::draw
