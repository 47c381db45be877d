#pragma once
// Threading types of the extension interface. Their virtual operations, in this order,
// are part of the extension ABI: never reorder, only append.
#include <cstdint>

#include "platform/core/WinTypes.h"

namespace plat { class Event; }

namespace nbrt::NimbrelTrader {

class N_Strand;
class N_Port;

class N_Thread {
 public:
  virtual DWORD GetThreadId() = 0;
  virtual N_Strand* GetStrand() = 0;

 protected:
  virtual ~N_Thread() = default;
};

class N_Work {
 public:
  // The runtime always passes 1 as `one`.
  virtual void Run(N_Thread* thread, int one, int value, void* data) = 0;

 protected:
  virtual ~N_Work() = default;
};

class N_Port {
 public:
  // True when the work item was accepted.
  virtual bool Post(N_Work* work, int value, void* data) = 0;

 protected:
  virtual ~N_Port() = default;
};

class N_Strand {
 public:
  virtual N_Port* GetPort() = 0;

 protected:
  virtual ~N_Strand() = default;
};

// A reference-counted buffer: pooled message blocks, and ports as bare counts.
class N_Buffer {
 public:
  using DestroyHook = void (*)(void* object);

  virtual uint32_t GetType() = 0;
  virtual void* GetData() = 0;
  virtual void* GetBegin() = 0;
  virtual void* GetEnd() = 0;
  // False when the object is already dead; no reference is taken then.
  virtual bool AddRef() = 0;
  virtual void Release() = 0;
  virtual void Init(uint32_t tag, uint32_t beginOffset, uint32_t endOffset, DestroyHook hook) = 0;

 protected:
  virtual ~N_Buffer() = default;
};

// A port served by its owner: wait on the event, then ProcessOne until it is no longer set.
class N_EventPort {
 public:
  virtual plat::Event* GetEvent() = 0;
  virtual void ProcessOne(N_Thread* thread) = 0;
  virtual N_Port* GetPort() = 0;

 protected:
  virtual ~N_EventPort() = default;
};

}  // namespace nbrt::NimbrelTrader
