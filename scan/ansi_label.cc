#include "scan/ansi_label.h"

#include <cstdio>
#include <cstring>

#include "base/label_date.h"

namespace vormix {
namespace {

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// The value of width digits at label + at into *value; false when a
// byte is no digit.
bool DigitsValue(const uint8_t* label, int at, int width, int64_t* value) {
  int64_t v = 0;
  for (int i = 0; i < width; ++i) {
    const uint8_t c = label[at + i];
    if (!IsDigit(c)) return false;
    v = 10 * v + (c - '0');
  }
  *value = v;
  return true;
}

// The width bytes at label + at without their trailing blanks, into text.
void FieldText(const uint8_t* label, int at, int width, char* text) {
  int end = width;
  while (end > 0 && label[at + end - 1] == ' ') --end;
  std::memcpy(text, label + at, static_cast<size_t>(end));
  text[end] = '\0';
}

// A number field as a decimal number, or as it stands when it is none.
void NumberText(const uint8_t* label, int at, int width, char* text) {
  int64_t value = 0;
  if (DigitsValue(label, at, width, &value)) {
    std::snprintf(text, kAnsiFieldText, "%lld", static_cast<long long>(value));
  } else {
    FieldText(label, at, width, text);
  }
}

bool IsGregorianLeapYear(int32_t year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// The creation date at 41 to 46 as YYYY-MM-DD, or as it stands when it is
// no date of 19YY or 20YY.
void CreatedText(const uint8_t* label, char* text) {
  const uint8_t century = label[41];
  int64_t yy = 0;
  int64_t dayOfYear = 0;
  int32_t month = 0;
  int32_t day = 0;
  if ((century == ' ' || century == '0') && DigitsValue(label, 42, 2, &yy) &&
      DigitsValue(label, 44, 3, &dayOfYear) && dayOfYear > 0) {
    const int32_t year =
        (century == ' ' ? 1900 : 2000) + static_cast<int32_t>(yy);
    if (SplitDayOfYear(static_cast<int32_t>(dayOfYear),
                       IsGregorianLeapYear(year), &month, &day)) {
      std::snprintf(text, kAnsiFieldText, "%04d-%02d-%02d", year, month, day);
      return;
    }
  }
  FieldText(label, 41, 6, text);
}

bool NameIs(const uint8_t* label, const char* name) {
  return std::memcmp(label, name, 4) == 0;
}

}  // namespace

bool IsAnsiLabel(const uint8_t* record, int32_t length) {
  if (length != kAnsiLabelLength) return false;
  if (NameIs(record, "VOL1")) return true;
  static const char* const kNumbered[] = {"HDR", "EOF", "EOV", "UHL", "UTL"};
  for (const char* prefix : kNumbered) {
    if (std::memcmp(record, prefix, 3) == 0 && record[3] >= '1' &&
        record[3] <= '9') {
      return true;
    }
  }
  return false;
}

AnsiLabelFields ReadAnsiLabel(const uint8_t* label) {
  AnsiLabelFields fields;
  std::memcpy(fields.name, label, 4);
  fields.name[4] = '\0';
  if (NameIs(label, "VOL1")) {
    std::memcpy(fields.volume, label + 4, 6);
    fields.volume[6] = '\0';
    FieldText(label, 37, 14, fields.owner);
    return fields;
  }
  const bool endOfFile = NameIs(label, "EOF1") || NameIs(label, "EOV1");
  if (!NameIs(label, "HDR1") && !endOfFile) return fields;
  FieldText(label, 4, 17, fields.file);
  if (endOfFile) {
    NumberText(label, 54, 6, fields.blocks);
    return fields;
  }
  FieldText(label, 21, 6, fields.set);
  NumberText(label, 27, 4, fields.section);
  NumberText(label, 31, 4, fields.sequence);
  CreatedText(label, fields.created);
  return fields;
}

void WriteAnsiLabel(const AnsiLabelFields& label, int64_t offset, Output& out) {
  const long long at = offset;
  // The names, from the tape, may hold a line feed, which is no line end.
  const std::string file = out.InLine(label.file);
  if (std::strcmp(label.name, "VOL1") == 0) {
    out.Printf("Label VOL1 at byte %lld: volume %s, owner %s\n", at,
               out.InLine(label.volume).c_str(),
               out.InLine(label.owner).c_str());
  } else if (std::strcmp(label.name, "HDR1") == 0) {
    out.Printf(
        "Label HDR1 at byte %lld: file %s, set %s, section %s, sequence %s, "
        "created %s\n",
        at, file.c_str(), out.InLine(label.set).c_str(), label.section,
        label.sequence, label.created);
  } else if (std::strcmp(label.name, "EOF1") == 0 ||
             std::strcmp(label.name, "EOV1") == 0) {
    out.Printf("Label %s at byte %lld: file %s, %s blocks\n", label.name, at,
               file.c_str(), label.blocks);
  } else {
    out.Printf("Label %s at byte %lld\n", label.name, at);
  }
}

bool AnsiLabelBlockCount(const uint8_t* label, int64_t* blocks) {
  return (NameIs(label, "EOF1") || NameIs(label, "EOV1")) &&
         DigitsValue(label, 54, 6, blocks);
}

}  // namespace vormix
