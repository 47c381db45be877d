#include "ui/quote/QuoteWndLook.h"

#include <optional>
#include <string_view>

#include "runtime/DpiPoints.h"
#include "ui/controls/NBFont.h"
#include "ui/controls/QVResources.h"
#include "ui/draw/DEODBitmap.h"
#include "ui/draw/GraphicsUnits.h"
#include "ui/pictures/HaltedSymbolsPic.h"
#include "ui/pictures/TriArrowPic.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using plat::RECT;

using nbui::draw::DEODBitmap;
using nbui::controls::FontSpec;
using nbui::controls::FontSpecTextFont;
using nbui::controls::FontSpecTextFontAtPoints;
using nbui::controls::FormatFontSpec;
using nbui::controls::ParseFontSpec;
using nbui::controls::QVResources;

namespace DpiPoints = nbrt::DpiPoints;

namespace nbui::quote {

namespace QuotePaint {

namespace {

nbui::draw::TextFont FontOf(const std::string& text) { return FontSpecTextFont(ParseFontSpec(text)); }

// Mend: the level 1 grid's caption and value fonts and the prints' font are as high as the
// fonts their texts describe (points of 1/72 inch, below 9 points 10 % larger); taken as
// 1/96 inch a point, the captions were drawn 7 px high in rows laid out with room for their
// font. The prints' rows are measured on their font, so they grow with it. The symbol, the
// position line and the level 2 lines keep their heights: the header and the rows are laid
// out on them.
nbui::draw::TextFont AtPointsOf(const std::string& text) { return FontSpecTextFontAtPoints(ParseFontSpec(text)); }

nbui::draw::TextFont Underlined(nbui::draw::TextFont f) {
  f.underline = true;
  return f;
}

}  // namespace

WindowLook::WindowLook() {
  fonts_.smallFont = nbui::draw::TextFont{"Arial", DpiPoints::ToPixels(7), 400, false, false};
  fonts_.l1HeadingFont = AtPointsOf("Arial,7,N,N,N,0");
  fonts_.l1DataFont = AtPointsOf("Arial,8,B,N,N,0");
  fonts_.l1SymbolFont = FontOf("Arial,18,B,N,N,0");
  fonts_.positionFont = FontOf("Arial,9,B,N,N,0");
  fonts_.l2DataFont = FontOf("Arial,9,N,N,N,0");
  fonts_.l2DataUnderlinedFont = Underlined(fonts_.l2DataFont);
  fonts_.printsFont = AtPointsOf("Arial,8,N,N,N,16777215");
}

WindowLook::~WindowLook() = default;

void WindowLook::SetWindowFont(int height) {
  fonts_.windowFont = nbui::draw::TextFont{"Arial", height, 400, false, false};
}

void WindowLook::TakeLayoutFaces(const std::vector<std::string>& faces, int text, int list) {
  // The five faces by role: 0 the program's bold face for the symbol, half again as high as
  // the text; 1 the program's plain face for the name and its bold variants; 3 for the level 1
  // values; 4, narrow, for the list's names and sizes; 3 in bold for the list's prices; 2,
  // fixed pitch, for the price fractions, so their digits keep their columns.
  const auto face = [&](size_t slot, int height, bool bold) {
    nbui::draw::TextFont f{"Arial", height, bold ? 700 : 400, false, false};
    if (slot >= faces.size() || faces[slot].empty()) return f;
    std::optional<bool> forcedBold;
    const std::string_view named = faces[slot];
    f.face = named == "CourierNew" ? std::string("Courier New") : std::string(QVResources::LegacyFace(named, forcedBold));
    if (forcedBold) f.weight = *forcedBold ? 700 : 400;
    return f;
  };
  fonts_.symbolFont = face(0, text + text / 2, true);
  fonts_.nameFont = face(1, text, false);
  fonts_.nameBoldFont = fonts_.nameFont;
  fonts_.nameBoldFont.weight = 700;
  fonts_.nameBoldUnderlinedFont = Underlined(fonts_.nameBoldFont);
  fonts_.textFont = face(3, text, false);
  fonts_.lineFont = face(4, list, false);
  fonts_.lineUnderlinedFont = Underlined(fonts_.lineFont);
  fonts_.priceFont = face(3, list, true);
  fonts_.priceUnderlinedFont = Underlined(fonts_.priceFont);
  fonts_.fractionFont = face(2, list, false);
  fonts_.fractionUnderlinedFont = Underlined(fonts_.fractionFont);
  fonts_.l1DataFont = fonts_.textFont;
  fonts_.l2DataFont = fonts_.lineFont;
}

void WindowLook::TakeFontTable(std::map<std::string, std::string>& table, bool underlineData) {
  const auto pick = [&](const char* name, nbui::draw::TextFont& into, bool atPoints = false) {
    auto it = table.find(name);
    if (it != table.end()) into = atPoints ? AtPointsOf(it->second) : FontOf(it->second);
  };
  pick("Q2L1HDG", fonts_.l1HeadingFont, true);
  pick("Q2L1DATA", fonts_.l1DataFont, true);
  pick("Q2L1SYMBOL", fonts_.l1SymbolFont);
  pick("Q2L1POS", fonts_.positionFont);
  pick("Q2L2DATA", fonts_.l2DataFont);
  if (underlineData) {
    if (!table.count("Q2L2DATAU") && table.count("Q2L2DATA")) {
      FontSpec underlined = ParseFontSpec(table["Q2L2DATA"]);
      underlined.underline = true;
      table["Q2L2DATAU"] = FormatFontSpec(underlined);
    }
    pick("Q2L2DATAU", fonts_.l2DataUnderlinedFont);
  }
  pick("Q2L2PRINTS", fonts_.printsFont, true);
}

void WindowLook::RebuildTickMarks() {
  // Made again only when a colour changed (this runs with every refresh).
  if (upTickMark_ && downTickMark_ && haltedMark_ && markColours_[0] == upColor_ && markColours_[1] == downColor_ &&
      markColours_[2] == haltedColor_)
    return;
  markColours_[0] = upColor_;
  markColours_[1] = downColor_;
  markColours_[2] = haltedColor_;
  using nbui::pictures::HaltedSymbolsPic;
  using nbui::pictures::SimpleTriPic;
  upTickMark_ = std::make_shared<DEODBitmap>(RECT{}, std::make_shared<SimpleTriPic>(GraphicsUnits::ToArgb(upColor_), 0, 3, 0.8));
  downTickMark_ =
      std::make_shared<DEODBitmap>(RECT{}, std::make_shared<SimpleTriPic>(GraphicsUnits::ToArgb(downColor_), 2, 3, 0.8));
  haltedMark_ = std::make_shared<DEODBitmap>(RECT{}, std::make_shared<HaltedSymbolsPic>(0xE2E2E2, haltedColor_, 1));
}

}  // namespace QuotePaint

}  // namespace nbui::quote
