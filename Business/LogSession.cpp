#include "Business/LogSession.h"

#include <cstdio>
#include <future>
#include <system_error>

#include <sys/stat.h>

#include "net/EasternTime.h"
#include "platform/core/Clock.h"
#include "platform/core/DataPaths.h"

namespace {

void EasternDate(int64_t utcTicks, int64_t& y, unsigned& m, unsigned& d, int64_t& ticksOfDay) {
  int64_t local = nbnet::UtcToEastern(utcTicks);
  int64_t days = local / nbnet::kTicksPerDay;
  ticksOfDay = local % nbnet::kTicksPerDay;
  if (ticksOfDay < 0) {
    ticksOfDay += nbnet::kTicksPerDay;
    --days;
  }
  nbnet::CivilFromDays(days, y, m, d);
}

int64_t FileTimeTicks(const std::filesystem::path& p, bool& ok) {
  struct stat st;
  ok = ::stat(p.c_str(), &st) == 0;
  if (!ok) return 0;
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 10'000'000 + st.st_mtim.tv_nsec / 100;
}

}  // namespace

std::string LogFile::FormatLine(int64_t utcTicks, const std::string& category, const std::string& text) {
  int64_t y, tod;
  unsigned m, d;
  EasternDate(utcTicks, y, m, d, tod);
  int64_t ms = tod / 10000;
  char stamp[40];
  std::snprintf(stamp, sizeof stamp, "%02d%02u%02u_%02d:%02d:%02d.%03d", static_cast<int>(((y % 100) + 100) % 100), m,
                d, static_cast<int>(ms / 3600000), static_cast<int>(ms / 60000 % 60),
                static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000));
  return std::string(stamp) + "   " + category + " " + text;
}

LogFile::LogFile(StrandPtr strand, std::string name, std::filesystem::path path)
    : strand_(std::move(strand)), name_(std::move(name)), path_(std::move(path)), state_(std::make_shared<State>()) {
  strand_->Post([state = state_, path = path_] {
    if (state->closed) return;
    bool existed = false;
    int64_t written = FileTimeTicks(path, existed);
    bool newDay = false;
    if (existed) {
      int64_t y1, y2, t;
      unsigned m1, m2, d1, d2;
      EasternDate(written, y1, m1, d1, t);
      EasternDate(plat::UtcNowTicks(), y2, m2, d2, t);
      newDay = y1 != y2 || m1 != m2 || d1 != d2;
    }
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    plat::MakePrivateFile(path);  // logs hold configuration rows: the user's alone
    state->stream.open(path, std::ios::app);
    if (newDay && state->stream) state->stream << "@NBDATE\n" << std::flush;
  });
}

LogFile::~LogFile() { Close(); }

void LogFile::OnLogMessage(std::string category, std::string text) {
  int64_t now = plat::UtcNowTicks();
  strand_->Post([state = state_, now, category = std::move(category), text = std::move(text)] {
    if (state->closed || !state->stream) return;
    state->stream << FormatLine(now, category, text) << '\n' << std::flush;
  });
}

void LogFile::Close() {
  strand_->Post([state = state_] {
    state->closed = true;
    if (state->stream.is_open()) state->stream.close();
  });
}

LogSession::LogSession(StrandPtr strand) : strand_(std::move(strand)) {}

LogSession::~LogSession() {
  CloseAllLogFiles();
  Drain();
}

static bool SamePath(const std::filesystem::path& a, const std::filesystem::path& b) {
  return a.lexically_normal() == b.lexically_normal();
}

std::shared_ptr<LogFile> LogSession::GetLogFile(const std::string& name, const std::filesystem::path& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = files_.find(name);
  if (it != files_.end() && SamePath(it->second->Path(), path)) return it->second;
  auto file = std::make_shared<LogFile>(strand_, name, path);
  files_[name] = file;
  return file;
}

void LogSession::SetUserName(const std::string& user) {
  std::lock_guard<std::mutex> lock(mutex_);
  user_ = user;
}

std::string LogSession::UserName() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return user_;
}

void LogSession::CloseAllLogFiles() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& [name, file] : files_) file->Close();
}

void LogSession::Drain() {
  std::promise<void> done;
  auto f = done.get_future();
  strand_->Post([&done] { done.set_value(); });
  f.wait();
}
