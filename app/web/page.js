// The page around the game: checks that the browser can run it (WebAssembly, then WebGL2),
// downloads the game's files with a progress bar and a retry on failure, starts it (the game
// reads the query string itself), and puts every reason it cannot go on on screen (a phone has
// no console). Notes that do not stop the game (an ignored query value, progress that cannot be
// saved) show once in a notice at the top that fades. Also: the service worker that keeps the
// game playable offline, the screen wake lock and vibration the game asks for, and no context
// menu anywhere on the page.
(function () {
  'use strict';
  const message = document.getElementById('message');
  const loading = document.getElementById('loading');
  const loadingText = document.getElementById('loading-text');
  const bar = document.getElementById('progress-bar');
  const notice = document.getElementById('notice');
  const retry = document.getElementById('retry');
  let stopped = false;

  document.addEventListener('contextmenu', (e) => e.preventDefault());
  retry.addEventListener('click', () => location.reload());

  // Stops the page with a reason; `detail` is the technical text, shown small under it.
  function fatal(text, detail, canRetry) {
    if (stopped) return;
    stopped = true;
    loading.remove();
    document.getElementById('message-text').textContent = text;
    document.getElementById('message-detail').textContent = detail || '';
    retry.classList.toggle('shown', !!canRetry);
    message.classList.add('shown');
    document.getElementById('canvas').style.display = 'none';
    console.error('page: ' + text + (detail ? ' (' + detail + ')' : ''));
  }

  // A note that does not stop the game: shown for a few seconds, each text once per visit.
  const noticed = new Set();
  let noticeTimer = 0;
  function note(text) {
    if (noticed.has(text)) return;
    noticed.add(text);
    console.warn('page: ' + text);
    notice.textContent = notice.classList.contains('shown') ? notice.textContent + ' ' + text : text;
    notice.classList.add('shown');
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(() => notice.classList.remove('shown'), 7000);
  }

  // The game reads the query string itself as its command line (?scene=Sugar&seed=7&autoplay
  // ...: app/run/query_options.h); what it leaves out comes back here as notes. Its refusals
  // name its command-line options: say them as the address has them.
  const asQuery = (line) =>
    line.replace(/^recess: /, '').replace(/--bench-frames\b/g, '"bench"').replace(/--([a-z][a-z-]*)/g, '"$1"');

  if (typeof WebAssembly !== 'object') {
    fatal('Recess needs WebAssembly, which this browser does not offer or has turned off.',
          'Try a current Chrome, Firefox, Edge or Safari; some locked-down settings turn WebAssembly off.');
    return;
  }
  if (!document.createElement('canvas').getContext('webgl2')) {
    fatal('Recess needs WebGL2, which this browser or device does not offer.',
          'Try a current Chrome, Firefox, Edge or Safari, with hardware acceleration turned on.');
    return;
  }

  // The build's files under their hashed names, with their sizes for the progress bar; an
  // unprocessed index.html (a build by hand) has none and loads the plain names.
  let build = {};
  try { build = JSON.parse(document.getElementById('build').textContent) || {}; } catch (e) { build = {}; }
  const files = build.files || { js: { name: 'recess.js' }, wasm: { name: 'recess.wasm' }, data: { name: 'recess.data' } };

  if ('serviceWorker' in navigator && window.isSecureContext && build.version) {
    navigator.serviceWorker.register('sw.js').catch((e) => console.warn('page: no offline copy (' + e + ')'));
  }

  // Downloads one file, reporting its bytes as they come (the sizes are those of the files, not
  // of their compressed transfer, which the browser unpacks before the page sees the bytes).
  const progress = { loaded: {}, total: (files.wasm.size || 0) + (files.data.size || 0) };
  function showProgress() {
    const loaded = Object.values(progress.loaded).reduce((a, b) => a + b, 0);
    if (progress.total > 0) {
      const share = Math.min(1, loaded / progress.total);
      bar.style.width = (share * 100).toFixed(1) + '%';
      loadingText.textContent = 'Loading… ' + Math.floor(share * 100) + '%';
    } else {
      loadingText.textContent = 'Loading… ' + (loaded / 1e6).toFixed(1) + ' MB';
    }
  }
  async function download(file) {
    let response;
    try {
      response = await fetch(file.name);
    } catch (e) {
      throw new Error(file.name + ': ' + (e.message || e));
    }
    if (!response.ok) throw new Error(file.name + ': the server answered ' + response.status);
    const reader = response.body.getReader();
    const chunks = [];
    let bytes = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      bytes += value.length;
      progress.loaded[file.name] = bytes;
      showProgress();
    }
    const all = new Uint8Array(bytes);
    let at = 0;
    for (const c of chunks) { all.set(c, at); at += c.length; }
    return all.buffer;
  }

  const downloadFailed = (e) =>
    fatal('The game could not be downloaded. Check the connection and try again.', String(e.message || e), true);

  // The game's own lines on the error stream, kept to say why it stopped.
  const errors = [];
  window.Module = {
    canvas: document.getElementById('canvas'),
    // Trace lines (with trace=console) come on standard output, one console line each.
    print: function (line) { console.log(line); },
    printErr: function (line) { errors.push(line); if (errors.length > 8) errors.shift(); console.error(line); },
    onFirstFrame: function () { loading.remove(); },
    onFatal: fatal,
    notice: note,
    onAbort: function (what) {
      fatal('The game stopped because of an error inside it. Reloading the page starts it again.', String(what), true);
    },
    quit: function (status) {
      if (status === 0) return;
      const reason = errors.length ? asQuery(errors[errors.length - 1]) : 'no reason was given';
      fatal('The game could not start: ' + reason, 'Check the address (its "?…" part).');
    },
    // The screen stays on while a game is played (released on the other screens and when the
    // page is hidden, when the browser drops it anyway).
    recessWakeLock: function (on) {
      if (!navigator.wakeLock) return;
      wakeWanted = on;
      if (on && !wakeLock && !wakeAsked && document.visibilityState === 'visible') {
        wakeAsked = true;
        navigator.wakeLock.request('screen').then((lock) => {
          wakeAsked = false;
          wakeLock = lock;
          lock.addEventListener('release', () => { if (wakeLock === lock) wakeLock = null; });
          if (!wakeWanted) releaseWake();
        }).catch(() => { wakeAsked = false; });
      } else if (!on) {
        releaseWake();
      }
    },
    recessVibrate: function (ms) {
      if (navigator.vibrate && navigator.userActivation && navigator.userActivation.hasBeenActive) navigator.vibrate(ms);
    },
  };
  let wakeLock = null, wakeWanted = false, wakeAsked = false;
  function releaseWake() {
    const lock = wakeLock;
    wakeLock = null;
    if (lock) lock.release().catch(() => {});
  }
  // A hidden page loses its lock; the game asks again when the page shows (page_device.cpp).
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') releaseWake();
  });

  showProgress();
  Promise.all([download(files.wasm), download(files.data)]).then(([wasm, data]) => {
    Module.wasmBinary = wasm;
    Module.getPreloadedPackage = () => data;
    const script = document.createElement('script');
    script.src = files.js.name;
    script.onerror = () => downloadFailed(new Error(files.js.name + ': the script could not be loaded'));
    document.body.appendChild(script);
  }, downloadFailed);
})();
