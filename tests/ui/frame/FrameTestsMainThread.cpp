// The frame tests start each test with the groups of a fresh process, on a main thread that
// is the application thread from the start.
#include "tests/support/FreshGroupsEachTest.h"

namespace {

[[maybe_unused]] const bool frameTestsFreshGroups = nbtest::InstallFreshGroupsEachTest();

}  // namespace
