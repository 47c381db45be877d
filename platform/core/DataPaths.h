#pragma once
// Where per-user data lives, and file names built from outside input kept inside it.
#include <filesystem>
#include <string>
#include <string_view>

namespace plat {

// $XDG_DATA_HOME/Nimbrel (else ~/.local/share/Nimbrel), created 0700 on first use.
// NB_DATA_DIR overrides it (tests, portable runs).
std::filesystem::path UserDataFolder();

// A file name made from outside input (a login name, a service name): every byte outside
// [A-Za-z0-9._-] becomes '_', a leading '.' becomes '_', and an empty result becomes
// `fallback`. The result never names another folder.
std::string SafeFileName(std::string_view name, std::string_view fallback = "_");

// Opens (creates or truncates) a file readable by the user alone (0600).
// Returns -1 on failure; errno is kept.
int CreatePrivateFile(const std::filesystem::path& path);

// Creates the file (0600) when missing, and makes an existing one readable by the user
// alone, keeping its contents: for files a stream then opens (logs, traces).
bool MakePrivateFile(const std::filesystem::path& path);

}  // namespace plat
