#pragma once
// The product logo drawn from its own outlines, sharp at every size and in any colours: the
// word mark (italic capitals), the emblem at its left (a slanted bar and the wedge under it), an
// optional second word and an optional frame line. The two-line design puts the second word
// under the right half of the word mark; the one-line design sets it after the word mark on
// its baseline.
#include <cstdint>
#include <vector>

#include "ui/draw/BitmapBits.h"
#include "ui/draw/GraphicsUnits.h"
#include "ui/draw/StyledPathList.h"

namespace nbui::pictures {

class NimbrelLogoPic : public nbui::draw::BitmapBits {
 public:
  NimbrelLogoPic(bool twoLine, bool withSecondWord, bool framed, nbui::draw::GraphicsUnits::argb_color backgroundColor,
                 nbui::draw::GraphicsUnits::argb_color wordColor, nbui::draw::GraphicsUnits::argb_color emblemColor,
                 nbui::draw::GraphicsUnits::argb_color frameColor)
      : twoLine(twoLine),
        framed(framed),
        withSecondWord(withSecondWord),
        emblemColor(emblemColor),
        backgroundColor(backgroundColor),
        wordColor(wordColor),
        frameColor(frameColor) {}
  // The background in every pixel, then the logo over it.
  void Make(int32_t width, int32_t height) override;

  const bool twoLine, framed, withSecondWord;
  const nbui::draw::GraphicsUnits::argb_color emblemColor, backgroundColor, wordColor, frameColor;
};

// The emblem's two closed figures (the bar, then the wedge) in a design square of 32 units.
std::vector<std::vector<nbui::draw::PointD>> NimbrelEmblem();

// The figures of the logo the flags select, in drawing order (second word, word mark, emblem),
// in design units.
nbui::draw::StyledPathList BuildNimbrelLogo(bool twoLine, bool withSecondWord, nbui::draw::GraphicsUnits::argb_color emblemColor,
                                nbui::draw::GraphicsUnits::argb_color wordColor);

// Where the logo goes in a picture of that size: its left and top and its drawn width. The
// margin is 15 per cent when all three flags are set, else 5; the logo keeps its aspect and is
// centred along the other side.
struct LogoPlacement {
  double x = 0, y = 0, width = 0;
};
LogoPlacement PlaceNimbrelLogo(int32_t width, int32_t height, double aspect, bool allFlags);

// Draws the logo over what the picture holds.
void DrawNimbrelLogo(nbui::draw::BitmapBits& picture, bool twoLine, bool withSecondWord, bool framed,
                     nbui::draw::GraphicsUnits::argb_color emblemColor, nbui::draw::GraphicsUnits::argb_color wordColor,
                     nbui::draw::GraphicsUnits::argb_color frameColor);

}  // namespace nbui::pictures
