// Debian's headless Chromium, driven by playwright-core (PLAYWRIGHT_CORE names the module;
// tests/web/playwright.sh installs it), as the page's tests start it.
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const { chromium } = require(process.env.PLAYWRIGHT_CORE || 'playwright-core');

// What headless Chromium says of its software WebGL and audio path, whatever the page does.
export const BROWSER_NOTICES = /GL Driver Message|fallback to software WebGL|ScriptProcessorNode is deprecated/;

function findChromium() {
  for (const dir of (process.env.PATH || '').split(':')) {
    const exe = path.join(dir, 'chromium');
    if (fs.existsSync(exe)) return exe;
  }
  throw new Error('chromium is not on PATH (scripts/setup installs it)');
}

// A browser on the profile folder `profile`, kept for the next launch, with a `size` viewport
// at the device pixel ratio `ratio`; `touch` makes it a phone's: touch events, a mobile viewport.
export function launch(profile, [width, height], { ratio = 1, touch = false } = {}) {
  const asRoot = process.getuid && process.getuid() === 0;
  return chromium.launchPersistentContext(profile, {
    executablePath: findChromium(),
    headless: true,
    chromiumSandbox: !asRoot, // the sandbox cannot start as root
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required'],
    viewport: { width, height },
    deviceScaleFactor: ratio,
    hasTouch: touch,
    isMobile: touch,
  });
}
