#pragma once
// The zipped upload of the log files: the archive writer (minizip) and the transfer over
// FTP with explicit TLS on control and data (libcurl).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace nbbusiness {

// One archive on disk; every operation opens and closes it.
class ZipArchiveWriter {
 public:
  // ".zip" is appended when the path holds no ".zip".
  explicit ZipArchiveWriter(std::string path);
  // Creates the archive empty (an existing file is replaced).
  bool Create();
  // The file as an entry "<folder>/<file name>"; zip64 when the file needs it.
  bool AddFile(const std::filesystem::path& file, const std::string& folder);
  // Text as an entry, every line ending in CR LF.
  bool AddText(const std::string& content, const std::filesystem::path& name, const std::string& folder);
  const std::string& Path() const { return path_; }

  // Entries of this size and above are written in the zip64 format.
  static bool NeedsZip64(uint64_t size) { return size >= 0xFFFFFFFFull; }
  // "<folder>/<name>", or the name alone with an empty folder.
  static std::string EntryName(const std::string& folder, const std::filesystem::path& name);

 private:
  int level_ = -1;
  std::string path_;
};

// What the transfer needs, read from the configuration when it starts. The password is
// handed to the transfer only, never to a log or an error text.
struct UploadSettings {
  std::string server;  // "host" or "host:port" (21 when absent)
  std::string user;
  std::string password;
  // Mend: plain FTP is refused unless this is set; with it, TLS is still used when offered.
  // Sent in plain FTP, the upload password and the trader's logs (accounts, orders) would
  // cross the network in clear.
  bool allowPlainFtp = false;
  // PEM certificates trusted besides the system store (the user's own store).
  std::filesystem::path trustedCertificates;
  long connectTimeoutSeconds = 30;
  long stallTimeoutSeconds = 60;  // no reply or no progress for this long ends the transfer
};

// One line per failed step, without secrets.
using UploadLog = std::function<void(const std::string& text)>;

// Sends the file as "LOGS/<remoteName>" below the login folder. False on any failure.
bool SendArchive(const UploadSettings& settings, const std::filesystem::path& file, const std::string& remoteName,
                 const UploadLog& log);

// The user name as one path component (letters, digits, "._-"; "NoUser" when empty).
std::string UploadName(const std::string& user);

// What the log session packs besides its own files.
struct UploadContext {
  std::filesystem::path logFolder;
  std::string versionText;
  std::function<std::vector<std::filesystem::path>()> crashDumps;
  std::function<UploadSettings()> settings;
  UploadLog log;
};

// Packs the log files, the version file, the entries and the crash dumps into
// "<log folder>/<user>.zip" and sends it. The archive stays in the log folder.
bool UploadLogFiles(const UploadContext& context, const std::string& user,
                    const std::vector<std::filesystem::path>& logFiles,
                    const std::vector<std::pair<std::string, std::string>>& entries);

}  // namespace nbbusiness
