#include "tape/tape_image.h"

#include <cerrno>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/test_support.h"
#include "tests/captured_output.h"
#include "tests/failing_stream.h"
#include "tests/run_vormix.h"
#include "tools/compressor.h"
#include "tools/tape_writer.h"

namespace vormix {
namespace {

// An image written to a scratch file and opened, its messages captured.
class OpenImage {
 public:
  // tape_ keeps a reference to the captured output, so messages_ has to be declared before it. A
  // failed open is kept in open_result_ rather than asserted here, and each test checks it before
  // its first read.
  explicit OpenImage(const Bytes& image) : tape_(messages_.out()) {
    const std::string path = dir_.File("image.tap");
    TapeWriter().Raw(image).WriteTo(path);
    open_result_ = tape_.Open(path.c_str());
  }

  int open_result() const { return open_result_; }
  TapeImage& tape() { return tape_; }
  std::string Messages() { return messages_.Text(); }

  // Reads a record and copies its data into buffer(), a record buffer
  // that each read writes over what the reads before it left.
  int Read(int32_t* length) {
    const ReadResult result = tape_.ReadRecord();
    const RecordBytes& record = tape_.record();
    std::copy(record.data, record.data + record.length, buffer_);
    *length = record.length;
    return static_cast<int>(result);
  }
  const uint8_t* buffer() const { return buffer_; }

