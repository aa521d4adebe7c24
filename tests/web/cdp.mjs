// A small DevTools-protocol driver for the page tests: starts Debian's Chromium headless with
// WebGL2 on SwiftShader, opens pages, collects their console, dispatches real touch and mouse
// events, evaluates expressions and takes screenshots. Node 20 with --experimental-websocket.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const CHROMIUM = process.env.RECESS_CHROMIUM || '/usr/bin/chromium';

export async function launchBrowser(extraFlags = []) {
  const profile = mkdtempSync(join(tmpdir(), 'recess-chromium-'));
  const proc = spawn(CHROMIUM, [
    '--headless=new', '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--ignore-gpu-blocklist', '--remote-debugging-address=127.0.0.1', '--remote-debugging-port=0',
    `--user-data-dir=${profile}`, '--no-first-run', '--no-default-browser-check', '--mute-audio',
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
    '--disable-backgrounding-occluded-windows', '--autoplay-policy=user-gesture-required',
    ...extraFlags, 'about:blank',
  ], { stdio: ['ignore', 'ignore', 'pipe'] });
  const port = await new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error('chromium did not start: ' + text)), 30000);
    proc.stderr.on('data', (chunk) => {
      text += chunk;
      const m = /DevTools listening on ws:\/\/127\.0\.0\.1:(\d+)\//.exec(text);
      if (m) { clearTimeout(timer); resolve(Number(m[1])); }
    });
    proc.on('exit', (code) => reject(new Error(`chromium exited (${code}): ${text}`)));
  });
  proc.stderr.resume();
  return {
    port,
    async newPage(width = 540, height = 960, pixelRatio = 1) {
      const res = await fetch(`http://127.0.0.1:${port}/json/new?about:blank`, { method: 'PUT' });
      const target = await res.json();
      const page = new Page(target, port);
      await page.connect();
      await page.setViewport(width, height, pixelRatio);
      // The page in front and focused, as the one a person is looking at.
      await page.send('Page.bringToFront');
      await page.send('Emulation.setFocusEmulationEnabled', { enabled: true });
      return page;
    },
    async close() {
      proc.kill('SIGTERM');
      await new Promise((r) => { if (proc.exitCode !== null) r(); else proc.on('exit', r); });
      // The browser's helper processes may still be writing into the profile for a moment after
      // the browser itself has gone: retry, and leave a stubborn folder behind with a warning
      // rather than fail the test that used it.
      try {
        rmSync(profile, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
      } catch (e) {
        console.warn(`left the browser profile ${profile}: ${e.message}`);
      }
    },
  };
}

export class Page {
  constructor(target, port) {
    this.target = target;
    this.port = port;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.console = [];  // { level, text }
  }

