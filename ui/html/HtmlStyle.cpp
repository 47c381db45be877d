/*
 * Converts colours and font sizes between the program's values and the texts of a page element's
 * inline style. Writers format a value with HtmlColorText or HtmlFontSizeText and store it as
 * UTF-16; readers fetch the style text and parse it back. Text and numeric colours are both
 * brought to 0xRRGGBB first and have red and blue swapped at the very end, because COLORREF keeps
 * red in the low byte. Elements that are null or have no style are left alone.
 */
#include "ui/html/HtmlStyle.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "runtime/DpiPoints.h"
#include "ui/draw/DEText.h"
#include "ui/html/HtmlText.h"

using plat::RECT;

using nbui::draw::DETextInRect;
namespace nbui::html {

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::ParseDouble;

namespace {

// 0x46584B becomes 0x4B5846; the same swap works in both directions, and the masks drop the top
// byte.
COLORREF SwapRedBlue(uint32_t rrggbb) {
  return ((rrggbb & 0xFF) << 16) | (rrggbb & 0xFF00) | ((rrggbb >> 16) & 0xFF);
}

std::string TrimBlanks(std::string_view s) {
  const char* blanks = " \t\r\n";
  const size_t b = s.find_first_not_of(blanks);
  if (b == std::string_view::npos) return {};
  const size_t e = s.find_last_not_of(blanks);
  return std::string(s.substr(b, e - b + 1));
}

uint32_t ReadColourText(const std::string& text) {
  if (text.size() > 4 && text[0] == '#') return static_cast<uint32_t>(std::strtoul(text.c_str() + 1, nullptr, 16));
  if (text.size() == 4 && text[0] == '#') {
    const uint32_t rgb = static_cast<uint32_t>(std::strtoul(text.c_str() + 1, nullptr, 16));
    return ((rgb & 0xF00) << 12) | ((rgb & 0x0F0) << 8) | ((rgb & 0x00F) << 4);
  }
  // "rgb(70, 88, 75)" splits into "rgb", "70", " 88" and " 75". Splitting stops at four pieces, so
  // the alpha of an "rgba" text is not read.
  if (text.size() >= 6 && text.compare(0, 3, "rgb") == 0) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t i = 0; i <= text.size() && pieces.size() < 4; ++i) {
      if (i == text.size() || text[i] == '(' || text[i] == ')' || text[i] == ',') {
        if (i > start) pieces.push_back(text.substr(start, i - start));  // empty pieces do not count
        start = i + 1;
      }
    }
    if (pieces.size() < 4) return 0;
    // The engine writes "rgb(r, g, b)" with blanks: each piece is read past them.
    const auto channel = [](const std::string& p) { return static_cast<uint32_t>(std::strtol(p.c_str(), nullptr, 10)) & 0xFF; };
    return (channel(pieces[1]) << 16) | (channel(pieces[2]) << 8) | channel(pieces[3]);
  }
  // Plain decimal: "255" is 0x0000FF, blue. Text with no leading digits, such as a colour name,
  // gives 0, which is black.
  return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
}

}  // namespace

std::string HtmlColorText(COLORREF colour) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
  return buf;
}

// Accepts whatever type the variant holds and reads numbers as 0xRRGGBB, like the text forms. A
// null text is read as an empty one, and a type not listed leaves 0.
COLORREF HtmlColorFromVariant(const ComVariant& value) {
  uint32_t rrggbb = 0;
  const auto& v = value.Get();
  if (const auto* s = std::get_if<std::optional<std::u16string>>(&v)) {
    rrggbb = ReadColourText(TrimBlanks(s->has_value() ? HtmlText::WideToUtf8(**s) : std::string()));
  } else if (const auto* u = std::get_if<uint32_t>(&v)) {
    rrggbb = *u;
  } else if (const auto* i = std::get_if<int32_t>(&v)) {
    rrggbb = static_cast<uint32_t>(*i);
  } else if (const auto* d = std::get_if<double>(&v)) {
    // The range test keeps the rounded value within 32 bits; NaN fails it too and gives 0.
    rrggbb = *d >= 0 && *d <= 4294967295.0 ? static_cast<uint32_t>(std::llround(*d)) : 0;
  } else if (const auto* b = std::get_if<bool>(&v)) {
    rrggbb = *b ? 0xFFFFFFFFu : 0;
  }
  return SwapRedBlue(rrggbb);
}

