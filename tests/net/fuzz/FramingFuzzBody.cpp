#include "fuzz/FramingFuzzBody.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "net/CompressedBlocks.h"
#include "net/FieldReader.h"
#include "net/MessageFraming.h"
#include "net/ReceiveFramer.h"

using nbnet::FieldReader;
using nbnet::InflateBlocksToString;
using nbnet::MarketCodeTable;

namespace {

// Every read kind over one message body (the '@' stays behind it).
void ReadAllFields(const char* p, size_t n) {
  static const MarketCodeTable table{{'Q', "NSDQ"}, {'N', "NYSE"}};
  for (bool throwing : {false, true}) {
    try {
      FieldReader r(p, n, throwing);
      std::string s, prev = "P";
      std::string_view v;
      int32_t i = 0, ip = 1;
      int64_t l = 0, lp = 2;
      double d = 0, dp = 3;
      char c = 0, cp = 'B';
      for (int k = 0; k < 64 && !r.AtMessageEnd(); ++k) {
        switch (k % 16) {
          case 0: r.ReadString(s); break;
          case 1: i = r.ReadInt(); break;
          case 2: d = r.ReadPrice(); break;
          case 3: r.ReadTime(l); break;
          case 4: r.ReadDateTime(l); break;
          case 5: r.ReadStringOr(true, s, prev); break;
          case 6: r.ReadPriceUpdate(true, k & 1, d, dp, 0); break;
          case 7: r.ReadSizeUpdate(true, l, lp); break;
          case 8: r.ReadTimeUpdate(true, l, lp); break;
          case 9: r.ReadTickIntUpdate(true, i, ip); break;
          case 10: r.ReadMarketCodeUpdate(true, false, s, prev, table); break;
          case 11: r.ReadSideUpdate(true, true, c, cp); break;
          case 12: r.ReadPriceDeltaEx(d, dp, 0); break;
          case 13: r.ReadDateTimeValue(l); break;
          case 14: r.SkipToMessageEnd(s); break;
          case 15: r.ReadUntil(';', v); break;
        }
        r.ExpectSeparator();
      }
      r.ReadRest(s);
      (void)r.ErrorText();
    } catch (const std::exception&) {
    }
  }
}

// Feeds the input to the framer `chunk` bytes at a time, cutting after each read; the first
// result other than Ok ends it.
template <class Extract>
nbnet::ReceiveFramer::Result FeedInPieces(nbnet::ReceiveFramer& framer, const char* in, size_t len, size_t chunk,
                                          Extract& extract) {
  for (size_t off = 0; off < len;) {
    size_t n = std::min({chunk, len - off, framer.Room()});
    if (n == 0) break;
    std::memcpy(framer.WritePtr(), in + off, n);
    framer.Commit(n);
    off += n;
    if (const auto result = framer.Cut(extract); result != nbnet::ReceiveFramer::Result::Ok) return result;
  }
  return nbnet::ReceiveFramer::Result::Ok;
}

}  // namespace

void FuzzFramingOnce(const uint8_t* data, size_t size) {
  if (size == 0) return;
  // First byte: read size for chunking the rest.
  size_t chunk = 1 + data[0] % 64;
  const char* in = reinterpret_cast<const char*>(data + 1);
  size_t len = size - 1;

  nbnet::ReceiveFramer framer(4096);
  auto extract = [](const char* b, const char* e) -> size_t {
    nbnet::FrameCut c = nbnet::CutQuote(b, e);
    if (c.kind == nbnet::FrameCut::Malformed) return nbnet::kMalformedFrame;
    if (c.kind == nbnet::FrameCut::Text) ReadAllFields(b, c.length);
    if (c.kind == nbnet::FrameCut::Binary) (void)nbnet::BinaryMessageToText(std::string_view(b, c.length));
    return c.used;
  };
  (void)FeedInPieces(framer, in, len, chunk, extract);
  nbnet::TextFramer textFramer(4096);
  for (size_t off = 0; off < len; off += chunk) {
    textFramer.Text().append(in + off, std::min(chunk, len - off));
    if (!textFramer.Cut(extract)) break;
  }

  std::string text(in, len), scratch;
  (void)InflateBlocksToString(text, scratch, 8192);
  for (const char* p = in; p < in + len;) {
    nbnet::FrameCut c = nbnet::CutCRLF(p, in + len);
    if (c.kind != nbnet::FrameCut::Text) break;
    p += c.used;
  }
}

