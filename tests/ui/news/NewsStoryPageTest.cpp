// The story page made inert: hostile stories lose every script, frame, embedded object and
// event handler; the headline is text; ticker links give their symbol only when it is valid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "Business/news/NewsCache.h"
#include "ui/news/NewsStoryPage.h"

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

TEST(NewsStoryPage, TheHeadlineIsTextAndThePageTakesTheGridsLook) {
  newsstory::PageLook look;
  look.fontName = "Verdana";
  look.fontPoints = 9.2;
  look.text = 0xFFFFFF;      // white
  look.background = 0x000000;
  look.ticker = 0x0000FF;    // red as a COLORREF
  const std::string page = newsstory::BuildPage("<b>Up</b> & away", "<p>s</p>", look);
  EXPECT_NE(page.find("<h2>&lt;b&gt;Up&lt;/b&gt; &amp; away</h2>"), std::string::npos);
  EXPECT_NE(page.find("font: 10pt Verdana;"), std::string::npos);
  EXPECT_NE(page.find("color:#d9d9d9;"), std::string::npos) << "85 % text, 15 % background";
  EXPECT_NE(page.find("background-color:#262626;"), std::string::npos);
  EXPECT_NE(page.find("color: #ff0000;"), std::string::npos) << "the ticker colour";
  EXPECT_NE(page.find("<div id=\"storydiv\""), std::string::npos);
  EXPECT_TRUE(page.ends_with("<p>s</p>\n\t\t\t</div>\n\t\t</div>\n\t</body>\n</html>\n")) << page;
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
