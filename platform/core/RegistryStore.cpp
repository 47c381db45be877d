#include "platform/core/RegistryStore.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/KeptFile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <sstream>

// File format (text, one record a line, fields separated by one space):
//   NimbrelRegistry 1
//   K <key path>
//   D <name> <decimal>      32-bit value of the key above
//   Q <name> <decimal>      64-bit value
//   S <name> <text>         string value
//   B <name> <hex bytes>    binary value ("-" when empty)
//   E <number of K lines>   end marker: a file without it was cut short
// Key paths, names and texts are escaped: bytes outside 0x21..0x7E and '%' become %XX.

namespace plat {

namespace {

enum class Kind : char { Dword = 'D', Qword = 'Q', String = 'S', Binary = 'B' };

struct Value {
  std::string name;  // as first written
  Kind kind = Kind::Dword;
  uint64_t number = 0;
  std::string bytes;  // string or binary contents
};

struct Key {
  std::string path;  // as first written
  std::map<std::string, Value> values;  // by lower-case name
};

std::string Lower(const std::string& s) {
  std::string r = s;
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

// "\A\\B\" → "A\B": no empty components, no leading or trailing separators.
std::string NormalizeKey(const std::string& key) {
  std::string out;
  size_t i = 0;
  while (i < key.size()) {
    size_t j = key.find('\\', i);
    if (j == std::string::npos) j = key.size();
    if (j > i) {
      if (!out.empty()) out += '\\';
      out.append(key, i, j - i);
    }
    i = j + 1;
  }
  return out;
}

std::string Escape(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size());
  for (unsigned char c : s) {
    if (c > 0x20 && c < 0x7F && c != '%') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool Unescape(const std::string& s, std::string& out) {
  out.clear();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    if (i + 2 >= s.size()) return false;
    int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

bool ParseNumber(const std::string& s, uint64_t max, uint64_t& out) {
  if (s.empty() || s.size() > 20) return false;
  uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    uint64_t d = static_cast<uint64_t>(c - '0');
    if (v > (max - d) / 10) return false;
    v = v * 10 + d;
  }
  out = v;
  return true;
}

std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> f;
  size_t i = 0;
  while (i <= line.size()) {
    size_t j = line.find(' ', i);
    if (j == std::string::npos) j = line.size();
    f.push_back(line.substr(i, j - i));
    i = j + 1;
  }
  return f;
}

constexpr const char* kHeader = "NimbrelRegistry 1";

}  // namespace

struct RegistryStore::Data {
  std::map<std::string, Key> keys;  // by lower-case normalized path
  std::string loadError;
  std::string reported;  // the last problem printed
  struct stat stamp {};  // the file as last read or written
  bool seen = false;

  // Parses the file contents; false with a reason when the text is not a whole store.
  bool Parse(const std::string& text, std::string& why) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kHeader) {
      why = "missing header";
      return false;
    }
    std::map<std::string, Key> parsed;
    Key* current = nullptr;
    uint64_t keyLines = 0;
    int lineNo = 1;
    bool ended = false;
    while (std::getline(in, line)) {
      ++lineNo;
      if (ended) {
        why = "data after end marker at line " + std::to_string(lineNo);
        return false;
      }
      auto f = SplitFields(line);
      auto bad = [&] {
        why = "malformed line " + std::to_string(lineNo);
        return false;
      };
      if (f[0] == "K" && f.size() == 2) {
        std::string path;
        if (!Unescape(f[1], path)) return bad();
        path = NormalizeKey(path);
        Key& k = parsed[Lower(path)];
        if (k.path.empty()) k.path = path;
        current = &k;
        ++keyLines;
      } else if (f[0] == "E" && f.size() == 2) {
        uint64_t n;
        if (!ParseNumber(f[1], UINT64_MAX, n) || n != keyLines) return bad();
        ended = true;
      } else if (f[0].size() == 1 && f.size() == 3 && current) {
        Value v;
        if (!Unescape(f[1], v.name)) return bad();
        switch (f[0][0]) {
          case 'D':
            v.kind = Kind::Dword;
            if (!ParseNumber(f[2], UINT32_MAX, v.number)) return bad();
            break;
          case 'Q':
            v.kind = Kind::Qword;
            if (!ParseNumber(f[2], UINT64_MAX, v.number)) return bad();
            break;
          case 'S':
            v.kind = Kind::String;
            if (!Unescape(f[2], v.bytes)) return bad();
            break;
          case 'B': {
            v.kind = Kind::Binary;
            if (f[2] != "-") {
              if (f[2].size() % 2) return bad();
              for (size_t i = 0; i < f[2].size(); i += 2) {
                int hi = HexDigit(f[2][i]), lo = HexDigit(f[2][i + 1]);
                if (hi < 0 || lo < 0) return bad();
                v.bytes += static_cast<char>(hi * 16 + lo);
              }
            }
            break;
          }
          default:
            return bad();
        }
        current->values[Lower(v.name)] = std::move(v);
      } else {
        return bad();
      }
    }
    if (!ended) {
      why = "file is cut short (no end marker)";
      return false;
    }
    keys = std::move(parsed);
    return true;
  }

