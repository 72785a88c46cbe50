#include "pfdump/dump_report.h"

#include <cstring>

#include "base/label_date.h"
#include "pfdump/dump_tape.h"

namespace vormix {

FileReport FileAtEntry(const TapeImage& tape, const RecordWords& entry,
                       const char* name) {
  FileReport file;
  std::strncpy(file.name, name, sizeof file.name - 1);
  GetCatalogDate(entry, file.catalog_date);
  FormatLabelDate(file.catalog_date, file.date);
  file.entry_offset = tape.entry_offset();
  file.entry_record = tape.records_delivered();
  return file;
}

}  // namespace vormix
