#include "net/CompressedBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "BlockStreams.h"
#include "net/ReceiveFramer.h"
#include "sim/peers/StreamBuilders.h"

using nbnet::InflateBlocks;
using nbnet::InflateBlocksToString;

namespace {

using nbnet::ByteBuffer;

ByteBuffer Fill(const std::string& s, size_t cap) {
  ByteBuffer b(cap);
  std::memcpy(b.data.get(), s.data(), s.size());
  b.used = s.size();
  return b;
}

std::string Content(const ByteBuffer& b) { return std::string(b.data.get(), b.used); }

TEST(CompressedBlocksTest, InflatesCompleteBlocksAtTheFront) {
  std::string p1 = "Q|AAPL|1@Q|MSFT|2@", p2(3000, 'x');
  struct Case {
    std::string name, in, out;
  } cases[] = {
      {"two blocks and text", nbsim::CompressedBlock(p1) + nbsim::CompressedBlock(p2) + "XY@", p1 + p2 + "XY@"},
      {"block and part of a header", nbsim::CompressedBlock(p1) + "\xA5\x01\x02", p1 + "\xA5\x01\x02"},
      {"empty block header only", std::string("\xA5\0\0\0\0", 5), std::string("\xA5\0\0\0\0", 5)},
      {"text first", "T@" + nbsim::CompressedBlock(p1), "T@" + nbsim::CompressedBlock(p1)},
      {"incomplete block", nbsim::CompressedBlock(p1).substr(0, 10), nbsim::CompressedBlock(p1).substr(0, 10)},
      {"short buffer", "\xA5\x01", "\xA5\x01"},
  };
  for (auto& c : cases) {
    ByteBuffer buf = Fill(c.in, 8192), scratch(8192);
    std::string err;
    EXPECT_TRUE(InflateBlocks(buf, scratch, &err)) << c.name << ": " << err;
    EXPECT_EQ(Content(buf), c.out) << c.name;

    std::string text = c.in, sscratch;
    EXPECT_TRUE(InflateBlocksToString(text, sscratch, 8192)) << c.name;
    EXPECT_EQ(text, c.out) << c.name;
  }
}

TEST(CompressedBlocksTest, BrokenBlocksFailInsteadOfStalling) {
  struct Case {
    std::string name, in;
    size_t cap;
  } cases[] = {
      {"closing Z missing", nbsim::CompressedBlockWithoutZ("hello hello"), 4096},
      {"corrupt zlib data", nbsim::CompressedBlockCorrupt("hello hello"), 4096},
      {"block larger than the buffer", nbsim::CompressedBlockClaiming(1u << 30, "abc"), 4096},
      {"output does not fit", nbsim::CompressedBlock(std::string(10000, 'a')), 4096},
      {"rest does not fit", nbsim::CompressedBlock(std::string(4000, 'a')) + std::string(100, 'b'), 4096},
  };
  for (auto& c : cases) {
    ByteBuffer buf = Fill(c.in.substr(0, c.cap), c.cap), scratch(c.cap);
    std::string err;
    EXPECT_FALSE(InflateBlocks(buf, scratch, &err)) << c.name;
    EXPECT_FALSE(err.empty()) << c.name;
  }
}

// The inflate state is kept between blocks: a block that failed half-way must not spoil the next.
TEST(CompressedBlocksTest, ABlockAfterAFailedOneInflatesWhole) {
  const std::string good(3000, 'g');
  // A well-framed block whose zlib stream stops half-way.
  const std::string whole = nbsim::CompressedBlock(good);
  const std::string half = whole.substr(5, (whole.size() - 6) / 2);
  std::string cut = "\xA5";
  for (int i = 0; i < 4; ++i) cut += static_cast<char>((half.size() >> (8 * i)) & 0xFF);
  cut += half + "Z";
  const std::string broken[] = {nbsim::CompressedBlockCorrupt("hello hello"),
                                nbsim::CompressedBlock(std::string(10000, 'a')), cut};
  for (const std::string& bad : broken) {
    ByteBuffer b1 = Fill(bad, 4096), s1(4096);
    EXPECT_FALSE(InflateBlocks(b1, s1));
    ByteBuffer b2 = Fill(nbsim::CompressedBlock(good) + "T@", 4096), s2(4096);
    std::string err;
    ASSERT_TRUE(InflateBlocks(b2, s2, &err)) << err;
    EXPECT_EQ(Content(b2), good + "T@");
  }
}

struct Collector {
  std::vector<std::string> messages;
  size_t operator()(const char* b, const char* e) {
    auto c = nbnet::CutQuote(b, e);
    if (c.kind == nbnet::FrameCut::Malformed) return nbnet::kMalformedFrame;
    if (c.used) messages.emplace_back(b, c.length);
    return c.used;
  }
};

void Feed(nbnet::ReceiveFramer& f, const std::string& bytes) {
  ASSERT_LE(bytes.size(), f.Room());
  std::memcpy(f.WritePtr(), bytes.data(), bytes.size());
  f.Commit(bytes.size());
}

// A block behind text from the same read used to wait for the next read.
TEST(ReceiveFramerTest, BlockAfterTextIsInflatedInTheSameRound) {
  nbnet::ReceiveFramer f(4096);
  Collector c;
  Feed(f, "A|1@" + nbsim::CompressedBlock("B|2@C|3@") + "D|4@" + nbsim::CompressedBlock("E|5@"));
  EXPECT_EQ(f.Cut(c), nbnet::ReceiveFramer::Result::Ok);
  EXPECT_EQ(c.messages, (std::vector<std::string>{"A|1", "B|2", "C|3", "D|4", "E|5"}));
  EXPECT_EQ(f.Used(), 0u);
}

TEST(ReceiveFramerTest, SplitMessagesAndBlocksCompleteAcrossReads) {
  std::string stream = "A|1@" + nbsim::BinaryMessage("bin@ary") + nbsim::CompressedBlock("B|2@") + "C|3@";
  for (size_t split = 1; split < stream.size(); ++split) {
    nbnet::ReceiveFramer f(4096);
    Collector c;
    Feed(f, stream.substr(0, split));
    ASSERT_EQ(f.Cut(c), nbnet::ReceiveFramer::Result::Ok);
    Feed(f, stream.substr(split));
    ASSERT_EQ(f.Cut(c), nbnet::ReceiveFramer::Result::Ok);
    ASSERT_EQ(c.messages.size(), 4u) << split;
    EXPECT_EQ(c.messages[1], nbsim::BinaryMessage("bin@ary"));
    EXPECT_EQ(c.messages[2], "B|2");
  }
}

// A stream read `chunk` bytes at a time by one of the two framers (of `size` bytes each).
struct Reading {
  std::vector<std::string> messages;
  bool refused = false;
  std::string error;
  size_t left = 0;  // bytes kept uncut
};

Reading ThroughReceiveBuffer(const std::string& stream, size_t chunk, size_t size) {
  nbnet::ReceiveFramer f(size);
  Collector c;
  Reading out;
  for (size_t off = 0; off < stream.size() && !out.refused;) {
    const size_t n = std::min({chunk, stream.size() - off, f.Room()});
    std::memcpy(f.WritePtr(), stream.data() + off, n);
    f.Commit(n);
    off += n;
    out.refused = f.Cut(c, &out.error) != nbnet::ReceiveFramer::Result::Ok;
  }
  out.messages = c.messages;
  out.left = f.Used();
  return out;
}

Reading ThroughText(const std::string& stream, size_t chunk, size_t size) {
  nbnet::TextFramer f(size);
  Collector c;
  Reading out;
  for (size_t off = 0; off < stream.size() && !out.refused; off += chunk) {
    f.Text().append(stream, off, chunk);
    out.refused = !f.Cut(c, &out.error);
  }
  out.messages = c.messages;
  out.left = f.Text().size();
  return out;
}

const struct {
  const char* name;
  Reading (*read)(const std::string&, size_t, size_t);
} kFramers[] = {{"receive buffer", ThroughReceiveBuffer}, {"text", ThroughText}};

// Whether the stream is refused does not depend on how its bytes came: a block that inflates
// to most of the buffer, with plain messages behind it in the same read, is cut as when the
// block came alone.
TEST(ReceiveFramerTest, ABlockFillingMostOfTheBufferEndsAsInPieces) {
  std::string inside, behind;
  for (int i = 0; inside.size() < 3000; ++i) inside += "A|" + std::to_string(i) + std::string(20, 'a') + "@";
  for (int i = 0; behind.size() < 2000; ++i) behind += "B|" + std::to_string(i) + std::string(20, 'b') + "@";
  const std::string stream = nbsim::CompressedBlock(inside) + behind;
  const std::vector<std::string> expected = nettest::MessagesOf(inside + behind);
  for (const auto& framer : kFramers)
    for (size_t chunk : {size_t{1}, size_t{7}, size_t{100}, stream.size()}) {
      SCOPED_TRACE(std::string(framer.name) + ", reads of " + std::to_string(chunk));
      const Reading r = framer.read(stream, chunk, 4096);
      EXPECT_FALSE(r.refused) << r.error;
      EXPECT_EQ(r.messages, expected);
      EXPECT_EQ(r.left, 0u);
    }
  // The connection that keeps its text in a string takes the block with all behind it.
  std::string text = stream, scratch, err;
  ASSERT_TRUE(InflateBlocksToString(text, scratch, 4096, &err)) << err;
  EXPECT_EQ(text, inside + behind);
}

// A message that one block begins and the next ends is cut whole, however the bytes came; also
// when the two blocks inflate to more than the buffer holds (their messages cut in between).
TEST(ReceiveFramerTest, AMessageAcrossTwoBlocksIsCutHoweverTheBytesCame) {
  for (const nettest::TwoBlocks& k : nettest::TwoBlockCases(4096)) {
    const std::string stream = nbsim::CompressedBlock(k.first) + nbsim::CompressedBlock(k.second) + "F|6@";
    const std::vector<std::string> expected = nettest::MessagesOf(k.first + k.second + "F|6@");
    for (const auto& framer : kFramers)
      for (size_t chunk : {size_t{1}, size_t{17}, stream.size()}) {
        SCOPED_TRACE(std::string(framer.name) + ", reads of " + std::to_string(chunk) + " of " +
                     std::to_string(stream.size()));
        const Reading r = framer.read(stream, chunk, 4096);
        EXPECT_FALSE(r.refused) << r.error;
        EXPECT_EQ(r.messages, expected);
        EXPECT_EQ(r.left, 0u);
      }
  }
}

// A block that cannot be inflated ends the stream, but the messages of the good blocks before
// it are cut first, whether they came in the same read or in earlier ones.
TEST(ReceiveFramerTest, MessagesOfBlocksBeforeABrokenOneAreCutHoweverTheBytesCame) {
  const std::string good = nbsim::CompressedBlock("B|2@C|3@") + nbsim::CompressedBlock("D|4@");
  const std::string broken[] = {nbsim::CompressedBlockWithoutZ("hello hello"),
                                nbsim::CompressedBlockCorrupt("hello hello"),
                                nbsim::CompressedBlockClaiming(1u << 30, "abc"),
                                nbsim::CompressedBlock(std::string(10000, 'a'))};
  for (const std::string& bad : broken) {
    const std::string stream = good + bad + "E|5@";
    for (const auto& framer : kFramers)
      for (size_t chunk : {size_t{1}, size_t{9}, stream.size()}) {
        SCOPED_TRACE(std::string(framer.name) + ", reads of " + std::to_string(chunk) + " of " +
                     std::to_string(stream.size()));
        const Reading r = framer.read(stream, chunk, 4096);
        EXPECT_TRUE(r.refused);
        EXPECT_FALSE(r.error.empty());
        EXPECT_EQ(r.messages, (std::vector<std::string>{"B|2", "C|3", "D|4"}));
      }
  }
}

TEST(ReceiveFramerTest, MalformedFramingAndFullBufferAreReported) {
  {
    nbnet::ReceiveFramer f(4096);
    Collector c;
    Feed(f, "A|1@" + nbsim::BinaryMessageClaiming(2, "xx") + "B|2@");
    std::string err;
    EXPECT_EQ(f.Cut(c, &err), nbnet::ReceiveFramer::Result::Malformed);
    EXPECT_EQ(c.messages, std::vector<std::string>{"A|1"});
    EXPECT_FALSE(err.empty());
  }
  {
    nbnet::ReceiveFramer f(4096);
    Collector c;
    Feed(f, "T@" + nbsim::CompressedBlockWithoutZ("abc"));
    EXPECT_EQ(f.Cut(c), nbnet::ReceiveFramer::Result::Malformed);
  }
  {
    nbnet::ReceiveFramer f(64);
    Collector c;
    Feed(f, std::string(f.Room(), 'x'));
    EXPECT_EQ(f.Cut(c), nbnet::ReceiveFramer::Result::Full);
  }
}

}  // namespace
