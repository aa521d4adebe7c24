// The game in a real browser: Debian's Chromium, headless, WebGL2 on SwiftShader, driven over
// the DevTools protocol. Run by scripts/test (after scripts/web has built build/web):
//   node --experimental-websocket --test tests/web/page_test.mjs
// Screenshots land in build/web-test/ for a person to look at.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { join } from 'node:path';
import { launchBrowser, serve } from './cdp.mjs';
import { decodePng, variety } from './png.mjs';

const root = fileURLToPath(new URL('../..', import.meta.url));
const shots = join(root, 'build/web-test');
mkdirSync(shots, { recursive: true });
const FIXED = 'seed=7&clock=2026-12-23T10:00:00';

let server, browser;
before(async () => {
  server = await serve(join(root, 'build/web'));
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  server?.close();
});

// Opens the page and waits for its first frame; every test ends with a console free of errors.
async function open(query, width = 540, height = 960, ratio = 1) {
  const page = await browser.newPage(width, height, ratio);
  await page.goto(server.base + '?' + query);
  await page.waitConsole(/^first frame shown \d+ ms/, 30000);
  return page;
}
function noErrors(page) {
  assert.deepEqual(page.errors().map((e) => e.text), [], 'console errors');
}
const scenes = (page) => page.trace().filter((l) => l.type === 'scene').map((l) => l.name);
const waitScene = (page, name, timeout) =>
  page.waitFor(() => scenes(page).includes(name), timeout, () => `scene ${name} (seen: ${scenes(page).join(', ')})`);

async function tapControl(page, name) {
  const at = await page.waitFor(() => page.positionOf(name), 20000, `control ${name} on screen`);
  await page.tap(at.x, at.y);
  return at;
}

