/*
 * Two constant tables pair each suite function with the name it is reported under, and two
 * accessors lend a table out as a pointer and a length.
 */
#include <iterator>

#include "admin/diag/SelfTestSuites.h"
#include "app/SelfTests.h"

namespace nbadmin {

namespace {

// A row needs the suite declared in SelfTestSuites.h. The name is a separate string, so renaming a
// suite means changing both halves of its row.
const SuiteEntry kCore[] = {
    {unicode_unit_test, "unicode_unit_test"},
    {replace_unit_test, "replace_unit_test"},
    {deserializeinttest, "deserializeinttest"},
    {stringtointtest, "stringtointtest"},
    {stringtofptest, "stringtofptest"},
    {tztime_test, "tztime_test"},
    {tztimeformat_unittest, "tztimeformat_unittest"},
    {log2ceil_test, "log2ceil_test"},
    {log10ceil_test, "log10ceil_test"},
    {algebra_test, "algebra_test"},
    {algebra_pattern_match, "algebra_pattern_match"},
    {executor_format_test, "executor_format_test"},
    {aligned_allocation_test, "aligned_allocation_test"},
    {test_rect_region, "test_rect_region"},
    {test_border_region, "test_border_region"},
    {test_solve, "test_solve"},
    {fib_test, "fib_test"},
    {ssl_test, "ssl_test"},
    {base64_test, "base64_test"},
    {json_parse_test, "json_parse_test"},
    {binary_unit_test, "binary_unit_test"},
};

// The last three rows also stand in the core table, so those suites run under either list.
const SuiteEntry kCalc[] = {
    {scratch_test, "scratch_test"},
    {option_calc_test, "option_calc_test"},
    {base64_test, "base64_test"},
    {json_parse_test, "json_parse_test"},
    {binary_unit_test, "binary_unit_test"},
};

}  // namespace

// The array has static storage, so the pointer stays valid after the return.
std::pair<const SuiteEntry*, size_t> CoreSuites() { return {kCore, std::size(kCore)}; }
std::pair<const SuiteEntry*, size_t> CalcSuites() { return {kCalc, std::size(kCalc)}; }

}  // namespace nbadmin
