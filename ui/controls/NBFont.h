#pragma once
// User-chosen fonts kept as one short text, the font spec "face,size,B|N,I|N,U|N,colour",
// with the font made from it. A new choice is held pending (pages preview it) until the
// page commits or drops it.
#include <string>

#include "platform/gui/CommonDialogs.h"
#include "platform/gui/GdiObjects.h"
#include "ui/draw/TextRenderer.h"

namespace nbui::controls {

struct FontSpec {
  std::string face = "Arial";
  int pointSize = 9;
  bool bold = false, italic = false, underline = false;
  COLORREF colour = 0;
};

// Fields up to the first missing or empty one; later fields keep their defaults.
FontSpec ParseFontSpec(const std::string& text);
std::string FormatFontSpec(const FontSpec& spec);
// The font's description: sizes below 9 points drawn 10 % larger (tenths of a point,
// turned into pixels with the screen DPI) unless nominal, where the size maps as it is.
plat::LOGFONTW FontSpecLogFont(const FontSpec& spec, bool nominal, int dpi);
// The character height in pixels of a spec's font at a DPI: its size in points (1/72 inch),
// below 9 points 10 % larger, as the font's description gives it.
int FontSpecPixelHeight(int pointSize, int dpi);
// The drawing engine's font of a spec, its size in points turned into pixels.
nbui::draw::TextFont FontSpecTextFont(const FontSpec& spec);
// The same, as high as the font's description gives it (FontSpecPixelHeight at the screen DPI).
nbui::draw::TextFont FontSpecTextFontAtPoints(const FontSpec& spec);

class NBFontDlg : public plat::CFontDialog {
 public:
  NBFontDlg(bool showColor, std::string title, const plat::LOGFONTW& initial);
  std::string title;
  bool showColor;
};

class NBFont {
 public:
  NBFont(std::string key, std::string defaultSpec);

  std::string GetSpec() const { return spec; }
  // Makes text the pending spec and font.
  bool SetSpec(const std::string& text);
  // Keeps (apply) or drops the pending spec; nothing when none is pending.
  void CommitPending(bool apply);
  // The dialog on the pending spec when there is one, else on the committed one.
  bool Choose(bool showColor, const std::string& title);
  bool ChooseWithDialog(const std::string& specText, bool showColor, const std::string& title);

  plat::CFont& Font() { return font; }
  plat::CFont& PendingFont() { return pendingFont; }

  std::string key;
  std::string faceName;
  int pointSize = 9;
  bool bold = false, italic = false, underline = false;
  bool pending = false;
  COLORREF color = 0;
  COLORREF pendingColor = 0;
  std::string spec;
  std::string pendingSpec;

 private:
  void TakeParsed(const FontSpec& parsed);
  plat::CFont font;
  plat::CFont pendingFont;
};

}  // namespace nbui::controls
