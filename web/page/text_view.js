// The text view of one file: the bytes that the core gave (its text in a
// character set, or its word images), held in a Blob outside the page's
// memory, of which only the lines on screen are read and drawn. Text lines
// end at line feeds; word images are shown as "od -A o -t x1 -w8" shows
// them, one 8-byte image a line.
'use strict';

const kLineHeight = 18;  // pixels, as the style sheet sets them
const kSpare = 20;       // lines drawn beyond each edge of the view

const textView = {
  file: null,     // the worker's FileText of the file: blob, size, lines, lineStep, lineStarts
  isText: true,
  lines: 0,
  // The bytes read of the lines from first on (a whole number of lineStep
  // runs), and the offset in bytes of each of them.
  held: {first: 0, bytes: new Uint8Array(0), starts: []},
  reading: false,  // a read of the Blob is under way

  show(file, isText) {
    this.file = file;
    this.isText = isText;
    this.lines = isText ? file.lines : Math.ceil(file.size / 8);
    this.held = {first: 0, bytes: new Uint8Array(0), starts: []};
    this.reading = false;  // a read of the file before is not waited for
    const view = $('text-view');
    $('text-lines').replaceChildren();
    $('text-lines').style.height = `${this.lines * kLineHeight}px`;
    view.scrollTop = 0;
    if (!this.wired) {
      view.addEventListener('scroll', () => this.draw());
      this.wired = true;
    }
    this.draw();
  },

  // The lines on screen, and kSpare on either side, once they are read:
  // one read at a time, after which the lines then on screen are drawn.
  draw() {
    const view = $('text-view');
    const first = Math.max(0, Math.floor(view.scrollTop / kLineHeight) - kSpare);
    const shown = Math.ceil(view.clientHeight / kLineHeight) + 2 * kSpare;
    const last = Math.min(this.lines, first + shown);
    view.dataset.lines = String(this.lines);
    if (this.holds(first, last)) {
      this.drawLines(first, last);
    } else if (!this.reading) {
      this.read(first, last);
    }
  },

  holds(first, last) {
    const held = this.held;
    return first >= held.first && last <= held.first + held.starts.length;
  },

  // Reads the runs of lineStep lines that hold lines first to last - 1
  // from the Blob, then draws what is on screen by then.
  async read(first, last) {
    const file = this.file;
    const step = file.lineStep;
    const from = Math.floor(first / step) * step;
    const to = Math.min(Math.ceil(last / step) * step, this.lines);
    const [start, end] = this.byteRange(from, to);
    this.reading = true;
    const bytes = new Uint8Array(await file.blob.slice(start, end).arrayBuffer());
    if (this.file !== file) return;  // show() has started another file
    this.reading = false;
    const count = to - from;
    this.held = {first: from, bytes, starts: this.isText ? lineStarts(bytes, count) : wordStarts(count)};
    this.draw();
  },

  // The bytes of lines first to last - 1, first a multiple of lineStep and
  // last one too or the number of lines: [start, end) of the Blob.
  byteRange(first, last) {
    const {size, lineStep, lineStarts} = this.file;
    if (!this.isText) return [8 * first, Math.min(size, 8 * last)];
    const end = last % lineStep === 0 && last / lineStep < lineStarts.length
      ? lineStarts[last / lineStep] : size;
    return [lineStarts[first / lineStep], end];
  },

  drawLines(first, last) {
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
  },

  // The text of line i, which the view holds, without its line feed.
  lineText(i) {
    const {first, bytes, starts} = this.held;
    const start = starts[i - first];
    const end = i - first + 1 < starts.length ? starts[i - first + 1] : bytes.length;
    if (!this.isText) {
      const hex = Array.from(bytes.subarray(start, end),
        (byte) => byte.toString(16).padStart(2, '0'));
      return (8 * i).toString(8).padStart(7, '0') + ' ' + hex.join(' ');
    }
    const stop = end > start && bytes[end - 1] === 10 ? end - 1 : end;
    return latin1(bytes.subarray(start, stop));
  },
};

// The offset of each of the first count lines of bytes: 0, and each byte
// after a line feed.
function lineStarts(bytes, count) {
  const starts = count > 0 ? [0] : [];
  for (let i = bytes.indexOf(10); i >= 0 && starts.length < count; i = bytes.indexOf(10, i + 1)) {
    starts.push(i + 1);
  }
  return starts;
}

function wordStarts(count) {
  return Array.from({length: count}, (_, i) => 8 * i);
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
