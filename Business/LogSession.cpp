/*
 * Writes timestamped log lines to files and hands the finished files to the uploader. Callers on
 * other threads post messages; the observers' HandleMessage then does the file work, so a
 * LogFileImpl needs no lock around its descriptor. LogFile posts the opening message from its
 * constructor, ahead of the entries, and its impl must still exist when a queued closing runs.
 * LogSessionImpl guards the file map, user name and upload context with its mutex, because callers
 * reach those directly. The destructor of LogSession closes the files, gives up the impl and then
 * waits, in that order.
 */
#include "Business/LogSession.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <future>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Clock.h"
#include "platform/core/CrashReporter.h"
#include "platform/core/DataPaths.h"
#include "runtime/TimeZoneInfo.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;

using nbrt::Message;
using nbrt::BuildMessage;
using nbrt::Observer;

using nbrt::StrandPtr;
using nbrt::ObserverQueue;

using nbrt::DateTimeParts;
using nbrt::MarketTimeZone;

namespace nbbusiness {

namespace {

// A UTC time as date and time of day in the market zone.
void EasternDate(int64_t utcTicks, int64_t& y, unsigned& m, unsigned& d, int64_t& ticksOfDay) {
  const DateTimeParts p = DateTimeParts::FromUtc(utcTicks, MarketTimeZone());
  y = p.year;
  m = p.month;
  d = p.day;
  ticksOfDay = p.TimeOfDayTicks();
}

// Last write time in 100-ns ticks since 1970, the unit of the message times: 1.5 s after the epoch
// gives 15,000,000. lstat looks at a link itself, so a link sets ok to false just as a missing
// file does, and the 0 returned then is no time.
int64_t FileTimeTicks(const std::filesystem::path& p, bool& ok) {
  struct stat st;
  ok = ::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  if (!ok) return 0;
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 10'000'000 + st.st_mtim.tv_nsec / 100;
}

// What a log could not keep, for the next log that opens (and stderr at once).
std::mutex& NoticeMutex() {
  static std::mutex m;
  return m;
}
// Shared by the logs of the process; SayNotice and TakeNotices touch it with NoticeMutex held.
std::vector<std::string>& PendingNotices() {
  static std::vector<std::string> notices;
  return notices;
}
constexpr size_t kMostPendingNotices = 16;
constexpr const char* kNoticeCategory = "Log File";

// With keepForNext the text also waits for the next log that opens. Once 16 wait, further ones
// reach stderr alone, so the list cannot grow without bound when no log can be opened.
void SayNotice(const std::string& text, bool keepForNext) {
  std::fprintf(stderr, "%s\n", text.c_str());
  if (!keepForNext) return;
  std::lock_guard<std::mutex> lock(NoticeMutex());
  if (PendingNotices().size() < kMostPendingNotices) PendingNotices().push_back(text);
}

// Takes and empties the list under one lock, so a notice ends up in one log and not in several.
std::vector<std::string> TakeNotices() {
  std::lock_guard<std::mutex> lock(NoticeMutex());
  return std::exchange(PendingNotices(), {});
}

// Opens a log that is a regular file (created 0600 when missing); -1 otherwise, errno set.
int OpenRegularLog(const std::filesystem::path& path) {
  // O_NOFOLLOW makes a link in the last path component fail, and O_NONBLOCK keeps the open from
  // hanging on a FIFO that has no reader. The F_SETFL call further down clears O_NONBLOCK again
  // and keeps O_APPEND, so writes to the log go to its end.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    // Set after close, which may change errno itself; Open turns this value into the text of its
    // notice.
    errno = EINVAL;
    return -1;
  }
  ::fcntl(fd, F_SETFL, O_APPEND);
  return fd;
}

}  // namespace

std::string LogFile::FormatLine(int64_t utcTicks, const std::string& category, const std::string& text) {
  int64_t y, tod;
  unsigned m, d;
  EasternDate(utcTicks, y, m, d, tod);
  // Ticks to milliseconds. 09:07:03.042 is 32,823,042 ms: / 3600000 gives 9, / 60000 gives 547 and
  // % 60 leaves 7, / 1000 % 60 gives 3, and % 1000 gives 042.
  int64_t ms = tod / 10000;
  char stamp[40];
  std::snprintf(stamp, sizeof stamp, "%02d%02u%02u_%02d:%02d:%02d.%03d", static_cast<int>(((y % 100) + 100) % 100), m,
                d, static_cast<int>(ms / 3600000), static_cast<int>(ms / 60000 % 60),
                static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000));
  return std::string(stamp) + "   " + category + " " + text;
}

