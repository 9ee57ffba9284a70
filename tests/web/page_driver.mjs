// A page of the game in headless Chromium that a test drives as a player does, reading what
// happened from the trace (the page's console, one JSON object a line).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { serve } from '../../app/web/serve.mjs';
import { BROWSER_NOTICES, launch } from './browser.mjs';

const CANVAS_W = 1280, CANVAS_H = 720;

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

  // A tab on `query` (the command line); its trace lines gather in `tab.lines`.
  async tab(query, { before } = {}) {
    const page = await this.context.newPage();
    if (before) await page.addInitScript(before);
    const tab = new Tab(page, this.size);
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
  constructor(page, size) {
    this.page = page;
    this.size = size;
    this.lines = [];
    this.notes = [];
  }

  // Frames the page's main loop has run so far.
  frame() {
    return this.page.evaluate(() => (typeof Browser === 'undefined' ? 0 : Browser.mainLoop.currentFrameNumber));
  }

  async waitFrames(n) {
    const until = (await this.frame()) + n;
    await this.page.waitForFunction((f) => Browser.mainLoop.currentFrameNumber >= f, until,
                                    { polling: 20, timeout: 120000 });
  }

  // The first trace line from index `from` on that `match` (a RegExp) fits, waiting up to
  // `frames` frames of the game for it; null if none came.
  async await(match, from = 0, frames = 600) {
    const until = (await this.frame()) + frames;
    for (;;) {
      const hit = this.lines.slice(from).find((l) => match.test(l));
      if (hit) return hit;
      if ((await this.frame()) > until) return null;
      await this.page.waitForTimeout(20);
    }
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

  // A finger's tap, or the mouse's click, at canvas point (x, y).
  async tap(x, y, input) {
    const [px, py] = await this.pagePoint(x, y);
    if (input === 'touch') await this.page.touchscreen.tap(px, py);
    else await this.page.mouse.click(px, py);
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
