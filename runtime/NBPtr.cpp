/*
 * Implements the two-level counting behind the pointers: a strong reference also holds a block
 * reference, so the count block outlives its object.
 */
#include "runtime/NBPtr.h"

namespace NBPrimSync = nbrt::NBPrimSync;

namespace nbrt::NBPtr {

int32_t count_block::AddStrong() {
  // Taken before the strong count is tried; the caller must already be keeping the block alive.
  blockRefs.fetch_add(1, std::memory_order_relaxed);
  int32_t s = strongRefs.load(std::memory_order_relaxed);
  // A count that reached 0 (or is marked dead with -1) is never revived.
  while (s != 0 && s != -1) {
    if (strongRefs.compare_exchange_weak(s, s + 1, std::memory_order_acq_rel, std::memory_order_relaxed))
      return s + 1;
    NBPrimSync::CpuPause();
  }
  ReleaseBlockRef();
  return 0;
}

int32_t count_block::ReleaseStrong() {
  const int32_t old = strongRefs.fetch_sub(1, std::memory_order_acq_rel);
  if (old == 1) DestroyObject();
  // Comes after DestroyObject, which still needs the block. With one weak handle left, blockRefs
  // goes from 2 to 1 and the block stays.
  ReleaseBlockRef();
  return old - 1;
}

int32_t count_block::ReleaseBlockRef() {
  const int32_t old = blockRefs.fetch_sub(1, std::memory_order_acq_rel);
  if (old == 1) DeleteBlock();
  return old - 1;
}

local_ptr_feature_interface& local_ptr_feature_interface::Instance() {
  static local_ptr_feature_interface instance;
  return instance;
}

weak_ref_feature_interface& weak_ref_feature_interface::Instance() {
  static weak_ref_feature_interface instance;
  return instance;
}

feature_interface* global_ptr_feature_interface::Create() { return new global_ptr_feature_interface(); }

}  // namespace nbrt::NBPtr
