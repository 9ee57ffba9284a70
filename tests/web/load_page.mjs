// Measures the page's first and second visit in Debian's headless Chromium:
//
//   node tests/web/load_page.mjs DIR [--link] [--cpu N] [--query Q] [--budget BYTES] [--timeout S]
//
// DIR is served as a static host serves it (app/web/serve.mjs: compressed twins, 304s), on a
// fresh browser profile. The first visit reports the bytes the server sent before the title was
// on the screen and the time it took, then waits for the files fetched after the title and for
// the service worker to keep the page, and reports the bytes in all. The second visit comes with
// the server stopped and the browser offline, and must reach the title too. --link gives the
// first visit a 9 Mbit/s link with 40 ms latency, --cpu N a CPU N times slower. --query adds
// to the page's address (its command line): with a bot and trace=- both visits also play, and
// their trace lines must show a run that ended. Exits 1 when a visit fails, when the title took
// more than --budget bytes, or when the page reports a file fetched too late or not at all.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { serve } from '../../app/web/serve.mjs';
import { BROWSER_NOTICES, launch } from './browser.mjs';

const PAGE = 'vortel-wizard.html';
const MBIT = 1e6 / 8;
// What the page may say without being at fault: the update check has no network here.
const OFFLINE = /version\.html|ERR_INTERNET_DISCONNECTED|ERR_NAME_NOT_RESOLVED/;

function parseArgs(argv) {
  const opts = { link: false, cpu: 1, query: '', budget: Infinity, timeout: 300 };
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    if (a === '--link') opts.link = true;
    else if (a === '--cpu') opts.cpu = Number(argv[++i]);
    else if (a === '--query') opts.query = argv[++i];
    else if (a === '--budget') opts.budget = Number(argv[++i]);
    else if (a === '--timeout') opts.timeout = Number(argv[++i]);
    else opts.dir = a;
  }
  if (!opts.dir) throw new Error('usage: load_page.mjs DIR [--link] [--cpu N] [--query Q] [--budget BYTES]');
  return opts;
}

// Console lines: trace lines apart, the rest checked for faults.
function listen(page, visit) {
  visit.trace = [];
  visit.faults = [];
  page.on('console', (msg) => {
    const text = msg.text();
    if (text.startsWith('{')) return visit.trace.push(text);
    if (BROWSER_NOTICES.test(text) || OFFLINE.test(text) || OFFLINE.test(msg.location().url || ''))
      return;
    if (msg.type() === 'error') visit.faults.push(text);
  });
  page.on('pageerror', (err) => visit.faults.push(err.message));
}

async function throttle(context, page, opts) {
  const cdp = await context.newCDPSession(page);
  if (opts.link) {
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 40,
      downloadThroughput: 9 * MBIT, uploadThroughput: 9 * MBIT });
  }
  if (opts.cpu !== 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: opts.cpu });
}

function conditions(opts) {
  const parts = [opts.link && '9 Mbit/s, 40 ms', opts.cpu !== 1 && `CPU x${opts.cpu}`];
  return parts.some(Boolean) ? ` (${parts.filter(Boolean).join(', ')})` : '';
}

// The title is on the screen two animation frames after the runtime starts (the game draws its
// first frame on the first): noted for any build of the page, whatever else it does.
function noteTitle() {
  let module;
  Object.defineProperty(window, 'Module', { configurable: true, get: () => module, set: (m) => {
    if (m === module) return;
    module = m;
    const started = m.onRuntimeInitialized;
    m.onRuntimeInitialized = function () {
      if (started) started.apply(this, arguments);
      requestAnimationFrame(() => requestAnimationFrame(() => { window.vwTitleAt = Date.now(); }));
    };
  } });
}

