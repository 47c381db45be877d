// The binary's main thread is the application thread from the start: the group manager, a
// process-wide object that the first test to reach it creates, binds its calls to the strand
// of the thread that creates it, so whichever test comes first must find that strand there.
#include <gtest/gtest.h>

#include "runtime/AppRuntime.h"

namespace {

class FrameTestsMainThread : public testing::Environment {
 public:
  void SetUp() override { AppRuntime::AttachMainThread(); }
};

[[maybe_unused]] testing::Environment* const frameTestsMainThread =
    testing::AddGlobalTestEnvironment(new FrameTestsMainThread);

}  // namespace
