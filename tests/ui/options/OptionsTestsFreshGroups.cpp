// The option window tests start each test with the groups of a fresh process: a window opened
// in group 0 otherwise took the option an earlier test left there, with its prints.
#include "tests/support/FreshGroupsEachTest.h"

namespace {

[[maybe_unused]] const bool optionsTestsFreshGroups = nbtest::InstallFreshGroupsEachTest();

}  // namespace
