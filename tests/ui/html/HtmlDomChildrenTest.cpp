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

}  // namespace
