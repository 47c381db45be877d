/*
 * Cuts messages off the front of received text and puts the terminator on outgoing text.
 * ExtractMessage finds where a message ends and hands its bytes to the parser of the derived
 * class; used tells the caller how much to remove, with 0 for an incomplete message.
 */
#include "net/DelimitedServiceDetails.h"

#include "net/InternalMessages.h"

using nbrt::Message;

namespace nbnet {

ServiceDetails::Extracted DelimitedServiceDetailsBase::ExtractMessage(const char* begin, const char* end) {
  Extracted r;
  nbnet::DelimiterSpan s = FindDelimiter(begin, end);
  // An empty span means no terminator yet. For "abc@" with terminator '@', delimiter is at 3 and
  // next at 4: 4 bytes are used and 3 parsed.
  if (s.delimiter == s.next) return r;
  r.used = static_cast<size_t>(s.next - begin);
  r.message = parseMessage(begin, static_cast<size_t>(s.delimiter - begin));
  return r;
}

bool DelimitedServiceDetailsBase::Serialize(const Message* message, std::string& out) {
  auto* request = dynamic_cast<const RequestTextMessage*>(message);
  if (!request) return false;
  out.append(request->request.c_str());  // up to its first 0 byte
  AppendDelimiter(out);
  return true;
}

void DelimitedServiceDetails::AppendDelimiter(std::string& out) {
  char d = Delimiter();
  // Text that already ends in the terminator gets no second one.
  if (!out.empty() && out.back() == d) return;
  out += d;
}

nbnet::DelimiterSpan DelimitedServiceDetails::FindDelimiter(const char* begin, const char* end) {
  return nbnet::FindCharDelimiter(begin, end, Delimiter());
}

ServiceDetails::Extracted DelimitedAndBinaryServiceDetails::ExtractMessage(const char* begin, const char* end) {
  Extracted r;
  nbnet::FrameCut c = nbnet::CutQuote(begin, end);
  switch (c.kind) {
    case nbnet::FrameCut::Incomplete:
      break;
    case nbnet::FrameCut::Malformed:
      // Not a length but a marker, passed on in used.
      r.used = nbnet::kMalformedFrame;
      break;
    case nbnet::FrameCut::Binary:
      r.used = c.used;
      r.message = parseBinaryMessage(begin, c.length);
      break;
    case nbnet::FrameCut::Text:
      r.used = c.used;
      r.message = parseMessage(begin, c.length);
      break;
  }
  return r;
}

nbnet::DelimiterSpan DelimitedAndBinaryServiceDetails::FindDelimiter(const char* begin, const char* end) {
  if (end - begin >= 4 && begin[0] == '&' && begin[1] == 'B') {
    // The length includes the 4-byte header: a total of 20 gives offsets 19 and 20.
    size_t total = nbnet::ReadLE16(begin + 2);
    if (total >= 4 && static_cast<size_t>(end - begin) >= total) return {begin + total - 1, begin + total};
    return {end, end};
  }
  return DelimitedServiceDetails::FindDelimiter(begin, end);
}

void CRLFServiceDetails::AppendDelimiter(std::string& out) { out += "\r\n"; }

}  // namespace nbnet
