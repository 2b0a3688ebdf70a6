// The page side of the browser backend, linked in front of the program: the loop that runs the
// show, drawing on the canvas, the player's pause, single step and restart, the message line under
// the picture, and the tests' as-fast-as-drawn mode.
//
// window.vortane is what the page tells about the run, and the player's controls:
//   frame, page      the frame number and page number of the frame on the canvas
//   ended, error     true when the presentation has ended; a message when it could not start
//   scripted         true while a ?keys= script drives the show (until a key takes over)
//   paused, hidden   paused by the player's control; the tab hidden (either keeps the show still)
//   firstFrame       the number of the first frame drawn on the canvas
//   firstFrameMs     performance.now() when the first frame was drawn
//   picturesMs       the time the module took to draw the background pictures (in the first pause)
//   blitMs           time spent drawing frames on the canvas, in total, their conversion to the
//                    canvas's pixels included
//   fps, frameMs     over the last second shown: frames drawn a second, and the time a frame took
//                    to step and draw
//   keyScript        the session as the lines of a key script: the keys the show got ("231 down
//                    D") and a checkpoint every 60 frames ("240 check 5f0c...")
//   checkpoint()     the checkpoint line of the frame on the canvas, null before the first
//   pause(on), step()  pause or resume; while paused, one frame more
//   restart()        after the end, a new show from frame 1 (the script again, for a ?keys= page)
// The show advances on requestAnimationFrame, by a 60 Hz clock whatever the display's rate
// (frame_slots.js). Each step says how long to hold its frame back: a hold within a frame's slot of
// that clock (the index page's 15 ms, the figure page's 9 ms) is kept by the clock itself, and a
// longer one (976 ms before the first frame, the background pictures drawn inside it) keeps the
// frame back until it has passed.
// With ?keys=FILE (a key script served beside the page) the script plays in that loop, from the
// first frame, until a key pressed on the page takes over; &from=N steps frames 1 to N-1 unseen,
// as fast as they are drawn, and plays from frame N on. With ?keys=FILE&fast (the browser tests)
// the keyboard is ignored, holds take no time and frames follow each other as fast as they are
// drawn, up to the frame asked for:
//   vortane.runTo(n) resolves with {frame, page, ended} once frame n is on the canvas, and the
//   run holds there until the next runTo; it resolves early if the presentation ends first.
(function () {
  'use strict';
  const params = new URLSearchParams(location.search);
  const script = params.get('keys');
  const fast = script !== null && params.has('fast');
  const from = script !== null && !fast ? Math.max(1, parseInt(params.get('from'), 10) || 1) : 1;
  const canvas = document.getElementById('canvas');
  const context = canvas.getContext('2d');
  // The canvas reads the module's pixels where they are, without a copy. The view is made again
  // when the module's memory grows, which detaches the old one.
  let image = null;
  const line = document.getElementById('keys');
  const hint = line.textContent;
  const again = document.getElementById('again');

  const state = {
    frame: 0, page: -1, ended: false, error: null, scripted: script !== null, paused: false,
    hidden: document.hidden, firstFrame: null, firstFrameMs: null, picturesMs: null, blitMs: 0,
    fps: 0, frameMs: 0, keyScript: [], checkpoint, pause, step: stepOnce, restart, runTo,
  };
  const slots = new VortaneFrameSlots();
  const Slot = 1000 / 60;
  window.vortane = state;

  // ---- The message line ----
  function say(text) {
    line.textContent = text;
    line.classList.add('message');
  }
  function unsay(text) {
    if (text !== undefined && line.textContent !== text) return;
    line.textContent = hint;
    line.classList.remove('message');
  }

  // ---- Stepping and drawing ----
  let stepMs = 0;  // how long the last step took
  function step() {
    const start = performance.now();
    const hold = Module._vortane_step();
    stepMs = performance.now() - start;
    return hold;
  }

  // Frames drawn and their time over the current second, for fps and frameMs.
  let counted = { since: null, frames: 0, ms: 0 };
  function count(t, ms) {
    if (counted.since === null) counted.since = t;
    ++counted.frames;
    counted.ms += ms;
    if (t - counted.since >= 1000) {
      state.fps = (1000 * counted.frames) / (t - counted.since);
      state.frameMs = counted.ms / counted.frames;
      counted = { since: t, frames: 0, ms: 0 };
    }
  }

  // Draws the last step's frame on the canvas.
  function draw() {
    const start = performance.now();
    const at = Module._vortane_pixels();
    const length = 640 * 480 * 4;
    if (image === null || image.data.buffer !== HEAPU8.buffer || image.data.byteOffset !== at) {
      image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, at, length), 640, 480);
    }
    context.putImageData(image, 0, 0);
    const end = performance.now();
    state.blitMs += end - start;
    count(end, stepMs + end - start);
    if (state.firstFrameMs === null) state.firstFrameMs = end;
    state.frame = Module._vortane_frame();
    state.page = Module._vortane_page();
    if (state.firstFrame === null) state.firstFrame = state.frame;
    if (Module._vortane_ended()) {
      state.ended = true;
      say('The presentation has ended.');
      again.hidden = false;
      settle();
    }
  }

  // ---- The page's loop ----
  // Each refresh the clock says how many frames are due (0 to 2), and each is stepped and drawn
  // unless its hold keeps it back. A paused show or a hidden tab steps nothing.
  let heldUntil = null;  // the time a stepped frame may be drawn, while one waits for its hold
  let shownAt = 0;       // when the last frame was drawn (the start, before the first)
  let loop = 0;          // the running loop's number: a restart leaves the old one
  function live() {
    const mine = ++loop;
    const tick = (t) => {
      if (mine !== loop || state.ended || state.error) return;
      requestAnimationFrame(tick);
      if (state.paused || state.hidden) return;
      let due = slots.due(t);
      while (due > 0 && !state.ended) {
        if (heldUntil === null) {
          const hold = step();
          heldUntil = hold > Slot ? shownAt + hold : t;
        }
        if (t < heldUntil) return;
        heldUntil = null;
        draw();
        shownAt = t;
        --due;
      }
    };
    requestAnimationFrame(tick);
  }

  // Paused or shown again: the clock starts afresh, so no frames are made up for.
  function still(change) {
    const before = state.paused || state.hidden;
    change();
    const now = state.paused || state.hidden;
    if (now === before) return;
    slots.restart();
    counted = { since: null, frames: 0, ms: 0 };
    if (now) state.fps = 0;
  }
  function pause(on) {
    if (fast) return;
    still(() => { state.paused = Boolean(on); });
  }
  document.addEventListener('visibilitychange', () => still(() => { state.hidden = document.hidden; }));

  // While paused: the next frame, drawn at once (a frame held back for its hold included).
  function stepOnce() {
    if (!state.paused || state.ended || state.error || fast || skipping) return;
    if (heldUntil === null) step();
    heldUntil = null;
    draw();
    shownAt = performance.now();
  }

  // ---- From frame N: the frames before it stepped unseen, in slices that let the page breathe ----
  let skipping = false;
  const goingText = 'Going to frame ' + from + '…';
  function skipThenPlay() {
    if (from <= 1) return live();
    skipping = true;
    say(goingText);
    const slice = () => {
      if (state.error) return;
      if (state.paused || state.hidden) return setTimeout(slice, 50);
      const start = performance.now();
      while (skipping && Module._vortane_frame() < from - 1 && !Module._vortane_ended()) {
        step();
        if (performance.now() - start > 50) break;
      }
      if (Module._vortane_ended()) {
        skipping = false;
        draw();
      } else if (!skipping || Module._vortane_frame() >= from - 1) {
        skipping = false;
        unsay(goingText);
        shownAt = performance.now();
        live();
      } else {
        setTimeout(slice, 0);
      }
    };
    slice();
  }

  // ---- After the end: a new show ----
  function restart() {
    if (!state.ended || state.error) return;
    Module._vortane_restart();
    Object.assign(state, { frame: 0, page: -1, ended: false, scripted: script !== null, firstFrame: null, keyScript: [] });
    again.hidden = true;
    unsay();
    heldUntil = null;
    shownAt = performance.now();
    slots.restart();
    if (fast) {
      target = 1;
      runScripted();
    } else {
      live();
    }
  }
  again.addEventListener('click', restart);

  function checkpoint() {
    if (state.frame === 0 || Module._vortane_frame() !== state.frame) return null;
    return UTF8ToString(Module._vortane_checkpoint());
  }

  // ---- The tests' mode: as fast as drawn, held at the frame asked for; first at frame 1 ----
  let target = 1;
  let waiters = [];
  let scriptedRunning = false;

  function settle() {
    const result = { frame: state.frame, page: state.page, ended: state.ended };
    const ready = waiters;
    waiters = [];
    for (const w of ready) w.resolve(result);
  }

  function runTo(n) {
    return new Promise((resolve, reject) => {
      if (state.error) return reject(new Error(state.error));
      if (!fast) return reject(new Error('runTo needs a ?keys=FILE&fast page'));
      if (state.ended || (!scriptedRunning && state.frame === n)) {
        return resolve({ frame: state.frame, page: state.page, ended: state.ended });
      }
      if (!scriptedRunning && state.frame > n) {
        return reject(new Error('frame ' + n + ' has passed (at ' + state.frame + ')'));
      }
      target = n;
      waiters.push({ resolve, reject });
      if (!scriptedRunning && state.frame > 0) runScripted();
    });
  }

  // Steps as fast as they are drawn up to the target, letting the page breathe every 100 ms; the
  // canvas shows the frame the run holds at.
  function runScripted() {
    scriptedRunning = true;
    const start = performance.now();
    while (Module._vortane_frame() < target && !Module._vortane_ended()) {
      step();
      if (performance.now() - start > 100) break;
    }
    draw();
    if (state.ended || state.frame >= target) {
      scriptedRunning = false;
      settle();
    } else {
      setTimeout(runScripted, 0);
    }
  }

  function begin() {
    if (state.error) return;
    const start = performance.now();
    if (!Module._vortane_start()) return;
    state.picturesMs = performance.now() - start;
    if (fast) {
      runScripted();
    } else {
      shownAt = start;
      skipThenPlay();
    }
  }

  Module.host = {
    key(line) {
      state.keyScript.push(line);
    },
    message(text) {
      say(text);
    },
    // A key pressed while the script played: the keyboard drives the show from the frame on the
    // canvas, and a page still going to its first frame plays from where it is.
    takeOver() {
      state.scripted = false;
      skipping = false;
      say('The keyboard has taken over from the key script at frame ' + Module._vortane_frame() + '.');
    },
    error(message) {
      state.error = message;
      say(message);
      const failed = waiters;
      waiters = [];
      for (const w of failed) w.reject(new Error(message));
    },
  };
  (Module.postRun = Module.postRun || []).push(begin);

  if (script !== null) {
    // The script goes into a folder of its own in the program's file system, under its own name
    // for the messages; the name is only ever a plain file name there, whatever the URL says.
    let base = (script.split(/[?#]/)[0].split('/').pop() || '').replace(/[^A-Za-z0-9._-]/g, '_');
    if (base === '' || base === '.' || base === '..') base = 'keys';
    const name = '/scripts/' + base;
    Module.arguments = fast ? ['--keys', name, '--no-keyboard'] : ['--keys', name];
    // The bundled files' own loader is already in preRun.
    (Module.preRun = Module.preRun || []).push(function () {
      addRunDependency('key script');
      fetch(script)
        .then((response) => {
          if (!response.ok) throw new Error('cannot load the key script ' + script + ' (' + response.status + ')');
          return response.text();
        })
        .then((text) => {
          FS.mkdirTree('/scripts');
          FS.writeFile(name, text);
          removeRunDependency('key script');
        })
        .catch((e) => Module.host.error(e.message));
    });
  }
  Module.print = (text) => console.log(text);
  Module.printErr = (text) => console.error(text);
})();
