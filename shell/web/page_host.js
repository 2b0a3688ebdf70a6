// The page side of the browser backend, linked in front of the program: the loop that runs the
// show, drawing on the canvas, the line that says the presentation has ended, and the scripted
// mode of the browser tests.
//
// window.vortane is what the page tells about the run:
//   frame, page      the frame number and page number of the frame on the canvas
//   ended, error     true when the presentation has ended; a message when it could not start
//   firstFrameMs     performance.now() when the first frame was drawn
//   picturesMs       the time the module took to draw the background pictures (in the first pause)
//   blitMs           time spent drawing frames on the canvas, in total, their conversion to the
//                    canvas's pixels included
//   keyScript        the keys the run got, as the lines of a key script ("231 down D")
// The show advances on requestAnimationFrame, by a 60 Hz clock whatever the display's rate
// (frame_slots.js). Each step says how long to hold its frame back: a hold within a frame's slot of
// that clock (the index page's 15 ms, the figure page's 9 ms) is kept by the clock itself, and a
// longer one (976 ms before the first frame, the background pictures drawn inside it) keeps the
// frame back until it has passed.
// With ?keys=FILE (a key script served beside the page) the keyboard is ignored, holds take no
// time and frames follow each other as fast as they are drawn, up to the frame asked for:
//   vortane.runTo(n) resolves with {frame, page, ended} once frame n is on the canvas, and the
//   run holds there until the next runTo; it resolves early if the presentation ends first.
(function () {
  'use strict';
  const params = new URLSearchParams(location.search);
  const script = params.get('keys');
  const canvas = document.getElementById('canvas');
  const context = canvas.getContext('2d');
  // The canvas reads the module's pixels where they are, without a copy. The view is made again
  // when the module's memory grows, which detaches the old one.
  let image = null;
  const line = document.getElementById('keys');

  const state = {
    frame: 0, page: -1, ended: false, error: null, scripted: script !== null,
    firstFrameMs: null, picturesMs: null, blitMs: 0, keyScript: [], runTo,
  };
  const slots = new VortaneFrameSlots();
  const Slot = 1000 / 60;
  window.vortane = state;

  // Scripted mode: the frame to hold at and the tests waiting for it. The run first holds at frame 1.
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

  function say(text) {
    line.textContent = text;
    line.classList.add('message');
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
    if (state.firstFrameMs === null) state.firstFrameMs = end;
    state.frame = Module._vortane_frame();
    state.page = Module._vortane_page();
    if (Module._vortane_ended()) {
      state.ended = true;
      say('The presentation has ended.');
      settle();
    }
  }

  // The page's loop: each refresh the clock says how many frames are due (0 to 2), and each is
  // stepped and drawn unless its hold keeps it back.
  let heldUntil = null;  // the time a stepped frame may be drawn, while one waits for its hold
  let shownAt = 0;       // when the last frame was drawn (the start, before the first)
  function live(t) {
    if (state.ended || state.error) return;
    requestAnimationFrame(live);
    let due = slots.due(t);
    while (due > 0 && !state.ended) {
      if (heldUntil === null) {
        const hold = Module._vortane_step();
        heldUntil = hold > Slot ? shownAt + hold : t;
      }
      if (t < heldUntil) return;
      heldUntil = null;
      draw();
      shownAt = t;
      --due;
    }
  }

  // Scripted: steps as fast as they are drawn up to the target, letting the page breathe every
  // 100 ms; the canvas shows the frame the run holds at.
  function runScripted() {
    scriptedRunning = true;
    const start = performance.now();
    while (Module._vortane_frame() < target && !Module._vortane_ended()) {
      Module._vortane_step();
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
    if (state.scripted) {
      runScripted();
    } else {
      shownAt = start;
      requestAnimationFrame(live);
    }
  }

  Module.host = {
    key(line) {
      state.keyScript.push(line);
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

  if (state.scripted) {
    // The script goes into a folder of its own in the program's file system, under its own name
    // for the messages; the name is only ever a plain file name there, whatever the URL says.
    let base = (script.split(/[?#]/)[0].split('/').pop() || '').replace(/[^A-Za-z0-9._-]/g, '_');
    if (base === '' || base === '.' || base === '..') base = 'keys';
    const name = '/scripts/' + base;
    Module.arguments = ['--keys', name];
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
