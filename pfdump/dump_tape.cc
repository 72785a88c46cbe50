#include "pfdump/dump_tape.h"

#include <cstring>

#include "base/label_date.h"
#include "pfdump/name_mask.h"
#include "platform/interrupt.h"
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
  out.Printf("%s VRN %s, created %s\n", lead, out.InLine(labels.vrn).c_str(),
             dateText);
}

ReadResult ReadRecordWords(TapeImage& tape, RecordWords* record) {
  // Read where the reader holds it: no copy.
  const ReadResult result = tape.ReadRecord();
  *record = result == ReadResult::kRecordRead ? WordsOf(tape.record())
                                              : RecordWords();
  return result;
}

bool ReadMatchingEntry(TapeImage& tape, const EntryChoice& choice, char* name,
                       RecordWords* entry) {
  // Past the chosen entry no record is read: none would be taken.
  const bool chosen = choice.entry_record != 0;
  if (chosen && tape.records_delivered() >= choice.entry_record) return false;
  while (!InterruptRequested()) {
    const ReadResult result = tape.ReadRecord();
    if (tape.ReadsOnAfter(result)) continue;
    if (result != ReadResult::kRecordRead) return false;
    // Word 0 tells an entry, so the records of the chains that a listing
    // passes over cost one word each.
    const RecordWords record = WordsOf(tape.record());
    if (record.count() == 0 || !IsCatalogEntry(record.word(0))) continue;
    // Only entries are weighed against the choice, so that the records of
    // the chains between them cost no more.
    if (chosen && tape.records_delivered() != choice.entry_record) {
      if (tape.records_delivered() > choice.entry_record) return false;
      continue;
    }
    GetTrimmedCatalogName(record, name);
    if (MatchMask(choice.mask, name)) {
      *entry = record;
      return true;
    }
  }
  return false;
}

int IsCatalogEntry(Word60 word) { return GetWordField(word, 47, 18) == 0; }

void GetCatalogName(const RecordWords& entry, char* name) {
  for (int32_t w = 0; w < 4; ++w) {
    GetWordDisplayString(entry.word(10 + w), 0, 10, name + 10 * w);
  }
}

void GetTrimmedCatalogName(const RecordWords& entry, char* name) {
  GetCatalogName(entry, name);
  TrimTrailingBlanks(name);
}

void GetCatalogDate(const RecordWords& entry, char* dateChars) {
  GetWordDisplayString(entry.word(31), 1, 5, dateChars);
}

}  // namespace vormix
