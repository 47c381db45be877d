// Handlers and sinks on elements, what user actions fire, and style colours and fonts.
#include "ui/html/HtmlEvents.h"

#include <gtest/gtest.h>

#include "HtmlTestSupport.h"
#include "runtime/DpiPoints.h"
#include "ui/draw/DEText.h"
#include "ui/html/HtmlStyle.h"

using plat::RECT;

using nbui::html::AttachEventProperty;
using nbui::html::ComVariant;
using nbui::html::ElementEventHandler;
using nbui::html::EventHandlerSimple;
using nbui::html::HTMLEventSink;
using nbui::html::HTMLEventSinkMap;
namespace HTMLEventSinks = nbui::html::HTMLEventSinks;
using nbui::html::HTMLGetElementBackgroundColor;
using nbui::html::HTMLGetElementFont;
using nbui::html::HTMLGetElementFontById;
using nbui::html::HTMLSetElementBackgroundColorById;
using nbui::html::HTMLSetElementColorById;
using nbui::html::HTMLSetElementFont;
using nbui::html::HtmlColorFromVariant;
using nbui::html::HtmlColorText;
namespace HtmlDispId = nbui::html::HtmlDispId;
using nbui::html::HtmlDispatch;
using nbui::html::HtmlDispatchRef;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElement;
using nbui::html::HtmlEvent;
namespace HtmlStatus = nbui::html::HtmlStatus;
namespace HtmlText = nbui::html::HtmlText;
using nbui::html::MakeDETextInRect;

using nbrt::SetScreenDpiProvider;

namespace {

using htmltest::Page;

// The tests below parse this page, act on it as a user or a setter would, and compare what
// handlers, sinks or the write observer recorded. The markup is arranged for that: the span lies
// inside the box, so a click on it has to bubble; r1 starts checked in the same group as r2, so
// choosing r2 changes r1 as well; and the select starts at its first option, so choosing index 1
// is a real change.
constexpr const char* kEventsPage = R"(<body>
<div id="box"><span id="child">c</span></div>
<input id="name" type="text"><input id="chk" type="checkbox">
<input id="r1" type="radio" name="g" checked><input id="r2" type="radio" name="g">
<select id="sel"><option value="a">A</option><option value="b">B</option></select>
</body>)";

// Simple has the shape EventHandlerSimple binds, while First and Second take the element and event
// a sink passes. First reads both without a null check, so bind it only where both are given.
struct Recorder {
  std::vector<std::string> calls;
  void Simple() { calls.push_back("simple"); }
  void First(HtmlElement* e, HtmlEvent* ev) { calls.push_back("first:" + HtmlText::WideToUtf8(e->Id()) + ":" + ev->type); }
  void Second(HtmlElement*, HtmlEvent*) { calls.push_back("second"); }
};

// Counts the handlers freed, to see that each goes exactly once.
struct Counted {
  // Null once the object has been moved from, so that the destructor of an emptied source counts
  // nothing.
  int* freed;
  explicit Counted(int* f) : freed(f) {}
  // Declaring the move also removes the implicit copy, so two objects can't report the same
  // handler as freed.
  Counted(Counted&& o) noexcept : freed(std::exchange(o.freed, nullptr)) {}
  ~Counted() {
    if (freed) ++*freed;
  }
  void operator()() const {}
};

