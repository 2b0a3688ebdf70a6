// The page around the canvas: fitted to a large screen and to a phone, the touch controls,
// fullscreen, the 60 Hz clock on simulated refresh rates, the offline copy and the first visit's
// size, and the saved keys replayed by the native program.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { after, before, test } from 'node:test';
import { difference, frames, keyEvents, launchBrowser, nativeFrames, onPage, openPage, readCanvas, siteUrl, tap } from './common.mjs';

const FrameSlots = createRequire(import.meta.url)('../../web/frame_slots.js');

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

async function box(page, selector) {
  return page.evaluate((s) => {
    const r = document.querySelector(s).getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height, shown: r.width > 0 && r.height > 0 };
  }, selector);
}

async function fitsTheViewport(page) {
  const { sw, sh, w, h } = await page.evaluate(() => ({
    sw: document.documentElement.scrollWidth, sh: document.documentElement.scrollHeight,
    w: innerWidth, h: innerHeight,
  }));
  assert.ok(sw <= w && sh <= h, `the page scrolls: ${sw} x ${sh} in ${w} x ${h}`);
}

// ---- The clock ----

// Frames per refresh for refreshes at the given timestamps.
function run(timestamps) {
  const slots = new FrameSlots();
  return timestamps.map((t) => slots.due(t));
}
function refreshes(hz, seconds, from = 1000, jitter = () => 0) {
  const out = [];
  for (let i = 0; i < hz * seconds; ++i) out.push(from + (1000 * i) / hz + jitter());
  return out;
}
function generator(seed) {
  let s = seed >>> 0;
  return () => ((s = (Math.imul(s, 1664525) + 1013904223) >>> 0) / 2 ** 32);
}

test('the show advances 60 frames a second on every refresh rate', () => {
  const random = generator(7);
  const irregular = [];
  for (let t = 1000; t < 11000; t += 4 + 20 * random()) irregular.push(t);
  const cases = [
    { name: '60 Hz', times: refreshes(60, 10), most: 1, everyRefresh: true },
    { name: '60 Hz, jitter of 3 ms', times: refreshes(60, 10, 1000, () => 6 * random() - 3), most: 1, everyRefresh: true },
    { name: '75 Hz', times: refreshes(75, 10), most: 1 },
    { name: '120 Hz', times: refreshes(120, 10), most: 1 },
    { name: '144 Hz', times: refreshes(144, 10), most: 1 },
    { name: '240 Hz', times: refreshes(240, 10), most: 1 },
    { name: '50 Hz', times: refreshes(50, 10), most: 2 },
    { name: '30 Hz', times: refreshes(30, 10), most: 2 },
    { name: 'irregular, 4 to 24 ms', times: irregular, most: 2 },
  ];
  for (const c of cases) {
    const due = run(c.times);
    const total = due.reduce((a, b) => a + b, 0);
    assert.ok(Math.abs(total - 600) <= 2, `${c.name}: ${total} frames in 10 s`);
    assert.ok(Math.max(...due) <= c.most, `${c.name}: ${Math.max(...due)} frames in one refresh`);
    if (c.everyRefresh) assert.ok(due.every((n) => n === 1), `${c.name}: a refresh without exactly one frame`);
    // Any second of it has 60 frames, give or take one: the rate is even, not only on average.
    for (let s = 0; s < 9; ++s) {
      const second = due.filter((_, i) => c.times[i] >= 1500 + 1000 * s && c.times[i] < 2500 + 1000 * s);
      const n = second.reduce((a, b) => a + b, 0);
      assert.ok(Math.abs(n - 60) <= 1, `${c.name}: ${n} frames in second ${s + 1}`);
    }
  }
});

test('after a pause or a hidden tab the clock starts again instead of catching up', () => {
  for (const hz of [30, 60, 144]) {
    const times = refreshes(hz, 2).concat(refreshes(hz, 1, 8000));  // nothing for five seconds
    const due = run(times);
    const resumed = times.findIndex((t) => t >= 8000);
    assert.equal(due[resumed], 1, `${hz} Hz: the first refresh after the gap`);
    const after = due.slice(resumed).reduce((a, b) => a + b, 0);
    assert.ok(Math.abs(after - 60) <= 1, `${hz} Hz: ${after} frames in the second after the gap`);
  }
});

// ---- Fitting ----

