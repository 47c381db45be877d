#pragma once
// The quote window's look: the fonts it paints with (the level 1 window's from its Layout's
// faces, the montage's from the font table), its background, separator and active border
// colours, the tick colours with the status marks drawn in them, and the price differential
// lines of the book. The window sets them from its Layout and configuration; its paint code,
// the rest of the program and the tests read them here.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"
#include "ui/draw/TextRenderer.h"

namespace nbui::draw {
class DisplayElement;
}  // namespace nbui::draw

namespace nbui::quote {

namespace QuotePaint {

struct WindowFonts {
  nbui::draw::TextFont smallFont;
  nbui::draw::TextFont windowFont;
  // Montage fonts from the font table; the level 1 window's from its Layout.
  nbui::draw::TextFont l1HeadingFont, l1DataFont, l1SymbolFont, positionFont, l2DataFont, l2DataUnderlinedFont,
      printsFont;
  nbui::draw::TextFont symbolFont, nameFont, textFont, lineFont, lineUnderlinedFont, priceFont,
      priceUnderlinedFont, fractionFont, fractionUnderlinedFont, nameBoldFont, nameBoldUnderlinedFont;
};

// The lines the book draws between prices that differ by at least the differential.
struct PriceDiffLines {
  double differential = 0;
  COLORREF colour = 0;
  bool multi = false;
};

class WindowLook {
 public:
  // The montage's fonts before the font table gives its own.
  WindowLook();
  ~WindowLook();

  const WindowFonts& Fonts() const { return fonts_; }
  // The level 1 labels' face at the level 1 text height.
  void SetWindowFont(int height);
  // The level 1 window's fonts from its Layout's faces (by role; a missing face is "Arial"),
  // sized from its level 1 and list text heights.
  void TakeLayoutFaces(const std::vector<std::string>& faces, int textHeight, int listHeight);
  // The montage's fonts from the font table's entries; underlineData adds the underlined data
  // entry to the table when it has only the plain one.
  void TakeFontTable(std::map<std::string, std::string>& table, bool underlineData);

  COLORREF BackColor() const { return backColor_; }
  void SetBackColor(COLORREF color) { backColor_ = color; }
  COLORREF SeparatorColor() const { return separatorColor_; }
  void SetSeparatorColor(COLORREF color) { separatorColor_ = color; }
  COLORREF ActiveBorderColor() const { return activeBorderColor_; }
  void SetActiveBorderColor(COLORREF color) { activeBorderColor_ = color; }

  COLORREF UpColor() const { return upColor_; }
  COLORREF DownColor() const { return downColor_; }
  COLORREF HaltedColor() const { return haltedColor_; }
  void SetUpColor(COLORREF color) { upColor_ = color; }
  void SetDownColor(COLORREF color) { downColor_ = color; }
  void SetHaltedColor(COLORREF color) { haltedColor_ = color; }
  // The status marks in the tick colours, made again only when a colour changed since.
  void RebuildTickMarks();
  const std::shared_ptr<nbui::draw::DisplayElement>& UpTickMark() const { return upTickMark_; }
  const std::shared_ptr<nbui::draw::DisplayElement>& DownTickMark() const { return downTickMark_; }
  const std::shared_ptr<nbui::draw::DisplayElement>& HaltedMark() const { return haltedMark_; }

  const PriceDiffLines& DiffLines() const { return diffLines_; }
  void SetDiffLines(const PriceDiffLines& lines) { diffLines_ = lines; }

 private:
  WindowFonts fonts_;
  COLORREF backColor_ = 0xC00000;
  COLORREF separatorColor_ = 0;
  COLORREF activeBorderColor_ = 0;
  COLORREF upColor_ = 0, downColor_ = 0, haltedColor_ = 0;
  std::shared_ptr<nbui::draw::DisplayElement> upTickMark_, downTickMark_, haltedMark_;
  COLORREF markColours_[3] = {0, 0, 0};  // the up, down and halted colours the marks were made in
  PriceDiffLines diffLines_;
};

}  // namespace QuotePaint

}  // namespace nbui::quote