TEST(HtmlEvents, SimpleHandlersAnswerOnlyTheirInterfacesAndCallTheirMember) {
  Recorder r;
  auto* h = new EventHandlerSimple<Recorder>(&r, &Recorder::Simple);
  HtmlDispatchRef hold(h);
  // Starts non-null, so the null seen after the refused query proves that QueryInterface cleared
  // it.
  HtmlDispatch* out = h;
  EXPECT_EQ(h->QueryInterface(HtmlDispatch::Iid::Other, &out), HtmlStatus::kNoInterface);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(h->QueryInterface(HtmlDispatch::Iid::Dispatch, &out), HtmlStatus::kOk);
  // The successful query took a reference of its own. Giving it back leaves 1, the one that keeps
  // the handler alive for the calls below.
  EXPECT_EQ(h->Release(), 1u);
  EXPECT_EQ(h->GetIDsOfNames(u"x", nullptr), HtmlStatus::kNotImpl);
  // The id is not looked at and null parameters are accepted: three unrelated ids give three calls
  // of Simple.
  for (int32_t id : {0, -600, 12345}) EXPECT_EQ(h->Invoke(id, nullptr, nullptr), HtmlStatus::kOk);
  EXPECT_EQ(r.calls.size(), 3u);
  // With no object and no member there is nothing to call, yet Invoke still answers kOk.
  auto* empty = new EventHandlerSimple<Recorder>(nullptr, nullptr);
  HtmlDispatchRef holdEmpty(empty);
  EXPECT_EQ(empty->Invoke(0, nullptr, nullptr), HtmlStatus::kOk);

  auto* e = new ElementEventHandler(nullptr);
  HtmlDispatchRef holdE(e);
  // This handler refuses an unknown interface with kNotImpl, where EventHandlerSimple gives
  // kNoInterface. The pointer still held the earlier handler from the accepted query, so the null
  // below is again written by the call.
  EXPECT_EQ(e->QueryInterface(HtmlDispatch::Iid::Other, &out), HtmlStatus::kNotImpl);
  EXPECT_EQ(out, nullptr);
}

TEST(HtmlEvents, BrowserActionsFireTheirEventsAndHandlersAreFreedOnceWhenTheDocumentGoes) {
  // Both locals stand outside the inner block because the handlers write to them until the page is
  // destroyed at its end.
  int freed = 0;
  std::vector<std::string> seen;
  {
    Page p(kEventsPage);
    const auto attach = [&](const char* id, const char* property) {
      // The shared pointer lets the lambda be copied and still counts a single free, when the last
      // copy goes. The two names are captured as pointers, which is enough for string literals.
      auto* h = new ElementEventHandler([&seen, id, property, c = std::make_shared<Counted>(&freed)] {
        seen.push_back(std::string(id) + "." + property);
      });
      EXPECT_TRUE(AttachEventProperty(p.doc.GetElement(id), property, h));
    };
    attach("name", "onkeyup");
    attach("name", "onchange");
    attach("chk", "onclick");
    attach("chk", "onchange");
    attach("r1", "onpropertychange");
    attach("sel", "onchange");
    attach("box", "onclick");
    // A handler for a missing element is refused and, held by no one, freed at once.
    int refusedFreed = 0;
    EXPECT_FALSE(AttachEventProperty(p.doc.GetElement("missing"), "onclick",
                                     new ElementEventHandler([c = std::make_shared<Counted>(&refusedFreed)] {})));
    EXPECT_EQ(refusedFreed, 1);
    // Two characters give two onkeyup events. The onchange of the field is held back until editing
    // ends.
    p.document->TypeText(p.El("name"), "ab");
    p.document->Click(p.El("chk"));  // focus moves on: no change for a field without focus
    // Checking r2 clears r1, which hears of it through onpropertychange although it was not
    // clicked itself.
    p.document->Click(p.El("r2"));
    p.document->ChooseOption(p.El("sel"), 1);
    p.document->Click(p.El("child"));  // bubbles to the box
    EXPECT_EQ(p.Value("name"), "ab");
    EXPECT_TRUE(p.El("chk")->Checked());
    EXPECT_FALSE(p.El("r1")->Checked());
    // The order counts as much as the content: a checkbox reports its click before its change, and
    // the change of the text field comes after that of r1 although the typing was first.
    EXPECT_EQ(seen, (std::vector<std::string>{"name.onkeyup", "name.onkeyup", "chk.onclick", "chk.onchange",
                                              "r1.onpropertychange", "name.onchange", "sel.onchange", "box.onclick"}));
    EXPECT_EQ(freed, 0);
  }
  // Seven handlers were attached and accepted, so exactly 7 rules out both a leak and a second
  // free.
  EXPECT_EQ(freed, 7);
}

