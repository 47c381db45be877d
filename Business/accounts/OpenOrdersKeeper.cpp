#include "Business/accounts/OpenOrdersKeeper.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/AccountMessages.h"
#include "config/QVConfig.h"
#include "platform/core/AtomicFile.h"
#include "runtime/ContextPort.h"
#include "runtime/Strand.h"

using nbrt::Message;
using nbrt::attachment;

using nbconfig::QVConfig;

using nbrt::Strand;
using nbrt::StrandPtr;
using nbbusiness::AppLog;

using nbrt::ContextPort;

namespace nbaccounts {

// The texts on their way to the file, shared with the writer strand. Each text has its
// generation; the file only ever moves to a later one.
struct OpenOrdersKeeper::Writer {
  std::filesystem::path path;
  StrandPtr strand;

  std::mutex mutex;  // the fields below
  uint64_t generations = 0;
  std::optional<std::pair<uint64_t, std::string>> pending;
  bool posted = false;

  std::mutex fileMutex;  // the fields below, and the file
  uint64_t written = 0;
  uint64_t writes = 0;
  std::string lastError;

  uint64_t NextGeneration() {
    std::lock_guard<std::mutex> lock(mutex);
    return ++generations;
  }

  bool Write(uint64_t generation, const std::string& text) {
    std::lock_guard<std::mutex> lock(fileMutex);
    if (generation <= written) return true;  // a later list is on disk already
    std::string error;
    if (!plat::WriteFileAtomically(path, text, &error)) {
      // Told once for each reason, not once for each try of a full disk.
      if (error != lastError) AppLog("Open Orders", "The open-orders file was not written: " + error);
      lastError = std::move(error);
      return false;
    }
    lastError.clear();
    written = generation;
    ++writes;
    return true;
  }

  void Drain() {
    std::optional<std::pair<uint64_t, std::string>> next;
    {
      std::lock_guard<std::mutex> lock(mutex);
      next = std::move(pending);
      pending.reset();
      posted = false;
    }
    if (next) Write(next->first, next->second);
  }
};

OpenOrdersKeeper::OpenOrdersKeeper(Account& account, const QVConfig& config)
    : account_(account), config_(config), writer_(std::make_shared<Writer>()) {
  writer_->path = config.OpenOrdersPath();
  writer_->strand = Strand::Create(ContextPort::DefaultPort());
  attachment_ = account.AttachReturningAttachment(
      this, {AccountMessages::kOrderChange, AccountMessages::kPositionChange, AccountMessages::kAccountHistoryReceived});
  // At once and on this thread: whatever runs next (an extension that crashes in its start)
  // finds the file there.
  WriteNow();
}

OpenOrdersKeeper::~OpenOrdersKeeper() { attachment_ = attachment(); }

uint64_t OpenOrdersKeeper::Writes() const {
  std::lock_guard<std::mutex> lock(writer_->fileMutex);
  return writer_->writes;
}

void OpenOrdersKeeper::HandleMessage(const Message* message) {
  switch (message->type) {
    case AccountMessages::kOrderChange:
    case AccountMessages::kPositionChange:
    case AccountMessages::kAccountHistoryReceived: Schedule(); break;
    default: break;
  }
}

void OpenOrdersKeeper::Schedule() {
  if (scheduled_) return;
  scheduled_ = true;
  Post(
      [this] {
        scheduled_ = false;
        WriteLater();
      },
      kWritePeriod);
}

void OpenOrdersKeeper::WriteLater() {
  std::optional<std::string> text = config_.OpenOrdersText(account_);
  if (!text) return;
  const uint64_t generation = writer_->NextGeneration();
  std::lock_guard<std::mutex> lock(writer_->mutex);
  writer_->pending.emplace(generation, std::move(*text));
  if (writer_->posted) return;
  writer_->posted = true;
  writer_->strand->Post([writer = writer_] { writer->Drain(); });
}

bool OpenOrdersKeeper::WriteNow() {
  std::optional<std::string> text = config_.OpenOrdersText(account_);
  if (!text) return false;
  return writer_->Write(writer_->NextGeneration(), *text);
}

}  // namespace nbaccounts
