// The picture of the tape, from the rows that scan's walk draws
// (scan/picture_report.h: 16 bytes each, the offset a double, then the
// bytes and the kind) beside scan's objects of the same walk, which give
// the words of its labels, damage and markers. The whole image is shown
// at first; it zooms (buttons, wheel, keys) down to a few pixels a byte.
// Each pixel column stands for the bytes under it: its height the longest
// record among them (the shortest drawn darker within it), its colour what
// they hold (damage, a skip, a tape
// mark, a label, what was not read). Hovering or the keyboard's focus
// tells the record's number, offset and length in the program's words;
// clicking a record dumps it as dumpraw shows it. An image of more records
// and tape marks than the rows' budget comes with runs of them folded (a
// run's row, then its marks', shortest's and longest's at its offset):
// a run is drawn and told as the stretch of records it stands for.
'use strict';

// PictureKind's values, in order.
const kPictureKinds = ['record', 'mark', 'label', 'passed', 'damage', 'skip', 'parity', 'stop', 'end',
  'run', 'run-marks', 'run-shortest', 'run-longest'];
const kRow = Object.fromEntries(kPictureKinds.map((name, value) => [name, value]));
// The kind of row that each object of scan --json of these types stands
// for: the objects of a kind, in order, are its rows in order.
const kRowOfObject = {
  label: kRow.label, marker: kRow.passed, private: kRow.passed,
  damage: kRow.damage, skip: kRow.skip, parity: kRow.parity,
};
// What a column shows first, when its bytes hold several kinds.
const kShownFirst = [kRow.damage, kRow.skip, kRow.stop, kRow.mark, kRow.label, kRow.parity, kRow.passed];
// The rows of a run after its own, and all the rows that tell of the row
// before them, at its offset.
const kRunParts = new Set([kRow['run-marks'], kRow['run-shortest'], kRow['run-longest']]);
const kTellsOfRowBefore = new Set([kRow.label, kRow.parity, ...kRunParts]);

