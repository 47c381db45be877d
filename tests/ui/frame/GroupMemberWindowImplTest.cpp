// Published group records: one line per publishing window in the process's records file.
#include "tests/support/TestGroups.h"
#include "ui/frame/groups/GroupMemberWindowImpl.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/gui/WindowLayerFakeBackend.h"
#include "platform/gui/Wnd.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/QueuePump.h"
#include "ui/frame/groups/Group.h"
#include "platform/gui/InterProcessWindows.h"
#include "tests/support/TestFrameEnvironment.h"
#include "ui/frame/main/GroupFrameHost.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/frame/groups/ServiceControl.h"

using nbui::frame::GroupManager;
using nbui::frame::GroupMember;
using nbui::frame::GroupMemberWindow;
using nbui::frame::GroupMemberWindowImpl;
using nbui::frame::PublishedRecords;
using nbui::frame::RecordingGroupFrameHost;

using plat::CWnd;
using plat::RECT;
namespace {

namespace fs = std::filesystem;

// One object plays the window, the group member and the publisher, which is why two of the getters
// return this. The two public fields steer the record: underlier picks the kind, and index is
// written for an option record but left blank for an underlier.
class PublishingWnd : public CWnd, public GroupMember, public GroupMemberWindow {
 public:
  int64_t GetGroupIndex() override { return index; }
  bool IsUnderlierMember() override { return underlier; }
  CWnd* GetPublishingWindow() override { return this; }
  // A fixed id, written in hex as the "2a" that starts the expected lines. The windows of a test
  // share it, so their records have to be told apart by something other than the window id.
  uint64_t GetPublishedWindowId() override { return 0x2a; }
  GroupMember* GetGroupMember() override { return this; }
  int64_t index = 0;
  bool underlier = true;
};

// Points the process-wide records at a folder of this process's own and puts the shared state back
// afterwards: folder, user name and groups outlive a single test.
struct RecordsTest : testing::Test {
  plat::WindowLayerFakeBackend fake;
  // The process id in the path keeps test processes that run at the same time out of each other's
  // files.
  fs::path folder = fs::temp_directory_path() / ("nbrecords_" + std::to_string(::getpid())) / "Nimbrel";
  PublishedRecords& records = PublishedRecords::Instance();

