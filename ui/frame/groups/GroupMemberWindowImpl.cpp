/*
 * Keeps one text file per process listing its windows, so that local programs can read which group
 * or control port each belongs to. A window's PublishGroup or PublishApplication builds or changes
 * its record object, which turns its fields into a line of text and hands it to the process-wide
 * table under a key. Each change to that table rewrites the file under the table's mutex. A record
 * appears only after CreateInfoWindow has run, and leaves the table when its object is destroyed.
 */
#include "ui/frame/groups/GroupMemberWindowImpl.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/gui/InterProcessWindows.h"
#include "platform/gui/Wnd.h"
#include "ui/frame/groups/Group.h"

namespace nbui::frame {

using plat::CWnd;
namespace fs = std::filesystem;

// ---- PublishedRecords ----

PublishedRecords& PublishedRecords::Instance() {
  // The table is never deleted, so records destroyed late in process exit can still reach it. The
  // folder is set before the clean-up, which returns at once without one.
  static PublishedRecords* records = [] {
    auto* r = new PublishedRecords();
    r->SetFolder(DefaultFolder());
    r->RemoveDeadFiles();
    std::atexit([] { PublishedRecords::Instance().RemoveAll(); });
    return r;
  }();
  return *records;
}

// With the variable unset or empty the path is empty: records then stay in memory and no file is
// written.
fs::path PublishedRecords::DefaultFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return {};
  return fs::path(runtime) / "Nimbrel";
}

void PublishedRecords::SetFolder(fs::path folder) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Cleared first, so that every early return below leaves publishing to disk off instead of
  // keeping the former folder.
  folder_.clear();
  if (folder.empty()) return;
  ::mkdir(folder.c_str(), 0700);
  // Only a real folder of this user, closed to others, takes the records.
  struct stat st {};
  // lstat does not follow links, so a symbolic link fails the directory test even when it points
  // to a folder.
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return;
  // A mode of 0755 leaves 055 under the mask and is tightened to 0700; if that fails the folder is
  // not used.
  if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) return;
  folder_ = std::move(folder);
}

fs::path PublishedRecords::FilePath() const {
  if (folder_.empty()) return {};
  // Process 4242 writes "4242.info"; RemoveDeadFiles reads the process number back from that name.
  return folder_ / (std::to_string(::getpid()) + ".info");
}

uint64_t PublishedRecords::Add(uint64_t windowId, const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  uint64_t key = nextKey_++;
  records_[key] = {windowId, text};
  Write();
  return key;
}

void PublishedRecords::Update(uint64_t key, uint64_t windowId, const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = records_.find(key);
  // An unchanged record costs no file write.
  if (it == records_.end() || it->second == std::make_pair(windowId, text)) return;
  it->second = {windowId, text};
  Write();
}

void PublishedRecords::Remove(uint64_t key) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!records_.erase(key)) return;
  Write();
}

void PublishedRecords::RemoveAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  records_.clear();
  if (folder_.empty()) return;
  std::error_code ec;
  fs::remove(FilePath(), ec);
}

void PublishedRecords::RemoveDeadFiles() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (folder_.empty()) return;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder_, ec)) {
    const fs::path& p = entry.path();
    if (p.extension() != ".info") continue;
    const std::string stem = p.stem().string();
    if (stem.empty() || stem.find_first_not_of("0123456789") != std::string::npos) continue;
    // A process without an entry under /proc has ended, so its file is stale.
    if (!fs::exists(fs::path("/proc") / stem)) fs::remove(p, ec);
  }
}

// The caller holds mutex_. The text goes to a temporary file that is then renamed over the target,
// so a reader sees either the old list or the new one, not a half-written file.
void PublishedRecords::Write() {
  ++writes_;
  if (folder_.empty()) return;
  const fs::path target = FilePath();
  if (records_.empty()) {
    std::error_code ec;
    fs::remove(target, ec);
    return;
  }
  std::ostringstream out;
  // The window id is in hexadecimal and the rest in decimal: id 31 with an underlier record of
  // user u1 in group 3 gives "1f underlier,u1,3,".
  for (const auto& [key, record] : records_) out << std::hex << record.first << std::dec << ' ' << record.second << '\n';
  const std::string text = out.str();
  const fs::path temp = target.string() + ".tmp";
  std::FILE* f = nullptr;
  {
    // Created closed to others from the start.
    mode_t old = ::umask(077);
    f = std::fopen(temp.c_str(), "w");
    ::umask(old);
  }
  if (!f) return;
  ::fchmod(::fileno(f), 0600);
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // fclose comes first in the condition so that the file is closed even after a short write; it
  // also reports errors from flushing buffered text.
  ok = std::fclose(f) == 0 && ok;
  std::error_code ec;
  if (ok)
    fs::rename(temp, target, ec);
  else
    fs::remove(temp, ec);
}

// ---- GroupMemberWindowImpl ----

std::string& GroupMemberWindowImpl::UserNameOverride() {
  static std::string name;
  return name;
}

