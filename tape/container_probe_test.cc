#include "tape/container_probe.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/read_only_file.h"
#include "tape/compression.h"
#include "tests/captured_output.h"
#include "tests/scratch_dir.h"
#include "tools/compressor.h"
#include "tools/tape_writer.h"

namespace vormix {
namespace {

ReadOptions In(Container container) {
  return WithContainer(ReadOptions{}, container);
}

// Records of 20 to 80 words and a tape mark, in the container: each the
// same word over, so that het compresses them and is told from aws.
Bytes ShortTape(const ContainerRow& row) {
  TapeWriter tape(row.container);
  for (unsigned i = 1; i <= 4; ++i) {
    tape.WordRecord(Words(20 * i, RandomWords(1, i)[0]));
  }
  return tape.TapeMark().bytes();
}

// The records that a read in options delivers to the end of the image.
int64_t RecordsReadOut(TapeImage& tape, const ReadOptions& options) {
  tape.set_options(options);
  while (tape.ReadRecord() == ReadResult::kRecordRead) {
  }
  return tape.records_delivered();
}

// Every container, plain and in every compression this build reads: -f
// auto's trials answer the image's container, the hint's name it from
// another, the reader then reads every record from byte 0, and the image
// was opened once for all of it.
TEST(ContainerProbeTest, TriesEveryContainerOnTheOneOpenImage) {
  std::vector<Compression> compressions = {Compression::kNone};
  for (const Compression format : kCompressions) {
    if (CanDecompress(format)) compressions.push_back(format);
  }
  ScratchDir dir;
  const std::string path = dir.File("tape");
  for (const ContainerRow& row : kContainers) {
    // Without its libraries, a het image written here is an aws one.
    if (row.container == Container::kHet &&
        !TapeWriter::CompressesHetRecords()) {
      continue;
    }
    for (const Compression compression : compressions) {
      SCOPED_TRACE(std::string(row.name) + " " + CompressionName(compression));
      Bytes image = ShortTape(row);
      if (compression != Compression::kNone) {
        Bytes packed;
        ASSERT_TRUE(Compress(compression, image, &packed));
        image = packed;
      }
      ASSERT_TRUE(TapeWriter().Raw(image).WriteTo(path));
      const int64_t opensBefore = ReadOnlyFile::OpenCalls();
      CapturedOutput messages;
      TapeImage tape(messages.out());
      ASSERT_EQ(tape.Open(path.c_str()), 0);
      EXPECT_EQ(FurthestReadingContainer(tape.trial_window(), ReadOptions{}),
                row.container);
      const Container other =
          row.seven_track ? Container::kTap : Container::kP7b;
      const char* named =
          ContainerThatReadsTheStart(tape.trial_window(), In(other));
      EXPECT_STREQ(named != nullptr ? named : "none", row.name);
      EXPECT_EQ(RecordsReadOut(tape, In(row.container)), 5);
      EXPECT_FALSE(tape.stopped_early());
      EXPECT_EQ(ReadOnlyFile::OpenCalls() - opensBefore, 1);
    }
  }
}

// The container whose entries reach furthest wins, ties going to the
// table's first: tpc reads ten zero bytes as five tape marks, where tap
// reads two and leaves two bytes that make no header.
TEST(ContainerProbeTest, TakesTheContainerThatReadsFurthest) {
  const Bytes zeros(10, 0);
  const TrialWindow window = {zeros.data(), zeros.size(), true};
  EXPECT_EQ(ProbeContainer(window, In(Container::kTap), INT64_MAX).offset, 8);
  EXPECT_EQ(ProbeContainer(window, In(Container::kTpc), INT64_MAX).offset, 10);
  EXPECT_EQ(FurthestReadingContainer(window, ReadOptions{}), Container::kTpc);
  // Twelve: tap and tpc read them all, and tap comes first.
  const Bytes twelve(12, 0);
  EXPECT_EQ(FurthestReadingContainer({twelve.data(), twelve.size(), true},
                                     ReadOptions{}),
            Container::kTap);
}

// The first size bytes of image, as a window of the bytes that have come
// so far.
TrialWindow Partial(const Bytes& image, size_t size) {
  return {image.data(), size, false, true};
}

// The choice of -f auto, whenever the bytes that have come so far settle
// it, is the one that the whole image gives: on each container's tapes, on
// one with pad bytes read with -p and without, on bytes that several
// containers read alike (zeros, which no prefix settles between tap and
// tpc) and on bytes that none reads. On a long tape in any container, it is
// made before the image's end, once every other container's damage has
// been looked at on a largest entry's worth of bytes (but for aws, which
// het reads alike); a choice that goes on trying settles on more bytes,
// as a fresh one does.
TEST(ContainerProbeTest, ChoosesOnTheBytesSoFarAsOnTheWholeImage) {
  struct Image {
    std::string name;
    Bytes bytes;
    bool padded;
    bool settles_early;
  };
  std::vector<Image> images;
  // A build without zlib writes het's records uncompressed, as aws bytes.
  Bytes packed;
  const bool hetCompresses =
      CompressBlock(Compression::kGzip, Bytes(4096, 0), &packed);
  for (const ContainerRow& row : kContainers) {
    images.push_back({row.name, ShortTape(row), false, false});
    TapeWriter tape(row.container);
    for (unsigned i = 0; i < 8; ++i) {
      tape.WordRecord(i % 2 == 0 ? RandomWords(60 + 70 * i, i)
                                 : Words(400, RandomWords(1, i)[0]));
    }
    // het reads a plain aws image as aws does, and a compressed record
    // further on would make it het: only the whole window settles it.
    const bool likeAws = row.container == Container::kAws ||
                         (row.container == Container::kHet && !hetCompresses);
    images.push_back({std::string("long ") + row.name, tape.TapeMark().bytes(),
                      false, !likeAws});
  }
  TapeWriter padded;
  for (unsigned i = 0; i < 8; ++i) {
    padded.PaddedRecord(RandomBytes(1001 + 600 * i, i), 0xFF);
  }
  images.push_back({"padded", padded.bytes(), false, false});
  images.push_back({"padded, -p", padded.bytes(), true, false});
  images.push_back({"zeros", Bytes(30000, 0), false, false});
  images.push_back({"random", RandomBytes(30000, 9), false, true});
  for (const Image& image : images) {
    SCOPED_TRACE(image.name);
    ReadOptions options;
    options.padded = image.padded;
    const Bytes& bytes = image.bytes;
    const Container whole =
        FurthestReadingContainer({bytes.data(), bytes.size(), true}, options);
    ContainerChoice goingOn(options);
    size_t settledAt = bytes.size();
    for (size_t size = 0; size < bytes.size(); size += size < 64      ? 1
                                                       : size < 10000 ? 61
                                                                      : 997) {
      ContainerChoice fresh(options);
      if (fresh.Try(Partial(bytes, size))) {
        EXPECT_EQ(fresh.chosen(), whole) << size;
        settledAt = std::min(settledAt, size);
      }
      if (settledAt == bytes.size() || settledAt == size) {
        EXPECT_EQ(goingOn.Try(Partial(bytes, size)), settledAt == size) << size;
      }
    }
    if (settledAt == bytes.size()) {
      EXPECT_TRUE(goingOn.Try({bytes.data(), bytes.size(), true}));
    }
    EXPECT_EQ(goingOn.chosen(), whole);
    if (image.settles_early) {
      EXPECT_LT(settledAt, bytes.size());
    }
  }
}

// The bytes of an image, a piece a read, as a pipe whose writer is slow
// gives them; a read past them, where a FIFO's reader would wait, ends the
// stream and is counted.
class PiecesStream : public ByteStream {
 public:
  PiecesStream(const Bytes& bytes, size_t piece)
      : bytes_(bytes), piece_(piece) {}