 private:
  // The order matters: members are destroyed from the last to the first, so the reader is gone
  // before its output and the directory its file lies in.
  ScratchDir dir_;
  CapturedOutput messages_;
  TapeImage tape_;
  int open_result_;
  // Starts as zeros, so a case whose first read must deliver no data can expect zeros here. A tape
  // mark copies nothing and leaves the bytes of the record before it.
  uint8_t buffer_[kRecordCapacity] = {};
};

// One read, with ReadResult as its number: 0 is a record or tape mark, -1 the end of the image, 2
// an image that ends right after a header, 3 one that ends later in the entry, 4 a trailer that
// differs from the header, and 5 a length above the capacity. A tape mark is 0 with length 0.
struct ExpectedRead {
  int result;
  int32_t length;
};

struct ReadCase {
  const char* name;
  Bytes image;
  std::vector<ExpectedRead> reads;  // in order; the image may hold more
  std::string messages;
  Bytes data;  // what the first read leaves at the start of the buffer
};

// 4096 bytes is the longest record the default framing takes; a header of 4097 already gives
// result 5. The second argument differs from one constant to the next, so that mixed-up records
// show in the data.
const Bytes kData4096 = RandomBytes(4096, 1);
const Bytes kData15 = RandomBytes(15, 2);
const Bytes kData10 = RandomBytes(10, 3);
const Bytes kEight = {1, 2, 3, 4, 5, 6, 7, 8};

// A failed read still uses up its entry: after a wrong trailer the next read starts just behind
// it, and after a refused length just behind the header. In PadByteAfterOddRecord the image is 4 +
// 15 + 1 + 4 = 24 bytes and the failed entry takes 23, so one byte is left, too short for a
// header, and the next read gives -1. A header cut to one, two or three bytes is likewise a quiet
// end, while a cut trailer gives result 3 with all the data.
std::vector<ReadCase> ReadCases() {
  return {
      {"EmptyImage", {}, {{-1, 0}, {-1, 0}}, "", {}},
      {"TapeMark", TapeWriter().TapeMark().bytes(), {{0, 0}, {-1, 0}}, "", {}},
      {"LargestRecord",
       TapeWriter().Record(kData4096).bytes(),
       {{0, 4096}, {-1, 0}},
       "",
       kData4096},
      // The stream stays just past the header: the tape mark behind it is
      // the next entry read, and no data byte reached the buffer.
      {"HeaderAboveCapacity",
       TapeWriter().Header(4097).TapeMark().bytes(),
       {{5, 0}, {0, 0}, {-1, 0}},
       "",
       Bytes(8, 0)},
      {"HeaderOfTopBitOnly",
       TapeWriter().Header(0x80000000u).TapeMark().bytes(),
       {{5, 0}, {0, 0}},
       "",
       Bytes(8, 0)},
      {"HeaderAllOnes",
       TapeWriter().Header(0xFFFFFFFFu).TapeMark().bytes(),
       {{5, 0}, {0, 0}},
       "",
       Bytes(8, 0)},
      {"TrailerAllOnes",
       TapeWriter()
           .RecordWithTrailer(kEight, 0xFFFFFFFFu)
           .Record({9, 9})
           .bytes(),
       {{4, 8}, {0, 2}, {-1, 0}},
       "*** Error: header len=8; trailer byte len=-1\n",
       kEight},
      {"OddRecordsFollowEachOther",
       TapeWriter().Record(kData15).Record({7, 7, 7}).TapeMark().bytes(),
       {{0, 15}, {0, 3}, {0, 0}, {-1, 0}},
       "",
       kData15},
      // A writer that pads odd records: the pad byte and three bytes of the
      // trailer are taken for the trailer, 15 << 8.
      {"PadByteAfterOddRecord",
       TapeWriter().Header(15).Raw(kData15).Raw({0}).Header(15).bytes(),
       {{4, 15}, {-1, 0}},
       "*** Error: header len=15; trailer byte len=3840\n",
       kData15},
      {"EndsAfterHeader",
       TapeWriter().Header(10).bytes(),
       {{2, 0}, {-1, 0}},
       "",
       Bytes(10, 0)},
      {"EndsInsideData",
       TapeWriter()
           .Header(10)
           .Raw(Bytes(kData10.begin(), kData10.begin() + 6))
           .bytes(),
       {{3, 6}, {-1, 0}},
       "",
       Bytes(kData10.begin(), kData10.begin() + 6)},
      {"EndsAfterData",
       TapeWriter().Header(10).Raw(kData10).bytes(),
       {{3, 10}, {-1, 0}},
       "",
       kData10},
      {"HeaderCutToOneByte",
       TapeWriter().Record(kEight).Raw({1}).bytes(),
       {{0, 8}, {-1, 0}},
       "",
       kEight},
      {"HeaderCutToTwoBytes",
       TapeWriter().Record(kEight).Raw({1, 0}).bytes(),
       {{0, 8}, {-1, 0}},
       "",
       kEight},
      {"HeaderCutToThreeBytes",
       TapeWriter().Record(kEight).Raw({1, 0, 0}).bytes(),
       {{0, 8}, {-1, 0}},
       "",
       kEight},
      {"TrailerCutToOneByte",
       TapeWriter().Header(8).Raw(kEight).Raw({8}).bytes(),
       {{3, 8}, {-1, 0}},
       "",
       kEight},
      {"TrailerCutToTwoBytes",
       TapeWriter().Header(8).Raw(kEight).Raw({8, 0}).bytes(),
       {{3, 8}, {-1, 0}},
       "",
       kEight},
      {"TrailerCutToThreeBytes",
       TapeWriter().Header(8).Raw(kEight).Raw({8, 0, 0}).bytes(),
       {{3, 8}, {-1, 0}},
       "",
       kEight},
  };
}

// GoogleTest finds this by argument-dependent lookup and prints the name instead of a dump of the
// whole struct when a case fails.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadRecordTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadRecordTest, GivesResultsLengthsAndMessage) {
  const ReadCase& c = GetParam();
  OpenImage image(c.image);
  ASSERT_EQ(image.open_result(), 0);
  for (size_t i = 0; i < c.reads.size(); ++i) {
    // A value that no read gives, so a length left unset cannot pass for a right one.
    int32_t length = -7;
    const int result = image.Read(&length);
    EXPECT_EQ(result, c.reads[i].result) << "read " << i + 1;
    EXPECT_EQ(length, c.reads[i].length) << "read " << i + 1;
    // Only the first read is compared, since later reads write over the same buffer.
    if (i == 0) {
      const uint8_t* buffer = image.buffer();
      EXPECT_EQ(Bytes(buffer, buffer + c.data.size()), c.data);
    }
  }
  EXPECT_EQ(image.Messages(), c.messages);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Framing, ReadRecordTest, testing::ValuesIn(ReadCases()));
// clang-format on

// The added framings: padded records, classes and markers (-p), and the
// search past damage (-r).
struct OptionCase {
  const char* name;
  ReadOptions options;
  Bytes image;
  std::vector<ExpectedRead> reads;  // in order; the image may hold more
  std::string messages;
};

// The values fill padded and recover in the order ReadOptions declares them; the container stays
// kTap and seven_track stays false.
const ReadOptions kPadded = {true, false};
const ReadOptions kRecover = {false, true};
const ReadOptions kBoth = {true, true};
const Bytes kSeven = RandomBytes(7, 4);
const Bytes kOdd = RandomBytes(9, 5);

std::vector<OptionCase> OptionCases() {
  return {
      {"PaddedAndUnpaddedRecordsMixed",
       kPadded,
       TapeWriter()
           .PaddedRecord(kData15, 0xA5)
           .Record(kSeven)
           .PaddedRecord(kEight, 0xA5)
           .PaddedRecord(kOdd, 0)
           .bytes(),
       {{0, 15}, {0, 7}, {0, 8}, {0, 9}, {-1, 0}},
       ""},
      // The pad byte 15 makes the unpadded trailer 0x00000F0F.
      {"PadByteEqualToTheLength",
       kPadded,
       TapeWriter().PaddedRecord(kData15, 15).TapeMark().bytes(),
       {{0, 15}, {0, 0}, {-1, 0}},
       ""},
      {"PaddedTrailerDiffersToo",
       kPadded,
       TapeWriter()
           .Header(7)
           .Raw(kSeven)
           .Raw({0})
           .Header(8)
           .Record(kEight)
           .bytes(),
       {{4, 7}, {3, 13}, {-1, 0}},
       "*** Error: header len=7; trailer byte len=2048\n"},
      {"ImageEndsBeforeThePadByte",
       kPadded,
       TapeWriter().RecordWithTrailer(kSeven, 6).bytes(),
       {{4, 7}, {-1, 0}},
       "*** Error: header len=7; trailer byte len=6\n"},
      {"EndOfMediumEndsTheImage",
       kPadded,
       TapeWriter().Record(kEight).EndOfMedium().Record(kEight).bytes(),
       {{0, 8}, {-1, 0}, {-1, 0}},
       ""},
      {"ErasedGapsArePassedOver",
       kPadded,
       TapeWriter()
           .EraseGap()
           .Record(kEight)
           .EraseGap()
           .EraseGap()
           .TapeMark()
           .bytes(),
       {{0, 8}, {0, 0}, {-1, 0}},
       ""},
      {"PrivateRecordsAndMarkersArePassedOver",
       kPadded,
       TapeWriter()
           .ClassRecord(1, kSeven, true)
           .ClassRecord(6, kEight, true)
           .ClassRecord(0xE, kData15, true)
           .Header(0x7ABCDEF0)
           .Record(kSeven)
           .bytes(),
       {{0, 7}, {-1, 0}},
       ""},
      {"PrivateRecordRunsPastTheEnd",
       kPadded,
       TapeWriter().Header(0x30000010).Raw(kEight).bytes(),
       {{3, 0}, {-1, 0}},
       ""},
      {"BadRecordIsDeliveredWithAWarning",
       kPadded,
       TapeWriter()
           .TapeMark()
           .ClassRecord(8, kOdd, true)
           .ClassRecord(8, kEight, false)
           .bytes(),
       {{0, 0}, {0, 9}, {0, 8}, {-1, 0}},
       "*** Warning: record 2 is marked bad on the tape\n"
       "*** Warning: record 3 is marked bad on the tape\n"},
      {"RefusedClassWords",
       kPadded,
       TapeWriter()
           .Header(0x80000000)
           .Header(0x90000004)
           .Header(0xD0000001)
           .Header(0xF0000000)
           .Header(0x80001001)
           .Header(0x00001001)
           .TapeMark()
           .bytes(),
       {{5, 0}, {5, 0}, {5, 0}, {5, 0}, {5, 0}, {5, 0}, {0, 0}},
       ""},
      {"ClassWordsWithoutPadding",
       {},
       TapeWriter().ClassRecord(8, kEight, false).bytes(),
       {{5, 0}},
       ""},
      {"MismatchReadsOnToTheNextRecord",
       kRecover,
       TapeWriter()
           .Record(kSeven)
           .RecordWithTrailer(kEight, 9)
           .Record(kData15)
           .TapeMark()
           .bytes(),
       {{0, 7}, {4, 0}, {0, 15}, {0, 0}, {-1, 0}},
       "*** Error: header len=8; trailer byte len=9\n"
       "*** Skipped 16 bytes at byte 15\n"},
      {"TooLongReadsOnFromTheByteAfterItsFirst",
       kRecover,
       TapeWriter().Header(5000).Record(kEight).bytes(),
       {{5, 0}, {0, 8}, {-1, 0}},
       "*** Skipped 4 bytes at byte 0\n"},
      // Two bytes after a failed header, a record of 2 bytes whose header
      // and trailer both lie in the damage: it has no good successor.
      {"ARecordWithoutAGoodSuccessorIsNoPlaceToResume",
       kRecover,
       TapeWriter()
           .Header(0x7FFFFFFF)
           .TapeMark()
           .Record({1, 2})
           .Raw({0xEE, 0xEE, 0xEE, 0xEE})
           .Record(kEight)
           .bytes(),
       {{5, 0}, {0, 8}, {-1, 0}},
       "*** Skipped 22 bytes at byte 0\n"},
      {"NoGoodRecordSkipsToTheEnd",
       kRecover,
       TapeWriter().RecordWithTrailer(kEight, 1).Raw({0, 0, 0, 0, 1}).bytes(),
       {{-1, 0}, {-1, 0}},
       "*** Error: header len=8; trailer byte len=1\n"
       "*** Skipped 21 bytes at byte 0\n"},
      {"SearchStopsAtAnEndOfMedium",
       kBoth,
       TapeWriter()
           .Header(0xA0000000)
           .Raw({1, 2, 3})
           .EndOfMedium()
           .Record(kEight)
           .bytes(),
       {{-1, 0}, {-1, 0}},
       "*** Skipped 7 bytes at byte 0\n"},
      {"PaddedRecordAndABadOneAreResumePoints",
       kBoth,
       TapeWriter()
           .Header(0xC0000000)
           .PaddedRecord(kSeven, 0xFF)
           .ClassRecord(8, kOdd, true)
           .EraseGap()
           .bytes(),
       {{5, 0}, {0, 7}, {0, 9}, {-1, 0}},
       "*** Skipped 4 bytes at byte 0\n"
       "*** Warning: record 2 is marked bad on the tape\n"},
      // A record followed by an erase gap is a good record: the search
      // ends at it.
      {"ARecordBeforeAnEraseGapIsAPlaceToResume",
       kBoth,
       TapeWriter()
           .Header(0xC0000000)
           .Record(kSeven)
           .EraseGap()
           .Record(kEight)
           .bytes(),
       {{5, 0}, {0, 7}, {0, 8}, {-1, 0}},
       "*** Skipped 4 bytes at byte 0\n"},
      {"ImageEndingInsideARecordStaysFinal",
       kRecover,
       TapeWriter().Header(10).Raw(kSeven).bytes(),
       {{3, 7}, {-1, 0}},
       ""},
  };
}

void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name; }

