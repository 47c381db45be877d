#include "ui/news/NewsStoryPage.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <regex>
#include <vector>

#include "Business/marketdata/Quote.h"
#include "Business/news/NewsCache.h"
#include "ui/draw/ClickText.h"
#include "ui/html/HtmlDom.h"
#include "ui/html/HtmlText.h"

namespace newsstory {

namespace {

bool Unsafe(const std::string& tag) {
  // Besides the active elements: those that load, refresh or re-base from elsewhere.
  static const char* const kTags[] = {"script", "iframe", "frame", "frameset", "object", "embed",
                                      "applet",  "link",   "meta",  "base"};
  std::string lower;
  for (char c : tag) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* t : kTags)
    if (lower == t) return true;
  return false;
}

bool HandlerAttribute(const std::string& name) {
  return name.size() >= 2 && std::tolower(static_cast<unsigned char>(name[0])) == 'o' &&
         std::tolower(static_cast<unsigned char>(name[1])) == 'n';
}

std::string Utf8(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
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

void MakeInert(HtmlElement& element) {
  std::vector<std::string> dropped;
  for (const auto& [name, value] : element.Attributes()) {
    const std::string lower = [&] {
      std::string l;
      for (char c : name) l += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return l;
    }();
    // Handlers; links (the page never navigates); addresses that load from elsewhere.
    if (HandlerAttribute(lower) || lower == "href" || lower == "action" || lower == "formaction" ||
        lower == "srcset" || ((lower == "src" || lower == "background" || lower == "poster") && Remote(Utf8(value))))
      dropped.push_back(name);
  }
  // A ticker link keeps its symbol for the window to hook.
  if (element.Tag() == "a") {
    const auto cls = element.GetAttribute("class");
    const auto href = element.GetAttribute("href");
    std::string c = cls ? Utf8(*cls) : std::string();
    for (char& ch : c) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (c == "TICKER" && href)
      if (const auto symbol = TickerSymbol(Utf8(*href)))
        element.SetAttribute("data-symbol", std::u16string(symbol->begin(), symbol->end()));
  }
  for (const std::string& name : dropped) element.RemoveAttribute(name);
  for (const HtmlElement::Ptr& child : element.Children()) {
    if (Unsafe(child->Tag()))
      element.RemoveChild(child.get());
    else
      MakeInert(*child);
  }
}

}  // namespace

std::string HexColour(COLORREF c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", static_cast<unsigned>(c & 0xFF), static_cast<unsigned>((c >> 8) & 0xFF),
                static_cast<unsigned>((c >> 16) & 0xFF));
  return buf;
}

std::string Caption(const HeadlinesSnapShot& headline) {
  std::string out;
  for (const std::string& symbol : headline.symbols)
    if (!symbol.empty()) out += symbol + " ";
  if (!out.empty()) out += "- ";
  return out + headline.headline;
}

std::string InertStory(std::string_view story) {
  const std::shared_ptr<HtmlDocument> doc = HtmlDocument::Parse(story);
  if (!doc || !doc->Root()) return {};
  MakeInert(*doc->Root());
  const HtmlElement::Ptr body = doc->Body();
  std::string out;
  // What the parser put in the head (a stray style or title) goes before the body's content.
  for (const HtmlElement::Ptr& part : doc->Root()->Children())
    if (part != body) out += part->InnerHtml();
  if (body) out += body->InnerHtml();
  return out;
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
  page += "<h2>" + HtmlText::EscapeMarkup(headline) + "</h2>";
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
