// Pure helpers of the complex option order entry.
#include "ui/options/coe/NBComplexOptionOrderEntryImpl.h"

namespace coe {

int32_t Gcd(int32_t a, int32_t b) {
  while (b != 0) {
    const int32_t t = a % b;
    a = b;
    b = t;
  }
  return a;
}

}  // namespace coe
