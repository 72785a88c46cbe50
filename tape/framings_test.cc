// The framings of the containers other than tap, and the packing of
// 7-track frames, on bytes built here.
#include <algorithm>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tape/aws_framing.h"
#include "tape/compression.h"
#include "tape/container.h"
#include "tape/p7b_framing.h"
#include "tape/six_bit.h"
#include "tape/tpc_framing.h"
#include "tools/compressor.h"
#include "tools/tape_writer.h"

namespace vormix {
namespace {

TEST(PackFramesTest, GivesTheBitStringOfTheFramesCodes) {
  for (int32_t n : {0,  1,  2,  3,  4,  5,  7,  8,  9,   10,   11,  15,
                    16, 17, 19, 20, 21, 23, 24, 25, 800, 3839, 8192}) {
    std::vector<uint8_t> codes;
    for (int32_t i = 0; i < n; ++i) {
      codes.push_back(static_cast<uint8_t>((37 * i + 5) & 077));
    }
    // Parity bits, and bit 7 of a p7b record's first frame, are passed over.
    Bytes frames = CodesToFrames(codes);
    if (n > 0) frames[0] |= 0x80;
    std::vector<uint8_t> bits(PackedFramesRoom(n), 0xEE);
    const BitString packed = PackFrames(frames.data(), n, bits.data());
    EXPECT_EQ(packed.chars, n);
    const Bytes expected = CodesToBytes(codes);
    ASSERT_EQ(packed.length, static_cast<int32_t>(expected.size()));
    EXPECT_EQ(Bytes(bits.begin(), bits.begin() + packed.length), expected);
    EXPECT_EQ(Bytes(bits.begin() + packed.length, bits.end()), Bytes(16, 0));
  }
}

// The lengths around the widths of the vector loops (16, 32 and 64 bytes)
// and of the largest records.
std::vector<size_t> LengthsAroundVectorWidths() {
  std::vector<size_t> lengths;
  for (size_t n = 0; n <= 140; ++n) lengths.push_back(n);
  for (size_t n : {300, 4080, 4095, 4096, 4097, 8160, 8191, 8192}) {
    lengths.push_back(n);
  }
  return lengths;
}

// Every length at every offset from a vector's start: the vector loops
// run on unaligned frames and leave their tails to the loops after them.
TEST(CountParityErrorsTest, CountsTheFramesOfEvenParity) {
  constexpr size_t kOffsets = 32;
  for (size_t n : LengthsAroundVectorWidths()) {
    const Bytes bytes = RandomBytes(n + kOffsets, static_cast<unsigned>(n));
    for (size_t offset = 0; offset < kOffsets; ++offset) {
      const uint8_t* frames = bytes.data() + offset;
      int32_t even = 0;
      for (size_t i = 0; i < n; ++i) {
        even += __builtin_parity(frames[i] & 0x7Fu) == 0;
      }
      EXPECT_EQ(CountParityErrors(frames, n), even)
          << n << " frames at offset " << offset;
    }
  }
  const Bytes good = CodesToFrames(std::vector<uint8_t>(9000, 052));
  EXPECT_EQ(CountParityErrors(good.data(), good.size()), 0);
}

Entry ClassifyAll(const Framing& framing, const Bytes& bytes) {
  return framing.Classify(bytes.data(), bytes.size());
}

// Bytes after the last entry that make no header.
bool IsHeaderCut(const Entry& entry) {
  return entry.kind == EntryKind::kDamage && !entry.read_on &&
         entry.result == ReadResult::kEndOfImage;
}

TEST(P7bFramingTest, ARecordRunsToTheNextFirstFrame) {
  const P7bFraming framing(kSevenTrackCapacity);
  const Bytes image = TapeWriter(Container::kP7b)
                          .Record(CodesToFrames({1, 2, 3}))
                          .TapeMark()
                          .Record(CodesToFrames({4}))
                          .bytes();
  Entry entry = ClassifyAll(framing, image);
  EXPECT_EQ(entry.kind, EntryKind::kRecord);
  EXPECT_EQ(entry.size, 3u);
  EXPECT_EQ(entry.length, 3);
  entry = framing.Classify(image.data() + 3, image.size() - 3);
  EXPECT_EQ(entry.kind, EntryKind::kTapeMark);
  EXPECT_EQ(entry.size, 1u);
  // The last record runs to the end of the image.
  entry = framing.Classify(image.data() + 4, 1);
  EXPECT_EQ(entry.kind, EntryKind::kRecord);
  EXPECT_EQ(entry.length, 1);
  EXPECT_EQ(framing.Classify(image.data(), 0).kind, EntryKind::kEnd);
}

// Records of every length up to past the capacity, their first frame at
// every offset from a vector's start: each ends at the next byte with bit
// 7 set, whatever the bits below it, or at the end of the image; frames
// before a first frame end where the next record starts.
TEST(P7bFramingTest, FindsTheNextFirstFrameAtEveryPlace) {
  constexpr size_t kOffsets = 64;
  constexpr size_t kLimit = size_t{kSevenTrackCapacity} + 1;
  const P7bFraming framing(kSevenTrackCapacity);
  std::vector<size_t> lengths = LengthsAroundVectorWidths();
  lengths.erase(lengths.begin());  // a record has its first frame
  lengths.insert(lengths.end(), {kLimit, 9000});
  for (size_t n : lengths) {
    Bytes image = RandomBytes(kOffsets + n + 1, static_cast<unsigned>(n));
    for (uint8_t& byte : image) byte &= 0x7F;
    for (size_t offset = 0; offset < kOffsets; ++offset) {
      SCOPED_TRACE(testing::Message() << n << " frames at offset " << offset);
      uint8_t* at = image.data() + offset;
      const size_t available = image.size() - offset;
      at[n] |= kP7bRecordStart;
      Entry entry = framing.Classify(at, available);
      EXPECT_EQ(entry.damage, P7bFraming::kFrameOutsideRecord);
      EXPECT_EQ(entry.size, std::min(n, kLimit));
      at[0] |= kP7bRecordStart;
      const bool tapeMark = n == 1 && (at[0] & 077) == kSevenTrackTapeMark;
      for (size_t end : {available, n}) {
        entry = framing.Classify(at, end);
        if (n >= kLimit) {
          EXPECT_EQ(entry.damage, P7bFraming::kTooLong);
        } else if (tapeMark) {
          EXPECT_EQ(entry.kind, EntryKind::kTapeMark);
        } else {
          EXPECT_EQ(entry.kind, EntryKind::kRecord);
          EXPECT_EQ(entry.length, static_cast<int32_t>(n));
        }
        EXPECT_EQ(entry.size, std::min(n, kLimit));
      }
      at[0] &= 0x7F;
      at[n] &= 0x7F;
    }
  }
}

TEST(P7bFramingTest, DamageIsAFrameOutsideARecordOrARecordTooLong) {
  const P7bFraming framing(8);
  Entry entry = ClassifyAll(framing, {0x01, 0x02, 0x81});
  EXPECT_EQ(entry.damage, P7bFraming::kFrameOutsideRecord);
  EXPECT_EQ(entry.size, 2u);
  entry = ClassifyAll(framing, Bytes{0x81, 1, 2, 3, 4, 5, 6, 7, 8, 0x81});
  EXPECT_EQ(entry.damage, P7bFraming::kTooLong);
  entry = ClassifyAll(framing, Bytes{0x81, 1, 2, 3, 4, 5, 6, 7, 0x81});
  EXPECT_EQ(entry.kind, EntryKind::kRecord);
  EXPECT_EQ(entry.length, 8);
}

TEST(TpcFramingTest, PadsOddDataAndKnowsItsMarkers) {
  const TpcFraming framing(kRecordCapacity);
  Entry entry = ClassifyAll(framing, {3, 0, 1, 2, 3, 0, 0, 0});
  EXPECT_EQ(entry.kind, EntryKind::kRecord);
  EXPECT_EQ(entry.size, 6u);
  EXPECT_EQ(entry.length, 3);
  EXPECT_TRUE(entry.padded);
  EXPECT_FALSE(ClassifyAll(framing, {2, 0, 1, 2}).padded);
  // An image that ends where the pad byte would be has ended.
  entry = ClassifyAll(framing, {3, 0, 1, 2, 3});
  EXPECT_EQ(entry.size, 5u);
  EXPECT_FALSE(entry.padded);
  EXPECT_EQ(ClassifyAll(framing, {0, 0}).kind, EntryKind::kTapeMark);
  EXPECT_EQ(ClassifyAll(framing, {0xFF, 0xFF}).kind, EntryKind::kEndOfMedium);
  EXPECT_EQ(ClassifyAll(framing, {0x01, 0x10}).damage, TpcFraming::kTooLong);
  entry = ClassifyAll(framing, {4, 0, 1, 2});
  EXPECT_FALSE(entry.read_on);  // the image ends inside it
  EXPECT_EQ(entry.length, 2);
  // A byte after the last entry makes no header.
  EXPECT_TRUE(IsHeaderCut(ClassifyAll(framing, {4})));
  EXPECT_EQ(ClassifyAll(framing, {}).kind, EntryKind::kEnd);
}

TEST(AwsFramingTest, JoinsTheChunksOfARecord) {
  AwsFraming framing(kRecordCapacity);
  const Bytes data = RandomBytes(1000, 7);
  const Bytes image =
      TapeWriter(Container::kAws).AwsChunkSize(300).Record(data).bytes();
  const Entry entry = ClassifyAll(framing, image);
  ASSERT_EQ(entry.kind, EntryKind::kRecord);
  EXPECT_EQ(entry.size, image.size());
  EXPECT_EQ(entry.last_chunk, 100u);
  ASSERT_NE(entry.joined, nullptr);
  EXPECT_EQ(Bytes(entry.joined, entry.joined + entry.length), data);
  // A record of one chunk is left where it lies.
  const Bytes single = TapeWriter(Container::kAws).Record(data).bytes();
  EXPECT_EQ(ClassifyAll(framing, single).joined, nullptr);
}

TEST(AwsFramingTest, ChecksThePreviousLengthOnlyWhileItKnowsIt) {
  AwsFraming framing(kRecordCapacity);
  const Bytes image =
      TapeWriter(Container::kAws).Record({1, 2}).Record({3}).bytes();
  const Bytes second(image.begin() + 8, image.end());
  Entry entry = ClassifyAll(framing, second);  // the previous chunk: none
  EXPECT_EQ(entry.damage, AwsFraming::kPreviousLength);
  EXPECT_EQ(entry.word, 2u);
  EXPECT_EQ(entry.trailer, 0u);
  const Entry first = ClassifyAll(framing, image);
  framing.Took(&first);
  EXPECT_EQ(ClassifyAll(framing, second).kind, EntryKind::kRecord);
  framing.Took(nullptr);  // lost: a search takes any chunk
  Bytes wrong = second;
  wrong[2] = 9;
  EXPECT_EQ(ClassifyAll(framing, wrong).kind, EntryKind::kRecord);
}

TEST(AwsFramingTest, DamageOfTheChunks) {
  AwsFraming framing(8);
  // A chunk that starts no record.
  EXPECT_EQ(ClassifyAll(framing, {1, 0, 0, 0, 0x20, 0, 5}).damage,
            AwsFraming::kNotInRecord);
  // A record cut off by the start of the next.
  EXPECT_EQ(
      ClassifyAll(framing, {1, 0, 0, 0, 0x80, 0, 5, 1, 0, 1, 0, 0xA0, 0, 6})
          .damage,
      AwsFraming::kRecordUnfinished);
  // A tape mark inside a record is damage, not an empty chunk of it, even
  // where a chunk after it would end the record: the record's start up to
  // the mark is the damaged entry.
  const Entry unfinished = ClassifyAll(
      framing,
      {1, 0, 0, 0, 0x80, 0, 5, 0, 0, 1, 0, 0x40, 0, 1, 0, 0, 0, 0x20, 0, 6});
  EXPECT_EQ(unfinished.damage, AwsFraming::kRecordUnfinished);
  EXPECT_EQ(unfinished.size, 7u);
  // Longer than the capacity across its chunks.
  EXPECT_EQ(ClassifyAll(framing, {5, 0, 0, 0, 0x80, 0, 1, 2, 3, 4, 5,
                                  5, 0, 5, 0, 0x20, 0, 1, 2, 3, 4, 5})
                .damage,
            AwsFraming::kTooLong);
  const Entry cut = ClassifyAll(framing, {5, 0, 0, 0, 0xA0, 0, 1, 2});
  EXPECT_FALSE(cut.read_on);  // the image ends inside it
  EXPECT_EQ(cut.length, 2);
  // One to five bytes after the last entry make no header.
  for (size_t n = 1; n < 6; ++n) {
    EXPECT_TRUE(IsHeaderCut(ClassifyAll(framing, Bytes(n, 0))));
  }
}

// A chunk longer than a read holds, of a tape mark or of no record, is
// damage that a read passes over alike whatever it holds past
// LargestEntry(), and the end of the image inside it only where the image
// ends there.
TEST(AwsFramingTest, AChunkLongerThanARead) {
  for (uint8_t flags : {0x40, 0x00, 0x20}) {
    SCOPED_TRACE(flags);
    AwsFraming framing(kRecordCapacity);
    framing.Took(nullptr);
    const size_t largest = framing.LargestEntry();
    const Bytes image = TapeWriter(Container::kAws)
                            .Raw({0x40, 0x1F, 0, 0, flags, 0})
                            .Raw(Bytes(0x1F40, 0x11))
                            .Record({1, 2, 3})
                            .bytes();
    const Entry first = framing.Classify(image.data(), largest);
    EXPECT_EQ(first.kind, EntryKind::kDamage);
    EXPECT_TRUE(first.read_on);
    EXPECT_NE(first.damage, 0);
    for (size_t available : {largest + 1, 2 * largest, image.size()}) {
      const Entry entry = framing.Classify(image.data(), available);
      EXPECT_EQ(entry.damage, first.damage);
      EXPECT_EQ(entry.size, first.size);
    }
    const Entry cut = framing.Classify(image.data(), largest - 1);
    EXPECT_EQ(cut.size, largest - 1);
    // A tape mark's chunk cut short is the end of the image.
    if (flags == 0x40) {
      EXPECT_EQ(cut.damage, 0);
    }
  }
}

// Takes the parts of the record at the start of image as the reader does,
// which holds LargestEntry() bytes in hand (or inHand, when given),
// and gives the entry that ends them.
Entry ClassifyInParts(AwsFraming& framing, const Bytes& image, int* parts,
                      size_t inHand = 0) {
  if (inHand == 0) inHand = framing.LargestEntry();
  size_t at = 0;
  for (*parts = 0;; ++*parts) {
    const size_t available = std::min(image.size() - at, inHand);
    const Entry entry = framing.Classify(image.data() + at, available);
    if (entry.kind != EntryKind::kRecordPart) return entry;
    EXPECT_GT(entry.size, 0u);
    framing.Took(&entry);
    at += static_cast<size_t>(entry.size);
  }
}

// A record in more chunks than one read sees is taken a part at a time,
// its data joined across the parts; past the capacity its length is
// counted to its last chunk.
TEST(AwsFramingTest, TakesARecordOfManyChunksInParts) {
  for (size_t chunk : {1, 2, 63, 64}) {
    SCOPED_TRACE(chunk);
    AwsFraming framing(kRecordCapacity);
    const Bytes data = RandomBytes(4096, static_cast<unsigned>(chunk));
    int parts = 0;
    Entry entry = ClassifyInParts(
        framing,
        TapeWriter(Container::kAws).AwsChunkSize(chunk).Record(data).bytes(),
        &parts);
    ASSERT_EQ(entry.kind, EntryKind::kRecord);
    EXPECT_EQ(parts > 0, chunk < 64);
    ASSERT_EQ(entry.length, 4096);
    EXPECT_EQ(Bytes(entry.joined, entry.joined + entry.length), data);
    framing.Took(nullptr);
    entry = ClassifyInParts(framing,
                            TapeWriter(Container::kAws)
                                .AwsChunkSize(chunk)
                                .Record(Bytes(5000 + chunk, 1))
                                .bytes(),
                            &parts);
    EXPECT_EQ(entry.damage, AwsFraming::kTooLong);
    EXPECT_EQ(entry.word, 5000 + chunk);
    framing.Took(nullptr);
  }
  // Empty chunks without end.
  AwsFraming framing(kRecordCapacity);
  Bytes many = {0, 0, 0, 0, 0x80, 0};
  many.resize(10 * framing.LargestEntry(), 0);
  int parts = 0;
  const Entry entry = ClassifyInParts(framing, many, &parts);
  EXPECT_EQ(entry.kind, EntryKind::kDamage);
  EXPECT_FALSE(entry.read_on);  // the image ends inside it
  EXPECT_GT(parts, 5);
}

// A HET record compressed whole, in chunks of any size, many more than a
// read sees among them, is decompressed to the record it is; aws takes its
// first chunk for damage that ends reading and names het.
TEST(HetFramingTest, DecompressesARecordInAnyNumberOfChunks) {
  Bytes data = RandomBytes(4000, 5);
  for (uint8_t& byte : data) byte &= 0x0F;  // half of it compresses away
  for (uint16_t compression : {kHetZlib, kHetBzip2}) {
    if (!CanDecompress(compression == kHetZlib ? Compression::kGzip
                                               : Compression::kBzip2)) {
      continue;
    }
    for (size_t chunk : {0, 1, 100}) {
      SCOPED_TRACE(testing::Message() << compression << " in " << chunk);
      const Bytes image = TapeWriter(Container::kHet)
                              .HetCompression(compression)
                              .AwsChunkSize(chunk)
                              .Record(data)
                              .bytes();
      ASSERT_EQ(image[4] & kHetCompression, compression);  // compressed
      AwsFraming het(kRecordCapacity, true);
      int parts = 0;
      const Entry entry = ClassifyInParts(het, image, &parts);
      ASSERT_EQ(entry.kind, EntryKind::kRecord);
      EXPECT_EQ(parts > 0, chunk == 1);
      ASSERT_EQ(entry.length, 4000);
      EXPECT_EQ(Bytes(entry.joined, entry.joined + entry.length), data);
      AwsFraming aws(kRecordCapacity);
      const Entry refused = ClassifyAll(aws, image);
      EXPECT_EQ(refused.damage, AwsFraming::kCompressed);
      EXPECT_FALSE(refused.read_on);
      EXPECT_STREQ(refused.try_container, "het");
    }
  }
}

// A HET record in one compressed chunk longer than a read holds (4480
// bytes) is taken a part at a time, whatever the bytes in hand past a
// read's worth, and decompressed: to the record it is (bzip2 makes 4578
// bytes of 4096 random ones), or to one longer than the capacity, damage
// that a read may read on after, as the same record uncompressed is; the
// record after it follows on. The image ends inside it only where the
// image ends there.
TEST(HetFramingTest, ACompressedChunkLongerThanARead) {
  Bytes lowBits = RandomBytes(20000, 7);  // half of it compresses away
  for (uint8_t& byte : lowBits) byte &= 0x0F;
  const Bytes random = RandomBytes(4096, 8);
  for (uint16_t compression : {kHetZlib, kHetBzip2}) {
    const Compression library =
        compression == kHetZlib ? Compression::kGzip : Compression::kBzip2;
    if (!CanDecompress(library)) continue;
    for (const Bytes* data : {&random, static_cast<const Bytes*>(&lowBits)}) {
      Bytes packed;
      ASSERT_TRUE(CompressBlock(library, *data, &packed));
      if (packed.size() <= kRecordCapacity + 384u) continue;  // zlib's 4107
      SCOPED_TRACE(testing::Message() << compression << ": " << data->size()
                                      << " in " << packed.size());
      const auto length = static_cast<uint16_t>(packed.size());
      Bytes image = {static_cast<uint8_t>(length),
                     static_cast<uint8_t>(length >> 8),
                     0,
                     0,
                     static_cast<uint8_t>(0xA0 | compression),
                     0};
      image.insert(image.end(), packed.begin(), packed.end());
      const Bytes after = {3,
                           0,
                           static_cast<uint8_t>(length),
                           static_cast<uint8_t>(length >> 8),
                           0xA0,
                           0,
                           1,
                           2,
                           3};
      image.insert(image.end(), after.begin(), after.end());
      AwsFraming het(kRecordCapacity, true);
      for (size_t inHand : {het.LargestEntry(), 2 * het.LargestEntry()}) {
        int parts = 0;
        const Entry entry = ClassifyInParts(het, image, &parts, inHand);
        EXPECT_EQ(parts > 0, 6 + packed.size() > inHand);
        if (data->size() > static_cast<size_t>(kRecordCapacity)) {
          EXPECT_EQ(entry.damage, AwsFraming::kTooLong);
          EXPECT_TRUE(entry.read_on);
          EXPECT_EQ(entry.word, data->size());
          het.Took(nullptr);
          continue;
        }
        ASSERT_EQ(entry.kind, EntryKind::kRecord);
        ASSERT_EQ(entry.length, 4096);
        EXPECT_EQ(Bytes(entry.joined, entry.joined + entry.length), *data);
        het.Took(&entry);
        const Entry next = het.Classify(image.data() + image.size() - 9, 9);
        EXPECT_EQ(next.kind, EntryKind::kRecord);
        EXPECT_EQ(next.length, 3);
        het.Took(nullptr);
      }
      for (size_t cut : {size_t{3000}, 6 + packed.size() - 1}) {
        int parts = 0;
        const Entry entry = ClassifyInParts(
            het, Bytes(image.begin(), image.begin() + cut), &parts);
        EXPECT_EQ(entry.kind, EntryKind::kDamage) << cut;
        EXPECT_FALSE(entry.read_on) << cut;
        EXPECT_EQ(entry.damage, 0) << cut;  // the image ends inside it
        het.Took(nullptr);
      }
    }
  }
}

}  // namespace
}  // namespace vormix
