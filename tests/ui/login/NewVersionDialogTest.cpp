// The new-version notice: its texts, the check box off at the start, and the answer.
#include "ui/login/NewVersionDialogDialog.h"

#include <gtest/gtest.h>

#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/controls/QVResources.h"
#include "ui/draw/ClickText.h"

using nbui::controls::QVResources;
using nbui::controls::kYesNoDialogTemplate;

using nbui::login::NewVersionDialogDialog;

namespace {

TEST(NewVersionDialog, TextsCheckBoxAndButtons) {
  EnsureGuiTestApp();
  plat::WindowLayerFakeBackend fake;
  NewVersionDialogDialog dlg("9.1.0", "9.2.0", {"Faster quotes", "New charts"});
  ASSERT_TRUE(dlg.Create(kYesNoDialogTemplate));
  EXPECT_EQ(dlg.Announcement(), "A new version of Nimbrel (9.2.0) is available");
  EXPECT_EQ(dlg.ChangesText(), "Faster quotes\nNew charts\n");
  ASSERT_NE(dlg.YesButton(), nullptr);
  EXPECT_EQ(dlg.YesButton()->Label(), "OK");
  EXPECT_EQ(dlg.NoButton()->Label(), "Cancel");
  EXPECT_FALSE(dlg.DontShowAgain());
  dlg.DontShowBox()->checked = true;
  EXPECT_TRUE(dlg.DontShowAgain());
  fake.Paint(dlg);
}

// The shared resources the dialogs use go while the window layer is up.
struct SharedResourcesEnd : ::testing::Environment {
  void TearDown() override { QVResources::ShutdownShared(); }
};
const auto* const kSharedResourcesEnd = ::testing::AddGlobalTestEnvironment(new SharedResourcesEnd);

}  // namespace
