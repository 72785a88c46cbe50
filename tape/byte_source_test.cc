#include "tape/byte_source.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "gtest/gtest.h"
#include "tools/tape_writer.h"

namespace vormix {
namespace {

// A stream that gives its bytes a few at a time, as a pipe may: chunks of
// 1 to 777 bytes in turn.
class TricklingStream : public ByteStream {
 public:
  explicit TricklingStream(const Bytes& bytes) : bytes_(bytes) {}

  size_t Read(uint8_t* into, size_t room) override {
    const size_t chunk = 1 + (calls_++ * 7919) % 777;
    const size_t n = std::min({room, chunk, bytes_.size() - at_});
    std::memcpy(into, bytes_.data() + at_, n);
    at_ += n;
    return n;
  }

 private:
  const Bytes& bytes_;
  size_t at_ = 0;
  size_t calls_ = 0;
};

// Reads every byte of source, in steps that ask for up to kMaxEnsure bytes
// and take fewer, checking each against image; asks for the window when
// at passes windowAt, and drops it when at passes dropAt.
void ReadsEveryByte(ByteSource& source, const Bytes& image, size_t window,
                    size_t windowAt, size_t dropAt) {
  size_t at = 0;
  for (size_t step = 1; at < image.size(); ++step) {
    const size_t want = 1 + (step * 4099) % ByteSource::kMaxEnsure;
    const size_t got = source.Ensure(want);
    ASSERT_EQ(got, std::min(want, image.size() - at)) << at;
    ASSERT_EQ(source.Offset(), static_cast<int64_t>(at));
    ASSERT_EQ(std::memcmp(source.Next(), image.data() + at, got), 0) << at;
    const size_t take = 1 + (step * 31) % got;
    source.Advance(take);
    const bool askNow = at <= windowAt && at + take > windowAt;
    at += take;
    if (askNow) {
      const TrialWindow held = source.Window();
      // Once dropped, the window holds nothing.
      const bool gone = dropAt < windowAt;
      ASSERT_EQ(held.size, gone ? 0 : std::min(window, image.size()));
      EXPECT_EQ(held.whole, image.size() < window);
      if (held.size > 0) {
        EXPECT_EQ(std::memcmp(held.bytes, image.data(), held.size), 0);
      }
    }
    if (at > dropAt && at - take <= dropAt) source.DropWindow();
  }
  EXPECT_EQ(source.Ensure(1), 0u);
}

// The window holds the image's first bytes, read as the reading needs
// them or when it is asked for, and the reading goes on through it and
// past it unchanged, from a stream that trickles, in whatever steps; so
// too when it is dropped before or after the reading leaves it.
TEST(ByteSourceTest, TheWindowHoldsTheFirstBytesAndTheReadingGoesOn) {
  constexpr size_t kWindow = 50000;
  const Bytes image = RandomBytes(3 * kWindow + 123, 5);
  const Bytes shorter(image.begin(), image.begin() + kWindow - 1);
  struct Case {
    const Bytes* image;
    size_t window_at;
    size_t drop_at;
  };
  for (const Case& c : {Case{&image, 0, SIZE_MAX}, Case{&image, 30000, 90000},
                        Case{&image, 45000, 20000}, Case{&image, 100000, 20000},
                        Case{&shorter, 0, 10}, Case{&image, SIZE_MAX, 0}}) {
    SCOPED_TRACE(testing::Message()
                 << c.image->size() << " bytes, window at " << c.window_at
                 << ", dropped at " << c.drop_at);
    TricklingStream stream(*c.image);
    ByteSource source(stream);
    source.Ensure(512);  // as the tests of an image's first bytes do
    source.StartWindow(kWindow);
    ReadsEveryByte(source, *c.image, kWindow, c.window_at, c.drop_at);
  }
}

// A stream that has given only some of its bytes so far, as a pipe whose
// writer is slow: the pieces that have come, each given by one read (short
// of the room asked, as a pipe's read is), then no more. A read past them
// would wait for the writer, which a reader that hands on what has come
// never does; here it ends the stream and is counted.
class SlowStream : public ByteStream {
 public:
  explicit SlowStream(std::vector<size_t> pieces)
      : pieces_(std::move(pieces)) {}

  size_t Read(uint8_t* into, size_t room) override {
    smallest_room_ = std::min(smallest_room_, room);
    if (next_ == pieces_.size()) {
      ++waits_;
      return 0;
    }
    const size_t n = std::min(room, pieces_[next_++]);
    std::memset(into, static_cast<int>(next_), n);
    return n;
  }
  int waits() const { return waits_; }
  size_t smallest_room() const { return smallest_room_; }

 private:
  std::vector<size_t> pieces_;
  size_t next_ = 0;
  int waits_ = 0;
  size_t smallest_room_ = SIZE_MAX;
};

// EnsureArrived gives what a read that came short brought, without a read
// more, each read asking for a buffer's worth; in the window too, which
// then still holds the image's first bytes, read when it is asked for.
// Ensure waits reads out until it holds what it asked for.
TEST(ByteSourceTest, EnsureArrivedGivesWhatHasComeWithoutWaiting) {
  struct Case {
    bool window;
    std::vector<size_t> pieces;
    size_t ask;
    std::vector<size_t> given;  // by each EnsureArrived(ask) in turn
  };
  const Case cases[] = {
      {false, {10, 20, 3000}, 1000, {10, 30, 1000}},
      {true, {10, 20, 3000}, 1000, {10, 30, 1000}},
      {false, {1, 1}, 4096, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "window " << c.window << ", first piece " << c.pieces[0]);
    SlowStream stream(c.pieces);
    ByteSource source(stream);
    if (c.window) source.StartWindow(1 << 20);
    for (size_t want : c.given) {
      EXPECT_EQ(source.EnsureArrived(c.ask), want);
      EXPECT_EQ(stream.waits(), 0);
      EXPECT_FALSE(source.ended());
    }
    EXPECT_GE(stream.smallest_room(), size_t{64} << 10);
    // Past what has come, the reading waits: here the stream ends.
    EXPECT_EQ(source.Ensure(ByteSource::kMaxEnsure), source.Available());
    EXPECT_EQ(stream.waits(), 1);
    EXPECT_TRUE(source.ended());
    if (c.window) {
      EXPECT_EQ(source.Window().size, source.Available());
      EXPECT_TRUE(source.Window().whole);
    }
  }
}

}  // namespace
}  // namespace vormix
