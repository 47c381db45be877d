#include "net/SystemDialUp.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <utility>

extern char** environ;

namespace nbnet {

// Helpers of this file (named: the build may join source files).
namespace sysdial {

constexpr uint32_t kProfileMissing = 623;
constexpr uint32_t kProfileSize = 603;
constexpr uint32_t kLinkGone = 6;
constexpr int kNoSuchProfile = 10;  // the client's exit code for a connection it does not know
constexpr uint32_t kNotStarted = 127;

// The entry's option flags and the profile items that carry them.
constexpr uint32_t kIpHeaderCompression = 0x8, kSwCompression = 0x200, kRequireMsEncryptedPw = 0x800,
                   kRequireDataEncryption = 0x1000;

using Items = std::vector<std::pair<std::string, std::string>>;

struct Profile {
  std::string name;
  bool exists = false;
  Items data;  // the profile's VPN data, as last read or written
};

uint32_t Code(int exit) { return exit < 0 ? kNotStarted : static_cast<uint32_t>(exit); }

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

Items ParseData(const std::string& text) {
  Items out;
  size_t start = 0;
  std::string line = Trim(text);
  while (start <= line.size() && !line.empty()) {
    size_t comma = line.find(',', start);
    std::string item = line.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    size_t eq = item.find('=');
    if (eq != std::string::npos) out.emplace_back(Trim(item.substr(0, eq)), Trim(item.substr(eq + 1)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

std::string Item(const Items& items, const std::string& key) {
  for (const auto& [k, v] : items)
    if (k == key) return v;
  return {};
}

void Put(Items& items, const std::string& key, const std::string& value) {
  for (auto& [k, v] : items)
    if (k == key) {
      v = value;
      return;
    }
  items.emplace_back(key, value);
}

std::string DataText(const Items& items) {
  std::string out;
  for (const auto& [k, v] : items) out += (out.empty() ? "" : ", ") + k + " = " + v;
  return out;
}

uint32_t OptionsOf(const Items& data) {
  auto yes = [&](const char* key) { return Item(data, key) == "yes"; };
  uint32_t o = 0;
  if (!yes("no-vj-comp")) o |= kIpHeaderCompression;
  if (!(yes("nobsdcomp") && yes("nodeflate"))) o |= kSwCompression;
  if (yes("refuse-pap") && yes("refuse-chap") && yes("refuse-eap")) o |= kRequireMsEncryptedPw;
  if (yes("require-mppe")) o |= kRequireDataEncryption;
  return o;
}

Items DataFor(const RasEntry& e) {
  Items d{{"gateway", ToUtf8(e.localPhoneNumber)}};
  if (!(e.options & kIpHeaderCompression)) d.emplace_back("no-vj-comp", "yes");
  if (!(e.options & kSwCompression)) {
    d.emplace_back("nobsdcomp", "yes");
    d.emplace_back("nodeflate", "yes");
  }
  if (e.options & kRequireMsEncryptedPw)
    for (const char* k : {"refuse-pap", "refuse-chap", "refuse-eap"}) d.emplace_back(k, "yes");
  if (e.options & kRequireDataEncryption) d.emplace_back("require-mppe", "yes");
  return d;
}

void Wipe(std::string& s) {
  if (!s.empty()) explicit_bzero(s.data(), s.size());
  s.clear();
}

// Every byte written, through interrupted and short writes; false when a write fails.
bool WriteFully(int fd, const std::string& data) {
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// A file only this user can read, removed with the object.
class PrivateFile {
 public:
  explicit PrivateFile(std::string content) {
    std::filesystem::path dir;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run && std::filesystem::is_directory(run))
      dir = run;
    else
      dir = std::filesystem::temp_directory_path();
    std::string pattern = (dir / "nb-vpn-XXXXXX").string();
    int fd = ::mkstemp(pattern.data());
    if (fd >= 0) {
      ::fchmod(fd, S_IRUSR | S_IWUSR);
      const bool ok = WriteFully(fd, content);
      ::close(fd);
      if (ok)
        path_ = pattern;
      else
        ::unlink(pattern.c_str());
    }
    Wipe(content);
  }
  ~PrivateFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  PrivateFile(const PrivateFile&) = delete;
  PrivateFile& operator=(const PrivateFile&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Writes all bytes; a reader that is gone (EPIPE) must not end this process with SIGPIPE.
void WriteAll(int fd, const std::string& data) {
  sigset_t pipeSet, old;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSet, &old);
  if (!WriteFully(fd, data)) {
    timespec zero{0, 0};
    sigtimedwait(&pipeSet, nullptr, &zero);
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

std::vector<std::string> Client(std::initializer_list<std::string> args) {
  std::vector<std::string> out{"nmcli"};
  out.insert(out.end(), args);
  return out;
}

// One line of `ip -o addr show` per address: "<n>: <device>    inet <local> peer <peer>/<len> ...";
// a point-to-point link gives its far end as the peer.
struct LinkAddress {
  std::string device, peer;
};

LinkAddress FindLink(const std::string& lines, const std::string& local) {
  std::istringstream in(lines);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    for (size_t i = 2; i + 1 < w.size(); ++i) {
      if (w[i] != "inet" || w[i + 1].substr(0, w[i + 1].find('/')) != local) continue;
      LinkAddress out;
      out.device = w[1].substr(0, w[1].find('@'));
      if (i + 3 < w.size() && w[i + 2] == "peer") out.peer = w[i + 3].substr(0, w[i + 3].find('/'));
      return out;
    }
  }
  return {};
}

// The editor of the client, fed its commands on a pipe.
int Edit(std::vector<std::string> args, const std::string& commands) {
  std::string input = commands + "save persistent\nquit\n";
  int rc = RunArguments(args, &input);
  Wipe(input);
  return rc;
}

}  // namespace sysdial

bool ProgramOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  size_t start = 0;
  while (true) {
    size_t colon = dirs.find(':', start);
    std::string dir = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    std::string file = (dir.empty() ? std::string(".") : dir) + "/" + name;
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(file.c_str(), X_OK) == 0) return true;
    if (colon == std::string::npos) return false;
    start = colon + 1;
  }
}

int RunArguments(const std::vector<std::string>& args, const std::string* input, std::string* output) {
  using namespace sysdial;
  if (args.empty()) return -1;
  int in[2] = {-1, -1}, out[2] = {-1, -1};
  if (input && ::pipe2(in, O_CLOEXEC) != 0) return -1;
  if (output && ::pipe2(out, O_CLOEXEC) != 0) {
    if (input) ::close(in[0]), ::close(in[1]);
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (input)
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  else
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (output)
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  else
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (input) ::close(in[0]);
  if (output) ::close(out[1]);
  if (spawned != 0) {
    if (input) ::close(in[1]);
    if (output) ::close(out[0]);
    return -1;
  }
  if (input) {
    WriteAll(in[1], *input);
    ::close(in[1]);
  }
  if (output) {
    char buf[4096];
    while (true) {
      ssize_t n = ::read(out[0], buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      output->append(buf, static_cast<size_t>(n));
    }
    ::close(out[0]);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

std::unique_ptr<RasApi> SystemDialUpLibrary(std::string* cause) {
  using namespace sysdial;
  if (!ProgramOnPath("nmcli")) {
    if (cause) *cause = "no network manager on this system (nmcli not found)";
    return nullptr;
  }
  auto p = std::make_shared<Profile>();
  auto api = std::make_unique<RasApi>();
  api->RasGetEntryPropertiesW = [p](const std::u16string& entry, RasEntry* out, uint32_t& size) -> uint32_t {
    p->name = ToUtf8(entry);
    std::string text;
    int rc = RunArguments(Client({"--terse", "--get-values", "vpn.data", "connection", "show", "id", p->name}),
                          nullptr, &text);
    if (rc == kNoSuchProfile) {
      p->exists = false;
      p->data.clear();
      return kProfileMissing;
    }
    if (rc != 0) return Code(rc);
    p->exists = true;
    p->data = ParseData(text);
    size = static_cast<uint32_t>(text.size() + 1);
    if (!out) return kProfileSize;
    out->localPhoneNumber = ToU16(Item(p->data, "gateway"));
    out->options = OptionsOf(p->data);
    return 0;
  };
  api->RasSetEntryPropertiesW = [p](const std::u16string& entry, const RasEntry& in) -> uint32_t {
    p->name = ToUtf8(entry);
    p->data = DataFor(in);
    std::vector<std::string> args = p->exists ? Client({"connection", "edit", "id", p->name})
                                              : Client({"connection", "edit", "type", "vpn", "con-name", p->name});
    // A PPTP profile; the remote default gateway is not used.
    int rc = Edit(args, "set vpn.service-type org.freedesktop.NetworkManager.pptp\n"
                        "set connection.autoconnect no\n"
                        "set ipv4.never-default yes\n"
                        "set vpn.data " + DataText(p->data) + "\n");
    if (rc != 0) return Code(rc);
    p->exists = true;
    return 0;
  };
  api->RasDialW = [p](const std::u16string& entry, const std::u16string& user, const std::u16string& password,
                      const std::u16string& domain, uintptr_t& connection) -> uint32_t {
    connection = 0;
    p->name = ToUtf8(entry);
    // The user name and the domain go into the profile through the editor's pipe.
    Items data = p->data;
    Put(data, "user", ToUtf8(user));
    if (!domain.empty()) Put(data, "domain", ToUtf8(domain));
    std::string commands = "set vpn.data " + DataText(data) + "\n";
    int rc = Edit(Client({"connection", "edit", "id", p->name}), commands);
    Wipe(commands);
    if (rc != 0) return Code(rc);
    std::string secret = ToUtf8(password);
    PrivateFile secrets("vpn.secrets.password:" + secret + "\n");
    Wipe(secret);
    if (secrets.Path().empty()) return kNotStarted;
    rc = RunArguments(Client({"connection", "up", "id", p->name, "passwd-file", secrets.Path()}));
    if (rc != 0) return Code(rc);
    connection = 1;
    return 0;
  };
  api->RasHangUpW = [p](uintptr_t) -> uint32_t {
    return Code(RunArguments(Client({"connection", "down", "id", p->name})));
  };
  api->RasGetConnectStatusW = [p](uintptr_t) -> uint32_t {
    std::string state;
    int rc = RunArguments(Client({"--terse", "--get-values", "GENERAL.STATE", "connection", "show", "id", p->name}),
                          nullptr, &state);
    return rc == 0 && !Trim(state).empty() ? 0 : kLinkGone;
  };
  api->RasGetProjectionInfoW = [p](uintptr_t, std::u16string& server, std::u16string& local,
                                    std::string& device) -> uint32_t {
    // The client gives a point-to-point link no gateway: both ends are read from the link's
    // own interface, the one holding the link's address.
    std::string address, links;
    int rc = RunArguments(Client({"--terse", "--get-values", "IP4.ADDRESS", "connection", "show", "id", p->name}),
                          nullptr, &address);
    if (rc != 0) return Code(rc);
    address = Trim(address.substr(0, address.find_first_of("|\n")));
    address = address.substr(0, address.find('/'));
    if (address.empty()) return kLinkGone;
    rc = RunArguments({"ip", "-4", "-o", "addr", "show"}, nullptr, &links);
    if (rc != 0) return Code(rc);
    const LinkAddress link = FindLink(links, address);
    if (link.device.empty() || link.peer.empty()) return kLinkGone;
    local = ToU16(address);
    server = ToU16(link.peer);
    device = link.device;
    return 0;
  };
  return api;
}

}  // namespace nbnet
