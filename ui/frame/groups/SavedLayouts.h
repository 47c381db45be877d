#pragma once
// Layout files: the user's saved layouts, the predefined ones and the login snapshot, all
// holding the configuration's layout text with CR LF line ends. Names made from the owner
// name stay one file name inside the data folder.
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace nbconfig { class QVConfig; }

namespace nbui::frame {

namespace SavedLayouts {

// <data>/<owner>_SavedLayouts, the proposed file <owner>settings.nbc in it, and the login
// snapshot <data>/<owner>.lli; an owner name reduces to one safe path component.
std::filesystem::path Folder(const std::filesystem::path& dataFolder, const std::string& owner);
std::string ProposedFileName(const std::string& owner);
std::filesystem::path LoginSnapshotPath(const std::filesystem::path& dataFolder, const std::string& owner);
// <folder>/<name>.nbp, the name reduced as the owner's.
std::filesystem::path PredefinedPath(const std::filesystem::path& folder, const std::string& name);
// The predefined layouts found in the folder: the names of its regular ".nbp" files, in
// name order (none when the folder is missing). A name the owner reduction would change
// is left out, since its file could not be found again.
std::vector<std::string> PredefinedNames(const std::filesystem::path& folder);

// Creates the saved-layouts folder when missing (0700, as an existing one becomes); false
// (and the reason) when it cannot be tested or made, a name too long among them. Never throws.
bool EnsureFolder(const std::filesystem::path& folder, std::string& why);

// Writes the exportable layout text without secret rows, whole or not at all (an earlier
// file stays until the new one is complete; the file is 0600) into an existing folder;
// false, and `why` when given, when it could not be written.
bool Write(const nbconfig::QVConfig& config, const std::filesystem::path& path, std::string* why = nullptr);

enum class ReadResult { kLoaded, kCannotOpen, kRejected };
// A layout file larger than this (64 MiB, far past any layout written) is rejected unread.
inline constexpr size_t kMaxFileBytes = size_t{64} << 20;
// The file's whole text, read without blocking: kRejected for what is not a regular file
// (a FIFO, a device) or is larger than kMaxFileBytes, kCannotOpen when it cannot be read.
ReadResult ReadText(const std::filesystem::path& path, std::string& text);
// Applies a layout text; a rejected text changes nothing.
ReadResult Apply(nbconfig::QVConfig& config, const std::string& text);
// ReadText, then Apply.
ReadResult Read(nbconfig::QVConfig& config, const std::filesystem::path& path);

// Puts the layout values (category 4) back to what they were at login.
void Revert(nbconfig::QVConfig& config);

// The message for a failed read ("Load from File:\n", "Import from File:\n" ...).
std::string CannotOpenText(const std::string& what, const std::filesystem::path& path);
std::string RejectedText(const std::filesystem::path& path);

}  // namespace SavedLayouts

}  // namespace nbui::frame
