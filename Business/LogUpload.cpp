/*
 * Packs log files, a version text, named text entries and crash dumps into one zip and sends it by
 * FTP, with TLS as the settings demand. UploadLogFiles drives the work: it creates an empty
 * archive, lets ZipArchiveWriter add the items, then passes the closed file to SendArchive. An
 * item that cannot be added is reported through the context's log callback and left out, while the
 * rest still goes. A failed creation, missing settings or a failed transfer gives false. The
 * archive stays in the log folder afterwards, and the next upload under the same name starts it
 * afresh.
 */
#include "Business/LogUpload.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <mutex>

#include <curl/curl.h>
#include <minizip/zip.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include "platform/core/DataPaths.h"
#include "platform/core/Module.h"

namespace nbbusiness {

namespace {

// The transfer library is loaded with the first upload: linked in, it and the two dozen
// libraries it brings were loaded with every start of the program.
struct CurlLibrary {
  plat::Module module;
  CURLcode (*globalInit)(long) = nullptr;
  CURL* (*easyInit)() = nullptr;
  CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
  CURLcode (*easyPerform)(CURL*) = nullptr;
  CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
  void (*easyCleanup)(CURL*) = nullptr;
  const char* (*easyStrerror)(CURLcode) = nullptr;
  // Doubles as the state of the library: Ready() is true while this is empty.
  std::string error;

