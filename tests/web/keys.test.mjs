// Real keyboard events on the page, at the display's pace: D leaves the title page for the
// landscape, arrows, Space and Z steer it, Esc goes to the index, D and A page from there, and
// Esc on the index ends the presentation. The keys the page got, replayed as a key script by the
// native program, give the very frames the canvas showed.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { difference, frames, keyEvents, launchBrowser, nativeFrames, onPage, openPage, readCanvas, tap } from './common.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

test('real keys move through the pages and steer the landscape', async () => {
  const { page, errors } = await openPage(browser, null);
  await page.evaluate(() => {
    window.notPrevented = [];
    window.addEventListener('keydown', (e) => { if (!e.defaultPrevented) window.notPrevented.push(e.key); });
  });

  await page.waitForFunction(() => window.vortane.frame > 130, null, { timeout: 15000 });
  assert.equal(await page.evaluate(() => window.vortane.page), 0);
  await tap(page, 'd');
  await onPage(page, 5);  // the fade in and the warm-up are over then

  await page.keyboard.down('ArrowUp');
  await frames(page, 40);
  await page.keyboard.up('ArrowUp');
  // Held Right with two auto-repeat key-downs, then a jump.
  await page.keyboard.down('ArrowRight');
  await frames(page, 5);
  await page.keyboard.down('ArrowRight');
  await frames(page, 5);
  await page.keyboard.down('ArrowRight');
  await frames(page, 5);
  await page.keyboard.up('ArrowRight');
  await tap(page, ' ');
  await tap(page, 'ArrowDown', 10);
  const flying = await readCanvas(page);
  await tap(page, 'z');
  await frames(page, 10);
  const stereo = await readCanvas(page);
  await tap(page, 'z');
  assert.equal(stereo.page, 5);

  await tap(page, 'Escape');
  await onPage(page, 1);
  await tap(page, 'd');
  await onPage(page, 2);
  await tap(page, 'a');
  await onPage(page, 1);
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.vortane.ended, null, { timeout: 15000 });
  const last = await readCanvas(page);
  assert.equal(await page.textContent('#keys'), 'The presentation has ended.');

  // The page does not scroll: its own keys' default actions are prevented, arrows and Space too.
  assert.deepEqual(await page.evaluate(() => window.notPrevented), []);
  assert.equal(await page.evaluate(() => window.scrollY), 0);

  // Every key arrived as its virtual key, in order, the auto-repeat key-downs as key-downs; the
  // replay checks the page's checkpoints too.
  const script = await page.evaluate(() => window.vortane.keyScript);
  const pressed = ['D', 'Up'].flatMap((k) => [`down ${k}`, `up ${k}`])
    .concat(['down Right', 'down Right', 'down Right', 'up Right'])
    .concat(['Space', 'Down', 'Z', 'Z', 'Esc', 'D', 'A', 'Esc'].flatMap((k) => [`down ${k}`, `up ${k}`]));
  assert.deepEqual(keyEvents(script, true), pressed);

  const shots = [flying, stereo, last];
  const replay = nativeFrames({ text: script.join('\n') + '\n' }, shots.map((s) => s.frame));
  for (const shot of shots) {
    const diff = difference(shot.pixels, replay.get(shot.frame));
    assert.equal(diff.count, 0, `frame ${shot.frame} (page ${shot.page}): ${diff.count} pixels differ from the replay`);
  }
  // The steering counts: without the arrows and Space the landscape looks different.
  const unsteered = keyEvents(script).filter((l) => !/ (Up|Down|Left|Right|Space)$/.test(l));
  const still = nativeFrames({ text: unsteered.join('\n') + '\n' }, [flying.frame]);
  assert.notEqual(difference(flying.pixels, still.get(flying.frame)).count, 0);
  // The stereo pair is on in its frame: the same frame without the Z keys differs.
  const mono = keyEvents(script).filter((l) => !l.endsWith(' Z'));
  const flat = nativeFrames({ text: mono.join('\n') + '\n' }, [stereo.frame]);
  assert.notEqual(difference(stereo.pixels, flat.get(stereo.frame)).count, 0);
  assert.deepEqual(errors, []);
});