describe('the page', () => {
  test('Splash fills the window at every shape: phone portrait and landscape, desktop', async () => {
    for (const [w, h, ratio, name] of [[390, 844, 3, 'phone'], [844, 390, 3, 'phone_landscape'], [1280, 720, 1, 'desktop']]) {
      const page = await open(`${FIXED}&trace=console`, w, h, ratio);
      await waitScene(page, 'Splash', 5000);
      // The opening screen's tweens have run their first second.
      await page.waitFor(async () => (await page.gameTime()) > 1.5, 20000, 'a second and a half of game time');
      const img = decodePng(await page.screenshot(join(shots, `splash_${name}.png`)));
      const canvas = await page.evaluate(
        '(() => { const r = Module.canvas.getBoundingClientRect(); return [r.left, r.top, r.width, r.height, Module.canvas.width, Module.canvas.height]; })()');
      assert.deepEqual(canvas.map(Math.round), [0, 0, w, h, w * Math.min(ratio, 2), h * Math.min(ratio, 2)],
                       'the canvas covers the window, drawn at the pixel ratio up to 2');
      // Each quarter of the window shows the game, not a bar.
      for (const [qx, qy] of [[0, 0], [1, 0], [0, 1], [1, 1]]) {
        const q = variety(img, qx * img.width / 2, qy * img.height / 2, img.width / 2, img.height / 2);
        assert.ok(q.colours >= 12, `${name}: a plain quarter ${qx},${qy}: ${JSON.stringify(q)}`);
      }
      assert.ok(await page.positionOf('Play'), `${name}: Play is on screen`);
      // The test browser draws WebGL with SwiftShader: the page keeps to the level that stays smooth.
      assert.ok(page.console.some((c) => /^page: WebGL is drawn on the CPU \(.*SwiftShader.*\): the quality level is Low/.test(c.text)),
                'the page names the CPU rasterizer and keeps to "Low"');
      noErrors(page);
      await page.close();
    }
  });

  test('a real touch on Play loads SlapScene', async () => {
    const page = await open(`${FIXED}&trace=console`);
    await waitScene(page, 'Splash', 5000);
    await tapControl(page, 'Play');
    await waitScene(page, 'SlapScene', 10000);
    await page.screenshot(join(shots, 'slap_after_touch.png'));
    noErrors(page);
    await page.close();
  });

  test('after a touch the page plays the mix: the music, under the limiter\'s ceiling', async () => {
    const page = await open(`${FIXED}&trace=console`);
    await waitScene(page, 'Splash', 5000);
    await tapControl(page, 'Settings');  // a touch that lets sound start and stays on Splash
    const audio = () => page.evaluate('Module.recessAudio ? [Module.recessAudio.queued, Module.recessAudio.peak] : [0, 0]');
    const [queued, peak] = await page.waitFor(async () => {
      const a = await audio();
      return a[0] > 2 ? a : null;
    }, 20000, 'two seconds of sound queued');
    assert.ok(peak > 0.05, `the opener's music is heard (peak ${peak} over ${queued} s)`);
    assert.ok(peak <= 0.8913, `the mix stays under -1 dBFS (peak ${peak})`);
    noErrors(page);
    await page.close();
  });

  test('the bots play the ring fast to NewScenesComing with the trace on the console', async () => {
    // Many frames stepped per drawn one: on a small machine the drawing, not the game, is slow.
    const page = await open(`${FIXED}&autoplay&speed=120&trace=console&loads=12`);
    await waitScene(page, 'NewScenesComing', 600000);
    const seen = scenes(page);
    for (const game of ['SlapScene', 'RunnerScene', 'Sugar', 'MarbleGame_2', 'MarbleGame_1'])
      assert.ok(seen.includes(game), `${game} was played (seen: ${seen.join(', ')})`);
    // The same JSON lines the headless trace writes, game time frame / fps.
    const lines = page.trace();
    for (const l of lines) assert.ok('t' in l && 'frame' in l && 'type' in l, JSON.stringify(l));
    const last = lines.filter((l) => l.type === 'scene').at(-1);
    assert.ok(Math.abs(last.t - last.frame / 60) < 0.001, 'trace time is frame / fps');
    await page.waitConsole(/^run finished$/, 30000);
    assert.ok(lines.some((l) => l.type === 'pref' && l.key === 'LastScene'), 'progress is written');
    noErrors(page);
    await page.close();
  });

  test('a reload and a new tab resume the last game entered', async () => {
    // The bots go as far as the race; the game remembers it.
    const first = await open(`${FIXED}&autoplay&speed=120&trace=console&loads=2`);
    await first.waitConsole(/^run finished$/, 300000);
    const last = first.trace().filter((l) => l.type === 'pref' && l.key === 'LastScene').at(-1);
    assert.ok(last, 'LastScene was written');
    await first.waitFor(() => first.evaluate('!Module.recessSyncing'), 10000, 'storage written');
    await first.goto(server.base + `?${FIXED}&trace=console`);
    await waitScene(first, 'Splash', 30000);
    first.console.length = 0;
    await first.reload();
    await first.waitConsole(/^first frame shown/, 30000);
    await waitScene(first, 'Splash', 10000);
    await tapControl(first, 'Play');
    await waitScene(first, last.value, 10000);
    noErrors(first);
    await first.close();
    // The tab is closed; a new one finds the same progress.
    const again = await open(`${FIXED}&trace=console`);
    await waitScene(again, 'Splash', 5000);
    await tapControl(again, 'Play');
    await waitScene(again, last.value, 10000);
    noErrors(again);
    await again.close();
  });

  test('a hidden page stops game time, and it runs on when shown again', async () => {
    const page = await open(`${FIXED}&trace=console`);
    await page.waitFor(async () => (await page.gameTime()) > 0.2, 10000, 'game time running');
    const setHidden = (hidden) => page.evaluate(`(() => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => ${hidden} });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => '${hidden ? 'hidden' : 'visible'}' });
      document.dispatchEvent(new Event('visibilitychange'));
    })()`);
    await setHidden(true);
    const t0 = await page.gameTime();
    await page.frames(30);
    const t1 = await page.gameTime();
    assert.ok(t1 - t0 < 0.05, `game time went on while hidden: ${t0} -> ${t1}`);
    await setHidden(false);
    await page.waitFor(async () => (await page.gameTime()) > t1 + 0.5, 20000, 'game time going on after the page came back');
    noErrors(page);
    await page.close();
  });

  test('on the CPU rasterizer a frame finishes its pixels before its callback returns, so a touch shows in the frame that took it', async () => {
    // Each animation frame that draws must end with a pixel read after its last draw: the read
    // returns once the GPU process has drawn everything before it, so only this frame is in
    // flight when the next touch comes. A page that leaves its frame to the GPU process (or
    // waits for the last one at the start of the next) ends its frames with draws unread. A
    // fence set after each frame and read at the next frame's start says how often the GPU
    // process was done by then; that depends on the machine's load, so it is only reported.
    const page = await browser.newPage(390, 844, 2);
    await page.send('Page.addScriptToEvaluateOnNewDocument', { source: `(() => {
      window.frames_seen = { drew: 0, read_after: 0, fences: 0, signalled: 0 };
      const gl2 = WebGL2RenderingContext.prototype;
      let unread = false, drew = false;
      for (const name of ['drawArrays', 'drawElements', 'drawArraysInstanced', 'drawElementsInstanced',
                          'drawRangeElements', 'clear', 'blitFramebuffer']) {
        const draw = gl2[name];
        gl2[name] = function (...args) { unread = drew = true; return draw.apply(this, args); };
      }
      const read = gl2.readPixels;
      gl2.readPixels = function (...args) { const r = read.apply(this, args); unread = false; return r; };
      const raf = window.requestAnimationFrame.bind(window);
      let fence = null, frame = -1;
      window.requestAnimationFrame = (cb) => raf((t) => {
        const gl = document.getElementById('canvas')?.getContext('webgl2');
        if (gl && fence && t !== frame) {
          ++frames_seen.fences;
          if (gl.getSyncParameter(fence, gl.SYNC_STATUS) === gl.SIGNALED) ++frames_seen.signalled;
          gl.deleteSync(fence);
          fence = null;
        }
        frame = t;
        drew = false;
        cb(t);
        if (!window.counting || !gl) return;
        if (drew) {
          ++frames_seen.drew;
          if (!unread) ++frames_seen.read_after;
        }
        if (fence) gl.deleteSync(fence);
        fence = gl.fenceSync(gl.SYNC_GPU_COMMANDS_COMPLETE, 0);
        gl.flush();
      });
    })()` });
    await page.goto(server.base + `?scene=RunnerScene&ads=off&${FIXED}`);
    await page.waitConsole(/^first frame shown/, 30000);
    await page.waitFor(async () => (await page.gameTime()) > 2, 30000, 'the race running');
    await page.evaluate('window.counting = true');
    await page.waitFor(async () => (await page.evaluate('frames_seen.drew')) >= 60, 60000, 'sixty frames');
    const seen = await page.evaluate('frames_seen');
    console.log(`frames done by the next frame's start: ${seen.signalled} of ${seen.fences}`);
    assert.equal(seen.read_after, seen.drew, `frames that waited for their own pixels: ${seen.read_after} of ${seen.drew}`);
    noErrors(page);
    await page.close();
  });

  test('a lost WebGL context holds the game still, and the restored one draws where it was', async () => {
    const page = await open(`${FIXED}&trace=console`);
    await waitScene(page, 'Splash', 5000);
    await page.waitFor(async () => (await page.gameTime()) > 0.5, 10000, 'game time running');
    // The extension object outlives the loss: keep it on the page to restore with.
    await page.evaluate("window.loser = Module.canvas.getContext('webgl2').getExtension('WEBGL_lose_context')");
    await page.evaluate('loser.loseContext()');
    await page.waitConsole(/^page: the WebGL context was lost/, 5000);
    const t0 = await page.gameTime();
    await page.frames(20);
    assert.ok((await page.gameTime()) - t0 < 0.05, 'game time stood still without a context');
    await page.evaluate('loser.restoreContext()');
    await page.waitConsole(/^page: the WebGL context is back/, 10000);
    await page.waitFor(async () => (await page.gameTime()) > t0 + 0.5, 20000, 'game time going on after the restore');
    await page.frames(5);
    const img = decodePng(await page.screenshot(join(shots, 'context_restored.png')));
    const shown = variety(img, 0, 0, img.width, img.height);
    assert.ok(shown.colours >= 24 && shown.busy > 0.1, `blank-looking frame after the restore: ${JSON.stringify(shown)}`);
    // Text (the font atlas) and controls are back: Play still answers a touch (and resumes
    // whichever game earlier tests left in this browser's storage).
    await tapControl(page, 'Play');
    await page.waitFor(() => scenes(page).length > 1, 10000, 'the game Play goes to');
    noErrors(page);
    await page.close();
  });
});

