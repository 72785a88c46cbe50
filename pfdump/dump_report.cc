#include "pfdump/dump_report.h"

#include <cstring>

#include "base/label_date.h"
#include "pfdump/dump_tape.h"

namespace vormix {

FileReport FileAtEntry(const TapeImage& tape, const RecordWords& entry,
                       const char* name) {
  FileReport file;
  std::strncpy(file.name, name, sizeof file.name - 1);
  char dateChars[6];
  GetCatalogDate(entry, dateChars);
  FormatLabelDate(dateChars, file.date);
  file.entry_offset = tape.entry_offset();
  file.entry_record = tape.records_delivered();
  return file;
}

}  // namespace vormix
