#include "pfdump/dump_tape.h"

#include <cstring>

#include "pfdump/label_date.h"
#include "pfdump/name_mask.h"
#include "tape/display_code.h"

namespace vormix {

namespace {

// The next label, copied into labels, and its length into *length: the
// labels are the first four records delivered, so a read that passed over
// damage is followed by the next. A read that fails leaves there what it
// read of its record.
ReadResult ReadLabel(TapeImage& tape, uint8_t* labels, int32_t* length) {
  ReadResult result;
  do {
    result = tape.ReadRecord();
  } while (tape.ReadsOnAfter(result));
  const RecordBytes& record = tape.record();
  *length = record.length;
  if (record.seven_track) {
    // The characters of 7-track frames are display code.
    for (int32_t i = 0; i < record.length; ++i) {
      labels[i] = static_cast<uint8_t>(DisplayCodeTable[record.data[i] & 077]);
    }
  } else if (record.length > 0) {
    std::memcpy(labels, record.data, static_cast<size_t>(record.length));
  }
  return result;
}

constexpr int32_t kVolumeLabelLength = 80;

}  // namespace

int ReadDumpLabels(TapeImage& tape, DumpLabels* labels) {
  // Each label is read over what the ones before it left.
  uint8_t record[kSevenTrackCapacity] = {};
  int32_t length = 0;
  if (ReadLabel(tape, record, &length) != ReadResult::kRecordRead) return 0;
  labels->volume_label =
      length == kVolumeLabelLength && std::memcmp(record, "VOL1", 4) == 0;
  std::memcpy(labels->vrn, record + 4, 6);
  labels->vrn[6] = '\0';
  ReadLabel(tape, record, &length);
  ReadLabel(tape, record, &length);
  std::memcpy(labels->date_chars, record + 42, 5);
  labels->date_chars[5] = '\0';
  ReadLabel(tape, record, &length);
  return 1;
}

void PrintDumpHeading(const DumpLabels& labels, const char* lead, Output& out) {
  char dateText[16];
  FormatLabelDate(labels.date_chars, dateText);
  out.Printf("%s VRN %s, created %s\n", lead, labels.vrn, dateText);
}

// No record of the record buffer gives more words than the word buffer
// holds, so every record read is packed whole.
static_assert(8 * kRecordCapacity / 60 <= WordBuffer::kCapacity &&
                  kSevenTrackCapacity / 10 <= WordBuffer::kCapacity,
              "a record's words fit the word buffer");

ReadResult ReadPackedRecord(TapeImage& tape, WordBuffer& buffer) {
  // Packed where the reader holds it: no copy.
  const ReadResult result = tape.ReadRecord();
  const RecordBytes& record = tape.record();
  PackBitStringWords(
      result == ReadResult::kRecordRead ? record.bits : BitString{}, buffer);
  return result;
}

ReadResult ReadMatchingEntry(TapeImage& tape, WordBuffer& buffer,
                             const char* mask, char* name) {
  for (;;) {
    const ReadResult result = tape.ReadRecord();
    if (tape.ReadsOnAfter(result)) continue;
    if (result != ReadResult::kRecordRead) return result;
    // Word 0 tells an entry; only an entry is packed whole, so the records
    // of the chains that a listing passes over cost one word each.
    const RecordBytes& record = tape.record();
    if (record.bits.chars < 10 ||
        !IsCatalogEntry(LoadWord60(record.bits.bytes, 0))) {
      continue;
    }
    PackBitStringWords(record.bits, buffer);
    GetTrimmedCatalogName(buffer, name);
    if (MatchMask(mask, name)) return ReadResult::kRecordRead;
  }
}

int IsCatalogEntry(Word60 word) { return GetWordField(word, 47, 18) == 0; }

void GetCatalogName(const WordBuffer& buffer, char* name) {
  for (int32_t w = 0; w < 4; ++w) {
    GetWordDisplayString(buffer.word(10 + w), 0, 10, name + 10 * w);
  }
}

void GetTrimmedCatalogName(const WordBuffer& buffer, char* name) {
  GetCatalogName(buffer, name);
  TrimTrailingBlanks(name);
}

void GetCatalogDate(const WordBuffer& buffer, char* dateChars) {
  GetWordDisplayString(buffer.word(31), 1, 5, dateChars);
}

}  // namespace vormix
