// The page as a player: a session recorded in it, with a pause and a single step, replays natively
// with its checkpoints to the frame the canvas showed; a paused show counts no frames; Play again
// starts a new show; a ?keys= link plays on its own at 60 frames a second, checks its checkpoints
// and gives way to a key pressed; &from=N starts at frame N.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import {
  BmpHeaderBytes, difference, frames, headlessProgram, keyEvents, launchBrowser, nativeFrames, onPage, openPage,
  readCanvas, repo, tap,
} from './common.mjs';

const session = readFileSync(join(repo, 'tests', 'scripts', 'web-session.keys'), 'utf8');

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const frameNow = (page) => page.evaluate(() => window.vortane.frame);
const message = (page) => page.textContent('#keys');

// The line of a key script as the canvas's frame ends it; the replay of a whole session.
async function sessionText(page) {
  return page.evaluate(() => {
    const lines = window.vortane.keyScript.slice();
    const last = window.vortane.checkpoint();
    if (last && !lines.includes(last)) lines.push(last);
    return lines.join('\n') + '\n';
  });
}

test('a session recorded in the page, paused and stepped, replays natively by the command it names', async () => {
  const { page, errors } = await openPage(browser, null, { viewport: { width: 1280, height: 800 }, acceptDownloads: true });
  await page.waitForFunction(() => window.vortane.frame > 130, null, { timeout: 15000 });
  await tap(page, 'd');
  await onPage(page, 5);
  await page.keyboard.down('ArrowUp');
  await frames(page, 30);

  // Paused with the arrow held: no frame for half a second, then '.' gives exactly one.
  await page.keyboard.press('p');
  const paused = await frameNow(page);
  await page.waitForTimeout(500);
  assert.equal(await frameNow(page), paused, 'a paused show went on');
  await page.keyboard.press('.');
  assert.equal(await frameNow(page), paused + 1);
  await page.waitForTimeout(100);
  assert.equal(await frameNow(page), paused + 1, 'a single step went on');
  // The figures are over the picture, not in it, and say where the show is.
  await page.keyboard.press('F3');
  assert.match(await page.textContent('#figures'), new RegExp(`^frame ${paused + 1} +page 5 +paused`));
  await page.keyboard.press('F3');
  assert.equal(await page.getAttribute('#pause', 'aria-pressed'), 'true');
  await page.click('#pause');
  assert.equal(await page.getAttribute('#pause', 'aria-pressed'), 'false');
  await frames(page, 12);
  await page.keyboard.up('ArrowUp');
  await tap(page, 'Escape');
  await onPage(page, 1);

  await page.click('#pause');
  const shown = await readCanvas(page);
  const [download] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('k')]);
  const name = download.suggestedFilename();
  assert.equal(name, `vortane-${String(shown.frame).padStart(6, '0')}.keys`);
  const text = readFileSync(await download.path(), 'utf8');
  assert.doesNotMatch(text, / (K|P|F1|F3)$/m, 'a key of the player is in the script');
  assert.match(text, new RegExp(`\\n${shown.frame} check [0-9a-f]{64}\\n$`), 'the script ends on the frame saved');
  const checks = text.match(/^\d+ check /gm).map((l) => parseInt(l, 10));
  assert.deepEqual(checks.slice(0, -1), checks.slice(0, -1).map((_, i) => 60 * (i + 1)));

  // The comment's command, run as written beside a folder assets/: status 0, every checkpoint
  // checked, and the frame the canvas showed.
  const command = text.match(/^# (vortane-headless .*)$/m)[1].split(' ');
  const dir = mkdtempSync(join(tmpdir(), 'vortane-web-'));
  try {
    cpSync(join(repo, 'assets'), join(dir, 'assets'), { recursive: true });
    writeFileSync(join(dir, name), text);
    execFileSync(headlessProgram, command.slice(1), { cwd: dir, stdio: ['ignore', 'ignore', 'inherit'] });
    const bmp = readFileSync(join(dir, 'frames', String(shown.frame).padStart(6, '0') + '.bmp'));
    assert.equal(difference(shown.pixels, bmp.subarray(BmpHeaderBytes)).count, 0, 'the replay differs from the canvas');
    // A checkpoint that differs fails the replay at its frame.
    const changed = text.replace(/^(120 check )(.)/m, (_, head, digit) => head + (digit === '0' ? '1' : '0'));
    writeFileSync(join(dir, name), changed);
    assert.throws(() => execFileSync(headlessProgram, command.slice(1), { cwd: dir, stdio: 'pipe' }),
      (e) => e.status === 3 && /frame 120 differs from the recording/.test(e.stderr));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
  assert.deepEqual(errors, []);
  await page.context().close();
});