test('on a large screen the picture is doubled, pixel for pixel, centred on black', async () => {
  const { page, errors } = await openPage(browser, 'tour.keys', { viewport: { width: 1920, height: 1080 } });
  await page.evaluate(() => window.vortane.runTo(128));
  const canvas = await box(page, '#canvas');
  assert.deepEqual([canvas.width, canvas.height], [1280, 960]);
  assert.equal(canvas.x, (1920 - 1280) / 2);
  await fitsTheViewport(page);
  // Desktop pages show no touch controls.
  assert.equal((await box(page, '#arrows')).shown, false);

  const shot = await page.screenshot({ clip: { x: canvas.x, y: canvas.y, width: 1280, height: 960 } });
  const differing = await page.evaluate(async (png) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + png;
    await image.decode();
    const c = new OffscreenCanvas(image.width, image.height);
    const g = c.getContext('2d');
    g.drawImage(image, 0, 0);
    const shown = g.getImageData(0, 0, image.width, image.height).data;
    const frame = document.getElementById('canvas').getContext('2d').getImageData(0, 0, 640, 480).data;
    if (image.width !== 1280 || image.height !== 960) return -1;
    let count = 0;
    for (let y = 0; y < 960; ++y)
      for (let x = 0; x < 1280; ++x) {
        const a = (y * 1280 + x) * 4, b = ((y >> 1) * 640 + (x >> 1)) * 4;
        if (shown[a] !== frame[b] || shown[a + 1] !== frame[b + 1] || shown[a + 2] !== frame[b + 2]) ++count;
      }
    return count;
  }, shot.toString('base64'));
  assert.equal(differing, 0, 'screenshot pixels that are not the frame doubled');
  assert.deepEqual(errors, []);
  await page.context().close();
});

test('on a phone the picture fits the width and the touch controls play it', async () => {
  const phone = { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 3 };
  const { page, errors } = await openPage(browser, null, phone);
  const canvas = await box(page, '#canvas');
  assert.equal(canvas.x, 0);
  assert.ok(Math.abs(canvas.width - 390) < 1 && Math.abs(canvas.height - 292.5) < 1, JSON.stringify(canvas));
  await fitsTheViewport(page);
  const buttons = await page.evaluate(() => [...document.querySelectorAll('.pad button, #bar button')]
    .filter((b) => getComputedStyle(b).display !== 'none')
    .map((b) => ({ label: b.getAttribute('aria-label') || b.textContent, ...b.getBoundingClientRect().toJSON() })));
  assert.ok(buttons.length >= 9);
  for (const b of buttons) {
    assert.ok(b.left >= 0 && b.right <= 390 && b.top >= canvas.y + canvas.height && b.bottom <= 844,
      `${b.label} lies outside the screen or over the picture`);
    if (!/Keys|\?|Fullscreen/.test(b.label)) assert.ok(b.width >= 44 && b.height >= 44, `${b.label} is too small for a thumb`);
  }

  await page.waitForFunction(() => window.vortane.frame > 130, null, { timeout: 15000 });
  await page.tap('#canvas');
  await onPage(page, 5);

  // ▲ held under a finger for 40 frames: a touch that starts, stays and ends.
  const up = await box(page, '#arrows [data-key=ArrowUp]');
  const cdp = await page.context().newCDPSession(page);
  const at = [{ x: up.x + up.width / 2, y: up.y + up.height / 2 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at });
  await frames(page, 40);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await frames(page, 5);
  const flown = await readCanvas(page);

  const script = await page.evaluate(() => window.vortane.keyScript);
  const events = keyEvents(script, true);
  const collapsed = events.filter((e, i) => e !== 'down Up' || events[i - 1] !== 'down Up');
  assert.deepEqual(collapsed, ['down Space', 'up Space', 'down Up', 'up Up']);
  assert.ok(events.filter((e) => e === 'down Up').length > 1, 'the held arrow repeats as a held key does');
  const replay = nativeFrames({ text: script.join('\n') + '\n' }, [flown.frame]);
  assert.equal(difference(flown.pixels, replay.get(flown.frame)).count, 0, 'the canvas differs from the replay');
  const still = nativeFrames({ text: keyEvents(script).filter((l) => !/ Up$/.test(l)).join('\n') + '\n' }, [flown.frame]);
  assert.notEqual(difference(flown.pixels, still.get(flown.frame)).count, 0, 'holding the arrow moved nothing');
  assert.deepEqual(errors, []);
  await page.context().close();
});

// ---- Fullscreen ----

