// Fuzz entry over one alerts-file line: nothing may crash, and a line written from what was
// read reads back to the same line. Built as a libFuzzer target under clang; the corpus is
// replayed by the ordinary tests.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Business/alerts/AlertCsv.h"

using nbalerts::AlertEntry;
using nbalerts::FormatAlertCsvLine;
using nbalerts::ParseAlertCsvLine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const AlertEntry once = ParseAlertCsvLine(line);
  if (once.desc.symbol.empty()) return 0;
  const std::string written = FormatAlertCsvLine(once);
  const AlertEntry twice = ParseAlertCsvLine(written);
  if (FormatAlertCsvLine(twice) != written) std::abort();
  return 0;
}
