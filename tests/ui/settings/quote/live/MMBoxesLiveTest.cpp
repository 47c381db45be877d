// The MM Boxes sub-pages in the live web view with their own scripts: each page shows its
// settings and leaves a screenshot; the exclude list's Add and Delete with selection by
// click, whole-number keys on the integrate and print-size boxes, the swatch click reaching
// the colour picker, and the settings dialog with the tab and its sub-tab row.
#include <gtest/gtest.h>

#include "tests/support/NeedsFacility.h"
#include "tests/support/WebEngineProcessEnd.h"
#include "tests/support/XvfbServer.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "Business/marketdata/GlobalQuoteData.h"
#include "config/QVConfig.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigRights.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/QtWindowBackend.h"
#include "ui/controls/QVResources.h"
#include "ui/html/HtmlDoc.h"
#include "ui/html/HtmlText.h"
#include "ui/html/HtmlLiveBackend.h"
#include "ui/settings/QVOptionsDlg.h"
#include "ui/settings/quote/MMBoxesPages.h"

#include <QImage>
#include <QWidget>

namespace {

[[maybe_unused]] const bool kEndsAsTheProgramDoes = nbtest::InstallWebEngineProcessEnd();

struct MMBoxesLive : ::testing::Test {
  void SetUp() override {
    NB_NEED((std::getenv("DISPLAY") && *std::getenv("DISPLAY")) || nbtest::XvfbServer::Available(),
            "no display and no Xvfb");
    ASSERT_TRUE(nbtest::XvfbServer::EnsureProcessDisplay()) << "Xvfb did not start";
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    plat::GuiApplication::EnsureCreated();
    UseLiveHtmlBackend();
    QVConfig::current = &config;
    config.Rights().MarketPerm.value.insert("ECN:ARCA");
    auto quotes = std::make_shared<GlobalQuoteData>();
    quotes->directBookNames = {"ARCA", "EDGX"};
    quotes->preferredIds = {"ARCA", "EDGX"};
    GlobalQuoteData::SetCurrent(quotes);
    ASSERT_TRUE(parent.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 280), nullptr, 0));
  }
  void TearDown() override {
    page.reset();
    SetHtmlBackendFactory(nullptr);
    GlobalQuoteData::SetCurrent(nullptr);
    QVConfig::current = nullptr;
  }
  template <class Page>
  Page& Open() {
    auto made = std::make_unique<Page>(&parent);
    Page& p = *made;
    page = std::move(made);
    page->Activate(0);
    EXPECT_TRUE(plat::GuiApplication::Instance()->RunUntil([&] { return page->loaded; }, 60000));
    return p;
  }
  HtmlDoc Doc() {
    ComPtr<HtmlElementCollection> all;
    page->GetAllElements(all);
    return HtmlDoc(all);
  }
  std::string Text(const char* id) {
    std::string v;
    Doc().GetValue<std::string>(id, v);
    return v;
  }
  std::vector<std::string> Children(const char* id) {
    std::vector<std::string> texts;
    Doc().GetChildTexts(id, texts);
    return texts;
  }
  // Runs script in the page, then brings the mirror up to date until done() holds.
  bool After(const std::string& script, const std::function<bool()>& done) {
    if (!script.empty()) EvalScript(page->control, script);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
      page->control.Sync(10000);
      if (done()) return true;
      if (std::chrono::steady_clock::now() > end) return false;
    }
  }
  static std::string Key(const char* id, int code) {
    return std::string("CountKey({type: 'keydown', keyCode: ") + std::to_string(code) +
           ", target: document.getElementById('" + id + "'), preventDefault: function () {}});";
  }
  // The window's picture once the page's background and white text are painted, saved as name.
  void Shot(CWnd& window, const std::string& name) { Shot(window, page->control, name); }
  static void Shot(CWnd& window, NBHTMLControl& control, const std::string& name) {
    // Two animation frames after the fill the view has painted it.
    static int frames = 0;
    const std::string mark = std::to_string(++frames);
    EvalScript(control, "requestAnimationFrame(function () { requestAnimationFrame(function () {"
                        "document.body.setAttribute('data-painted', '" + mark + "'); }); });");
    const auto marked = [&] {
      control.Sync(10000);
      auto doc = control.Document();
      auto body = doc ? doc->Body() : nullptr;
      return body && body->GetAttribute("data-painted") == std::optional<std::u16string>(HtmlText::Utf8OrAnsiToWide(mark));
    };
    EXPECT_TRUE(plat::GuiApplication::Instance()->RunUntil(marked, 60000));
    QImage shot;
    const auto painted = [&] {
      shot = plat::QtWindowBackend::WidgetOf(window)->grab().toImage();
      int background = 0, white = 0;
      for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2) {
          const QRgb p = shot.pixel(x, y);
          background += p == qRgb(0x6B, 0x84, 0x73);
          white += qRed(p) > 240 && qGreen(p) > 240 && qBlue(p) > 240;
        }
      return background > 2000 && white > 50;
    };
    EXPECT_TRUE(plat::GuiApplication::Instance()->RunUntil(painted, 60000));
    EXPECT_TRUE(shot.save(QString::fromStdString(std::string(NB_SHOT_DIR) + "/" + name), "PNG"));
  }

  QVConfig config{"trader", true};
  CWnd parent;
  std::unique_ptr<QVFormWindowsHtml> page;
};

