#pragma once

namespace nborders {

// Empties the process-wide symbol, option and root tables, as in a fresh process: for test
// programs whose cases each expect their own tables. What callers still hold stays valid.
void ClearSymbolTables();

}  // namespace nborders
