#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "platform/core/Module.h"

namespace {

TEST(Module, LoadsLibraryAndFindsFunctions) {
  plat::Module m;
  ASSERT_TRUE(m.Load("libm.so.6")) << m.Error();
  auto cosFn = m.Function<double (*)(double)>("cos");
  ASSERT_NE(cosFn, nullptr);
  EXPECT_DOUBLE_EQ(cosFn(0.0), 1.0);
  EXPECT_EQ(m.Symbol("no_such_symbol_here"), nullptr);
  EXPECT_NE(m.Error().find("no_such_symbol_here"), std::string::npos) << m.Error();

  plat::Module moved = std::move(m);
  EXPECT_FALSE(m.IsLoaded());
  EXPECT_TRUE(moved.IsLoaded());
  EXPECT_NE(moved.Symbol("sin"), nullptr);
  moved.Unload();
  EXPECT_EQ(moved.Symbol("sin"), nullptr);
  EXPECT_FALSE(moved.Error().empty());
}

TEST(Module, FailuresComeBackAsText) {
  struct Case {
    const char* path;
  } cases[] = {{"/nonexistent/libnothing.so"}, {"libnothing-at-all.so"}, {"/etc/hostname"}, {""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    plat::Module m;
    EXPECT_FALSE(m.Load(c.path));
    EXPECT_FALSE(m.IsLoaded());
    EXPECT_FALSE(m.Error().empty());
  }
}

TEST(Module, FileOfAddressNamesTheHoldingFile) {
  plat::Module m;
  ASSERT_TRUE(m.Load("libm.so.6"));
  std::string f = plat::Module::FileOfAddress(m.Symbol("cos"));
  EXPECT_NE(f.find("libm.so"), std::string::npos) << f;
  EXPECT_EQ(plat::Module::FileOfAddress(nullptr), "");
}

// A library loaded from an open file is the file's bytes, under the name given: the file
// renamed away after the open changes neither.
TEST(Module, AFileLoadedThroughItsDescriptorKeepsTheGivenName) {
  plat::Module system;
  ASSERT_TRUE(system.Load("libm.so.6"));
  const std::string original = plat::Module::FileOfAddress(system.Symbol("cos"));
  char folder[] = "/tmp/nbmodXXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string copy = std::string(folder) + "/copy.so";
  std::filesystem::copy_file(original, copy);
  const int fd = ::open(copy.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  std::filesystem::rename(copy, std::string(folder) + "/moved.so");
  plat::Module m;
  ASSERT_TRUE(m.LoadFile(fd, "/given/name.so")) << m.Error();
  ::close(fd);
  auto cosFn = m.Function<double (*)(double)>("cos");
  ASSERT_NE(cosFn, nullptr);
  EXPECT_DOUBLE_EQ(cosFn(0.0), 1.0);
  EXPECT_EQ(plat::Module::FileOfAddress(reinterpret_cast<const void*>(cosFn)), "/given/name.so");
  EXPECT_EQ(m.Path(), "/given/name.so");
  EXPECT_FALSE(m.LoadFile(-1, "x.so"));
  std::filesystem::remove_all(folder);
}

}  // namespace
