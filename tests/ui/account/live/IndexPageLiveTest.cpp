// The strip's "Index" page in the live web view: the page fills from the settings, its script
// builds the available list, "Add" appends the selected field with the typed label (a typed
// "|" taken out), and the save reads the lists back. A screenshot of the page is left in the
// build folder.
#include <gtest/gtest.h>

#include "tests/support/LiveWebView.h"
#include "tests/support/PageDocument.h"
#include "tests/support/WebEngineProcessEnd.h"

#include <cstdlib>
#include <functional>
#include <string>

#include "config/QVConfig.h"
#include "config/QVConfigSettings.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/QtWindowBackend.h"
#include "ui/account/NBIndexWndSettings.h"
#include "ui/html/HtmlDoc.h"
#include "ui/html/HtmlLiveBackend.h"

#include "tests/support/LivePageHelpers.h"
#include "tests/support/FakeConfigHosts.h"

#include <QImage>
#include <QWidget>

using nbconfig::QVConfig;

using plat::CRect;
using plat::CWnd;
using nbui::account::NBIndexWndSettings;
using nbui::html::EvalScript;
using nbui::html::HtmlDoc;
using nbui::html::SetHtmlBackendFactory;

namespace {

[[maybe_unused]] const bool kEndsAsTheProgramDoes = nbtest::InstallWebEngineProcessEnd();

struct IndexPageLive : ::testing::Test {
  void SetUp() override {
    nbtest::StartLiveWebView();
    if (IsSkipped() || HasFatalFailure()) return;
    QVConfig::current = &config;
    auto& s = config.Settings();
    s.IndexWndFieldNames.Set({"Intraday Marked P&L|MP&L", "Dow Jones Industrial Avg.|DJIA", "Buying Power|BP"}, false);
    s.IndexWndFieldSymAbbrs.Set({"MP&L", ".INDU", "BP"}, false);
    s.IndexWndFieldTypes.Set({"acc_info", "symbol", "acc_info"}, false);
    ASSERT_TRUE(parent.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1040, 420), nullptr, 0));
    page = std::make_unique<NBIndexWndSettings>(&parent);
    page->config = &config;
    page->Activate(0);
    ASSERT_TRUE(plat::GuiApplication::Instance()->RunUntil([&] { return page->ready; }, 60000));
  }
  void TearDown() override {
    page.reset();
    SetHtmlBackendFactory(nullptr);
    QVConfig::current = nullptr;
  }
  HtmlDoc Doc() { return nbtest::PageDoc(*page); }
  std::vector<std::string> Values(const char* list) {
    std::vector<std::string> texts, values;
    Doc().GetChildTextsAndAttribute(list, texts, "field_value", values, "");
    return values;
  }
  // Brings the mirror up to date with the page until done() holds; each round waits for the
  // page's answer to a sync mark.
  bool MirrorShows(const std::function<bool()>& done) { return nbtest::AfterPageScript(page->control, "", done); }

  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  CWnd parent;
  std::unique_ptr<NBIndexWndSettings> page;
};

TEST_F(IndexPageLive, FillsAddsAndSaves) {
  ASSERT_TRUE(MirrorShows([&] { return Values("available-index-fields-list").size() == 20u; }))
      << Values("available-index-fields-list").size();  // the script's list: every offered field
  // Pick "Shares Traded", type a label with a "|", "Add".
  const std::string cmd = "var items = listItems(document.getElementById('available-index-fields-list'));"
                          "for (var i = 0; i < items.length; i++) if (items[i].getAttribute('field_value') == 'Shrs')"
                          "{ liclick(items[i], null); SelectField('Shrs'); }"
                          "document.getElementById('abbreviation-symbol-input-edit').value = 'Sh|s';";
  EvalScript(page->control, cmd);
  std::string typed;
  ASSERT_TRUE(MirrorShows([&] { return Doc().GetValue("abbreviation-symbol-input-edit", typed) && typed == "Sh|s"; }))
      << typed;
  page->OnAddItemClicked(nullptr, nullptr);
  ASSERT_TRUE(MirrorShows([&] { return Values("index-fields-list").size() == 4u; }));
  // The page's picture, as the trader sees it in the dialog.
  const QImage shot = plat::QtWindowBackend::WidgetOf(parent)->grab().toImage();
  EXPECT_TRUE(shot.save(QString::fromStdString(std::string(NB_SHOT_DIR) + "/index-page.png"), "PNG"));
  page->SaveHtml();
  const auto& s = config.Settings();
  ASSERT_EQ(s.IndexWndFieldNames.value.size(), 4u);
  EXPECT_EQ(s.IndexWndFieldSymAbbrs.value.back(), "Shrs");
  EXPECT_EQ(s.IndexWndFieldNames.value.back(), "Shares Traded\\7CShs") << "stored escaped, as the strip reads it";
  EXPECT_EQ(s.IndexWndFieldSymAbbrs.value[1], ".INDU");
}

}  // namespace
