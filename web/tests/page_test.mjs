// The page in headless Chromium, opened from file://, on the sample tape
// and its damaged, padded, labelled, compressed and 7-track forms: what it
// shows and gives back is what the native vormix reports and restores for
// the same image and options.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {copyFileSync, readFileSync, readdirSync, rmSync, writeFileSync} from 'node:fs';
import {basename, dirname, join} from 'node:path';
import {after, before, describe, it} from 'node:test';
import {benchTape, downloaded, isFirefox, jsonLines, launch, networkRequests, openImage, openPage,
  sampleTape, scratch, shots, unzip, vormix} from './browser.mjs';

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

      // Each file's text is pfcat -t display's, and "Download file" gives it.
      await page.select('#charset', 'display');
      for (const [index, file] of files.entries()) {
        await page.click(`#file-table tbody tr[data-index="${index}"]`);
        await page.waitForFunction((name) => document.getElementById('text-heading').textContent === `${name} as display`, {}, file.name);
        const pfcat = native(c, 'pfcat', '-t', 'display', '-m', file.name).out;
        const held = await page.evaluate(() => Array.from(textView.bytes));
        assert.deepEqual(Buffer.from(held), pfcat, file.name);
        await page.click('#download-file');
        const saved = await downloaded(page.downloads);
        assert.equal(basename(saved), file.disk_name);
        assert.deepEqual(readFileSync(saved), pfcat);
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
      assert.deepEqual(zip.files, pfload(c));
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
});
