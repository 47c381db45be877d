#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "platform/core/SharedMemory.h"

namespace {

using plat::SharedMemory;

std::string UniqueName(const char* tag) { return std::string("NimbrelTest_") + tag + "_" + std::to_string(::getpid()); }

TEST(SharedMemory, CreatorAndOpenerShareBytes) {
  std::string name = UniqueName("share");
  SharedMemory a;
  ASSERT_TRUE(a.Create(name, 4096)) << a.Error();
  EXPECT_TRUE(a.IsCreator());
  EXPECT_EQ(static_cast<char*>(a.Data())[100], 0);  // zero-filled

  int fd = ::shm_open(SharedMemory::SystemName(name).c_str(), O_RDONLY, 0);
  ASSERT_GE(fd, 0);
  struct stat st {};
  ASSERT_EQ(::fstat(fd, &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ::close(fd);

  SharedMemory b;
  ASSERT_TRUE(b.Open(name)) << b.Error();
  EXPECT_EQ(b.Size(), 4096u);
  std::strcpy(static_cast<char*>(a.Data()), "host block");
  EXPECT_STREQ(static_cast<char*>(b.Data()), "host block");

  SharedMemory twice;
  EXPECT_FALSE(twice.Create(name, 4096));  // exclusive
  EXPECT_FALSE(twice.Error().empty());
  SharedMemory tooBig;
  EXPECT_FALSE(tooBig.Open(name, 8192));

  a.Close();  // the creator removes the name; the opener keeps its mapping
  EXPECT_STREQ(static_cast<char*>(b.Data()), "host block");
  SharedMemory late;
  EXPECT_FALSE(late.Open(name));
}

TEST(SharedMemory, NamesAndFailures) {
  struct Case {
    const char* in;
    const char* out;
  } names[] = {{"Block", "/Block"}, {"/Block", "/Block"}, {"Local\\Block", "/Local_Block"}, {"a/b", "/a_b"}};
  for (const auto& c : names) EXPECT_EQ(SharedMemory::SystemName(c.in), c.out) << c.in;

  SharedMemory m;
  EXPECT_FALSE(m.Open(UniqueName("missing")));
  EXPECT_FALSE(m.Error().empty());
  EXPECT_FALSE(m.Create(UniqueName("zero"), 0));
  EXPECT_FALSE(m.IsOpen());
}

TEST(SharedMemory, MoveKeepsOwnership) {
  std::string name = UniqueName("move");
  SharedMemory a;
  ASSERT_TRUE(a.Create(name, 64));
  SharedMemory b = std::move(a);
  EXPECT_FALSE(a.IsOpen());
  a.Close();  // the moved-from object removes nothing
  SharedMemory c;
  EXPECT_TRUE(c.Open(name));
  b.Close();
  EXPECT_FALSE(SharedMemory::Unlink(name));
}

}  // namespace