bool IsDayMarkerLine(std::string_view line) { return line.find(kDayMarker) != std::string_view::npos; }

// Without a marker the file stays as it is and the result is true. With one, the rest of the text
// is rewritten in place through this function's own descriptor. That descriptor must not have
// O_APPEND, since Linux then appends on pwrite whatever the offset.
bool CompactLogFile(const std::filesystem::path& path) {
  // A link or a FIFO in the log's place is not followed nor read.
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  std::string content;
  char buffer[65536];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) content.append(buffer, static_cast<size_t>(n));
  // Everything up to and including the first line holding the marker goes; each later line is
  // kept with its own CR and one LF (a last line without one gets it).
  size_t at = 0;
  bool found = false;
  while (at < content.size()) {
    size_t end = content.find('\n', at);
    end = end == std::string::npos ? content.size() : end + 1;
    const bool marker = IsDayMarkerLine(std::string_view(content).substr(at, end - at));
    at = end;
    if (marker) {
      found = true;
      break;
    }
  }
  bool ok = true;
  if (found) {
    std::string kept;
    while (at < content.size()) {
      size_t end = content.find('\n', at);
      // The line is copied without its LF, so a CR before it stays, and the LF is added back
      // below.
      const size_t stop = end == std::string::npos ? content.size() : end;
      kept.append(content, at, stop - at);
      kept += '\n';
      at = end == std::string::npos ? content.size() : end + 1;
      // The copy is written over the file it is read from: writing past what was read would
      // overwrite lines not yet read, so copying stops there with a note.
      if (kept.size() > at) {
        kept += "\n";
        kept += kTruncatedNote;
        kept += "\n";
        break;
      }
    }
    // The new text goes over the start of the file first, then the old tail is cut off. When the
    // marker was the last line, kept is empty and the file ends up with length 0.
    ok = ::pwrite(fd, kept.data(), kept.size(), 0) == static_cast<ssize_t>(kept.size()) &&
         ::ftruncate(fd, static_cast<off_t>(kept.size())) == 0;
  }
  ::close(fd);
  return ok;
}

// Compares case-sensitively, stepping over a whole run of separators on both sides at once.
// "/logs//ws.log" equals "/logs\ws.log", and a separator at the end of one path alone makes no
// difference, but "/logs" and "logs" differ.
bool SameLogPath(std::string_view a, std::string_view b) {
  auto sep = [](char c) { return c == '/' || c == '\\'; };
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (sep(a[i]) && sep(b[j])) {
      while (i < a.size() && sep(a[i])) ++i;
      while (j < b.size() && sep(b[j])) ++j;
      continue;
    }
    if (a[i] != b[j]) return false;
    ++i, ++j;
  }
  while (i < a.size() && sep(a[i])) ++i;
  while (j < b.size() && sep(b[j])) ++j;
  return i == a.size() && j == b.size();
}

namespace {

// Posts a pooled message to the observer; the message is freed when it cannot be queued.
void PostTo(Observer* target, NimbrelTrader::N_Buffer* item) {
  if (!item) return;
  if (!target->PostCallItem(target->Slot(), item)) item->Release();
}

// The deleter passes the object to QueueDelete instead of deleting it on the thread that lets go
// of the pointer, which may be a caller's thread.
template <class T>
std::unique_ptr<T, std::function<void(T*)>> OwnOnStrand(T* p) {
  return std::unique_ptr<T, std::function<void(T*)>>(p, [](T* q) { Observer::QueueDelete(q); });
}

}  // namespace

LogFileImpl::LogFileImpl(std::shared_ptr<ObserverQueue> queue, std::string name, std::filesystem::path path)
    : Observer(std::move(queue)), name_(std::move(name)), path_(std::move(path)) {}

LogFileImpl::~LogFileImpl() { CloseStream(); }

void LogFileImpl::HandleMessage(const Message* message) {
  if (!message) return;
  switch (message->type) {
    case ApplicationMessages::kInit:
      Open();
      break;
    case ApplicationMessages::kLogMessage: {
      auto* m = static_cast<const ApplicationMessages::MsgLogMessage*>(message);
      WriteLine(m->time, m->category, m->text);
      break;
    }
    default:
      break;
  }
}