  connect() {
    this.ws = new WebSocket(this.target.webSocketDebuggerUrl);
    this.ws.onmessage = (e) => {
      const msg = JSON.parse(e.data);
      if (msg.id && this.pending.has(msg.id)) {
        const { resolve, reject } = this.pending.get(msg.id);
        this.pending.delete(msg.id);
        if (msg.error) reject(new Error(msg.error.message)); else resolve(msg.result);
        return;
      }
      if (msg.method === 'Runtime.consoleAPICalled') {
        const text = msg.params.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || '')).join(' ');
        this.console.push({ level: msg.params.type, text });
      } else if (msg.method === 'Runtime.exceptionThrown') {
        const d = msg.params.exceptionDetails;
        this.console.push({ level: 'error', text: 'uncaught: ' + (d.exception?.description || d.text) });
      } else if (msg.method === 'Log.entryAdded') {
        this.console.push({ level: msg.params.entry.level, text: 'browser: ' + msg.params.entry.text });
      }
      for (const l of this.listeners) l(msg);
    };
    return new Promise((resolve, reject) => {
      this.ws.onopen = async () => {
        await this.send('Runtime.enable');
        await this.send('Log.enable');
        await this.send('Page.enable');
        resolve();
      };
      this.ws.onerror = (e) => reject(new Error('DevTools socket: ' + e.message));
    });
  }

  send(method, params = {}) {
    const id = this.nextId++;
    this.ws.send(JSON.stringify({ id, method, params }));
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject }));
  }

  async setViewport(width, height, deviceScaleFactor = 1) {
    this.width = width;
    this.height = height;
    await this.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor, mobile: false });
  }

  // Navigates and waits for the load event.
  async goto(url) {
    const loaded = this.waitEvent('Page.loadEventFired', 30000);
    await this.send('Page.navigate', { url });
    await loaded;
  }

  // A reload past every cache (the default), or an ordinary one, as a person's.
  async reload({ ignoreCache = true } = {}) {
    const loaded = this.waitEvent('Page.loadEventFired', 30000);
    await this.send('Page.reload', { ignoreCache });
    await loaded;
  }

  // Waits for the page to run `n` more animation frames.
  frames(n) {
    return this.evaluate(`new Promise((done) => { let left = ${n};
      const next = () => (--left <= 0 ? done(true) : requestAnimationFrame(next)); requestAnimationFrame(next); })`);
  }

  waitEvent(method, timeout) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error('timed out waiting for ' + method)), timeout);
      const l = (msg) => {
        if (msg.method !== method) return;
        clearTimeout(timer);
        this.listeners = this.listeners.filter((x) => x !== l);
        resolve(msg.params);
      };
      this.listeners.push(l);
    });
  }

  async evaluate(expression) {
    const r = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error('evaluate: ' + (r.exceptionDetails.exception?.description || r.exceptionDetails.text));
    return r.result.value;
  }

  // Waits until `predicate()` (polled) returns a truthy value, which it returns.
  async waitFor(predicate, timeout, what) {
    const end = Date.now() + timeout;
    for (;;) {
      const v = await predicate();
      if (v) return v;
      if (Date.now() > end) throw new Error('timed out waiting for ' + (typeof what === 'function' ? what() : what));
      await new Promise((r) => setTimeout(r, 50));
    }
  }

  waitConsole(pattern, timeout) {
    return this.waitFor(() => this.console.find((c) => pattern.test(c.text)), timeout, String(pattern));
  }

  // The trace lines printed on the console (trace=console), parsed.
  trace() {
    const out = [];
    for (const c of this.console) {
      if (c.level !== 'log' || !c.text.startsWith('{')) continue;
      try { out.push(JSON.parse(c.text)); } catch { /* not a trace line */ }
    }
    return out;
  }

  errors() {
    return this.console.filter((c) => c.level === 'error');
  }

  // A real touch: touchstart and touchend at a point (CSS pixels), as a finger taps.
  async tap(x, y) {
    const point = { x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 };
    await this.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
    await new Promise((r) => setTimeout(r, 80));
    await this.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }

  async click(x, y) {
    for (const type of ['mousePressed', 'mouseReleased']) {
      await this.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', clickCount: 1 });
      await new Promise((r) => setTimeout(r, 60));
    }
  }

  // Where the game shows a named control, in CSS pixels (null while it is not on screen).
  async positionOf(name) {
    const t = await this.evaluate(`window.Module && Module.ccall ? Module.ccall('recess_page_position', 'string', ['string'], [${JSON.stringify(name)}]) : ''`);
    if (!t) return null;
    const [x, y] = t.split(',').map(Number);
    return { x, y };
  }

  gameTime() {
    return this.evaluate('Module._recess_game_time()');
  }

  async screenshot(file) {
    const r = await this.send('Page.captureScreenshot', { format: 'png' });
    const data = Buffer.from(r.data, 'base64');
    if (file) writeFileSync(file, data);
    return data;
  }

  async close() {
    try { this.ws.close(); } catch { /* already closed */ }
    await fetch(`http://127.0.0.1:${this.port}/json/close/${this.target.id}`).catch(() => {});
  }
}

// Starts the page server on a free port of 127.0.0.1 and returns its base address.
export async function serve(folder) {
  const proc = spawn('python3', [new URL('../../app/web/serve.py', import.meta.url).pathname, folder, '--port', '0'],
    { stdio: ['ignore', 'pipe', 'ignore'], env: { ...process.env, RECESS_SERVE_QUIET: '1' } });
  const base = await new Promise((resolve, reject) => {
    let text = '';
    proc.stdout.on('data', (c) => {
      text += c;
      const m = /(http:\/\/127\.0\.0\.1:\d+\/)/.exec(text);
      if (m) resolve(m[1]);
    });
    proc.on('exit', (code) => reject(new Error('server exited ' + code)));
  });
  return { base, close: () => proc.kill('SIGTERM') };
}
