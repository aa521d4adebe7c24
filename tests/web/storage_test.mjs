// The page against what a person or the browser may hand it: query values it cannot take, a
// storage that is full, storage entries edited by hand (not JSON, a scene that is no game), and a
// reload while progress is being saved. A browser of its own, so its storage starts empty.
// Run by scripts/test beside page_test.mjs:
//   node --experimental-websocket --test tests/web/storage_test.mjs
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { fileURLToPath } from 'node:url';
import { join } from 'node:path';
import { launchBrowser, serve } from './cdp.mjs';

const root = fileURLToPath(new URL('../..', import.meta.url));
const FIXED = 'seed=7&clock=2026-12-23T10:00:00&trace=console';

let server, browser;
before(async () => {
  server = await serve(join(root, 'build/web'));
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  server?.close();
});

const scenes = (page) => page.trace().filter((l) => l.type === 'scene').map((l) => l.name);
const lines = (page, pattern) => page.console.filter((c) => pattern.test(c.text));

// A page on an empty storage (`setup` runs before the game on each load when given).
async function fresh(setup) {
  const page = await browser.newPage(540, 960);
  await page.send('Storage.clearDataForOrigin', { origin: server.base.replace(/\/$/, ''), storageTypes: 'all' });
  if (setup) await page.send('Page.addScriptToEvaluateOnNewDocument', { source: setup });
  return page;
}
async function started(page, query = FIXED) {
  await page.goto(server.base + '?' + query);
  await page.waitConsole(/^first frame shown/, 30000);
  await page.waitFor(() => scenes(page).includes('Splash'), 10000, 'Splash');
}
async function play(page, expected) {
  const at = await page.waitFor(() => page.positionOf('Play'), 20000, 'Play on screen');
  await page.tap(at.x, at.y);
  await page.waitFor(() => scenes(page).includes(expected), 10000, () => `${expected} (seen: ${scenes(page).join(', ')})`);
}
// The preference file as the browser's storage holds it ('' before its first copy there): what a
// reload finds, which the copy in memory may be ahead of.
const savedPrefs = (page) => page.evaluate(`new Promise((done) => {
  const open = indexedDB.open('/data');
  open.onerror = () => done('');
  open.onsuccess = () => {
    const db = open.result;
    if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); done(''); return; }
    const get = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').get('/data/prefs.json');
    get.onerror = () => { db.close(); done(''); };
    get.onsuccess = () => {
      db.close();
      const entry = get.result;
      done(entry && entry.contents ? new TextDecoder().decode(entry.contents) : '');
    };
  };
})`);
// Writes a file of the data folder as a person editing the site's storage would, and keeps it.
async function edit(page, name, text) {
  await page.evaluate(`new Promise((done) => {
    FS.writeFile('/data/${name}', ${JSON.stringify(text)});
    FS.syncfs(false, (err) => done(String(err || '')));
  })`);
}
const storedPrefs = (page) => page.evaluate("FS.analyzePath('/data/prefs.json').exists ? FS.readFile('/data/prefs.json', { encoding: 'utf8' }) : ''");

describe('query values the page cannot take', () => {
  test('stop the start with one readable line; an unknown long name is cut', async () => {
    const long = 'x'.repeat(5000);
    const cases = [
      ['scene=Nowhere', /^recess: --scene: there is no scene named 'Nowhere'$/],
      ['seed=nan', /^recess: --seed must be a whole number/],
      ['speed=100000', /^recess: --speed must be a whole number from 1 to 1000/],
      [`ads=${long}`, /^recess: --ads: unknown word 'x{40}'\.\.\. \(5000 bytes\)/],
    ];
    for (const [query, says] of cases) {
      const page = await fresh();
      await page.goto(server.base + '?' + query);
      await page.waitFor(() => page.evaluate("document.getElementById('message').classList.contains('shown')"), 30000,
        `the page's message for ${query.slice(0, 40)}`);
      const refused = lines(page, /^recess: /);
      assert.equal(refused.length, 1, JSON.stringify(refused));
      assert.match(refused[0].text, says);
      assert.ok(refused[0].text.length < 300, refused[0].text.slice(0, 300));
      assert.match(await page.evaluate("document.getElementById('message').textContent"), /could not start/);
      await page.close();
    }
    const page = await fresh();
    await started(page, `${FIXED}&${long}=1`);
    const unknown = lines(page, /^page: The address has "x{40}\.\.\.", which the game does not know/);
    assert.equal(unknown.length, 1);
    assert.ok(unknown[0].text.length < 120, unknown[0].text.slice(0, 200));
    await page.close();
  });
});

