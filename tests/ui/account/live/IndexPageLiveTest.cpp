// The strip's "Index" page in the live web view: the page fills from the settings, its script
// builds the available list, "Add" appends the selected field with the typed label (a typed
// "|" taken out), and the save reads the lists back. A screenshot of the page is left in the
// build folder.
#include <gtest/gtest.h>

#include "tests/support/NeedsFacility.h"
#include "tests/support/XvfbServer.h"

#include <cstdlib>
#include <string>

#include "config/QVConfig.h"
#include "config/QVConfigSettings.h"
#include "platform/gui/GuiApplication.h"
#include "ui/account/NBIndexWndSettings.h"
#include "ui/html/HtmlDoc.h"
#include "ui/html/HtmlLiveBackend.h"

namespace {

struct IndexPageLive : ::testing::Test {
  void SetUp() override {
    NB_NEED((std::getenv("DISPLAY") && *std::getenv("DISPLAY")) || nbtest::XvfbServer::Available(),
            "no display and no Xvfb");
    ASSERT_TRUE(nbtest::XvfbServer::EnsureProcessDisplay()) << "Xvfb did not start";
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    plat::GuiApplication::EnsureCreated();
    UseLiveHtmlBackend();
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
  HtmlDoc Doc() {
    ComPtr<HtmlElementCollection> all;
    page->GetAllElements(all);
    return HtmlDoc(all);
  }
  void Settle(int ms) {
    bool never = false;
    plat::GuiApplication::Instance()->RunUntil([&] { return never; }, ms);
    page->control.Sync(5000);
  }

  QVConfig config{"trader", true};
  CWnd parent;
  std::unique_ptr<NBIndexWndSettings> page;
};

TEST_F(IndexPageLive, FillsAddsAndSaves) {
  Settle(1500);
  HtmlDoc doc = Doc();
  std::vector<std::string> texts, values;
  ASSERT_TRUE(doc.GetChildTextsAndAttribute("available-index-fields-list", texts, "field_value", values, ""));
  EXPECT_EQ(values.size(), 20u);  // the script's list: every offered field
  // Pick "Shares Traded", type a label with a "|", "Add".
  const std::string cmd = "var items = listItems(document.getElementById('available-index-fields-list'));"
                          "for (var i = 0; i < items.length; i++) if (items[i].getAttribute('field_value') == 'Shrs')"
                          "{ liclick(items[i], null); SelectField('Shrs'); }"
                          "document.getElementById('abbreviation-symbol-input-edit').value = 'Sh|s';";
  EvalScript(page->control, cmd);
  Settle(300);
  page->OnAddItemClicked(nullptr, nullptr);
  Settle(500);
  const std::string shot = std::string(NB_SHOT_DIR) + "/index-page.png";
  const std::string grab = "import -window root -crop 1040x420+0+0 " + shot + " 2>/dev/null";
  EXPECT_EQ(std::system(grab.c_str()), 0) << "no screenshot";
  page->SaveHtml();
  const auto& s = config.Settings();
  ASSERT_EQ(s.IndexWndFieldNames.value.size(), 4u);
  EXPECT_EQ(s.IndexWndFieldSymAbbrs.value.back(), "Shrs");
  EXPECT_EQ(s.IndexWndFieldNames.value.back(), "Shares Traded|Shs");
  EXPECT_EQ(s.IndexWndFieldSymAbbrs.value[1], ".INDU");
}

}  // namespace
