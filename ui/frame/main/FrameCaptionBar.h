#pragma once
// The main frame's caption area: the background picture (a shaded, bevelled band below UI
// style 3, a rounded border from style 3), the logo's text colour, the caption colours, the
// forced-modifier report and the classic caption buttons. User-interface thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/WinTypes.h"
#include "ui/draw/BitmapBits.h"
#include "ui/draw/BitsView.h"
#include "ui/draw/GraphicsUnits.h"

namespace nbui::frame {

namespace FrameCaption {

// The four colours of a window style the caption uses.
struct StyleColours {
  COLORREF frame = 0, background = 0, text = 0, accent = 0;
};

// Caption text, band and highlight colours of a style.
struct CaptionColours {
  COLORREF text = 0, band = 0, highlight = 0;
  bool operator==(const CaptionColours&) const = default;
};
CaptionColours ComputeCaptionColours(const StyleColours& s);

// The logo's text colour: dark when the frame colour's red byte is above 127, else light.
nbui::draw::GraphicsUnits::argb_color LogoTextColour(COLORREF frame);

// The band's row i of h: from about b at the top to 90 % c at the bottom.
COLORREF GradientRow(COLORREF b, COLORREF c, int32_t i, int32_t h);

// Colours the background picture is painted from (resolved by the caller).
struct BackgroundColours {
  COLORREF band = 0;        // theme 0x1000002
  COLORREF blend = 0;       // even mix of scheme 0x100002d and band
  COLORREF bevelLight = 0;  // 0x1000042
  COLORREF bevelDark = 0;   // even mix of frame and accent colours
  COLORREF borderLight = 0, borderDark = 0, borderBody = 0;  // 0x100002e, 0x100002f, 0x1000041
};
// Paints the whole picture (w x h pixels): the band with its bevel below style 3, the
// rounded border stretched as a nine-grid from style 3. unit: one unit in pixels.
void PaintBackground(nbui::draw::BitmapBits& picture, int32_t w, int32_t h, int32_t uiStyle,
                     const BackgroundColours& colours, int32_t unit);

// The forced-modifier report: "SHIFT CTRL lock", "No lock".
std::string ForcedModifierText(uint32_t flags);
// The lit indicator bits: none while a modifier is held, else the forced flags.
inline uint32_t LitModifiers(uint32_t forced, uint32_t held) { return held != 0 ? 0u : forced; }
// Reports a change of the forced flags once: the message posted and the log line.
class ModifierReporter {
 public:
  using Post = std::function<void(const std::string& text)>;
  using Log = std::function<void(const std::string& category, const std::string& text)>;
  // True when the flags differ from the last reported ones (then both are called).
  bool Report(uint32_t forced, const Post& post, const Log& log);
  // Process-wide, as the frame uses it.
  static ModifierReporter& Shared();
  uint32_t Last() const { return last_; }

 private:
  uint32_t last_ = 0;
};

// A classic caption button: bevelled face and its glyph ("X" shifted right, "_" raised).
// unit: one unit in pixels; glyphFontPixels: 8 points in pixels.
void DrawClassicCaptionButton(const nbui::draw::BitsView& view, plat::RECT r, char glyph, int32_t unit,
                              int32_t glyphFontPixels);

}  // namespace FrameCaption

}  // namespace nbui::frame