describe('storage entries edited by hand', () => {
  test('a progress file that is not JSON is set aside with one line and the game starts afresh', async () => {
    const page = await fresh();
    await started(page);
    await edit(page, 'prefs.json', '{ "format": "recess-prefs", cut off');
    page.console.length = 0;
    await page.reload();
    await page.waitConsole(/^first frame shown/, 30000);
    const aside = lines(page, /^preference file '\/data\/prefs\.json' is not a preference file; kept it as prefs\.json\.corrupt/);
    assert.equal(aside.length, 1, JSON.stringify(page.console.slice(0, 20)));
    await play(page, 'SlapScene');
    await page.waitFor(async () => /"LastScene": "SlapScene"/.test(await storedPrefs(page)), 10000, 'progress written');
    assert.equal(await page.evaluate("FS.readFile('/data/prefs.json.corrupt', { encoding: 'utf8' })"),
      '{ "format": "recess-prefs", cut off');
    assert.deepEqual(page.errors().filter((e) => e !== aside[0]).map((e) => e.text), []);
    await page.close();
  });

  test('a scene key that names no game sends Play to the first game with one line', async () => {
    for (const scene of ['Nowhere', 'Win', '']) {
      const page = await fresh();
      await started(page);
      await edit(page, 'prefs.json', JSON.stringify({ format: 'recess-prefs', version: 1, values: { LastScene: scene } }));
      page.console.length = 0;
      await page.reload();
      await page.waitConsole(/^first frame shown/, 30000);
      await play(page, 'SlapScene');
      assert.equal(lines(page, /^preference LastScene names no game of the ring/).length, 1, scene);
      assert.deepEqual(page.errors().map((e) => e.text), [], scene);
      await page.close();
    }
  });
});

describe('when browser storage is full', () => {
  test('one console line says so, the game goes on, and the progress holds for the visit', async () => {
    const page = await fresh(`IDBObjectStore.prototype.put = function () {
      throw new DOMException('the quota is used up', 'QuotaExceededError');
    };`);
    await started(page);
    await play(page, 'SlapScene');
    await page.waitFor(() => page.evaluate('!Module.recessSyncing'), 10000, 'the copy to storage tried');
    await new Promise((r) => setTimeout(r, 500));
    const storage = lines(page, /^storage: /);
    assert.equal(storage.length, 1, JSON.stringify(storage));
    assert.equal(storage[0].level, 'warning');
    assert.match(storage[0].text, /could not be saved/);
    await page.waitFor(async () => /"LastScene": "SlapScene"/.test(await storedPrefs(page)), 10000, 'progress kept');
    assert.deepEqual(page.errors().map((e) => e.text), []);
    await page.close();
  });
});

describe('a reload while progress is being saved', () => {
  test('finds the old progress or the new one, never a broken file', async () => {
    const page = await fresh();
    await started(page);
    await play(page, 'SlapScene');
    // The old progress is in storage before the first reload (the copy of the scene's keys may
    // still be on its way when the scene has loaded).
    await page.waitFor(async () => /"LastScene": ?"SlapScene"/.test(await savedPrefs(page)), 10000, 'progress saved');
    // Each reload comes at once after a write that starts a copy to storage.
    for (const scene of ['Sugar', 'RunnerScene', 'MarbleGame_2']) {
      await page.evaluate(`(() => {
        FS.writeFile('/data/prefs.json', ${JSON.stringify(JSON.stringify({ format: 'recess-prefs', version: 1, values: { LastScene: scene } }))});
        Module.recessPersist();
      })()`);
      page.console.length = 0;
      await page.reload();
      await page.waitConsole(/^first frame shown/, 30000);
      const text = await storedPrefs(page);
      assert.doesNotThrow(() => JSON.parse(text), text);
      assert.equal(lines(page, /is not a preference file/).length, 0, JSON.stringify(page.console.slice(0, 10)));
      assert.equal(await page.evaluate("FS.analyzePath('/data/prefs.json.corrupt').exists"), false);
      assert.deepEqual(page.errors().map((e) => e.text), []);
    }
    await page.close();
  });
});
