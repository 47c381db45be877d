// Names the frames of crash reports after the crash, outside the signal handler.
//
// The handler writes each frame raw (the module file and the address in it) and each module's
// build id: a crashing process cannot safely load symbol or line tables, and the dynamic
// symbols the loader offers name only exported functions, not the static and anonymous
// ones most of the program's frames are in. Here, in an ordinary thread, the frames are named
// from the module file's full symbol table and, where it has them, its line tables, through
// the system's DWARF library (libdw), which is loaded only when a report waits for its names:
// a start without one loads nothing more. A module whose build id differs from the report's
// is another build than the one that crashed: its frames keep their raw form.
#include <cxxabi.h>
#include <elfutils/libdwfl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/CrashReporter.h"
#include "platform/core/Module.h"

namespace plat {
namespace {

constexpr size_t kMaxReportBytes = 64u << 20;

// The DWARF library's functions the names need, bound when first used.
struct Dw {
  decltype(&::dwfl_begin) begin = nullptr;
  decltype(&::dwfl_end) end = nullptr;
  decltype(&::dwfl_report_begin) reportBegin = nullptr;
  decltype(&::dwfl_report_elf) reportElf = nullptr;
  decltype(&::dwfl_report_end) reportEnd = nullptr;
  decltype(&::dwfl_module_build_id) buildId = nullptr;
  decltype(&::dwfl_module_addrinfo) addrInfo = nullptr;
  decltype(&::dwfl_module_getsrc) getSrc = nullptr;
  decltype(&::dwfl_lineinfo) lineInfo = nullptr;
  Dwfl_Callbacks callbacks{};
  Module library;
  bool ok = false;
};

std::mutex dwMutex;

// Loaded once and kept; null when the library is not there.
Dw* LoadDw() {
  static Dw dw;
  static bool tried = false;
  if (tried) return dw.ok ? &dw : nullptr;
  tried = true;
  if (!dw.library.Load("libdw.so.1")) return nullptr;
  auto bind = [&](auto& fn, const char* name) {
    fn = dw.library.Function<std::remove_reference_t<decltype(fn)>>(name);
    return fn != nullptr;
  };
  bool ok = bind(dw.begin, "dwfl_begin") && bind(dw.end, "dwfl_end") && bind(dw.reportBegin, "dwfl_report_begin") &&
            bind(dw.reportElf, "dwfl_report_elf") && bind(dw.reportEnd, "dwfl_report_end") &&
            bind(dw.buildId, "dwfl_module_build_id") && bind(dw.addrInfo, "dwfl_module_addrinfo") &&
            bind(dw.getSrc, "dwfl_module_getsrc") && bind(dw.lineInfo, "dwfl_lineinfo");
  ok = ok && bind(dw.callbacks.find_elf, "dwfl_build_id_find_elf") &&
       bind(dw.callbacks.find_debuginfo, "dwfl_standard_find_debuginfo") &&
       bind(dw.callbacks.section_address, "dwfl_offline_section_address");
  dw.ok = ok;
  return ok ? &dw : nullptr;
}

std::string HexText(const unsigned char* bytes, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out += "0123456789abcdef"[bytes[i] >> 4];
    out += "0123456789abcdef"[bytes[i] & 15];
  }
  return out;
}

std::string Hex(uint64_t v) {
  char text[24];
  std::snprintf(text, sizeof(text), "0x%llx", static_cast<unsigned long long>(v));
  return text;
}

bool ParseHex(std::string_view s, uint64_t& v) {
  if (s.size() < 3 || s.substr(0, 2) != "0x" || s.size() > 18) return false;
  v = 0;
  for (char c : s.substr(2)) {
    const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0) return false;
    v = v * 16 + static_cast<uint64_t>(d);
  }
  return true;
}

std::string Demangled(const char* name) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> text(abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
  return status == 0 && text ? std::string(text.get()) : std::string(name);
}

// One module file opened at its own addresses (the load bias 0), when its build id is the
// report's.
class ModuleSymbols {
 public:
  ModuleSymbols(Dw& dw, const std::string& path, const std::string& buildId) : dw_(dw) {
    dwfl_ = dw_.begin(&dw_.callbacks);
    if (!dwfl_) {
      why_ = "cannot be read";
      return;
    }
    dw_.reportBegin(dwfl_);
    module_ = dw_.reportElf(dwfl_, path.c_str(), path.c_str(), -1, 0, true);
    dw_.reportEnd(dwfl_, nullptr, nullptr);
    if (!module_) {
      why_ = "is gone";
      return;
    }
    const unsigned char* bits = nullptr;
    GElf_Addr at = 0;
    const int n = dw_.buildId(module_, &bits, &at);
    const std::string own = n > 0 ? HexText(bits, static_cast<size_t>(n)) : std::string("-");
    if (own != buildId) {
      why_ = "changed since the crash";
      module_ = nullptr;
    }
  }
  ~ModuleSymbols() {
    if (dwfl_) dw_.end(dwfl_);
  }
  ModuleSymbols(const ModuleSymbols&) = delete;
  ModuleSymbols& operator=(const ModuleSymbols&) = delete;

  const std::string& Why() const { return why_; }

