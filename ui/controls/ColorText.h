#pragma once
// The colour picker's text forms of a colour: "r,g,b", "h,s%,l%" and "#RRGGBB", the
// detection of which one a typed text is, and parsing each.
#include <string>

#include "ui/draw/GraphicsUnits.h"

namespace nbui::controls {

enum ColorTextFormat { kColorRgb = 0, kColorHsl = 1, kColorHex = 2 };

std::string FormatRgbColor(nbui::draw::GraphicsUnits::rgb_color colour);
std::string FormatHslColor(nbui::draw::GraphicsUnits::rgb_color colour);
std::string FormatHexColor(nbui::draw::GraphicsUnits::rgb_color colour);
std::string FormatColorText(nbui::draw::GraphicsUnits::rgb_color colour, int format);

// The format of a typed text; a text of no known shape keeps current.
int DetectColorFormat(const std::string& text, int current);
// Unparsable texts give black. Digit runs of any length are read modulo 256 per channel.
nbui::draw::GraphicsUnits::rgb_color ParseHexColor(const std::string& text);
nbui::draw::GraphicsUnits::rgb_color ParseRgbColor(const std::string& text);
nbui::draw::GraphicsUnits::rgb_color ParseHslColor(const std::string& text);
nbui::draw::GraphicsUnits::rgb_color ParseColorText(const std::string& text, int format);

}  // namespace nbui::controls
