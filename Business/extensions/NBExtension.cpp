/*
 * Takes one extension library through its life on a strand and thread of its own. Start registers
 * the name and posts a delayed Load, which opens the library, checks its declared version, then
 * refuses it or calls its entry points. Teardown is driven by references: the end of the last
 * ExtLifetime lets go of ExtLifetime2, at once or after a posted phase-1 call, and the end of that
 * posts Unload. Load, the exit call and Unload all run on the strand, so they share unloaded_ and
 * the entry pointers without a lock.
 */
#include "Business/extensions/NBExtension.h"

#include <cctype>
#include <cstdlib>

#include "Business/Application.h"
#include "Business/extensions/ApiAccount.h"
#include "Business/extensions/ApiApplication.h"
#include "Business/extensions/ApiHost.h"
#include "Business/extensions/ExtensionFile.h"
#include "Business/extensions/ExtensionMessages.h"
#include "runtime/MemGroup.h"
#include "runtime/NBWinThread.h"
#include "runtime/WindowThreadPort.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;
namespace NBPtr = nbrt::NBPtr;

using nbrt::Observable;

using nborders::extension;

using nbrt::Strand;
using nbrt::StrandPtr;
using nbbusiness::AppLog;

using nbrt::PortService;
using nbrt::WindowThreadPort;

using nbrt::MemGroup;

using nbrt::NBWinThread;