namespace {
std::string RecordUser(const GroupMemberWindowImpl& record) {
  // A non-empty override wins over the parent window's user; the record's own user counts only
  // without a parent.
  if (!GroupMemberWindowImpl::UserNameOverride().empty()) return GroupMemberWindowImpl::UserNameOverride();
  return record.parent ? record.parent->RecordUser() : record.user;
}
}  // namespace

GroupMemberWindowImpl::GroupMemberWindowImpl(GroupMemberWindow* parent, bool isUnderlier, int groupNumber,
                                             int groupIndex)
    : parent(parent), isUnderlier(isUnderlier), groupNumber(groupNumber), groupIndex(groupIndex) {}

GroupMemberWindowImpl::~GroupMemberWindowImpl() {
  if (key_) PublishedRecords::Instance().Remove(key_);
}

// An option record in group 3 at index 2 for user u1 reads "option,u1,3,2". An underlier record
// keeps the last comma with nothing after it, so both have four fields.
std::string GroupMemberWindowImpl::RecordText() const {
  const std::string name = RecordUser(*this);
  if (isApplication) return "application," + name + "," + std::to_string(port);
  if (isUnderlier) return "underlier," + name + "," + std::to_string(groupNumber) + ",";
  return "option," + name + "," + std::to_string(groupNumber) + "," + std::to_string(groupIndex);
}

void GroupMemberWindowImpl::Publish() {
  // Until CreateInfoWindow has run, the setters only change fields. Afterwards the first call adds
  // the record and later ones update it under the same key, asking for the window id afresh each
  // time.
  if (!created_) return;
  const uint64_t id = parent ? parent->GetPublishedWindowId() : 0;
  auto& records = PublishedRecords::Instance();
  if (!key_)
    key_ = records.Add(id, RecordText());
  else
    records.Update(key_, id, RecordText());
}

void GroupMemberWindowImpl::CreateInfoWindow() {
  created_ = true;
  Publish();
}

void GroupMemberWindowImpl::PublishApplication(int newPort) {
  isApplication = true;
  port = newPort;
  Publish();
}

void GroupMemberWindowImpl::PublishOption(bool underlier, int number, int index) {
  isApplication = false;
  isUnderlier = underlier;
  groupNumber = number;
  groupIndex = index;
  Publish();
}

// ---- GroupMemberWindow ----

namespace {
// 0 until the control listener is bound: the record the frame publishes before (or without)
// a bound listener names no port.
std::atomic<int> g_controlPort{0};
}

GroupMemberWindow::GroupMemberWindow() = default;
GroupMemberWindow::~GroupMemberWindow() = default;

int GroupMemberWindow::ControlPort() { return g_controlPort.load(); }
void GroupMemberWindow::SetControlPort(int port) { g_controlPort.store(port); }

// A member that is also a window publishes its top level's X11 id.
uint64_t GroupMemberWindow::GetPublishedWindowId() {
  const auto* wnd = dynamic_cast<const CWnd*>(this);
  return wnd && wnd->GetSafeHwnd() ? plat::TopLevelWindowId(*wnd) : 0;
}

void GroupMemberWindow::PublishGroup() {
  GroupMember* m = GetGroupMember();
  if (!m) return;
  const bool isUnderlier = m->IsUnderlierMember();
  auto group = m->GetGroup();
  // A member without a group is published with -1 for both number and index.
  const int number = group ? group->GetNumber() : -1;
  const int index = group ? static_cast<int>(m->GetGroupIndex()) : -1;
  if (!infoWindow_) {
    CWnd* wnd = GetPublishingWindow();
    // infoWindow_ stays null here, so a later call can still create the record once the window
    // exists.
    if (!wnd || !wnd->GetSafeHwnd()) return;
    infoWindow_ = std::make_unique<GroupMemberWindowImpl>(this, isUnderlier, number, index);
    infoWindow_->CreateInfoWindow();
    return;
  }
  if (infoWindow_->isApplication || infoWindow_->isUnderlier != isUnderlier || infoWindow_->groupNumber != number ||
      infoWindow_->groupIndex != index)
    infoWindow_->PublishOption(isUnderlier, number, index);
}

void GroupMemberWindow::PublishApplication() {
  const int port = ControlPort();
  if (infoWindow_) {
    if (infoWindow_->isApplication && infoWindow_->port == port) return;
    infoWindow_->PublishApplication(port);
    return;
  }
  CWnd* wnd = GetPublishingWindow();
  if (!wnd || !wnd->GetSafeHwnd()) return;
  infoWindow_ = std::make_unique<GroupMemberWindowImpl>(this, false, -1, -1);
  // Kind and port are set before CreateInfoWindow, which publishes at once; otherwise the first
  // line written would be an option record with group -1.
  infoWindow_->isApplication = true;
  infoWindow_->port = port;
  infoWindow_->CreateInfoWindow();
}

}  // namespace nbui::frame