async function visit(context, url, opts, first) {
  const page = context.pages()[0] || (await context.newPage());
  await page.addInitScript(noteTitle);
  const result = {};
  listen(page, result);
  if (first) await throttle(context, page, opts);
  const timeout = opts.timeout * 1000;
  result.started = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => window.vwTitleAt, null, { timeout, polling: 20 });
  result.title = await page.evaluate(() => window.vwTitleAt);
  // A page that fetches nothing after its title keeps nothing for offline visits either.
  result.late = await page.evaluate(() => Module.vwLateFetch !== undefined);
  result.failed = [];
  if (!result.late) return result;
  await page.waitForFunction(() => Module.vwLateFetch.left === 0, null, { timeout, polling: 100 });
  result.failed = await page.evaluate(() => Module.vwLateFetch.failed);
  if (first)
    await page.evaluate(() => navigator.serviceWorker.ready.then((r) => new Promise((done) => {
      const worker = r.active;
      if (worker.state === 'activated') return done();
      worker.addEventListener('statechange', () => worker.state === 'activated' && done());
    })));
  if (/trace=/.test(opts.query))
    await page.waitForFunction(() => window.vwExitStatus !== undefined, null, { timeout, polling: 100 });
  result.ended = Date.now();
  return result;
}

// How long the first hat-scene load took, in frames: its wait for the files still coming.
function loaderFrames(trace) {
  const frame = (ev) => Number((trace.find((l) => l.includes(`"ev":"${ev}"`)) || '').match(/^\{"f":(\d+)/)?.[1]);
  const frames = frame('done_bg_loading') - frame('loader');
  return Number.isNaN(frames) ? '' : `; the hat scene loaded in ${frames} frames`;
}

function check(name, v, opts) {
  const problems = [...v.faults, ...v.failed.map((f) => `${f} was not fetched`)];
  if (/trace=/.test(opts.query) && !v.trace.some((l) => l.includes('"ev":"run_end"')))
    problems.push('the bot played no run to its end');
  for (const p of problems) process.stderr.write(`load_page: ${name}: ${p}\n`);
  return problems.length === 0;
}

async function main() {
  const opts = parseArgs(process.argv.slice(2));
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vw-load-'));
  const sent = [];
  const server = await serve(opts.dir, 0, (r) => sent.push(r));
  const url = `http://127.0.0.1:${server.address().port}/${PAGE}${opts.query ? '?' + opts.query : ''}`;
  let ok = true;
  try {
    let context = await launch(profile, [1280, 720]);
    const first = await visit(context, url, opts, true);
    // The last answers may still be on their way when the worker reports.
    await new Promise((r) => setTimeout(r, 500));
    const before = sent.filter((r) => r.start <= first.title);
    const bytes = (list) => list.reduce((n, r) => n + r.bytes, 0);
    const toTitle = bytes(before);
    process.stdout.write(`first visit${conditions(opts)}: ` +
      `title after ${first.title - first.started} ms and ${toTitle} bytes in ${before.length} ` +
      `answers; ${bytes(sent)} bytes in ${sent.length} answers in all\n`);
    for (const r of before)
      process.stdout.write(`  ${r.status} ${r.bytes.toString().padStart(8)} ${r.encoding || '-'} ${r.name}\n`);
    const after = sent.slice(before.length);
    const count = (status) => after.filter((r) => r.status === status).length;
    process.stdout.write(`  after the title: ${bytes(after)} bytes in ${after.length} answers ` +
      `(${count(200)} files, ${count(304)} unchanged)${loaderFrames(first.trace)}\n`);
    ok = check('first visit', first, opts) && ok;
    if (toTitle > opts.budget) {
      process.stderr.write(`load_page: the title took ${toTitle} bytes, over ${opts.budget}\n`);
      ok = false;
    }
    await context.close();
    await new Promise((r) => server.close(r));
    const asked = sent.length;
    context = await launch(profile, [1280, 720]);
    await context.setOffline(true);
    try {
      const second = await visit(context, url, opts, false);
      process.stdout.write(`second visit, offline: title after ${second.title - second.started} ` +
        `ms; ${sent.length - asked} answers from the server${loaderFrames(second.trace)}\n`);
      ok = check('second visit', second, opts) && ok;
    } catch (e) {
      process.stdout.write(`second visit, offline: no title: ${e.message.split('\n')[0]}\n`);
      ok = false;
    }
    await context.close();
  } catch (e) {
    process.stderr.write(`load_page: ${e.message}\n`);
    ok = false;
  } finally {
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  process.exit(ok ? 0 : 1);
}

main();
