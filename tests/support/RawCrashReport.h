/*
 * Walks the loaded modules for the one that contains the given code address, reads its build ID
 * from its notes, and prints both into a fixed report text. The walk fills one local record that
 * the text is then built from. The result is an empty string when no module holds the address or
 * the program's own path can't be read.
 */
#pragma once
// A crash report as the crash handler leaves it, frames not named yet, whose one frame is at a
// code address of the calling test program: what the program's start and its upload find
// after a real crash, without crashing the test.
#include <elf.h>
#include <link.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/CrashReporter.h"

namespace nbtest {

inline std::string RawCrashReport(const void* code) {
  struct Found {
    uintptr_t address = 0;
    uintptr_t bias = 0;
    std::string path;
    std::string buildId;
    bool found = false;
  } f;
  f.address = reinterpret_cast<uintptr_t>(code);
  // The callback captures nothing, so that it converts to the plain function pointer needed here;
  // its state travels through the data pointer. Returning 0 moves on to the next module, 1 ends
  // the walk.
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto& f = *static_cast<Found*>(data);
        bool inside = false;
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const auto& ph = info->dlpi_phdr[i];
          const uintptr_t start = info->dlpi_addr + ph.p_vaddr;
          if (ph.p_type == PT_LOAD && f.address >= start && f.address < start + ph.p_memsz) inside = true;
        }
        if (!inside) return 0;
        f.found = true;
        f.bias = info->dlpi_addr;
        f.path = info->dlpi_name;
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const auto& ph = info->dlpi_phdr[i];
          if (ph.p_type != PT_NOTE) continue;
          const char* p = reinterpret_cast<const char*>(info->dlpi_addr + ph.p_vaddr);
          const char* end = p + ph.p_filesz;
          while (p + sizeof(ElfW(Nhdr)) <= end) {
            const auto* nh = reinterpret_cast<const ElfW(Nhdr)*>(p);
            const char* name = p + sizeof(ElfW(Nhdr));
            // Name and descriptor are each padded to four bytes: a name size of 5 puts the
            // descriptor 8 bytes on, while "GNU" with its terminator is exactly 4.
            const char* desc = name + ((nh->n_namesz + 3) & ~3u);
            if (nh->n_type == NT_GNU_BUILD_ID && nh->n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
              for (unsigned b = 0; b < nh->n_descsz; ++b) {
                char hex[3];
                std::snprintf(hex, sizeof(hex), "%02x", static_cast<unsigned char>(desc[b]));
                f.buildId += hex;
              }
            }
            p = desc + ((nh->n_descsz + 3) & ~3u);
          }
        }
        return 1;
      },
      &f);
  if (!f.found) return {};
  // The loader gives the main program an empty name.
  if (f.path.empty()) {  // the program itself
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    if (n <= 0) return {};
    f.path.assign(exe, static_cast<size_t>(n));
  }
  auto hex = [](uintptr_t v) {
    char text[24];
    std::snprintf(text, sizeof(text), "0x%llx", static_cast<unsigned long long>(v));
    return std::string(text);
  };
  // The frame has the absolute address and the offset from the load bias: code at 0x5010 with bias
  // 0x4000 ends in "+0x1010". A module without a build ID gets "-".
  return std::string("Nimbrel crash report\nVersion: test\nTime: 2000-01-01 00:00:00.000Z\nProcess: 1\n") +
         "Signal: 11 SIGSEGV, code 1, address 0x10\n" + plat::CrashReporter::kUnnamedLine +
         "\n\nFaulting thread 1 (test):\n  pc " + hex(f.address) + "\n  #0 " + hex(f.address) + " " + f.path + "+" +
         hex(f.address - f.bias) + "\n\nModules:\n  " + hex(f.bias) + " " + (f.buildId.empty() ? "-" : f.buildId) +
         " " + f.path + "\n\nEnd of report\n";
}

}  // namespace nbtest
