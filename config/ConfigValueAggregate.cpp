#include "config/ConfigValueAggregate.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>

#include "config/FlatKeyedStore.h"
#include "config/QVConfig.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace nbconfig {

namespace keyedstore {
namespace {

constexpr size_t kLargePage = size_t{2} << 20;
// Mapped blocks given back are kept, up to this many bytes in all, for the next store of
// that size: a store filled again (a repeated load) reuses its pages instead of faulting
// fresh ones in, as the heap reuses its freed chunks.
constexpr size_t kKeptBytes = size_t{16} << 20;
constexpr size_t kKeptBlocks = 8;

size_t MappedBytes(size_t bytes) { return (bytes + kLargePage - 1) / kLargePage * kLargePage; }

struct KeptBlocks {
  std::mutex lock;
  void* block[kKeptBlocks] = {};
  size_t size[kKeptBlocks] = {};
  size_t count = 0;
  size_t bytes = 0;
};

KeptBlocks& Kept() {
  static KeptBlocks* kept = new KeptBlocks;  // never destroyed: stores may go after exit's destructors
  return *kept;
}

// A kept block of exactly size mapped bytes, or null.
void* TakeKept(size_t size) {
  KeptBlocks& k = Kept();
  std::lock_guard<std::mutex> hold(k.lock);
  for (size_t i = k.count; i-- > 0;) {
    if (k.size[i] != size) continue;
    void* p = k.block[i];
    --k.count;
    k.block[i] = k.block[k.count];
    k.size[i] = k.size[k.count];
    k.bytes -= size;
    return p;
  }
  return nullptr;
}

// True when the block is kept (then it must not be unmapped).
bool Keep(void* block, size_t size) {
  KeptBlocks& k = Kept();
  std::lock_guard<std::mutex> hold(k.lock);
  if (k.count == kKeptBlocks || k.bytes + size > kKeptBytes) return false;
  k.block[k.count] = block;
  k.size[k.count] = size;
  ++k.count;
  k.bytes += size;
  return true;
}

}  // namespace

std::mutex& IndexLock() {
  static std::mutex* lock = new std::mutex;  // never destroyed, as the kept blocks
  return *lock;
}

void* TakeBlock(size_t bytes, bool zeroed) {
  if (bytes < kMappedBlock) {
    void* p = ::operator new(bytes);
    if (zeroed) std::memset(p, 0, bytes);
    return p;
  }
  const size_t size = MappedBytes(bytes);
  if (void* p = TakeKept(size)) {
    if (zeroed) std::memset(p, 0, bytes);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_register_root_region(p, size);
#endif
    return p;
  }
  // Mapped a large page longer, then cut to a large page boundary at both ends.
  void* raw = ::mmap(nullptr, size + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t aligned = (start + kLargePage - 1) & ~(kLargePage - 1);
  if (aligned > start) ::munmap(raw, aligned - start);
  if (const uintptr_t tail = start + size + kLargePage - (aligned + size))
    ::munmap(reinterpret_cast<void*>(aligned + size), tail);
  void* p = reinterpret_cast<void*>(aligned);
  ::madvise(p, size, MADV_HUGEPAGE);  // a refusal leaves ordinary pages
#if defined(__SANITIZE_ADDRESS__)
  // Entries hold heap memory: the leak checker must see the block as a root.
  __lsan_register_root_region(p, size);
#endif
  return p;
}

void GiveBlock(void* block, size_t bytes) noexcept {
  if (bytes < kMappedBlock) {
    ::operator delete(block);
    return;
  }
  const size_t size = MappedBytes(bytes);
#if defined(__SANITIZE_ADDRESS__)
  // A kept block's stale entries must not hide leaks.
  __lsan_unregister_root_region(block, size);
#endif
  if (Keep(block, size)) return;
  ::munmap(block, size);
}

}  // namespace keyedstore

void ConfigValueAggregate::SendReset() {
  if (!Persistent() || !Parent()) return;
  QVConfig* root = Parent()->GetConfig();
  if (!root) return;
  const KeyPath path = FullKeyPath();
  ConfigRows current;
  CollectRows(path, current);
  if (SendMode() == ConfigSend::kLocal) return;
  if (SendMode() == ConfigSend::kPost) {
    ConfigRow reset = path;
    reset.emplace_back();
    if (root->SendMassiveUpdate({reset})) {
      for (auto& row : current) {
        if (row.empty()) continue;
        row.pop_back();
        root->ForgetUnsent(row);
      }
      return;
    }
  }
  // Not sent now: the server learns of the reset through one pending delete per row.
  for (auto& row : current) {
    if (row.empty()) continue;
    row.pop_back();
    root->NoteUnsentDelete(row);
  }
}

void ConfigValueAggregate::SendEntryUpdate(const std::string& entryKey, std::string text, ConfigSend send) {
  if (!Persistent() || !Parent()) return;
  QVConfig* root = Parent()->GetConfig();
  if (!root) return;
  ConfigRow row = FullKeyPath();
  row.push_back(entryKey);
  row.push_back(std::move(text));
  root->SendUpdateRequest(std::move(row), send);
}

std::map<KeyPath, std::string> ConfigValueAggregate::CopyChildValues() const {
  ConfigRows rows;
  CollectRows({}, rows);
  std::map<KeyPath, std::string> out;
  for (auto& row : rows) {
    if (row.empty()) continue;
    std::string text = std::move(row.back());
    row.pop_back();
    out.emplace(std::move(row), std::move(text));
  }
  return out;
}

void ConfigValueSTLSet::CollectRows(const KeyPath& keyPath, ConfigRows& rows) const {
  for (const auto& member : value) {
    ConfigRow row = keyPath;
    row.push_back(member);
    row.push_back("1");
    rows.push_back(std::move(row));
  }
}

void ConfigValueSTLSet::ParseRow(RowFields fields) {
  if (fields.size() < 2 || fields[1] != "1") return;
  value.insert(fields[0]);
  NotifyChanged();
}

void ConfigValueSTLSet::OnChanged(const Set_& old, bool notify) {
  for (const auto& m : old)
    if (!value.count(m)) SendEntryUpdate(m, "", SendMode());
  for (const auto& m : value)
    if (!old.count(m)) SendEntryUpdate(m, "1", SendMode());
  if (notify) NotifyChanged();
}

}  // namespace nbconfig
