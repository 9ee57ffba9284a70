// Plays the web page in Debian's headless Chromium and reports what it printed.
//
//   node tests/web/run_page.mjs DIR PAGE?QUERY [--size WxH] [--ratio R] [--touch] [--trace FILE]
//        [--timeout S] [--shot EVENT[#N][+MS]=FILE]... [--profile DIR]
//
// --ratio sets the device pixel ratio (1 by default), --touch makes the browser a phone's.
// DIR is served on 127.0.0.1 (a free port) for the page's downloads. Console lines that are
// trace lines (JSON objects) go to --trace; the rest, and page errors, to stderr. A --shot takes
// a PNG MS milliseconds after the Nth trace line of EVENT (first by default). The run ends when
// the game exits (its status is this program's) or after --timeout seconds (status 3). The
// browser starts on a fresh profile, or on --profile DIR, kept for the next run (a reload).
// PLAYWRIGHT_CORE names the playwright-core module (tests/web/playwright.sh installs it).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { serve } from '../../app/web/serve.mjs';
import { BROWSER_NOTICES, launch } from './browser.mjs';

function parseArgs(argv) {
  const opts = { size: [1280, 720], ratio: 1, touch: false, timeout: 300, shots: [] };
  const rest = [];
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    if (a === '--size') opts.size = argv[++i].split('x').map(Number);
    else if (a === '--ratio') opts.ratio = Number(argv[++i]);
    else if (a === '--touch') opts.touch = true;
    else if (a === '--trace') opts.trace = argv[++i];
    else if (a === '--timeout') opts.timeout = Number(argv[++i]);
    else if (a === '--profile') opts.profile = argv[++i];
    else if (a === '--shot') {
      const m = argv[++i].match(/^([a-z_]+)(?:#(\d+))?(?:\+(\d+))?=(.+)$/);
      if (!m) throw new Error('bad --shot ' + argv[i]);
      opts.shots.push({ event: m[1], nth: Number(m[2] || 1), delay: Number(m[3] || 0), file: m[4] });
    } else rest.push(a);
  }
  [opts.dir, opts.page] = rest;
  if (!opts.dir || !opts.page) throw new Error('usage: run_page.mjs DIR PAGE [options]');
  return opts;
}

async function main() {
  const opts = parseArgs(process.argv.slice(2));
  opts.dir = path.resolve(opts.dir);
  const profile = opts.profile || fs.mkdtempSync(path.join(os.tmpdir(), 'vw-chromium-'));
  // The page's storage belongs to its origin: a kept profile keeps its port too.
  fs.mkdirSync(profile, { recursive: true });
  const portFile = path.join(profile, 'vw-port');
  const server = await serve(opts.dir, fs.existsSync(portFile) ? Number(fs.readFileSync(portFile)) : 0);
  fs.writeFileSync(portFile, String(server.address().port));
  const context = await launch(profile, opts.size, opts);
  const page = context.pages()[0] || (await context.newPage());
  const trace = [];
  // Frames past the first second (the loads) and the time they took: the cost of a frame.
  const timing = { first: {}, last: {} };
  const seen = {};
  const pending = [];
  page.on('console', (msg) => {
    const text = msg.text();
    if (BROWSER_NOTICES.test(text)) return;
    if (!text.startsWith('{')) {
      const where = msg.location().url ? ` (${msg.location().url})` : '';
      return process.stderr.write(`page: ${text}${where}\n`);
    }
    trace.push(text);
    const frame = Number((text.match(/^\{"f":(\d+)/) || [])[1]);
    if (!(frame < timing.first.frame)) timing.last = { frame, ms: Date.now() };
    if (timing.first.frame === undefined && frame >= 60) timing.first = { frame, ms: Date.now() };
    const event = (text.match(/"ev":"([a-z_]+)"/) || [])[1];
    if (!event) return;
    seen[event] = (seen[event] || 0) + 1;
    for (const s of opts.shots)
      if (!s.taken && s.event === event && s.nth === seen[event]) {
        s.taken = true;
        pending.push(new Promise((r) => setTimeout(r, s.delay))
          .then(() => page.screenshot({ path: s.file }))
          .then(() => process.stderr.write(`shot: ${s.file}\n`)));
      }
  });
  page.on('pageerror', (err) => process.stderr.write(`page error: ${err.message}\n`));
  const t0 = Date.now();
  const { port } = server.address();
  await page.goto(`http://127.0.0.1:${port}/${opts.page}`);
  let status = 3;
  try {
    await page.waitForFunction(() => window.vwExitStatus !== undefined, null,
                               { timeout: opts.timeout * 1000, polling: 100 });
    status = await page.evaluate(() => window.vwExitStatus);
  } catch (e) {
    process.stderr.write(`run_page: the game did not end within ${opts.timeout} s\n`);
  }
  const seconds = (Date.now() - t0) / 1000;
  const canvas = await page.evaluate(() => { const c = document.getElementById('canvas');
                                             return `${c.width}x${c.height}`; });
  await Promise.all(pending);
  if (opts.trace) fs.writeFileSync(opts.trace, trace.map((l) => l + '\n').join(''));
  process.stderr.write(`run_page: ${trace.length} trace lines in ${seconds.toFixed(1)} s, ` +
                       `status ${status}, drawing buffer ${canvas}\n`);
  const frames = timing.last.frame - timing.first.frame;
  if (frames > 0)
    process.stderr.write(`run_page: frames ${timing.first.frame}-${timing.last.frame}: ` +
                         `${((timing.last.ms - timing.first.ms) / frames).toFixed(2)} ms a frame\n`);
  await context.close();
  server.close();
  if (!opts.profile) fs.rmSync(profile, { recursive: true, force: true });
  process.exit(typeof status === 'number' ? status : 1);
}

main().catch((e) => {
  process.stderr.write(`run_page: ${e.message}\n`);
  process.exit(1);
});