  CurlLibrary() {
    if (!module.Load("libcurl.so.4")) {
      error = module.Error();
      return;
    }
    // decltype takes the type from the field, so the pointer and its declaration above cannot
    // drift apart.
    globalInit = module.Function<decltype(globalInit)>("curl_global_init");
    easyInit = module.Function<decltype(easyInit)>("curl_easy_init");
    easySetopt = module.Function<decltype(easySetopt)>("curl_easy_setopt");
    easyPerform = module.Function<decltype(easyPerform)>("curl_easy_perform");
    easyGetinfo = module.Function<decltype(easyGetinfo)>("curl_easy_getinfo");
    easyCleanup = module.Function<decltype(easyCleanup)>("curl_easy_cleanup");
    easyStrerror = module.Function<decltype(easyStrerror)>("curl_easy_strerror");
    if (!globalInit || !easyInit || !easySetopt || !easyPerform || !easyGetinfo || !easyCleanup || !easyStrerror) {
      error = module.Error();
      return;
    }
    // libcurl wants its global setup done before the first easy handle; the single object in
    // Curl() makes this run once.
    globalInit(CURL_GLOBAL_DEFAULT);
  }
  bool Ready() const { return error.empty(); }
};

const CurlLibrary& Curl() {
  // A static local is initialised once even when threads race for it. A failed load is remembered
  // too: later uploads report the same error without trying again.
  static const CurlLibrary* library = new CurlLibrary();  // lives for the process
  return *library;
}

constexpr size_t kChunk = 16384;

// The file's modification time in local time, since a zip's DOS time carries no zone. The month
// stays 0-based as minizip expects, while the year becomes the full one: March 2024 is tm_mon 2
// and tm_year 124, stored as 2 and 2024. When the time cannot be read, the fields stay zero.
zip_fileinfo DosTimeOf(const std::filesystem::path& file) {
  zip_fileinfo info{};
  struct stat st;
  if (::stat(file.c_str(), &st) != 0) return info;
  std::tm local{};
  const time_t t = st.st_mtime;
  if (!localtime_r(&t, &local)) return info;
  info.tmz_date.tm_sec = local.tm_sec;
  info.tmz_date.tm_min = local.tm_min;
  info.tmz_date.tm_hour = local.tm_hour;
  info.tmz_date.tm_mday = local.tm_mday;
  info.tmz_date.tm_mon = local.tm_mon;
  info.tmz_date.tm_year = local.tm_year + 1900;
  return info;
}

}  // namespace

ZipArchiveWriter::ZipArchiveWriter(std::string path) : path_(std::move(path)) {
  if (path_.find(".zip") == std::string::npos) path_ += ".zip";
}

// Folder plus the last part of the name, joined with '/', the separator zip entries use. Folder
// "logs\ann" and name "C:\tmp\ws.log" give "logs/ann/ws.log"; an empty folder gives "ws.log".
std::string ZipArchiveWriter::EntryName(const std::string& folder, const std::filesystem::path& name) {
  std::string entry = folder;
  if (!entry.empty() && entry.back() != '/' && entry.back() != '\\') entry += '/';
  for (char& c : entry) {
    if (c == '\\') c = '/';
  }
  // The file-name part, whichever separator the name uses.
  const std::string full = name.string();
  const size_t cut = full.find_last_of("/\\");
  return entry + (cut == std::string::npos ? full : full.substr(cut + 1));
}

// Replaces an older archive at that path and closes the empty one at once. AddFile and AddText
// reopen it with ADDINZIP, which needs an existing zip, so this has to come first.
bool ZipArchiveWriter::Create() {
  zipFile zip = zipOpen64(path_.c_str(), APPEND_STATUS_CREATE);
  if (!zip) return false;
  return zipClose(zip, nullptr) == ZIP_OK;
}

bool ZipArchiveWriter::AddFile(const std::filesystem::path& file, const std::string& folder) {
  zip_fileinfo info = DosTimeOf(file);
  std::error_code ec;
  // Read before the entry is opened, because the choice of the zip64 format must be made before
  // its data is written. A file that cannot be sized or opened returns before the archive is
  // touched.
  const uint64_t size = std::filesystem::file_size(file, ec);
  std::ifstream in(file, std::ios::binary);
  if (ec || !in) return false;
  zipFile zip = zipOpen64(path_.c_str(), APPEND_STATUS_ADDINZIP);
  if (!zip) return false;
  const std::string name = EntryName(folder, file);
  bool ok = zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, level_,
                                  NeedsZip64(size) ? 1 : 0) == ZIP_OK;
  if (ok) {
    char buffer[kChunk];
    while (ok && in) {
      in.read(buffer, sizeof buffer);
      // The last read comes up short and ends the loop, but its bytes still count: 40,000 bytes go
      // in as 16384, 16384 and 7232.
      const auto n = static_cast<unsigned>(in.gcount());
      if (n > 0) ok = zipWriteInFileInZip(zip, buffer, n) == ZIP_OK;
    }
    // The close stands to the left of && so that it runs after a failed write as well.
    ok = zipCloseFileInZip(zip) == ZIP_OK && ok;
  }
  // Closing writes the archive's central directory, without which the next call could not reopen
  // it; hence it runs whatever ok says.
  return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// Stores the text with CRLF line ends, whichever it came with: "a\nb\r\nc" becomes
// "a\r\nb\r\nc\r\n". Empty content makes an entry of zero bytes. The entry's date fields stay
// zero, as there is no file to take a time from.
bool ZipArchiveWriter::AddText(const std::string& content, const std::filesystem::path& nameIn,
                               const std::string& folder) {
  zipFile zip = zipOpen64(path_.c_str(), APPEND_STATUS_ADDINZIP);
  if (!zip) return false;
  zip_fileinfo info{};
  const std::string name = EntryName(folder, nameIn);
  bool ok = zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, level_, 0) ==
            ZIP_OK;
  if (ok) {
    std::string text;
    size_t at = 0;
    while (at < content.size()) {
      size_t end = content.find('\n', at);
      size_t stop = end == std::string::npos ? content.size() : end;
      size_t lineEnd = stop;
      // Drops the CR of a CRLF so that the line does not end in two of them; a CR elsewhere in the
      // line is kept.
      if (end != std::string::npos && lineEnd > at && content[lineEnd - 1] == '\r') --lineEnd;
      text.append(content, at, lineEnd - at);
      text += "\r\n";
      at = end == std::string::npos ? content.size() : end + 1;
    }
    if (!text.empty()) ok = zipWriteInFileInZip(zip, text.data(), static_cast<unsigned>(text.size())) == ZIP_OK;
    ok = zipCloseFileInZip(zip) == ZIP_OK && ok;
  }
  return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// The result serves as the archive's file name, as the folder inside it and as the last part of
// the URL, so it has to be a single path component.
std::string UploadName(const std::string& user) { return plat::SafeFileName(user, "NoUser"); }

namespace {

struct TransferState {
  const UploadSettings* settings;
  FILE* file;
};

// Called by libcurl whenever it wants more of the archive; returning 0 at the end of the file ends
// the upload.
size_t ReadChunk(char* buffer, size_t size, size_t count, void* user) {
  return std::fread(buffer, size, count, static_cast<TransferState*>(user)->file);
}

// Adds the user's trusted certificates to the store that also holds the system's.
CURLcode AddTrusted(CURL*, void* sslCtx, void* user) {
  const auto* settings = static_cast<const UploadSettings*>(user);
  // Without extra certificates, or when their file cannot be opened, the transfer goes on with the
  // system's store alone.
  if (settings->trustedCertificates.empty()) return CURLE_OK;
  FILE* f = std::fopen(settings->trustedCertificates.c_str(), "rb");
  if (!f) return CURLE_OK;
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslCtx));
  // Reads one certificate after another until none can be read. The store takes its own reference
  // to each, so ours is freed here.
  while (X509* cert = PEM_read_X509(f, nullptr, nullptr, nullptr)) {
    X509_STORE_add_cert(store, cert);
    X509_free(cert);
  }
  std::fclose(f);
  return CURLE_OK;
}

