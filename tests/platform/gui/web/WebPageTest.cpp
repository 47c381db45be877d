// Pages in the live web view, read and written through the element model.
#include <gtest/gtest.h>

#include "tests/support/NeedsFacility.h"
#include "tests/support/WebEngineProcessEnd.h"
#include "tests/support/XvfbServer.h"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>
#include <QWebEngineView>
#include <csignal>
#include <cstdlib>

#include "platform/gui/GuiApplication.h"
#include "platform/gui/InterProcessWindows.h"
#include "platform/gui/QtWindowBackend.h"
#include "platform/gui/WebView.h"
#include "ui/html/HtmlDoc.h"
#include "ui/html/HtmlLiveBackend.h"
#include "ui/html/HtmlResources.h"
#include "ui/draw/OffDraw.h"
#include "ui/html/HtmlText.h"
#include "ui/html/NBHTMLControl.h"

#include <QTest>
#include <QWindow>

using plat::CRect;
using plat::CWnd;
using plat::MSG;

using nbui::html::ComVariant;
using nbui::html::CountedHtmlDispatch;
using nbui::html::FindHtmlResource;
using nbui::html::GetResourceUrlPrefix;
using nbui::html::HtmlDispatchRef;
using nbui::html::HtmlDocument;
using nbui::html::HtmlElement;
using nbui::html::HtmlEvent;
namespace HtmlStatus = nbui::html::HtmlStatus;
namespace HtmlText = nbui::html::HtmlText;
using nbui::html::NBHTMLControl;
using nbui::html::SetHtmlBackendFactory;
using nbui::html::UseLiveHtmlBackend;

namespace {

[[maybe_unused]] const bool kEndsAsTheProgramDoes = nbtest::InstallWebEngineProcessEnd();

// The bound of every wait for the page: generous, for loaded machines and the sanitizers.
constexpr int kWaitMs = 60000;

std::string U8(const std::optional<std::u16string>& s) { return s ? HtmlText::WideToUtf8(*s) : std::string("<null>"); }

// Records the events a handler property sees.
struct Recorder final : CountedHtmlDispatch {
  std::vector<std::string>* seen;
  explicit Recorder(std::vector<std::string>* s) : seen(s) {}
  int32_t Invoke(int32_t, HtmlEvent* event, ComVariant*) override {
    if (event) seen->push_back(event->type + (event->propertyName.empty() ? "" : ":" + event->propertyName) +
                               (event->detail.empty() ? "" : " " + event->detail));
    return HtmlStatus::kOk;
  }
};

// A dialog-like parent that takes Escape and Alt+Page Down before its children.
struct KeyTakingParent final : CWnd {
  std::vector<std::string> taken;
  BOOL PreTranslateMessage(MSG* msg) override {
    const bool alt = msg->message == WM_SYSKEYDOWN;
    if ((msg->message == WM_KEYDOWN || alt) && (msg->wParam == VK_ESCAPE || (alt && msg->wParam == VK_NEXT))) {
      taken.push_back(msg->wParam == VK_ESCAPE ? "Escape" : "Alt+PageDown");
      return TRUE;
    }
    return FALSE;
  }
};

struct LivePage : ::testing::Test {
  void SetUp() override {
    NB_NEED((std::getenv("DISPLAY") && *std::getenv("DISPLAY")) || nbtest::XvfbServer::Available(),
            "no display and no Xvfb");
    ASSERT_TRUE(nbtest::XvfbServer::EnsureProcessDisplay()) << "Xvfb did not start";
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);  // the tests run as root in CI
    plat::GuiApplication::EnsureCreated();
    UseLiveHtmlBackend();
    ASSERT_TRUE(parent.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 600, 400), nullptr, 0));
    control = std::make_unique<NBHTMLControl>();
    ASSERT_TRUE(control->CreateEx(0, NBHTMLControl::kClassName, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400),
                                  &parent, NBHTMLControl::kControlId));
    nbui::draw::OffDraw::SetDebugLog([this](const std::string&, const std::string& line) { log.push_back(line); });
  }
  void TearDown() override {
    control.reset();
    nbui::draw::OffDraw::SetDebugLog(nullptr);
    SetHtmlBackendFactory(nullptr);
  }
  bool Load(const std::string& name) {
    bool ready = false;
    control->LoadURL(GetResourceUrlPrefix() + "/" + name);
    control->CallWhenReady([&] { ready = true; });
    return plat::GuiApplication::Instance()->RunUntil([&] { return ready; }, 30000);
  }
  HtmlElement::Ptr El(std::string_view id) { return control->Document()->FindByIdOrName(HtmlText::Utf8OrAnsiToWide(id)); }
  std::string Out() { return U8(El("out")->InnerText()); }
  // Runs a page function and brings its effects into the model.
  void Call(std::string_view name, std::vector<ComVariant> args = {}) {
    control->InvokeScript(name, std::move(args));
    control->Sync(kWaitMs);
  }
  // Focuses a field from the page side and presses keys in the view, as a user would.
  void PressKeys(std::string_view id, const std::vector<std::pair<Qt::Key, QString>>& keys) {
    QWebEngineView* view = View();
    view->setFocus();
    view->page()->runJavaScript(QString::fromStdString("document.getElementById('" + std::string(id) + "').focus()"));
    control->Sync(kWaitMs);
    QWidget* target = view->focusProxy() ? view->focusProxy() : view;
    for (const auto& [key, text] : keys) {
      const auto modifiers = text.size() == 1 && text[0].isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
      QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
      QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
      QApplication::sendEvent(target, &press);
      QApplication::sendEvent(target, &release);
    }
  }
  QWebEngineView* View() { return plat::QtWindowBackend::WidgetOf(*control)->findChild<QWebEngineView*>(); }

  KeyTakingParent parent;
  std::unique_ptr<NBHTMLControl> control;
  std::vector<std::string> log;
};

