#pragma once
// Loading the sample extension through the real loader: a stand-in for the runner window that
// keeps the loader's messages on the test thread, and the sample's counters.
#include <dlfcn.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Business/extensions/ApiHost.h"
#include "Business/extensions/ExtensionFile.h"
#include "Business/extensions/ExtensionMessages.h"
#include "Business/extensions/NBExtension.h"
#include "tests/Business/extensions/sample/SampleCounters.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/GiveUpWaits.h"
#include "tests/support/MessageRecorder.h"

namespace exttest {

// Where the test's libraries lie: the build tree, or with NB_SAMPLES_IN_TEMP set a new private
// folder (mode 0700) in the system's temporary folder, sticky and writable by all, where a
// clone there has them; the built samples are copied into its "sample" folder, and it is
// removed when the process ends.
inline const std::filesystem::path& LibraryRoot() {
  struct Root {
    std::filesystem::path path;
    bool temporary = false;
    ~Root() {
      std::error_code ec;
      if (temporary) std::filesystem::remove_all(path, ec);
    }
  };
  static const Root root = [] {
    Root r;
    const char* inTemp = std::getenv("NB_SAMPLES_IN_TEMP");
    if (!inTemp || !*inTemp || std::string(inTemp) == "0") {
      r.path = std::filesystem::path(NB_SAMPLE_DIR).parent_path();
      return r;
    }
    std::string t = (std::filesystem::temp_directory_path() / "nbext-XXXXXX").string();
    if (!::mkdtemp(t.data())) throw std::runtime_error("no folder in the temporary folder: " + t);
    r.path = t;
    r.temporary = true;
    const std::filesystem::path samples = r.path / "sample";
    std::filesystem::create_directory(samples);
    ::chmod(samples.c_str(), 0755);
    for (const auto& e : std::filesystem::directory_iterator(NB_SAMPLE_DIR))
      if (e.path().extension() == ".so") {
        const std::filesystem::path to = samples / e.path().filename();
        std::filesystem::copy_file(e.path(), to);
        ::chmod(to.c_str(), 0644);
      }
    return r;
  }();
  return root.path;
}

inline std::string SamplePath(const std::string& variant) { return (LibraryRoot() / "sample" / (variant + ".so")).string(); }

// The counters of the sample loaded from that path, or null when it is not loaded.
inline const SampleCounters* CountersOf(const std::string& path) {
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return nullptr;
  using Fn = const SampleCounters* (*)();
  auto fn = reinterpret_cast<Fn>(::dlsym(handle, "NBSampleCounters"));
  const SampleCounters* counters = fn ? fn() : nullptr;
  ::dlclose(handle);  // the loader's own handle keeps it loaded
  return counters;
}

// An extension's observer goes as the extension lets it go: the runtime's deletion on the
// observer's thread (the hook, when one was given), then the host frees the implementation.
inline void DeleteObserver(nbrt::NimbrelTrader::N_Application& app, nbrt::NimbrelTrader::N_ObserverImpl* impl) {
  app.N_DeleteObserver(impl);
  nbextensions::ApiHost::Instance().DestroyObserver(impl);
}

inline bool IsLoaded(const std::string& path) {
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle) ::dlclose(handle);
  return handle != nullptr;
}

// A new private folder (mode 0700) where a library may be loaded from, beside the samples.
inline std::filesystem::path MakeLibraryFolder(const std::string& prefix) {
  const std::filesystem::path scratch = LibraryRoot() / "scratch";
  std::error_code ec;
  std::filesystem::create_directories(scratch, ec);
  ::chmod(scratch.c_str(), 0711);  // others may pass through (a second user's test files), not look or write
  std::string t = (scratch / (prefix + "XXXXXX")).string();
  return ::mkdtemp(t.data()) ? std::filesystem::path(t) : std::filesystem::path();
}

// A private folder (mode 0700) removed at the end.
class TempFolder {
 public:
  TempFolder() : path_(MakeLibraryFolder("nbext")) {}
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& Path() const { return path_; }
  // A copy of a file under another name, mode 0644.
  std::string Copy(const std::string& from, const std::string& name) const {
    std::filesystem::path to = path_ / name;
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    ::chmod(to.c_str(), 0644);
    return to.string();
  }

 private:
  std::filesystem::path path_;
};

// One extension as a runner window holds it: the loader, its lifetime and the window's
// observer of the loader on the test thread.
class Runner {
 public:
  // With a file, the library opened and checked before, as the runner window hands it over.
  explicit Runner(const std::string& path, nbextensions::ExtensionSettings settings = {},
                  std::shared_ptr<const nbextensions::ExtensionFile> file = nullptr)
      : path_(path) {
    extension = nbextensions::NBExtension::Create(path, nbextensions::ExtensionNameFromPath(path), logs_.Path().string(),
                                                  std::move(settings), std::move(file));
    window = std::make_unique<nbtest::MessageRecorder>("Window");
    extension->Attach(window.get(), {-1});
  }
  ~Runner() {
    if (lifetime) Stop();
  }

  void Start() { lifetime = extension->Start(); }
  // Waits for the load's end: started, or refused.
  bool WaitForLoad() {
    OwnWait own(*this);
    return rt_test::PumpUntil([&] { return Saw(nbextensions::ExtensionMessages::kExtensionInit) || Saw(nbextensions::ExtensionMessages::kStopExtension); });
  }
  // Ends the lifetime as the window does and waits for the unload.
  bool Stop() {
    OwnWait own(*this);
    if (lifetime) lifetime->End();
    lifetime.reset();
    return rt_test::PumpUntil([&] { return Saw(nbextensions::ExtensionMessages::kExtStopped); });
  }
  // The loader's refusal of the library ("Unable to load <path> : <why>"), or empty.
  std::string Refusal() const {
    if (window)
      for (const std::string& line : Lines())
        if (line.rfind("Unable to load ", 0) == 0) return line;
    return {};
  }
  bool Saw(uint32_t type) const { return window->Count(type) > 0; }
  // The host's lines (category "NBAPIHost"), or every line.
  std::vector<std::string> Lines(bool hostOnly = true) const {
    std::vector<std::string> out;
    for (const auto* m : window->All<nbextensions::ExtensionMessages::MsgAddMessage>(nbextensions::ExtensionMessages::kAddMessage))
      if (!hostOnly || m->category == "NBAPIHost") out.push_back(m->text);
    return out;
  }
  int LineCount(const std::string& line) const {
    int n = 0;
    for (const std::string& l : Lines()) n += l == line;
    return n;
  }
  const SampleCounters* Counters() const { return CountersOf(path_); }
  const std::string& Path() const { return path_; }

  std::shared_ptr<nbextensions::NBExtension> extension;
  std::shared_ptr<nbextensions::ExtLifetime> lifetime;
  std::unique_ptr<nbtest::MessageRecorder> window;

 private:
  // The runner's own waits end with the load and the unload, refused or not.
  struct OwnWait {
    explicit OwnWait(Runner& r) : runner(r), was(r.ownWait_) { r.ownWait_ = true; }
    ~OwnWait() { runner.ownWait_ = was; }
    Runner& runner;
    bool was;
  };
  std::string path_;
  TempFolder logs_;
  bool ownWait_ = false;
  // Any other wait is for what only a loaded library does: a refusal ends it at once.
  nbtest::GiveUpWaitsWhen refused_{[this] { return ownWait_ ? std::string() : Refusal(); }};
};

class ExtensionFixture : public ::testing::Test {
 protected:
  void SetUp() override { rt_test::AttachMain(); }
};

}  // namespace exttest
