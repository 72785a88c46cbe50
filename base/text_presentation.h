// TextPresentation: how an Output's bytes look on their way out. As they
// are by default; with control bytes shown in the notation of "cat -v",
// for a terminal, which bytes from a tape must not drive; with CR LF line
// ends, as a text stream on Windows takes them. The bytes are changed
// only as a full buffer is written out, a piece at a time, so that the
// writes into the buffer stay as fast whatever the presentation.
#ifndef VORMIX_BASE_TEXT_PRESENTATION_H_
#define VORMIX_BASE_TEXT_PRESENTATION_H_

#include <cstddef>

#include "base/page_buffer.h"

namespace vormix {

class TextPresentation {
 public:
  // When on, every control byte (00-1F hex but line feed and tab, 7F and
  // 80-9F) is shown as "cat -v" shows it: ^@ to ^_, ^?, M-^@ to M-^_.
  void ShowControlBytes(bool on);
  bool shows_control_bytes() const { return show_control_bytes_; }

  // When on, every line feed becomes carriage return and line feed; a
  // carriage return alone is left as it is.
  void TranslateLineEnds(bool on);

  // True when a presentation is on: the bytes must go through Present.
  bool ChangesBytes() const { return show_control_bytes_ || crlf_; }

  // The presented bytes of the first of the n bytes at data (up to 4 KiB
  // of them when control bytes are shown, which is for a terminal, 256 KiB
  // else): they stay in this object until the next Present. taken says how
  // many of the n it took.
  struct Piece {
    const char* bytes;
    size_t size;
    size_t taken;
  };
  Piece Present(const char* data, size_t n);

 private:
  // Allocates presented_ when a presentation is first turned on.
  void MakeRoom();

  bool show_control_bytes_ = false;
  bool crlf_ = false;
  // Room for a piece presented, once a presentation is on.
  PageArray<char> presented_;
};

}  // namespace vormix

#endif  // VORMIX_BASE_TEXT_PRESENTATION_H_