  // " in FUNCTION+0xOFFSET at FILE:LINE", the parts that are known; empty when none is.
  std::string Name(uint64_t vaddr) const {
    if (!module_) return {};
    std::string out;
    GElf_Off offset = 0;
    GElf_Sym sym{};
    if (const char* name = dw_.addrInfo(module_, vaddr, &offset, &sym, nullptr, nullptr, nullptr); name && *name)
      out = " in " + Demangled(name) + "+" + Hex(offset);
    if (Dwfl_Line* line = dw_.getSrc(module_, vaddr)) {
      Dwarf_Addr at = 0;
      int number = 0;
      const char* file = dw_.lineInfo(line, &at, &number, nullptr, nullptr, nullptr);
      if (file && *file && number > 0) out += " at " + std::string(file) + ":" + std::to_string(number);
    }
    return out;
  }

 private:
  Dw& dw_;
  Dwfl* dwfl_ = nullptr;
  Dwfl_Module* module_ = nullptr;
  std::string why_;
};

bool ReadReport(const std::string& path, std::string& text, struct stat& st) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<size_t>(st.st_size) <= kMaxReportBytes;
  if (ok) {
    text.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < text.size()) {
      const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    text.resize(got);
  }
  ::close(fd);
  return ok;
}

// The new text beside the report, then renamed over it, with the report's mode and time (the
// newest reports are found by their time).
bool ReplaceReport(const std::string& path, const std::string& text, const struct stat& st) {
  const std::string temp = path + ".naming";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, st.st_mode & 0777);
  if (fd < 0) return false;
  size_t put = 0;
  while (put < text.size()) {
    const ssize_t n = ::write(fd, text.data() + put, text.size() - put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    put += static_cast<size_t>(n);
  }
  const timespec times[2] = {st.st_atim, st.st_mtim};
  bool ok = put == text.size() && ::futimens(fd, times) == 0 && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (ok && ::rename(temp.c_str(), path.c_str()) == 0) return true;
  ::unlink(temp.c_str());
  return false;
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace

bool CrashReporter::ResolveReport(const std::string& path) {
  std::string text;
  struct stat st {};
  if (!ReadReport(path, text, st)) return false;
  const std::string marker = std::string("\n") + kUnnamedLine + "\n";
  const size_t markerAt = text.find(marker);
  if (markerAt == std::string::npos) return false;

  const std::vector<std::string_view> lines = Lines(text);
  // "Modules:" lines: "  0xBASE BUILD-ID PATH".
  std::map<std::string, std::string, std::less<>> buildIds;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != "Modules:") continue;
    for (size_t j = i + 1; j < lines.size() && lines[j].substr(0, 4) == "  0x"; ++j) {
      std::string_view rest = lines[j].substr(2);
      const size_t a = rest.find(' ');
      if (a == std::string_view::npos) continue;
      rest.remove_prefix(a + 1);
      const size_t b = rest.find(' ');
      if (b == std::string_view::npos) continue;
      buildIds.emplace(std::string(rest.substr(b + 1)), std::string(rest.substr(0, b)));
    }
  }

  std::lock_guard<std::mutex> lock(dwMutex);
  Dw* dw = LoadDw();
  if (!dw) return false;  // left for a later read that has the library
  std::map<std::string, std::unique_ptr<ModuleSymbols>, std::less<>> modules;
  std::string out;
  out.reserve(text.size() * 2);
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    out.append(line);
    // "  #N 0xADDRESS MODULE+0xVADDR"
    if (line.substr(0, 3) == "  #") {
      const size_t space = line.find(' ', 3);
      const size_t plus = line.rfind("+0x");
      const size_t moduleAt = space == std::string_view::npos ? space : line.find(' ', space + 1);
      uint64_t vaddr = 0;
      if (moduleAt != std::string_view::npos && plus != std::string_view::npos && plus > moduleAt &&
          ParseHex(line.substr(plus + 1), vaddr)) {
        const std::string_view file = line.substr(moduleAt + 1, plus - moduleAt - 1);
        auto id = buildIds.find(file);
        if (id != buildIds.end()) {
          auto it = modules.find(file);
          if (it == modules.end())
            it = modules.emplace(std::string(file), std::make_unique<ModuleSymbols>(*dw, id->first, id->second)).first;
          out += it->second->Name(vaddr);
        }
      }
    }
    if (i + 1 < lines.size()) out += '\n';
  }
  if (!text.empty() && text.back() == '\n') out += '\n';

  std::string symbols = "Symbols: named";
  std::string unnamed;
  for (const auto& [file, symbolsOf] : modules)
    if (!symbolsOf->Why().empty()) unnamed += (unnamed.empty() ? "" : ", ") + file + " " + symbolsOf->Why();
  if (!unnamed.empty()) symbols += "; not for " + unnamed;
  const size_t at = out.find(marker);
  if (at == std::string::npos) return false;
  out.replace(at + 1, marker.size() - 2, symbols);
  return ReplaceReport(path, out, st);
}

void CrashReporter::ResolveReports(const std::string& folder, const std::string& program) {
  for (const std::string& name : ReportNames(folder, program)) ResolveReport(folder + "/" + name);
}

}  // namespace plat
