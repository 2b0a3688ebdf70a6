// What the browser tests share: Chromium from PATH, the served page, the native reference program,
// and the canvas read back in the frame buffer's own layout.
import { execFileSync } from 'node:child_process';
import { accessSync, constants, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const repo = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const siteUrl = process.env.VORTANE_SITE_URL;        // the served build-web/site/
export const headlessProgram = process.env.VORTANE_HEADLESS; // the native vortane-headless
if (!siteUrl || !headlessProgram) throw new Error('run these tests through tests/web/run.sh');

export const PictureBytes = 640 * 480 * 3;
export const BmpHeaderBytes = 54;

function onPath(name) {
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    const candidate = join(dir, name);
    try {
      accessSync(candidate, constants.X_OK);
      return candidate;
    } catch {}
  }
  throw new Error(name + ' is not on PATH (tools/ensure-packages web installs it)');
}

export async function launchBrowser() {
  const args = ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
    '--no-first-run', '--disable-sync'];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath: onPath('chromium'), headless: true, args });
}

// Opens the page in a context of its own (`context`: Playwright's context options, a phone's
// viewport and touch screen, say). `script` is a key script, a file name in tests/scripts or
// {name, text}: it plays as fast as drawn, held by runTo, or with `live` as a ?keys= link does,
// `query` added to the URL. Errors on the page fail the test that opened it.
export async function openPage(browser, script, context = {}, { live = false, query = '' } = {}) {
  const page = await browser.newPage({ viewport: { width: 900, height: 640 }, ...context });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  let url = siteUrl;
  if (script) {
    const name = script.name ?? script;
    const text = script.text ?? readFileSync(join(repo, 'tests', 'scripts', name), 'utf8');
    await page.route('**/scripts/' + name, (route) => route.fulfill({ body: text, contentType: 'text/plain' }));
    url += '?keys=scripts/' + name + (live ? '' : '&fast') + query;
  }
  await page.goto(url);
  await page.waitForFunction(() => window.vortane && (window.vortane.frame >= 1 || window.vortane.error));
  return { page, errors };
}

// The page's key lines without their checkpoints; with `bare`, without their frame numbers too.
export function keyEvents(lines, bare = false) {
  const events = lines.filter((l) => !/ check /.test(l));
  return bare ? events.map((l) => l.replace(/^\d+ /, '')) : events;
}

// The frame on the canvas with its frame and page number, read in one go so they belong together.
// The pixels come back as the frame buffer holds them: blue, green, red, bottom row first.
export async function readCanvas(page) {
  const shot = await page.evaluate(() => {
    const pixels = document.getElementById('canvas').getContext('2d').getImageData(0, 0, 640, 480).data;
    const out = new Uint8Array(640 * 480 * 3);
    for (let row = 0; row < 480; ++row) {
      let from = (479 - row) * 640 * 4;
      let to = row * 640 * 3;
      for (let x = 0; x < 640; ++x, from += 4, to += 3) {
        out[to] = pixels[from + 2];
        out[to + 1] = pixels[from + 1];
        out[to + 2] = pixels[from];
      }
    }
    let text = '';
    for (let i = 0; i < out.length; i += 0x8000) text += String.fromCharCode.apply(null, out.subarray(i, i + 0x8000));
    return { frame: window.vortane.frame, page: window.vortane.page, pixels: btoa(text) };
  });
  return { frame: shot.frame, page: shot.page, pixels: Buffer.from(shot.pixels, 'base64') };
}

// Runs the native program on a key script (a file name in tests/scripts, or the text of one)
// up to the last frame asked for and returns its exact dumps: frame number -> the 921,600 frame buffer bytes.
export function nativeFrames(script, frames) {
  const dir = mkdtempSync(join(tmpdir(), 'vortane-web-'));
  try {
    let keys = join(repo, 'tests', 'scripts', script.name || '');
    if (script.text !== undefined) {
      keys = join(dir, 'replay.keys');
      writeFileSync(keys, script.text);
    }
    // A script that never ends the presentation runs up to the last frame asked for.
    execFileSync(headlessProgram, ['-C', join(repo, 'assets'), '--keys', keys, '--frames', String(Math.max(...frames)),
      '--dump', frames.join(','), '--out', join(dir, 'frames')], { stdio: ['ignore', 'ignore', 'inherit'] });
    const result = new Map();
    for (const n of frames) {
      const bmp = readFileSync(join(dir, 'frames', String(n).padStart(6, '0') + '.bmp'));
      result.set(n, bmp.subarray(BmpHeaderBytes));
    }
    return result;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// Where two frames differ: the count of differing pixels and the first one, as (x, y from the top).
export function difference(actual, expected) {
  let count = 0;
  let first = null;
  for (let i = 0; i < PictureBytes; i += 3) {
    if (actual[i] !== expected[i] || actual[i + 1] !== expected[i + 1] || actual[i + 2] !== expected[i + 2]) {
      if (!first) first = { x: (i / 3) % 640, y: 479 - Math.floor(i / 3 / 640) };
      ++count;
    }
  }
  return { count, first };
}

async function frame(page) {
  return page.evaluate(() => window.vortane.frame);
}

// Waits until `count` more frames have been shown.
export async function frames(page, count) {
  const from = await frame(page);
  await page.waitForFunction((n) => window.vortane.frame >= n, from + count, { polling: 'raf' });
}

export async function onPage(page, number) {
  try {
    await page.waitForFunction((n) => window.vortane.page === n, number, { timeout: 15000 });
  } catch (e) {
    const state = await page.evaluate(() => JSON.stringify(window.vortane));
    throw new Error(`page ${number} did not come: ${state}`);
  }
  // The page number changes when a page is entered, before its entry effect plays; keys pressed
  // during the effect's frames are not read.
  await frames(page, 130);
}

// A key held for a few frames, as a hand presses it: a key-down and key-up in the same frame
// would cancel out before the presentation reads them, on the desktop too.
export async function tap(page, key, held = 3) {
  await page.keyboard.down(key);
  await frames(page, held);
  await page.keyboard.up(key);
  await frames(page, 2);
}
