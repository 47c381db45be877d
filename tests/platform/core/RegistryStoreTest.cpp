#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <sstream>
#include <thread>

#include "TempDir.h"
#include "platform/core/RegistryStore.h"
#include "tests/support/Files.h"

namespace {

using plat::RegistryStore;
namespace fs = std::filesystem;

using nbtest::ReadFile;

// prefix + number (the "literal" + std::to_string form trips a false -Wrestrict in g++ 12).
std::string Numbered(const char* prefix, long n) {
  std::string s = prefix;
  s += std::to_string(n);
  return s;
}

void WriteFile(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

TEST(RegistryStore, TypedValuesSurviveReloadWithAwkwardNamesAndContents) {
  TempDir dir;
  fs::path file = dir.path / "Nimbrel" / "registry";
  const std::string weird = "a b%c\n\t\\\"=\x01\xff end";
  const std::vector<uint8_t> blob = {0, 1, 0x7f, 0x80, 0xff};
  {
    RegistryStore s(file);
    EXPECT_TRUE(s.LoadError().empty());
    EXPECT_TRUE(s.SetDword("Software\\Nimbrel", "rcvbuf", 1048576));
    EXPECT_TRUE(s.SetDword("Software\\Nimbrel", "max", 0xFFFFFFFFu));
    EXPECT_TRUE(s.SetQword("Software\\Nimbrel", "big", 0xFFFFFFFFFFFFFFFFull));
    EXPECT_TRUE(s.SetString("Software\\Nimbrel\\Sub key", weird, weird));
    EXPECT_TRUE(s.SetString("Software\\Nimbrel", "", ""));  // the default value, empty
    EXPECT_TRUE(s.SetBinary("Software\\Nimbrel", "blob", blob));
    EXPECT_TRUE(s.SetBinary("Software\\Nimbrel", "empty", {}));
  }
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(file.parent_path().c_str(), &st), 0);  // the folder it made for the store
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  RegistryStore r(file);
  EXPECT_TRUE(r.LoadError().empty()) << r.LoadError();
  EXPECT_EQ(r.GetDword("software\\NIMBREL", "RCVBUF"), 1048576u);
  EXPECT_EQ(r.GetDword("Software\\Nimbrel", "max"), 0xFFFFFFFFu);
  EXPECT_EQ(r.GetQword("Software\\Nimbrel", "big"), 0xFFFFFFFFFFFFFFFFull);
  EXPECT_EQ(r.GetString("Software\\Nimbrel\\Sub key", weird), weird);
  EXPECT_EQ(r.GetString("Software\\Nimbrel", ""), "");
  EXPECT_EQ(r.GetBinary("Software\\Nimbrel", "blob"), blob);
  EXPECT_EQ(r.GetBinary("Software\\Nimbrel", "empty"), std::vector<uint8_t>{});
  // A value read as another kind is not there.
  EXPECT_FALSE(r.GetQword("Software\\Nimbrel", "rcvbuf"));
  EXPECT_FALSE(r.GetString("Software\\Nimbrel", "blob"));
  EXPECT_FALSE(r.GetDword("Software\\Nimbrel", "missing"));
  EXPECT_FALSE(r.GetDword("Software\\Missing", "rcvbuf"));
}

TEST(RegistryStore, KeysAreCaseBlindAndKeepTheirFirstSpelling) {
  TempDir dir;
  RegistryStore s(dir.path / "r");
  EXPECT_TRUE(s.SetDword("\\Software\\Nimbrel\\\\Start\\", "Value", 1));
  EXPECT_TRUE(s.SetDword("SOFTWARE\\nimbrel\\start", "VALUE", 2));
  EXPECT_TRUE(s.SetDword("Software\\Nimbrel\\Other", "x", 3));
  EXPECT_EQ(s.GetDword("software\\nimbrel\\start", "value"), 2u);
  EXPECT_EQ(s.ValueNames("Software\\Nimbrel\\Start"), std::vector<std::string>{"Value"});
  EXPECT_EQ(s.SubKeys("software\\NIMBREL"), (std::vector<std::string>{"Other", "Start"}));
  EXPECT_EQ(s.SubKeys(""), std::vector<std::string>{"Software"});
  EXPECT_TRUE(s.KeyExists("Software"));  // exists through its subkeys
  EXPECT_FALSE(s.KeyExists("Soft"));
}

TEST(RegistryStore, DeletesValuesAndWholeKeyTrees) {
  TempDir dir;
  fs::path file = dir.path / "r";
  RegistryStore s(file);
  s.SetDword("A\\B", "v", 1);
  s.SetDword("A\\B\\C", "v", 2);
  s.SetDword("A\\BC", "v", 3);  // shares a prefix, not a subkey
  EXPECT_TRUE(s.DeleteValue("a\\b", "V"));
  EXPECT_FALSE(s.DeleteValue("a\\b", "V"));
  EXPECT_FALSE(s.DeleteValue("nope", "V"));
  EXPECT_TRUE(s.DeleteKey("A\\B"));
  EXPECT_FALSE(s.KeyExists("A\\B"));
  EXPECT_FALSE(s.KeyExists("A\\B\\C"));
  EXPECT_EQ(s.GetDword("A\\BC", "v"), 3u);
  EXPECT_FALSE(s.DeleteKey("A\\B"));
  EXPECT_FALSE(s.DeleteKey(""));

  RegistryStore r(file);
  EXPECT_FALSE(r.KeyExists("A\\B\\C"));
  EXPECT_EQ(r.GetDword("A\\BC", "v"), 3u);
}

// Damaged files: the store starts empty, reports why, and keeps the damaged file aside
// instead of overwriting it on the next write.
TEST(RegistryStore, DamagedFileIsKeptAsideAndReported) {
  const std::string good = "NimbrelRegistry 1\nK A\nD v 7\nE 1\n";
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"cut short", good.substr(0, good.size() - 4)},
      {"cut inside a line", good.substr(0, 24)},
      {"empty file", ""},
      {"wrong header", "something else\n"},
      {"bad number", "NimbrelRegistry 1\nK A\nD v 4294967296\nE 1\n"},
      {"bad escape", "NimbrelRegistry 1\nK A%4\nE 1\n"},
      {"value before key", "NimbrelRegistry 1\nD v 1\nE 0\n"},
      {"wrong key count", "NimbrelRegistry 1\nK A\nE 2\n"},
      {"odd hex", "NimbrelRegistry 1\nK A\nB b 012\nE 1\n"},
      {"binary garbage", std::string("\x00\xff\x10NimbrelRegistry", 18)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    fs::path file = dir.path / "r";
    WriteFile(file, c.text);
    RegistryStore s(file);
    EXPECT_FALSE(s.LoadError().empty());
    EXPECT_FALSE(s.GetDword("A", "v"));
    std::vector<fs::path> aside;
    for (auto& e : fs::directory_iterator(dir.path))
      if (e.path().filename().string().rfind("r.corrupt-", 0) == 0) aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), c.text);
    EXPECT_TRUE(s.SetDword("A", "w", 1));
    EXPECT_EQ(ReadFile(aside[0]), c.text);
  }
  TempDir dir;
  WriteFile(dir.path / "r", good);
  RegistryStore ok(dir.path / "r");
  EXPECT_TRUE(ok.LoadError().empty());
  EXPECT_EQ(ok.GetDword("A", "v"), 7u);
}

