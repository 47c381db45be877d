#pragma once
// Files this program keeps between sessions (the settings store, flags, saved layouts, alert
// lists) and files the trader picks to load, read whole. Anyone with write access to the
// folder can put a FIFO, a device or a huge file where such a file should be: the file is
// opened without blocking, taken only when it is a regular file, and read up to a bound.
#include <cstddef>
#include <filesystem>
#include <string>

namespace plat {

enum class KeptFileRead {
  kRead,        // `out` holds the whole file
  kMissing,     // no such file
  kNotRegular,  // a FIFO, a device or a socket
  kTooLarge,    // more than the bound
  kFailed,      // opening or reading failed otherwise (a folder among them)
};

// 64 MiB: far more than any file this program writes.
inline constexpr size_t kKeptFileMaxBytes = size_t{64} << 20;

// Reads `file` (links followed) into `out`. On anything but kRead, `out` is empty and `why`
// (when given) says what the file is or what failed, in a few words without the path.
KeptFileRead ReadKeptFile(const std::filesystem::path& file, std::string& out, std::string* why = nullptr,
                          size_t maxBytes = kKeptFileMaxBytes);

}  // namespace plat