test('fullscreen comes and goes by the button, Alt+Enter, a double-click and Esc, unseen by the show', async () => {
  const { page, errors } = await openPage(browser, null, { viewport: { width: 1280, height: 800 } });
  await page.waitForFunction(() => window.vortane.frame > 130, null, { timeout: 15000 });
  const inFullscreen = () => page.evaluate(() => document.fullscreenElement?.id ?? null);
  const settle = (id) => page.waitForFunction((v) => (document.fullscreenElement?.id ?? null) === v, id);

  await page.click('#fullscreen');
  await settle('stage');
  const canvas = await box(page, '#canvas');
  assert.ok(canvas.width % 640 === 0 && canvas.height === (canvas.width * 3) / 4, JSON.stringify(canvas));
  await page.keyboard.press('Alt+Enter');
  await settle(null);
  await page.dblclick('#canvas');
  await settle('stage');
  await page.keyboard.press('Escape');
  await settle(null);
  await page.click('#fullscreen');
  await settle('stage');
  await page.click('#fullscreen');
  await settle(null);
  assert.equal(await inFullscreen(), null);

  await frames(page, 5);
  assert.deepEqual(keyEvents(await page.evaluate(() => window.vortane.keyScript)), [], 'the show saw a key of the fullscreen view');
  assert.equal(await page.evaluate(() => window.vortane.page), 0);
  // Out of fullscreen, Esc is the presentation's again.
  await tap(page, 'Escape');
  assert.deepEqual(keyEvents(await page.evaluate(() => window.vortane.keyScript), true), ['down Esc', 'up Esc']);
  assert.deepEqual(errors, []);
  await page.context().close();
});

// ---- Small and offline ----

test('a first visit takes less than 400 kB, and the page then runs offline', async (t) => {
  const context = await browser.newContext({ viewport: { width: 900, height: 640 } });
  let bytes = 0;
  const sizes = [];
  const count = async (request) => {
    const s = await request.sizes().catch(() => null);  // a worker closed with the context
    if (!s) return;
    const n = Math.max(0, s.responseBodySize) + Math.max(0, s.responseHeadersSize);
    bytes += n;
    sizes.push(`${request.url().replace(/^.*\//, '') || './'} ${n}`);
  };
  context.on('requestfinished', count);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(siteUrl);
  await page.waitForFunction(() => window.vortane && window.vortane.frame > 130, null, { timeout: 20000 });
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForTimeout(500);  // the last responses' sizes arrive
  t.diagnostic(`first visit: ${bytes} bytes transferred (${sizes.join(', ')})`);
  assert.ok(bytes <= 400000, `${bytes} bytes`);
  context.off('requestfinished', count);

  const manifest = await page.evaluate(() => fetch('manifest.webmanifest').then((r) => r.json()));
  assert.equal(manifest.name, 'Vortane');
  assert.ok(manifest.icons.some((i) => parseInt(i.sizes, 10) >= 144), 'an icon large enough to install');

  await context.setOffline(true);
  await page.reload();
  await page.waitForFunction(() => window.vortane && window.vortane.frame > 130, null, { timeout: 20000 });
  assert.equal(await page.evaluate(() => window.vortane.page), 0);
  await tap(page, 'd');
  await onPage(page, 5);
  assert.deepEqual(errors, []);
  await context.close();
});

// ---- Record and share ----

test('the saved keys replay natively to the very frame the canvas showed', async () => {
  const { page, errors } = await openPage(browser, null, { viewport: { width: 1280, height: 800 }, acceptDownloads: true });
  await page.waitForFunction(() => window.vortane.frame > 130, null, { timeout: 15000 });
  await tap(page, 'd');
  await onPage(page, 5);
  await page.keyboard.down('ArrowUp');
  await frames(page, 30);
  await page.keyboard.down('ArrowLeft');
  await frames(page, 12);
  await page.keyboard.up('ArrowLeft');
  await page.keyboard.up('ArrowUp');
  await tap(page, ' ');
  const shown = await readCanvas(page);

  const [download] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('k')]);
  assert.match(download.suggestedFilename(), /^vortane-\d{6}\.keys$/);
  const text = readFileSync(await download.path(), 'utf8');
  assert.doesNotMatch(text, / K$/m, 'the key that saves is not in the script');
  assert.match(text, /^\d+ down Up$/m);
  const replay = nativeFrames({ text }, [shown.frame]);
  assert.equal(difference(shown.pixels, replay.get(shown.frame)).count, 0, `frame ${shown.frame} differs from the replay`);

  const [again] = await Promise.all([page.waitForEvent('download'), page.click('#save-keys')]);
  assert.match(again.suggestedFilename(), /^vortane-\d{6}\.keys$/);
  assert.deepEqual(errors, []);
  await page.context().close();
});
