#include "tape/tap_framing.h"

#include <random>
#include <string>

#include "gtest/gtest.h"
#include "tools/tape_writer.h"

namespace vormix {
namespace {

// Damaged ground as the search past damage meets it: random bytes, runs of
// zeros, and now and then a record, a bad record, an end-of-medium marker
// or a word that is almost a length.
Bytes DamagedGround(Container container, unsigned seed) {
  std::mt19937 random(seed);
  TapeWriter tape(container);
  for (int piece = 0; piece < 40; ++piece) {
    switch (random() % 6) {
      case 0:
        tape.Raw(Bytes(random() % 70, 0));
        break;
      case 1:
        tape.Record(RandomBytes(1 + random() % 30, random()));
        break;
      case 2:
        tape.ClassRecord(8, RandomBytes(1 + random() % 9, random()), true);
        break;
      case 3:
        tape.Raw({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x10, 0x00, 0x00, 0x01});
        break;
      default:
        tape.Raw(RandomBytes(random() % 90, random()));
    }
  }
  return tape.bytes();
}

// Every offset that the cheap rejection passes over is one where Classify
// gives neither a record nor an end-of-medium marker, in every framing.
TEST(TapFramingTest, SearchPassesOverNoRecordOrEndOfMedium) {
  for (const bool padded : {false, true}) {
    for (const bool bigEndian : {false, true}) {
      const TapFraming framing(padded, bigEndian, kRecordCapacity);
      const Container container =
          bigEndian ? Container::kTapBigEndian : Container::kTap;
      for (unsigned seed = 0; seed < 300; ++seed) {
        const Bytes ground = DamagedGround(container, seed);
        const uint8_t* at = ground.data();
        for (size_t pos = 0; pos < ground.size();) {
          const size_t left = ground.size() - pos;
          const size_t skip = framing.OffsetsWithoutRecord(at + pos, left);
          if (left >= 4) {
            ASSERT_LE(skip, left - 3);
          }
          for (size_t q = pos; q < pos + skip; ++q) {
            const EntryKind kind =
                framing.Classify(at + q, ground.size() - q).kind;
            ASSERT_NE(kind, EntryKind::kRecord)
                << "seed " << seed << " at " << q << " padded " << padded;
            ASSERT_NE(kind, EntryKind::kEndOfMedium)
                << "seed " << seed << " at " << q << " padded " << padded;
          }
          pos += skip > 0 ? skip : 1;
        }
      }
    }
  }
}

// Random bytes and zeros, where no record starts, are passed over almost
// whole: the search does not classify them byte by byte.
TEST(TapFramingTest, SearchPassesOverRandomBytesAndZerosAtOnce) {
  for (const bool bigEndian : {false, true}) {
    const TapFraming framing(false, bigEndian, kSevenTrackCapacity);
    Bytes random = RandomBytes(1 << 16, 7);
    // No two bytes in a row zero: no word a length of at most 4096.
    for (size_t i = 1; i < random.size(); i += 2) random[i] |= 0x20;
    const Bytes zeros(1 << 16, 0);
    for (const Bytes* ground : {&zeros, static_cast<const Bytes*>(&random)}) {
      EXPECT_EQ(framing.OffsetsWithoutRecord(ground->data(), ground->size()),
                ground->size() - 3);
    }
  }
}

}  // namespace
}  // namespace vormix
