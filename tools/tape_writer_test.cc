// The writer's bytes are what the reader's side takes them for: a fault
// here would hide or fake faults in every test built on it.
#include "tools/tape_writer.h"

#include <random>
#include <string>

#include "gtest/gtest.h"
#include "pfdump/dump_tape.h"
#include "pfdump/text_decoder.h"
#include "tape/display_code.h"
#include "tape/record_words.h"
#include "tests/captured_output.h"

namespace vormix {
namespace {

// Decodes the words, as one record of their bytes.
void DecodeWords(TextDecoder& decoder, const Words& words) {
  const Bytes bytes = WordsToBytes(words);
  decoder.Decode(RecordWords(bytes.data(), static_cast<int32_t>(bytes.size())),
                 0, static_cast<int32_t>(words.size()));
}

class WordsToBytesTest : public testing::TestWithParam<size_t> {};

TEST_P(WordsToBytesTest, RoundTripsThroughRecordWords) {
  const size_t count = GetParam();
  const Words words = RandomWords(count, static_cast<unsigned>(count));
  const Bytes bytes = WordsToBytes(words);
  ASSERT_EQ(bytes.size(), (15 * count + 1) / 2);
  if (count % 2 == 1) {
    EXPECT_EQ(bytes.back() & 0x0F, 0);  // the half byte after the last word
  }
  const RecordWords buffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  ASSERT_EQ(buffer.count(), static_cast<int32_t>(count));
  for (size_t w = 0; w < count; ++w) {
    ASSERT_EQ(buffer.word(static_cast<int32_t>(w)), words[w]) << "word " << w;
  }
}

INSTANTIATE_TEST_SUITE_P(Counts, WordsToBytesTest,
                         testing::Values(0, 1, 2, 3, 4, 31, 32, 546));

TEST(WordsToBytesTest, LaysTheWordOutMostSignificantBitFirst) {
  EXPECT_EQ(WordsToBytes({0x00420C41461C8F80u}),
            (Bytes{0x04, 0x20, 0xC4, 0x14, 0x61, 0xC8, 0xF8, 0x00}));
  EXPECT_EQ(CodesToBytes({01, 02, 03, 04}), (Bytes{0x04, 0x20, 0xC4}));
}

TEST(DisplayCodeOfTest, EveryCharacterOfTheTableRoundTrips) {
  for (int code = 0; code < 64; ++code) {
    const char c = DisplayCodeTable[code];
    EXPECT_EQ(DisplayCodeTable[DisplayCodeOf(c)], c) << "code " << code;
  }
  EXPECT_EQ(DisplayCodeOf(' '), 055);
  EXPECT_EQ(DisplayCodeOf('a'), DisplayCodeOf('A'));
  EXPECT_EQ(DisplayCodeOf('z'), 032);
  EXPECT_EQ(DisplayCodeOf('#'), 0);
}

TEST(DisplayWordTest, FillsWithCode00) {
  EXPECT_EQ(DisplayWord("AB"), Word60{0102} << 48);
  EXPECT_EQ(DisplayWord("ABCDEFGHIJKL"), DisplayWord("ABCDEFGHIJ"));
}

TEST(CatalogEntryTest, ReadsBackThroughTheCatalogOperations) {
  const Words entry = CatalogEntry("MY FILE/1", "86123", 5);
  ASSERT_EQ(entry.size(), 32u);
  const Bytes bytes = WordsToBytes(entry);
  const RecordWords buffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  EXPECT_EQ(IsCatalogEntry(buffer.word(0)), 1);
  EXPECT_EQ(BlockLength(buffer.word(0)), 5);
  char name[41];
  GetCatalogName(buffer, name);
  EXPECT_EQ(std::string(name), "MY FILE/1" + std::string(31, ' '));
  char date[6];
  GetCatalogDate(buffer, date);
  EXPECT_STREQ(date, "86123");
  // Character 0 of word 31 stands before the date and is code 00.
  EXPECT_EQ(GetWordChar(buffer.word(31), 0), 0);
}

TEST(CatalogEntryTest, NameFillsAllFortyCharacters) {
  const std::string name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,()";
  const Words entry = CatalogEntry(name + "EXTRA", "00001");
  const Bytes bytes = WordsToBytes(entry);
  const RecordWords buffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  char read[41];
  GetCatalogName(buffer, read);
  EXPECT_EQ(std::string(read), name);
  EXPECT_EQ(BlockLength(buffer.word(0)), 31);
}

TEST(ControlWordTest, ReadsBackThroughTheFieldOperations) {
  for (uint32_t flag = 0; flag < 4; ++flag) {
    const Word60 word = ControlWord(flag, 0765);
    EXPECT_EQ(BlockFlag(word), flag);
    EXPECT_EQ(BlockLength(word), 0765);
    EXPECT_EQ(IsCatalogEntry(word), 0);
    EXPECT_EQ(IsCatalogEntry(ControlWord(flag, 1, 0)), 1);
  }
}

// The text of words through the decoder of charset, as one file.
std::string TextOf(Charset charset, const Words& words) {
  CapturedOutput out;
  TextDecoder decoder(charset, out.out());
  DecodeWords(decoder, words);
  decoder.Finish();
  return out.Text();
}

// Lines of lengths 0 to most, taken from alphabet, in *lines; their text,
// each with a line feed, in *text.
void LinesOfEveryLength(const std::string& alphabet, size_t most,
                        std::vector<std::string>* lines, std::string* text) {
  for (size_t length = 0; length <= most; ++length) {
    lines->push_back(alphabet.substr(length, length));
    *text += lines->back() + "\n";
  }
}

// Lines of every length around a word's ten characters read back whole
// through the decoder of "-t display", and lower case through 6/12.
TEST(TextLineWordsTest, ReadsBackThroughTheTextDecoder) {
  std::vector<std::string> lines;
  std::string expected;
  LinesOfEveryLength("PRINT *, 'HELLO' = (A+B)/2; X$Y#Z[]%\"_!&?<>@\\^", 21,
                     &lines, &expected);
  EXPECT_EQ(TextOf(Charset::kDisplay, TextLineWords(lines)), expected);
  EXPECT_EQ(
      TextOf(Charset::kSixTwelve, TextLineWords({"Hello, world", "program"})),
      "Hello, world\nprogram\n");
}

// Lines of every length around a word's five characters read back whole
// through the decoder of "-t 8/12".
TEST(TwelveBitLineWordsTest, ReadsBackThroughTheTextDecoder) {
  std::vector<std::string> lines;
  std::string expected;
  LinesOfEveryLength("Hello, world! {x|y} ~`@^", 11, &lines, &expected);
  EXPECT_EQ(TextOf(Charset::kEightTwelve, TwelveBitLineWords(lines)), expected);
}

// The same three entries in every container, byte for byte as each lays
// them out: a 3-byte record, a tape mark, a 2-byte record.
struct ContainerCase {
  Container container;
  Bytes bytes;
};

class ContainerBytesTest : public testing::TestWithParam<ContainerCase> {};

TEST_P(ContainerBytesTest, FramesEachEntryAsTheContainerDoes) {
  const ContainerCase& c = GetParam();
  EXPECT_EQ(TapeWriter(c.container)
                .Record({0x41, 0x42, 0x43})
                .TapeMark()
                .Record({0x01, 0x02})
                .bytes(),
            c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Containers, ContainerBytesTest,
    testing::Values(
        ContainerCase{Container::kTap,
                      {3, 0, 0, 0, 0x41, 0x42, 0x43, 3, 0, 0, 0, 0, 0,
                       0, 0, 2, 0, 0,    0,    1,    2, 2, 0, 0, 0}},
        ContainerCase{Container::kTapBigEndian,
                      {0, 0, 0, 3, 0x41, 0x42, 0x43, 0, 0, 0, 3, 0, 0,
                       0, 0, 0, 0, 0,    2,    1,    2, 0, 0, 0, 2}},
        // Odd data padded to an even length; no trailer.
        ContainerCase{Container::kTpc,
                      {3, 0, 0x41, 0x42, 0x43, 0, 0, 0, 2, 0, 1, 2}},
        // Each chunk's header: its length, the previous chunk's length
        // (0 for a tape mark's), the flags.
        ContainerCase{Container::kAws,
                      {3, 0,    0, 0, 0xA0, 0, 0x41, 0x42, 0x43, 0, 0, 3,
                       0, 0x40, 0, 2, 0,    0, 0,    0xA0, 0,    1, 2}},
        // Bit 7 on each record's first frame; bits 6 to 0 as given; the
        // tape mark is frame 17 with its parity bit.
        ContainerCase{Container::kP7b, {0xC1, 0x42, 0x43, 0xCF, 0x81, 0x02}}),
    [](const testing::TestParamInfo<ContainerCase>& info) {
      std::string name = ContainerName(info.param.container);
      return name == "tap-be" ? std::string("tapbe") : name;
    });

TEST(AwsChunkTest, SplitsARecordIntoChunksThatNameTheirPredecessor) {
  const Bytes bytes = TapeWriter(Container::kAws)
                          .AwsChunkSize(2)
                          .Record({1, 2, 3, 4, 5})
                          .WrongPreviousLength()
                          .TapeMark()
                          .bytes();
  EXPECT_EQ(bytes, (Bytes{2, 0, 0, 0, 0x80, 0, 1, 2,  // first chunk
                          2, 0, 2, 0, 0,    0, 3, 4,  // middle chunk
                          1, 0, 2, 0, 0x20, 0, 5,     // last chunk
                          0, 0, 2, 0, 0x40, 0}));     // tape mark, 1 + 1
}

TEST(PaddingTest, PadsEachRecordUpToTheMultiple) {
  TapeWriter tape;
  tape.PadRecordsTo(4, 0xEE);
  for (size_t n = 4; n <= 7; ++n) tape.Record(Bytes(n, 1));
  Bytes expected;
  for (uint8_t n = 4; n <= 7; ++n) {
    const Bytes word = {n, 0, 0, 0};
    expected.insert(expected.end(), word.begin(), word.end());
    expected.insert(expected.end(), n, 1);
    expected.insert(expected.end(), (4 - n % 4) % 4, 0xEE);
    expected.insert(expected.end(), word.begin(), word.end());
  }
  EXPECT_EQ(tape.bytes(), expected);
  EXPECT_EQ(TapeWriter().RecordPaddedBy({9, 9}, 3, 7).bytes(),
            (Bytes{2, 0, 0, 0, 9, 9, 7, 7, 7, 2, 0, 0, 0}));
}

TEST(SevenTrackTest, FramesCarryOddParity) {
  for (int code = 0; code < 64; ++code) {
    const uint8_t frame = CodesToFrames({static_cast<uint8_t>(code)})[0];
    EXPECT_EQ(frame & 077, code);
    EXPECT_EQ(__builtin_popcount(frame) % 2, 1) << "code " << code;
  }
  // 00 and 77 hold an even number of ones, 01 an odd one.
  EXPECT_EQ(CodesToFrames({000, 077, 001}), (Bytes{0x40, 0x7F, 0x01}));
}

TEST(SevenTrackTest, WordsAreTenFramesCharacterZeroFirst) {
  const Word60 word = DisplayWord("HELLO 012");
  const Bytes frames = WordsToFrames({word});
  ASSERT_EQ(frames.size(), 10u);
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(frames[static_cast<size_t>(k)] & 077, GetWordChar(word, k));
  }
  EXPECT_EQ(TapeWriter().SevenTrack().WordRecord({word}).bytes(),
            TapeWriter().Record(frames).bytes());
}

TEST(SevenTrackTest, LabelsAreDisplayCodeFrames) {
  const Bytes image =
      TapeWriter().SevenTrack().DumpLabels("VRN123", "86123").bytes();
  // Record 1: 80 frames after its 4-byte header.
  ASSERT_EQ(image.size(), 4 * (4 + 80 + 4));
  EXPECT_EQ(image[4 + 4] & 077, DisplayCodeOf('V'));
  EXPECT_EQ(image[4 + 9] & 077, DisplayCodeOf('3'));
  EXPECT_EQ(image[4 + 10] & 077, 055);
  const size_t record3 = 2 * 88 + 4;
  EXPECT_EQ(image[record3 + 42] & 077, DisplayCodeOf('8'));
  EXPECT_EQ(image[record3 + 46] & 077, DisplayCodeOf('3'));
}

TEST(AnsiLabelTest, FieldsStandWhereTheStandardPutsThem) {
  const Bytes volume = VolumeLabel("TAPE01", "SITE OWNER");
  ASSERT_EQ(volume.size(), 80u);
  EXPECT_EQ(std::string(volume.begin(), volume.begin() + 10), "VOL1TAPE01");
  EXPECT_EQ(std::string(volume.begin() + 37, volume.begin() + 51),
            "SITE OWNER    ");
  const Bytes header = FileLabel("HDR1", "PAYROLL", "SET1", 1, 12, " 86123", 0);
  ASSERT_EQ(header.size(), 80u);
  EXPECT_EQ(std::string(header.begin(), header.begin() + 35),
            "HDR1PAYROLL          SET1  00010012");
  EXPECT_EQ(std::string(header.begin() + 41, header.begin() + 47), " 86123");
  EXPECT_EQ(std::string(header.begin() + 54, header.begin() + 60), "000000");
  const Bytes trailer =
      FileLabel("EOF1", "PAYROLL", "SET1", 1, 12, "024001", 37);
  EXPECT_EQ(std::string(trailer.begin() + 41, trailer.begin() + 47), "024001");
  EXPECT_EQ(std::string(trailer.begin() + 54, trailer.begin() + 60), "000037");
  const Bytes other = OtherLabel("HDR2");
  EXPECT_EQ(std::string(other.begin(), other.end()),
            "HDR2" + std::string(76, ' '));
}

TEST(EndOfMediumTest, IsTheContainersMarker) {
  EXPECT_EQ(TapeWriter().EndOfMedium().bytes(),
            (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(TapeWriter(Container::kTpc).EndOfMedium().bytes(),
            (Bytes{0xFF, 0xFF}));
}

}  // namespace
}  // namespace vormix