// One element's state as the page layer reads it.
std::string Describe(const HtmlElement& e) {
  std::string s = e.Tag();
  for (const auto& [name, value] : e.Attributes()) s += " " + name + "=" + HtmlText::WideToUtf8(value);
  s += " value=" + U8(e.Value()) + " checked=" + std::to_string(e.Checked()) + " disabled=" +
       std::to_string(e.Disabled()) + " index=" + std::to_string(e.SelectedIndex()) + " text=" + U8(e.InnerText());
  return s;
}

TEST_F(LivePage, TheMirrorEqualsTheHeadlessParseForEveryKindOfElement) {
  ASSERT_TRUE(Load("LiveTestPage.htm"));
  const auto headless = HtmlDocument::Parse(*FindHtmlResource("LiveTestPage.htm"));
  const auto live = control->Document()->All();
  const auto expected = headless->All();
  ASSERT_EQ(live.size(), expected.size());
  for (size_t i = 0; i < live.size(); ++i) EXPECT_EQ(Describe(*live[i]), Describe(*expected[i])) << "element " << i;
  EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(LivePage, WritesReachThePageOnceWithoutComingBack) {
  ASSERT_TRUE(Load("LiveTestPage.htm"));
  std::vector<std::string> seen;
  auto name = El("name");
  name->SetEventProperty("onpropertychange", HtmlDispatchRef(new Recorder(&seen)));
  name->SetValue(u"typed by C++");
  name->SetAttribute("title", u"new title");
  name->SetStyle("color", u"red");
  Call("report", {ComVariant::FromString("name")});
  EXPECT_EQ(Out(), "typed by C++|new title|red|false|");
  EXPECT_EQ(seen, (std::vector<std::string>{"propertychange:value", "propertychange:title", "propertychange:style.color"}));

  auto items = El("items");
  items->SetInnerHtml("<li id=\"x1\">one</li><li>two</li>");
  El("off")->SetChecked(true);
  Call("report", {ComVariant::FromString("items")});
  EXPECT_EQ(Out(), "||||<li id=\"x1\">one</li><li>two</li>");
  Call("report", {ComVariant::FromString("off")});
  EXPECT_EQ(Out(), "on|||true|");
  // The page's own change to nodes C++ made arrives as a change of their parent.
  Call("addItem", {ComVariant::FromString("three")});
  EXPECT_EQ(U8(El("items")->InnerText()), "onetwothree");
  El("x1")->SetAttribute("title", u"kept");  // C++ still reaches the node it made
  Call("report", {ComVariant::FromString("x1")});
  EXPECT_EQ(Out(), "0|kept|||one");  // a list item's value is a number
}

TEST_F(LivePage, TypedKeysAreInTheModelAfterSync) {
  ASSERT_TRUE(Load("LiveTestPage.htm"));
  std::vector<std::string> seen;
  auto name = El("name");
  name->SetEventProperty("onkeyup", HtmlDispatchRef(new Recorder(&seen)));
  name->SetValue(u"");
  PressKeys("name", {{Qt::Key_I, "I"}, {Qt::Key_B, "B"}, {Qt::Key_M, "M"}, {Qt::Key_7, "7"}});
  EXPECT_TRUE(control->Sync(kWaitMs));  // what the page base does before reading the values
  EXPECT_EQ(U8(name->Value()), "IBM7");
  ASSERT_FALSE(seen.empty());  // the keys' events came after their values
  EXPECT_EQ(seen.back(), "keyup");
}

// The shared page script edits values and styles without events of its own; the edits
// arrive before the key's events.
TEST_F(LivePage, PageScriptEditsUnderRealKeysReachTheModel) {
  ASSERT_TRUE(Load("LiveTestPage.htm"));
  PressKeys("price", {{Qt::Key_Up, ""}});
  control->Sync(kWaitMs);
  EXPECT_EQ(U8(El("price")->Value()), "1.21");
  PressKeys("tif", {{Qt::Key_Up, ""}});
  control->Sync(kWaitMs);
  EXPECT_EQ(U8(El("tif")->Value()), "00:00:00");
  EXPECT_EQ(HtmlText::WideToUtf8(El("ioc")->GetStyle("display")), "");
  EXPECT_EQ(HtmlText::WideToUtf8(El("other")->GetStyle("display")), "none");
  PressKeys("shares", {{Qt::Key_Up, ""}});
  control->Sync(kWaitMs);
  EXPECT_EQ(U8(El("shares")->Value()), "300");
  // Nodes the script moves arrive as their parent's new content.
  Call("sortElements", {ComVariant::FromString("k"), ComVariant::FromString("sorter")});
  EXPECT_EQ(El("sorter")->InnerHtml(), "<span class=\"k\">apple</span><i>fixed</i><span class=\"k\">pear</span>");
  // A field the script sets with no event at all arrives with the next message.
  Call("setQuietly", {ComVariant::FromString("by page"), ComVariant::FromString("name")});
  EXPECT_EQ(U8(El("name")->Value()), "by page");
}

// A click on a node the page made before the model heard of it reaches its handlers, after
// the page's own handler, whose change the C++ handler reads.
TEST_F(LivePage, EventsOnNewNodesComeAfterThePagesHandlers) {
  ASSERT_TRUE(Load("LiveTestPage.htm"));
  std::string valueSeen;
  struct ReadsName final : CountedHtmlDispatch {
    LivePage* t;
    std::string* out;
    ReadsName(LivePage* t, std::string* out) : t(t), out(out) {}
    int32_t Invoke(int32_t, HtmlEvent* e, ComVariant*) override {
      if (e && e->type == "click") *out = U8(e->srcElement->Id()) + ":" + U8(t->El("name")->Value());
      return HtmlStatus::kOk;
    }
  };
  El("sorter")->SetEventProperty("onclick", HtmlDispatchRef(new ReadsName(this, &valueSeen)));
  control->InvokeScript("addButton", {});
  View()->page()->runJavaScript("document.getElementById('made').click()");
  ASSERT_TRUE(plat::GuiApplication::Instance()->RunUntil([&] { return !valueSeen.empty(); }, kWaitMs));
  EXPECT_EQ(valueSeen, "made:clicked");
}

// Nodes the page moves or wraps stay the model's nodes: their handlers, keys and typed values
// go with them.
TEST_F(LivePage, MovedAndWrappedNodesKeepTheirHandlersAndValues) {
  ASSERT_TRUE(Load("LiveTestPage.htm"));
  const auto pear = El("sorter")->Children()[0];
  std::vector<std::string> seen;
  pear->SetEventProperty("onclick", HtmlDispatchRef(new Recorder(&seen)));
  Call("sortElements", {ComVariant::FromString("k"), ComVariant::FromString("sorter")});
  ASSERT_EQ(El("sorter")->InnerHtml(), "<span class=\"k\">apple</span><i>fixed</i><span class=\"k\">pear</span>");
  EXPECT_EQ(El("sorter")->Children()[2], pear);
  View()->page()->runJavaScript("document.getElementById('sorter').lastElementChild.click()");
  ASSERT_TRUE(plat::GuiApplication::Instance()->RunUntil(
      [&] { return std::find(seen.begin(), seen.end(), "click") != seen.end(); }, kWaitMs));

  auto name = El("name");
  name->SetValue(u"");
  PressKeys("name", {{Qt::Key_A, "a"}, {Qt::Key_B, "b"}});
  ASSERT_TRUE(control->Sync(kWaitMs));  // the typed keys are in the model before the page wraps the field
  Call("wrap", {ComVariant::FromString("name")});
  EXPECT_EQ(El("name"), name);
  ASSERT_NE(name->Parent(), nullptr);
  EXPECT_EQ(name->Parent()->Tag(), "div");
  EXPECT_EQ(U8(name->Parent()->GetAttribute("class")), "wrapper");
  EXPECT_EQ(U8(name->Value()), "ab");
  name->SetAttribute("title", u"still reached");
  Call("report", {ComVariant::FromString("name")});
  EXPECT_EQ(Out(), "ab|still reached||false|");
  EXPECT_TRUE(log.empty()) << log.front();
}

// A field the page takes out in one change and puts back in a later one is the same model
// node, with its value and handlers, and the page is not mirrored again.
TEST_F(LivePage, ANodeTakenOutAndPutBackLaterKeepsItsHandlersAndValue) {
  ASSERT_TRUE(Load("LiveTestPage.htm"));
  auto name = El("name");
  name->SetValue(u"kept");
  name->SetAttribute("title", u"mine");
  ASSERT_TRUE(control->Sync(kWaitMs));
  bool ran = false;
  View()->page()->runJavaScript("window.nbKept = document.getElementById('name'); window.nbKept.remove(); 1;",
                                [&](const QVariant&) { ran = true; });
  ASSERT_TRUE(plat::GuiApplication::Instance()->RunUntil([&] { return ran; }, kWaitMs));
  ASSERT_TRUE(control->Sync(kWaitMs));
  ASSERT_EQ(El("name"), nullptr);
  ran = false;
  View()->page()->runJavaScript("document.getElementById('sorter').appendChild(window.nbKept); 1;",
                                [&](const QVariant&) { ran = true; });
  ASSERT_TRUE(plat::GuiApplication::Instance()->RunUntil([&] { return ran; }, kWaitMs));
  ASSERT_TRUE(control->Sync(kWaitMs));
  EXPECT_EQ(El("name"), name);
  EXPECT_EQ(U8(name->Value()), "kept");
  EXPECT_EQ(name->Parent(), El("sorter").get());
  Call("report", {ComVariant::FromString("name")});
  EXPECT_EQ(Out(), "kept|mine||false|");
  EXPECT_TRUE(log.empty()) << log.front();
}

// The up and down buttons under real keys: selected items move, stop at the top, and stay
// the model's nodes.
TEST_F(LivePage, ShiftOptionsUnderRealKeysStopsAtTheTop) {
  ASSERT_TRUE(Load("LiveTestPage.htm"));
  const auto items = El("opts")->Children();
  ASSERT_EQ(items.size(), 3u);
  auto texts = [&] {
    std::string s;
    for (const auto& li : El("opts")->Children()) s += U8(li->InnerText()) + (li->GetAttribute("selected") ? "*" : "");
    return s;
  };
  PressKeys("up", {{Qt::Key_Return, "\r"}});
  control->Sync(kWaitMs);
  EXPECT_EQ(texts(), "a*c*b");  // the first stays at the top, the other moves up to it
  PressKeys("up", {{Qt::Key_Return, "\r"}});
  control->Sync(kWaitMs);
  EXPECT_EQ(texts(), "a*c*b");
  PressKeys("down", {{Qt::Key_Return, "\r"}});
  control->Sync(kWaitMs);
  EXPECT_EQ(texts(), "ba*c*");
  const auto now = El("opts")->Children();
  EXPECT_EQ(now[0], items[1]);
  EXPECT_EQ(now[1], items[0]);
  EXPECT_EQ(now[2], items[2]);
}

// The focused field and its selection reach the model as they change, so Ctrl+C copies the
// selected part at once.
TEST_F(LivePage, CtrlCCopiesTheSelectionOfTheFocusedField) {
  ASSERT_TRUE(Load("LiveTestPage.htm"));
  auto name = El("name");
  name->SetValue(u"");
  PressKeys("name", {{Qt::Key_H, "h"}, {Qt::Key_E, "e"}, {Qt::Key_L, "l"}, {Qt::Key_L, "l"}, {Qt::Key_O, "o"}});
  ASSERT_TRUE(control->Sync(kWaitMs));  // every key typed before the selection is made
  View()->page()->runJavaScript("document.getElementById('name').setSelectionRange(1, 4)");
  ASSERT_TRUE(plat::GuiApplication::Instance()->RunUntil(
      [&] { return control->Document()->ActiveElement() == name && name->SelectedText() == u"ell"; }, kWaitMs))
      << (control->Document()->ActiveElement() == name) << " [" << HtmlText::WideToUtf8(name->SelectedText()) << "] "
      << U8(name->Value());
  QGuiApplication::clipboard()->setText("before");
  QWidget* target = View()->focusProxy() ? View()->focusProxy() : View();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, "\x03");
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_C, Qt::ControlModifier, "\x03");
  QApplication::sendEvent(target, &press);
  QApplication::sendEvent(target, &release);
  ASSERT_TRUE(
      plat::GuiApplication::Instance()->RunUntil([] { return QGuiApplication::clipboard()->text() != "before"; }, kWaitMs));
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "ell");
}

