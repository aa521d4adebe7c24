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
async function open(query, width = 540, height = 960) {
  const page = await browser.newPage(width, height);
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
  test('the first frame of Splash shows the opening screen, portrait and letterboxed landscape', async () => {
    for (const [w, h, name] of [[540, 960, 'portrait'], [1280, 720, 'landscape']]) {
      const page = await open(`${FIXED}&trace=console`, w, h);
      await waitScene(page, 'Splash', 5000);
      await new Promise((r) => setTimeout(r, 1500));
      const img = decodePng(await page.screenshot(join(shots, `splash_${name}.png`)));
      const canvas = await page.evaluate(
        '(() => { const r = Module.canvas.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()');
      const [x, y, cw, ch] = canvas.map(Math.round);
      assert.ok(Math.abs(cw / ch - 9 / 16) < 0.01, `canvas is portrait 9:16, got ${cw} x ${ch}`);
      assert.equal(ch, h, 'the canvas is as tall as the window');
      const shown = variety(img, x, y, cw, ch);
      assert.ok(shown.colours >= 24 && shown.busy > 0.1, `blank-looking frame: ${JSON.stringify(shown)}`);
      if (w > h) {
        const bar = variety(img, 0, 0, x - 1, h);
        assert.ok(bar.colours <= 2, 'the bars beside the canvas are plain');
      }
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
    await new Promise((r) => setTimeout(r, 500));
    const setHidden = (hidden) => page.evaluate(`(() => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => ${hidden} });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => '${hidden ? 'hidden' : 'visible'}' });
      document.dispatchEvent(new Event('visibilitychange'));
    })()`);
    await setHidden(true);
    const t0 = await page.gameTime();
    await new Promise((r) => setTimeout(r, 1000));
    const t1 = await page.gameTime();
    assert.ok(t1 - t0 < 0.05, `game time went on while hidden: ${t0} -> ${t1}`);
    await setHidden(false);
    await new Promise((r) => setTimeout(r, 1000));
    const t2 = await page.gameTime();
    assert.ok(t2 - t1 > 0.5, `game time stood still after the page came back: ${t1} -> ${t2}`);
    noErrors(page);
    await page.close();
  });
});

describe('when browser storage fails', () => {
  test('one console line says so and the game goes on', async () => {
    const page = await browser.newPage(540, 960);
    await page.send('Page.addScriptToEvaluateOnNewDocument', {
      source: "Object.defineProperty(window, 'indexedDB', { get() { throw new Error('storage is off'); } });",
    });
    await page.goto(server.base + `?${FIXED}&trace=console`);
    await page.waitConsole(/^first frame shown/, 30000);
    await tapControl(page, 'Play');
    await waitScene(page, 'SlapScene', 10000);  // writes progress, which cannot be kept
    await new Promise((r) => setTimeout(r, 500));
    const storage = page.console.filter((c) => /^storage: /.test(c.text));
    assert.equal(storage.length, 1, JSON.stringify(storage));
    assert.equal(storage[0].level, 'warning');
    noErrors(page);
    await page.close();
  });
});

describe('without WebGL2', () => {
  test('the page says so instead of showing a black canvas', async () => {
    const plain = await launchBrowser(['--disable-webgl', '--disable-3d-apis']);
    try {
      const page = await plain.newPage(540, 960);
      await page.goto(server.base);
      const text = await page.evaluate("document.getElementById('message').textContent");
      assert.match(text, /needs WebGL2/);
      assert.equal(await page.evaluate("getComputedStyle(document.getElementById('message')).display"), 'flex');
      await page.screenshot(join(shots, 'no_webgl2.png'));
      await page.close();
    } finally {
      await plain.close();
    }
  });
});
