#pragma once
// Files replaced whole: the new contents go to a temporary file (mode 0600) in the target's
// folder, which is flushed and renamed over the target, and the folder is flushed. A reader,
// a crash or a full disk leaves either the old file or the new one, never a cut one. One
// writer at a time per target file.
#include <filesystem>
#include <string>
#include <string_view>

namespace plat {

class AtomicFileWriter {
 public:
  // Creates the target's folder (0700) when missing and opens the temporary file.
  explicit AtomicFileWriter(std::filesystem::path target);
  // Without a successful Commit the temporary file is removed and the target is untouched.
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // False once anything failed (the first failure is kept in Error()).
  bool Ok() const { return error_.empty(); }
  bool Write(std::string_view bytes);
  // Flushes, renames over the target and flushes the folder; false (target untouched
  // unless the rename itself was done) when any step failed.
  bool Commit();
  // What failed, with the file and the system's reason; empty when nothing failed.
  const std::string& Error() const { return error_; }

 private:
  void Fail(const char* step, int err);
  std::filesystem::path target_;
  std::filesystem::path temp_;
  int fd_ = -1;
  std::string error_;
};

// The whole text at once; on failure `error` (when given) says why.
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view text, std::string* error = nullptr);

}  // namespace plat
