// Lays out what the linked page needs beside it, as a static host serves it:
//
//   node app/web/finish_page.mjs APP_DIR SOURCE_DIR VERSION PAGE_LIST
//
// PAGE_LIST holds "late PATH" and "beside PATH" lines (cmake/web.cmake writes it from
// app/web/page_files.txt). Copies those files, the icons and the web app manifest into APP_DIR,
// writes the service worker with the list of the page's files and a cache named for VERSION and
// their contents, and beside every file that compresses by a twentieth or more its .br and .gz
// twins, for a host that sends those (scripts/web-serve does; docs/web.md says how for others).
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const [app, source, version, pageList] = process.argv.slice(2);
const web = path.join(source, 'app', 'web');
const PAGE = 'vortel-wizard';
// The tab's own icon, then the manifest's.
const FAVICON = '32.png';
const ICONS = [
  { file: 'web-192.png', sizes: '192x192' },
  { file: 'web-512.png', sizes: '512x512' },
  { file: 'web-maskable-512.png', sizes: '512x512', purpose: 'maskable' },
];
const COMPRESSIBLE = /\.(html|js|wasm|data|webmanifest|wav|ttf)$/;
const COLOUR = '#120a24';

function copy(from, to) {
  fs.mkdirSync(path.dirname(to), { recursive: true });
  fs.copyFileSync(from, to);
}

// A previous build's copies and twins go first, so a file no longer shipped is not served.
function clean() {
  for (const dir of ['Art', 'Audio', 'Fonts', 'icons'])
    fs.rmSync(path.join(app, dir), { recursive: true, force: true });
  for (const name of fs.readdirSync(app))
    if (/\.(br|gz)$/.test(name)) fs.rmSync(path.join(app, name));
}

function manifest() {
  return JSON.stringify({
    name: 'Vortel Wizard',
    short_name: 'Vortel Wizard',
    description: 'One tap, endless hats!',
    start_url: `${PAGE}.html`,
    scope: './',
    display: 'fullscreen',
    orientation: 'landscape',
    background_color: COLOUR,
    theme_color: COLOUR,
    icons: ICONS.map((i) => ({ src: `icons/${i.file}`, sizes: i.sizes, type: 'image/png',
                               ...(i.purpose && { purpose: i.purpose }) })),
  }, null, 2) + '\n';
}

function serviceWorker(files) {
  const hash = crypto.createHash('sha256');
  for (const f of files) hash.update(f).update('\0').update(fs.readFileSync(path.join(app, f)));
  const cache = `${PAGE}-${version}-${hash.digest('hex').slice(0, 12)}`;
  return fs.readFileSync(path.join(web, 'service_worker.js'), 'utf8')
    .replace('@CACHE@', cache)
    .replace('@FILES@', JSON.stringify(files, null, 2));
}

function twins(file) {
  const bytes = fs.readFileSync(file);
  const brotli = zlib.brotliCompressSync(bytes, { params: {
    [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
    [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length } });
  const gzip = zlib.gzipSync(bytes, { level: 9 });
  for (const [ext, packed] of [['.br', brotli], ['.gz', gzip]])
    if (packed.length <= bytes.length * 0.95) fs.writeFileSync(file + ext, packed);
}

clean();
const listed = fs.readFileSync(pageList, 'utf8').split('\n').filter(Boolean)
  .map((line) => line.split(' '));
for (const [, file] of listed) copy(path.join(source, file), path.join(app, file));
const icons = [FAVICON, ...ICONS.map((i) => i.file)].map((f) => `icons/${f}`);
for (const icon of icons) copy(path.join(source, 'dist', icon), path.join(app, icon));
fs.writeFileSync(path.join(app, `${PAGE}.webmanifest`), manifest());

const files = [`${PAGE}.html`, `${PAGE}.js`, `${PAGE}.wasm`, `${PAGE}.data`,
               `${PAGE}.webmanifest`, ...icons,
               ...listed.filter(([kind]) => kind === 'late').map(([, file]) => file)];
fs.writeFileSync(path.join(app, 'service_worker.js'), serviceWorker(files));
for (const f of [...files, 'service_worker.js'])
  if (COMPRESSIBLE.test(f)) twins(path.join(app, f));