namespace nbextensions {

using namespace ExtensionMessages;

namespace {

constexpr int64_t kLoadDelay = 2000000;  // 0.2 s in 100-ns ticks
constexpr char kNotLoaded[] = ".  Not loaded.";

// The four data exports packed as one version, or nothing when one is missing.
std::optional<uint64_t> VersionFromData(plat::Module& module) {
  // Highest part first, since each step shifts the earlier parts up 16 bits: 1, 6, 0, 0 becomes
  // 0x0001000600000000. A part must fit in 16 bits, or its upper bits merge into the part before
  // it.
  const char* names[] = {"nbApiVMajor", "nbApiVCompat", "nbApiVMinor", "nbApiVDebug"};
  uint64_t version = 0;
  for (const char* name : names) {
    auto* part = static_cast<const uint32_t*>(module.Symbol(name));
    if (!part) return std::nullopt;
    version = (version << 16) | *part;
  }
  return version;
}

// Null without a port, or when the serving thread is no NBWinThread; the message filter is then
// neither added nor removed.
NBWinThread* ThreadOf(WindowThreadPort* port) {
  return port ? dynamic_cast<NBWinThread*>(port->ServingThread()) : nullptr;
}

}  // namespace

std::string VersionText(uint64_t version) {
  return std::to_string((version >> 48) & 0xFFFF) + "." + std::to_string((version >> 32) & 0xFFFF) + "." +
         std::to_string((version >> 16) & 0xFFFF) + "." + std::to_string(version & 0xFFFF);
}

// Scans once from left to right and does not expand an inserted value again. With HOME=/u,
// "$HOME/x" gives "/u/x". An empty name, as in "%%" or "${}", is copied as it stands.
std::string ExpandEnvironment(std::string_view text) {
  auto isName = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  std::string out;
  for (size_t i = 0; i < text.size();) {
    size_t nameStart = 0, nameEnd = 0, next = 0;
    if (text[i] == '%') {
      size_t close = text.find('%', i + 1);
      if (close != std::string_view::npos && close > i + 1) nameStart = i + 1, nameEnd = close, next = close + 1;
    } else if (text[i] == '$' && i + 1 < text.size() && text[i + 1] == '{') {
      size_t close = text.find('}', i + 2);
      if (close != std::string_view::npos && close > i + 2) nameStart = i + 2, nameEnd = close, next = close + 1;
    } else if (text[i] == '$') {
      size_t end = i + 1;
      while (end < text.size() && isName(text[end])) ++end;
      if (end > i + 1) nameStart = i + 1, nameEnd = end, next = end;
    }
    // next stays 0 when no name was found, as a real one ends past i. A variable set to nothing
    // still counts as found and vanishes from the text. For an unset one only the first character
    // is copied, so the closing '%' of "%NONE%" may open another name.
    const char* value = next ? std::getenv(std::string(text.substr(nameStart, nameEnd - nameStart)).c_str()) : nullptr;
    if (value) {
      out += value;
      i = next;
    } else {
      out += text[i++];
    }
  }
  return out;
}

// ---- lifetime -----------------------------------------------------------------------------------

ExtLifetime2::~ExtLifetime2() {
  std::shared_ptr<NBExtension> extension = std::move(extension_);
  if (!extension) return;
  // The posted call owns a reference, so the extension outlives this object until Unload has run;
  // mutable allows that reference to be moved on afterwards.
  extension->GetStrand()->Post([extension]() mutable {
    extension->Unload();
    // The last reference may be this one: let it go off the extension's own thread, whose
    // port and strand the extension releases.
    Strand::DefaultStrand()->Post([last = std::move(extension)] {});
  });
}

// The exchange lets one caller alone see the 1, so an explicit End followed by the destructor
// stops the extension once. Before Activate the flag is 0 and nothing is stopped.
bool ExtLifetime::End() {
  if (active_.exchange(0) != 1) return false;
  second_->Extension()->Stop();
  return true;
}

ExtLifetime::~ExtLifetime() {
  // Comes first, so that the exit call is posted ahead of the phase-1 call. If the library never
  // loaded, phase 1 is skipped and second_ goes with this object, leading straight to Unload.
  End();
  const std::shared_ptr<NBExtension>& extension = second_->Extension();
  if (extension->IsLoaded()) {
    // The second phase waits for the first: the posted call holds it.
    extension->GetStrand()->Post([extension, second = second_] { extension->FinishPhase1(); });
  }
}

// The lifetime held here keeps both teardown phases from starting while the library's procedure
// runs; Drop then lets them proceed.
void EventLoopProcCall::Run(NimbrelTrader::N_Thread*, int, int, void*) {
  if (extension_ && !extension_->IsStopping())
    if (NBExtension::EventLoopFn proc = extension_->EventLoopProc()) proc();
  Drop();
}

// Breaks a cycle: the extension owns this call, and the call holds the extension. The extension
// goes first because a held lifetime still refers to it, so it cannot be destroyed, and this
// object with it, between the two resets.
void EventLoopProcCall::Drop() {
  extension_.reset();
  lifetime_.reset();
}

// ---- the loader ---------------------------------------------------------------------------------

std::shared_ptr<NBExtension> NBExtension::Create(std::string dllPath, std::string name, std::string logFolder,
                                                 ExtensionSettings settings, std::shared_ptr<const ExtensionFile> file) {
  std::shared_ptr<MemGroup> group = MemGroup::Create("Extension");
  WindowThreadPort* port = WindowThreadPort::Create(group, PortService::OwnEventThread);
  if (!port) return nullptr;
  StrandPtr strand = Strand::Create(port);
  if (group) group->InitMemGroup(strand);
  return std::shared_ptr<NBExtension>(new NBExtension(std::move(dllPath), std::move(name), std::move(logFolder),
                                                      std::move(settings), std::move(file), std::move(group), port,
                                                      std::move(strand)));
}

// The base is initialised before the members, so strand is still set when its queue is read and is
// moved away only afterwards.
NBExtension::NBExtension(std::string dllPath, std::string name, std::string logFolder, ExtensionSettings settings,
                         std::shared_ptr<const ExtensionFile> file, std::shared_ptr<MemGroup> group,
                         WindowThreadPort* port, StrandPtr strand)
    : Observable(strand->Queue()),
      file_(std::move(file)),
      dllPath_(std::move(dllPath)),
      name_(std::move(name)),
      logFolder_(std::move(logFolder)),
      settings_(std::move(settings)),
      group_(std::move(group)),
      port_(port),
      strand_(std::move(strand)) {}

// Goes in reverse order of making: the application refers to this object and its strand, and the
// strand was created on the port, so the port is released last.
NBExtension::~NBExtension() {
  application_.reset();
  strand_.reset();
  if (port_) port_->Release();
}

void NBExtension::NotifyNew(NBPtr::buffer_ptr message) {
  if (message) Notify(message);
}

// When no message block can be had, the observers miss the line but the program's log still gets
// it.
void NBExtension::Log(const std::string& text) {
  if (NBPtr::buffer_ptr line = Make<MsgAddMessage>("NBAPIHost", text, kHostColour)) NotifyCopy(line.get());
  AppLog("NBAPIHost " + name_ + ":", text);
}

void NBExtension::PostToApplication(NBPtr::buffer_ptr message) {
  if (application_ && message) application_->Receive(std::move(message));
}

void NBExtension::PostToMainAccount(NBPtr::buffer_ptr message) {
  if (!application_ || !message) return;
  if (ApiAccount* account = application_->AccountObject()) account->Receive(std::move(message));
}

std::shared_ptr<ExtLifetime> NBExtension::Start() {
  // The extension keeps only weak references to both phases. Strong ones would make it hold itself
  // alive, and the teardown would never begin.
  auto second = std::make_shared<ExtLifetime2>(shared_from_this());
  lifetime2_ = second;
  auto lifetime = std::make_shared<ExtLifetime>(std::move(second));
  lifetime_ = lifetime;
  ApiHost& host = ApiHost::Instance();
  // If the name is taken, the lifetime returned is never activated, so End does nothing on it.
  // registered_ stays false, which keeps the later Unload from removing the name's entry.
  if (!host.AddExtension(name_, shared_from_this())) {
    Log(name_ + " not started. An extension named " + name_ + " already loaded.");
    NotifyNew(Make<MsgStopExtension>());
    return lifetime;
  }
  registered_ = true;
  Log("Starting " + name_);
  application_ = std::make_unique<ApiApplication>(*this);
  application_->SubscribeToProgram();
  host.AddApplication(name_, application_.get());
  // A weak reference, so a load still waiting out its delay does not keep a discarded extension
  // alive.
  std::weak_ptr<NBExtension> self = weak_from_this();
  strand_->Post(
      [self] {
        if (std::shared_ptr<NBExtension> extension = self.lock()) extension->Load();
      },
      kLoadDelay);
  lifetime->Activate();
  return lifetime;
}

// The host was given a plain pointer, so it must forget the application before the object is
// destroyed. The early return lets both Refuse and a later Unload call this.
void NBExtension::ReleaseApplication() {
  if (!application_) return;
  ApiHost::Instance().RemoveApplication(name_, application_.get());
  application_.reset();
}

// Every refusal comes before loaded_ is set, so Stop returns early and the entry pointers taken
// from an unloaded library are not called through it. The runner window is told by
// MsgStopExtension; Unload still follows once the lifetime ends.
bool NBExtension::Refuse(const std::string& text, bool unloadModule) {
  if (unloadModule) module_.Unload();
  ReleaseApplication();
  if (registered_) ApiHost::Instance().RemoveExtension(name_, this);
  registered_ = false;
  Log(text);
  NotifyNew(Make<MsgStopExtension>());
  return false;
}

void NBExtension::Load() {
  // A stop within the delay has already unloaded: nothing may be loaded after that.
  if (unloaded_ || !GetLifetime()) return;
  // Moved out of the member, so this object's hold on the open file ends with the load and not
  // with the extension.
  std::shared_ptr<const ExtensionFile> file = std::move(file_);
  std::string why;
  if (!file) file = ExtensionFile::Open(dllPath_, why);
  if (!file) {
    Refuse("Unable to load " + dllPath_ + " : " + why, false);
    return;
  }
  // The bytes checked are the bytes loaded, whatever the path names by now.
  const bool opened = module_.LoadFile(file->Fd(), dllPath_);
  file.reset();
  if (!opened) {
    Refuse("Unable to load " + dllPath_ + " : " + module_.Error(), false);
    return;
  }
  // A library that held its load until after the stop (the window closed, the program ending
  // meanwhile) runs nothing more: the unload posted by the stop follows.
  if (unloaded_ || !GetLifetime()) {
    module_.Unload();
    return;
  }
  // A version function wins over the data exports, and the beta mark is looked up only when
  // neither function exists.
  auto versionFn = module_.Function<VersionFn>("NBGetAPIVersion");
  if (!versionFn) versionFn = module_.Function<VersionFn>("NBGetAPIVersionManual");
  std::optional<uint64_t> version;
  bool beta = false;
  if (versionFn) {
    version = versionFn();
  } else {
    version = VersionFromData(module_);
    beta = module_.Symbol("nbApiVBeta") != nullptr;
  }
  initInstance_ = module_.Function<EntryFn>("NBInitInstance");
  exitInstance_ = module_.Function<EntryFn>("NBExitInstance");
  preTranslate_ = module_.Function<PreTranslateFn>("NBPreTranslateMessage");
  eventLoopProc_ = module_.Function<EventLoopFn>("NBEventLoopProc");

  // Tested before the missing version, so a library with the beta mark but incomplete version data
  // is reported as beta.
  if (beta) {
    Refuse(name_ + " uses a beta api version" + kNotLoaded, true);
    return;
  }
  if (!version) {
    Refuse(name_ + " doesn't call Nimbrel functions" + kNotLoaded, true);
    return;
  }
  // Stored ahead of the range checks, so Version() also tells what a refused library declared.
  version_.store(*version);
  if ((*version & ~uint64_t{0xFFFFFFFF}) > kHostApiVersion) {
    Refuse(name_ + "(" + VersionText(*version) + ") requires a newer version manual interface" + kNotLoaded, true);
    return;
  }
  if (static_cast<int64_t>(*version) < std::max(kOldestApiVersion, settings_.minVersion)) {
    Refuse(name_ + "(" + VersionText(*version) + ") version of API is deprecated" + kNotLoaded, true);
    return;
  }

  // Set before NBInitInstance runs, so a stop arriving during that call still posts the exit call.
  loaded_.store(true);
  if (preTranslate_)
    if (NBWinThread* thread = ThreadOf(port_)) {
      thread->AddMessageFilter(preTranslate_);
      // Remembered so that Unload takes the filter away only if it was added.
      preTranslateAdded_ = true;
    }
  if (initInstance_) initInstance_();
  Log(name_ + " API version " + VersionText(*version) + " started");
  NotifyNew(Make<MsgExtensionInit>());
  if (eventLoopProc_) {
    // The port gets a plain pointer, so the extension owns the call object. If the post is
    // refused, Run will not come to break the reference cycle, hence the Drop.
    eventLoopCall_ = std::make_unique<EventLoopProcCall>(shared_from_this(), GetLifetime());
    if (!port_->Post(eventLoopCall_.get(), 0, nullptr)) eventLoopCall_->Drop();
  }
}

// Only posts the work: stopping_ is set on the strand, and the call's own reference keeps the
// extension alive until then.
void NBExtension::Stop() {
  if (!IsLoaded()) return;
  Log("Stopping " + name_);
  std::shared_ptr<NBExtension> self = shared_from_this();
  strand_->Post([self] {
    self->stopping_ = true;
    // Asked again because an unload may have run since the post, and the exit function's code
    // would be gone.
    if (self->IsLoaded() && self->exitInstance_) self->exitInstance_();
  });
}

void NBExtension::FinishPhase1() {
  if (application_) application_->EndPhase1();
}

// Setting unloaded_ first makes a Load still pending return at once. The filter and the
// application go before the module, as the filter points into the library's code.
void NBExtension::Unload() {
  unloaded_ = true;
  if (preTranslateAdded_)
    if (NBWinThread* thread = ThreadOf(port_)) thread->RemoveMessageFilter(preTranslate_);
  preTranslateAdded_ = false;
  ReleaseApplication();
  if (registered_) ApiHost::Instance().RemoveExtension(name_, this);
  registered_ = false;
  module_.Unload();
  loaded_.store(false);
  Log(name_ + " stopped");
  // The message carries a strong reference, so the extension lives at least until the last holder
  // of the message lets go.
  NotifyNew(Make<MsgExtStopped>(shared_from_this()));
  // Closed last, after the final log line and the stopped message have been built.
  if (group_) group_->Close();
}

}  // namespace nbextensions