TEST(HtmlEvents, ClickSinksRunInAttachOrderWithTheChildAsSource) {
  Page p(kEventsPage);
  Recorder r;
  HTMLEventSinkMap<Recorder> sinks;
  // Both registrations are for the box and share one sink, and the call with a null element adds
  // nothing, so the map ends with one entry holding two handlers.
  HTMLEventSinks::OnClick(sinks, p.El("box"), &r, &Recorder::First);
  HTMLEventSinks::AttachClick(sinks, p.El("box"), &r, &Recorder::Second);
  HTMLEventSinks::OnClick<Recorder>(sinks, nullptr, &r, &Recorder::Second);
  ASSERT_EQ(sinks.size(), 1u);
  // A plain pointer that takes no reference, which keeps the count below at 2. It must not be used
  // once the map has been released.
  auto* sink = static_cast<HTMLEventSink<Recorder>*>(sinks.begin()->second.get());
  EXPECT_EQ(sink->HandlerCount(), 2u);
  EXPECT_NE(sink->Cookie(), 0u);
  EXPECT_EQ(sink->RefCount(), 2u);  // the map and the element's connection
  p.document->Click(p.El("child"));
  // First is given the child that was clicked, not the box the sink is attached to.
  EXPECT_EQ(r.calls, (std::vector<std::string>{"first:child:click", "second"}));
  // A click without its parameters is answered with kPointer and reaches no handler: the count of
  // calls is still 2 further down.
  EXPECT_EQ(sink->Invoke(HtmlDispId::kClick, nullptr, nullptr), HtmlStatus::kPointer);
  p.document->TypeText(p.El("name"), "x");  // other events are accepted and ignored
  EXPECT_EQ(r.calls.size(), 2u);
  HTMLEventSinks::Release(sinks);
  EXPECT_TRUE(sinks.empty());
  // Releasing the map also took the sink off the element, so the same click now adds no call.
  p.document->Click(p.El("child"));
  EXPECT_EQ(r.calls.size(), 2u);
  HTMLEventSinks::Release(sinks);  // empty map: nothing
}

TEST(HtmlEvents, WritesAreObservedInOrderAndNothingFiresOnceTheDocumentIsDiscarded) {
  Page p(kEventsPage);
  std::vector<std::string> writes;
  p.document->SetWriteObserver([&](HtmlElement& e, std::string_view property) {
    writes.push_back(HtmlText::WideToUtf8(e.Id()) + "." + std::string(property));
  });
  // Each setter reports one write, under the property it really changes: SetDisplay appears as
  // style.display, and SelectValue, which is given a value, appears as selectedIndex.
  p.doc.SetValue("name", std::string("v"));
  p.doc.SetChecked("chk", true);
  p.doc.SetDisplay("box", "none");
  p.doc.SetInnerHtml("box", "<b>x</b>");
  p.doc.SelectValue("sel", std::string("b"));
  EXPECT_EQ(writes, (std::vector<std::string>{"name.value", "chk.checked", "box.style.display", "box.innerHTML",
                                              "sel.selectedIndex"}));
  int calls = 0;
  AttachEventProperty(p.doc.GetElement("chk"), "onclick", new ElementEventHandler([&] { ++calls; }));
  p.document->Discard();
  // El finds nothing after Discard, as the last check of this test shows, so Click must also
  // accept an empty element.
  p.document->Click(p.El("chk"));
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(HtmlDoc(p.doc).GetElement("chk"));  // a discarded document answers no elements
}

