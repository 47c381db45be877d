#include "runtime/StrandMethod.h"

#include "runtime/Strand.h"
#include "runtime/StrandWork.h"

StrandMethod::StrandMethod(Strand* strand) : work_(strand->Work()) { work_->AddRef(); }

StrandMethod::~StrandMethod() { work_->Release(); }

void StrandMethod::Wake() {
  if (pending_.exchange(1, std::memory_order_acq_rel) == 0) work_->Schedule();
}
