// The page around the canvas: the picture fitted to the window, fullscreen, the touch controls,
// saving the session's keys, the player's keys and overlays, the help line, and the offline copy.
// The presentation itself only sees key events: what the controls send are the key-downs and
// key-ups a keyboard would give. The overlays are elements over the canvas, never in its frame.
(function () {
  'use strict';
  const Width = 640, Height = 480;
  const stage = document.getElementById('stage');
  const view = document.getElementById('view');
  const canvas = document.getElementById('canvas');
  const help = document.getElementById('help');
  const helpButton = document.getElementById('help-button');
  const figures = document.getElementById('figures');
  const pauseButton = document.getElementById('pause');

  // ---- The module needs WebAssembly SIMD: say so where a browser has none ----
  // The smallest module with a SIMD instruction: one function returning v128.const 0.
  const simdProbe = new Uint8Array([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0, 1, 5, 1, 0x60, 0, 1, 0x7b, 3, 2, 1, 0,
    0x0a, 0x16, 1, 0x14, 0, 0xfd, 0x0c, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0b]);
  if (typeof WebAssembly !== 'object' || !WebAssembly.validate(simdProbe)) {
    const line = document.getElementById('keys');
    line.textContent = 'This page needs a browser with WebAssembly SIMD: Chrome or Edge 91, Firefox 89, ' +
      'Safari 16.4 or later.';
    line.classList.add('message');
  }

  // ---- Fitting: the largest whole scale that fits, crisp; below 1 x, smoothly to the width ----
  function fit() {
    const w = view.clientWidth, h = view.clientHeight;
    if (w === 0 || h === 0) return;
    const exact = Math.min(w / Width, h / Height);
    const scale = exact >= 1 ? Math.floor(exact) : exact;
    const cw = Math.round(Width * scale), ch = Math.round(Height * scale);
    canvas.style.width = cw + 'px';
    canvas.style.height = ch + 'px';
    canvas.style.left = Math.floor((w - cw) / 2) + 'px';
    canvas.style.top = Math.floor((h - ch) / 2) + 'px';
    canvas.classList.toggle('smooth', scale < 1);
    figures.style.left = Math.floor((w - cw) / 2) + 8 + 'px';
    figures.style.top = Math.floor((h - ch) / 2) + 8 + 'px';
  }
  new ResizeObserver(fit).observe(view);
  window.addEventListener('orientationchange', fit);
  fit();

  // ---- Fullscreen: the button, a double-click on the picture, Alt+Enter ----
  function fullscreenElement() {
    return document.fullscreenElement || document.webkitFullscreenElement || null;
  }
  function toggleFullscreen() {
    if (fullscreenElement()) {
      (document.exitFullscreen || document.webkitExitFullscreen).call(document);
    } else {
      const enter = stage.requestFullscreen || stage.webkitRequestFullscreen;
      if (enter) Promise.resolve(enter.call(stage)).catch(() => {});
    }
  }
  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
  canvas.addEventListener('dblclick', toggleFullscreen);

  // ---- Keys the page keeps for itself ----
  // They are taken in the capture phase on the window, before the program's listener on the
  // document sees them. Events sent by the touch controls carry `fromControl` and always go on.
  // Browsers keep Esc for leaving fullscreen: in fullscreen, Esc only leaves it, and the
  // presentation gets neither its key-down nor its key-up, whether or not the browser passes
  // them to the page. An Esc key-up reaches the presentation only after an Esc key-down did.
  let escapeDown = false;
  const kept = new Set();  // codes of keys whose key-down the page kept: their key-up is kept too
  function keep(e) {
    e.preventDefault();
    e.stopImmediatePropagation();
  }
  // The player's keys, without Ctrl, Alt or Meta: what each does on its key-down (the period
  // steps on auto-repeat too).
  const playerKeys = [
    { keys: ['k', 'K'], act: () => saveKeys() },
    { keys: ['p', 'P', 'Pause'], act: () => togglePause() },
    { keys: ['.'], act: () => window.vortane?.step(), repeats: true },
    { keys: ['F1'], act: () => toggleHelp() },
    { keys: ['F3'], act: () => toggleFigures() },
  ];
  function onKey(e) {
    if (e.fromControl) return;
    const down = e.type === 'keydown';
    if (!down && kept.has(e.code)) {
      kept.delete(e.code);
      return keep(e);
    }
    if (down && e.key === 'Enter' && e.altKey) {
      kept.add(e.code);
      if (!e.repeat) toggleFullscreen();
      return keep(e);
    }
    const player = playerKeys.find((p) => p.keys.includes(e.key));
    if (down && player && !e.ctrlKey && !e.altKey && !e.metaKey) {
      kept.add(e.code);
      if (!e.repeat || player.repeats) player.act();
      return keep(e);
    }
    if (e.key === 'Escape') {
      if (down && fullscreenElement()) {
        kept.add(e.code);
        toggleFullscreen();
        return keep(e);
      }
      if (!down && !escapeDown) return keep(e);
      escapeDown = down;
    }
  }
  window.addEventListener('keydown', onKey, true);
  window.addEventListener('keyup', onKey, true);

  // ---- Sending keys as a keyboard would ----
  const Keys = {
    ArrowUp: 'ArrowUp', ArrowDown: 'ArrowDown', ArrowLeft: 'ArrowLeft', ArrowRight: 'ArrowRight',
    ' ': 'Space', a: 'KeyA', d: 'KeyD', z: 'KeyZ', Escape: 'Escape',
  };
  // A key-up waits until two frames after its key-down: a press and release read in the same frame
  // cancel out, on the desktop too, and a quick tap must still count.
  const HeldFrames = 2;
  const RepeatDelayMs = 500, RepeatEveryMs = 33;  // a keyboard's auto-repeat
  const held = new Map();  // key -> {frame, repeat timer}

  function frameNow() {
    return window.vortane ? window.vortane.frame : 0;
  }
  function send(type, key, repeat) {
    const e = new KeyboardEvent(type, { key, code: Keys[key], repeat, bubbles: true, cancelable: true });
    e.fromControl = true;
    document.dispatchEvent(e);
  }
  function press(key) {
    if (held.has(key)) return;
    send('keydown', key, false);
    const entry = { frame: frameNow(), timer: 0 };
    entry.timer = setTimeout(function again() {
      send('keydown', key, true);
      entry.timer = setTimeout(again, RepeatEveryMs);
    }, RepeatDelayMs);
    held.set(key, entry);
  }
  function release(key) {
    const entry = held.get(key);
    if (!entry) return;
    clearTimeout(entry.timer);
    held.delete(key);
    const up = () => {
      if (frameNow() < entry.frame + HeldFrames && !(window.vortane && window.vortane.ended)) {
        requestAnimationFrame(up);
      } else {
        send('keyup', key, false);
      }
    };
    up();
  }
  function tap(key) {
    press(key);
    release(key);
  }

  // ---- Touch controls ----
  function showTouchControls() {
    if (document.body.classList.contains('touch')) return;
    document.body.classList.add('touch');
    fit();
  }
  if (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) showTouchControls();
  window.addEventListener('touchstart', showTouchControls, { passive: true, capture: true });

  for (const button of document.querySelectorAll('.pad button')) {
    const key = button.dataset.key;
    const end = (e) => {
      if (!button.classList.contains('held')) return;
      button.classList.remove('held');
      release(key);
      e.preventDefault();
    };
    button.addEventListener('pointerdown', (e) => {
      e.preventDefault();
      button.setPointerCapture?.(e.pointerId);
      button.classList.add('held');
      press(key);
    });
    button.addEventListener('pointerup', end);
    button.addEventListener('pointercancel', end);
    button.addEventListener('lostpointercapture', end);
    button.addEventListener('contextmenu', (e) => e.preventDefault());
  }

  // On the picture, by touch or pen: a tap on the title page is "any key" (Space); a swipe to the
  // left is the next page (D), to the right the previous one (A).
  const SwipePx = 50, TapPx = 12;
  let start = null;
  canvas.addEventListener('pointerdown', (e) => {
    start = { x: e.clientX, y: e.clientY, type: e.pointerType };
  });
  canvas.addEventListener('pointerup', (e) => {
    if (!start) return;
    const dx = e.clientX - start.x, dy = e.clientY - start.y;
    const type = start.type;
    start = null;
    if (type === 'mouse') return;  // a mouse's double-click is fullscreen, its clicks nothing
    if (Math.abs(dx) >= SwipePx && Math.abs(dx) > 1.5 * Math.abs(dy)) {
      tap(dx < 0 ? 'd' : 'a');
    } else if (Math.abs(dx) <= TapPx && Math.abs(dy) <= TapPx && window.vortane && window.vortane.page === 0) {
      tap(' ');
    }
  });
  canvas.addEventListener('pointercancel', () => { start = null; });

  // ---- Saving the keys: a key script that vortane-headless --keys replays frame for frame ----
  // It ends on the checkpoint of the frame on the canvas, so the replay proves that frame too.
  function saveKeys() {
    const state = window.vortane;
    if (!state) return;
    const frame = state.frame;
    const lines = state.keyScript.slice();
    const last = state.checkpoint();
    if (last && !lines.includes(last)) lines.push(last);
    const name = 'vortane-' + String(frame).padStart(6, '0') + '.keys';
    const text = '# vortane: the keys of a session in the browser, saved at frame ' + frame + '.\n' +
      '# Replay it where this file lies beside the folder assets/ (the -C folder is where relative names start):\n' +
      '# vortane-headless -C assets --keys ../' + name + ' --frames ' + frame + ' --dump ' + frame +
      ' --out ../frames\n' + lines.map((l) => l + '\n').join('');
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }
  document.getElementById('save-keys').addEventListener('click', saveKeys);

  // ---- The player: pause, help (F1, and the button on narrow screens) and figures (F3) ----
  function togglePause() {
    const state = window.vortane;
    if (!state) return;
    state.pause(!state.paused);
    pauseButton.setAttribute('aria-pressed', String(state.paused));
  }
  pauseButton.addEventListener('click', togglePause);

  function toggleHelp(show = help.hidden) {
    help.hidden = !show;
    helpButton.setAttribute('aria-expanded', String(show));
  }
  helpButton.addEventListener('click', () => toggleHelp());
  help.addEventListener('click', () => toggleHelp(false));

  let figuresShown = false;  // the loop that keeps them up to date runs
  function showFigures() {
    figuresShown = !figures.hidden;
    if (!figuresShown) return;
    const s = window.vortane;
    if (s) {
      figures.textContent = 'frame ' + s.frame + '   page ' + s.page + (s.paused ? '   paused' : '') + '\n' +
        s.fps.toFixed(1) + ' frames/s   ' + s.frameMs.toFixed(1) + ' ms a frame';
    }
    requestAnimationFrame(showFigures);
  }
  function toggleFigures() {
    figures.hidden = !figures.hidden;
    if (!figuresShown) showFigures();
  }
  // The buttons keep no focus, so Space never presses one.
  for (const b of document.querySelectorAll('#bar button')) b.addEventListener('mousedown', (e) => e.preventDefault());

  // ---- Offline: the service worker keeps the page's files after the first visit ----
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    window.addEventListener('load', () => navigator.serviceWorker.register('service_worker.js').catch(() => {}));
  }

  window.vortaneStage = { fit, toggleFullscreen, saveKeys, togglePause, press, release, tap };
})();