  size_t Read(uint8_t* into, size_t room) override {
    const size_t n = std::min({room, piece_, bytes_.size() - at_});
    if (n == 0) ++waits_;
    std::memcpy(into, bytes_.data() + at_, n);
    at_ += n;
    return n;
  }
  int waits() const { return waits_; }

 private:
  const Bytes& bytes_;
  size_t piece_;
  size_t at_ = 0;
  int waits_ = 0;
};

// On an image that comes a piece at a time, -f auto chooses once the
// pieces that have come settle it, without waiting for the rest: here the
// last bytes of a tpc image never come. On an image that ends, the choice
// of the whole image is made as on a file.
TEST(ContainerProbeTest, ChoosesAsTheBytesComeWithoutWaitingForMore) {
  TapeWriter tpc(Container::kTpc);
  for (unsigned i = 1; i <= 8; ++i) tpc.Record(RandomBytes(3000, i));
  const Bytes image = tpc.bytes();
  const Bytes allButTheEnd(image.begin(), image.end() - 2);
  for (size_t piece : {size_t{1000}, size_t{64} << 10}) {
    SCOPED_TRACE(piece);
    PiecesStream stream(allButTheEnd, piece);
    CapturedOutput messages;
    TapeImage tape(messages.out());
    ASSERT_EQ(tape.Open(stream), 0);
    EXPECT_EQ(FurthestReadingContainer(tape, ReadOptions{}), Container::kTpc);
    EXPECT_EQ(stream.waits(), 0);
  }
  // Zeros, which tap and tpc read alike, are read to their end.
  const Bytes zeros(20000, 0);
  PiecesStream stream(zeros, 1000);
  CapturedOutput messages;
  TapeImage tape(messages.out());
  ASSERT_EQ(tape.Open(stream), 0);
  EXPECT_EQ(FurthestReadingContainer(tape, ReadOptions{}), Container::kTap);
  EXPECT_EQ(stream.waits(), 1);
}

// An image longer than the window: the trial that runs out of the window
// inside a record has read all of it, as far as any can, and the reader
// reads on from the window's bytes into the rest of the image.
TEST(ContainerProbeTest, ReachesTheEndOfAWindowThatTheImageGoesOnPast) {
  const size_t records = TapeImage::kTrialWindow / 4096 + 100;
  TapeWriter writer(Container::kTpc);
  std::vector<Bytes> data;
  for (size_t i = 0; i < records; ++i) {
    data.push_back(RandomBytes(4000 + i % 96, static_cast<unsigned>(i)));
    writer.Record(data.back());
  }
  ScratchDir dir;
  const std::string path = dir.File("tape");
  ASSERT_TRUE(writer.WriteTo(path));
  CapturedOutput messages;
  TapeImage tape(messages.out());
  ASSERT_EQ(tape.Open(path.c_str()), 0);
  const TrialWindow window = tape.trial_window();
  EXPECT_EQ(window.size, TapeImage::kTrialWindow);
  EXPECT_FALSE(window.whole);
  EXPECT_EQ(ProbeContainer(window, In(Container::kTpc), INT64_MAX).offset,
            static_cast<int64_t>(window.size));
  EXPECT_EQ(FurthestReadingContainer(window, ReadOptions{}), Container::kTpc);
  tape.set_options(In(Container::kTpc));
  for (size_t i = 0; i < records; ++i) {
    ASSERT_EQ(tape.ReadRecord(), ReadResult::kRecordRead) << i;
    const RecordBytes& record = tape.record();
    ASSERT_EQ(Bytes(record.data, record.data + record.length), data[i]) << i;
  }
  EXPECT_EQ(tape.ReadRecord(), ReadResult::kEndOfImage);
  EXPECT_FALSE(tape.stopped_early());
}

}  // namespace
}  // namespace vormix