class ReadOptionTest : public testing::TestWithParam<OptionCase> {};

TEST_P(ReadOptionTest, GivesResultsLengthsAndMessages) {
  const OptionCase& c = GetParam();
  OpenImage image(c.image);
  ASSERT_EQ(image.open_result(), 0);
  // Set after the open and before the first read, because the framing must not change once entries
  // have been taken.
  image.tape().set_options(c.options);
  for (size_t i = 0; i < c.reads.size(); ++i) {
    int32_t length = -7;
    EXPECT_EQ(image.Read(&length), c.reads[i].result) << "read " << i + 1;
    EXPECT_EQ(length, c.reads[i].length) << "read " << i + 1;
  }
  EXPECT_EQ(image.Messages(), c.messages);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Options, ReadOptionTest, testing::ValuesIn(OptionCases()));
// clang-format on

// Damage near every end of the read buffer, so that the search past it
// looks across refills: damage, then two records, since a record followed
// by damage is no place to resume.
TEST(ReadOptionTest, ReadsOnPastDamageAcrossTheReadBuffer) {
  std::vector<Bytes> records;
  TapeWriter writer;
  for (unsigned i = 0; i < 400; ++i) {
    // Damage stands only before even records. The record behind it is then followed by a good odd
    // record, which makes it a place to resume; damage before each record would leave the search
    // none.
    if (i % 2 == 0) {
      writer.RecordWithTrailer(RandomBytes(i % 50 + 1, i + 1000), 0x7FFFFFFF);
    }
    // 2749 is odd, so its multiples modulo 4096 do not repeat within the loop: every record has
    // another length between 1 and 4096, such as 1, 2750 and 1403 for the first three. The entries
    // thus drift against the ends of the read buffer.
    records.push_back(RandomBytes(1 + (i * 2749) % 4096, i));
    writer.PaddedRecord(records.back(), static_cast<uint8_t>(i));
  }
  OpenImage image(writer.bytes());
  ASSERT_EQ(image.open_result(), 0);
  // Both are needed: recover to get past the wrong trailers, padded because odd records are
  // written with a pad byte.
  image.tape().set_options(kBoth);
  for (unsigned i = 0; i < records.size(); ++i) {
    int32_t length = 0;
    // The failed read gives its own result and no data; the read after it delivers the record that
    // the search found.
    if (i % 2 == 0) {
      ASSERT_EQ(image.Read(&length), 4) << "before " << i;
    }
    ASSERT_EQ(image.Read(&length), 0) << "record " << i;
    const uint8_t* buffer = image.buffer();
    ASSERT_EQ(Bytes(buffer, buffer + length), records[i]) << "record " << i;
  }
  int32_t length = 0;
  EXPECT_EQ(image.Read(&length), -1);
  EXPECT_EQ(image.tape().records_delivered(), 400);
  EXPECT_EQ(image.tape().damaged_entries(), 200);
}