// The published records carry a window's top-level X11 window, child windows included.
TEST_F(LivePage, AWindowReportsItsTopLevelX11Id) {
  const uint64_t top = plat::TopLevelWindowId(parent);
  EXPECT_NE(top, 0u);
  EXPECT_EQ(top, static_cast<uint64_t>(plat::QtWindowBackend::WidgetOf(parent)->winId()));
  EXPECT_EQ(plat::TopLevelWindowId(*control), top);
}

TEST_F(LivePage, ADetailReachesHandlersAndPageScriptSeesNoBridge) {
  ASSERT_TRUE(Load("LiveTestPage.htm"));
  std::vector<std::string> seen;
  El("fontsample")->Parent()->SetEventProperty("onnbevent", HtmlDispatchRef(new Recorder(&seen)));
  Call("fireDetail", {ComVariant::FromString("pick"), ComVariant::FromString("x \"y\"")});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], "nbevent {\"type\":\"x \\\"y\\\"\",\"data\":\"pick\"}");  // element 0 is the last parameter
  Call("probe");
  EXPECT_EQ(Out(), "undefined undefined undefined");
}

TEST_F(LivePage, WrittenMarkupIsShownAndMirrored) {
  ASSERT_TRUE(Load("LiveTestPage.htm"));
  ASSERT_EQ(control->WriteHTML("<html><head><script>function report(){document.getElementById('out').textContent="
                               "document.getElementById('w').value;}</script></head><body><input id=\"w\" value=\"written\">"
                               "<div id=\"out\"></div></body></html>"),
            HtmlStatus::kOk);
  bool ready = false;
  control->CallWhenReady([&] { ready = true; });
  ASSERT_TRUE(plat::GuiApplication::Instance()->RunUntil([&] { return ready; }, 30000));
  EXPECT_FALSE(El("fontsample"));
  Call("report");
  EXPECT_EQ(Out(), "written");
  EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(LivePage, KeysInThePageReachTheHostsPreTranslation) {
  ASSERT_TRUE(Load("LiveTestPage.htm"));
  El("name")->SetValue(u"");
  PressKeys("name", {{Qt::Key_Escape, QString(QChar(27))}, {Qt::Key_X, "x"}});
  QWidget* target = View()->focusProxy() ? View()->focusProxy() : View();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::AltModifier);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_PageDown, Qt::AltModifier);
  QApplication::sendEvent(target, &press);
  QApplication::sendEvent(target, &release);
  control->Sync(kWaitMs);
  EXPECT_EQ(parent.taken, (std::vector<std::string>{"Escape", "Alt+PageDown"}));
  EXPECT_EQ(U8(El("name")->Value()), "x");  // other keys go on to the page
}

