// Figures of the web page, printed one a line: the landscape's frame rate at the display's pace
// and unpaced, the cost of a landscape frame in wasm against the native program, the first-frame
// time after load, the delivered files' sizes, and screenshots of the title and the landscape.
// Run through `tests/web/run.sh measure`; the screenshots go to build-web/shots/.
import { execFileSync } from 'node:child_process';
import { mkdirSync, readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { headlessProgram, launchBrowser, openPage, repo } from './common.mjs';

const browser = await launchBrowser();
const shots = join(repo, 'build-web', 'shots');
mkdirSync(shots, { recursive: true });
// Landscape frames of the flight: forward over the sea with Up held, frames 300 to 700.
const From = 300, To = 700;

// Paced: the page as a visitor sees it, Space on the title page, then five seconds of landscape.
{
  const { page } = await openPage(browser, null);
  const firstFrame = await page.evaluate(() => window.vortane.firstFrameMs);
  const pictures = await page.evaluate(() => window.vortane.picturesMs);
  console.log(`background pictures drawn (in the first pause, before the first frame): ${pictures.toFixed(0)} ms`);
  const loaded = await page.evaluate(() => performance.getEntriesByType('navigation')[0].loadEventEnd);
  console.log(`first frame: ${firstFrame.toFixed(0)} ms after navigation start (page loaded at ${loaded.toFixed(0)} ms;` +
    ` the presentation pauses 976 ms before its first frame)`);
  await page.waitForFunction(() => window.vortane.frame >= 128, null, { timeout: 15000 });
  await page.screenshot({ path: join(shots, 'title.png') });
  await page.keyboard.down(' ');
  await page.waitForFunction(() => window.vortane.page === 5, null, { timeout: 15000 });
  await page.keyboard.up(' ');
  const entered = await page.evaluate(() => window.vortane.frame);
  await page.waitForFunction((n) => window.vortane.frame >= n, entered + 130, { timeout: 15000 });
  await page.keyboard.down('ArrowUp');
  const rate = await page.evaluate(async () => {
    const f0 = window.vortane.frame, t0 = performance.now();
    await new Promise((r) => setTimeout(r, 5000));
    return (window.vortane.frame - f0) / ((performance.now() - t0) / 1000);
  });
  await page.keyboard.up('ArrowUp');
  console.log(`landscape, paced on requestAnimationFrame: ${rate.toFixed(1)} frames/s`);
  await page.screenshot({ path: join(shots, 'landscape.png') });
  await page.close();
}

// Unpaced: the flight script as fast as the page draws it, and the same frames in vortane-headless
// on one thread, in turns over five rounds, the native program three times a round. Each figure is
// its fastest run's: on a shared machine that is the one least disturbed, and the turns give both
// the same spells of load. The native figure is the difference of two runs, so it takes more of them
// to find an undisturbed one.
function nativeSeconds(frames) {
  const t0 = process.hrtime.bigint();
  execFileSync(headlessProgram, ['-C', join(repo, 'assets'), '--keys', join(repo, 'tests', 'scripts', 'flight.keys'),
    '--frames', String(frames), '--threads', '1']);  // the page draws on one thread
  return Number(process.hrtime.bigint() - t0) / 1e9;
}
const Rounds = 5, NativeRuns = 3, n = To - From;
let fastest = null, nativeFrom = Infinity, nativeTo = Infinity;
for (let round = 0; round < Rounds; ++round) {
  const { page } = await openPage(browser, 'flight.keys');
  if (round === 0) {
    console.log(`first frame, scripted (no pause): ${(await page.evaluate(() => window.vortane.firstFrameMs)).toFixed(0)} ms after navigation start`);
  }
  await page.evaluate((frame) => window.vortane.runTo(frame), From);
  const r = await page.evaluate(async ([from, to]) => {
    const b0 = window.vortane.blitMs, t0 = performance.now();
    await window.vortane.runTo(to);
    return { ms: performance.now() - t0, blit: window.vortane.blitMs - b0 };
  }, [From, To]);
  await page.close();
  if (fastest === null || r.ms - r.blit < fastest.ms - fastest.blit) fastest = r;
  for (let run = 0; run < NativeRuns; ++run) {
    nativeFrom = Math.min(nativeFrom, nativeSeconds(From));
    nativeTo = Math.min(nativeTo, nativeSeconds(To));
  }
}
const webMs = (fastest.ms - fastest.blit) / n;
console.log(`landscape, unpaced: ${(1000 * n / fastest.ms).toFixed(0)} frames/s, ${(fastest.ms / n).toFixed(2)} ms a frame` +
  ` (the canvas shows only the frames the run holds at: ${fastest.blit.toFixed(1)} ms in all)`);
const nativeMs = (nativeTo - nativeFrom) * 1000 / n;
console.log(`landscape scene frame: wasm ${webMs.toFixed(2)} ms, native ${nativeMs.toFixed(2)} ms,` +
  ` ratio ${(webMs / nativeMs).toFixed(2)} (the page's fastest of ${Rounds} runs, the native program's of ${Rounds * NativeRuns})`);

const site = join(repo, 'build-web', 'site');
let total = 0, totalGzip = 0;
for (const name of readdirSync(site).sort()) {
  const bytes = statSync(join(site, name)).size;
  const gz = gzipSync(readFileSync(join(site, name)), { level: 9 }).length;
  total += bytes;
  totalGzip += gz;
  console.log(`file ${name}: ${bytes} bytes (${gz} gzipped)`);
}
console.log(`files in all: ${total} bytes (${totalGzip} gzipped)`);
await browser.close();