  std::string Serialize() const {
    std::string out = kHeader;
    out += '\n';
    uint64_t n = 0;
    for (const auto& [lower, k] : keys) {
      out += "K " + Escape(k.path) + "\n";
      ++n;
      for (const auto& [lname, v] : k.values) {
        out += static_cast<char>(v.kind);
        out += ' ' + Escape(v.name) + ' ';
        switch (v.kind) {
          case Kind::Dword:
          case Kind::Qword:
            out += std::to_string(v.number);
            break;
          case Kind::String:
            out += Escape(v.bytes);
            break;
          case Kind::Binary: {
            static const char* hex = "0123456789ABCDEF";
            if (v.bytes.empty()) out += '-';
            for (unsigned char c : v.bytes) {
              out += hex[c >> 4];
              out += hex[c & 15];
            }
            break;
          }
        }
        out += '\n';
      }
    }
    out += "E " + std::to_string(n) + "\n";
    return out;
  }

  bool Set(const std::string& key, Value v) {
    std::string path = NormalizeKey(key);
    Key& k = keys[Lower(path)];
    if (k.path.empty()) k.path = path;
    std::string lname = Lower(v.name);
    auto it = k.values.find(lname);
    if (it != k.values.end()) v.name = it->second.name;  // keep the spelling first written
    k.values[lname] = std::move(v);
    return true;
  }

  const Value* Find(const std::string& key, const std::string& name) const {
    auto k = keys.find(Lower(NormalizeKey(key)));
    if (k == keys.end()) return nullptr;
    auto v = k->second.values.find(Lower(name));
    return v == k->second.values.end() ? nullptr : &v->second;
  }
};

namespace {

// An advisory lock on "<file>.lock", held while a store reads, changes and writes the file.
class FileLock {
 public:
  explicit FileLock(const std::filesystem::path& file) {
    auto path = file;
    path += ".lock";
    std::error_code ec;
    if (file.has_parent_path() && std::filesystem::create_directories(file.parent_path(), ec))
      ::chmod(file.parent_path().c_str(), 0700);
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ >= 0)
      while (::flock(fd_, LOCK_EX) < 0 && errno == EINTR) {
      }
  }
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_ = -1;
};

std::filesystem::path UserStorePath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::filesystem::path base;
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      if (passwd* pw = ::getpwuid(::getuid())) home = pw->pw_dir;
    }
    base = std::filesystem::path(home ? home : ".") / ".config";
  }
  return base / "Nimbrel" / "registry";
}

}  // namespace

RegistryStore& RegistryStore::User() {
  static RegistryStore* store = new RegistryStore(UserStorePath());
  return *store;
}

RegistryStore::RegistryStore(std::filesystem::path file) : file_(std::move(file)), data_(new Data) {
  std::lock_guard lock(mutex_);
  Load();
}

