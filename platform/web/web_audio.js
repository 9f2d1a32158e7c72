// Put ahead of the game's script (--pre-js): what SDL's Web Audio backend calls that this
// Emscripten's runtime lacks.

// Browsers start an audio context suspended until the page gets a gesture: it resumes on the
// first touch, click or key (unless the tab is hidden; the page resumes it on return).
function autoResumeAudioContext(ctx) {
  ['keydown', 'mousedown', 'touchstart', 'touchend', 'pointerdown'].forEach(function (kind) {
    document.addEventListener(kind, function () {
      if (ctx.state === 'suspended' && !document.hidden) ctx.resume();
    }, { once: true, capture: true, passive: true });
  });
}

// SDL's audio callback is called through the function table by signature.
function dynCall(sig, ptr, args) {
  return wasmTable.get(ptr).apply(null, args || []);
}