describe('when browser storage fails', () => {
  for (const [what, script, said] of [
    ['no IndexedDB at all', "delete window.indexedDB; Object.defineProperty(window, 'indexedDB', { value: undefined });",
     /progress is not saved/],
    ['IndexedDB forbidden', "Object.defineProperty(window, 'indexedDB', { get() { throw new Error('storage is off'); } });",
     /progress is not saved/],
    // Reading works, writing is refused (a full disk, a quota): said when the first save fails.
    ['saving refused', "IDBObjectStore.prototype.put = function () { throw new DOMException('full', 'QuotaExceededError'); };",
     /Progress cannot be saved in this browser/],
  ]) {
    test(`${what}: one console line, a notice on screen, and the game goes on`, async () => {
      const page = await browser.newPage(540, 960);
      await page.send('Page.addScriptToEvaluateOnNewDocument', { source: script });
      await page.goto(server.base + `?${FIXED}&trace=console`);
      await page.waitConsole(/^first frame shown/, 30000);
      // Play goes on to a game (the first, or the one earlier tests saved where reading
      // works), which writes progress that cannot be kept.
      await tapControl(page, 'Play');
      await page.waitFor(() => scenes(page).length > 1, 10000, 'the game Play goes to');
      await page.waitFor(() => page.trace().some((l) => l.type === 'pref' && l.key === 'LastScene'), 10000, 'progress written');
      const notice = await page.waitFor(async () => {
        const text = await page.evaluate("document.getElementById('notice').textContent");
        return said.test(text) && text;
      }, 10000, `a notice ${said}`);
      assert.match(notice, said);
      await page.screenshot(join(shots, `no_storage_${what.replace(/ /g, '_')}.png`));
      const storage = page.console.filter((c) => /^storage: /.test(c.text));
      assert.equal(storage.length, 1, JSON.stringify(storage));
      assert.equal(storage[0].level, 'warning');
      noErrors(page);
      await page.close();
    });
  }
});