TEST(ReadOptionTest, CountsBadAndPaddedRecords) {
  OpenImage image(TapeWriter()
                      .ClassRecord(8, kOdd, true)
                      .PaddedRecord(kSeven)
                      .TapeMark()
                      .ClassRecord(8, kEight, false)
                      .Record(kSeven)
                      .bytes());
  ASSERT_EQ(image.open_result(), 0);
  image.tape().set_options(kPadded);
  int32_t length = 0;
  while (image.Read(&length) == 0) {
  }
  // All five entries count as delivered, the tape mark among them, which is why the second bad
  // record is number 4. The two padded ones are the bad record of 9 bytes and the record of 7
  // after it; the last record of 7 has no pad byte.
  EXPECT_EQ(image.tape().records_delivered(), 5);
  EXPECT_EQ(image.tape().bad_records(), 2);
  EXPECT_EQ(image.tape().last_bad_record(), 4);
  EXPECT_EQ(image.tape().padded_records(), 2);
}

// Records of many lengths, so that the ends of the reader's own buffer fall
// in headers, data and trailers alike. Each record is read into the record
// buffer, and again, from a second reader, where that reader holds it
// (record_data() after a read into no buffer).
TEST(ReadRecordTest, ReadsEveryRecordOfALongImage) {
  std::vector<Bytes> records;
  TapeWriter writer;
  for (unsigned i = 0; i < 700; ++i) {
    records.push_back(RandomBytes(1 + (i * 2749) % 4096, i));
    writer.Record(records.back());
    // Puts a tape mark after records 0, 97, 194 and so on up to 679, eight in all, so that entries
    // without data or trailer also fall at uneven places.
    if (i % 97 == 0) writer.TapeMark();
  }
  OpenImage image(writer.bytes());
  OpenImage inPlace(writer.bytes());
  ASSERT_EQ(image.open_result(), 0);
  ASSERT_EQ(inPlace.open_result(), 0);
  for (unsigned i = 0; i < records.size(); ++i) {
    int32_t length = 0;
    ASSERT_EQ(image.Read(&length), 0) << "record " << i;
    ASSERT_EQ(length, static_cast<int32_t>(records[i].size()))
        << "record " << i;
    const uint8_t* buffer = image.buffer();
    ASSERT_EQ(Bytes(buffer, buffer + length), records[i]) << "record " << i;
    ASSERT_EQ(inPlace.tape().ReadRecord(), ReadResult::kRecordRead)
        << "record " << i;
    // Compared before the next read, since the data lie in the reader's own memory and are valid
    // only until then.
    const RecordBytes& data = inPlace.tape().record();
    ASSERT_EQ(Bytes(data.data, data.data + data.length), records[i])
        << "record " << i;
    if (i % 97 == 0) {
      ASSERT_EQ(image.Read(&length), 0);
      ASSERT_EQ(length, 0) << "tape mark after record " << i;
      ASSERT_EQ(inPlace.Read(&length), 0);
      ASSERT_EQ(length, 0) << "tape mark after record " << i;
    }
  }
  int32_t length = 0;
  EXPECT_EQ(image.Read(&length), -1);
  EXPECT_EQ(image.Messages(), "");
}