TEST_F(LivePage, TheHostGoingDuringSyncEndsTheWait) {
  ASSERT_TRUE(Load("LiveTestPage.htm"));
  std::vector<std::string> seen;
  El("name")->SetEventProperty("onpropertychange", HtmlDispatchRef(new Recorder(&seen)));
  bool gone = false;
  QTimer::singleShot(0, [&] {
    control.reset();  // the host goes inside the nested wait
    gone = true;
  });
  QElapsedTimer waited;
  waited.start();
  NBHTMLControl* host = control.get();
  EXPECT_FALSE(host->Sync(60000));  // the caller learns the host went
  EXPECT_TRUE(gone);
  EXPECT_LT(waited.elapsed(), 59000);  // the wait ended when the host went, not at its bound
  EXPECT_TRUE(seen.empty());
}

TEST_F(LivePage, OnlyResPagesLoad) {
  ASSERT_TRUE(Load("LiveTestPage.htm"));
  const auto shown = El("out");
  Call("goRemote");
  ASSERT_TRUE(plat::GuiApplication::Instance()->RunUntil([this] { return !log.empty(); }, kWaitMs));
  EXPECT_NE(log[0].find("refused"), std::string::npos);
  control->Sync(kWaitMs);  // the page answers after the refusal: it is still the page shown
  ASSERT_EQ(El("out"), shown);  // the page and its mirror stayed
  shown->SetAttribute("title", u"still here");
  Call("report", {ComVariant::FromString("out")});
  EXPECT_EQ(Out().substr(0, 12), "|still here|");
  log.clear();
  ASSERT_TRUE(Load("NoSuchPage.htm"));  // ready, and empty, as without a browser
  EXPECT_FALSE(El("out"));
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log[0].find("NoSuchPage.htm"), std::string::npos);
}