describe('the reasons the game cannot start, on screen', () => {
  const shown = async (page) => {
    await page.waitFor(() => page.evaluate("document.getElementById('message').classList.contains('shown')"), 30000, 'a message');
    return page.evaluate("document.getElementById('message').textContent");
  };
  for (const [what, query, script, expected] of [
    ['a bad query value', 'seed=abc', '', /could not start: "seed" must be a whole number/],
    ['an unknown scene', 'scene=Nope', '', /could not start: .*no scene named 'Nope'/],
    ['a trace to a file', 'trace=out.txt', '', /takes only "trace=console"/],
    ['an option the page cannot take', 'width=300', '', /could not start: "width": not in the page, whose canvas fills/],
    ['no WebAssembly', '', 'delete window.WebAssembly;', /needs WebAssembly/],
  ]) {
    test(what, async () => {
      const page = await browser.newPage(390, 844);
      if (script) await page.send('Page.addScriptToEvaluateOnNewDocument', { source: script });
      await page.goto(server.base + '?' + query);
      assert.match(await shown(page), expected);
      await page.screenshot(join(shots, `reason_${what.replace(/ /g, '_')}.png`));
      await page.close();
    });
  }

  test('no WebGL2: said as such, not as missing WebAssembly', async () => {
    const plain = await launchBrowser(['--disable-webgl', '--disable-3d-apis']);
    try {
      const page = await plain.newPage(540, 960);
      await page.goto(server.base);
      assert.match(await shown(page), /needs WebGL2/);
      assert.equal(await page.evaluate("getComputedStyle(document.getElementById('message')).display"), 'flex');
      await page.screenshot(join(shots, 'no_webgl2.png'));
      await page.close();
    } finally {
      await plain.close();
    }
  });

  test('a value the page does not take is noted on screen, and the game starts', async () => {
    const page = await open(`${FIXED}&autoplay=yes&colour=red&trace=console`);
    const notice = await page.evaluate("document.getElementById('notice').textContent");
    assert.match(notice, /"autoplay=yes" is not understood/);
    assert.match(notice, /"colour", which the game does not know/);
    await page.screenshot(join(shots, 'notice.png'));
    await page.close();
  });
});