// A read of the image that fails part way (FailingStream, with EIO): where
// the reads stop, and the stop that DescribeFailure then gives.
struct ReadErrorCase {
  const char* name;
  size_t fail_at;
  bool recover;
  std::vector<ExpectedRead> reads;  // in order; the last one fails
  std::string stop;
};

// Record 1 at byte 0 (23 bytes), record 2 at byte 23 (18 bytes), a tape
// mark at byte 41; the image ends at byte 45.
const Bytes kThreeEntries =
    TapeWriter().Record(kData15).Record(kData10).TapeMark().bytes();

std::vector<ReadErrorCase> ReadErrorCases() {
  const std::string error = "cannot read the image: error 5";
  return {
      {"AtTheStart", 0, false, {{-1, 0}}, "byte 0, record 1: " + error},
      {"BetweenRecords",
       23,
       false,
       {{0, 15}, {-1, 0}},
       "byte 23, record 2: " + error},
      {"InsideAHeader",
       25,
       false,
       {{0, 15}, {-1, 0}},
       "byte 23, record 2: " + error},
      // The data that were read are there, as for an image cut short.
      {"InsideARecord",
       30,
       false,
       {{0, 15}, {3, 3}},
       "byte 23, record 2: " + error},
      // -r reads on past damage, never past a failed read.
      {"InsideARecordWithRecover",
       30,
       true,
       {{0, 15}, {3, 3}},
       "byte 23, record 2: " + error},
      // Even after the last entry a failed read is no end of the image.
      {"AfterTheLastEntry",
       kThreeEntries.size(),
       false,
       {{0, 15}, {0, 10}, {0, 0}, {-1, 0}},
       "byte 45, record 4: " + error},
  };
}

