#pragma once
// Published group records: local programs learn the control port and the group of the
// publishing windows from the process's records file, $XDG_RUNTIME_DIR/Nimbrel/<pid>.info
// (folder 0700, file 0600, rewritten by atomic rename on each change, removed at exit).
// One line per record: the X11 id of the publishing window's top level in hexadecimal (0 off
// X11), a blank, and the record text:
//   application,<user>,<port>
//   underlier,<user>,<group number>,
//   option,<user>,<group number>,<group index>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

namespace nbui::frame {

class GroupMemberWindow;

class PublishedRecords {
 public:
  static PublishedRecords& Instance();
  // The folder of the records files; empty disables publishing (no runtime folder).
  static std::filesystem::path DefaultFolder();
  void SetFolder(std::filesystem::path folder);
  const std::filesystem::path& Folder() const { return folder_; }
  std::filesystem::path FilePath() const;

  // A new record; its key, or 0 when nothing is published.
  uint64_t Add(uint64_t windowId, const std::string& text);
  void Update(uint64_t key, uint64_t windowId, const std::string& text);
  void Remove(uint64_t key);
  // At exit: the file goes.
  void RemoveAll();
  // At start: removes the records files of processes that no longer run.
  void RemoveDeadFiles();
  // How often the file was written (tests).
  int Writes() const { return writes_; }

 private:
  void Write();

  mutable std::mutex mutex_;
  std::filesystem::path folder_;
  std::map<uint64_t, std::pair<uint64_t, std::string>> records_;
  uint64_t nextKey_ = 1;
  int writes_ = 0;
};

// The record of one publishing window, held by its GroupMemberWindow and removed with it.
class GroupMemberWindowImpl {
 public:
  GroupMemberWindowImpl(GroupMemberWindow* parent, bool isUnderlier, int groupNumber, int groupIndex);
  ~GroupMemberWindowImpl();
  GroupMemberWindowImpl(const GroupMemberWindowImpl&) = delete;
  GroupMemberWindowImpl& operator=(const GroupMemberWindowImpl&) = delete;

  void CreateInfoWindow();
  void PublishApplication(int port);
  void PublishOption(bool isUnderlier, int groupNumber, int groupIndex);
  // The record text as it stands.
  std::string RecordText() const;

  // The login name the records carry (the publishing window's, else user's, unless a test
  // sets one).
  static std::string& UserNameOverride();
  // The login name of a record no window publishes: the application's.
  std::string user;

  GroupMemberWindow* parent;
  bool isApplication = false;
  bool isUnderlier;
  int groupNumber;
  int groupIndex;
  int port = -1;

 private:
  void Publish();
  uint64_t key_ = 0;
  bool created_ = false;
};

}  // namespace nbui::frame
