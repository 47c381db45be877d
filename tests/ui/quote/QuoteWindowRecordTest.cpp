// Quote windows made as the program makes them publish their group's record for outside
// programs, once, and the record goes with the window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "tests/support/QueuePump.h"
#include "tests/ui/quote/QuoteWindowInFrame.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/groups/GroupMemberWindowImpl.h"
#include "ui/quote/QVQuoteWnd.h"

namespace {

namespace fs = std::filesystem;
using nbui::frame::GroupMemberWindowImpl;
using nbui::frame::PublishedRecords;

// Points the process-wide published records at a folder of this process, makes a quote window of
// each kind, and reads the record file back for its text, its number of writes and its
// disappearance with the window. The folder and the user name are shared by the whole process, so
// TearDown puts both back, after the base fixture has destroyed its frame.
class QuoteWindowRecordTest : public nbtest::QuoteWindowInFrame {
 protected:
  // The process id keeps parallel runs apart. SetUp creates the parent of this path and TearDown
  // removes that parent with all it holds.
  fs::path folder = fs::temp_directory_path() / ("nbquoterecords_" + std::to_string(::getpid())) / "Nimbrel";

  void SetUp() override {
    QuoteWindowInFrame::SetUp();
    GroupMemberWindowImpl::UserNameOverride() = "trader";
    fs::create_directories(folder.parent_path());
    PublishedRecords::Instance().SetFolder(folder);
  }
  void TearDown() override {
    QuoteWindowInFrame::TearDown();
    PublishedRecords::Instance().RemoveAll();
    PublishedRecords::Instance().SetFolder(PublishedRecords::DefaultFolder());
    GroupMemberWindowImpl::UserNameOverride().clear();
    std::error_code ec;
    fs::remove_all(folder.parent_path(), ec);
  }
  // A file that cannot be opened yields no text, so a missing file and an empty one both read as
  // no records.
  static std::string Records() {
    std::ifstream in(PublishedRecords::Instance().FilePath());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(QuoteWindowRecordTest, AMontageAndALevelOneWindowPublishTheirGroupOnce) {
  for (const bool montage : {true, false}) {
    SCOPED_TRACE(montage ? "montage" : "level 1 window");
    std::unique_ptr<nbui::quote::QVQuoteWnd> window = MakeQuoteWindow(montage);
    ASSERT_NE(window, nullptr);
    auto group = window->GetGroup();
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(nbtest::PumpUntil([] { return !Records().empty(); }));
    const std::string line = Records();
    const std::string expected = " underlier,trader," + std::to_string(group->GetNumber()) + ",\n";
    ASSERT_GE(line.size(), expected.size()) << line;
    // What stands before the first space is not compared. For group 5 the rest must read "
    // underlier,trader,5," and a line end.
    EXPECT_EQ(line.substr(line.find(' ')), expected) << line;
    // Counted after the first record has arrived, so any further write from the remaining posted
    // work would show.
    const int writes = PublishedRecords::Instance().Writes();
    nbtest::PumpPending();
    EXPECT_EQ(PublishedRecords::Instance().Writes(), writes);

    window.reset();
    EXPECT_TRUE(Records().empty());
  }
}

}  // namespace
