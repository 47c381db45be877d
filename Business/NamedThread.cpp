#include "Business/NamedThread.h"

#include <pthread.h>

#include "platform/core/WinTypes.h"
#include "runtime/MemGroup.h"
#include "runtime/NBThread.h"
#include "runtime/WindowThreadPort.h"

using nbrt::Strand;

using nbrt::NBThread;
using nbrt::PortService;
using nbrt::WindowThreadPort;

using nbrt::MemGroup;

namespace nbbusiness {

NamedThread::NamedThread(std::string name) : name_(std::move(name)) {
  group_ = MemGroup::Create(name_);
  port_ = WindowThreadPort::Create(group_, PortService::OwnThread);
  strand_ = Strand::Create(port_);
  if (group_) group_->InitMemGroup(strand_);
  std::string systemName = SystemName(name_);
  strand_->Post([id = threadId_, systemName] {
    pthread_setname_np(pthread_self(), systemName.c_str());
    id->store(NBThread::Current()->GetThreadId());
  });
}

NamedThread::~NamedThread() {
  strand_.reset();
  if (port_) port_->Release();
}

}  // namespace nbbusiness
