// The page host with the headless backend: readiness posted to the window, callbacks before,
// after and across loads, script calls, res:// names, and nothing reaching a destroyed page.
#include "ui/html/NBHTMLControl.h"

#include <gtest/gtest.h>

#include "platform/gui/Clipboard.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/MessagePump.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "ui/html/HtmlEvents.h"
#include "ui/html/HtmlResources.h"
#include "ui/draw/OffDraw.h"
#include "ui/html/QVFormWindowsHtml.h"

using plat::CRect;
using plat::CWnd;
using plat::MSG;

using nbui::html::AttachEventProperty;
using nbui::html::ClearHtmlScriptStandIns;
using nbui::html::ComPtr;
using nbui::html::ComVariant;
using nbui::html::ElementEventHandler;
using nbui::html::EvalScript;
using nbui::html::FindHtmlResource;
using nbui::html::GetResourceUrlPrefix;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElementCollection;
using nbui::html::HtmlResourceNameFromUrl;
using nbui::html::HtmlScriptArgsJson;
namespace HtmlStatus = nbui::html::HtmlStatus;
using nbui::html::NBHTMLControl;
using nbui::html::RegisterHtmlScriptStandIn;

namespace {

// Each test gets a visible parent window with the page host as its child, and the lines of the
// debug log. A load only posts its readiness to the thread's queue, so a test acts on the page
// after Pump, or before it to see what has to wait. The host is declared after the parent and so
// is destroyed before it, even without TearDown.
struct HostFixture : ::testing::Test {
  void SetUp() override {
    EnsureGuiTestApp();
    ASSERT_TRUE(parent.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
    control = std::make_unique<NBHTMLControl>();
    ASSERT_TRUE(control->CreateEx(0, NBHTMLControl::kClassName, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300),
                                  &parent, NBHTMLControl::kControlId));
    // The hook writes into this fixture, so it has to be removed before the fixture goes.
    nbui::draw::OffDraw::SetDebugLog([this](const std::string&, const std::string& line) { log.push_back(line); });
  }
  void TearDown() override {
    control.reset();
    nbui::draw::OffDraw::SetDebugLog(nullptr);
    ClearHtmlScriptStandIns();
  }
  static void Pump() { plat::DrainThreadQueue(1000); }
  CWnd parent;
  std::unique_ptr<NBHTMLControl> control;
  std::vector<std::string> log;
};

TEST_F(HostFixture, CallbacksWaitForReadinessRunInOrderAndWaitAgainAcrossLoads) {
  std::vector<std::string> order;
  ComPtr<HtmlElementCollection> all;
  // Nothing has been loaded yet: the callback is kept and runs, first in line, when the first page
  // is ready.
  control->CallWhenReady([&] { order.push_back("before-load"); });
  // The name is found whatever its case, as the element looked up further down shows.
  control->LoadURL(GetResourceUrlPrefix() + "/HTMLTESTPAGE.HTM");
  control->CallWhenReady([&] { order.push_back("queued"); });
  EXPECT_FALSE(control->GetAllElements(all));  // not ready until the posted readiness runs
  EXPECT_TRUE(order.empty());
  Pump();
  EXPECT_EQ(order, (std::vector<std::string>{"before-load", "queued"}));
  control->CallWhenReady([&] { order.push_back("at-once"); });
  EXPECT_EQ(order.back(), "at-once");
  ASSERT_TRUE(control->GetAllElements(all));
  EXPECT_TRUE(HtmlDoc(all).GetElement("fontsample"));

  // The module part of the address does not matter: the page is found under another program's
  // name, and the empty log at the end confirms it.
  control->LoadURL("res://other.exe/HtmlTestPage.htm");  // a new load resets readiness
  control->CallWhenReady([&] { order.push_back("second"); });
  EXPECT_EQ(order.size(), 3u);
  Pump();
  EXPECT_EQ(order.back(), "second");
  EXPECT_TRUE(log.empty());
}

TEST_F(HostFixture, UnknownPagesAnswerEmptyWithALogLineAndRemoteAddressesAreRefused) {
  control->LoadURL("res://x.exe/NoSuchPage.htm");
  Pump();
  ComPtr<HtmlElementCollection> all;
  // A missing page still becomes ready, as an empty document, so callers waiting for it are not
  // left hanging.
  ASSERT_TRUE(control->GetAllElements(all));
  EXPECT_FALSE(HtmlDoc(all).GetElement("name"));
  control->LoadURL("http://example.invalid/page.htm");
  Pump();
  // One line for each of the two loads: the first names the missing page, the second says the
  // address was refused.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_NE(log[0].find("NoSuchPage.htm"), std::string::npos);
  EXPECT_NE(log[1].find("refused"), std::string::npos);
}

TEST_F(HostFixture, ScriptCallsTakeTheLastArgumentFirstAndAnswerEmpty) {
  std::vector<std::string> calls;
  RegisterHtmlScriptStandIn("f", [&](const std::vector<ComVariant>& params) { calls.push_back(HtmlScriptArgsJson(params)); });
  EXPECT_TRUE(control->InvokeScript("f", {ComVariant::FromString("a")}).IsEmpty());  // no page: nothing runs
  control->LoadURL("res://x/HtmlTestPage.htm");
  Pump();
  const ComVariant result = control->InvokeScript(
      "f", {ComVariant::FromString("a\"</script>\n\xE2\x80\xA8"), ComVariant(ComVariant::Value(int32_t{2})),
            ComVariant::FromBool(true)});
  EXPECT_TRUE(result.IsEmpty());
  // A name nobody registered is no error and leaves no trace in the list.
  control->InvokeScript("missing", {});
  RegisterHtmlScriptStandIn("eval", [&](const std::vector<ComVariant>& params) { calls.push_back(HtmlScriptArgsJson(params)); });
  // EvalScript is a call of the function named eval with the source text as its single argument.
  EXPECT_TRUE(EvalScript(*control, "1+1").IsEmpty());
  EXPECT_EQ(calls, (std::vector<std::string>{R"([true,2,"a\"</script>\n\u2028"])", R"(["1+1"])"}));
}

TEST_F(HostFixture, WriteHtmlNeedsADocumentAndReplacesIt) {
  // Writing needs a loaded document to replace; before the first load it fails.
  EXPECT_EQ(control->WriteHTML("<p id=x>x</p>"), HtmlStatus::kFail);
  control->LoadURL("res://x/HtmlTestPage.htm");
  Pump();
  EXPECT_EQ(control->WriteHTML("<p id=x>x</p>"), HtmlStatus::kOk);
  Pump();
  ComPtr<HtmlElementCollection> all;
  ASSERT_TRUE(control->GetAllElements(all));
  EXPECT_TRUE(HtmlDoc(all).GetElement("x"));
  EXPECT_FALSE(HtmlDoc(all).GetElement("name"));
}

TEST_F(HostFixture, NothingReachesAPageAfterItsHostWent) {
  int ran = 0, freed = 0;
  struct Counted {
    int* n;
    ~Counted() { ++*n; }
  };
  control->LoadURL("res://x/HtmlTestPage.htm");
  Pump();
  ComPtr<HtmlElementCollection> all;
  ASSERT_TRUE(control->GetAllElements(all));
  // Holding the document and the element keeps both alive past their host, so the calls at the end
  // act on real objects.
  auto doc = control->Document();
  auto name = HtmlDoc(all).GetElement("name");
  AttachEventProperty(name, "onchange", new ElementEventHandler([&ran, c = std::make_shared<Counted>(&freed)] { ++ran; }));
  control->LoadURL("res://x/HtmlTestPage.htm");  // readiness posted, then the host goes
  // Queued for a page whose readiness is posted but not yet handled. When the host goes first,
  // this callback must be dropped.
  control->CallWhenReady([&] { ++ran; });
  // The count is 1 although the test still holds the old document: a new load removes the handlers
  // itself and does not wait for the last reference.
  EXPECT_EQ(freed, 1);  // the old document's handlers went with the new load
  control.reset();
  Pump();
  // Focusing, typing and leaving the field would normally fire onchange. With the handler gone,
  // the count stays 0.
  doc->Focus(name.shared());
  doc->TypeText(name.shared(), "x");
  doc->Focus(nullptr);
  EXPECT_EQ(ran, 0);
}

TEST_F(HostFixture, CtrlCCopiesTheSelectedTextOfAnInputOnly) {
  control->LoadURL("res://x/HtmlTestPage.htm");
  Pump();
  auto doc = control->Document();
  auto name = doc->FindByIdOrName(u"name");
  name->SetValue(u"hello w\U0001F600rld");
  doc->Focus(name);
  // The w is at 6, the emoji takes 7 and 8, and the d is at 11, so the end of 12 is one past the
  // last unit copied.
  name->SetSelection(6, 12);  // UTF-16 positions: the emoji takes two
  plat::SetClipboardText("before");
  MSG msg{control->GetSafeHwnd(), WM_KEYDOWN, 'C', 0};
  plat::KeyState::SetDown(VK_CONTROL, true);
  EXPECT_FALSE(control->PreTranslateMessage(&msg));  // the key goes on to the page
  EXPECT_EQ(plat::GetClipboardText(), "w\xF0\x9F\x98\x80rld");
  // Reset to a known text, so that a copy from the wrong element would show.
  plat::SetClipboardText("before");
  doc->Focus(doc->FindByIdOrName(u"choice"));
  control->PreTranslateMessage(&msg);
  // The key state is shared, so Ctrl is let go before the last check and does not stay down for
  // other tests.
  plat::KeyState::SetDown(VK_CONTROL, false);
  EXPECT_EQ(plat::GetClipboardText(), "before");
}

TEST(HtmlResources, NamesAndPrefix) {
  EXPECT_TRUE(FindHtmlResource("smart07.js"));
  EXPECT_TRUE(FindHtmlResource("SMART07.CSS"));
  // The extension is part of the name: letter case is ignored, a missing extension is not.
  EXPECT_FALSE(FindHtmlResource("smart07"));
  EXPECT_EQ(GetResourceUrlPrefix().rfind("res://ui_html_tests", 0), 0u);
  // The query and fragment are cut off. An address with a host but no path gives an empty name,
  // which differs from the missing result for another scheme.
  struct Row {
    const char* url;
    const char* name;
  } rows[] = {{"res://Desk.exe/GrayBox.htm", "GrayBox.htm"}, {"RES://desk.EXE/a.htm?x#y", "a.htm"}, {"res://host", ""}};
  for (const Row& r : rows) EXPECT_EQ(HtmlResourceNameFromUrl(r.url), std::optional<std::string>(r.name));
  EXPECT_FALSE(HtmlResourceNameFromUrl("http://x/a.htm"));
}

}  // namespace
