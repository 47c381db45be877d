#include "runtime/StrandMethod.h"

#include "runtime/Strand.h"
#include "runtime/StrandWork.h"

namespace nbrt {

StrandMethod::StrandMethod(Strand* strand) : work_(strand->Work()) { work_->AddRef(); }

StrandMethod::~StrandMethod() { work_->Release(); }

void StrandMethod::Wake() {
  // Already flagged: the coming run takes this work too, and the line stays shared.
  if (pending_.load(std::memory_order_seq_cst) != 0) return;
  if (pending_.exchange(1, std::memory_order_acq_rel) == 0) work_->Schedule();
}

void StrandMethod::WakeAfterPush() {
  StrandWork* work = work_;
  work->AddRef();
  pending_.store(1, std::memory_order_seq_cst);
  work->Schedule();
  work->Release();
}

}  // namespace nbrt