// Runs for the kInit message. The last write time has to be read before anything below touches the
// file, because compacting and writing both change it.
void LogFileImpl::Open() {
  if (closed_) return;
  bool existed = false;
  int64_t written = FileTimeTicks(path_, existed);
  bool newDay = false;
  if (existed) {
    int64_t y1, y2, t;
    unsigned m1, m2, d1, d2;
    EasternDate(written, y1, m1, d1, t);
    EasternDate(plat::UtcNowTicks(), y2, m2, d2, t);
    // Dates are compared in the market zone, not by elapsed time: a log last written at 23:59
    // Eastern and opened at 00:01 is on a new day after two minutes.
    newDay = y1 != y2 || m1 != m2 || d1 != d2;
  }
  // Comes before the log is opened for appending. A file holding A, marker, B becomes B; with the
  // marker written below and today's lines C it is B, marker, C, so yesterday's section survives
  // one more day.
  if (newDay) CompactLogFile(path_);
  std::error_code ec;
  std::filesystem::create_directories(path_.parent_path(), ec);
  if (fd_ >= 0) ::close(fd_);
  // Mend: a log that was a link (or no regular file) left the session without that log and
  // without a word. It is set aside and a new log is opened in its place; what cannot be
  // kept is said on stderr and in the next log that opens.
  std::string notice;
  struct stat st;
  if (::lstat(path_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    const std::string what = S_ISLNK(st.st_mode) ? "a link" : "not a regular file";
    std::filesystem::path aside = path_;
    aside += ".not-a-log";
    // Renaming moves the link itself and leaves its target alone.
    if (::rename(path_.c_str(), aside.c_str()) == 0)
      notice = "The log file " + path_.string() + " was " + what + "; kept as " + aside.string() + ", a new log opened";
    else
      notice = "The log file " + path_.string() + " is " + what + " and could not be set aside (" +
               std::strerror(errno) + ")";
  }
  fd_ = OpenRegularLog(path_);
  if (fd_ < 0) {
    const std::string why = std::strerror(errno);
    // fd_ is -1 from here on, so WriteLine drops this log's entries. The notice is kept for
    // another log because this one cannot hold it.
    SayNotice((notice.empty() ? "The log file " + path_.string() + " could not be opened (" + why + ")" : notice) +
                  ": this session keeps no " + name_ + " log",
              true);
    return;
  }
  ::fchmod(fd_, 0600);  // logs hold configuration rows: the user's alone
  // Written raw, without a time stamp, and ahead of the notices so that they belong to the new
  // day's section.
  if (newDay) Write(std::string(kDayMarker) + kLineEnd);
  if (!notice.empty()) {
    SayNotice(notice, false);
    WriteLine(plat::UtcNowTicks(), kNoticeCategory, notice);
  }
  // These carry the time they are written here, not the time of the failure they tell of.
  for (const std::string& earlier : TakeNotices()) WriteLine(plat::UtcNowTicks(), kNoticeCategory, earlier);
}

void LogFileImpl::WriteLine(int64_t utcTicks, const std::string& category, const std::string& text) {
  if (closed_ || fd_ < 0) return;
  Write(LogFile::FormatLine(utcTicks, category, text) + kLineEnd);
}

// Setting closed_ also turns a later Open into a no-op. Resetting fd_ lets the destructor call
// this again after a queued Close without closing a descriptor number that may since belong to
// another file.
void LogFileImpl::CloseStream() {
  closed_ = true;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// Goes on after a short write: of 100 bytes, a first write of 60 leaves 40 for the next round. An
// interrupted write is retried; after another error the rest of the bytes is dropped.
void LogFileImpl::Write(const std::string& bytes) {
  size_t done = 0;
  while (fd_ >= 0 && done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      return;
    }
    done += static_cast<size_t>(n);
  }
}

LogFile::LogFile(StrandPtr strand, std::string name, std::filesystem::path path)
    : impl_(OwnOnStrand(new LogFileImpl(strand->Queue(), std::move(name), std::move(path)))) {
  // Posted before the constructor returns, so the opening is queued ahead of entries from callers
  // who get this object.
  PostTo(impl_.get(), BuildMessage<ApplicationMessages::MsgInit>());
}

LogFile::~LogFile() = default;

// Steps back from max while the first byte to be cut is a UTF-8 continuation byte (10xxxxxx). With
// max 4, "abc€d" (7 bytes) would split the sign, so cut falls to 3 and the result is "abc... (4
// more bytes)". The suffix comes on top of max.
std::string LogFile::Capped(std::string text, size_t max) {
  if (text.size() <= max) return text;
  size_t cut = max;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  const size_t rest = text.size() - cut;
  text.resize(cut);
  text += "... (" + std::to_string(rest) + " more bytes)";
  return text;
}

void LogFile::OnLogMessage(std::string category, std::string text) {
  category = Capped(std::move(category), kMaxCategoryBytes);
  text = Capped(std::move(text), kMaxQuotedBytes);
  // One time for both the crash report and the file line, taken before queueing so that a busy
  // strand does not shift it.
  const int64_t now = plat::UtcNowTicks();
  // A crash report shows the newest lines, those still queued here too.
  plat::CrashReporter::NoteLogLine(now, impl_->Name(), category, text);
  PostTo(impl_.get(), BuildMessage<ApplicationMessages::MsgLogMessage>(now, std::move(category), std::move(text)));
}

void LogFile::Close() {
  LogFileImpl* impl = impl_.get();
  // The lambda holds a bare pointer, so it has to run before the deletion that this LogFile's
  // destructor asks for.
  impl->Post([impl] { impl->CloseStream(); });
}

LogSessionImpl::LogSessionImpl(StrandPtr strand) : Observer(strand->Queue()), strand_(std::move(strand)) {}

void LogSessionImpl::HandleMessage(const Message* message) {
  if (!message || message->type != ApplicationMessages::kBulkUpload) return;
  auto* m = static_cast<const ApplicationMessages::MsgBulkUpload*>(message);
  UploadLogs(m->entries, m->done);
}

// The lock is held from lookup to insertion, so two callers asking for the same new name get one
// file. A file replaced because of a new path leaves the map, and with it CloseAllLogFiles and the
// upload, but lives on while a caller holds it.
std::shared_ptr<LogFile> LogSessionImpl::GetLogFile(const std::string& name, const std::filesystem::path& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = files_.find(name);
  if (it != files_.end() && SameLogPath(it->second->Path().native(), path.native())) return it->second;
  auto file = std::make_shared<LogFile>(strand_, name, path);
  files_[name] = file;
  return file;
}

void LogSessionImpl::SetUserName(const std::string& user) {
  std::lock_guard<std::mutex> lock(mutex_);
  user_ = user;
}

std::string LogSessionImpl::UserName() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return user_;
}