void PrintTo(const ReadErrorCase& c, std::ostream* os) { *os << c.name; }

class ReadErrorTest : public testing::TestWithParam<ReadErrorCase> {};

TEST_P(ReadErrorTest, StopsReadingAndKeepsTheError) {
  const ReadErrorCase& c = GetParam();
  FailingStream image(kThreeEntries, c.fail_at, EIO);
  CapturedOutput messages;
  TapeImage tape(messages.out());
  ASSERT_EQ(tape.Open(image), 0);
  ReadOptions options;
  options.recover = c.recover;
  tape.set_options(options);
  for (size_t i = 0; i < c.reads.size(); ++i) {
    EXPECT_EQ(static_cast<int>(tape.ReadRecord()), c.reads[i].result)
        << "read " << i + 1;
    EXPECT_EQ(tape.record().length, c.reads[i].length) << "read " << i + 1;
  }
  EXPECT_TRUE(tape.stopped_early());
  EXPECT_EQ(tape.read_error(), EIO);
  const std::string stop = tape.DescribeFailure();
  EXPECT_EQ(stop, c.stop);
  EXPECT_EQ(messages.Text(), "");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(FailedRead, ReadErrorTest, testing::ValuesIn(ReadErrorCases()));
// clang-format on

// A compressed image whose file fails part way: the decompressor takes the
// failed read for a stream cut short, and the failed read is what is told.
TEST(ReadErrorTest, OfACompressedImageIsTheFailedRead) {
  TapeWriter writer;
  for (unsigned i = 0; i < 200; ++i) writer.Record(RandomBytes(4096, i));
  Bytes compressed;
  if (!Compress(Compression::kGzip, writer.bytes(), &compressed)) {
    GTEST_SKIP() << "this build has no gzip";
  }
  FailingStream image(compressed, compressed.size() / 2, EIO);
  CapturedOutput messages;
  TapeImage tape(messages.out());
  ASSERT_EQ(tape.Open(image), 0);
  ASSERT_EQ(tape.compression(), Compression::kGzip);
  while (tape.ReadRecord() == ReadResult::kRecordRead) {
  }
  EXPECT_GT(tape.records_delivered(), 0);
  EXPECT_LT(tape.records_delivered(), 200);
  EXPECT_TRUE(tape.stopped_early());
  EXPECT_EQ(tape.read_error(), EIO);
  const std::string stop = tape.DescribeFailure();
  const std::string expected = "byte " + std::to_string(tape.entry_offset()) +
                               ", record " +
                               std::to_string(tape.records_delivered() + 1) +
                               ": cannot read the image: error 5";
  EXPECT_EQ(stop, expected);
}

TEST(TapeImageOpenTest, MissingFileGivesErrorNumber2) {
  ScratchDir dir;
  CapturedOutput messages;
  TapeImage tape(messages.out());
  // A missing file and a missing directory on the way to it give the same number. Open prints
  // nothing itself; telling the user is left to the caller.
  EXPECT_EQ(tape.Open(dir.File("missing.tap").c_str()), ENOENT);
  EXPECT_EQ(tape.Open(dir.File("no/such/dir.tap").c_str()), ENOENT);
  EXPECT_EQ(messages.Text(), "");
}

TEST(TapeImageOpenTest, DirectoryGivesErrorNumber21) {
  ScratchDir dir;
  CapturedOutput messages;
  TapeImage tape(messages.out());
  // POSIX lets a directory be opened for reading, so this error does not come from a plain open
  // alone and needs a test of its own.
  EXPECT_EQ(tape.Open(dir.path().c_str()), EISDIR);
  EXPECT_EQ(EISDIR, 21);
  EXPECT_EQ(messages.Text(), "");
}

TEST(TapeImageOpenTest, UnreadableFileGivesErrorNumber13) {
  ScratchDir dir;
  const std::string path = dir.File("locked.tap");
  // Asserted, because a file that was never written would fail with ENOENT and hide what is tested
  // here.
  ASSERT_TRUE(TapeWriter().TapeMark().WriteTo(path));
  const Unreadable locked(path);
  if (!locked.made()) GTEST_SKIP() << "root reads every file";
  CapturedOutput messages;
  TapeImage tape(messages.out());
  EXPECT_EQ(tape.Open(path.c_str()), EACCES);
  EXPECT_EQ(EACCES, 13);
}

}  // namespace
}  // namespace vormix
