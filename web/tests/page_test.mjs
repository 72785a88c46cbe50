// The page in headless Chromium, opened from file://, on the sample tape
// and its damaged, padded, labelled, compressed and 7-track forms: what it
// shows and gives back is what the native vormix reports and restores for
// the same image and options.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {copyFileSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync} from 'node:fs';
import {basename, dirname, join} from 'node:path';
import {after, before, describe, it} from 'node:test';
import {benchTape, downloaded, isFirefox, jsonLines, launch, marksTape, networkRequests, openImage, openPage,
  sampleTape, scratch, shots, tinyRecordsTape, unzip, vormix} from './browser.mjs';

const dir = scratch();
const sample = sampleTape(dir, 'sample.tap');

// name, the image, the page's switches, the same as the command line's.
function compressed(tool, suffix) {
  const path = join(dir, `sample.tap.${suffix}`);
  writeFileSync(path, execFileSync(tool, ['-c', sample]));
  return path;
}
const cases = [
  {name: 'sample', path: sample},
  {name: 'damaged', path: sampleTape(dir, 'damaged.tap', '--damaged')},
  {name: 'damaged read on', path: join(dir, 'damaged.tap'), options: {recover: true}, args: ['-r']},
  {name: 'padded', path: sampleTape(dir, 'padded.tap', '--padded'), options: {padded: true}, args: ['-p']},
  {name: 'labelled', path: sampleTape(dir, 'labelled.tap', '--labelled')},
  {name: 'same names', path: sampleTape(dir, 'same-names.tap', '--same-names')},
  {name: '7-track', path: sampleTape(dir, 'seven.p7b', '--format', 'p7b')},
  {name: 'gzip', path: compressed('gzip', 'gz')},
  {name: 'bzip2', path: compressed('bzip2', 'bz2')},
  {name: 'xz', path: compressed('xz', 'xz')},
  {name: 'zstd', path: compressed('zstd', 'zst')},
  {name: 'compress', path: compressed('compress', 'Z')},
];

// The command line on the image, named as the page names it (its file's
// name), with the case's switches.
function native(c, action, ...more) {
  return vormix(['-f', 'auto', ...(c.args || []), '-a', action, ...more, basename(c.path)],
    {cwd: dirname(c.path)});
}

// The picture's rows as the page holds them.
function pictureRows(page) {
  return page.evaluate(() => Array.from({length: tapePicture.count}, (_, row) => ({
    kind: kPictureKinds[tapePicture.kindOf(row)],
    offset: tapePicture.offsetOf(row),
    bytes: tapePicture.lengthOf(row),
    number: tapePicture.numbers[row],
  })));
}

// The picture's rows stand where scan --json's objects of the same image
// say: every record (the files' first offsets, counts and lengths), tape
// mark, label, marker, damage (at the byte and record its words name),
// skip and the image's end, in the image's order.
function assertPictureAgrees(rows, scan) {
  const of = (kind) => rows.filter((row) => row.kind === kind);
  const objects = (...types) => scan.filter((object) => types.includes(object.type));
  const end = scan.at(-1);
  assert.equal(of('record').length, end.records);
  assert.deepEqual(of('mark').map((row) => [row.offset, row.number]),
    objects('mark').map((mark) => [mark.offset, mark.record]));
  for (const file of objects('file')) {
    const records = of('record').filter((row) => row.number >= file.first_record && row.number <= file.last_record);
    const lengths = records.map((row) => row.bytes);
    assert.deepEqual([records.length, records[0].offset, Math.min(...lengths), Math.max(...lengths)],
      [file.records, file.offset, file.shortest, file.longest], `file ${file.file}`);
  }
  assert.deepEqual(of('label').map((row) => row.offset), objects('label').map((label) => label.offset));
  assert.deepEqual(of('passed').map((row) => row.offset), objects('marker', 'private').map((marker) => marker.offset));
  assert.deepEqual(of('damage').map((row) => [row.offset, row.number]), objects('damage').map((damage) => {
    const [, at, record] = /^byte (\d+), record (\d+): /.exec(damage.at);
    return [Number(at), Number(record)];
  }));
  assert.deepEqual(of('skip').map((row) => [row.offset, row.bytes]), objects('skip').map((skip) => [skip.offset, skip.bytes]));
  if (of('stop').length > 0) assert.notEqual(end.stop, null);
  assert.deepEqual(rows.at(-1), {kind: 'end', offset: end.bytes, bytes: 0, number: rows.at(-1).number});
  rows.forEach((row, i) => assert.ok(i === 0 || row.offset >= rows[i - 1].offset, `row ${i} out of order`));
}