describe('the download', () => {
  // A browser of its own with no cache and no service worker: every test downloads anew.
  let fresh;
  before(async () => { fresh = await launchBrowser(); });
  after(async () => { await fresh?.close(); });
  async function freshPage() {
    const page = await fresh.newPage(390, 844);
    await page.send('Network.enable');
    await page.send('Network.setCacheDisabled', { cacheDisabled: true });
    await page.send('Network.setBypassServiceWorker', { bypass: true });
    return page;
  }

  test('a slow download shows its progress in bytes of the game', async () => {
    const page = await freshPage();
    // About 3 seconds for the page's 0.8 MB.
    await page.send('Network.emulateNetworkConditions',
      { offline: false, latency: 40, downloadThroughput: 300 * 1024, uploadThroughput: 100 * 1024 });
    await page.goto(server.base + `?${FIXED}`);
    const seen = new Set();
    await page.waitFor(async () => {
      const text = await page.evaluate("document.getElementById('loading')?.textContent || 'gone'");
      const m = /Loading… (\d+)%/.exec(text);
      if (m) seen.add(Number(m[1]));
      return text === 'gone';
    }, 60000, 'the first frame');
    const between = [...seen].filter((p) => p > 0 && p < 100);
    assert.ok(between.length >= 2, `progress between 0 and 100%: ${[...seen].join(', ')}`);
    await page.close();
  });

  test('a failed download says so, and its retry starts the game', async () => {
    const page = await freshPage();
    await page.send('Fetch.enable', { patterns: [{ urlPattern: '*recess.*.wasm' }] });
    let failing = true;
    page.listeners.push((m) => {
      if (m.method !== 'Fetch.requestPaused') return;
      const id = m.params.requestId;
      if (failing) page.send('Fetch.failRequest', { requestId: id, errorReason: 'ConnectionReset' });
      else page.send('Fetch.continueRequest', { requestId: id });
    });
    await page.goto(server.base + `?${FIXED}&trace=console`);
    await page.waitFor(() => page.evaluate("document.getElementById('retry').classList.contains('shown')"), 30000, 'the retry control');
    const text = await page.evaluate("document.getElementById('message').textContent");
    assert.match(text, /could not be downloaded/);
    assert.match(text, /recess\.[0-9a-f]+\.wasm/);
    await page.screenshot(join(shots, 'download_failed.png'));
    failing = false;
    const r = await page.evaluate("(() => { const r = document.getElementById('retry').getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()");
    const loaded = page.waitEvent('Page.loadEventFired', 30000);
    await page.tap(r[0], r[1]);
    await loaded;
    await page.waitConsole(/^first frame shown/, 30000);
    await waitScene(page, 'Splash', 10000);
    await page.close();
  });
});

