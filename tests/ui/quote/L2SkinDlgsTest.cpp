// The skin name dialog: which names OK accepts (an empty one and the free-slot mark "." not),
// a used name refused with the dialog left open, and a new skin stored in the lowest free
// slot and made current.
#include <gtest/gtest.h>

#include "config/QVConfig.h"
#include "config/QVConfigSettings.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "ui/quote/L2SkinDlgs.h"

namespace {

struct L2SkinDlgsTest : testing::Test {
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true};
  std::vector<std::string> messages;

  L2SkinDlgsTest() {
    rt_test::AttachMain();
    plat::GuiApplication::EnsureCreated();
    QVConfig::current = &config;
    plat::SetMessageBoxHandler([this](const std::string& text, const std::string&, UINT) {
      messages.push_back(text);
      return IDOK;
    });
  }
  ~L2SkinDlgsTest() override {
    plat::SetMessageBoxHandler(nullptr);
    QVConfig::current = nullptr;
  }
};

TEST_F(L2SkinDlgsTest, OkFollowsTheNameAndTheFreeSlotMarkIsNoName) {
  L2SkinNameDlg dlg;
  ASSERT_TRUE(dlg.CreateIndirect(&L2SkinNameDlg::Template()));
  EXPECT_FALSE(dlg.OkButton().IsWindowEnabled());
  struct Case {
    const char* name;
    bool ok;
  } cases[] = {{"Dark", true}, {"", false}, {".", false}, {"..", true}, {" ", true}};
  for (const Case& c : cases) {
    dlg.SetDlgItemText(L2SkinNameDlg::kNameEdit, c.name);
    EXPECT_EQ(dlg.OkButton().IsWindowEnabled() != FALSE, c.ok) << '"' << c.name << '"';
  }
  // Enter on "." stores nothing either.
  dlg.SetDlgItemText(L2SkinNameDlg::kNameEdit, ".");
  dlg.OnOK();
  EXPECT_FALSE(dlg.ModalEnded());
  EXPECT_EQ(config.CountNamedSkins(), 0);
}

TEST_F(L2SkinDlgsTest, ANewSkinTakesTheLowestFreeSlotAndBecomesCurrentWhileAUsedNameIsRefused) {
  auto& names = config.Settings().Q2SkinNames.elements;
  ASSERT_GE(names.size(), 3u);
  config.StoreSkin(0, "Night", "n-text");
  config.StoreSkin(2, "Day", "d-text");
  config.Settings().Q2CurrentSkin.Set(".", false);

  {
    L2SkinNameDlg dlg;
    ASSERT_TRUE(dlg.CreateIndirect(&L2SkinNameDlg::Template()));
    dlg.SetDlgItemText(L2SkinNameDlg::kNameEdit, "Day");
    dlg.OnOK();
    EXPECT_EQ(messages, (std::vector<std::string>{"Invalid Request - This name is already used"}));
    EXPECT_FALSE(dlg.ModalEnded()) << "the dialog stays open";
    EXPECT_EQ(config.GetSkinText("Day"), "d-text");
    EXPECT_EQ(config.Settings().Q2CurrentSkin.value, ".");
  }
  messages.clear();
  L2SkinNameDlg dlg;
  ASSERT_TRUE(dlg.CreateIndirect(&L2SkinNameDlg::Template()));
  dlg.SetDlgItemText(L2SkinNameDlg::kNameEdit, "Dusk");
  dlg.OnOK();
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(dlg.ModalEnded());
  EXPECT_EQ(config.SkinNameAt(1), "Dusk") << "the lowest free slot, not the end";
  EXPECT_EQ(config.GetSkinText("Dusk"), config.BuildSkinText());
  EXPECT_EQ(config.Settings().Q2CurrentSkin.value, "Dusk");
  EXPECT_EQ(config.CountNamedSkins(), 3);
}

}  // namespace