// The files that pfload restores from the case's image, by name.
function pfload(c) {
  const restored = scratch();
  copyFileSync(c.path, join(restored, basename(c.path)));
  vormix(['-f', 'auto', ...(c.args || []), '-a', 'pfload', '-t', 'display', basename(c.path)], {cwd: restored});
  const names = readdirSync(restored).filter((name) => name !== basename(c.path)).sort();
  return new Map(names.map((name) => [name, readFileSync(join(restored, name))]));
}

// The lines of a file's bytes as the text view draws them: text split at
// its line feeds, each byte the character of its code; word images as
// "od -A o -t x1 -w8" shows them.
function viewLines(bytes, isText) {
  if (!isText) {
    const lines = [];
    for (let at = 0; at < bytes.length; at += 8) {
      const hex = Array.from(bytes.subarray(at, at + 8), (byte) => byte.toString(16).padStart(2, '0'));
      lines.push(at.toString(8).padStart(7, '0') + ' ' + hex.join(' '));
    }
    return lines;
  }
  const lines = bytes.toString('latin1').split('\n');
  if (lines.at(-1) === '') lines.pop();
  return lines;
}

// The lines the text view has drawn: [number, text], in order.
function drawnLines(page) {
  return page.$$eval('#text-lines .line', (lines) => lines.map((line) => {
    const number = line.querySelector('.no').textContent;
    return [Number(number), line.textContent.slice(number.length)];
  }));
}

// Waits until the text view of a file of lines has drawn lines, the first
// of them number first; returns them.
async function waitForLines(page, lines, first = 1) {
  await page.waitForFunction((lines, first) => {
    const view = document.getElementById('text-view');
    const drawn = document.querySelector('#text-lines .line .no');
    return view.dataset.lines === String(lines) &&
      (lines === 0 || (drawn !== null && Number(drawn.textContent) === first));
  }, {}, lines, first);
  return drawnLines(page);
}

// Each drawn line is the line of expected that its number says.
function assertDrawnAre(drawn, expected, what) {
  assert.ok(drawn.length > 0 || expected.length === 0, what);
  assert.deepEqual(drawn.map(([number, text]) => [number, text]),
    drawn.map(([number]) => [number, expected[number - 1]]), what);
}

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