// Takes the file's contents when the file changed since it was last seen (another process,
// or another store on the same file, wrote it). Caller holds mutex_.
void RegistryStore::Load() const {
  struct stat st {};
  if (::stat(file_.c_str(), &st) != 0) return;  // not there (yet): keep what we hold
  if (data_->seen && st.st_ino == data_->stamp.st_ino && st.st_dev == data_->stamp.st_dev &&
      st.st_size == data_->stamp.st_size && st.st_mtim.tv_sec == data_->stamp.st_mtim.tv_sec &&
      st.st_mtim.tv_nsec == data_->stamp.st_mtim.tv_nsec)
    return;
  std::string text, why;
  // A FIFO, a device or a file past the bound is set aside as a damaged one is: opening it
  // never blocks and reading it never runs away.
  const plat::KeptFileRead read = plat::ReadKeptFile(file_, text, &why, kMaxFileBytes);
  if (read == plat::KeptFileRead::kMissing) return;
  if (read == plat::KeptFileRead::kFailed) {
    // Never replace a file we cannot read.
    data_->loadError = "cannot read " + file_.string() + ": " + why;
    readOnly_ = true;
    Report();
    return;
  }
  if (read == plat::KeptFileRead::kRead && data_->Parse(text, why)) {
    data_->stamp = st;
    data_->seen = true;
    return;
  }
  text.clear();
  text.shrink_to_fit();
  // Keep the damaged file for inspection; the next write starts a fresh store.
  std::string stem = file_.string() + ".corrupt-" + std::to_string(static_cast<long long>(::time(nullptr)));
  std::string aside = stem;
  for (int n = 1; ::access(aside.c_str(), F_OK) == 0; ++n) aside = stem + "-" + std::to_string(n);
  bool moved = ::rename(file_.c_str(), aside.c_str()) == 0;
  data_->loadError = "registry store " + file_.string() + " is damaged (" + why + "); " +
                     (moved ? "kept as " + aside : std::string("could not move it aside"));
  data_->keys.clear();
  data_->seen = false;
  if (!moved) readOnly_ = true;  // never overwrite a file we could not keep aside
  Report();
}

// Every read looks at the file again: a problem that persists is printed once, a new one again.
void RegistryStore::Report() const {
  if (data_->loadError == data_->reported) return;
  data_->reported = data_->loadError;
  std::fprintf(stderr, "Nimbrel: %s\n", data_->loadError.c_str());
}

RegistryStore::~RegistryStore() { delete data_; }

std::string RegistryStore::LoadError() const {
  std::lock_guard lock(mutex_);
  return data_->loadError;
}

std::optional<uint32_t> RegistryStore::GetDword(const std::string& key, const std::string& name) const {
  std::lock_guard lock(mutex_);
  Load();
  const Value* v = data_->Find(key, name);
  if (!v || v->kind != Kind::Dword) return std::nullopt;
  return static_cast<uint32_t>(v->number);
}

std::optional<uint64_t> RegistryStore::GetQword(const std::string& key, const std::string& name) const {
  std::lock_guard lock(mutex_);
  Load();
  const Value* v = data_->Find(key, name);
  if (!v || v->kind != Kind::Qword) return std::nullopt;
  return v->number;
}

std::optional<std::string> RegistryStore::GetString(const std::string& key, const std::string& name) const {
  std::lock_guard lock(mutex_);
  Load();
  const Value* v = data_->Find(key, name);
  if (!v || v->kind != Kind::String) return std::nullopt;
  return v->bytes;
}

std::optional<std::vector<uint8_t>> RegistryStore::GetBinary(const std::string& key,
                                                           const std::string& name) const {
  std::lock_guard lock(mutex_);
  Load();
  const Value* v = data_->Find(key, name);
  if (!v || v->kind != Kind::Binary) return std::nullopt;
  return std::vector<uint8_t>(v->bytes.begin(), v->bytes.end());
}