const tapePicture = {
  count: 0,            // rows
  offsets: null,       // Float64Array: each row's offset (every other double)
  words: null,         // Uint32Array over the same rows: bytes, kind
  numbers: null,       // Float64Array: a record or mark row's number, a
                       // run's first, the number of a damaged record's place
  objects: new Map(),  // row -> its object of scan --json
  end: null,           // scan's last object
  bytes: 1,            // the image's length
  from: 0,             // the view: its first byte and how many it shows
  span: 1,
  focused: -1,         // the row that the keyboard has chosen
  longest: 1,
  drag: null,          // a press of the mouse: where, and the view then

  wire() {
    const canvas = $('tape-canvas');
    $('zoom-in').addEventListener('click', () => this.zoom(0.5, this.focusOffset()));
    $('zoom-out').addEventListener('click', () => this.zoom(2, this.focusOffset()));
    $('zoom-all').addEventListener('click', () => this.showRange(0, this.bytes));
    canvas.addEventListener('wheel', (event) => this.wheel(event), {passive: false});
    canvas.addEventListener('mousemove', (event) => this.mouseMove(event));
    canvas.addEventListener('mousedown', (event) => { this.drag = {x: event.clientX, from: this.from, moved: false}; });
    window.addEventListener('mouseup', () => { setTimeout(() => { this.drag = null; }); });
    canvas.addEventListener('mouseleave', () => this.tell(this.focused));
    canvas.addEventListener('click', (event) => {
      if (this.drag?.moved) return;
      this.choose(this.rowUnder(this.offsetAtX(event)));
    });
    canvas.addEventListener('keydown', (event) => this.key(event));
    canvas.addEventListener('focus', () => {
      if (this.focused < 0) this.focused = this.nextItem(-1, 1);
      this.tell(this.focused);
      this.draw();
    });
    canvas.addEventListener('blur', () => this.draw());
    window.addEventListener('resize', () => this.draw());
    $('dumpraw').addEventListener('click', () => dumpRecord('dumpraw'));
    $('dumpaf').addEventListener('click', () => dumpRecord('dumpaf'));
  },

  // rows: the ArrayBuffer of the picture's rows; objects: scan's objects.
  show(objects, rows) {
    this.count = rows.byteLength / 16;
    this.offsets = new Float64Array(rows);
    this.words = new Uint32Array(rows);
    this.end = objects.find((object) => object.type === 'end') || null;
    this.bytes = Math.max(1, this.end ? this.end.bytes : 1);
    this.numbers = new Float64Array(this.count);
    this.objects = new Map();
    const queues = new Map();  // kind -> its objects, in order
    for (const object of objects) {
      const k = kRowOfObject[object.type];
      if (k === undefined) continue;
      if (!queues.has(k)) queues.set(k, []);
      queues.get(k).push(object);
    }
    const taken = new Map();
    let number = 0;
    this.longest = 1;
    for (let row = 0; row < this.count; ++row) {
      const k = this.kindOf(row);
      if (k === kRow.record || k === kRow.mark) ++number;
      this.numbers[row] = k === kRow.damage || k === kRow.run ? number + 1 : number;
      if (k === kRow.run) number += this.lengthOf(row);
      if (k === kRow.record) this.longest = Math.max(this.longest, this.lengthOf(row));
      if (k === kRow.run) this.longest = Math.max(this.longest, this.runLongest(row));
      if (queues.has(k)) {
        const next = taken.get(k) || 0;
        if (next < queues.get(k).length) this.objects.set(row, queues.get(k)[next]);
        taken.set(k, next + 1);
      }
    }
    this.focused = -1;
    $('tape').hidden = false;
    $('tape-hover').textContent = '';
    this.showRange(0, this.bytes);
  },

  kindOf(row) { return this.words[4 * row + 3]; },
  lengthOf(row) { return this.words[4 * row + 2]; },
  offsetOf(row) { return this.offsets[2 * row]; },
  // A run's rows after its own: how many of its records are tape marks,
  // and the shortest and longest of the others.
  runMarks(row) { return this.lengthOf(row + 1); },
  runShortest(row) { return this.lengthOf(row + 2); },
  runLongest(row) { return this.lengthOf(row + 3); },
  // What the row is drawn and chosen as: a run that holds a tape mark as
  // a tape mark.
  shownAs(row) {
    const k = this.kindOf(row);
    return k === kRow.run && this.runMarks(row) > 0 ? kRow.mark : k;
  },
  // Where the row's stretch ends: at the next row that stands elsewhere.
  endOf(row) {
    const at = this.offsetOf(row);
    for (let next = row + 1; next < this.count; ++next) {
      if (this.offsetOf(next) > at) return this.offsetOf(next);
    }
    return this.bytes;
  },

  // The last row at or before offset, -1 before the first.
  rowAt(offset) {
    let low = 0;
    let high = this.count - 1;
    let found = -1;
    while (low <= high) {
      const middle = (low + high) >> 1;
      if (this.offsetOf(middle) <= offset) {
        found = middle;
        low = middle + 1;
      } else {
        high = middle - 1;
      }
    }
    return found;
  },

  // The first row of the stretch that holds offset: a record before the
  // label and parity rows at its offset, a run before its own.
  firstRowAt(offset) {
    let row = this.rowAt(offset);
    while (row > 0 && this.offsetOf(row - 1) === this.offsetOf(row)) --row;
    return row;
  },

  // The pixel columns of the canvas and the bytes of one.
  bytesPerColumn() { return this.span / Math.max(1, $('tape-canvas').width); },
  offsetAtX(event) {
    const rect = $('tape-canvas').getBoundingClientRect();
    return this.from + ((event.clientX - rect.left) / rect.width) * this.span;
  },
  xOf(offset) { return ((offset - this.from) / this.span) * $('tape-canvas').width; },

  showRange(from, to) {
    const width = Math.max(1, $('tape-canvas').clientWidth);
    // At most 4 pixels a byte.
    this.span = Math.min(this.bytes, Math.max(to - from, width / 4));
    this.from = Math.min(Math.max(0, from), this.bytes - this.span);
    this.draw();
  },

  // Zooms by factor (below 1 in) about the offset at, which stays put.
  zoom(factor, at) {
    const share = (at - this.from) / this.span;
    const span = this.span * factor;
    this.showRange(at - share * span, at - share * span + span);
  },

  pan(bytes) { this.showRange(this.from + bytes, this.from + bytes + this.span); },

  focusOffset() {
    return this.focused >= 0 ? this.offsetOf(this.focused) : this.from + this.span / 2;
  },

  wheel(event) {
    event.preventDefault();
    if (event.shiftKey || Math.abs(event.deltaX) > Math.abs(event.deltaY)) {
      this.pan(((event.deltaX || event.deltaY) / 500) * this.span);
      return;
    }
    this.zoom(Math.pow(2, event.deltaY / 300), this.offsetAtX(event));
  },

  mouseMove(event) {
    if (this.drag && event.buttons === 1) {
      const moved = event.clientX - this.drag.x;
      if (Math.abs(moved) > 3) this.drag.moved = true;
      const rect = $('tape-canvas').getBoundingClientRect();
      this.showRange(this.drag.from - (moved / rect.width) * this.span,
        this.drag.from - (moved / rect.width) * this.span + this.span);
      return;
    }
    this.tell(this.rowUnder(this.offsetAtX(event)));
  },

  // The row that the column at offset shows first: damage, a mark and the
  // like before the records among its bytes, else the stretch at offset.
  rowUnder(offset) {
    const step = this.bytesPerColumn();
    const column = Math.floor((offset - this.from) / step);
    const start = this.from + column * step;
    const first = Math.max(0, this.firstRowAt(start));
    const last = this.rowAt(start + step - 1e-9);
    let best = -1;
    for (let row = first; row <= last; ++row) {
      const rank = kShownFirst.indexOf(this.shownAs(row));
      if (rank >= 0 && (best < 0 || rank < kShownFirst.indexOf(this.shownAs(best)))) best = row;
    }
    return best >= 0 ? best : this.firstRowAt(offset);
  },

  // The rows that the arrow keys step through: all but the end and those
  // that tell of the row before them.
  isItem(row) {
    const k = this.kindOf(row);
    return k !== kRow.end && !kTellsOfRowBefore.has(k);
  },
  nextItem(row, step) {
    for (let next = row + step; next >= 0 && next < this.count; next += step) {
      if (this.isItem(next)) return next;
    }
    return row;
  },

  key(event) {
    const steps = {ArrowRight: 1, ArrowLeft: -1, ArrowDown: 1, ArrowUp: -1};
    if (event.key in steps) {
      this.focusRow(this.nextItem(this.focused, steps[event.key]));
    } else if (event.key === 'Home') {
      this.focusRow(this.nextItem(-1, 1));
    } else if (event.key === 'End') {
      this.focusRow(this.nextItem(this.count, -1));
    } else if (event.key === '+' || event.key === '=') {
      this.zoom(0.5, this.focusOffset());
    } else if (event.key === '-') {
      this.zoom(2, this.focusOffset());
    } else if (event.key === '0') {
      this.showRange(0, this.bytes);
    } else if (event.key === 'PageDown' || event.key === 'PageUp') {
      this.pan((event.key === 'PageDown' ? 0.9 : -0.9) * this.span);
    } else if (event.key === 'Enter' || event.key === ' ') {
      this.choose(this.focused);
    } else {
      return;
    }
    event.preventDefault();
  },

  // Chooses row by the keyboard, keeping it in view.
  focusRow(row) {
    if (row < 0) return;
    this.focused = row;
    const at = this.offsetOf(row);
    const end = this.endOf(row);
    if (at < this.from || end > this.from + this.span) {
      const middle = (at + Math.min(end, at + this.span)) / 2;
      this.showRange(middle - this.span / 2, middle + this.span / 2);
    } else {
      this.draw();
    }
    this.tell(row);
  },

  // A record, mark or damage: the record of its number, dumped; a run's
  // first record.
  choose(row) {
    if (row < 0) return;
    const record = kTellsOfRowBefore.has(this.kindOf(row)) ? this.firstRowAt(this.offsetOf(row)) : row;
    const shown = this.kindOf(record);
    if (![kRow.record, kRow.mark, kRow.damage, kRow.run].includes(shown)) return;
    $('record').value = String(this.numbers[record]);
    dumpRecord('dumpraw');
  },

  // What stands at row, in the program's words where it has them.
  describe(row) {
    if (row < 0) return '';
    if (kRunParts.has(this.kindOf(row))) return this.describe(this.firstRowAt(this.offsetOf(row)));
    const at = this.offsetOf(row);
    const object = this.objects.get(row);
    const n = this.numbers[row];
    switch (this.kindOf(row)) {
      case kRow.record:
      case kRow.label:
      case kRow.parity: {
        const record = this.firstRowAt(at);
        let text = `Record ${this.numbers[record]} at byte ${this.offsetOf(record)}: ${this.lengthOf(record)} bytes`;
        for (let more = record + 1; more < this.count && this.offsetOf(more) === at; ++more) {
          const also = this.objects.get(more);
          if (this.kindOf(more) === kRow.label && also) text += `; label ${also.label}`;
          if (this.kindOf(more) === kRow.parity) text += `; ${this.lengthOf(more)} parity errors`;
        }
        return text;
      }
      case kRow.mark:
        return `Tape mark at byte ${at}: record ${n}`;
      case kRow.run:
        return this.describeRun(row);
      case kRow.damage: {
        // The skip past it (-r) starts where it does.
        const skip = row + 1 < this.count && this.kindOf(row + 1) === kRow.skip ? `; ${this.describe(row + 1)}` : '';
        return `Damaged entry at ${object ? object.at : `byte ${at}`}${skip}`;
      }
      case kRow.skip:
        return `Skipped ${object ? object.bytes : this.lengthOf(row)} bytes at byte ${at}`;
      case kRow.passed:
        if (object?.type === 'private') return `Private record of class ${object.class.toString(16).toUpperCase()}, ${object.bytes} bytes, at byte ${at}`;
        return `${object ? object.marker.replace(/^./, (c) => c.toUpperCase()) : 'Marker'} at byte ${at}`;
      case kRow.stop:
        return `Not read: bytes ${at} to ${this.bytes}, reading stopped at ${this.end?.stop ?? `byte ${at}`}`;
      default:
        return `End of the image at byte ${at}`;
    }
  },

  // A run in the words of scan's line of a file: "records N to M (K),
  // lengths A to B", and how many of them are tape marks.
  describeRun(run) {
    const first = this.numbers[run];
    const count = this.lengthOf(run);
    const marks = this.runMarks(run);
    let text = `Run at byte ${this.offsetOf(run)}: records ${first} to ${first + count - 1} (${count})`;
    if (marks < count) text += `, lengths ${this.runShortest(run)} to ${this.runLongest(run)}`;
    if (marks > 0) text += `; ${marks} tape mark${marks === 1 ? '' : 's'}`;
    return text;
  },

  tell(row) {
    $('tape-hover').textContent = this.describe(row);
    $('tape-hover').dataset.row = String(row);
  },

  draw() {
    const canvas = $('tape-canvas');
    canvas.width = Math.max(1, canvas.clientWidth);
    const context = canvas.getContext('2d');
    const style = getComputedStyle(document.documentElement);
    const color = (name) => style.getPropertyValue(name).trim();
    const colors = {
      [kRow.damage]: color('--bad'), [kRow.skip]: color('--skip'), [kRow.stop]: color('--unread'),
      [kRow.mark]: color('--mark'), [kRow.label]: color('--label'), [kRow.parity]: color('--bad'),
      [kRow.passed]: color('--muted'),
    };
    const height = canvas.height;
    context.clearRect(0, 0, canvas.width, height);
    if (this.count === 0) return;
    const step = this.bytesPerColumn();
    const scale = Math.log1p(this.longest);
    const record = color('--file');
    const shorter = color('--file-short');
    let row = Math.max(0, this.firstRowAt(this.from));
    for (let x = 0; x < canvas.width; ++x) {
      const start = this.from + x * step;
      const end = start + step;
      // Every row whose stretch reaches into [start, end): from the first
      // at the last offset at or before start.
      while (row + 1 < this.count && this.offsetOf(row + 1) <= start) ++row;
      while (row > 0 && this.offsetOf(row - 1) === this.offsetOf(row)) --row;
      let longest = 0;
      let shortest = Infinity;
      let gap = false;
      const held = new Set();
      for (let at = row; at < this.count && this.offsetOf(at) < end; ++at) {
        const k = this.kindOf(at);
        const folded = k === kRow.run && this.runMarks(at) < this.lengthOf(at);
        if (k === kRow.record || folded) {
          longest = Math.max(longest, folded ? this.runLongest(at) : this.lengthOf(at));
          shortest = Math.min(shortest, folded ? this.runShortest(at) : this.lengthOf(at));
          // A record or run wider than a few columns shows where it starts
          // by a gap.
          gap ||= at > 0 && this.offsetOf(at) >= start && this.endOf(at) - this.offsetOf(at) > 4 * step;
        }
        const shown = this.shownAs(at);
        if (shown !== kRow.record && shown !== kRow.run && shown !== kRow.end && !kRunParts.has(shown)) {
          held.add(shown);
        }
      }
      if (longest > 0 && !gap) {
        // The longest record among the column's bytes, and within it the
        // shortest, darker.
        const tall = (length) => 16 + (height - 36) * Math.log1p(length) / scale;
        context.fillStyle = record;
        context.fillRect(x, height - tall(longest), 1, tall(longest));
        if (shortest < longest) {
          context.fillStyle = shorter;
          context.fillRect(x, height - tall(shortest), 1, tall(shortest));
        }
      }
      const shown = kShownFirst.find((k) => held.has(k));
      if (shown === undefined) continue;
      context.fillStyle = colors[shown];
      if (shown === kRow.label || shown === kRow.parity || shown === kRow.passed) {
        context.fillRect(x, 0, 1, 14);
      } else {
        context.fillRect(x, 0, 1, height);
      }
    }
    this.drawFocus(context, color('--accent'));
  },

  drawFocus(context, color) {
    if (this.focused < 0 || document.activeElement !== $('tape-canvas')) return;
    const left = Math.floor(this.xOf(this.offsetOf(this.focused)));
    const right = Math.ceil(this.xOf(this.endOf(this.focused)));
    context.strokeStyle = color;
    context.lineWidth = 2;
    context.strokeRect(left - 1, 1, Math.max(3, right - left + 2), context.canvas.height - 2);
  },
};

// The record of the number field, as the action (dumpraw or dumpaf) shows it.
async function dumpRecord(action) {
  const record = Number($('record').value) || 1;
  const result = await core.run({action, record, bytes: true});
  $('dump').textContent = latin1(result.out) + result.errors;
}