describe('offline and installed', () => {
  test('after one visit the game starts with no network and plays', async () => {
    // A server of its own, stopped for the second visit: nothing can come from the network.
    const own = await serve(join(root, 'build/web'));
    const page = await browser.newPage(390, 844);
    try {
      await page.goto(own.base + `?${FIXED}&trace=console`);
      await page.waitConsole(/^first frame shown/, 30000);
      await page.waitFor(() => page.evaluate(`navigator.serviceWorker.ready.then(async () => {
        const names = await caches.keys();
        const cache = names.length ? await caches.open(names[0]) : null;
        return !!cache && (await cache.keys()).some((r) => /recess\.[0-9a-f]+\.wasm$/.test(r.url));
      })`), 30000, 'the offline copy');
      own.close();
      await page.send('Network.enable');
      await page.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
      page.console.length = 0;
      await page.reload({ ignoreCache: false });
      await page.waitConsole(/^first frame shown/, 30000);
      await waitScene(page, 'Splash', 10000);
      await page.screenshot(join(shots, 'offline_splash.png'));
      await tapControl(page, 'Play');
      await waitScene(page, 'SlapScene', 10000);
      noErrors(page);
    } finally {
      own.close();
      await page.close();
    }
  });

  test('Chromium finds the page installable', async () => {
    const page = await open(`${FIXED}`);
    await page.evaluate('navigator.serviceWorker.ready.then(() => true)');
    const { installabilityErrors } = await page.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    const manifest = await page.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, []);
    await page.close();
  });

  test('the server sends validators, and caches the hashed files for good', async () => {
    const index = await fetch(server.base);
    assert.equal(index.status, 200);
    const etag = index.headers.get('etag');
    assert.ok(etag && index.headers.get('last-modified'), 'validators on the page');
    assert.equal(index.headers.get('cache-control'), 'no-cache');
    const html = await index.text();
    const again = await fetch(server.base, { headers: { 'If-None-Match': etag } });
    assert.equal(again.status, 304);
    const since = await fetch(server.base, { headers: { 'If-Modified-Since': index.headers.get('last-modified') } });
    assert.equal(since.status, 304);
    const wasm = /"name":"(recess\.[0-9a-f]+\.wasm)"/.exec(html)[1];
    const game = await fetch(server.base + wasm);
    assert.equal(game.status, 200);
    assert.match(game.headers.get('cache-control'), /max-age=31536000, immutable/);
    await game.arrayBuffer();
    for (const name of ['sw.js', 'page.js']) {
      const r = await fetch(server.base + name);
      assert.equal(r.headers.get('cache-control'), 'no-cache', name);
      await r.arrayBuffer();
    }
  });
});

describe('the phone beside the picture', () => {
  test('vibration on a shot, the screen kept on while a game is played and let go on the results', async () => {
    const page = await browser.newPage(390, 844);
    await page.send('Page.addScriptToEvaluateOnNewDocument', { source: `
      window.pulses = []; window.locks = [];
      Object.defineProperty(navigator, 'vibrate', { value: (ms) => { pulses.push(ms); return true; } });
      Object.defineProperty(navigator, 'userActivation', { value: { hasBeenActive: true, isActive: true } });
      Object.defineProperty(navigator, 'wakeLock', { value: { request: async () => {
        const lock = new EventTarget(); lock.released = false;
        lock.release = async () => { lock.released = true; locks.push('released'); };
        locks.push('held'); return lock; } } });` });
    // The race played by the bots to its result: runners are shot on the way.
    await page.goto(server.base + `?${FIXED}&scene=RunnerScene&autoplay&speed=30&ads=off&trace=console&loads=1`);
    await page.waitConsole(/^run finished$/, 300000);
    const pulses = await page.evaluate('pulses');
    assert.ok(pulses.includes(40), `a pulse for a shot: ${JSON.stringify(pulses)}`);
    assert.deepEqual(await page.evaluate('locks'), ['held', 'released'], 'held in the race, let go on its result');
    await page.close();
  });

  test('no context menu anywhere on the page', async () => {
    const page = await open(`${FIXED}`, 1280, 720);
    for (const target of ['document.body', "document.getElementById('page')", 'Module.canvas']) {
      const shownMenu = await page.evaluate(`${target}.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true, clientX: 5, clientY: 5 }))`);
      assert.equal(shownMenu, false, `the menu was not stopped on ${target}`);
    }
    await page.close();
  });
});
