#pragma once
// Colours and fonts of page elements through their inline style, and shared labels in a
// rectangle. Colours travel as "#rrggbb"; reading also takes "#rgb", "rgb(r, g, b)" and
// decimal numbers.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/WinTypes.h"
#include "ui/html/HtmlDoc.h"

namespace nbui::draw {
class DETextInRect;
}  // namespace nbui::draw
namespace nbui::draw {
struct TextFont;
}

namespace nbui::html {

// "#46584b" for 0x4B5846.
std::string HtmlColorText(COLORREF colour);
// The reading rules of a style colour value; unreadable gives 0.
COLORREF HtmlColorFromVariant(const ComVariant& value);
// Font sizes: "9pt", "8.25pt"; reading drops the last two characters.
std::string HtmlFontSizeText(double points);

bool HTMLSetElementBackgroundColor(HtmlElement* element, COLORREF colour);
bool HTMLGetElementBackgroundColor(HtmlElement* element, COLORREF& colour);
bool HTMLSetElementColorById(const HtmlDoc& doc, std::string_view id, COLORREF colour);
bool HTMLSetElementBackgroundColorById(const HtmlDoc& doc, std::string_view id, COLORREF colour);
bool HTMLSetElementFont(HtmlElement* element, std::string_view name, double size, std::string_view style,
                        std::string_view weight);
bool HTMLGetElementFont(HtmlElement* element, std::string& name, double& size, std::string& style, std::string& weight);
bool HTMLGetElementFontById(const HtmlDoc& doc, std::string_view id, std::string& name, double& size,
                            std::string& style, std::string& weight);

// A label whose rectangle is in 1/96-inch units.
std::shared_ptr<nbui::draw::DETextInRect> MakeDETextInRect(std::string_view text, const plat::RECT& rect, const nbui::draw::TextFont* font,
                                               COLORREF colour, int32_t flags,
                                               std::optional<COLORREF> secondColour = std::nullopt);

}  // namespace nbui::html