TEST_F(MMBoxesLive, QuotesExcludeListAndCountKeys) {
  config.MMBoxes()->MMB_Exclude_MMs.Set({"GSCO"}, false);
  Open<QVFormMMBoxes2QuotesHTML>();
  ASSERT_TRUE(After("", [&] { return Text("val_ARCA") == "1" && Children("exclude_list").size() == 1; }));
  Shot(parent, "mmboxes-quotes.png");
  // Add: upper-cased; the same text as typed again is not added twice.
  EXPECT_TRUE(After("var b = document.getElementById('exclude_entry'); b.value = 'nite'; AddExclude();"
                    "b.value = 'NITE'; AddExclude();",
                    [&] { return Children("exclude_list") == std::vector<std::string>{"GSCO", "NITE"}; }));
  EXPECT_EQ(Text("exclude_entry"), "");
  // A click selects an item (the shared list handling), Delete removes it.
  EXPECT_TRUE(After("var l = document.getElementById('exclude_list'); ResetListClassAndEvents(l);"
                    "l.getElementsByTagName('li')[0].click(); DeleteExclude();",
                    [&] { return Children("exclude_list") == std::vector<std::string>{"NITE"}; }));
  // Whole numbers of zero or more, step 1, on the integrate box.
  EXPECT_TRUE(After(Key("val_ARCA", 38), [&] { return Text("val_ARCA") == "2"; }));
  EXPECT_TRUE(After(Key("val_ARCA", 40) + Key("val_ARCA", 40) + Key("val_ARCA", 40),
                    [&] { return Text("val_ARCA") == "0"; }));
}

TEST_F(MMBoxesLive, DesignPriceLevelsHighlightsAndShortcutsShow) {
  Open<QVFormMMBoxes2DesignHTML>();
  ASSERT_TRUE(After("", [&] { return Text("size_minimum") == "1"; }));
  Shot(parent, "mmboxes-design.png");
  EXPECT_TRUE(After(Key("size_minimum", 38), [&] { return Text("size_minimum") == "2"; }));

  auto& levels = Open<QVFormMMBoxes2PriceLevelsHTML>();
  ASSERT_TRUE(After("", [&] {
    std::string v;
    return Doc().GetSelectedValue<std::string>("price_levels", v) && v == "2";
  }));
  Shot(parent, "mmboxes-pricelevels.png");
  std::string subject;
  levels.pickColor = [&](COLORREF, const std::string& s) {
    subject = s;
    return COLORREF{0xFF000000};
  };
  EXPECT_TRUE(After("document.getElementById('pdbox').click();", [&] { return !subject.empty(); }));
  EXPECT_EQ(subject, "the Price Differential line.");

  config.MMBoxes()->MMB_MMHilite.Put("IBM-ARCA", 2);
  Open<QVFormMMBoxes2HilitesHTML>();
  ASSERT_TRUE(After("", [&] { return Children("mmhl").size() == 12; }));
  Shot(parent, "mmboxes-highlights.png");

  config.MMBoxes()->MMB_StockShortcut.Put("Q", "QQQ");
  Open<QVFormMMBoxes2ShortcutsHTML>();
  ASSERT_TRUE(After("", [&] { return Children("shortcut_list").size() == 1; }));
  Shot(parent, "mmboxes-shortcuts.png");
}

TEST_F(MMBoxesLive, TheSettingsDialogShowsTheMMBoxesTabWithItsSubTabs) {
  QVResources::Get();
  QVFormMMBoxes2::Register();
  {
    QVOptionsDlg dialog(QVOptionsDlg::kMMBoxes, &parent);
    ASSERT_TRUE(dialog.Create(QVOptionsDlg::kTemplate, &parent));
    dialog.ShowWindow(SW_SHOW);
    auto& tab = dynamic_cast<QVFormMMBoxes2&>(*dialog.currentPage);
    QVFormMMBoxes2QuotesHTML& quotes = tab.Quotes();
    ASSERT_TRUE(plat::GuiApplication::Instance()->RunUntil([&] { return quotes.loaded; }, 60000));
    EXPECT_TRUE(quotes.control.Sync(10000));
    Shot(dialog, quotes.control, "settings-mmboxes-quotes.png");
    tab.highlightsButton->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(2, 2));
    QVFormMMBoxes2HilitesHTML& highlights = tab.Highlights();
    ASSERT_TRUE(plat::GuiApplication::Instance()->RunUntil([&] { return highlights.loaded; }, 60000));
    EXPECT_TRUE(highlights.control.Sync(10000));
    Shot(dialog, highlights.control, "settings-mmboxes-highlights.png");
    dialog.DestroyWindow();
  }
  QVOptionsDlg::RegisterPage(QVOptionsDlg::kMMBoxes, nullptr);
}

}  // namespace
