// SPDX-License-Identifier: GPL-3.0-or-later
// Runs inside the toy's module, before main (emcc --pre-js).

// Settings: SDL keeps per-user files under /libsdl; there it is the browser's IndexedDB, loaded
// before main so the preference store finds last time's file.
Module.preRun = [].concat(Module.preRun || [], function () {
  FS.mkdir('/libsdl');
  FS.mount(IDBFS, {}, '/libsdl');
  addRunDependency('fireworks-storage');
  FS.syncfs(true, function (error) {
    if (error) console.warn('settings: the browser storage could not be read (' + error + '); starting on defaults');
    removeRunDependency('fireworks-storage');
  });
});

// Copies the in-memory folder to IndexedDB; a copy asked for while one runs follows it.
Module.fireworksStorage = { running: false, again: false, synced: 0, failed: 0 };
Module.fireworksSyncStorage = function () {
  var state = Module.fireworksStorage;
  if (state.running) { state.again = true; return; }
  state.running = true;
  FS.syncfs(false, function (error) {
    state.running = false;
    if (error) { state.failed++; console.warn('settings: the browser storage could not be written (' + error + ')'); }
    else state.synced++;
    if (state.again) { state.again = false; Module.fireworksSyncStorage(); }
  });
};

// A phone or tablet: a touch screen and no fine pointer. There the toy takes touches and tilt;
// elsewhere the mouse stands in for a finger (touches still count) and the arrow keys for tilt.
Module.fireworksHasTouchScreen = function () {
  return (navigator.maxTouchPoints || 0) > 0 || 'ontouchstart' in window;
};
Module.fireworksHasMouse = function () {
  return !!(window.matchMedia && window.matchMedia('(any-pointer: fine)').matches);
};
// The renderer of the browser's WebGL where it rasterises on the CPU (SwiftShader, llvmpipe),
// else ''. Asked of a canvas of its own: the toy's canvas, once it has a WebGL context, can
// never have the 2D one that SDL's software renderer draws into. ?webgl keeps WebGL anyway.
Module.fireworksCpuWebGl = function () {
  if (new URLSearchParams(location.search).has('webgl')) return '';
  var gl = document.createElement('canvas').getContext('webgl');
  if (!gl) return '';
  var info = gl.getExtension('WEBGL_debug_renderer_info');
  var name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER) || '');
  var lose = gl.getExtension('WEBGL_lose_context');
  if (lose) lose.loseContext();
  return /SwiftShader|llvmpipe|softpipe|Software/i.test(name) ? name : '';
};

// The child lock (App Pinning's switch): the whole page in the browser's full screen. A browser
// grants it only within a moment of the user's gesture: the lock comes in the frame after the
// tap on Play. Escape and the browser's own controls still leave full screen; play goes on.
Module.fireworksCanGoFullScreen = function () {
  return !!(document.fullscreenEnabled && document.documentElement.requestFullscreen);
};
Module.fireworksFullScreen = function (on) {
  if (on) {
    if (document.fullscreenElement || !Module.fireworksCanGoFullScreen()) return;
    document.documentElement.requestFullscreen({ navigationUI: 'hide' }).catch(function (error) {
      console.warn('warning: App Pinning: the browser did not let the page go full screen (' + error.message + ')');
    });
  } else if (document.fullscreenElement && document.exitFullscreen) {
    document.exitFullscreen().catch(function () { /* already left */ });
  }
};

// The page's address may ask for the toy's options: ?software, ?editor, ?no-editor. The assets
// are packed as /assets (cmake/Web.cmake).
if (!Module.arguments) {
  var asked = new URLSearchParams(location.search);
  Module.arguments = ['--assets', '/assets'];
  if (asked.has('software')) Module.arguments.push('--software');
  if (asked.has('editor')) Module.arguments.push('--editor');
  else if (asked.has('no-editor') || (Module.fireworksHasTouchScreen() && !Module.fireworksHasMouse()))
    Module.arguments.push('--no-editor');
}

// Browsers let sound start only from the user's gesture: touchend, mousedown and keydown are
// the events that count as one, and the sound opens inside the first of them.
(function () {
  var types = ['touchend', 'mousedown', 'keydown'];
  function start() {
    if (!Module.calledRun || !Module._fireworks_start_sound()) return;
    types.forEach(function (type) { window.removeEventListener(type, start, true); });
  }
  types.forEach(function (type) { window.addEventListener(type, start, true); });
})();

// SDL cancels every touch it takes (no scrolling, no mouse events made from them). A browser
// may send a touch it will not let be cancelled (cancelable false: near a screen edge it keeps
// for its own gestures, around full screen), and cancelling one anyway does nothing but put an
// error on the console: such a touch is left alone.
if (typeof TouchEvent === 'function') {
  var cancelTouch = TouchEvent.prototype.preventDefault;
  TouchEvent.prototype.preventDefault = function () {
    if (this.cancelable) cancelTouch.call(this);
  };
}

// The device's tilt, where the browser gives it.
window.addEventListener('devicemotion', function (e) {
  var a = e.accelerationIncludingGravity;
  if (!Module.calledRun || !a || a.x === null || a.y === null || a.z === null) return;
  Module._fireworks_device_motion(a.x, a.y, a.z);
});

// Settings are flushed when the page is hidden or left, as a desktop run flushes them on quit.
document.addEventListener('visibilitychange', function () {
  if (document.visibilityState === 'hidden' && Module.calledRun) Module._fireworks_page_hidden();
});
window.addEventListener('pagehide', function () { if (Module.calledRun) Module._fireworks_page_hidden(); });

// The start-up chain leaves for the browser's loop by a trap (sdlbackend::web::HandOverToBrowser):
// that one is no failure. Anything else is, and the page's loading screen says so.
Module.quit = function (status, toThrow) {
  if (Module.fireworksHandedOver && toThrow instanceof WebAssembly.RuntimeError) {
    Module.fireworksHandedOver = false;
    return;
  }
  var ended = toThrow && toThrow.name === 'ExitStatus';
  // In the loading screen's language (index.html), or as they are without it.
  var tr = Module.fireworksTr || function (message, value) { return message.replace('{0}', function () { return String(value); }); };
  if (Module.fireworksShowError && !(ended && status === 0))
    Module.fireworksShowError(ended
      ? tr('The toy could not start (it ended with status {0}). Reloading the page may help.', status)
      : tr('The toy stopped because of an error ({0}). Reloading the page starts it again.', toThrow));
  throw toThrow;
};

// After the toy's first frame, inside the same browser frame: the page's loading screen goes,
// so the first picture shown after it is the toy's.
Module.postMainLoop = function () {
  Module.postMainLoop = null;
  if (Module.fireworksFirstFrame) Module.fireworksFirstFrame();
};

// The engine's log comes on standard error: its errors go to the console as errors, its
// warnings as warnings, the rest as plain lines.
Module.printErr = function (text) {
  if (text.indexOf('error: ') === 0) console.error(text);
  else if (text.indexOf('warning: ') === 0) console.warn(text);
  else console.log(text);
};

// `Module.fireworksStats()` prints the run's figures as one JSON line on the console.
Module.fireworksStats = function () { Module._fireworks_print_stats(); };
