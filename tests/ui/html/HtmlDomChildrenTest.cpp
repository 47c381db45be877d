// Child lists the live mirror takes from the page: known nodes move whole, with their keys,
// values and handlers; a list that would hold the node itself or an ancestor changes nothing.
#include <gtest/gtest.h>

#include "ui/html/HtmlDom.h"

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