// "host:2121" gives host and 2121; "host", "host:abc" and "host:70000" all give port 21. A name
// with several colons, such as an IPv6 address, stays whole and is then refused by SafeHost.
void SplitServer(const std::string& server, std::string& host, long& port) {
  host = server;
  port = 21;
  const size_t colon = server.rfind(':');
  if (colon != std::string::npos && server.find(':') == colon) {
    host = server.substr(0, colon);
    const std::string p = server.substr(colon + 1);
    char* end = nullptr;
    const long v = std::strtol(p.c_str(), &end, 10);
    if (!p.empty() && end && *end == 0 && v > 0 && v < 65536) port = v;
  }
}

// The host is pasted into the URL, so characters that have a meaning there, such as '/', '@' or
// ':', are refused.
bool SafeHost(const std::string& host) {
  if (host.empty()) return false;
  for (char c : host) {
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_')) return false;
  }
  return true;
}

}  // namespace

bool SendArchive(const UploadSettings& settings, const std::filesystem::path& file, const std::string& remoteName,
                 const UploadLog& log) {
  // Reports and returns false in one expression; log may be empty.
  auto fail = [&](const std::string& text) {
    if (log) log(text);
    return false;
  };
  const CurlLibrary& c = Curl();
  if (!c.Ready()) return fail("Upload: the transfer library cannot be loaded (" + c.error + ")");
  std::string host;
  long port;
  SplitServer(settings.server, host, port);
  if (!SafeHost(host)) return fail("Upload: no valid usage-file server is set");
  FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return fail("Upload: the archive " + file.string() + " cannot be read");
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);

  CURL* curl = c.easyInit();
  if (!curl) {
    std::fclose(f);
    return fail("Upload: no transfer session could be made");
  }
  // libcurl keeps bare pointers to this, to the error buffer and to the settings, so all three
  // must outlive easyPerform.
  TransferState state{&settings, f};
  // The user's name is already one safe path component.
  const std::string url = "ftp://" + host + ":" + std::to_string(port) + "/LOGS/" + remoteName;
  char error[CURL_ERROR_SIZE] = {};
  c.easySetopt(curl, CURLOPT_URL, url.c_str());
  c.easySetopt(curl, CURLOPT_USERNAME, settings.user.c_str());
  c.easySetopt(curl, CURLOPT_PASSWORD, settings.password.c_str());
  c.easySetopt(curl, CURLOPT_USERAGENT, "Nimbrel");
  c.easySetopt(curl, CURLOPT_UPLOAD, 1L);
  c.easySetopt(curl, CURLOPT_READFUNCTION, &ReadChunk);
  c.easySetopt(curl, CURLOPT_READDATA, &state);
  // When the size could not be read, libcurl is not told one and sends until ReadChunk returns 0.
  if (!ec) c.easySetopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
  c.easySetopt(curl, CURLOPT_TRANSFERTEXT, 0L);
  c.easySetopt(curl, CURLOPT_FTP_USE_EPSV, 1L);
  c.easySetopt(curl, CURLOPT_FTPPORT, nullptr);  // passive
  // The LOGS directory must already exist on the server; the upload does not create it.
  c.easySetopt(curl, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_NONE));
  c.easySetopt(curl, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
  // TRY asks for TLS and goes on without it when the server declines; ALL fails the transfer in
  // that case.
  c.easySetopt(curl, CURLOPT_USE_SSL, static_cast<long>(settings.allowPlainFtp ? CURLUSESSL_TRY : CURLUSESSL_ALL));
  c.easySetopt(curl, CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS));
  c.easySetopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  c.easySetopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  c.easySetopt(curl, CURLOPT_SSL_CTX_FUNCTION, &AddTrusted);
  c.easySetopt(curl, CURLOPT_SSL_CTX_DATA, const_cast<UploadSettings*>(&settings));
  c.easySetopt(curl, CURLOPT_CONNECTTIMEOUT, settings.connectTimeoutSeconds);
  c.easySetopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, settings.stallTimeoutSeconds);
  // Together with the next option this aborts when less than 1 byte per second moves for
  // stallTimeoutSeconds. No limit is set on the total time, so a slow but steady upload can
  // finish.
  c.easySetopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  c.easySetopt(curl, CURLOPT_LOW_SPEED_TIME, settings.stallTimeoutSeconds);
  // The upload runs on a strand of a program with several threads, where libcurl must not use
  // signals for its timeouts.
  c.easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
  // The scheme stays "ftp" with TLS too, because the connection starts plain and is then upgraded.
  c.easySetopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
  c.easySetopt(curl, CURLOPT_ERRORBUFFER, error);
  const CURLcode rc = c.easyPerform(curl);
  // Stays 0 when the server never answered, and the message then leaves the reply out. It has to
  // be fetched before easyCleanup frees the handle.
  long reply = 0;
  c.easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &reply);
  c.easyCleanup(curl);
  std::fclose(f);
  if (rc != CURLE_OK) {
    // The error texts name the step and the server's reply, never the credentials.
    std::string text = "Upload to " + host + ":" + std::to_string(port) + " failed: " + c.easyStrerror(rc);
    if (reply) text += " (reply " + std::to_string(reply) + ")";
    return fail(text);
  }
  return true;
}

