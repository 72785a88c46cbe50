/*
 * Checks how the four label records, the catalog entries and the control words of a dump tape are
 * read. The entry and control-word tests build words in memory and call the field functions
 * directly; the label-reading tests write an image, open it as a tape and go through ReadLabels,
 * which also reads one record more to show where the tape was left. Output buffers are filled with
 * "#" beforehand, so that a byte the code did not write shows up.
 */
#include "pfdump/dump_tape.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/captured_output.h"
#include "tests/scratch_dir.h"
#include "tools/tape_writer.h"

namespace vormix {
namespace {

// The words of a record of the given words, its bytes held in storage.
RecordWords Record(const Words& words, Bytes& storage) {
  // The record reads these bytes in place, so storage has to outlive it.
  storage = WordsToBytes(words);
  return RecordWords(storage.data(), static_cast<int32_t>(storage.size()));
}

struct EntryCase {
  const char* label;
  Word60 word0;
  int catalogEntry;
};

// googletest prints a parameter through this overload, so a failure shows the label instead of raw
// bytes.
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.label; }

class IsCatalogEntryTest : public testing::TestWithParam<EntryCase> {};

TEST_P(IsCatalogEntryTest, LooksOnlyAtBits47To30) {
  EXPECT_EQ(IsCatalogEntry(GetParam().word0), GetParam().catalogEntry);
}

constexpr Word60 Bit(int n) { return Word60{1} << n; }

// Bits 47 and 30 are the ends of the field, and 48 and 29 their outer neighbours, so a field off
// by one bit at either end fails. (Bit(18) - 1) << 30 is eighteen ones in bits 47 to 30. A third
// argument of 0 to ControlWord leaves the field clear, and such a control word is taken for an
// entry.
INSTANTIATE_TEST_SUITE_P(
    Words, IsCatalogEntryTest,
    testing::Values(
        EntryCase{"AllZero", 0, 1}, EntryCase{"Bit47", Bit(47), 0},
        EntryCase{"Bit30", Bit(30), 0}, EntryCase{"Bit40", Bit(40), 0},
        EntryCase{"AllBitsBut47To30", kWord60Mask & ~(((Bit(18) - 1)) << 30),
                  1},
        EntryCase{"Bit48", Bit(48), 1}, EntryCase{"Bit29", Bit(29), 1},
        EntryCase{"ControlWord", ControlWord(0, 5), 0},
        EntryCase{"ControlWordWithoutMark", ControlWord(3, 5, 0), 1}));

// A record of 32 words, no catalog entry, whose bytes the reader's buffer
// still holds after a shorter entry read over them.
Words Filler() { return Words(32, DisplayWord("ZZZZZZZZZZ")); }

std::string NameOf(const RecordWords& entry) {
  char name[41];
  std::memset(name, '#', sizeof name);
  GetCatalogName(entry, name);
  EXPECT_EQ(name[40], '\0');
  return std::string(name, 40);
}

std::string DateOf(const RecordWords& entry) {
  char date[6];
  std::memset(date, '#', sizeof date);
  GetCatalogDate(entry, date);
  EXPECT_EQ(date[5], '\0');
  return std::string(date, 5);
}

TEST(CatalogEntryTest, NameIsFortyCharactersOfWords10To13) {
  Words entry(32, 0);
  entry[10] = DisplayWord("ABCDEFGHIJ");
  entry[11] = DisplayWord("KLMNOPQRST");
  entry[12] = DisplayWord("UVWXYZ0123");
  entry[13] = DisplayWord("456789+-*/");
  Bytes storage;
  EXPECT_EQ(NameOf(Record(entry, storage)),
            "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-*/");
}

// Codes 00 and 55 both give blanks; the name keeps them all.
TEST(CatalogEntryTest, NameEndsInTheBlanksOfCodes00And55) {
  Words entry(32, 0);
  entry[10] = DisplayWord("HELLO     ");  // five blanks of code 55
  entry[11] = DisplayWord("");            // ten of code 00
  entry[12] = DisplayWord("     ");
  Bytes storage;
  EXPECT_EQ(NameOf(Record(entry, storage)), "HELLO" + std::string(35, ' '));
}

TEST(CatalogEntryTest, DateIsCharacters1To5OfWord31) {
  Words entry(32, 0);
  entry[31] = DisplayWord("X86123XXXX");
  Bytes storage;
  EXPECT_EQ(DateOf(Record(entry, storage)), "86123");
}

struct ShortEntryCase {
  size_t words;
  std::string name;
  std::string date;
};

void PrintTo(const ShortEntryCase& c, std::ostream* os) {
  *os << c.words << " words";
}

class ShortCatalogEntryTest : public testing::TestWithParam<ShortEntryCase> {};

// Words the entry does not hold are zero words, blanks through the table,
// never the words of the record before, whose bytes follow the entry's.
TEST_P(ShortCatalogEntryTest, MissingWordsGiveBlanks) {
  const ShortEntryCase& c = GetParam();
  Words entry = CatalogEntry("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", "86100", 2);
  entry.resize(c.words);
  // The entry is laid over the start of the filler, and the record is given the entry's length
  // alone. A read past that length would find Z characters in place of blanks.
  Bytes storage = WordsToBytes(Filler());
  const Bytes bytes = WordsToBytes(entry);
  std::copy(bytes.begin(), bytes.end(), storage.begin());
  const RecordWords record(storage.data(), static_cast<int32_t>(bytes.size()));
  ASSERT_EQ(record.count(), static_cast<int32_t>(c.words));
  EXPECT_EQ(IsCatalogEntry(record.word(0)), 1);
  EXPECT_EQ(NameOf(record), c.name);
  EXPECT_EQ(DateOf(record), c.date);
}

// The name's 32 characters fill words 10 to 12 and two characters of word 13. Twelve words keep
// words 10 and 11, thus 20 characters; 14 give the whole name. The date is in word 31, so 31 words
// still lack it and 32 have it.
INSTANTIATE_TEST_SUITE_P(
    Lengths, ShortCatalogEntryTest,
    testing::Values(
        ShortEntryCase{1, std::string(40, ' '), "     "},
        ShortEntryCase{10, std::string(40, ' '), "     "},
        ShortEntryCase{12, "ABCDEFGHIJKLMNOPQRST" + std::string(20, ' '),
                       "     "},
        ShortEntryCase{14,
                       "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345" + std::string(8, ' '),
                       "     "},
        ShortEntryCase{31,
                       "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345" + std::string(8, ' '),
                       "     "},
        ShortEntryCase{32,
                       "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345" + std::string(8, ' '),
                       "86100"}));

// In octal, 0777 is bits 8 to 0, 01000 bit 9, 02000 bit 10 and 04000 bit 11, just above the flag.
// The last two checks set each bit above bit 11 and leave the low twelve clear, so bits leaking in
// from above would show.
TEST(ControlWordTest, FieldsAreBits8To0And10To9) {
  EXPECT_EQ(BlockLength(0777), 511);
  EXPECT_EQ(BlockFlag(0777), 0u);
  EXPECT_EQ(BlockFlag(01000), 1u);
  EXPECT_EQ(BlockFlag(02000), 2u);
  EXPECT_EQ(BlockFlag(03000), 3u);
  EXPECT_EQ(BlockLength(03000), 0);
  EXPECT_EQ(BlockFlag(04000), 0u);
  EXPECT_EQ(BlockFlag(kWord60Mask & ~Word60{07777}), 0u);
  EXPECT_EQ(BlockLength(kWord60Mask & ~Word60{07777}), 0);
}

// What ReadDumpLabels gives for an image, and the length of the record
// read after it.
struct Labels {
  int result;
  std::string vrn;
  std::string date;
  bool volume_label;
  ReadResult next_result;
  int32_t next_length;
};

Labels ReadLabels(const TapeWriter& image) {
  ScratchDir dir;
  CapturedOutput messages;
  TapeImage tape(messages.out());
  Labels labels{};
  if (!image.WriteTo(dir.File("image.tap")) ||
      tape.Open(dir.File("image.tap").c_str()) != 0) {
    // An ASSERT macro returns without a value, so a function with a result has to use ADD_FAILURE
    // and return by itself.
    ADD_FAILURE() << "cannot write or open the image";
    return labels;
  }
  DumpLabels read;
  std::memcpy(read.vrn, "######", 7);
  std::memcpy(read.date_chars, "#####", 6);
  labels.result = ReadDumpLabels(tape, &read);
  labels.vrn = read.vrn;
  labels.date = read.date_chars;
  labels.volume_label = read.volume_label;
  labels.next_result = tape.ReadRecord();
  labels.next_length = tape.record().length;
  return labels;
}

// Blanks throughout, with text from byte at on; text must fit within size, as the copy does not
// grow the vector.
Bytes Label(size_t size, size_t at, const std::string& text) {
  Bytes bytes(size, ' ');
  std::copy(text.begin(), text.end(), bytes.begin() + static_cast<long>(at));
  return bytes;
}

TEST(ReadDumpLabelsTest, TakesTheVrnFromRecord1AndTheDateFromRecord3) {
  const Labels labels = ReadLabels(
      TapeWriter().DumpLabels("VOL001", "86123").Record(Bytes(9, 1)));
  EXPECT_EQ(labels.result, 1);
  EXPECT_EQ(labels.vrn, "VOL001");
  EXPECT_EQ(labels.date, "86123");
  // The 9-byte record follows the labels, so meeting it next proves that exactly four records were
  // read.
  EXPECT_EQ(labels.next_result, ReadResult::kRecordRead);
  EXPECT_EQ(labels.next_length, 9);
}

TEST(ReadDumpLabelsTest, EmptyImageGivesZeroAndFillsNothing) {
  const Labels labels = ReadLabels(TapeWriter());
  EXPECT_EQ(labels.result, 0);
  EXPECT_EQ(labels.vrn, "######");
  EXPECT_EQ(labels.date, "#####");
}

TEST(ReadDumpLabelsTest, DamagedFirstRecordGivesZeroAndReadsNoFurther) {
  const Labels labels =
      ReadLabels(TapeWriter().Header(4097).Record(Bytes(9, 1)));
  EXPECT_EQ(labels.result, 0);
  EXPECT_EQ(labels.vrn, "######");
  // The stream stands just past the refused header.
  EXPECT_EQ(labels.next_result, ReadResult::kRecordRead);
  EXPECT_EQ(labels.next_length, 9);
}

TEST(ReadDumpLabelsTest, RecordOneAloneGivesTheDateToo) {
  // 47 bytes reach just to the end of the date field, bytes 42 to 46. The three later reads find
  // the end of the image and copy nothing, so the date is still record 1's own bytes: blanks here,
  // 99060 below.
  const Labels labels = ReadLabels(TapeWriter().Record(Label(47, 4, "ALONE1")));
  EXPECT_EQ(labels.result, 1);
  EXPECT_EQ(labels.vrn, "ALONE1");
  EXPECT_EQ(labels.date, "     ");
  const Labels dated = ReadLabels(TapeWriter().Record([] {
    Bytes record = Label(47, 4, "ALONE2");
    const std::string date = "99060";
    std::copy(date.begin(), date.end(), record.begin() + 42);
    return record;
  }()));
  EXPECT_EQ(dated.vrn, "ALONE2");
  EXPECT_EQ(dated.date, "99060");
  EXPECT_EQ(dated.next_result, ReadResult::kEndOfImage);
}

// A tape mark is a record read: the labels go on, and the VRN comes from a
// buffer that no record has yet written.
TEST(ReadDumpLabelsTest, TapeMarkFirstIsARecord) {
  const Labels labels = ReadLabels(TapeWriter()
                                       .TapeMark()
                                       .Record(Bytes(80, ' '))
                                       .Record(Label(80, 42, "84366"))
                                       .Record(Bytes(80, ' ')));
  EXPECT_EQ(labels.result, 1);
  // The buffer starts out as zeros, so the VRN begins with a NUL.
  EXPECT_EQ(labels.vrn, "");
  EXPECT_EQ(labels.date, "84366");
  EXPECT_EQ(labels.next_result, ReadResult::kEndOfImage);
}

// Records 2 to 4 are read without a look at the result: the date is taken
// from whatever the third read left in the buffer.
TEST(ReadDumpLabelsTest, DateComesFromWhatTheThirdReadLeft) {
  // The third read meets the end of the image, so bytes 42 to 46 are still record 2's.
  const Labels stale = ReadLabels(TapeWriter()
                                      .Record(Label(80, 4, "STALE1"))
                                      .Record(Label(80, 42, "00060")));
  EXPECT_EQ(stale.result, 1);
  EXPECT_EQ(stale.vrn, "STALE1");
  EXPECT_EQ(stale.date, "00060");

  // The trailer gives 81 for a record of 80 bytes, but its data is copied all the same. Had
  // ReadLabel read on after it, the blanks of the fourth record would have replaced the date.
  const Labels mismatch =
      ReadLabels(TapeWriter()
                     .Record(Label(80, 4, "BADTRL"))
                     .Record(Bytes(80, ' '))
                     .RecordWithTrailer(Label(80, 42, "59365"), 81)
                     .Record(Bytes(80, ' '))
                     .Record(Bytes(3, 0)));
  EXPECT_EQ(mismatch.result, 1);
  EXPECT_EQ(mismatch.date, "59365");
  EXPECT_EQ(mismatch.next_length, 3);
}

// Record 1 of a dump tape is an 80-byte record that begins "VOL1".
TEST(ReadDumpLabelsTest, TellsAVolumeLabelFromOtherRecords) {
  // Length and text are each wrong in turn: 81 and 79 bytes, another digit, lower case, and the
  // text one byte late.
  const struct {
    Bytes record;
    bool volume_label;
  } cases[] = {
      {Label(80, 0, "VOL1SAMPLE"), true},
      {Label(81, 0, "VOL1SAMPLE"), false},
      {Label(79, 0, "VOL1SAMPLE"), false},
      {Label(80, 0, "VOL2SAMPLE"), false},
      {Label(80, 0, "vol1SAMPLE"), false},
      {Label(80, 1, "VOL1SAMPLE"), false},
      {Bytes(), false},  // a tape mark
  };
  for (const auto& c : cases) {
    const Labels labels = ReadLabels(TapeWriter().Record(c.record));
    EXPECT_EQ(labels.result, 1);
    EXPECT_EQ(labels.volume_label, c.volume_label)
        << std::string(c.record.begin(), c.record.end());
  }
  EXPECT_TRUE(
      ReadLabels(TapeWriter().DumpLabels("SAMPLE", "86123")).volume_label);
}

TEST(PrintDumpHeadingTest, PrintsTheLeadVrnAndDate) {
  DumpLabels labels;
  std::memcpy(labels.vrn, "VOL001", 7);
  std::memcpy(labels.date_chars, "86123", 6);
  CapturedOutput out;
  PrintDumpHeading(labels, "Dump of", out.out());
  // Day 123 of 1986: January to April have 120 days, which leaves May 3.
  EXPECT_EQ(out.Text(), "Dump of VRN VOL001, created 1986-05-03\n");
}

TEST(ReadDumpLabelsTest, NulInTheVrnEndsItEarly) {
  // Bytes 4 and 5 hold AB. The NUL at byte 6 ends the string, though the blanks in bytes 7 to 9
  // are copied as well.
  Bytes volume = Label(80, 4, "AB");
  volume[6] = 0;
  const Labels labels = ReadLabels(TapeWriter().Record(volume));
  EXPECT_EQ(labels.vrn, "AB");
}

}  // namespace
}  // namespace vormix
