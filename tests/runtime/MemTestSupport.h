#pragma once
// Helpers of the memory tests: a stand-in lifetime anchor, the arena list and one hand-out.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "runtime/MemGroup.h"

namespace mem_test {

// An anchor whose owner's use count shows who still holds it.
inline std::shared_ptr<const nbextensions::ExtLifetime2> AnchorOf(const std::shared_ptr<int>& owner) {
  return std::shared_ptr<const nbextensions::ExtLifetime2>(owner, reinterpret_cast<const nbextensions::ExtLifetime2*>(owner.get()));
}

inline bool ArenaListed(nbrt::MemArena* a) {
  std::lock_guard<std::mutex> g(nbrt::MemArena::GlobalListMutex());
  auto& l = nbrt::MemArena::GlobalList();
  return std::find(l.begin(), l.end(), a) != l.end();
}

// Hands a block to one holder who lets go of it.
inline void Cycle(nbrt::SizedMessageMemBase* b) {
  ASSERT_TRUE(b->AddRef());
  b->Release();
}

}  // namespace mem_test
