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

}  // namespace
}  // namespace vormix
