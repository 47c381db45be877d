// The element helpers over a small fixture page: every kind of element, missing ids and
// elements of another kind, with outputs reset or untouched as each helper promises.
#include "ui/html/HtmlDoc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "HtmlTestSupport.h"

using nbui::html::BStr;
using nbui::html::ComPtr;
using nbui::html::ComVariant;
using nbui::html::HtmlCollection;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElement;
using nbui::html::HtmlListItem;
using nbui::html::HtmlSelect;
namespace HtmlStatus = nbui::html::HtmlStatus;
namespace HtmlText = nbui::html::HtmlText;

namespace {

// The oddities are there on purpose: two inputs share the id "t", one input has only a name, the
// option " 5" has a leading blank and "5x" a trailing letter, one list item is empty, and "none"
// is a select without options. Changing one of them changes what the tests below prove.
constexpr const char* kDocPage = R"(<html><body>
<input id="t" type="text" value="12ab"><input id="t" type="text" value="second">
<input id="h" type="hidden" value="hid"><input id="c" type="checkbox" checked>
<input id="empty" type="text"><input name="byname" type="text" value="n">
<select id="s"><option value="1">one</option><option value=" 5">five</option><option value="5x">x</option></select>
<select id="none"></select>
<ul id="list"><li>a</li><li></li><li>b</li><li>c</li></ul>
<div id="d" style="color: red">text</div>
<p><span id="tif"></span><i data-sibid="day">Day</i><i data-sibid="ioc">IOC</i></p>
</body></html>)";

using htmltest::Page;

TEST(HtmlDoc, LookupTakesTheFirstElementByIdOrNameAndRecordsWhyItFailed) {
  Page p(kDocPage);
  EXPECT_EQ(p.Value("t"), "12ab");
  EXPECT_EQ(p.Value("byname"), "n");
  auto missing = p.doc.GetElement("nothing");
  EXPECT_FALSE(missing);
  // The status tells two failures apart: kPointer when the page has no such element, kNoInterface
  // when the HtmlDoc has no page at all.
  EXPECT_EQ(missing.status(), HtmlStatus::kPointer);
  EXPECT_EQ(HtmlDoc().GetElement("t").status(), HtmlStatus::kNoInterface);
  EXPECT_TRUE(p.doc.SetValue("t", std::string("w")));
  EXPECT_EQ(p.Value("t"), "w");
  EXPECT_EQ(p.document->All()[0]->Tag(), "html");
}

