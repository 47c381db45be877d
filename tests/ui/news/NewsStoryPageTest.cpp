// The story page made inert: hostile stories lose every script, frame, embedded object and
// event handler; the headline is text; ticker links give their symbol only when it is valid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "Business/news/NewsCache.h"
#include "ui/html/HtmlDom.h"
#include "ui/news/NewsStoryPage.h"

using nbui::html::HtmlDocument;
using nbui::html::HtmlElement;

namespace newsstory = nbui::news::newsstory;

using nbnews::HeadlinesSnapShot;

namespace newsstorypage {
namespace {

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

TEST(NewsStoryPage, HostileStoriesLoseScriptsFramesObjectsAndHandlers) {
  const struct {
    const char* story;
    const char* kept;  // text that must survive
  } cases[] = {
      {"<p>Shares rose.</p><script>alert(1)</script>", "Shares rose."},
      {"<SCRIPT src=\"http://evil.example/x.js\"></SCRIPT><b>Bold</b>", "<b>Bold</b>"},
      {"<img src=x onerror=\"alert(1)\"><p onclick='steal()' ONMOUSEOVER=x>Text</p>", "Text"},
      {"<iframe src=\"http://evil.example\"></iframe><div>Body</div>", "Body"},
      {"<object data=x.swf></object><embed src=y.swf><p>After</p>", "After"},
      {"<frameset><frame src=\"http://evil.example\"></frameset>", ""},
      {"<div><div><span onload=x><script>deep()</script>Nested</span></div></div>", "Nested"},
      {"<a class=\"ticker\" href=\"/stock/IBM#\" onclick=\"go()\">IBM</a>", "IBM"},
      {"<style>p{}</style><p>Styled</p>", "Styled"},
      {"<a class=\"TICKER\" href=\"/stock/MSFT#\">MSFT</a>", "data-symbol=\"msft\""},
      {"<a href=\"http://evil.example/\">elsewhere</a>", "<a>elsewhere</a>"},
      {"<img src=\"http://evil.example/t.png\"><img src=\"//evil.example/u.png\"><p>Pictures</p>", "Pictures"},
      {"<meta http-equiv=\"refresh\" content=\"0;url=http://evil.example\"><link rel=stylesheet "
       "href=\"http://evil.example/s.css\"><base href=\"http://evil.example/\"><p>Still</p>",
       "Still"},
  };
  for (const auto& c : cases) {
    const std::string page = Lower(newsstory::BuildPage("Headline", c.story, {}));
    SCOPED_TRACE(c.story);
    const std::string body = page.substr(page.find("<body>"));
    EXPECT_EQ(body.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("<script"), std::string::npos) << "the page has no script of its own either";
    for (const char* tag : {"<iframe", "<frame", "<object", "<embed"}) EXPECT_EQ(body.find(tag), std::string::npos) << tag;
    for (const char* handler : {"onerror", "onclick", "onmouseover", "onload"})
      EXPECT_EQ(body.find(handler), std::string::npos) << handler;
    EXPECT_NE(body.find(Lower(c.kept)), std::string::npos);
    EXPECT_EQ(page.find("evil.example"), std::string::npos) << "nothing reaches another site";
    EXPECT_EQ(body.find("href"), std::string::npos) << "no link is followed";
  }
}

// The story as the page holds it, between the page's own frame.
std::string StoryPart(const std::string& page) {
  const size_t start = page.find("</h2>") + 5, end = page.rfind("\n\t\t\t</div>");
  return page.substr(start, end - start);
}

// Only elements and attributes a story needs get through, whatever form the markup takes:
// forms that come back live when the written markup is parsed again, styles that load, svg
// animations that set addresses, ids that take the page's own.
TEST(NewsStoryPage, OnlyAllowedElementsAndAttributesSurvive) {
  const struct {
    const char* story;
    const char* kept;
  } cases[] = {
      {"<noscript><p title=\"</noscript><img src=x onerror=alert(1)>\">text</p></noscript><p>after</p>", "after"},
      {"<math><mtext><table><mglyph><style><img src=x onerror=alert(1)></style></mglyph></table></mtext></math>"
       "<p>m</p>",
       "<p>m</p>"},
      {"<svg><a><rect width=9 height=9></rect><set attributeName=href to=javascript:alert(1) /></a></svg><p>s</p>",
       "<p>s</p>"},
      {"<p style=\"background:url(http://evil.example/x.png)\">css</p>", "<p>css</p>"},
      {"<p style=\"color:red; font-weight:bold\">red</p>", "<p style=\"color:red; font-weight:bold\">red</p>"},
      {"<p style=\"background:u\\72l(x)\">esc</p><p style=\"x:expression(alert(1))\">ex</p>", "<p>esc</p><p>ex</p>"},
      {"<style>body{background:url(//evil.example/a)}</style><p>styled</p>", "<p>styled</p>"},
      {"<div id=storydiv name=storydiv>own</div>", "<div>own</div>"},
      {"<template><img src=x onerror=alert(1)></template><custom-tag class=c>inside</custom-tag>", "inside"},
      {"<form action=x><input name=q value=1><button>b</button><select><option>o</select>field</form>", "field"},
      {"<table border=1><tr><td colspan=2 onclick=x>cell</td></tr></table>", "<td colspan=\"2\">cell</td>"},
      {"<a data-symbol=\"IBM\" href=\"/elsewhere\">own symbol</a>", "<a>own symbol</a>"},
      {"<a class=ticker href=\"/stock/AAPL#\">AAPL</a>", "<a class=\"ticker\" data-symbol=\"AAPL\">AAPL</a>"},
      {"<img src=\"pic.png\" alt=\"a\" width=10 data-x=1 srcset=\"http://evil.example/p.png 2x\">",
       "<img src=\"pic.png\" alt=\"a\" width=\"10\">"},
      {"<iframe srcdoc=\"<script>x()</script>\"></iframe><object data=x></object><p>o</p>", "<p>o</p>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.story);
    const std::string story = StoryPart(newsstory::BuildPage("Headline", c.story, {}));
    EXPECT_NE(story.find(c.kept), std::string::npos) << story;
    const std::string lower = Lower(story);
    // As the page parses it: no handler on any element, no picture from the hostile forms.
    const auto doc = HtmlDocument::Parse(story);
    for (const HtmlElement::Ptr& e : doc->All()) {
      for (const auto& [name, value] : e->Attributes()) EXPECT_NE(Lower(name).rfind("on", 0), 0u) << name;
      if (e->Tag() == "img") {
        EXPECT_EQ(e->GetAttribute("src").value_or(u""), u"pic.png");
      }
    }
    for (const char* gone : {"<svg", "<set", "<math", "<style", "<noscript", "<template",
                             "<form", "<input", "<button", "<select", "<iframe", "<object", "javascript:", "url(",
                             "expression", "\\72", "storydiv", "srcset", "data-x", "<custom", "evil.example"})
      EXPECT_EQ(lower.find(gone), std::string::npos) << gone << " in " << story;
    // What the page holds parses as it was written: filtering it again changes nothing (but
    // the ticker symbol, which only a ticker link's address gives).
    if (story.find("data-symbol") == std::string::npos) {
      EXPECT_EQ(newsstory::InertStory(story), story);
    }
  }
}

// A story without text (empty, or blanks and line ends only) says so; one with text does not.
TEST(NewsStoryPage, AStoryWithoutTextSaysSo) {
  for (const char* empty : {"", " \r\n\t "})
    EXPECT_NE(StoryPart(newsstory::BuildPage("Headline", empty, {})).find(newsstory::kNoStoryText), std::string::npos)
        << "[" << empty << "]";
  EXPECT_EQ(StoryPart(newsstory::BuildPage("Headline", "Text", {})).find(newsstory::kNoStoryText), std::string::npos);
}

// A story nested 30,000 deep (150 KB) once overflowed the stack; one larger than the limit is
// cut. Both come back with their text, the page's frame whole around them.
TEST(NewsStoryPage, DeepAndLongStoriesAreBounded) {
  std::string deep;
  for (int i = 0; i < 30000; ++i) deep += "<div>";
  deep += "bottom";
  for (int i = 0; i < 30000; ++i) deep += "</div>";
  deep += "<p>after</p>";
  const std::string page = newsstory::BuildPage("Headline", deep, {});
  EXPECT_NE(page.find("bottom"), std::string::npos);
  EXPECT_NE(page.find("<p>after</p>"), std::string::npos);
  EXPECT_TRUE(page.ends_with("\n\t\t\t</div>\n\t\t</div>\n\t</body>\n</html>\n"));

  std::string line = "<p>line \xC3\xA9</p>";
  std::string longStory;
  while (longStory.size() <= 2 * newsstory::kStoryLimit) longStory += line;
  const std::string inert = newsstory::InertStory(longStory);
  EXPECT_GT(inert.size(), newsstory::kStoryLimit / 2);
  EXPECT_LE(inert.size(), newsstory::kStoryLimit + line.size());
  EXPECT_EQ(inert.find("\xEF\xBF\xBD"), std::string::npos) << "no character cut in two";
}

TEST(NewsStoryPage, TheHeadlineIsTextAndThePageTakesTheGridsLook) {
  newsstory::PageLook look;
  look.fontName = "Verdana";
  look.fontPoints = 9.2;
  look.text = 0xFFFFFF;      // white
  look.background = 0x000000;
  look.ticker = 0x0000FF;    // red as a COLORREF
  const std::string page = newsstory::BuildPage("<b>Up</b> & away <script>x()</script> &lt;i&gt;", "<p>s</p>", look);
  // The headline's text, markup as a trader reads it, written as text (nothing of it parses).
  EXPECT_NE(page.find("<h2>Up &amp; away x() &lt;i&gt;</h2>"), std::string::npos) << page;
  EXPECT_NE(page.find("font: 10pt Verdana;"), std::string::npos);
  EXPECT_NE(page.find("color:#d9d9d9;"), std::string::npos) << "85 % text, 15 % background";
  EXPECT_NE(page.find("background-color:#262626;"), std::string::npos);
  EXPECT_NE(page.find("color: #ff0000;"), std::string::npos) << "the ticker colour";
  EXPECT_NE(page.find("<div id=\"storydiv\""), std::string::npos);
  EXPECT_TRUE(page.ends_with("<p>s</p>\n\t\t\t</div>\n\t\t</div>\n\t</body>\n</html>\n")) << page;
}

// Headlines as the news server sends them, some with markup: the grid's row, the story
// window's caption and its page show their text.
TEST(NewsStoryPage, HeadlinesShowTheirTextWithoutMarkup) {
  const struct {
    const char* headline;
    const char* text;
  } cases[] = {
      {"Story 1 on IBM | 5% up @ open \\ <b>", "Story 1 on IBM | 5% up @ open \\"},
      {"<b>Up</b> <I>big</I><br/>today", "Up bigtoday"},
      {"AT&amp;T &lt;b&gt; &quot;up&quot; &#37; &#x41;&nbsp;B", "AT&T <b> \"up\" % A B"},
      {"A & B; 3 < 5 > 4", "A & B; 3 < 5 > 4"},
      {"x<!-- a > b -->y", "xy"},
      {"cut off <a href=\"/x", "cut off"},
      {"&#0; &#xD800; &#1114112; &bogus;", "&#0; &#xD800; &#1114112; &bogus;"},
      {"  <b> </b> ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(newsstory::HeadlineText(c.headline), c.text) << c.headline;
  HeadlinesSnapShot h;
  h.symbols = {"IBM"};
  h.headline = "Story 1 on IBM | 5% up @ open \\ <b>";
  EXPECT_EQ(newsstory::Caption(h), "IBM - Story 1 on IBM | 5% up @ open \\");
}

TEST(NewsStoryPage, CaptionAndTickerLinks) {
  HeadlinesSnapShot h;
  h.symbols = {"", "MSFT", "AAPL"};
  h.headline = "Both up";
  EXPECT_EQ(newsstory::Caption(h), "AAPL MSFT - Both up");
  h.symbols = {""};
  EXPECT_EQ(newsstory::Caption(h), "Both up");
  const struct {
    const char* href;
    std::optional<std::string> symbol;
  } links[] = {
      {"http://news.example/stock/IBM#top", "IBM"},
      {"/stock/BRK.A#", "BRK.A"},
      {"/stock/IBM", std::nullopt},
      {"/stock/<script>#", std::nullopt},
      {"/stock/#", std::nullopt},
      {"/quote/IBM#", std::nullopt},
  };
  for (const auto& l : links) EXPECT_EQ(newsstory::TickerSymbol(l.href), l.symbol) << l.href;
}

}  // namespace
}  // namespace newsstorypage
