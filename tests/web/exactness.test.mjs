// The page draws the same frames as the native program, byte for byte: for each key script, the
// canvas at every frame its "# hash-frames:" line names equals the native dump of that frame.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { difference, launchBrowser, nativeFrames, openPage, readCanvas, repo } from './common.mjs';

// The frames each golden list checks: the wave-in, the fades, the landscape, the figure page and
// the closing dissolve among them.
function checkedFrames(script) {
  const text = readFileSync(join(repo, 'tests', 'scripts', script), 'utf8');
  const line = text.split('\n').find((l) => l.startsWith('# hash-frames:'));
  const frames = [];
  for (const part of line.slice('# hash-frames:'.length).split(',')) {
    const [from, to = from] = part.trim().split('-').map(Number);
    for (let n = from; n <= to; ++n) frames.push(n);
  }
  return frames;
}

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

// The pages each script's checked frames must include, so that every kind of frame is compared.
const cases = [
  { script: 'tour.keys', pages: [0, 1, 2, 4, 10] },
  { script: 'flight.keys', pages: [5] },
  { script: 'figure.keys', pages: [9] },
];

for (const { script, pages } of cases) {
  test(`${script}: the canvas equals the native frames`, async () => {
    const frames = checkedFrames(script);
    const reference = nativeFrames({ name: script }, frames);
    const { page, errors } = await openPage(browser, script);
    const seenPages = new Set();
    for (const n of frames) {
      const reached = await page.evaluate((n) => window.vortane.runTo(n), n);
      assert.equal(reached.frame, n, `the run ended at frame ${reached.frame}, before frame ${n}`);
      const shot = await readCanvas(page);
      assert.equal(shot.frame, n);
      seenPages.add(shot.page);
      const diff = difference(shot.pixels, reference.get(n));
      assert.equal(diff.count, 0, `frame ${n} (page ${shot.page}): ${diff.count} pixels differ, the first at ` +
        JSON.stringify(diff.first));
    }
    for (const p of pages) assert.ok(seenPages.has(p), `no checked frame shows page ${p} (pages seen: ${[...seenPages]})`);
    // The script's last Esc ends the presentation, and the page says so.
    const end = await page.evaluate(() => window.vortane.runTo(1e9));
    assert.equal(end.ended, true);
    assert.equal(await page.textContent('#keys'), 'The presentation has ended.');
    assert.deepEqual(errors, []);
  });
}
