// The page around the game: checks for WebGL 2, shows the download's progress, keeps the
// saved progress in IndexedDB, starts sound on the first touch (as browsers require), stops it
// while the tab is hidden, and loads the game.
//
// The address can ask for a bot run instead of play: ?autoplay&level=N&levels=K&seed=S plays
// headless and prints the bot's result lines to the console, as the desktop's --autoplay does;
// &record adds the run's recording (its input and a state hash every second) in the page's
// file system at /tmp/autoplay.rec, as --record writes it on the desktop; &hashframes=A:B adds a
// state hash after every frame from A to B (--hash-frames).
'use strict';

(function () {
  const cover = document.getElementById('cover');
  const fill = document.getElementById('fill');
  const message = document.getElementById('message');
  const canvas = document.getElementById('canvas');
  const saveFolder = '/data';

  function say(text) { message.textContent = text; }
  function fail(text) {
    cover.classList.remove('hidden');
    document.getElementById('bar').classList.add('hidden');
    say(text);
  }

  if (!document.createElement('canvas').getContext('webgl2')) {
    fail('This browser cannot show the game: it has no WebGL 2. A current browser on the phone ' +
         'or computer (with hardware acceleration on) can play it.');
    return;
  }

  function gameArguments() {
    const query = new URLSearchParams(location.search);
    if (!query.has('autoplay')) return ['--data', saveFolder];
    // A bot run starts from a fresh install, as the desktop's does, and leaves the player's saves
    // alone: its keys live in the page's memory only.
    const args = ['--data', '/tmp/autoplay-data', '--headless', '--autoplay'];
    for (const name of ['level', 'levels', 'seed']) {
      if (query.has(name)) args.push('--' + name, query.get(name));
    }
    if (query.has('record')) args.push('--record', '/tmp/autoplay.rec');
    if (query.has('hashframes')) args.push('--hash-frames', query.get('hashframes'));
    return args;
  }

  // Saves live in MEMFS under /data, written there as on the desktop (a new file renamed over
  // the old one); syncing copies changed files into IndexedDB in one transaction.
  let syncing = false;
  function persist() {
    if (syncing || !Module.FS) return;
    syncing = true;
    Module.FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.error('saving progress to IndexedDB failed: ' + err);
    });
  }

  function mountSaves() {
    const FS = Module.FS;
    FS.mkdir(saveFolder);
    FS.mount(Module.IDBFS, {}, saveFolder);
    Module.addRunDependency('saves');
    FS.syncfs(true, function (err) {
      if (err) console.error('reading saved progress from IndexedDB failed: ' + err);
      Module.removeRunDependency('saves');
    });
  }

  function audioContext() { return Module.SDL2 && Module.SDL2.audioContext; }
  let touched = false;
  function startSound() {
    touched = true;
    const ctx = audioContext();
    if (ctx && ctx.state === 'suspended' && !document.hidden) ctx.resume();
  }
  for (const kind of ['pointerdown', 'touchend', 'keydown']) {
    window.addEventListener(kind, startSound, { capture: true, passive: true });
  }
  document.addEventListener('visibilitychange', function () {
    const ctx = audioContext();
    if (document.hidden) {
      if (ctx) ctx.suspend();
      persist();
    } else if (ctx && touched) {
      ctx.resume();
    }
  });
  window.addEventListener('pagehide', persist);
  setInterval(persist, 1000);

  // Download progress as Emscripten reports it: "Downloading data... (done/total)".
  function setStatus(text) {
    const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
    if (m) fill.style.width = (100 * Number(m[1]) / Math.max(1, Number(m[2]))).toFixed(1) + '%';
    if (text) say(text.replace(/\s*\(.*\)$/, ''));
  }

  window.Module = {
    canvas: canvas,
    arguments: gameArguments(),
    preRun: [mountSaves],
    setStatus: setStatus,
    print: function (text) { console.log(text); },
    // The game's log writes warnings and errors to stderr, each line led by its level.
    printErr: function (text) {
      if (/^\[error\]/.test(text)) console.error(text); else console.warn(text);
    },
    onRuntimeInitialized: function () { cover.classList.add('hidden'); },
    onAbort: function (what) { fail('The game stopped: ' + what + '. Reloading the page starts it again.'); },
  };
  canvas.addEventListener('webglcontextlost', function (e) {
    e.preventDefault();
    fail('The graphics were lost. Reloading the page starts the game again.');
  });

  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('service-worker.js').catch(function (err) {
      console.warn('offline play is not available: ' + err);
    });
  }

  const script = document.createElement('script');
  script.src = 'trackshot.js';
  script.async = true;
  script.onerror = function () { fail('The game could not be downloaded. Check the connection and reload.'); };
  document.body.appendChild(script);
})();
