// The page's figures for docs/PERFORMANCE.md, from build/web served on 127.0.0.1 to Debian's
// headless Chromium (WebGL2 on SwiftShader):
//   node --experimental-websocket tests/web/measure.mjs
// - bytes downloaded by a first visit (what the network carried, gzip where the browser takes it)
// - navigation to the first frame drawn, median of 5 loads with the cache off
// - the race's frame time at 540 x 960 with the bots playing: frame to frame, vsync and the
//   frame-rate limit off, so a frame takes what it costs (median and 99th percentile); the race
//   as the bench leaves it is retaken as docs/screens/web_race.png
import { fileURLToPath } from 'node:url';
import { join } from 'node:path';
import { launchBrowser, serve } from './cdp.mjs';

const root = fileURLToPath(new URL('../..', import.meta.url));
const server = await serve(join(root, 'build/web'));
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

try {
  const browser = await launchBrowser();
  try {
    const loads = [];
    let bytes = 0;
    const files = new Map();
    for (let i = 0; i < 5; ++i) {
      const page = await browser.newPage(540, 960);
      await page.send('Network.enable');
      await page.send('Network.setCacheDisabled', { cacheDisabled: true });
      const urls = new Map();
      let total = 0;
      page.listeners.push((m) => {
        if (m.method === 'Network.responseReceived') urls.set(m.params.requestId, m.params.response.url);
        if (m.method === 'Network.loadingFinished') {
          total += m.params.encodedDataLength;
          if (i === 0) files.set(urls.get(m.params.requestId), m.params.encodedDataLength);
        }
      });
      await page.goto(server.base + '?seed=7');
      await page.waitConsole(/^first frame shown \d+ ms after navigation/, 30000);
      loads.push(await page.evaluate("performance.getEntriesByName('recess-first-frame')[0].startTime"));
      await new Promise((r) => setTimeout(r, 300));
      if (i === 0) bytes = total;
      await page.close();
    }
    console.log(`download: ${bytes} bytes (${(bytes / 1e6).toFixed(2)} MB) over ${files.size} requests`);
    for (const [url, n] of files) console.log(`  ${String(url).replace(server.base, '') || 'index.html'}: ${n} bytes`);
    console.log(`navigation to first frame: median ${median(loads).toFixed(0)} ms (${loads.map((t) => t.toFixed(0)).join(', ')})`);
  } finally {
    await browser.close();
  }

  const fast = await launchBrowser(['--disable-gpu-vsync', '--disable-frame-rate-limit']);
  try {
    const page = await fast.newPage(540, 960);
    await page.goto(server.base + '?scene=RunnerScene&autoplay&speed=1&ads=off&seed=7&clock=2026-12-23T10:00:00&bench=1200');
    const line = await page.waitConsole(/^bench: /, 300000);
    console.log('race ' + line.text);
    // The race as the bench leaves it, for the README.
    await page.screenshot(join(root, 'docs/screens/web_race.png'));
    await page.close();
  } finally {
    await fast.close();
  }
} finally {
  server.close();
}
