/*
 * Drives the log upload end to end: a fixture builds a scratch folder tree with throwaway
 * certificates, a child process serves FTP from it, and the client sends archives to that peer.
 * Start the peer before building the settings, because the port they carry is known only once the
 * child has reported it. Each transfer is then judged from both ends, by the files in the server's
 * home and the commands in its log, and by the returned result and the lines logged locally.
 * Naming and Zip64 limits are checked without a server.
 */
#include "Business/LogUpload.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <minizip/unzip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "Business/LogSession.h"
#include "runtime/AppRuntime.h"
#include "runtime/ContextPort.h"
#include "runtime/Strand.h"
#include "sim/peers/LoopbackServer.h"
#include "tests/support/Files.h"

using nbrt::Strand;
using nbbusiness::LogSession;
using nbbusiness::SendArchive;
using nbbusiness::UploadContext;
using nbbusiness::UploadName;
using nbbusiness::UploadSettings;
using nbbusiness::ZipArchiveWriter;
using nbrt::AppRuntime;

namespace {

namespace fs = std::filesystem;

using nbtest::ReadFile;

// Entry name -> content.
std::map<std::string, std::string> Unzip(const fs::path& archive) {
  std::map<std::string, std::string> out;
  unzFile z = unzOpen64(archive.c_str());
  // An archive that can't be opened yields an empty map, so the caller's entry count fails instead
  // of this helper.
  if (!z) return out;
  for (int rc = unzGoToFirstFile(z); rc == UNZ_OK; rc = unzGoToNextFile(z)) {
    char name[512];
    unz_file_info64 info;
    unzGetCurrentFileInfo64(z, &info, name, sizeof name, nullptr, 0, nullptr, 0);
    std::string content(info.uncompressed_size, '\0');
    unzOpenCurrentFile(z);
    // The buffer already has the full uncompressed size, so one read takes the whole entry. An
    // empty entry skips the read but still gets its key.
    if (!content.empty()) unzReadCurrentFile(z, content.data(), static_cast<unsigned>(content.size()));
    unzCloseCurrentFile(z);
    out[name] = content;
  }
  unzClose(z);
  return out;
}

// Only a comparison with 0 is meaningful: the result is the raw status from system(), not the
// command's exit code.
int Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

// A test CA and a server certificate for 127.0.0.1 signed by it, plus a self-signed one.
struct TestPki {
  explicit TestPki(const fs::path& dir) : dir(dir) {
    const std::string d = dir.string();
    std::ofstream(dir / "san.ext") << "subjectAltName=IP:127.0.0.1,DNS:localhost\n";
    const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    // The order matters: the CA pair must exist before it can sign srv.csr, and the first failing
    // step leaves ok false. The self-signed certificate carries the same address as srv.pem, so a
    // refusal comes down to trust and not to a name mismatch.
    ok = Shell("openssl req -x509" + ec + " -keyout " + d + "/ca.key -out " + d + "/ca.pem -days 2 -subj /CN=NbTestCA") == 0 &&
         Shell("openssl req" + ec + " -keyout " + d + "/srv.key -out " + d + "/srv.csr -subj /CN=127.0.0.1") == 0 &&
         Shell("openssl x509 -req -in " + d + "/srv.csr -CA " + d + "/ca.pem -CAkey " + d + "/ca.key -CAcreateserial -out " +
               d + "/srv.pem -days 2 -extfile " + d + "/san.ext") == 0 &&
         Shell("openssl req -x509" + ec + " -keyout " + d + "/self.key -out " + d + "/self.pem -days 2 -subj /CN=127.0.0.1" +
               " -addext subjectAltName=IP:127.0.0.1") == 0;
  }
  fs::path dir;
  bool ok = false;
};

// The FTP peer in a child process.
class FtpPeer {
 public:
  // Blocks until the child has printed its port as one line on stdout. Any failure on the way
  // leaves Port() at 0, which the tests assert against.
  FtpPeer(const fs::path& home, const fs::path& log, const std::string& cert, const std::string& key, bool plain) {
    int out[2];
    if (::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      FILE* devnull = std::fopen("/dev/null", "w");
      if (devnull) ::dup2(fileno(devnull), 2);
      std::vector<std::string> args = {"/usr/bin/python3", NB_FTPS_PEER, "--home", home.string(), "--user", "nbusage",
                                       "--password", "s3cret-pw", "--log", log.string()};
      if (plain) {
        args.push_back("--plain");
      } else {
        args.insert(args.end(), {"--cert", cert, "--key", key});
      }
      // These pointers refer into the strings of args, so args must not change between here and
      // execv, which also needs the closing null pointer.
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    // Zero filled and read to one byte short of its size, so atoi sees a terminated string.
    // "40123\n" stores five digits, stops at the newline and gives 40123. If exec fails, the child
    // exits, the read meets end of file and the port is 0; that works only because the parent
    // closed its own write end first.
    char buffer[32] = {};
    size_t n = 0;
    while (n < sizeof buffer - 1) {
      const ssize_t r = ::read(out[0], buffer + n, 1);
      if (r <= 0 || buffer[n] == '\n') break;
      ++n;
    }
    ::close(out[0]);
    port_ = std::atoi(buffer);
  }
  ~FtpPeer() {
    // The guard is essential: pid_ is -1 when the pipe or fork failed, and kill(-1) would signal
    // every process this user may signal. Waiting afterwards reaps the child, so it is gone before
    // the next peer starts.
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  int Port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

class LogUploadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("nb_upload_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same process id may have left, so old archives or
    // commands can't satisfy a check.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "pki");
    fs::create_directories(dir_ / "home" / "LOGS");
    // Has no LOGS folder, unlike home, so that a login can succeed and the transfer still fail.
    fs::create_directories(dir_ / "bare");
    fs::create_directories(dir_ / "logs");
    pki_ = std::make_unique<TestPki>(dir_ / "pki");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Names the test CA as the trusted certificate and keeps the timeouts short, so a stuck transfer
  // ends the test instead of hanging it.
  UploadSettings Settings(int port) {
    UploadSettings s;
    s.server = "127.0.0.1:" + std::to_string(port);
    s.user = "nbusage";
    s.password = "s3cret-pw";
    s.trustedCertificates = dir_ / "pki" / "ca.pem";
    s.connectTimeoutSeconds = 5;
    s.stallTimeoutSeconds = 5;
    return s;
  }
  std::vector<std::string> Commands() {
    std::vector<std::string> out;
    std::istringstream in(ReadFile(dir_ / "commands.log"));
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }

  fs::path dir_;
  std::unique_ptr<TestPki> pki_;
};

TEST_F(LogUploadTest, ArchiveHoldsTheLogsVersionAndEntriesAndArrivesInLogs) {
  ASSERT_TRUE(pki_->ok);
  FtpPeer peer(dir_ / "home", dir_ / "commands.log", (dir_ / "pki" / "srv.pem").string(),
               (dir_ / "pki" / "srv.key").string(), false);
  ASSERT_GT(peer.Port(), 0);

  LogSession session(Strand::Create(AppRuntime::DefaultPort()));
  // Slashes and dots in the user name must not turn into path steps when the name becomes the
  // archive's file name and folder.
  session.SetUserName("trader/../7");
  std::vector<std::string> lines;
  UploadContext context;
  context.logFolder = dir_ / "logs";
  context.versionText = "1.2.3";
  // Captures the peer by reference; the peer is declared before the session and so outlives it.
  context.settings = [&] { return Settings(peer.Port()); };
  context.log = [&](const std::string& l) { lines.push_back(l); };
  // A dump that doesn't exist must cost one log line and no more: the upload still succeeds and
  // the archive holds three entries.
  context.crashDumps = [&] { return std::vector<fs::path>{dir_ / "missing.dmp"}; };
  session.SetUploadContext(context);
  session.GetLogFile("app", dir_ / "logs" / "app.log")->OnLogMessage("C", "first");
  bool result = false;
  session.UploadLogs({{"C:\\cfg\\settings.txt", "a=1\nb=2\r\nlast"}}, [&](bool ok) { result = ok; });
  // The result is read only after Drain, when the upload's callback is expected to have run.
  session.Drain();
  EXPECT_TRUE(result);

  const std::string name = UploadName("trader/../7");
  EXPECT_EQ(name.find('/'), std::string::npos);
  const fs::path local = dir_ / "logs" / (name + ".zip");
  ASSERT_TRUE(fs::exists(local));
  EXPECT_EQ(ReadFile(dir_ / "home" / "LOGS" / (name + ".zip")), ReadFile(local));
  auto entries = Unzip(local);
  // Count before the lookups below: operator[] inserts an empty string for a missing name, which
  // fails the comparison but also grows the map.
  EXPECT_EQ(entries.size(), 3u);
  EXPECT_NE(entries[name + "/app.log"].find("   C first\r\n"), std::string::npos);
  EXPECT_EQ(entries[name + "/NBVersionInfo.txt"], "Version: 1.2.3\r\nx64 version\r\nBuild: Nimbrel\r\n");
  // The Windows path is cut to its last part and line ends become CRLF: the lone \n after a=1
  // gains a \r, the existing pair isn't doubled, and the last line gets the ending it lacked.
  EXPECT_EQ(entries[name + "/settings.txt"], "a=1\r\nb=2\r\nlast\r\n");
  ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(lines);  // the missing crash dump
  EXPECT_NE(lines[0].find("missing.dmp"), std::string::npos);
  // Over TLS: protection asked for before the login.
  const auto commands = Commands();
  ASSERT_GE(commands.size(), 3u);
  EXPECT_EQ(commands[0], "AUTH");

  // A second upload replaces the archive and carries what was logged since.
  session.GetLogFile("app", dir_ / "logs" / "app.log")->OnLogMessage("C", "second");
  session.UploadLogs({}, [&](bool ok) { result = ok; });
  session.Drain();
  EXPECT_TRUE(result);
  entries = Unzip(local);
  // Just the log and the version text: settings.txt from the first upload is gone, which shows the
  // archive was rewritten and not appended to.
  EXPECT_EQ(entries.size(), 2u);
  EXPECT_NE(entries[name + "/app.log"].find("   C second\r\n"), std::string::npos);
}

TEST_F(LogUploadTest, FailedTransfersSendNothingLogOneLineAndKeepTheArchive) {
  ASSERT_TRUE(pki_->ok);
  const std::string srvCert = (dir_ / "pki" / "srv.pem").string(), srvKey = (dir_ / "pki" / "srv.key").string();
  const std::string selfCert = (dir_ / "pki" / "self.pem").string(), selfKey = (dir_ / "pki" / "self.key").string();
  const struct {
    const char* name;
    fs::path home;
    std::string cert, key;
    bool plainServer;
    const char* password;
    // Whether the peer should have received PASS. The first two cases fail at or after login; the
    // other two must stop before a password leaves the client.
    bool passSeen;
  } cases[] = {
      {"no LOGS folder", dir_ / "bare", srvCert, srvKey, false, "s3cret-pw", true},
      {"wrong password", dir_ / "home", srvCert, srvKey, false, "wrong-pw", true},
      {"untrusted certificate", dir_ / "home", selfCert, selfKey, false, "s3cret-pw", false},
      {"plain-only server", dir_ / "home", "", "", true, "s3cret-pw", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case must see only its own commands, or a PASS from the case before would be counted
    // here.
    fs::remove(dir_ / "commands.log");
    FtpPeer peer(c.home, dir_ / "commands.log", c.cert, c.key, c.plainServer);
    ASSERT_GT(peer.Port(), 0);
    std::ofstream(dir_ / "logs" / "a.zip") << "archive bytes";
    UploadSettings s = Settings(peer.Port());
    s.password = c.password;
    std::vector<std::string> lines;
    EXPECT_FALSE(SendArchive(s, dir_ / "logs" / "a.zip", "a.zip", [&](const std::string& l) { lines.push_back(l); }));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].find(c.password), std::string::npos) << lines[0];
    // Checked besides the case's own password, so that the fixture's default can't show up in the
    // wrong-password case either.
    EXPECT_EQ(lines[0].find("s3cret"), std::string::npos) << lines[0];
    EXPECT_TRUE(fs::exists(dir_ / "logs" / "a.zip"));
    // Looks in the login folder as well as LOGS, so a fallback upload to the wrong place is caught
    // too.
    EXPECT_FALSE(fs::exists(c.home / "a.zip"));
    EXPECT_FALSE(fs::exists(c.home / "LOGS" / "a.zip"));
    const auto commands = Commands();
    EXPECT_EQ(std::find(commands.begin(), commands.end(), "PASS") != commands.end(), c.passSeen);
    EXPECT_EQ(std::find(commands.begin(), commands.end(), "STOR"), commands.end());
  }
}

TEST_F(LogUploadTest, PlainFtpOnlyWhenTheSettingAllowsIt) {
  FtpPeer peer(dir_ / "home", dir_ / "commands.log", "", "", true);
  ASSERT_GT(peer.Port(), 0);
  // No real zip is needed, since the bytes must arrive unchanged. The null log callback below is
  // accepted on a successful transfer.
  std::ofstream(dir_ / "logs" / "p.zip") << "plain";
  UploadSettings s = Settings(peer.Port());
  s.allowPlainFtp = true;
  EXPECT_TRUE(SendArchive(s, dir_ / "logs" / "p.zip", "p.zip", nullptr));
  EXPECT_EQ(ReadFile(dir_ / "home" / "LOGS" / "p.zip"), "plain");
}

TEST_F(LogUploadTest, ASilentServerTimesOut) {
  nbsim::LoopbackServer silent;
  std::ofstream(dir_ / "logs" / "s.zip") << "x";
  UploadSettings s = Settings(silent.Port());
  // Lowered from the fixture's 5 seconds so the test ends sooner.
  s.stallTimeoutSeconds = 1;
  std::vector<std::string> lines;
  EXPECT_FALSE(SendArchive(s, dir_ / "logs" / "s.zip", "s.zip", [&](const std::string& l) { lines.push_back(l); }));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("failed"), std::string::npos);
}

// Whether the transfer library is mapped into this process, read before any test ran: the
// upload loads it when it first sends, so a program that never uploads never maps it.
const bool kTransferLibraryAtStart = [] {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find("libcurl") != std::string::npos) return true;
  return false;
}();

TEST(LogUpload, TheTransferLibraryIsLoadedWithTheFirstUploadOnly) {
  // The constant was filled during static initialisation, so uploads by tests that ran earlier in
  // this process don't affect it.
  EXPECT_FALSE(kTransferLibraryAtStart);
}

TEST(LogUpload, NamesAndZip64Threshold) {
  // An empty user still gets a usable file name, and ".." loses its first dot so that it can't
  // name the parent folder.
  EXPECT_EQ(UploadName(""), "NoUser");
  EXPECT_EQ(UploadName(".."), "_.");
  EXPECT_EQ(UploadName("a/b\\c").find_first_of("/\\"), std::string::npos);
  // Only the part after the last separator survives, joined to the folder by a single '/'. An
  // empty folder adds no leading slash, and a trailing backslash on the folder isn't doubled.
  EXPECT_EQ(ZipArchiveWriter::EntryName("u", "x\\y\\f.txt"), "u/f.txt");
  EXPECT_EQ(ZipArchiveWriter::EntryName("", "f.txt"), "f.txt");
  EXPECT_EQ(ZipArchiveWriter::EntryName("u\\", "f.txt"), "u/f.txt");
  // In the ZIP format 0xFFFFFFFF in a 32-bit size field means "see the Zip64 record", so that
  // exact value already needs Zip64 and the largest plain size is one less.
  EXPECT_FALSE(ZipArchiveWriter::NeedsZip64(0xFFFFFFFEull));
  EXPECT_TRUE(ZipArchiveWriter::NeedsZip64(0xFFFFFFFFull));
  EXPECT_EQ(ZipArchiveWriter("/tmp/x").Path(), "/tmp/x.zip");
  // A name with .zip before a further extension is left as it is, while a bare name gets .zip
  // appended.
  EXPECT_EQ(ZipArchiveWriter("/tmp/x.zip.old").Path(), "/tmp/x.zip.old");
}

}  // namespace