// Changes to nodes the model has no key for yet are not lost: a node the page changes before
// its key came back arrives with its known ancestor's content, and a replaced root makes the
// page mirror again into the same document.
TEST_F(LivePage, ChangesToNodesTheModelDoesNotKnowArriveAgain) {
  ASSERT_TRUE(Load("LiveTestPage.htm"));
  const auto doc = control->Document();
  const auto page = View()->page();
  // Both clicks flush within one page task, before the new node's key can come back.
  page->runJavaScript(
      "var n = document.createElement('b'); n.id = 'late';"
      "document.getElementById('sorter').appendChild(n); n.click();"
      "n.setAttribute('title', 'set early'); n.click();");
  ASSERT_TRUE(plat::GuiApplication::Instance()->RunUntil(
      [&] { return El("late") && El("late")->GetAttribute("title").has_value(); }, kWaitMs));
  EXPECT_EQ(U8(El("late")->GetAttribute("title")), "set early");
  // Markup carries no form values: those of new and of re-made fields arrive after it.
  page->runJavaScript(
      "var f = document.createElement('input'); f.id = 'madefield'; f.value = 'set by script';"
      "var s = document.getElementById('sorter'); s.appendChild(f); s.click();");
  ASSERT_TRUE(plat::GuiApplication::Instance()->RunUntil([&] {
    control->Sync(200);
    return El("madefield") && U8(El("madefield")->Value()) == "set by script";
  }, kWaitMs));
  page->runJavaScript(
      "var f = document.getElementById('madefield'); f.value = 'changed';"
      "var s = document.getElementById('sorter'); s.appendChild(document.createElement('u')); s.click();");
  ASSERT_TRUE(plat::GuiApplication::Instance()->RunUntil([&] {
    control->Sync(200);
    return El("madefield") && U8(El("madefield")->Value()) == "changed";
  }, kWaitMs));

  page->runJavaScript(
      "var h = document.createElement('html'); h.innerHTML = '<body><p id=\"fresh\">new root</p></body>';"
      "document.replaceChild(h, document.documentElement); document.body.click();");
  ASSERT_TRUE(plat::GuiApplication::Instance()->RunUntil([&] { return El("fresh") != nullptr; }, kWaitMs));
  EXPECT_EQ(control->Document(), doc);
  EXPECT_FALSE(El("sorter"));
  // The new nodes are keyed: the model's writes reach them.
  El("fresh")->SetAttribute("title", u"from the model");
  control->Sync(kWaitMs);
  std::string seen;
  page->runJavaScript("document.getElementById('fresh').title",
                      [&](const QVariant& v) { seen = v.toString().toStdString() + "."; });
  ASSERT_TRUE(plat::GuiApplication::Instance()->RunUntil([&] { return !seen.empty(); }, kWaitMs));
  EXPECT_EQ(seen, "from the model.");
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.back().find("mirroring it again"), std::string::npos) << log.back();
}

