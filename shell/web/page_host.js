// The page side of the browser backend, linked in front of the program: drawing on the canvas,
// holding each frame until the display's next one, the line that says the presentation has
// ended, and the scripted mode of the browser tests.
//
// window.vortane is what the page tells about the run:
//   frame, page      the frame number and page number of the frame on the canvas
//   ended, error     true when the presentation has ended; a message when it could not start
//   firstFrameMs     performance.now() when the first frame was drawn
//   picturesMs       the time the module took to draw the background pictures (in the first pause)
//   blitMs           time spent drawing frames on the canvas, in total, their conversion to the
//                    canvas's pixels included
//   keyScript        the keys the run got, as the lines of a key script ("231 down D")
// Frames follow a 60 Hz clock whatever the display's rate (frame_slots.js).
// With ?keys=FILE (a key script served beside the page) the keyboard is ignored, pauses take no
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
  let owed = 0;  // frames still to draw before the display's next refresh (slow displays)
  window.vortane = state;

  // Scripted mode: the frame to hold at, the test waiting for it, and the held run's resume.
  let target = 0;
  let waiters = [];
  let resume = null;
  let lastYield = performance.now();

  function settle() {
    const result = { frame: state.frame, page: state.page, ended: state.ended };
    const ready = waiters;
    waiters = [];
    for (const w of ready) w.resolve(result);
  }

  function runTo(n) {
    return new Promise((resolve, reject) => {
      if (state.error) return reject(new Error(state.error));
      if (state.ended || (resume && state.frame === n)) {
        return resolve({ frame: state.frame, page: state.page, ended: state.ended });
      }
      if (resume && state.frame > n) return reject(new Error('frame ' + n + ' has passed (at ' + state.frame + ')'));
      target = n;
      waiters.push({ resolve, reject });
      if (resume) {
        const go = resume;
        resume = null;
        go();
      }
    });
  }

  function say(text) {
    line.textContent = text;
    line.classList.add('message');
  }

  Module.host = {
    // Draws one frame, its canvas pixels made in convertMs; returns 1 when the program is to wait
    // (Module.host.wait) before going on.
    show(pixels, frame, page, convertMs) {
      const start = performance.now();
      if (image === null || image.data.buffer !== pixels.buffer || image.data.byteOffset !== pixels.byteOffset) {
        image = new ImageData(new Uint8ClampedArray(pixels.buffer, pixels.byteOffset, pixels.length), 640, 480);
      }
      context.putImageData(image, 0, 0);
      const end = performance.now();
      state.blitMs += convertMs + end - start;
      if (state.firstFrameMs === null) state.firstFrameMs = end;
      state.frame = frame;
      state.page = page;
      if (!state.scripted) {
        if (owed === 0) return 1;
        --owed;
        return 0;
      }
      if (frame >= target) return 1;
      // A long scripted stretch still lets the page breathe now and then.
      return end - lastYield > 100 ? 1 : 0;
    },
    wait() {
      return new Promise((resolve) => {
        if (!state.scripted) {
          const refresh = (t) => {
            const due = slots.due(t);
            if (due === 0) return requestAnimationFrame(refresh);
            owed = due - 1;
            resolve();
          };
          requestAnimationFrame(refresh);
        } else if (state.frame >= target) {
          resume = resolve;
          settle();
        } else {
          setTimeout(() => {
            lastYield = performance.now();
            resolve();
          }, 0);
        }
      });
    },
    key(line) {
      state.keyScript.push(line);
    },
    picturesDrawn(ms) {
      state.picturesMs = ms;
    },
    ended() {
      state.ended = true;
      say('The presentation has ended.');
      settle();
    },
    error(message) {
      state.error = message;
      say(message);
      const failed = waiters;
      waiters = [];
      for (const w of failed) w.reject(new Error(message));
    },
  };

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