std::string HtmlFontSizeText(double points) { return HtmlText::FixedText(points, 0, 3) + "pt"; }

bool HTMLSetElementBackgroundColor(HtmlElement* element, COLORREF colour) {
  if (!element || !element->HasStyle()) return false;
  element->SetStyle("backgroundColor", HtmlText::Utf8OrAnsiToWide(HtmlColorText(colour)));
  return true;
}

bool HTMLGetElementBackgroundColor(HtmlElement* element, COLORREF& colour) {
  if (!element || !element->HasStyle()) return false;
  colour = HtmlColorFromVariant(ComVariant(ComVariant::Value(std::optional<std::u16string>(element->GetStyle("backgroundColor")))));
  return true;
}

bool HTMLSetElementColorById(const HtmlDoc& doc, std::string_view id, COLORREF colour) {
  auto e = doc.GetElement(id);
  if (!e || !e->HasStyle()) return false;
  e->SetStyle("color", HtmlText::Utf8OrAnsiToWide(HtmlColorText(colour)));
  return true;
}

bool HTMLSetElementBackgroundColorById(const HtmlDoc& doc, std::string_view id, COLORREF colour) {
  auto e = doc.GetElement(id);
  return e && HTMLSetElementBackgroundColor(e.get(), colour);
}

// True is returned for a missing element as well, so the result does not tell whether the font was
// written.
bool HTMLSetElementFont(HtmlElement* element, std::string_view name, double size, std::string_view style,
                        std::string_view weight) {
  if (!element || !element->HasStyle()) return true;
  element->SetStyle("fontSize", HtmlText::Utf8OrAnsiToWide(HtmlFontSizeText(size)));
  element->SetStyle("fontFamily", HtmlText::Utf8OrAnsiToWide(name));
  element->SetStyle("fontStyle", HtmlText::Utf8OrAnsiToWide(style));
  element->SetStyle("fontWeight", HtmlText::Utf8OrAnsiToWide(weight));
  return true;
}

// An output changes only where the element has a value to give, so the caller can fill in defaults
// beforehand. A missing element leaves all four as they were and still gives true.
bool HTMLGetElementFont(HtmlElement* element, std::string& name, double& size, std::string& style, std::string& weight) {
  if (!element || !element->HasStyle()) return true;
  if (auto family = HtmlText::WideToUtf8(element->GetStyle("fontFamily")); !family.empty()) name = family;
  const std::string sizeText = HtmlText::WideToUtf8(element->GetStyle("fontSize"));
  // "8.25pt" loses its unit and parses to 8.25; rounding to thousandths matches the three decimals
  // HtmlFontSizeText writes.
  if (sizeText.size() > 2) size = std::round(ParseDouble(sizeText.substr(0, sizeText.size() - 2)) * 1000.0) / 1000.0;
  if (auto s = HtmlText::WideToUtf8(element->GetStyle("fontStyle")); !s.empty()) style = s;
  if (auto w = HtmlText::WideToUtf8(element->GetStyle("fontWeight")); !w.empty()) weight = w;
  return true;
}

bool HTMLGetElementFontById(const HtmlDoc& doc, std::string_view id, std::string& name, double& size,
                            std::string& style, std::string& weight) {
  auto e = doc.GetElement(id);
  return HTMLGetElementFont(e.get(), name, size, style, weight);
}

std::shared_ptr<DETextInRect> MakeDETextInRect(std::string_view text, const RECT& rect, const nbui::draw::TextFont* font,
                                               COLORREF colour, int32_t flags, std::optional<COLORREF> secondColour) {
  // Each edge is converted by itself, not position and size, so two rectangles given the same edge
  // value get the same pixel for it.
  const RECT pixels{DpiPoints::ToPixels(rect.left), DpiPoints::ToPixels(rect.top), DpiPoints::ToPixels(rect.right),
                    DpiPoints::ToPixels(rect.bottom)};
  return std::make_shared<DETextInRect>(text, pixels, font, colour, flags, secondColour);
}

}  // namespace nbui::html