TEST(HtmlStyle, ColourTextsBothWays) {
  // A COLORREF keeps red in its lowest byte, so #46584b (red 46, green 58, blue 4B) becomes
  // 0x4B5846. The decimal 4610123 is 0x46584B and is swapped the same way. In #abc each digit
  // fills only the high half of its byte, giving A0, B0 and C0. A missing component or a colour
  // name gives 0.
  struct Row {
    const char* text;
    COLORREF colour;
  } rows[] = {
      {"#46584b", 0x4B5846}, {"  #46584B\t", 0x4B5846}, {"rgb(70,88,75)", 0x4B5846}, {"rgb(70, 88, 75)", 0x4B5846},
      {"rgb(70,88)", 0},     {"#abc", 0xC0B0A0},        {"4610123", 0x4B5846},      {"red", 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(HtmlColorFromVariant(ComVariant::FromString(r.text)), r.colour);
  }
  EXPECT_EQ(HtmlColorFromVariant(ComVariant(ComVariant::Value(uint32_t{0x46584B}))), 0x4B5846u);
  EXPECT_EQ(HtmlColorText(0x4B5846), "#46584b");

  Page p(kEventsPage);
  COLORREF c = 1;
  EXPECT_TRUE(HTMLSetElementBackgroundColorById(p.doc, "box", 0x4B5846));
  EXPECT_TRUE(HTMLGetElementBackgroundColor(p.El("box").get(), c));
  EXPECT_EQ(c, 0x4B5846u);
  EXPECT_FALSE(HTMLSetElementBackgroundColorById(p.doc, "nope", 0));
  EXPECT_FALSE(HTMLGetElementBackgroundColor(nullptr, c));
  // 0xFF is pure red in a COLORREF, so the page must get #ff0000 and not blue.
  EXPECT_TRUE(HTMLSetElementColorById(p.doc, "box", 0xFF));
  EXPECT_EQ(HtmlText::WideToUtf8(p.El("box")->GetStyle("color")), "#ff0000");
}

TEST(HtmlStyle, FontsWriteSizesInPointsAndReadOnlyWhatIsThere) {
  Page p(kEventsPage);
  auto box = p.El("box");
  EXPECT_TRUE(HTMLSetElementFont(box.get(), "Arial", 8.25, "italic", "bold"));
  EXPECT_EQ(p.Attr(box, "style"), "font-size: 8.25pt; font-family: Arial; font-style: italic; font-weight: bold;");
  // Empty style and weight remove what the first call wrote, and a whole size is written without
  // decimals.
  HTMLSetElementFont(box.get(), "Arial", 9, "", "");
  EXPECT_EQ(p.Attr(box, "style"), "font-size: 9pt; font-family: Arial;");
  // Marker values: the getter leaves an output alone when the element lacks that property, so the
  // style is still "s" afterwards.
  std::string name = "n", style = "s", weight = "w";
  double size = 1;
  EXPECT_TRUE(HTMLGetElementFontById(p.doc, "box", name, size, style, weight));
  EXPECT_EQ(name, "Arial");
  EXPECT_EQ(size, 9.0);
  EXPECT_EQ(style, "s");
  // A unit without a number can't be read as a size, so the 9 from the earlier read stays.
  box->SetStyle("fontSize", u"pt");
  HTMLGetElementFont(box.get(), name, size, style, weight);
  EXPECT_EQ(size, 9.0);
  // The font functions answer true even for a missing or null element, unlike the colour ones, so
  // their result does not tell whether anything was found.
  EXPECT_TRUE(HTMLGetElementFontById(p.doc, "nope", name, size, style, weight));
  EXPECT_TRUE(HTMLSetElementFont(nullptr, "a", 1, "", ""));
}

TEST(HtmlStyle, LabelsArePlacedInPixelsOfTheScreen) {
  // 144 dots against the design value of 96 scale by 1.5: left 10 becomes 15, top 20 becomes 30,
  // right 110 becomes 165 and bottom 40 becomes 60.
  SetScreenDpiProvider([] { return std::pair<int, int>{144, 144}; });
  const auto label = MakeDETextInRect("Minutes:", RECT{10, 20, 110, 40}, nullptr, 0xFFFFFF, 0, 0x73846B);
  // The provider is shared by the whole process, so it is cleared before the checks. The label
  // keeps the pixels it was made with.
  SetScreenDpiProvider(nullptr);
  const RECT r = label->Rect();
  EXPECT_EQ(std::vector<LONG>({r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{15, 30, 165, 60}));
  EXPECT_EQ(label->background, std::optional<COLORREF>(0x73846B));
  EXPECT_EQ(label->text, "Minutes:");
}

}  // namespace
