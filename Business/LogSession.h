#pragma once
// The writer of the program's text logs. Callers on any thread hand entries to a LogFile;
// each entry is stamped at once and written later, in order, on the session's strand.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Business/LogUpload.h"
#include "runtime/Strand.h"

// The line that starts a day section; only a line that is exactly this (a CR allowed) counts.
constexpr std::string_view kDayMarker = "@NBDATE";
constexpr const char* kLineEnd = "\r\n";
bool IsDayMarkerLine(std::string_view line);
// Drops every line up to and including the first day marker; false when the file could not
// be rewritten.
bool CompactLogFile(const std::filesystem::path& path);
// Path equality of log requests: a run of '/' and '\\' counts as one separator.
bool SameLogPath(std::string_view a, std::string_view b);

class LogFile {
 public:
  // Opens (creates, 0600) the file on the strand. The first open on a new Eastern day keeps
  // only the section after the first day marker and starts a new section with a marker.
  LogFile(StrandPtr strand, std::string name, std::filesystem::path path);
  ~LogFile();

  // Any thread: stamps the entry now and queues it for writing.
  void OnLogMessage(std::string category, std::string text);
  // Queues the closing of the file; later entries are dropped.
  void Close();

  const std::string& Name() const { return name_; }
  const std::filesystem::path& Path() const { return path_; }
  // "240305_09:07:03.042   CATEGORY text": the time in Eastern time.
  static std::string FormatLine(int64_t utcTicks, const std::string& category, const std::string& text);

 private:
  struct State {
    int fd = -1;
    bool closed = false;
    void Write(const std::string& bytes);
    ~State();
  };
  StrandPtr strand_;
  std::string name_;
  std::filesystem::path path_;
  std::shared_ptr<State> state_;
};

class LogSession {
 public:
  explicit LogSession(StrandPtr strand);
  ~LogSession();

  // The file of that log name; a new one when the name is unknown or its path differs.
  std::shared_ptr<LogFile> GetLogFile(const std::string& name, const std::filesystem::path& path);
  void SetUserName(const std::string& user);
  std::string UserName() const;
  void CloseAllLogFiles();
  // What the upload packs besides the session's files, and where it sends them.
  void SetUploadContext(UploadContext context);
  // Queues the upload: packs every log file, the version file, the entries and the crash
  // dumps into "<log folder>/<user>.zip" on the strand and sends it from there (bounded by
  // the transfer's timeouts). `done`, when given, gets the result on the strand.
  void UploadLogs(std::vector<std::pair<std::string, std::string>> entries,
                  std::function<void(bool)> done = nullptr);
  // Blocks until everything queued so far is written (shutdown and tests).
  void Drain();
  const StrandPtr& GetStrand() const { return strand_; }

 private:
  StrandPtr strand_;
  mutable std::mutex mutex_;
  std::string user_;
  std::unordered_map<std::string, std::shared_ptr<LogFile>> files_;
  std::shared_ptr<UploadContext> upload_;
};
