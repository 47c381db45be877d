// The security master tests start each test with the symbol tables of a fresh process.
#include "tests/support/FreshSymbolTablesEachTest.h"

namespace {

[[maybe_unused]] const bool secmasterTestsFreshTables = nbtest::InstallFreshSymbolTablesEachTest();

}  // namespace
