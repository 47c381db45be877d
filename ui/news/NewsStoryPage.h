#pragma once
// The story page of a news story window, headless: the caption, the page around the story
// in the news window's font and colours, the story's markup made inert (no scripts, frames,
// embedded objects or event handlers), and the symbol of a ticker link.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/WinTypes.h"

namespace nbnews {
struct HeadlinesSnapShot;
}  // namespace nbnews

namespace nbui::news {

namespace newsstory {

// What the page takes from the news window's grid ("FNN", "FNS", "TC", "BC", "FC").
struct PageLook {
  std::string fontName = "Arial";
  double fontPoints = 9;
  COLORREF text = 0xFFFFFF, background = 0, ticker = 0xFFFFFF;
};

// A headline as a trader reads it: markup tags left out ("<b>", "</i>", comments), the
// character references of markup read ("&amp;", "&lt;", "&#37;"), blanks at either end gone.
// A "<" that starts no tag stays.
std::string HeadlineText(std::string_view headline);
// The headline's symbols, each followed by a blank, then "- " when there were any, then the
// headline text (HeadlineText).
std::string Caption(const nbnews::HeadlinesSnapShot& headline);
// The longest story parsed; the rest is left out.
constexpr size_t kStoryLimit = 1 << 20;
// The story's markup made inert, by allow lists: only elements of text, formatting, lists,
// tables and pictures (scripts, styles, frames, embedded objects, forms' controls, svg and
// math go with their content; other elements give up their tag and keep their content), and
// only attributes that shape the text: no "on..." handler, id, name, link address (a ticker
// link, class "ticker" in any case, keeps its valid symbol as "data-symbol"), address that
// loads from elsewhere or inline style with more than plain declarations. The result parses
// as it was written.
std::string InertStory(std::string_view story);
// What the page says of a story that came without text.
constexpr const char* kNoStoryText = "This story came without text.";
// The whole page: head, the headline's text (HeadlineText) in "<h2>", the inert story (or kNoStoryText for
// a story without text), tail.
std::string BuildPage(const std::string& headline, std::string_view story, const PageLook& look);
// The symbol of a ticker link's address ("/stock/SYMBOL#"), when it is a valid symbol.
std::optional<std::string> TickerSymbol(std::string_view href);
// "#rrggbb" of a COLORREF.
std::string HexColour(COLORREF colour);

}  // namespace newsstory

}  // namespace nbui::news
