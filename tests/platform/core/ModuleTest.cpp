#include <gtest/gtest.h>

#include <cmath>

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

}  // namespace
