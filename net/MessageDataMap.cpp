/*
 * Gathers the pieces of a reply under a key until its end message releases the head. The two
 * Collect forms share the map but differ in what they keep: the buffer form holds on to the
 * messages themselves, while the reference form lets a reply object take what it needs from each
 * part. A record outlives its reply, so a key can be used again.
 */
#include "net/MessageDataMap.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;

namespace nbnet {

MessageData* MessageDataMap::Find(const std::string& key, bool create) {
  auto it = map_.find(key);
  if (it != map_.end()) return it->second.get();
  if (!create) return nullptr;
  auto d = std::make_unique<MessageData>();
  d->key = key;
  return map_.emplace(key, std::move(d)).first->second.get();
}

NBPtr::buffer_ptr MessageDataMap::Collect(const NBPtr::buffer_ptr& message, const std::string& key) {
  if (!message) return {};
  const Message* m = Message::FromItem(message.get());
  MessageData* d = Find(key, false);
  if (m->type == kRspBegin) {
    // An announcement alone makes no record here, unlike in the reference form.
    if (d)
      if (auto* c = dynamic_cast<const MessagePartCount*>(m)) d->announcedCount = c->AnnouncedParts();
    return {};
  }
  if (m->type == kRspEnd) {
    if (!d) return {};
    NBPtr::buffer_ptr head = std::move(d->head);  // the record stays for the next reply
    d->head = NBPtr::buffer_ptr();
    return head;
  }
  d = Find(key, true);
  // For pieces A, B and C, A becomes the head and its parts list holds B and C. Other message
  // types are not kept.
  if (dynamic_cast<const MessageCorrelated*>(m)) {
    if (!d->head) {
      d->head = message;
    } else {
      auto* head = const_cast<MessageCorrelated*>(static_cast<const MessageCorrelated*>(Message::FromItem(d->head.get())));
      head->AppendPart(message);
    }
  }
  return {};
}

NBPtr::buffer_ptr MessageDataMap::Collect(const Message& m, const std::string& key) {
  if (m.type == kRspBegin) {
    if (auto* c = dynamic_cast<const MessagePartCount*>(&m)) Find(key, true)->announcedCount = c->AnnouncedParts();
    return {};
  }
  if (m.type == kRspEnd) {
    MessageData* d = Find(key, false);
    if (!d) return {};
    NBPtr::buffer_ptr head = std::move(d->head);
    d->head = NBPtr::buffer_ptr();
    return head;
  }
  auto* start = dynamic_cast<const MessageCorrelatedStart*>(&m);
  if (!start) return {};
  MessageData* d = Find(key, true);
  if (!d->head) {
    // The starting part is not offered here, since making the reply already does that. If no block
    // could be had, head stays null and the next starting part tries again.
    d->head = start->NewCorrelatedReply();
  } else if (auto* reply = dynamic_cast<MessageCorrelatedReply*>(
                 const_cast<Message*>(Message::FromItem(d->head.get())))) {
    reply->OfferPart(m);
  }
  return {};
}

}  // namespace nbnet
