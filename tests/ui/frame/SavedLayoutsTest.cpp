// Saved layout files: names from the owner, export and import, rejected files, revert.
#include "ui/frame/groups/SavedLayouts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/stat.h>

#include <fcntl.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <thread>

#include "config/ConfigValueAtomic.h"
#include "config/QVConfig.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FakeConfigHosts.h"

namespace SavedLayouts = nbui::frame::SavedLayouts;

using nbconfig::ConfigValue;
using nbconfig::ConfigValueLong;
using nbconfig::ConfigValueString;
using nbconfig::QVConfig;
using nbconfig::kCatServer;
using nbconfig::kCatUser;
namespace {

// Binary mode keeps CR LF pairs as they are on disk, which the line-end check needs. A file that
// cannot be opened reads as an empty string.
std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Two layout values, a server value and a value of another category.
struct LayoutTree {
  // Comes first because the values below take its address; it is built before them and destroyed
  // after them.
  QVConfig config{"owner", false, nbtest::QuietSectionHosts()};
  ConfigValueString text{&config, kCatUser, "Text", "default", true, true, true};
  ConfigValueLong soes{&config, kCatUser, "SoesAutoCancel", 0, true, true, true};
  ConfigValueString server{&config, kCatServer, "VPN", "", true, false, true};
  ConfigValueString other{&config, 0x02, "OtherCategory", "", true, true, true};
  // Registers the four values with the config, which is what the layout calls are handed; they are
  // not given the values themselves.
  LayoutTree() {
    for (ConfigValue* v : std::initializer_list<ConfigValue*>{&text, &soes, &server, &other}) config.Register(v);
  }
};

struct SavedLayoutsTest : ::testing::Test {
  // Process id and test name keep the folders of parallel runs apart.
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("nblayouts_" + std::to_string(::getpid()) + "_" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(SavedLayoutsTest, OwnerNamesBecomeOneFileNameInsideTheDataFolder) {
  // A slash in the owner's name turns into an underscore, so "a/b" gives "a_b_SavedLayouts". An
  // empty owner leaves just the fixed part of each name.
  struct Case {
    const char* owner;
    const char* folder;
    const char* proposed;
    const char* snapshot;
  } cases[] = {
      {"trader7", "trader7_SavedLayouts", "trader7settings.nbc", "trader7.lli"},
      {"", "_SavedLayouts", "settings.nbc", ".lli"},
      {"a/b", "a_b_SavedLayouts", "a_bsettings.nbc", "a_b.lli"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SavedLayouts::Folder(dir, c.owner), dir / c.folder) << c.owner;
    EXPECT_EQ(SavedLayouts::ProposedFileName(c.owner), c.proposed) << c.owner;
    EXPECT_EQ(SavedLayouts::LoginSnapshotPath(dir, c.owner), dir / c.snapshot) << c.owner;
    // The parent is dir itself when no separator from the owner's name has survived in the result.
    EXPECT_EQ(SavedLayouts::Folder(dir, c.owner).parent_path(), dir) << c.owner;
  }
  // Hostile names stay one name in the folder, never a dot file or a way up.
  for (const char* hostile : {"../../etc/x", "..", "/abs", "a\\b"}) {
    // The three paths are built by separate functions, so each has to clean the name.
    for (const std::filesystem::path& p : {SavedLayouts::Folder(dir, hostile), SavedLayouts::LoginSnapshotPath(dir, hostile),
                                           SavedLayouts::PredefinedPath(dir, hostile)}) {
      EXPECT_EQ(p.parent_path(), dir) << hostile;
      EXPECT_NE(p.filename().string()[0], '.') << hostile;
    }
  }

  std::string why;
  EXPECT_TRUE(SavedLayouts::EnsureFolder(dir / "made", why));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "made"));
  // The temporary stream is closed at the end of the statement, so a regular file is in place
  // before EnsureFolder tries to go below it.
  std::ofstream(dir / "file") << "x";
  EXPECT_FALSE(SavedLayouts::EnsureFolder(dir / "file" / "below", why)) << "a file in the way is reported, not thrown";
  EXPECT_FALSE(why.empty());
}

TEST_F(SavedLayoutsTest, ExportThenImportGivesEqualValues) {
  LayoutTree a;
  a.text.Set("saved text", false);
  a.soes.Set(45, false);
  a.server.Set("10.0.0.1", false);
  ASSERT_TRUE(SavedLayouts::Write(a.config, dir / "a.nbc"));
  // The golden rows are in the file as written, with CR LF line ends; the server value is not.
  const std::filesystem::path golden = NB_DRAW_GOLDEN_DIR "/saved-layout.nbc";
  std::string written = ReadAll(dir / "a.nbc");
  std::istringstream rows(ReadAll(golden));
  // getline drops the LF but leaves a CR in the row. Adding the LF back therefore looks for the
  // row together with its full line end.
  for (std::string row; std::getline(rows, row);) EXPECT_NE(written.find(row + "\n"), std::string::npos) << row;
  // Looks for the name, not the value, so even an empty row for the server setting would be
  // noticed.
  EXPECT_EQ(written.find("VPN"), std::string::npos);
  size_t bare = 0;
  // Counts line feeds without a carriage return before them: "a\r\nb\n" would count one. The test
  // for i == 0 keeps the index from going below the start.
  for (size_t i = 0; i < written.size(); ++i) bare += written[i] == '\n' && (i == 0 || written[i - 1] != '\r');
  EXPECT_EQ(bare, 0u);

  LayoutTree b;
  // Values that differ from both the defaults and the file, so that equality afterwards can come
  // from the import alone.
  b.text.Set("before", false);
  b.soes.Set(7, false);
  ASSERT_EQ(SavedLayouts::Read(b.config, dir / "a.nbc"), SavedLayouts::ReadResult::kLoaded);
  EXPECT_EQ(b.text.value, "saved text");
  EXPECT_EQ(b.soes.value, 45);
  LayoutTree c;
  // Loads the golden file itself, which ties the reader to the stored format and not just to what
  // Write produces now.
  ASSERT_EQ(SavedLayouts::Read(c.config, golden), SavedLayouts::ReadResult::kLoaded);
  EXPECT_EQ(c.text.value, a.text.value);
  EXPECT_EQ(c.soes.value, a.soes.value);

  // A file without a value leaves it at its default, not at what it was.
  std::ofstream(dir / "partial.nbc", std::ios::binary) << "xx Version 1 xx\r\nText|only\r\n";
  // With 9 set here, a result of 0 shows a return to the default; 9 would mean the old value was
  // kept.
  b.soes.Set(9, false);
  ASSERT_EQ(SavedLayouts::Read(b.config, dir / "partial.nbc"), SavedLayouts::ReadResult::kLoaded);
  EXPECT_EQ(b.soes.value, 0);
  EXPECT_EQ(b.text.value, "only");
}

TEST_F(SavedLayoutsTest, RejectedAndMissingFilesChangeNothing) {
  LayoutTree t;
  t.text.Set("kept", false);
  // A different version, an empty file and a missing version line. The first and last also carry a
  // Text row, which would show up if rows were applied before the header was checked.
  for (const char* bad : {"Version 2\r\nText|new\r\n", "", "Text|new\r\n"}) {
    std::ofstream(dir / "bad.nbc", std::ios::binary | std::ios::trunc) << bad;
    EXPECT_EQ(SavedLayouts::Read(t.config, dir / "bad.nbc"), SavedLayouts::ReadResult::kRejected) << bad;
    EXPECT_EQ(t.text.value, "kept") << bad;
  }
  // A file that is not there has its own result, apart from one that was opened and refused.
  EXPECT_EQ(SavedLayouts::Read(t.config, dir / "missing.nbc"), SavedLayouts::ReadResult::kCannotOpen);
  EXPECT_EQ(SavedLayouts::CannotOpenText("Load from File", dir / "d.nbp"),
            "Load from File:\nCannot open file " + (dir / "d.nbp").string());
  EXPECT_EQ(SavedLayouts::RejectedText("/x/y.nbc"), "The file /x/y.nbc\n is not a valid saved layout");
  std::ofstream(dir / "afile") << "x";
  std::string why;
  // The parent of the target is a regular file, so the write cannot succeed; the failure comes
  // back as false with a reason in why.
  EXPECT_FALSE(SavedLayouts::Write(t.config, dir / "afile" / "below.nbc", &why));
  EXPECT_FALSE(why.empty());
}

// What is not a layout file at all is rejected unread, without blocking on a FIFO or
// reading a device or a huge file whole; the settings stay.
TEST_F(SavedLayoutsTest, AFifoADeviceOrAHugeFileIsRejectedUnread) {
  LayoutTree t;
  t.text.Set("kept", false);
  const std::filesystem::path file = dir / "odd.nbc";
  struct Case {
    const char* what;
    // Run inside the loop, after the previous file has been removed, because the three cases use
    // the same path.
    std::function<void()> make;
  } cases[] = {
      {"FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
      {"link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", file); }},
      {"past the bound",
       [&] {
         std::ofstream(file, std::ios::binary) << "Version 1\r\nText|huge\r\n";
         // The header and row are well formed and the file is one byte over the limit, so its size
         // is the reason left for refusing it.
         std::filesystem::resize_file(file, SavedLayouts::kMaxFileBytes + 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(file);
    c.make();
    std::promise<SavedLayouts::ReadResult> result;
    // Reads on a thread of its own, so an open that blocks on the FIFO becomes a reported failure
    // after the wait and not a hung test. The lambda refers to locals, so the thread must be
    // joined before they go out of scope.
    std::thread reader([&] { result.set_value(SavedLayouts::Read(t.config, file)); });
    auto got = result.get_future();
    if (got.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
      ADD_FAILURE() << "still reading after 60 s";
      // Opening the write end releases a reader blocked in open, and closing it gives that reader
      // end of file. With O_NONBLOCK the call fails at once if nobody is reading, hence the check
      // of fd.
      const int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);  // lets the reader go
      if (fd >= 0) ::close(fd);
    }
    reader.join();
    EXPECT_EQ(got.get(), SavedLayouts::ReadResult::kRejected);
    EXPECT_EQ(t.text.value, "kept");
  }
}

TEST_F(SavedLayoutsTest, RevertPutsBackLayoutValuesOnly) {
  LayoutTree t;
  t.text.Set("at login", false);
  t.other.Set("at login", false);
  // Takes the state Revert goes back to, so it must come after the login values and before the
  // changes.
  t.config.SaveCopy();
  t.text.Set("changed", false);
  t.other.Set("changed", false);
  SavedLayouts::Revert(t.config);
  EXPECT_EQ(t.text.value, "at login");
  // Registered under another category than text, so Revert leaves the later value in place.
  EXPECT_EQ(t.other.value, "changed");
}

// A login name past the file-name limit keeps a stable name of its own, made from its head
// and a hash of the whole; the folder is made and a layout written, nothing throws.
TEST_F(SavedLayoutsTest, VeryLongLoginNamesGiveUsableFileNames) {
  LayoutTree t;
  // longName and other have equal length and differ in the last character, so cutting the name
  // short would make them collide. longer has the same head as longName but another length.
  const std::string longName(240, 'u'), longer(4000, 'u'), other = std::string(239, 'u') + "v";
  for (const std::string& owner : {longName, longer, other}) {
    const std::filesystem::path folder = SavedLayouts::Folder(dir, owner);
    // With 11 bytes set aside out of the 255 a Linux file name usually may have, 244 remain for
    // the name.
    for (const std::string name : {folder.filename().string(), SavedLayouts::ProposedFileName(owner),
                                   SavedLayouts::LoginSnapshotPath(dir, owner).filename().string()})
      EXPECT_LE(name.size() + 11, 255u) << name;  // room for the temporary name of a write
    std::string why;
    ASSERT_TRUE(SavedLayouts::EnsureFolder(folder, why)) << why;
    EXPECT_TRUE(SavedLayouts::Write(t.config, folder / SavedLayouts::ProposedFileName(owner), &why)) << why;
    EXPECT_TRUE(SavedLayouts::Write(t.config, SavedLayouts::LoginSnapshotPath(dir, owner), &why)) << why;
  }
  // The same owner must map to the same folder each time, or layouts saved earlier would not be
  // found again.
  EXPECT_EQ(SavedLayouts::Folder(dir, longer), SavedLayouts::Folder(dir, longer));
  EXPECT_NE(SavedLayouts::Folder(dir, longName), SavedLayouts::Folder(dir, other));
  EXPECT_NE(SavedLayouts::Folder(dir, longName), SavedLayouts::Folder(dir, longer));
  // A name the system refuses outright is an error, not an abort.
  std::string why;
  // Passed straight to EnsureFolder, so the shortening done by Folder does not come into play.
  EXPECT_FALSE(SavedLayouts::EnsureFolder(dir / std::string(300, 'x'), why));
  EXPECT_FALSE(why.empty());
}

// Secret rows stay out of every layout file; files are the owner's alone (0600), and so is
// the saved-layouts folder (0700).
TEST_F(SavedLayoutsTest, NoSecretInAnyLayoutFileAndPrivateModes) {
  LayoutTree t;
  // Has the same category and flags as text, so neither can be what keeps it out of the file.
  // LayoutTree does not know it, which is why it is registered separately.
  ConfigValueString upload{&t.config, kCatUser, "UsageFtpPassword", "", true, true, true};
  t.config.Register(&upload);
  upload.Set("hunter2-secret", false);
  t.text.Set("visible", false);
  std::string why;
  const std::filesystem::path folder = SavedLayouts::Folder(dir, "owner");
  ASSERT_TRUE(SavedLayouts::EnsureFolder(folder, why));
  // One file inside the private folder and one beside it, since the snapshot cannot rely on the
  // folder's mode.
  const std::filesystem::path files[] = {folder / "saved.nbc", SavedLayouts::LoginSnapshotPath(dir, "owner")};
  for (const auto& path : files) {
    ASSERT_TRUE(SavedLayouts::Write(t.config, path, &why)) << why;
    const std::string written = ReadAll(path);
    // Shows that the file has real content; without this the two searches below would also pass on
    // an empty file.
    EXPECT_NE(written.find("Text|visible"), std::string::npos) << path;
    EXPECT_EQ(written.find("hunter2"), std::string::npos) << path;
    EXPECT_EQ(written.find("UsageFtpPassword"), std::string::npos) << path;
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode holds next to the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << path;
  }
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// Saving over a layout on a full disk leaves the earlier file whole and says so.
TEST_F(SavedLayoutsTest, AFailedWriteKeepsTheEarlierLayout) {
  LayoutTree t;
  t.text.Set(std::string(3000, 'a'), false);
  const std::filesystem::path path = dir / "kept.nbc";
  ASSERT_TRUE(SavedLayouts::Write(t.config, path));
  const std::string before = ReadAll(path);
  t.text.Set(std::string(20000, 'b'), false);
  std::string why;
  {
    // The block confines the limit to this one write. The first layout with its 3000 characters
    // fits in 4096 bytes, while 20000 cannot.
    FileSizeLimit full(4096);
    EXPECT_FALSE(SavedLayouts::Write(t.config, path, &why));
  }
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(ReadAll(path), before);
  LayoutTree back;
  EXPECT_EQ(SavedLayouts::Read(back.config, path), SavedLayouts::ReadResult::kLoaded);
  EXPECT_EQ(back.text.value, std::string(3000, 'a'));
  // A single directory entry means that the failed write left no partial file next to the kept
  // one.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

}  // namespace