TEST(HtmlDoc, ValueWritesByElementKind) {
  Page p(kDocPage);
  // Expected results of the four writes, in the order the loop makes them: string, long, double,
  // checked state. A select, a div and a missing id refuse them all.
  struct Row {
    const char* id;
    bool str, lng, dbl, chk;
  } rows[] = {
      {"t", true, true, true, true},     {"h", true, true, false, true},  // no doubles into hidden inputs
      {"s", false, false, false, false}, {"d", false, false, false, false}, {"zz", false, false, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    const std::string before = p.Value(r.id);
    EXPECT_EQ(p.doc.SetValue(r.id, std::string("x")), r.str);
    EXPECT_EQ(p.doc.SetValue(r.id, -5L), r.lng);
    EXPECT_EQ(p.doc.SetValue(r.id, 2.5), r.dbl);
    // The writes follow one another on the same element, so where the double is refused the long's
    // "-5" must still stand; where the long was refused too, the value read at the start must be
    // unchanged.
    if (!r.dbl) EXPECT_EQ(p.Value(r.id), r.lng ? "-5" : before);
    // The checked state can be set on the text and hidden inputs too, not just on a checkbox.
    EXPECT_EQ(p.doc.SetChecked(r.id, true), r.chk);
  }
  // Doubles are rounded to four decimals and lose trailing zeros: 2.0 gives "2" and 0.12345 gives
  // "0.1235". A tiny negative that rounds to zero must also lose its sign, giving "0" and not
  // "-0".
  struct Text {
    double v;
    const char* out;
  } doubles[] = {{2.0, "2"}, {0.12345, "0.1235"}, {-0.00001, "0"}};
  for (const Text& t : doubles) {
    ASSERT_TRUE(p.doc.SetValue("t", t.v));
    EXPECT_EQ(p.Value("t"), t.out);
  }
  // The largest 64-bit value, 2^64 - 1, would come out as "-1" if it passed through a signed type
  // on the way.
  p.doc.SetValue("t", std::numeric_limits<unsigned long long>::max());
  EXPECT_EQ(p.Value("t"), "18446744073709551615");
  p.doc.SetValue("t", 0ull);
  EXPECT_EQ(p.Value("t"), "0");
  // The 32 bits of -1 read as unsigned are 2^32 - 1 = 4294967295. A caller who wants a minus sign
  // has to pass a long, as -5L does above.
  p.doc.SetValue("t", -1);  // int: written unsigned
  EXPECT_EQ(p.Value("t"), "4294967295");
  // The opposite of int: an unsigned long is written as signed, so a value beyond the range of
  // long comes out negative.
  p.doc.SetValue("t", static_cast<unsigned long>(-2L));
  EXPECT_EQ(p.Value("t"), "-2");
  // A lone E9 byte is an unfinished UTF-8 sequence; in Windows-1252 it is U+00E9, which is C3 A9
  // in UTF-8.
  p.doc.SetValue("t", "\xE9");  // not UTF-8: read as Windows-1252
  EXPECT_EQ(p.Value("t"), "\xC3\xA9");
}

// The outputs start at 9 or "old" so that a reset can be told from an output that was left alone.
TEST(HtmlDoc, ValueReadsResetOrKeepOutputsAsPromised) {
  Page p(kDocPage);
  std::string s = "old";
  long l = 9;
  double d = 9;
  unsigned u = 9;
  uint64_t big = 9;
  // Reading takes the leading digits and stops at the first other character, so "12ab" gives 12.
  EXPECT_TRUE(p.doc.GetValue("t", l));
  EXPECT_EQ(l, 12);
  EXPECT_FALSE(p.doc.GetValue("empty", l));  // no value: false with 0
  EXPECT_EQ(l, 0);
  // GetValue does not read selects, yet it still clears the output: the string becomes empty and
  // the number 0.
  EXPECT_FALSE(p.doc.GetValue("s", s));
  EXPECT_EQ(s, "");
  EXPECT_FALSE(p.doc.GetValue("s", u));
  EXPECT_EQ(u, 0u);
  p.doc.SetValue("t", std::string("abc"));
  // True says that the element had a value, not that the value was a number: "abc" succeeds with
  // 0, so a caller cannot tell it from "0" by the result.
  EXPECT_TRUE(p.doc.GetValue("t", l));
  EXPECT_EQ(l, 0);
  p.doc.SetValue("t", std::string(" 42zz"));
  EXPECT_TRUE(p.doc.GetValue("t", u));
  EXPECT_EQ(u, 42u);
  EXPECT_TRUE(p.doc.GetListValues("t", big));
  EXPECT_EQ(big, 42u);
  // A negative text read into an unsigned gives 0 and does not wrap to a huge number.
  p.doc.SetValue("t", std::string("-3"));
  EXPECT_TRUE(p.doc.GetValue("t", u));
  EXPECT_EQ(u, 0u);
  // Put in as a string because hidden inputs refuse doubles; reading a double from one works.
  p.doc.SetValue("h", std::string("1.5"));
  EXPECT_TRUE(p.doc.GetValue("h", d));
  EXPECT_EQ(d, 1.5);
  bool checked = false;
  EXPECT_TRUE(p.doc.GetChecked("c", checked));
  EXPECT_TRUE(checked);
  // Unlike GetValue, GetChecked leaves its output alone on failure, so the true set here must
  // survive.
  checked = true;
  EXPECT_FALSE(p.doc.GetChecked("d", checked));
  EXPECT_TRUE(checked);
}

TEST(HtmlDoc, UnsignedLongValuesRoundTripAndReadDigitsOnly) {
  Page p(kDocPage);
  struct Case {
    const char* text;
    unsigned long read;
  };
  // 6000000000 does not fit in 32 bits, so it proves the full width is read. Blanks before the
  // digits are skipped, but a minus sign or a letter in front ends the reading at once with 0. The
  // start value 1 shows that the 0 was really written.
  for (const Case c : {Case{"6000000000", 6000000000ul}, Case{"  17 sh", 17}, Case{"-5", 0}, Case{"x9", 0}}) {
    unsigned long v = 1;
    p.doc.SetValue("t", std::string(c.text));
    EXPECT_TRUE(p.doc.GetValue("t", v)) << c.text;
    EXPECT_EQ(v, c.read) << c.text;
  }
  // 9000000000 also exceeds 32 bits, so a narrowing in either the write or the read would show.
  EXPECT_TRUE(p.doc.SetValue("h", 9000000000ul));
  unsigned long v = 0;
  EXPECT_TRUE(p.doc.GetValue("h", v));
  EXPECT_EQ(v, 9000000000ul);
  unsigned long missing = 3;
  // A missing element fails but still resets the output, here from 3 to 0.
  EXPECT_FALSE(p.doc.GetValue("nothing-here", missing));
  EXPECT_EQ(missing, 0u);
}

TEST(HtmlDoc, SelectsFillSelectAndRead) {
  Page p(kDocPage);
  long l = 7;
  std::string s = "keep";
  // A number is compared with the option's text read as a number, so 5 finds " 5" at index 1,
  // ahead of the later "5x".
  EXPECT_TRUE(p.doc.SelectValue("s", 5L));  // " 5": blank skipped
  EXPECT_EQ(p.El("s")->SelectedIndex(), 1);
  // A string must match the option's value exactly, blank included: "5" is not " 5". A failed
  // search leaves the earlier selection in place.
  EXPECT_FALSE(p.doc.SelectValue("s", std::string("5")));
  EXPECT_EQ(p.El("s")->SelectedIndex(), 1);
  EXPECT_FALSE(p.doc.SelectValue("s", 99L));
  EXPECT_EQ(p.El("s")->SelectedIndex(), 1);
  EXPECT_TRUE(p.doc.GetSelectedValue("s", s));
  EXPECT_EQ(s, " 5");
  // With no option to select, the output keeps its 7; GetSelectedValue does not reset on failure
  // as GetValue does.
  EXPECT_FALSE(p.doc.GetSelectedValue("none", l));
  EXPECT_EQ(l, 7);
  EXPECT_FALSE(p.doc.GetSelectedValue("t", l));
  // NaN equals no number, so it can select no option.
  EXPECT_FALSE(p.doc.SelectValue("s", std::nan("")));

  // Option values made from doubles carry two fixed decimals, "1.50" and "2.00", where SetValue
  // would write "2". Selecting 2.0 still works because the comparison is by number.
  ASSERT_TRUE(p.doc.FillSelect("s", std::vector<const char*>{"a", "b"}, std::vector<double>{1.5, 2}));
  EXPECT_EQ(p.El("s")->InnerHtml(), R"(<option value="1.50">a</option><option value="2.00">b</option>)");
  EXPECT_TRUE(p.doc.SelectValue("s", 2.0));
  double d = 0;
  EXPECT_TRUE(p.doc.GetSelectedValue("s", d));
  EXPECT_EQ(d, 2.0);
  // Fewer values than labels: options only for entries present in both lists.
  ASSERT_TRUE(p.doc.FillSelect("s", std::vector<std::string>{"a", "b", "c"}, std::vector<int32_t>{-1, 2}));
  EXPECT_EQ(p.El("s")->Options().size(), 2u);
  // Here a 32-bit -1 keeps its sign in the option's value, unlike the int overload of SetValue, so
  // the long -1 finds it.
  EXPECT_TRUE(p.doc.SelectValue("s", -1L));
  // 4000000000 is above the largest signed 32-bit value, 2147483647, and must not turn negative
  // either when filled or when searched for.
  ASSERT_TRUE(p.doc.FillSelect("s", std::vector<std::string>{"u"}, std::vector<uint32_t>{4000000000u}));
  EXPECT_TRUE(p.doc.SelectValue("s", 4000000000u));
  // Only a select can be filled this way; the div refuses and keeps its text.
  EXPECT_FALSE(p.doc.FillSelect("d", std::vector<std::string>{"a"}, std::vector<std::string>{"a"}));
  EXPECT_EQ(p.El("d")->InnerHtml(), "text");
}

TEST(HtmlDoc, ListsFillWithClassesMarksAndAttributes) {
  Page p(kDocPage);
  // Three texts but two flags: the flags are matched by position. The second item is selected and
  // gets the list's class plus the selected class.
  ASSERT_TRUE(p.doc.FillTextListSelected("list", {"x", "<b>", "z"}, {false, true}, "sellistitem", "listsel", "li"));
  auto items = p.El("list")->Children();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(p.Attr(items[1], "class"), "sellistitem listsel");
  EXPECT_EQ(p.Attr(items[1], "selected"), "true");
  EXPECT_EQ(p.Attr(items[2], "selected"), "<none>");  // beyond the flags: unselected
  EXPECT_EQ(p.Attr(items[2], "class"), "sellistitem");
  EXPECT_EQ(items[1]->InnerHtml(), "&lt;b&gt;");  // text, not markup
  std::vector<std::string> texts;
  std::vector<bool> flags;
  items[2]->SetAttribute("selected", u"TRUE");  // the page script writes text
  items[0]->SetAttribute("selected", u"0");
  // A mark is read from its text: "TRUE" counts as set in spite of its case and "0" as not set.
  // The middle item still has the "true" from the filling, hence false, true, true.
  ASSERT_TRUE(p.doc.GetChildTextsAndFlags("list", texts, "selected", flags));
  EXPECT_EQ(texts, (std::vector<std::string>{"x", "<b>", "z"}));
  EXPECT_EQ(flags, (std::vector<bool>{false, true, true}));

  // An empty list class drops the selected class as well: no class attribute is written, and only
  // the selected attribute marks the item.
  ASSERT_TRUE(p.doc.FillTextListSelected("list", {"a"}, {true}, "", "listsel", "li"));
  EXPECT_EQ(p.El("list")->InnerHtml(), R"(<li selected="true">a</li>)");
  // FillHtmlList inserts its strings as markup, so a caller with plain text has to escape it
  // first, as the second entry does.
  ASSERT_TRUE(p.doc.FillHtmlList("list", {"<b>1</b>", HtmlText::EscapeMarkup("<i>")}, "", "li"));
  EXPECT_EQ(p.El("list")->InnerHtml(), "<li><b>1</b></li><li>&lt;i&gt;</li>");
  // An empty set is a valid filling: it succeeds and clears the old items.
  ASSERT_TRUE(p.doc.FillTextListFromSet("list", {}, "c", "li"));
  EXPECT_EQ(p.El("list")->InnerHtml(), "");
  // The items follow the set's order, not the order they were written in, so "b", "a" comes out as
  // a, b.
  ASSERT_TRUE(p.doc.FillTextListFromSet("list", {"b", "a"}, "", "li"));
  EXPECT_EQ(p.El("list")->InnerHtml(), "<li>a</li><li>b</li>");

  // Each shorter list simply runs out: with two attribute values and one flag, the third item gets
  // neither attribute and keeps only the list class.
  ASSERT_TRUE(p.doc.FillTextListSelectedWithAttribute("list", {"a", "b", "c"}, "commandname", {"A", "B"}, {true},
                                                      "sellistitem", "listsel", "li"));
  EXPECT_EQ(p.El("list")->InnerHtml(),
            R"(<li class="sellistitem listsel" selected="true" commandname="A">a</li>)"
            R"(<li class="sellistitem" commandname="B">b</li><li class="sellistitem">c</li>)");
  std::vector<std::string> values;
  // The last argument fills in for a child without the attribute, which keeps the values in step
  // with the texts.
  ASSERT_TRUE(p.doc.GetChildTextsAndAttribute("list", texts, "commandname", values, "?"));
  EXPECT_EQ(values, (std::vector<std::string>{"A", "B", "?"}));
  // False reports the differing counts, but the values at hand are still written: the second child
  // now has "2". A failure here does not mean the list is unchanged.
  EXPECT_FALSE(p.doc.SetChildAttributes("list", "commandname", {"1", "2"}));  // three children, two values
  EXPECT_EQ(p.Attr(p.El("list")->Children()[1], "commandname"), "2");
  EXPECT_TRUE(p.doc.SetChildAttributes("list", "commandname", {"1", "2", "3"}));

  std::vector<HtmlListItem> rich(1);
  rich[0].text = "r";
  rich[0].attributes.push_back({"data-k", ComVariant::FromString("v")});
  ASSERT_TRUE(p.doc.FillElementList("list", rich, "k", "li"));
  EXPECT_EQ(p.El("list")->InnerHtml(), R"(<li class="k" data-k="v">r</li>)");
  EXPECT_TRUE(p.doc.FillElementList("list", {}, "k", "li"));
  EXPECT_EQ(p.El("list")->Children().size(), 0u);
  // Having nothing to fill in does not hide a missing element: the same empty list that cleared
  // "list" fails here.
  EXPECT_FALSE(p.doc.FillElementList("nope", {}, "k", "li"));
}

TEST(HtmlDoc, ChildReadsSkipTextlessChildrenAndKeepOutputsWhenMissing) {
  Page p(kDocPage);
  std::vector<std::string> texts{"keep"};
  std::vector<bool> flags{true};
  EXPECT_FALSE(p.doc.GetChildTexts("nope", texts));
  EXPECT_FALSE(p.doc.GetChildTextsAndFlags("nope", texts, "selected", flags));
  EXPECT_EQ(texts, std::vector<std::string>{"keep"});
  EXPECT_EQ(flags, std::vector<bool>{true});
  // A successful read replaces the old content, so "keep" is gone. The empty second item is left
  // out, so positions in the result are not child positions: "b" is at 1 here but is child 2.
  ASSERT_TRUE(p.doc.GetChildTexts("list", texts));
  EXPECT_EQ(texts, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(HtmlDoc, StyleVisibilityDisabledMarkupAndSiblings) {
  Page p(kDocPage);
  EXPECT_TRUE(p.doc.SetDisplay("d", "none"));
  EXPECT_TRUE(p.doc.SetVisibility("d", "hidden"));
  // New properties are added after the existing colour; the style attribute is not overwritten.
  EXPECT_EQ(p.Attr(p.El("d"), "style"), "color: red; display: none; visibility: hidden;");
  EXPECT_FALSE(p.doc.SetDisplay("nope", "none"));
  // The static form takes an element directly and answers a null one with false.
  EXPECT_FALSE(HtmlElement::SetDisplay(nullptr, "none"));
  EXPECT_TRUE(p.doc.SetDisabled("d", true));
  EXPECT_TRUE(p.El("d")->Disabled());
  EXPECT_TRUE(p.doc.SetInnerHtml("d", "<b id=\"inner\">x</b>"));
  // The markup is parsed into real elements, so the new id can be looked up straight away.
  EXPECT_TRUE(p.El("inner"));
  // The search starts from the element with the given id and picks the sibling by its data-sibid,
  // so it finds the second of the two and skips "day".
  auto ioc = p.doc.FindSibling("tif", "ioc");
  ASSERT_TRUE(ioc);
  EXPECT_EQ(p.Attr(ioc.shared(), "data-sibid"), "ioc");
  EXPECT_FALSE(p.doc.FindSibling("tif", "other"));
  EXPECT_FALSE(p.doc.FindSibling("nope", "ioc"));
}

TEST(HtmlDoc, HoldersAndCursors) {
  Page p(kDocPage);
  ComPtr<HtmlElement> a = p.doc.GetElement("d");
  ComPtr<HtmlElement> b;
  // An unused holder and a released one are both empty but differ in status: kNoInterface before,
  // kPointer after Release.
  EXPECT_EQ(b.status(), HtmlStatus::kNoInterface);
  b.Release();
  EXPECT_EQ(b.status(), HtmlStatus::kPointer);
  b = a;
  EXPECT_EQ(b.get(), a.get());
  HtmlCollection cursor(p.doc);
  cursor.position = 0;
  EXPECT_EQ(cursor.Item()->Tag(), "html");
  HtmlSelect select(p.El("s"), HtmlStatus::kOk);
  EXPECT_EQ(HtmlText::WideToUtf8(*select.GetOption(2)->Value()), "5x");
  // The select has three options, so index 3 is the first one past the end and gives an empty
  // holder.
  EXPECT_FALSE(select.GetOption(3));
  // A null string joined to a text counts as empty, but two nulls stay null, and the UTF-8 form of
  // a null string is a null pointer, not "".
  const BStr joined = BStr(std::u16string(u"a")) + BStr();
  EXPECT_STREQ(joined.ToUtf8(), "a");
  EXPECT_TRUE((BStr() + BStr()).IsNull());
  EXPECT_EQ(BStr().ToUtf8(), nullptr);
  // A null pointer becomes a null string inside the variant, which is not the same as an empty
  // one. std::get throws if the variant holds another type, so the kind is checked as well.
  EXPECT_TRUE(std::get<std::optional<std::u16string>>(ComVariant::FromString(nullptr, 0).Get()) == std::nullopt);
  // The explicit length carries the zero byte into the view; the stored text still ends before it.
  EXPECT_EQ(*std::get<std::optional<std::u16string>>(ComVariant::FromString(std::string_view("a\0b", 3)).Get()), u"a");
  EXPECT_EQ(std::string(ComVariant(ComVariant::Value(int32_t{-4})).ToBStr().ToStringView()), "-4");
}

}  // namespace

namespace {

// Every helper with an id nobody has, and (where the helper takes one kind only) with an
// element of another kind: false, the page unchanged, outputs reset or untouched as promised.
TEST(HtmlDoc, MissingOrWrongKindElementsChangeNothing) {
  // The div and the select serve as each other's wrong kind: value helpers are tried on the
  // select, checked-state and select helpers on the div.
  Page p(R"(<div id="div">d</div><select id="sel"><option value="1">a</option></select>)");
  using Op = std::function<bool(const HtmlDoc&, std::string_view)>;
  const std::vector<std::string> strings{"a"};
  struct Row {
    const char* name;
    Op op;
    const char* wrongKind;  // null: every element kind is taken
  } rows[] = {
      {"SetChecked", [](auto& d, auto id) { return d.SetChecked(id, true); }, "div"},
      {"GetChecked", [](auto& d, auto id) { bool b = true; const bool r = d.GetChecked(id, b); EXPECT_TRUE(b); return r; }, "div"},
      {"SetValue<string>", [](auto& d, auto id) { return d.SetValue(id, std::string("x")); }, "sel"},
      {"SetValue<const char*>", [](auto& d, auto id) { return d.SetValue(id, "x"); }, "sel"},
      {"SetValue<long>", [](auto& d, auto id) { return d.SetValue(id, 1L); }, "sel"},
      {"SetValue<int>", [](auto& d, auto id) { return d.SetValue(id, 1); }, "sel"},
      {"SetValue<unsigned long>", [](auto& d, auto id) { return d.SetValue(id, 1UL); }, "sel"},
      {"SetValue<unsigned long long>", [](auto& d, auto id) { return d.SetValue(id, 1ULL); }, "sel"},
      {"SetValue<unsigned>", [](auto& d, auto id) { return d.SetValue(id, 1U); }, "sel"},
      {"SetValue<double>", [](auto& d, auto id) { return d.SetValue(id, 1.5); }, "sel"},
      {"GetValue<string>", [](auto& d, auto id) { std::string s = "x"; const bool r = d.GetValue(id, s); EXPECT_EQ(s, ""); return r; }, "sel"},
      {"GetValue<long>", [](auto& d, auto id) { long v = 3; const bool r = d.GetValue(id, v); EXPECT_EQ(v, 0); return r; }, "sel"},
      {"GetValue<double>", [](auto& d, auto id) { double v = 3; const bool r = d.GetValue(id, v); EXPECT_EQ(v, 0); return r; }, "sel"},
      {"GetValue<unsigned>", [](auto& d, auto id) { unsigned v = 3; const bool r = d.GetValue(id, v); EXPECT_EQ(v, 0u); return r; }, "sel"},
      {"GetListValues", [](auto& d, auto id) { uint64_t v = 3; const bool r = d.GetListValues(id, v); EXPECT_EQ(v, 0u); return r; }, "sel"},
      {"FillSelect", [&](auto& d, auto id) { return d.FillSelect(id, strings, strings); }, "div"},
      {"SelectValue", [](auto& d, auto id) { return d.SelectValue(id, 1L); }, "div"},
      {"GetSelectedValue", [](auto& d, auto id) { std::string s = "k"; const bool r = d.GetSelectedValue(id, s); EXPECT_EQ(s, "k"); return r; }, "div"},
      {"SetDisabled", [](auto& d, auto id) { return d.SetDisabled(id, true); }, nullptr},
      {"SetVisibility", [](auto& d, auto id) { return d.SetVisibility(id, "hidden"); }, nullptr},
      {"SetDisplay", [](auto& d, auto id) { return d.SetDisplay(id, "none"); }, nullptr},
      {"SetInnerHtml", [](auto& d, auto id) { return d.SetInnerHtml(id, "<b>x</b>"); }, nullptr},
      {"SetElementFont", [](auto& d, auto id) { return d.SetElementFont(id, "Arial", 12, "", ""); }, nullptr},
      {"FillTextList", [&](auto& d, auto id) { return d.FillTextList(id, strings, "c", "li"); }, nullptr},
      {"FillTextListWithAttribute", [&](auto& d, auto id) { return d.FillTextListWithAttribute(id, strings, "a", strings, "c", "li"); }, nullptr},
      {"FillHtmlList", [&](auto& d, auto id) { return d.FillHtmlList(id, strings, "c", "li"); }, nullptr},
      {"FillTextListSelected", [&](auto& d, auto id) { return d.FillTextListSelected(id, strings, {true}, "c", "s", "li"); }, nullptr},
      {"FillTextListFromSet", [](auto& d, auto id) { return d.FillTextListFromSet(id, {"a"}, "c", "li"); }, nullptr},
      {"FillElementList", [](auto& d, auto id) { return d.FillElementList(id, {HtmlListItem{"a", {}}}, "c", "li"); }, nullptr},
      {"FillTextListSelectedWithAttribute",
       [&](auto& d, auto id) { return d.FillTextListSelectedWithAttribute(id, strings, "a", strings, {true}, "c", "s", "li"); },
       nullptr},
      {"SetChildAttributes", [&](auto& d, auto id) { return d.SetChildAttributes(id, "a", strings); }, nullptr},
      {"GetChildTexts", [](auto& d, auto id) {
         // The child readers promise to leave their outputs alone on failure, while the GetValue
         // rows above expect a reset; the start values are chosen so that either breach shows.
         std::vector<std::string> t{"t"};
         const bool r = d.GetChildTexts(id, t);
         if (!r) EXPECT_EQ(t, std::vector<std::string>{"t"});
         return r;
       }, nullptr},
      {"GetChildTextsAndFlags", [](auto& d, auto id) {
         std::vector<std::string> t{"t"};
         std::vector<bool> f{true};
         const bool r = d.GetChildTextsAndFlags(id, t, "selected", f);
         if (!r) EXPECT_EQ(f, std::vector<bool>{true});
         return r;
       }, nullptr},
      {"FindSibling", [](auto& d, auto id) { return static_cast<bool>(d.FindSibling(id, "x")); }, nullptr},
      {"GetChildTextsAndAttribute", [](auto& d, auto id) {
         std::vector<std::string> t{"t"}, v{"v"};
         const bool r = d.GetChildTextsAndAttribute(id, t, "a", v, "x");
         if (!r) EXPECT_EQ(t, std::vector<std::string>{"t"});
         return r;
       }, nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The whole page is kept as text before each row, so a change to some other element is noticed
    // too, and a row that does change something does not upset the comparison of the next.
    const std::string before = p.document->Root()->OuterHtml();
    EXPECT_FALSE(r.op(p.doc, "nope"));
    if (r.wrongKind) EXPECT_FALSE(r.op(p.doc, r.wrongKind));
    EXPECT_EQ(p.document->Root()->OuterHtml(), before);
  }
}

}  // namespace
