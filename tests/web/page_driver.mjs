// A page of the game in headless Chromium that a test drives as a player does, reading what
// happened from the trace (the page's console, one JSON object a line).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { serve } from '../../app/web/serve.mjs';
import { BROWSER_NOTICES, launch } from './browser.mjs';

const CANVAS_W = 1280, CANVAS_H = 720;
// Frames a finger or the mouse button stays down in a tap, as in a person's quick tap.
const TAP_FRAMES = 4;

// In a held tab the game runs only the frames the test asks for: a wait in frames is then exact
// however slow the machine, and no frame passes while the test reads or taps. Its trace lines
// gather in the page, so a run of frames stops at the one that writes the line looked for.
function holdFrames() {
  const lines = [];
  const print = console.log;
  console.log = function (text, ...rest) {
    if (typeof text === 'string' && text.startsWith('{')) lines.push(text);
    return print.call(this, text, ...rest);
  };
  const loopStarted = () => typeof Browser !== 'undefined' && Browser.mainLoop.func;
  window.vwHeld = {
    lines,
    // Runs the game until a line from index `from` on fits `pattern` (a RegExp's source, or
    // null), `frames` frames have run, or `ms` milliseconds have passed; then holds it. Gives
    // the line, or null.
    run(frames, pattern, from, ms) {
      const match = pattern && new RegExp(pattern);
      const deadline = performance.now() + ms;
      let seen = from;
      const hit = () => {
        for (; match && seen < lines.length; ++seen)
          if (match.test(lines[seen])) return lines[seen];
        return null;
      };
      return new Promise((resolve, reject) => {
        const start = () => {
          if (!loopStarted()) {
            if (performance.now() < deadline) setTimeout(start, 20);
            else reject(new Error('the game never started its frames'));
            return;
          }
          const until = Browser.mainLoop.currentFrameNumber + frames;
          const stop = (line) => {
            Module.postMainLoop = null;
            Browser.mainLoop.pause();
            resolve(line);
          };
          const first = hit();
          if (first || frames <= 0) return stop(first);
          Module.postMainLoop = () => {
            const line = hit();
            const done = Browser.mainLoop.currentFrameNumber >= until;
            if (line || done || performance.now() > deadline) stop(line);
          };
          Browser.mainLoop.resume();
        };
        start();
      });
    },
  };
}

// For a test that reads the trace and the canvas's size, never its pixels: the page's draws
// are left out, which are most of a frame's time in software WebGL.
function skipDraws() {
  for (const gl of [WebGLRenderingContext, WebGL2RenderingContext])
    for (const name of ['clear', 'drawArrays', 'drawElements']) gl.prototype[name] = () => {};
}

export class GamePage {
  // A browser on a fresh profile, serving `dir`; `options` as launch() takes them.
  static async open(dir, size, options = {}) {
    const game = new GamePage();
    game.size = size;
    game.server = await serve(dir, 0);
    game.profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vw-chromium-'));
    game.context = await launch(game.profile, size, options);
    return game;
  }

  // A tab on `query` (the command line); its trace lines gather in `tab.lines`. A `held` tab
  // runs only the frames the test asks for (Tab.waitFrames, Tab.await); one not `drawn` draws
  // nothing.
  async tab(query, { before, held = false, drawn = true } = {}) {
    const page = await this.context.newPage();
    if (before) await page.addInitScript(before);
    if (held) await page.addInitScript(holdFrames);
    if (!drawn) await page.addInitScript(skipDraws);
    const tab = new Tab(page, this.size, held);
    page.on('console', (msg) => {
      const text = msg.text();
      if (text.startsWith('{')) tab.lines.push(text);
      else if (!BROWSER_NOTICES.test(text)) tab.notes.push(text);
    });
    page.on('pageerror', (err) => tab.notes.push(`page error: ${err.message}`));
    const { port } = this.server.address();
    await page.goto(`http://127.0.0.1:${port}/vortel-wizard.html?${query}`);
    return tab;
  }

  async close() {
    await this.context.close();
    this.server.close();
    fs.rmSync(this.profile, { recursive: true, force: true });
  }
}