  RecordsTest() {
    rt_test::AttachMain();
    nbtest::TestGroups().Reset();
    GroupMemberWindowImpl::UserNameOverride() = "trader";
    // Creates just the parent. The last folder is left to the records, so the permission check
    // further down tests the mode they gave it and not one set here.
    fs::create_directories(folder.parent_path());
    records.SetFolder(folder);
  }
  ~RecordsTest() override {
    // The file has to go while the records still point at the test folder; after SetFolder they
    // would look in the default one.
    records.RemoveAll();
    records.SetFolder(PublishedRecords::DefaultFolder());
    GroupMemberWindowImpl::UserNameOverride().clear();
    nbtest::TestGroups().Reset();
    // The overload with an error code doesn't throw on a failed removal. An exception leaving a
    // destructor would end the whole test run.
    std::error_code ec;
    fs::remove_all(folder.parent_path(), ec);
  }
  // Returns the records file as it is on disk, or an empty string when it doesn't exist, since a
  // stream that failed to open yields no characters.
  std::string File() const {
    std::ifstream in(records.FilePath());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Gives the member a real window, without which publishing does nothing. The caller owns it, and
  // resetting the pointer destroys the window and with it the record.
  std::unique_ptr<PublishingWnd> Open() {
    auto w = std::make_unique<PublishingWnd>();
    w->CWnd::Create(nullptr, "pub", WS_OVERLAPPEDWINDOW, RECT{0, 0, 10, 10}, nullptr, 0);
    return w;
  }
};

// A line reads: window id in hex, kind, user, group number, index. The option member in group 3
// with index 2 gives "2a option,trader,3,2", and a window without a group shows -1 as its number.
TEST_F(RecordsTest, OneLinePerKindAndNoRewriteForUnchangedValues) {
  auto g3 = nbtest::TestGroups().GetGroup(3);
  auto underlier = Open(), option = Open(), loose = Open();
  underlier->SetGroup(g3);
  option->underlier = false;
  option->index = 2;
  option->SetGroup(g3);
  underlier->PublishGroup();
  option->PublishGroup();
  loose->PublishGroup();
  EXPECT_EQ(File(), "2a underlier,trader,3,\n2a option,trader,3,2\n2a underlier,trader,-1,\n");
  // The write count shows what the file's text can't: publishing the same values again leaves the
  // file alone instead of writing identical lines.
  const int writes = records.Writes();
  underlier->PublishGroup();
  option->PublishGroup();
  EXPECT_EQ(records.Writes(), writes);
  // From the application record to a member record retitles even with the same numbers.
  GroupMemberWindow::SetControlPort(4000);
  // The window keeps its one line and its place, the third, while the kind changes from underlier
  // to application and back.
  loose->PublishApplication();
  EXPECT_EQ(File(), "2a underlier,trader,3,\n2a option,trader,3,2\n2a application,trader,4000\n");
  loose->PublishGroup();
  EXPECT_EQ(File(), "2a underlier,trader,3,\n2a option,trader,3,2\n2a underlier,trader,-1,\n");
  // A record goes with its window; the last one takes the file.
  option.reset();
  EXPECT_EQ(File(), "2a underlier,trader,3,\n2a underlier,trader,-1,\n");
  underlier.reset();
  loose.reset();
  EXPECT_FALSE(fs::exists(records.FilePath()));
  // The port is static, shared by all publishers in the process, so it is set back to 0 to keep
  // 4000 out of the tests that follow.
  GroupMemberWindow::SetControlPort(0);
}

TEST_F(RecordsTest, PrivateFilesRemovedAtExitAndWhenTheirProcessIsGone) {
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  // The mask keeps the permission bits and drops the file type. Folder and file are both open to
  // their owner alone, 0700 and 0600.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // The returned key identifies the record from here on; Update below uses it to replace the line
  // rather than add a second one.
  const uint64_t key = records.Add(0, "application,trader,1");
  ASSERT_EQ(::stat(records.FilePath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Files are named after their process. The number is above the highest process id Linux gives
  // out, 4194304, so no running process can own this file. The temporary stream closes at the end
  // of the statement, so the text is on disk before the sweep.
  std::ofstream(folder / "999999999.info") << "0 application,other,1\n";
  std::ofstream(folder / "notes.txt") << "kept\n";
  // The sweep has to tell three files apart: the one of a process that is gone is deleted, while a
  // file that isn't an .info file and the live process's own file stay.
  records.RemoveDeadFiles();
  EXPECT_FALSE(fs::exists(folder / "999999999.info"));
  EXPECT_TRUE(fs::exists(folder / "notes.txt"));
  EXPECT_TRUE(fs::exists(records.FilePath()));
  records.Update(key, 0, "application,trader,2");
  EXPECT_EQ(File(), "0 application,trader,2\n");
  records.RemoveAll();
  EXPECT_FALSE(fs::exists(records.FilePath()));
}

TEST_F(RecordsTest, WithoutAWindowNothingIsPublished) {
  PublishingWnd w;  // never created
  w.PublishGroup();
  w.PublishApplication();
  EXPECT_EQ(w.InfoWindow(), nullptr);
  EXPECT_FALSE(fs::exists(records.FilePath()));
}

// The main frame publishes the application record on its own window, and again when the
// port changed; before it has a window, as the stand-in never has one, nothing is published.
TEST_F(RecordsTest, TheMainFramePublishesTheApplicationRecordOnItsWindow) {
  nbui::frame::QVFrameWnd frame(nbtest::TestFrameEnvironment());
  RecordingGroupFrameHost host{nbtest::StandInHosts()};
  host.SetControlPort(5123);
  host.PublishApplication();
  frame.PublishApplication();
  EXPECT_FALSE(fs::exists(records.FilePath()));
  ASSERT_TRUE(frame.CreateFrame(RECT{0, 0, 800, 96}, false));
  std::ostringstream id;
  // The frame's id isn't fixed as in the window class above, so the expected line is built from
  // the actual id, in hex as the records write it.
  id << std::hex << plat::TopLevelWindowId(frame);
  frame.PublishApplication();
  EXPECT_EQ(File(), id.str() + " application,trader,5123\n");
  const int writes = records.Writes();
  frame.PublishApplication();
  EXPECT_EQ(records.Writes(), writes);
  frame.SetControlPort(5124);
  frame.PublishApplication();
  EXPECT_EQ(File(), id.str() + " application,trader,5124\n");
  GroupMemberWindow::SetControlPort(0);
}

}  // namespace
