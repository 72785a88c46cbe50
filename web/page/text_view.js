// The text view of one file: the bytes that the core gave (its text in a
// character set, or its word images), of which only the lines on screen
// are drawn. Text lines end at line feeds; word images are shown as
// "od -A o -t x1 -w8" shows them, one 8-byte image a line.
'use strict';

const kLineHeight = 18;  // pixels, as the style sheet sets them
const kSpare = 20;       // lines drawn beyond each edge of the view

const textView = {
  bytes: new Uint8Array(0),
  starts: [],    // the offset of each line
  isText: true,

  show(bytes, isText) {
    this.bytes = bytes;
    this.isText = isText;
    this.starts = isText ? lineStarts(bytes) : wordStarts(bytes.length);
    const view = $('text-view');
    $('text-lines').style.height = `${this.starts.length * kLineHeight}px`;
    view.scrollTop = 0;
    if (!this.wired) {
      view.addEventListener('scroll', () => this.draw());
      this.wired = true;
    }
    this.draw();
  },

  // The text of line i, without its line feed.
  lineText(i) {
    const start = this.starts[i];
    const end = i + 1 < this.starts.length ? this.starts[i + 1] : this.bytes.length;
    if (!this.isText) {
      const hex = Array.from(this.bytes.subarray(start, end),
        (byte) => byte.toString(16).padStart(2, '0'));
      return start.toString(8).padStart(7, '0') + ' ' + hex.join(' ');
    }
    const stop = end > start && this.bytes[end - 1] === 10 ? end - 1 : end;
    return latin1(this.bytes.subarray(start, stop));
  },

  draw() {
    const view = $('text-view');
    const first = Math.max(0, Math.floor(view.scrollTop / kLineHeight) - kSpare);
    const shown = Math.ceil(view.clientHeight / kLineHeight) + 2 * kSpare;
    const last = Math.min(this.starts.length, first + shown);
    const lines = [];
    for (let i = first; i < last; ++i) {
      const line = document.createElement('div');
      line.className = 'line';
      line.style.top = `${i * kLineHeight}px`;
      const number = document.createElement('span');
      number.className = 'no';
      number.textContent = String(i + 1);
      line.append(number, this.lineText(i));
      lines.push(line);
    }
    $('text-lines').replaceChildren(...lines);
    view.dataset.lines = String(this.starts.length);
  },
};

// The offset of each line of bytes: 0, and each byte after a line feed
// that is not the last.
function lineStarts(bytes) {
  const starts = bytes.length > 0 ? [0] : [];
  for (let i = bytes.indexOf(10); i >= 0 && i + 1 < bytes.length; i = bytes.indexOf(10, i + 1)) {
    starts.push(i + 1);
  }
  return starts;
}

function wordStarts(length) {
  const starts = [];
  for (let at = 0; at < length; at += 8) starts.push(at);
  return starts;
}

// bytes as the characters of the same codes, 00 to FF: the program's
// output as it wrote it, whatever it holds.
function latin1(bytes) {
  let text = '';
  for (let at = 0; at < bytes.length; at += 8192) {
    text += String.fromCharCode(...bytes.subarray(at, at + 8192));
  }
  return text;
}