test('after the end, Play again starts a new show from frame 1 on the same page', async () => {
  const { page, errors } = await openPage(browser, null);
  await page.waitForFunction(() => window.vortane.frame > 130, null, { timeout: 15000 });
  await tap(page, 'Escape');
  await onPage(page, 1);
  await tap(page, 'Escape');
  await page.waitForFunction(() => window.vortane.ended, null, { timeout: 15000 });
  await page.click('#again');
  await page.waitForFunction(() => window.vortane.frame >= 1);
  const restarted = await page.evaluate(() => {
    const { frame, page, ended, keyScript } = window.vortane;
    return { frame, page, ended, keyScript };
  });
  assert.ok(restarted.frame < 30 && restarted.page === 0 && !restarted.ended, JSON.stringify(restarted));
  assert.deepEqual(keyEvents(restarted.keyScript), [], 'the new show kept the old one\'s keys');
  assert.equal(await page.isVisible('#again'), false);

  await page.waitForFunction(() => window.vortane.frame > 130, null, { timeout: 15000 });
  await tap(page, 'd');
  await frames(page, 30);
  await page.click('#pause');
  const shown = await readCanvas(page);
  const replay = nativeFrames({ text: await sessionText(page) }, [shown.frame]);
  assert.equal(difference(shown.pixels, replay.get(shown.frame)).count, 0, 'the new show differs from its replay');
  assert.deepEqual(errors, []);
  await page.context().close();
});

test('a ?keys= link plays at 60 frames a second and checks its checkpoints until a key takes over', async () => {
  const { page, errors } = await openPage(browser, 'web-session.keys', {}, { live: true });
  const first = await frameNow(page);
  await page.waitForTimeout(1000);
  const rate = (await frameNow(page)) - first;
  assert.ok(rate >= 40 && rate <= 62, `${rate} frames in a second`);

  // The recording's Esc would take the show to the index page; the keyboard takes over before it.
  const esc = parseInt(session.match(/^(\d+) down Esc$/m)[1], 10);
  await page.waitForFunction(() => window.vortane.page === 5, null, { timeout: 15000 });
  assert.ok((await frameNow(page)) < esc - 30);
  assert.equal(await page.evaluate(() => document.getElementById('keys').classList.contains('message')), false,
    `a message before the take-over: ${await message(page)}`);
  await tap(page, 'ArrowLeft', 10);
  assert.match(await message(page), /^The keyboard has taken over from the key script at frame \d+\.$/);
  assert.equal(await page.evaluate(() => window.vortane.scripted), false);
  await page.waitForFunction((n) => window.vortane.frame > n, esc + 150, { timeout: 15000 });
  assert.equal(await page.evaluate(() => window.vortane.page), 5, 'the script\'s keys went on after the take-over');

  await page.click('#pause');
  const shown = await readCanvas(page);
  const replay = nativeFrames({ text: await sessionText(page) }, [shown.frame]);
  assert.equal(difference(shown.pixels, replay.get(shown.frame)).count, 0, 'the taken-over show differs from its replay');
  assert.deepEqual(errors, []);
  await page.context().close();
});

test('&from=N shows frame N first, and a changed checkpoint is said under the picture as the show goes on', async () => {
  const changed = session.replace(/^(420 check )(.)/m, (_, head, digit) => head + (digit === '0' ? '1' : '0'));
  const script = { name: 'changed.keys', text: changed };
  const { page, errors } = await openPage(browser, script, {}, { live: true, query: '&from=300' });
  const shown = await readCanvas(page);
  assert.equal(await page.evaluate(() => window.vortane.firstFrame), 300);
  const reference = nativeFrames({ text: session }, [shown.frame]);
  assert.equal(difference(shown.pixels, reference.get(shown.frame)).count, 0, `frame ${shown.frame} differs`);

  await page.waitForFunction(() => window.vortane.frame >= 420, null, { timeout: 15000 });
  assert.equal(await message(page), 'frame 420 differs from the recording');
  await frames(page, 30);
  assert.equal(await message(page), 'frame 420 differs from the recording');
  assert.deepEqual(errors, []);
  await page.context().close();
});