describe('the page on each image', () => {
  for (const c of cases) {
    it(`${c.name}: shows and gives back what vormix does`, async () => {
      const page = await openPage(browser);
      await openImage(page, c.path, c.options);
      await page.screenshot({path: join(shots, `${c.name.replace(/ /g, '-')}.png`), fullPage: true});

      // The summary is scan's objects, its facts those of scan's last.
      const scan = jsonLines(native(c, 'scan', '--json').out);
      assert.deepEqual(await page.evaluate(() => image.summary), scan);
      assertPictureAgrees(await pictureRows(page), scan);
      const facts = await page.$$eval('#summary-facts dd', (cells) => cells.map((cell) => cell.textContent));
      const end = scan.at(-1);
      assert.deepEqual(facts, Object.entries(end).filter(([key]) => key !== 'type')
        .map(([, value]) => (value === null ? '—' : String(value))));

      // The table's rows are pflist -v --json's files, field by field.
      const listing = native(c, 'pflist', '-v', '--json');
      const files = jsonLines(listing.out).filter((object) => object.type === 'file');
      const rows = await page.$$eval('#file-table tbody tr[data-index]',
        (rows) => rows.map((row) => Array.from(row.cells, (cell) => cell.textContent)));
      assert.deepEqual(rows, files.map((file) => ['name', 'date', 'words', 'bytes', 'eoi',
        'bad_records', 'disk_name'].map((key) => String(file[key]))));
      // The table stands for a dump tape alone: one whose listing has its
      // labels' object.
      const isDumpTape = jsonLines(listing.out).some((object) => object.type === 'tape');
      assert.equal(await page.$eval('#files', (section) => section.hidden), !isDumpTape);
      if (files.length === 0) {
        assert.equal(networkRequests(page).length, 0);
        await page.close();
        return;
      }

      // "Download listing (JSON)" is pflist -v --json's output, byte for byte.
      await page.click('#download-listing');
      const listingFile = await downloaded(page.downloads);
      assert.equal(readFileSync(listingFile, 'utf8'), listing.out.toString());
      rmSync(listingFile);

      // What pfload restores in display code: each file's text and
      // download, and the zip.
      const restored = pfload(c);

      // Each row's text is its file's as pfload restores it, and "Download
      // file" gives it; a name that no other file has is pfcat -t display
      // -m NAME's file alone.
      await page.select('#charset', 'display');
      for (const [index, file] of files.entries()) {
        await page.click(`#file-table tbody tr[data-index="${index}"]`);
        await page.waitForFunction((name) => document.getElementById('text-heading').textContent === `${name} as display`, {}, file.name);
        const own = restored.get(file.disk_name);
        const lines = viewLines(own, true);
        assertDrawnAre(await waitForLines(page, lines.length), lines, file.disk_name);
        if (files.filter((other) => other.name === file.name).length === 1) {
          assert.deepEqual(native(c, 'pfcat', '-t', 'display', '-m', file.name).out, own, file.name);
        }
        await page.click('#download-file');
        const saved = await downloaded(page.downloads);
        assert.equal(basename(saved), file.disk_name);
        assert.deepEqual(readFileSync(saved), own, file.disk_name);
        rmSync(saved);
      }
      await page.screenshot({path: join(shots, `${c.name.replace(/ /g, '-')}-text.png`), fullPage: true});

      // "Download all (zip)" unpacks to exactly the files pfload restores,
      // as a Blob where the browser has no save picker, with no zip64
      // records where nothing needs them.
      await page.click('#download-zip');
      const zipFile = await downloaded(page.downloads);
      const zip = unzip(zipFile);
      rmSync(zipFile);
      assert.deepEqual(zip.files, restored);
      assert.equal(zip.zip64End, false);
      assert.deepEqual(networkRequests(page), []);
      await page.close();
    });
  }

  it('"Download all (zip)" writes to the file the save picker gives, with zip64 records when asked', async () => {
    const page = await openPage(browser);
    // The browser's picker stands a dialog that a headless browser cannot
    // answer: this one keeps what the page writes to the file it gives.
    await page.evaluate(() => {
      window.picked = {asked: [], chunks: [], closed: false, refuse: false};
      window.showSaveFilePicker = async (options) => {
        picked.asked.push(options.suggestedName);
        if (picked.refuse) throw new DOMException('The user aborted a request.', 'AbortError');
        return {
          createWritable: async () => ({
            write: async (chunk) => { picked.chunks.push(new Uint8Array(chunk)); },
            close: async () => { picked.closed = true; },
            abort: async () => {},
          }),
        };
      };
    });
    await openImage(page, sample);
    await page.select('#charset', 'display');
    await page.evaluate(() => downloads.zip({zip64: true}));
    const written = await page.evaluate(() => picked.chunks.flatMap((chunk) => Array.from(chunk)));
    assert.deepEqual(await page.evaluate(() => [picked.asked, picked.closed]), [['sample.zip'], true]);
    const zipFile = join(scratch(), 'sample.zip');
    writeFileSync(zipFile, Buffer.from(written));
    const zip = unzip(zipFile);
    assert.equal(zip.zip64, true);
    assert.deepEqual(zip.files, pfload(cases[0]));
    assert.match(await page.$eval('#status', (status) => status.textContent), /^sample\.zip: \d+ files, 0 incomplete/);

    // A dialog closed unanswered writes nothing, and says so.
    await page.evaluate(() => { picked.refuse = true; picked.chunks = []; });
    await page.evaluate(() => downloads.zip());
    assert.equal(await page.evaluate(() => picked.chunks.length), 0);
    assert.match(await page.$eval('#status', (status) => status.textContent), /AbortError/);
    assert.deepEqual(readdirSync(page.downloads), []);
    assert.deepEqual(networkRequests(page), []);
    await page.close();
  });

  it('an image that is no tape shows the program\'s hint', async () => {
    const path = join(dir, 'not-a-tape.zip');
    writeFileSync(path, execFileSync('gzip', ['-c', sample]).subarray(0, 10));
    const zip = join(dir, 'archive.zip');
    // A zip archive's first bytes: the local file header's signature.
    writeFileSync(zip, Buffer.concat([Buffer.from('PK\x03\x04'), Buffer.alloc(200, 0x41)]));
    const page = await openPage(browser);
    await openImage(page, zip);
    const stop = await page.$eval('#summary-facts dd.stop', (cell) => cell.textContent);
    const scan = jsonLines(vormix(['-f', 'auto', '-a', 'scan', '--json', 'archive.zip'], {cwd: dir}).out);
    assert.equal(stop, scan.at(-1).stop);
    assert.match(stop, /looks like a zip archive/);
    await page.screenshot({path: join(shots, 'not-a-tape.png'), fullPage: true});
    await page.close();
  });

  // The page's controls, and the page opened on the sample tape with its
  // first file shown, so that every one of them stands.
  const controls = ['#picker', '#format', '#padded', '#recover', '#seven', '#charset',
    '#zoom-in', '#zoom-out', '#zoom-all', '#record', '#dumpraw', '#dumpaf', '#tape-canvas', '#mask',
    '#apply-mask', '#download-file', '#download-zip', '#download-listing',
    // The seven column headings, which sort the table.
    ...[1, 2, 3, 4, 5, 6, 7].map((column) => `#file-table th:nth-child(${column})`),
    '#file-table tbody tr[data-index="0"]', '#text-view'];
  async function pageOfControls() {
    const page = await openPage(browser);
    await openImage(page, sample);
    await page.click('#file-table tbody tr[data-index="0"]');
    await page.waitForFunction(() => !document.getElementById('text').hidden);
    return page;
  }

  it('every control has a name that a screen reader reads',
    {skip: isFirefox && 'puppeteer reads the accessibility tree through CDP, which Firefox has not'}, async () => {
      const page = await pageOfControls();
      // A role that is not mere layout, and a name.
      const unnamed = [];
      for (const selector of controls) {
        const control = await page.$(selector);
        assert.ok(control, selector);
        const node = await page.accessibility.snapshot({root: control, interestingOnly: false});
        if (!node || !node.name || ['generic', 'none', 'presentation'].includes(node.role)) {
          unnamed.push(`${selector}: ${node ? `${node.role} "${node.name}"` : 'not in the tree'}`);
        }
      }
      assert.deepEqual(unnamed, []);
      await page.close();
    });

  it('Tab reaches every control, and Enter sorts by a heading and shows a row\'s file', async () => {
    const page = await pageOfControls();
    // Tab from the top of the page until the focus comes round again.
    await page.evaluate((selectors) => {
      selectors.forEach((selector, i) => { document.querySelector(selector).dataset.mark = String(i); });
      document.activeElement.blur();
    }, controls);
    const reached = new Set();
    for (let presses = 0; presses < 200; ++presses) {
      await page.keyboard.press('Tab');
      const mark = await page.evaluate(() => document.activeElement?.dataset?.mark ?? null);
      if (mark !== null && reached.has(controls[mark])) break;
      if (mark !== null) reached.add(controls[mark]);
    }
    assert.deepEqual(controls.filter((selector) => !reached.has(selector)), []);

    await page.focus('#file-table th:nth-child(3)');
    await page.keyboard.press('Enter');
    assert.equal(await page.$eval('#file-table th:nth-child(3)', (th) => th.getAttribute('aria-sort')), 'ascending');
    const second = await page.$eval('#file-table tbody tr[data-index="1"] td', (cell) => cell.textContent);
    await page.focus('#file-table tbody tr[data-index="1"]');
    await page.keyboard.press('Enter');
    await page.waitForFunction((name) => document.getElementById('text-heading').textContent.startsWith(`${name} as`), {}, second);
    await page.close();
  });

  it('shows a file as its words, each line an 8-byte image as od shows it', async () => {
    const page = await openPage(browser);
    await openImage(page, sample);
    await page.select('#charset', '');
    await page.click('#file-table tbody tr[data-index="1"]');
    await page.waitForFunction(() => document.getElementById('text-heading').textContent === 'TABLES as words');
    const words = vormix(['-a', 'pfcat', '-m', 'TABLES', 'sample.tap'], {cwd: dir}).out;
    const lines = viewLines(words, false);
    assertDrawnAre(await waitForLines(page, lines.length), lines, 'TABLES');
    await page.close();
  });

  it('scrolls a file of 100,000 lines, reading only the lines on screen', async () => {
    const path = sampleTape(dir, 'long.tap', '--long-text');
    const page = await openPage(browser);
    await openImage(page, path);
    await page.select('#charset', 'display');
    // The page's JS heap and the ArrayBuffers' bytes beside it, which
    // puppeteer reads through CDP, which Firefox has not.
    const cdp = isFirefox ? null : await page.createCDPSession();
    const heapUsed = async () => {
      if (!cdp) return 0;
      await cdp.send('HeapProfiler.collectGarbage');
      const usage = await cdp.send('Runtime.getHeapUsage');
      return usage.usedSize + usage.backingStorageSize;
    };
    const heapBefore = await heapUsed();
    // The row lies below the window: scrolled to first, as Firefox's click
    // does not always do.
    await page.$eval('#file-table tbody tr[data-index="0"]', (row) => row.scrollIntoView());
    await page.click('#file-table tbody tr[data-index="0"]');
    const pfcat = vormix(['-a', 'pfcat', '-t', 'display', '-m', 'LONG', 'long.tap'], {cwd: dir}).out;
    const lines = viewLines(pfcat, true);
    assert.equal(lines.length, 100000);
    assertDrawnAre(await waitForLines(page, lines.length, 1), lines, 'the first screen');
    // A jump to line 50,000, which the view shows with the lines drawn
    // before it, and one to the last line.
    const jump = async (line) => {
      await page.$eval('#text-view', (view, top) => { view.scrollTop = top; }, (line - 1) * 18);
      return page.waitForFunction((line) => Array.from(document.querySelectorAll('#text-lines .line .no'))
        .some((number) => number.textContent === String(line)), {}, line);
    };
    await jump(50000);
    const middle = await drawnLines(page);
    assert.ok(middle.some(([number]) => number === 50000));
    assertDrawnAre(middle, lines, 'line 50,000');
    await jump(100000);
    const end = await drawnLines(page);
    assert.equal(end.at(-1)[0], 100000);
    assertDrawnAre(end, lines, 'the last line');
    await page.screenshot({path: join(shots, 'long-text-end.png'), fullPage: true});
    // The page holds the lines it read, a few runs of them, and a few
    // screens' worth drawn: not the file's 4 MB of text.
    const held = await page.evaluate(() => ({bytes: textView.held.bytes.length, lines: textView.held.starts.length,
      drawn: document.querySelectorAll('#text-lines .line').length}));
    assert.ok(held.bytes < 64 << 10 && held.lines <= 512 && held.drawn < 200, JSON.stringify(held));
    const growth = await heapUsed() - heapBefore;
    assert.ok(growth < pfcat.length / 4, `the JS heap grew by ${growth} bytes for ${pfcat.length} of text`);
    // "Download file" gives the same bytes, under the name restored.
    await page.click('#download-file');
    const saved = await downloaded(page.downloads);
    assert.equal(basename(saved), 'LONG');
    assert.deepEqual(readFileSync(saved), pfcat);
    rmSync(saved);
    assert.deepEqual(networkRequests(page), []);
    await page.close();
  });

  it('lets the file shown go when another image is opened', async () => {
    const page = await openPage(browser);
    await openImage(page, sample);
    await page.click('#file-table tbody tr[data-index="0"]');
    await page.waitForFunction(() => !document.getElementById('text').hidden);
    await openImage(page, sampleTape(dir, 'same-names-too.tap', '--same-names'));
    assert.deepEqual(await page.evaluate(() => [document.getElementById('text').hidden,
      document.getElementById('download-file').disabled]), [true, true]);
    await page.close();
  });

  it('a record is dumped as dumpraw and dumpaf show it', async () => {
    const page = await openPage(browser);
    await openImage(page, sample);
    for (const action of ['dumpraw', 'dumpaf']) {
      await page.evaluate(() => { document.getElementById('record').value = '3'; });
      await page.click(`#${action}`);
      const expected = vormix(['-f', 'auto', '-a', action, '-s', '2', '-n', '1', 'sample.tap'], {cwd: dir});
      await page.waitForFunction((text) => document.getElementById('dump').textContent === text, {},
        expected.out.toString('latin1') + expected.errors.toString());
    }
    await page.close();
  });

  it('sums up an image of two million tape marks in a short list that says how many it leaves out', async () => {
    const path = marksTape(dir, 'marks.tap', 2000000);
    const page = await openPage(browser);
    await openImage(page, path);
    const scan = jsonLines(vormix(['-f', 'auto', '-a', 'scan', '--json', 'marks.tap'], {cwd: dir}).out);
    const end = scan.at(-1);
    assert.deepEqual([end.tape_marks, end.records, end.damaged], [2000000, 3, 1]);
    assert.match(end.stop, /^byte \d+, record 2000004: /);
    // The worker keeps the first 1,000 objects of each type (its
    // kSummaryKept) in tape order, and the end object; it counts the rest.
    const kept = [];
    const left = {};
    const seen = {};
    for (const object of scan) {
      seen[object.type] = (seen[object.type] || 0) + 1;
      if (object.type === 'end' || seen[object.type] <= 1000) kept.push(object);
      else left[object.type] = (left[object.type] || 0) + 1;
    }
    assert.deepEqual(await page.evaluate(() => [image.summary, image.summaryLeft]), [kept, left]);
    assert.deepEqual(left, {mark: 1999000});
    // The list: each kept object but the end, whose facts stand above it,
    // the damage among them, then what it leaves out, in words.
    const items = await page.$$eval('#summary-items li', (items) => items.map((item) => item.textContent));
    assert.equal(items.length, kept.length);
    assert.ok(items.includes(`damage, at: ${scan.find((object) => object.type === 'damage').at}`));
    assert.equal(items.at(-1), '… and 1,999,000 more tape marks, drawn in the picture of the tape');
    const facts = await page.$$eval('#summary-facts dd', (cells) => cells.map((cell) => cell.textContent));
    assert.deepEqual(facts, Object.entries(end).filter(([key]) => key !== 'type')
      .map(([, value]) => (value === null ? '—' : String(value))));
    // The picture holds every tape mark, on its own row or in a run.
    const marks = await page.evaluate(() => {
      let marks = 0;
      for (let row = 0; row < tapePicture.count; ++row) {
        const kind = kPictureKinds[tapePicture.kindOf(row)];
        if (kind === 'mark') marks += 1;
        if (kind === 'run') marks += tapePicture.runMarks(row);
      }
      return marks;
    });
    assert.equal(marks, 2000000);
    await page.screenshot({path: join(shots, 'summary-marks.png'), fullPage: true});
    await page.close();
    rmSync(path);
  });
});

