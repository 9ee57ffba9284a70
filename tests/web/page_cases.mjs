// The page's dead ends, each answered: Escape on the title, no IndexedDB, a replay that cannot
// be played, a second tab (which still plays a replay), a hidden or left page.
//
//   node tests/web/page_cases.mjs DIR
import { GamePage, runCases } from './page_driver.mjs';

const dir = process.argv[2];
const TITLE = /"ev":"screen","name":"title","state":"shown"/;
const HUD = /"ev":"screen","name":"hud","state":"shown"/;
const NO_STORAGE = /"ev":"popup","kind":"notif","text":"This browser keeps no saves here/;
const OTHER_TAB = /"ev":"popup","kind":"notif","text":"The game is open in another tab/;
const TIP = /"ev":"popup","kind":"notif","text":"Tap to cast a spell/;
const PAUSED = /"ev":"paused"/;
const RESUMED = /"ev":"resumed"/;

async function must(tab, match, from = 0, frames = 600) {
  const line = await tab.await(match, from, frames);
  if (!line) throw new Error(`no ${match} in the trace`);
  return line;
}

async function mustNot(tab, match) {
  const line = tab.lines.find((l) => match.test(l));
  if (line) throw new Error(`the trace has ${line}`);
}

// The page's visibility as a browser reports it when the tab is switched away and back.
function setHidden(tab, hidden) {
  return tab.page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible',
                                                         configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// Pauses on `leave`, and the next tap goes on.
async function pausesAndTapGoesOn(tab, leave) {
  const from = tab.lines.length;
  await leave();
  await must(tab, PAUSED, from, 60);
  await tab.waitFrames(10);
  await tab.tap(640, 360, 'mouse');
  await must(tab, RESUMED, from, 60);
}

const cases = [
  {
    label: 'Escape on the title does nothing',
    async run(game) {
      const tab = await game.tab('seed=1&trace=-');
      await must(tab, TITLE);
      await tab.waitFrames(30);
      await tab.page.keyboard.press('Escape');
      await tab.waitFrames(60); // the game's frames go on
      if ((await tab.exitStatus()) !== undefined) throw new Error('the game ended');
    },
  },
  {
    label: 'without IndexedDB the game plays and says so once',
    async run(game) {
      const tab = await game.tab('seed=1&trace=-&start-run', {
        before: () => Object.defineProperty(window, 'indexedDB', { value: undefined }),
      });
      await must(tab, HUD);
      await tab.waitFrames(60);
      const told = tab.lines.filter((l) => NO_STORAGE.test(l)).length;
      if (told !== 1) throw new Error(`told ${told} times`);
    },
  },
  {
    label: 'a replay that cannot be played shows its reason',
    async run(game) {
      const tab = await game.tab('replay=best');
      await tab.page.waitForFunction(() => window.vwExitStatus !== undefined, null,
                                     { timeout: 60000 });
      const status = await tab.exitStatus();
      const shown = await tab.page.evaluate(() => document.getElementById('status').textContent);
      if (status !== 2 || !/^vortel-wizard: cannot play the replay .*$/.test(shown))
        throw new Error(`status ${status}, the page shows "${shown}"`);
    },
  },
  {
    label: 'a second tab says it keeps nothing, and keeps nothing',
    async run(game) {
      const first = await game.tab('seed=1&trace=-');
      await must(first, TITLE);
      // The second plays a run, which writes that its tip was shown.
      const second = await game.tab('seed=1&trace=-&start-run');
      await must(second, OTHER_TAB);
      await must(second, TIP);
      await second.waitFrames(30);
      await mustNot(first, OTHER_TAB);
      await second.page.close();
      await first.page.close();
      // The next visit keeps the saves again, and still shows the tip: nothing was kept.
      const third = await game.tab('seed=1&trace=-&start-run');
      await must(third, TIP);
      await mustNot(third, OTHER_TAB);
    },
  },
  {
    label: 'a replay in a second tab plays as recorded, with no notice',
    async run(game) {
      // Neither reads a pixel: the run and its replay draw nothing, and take seconds, not minutes.
      const first = await game.tab('seed=1&trace=-&autoplay=0.3&runs=1&difficulty=1&uncapped',
                                   { drawn: false });
      await first.page.waitForFunction(() => window.vwExitStatus !== undefined, null,
                                       { timeout: 240000 });
      const second = await game.tab('replay=last&trace=-&uncapped', { drawn: false });
      await second.page.waitForFunction(() => window.vwExitStatus !== undefined, null,
                                        { timeout: 240000 });
      const status = await second.exitStatus();
      if (status !== 0) throw new Error(`the replay ended with status ${status}`);
      await must(second, /"ev":"replay","state":"ended"/);
      await mustNot(second, OTHER_TAB);
    },
  },
  {
    label: 'a hidden or left page pauses, and a tap goes on',
    async run(game) {
      const tab = await game.tab('seed=1&trace=-&start-run');
      await must(tab, HUD);
      await tab.waitFrames(30);
      await tab.tap(640, 360, 'mouse'); // the tip's window away
      await tab.waitFrames(30);
      await pausesAndTapGoesOn(tab, () => setHidden(tab, true));
      await setHidden(tab, false);
      await pausesAndTapGoesOn(tab, () => tab.page.evaluate(() => {
        window.dispatchEvent(new PageTransitionEvent('pagehide', { persisted: true }));
      }));
    },
  },
];

await runCases('page_cases', cases, async (c) => {
  const game = await GamePage.open(dir, [1280, 720]);
  try {
    await c.run(game);
  } finally {
    await game.close();
  }
});