namespace {

enum class Ending { Ok, Malformed, Full };
const char* const kEndings[] = {"ok", "malformed", "full"};

struct Cuts {
  std::vector<std::string> frames;
  Ending end = Ending::Ok;
};

// The messages the receive buffer's framer cuts from the input read `chunk` bytes at a time.
Cuts CutInPieces(const char* in, size_t len, size_t chunk) {
  Cuts cuts;
  nbnet::ReceiveFramer framer(4096);
  auto extract = [&](const char* b, const char* e) -> size_t {
    nbnet::FrameCut c = nbnet::CutQuote(b, e);
    if (c.kind == nbnet::FrameCut::Malformed) return nbnet::kMalformedFrame;
    if (c.used) cuts.frames.emplace_back(b, c.used);
    return c.used;
  };
  cuts.end = static_cast<Ending>(FeedInPieces(framer, in, len, chunk, extract));
  return cuts;
}

// The same through the framer of text kept in a string, the run of blocks inflating to at most
// as much as the receive buffer holds.
Cuts CutTextInPieces(const char* in, size_t len, size_t chunk) {
  Cuts cuts;
  nbnet::TextFramer framer(4096);
  auto extract = [&](const char* b, const char* e) -> size_t {
    nbnet::FrameCut c = nbnet::CutQuote(b, e);
    if (c.kind == nbnet::FrameCut::Malformed) return nbnet::kMalformedFrame;
    if (c.used) cuts.frames.emplace_back(b, c.used);
    return c.used;
  };
  for (size_t off = 0; off < len; off += chunk) {
    framer.Text().append(in + off, std::min(chunk, len - off));
    if (!framer.Cut(extract)) {
      cuts.end = Ending::Malformed;
      break;
    }
  }
  return cuts;
}

// Empty when the two readings cut the same messages and end alike. However the bytes came, the
// messages cut before a refusal are the same too: each transport delivers them all.
std::string Compare(const Cuts& pieces, const Cuts& whole, const char* what) {
  const size_t common = std::min(pieces.frames.size(), whole.frames.size());
  for (size_t i = 0; i < common; ++i)
    if (pieces.frames[i] != whole.frames[i])
      return std::string(what) + ": message " + std::to_string(i) + " differs by how it was read: " +
             pieces.frames[i].substr(0, 80);
  if (pieces.end != whole.end || pieces.frames.size() != whole.frames.size())
    return std::string(what) + ": the stream ends " + kEndings[static_cast<int>(pieces.end)] + " after " +
           std::to_string(pieces.frames.size()) + " messages read in pieces, " +
           kEndings[static_cast<int>(whole.end)] + " after " + std::to_string(whole.frames.size()) + " read whole";
  return {};
}

}  // namespace

std::string FramingLoss(const uint8_t* data, size_t size) {
  if (size == 0) return {};
  const char* in = reinterpret_cast<const char*>(data + 1);
  const size_t len = size - 1;
  const size_t chunk = 1 + data[0] % 64;
  const Cuts whole = CutInPieces(in, len, len);
  if (std::string loss = Compare(CutInPieces(in, len, chunk), whole, "receive buffer"); !loss.empty()) return loss;
  const Cuts text = CutTextInPieces(in, len, len ? len : 1);
  if (std::string loss = Compare(CutTextInPieces(in, len, chunk), text, "text"); !loss.empty()) return loss;
  // The two framers differ only in their bounds (a buffer that fills, a block's size): where the
  // buffer took the stream without a refusal, the text framer cuts the same.
  if (whole.end == Ending::Ok && (text.end != Ending::Ok || text.frames != whole.frames))
    return Compare(text, whole, "text against the receive buffer");
  return {};
}