export class Tab {
  constructor(page, size, held) {
    this.page = page;
    this.size = size;
    this.held = held;
    this.lines = [];
    this.notes = [];
  }

  // Frames the page's main loop has run so far.
  frame() {
    return this.page.evaluate(() => (typeof Browser === 'undefined' ? 0 : Browser.mainLoop.currentFrameNumber));
  }

  async waitFrames(n) {
    if (this.held) return this.run(n, null, 0);
    const until = (await this.frame()) + n;
    await this.page.waitForFunction((f) => Browser.mainLoop.currentFrameNumber >= f, until,
                                    { polling: 20, timeout: 120000 });
  }

  // The first trace line from index `from` on that `match` (a RegExp) fits, waiting up to
  // `frames` frames of the game for it; null if none came.
  async await(match, from = 0, frames = 600) {
    if (this.held) return this.run(frames, match.source, from);
    const until = (await this.frame()) + frames;
    for (;;) {
      const hit = this.lines.slice(from).find((l) => match.test(l));
      if (hit) return hit;
      if ((await this.frame()) > until) return null;
      await this.page.waitForTimeout(20);
    }
  }

  // A held tab's frames; a run stops after two minutes however many frames are left.
  run(frames, pattern, from) {
    return this.page.evaluate(([n, p, f]) => window.vwHeld.run(n, p, f, 120000),
                              [frames, pattern, from]);
  }

  // How many trace lines have been written, and those from index `from` on: in a held tab, as
  // the page has gathered them.
  async lineCount() {
    return this.held ? this.page.evaluate(() => window.vwHeld.lines.length) : this.lines.length;
  }

  async linesFrom(from) {
    return this.held ? this.page.evaluate((f) => window.vwHeld.lines.slice(f), from)
                     : this.lines.slice(from);
  }

  // Where canvas point (x, y) is on the page, in CSS pixels: the game's own letterbox
  // (engine/platform/letterbox.cpp) in the drawing buffer's pixels, over the buffer's ratio.
  async pagePoint(x, y) {
    const [w, h] = await this.page.evaluate(() => {
      const c = document.getElementById('canvas');
      return [c.width, c.height];
    });
    const scale = Math.min(w / CANVAS_W, h / CANVAS_H);
    const boxW = Math.min(Math.max(Math.round(CANVAS_W * scale), 1), w);
    const boxH = Math.min(Math.max(Math.round(CANVAS_H * scale), 1), h);
    const ratio = w / this.size[0];
    return [(Math.floor((w - boxW) / 2) + x * scale) / ratio,
            (Math.floor((h - boxH) / 2) + y * scale) / ratio];
  }

  // A finger's tap, or the mouse's click, at canvas point (x, y): down for a few frames.
  async tap(x, y, input) {
    const [px, py] = await this.pagePoint(x, y);
    if (input === 'touch') {
      this.cdp ||= await this.page.context().newCDPSession(this.page);
      await this.cdp.send('Input.dispatchTouchEvent',
                          { type: 'touchStart', touchPoints: [{ x: px, y: py }] });
      await this.waitFrames(TAP_FRAMES);
      await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    } else {
      await this.page.mouse.move(px, py);
      await this.page.mouse.down();
      await this.waitFrames(TAP_FRAMES);
      await this.page.mouse.up();
    }
  }

  exitStatus() {
    return this.page.evaluate(() => window.vwExitStatus);
  }
}

// Runs `body` with each row of `cases`, reporting every failure before failing (status 1).
export async function runCases(name, cases, body) {
  let failed = 0;
  for (const c of cases) {
    const label = c.label || JSON.stringify(c);
    try {
      await body(c);
      process.stderr.write(`${name}: ${label}: ok\n`);
    } catch (e) {
      ++failed;
      process.stderr.write(`${name}: ${label}: FAILED: ${e.message}\n`);
    }
  }
  process.stderr.write(`${name}: ${cases.length - failed} of ${cases.length} cases passed\n`);
  process.exit(failed ? 1 : 0);
}
