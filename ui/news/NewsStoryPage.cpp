#include "ui/news/NewsStoryPage.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "Business/marketdata/Quote.h"
#include "Business/news/NewsCache.h"
#include "ui/draw/ClickText.h"
#include "ui/html/HtmlDom.h"
#include "ui/html/HtmlText.h"

using nbui::draw::InterpolateColor;

using nbui::html::HtmlDocument;
using nbui::html::HtmlElement;
namespace HtmlText = nbui::html::HtmlText;

namespace nbui::news {

using nbmarketdata::IsValidSymbol;

using nbnews::HeadlinesSnapShot;

namespace newsstory {

namespace {

std::string Utf8(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

std::string LowerText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool OneOf(std::string_view name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// What a story may hold: text, its formatting, lists, tables and pictures. The elements of
// the parser's frame (html, head, body) hold the rest.
bool AllowedTag(std::string_view tag) {
  return OneOf(tag, {"html",    "head",   "body",  "a",       "abbr",   "acronym", "address", "article", "aside",
                     "b",       "bdi",    "bdo",   "big",     "blockquote", "br", "caption", "center",  "cite",
                     "code",    "col",    "colgroup", "dd",   "del",    "dfn",     "div",     "dl",      "dt",
                     "em",      "figcaption", "figure", "font", "footer", "h1",    "h2",      "h3",      "h4",
                     "h5",      "h6",     "header", "hr",     "i",      "img",     "ins",     "kbd",     "li",
                     "main",    "mark",   "nav",   "ol",      "p",      "pre",     "q",       "s",       "samp",
                     "section", "small",  "span",  "strike",  "strong", "sub",     "sup",     "table",   "tbody",
                     "td",      "tfoot",  "th",    "thead",   "time",   "tr",      "tt",      "u",       "ul",
                     "var",     "wbr"});
}

// Elements that go with everything in them: code, styles, frames, embedded objects, forms'
// controls, foreign content (svg, math) and the parser's raw-text elements. Any other element
// that is not allowed gives up its tag and keeps its content.
bool DroppedWithContent(std::string_view tag) {
  return OneOf(tag, {"script",   "style",   "template", "svg",    "math",   "iframe", "frame",  "frameset",
                     "object",   "embed",   "applet",   "noscript", "noembed", "noframes", "xmp", "plaintext",
                     "textarea", "select",  "option",   "optgroup", "button", "input",  "title",  "link",
                     "meta",     "base",    "param",    "source", "track",  "audio",  "video",  "canvas",
                     "map",      "area",    "picture",  "portal", "dialog", "slot"});
}

// Attributes that only shape the text; no address, handler, name or id (the page's own
// "storydiv" and the window's hooks must stay the page's).
bool AllowedAttribute(std::string_view tag, std::string_view name) {
  if (OneOf(name, {"class", "title", "dir", "lang", "align", "valign", "width", "height", "colspan", "rowspan",
                   "border", "cellpadding", "cellspacing", "bgcolor", "color", "face", "size", "alt", "nowrap",
                   "start", "type", "summary", "headers", "scope", "datetime", "style"}))
    return true;
  return tag == "img" && name == "src";
}

// An address that reaches outside the page: a scheme or a network path ("//host").
bool Remote(std::string_view value) {
  const size_t start = value.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) return false;
  value.remove_prefix(start);
  if (value.rfind("//", 0) == 0 || value.rfind("\\\\", 0) == 0) return true;
  const size_t colon = value.find(':');
  if (colon == std::string_view::npos) return false;
  const size_t stop = value.find_first_of("/?#");
  return stop == std::string_view::npos || colon < stop;
}

// An inline style keeps plain declarations only: no function (url(), expression()), no
// escape, no at-rule and no markup.
bool PlainStyle(const std::u16string& value) { return value.find_first_of(u"(\\@<>") == std::u16string::npos; }

// The symbol a ticker link (class "ticker" in any case) names by its address; on the second
// pass (`ours`) the one the first pass wrote.
std::optional<std::string> LinkSymbol(const HtmlElement& element, bool ours) {
  if (element.Tag() != "a") return std::nullopt;
  if (ours) {
    const auto kept = element.GetAttribute("data-symbol");
    if (!kept || !IsValidSymbol(Utf8(*kept))) return std::nullopt;
    return Utf8(*kept);
  }
  const auto cls = element.GetAttribute("class");
  const auto href = element.GetAttribute("href");
  std::string c = cls ? Utf8(*cls) : std::string();
  for (char& ch : c) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  if (c != "TICKER" || !href) return std::nullopt;
  return TickerSymbol(Utf8(*href));
}

void KeepAllowedAttributes(HtmlElement& element, bool ours) {
  const std::optional<std::string> symbol = LinkSymbol(element, ours);
  std::vector<std::string> dropped;
  for (const auto& [name, value] : element.Attributes()) {
    const std::string lower = LowerText(name);
    if (!AllowedAttribute(element.Tag(), lower) || (lower == "src" && Remote(Utf8(value))) ||
        (lower == "style" && !PlainStyle(value)))
      dropped.push_back(name);
  }
  for (const std::string& name : dropped) element.RemoveAttribute(name);
  // A ticker link keeps its symbol for the window to hook.
  if (symbol) element.SetAttribute("data-symbol", std::u16string(symbol->begin(), symbol->end()));
}

// The element's children as a story may hold them: allowed elements (filtered in turn),
// text, and the content of elements that only lose their tag.
void KeepAllowed(HtmlElement& element, bool ours) {
  KeepAllowedAttributes(element, ours);
  std::vector<HtmlElement::Ptr> kept;
  std::vector<HtmlElement::Ptr> pending(element.ChildNodes().rbegin(), element.ChildNodes().rend());
  while (!pending.empty()) {
    HtmlElement::Ptr child = std::move(pending.back());
    pending.pop_back();
    if (child->IsText()) {
      kept.push_back(std::move(child));
    } else if (AllowedTag(child->Tag())) {
      KeepAllowed(*child, ours);
      kept.push_back(std::move(child));
    } else if (!DroppedWithContent(child->Tag())) {
      pending.insert(pending.end(), child->ChildNodes().rbegin(), child->ChildNodes().rend());
    }
  }
  element.ReplaceChildren(kept);
}

// One pass: the story parsed, filtered and written again; the second pass (`ours`) reads
// markup the first wrote.
std::string FilteredOnce(std::string_view story, bool ours) {
  const std::shared_ptr<HtmlDocument> doc = HtmlDocument::Parse(story);
  if (!doc || !doc->Root()) return {};
  KeepAllowed(*doc->Root(), ours);
  const HtmlElement::Ptr body = doc->Body();
  std::string out;
  // What the parser put in the head goes before the body's content.
  for (const HtmlElement::Ptr& part : doc->Root()->Children())
    if (part != body) out += part->InnerHtml();
  if (body) out += body->InnerHtml();
  return out;
}

}  // namespace

std::string HexColour(COLORREF c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", static_cast<unsigned>(c & 0xFF), static_cast<unsigned>((c >> 8) & 0xFF),
                static_cast<unsigned>((c >> 16) & 0xFF));
  return buf;
}

namespace {

// A character reference's text at text[i] ('&'), with its length; none when it is not one.
std::optional<std::pair<std::string, size_t>> CharacterReference(std::string_view text, size_t i) {
  const size_t end = text.find(';', i);
  if (end == std::string_view::npos || end - i > 10) return std::nullopt;
  const std::string_view name = text.substr(i + 1, end - i - 1);
  static const std::pair<const char*, const char*> kNamed[] = {
      {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "}};
  for (const auto& [n, t] : kNamed)
    if (name == n) return std::make_pair(std::string(t), end - i + 1);
  if (name.size() < 2 || name[0] != '#') return std::nullopt;
  const bool hex = name[1] == 'x' || name[1] == 'X';
  const std::string_view digits = name.substr(hex ? 2 : 1);
  if (digits.empty()) return std::nullopt;
  uint32_t code = 0;
  for (char c : digits) {
    const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                  : hex && std::isxdigit(static_cast<unsigned char>(c)) ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                                                                       : -1;
    if (d < 0 || code > 0x10FFFF) return std::nullopt;
    code = code * (hex ? 16 : 10) + static_cast<uint32_t>(d);
  }
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
  std::string out;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
  return std::make_pair(out, end - i + 1);
}

}  // namespace

std::string HeadlineText(std::string_view headline) {
  std::string out;
  for (size_t i = 0; i < headline.size();) {
    const char c = headline[i];
    const char next = i + 1 < headline.size() ? headline[i + 1] : '\0';
    if (c == '<' && (std::isalpha(static_cast<unsigned char>(next)) || next == '/' || next == '!' || next == '?')) {
      const bool comment = headline.substr(i, 4) == "<!--";
      const size_t end = comment ? headline.find("-->", i + 4) : headline.find('>', i + 1);
      if (end != std::string_view::npos) {
        i = end + (comment ? 3 : 1);
        continue;
      }
      // A tag cut off at the end of the headline goes too.
      if (!comment && headline.find('<', i + 1) == std::string_view::npos) break;
    }
    if (c == '&')
      if (auto ref = CharacterReference(headline, i)) {
        out += ref->first;
        i += ref->second;
        continue;
      }
    out += c;
    ++i;
  }
  const size_t first = out.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return out.substr(first, out.find_last_not_of(" \t\r\n") - first + 1);
}

std::string Caption(const HeadlinesSnapShot& headline) {
  std::string out;
  for (const std::string& symbol : headline.symbols)
    if (!symbol.empty()) out += symbol + " ";
  if (!out.empty()) out += "- ";
  return out + HeadlineText(headline.headline);
}

std::string InertStory(std::string_view story) {
  if (story.size() > kStoryLimit) {
    size_t cut = kStoryLimit;
    while (cut > 0 && (static_cast<unsigned char>(story[cut]) & 0xC0) == 0x80) --cut;  // whole characters
    story = story.substr(0, cut);
  }
  // Written markup is parsed again by the page: a form that parses into something else the
  // second time (mutated markup) is filtered as what it becomes.
  return FilteredOnce(FilteredOnce(story, false), true);
}

std::string BuildPage(const std::string& headline, std::string_view story, const PageLook& look) {
  const std::string tc = HexColour(look.text);
  std::string page =
      "\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
      "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n<html>\n\t<head>\n"
      "        <meta http-equiv=\"X-UA-Compatible\" content=\"IE=11\" />\n"
      "        <meta name=\"viewport\" content=\"user-scalable=no\" />\n"
      "\t\t<style>\n\t\t\tbody\n\t\t\t{\n\t\t\t\tmargin: 0pt;\n\t\t\t\tfont: ";
  page += std::to_string(static_cast<int>(std::ceil(look.fontPoints))) + "pt " + look.fontName + ";";
  page += "\n\t\t\t\tcolor:" + HexColour(InterpolateColor(0.85, look.text, look.background)) + ";";
  page += "\n\t\t\t\tbackground-color:" + HexColour(InterpolateColor(0.15, look.text, look.background)) + ";";
  page +=
      "\n\t\t\t\tzoom:1;\n\t\t\t}\n\t\t\timg\n\t\t\t{\n\t\t\t\tmax-width: 90vw;\n\t\t\t}\n\t\t\tA\n\t\t\t{\n"
      "\t\t\t\ttext-decoration: none;\n\t\t\t}\n\t\t\tA:hover\n\t\t\t{\n\t\t\t\ttext-decoration: underline;\n"
      "\t\t\t}\n\t\t\tH1\n\t\t\t{\n\t\t\t\tcolor: " + tc + ";";
  for (int h = 2; h <= 6; ++h)
    page += "\n\t\t\t}\n\t\t\tH" + std::to_string(h) + "\n\t\t\t{\n\t\t\t\tcolor: " + tc + ";";
  page +=
      "\n\t\t\t}\n\t\t\t.ticker\n\t\t\t{\n\t\t\t\ttext-decoration: none;\n\t\t\t\tcursor: pointer;\n"
      "\t\t\t\tcolor: " + HexColour(look.ticker) + ";";
  page +=
      "\n\t\t\t}\n\t\t\t.ticker:hover\n\t\t\t{\n\t\t\t\ttext-decoration: underline;\n\t\t\t}\n\t\t</style>\n"
      "\t</head>\n\t<body>\n\t\t<div id=\"storydiv\" style=\"height:100vh; width:100vw; overflow:auto;\">\n"
      "\t\t\t<div style=\"padding:5%;\">\n";
  page += "<h2>" + HtmlText::EscapeMarkup(HeadlineText(headline)) + "</h2>";
  // A story that came without text says so rather than showing a bare headline.
  if (story.find_first_not_of(" \t\r\n") == std::string_view::npos)
    page += std::string("<p>") + kNoStoryText + "</p>";
  else
    page += InertStory(story);
  page += "\n\t\t\t</div>\n\t\t</div>\n\t</body>\n</html>\n";
  return page;
}

std::optional<std::string> TickerSymbol(std::string_view href) {
  static const std::regex kLink("/stock/([^#]*)#");
  std::match_results<std::string_view::const_iterator> m;
  if (!std::regex_search(href.begin(), href.end(), m, kLink)) return std::nullopt;
  std::string symbol = m[1].str();
  if (!IsValidSymbol(symbol)) return std::nullopt;
  return symbol;
}

}  // namespace newsstory

}  // namespace nbui::news
