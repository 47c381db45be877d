/*
 * Checks that new contents show only at commit and that a failed or abandoned write leaves the old
 * contents in place. Both tests count the directory's entries through FilesIn, so a partial file
 * left beside the target fails them. In the second test the writers live in inner scopes, so their
 * destructors have run before the counts.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "TempDir.h"
#include "platform/core/AtomicFile.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/Files.h"

namespace {

namespace fs = std::filesystem;

using nbtest::ReadFile;

size_t FilesIn(const fs::path& dir) {
  size_t n = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(dir)) ++n;
  return n;
}

}  // namespace

TEST(AtomicFile, ReplacesWholeAndPrivately) {
  TempDir dir;
  fs::path file = dir.path / "sub" / "f";
  ASSERT_TRUE(plat::WriteFileAtomically(file, "first"));
  ::chmod(file.c_str(), 0644);
  plat::AtomicFileWriter w(file);
  EXPECT_TRUE(w.Write("sec"));
  EXPECT_TRUE(w.Write("ond"));
  EXPECT_EQ(ReadFile(file), "first");  // nothing shows before the commit
  ASSERT_TRUE(w.Commit()) << w.Error();
  EXPECT_EQ(ReadFile(file), "second");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The file was widened to 0644 above, so 0600 here shows that a commit does not carry over the
  // replaced file's mode.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(file.parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(FilesIn(file.parent_path()), 1u);
}

TEST(AtomicFile, FailedWriteKeepsTheOldFileAndSaysWhy) {
  TempDir dir;
  fs::path file = dir.path / "f";
  const std::string old(100, 'o');
  ASSERT_TRUE(plat::WriteFileAtomically(file, old));
  {
    FileSizeLimit full(200);  // the disk fills up part way through the new contents
    std::string why;
    EXPECT_FALSE(plat::WriteFileAtomically(file, std::string(1000, 'n'), &why));
    EXPECT_NE(why.find("cannot write"), std::string::npos) << why;
    // Streamed writes stop at the first failure, and an abandoned writer leaves nothing.
    plat::AtomicFileWriter w(file);
    // 150 bytes fit under the limit of 200; the second 150 would make 300, so that write fails and
    // Commit refuses too.
    EXPECT_TRUE(w.Write(std::string(150, 'n')));
    EXPECT_FALSE(w.Write(std::string(150, 'n')));
    EXPECT_FALSE(w.Commit());
  }
  EXPECT_EQ(ReadFile(file), old);
  EXPECT_EQ(FilesIn(dir.path), 1u);
  {
    plat::AtomicFileWriter abandoned(file);
    abandoned.Write("never committed");
  }
  EXPECT_EQ(ReadFile(file), old);
  EXPECT_EQ(FilesIn(dir.path), 1u);
}
