// The page in headless Chromium, opened from file://, on the sample tape
// and its damaged, padded, labelled, compressed and 7-track forms: what it
// shows and gives back is what the native vormix reports and restores for
// the same image and options.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {copyFileSync, readFileSync, readdirSync, rmSync, writeFileSync} from 'node:fs';
import {basename, dirname, join} from 'node:path';
import {after, before, describe, it} from 'node:test';
import {unzipSync} from 'fflate';
import {downloaded, jsonLines, launch, networkRequests, openImage, openPage,
  sampleTape, scratch, shots, vormix} from './browser.mjs';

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

      // "Download all (zip)" unpacks to exactly the files pfload restores.
      await page.click('#download-zip');
      const zipFile = await downloaded(page.downloads);
      const zip = unzipSync(readFileSync(zipFile));
      rmSync(zipFile);
      const restored = scratch();
      copyFileSync(c.path, join(restored, basename(c.path)));
      vormix(['-f', 'auto', ...(c.args || []), '-a', 'pfload', '-t', 'display', basename(c.path)], {cwd: restored});
      const names = readdirSync(restored).filter((name) => name !== basename(c.path));
      assert.deepEqual(Object.keys(zip).sort(), names.sort());
      for (const name of names) {
        assert.deepEqual(Buffer.from(zip[name]), readFileSync(join(restored, name)), name);
      }
      assert.deepEqual(networkRequests(page), []);
      await page.close();
    });
  }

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