bool UploadLogFiles(const UploadContext& context, const std::string& user,
                    const std::vector<std::filesystem::path>& logFiles,
                    const std::vector<std::pair<std::string, std::string>>& entries) {
  auto logLine = [&](const std::string& text) {
    if (context.log) context.log(text);
  };
  const std::string name = UploadName(user);
  const std::string remote = name + ".zip";
  std::error_code ec;
  std::filesystem::create_directories(context.logFolder, ec);
  ZipArchiveWriter zip((context.logFolder / remote).string());
  if (!zip.Create()) {
    logLine("Upload: the archive " + zip.Path() + " cannot be created");
    return false;
  }
  for (const auto& file : logFiles) {
    if (!zip.AddFile(file, name)) logLine("Upload: " + file.string() + " was left out");
  }
  // The bare LFs become CRLF in AddText.
  const std::string version = "Version: " + context.versionText + "\nx64 version\nBuild: Nimbrel\n";
  if (!zip.AddText(version, "NBVersionInfo.txt", name)) logLine("Upload: the version file was left out");
  for (const auto& [entryName, content] : entries) {
    if (!zip.AddText(content, std::filesystem::path(entryName), name)) logLine("Upload: " + entryName + " was left out");
  }
  if (context.crashDumps) {
    for (const auto& dump : context.crashDumps()) {
      if (!zip.AddFile(dump, name)) logLine("Upload: " + dump.string() + " was left out");
    }
  }
  // Checked after packing, so the archive is on disk even when there is no server to send it to.
  if (!context.settings) {
    logLine("Upload: no usage-file server settings");
    return false;
  }
  return SendArchive(context.settings(), zip.Path(), remote, context.log);
}

}  // namespace nbbusiness
