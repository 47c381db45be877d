#pragma once
// Where per-user data lives, and file names built from outside input kept inside it.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace plat {

// $XDG_DATA_HOME/Nimbrel (else ~/.local/share/Nimbrel), created 0700 on first use.
// NB_DATA_DIR overrides it (tests, portable runs).
std::filesystem::path UserDataFolder();

// The longest file name the file system takes, and the bytes a name made here leaves for
// what its caller puts around it (".nba" and an atomic write's temporary suffix, "DebugLog_"
// and ".log", "_SavedLayouts").
constexpr size_t kFileNameLimit = 255;
constexpr size_t kFileNameRoom = 32;

// A file name made from outside input (a login name, a service name): every byte outside
// [A-Za-z0-9._-] becomes '_', a leading '.' becomes '_', and an empty result becomes
// `fallback`. The result never names another folder, and with `room` more bytes it still
// fits the file system (WithinFileNameLimit).
std::string SafeFileName(std::string_view name, std::string_view fallback = "_", size_t room = kFileNameRoom);

// A name that with `room` more bytes would pass kFileNameLimit keeps its head and ends with
// "_" and 16 hex digits of a hash of `whole` (the input it was made from): the same input
// gives the same file in every run, and two long names that share their head two files.
std::string WithinFileNameLimit(std::string name, std::string_view whole, size_t room = kFileNameRoom);

// Opens (creates or truncates) a file readable by the user alone (0600).
// Returns -1 on failure; errno is kept.
int CreatePrivateFile(const std::filesystem::path& path);

// Creates the file (0600) when missing, and makes an existing one readable by the user
// alone, keeping its contents: for files a stream then opens (logs, traces).
bool MakePrivateFile(const std::filesystem::path& path);

}  // namespace plat
