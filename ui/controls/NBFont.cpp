/*
 * Turns font specs into fonts and back, and lets the user choose one. ParseFontSpec yields a
 * FontSpec, from which come a LOGFONTW for platform fonts and a TextFont for the drawing engine.
 * NBFont holds a committed and a pending font side by side: SetSpec fills the pending one, and
 * CommitPending either rebuilds the committed font from it or deletes it. Choose runs the font
 * dialog and feeds the answer back as text through SetSpec, so a choice becomes the committed font
 * with a later CommitPending(true).
 */
#include "ui/controls/NBFont.h"

#include <cctype>

#include "platform/gui/DC.h"
#include "ui/controls/ControlSupport.h"
#include "runtime/DpiPoints.h"
#include "ui/draw/Utf8ToWide.h"

using plat::CDC;
using plat::CF_EFFECTS;
using plat::CF_SCREENFONTS;
using plat::CFontDialog;
using plat::IDOK;
using plat::LOGFONTW;

namespace DpiPoints = nbrt::DpiPoints;

namespace nbui::controls {

namespace {

// Leading blanks, an optional sign, digits up to the first other character.
long ReadNumber(const std::string& field, bool allowSign) {
  size_t i = 0;
  while (i < field.size() && (field[i] == ' ' || field[i] == '\t')) ++i;
  // A sign that is not allowed ends the number before its first digit: "-5" reads as -5 for the
  // size but as 0 for the colour.
  bool negative = false;
  if (allowSign && i < field.size() && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
  long value = 0;
  for (; i < field.size() && std::isdigit(static_cast<unsigned char>(field[i])); ++i) {
    value = value * 10 + (field[i] - '0');
    if (value > 0x7FFFFFFFL) value = 0x7FFFFFFFL;
  }
  return negative ? -value : value;
}

}  // namespace

// "Verdana,12,B" gives 12 points, bold, and default italic, underline and colour. "Verdana,,B"
// stops at the empty size, so it stays at 9 points and not bold.
FontSpec ParseFontSpec(const std::string& text) {
  FontSpec spec;
  size_t at = 0;
  for (int field = 0; field < 6; ++field) {
    if (at > text.size()) break;
    const size_t comma = text.find(',', at);
    const std::string value = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    if (value.empty()) break;
    switch (field) {
      case 0: spec.face = value; break;
      case 1: spec.pointSize = static_cast<int>(ReadNumber(value, true)); break;
      case 2: spec.bold = value.front() == 'B'; break;
      case 3: spec.italic = value.front() == 'I'; break;
      case 4: spec.underline = value.front() == 'U'; break;
      default: spec.colour = static_cast<COLORREF>(ReadNumber(value, false)); break;
    }
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return spec;
}

// Writes the six fields in the order ParseFontSpec reads them; the text reads back the same when
// the face is not empty and holds no comma.
std::string FormatFontSpec(const FontSpec& s) {
  return s.face + "," + std::to_string(s.pointSize) + "," + (s.bold ? "B," : "N,") + (s.italic ? "I," : "N,") +
         (s.underline ? "U," : "N,") + std::to_string(s.colour);
}

// At 96 DPI, 8 points become 88 tenths and 96 * 88 / 720 rounds to 12 pixels, the same as 9
// points; unenlarged they would give 11.
int FontSpecPixelHeight(int pointSize, int dpi) {
  const int tenths = pointSize < 9 ? pointSize * 11 : pointSize * 10;
  return MulDiv(dpi, tenths, 720);
}

LOGFONTW FontSpecLogFont(const FontSpec& spec, bool nominal, int dpi) {
  LOGFONTW lf{};
  // Negative, because GDI takes a negative height as the character height and a positive one as
  // the height of the whole cell.
  lf.lfHeight = nominal ? -MulDiv(spec.pointSize, dpi, 72) : -FontSpecPixelHeight(spec.pointSize, dpi);
  lf.lfWeight = spec.bold ? 700 : 400;
  lf.lfItalic = spec.italic ? 1 : 0;
  lf.lfUnderline = spec.underline ? 1 : 0;
  lf.lfCharSet = 1;
  lf.lfOutPrecision = 4;
  lf.lfQuality = 2;
  // The face, cut to the field (31 characters and the end).
  const std::u16string face = StringUtil::Utf8ToWide(spec.face);
  // The structure starts zeroed, so stopping one short of the field leaves the terminator in
  // place.
  for (size_t i = 0; i < face.size() && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = static_cast<wchar_t>(face[i]);
  return lf;
}

NBFontDlg::NBFontDlg(bool showColor, std::string title, const LOGFONTW& initial)
    : CFontDialog(&initial, CF_SCREENFONTS | (showColor ? CF_EFFECTS : 0)), title(std::move(title)), showColor(showColor) {
  m_caption = "  Font Selection";
  // The parameter was moved from in the initializer list, so the text has to come from the member.
  m_faceLabel = this->title;
}

NBFont::NBFont(std::string key, std::string defaultSpec) : key(std::move(key)), spec(std::move(defaultSpec)) {
  const FontSpec parsed = ParseFontSpec(spec);
  TakeParsed(parsed);
  color = parsed.colour;
  const LOGFONTW lf = FontSpecLogFont(parsed, false, CDC::ScreenLogPixels());
  font.CreateFontIndirect(&lf);
}

void NBFont::TakeParsed(const FontSpec& parsed) {
  faceName = parsed.face;
  pointSize = parsed.pointSize;
  bold = parsed.bold;
  italic = parsed.italic;
  underline = parsed.underline;
}

bool NBFont::SetSpec(const std::string& text) {
  // A second choice replaces one still pending, whose font must go before the object takes a new
  // one. The committed font and spec stay untouched.
  if (pending) pendingFont.DeleteObject();
  pending = true;
  pendingSpec = text;
  const FontSpec parsed = ParseFontSpec(text);
  TakeParsed(parsed);
  pendingColor = parsed.colour;
  const LOGFONTW lf = FontSpecLogFont(parsed, false, CDC::ScreenLogPixels());
  pendingFont.CreateFontIndirect(&lf);
  return true;
}

void NBFont::CommitPending(bool apply) {
  if (!pending) return;
  if (apply) {
    LOGFONTW lf{};
    // The description is read before the pending font is deleted. The committed font is rebuilt
    // inside the same CFont object, so references from Font() stay valid while the handle behind
    // them changes.
    pendingFont.GetLogFont(&lf);
    pendingFont.DeleteObject();
    font.DeleteObject();
    font.CreateFontIndirect(&lf);
    color = pendingColor;
    spec = pendingSpec;
  } else {
    pendingFont.DeleteObject();
  }
  pending = false;
}

bool NBFont::Choose(bool showColor, const std::string& title) {
  return ChooseWithDialog(pending ? pendingSpec : spec, showColor, title);
}

bool NBFont::ChooseWithDialog(const std::string& specText, bool showColor, const std::string& title) {
  FontSpec parsed = ParseFontSpec(specText);
  const int dpi = CDC::ScreenLogPixels();
  // Nominal, so that the size survives the trip: at 96 DPI, 8 points go in as height -11 and come
  // back below as 8, where the enlarged -12 would come back as 9.
  NBFontDlg dialog(showColor, title, FontSpecLogFont(parsed, true, dpi));
  dialog.m_cf.rgbColors = parsed.colour;
  if (dialog.DoModal() != IDOK) return false;
  const std::wstring face = dialog.GetFaceName();
  parsed.face.clear();
  for (wchar_t c : face) ctl::AppendUtf8(parsed.face, static_cast<char32_t>(c));
  parsed.pointSize = -MulDiv(dialog.m_lf.lfHeight, 72, dpi);
  // Semi-bold (600) and heavier count as bold, since a spec knows just bold or normal.
  parsed.bold = dialog.m_lf.lfWeight > 599;
  parsed.italic = dialog.m_lf.lfItalic != 0;
  parsed.underline = dialog.m_lf.lfUnderline != 0;
  parsed.colour = dialog.GetColor();
  return SetSpec(FormatFontSpec(parsed));
}

nbui::draw::TextFont FontSpecTextFont(const FontSpec& spec) {
  nbui::draw::TextFont f;
  f.face = spec.face;
  f.height = DpiPoints::ToPixels(spec.pointSize);
  f.weight = spec.bold ? 700 : 400;
  f.italic = spec.italic;
  f.underline = spec.underline;
  return f;
}

nbui::draw::TextFont FontSpecTextFontAtPoints(const FontSpec& spec) {
  nbui::draw::TextFont f = FontSpecTextFont(spec);
  f.height = FontSpecPixelHeight(spec.pointSize, nbrt::GetScreenDpi());
  return f;
}

}  // namespace nbui::controls
