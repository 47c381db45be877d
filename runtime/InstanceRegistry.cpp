/*
 * Keeps the storage keys in a doubly linked list behind a static head node, under one global
 * mutex. Removing a key unlinks it and takes its records under the lock, then hands each record to
 * its strand after the lock is released.
 */
#include "runtime/InstanceRegistry.h"

namespace nbrt {

namespace {
InstanceRegistry::Node& Head() {
  static InstanceRegistry::Node head;  // also the sentinel
  return head;
}
}  // namespace

std::mutex& InstanceRegistry::GlobalMutex() {
  static std::mutex m;
  return m;
}

InstanceRegistry::Node* InstanceRegistry::Sentinel() { return &Head(); }

InstanceRegistry::Node* InstanceRegistry::Add() {
  auto* n = new Node();
  std::lock_guard<std::mutex> g(GlobalMutex());
  Node& head = Head();
  n->next = head.next;
  n->prev = &head;
  if (head.next) head.next->prev = n;
  head.next = n;
  n->linked = true;
  return n;
}

void InstanceRegistry::Release(Node* key) {
  if (key != Sentinel() && key->count.fetch_sub(1, std::memory_order_acq_rel) == 1) delete key;
}

void InstanceRegistry::Remove(Node* key) {
  if (!key || key == Sentinel()) return;
  // Detached under the lock and walked outside it, so no strand is posted to while the mutex is
  // held.
  Strand::StorageRemove* records;
  {
    std::lock_guard<std::mutex> g(GlobalMutex());
    if (!key->linked) return;
    if (key->prev) key->prev->next = key->next;
    if (key->next) key->next->prev = key->prev;
    key->prev = key->next = nullptr;
    key->linked = false;
    records = key->records;
    key->records = nullptr;
  }
  while (records) {
    Strand::StorageRemove* r = records;
    // Read before the record is handed on or deleted, as it may be gone afterwards.
    records = r->nextInKey;
    r->nextInKey = nullptr;
    StrandPtr strand = r->StrandIfAlive();
    if (strand)
      strand->PostDeferredDelete(r);
    else
      delete r;
  }
  Release(key);
}

}  // namespace nbrt