describe('the picture of the tape', () => {
  // Moves the mouse to the middle of row's stretch, zoomed to show it and
  // its neighbours; returns what the page says of it.
  async function hover(page, row) {
    await page.$eval('#tape-canvas', (canvas) => canvas.scrollIntoView({block: 'center'}));
    const x = await page.evaluate((row) => {
      const from = tapePicture.offsetOf(row);
      const to = tapePicture.endOf(row);
      tapePicture.showRange(from - 2 * (to - from), to + 2 * (to - from));
      const rect = document.getElementById('tape-canvas').getBoundingClientRect();
      return rect.left + ((from + to) / 2 - tapePicture.from) / tapePicture.span * rect.width;
    }, row);
    const y = await page.$eval('#tape-canvas', (canvas) => canvas.getBoundingClientRect().top + canvas.clientHeight / 2);
    await page.mouse.move(x, y);
    return page.$eval('#tape-hover', (text) => text.textContent);
  }

  it('tells the record under the mouse and dumps it when clicked', async () => {
    const page = await openPage(browser);
    await openImage(page, sample);
    const rows = await pictureRows(page);
    const third = rows.findIndex((row) => row.kind === 'record' && row.number === 3);
    const record = rows[third];
    assert.equal(await hover(page, third), `Record 3 at byte ${record.offset}: ${record.bytes} bytes`);
    await page.screenshot({path: join(shots, 'picture-hover.png'), fullPage: true});
    // Its length is what dumpraw says of record 3, and a click shows that
    // dump.
    const dump = vormix(['-f', 'auto', '-a', 'dumpraw', '-s', '2', '-n', '1', 'sample.tap'], {cwd: dir});
    assert.match(dump.out.toString('latin1'), new RegExp(`^Record 3 contains ${record.bytes} 8-bit bytes`));
    await page.mouse.down();
    await page.mouse.up();
    await page.waitForFunction((text) => document.getElementById('dump').textContent === text, {},
      dump.out.toString('latin1') + dump.errors.toString());
    assert.equal(await page.$eval('#record', (field) => field.value), '3');
    await page.close();
  });

  it('steps through the records with the keyboard', async () => {
    const page = await openPage(browser);
    await openImage(page, join(dir, 'labelled.tap'));
    const rows = (await pictureRows(page)).filter((row) => row.kind !== 'label');
    const told = [];
    await page.focus('#tape-canvas');
    await page.keyboard.press('Home');
    told.push(await page.$eval('#tape-hover', (text) => text.textContent));
    for (let i = 1; i < 4; ++i) {
      await page.keyboard.press('ArrowRight');
      told.push(await page.$eval('#tape-hover', (text) => text.textContent));
    }
    const scan = jsonLines(vormix(['-f', 'auto', '-a', 'scan', '--json', 'labelled.tap'], {cwd: dir}).out);
    const mark = scan.find((object) => object.type === 'mark');
    assert.deepEqual(told, [
      `Record 1 at byte 0: ${rows[0].bytes} bytes; label VOL1`,
      `Record 2 at byte ${rows[1].offset}: ${rows[1].bytes} bytes; label HDR1`,
      `Tape mark at byte ${mark.offset}: record ${mark.record}`,
      `Record 4 at byte ${rows[3].offset}: ${rows[3].bytes} bytes`,
    ]);
    await page.screenshot({path: join(shots, 'picture-keyboard.png'), fullPage: true});
    await page.keyboard.press('Enter');
    const dump = vormix(['-f', 'auto', '-a', 'dumpraw', '-s', '3', '-n', '1', 'labelled.tap'], {cwd: dir});
    await page.waitForFunction((text) => document.getElementById('dump').textContent === text, {},
      dump.out.toString('latin1') + dump.errors.toString());
    await page.close();
  });

  it('shows the damage where it stands, in the program\'s words', async () => {
    for (const [recover, args] of [[false, []], [true, ['-r']]]) {
      const page = await openPage(browser);
      await openImage(page, join(dir, 'damaged.tap'), {recover});
      const scan = jsonLines(vormix(['-f', 'auto', ...args, '-a', 'scan', '--json', 'damaged.tap'], {cwd: dir}).out);
      const rows = await pictureRows(page);
      assertPictureAgrees(rows, scan);
      const damage = rows.findIndex((row) => row.kind === 'damage');
      const skip = scan.find((object) => object.type === 'skip');
      assert.equal(await hover(page, damage), `Damaged entry at ${scan.find((object) => object.type === 'damage').at}` +
        (recover ? `; Skipped ${skip.bytes} bytes at byte ${skip.offset}` : ''));
      await page.screenshot({path: join(shots, `picture-damage${recover ? '-read-on' : ''}.png`), fullPage: true});
      if (!recover) {
        // Reading stopped after the damaged record: the rest is not read.
        const stop = rows.findIndex((row) => row.kind === 'stop');
        assert.match(await hover(page, stop), new RegExp(`^Not read: bytes ${rows[stop].offset} to ${scan.at(-1).bytes}, reading stopped at byte `));
      }
      await page.close();
    }
  });

  it('holds every record of a bench tape and draws the whole of it at first', async () => {
    const path = benchTape(dir, 'bench.tap', 'dump', 64);
    const page = await openPage(browser);
    await openImage(page, path);
    const scan = jsonLines(vormix(['-f', 'auto', '-a', 'scan', '--json', 'bench.tap'], {cwd: dir}).out);
    assertPictureAgrees(await pictureRows(page), scan);
    const view = await page.evaluate(() => [tapePicture.from, tapePicture.span, tapePicture.bytes]);
    assert.deepEqual(view, [0, scan.at(-1).bytes, scan.at(-1).bytes]);
    // Zoomed in twice about the middle, the view is a quarter of the tape.
    await page.click('#zoom-in');
    await page.click('#zoom-in');
    const span = await page.evaluate(() => tapePicture.span);
    assert.ok(Math.abs(span - scan.at(-1).bytes / 4) < 1, `${span} bytes shown`);
    await page.screenshot({path: join(shots, 'picture-bench.png'), fullPage: true});
    await page.close();
    rmSync(path);
  });

  it('folds the records of an image of millions past the budget and tells a folded stretch', async () => {
    // Three million tap records of 1 to 3 bytes, a tape mark and a
    // damaged record halfway, read on past it (-r): far more records than
    // rows the picture holds (scan/picture_report.h's kPictureRowBudget).
    const half = 1500000;
    const {path, offsets, lengths, mark, damage} = tinyRecordsTape(dir, 'tiny.tap', half);
    const at = statSync(path).size;

    const page = await openPage(browser);
    await openImage(page, path, {recover: true});
    const scan = jsonLines(vormix(['-f', 'auto', '-r', '-a', 'scan', '--json', 'tiny.tap'], {cwd: dir}).out);
    assert.deepEqual(await page.evaluate(() => image.summary), scan);
    assert.equal(scan.at(-1).records, 2 * half);
    const drawn = await page.evaluate(() => {
      const started = performance.now();
      tapePicture.draw();
      const milliseconds = performance.now() - started;
      const kinds = {};
      let entries = 0;
      for (let row = 0; row < tapePicture.count; ++row) {
        const kind = kPictureKinds[tapePicture.kindOf(row)];
        kinds[kind] = (kinds[kind] || 0) + 1;
        if (kind === 'record' || kind === 'mark') entries += 1;
        if (kind === 'run') entries += tapePicture.lengthOf(row);
      }
      const at = (kind) => Array.from({length: tapePicture.count}, (_, row) => row)
        .filter((row) => kPictureKinds[tapePicture.kindOf(row)] === kind)
        .map((row) => tapePicture.offsetOf(row));
      return {milliseconds, rows: tapePicture.count, kinds, entries, damage: at('damage'), skip: at('skip'),
        view: [tapePicture.from, tapePicture.span]};
    });
    console.log(`3,000,000 records: ${drawn.rows} rows (${JSON.stringify(drawn.kinds)}), ` +
      `the whole tape drawn in ${drawn.milliseconds.toFixed(0)} ms`);
    // Every record and the tape mark once, in rows within the budget; the
    // damage and the skip past it where they stand; the whole image shown.
    assert.equal(drawn.entries, 2 * half + 1);
    assert.ok(drawn.rows <= 1 << 20, `${drawn.rows} rows`);
    assert.ok(drawn.kinds.run > 0);
    assert.deepEqual([drawn.damage, drawn.skip], [[damage], [damage]]);
    assert.deepEqual(drawn.view, [0, at]);

    // A folded stretch on either side of the damage, under the mouse: its
    // records by the reader's numbers (the mark is one; the damaged record
    // takes none), and their lengths, as the image was written.
    for (const share of [0.25, 0.75]) {
      const run = await page.evaluate((offset) => {
        let row = tapePicture.firstRowAt(offset);
        while (row < tapePicture.count && kPictureKinds[tapePicture.kindOf(row)] !== 'run') ++row;
        return {row, offset: tapePicture.offsetOf(row), count: tapePicture.lengthOf(row)};
      }, share * at);
      const first = offsets.indexOf(run.offset);
      assert.ok(first >= 0, `a run at byte ${run.offset}`);
      const spanned = lengths.subarray(first, first + run.count);
      const number = first + 1 + (first >= half ? 1 : 0);
      assert.equal(await hover(page, run.row), `Run at byte ${run.offset}: records ${number} to ` +
        `${number + run.count - 1} (${run.count}), lengths ${Math.min(...spanned)} to ${Math.max(...spanned)}`);
      assert.equal(await page.evaluate((row) => tapePicture.endOf(row), run.row),
        first + run.count < 2 * half ? offsets[first + run.count] : at);
    }
    await page.screenshot({path: join(shots, 'picture-folded.png'), fullPage: true});
    // The tape mark is told where it stands, on its own or in the run that
    // holds it; the damage in its own words.
    const told = await page.evaluate((mark, damage) => [mark, damage].map((offset) =>
      tapePicture.describe(tapePicture.firstRowAt(offset))), mark, damage);
    const folded = /^Run at byte \d+: records (\d+) to (\d+) \(\d+\), lengths \d to \d; 1 tape mark$/.exec(told[0]);
    if (folded) {
      assert.ok(Number(folded[1]) <= half + 1 && half + 1 <= Number(folded[2]), told[0]);
    } else {
      assert.equal(told[0], `Tape mark at byte ${mark}: record ${half + 1}`);
    }
    assert.match(told[1], new RegExp(`^Damaged entry at byte ${damage}, record ${half + 2}: `));
    await page.close();
    rmSync(path);
  });
});
