// Presses every button a player meets on the way through the game (the title's, each panel's
// Back, the end screen's four) with a finger and with the mouse, at desktop and phone page sizes
// and pixel ratios 1 and 3, and reads each press from the trace.
//
//   node tests/web/touch_page.mjs DIR WHERE [--shots DIR]
//
// DIR holds the built page. WHERE is a desktop trace with a `dump` line for each button (its
// rectangle on the canvas). Each tap lands off the button's centre, so an error of a tenth of a
// button along either axis misses it. The page runs only the frames each step waits for, and
// draws nothing but where --shots keeps PNGs of the title, play and the end screen (for each
// phone-sized page touched).
import fs from 'node:fs';
import path from 'node:path';

import { GamePage, runCases } from './page_driver.mjs';

const [dir, wherePath, ...rest] = process.argv.slice(2);
const shots = rest[0] === '--shots' ? rest[1] : null;
const where = {};
for (const line of fs.readFileSync(wherePath, 'utf8').split('\n').filter(Boolean)) {
  const d = JSON.parse(line);
  if (d.ev === 'dump' && !(d.node in where)) where[d.node] = d;
}

// What each press must make the game write.
const PANEL = (name, state) => new RegExp(`"ev":"screen","name":"${name}","state":"${state}"`);
const STEPS = [
  ['info_btn', PANEL('info_panel', 'opened')],
  ['btn_back', PANEL('info_panel', 'closed')],
  ['settings_btn', PANEL('settings_panel', 'opened')],
  ['btn_back', PANEL('settings_panel', 'closed')],
  ['wizard_real_ward_btn', PANEL('wardrobe', 'opened')],
  ['btn_back', PANEL('wardrobe', 'closed')],
  ['play_hard_btn', null], // off until Normal is mastered: a touch starts nothing
  ['play_easy_btn', /"ev":"run_start","difficulty":0/],
  'end',
  ['watch_ad_btn', /"ev":"advert","state":"shown"/],
  'end',
  ['bonus_heart_btn', /"ev":"extra_life_gained"/],
  'end',
  ['retry_btn', /"ev":"run_start","difficulty":0/],
  'end',
  ['home_btn', PANEL('title', 'shown')],
  ['play_med_btn', /"ev":"run_start","difficulty":1/],
];
// Long enough for a panel to open or close, an advert to end or a screen to fade in.
const SETTLE_FRAMES = 70;
const RUN_END = /"ev":"run_end"/;
const STARTS = /"ev":"(run_start|loader)"/;
// A spot of the play field where no button of the end screen is.
const FIELD = [200, 650];

// The first of each picture: play as the first run begins, the end screen as it first shows.
const taken = new Set();
async function shot(tab, label, what) {
  const file = shots && label && path.join(shots, `${label}-${what}.png`);
  if (!file || taken.has(file)) return;
  taken.add(file);
  await tab.page.screenshot({ path: file });
}

// Taps the play field until the run ends (a miss costs the last life); the first tap may only
// close the first run's tip.
async function endRun(tab, input, label) {
  const from = await tab.lineCount();
  await shot(tab, label, 'play');
  for (let taps = 0; taps < 60; ++taps) {
    await tab.tap(...FIELD, input);
    if (await tab.await(RUN_END, from, 40)) {
      await tab.waitFrames(SETTLE_FRAMES);
      return;
    }
  }
  throw new Error('sixty taps on the play field never ended the run');
}

async function press(tab, name, expected, input) {
  const b = where[name];
  if (!b) throw new Error(`${wherePath} has no dump of ${name}`);
  const from = await tab.lineCount();
  await tab.tap(b.x + 0.3 * b.w, b.y + 0.7 * b.h, input);
  if (!expected) {
    const started = await tab.await(STARTS, from, 30);
    if (started) throw new Error(`a touch on the disabled ${name} wrote ${started}`);
    return;
  }
  if (!(await tab.await(expected, from, 600)))
    throw new Error(`${input} on ${name} wrote no ${expected}; after it:\n  ` +
                    (await tab.linesFrom(from)).filter((l) => !/"ev":"(camera|bus)"/.test(l))
                      .slice(0, 12).join('\n  '));
  await tab.waitFrames(SETTLE_FRAMES);
}

const cases = [];
for (const input of ['touch', 'mouse'])
  for (const size of [[1280, 720], [844, 390], [390, 844]])
    for (const ratio of [1, 3])
      cases.push({ input, size, ratio, label: `${input} ${size.join('x')} ratio ${ratio}` });

await runCases('touch_page', cases, async ({ input, size, ratio }) => {
  const game = await GamePage.open(dir, size, { ratio, touch: input === 'touch' });
  const label = input === 'touch' && size[0] < 1280 ? `${size.join('x')}-r${ratio}` : null;
  try {
    const tab = await game.tab('seed=7&fake-ads&trace=-&uncapped',
                               { held: true, drawn: Boolean(shots && label) });
    if (!(await tab.await(PANEL('title', 'shown'), 0, 600))) throw new Error('no title');
    await tab.waitFrames(SETTLE_FRAMES);
    await shot(tab, label, 'title');
    for (const step of STEPS) {
      if (step === 'end') {
        await endRun(tab, input, label);
        await shot(tab, label, 'end');
      } else {
        await press(tab, step[0], step[1], input);
      }
    }
    if (tab.notes.some((n) => /page error/.test(n))) throw new Error(tab.notes.join('\n'));
  } finally {
    await game.close();
  }
});