TEST(RegistryStore, FailedWriteKeepsNeitherValueNorPartialFile) {
  TempDir dir;
  fs::path file = dir.path / "r";
  RegistryStore s(file);
  ASSERT_TRUE(s.SetDword("A", "v", 1));
  std::string before = ReadFile(file);
  // A folder where the temporary file would go makes the write fail, even for root.
  fs::path blocker = file;
  blocker += ".tmp" + std::to_string(::getpid());
  fs::create_directory(blocker);
  EXPECT_FALSE(s.SetDword("A", "v", 2));
  EXPECT_FALSE(s.SetDword("A", "new", 3));
  EXPECT_EQ(s.GetDword("A", "v"), 1u);
  EXPECT_FALSE(s.GetDword("A", "new"));
  EXPECT_EQ(ReadFile(file), before);
  fs::remove(blocker);
  EXPECT_TRUE(s.SetDword("A", "v", 2));
  EXPECT_EQ(RegistryStore(file).GetDword("A", "v"), 2u);
}

TEST(RegistryStore, ConcurrentWritersAllLand) {
  // Two threads on one store and two on a second store of the same file (as another
  // process would hold it): no write is lost.
  TempDir dir;
  fs::path file = dir.path / "r";
  {
    RegistryStore a(file), b(file);
    std::vector<std::thread> ts;
    for (int t = 0; t < 4; ++t)
      ts.emplace_back([store = t % 2 ? &a : &b, t] {
        for (uint32_t i = 0; i < 8; ++i) store->SetDword(Numbered("T", t), std::to_string(i), i);
      });
    for (auto& t : ts) t.join();
  }
  RegistryStore r(file);
  for (int t = 0; t < 4; ++t) EXPECT_EQ(r.ValueNames(Numbered("T", t)).size(), 8u);
}