TEST_F(LivePage, APageWhoseProcessEndsComesBackAsTheModelHasIt) {
  ASSERT_TRUE(Load("LiveTestPage.htm"));
  std::vector<std::string> seen;
  El("sorter")->SetEventProperty("onclick", HtmlDispatchRef(new Recorder(&seen)));
  El("name")->SetValue(u"typed before");
  El("off")->SetChecked(true);
  El("items")->SetInnerHtml("<li id=\"x1\">one</li>");
  Call("report", {ComVariant::FromString("name")});
  ASSERT_EQ(Out(), "typed before|t||false|");
  const qint64 pid = View()->page()->renderProcessPid();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
  // Shown again with what the model had: values, checks and the nodes it made.
  const auto reports = [&](const char* id, const std::string& expected) {
    return plat::GuiApplication::Instance()->RunUntil([&] {
      Call("report", {ComVariant::FromString(id)});
      return Out() == expected;
    }, kWaitMs);
  };
  EXPECT_TRUE(reports("name", "typed before|t||false|")) << Out();
  EXPECT_TRUE(reports("off", "on|||true|")) << Out() << ::testing::PrintToString(log);
  EXPECT_TRUE(reports("x1", "0||||one")) << Out();
  // In a new view: the ended one goes.
  QWebEngineView* shown = nullptr;
  for (auto* v : plat::QtWindowBackend::WidgetOf(*control)->findChildren<QWebEngineView*>())
    if (v->page() && v->page()->renderProcessPid() > 0 && v->page()->renderProcessPid() != pid) shown = v;
  ASSERT_NE(shown, nullptr);
  // Keyed again: the model's writes reach the page, the page's events reach the handlers.
  El("x1")->SetAttribute("title", u"after");
  EXPECT_TRUE(reports("x1", "0|after|||one")) << Out();
  shown->page()->runJavaScript("document.getElementById('sorter').click()");
  EXPECT_TRUE(plat::GuiApplication::Instance()->RunUntil([&] { return !seen.empty(); }, kWaitMs));
  EXPECT_EQ(seen, (std::vector<std::string>{"click"}));
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) {
    return l.find("ended; showing the page again") != std::string::npos;
  }));
}

