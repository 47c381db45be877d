#include "ui/frame/groups/SavedLayouts.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "config/QVConfig.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/DataPaths.h"
#include "platform/core/KeptFile.h"
#include "ui/frame/groups/FrameAdminCommands.h"

namespace nbui::frame {

using nbconfig::QVConfig;
namespace SavedLayouts {

namespace {
constexpr uint16_t kLayoutCategory = 4;

std::string OwnerComponent(const std::string& owner) {
  return owner.empty() ? std::string() : plat::SafeFileName(owner);
}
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

std::vector<std::string> PredefinedNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path& path = it->path();
    std::error_code typeEc;
    if (path.extension() != ".nbp" || !it->is_regular_file(typeEc)) continue;
    std::string name = path.stem().string();
    if (!name.empty() && plat::SafeFileName(name) == name) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool EnsureFolder(const std::filesystem::path& folder, std::string& why) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (!ec && std::filesystem::is_directory(folder, ec)) {
    // The folder holds the trader's layouts: the owner's alone.
    ::chmod(folder.c_str(), 0700);
    return true;
  }
  why = ec ? ec.message() : "not a folder";
  return false;
}

bool Write(const QVConfig& config, const std::filesystem::path& path, std::string* why) {
  std::ostringstream text;
  config.WriteLayoutText(text, false);
  // Secret rows (passwords the servers send) never go into a file.
  std::string lf = WithoutSecretRows(text.str()), crlf;
  crlf.reserve(lf.size() + lf.size() / 16);
  for (char c : lf) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  // A file goes into a folder that is there (the saved-layouts folder is made beforehand).
  std::error_code ec;
  std::string error;
  if (!std::filesystem::is_directory(path.parent_path().empty() ? "." : path.parent_path(), ec))
    error = "no folder " + path.parent_path().string() + (ec ? ": " + ec.message() : std::string());
  else if (plat::WriteFileAtomically(path, crlf, &error))
    return true;
  if (why) *why = error;
  return false;
}

ReadResult ReadText(const std::filesystem::path& path, std::string& text) {
  switch (plat::ReadKeptFile(path, text, nullptr, kMaxFileBytes)) {
    case plat::KeptFileRead::kRead:
      return ReadResult::kLoaded;
    case plat::KeptFileRead::kNotRegular:
    case plat::KeptFileRead::kTooLarge:
      return ReadResult::kRejected;
    case plat::KeptFileRead::kMissing:
    case plat::KeptFileRead::kFailed:
      break;
  }
  return ReadResult::kCannotOpen;
}

ReadResult Apply(QVConfig& config, const std::string& text) {
  std::istringstream whole(text);
  return config.ReadLayoutText(whole) ? ReadResult::kLoaded : ReadResult::kRejected;
}

ReadResult Read(QVConfig& config, const std::filesystem::path& path) {
  std::string text;
  const ReadResult read = ReadText(path, text);
  return read == ReadResult::kLoaded ? Apply(config, text) : read;
}

void Revert(QVConfig& config) {
  config.RestoreCategories(kLayoutCategory);
  config.NotifyAllWatchers();
}

std::string CannotOpenText(const std::string& what, const std::filesystem::path& path) {
  return what + ":\nCannot open file " + path.string();
}

std::string RejectedText(const std::filesystem::path& path) {
  return "The file " + path.string() + "\n is not a valid saved layout";
}

}  // namespace SavedLayouts

}  // namespace nbui::frame
