/*
 * Names the files that hold saved layouts, and writes, reads and reverts the layout part of a
 * configuration. Owner and layout names pass through SafeFileName before they become part of a
 * path. Write does not create folders, so EnsureFolder has to succeed first for a new location.
 * Both directions use binary streams, which leaves the line ends exactly as the code makes them.
 */
#include "ui/frame/SavedLayouts.h"

#include <fstream>
#include <sstream>

#include "config/QVConfig.h"
#include "platform/core/DataPaths.h"

namespace SavedLayouts {

namespace {
constexpr uint16_t kLayoutCategory = 4;

// An empty owner stays empty, so the names shrink to their fixed parts, such as "_SavedLayouts" or
// "settings.nbc".
std::string OwnerComponent(const std::string& owner) { return owner.empty() ? std::string() : plat::SafeFileName(owner); }
}  // namespace

std::filesystem::path Folder(const std::filesystem::path& dataFolder, const std::string& owner) {
  return dataFolder / (OwnerComponent(owner) + "_SavedLayouts");
}

std::string ProposedFileName(const std::string& owner) { return OwnerComponent(owner) + "settings.nbc"; }

std::filesystem::path LoginSnapshotPath(const std::filesystem::path& dataFolder, const std::string& owner) {
  return dataFolder / (OwnerComponent(owner) + ".lli");
}

std::filesystem::path PredefinedPath(const std::filesystem::path& folder, const std::string& name) {
  return folder / (plat::SafeFileName(name) + ".nbp");
}

bool EnsureFolder(const std::filesystem::path& folder, std::string& why) {
  std::error_code ec;
  // A failed probe counts as no folder, and creation is then tried.
  if (std::filesystem::is_directory(folder, ec)) return true;
  // create_directories returns false if the folder already exists, for instance because another
  // process just made it, hence the second look.
  if (std::filesystem::create_directories(folder, ec) || std::filesystem::is_directory(folder)) return true;
  why = ec ? ec.message() : "not a folder";
  return false;
}

bool Write(const QVConfig& config, const std::filesystem::path& path) {
  std::ostringstream text;
  // The text is complete in memory before the file is opened, because opening truncates the
  // previous contents.
  config.WriteLayoutText(text, false);
  std::string lf = text.str(), crlf;
  crlf.reserve(lf.size() + lf.size() / 16);
  for (char c : lf) {
    // Each line feed gains a carriage return: "a\nb" grows from 3 to 4 characters.
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(crlf.data(), static_cast<std::streamsize>(crlf.size()));
  // Flushing here brings a late write error, such as a full disk, into the result; the destructor
  // would drop it silently.
  return static_cast<bool>(out.flush());
}

ReadResult Read(QVConfig& config, const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return ReadResult::kCannotOpen;
  std::stringstream whole;
  whole << in.rdbuf();
  if (in.bad()) return ReadResult::kCannotOpen;
  // Copying an empty file sets the fail bit on the receiving stream. Clearing it lets
  // ReadLayoutText judge the empty text itself.
  whole.clear();
  whole.seekg(0);
  return config.ReadLayoutText(whole) ? ReadResult::kLoaded : ReadResult::kRejected;
}

void Revert(QVConfig& config) {
  config.RestoreCategories(kLayoutCategory);
  // Comes after the restore so that watchers find the restored values.
  config.NotifyAllWatchers();
}

std::string CannotOpenText(const std::string& what, const std::filesystem::path& path) {
  return what + ":\nCannot open file " + path.string();
}

std::string RejectedText(const std::filesystem::path& path) {
  return "The file " + path.string() + "\n is not a valid saved layout";
}

}  // namespace SavedLayouts