bool RegistryStore::Write(const std::function<bool(Data&)>& change) {
  std::lock_guard lock(mutex_);
  if (readOnly_) return false;
  // Writers of the same file (other processes too) take turns: read what is there, change
  // it, write it back.
  FileLock fileLock(file_);
  Load();
  if (readOnly_) return false;
  Data next;
  next.keys = data_->keys;
  if (!change(next)) return false;
  if (!WriteFileAtomically(file_, next.Serialize())) return false;
  data_->keys.swap(next.keys);
  struct stat st {};
  data_->seen = ::stat(file_.c_str(), &st) == 0;
  data_->stamp = st;
  return true;
}

bool RegistryStore::SetDword(const std::string& key, const std::string& name, uint32_t value) {
  Value v{name, Kind::Dword, value, {}};
  return Write([&](Data& d) { return d.Set(key, v); });
}

bool RegistryStore::SetQword(const std::string& key, const std::string& name, uint64_t value) {
  Value v{name, Kind::Qword, value, {}};
  return Write([&](Data& d) { return d.Set(key, v); });
}

bool RegistryStore::SetString(const std::string& key, const std::string& name, const std::string& value) {
  Value v{name, Kind::String, 0, value};
  return Write([&](Data& d) { return d.Set(key, v); });
}

bool RegistryStore::SetBinary(const std::string& key, const std::string& name,
                              const std::vector<uint8_t>& value) {
  Value v{name, Kind::Binary, 0, std::string(value.begin(), value.end())};
  return Write([&](Data& d) { return d.Set(key, v); });
}

bool RegistryStore::DeleteValue(const std::string& key, const std::string& name) {
  return Write([&](Data& d) {
    auto k = d.keys.find(Lower(NormalizeKey(key)));
    if (k == d.keys.end()) return false;
    return k->second.values.erase(Lower(name)) > 0;
  });
}

bool RegistryStore::DeleteKey(const std::string& key) {
  std::string path = Lower(NormalizeKey(key));
  if (path.empty()) return false;  // the root is not deleted
  return Write([&](Data& d) {
    bool any = d.keys.erase(path) > 0;
    std::string prefix = path + "\\";
    for (auto it = d.keys.lower_bound(prefix); it != d.keys.end() && it->first.compare(0, prefix.size(), prefix) == 0;) {
      it = d.keys.erase(it);
      any = true;
    }
    return any;
  });
}

bool RegistryStore::KeyExists(const std::string& key) const {
  std::string path = Lower(NormalizeKey(key));
  std::lock_guard lock(mutex_);
  Load();
  if (path.empty() || data_->keys.count(path)) return true;
  std::string prefix = path + "\\";
  auto it = data_->keys.lower_bound(prefix);
  return it != data_->keys.end() && it->first.compare(0, prefix.size(), prefix) == 0;
}

std::vector<std::string> RegistryStore::SubKeys(const std::string& key) const {
  std::string norm = NormalizeKey(key);
  std::string prefix = norm.empty() ? std::string() : Lower(norm) + "\\";
  std::vector<std::string> out;
  std::string lastLower;
  std::lock_guard lock(mutex_);
  Load();
  for (auto it = data_->keys.lower_bound(prefix);
       it != data_->keys.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
    if (it->first.size() == prefix.size()) continue;
    size_t end = it->first.find('\\', prefix.size());
    std::string childLower = it->first.substr(prefix.size(), end - prefix.size());
    if (childLower == lastLower) continue;
    lastLower = childLower;
    out.push_back(it->second.path.substr(prefix.size(), childLower.size()));
  }
  return out;
}

std::vector<std::string> RegistryStore::ValueNames(const std::string& key) const {
  std::vector<std::string> out;
  std::lock_guard lock(mutex_);
  Load();
  auto k = data_->keys.find(Lower(NormalizeKey(key)));
  if (k == data_->keys.end()) return out;
  for (const auto& [lname, v] : k->second.values) out.push_back(v.name);
  return out;
}

}  // namespace plat
