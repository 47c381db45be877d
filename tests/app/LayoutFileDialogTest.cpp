// The main frame's saved-layout file dialogs: what the save and the open dialog ask for, and
// the path they hand back (answered by the file dialog handler in place of the Qt dialog).
#include <gtest/gtest.h>

#include "app/FrameQuestions.h"
#include "platform/gui/CommonDialogs.h"

using nbapp::ChooseLayoutFile;

namespace {

using Kind = plat::FileDialogRequest::Kind;

TEST(LayoutFileDialogTest, SaveAndOpenAskForSavedLayoutsAndHandBackTheChoice) {
  const std::filesystem::path folder = "/data/trader7_SavedLayouts";
  struct Case {
    bool save;
    Kind kind;
    const char* fileName;
    DWORD flags;
  };
  const Case cases[] = {
      {true, Kind::Save, "trader7settings.nbc", 0x80E},
      {false, Kind::Open, "", 0x80808},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.save ? "save" : "open");
    plat::FileDialogRequest seen;
    plat::SetFileDialogHandler([&](plat::FileDialogRequest& r) {
      seen = r;
      r.chosen = {"/data/trader7_SavedLayouts/desk"};
    });
    const std::filesystem::path chosen = ChooseLayoutFile(c.save, folder, "trader7settings.nbc", nullptr);
    EXPECT_EQ(seen.kind, c.kind);
    EXPECT_EQ(seen.initialDir, folder.string());
    EXPECT_EQ(seen.fileName, c.fileName);
    EXPECT_EQ(seen.defaultExt, "nbc");
    EXPECT_EQ(seen.flags, c.flags);
    ASSERT_EQ(seen.filters.size(), 1u);
    EXPECT_EQ(seen.filters[0].first, "Saved Layouts (*.nbc)");
    EXPECT_EQ(seen.filters[0].second, "*.nbc");
    // A name typed without the extension gets it when saving; an open takes the file as named.
    EXPECT_EQ(chosen, c.save ? "/data/trader7_SavedLayouts/desk.nbc" : "/data/trader7_SavedLayouts/desk");
  }
  // Cancelled: no path.
  plat::SetFileDialogHandler([](plat::FileDialogRequest&) {});
  EXPECT_TRUE(ChooseLayoutFile(true, folder, "trader7settings.nbc", nullptr).empty());
  plat::SetFileDialogHandler(nullptr);
}

}  // namespace
