// The picture of the tape, from scan's objects: the image from its first
// byte to its last, each file of records drawn from its offset to the next
// object's (its height the longest record's length), each tape mark a
// line, each label a tag. Hovering tells what stands there; clicking a
// file dumps its first record as dumpraw shows it.
'use strict';

const tapePicture = {
  objects: [],
  stretches: [],  // {from, to, object}: what stands between two offsets
  bytes: 1,
  zoom: 1,

  wire() {
    $('zoom-in').addEventListener('click', () => this.setZoom(this.zoom * 2));
    $('zoom-out').addEventListener('click', () => this.setZoom(Math.max(1, this.zoom / 2)));
    const canvas = $('tape-canvas');
    canvas.addEventListener('mousemove', (event) => this.hover(event));
    canvas.addEventListener('click', (event) => {
      const stretch = this.at(event);
      if (stretch && stretch.object.type === 'file') {
        $('record').value = stretch.object.first_record;
        dumpRecord('dumpraw');
      }
    });
    $('dumpraw').addEventListener('click', () => dumpRecord('dumpraw'));
    $('dumpaf').addEventListener('click', () => dumpRecord('dumpaf'));
  },

  show(objects) {
    this.objects = objects;
    const end = objects.find((object) => object.type === 'end');
    this.bytes = Math.max(1, end ? end.bytes : 1);
    const placed = objects.filter((object) => typeof object.offset === 'number');
    this.stretches = placed.map((object, i) => ({
      from: object.offset,
      to: i + 1 < placed.length ? placed[i + 1].offset : this.bytes,
      object,
    }));
    $('tape').hidden = false;
    this.draw();
  },

  setZoom(zoom) {
    this.zoom = Math.min(zoom, 4096);
    this.draw();
  },

  draw() {
    const canvas = $('tape-canvas');
    const width = Math.max(320, $('tape-scroll').clientWidth - 2) * this.zoom;
    canvas.width = Math.min(width, 32000);
    const context = canvas.getContext('2d');
    const style = getComputedStyle(document.documentElement);
    const color = (name) => style.getPropertyValue(name).trim();
    context.clearRect(0, 0, canvas.width, canvas.height);
    const x = (offset) => (offset / this.bytes) * canvas.width;
    const longest = Math.max(1, ...this.objects.map((o) => o.longest || 0));
    for (const {from, to, object} of this.stretches) {
      if (object.type === 'file') {
        const height = 20 + 80 * Math.log1p(object.longest) / Math.log1p(longest);
        context.fillStyle = color('--file');
        context.fillRect(x(from), canvas.height - height, Math.max(1, x(to) - x(from)), height);
      } else if (object.type === 'mark') {
        context.fillStyle = color('--mark');
        context.fillRect(x(from), 0, 2, canvas.height);
      } else if (object.type === 'label') {
        context.fillStyle = color('--label');
        context.fillRect(x(from), 0, 6, 14);
      }
    }
    const end = this.objects.find((object) => object.type === 'end');
    if (end && end.stopped_early) {
      context.fillStyle = color('--bad');
      context.fillRect(canvas.width - 4, 0, 4, canvas.height);
    }
  },

  // The stretch under the mouse: the last one that starts at or before it.
  at(event) {
    const canvas = $('tape-canvas');
    const rect = canvas.getBoundingClientRect();
    const offset = ((event.clientX - rect.left) / rect.width) * this.bytes;
    let found = null;
    for (const stretch of this.stretches) {
      if (stretch.from <= offset) found = stretch;
    }
    return found;
  },

  hover(event) {
    const stretch = this.at(event);
    $('tape-hover').textContent = stretch
      ? Object.entries(stretch.object).map(([key, value]) => `${key.replace(/_/g, ' ')}: ${value}`).join(', ')
      : '';
  },
};

// The record of the number field, as the action (dumpraw or dumpaf) shows it.
async function dumpRecord(action) {
  const record = Number($('record').value) || 1;
  const result = await core.run({action, record, bytes: true});
  $('dump').textContent = latin1(result.out) + result.errors;
}
