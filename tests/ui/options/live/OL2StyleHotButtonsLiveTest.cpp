// The options quote window's "Style" and "Hot Buttons" page files in the live web view with
// the shared script: the style page shows the stored fonts and "Set to default" previews the
// controls colour on the window; on the hot-button page a click on an item selects it for
// the page, "Add" puts it on the bar and a click on the bar's item makes it current.
// Screenshots of the loaded pages are left in the build folder.
#include <gtest/gtest.h>

#include "tests/ui/options/live/OL2PagesLiveFixture.h"
#include "ui/html/HtmlText.h"
#include "ui/options/OL2HotButtonBarPage.h"
#include "ui/options/OL2StylePage.h"

using nbconfig::QVConfigOptionDefaults;
using nbconfig::rgb_color;

using nbui::options::QVFormWindowsOL2HotButtonBarHTML;
using nbui::options::QVFormWindowsOL2StyleHTML;
using nbcommands::OL2CommandDef;
using nbcommands::QVConfigCommands;
namespace HtmlText = nbui::html::HtmlText;

namespace {

struct OL2BarPagesLive : ol2live::OL2PagesLive {
  void BeforeWindowOpens() override { config.OptionDefaults()->OpLvl2DefaultColorsWereSet.value = true; }
  std::string Style(const char* id, const char* property) {
    auto e = Doc().GetElement(id);
    return e ? HtmlText::WideToUtf8(e->GetStyle(property)) : std::string();
  }
  std::vector<std::string> Texts(const char* id) {
    std::vector<std::string> texts;
    Doc().GetChildTexts(id, texts);
    return texts;
  }
};

TEST_F(OL2BarPagesLive, TheStylePageShowsTheFontsAndSetToDefaultPreviewsOnTheWindow) {
  QVConfigOptionDefaults& o = *config.OptionDefaults();
  o.OpLvl2FontSymbol.value = "Courier New,14p,italic,bold,255";
  o.OpLvl2ControlsBGColor.value = rgb_color(0x336699);
  Open<QVFormWindowsOL2StyleHTML>();
  ASSERT_TRUE(After("", [&] { return Style("symboldiv", "fontSize") == "14pt" && Style("symboldiv", "color") == "#ff0000"; }))
      << Style("symboldiv", "fontSize");
  Shot("ol2-style.png");
  EXPECT_TRUE(After("document.getElementById('ButtonSetDefault').click();", [&] {
    return window->impl->controlsBackColor == QVFormWindowsOL2StyleHTML::kDefaultControlsColor;
  }));
  EXPECT_EQ(o.OpLvl2ControlsBGColor.value.value, 0x336699u) << "previewed, not written";
}

TEST_F(OL2BarPagesLive, AClickSelectsAListItemForThePageAndAddPutsItOnTheBar) {
  auto* commands = dynamic_cast<QVConfigCommands*>(config.Commands());
  ASSERT_NE(commands, nullptr);
  for (const char* name : {"Alpha", "Beta", "Gamma"})
    commands->UserOptCommandStrings.value[name] =
        OL2CommandDef::FromText(std::string(name) + "/S:B/M:SMRT/O:L/T:99999/W:1/Z:1/C:1.00/P:B,0.00/A:T");
  QVConfigOptionDefaults& o = *config.OptionDefaults();
  o.OpLvl2HotBtnVisNames.value = "Alpha~Alpha,Beta~Cap,Gamma~Gamma";
  o.OpLvl2HotBtnBar.value = "Gamma";
  o.OpLvl2HotBtnColors.value = "Alpha~13172680~16777215,Beta~13172680~16777215,Gamma~255~16777215";
  auto& p = Open<QVFormWindowsOL2HotButtonBarHTML>();
  ASSERT_TRUE(After("", [&] { return Texts("AvailableCmds").size() == 2 && Texts("SelectedCmds").size() == 1; }));
  Shot("ol2-hot-buttons.png");
  EXPECT_TRUE(After("document.getElementById('AvailableCmds').getElementsByTagName('li')[1].click();",
                    [&] { return p.currentPick == "Beta" && p.availablePickValid; }))
      << p.currentPick;
  EXPECT_TRUE(After("document.getElementById('ButtonAddCmd').click();", [&] { return o.OpLvl2HotBtnBar.value == "Gamma,Beta"; }))
      << o.OpLvl2HotBtnBar.value;
  EXPECT_TRUE(After("document.getElementById('SelectedCmds').getElementsByTagName('li')[0].click();", [&] {
    std::string caption;
    Doc().GetValue<std::string>("CmdNameToMove", caption);
    return p.currentCommand == "Gamma" && caption == "Gamma";
  })) << p.currentCommand;
}

}  // namespace
