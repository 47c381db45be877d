// The tests' own folders where none can be made (a full disk): the test fails with the
// reason before it starts, instead of crashing the program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "AppTestSupport.h"

namespace {

TEST(TempFolderTest, AFolderThatCannotBeMadeFailsWithItsReason) {
  const char* was = std::getenv("TMPDIR");
  const std::string saved = was ? was : "";
  setenv("TMPDIR", "/proc", 1);  // no folder can be made there, even by root
  std::string reason;
  try {
    apptest::TempFolder folder;
  } catch (const std::runtime_error& e) {
    reason = e.what();
  }
  if (was)
    setenv("TMPDIR", saved.c_str(), 1);
  else
    unsetenv("TMPDIR");
  EXPECT_EQ(reason.rfind("no temporary folder /proc/nbapp-", 0), 0u) << reason;
}

}  // namespace
