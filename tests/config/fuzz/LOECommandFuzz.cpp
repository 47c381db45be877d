// Fuzz entry over the reader of list order commands and of their shared name list: nothing may
// crash, and what is read writes a text that reads back equal. Built as a libFuzzer target
// with -DNB_FUZZ=ON under clang (NB_LOE_FUZZ_MAIN); the ordinary tests replay the corpus.
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/ConfigRecords.h"

using nbconfig::LOECommand;
using nbconfig::LOEShared;

namespace loefuzz {
void RequireLOE(bool ok, int line = __builtin_LINE()) {
  if (ok) return;
  std::fprintf(stderr, "LOECommandFuzz: check at line %d failed\n", line);
  std::abort();
}
bool LOEFinite(const LOECommand& c) {
  return std::isfinite(c.offset) && std::isfinite(c.thruAmount) && std::isfinite(c.factor);
}
}  // namespace loefuzz
using namespace loefuzz;
using namespace nbconfig::recordtext;

int LOECommandFuzzOne(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const LOECommand command = ReadLOECommand(text);
  const std::string written = Write(command);
  const LOECommand back = ReadLOECommand(written);
  // The first writing drops bytes that are not UTF-8 and rounds to eleven decimals; from
  // then on the text and the record stay as they are.
  if (LOEFinite(command)) RequireLOE(Write(back) == written);
  const LOECommand again = ReadLOECommand(Write(back));
  RequireLOE(again.name == back.name && again.type == back.type && again.tif == back.tif);
  (void)command.Describe();
  const LOEShared shared = ReadLOEShared(text);
  const LOEShared sharedBack = ReadLOEShared(Write(shared));
  RequireLOE(sharedBack.number == shared.number);
  RequireLOE(ReadLOEShared(Write(sharedBack)).names == sharedBack.names);
  return 0;
}

#ifdef NB_LOE_FUZZ_MAIN
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return LOECommandFuzzOne(data, size); }
#endif
