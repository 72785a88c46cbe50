#include "pfdump/charset.h"

#include <cstring>

namespace vormix {

Charset CharsetNamed(const char* name) {
  static const struct {
    const char* name;
    Charset charset;
  } kCharsets[] = {{"display", Charset::kDisplay},
                   {"display63", Charset::kDisplay63},
                   {"6/12", Charset::kSixTwelve},
                   {"8/12", Charset::kEightTwelve}};
  for (const auto& entry : kCharsets) {
    if (std::strcmp(name, entry.name) == 0) return entry.charset;
  }
  return Charset::kNone;
}

}  // namespace vormix
