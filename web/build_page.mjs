// Builds vormix.html: the page's template with its style sheet, its
// scripts, and the worker's source (the core, zip.js with its licence, and
// worker.js) put inside it, and a Content-Security-Policy that allows no request at all:
// the one inline script by its hash, the worker from a blob: address, and
// the compilation of the core's WebAssembly.
//   node build_page.mjs PAGE_DIR CORE_JS ZIPJS_PACKAGE_DIR VERSION OUTPUT
import {createHash} from 'node:crypto';
import {readFileSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';

const [pageDir, coreJs, zipJsDir, version, output] = process.argv.slice(2);
const read = (path) => readFileSync(path, 'utf8');
const page = (name) => read(join(pageDir, name));

// The page's scripts, in the order they need one another.
const script = ['table.js', 'tape.js', 'text_view.js', 'downloads.js', 'page.js']
  .map(page).join('\n');
// zip.js's bundle of its writer with no codecs of its own: the browser's
// CompressionStream deflates. Its licence asks that its notice go with it.
const zipJs = `/*\n${read(join(zipJsDir, 'LICENSE')).replace(/\*\//g, '* /')}*/\n` +
  read(join(zipJsDir, 'dist', 'zip-core.min.js'));
const worker = [read(coreJs), zipJs, page('worker.js')].join('\n');

// Text inside a script element ends at the first "</script".
for (const [name, text] of [['page', script], ['worker', worker]]) {
  if (/<\/script/i.test(text)) {
    console.error(`build_page.mjs: the ${name} script holds "</script"`);
    process.exit(1);
  }
}

const hash = createHash('sha256').update(script).digest('base64');
const csp = [
  "default-src 'none'",
  `script-src 'sha256-${hash}' 'wasm-unsafe-eval'`,
  'worker-src blob:',
  "style-src 'unsafe-inline'",
  'img-src blob: data:',
  "connect-src 'none'",
  "form-action 'none'",
  "base-uri 'none'",
].join('; ');

// Each placeholder is replaced once, by a function, so that no "$" in the
// scripts is taken for a pattern.
const html = page('vormix.html')
  .replace('@CSP@', () => csp)
  .replace('@VERSION@', () => version)
  .replace('@STYLE@', () => page('style.css'))
  .replace('@WORKER@', () => worker)
  .replace('@SCRIPT@', () => script);
writeFileSync(output, html);