TEST(RegistryStore, StoresOnOneFileSeeEachOthersWrites) {
  TempDir dir;
  fs::path file = dir.path / "r";
  RegistryStore a(file), b(file);
  ASSERT_TRUE(a.SetDword("K", "x", 1));
  EXPECT_EQ(b.GetDword("K", "x"), 1u);
  ASSERT_TRUE(b.SetString("K", "y", "two"));
  EXPECT_EQ(a.GetString("K", "y"), "two");
  ASSERT_TRUE(a.DeleteValue("K", "x"));  // a's write keeps b's value
  EXPECT_EQ(b.ValueNames("K"), std::vector<std::string>{"y"});
  EXPECT_EQ(RegistryStore(file).GetString("K", "y"), "two");
}

TEST(RegistryStore, UnreadableFileIsNeverReplaced) {
  TempDir dir;
  fs::path file = dir.path / "r";
  fs::create_directory(file);  // unreadable as a file, whoever runs the test
  fs::path inside = file / "keep";
  std::ofstream(inside) << "x";
  RegistryStore s(file);
  EXPECT_FALSE(s.LoadError().empty());
  EXPECT_FALSE(s.SetDword("A", "v", 1));
  EXPECT_TRUE(fs::exists(inside));
}

TEST(RegistryStore, UserStoreLivesUnderXdgConfigHome) {
  // User() is made once per process, on first use: this is the only test that uses it, and
  // it only looks where the store points (nothing is written there).
  static const std::string xdg = Numbered("/tmp/nbcore-xdg-", ::getpid());
  ::setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
  EXPECT_EQ(RegistryStore::User().File(), fs::path(xdg) / "Nimbrel" / "registry");
}

}  // namespace

TEST(RegistryStore, AProblemThatPersistsIsPrintedOnce) {
  TempDir dir;
  fs::path file = dir.path / "r";
  fs::create_directory(file);
  ::testing::internal::CaptureStderr();
  {
    RegistryStore s(file);
    for (int i = 0; i < 17; ++i) s.GetDword("A", Numbered("v", i));
  }
  std::string printed = ::testing::internal::GetCapturedStderr();
  size_t lines = 0;
  for (char c : printed) lines += c == '\n';
  EXPECT_EQ(lines, 1u) << printed;
}

// What someone with write access to the folder puts where the store should be: start never
// waits on it nor reads without end; it is set aside as a damaged file is, and the next
// write starts a fresh store.
TEST(RegistryStore, AFifoADeviceOrAHugeFileIsSetAsideAsDamaged) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    const char* why;
  } cases[] = {
      {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "not a regular file: a FIFO"},
      {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
       "not a regular file: a device"},
      {"past the bound",
       [](const fs::path& p) {
         WriteFile(p, "NimbrelRegistry 1\n");
         fs::resize_file(p, RegistryStore::kMaxFileBytes + 1);
       },
       "larger than 16777216 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path file = dir.path / "r";
    c.make(file);
    // Made on another thread: a store that blocks on the FIFO is released by a writer.
    std::string error;
    std::optional<bool> wrote;
    std::promise<void> done;
    std::thread t([&] {
      RegistryStore s(file);
      error = s.LoadError();
      wrote = s.SetDword("A", "v", 5);
      done.set_value();
    });
    if (done.get_future().wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
      ADD_FAILURE() << "the store is still reading after 60 s";
      int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
    }
    t.join();
    EXPECT_NE(error.find("is damaged (" + std::string(c.why) + "); kept as " + file.string() + ".corrupt-"),
              std::string::npos)
        << error;
    EXPECT_EQ(wrote, true);
    EXPECT_EQ(RegistryStore(file).GetDword("A", "v"), 5u);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
    int aside = 0;
    for (auto& e : fs::directory_iterator(dir.path)) aside += e.path().filename().string().rfind("r.corrupt-", 0) == 0;
    EXPECT_EQ(aside, 1);
  }
}