void LogSessionImpl::CloseAllLogFiles() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& [name, file] : files_) file->Close();
}

void LogSessionImpl::SetUploadContext(UploadContext context) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A new object replaces the old one, so an upload already running keeps the context it started
  // with.
  upload_ = std::make_shared<UploadContext>(std::move(context));
}

void LogSessionImpl::UploadLogs(const std::vector<std::pair<std::string, std::string>>& entries,
                                const std::function<void(bool)>& done) {
  std::string user;
  std::vector<std::filesystem::path> files;
  std::shared_ptr<UploadContext> context;
  {
    // Copies what is needed and releases the lock before the packing and the transfer, which can
    // take long; GetLogFile and the setters would otherwise wait for the network.
    std::lock_guard<std::mutex> lock(mutex_);
    user = user_;
    context = upload_;
    for (const auto& [name, file] : files_) files.push_back(file->Path());
  }
  bool ok = false;
  // Without an upload context nothing is packed and done gets false.
  if (context) ok = UploadLogFiles(*context, user, files, entries);
  if (done) done(ok);
}

// strand_ is declared before impl_ and so is copied before the parameter is moved from; swapping
// the two members would leave strand_ empty.
LogSession::LogSession(StrandPtr strand) : strand_(strand), impl_(OwnOnStrand(new LogSessionImpl(std::move(strand)))) {}

LogSession::~LogSession() {
  CloseAllLogFiles();
  impl_.reset();
  Drain();
}

void LogSession::UploadLogs(std::vector<std::pair<std::string, std::string>> entries, std::function<void(bool)> done) {
  PostTo(impl_.get(), BuildMessage<ApplicationMessages::MsgBulkUpload>(std::move(entries), std::move(done)));
}

// Posts a task behind the work already queued and waits for it. It must not be called on the
// strand itself, where the wait would hold up the very task that ends it.
void LogSession::Drain() {
  std::promise<void> done;
  auto f = done.get_future();
  strand_->Post([&done] { done.set_value(); });
  f.wait();
}

}  // namespace nbbusiness
