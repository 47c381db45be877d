#pragma once
// The writer of the program's text logs. Callers on any thread hand entries to a LogFile;
// each entry is stamped at once and written later, in order, as a message to the file's
// observer on the session's strand.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Business/LogUpload.h"
#include "runtime/Message.h"
#include "runtime/Observer.h"
#include "runtime/Strand.h"

namespace nbbusiness {

// The day marker; any line that holds it anywhere counts as the start of a day section.
constexpr std::string_view kDayMarker = "@NBDATE";
// Written where a compacted copy would overrun the part of the file still to be read.
constexpr std::string_view kTruncatedNote = "error parsing log file--truncated.";
constexpr const char* kLineEnd = "\r\n";
bool IsDayMarkerLine(std::string_view line);
// Drops every line up to and including the first day marker; false when the file could not
// be rewritten.
bool CompactLogFile(const std::filesystem::path& path);
// Path equality of log requests: a run of '/' and '\\' counts as one separator.
bool SameLogPath(std::string_view a, std::string_view b);

}  // namespace nbbusiness

namespace nbbusiness::ApplicationMessages {
constexpr uint32_t kInit = 7400;
constexpr uint32_t kLogMessage = 7401;
constexpr uint32_t kBulkUpload = 7402;

// Opens a log file.
struct MsgInit : nbrt::Message {
  MsgInit() : nbrt::Message(kInit) {}
};
// One entry, stamped when it was logged (100-ns ticks since 1970, UTC); the entry's text is
// the message's own `text`, which keeps the message in the smaller block size.
struct MsgLogMessage : nbrt::Message {
  MsgLogMessage(int64_t time, std::string category, std::string entry)
      : nbrt::Message(kLogMessage), time(time), category(std::move(category)) {
    text = std::move(entry);
  }
  int64_t time;
  std::string category;
};
// Packs and sends the session's logs with these (name, content) entries.
struct MsgBulkUpload : nbrt::Message {
  MsgBulkUpload(std::vector<std::pair<std::string, std::string>> entries, std::function<void(bool)> done)
      : nbrt::Message(kBulkUpload), entries(std::move(entries)), done(std::move(done)) {}
  std::vector<std::pair<std::string, std::string>> entries;
  std::function<void(bool)> done;  // optional: gets the result on the log strand
};
}  // namespace nbbusiness::ApplicationMessages

namespace nbbusiness {

// The writer of one file; lives and dies on the session's strand.
class LogFileImpl : public nbrt::Observer {
 public:
  LogFileImpl(std::shared_ptr<nbrt::ObserverQueue> queue, std::string name, std::filesystem::path path);
  ~LogFileImpl() override;
  void HandleMessage(const nbrt::Message* message) override;
  std::string GetName() const override { return "LogFile_" + name_; }

  const std::string& Name() const { return name_; }
  const std::filesystem::path& Path() const { return path_; }
  // Opens (creates, 0600) the file. The first open on a new Eastern day keeps only the
  // section after the first day marker and starts a new section with a marker.
  void Open();
  void WriteLine(int64_t utcTicks, const std::string& category, const std::string& text);
  // Closes the file for good: later entries are dropped.
  void CloseStream();

 private:
  void Write(const std::string& bytes);
  std::string name_;
  std::filesystem::path path_;
  int fd_ = -1;
  bool closed_ = false;
};

class LogFile {
 public:
  LogFile(nbrt::StrandPtr strand, std::string name, std::filesystem::path path);
  ~LogFile();

  // Any thread: stamps the entry now and queues it for writing. A line quotes at most
  // kMaxQuotedBytes of its text and kMaxCategoryBytes of its category, then the length of the
  // rest: a page, a server or a file can hand a log line megabytes.
  void OnLogMessage(std::string category, std::string text);
  static constexpr size_t kMaxQuotedBytes = 4096;
  static constexpr size_t kMaxCategoryBytes = 256;
  // The text cut to max bytes (never inside a UTF-8 sequence) and "... (N more bytes)".
  static std::string Capped(std::string text, size_t max);
  // Queues the closing of the file; later entries are dropped.
  void Close();

  const std::string& Name() const { return impl_->Name(); }
  const std::filesystem::path& Path() const { return impl_->Path(); }
  // "240305_09:07:03.042   CATEGORY text": the time in Eastern time.
  static std::string FormatLine(int64_t utcTicks, const std::string& category, const std::string& text);

 private:
  std::unique_ptr<LogFileImpl, std::function<void(LogFileImpl*)>> impl_;
};

// The session's own observer: the file map, the user name and the upload.
class LogSessionImpl : public nbrt::Observer {
 public:
  explicit LogSessionImpl(nbrt::StrandPtr strand);
  void HandleMessage(const nbrt::Message* message) override;
  std::string GetName() const override { return "LogSession"; }

  std::shared_ptr<LogFile> GetLogFile(const std::string& name, const std::filesystem::path& path);
  void SetUserName(const std::string& user);
  std::string UserName() const;
  void CloseAllLogFiles();
  void SetUploadContext(UploadContext context);
  void UploadLogs(const std::vector<std::pair<std::string, std::string>>& entries,
                  const std::function<void(bool)>& done);

 private:
  nbrt::StrandPtr strand_;
  mutable std::mutex mutex_;
  std::string user_;
  std::unordered_map<std::string, std::shared_ptr<LogFile>> files_;
  std::shared_ptr<UploadContext> upload_;
};

class LogSession {
 public:
  explicit LogSession(nbrt::StrandPtr strand);
  ~LogSession();

  // The file of that log name; a new one when the name is unknown or its path differs.
  std::shared_ptr<LogFile> GetLogFile(const std::string& name, const std::filesystem::path& path) {
    return impl_->GetLogFile(name, path);
  }
  void SetUserName(const std::string& user) { impl_->SetUserName(user); }
  std::string UserName() const { return impl_->UserName(); }
  void CloseAllLogFiles() { impl_->CloseAllLogFiles(); }
  // What the upload packs besides the session's files, and where it sends them.
  void SetUploadContext(UploadContext context) { impl_->SetUploadContext(std::move(context)); }
  // Queues the upload: packs every log file, the version file, the entries and the crash
  // dumps into "<log folder>/<user>.zip" on the strand and sends it from there (bounded by
  // the transfer's timeouts). `done`, when given, gets the result on the strand.
  void UploadLogs(std::vector<std::pair<std::string, std::string>> entries,
                  std::function<void(bool)> done = nullptr);
  // Blocks until everything queued so far is written (shutdown and tests).
  void Drain();
  const nbrt::StrandPtr& GetStrand() const { return strand_; }

 private:
  nbrt::StrandPtr strand_;
  std::unique_ptr<LogSessionImpl, std::function<void(LogSessionImpl*)>> impl_;
};

}  // namespace nbbusiness
