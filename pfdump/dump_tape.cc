#include "pfdump/dump_tape.h"

#include <cstring>

#include "pfdump/label_date.h"
#include "pfdump/name_mask.h"

namespace vormix {

namespace {

// The next label, copied into labels: the labels are the first four
// records delivered, so a read that passed over damage is followed by the
// next. A read that fails leaves there what it read of its record.
ReadResult ReadLabel(TapeImage& tape, uint8_t* labels) {
  ReadResult result;
  do {
    result = tape.ReadRecord();
  } while (tape.ReadsOnAfter(result));
  const RecordBytes& record = tape.record();
  if (record.length > 0) {
    std::memcpy(labels, record.data, static_cast<size_t>(record.length));
  }
  return result;
}

}  // namespace

int ReadDumpLabels(TapeImage& tape, char* vrn, char* dateChars) {
  // Each label is read over what the ones before it left.
  uint8_t record[kRecordCapacity] = {};
  if (ReadLabel(tape, record) != ReadResult::kRecordRead) return 0;
  std::memcpy(vrn, record + 4, 6);
  vrn[6] = '\0';
  ReadLabel(tape, record);
  ReadLabel(tape, record);
  std::memcpy(dateChars, record + 42, 5);
  dateChars[5] = '\0';
  ReadLabel(tape, record);
  return 1;
}

int ReadDumpHeading(TapeImage& tape, const char* lead, Output& out) {
  char vrn[7];
  char dateChars[6];
  char dateText[16];
  if (!ReadDumpLabels(tape, vrn, dateChars)) return 0;
  FormatLabelDate(dateChars, dateText);
  out.Printf("%s VRN %s, created %s\n", lead, vrn, dateText);
  return 1;
}

// No record of the record buffer gives more words than the word buffer
// holds, so every record read is packed whole.
static_assert(8 * kRecordCapacity / 60 <= WordBuffer::kCapacity,
              "a record's words fit the word buffer");

ReadResult ReadPackedRecord(TapeImage& tape, WordBuffer& buffer) {
  // Packed where the reader holds it: no copy.
  const ReadResult result = tape.ReadRecord();
  const RecordBytes& record = tape.record();
  PackRecordWords(record.data,
                  result == ReadResult::kRecordRead ? record.length : 0,
                  buffer);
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
    if (WholeUnits(record.length, 60) == 0 ||
        !IsCatalogEntry(LoadWord60(record.data, 0))) {
      continue;
    }
    PackRecordWords(record.data, record.length, buffer);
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