// A strip that opens a page in its window on a press, as a settings dialog's tab does: the
// page is a form of the window, and the page's control sits on the form.
struct PressOpensPage final : CWnd {
  CWnd* window = nullptr;
  std::unique_ptr<CWnd> form;
  std::unique_ptr<NBHTMLControl> control;
  bool ready = false;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_LBUTTONDOWN && !control) {
      form = std::make_unique<CWnd>();
      form->CreateEx(0, "F", "", WS_CHILD | WS_VISIBLE, CRect(0, 40, 600, 400), window, 2);
      control = std::make_unique<NBHTMLControl>();
      control->CreateEx(0, NBHTMLControl::kClassName, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 360), form.get(),
                        NBHTMLControl::kControlId);
      control->LoadURL(GetResourceUrlPrefix() + "/LiveTestPage.htm");
      control->CallWhenReady([this] { ready = true; });
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// The first view in a window makes the toolkit create the window anew. A view made while the
// button that chose it is held (a press on a settings tab) goes into its window only after
// the release, so that the release reaches the window that took the press: otherwise the
// toolkit holds the button for pressed and hands the trader's next click to the tab.
TEST(LivePageClicks, AViewMadeWhileAButtonIsHeldGoesIntoItsWindowAfterTheRelease) {
  NB_NEED((std::getenv("DISPLAY") && *std::getenv("DISPLAY")) || nbtest::XvfbServer::Available(),
          "no display and no Xvfb");
  ASSERT_TRUE(nbtest::XvfbServer::EnsureProcessDisplay()) << "Xvfb did not start";
  setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
  plat::GuiApplication::EnsureCreated();
  UseLiveHtmlBackend();
  auto* app = plat::GuiApplication::Instance();
  CWnd top;
  ASSERT_TRUE(top.CreateEx(0, "P", "", WS_POPUP | WS_VISIBLE, CRect(40, 40, 640, 440), nullptr, 0));
  PressOpensPage strip;
  strip.window = &top;
  ASSERT_TRUE(strip.CreateEx(0, "T", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 40), &top, 1));
  QWidget* topWidget = plat::QtWindowBackend::WidgetOf(top);
  ASSERT_TRUE(app->RunUntil([&] { return topWidget->isVisible() && topWidget->windowHandle(); }, kWaitMs));
  QWindow* window = topWidget->windowHandle();
  const auto viewIn = [&] { return topWidget->findChild<QWebEngineView*>(); };
  QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, QPoint(100, 20));
  ASSERT_NE(strip.control, nullptr) << "the press did not reach the strip";
  EXPECT_EQ(viewIn(), nullptr) << "the view went into the window while the button was held";
  QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, QPoint(100, 20));
  EXPECT_TRUE(app->RunUntil([&] { return viewIn() != nullptr; }, kWaitMs)) << "the view never went in";
  ASSERT_TRUE(app->RunUntil([&] { return strip.ready; }, kWaitMs)) << "no page";
  EXPECT_NE(strip.control->Document()->FindByIdOrName(u"out"), nullptr);
  // A view made with no button held goes in at once.
  strip.control.reset();
  strip.form.reset();
  strip.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 20));
  EXPECT_NE(viewIn(), nullptr);
  strip.control.reset();
  strip.form.reset();
  strip.DestroyWindow();
  top.DestroyWindow();
}

}  // namespace
