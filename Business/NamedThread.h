#pragma once
// A window thread of its own for one service ("ExecutorThread", "QuoteServiceThread",
// "ScannerServiceThread"): its port, its memory group of the same name and a strand on it.
#include <atomic>
#include <memory>
#include <string>

#include "runtime/Strand.h"

namespace nbrt {
class MemGroup;
class WindowThreadPort;
}  // namespace nbrt

namespace nbbusiness {

class NamedThread {
 public:
  explicit NamedThread(std::string name);
  // The strand goes first; the port's last reference then ends the thread.
  ~NamedThread();
  NamedThread(const NamedThread&) = delete;
  NamedThread& operator=(const NamedThread&) = delete;

  const std::string& Name() const { return name_; }
  const nbrt::StrandPtr& GetStrand() const { return strand_; }
  nbrt::WindowThreadPort* Port() const { return port_; }
  const std::shared_ptr<nbrt::MemGroup>& Group() const { return group_; }
  // The thread's id once it has run its first item (0 before).
  unsigned long ThreadId() const { return threadId_->load(); }
  // The name the operating system shows for the thread (at most 15 characters).
  static std::string SystemName(const std::string& name) { return name.substr(0, 15); }

 private:
  std::string name_;
  std::shared_ptr<nbrt::MemGroup> group_;
  nbrt::WindowThreadPort* port_ = nullptr;
  nbrt::StrandPtr strand_;
  std::shared_ptr<std::atomic<unsigned long>> threadId_ = std::make_shared<std::atomic<unsigned long>>(0);
};

}  // namespace nbbusiness
