// Child lists the live mirror takes from the page: known nodes move whole, with their keys,
// values and handlers; a list that would hold the node itself or an ancestor changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/html/HtmlDom.h"

using nbui::html::HtmlDocument;
using nbui::html::HtmlElement;

namespace {

TEST(HtmlDomChildrenTest, ReplaceChildrenMovesKnownNodesAndRefusesCycles) {
  auto doc = HtmlDocument::Parse("<div id=\"a\"><input id=\"x\"><i id=\"y\">2</i></div><div id=\"c\"></div>");
  auto a = doc->FindByIdOrName(u"a"), c = doc->FindByIdOrName(u"c");
  auto x = doc->FindByIdOrName(u"x"), y = doc->FindByIdOrName(u"y");
  x->SetValue(u"typed");
  const uint64_t key = x->Key();

  ASSERT_TRUE(c->ReplaceChildren({y, doc->CreateTextNode(u" and "), x}));
  EXPECT_TRUE(a->ChildNodes().empty());
  EXPECT_EQ(c->InnerHtml(), "<i id=\"y\">2</i> and <input id=\"x\">");
  EXPECT_EQ(x->Parent(), c.get());
  EXPECT_EQ(x->Key(), key);
  EXPECT_EQ(x->Value(), u"typed");
  EXPECT_EQ(doc->FindByKey(key), x);

  EXPECT_FALSE(c->ReplaceChildren({c}));
  EXPECT_FALSE(y->ReplaceChildren({doc->Body()}));  // an ancestor
  EXPECT_EQ(c->ChildNodes().size(), 3u);
  EXPECT_EQ(doc->Body()->Parent(), doc->Root().get());
}

// A row the page appended straight to its table arrives as the row's own markup: the model
// takes the row as written, while innerHTML keeps the parser's implied body.
TEST(HtmlDomChildrenTest, ANodesOwnMarkupKeepsItsPlaceUnderATable) {
  auto doc = HtmlDocument::Parse("<table id=\"t\"></table>");
  const auto written = doc->ParseFragment("<tr><td>1</td></tr>", "table", true);
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0]->Tag(), "tr");
  EXPECT_EQ(written[0]->InnerHtml(), "<td>1</td>");
  const auto parsed = doc->ParseFragment("<tr><td>1</td></tr>", "table");
  ASSERT_EQ(parsed.size(), 1u);
  EXPECT_EQ(parsed[0]->Tag(), "tbody");
  const auto plain = doc->ParseFragment("<b>x</b>", "div", true);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0]->Tag(), "b");
}

}  // namespace

namespace {

// Element depth of a tree, walked without recursion.
size_t Depth(const HtmlElement::Ptr& root) {
  size_t deepest = 0;
  std::vector<std::pair<HtmlElement*, size_t>> stack{{root.get(), 1}};
  while (!stack.empty()) {
    auto [e, depth] = stack.back();
    stack.pop_back();
    deepest = std::max(deepest, depth);
    for (const auto& c : e->Children())
      if (!c->IsText()) stack.emplace_back(c.get(), depth + 1);
  }
  return deepest;
}

std::string Nested(const std::string& open, const std::string& close, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += open + std::to_string(i);
  for (int i = 0; i < n; ++i) out += close;
  return out;
}

}  // namespace

// Markup nested past the bound is parsed and converted without running out of stack (30,000
// levels did) and in time linear in its length: the elements stop at the bound, the text of
// every level is kept, and the markup after the nesting is read as usual.
TEST(HtmlDomChildrenTest, DeepNestingStopsAtTheBoundAndKeepsTheText) {
  const struct {
    const char* name;
    std::string markup;
  } cases[] = {
      {"blocks", Nested("<div>", "</div>", 30000) + "<p id=after>after</p>"},
      {"formatting", Nested("<b>", "</b>", 30000) + "<p id=after>after</p>"},
      {"self-closed", Nested("<div/>", "</div>", 30000) + "<p id=after>after</p>"},
      {"stray end tags", Nested("<span></x>", "</span>", 30000) + "<p id=after>after</p>"},
      {"unclosed", Nested("<font>", "", 30000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = HtmlDocument::Parse(c.markup);
    ASSERT_TRUE(doc->Root());
    EXPECT_LE(Depth(doc->Root()), HtmlDocument::kMaxDepth + 4);
    const std::u16string text = doc->Body()->InnerText().value_or(u"");
    EXPECT_NE(text.find(u"0"), std::u16string::npos);
    EXPECT_NE(text.find(u"29999"), std::u16string::npos);
    if (c.markup.find("after") != std::string::npos) {
      EXPECT_TRUE(doc->FindByIdOrName(u"after"));
    }
  }
  // A fragment set as inner markup is bounded the same way.
  auto doc = HtmlDocument::Parse("<div id=host></div>");
  auto host = doc->FindByIdOrName(u"host");
  host->SetInnerHtml(Nested("<div>", "</div>", 30000));
  EXPECT_LE(Depth(host), HtmlDocument::kMaxDepth + 2);
}

// Markup within the bound keeps every tag: lists of unclosed items, tables, self-closed
// drawing elements and scripts with markup in them are not nesting.
TEST(HtmlDomChildrenTest, MarkupWithinTheBoundIsLeftAlone) {
  std::string flat = "<ul>";
  for (int i = 0; i < 2000; ++i) flat += "<li>item<p>para<br><img src=a.png>";
  flat += "</ul><svg>";
  for (int i = 0; i < 2000; ++i) flat += "<path d='M0 0'/>";
  flat += "</svg><script>for(;;){document.write('<div><div><div>')}</script><!-- <div><div> -->";
  flat += Nested("<div>", "</div>", 400);
  EXPECT_EQ(HtmlDocument::BoundNesting(flat, HtmlDocument::kMaxDepth), std::nullopt);
  EXPECT_EQ(*HtmlDocument::BoundNesting("<i><b>x</b></i><u>y</u>", 1), "<i>x</i><u>y</u>");
  EXPECT_EQ(*HtmlDocument::BoundNesting("<i title='a>b'><b title=\"c>d\">x</b></i>", 1), "<i title='a>b'>x</i>");
}
