// The page's race at phone size (a 390 x 844 view at pixel ratio 2: a 780 x 1688 buffer), the
// figures to set beside the window's at the same size:
//   taskset -c 9-11 node --experimental-websocket tests/web/measure_phone.mjs [BUILD_FOLDER]
// (BUILD_FOLDER defaults to build/web; an older build's folder measures it the same way.
// RECESS_BENCH_FRAMES sets the frames benched, default 900; RECESS_SKIP_TAP=1 benches only.)
// - frame: the race played by the bots with vsync and the frame-rate limit off, so a frame takes
//   what it costs: the page's own bench line, and the median time between animation frames
// - tap: the race with the browser's ordinary frame pacing; ten real touches, each timed from its
//   arrival in the page to the moment the GPU has finished the first frame that began after it
//   (a WebGL fence set after each animation frame and polled without waiting, so the measure
//   does not change the pacing it measures), in milliseconds and in frames of the median frame
// - the CPU time the browser's processes spend per frame during the bench (the GPU process is
//   where SwiftShader draws): on a shared machine it moves less with the load than a frame time
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { join, resolve } from 'node:path';
import { launchBrowser, serve } from './cdp.mjs';

const root = fileURLToPath(new URL('../..', import.meta.url));
const folder = resolve(process.argv[2] || join(root, 'build/web'));
const server = await serve(folder);
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
// CPU seconds of each process the browser started (this script's descendants), by type.
function browserCpu() {
  const rows = execFileSync('ps', ['-eo', 'pid=,ppid=,args=']).toString().trim().split('\n')
    .map((l) => l.trim().split(/\s+/));
  const kids = new Map();
  for (const [pid, ppid] of rows) kids.set(ppid, [...(kids.get(ppid) || []), pid]);
  const cpu = {};
  const walk = (ppid) => {
    for (const pid of kids.get(ppid) || []) {
      const args = rows.find((r) => r[0] === pid).slice(2).join(' ');
      const type = (/--type=(\S+)/.exec(args) || [0, 'browser'])[1];
      try {
        const f = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
        cpu[type] = (cpu[type] || 0) + (Number(f[11]) + Number(f[12])) / 100;
      } catch { /* gone meanwhile */ }
      walk(pid);
    }
  };
  walk(String(process.pid));
  return cpu;
}

const RACE = 'scene=RunnerScene&ads=off&seed=7&clock=2026-12-23T10:00:00';

// Frame callbacks timed and fenced; touches timed on arrival.
const PROBE = `(() => {
  window.probe = { frames: [], touches: [], count: 0 };
  const raf = window.requestAnimationFrame.bind(window);
  const pending = [];
  window.requestAnimationFrame = (cb) => raf((t) => {
    const start = performance.now();
    const gl = document.getElementById('canvas')?.getContext('webgl2');
    for (let i = pending.length - 1; i >= 0; --i) {
      const f = pending[i];
      if (gl && gl.getSyncParameter(f.sync, gl.SYNC_STATUS) === gl.SIGNALED) {
        f.done = start; gl.deleteSync(f.sync); f.sync = null; pending.splice(i, 1);
      }
    }
    ++probe.count;
    cb(t);
    const frame = { start, done: 0, sync: gl ? gl.fenceSync(gl.SYNC_GPU_COMMANDS_COMPLETE, 0) : null };
    probe.frames.push(frame);
    if (frame.sync) { gl.flush(); pending.push(frame); }
    if (probe.frames.length > 4000) probe.frames.splice(0, 1000);
  });
  window.addEventListener('touchstart', () => probe.touches.push(performance.now()), { capture: true });
})()`;

async function page(browser) {
  const p = await browser.newPage(390, 844, 2);
  await p.send('Page.addScriptToEvaluateOnNewDocument', { source: PROBE });
  return p;
}

try {
  const fast = await launchBrowser(['--disable-gpu-vsync', '--disable-frame-rate-limit']);
  try {
    const p = await page(fast);
    await p.goto(server.base + `?${RACE}&autoplay&speed=1&bench=${Number(process.env.RECESS_BENCH_FRAMES || 900)}`);
    await p.waitConsole(/^first frame shown/, 60000);
    await new Promise((r) => setTimeout(r, 3000));
    const cpu0 = browserCpu(), frames0 = await p.evaluate('probe.count');
    await new Promise((r) => setTimeout(r, 10000));
    const cpu1 = browserCpu(), frames = (await p.evaluate('probe.count')) - frames0;
    const line = await p.waitConsole(/^bench: /, 600000);
    const intervals = await p.evaluate(`(() => { const f = probe.frames.slice(-600);
      return f.slice(1).map((x, i) => x.start - f[i].start); })()`);
    const scale = await p.evaluate("Module._recess_scene_scale ? Module._recess_scene_scale() : 'none'");
    console.log(`race frame ${line.text}`);
    console.log(`race frame to frame: median ${median(intervals).toFixed(2)} ms over the last ${intervals.length}; 3D scale ${scale}`);
    console.log(`browser CPU per frame over ${frames} frames of the bench: ` + Object.keys(cpu1)
      .map((k) => [k, ((cpu1[k] - (cpu0[k] || 0)) * 1000) / frames]).filter(([, v]) => v >= 0.05)
      .map(([k, v]) => `${k} ${v.toFixed(1)} ms`).join(', '));
    await p.close();
  } finally {
    await fast.close();
  }

  const paced = process.env.RECESS_SKIP_TAP === '1' ? null : await launchBrowser();
  if (paced) try {
    const p = await page(paced);
    await p.goto(server.base + `?${RACE}`);
    await p.waitConsole(/^first frame shown/, 60000);
    await p.waitFor(async () => (await p.gameTime()) > 3, 60000, 'the race running');
    const taps = [];
    for (let i = 0; i < 10; ++i) {
      const before = await p.evaluate('probe.touches.length');
      const x = 195 + (i % 3) * 20, y = 600;
      await p.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
      await p.waitFor(() => p.evaluate(`(() => { const t = probe.touches[${before}];
        if (t === undefined) return false;
        const f = probe.frames.find((f) => f.start > t);
        return !!f && f.done > 0; })()`), 10000, 'the frame after the touch');
      taps.push(await p.evaluate(`(() => { const t = probe.touches[${before}];
        return probe.frames.find((f) => f.start > t).done - t; })()`));
      await p.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      await p.frames(20 + 7 * i % 11);
    }
    const intervals = await p.evaluate(`(() => { const f = probe.frames.slice(-300);
      return f.slice(1).map((x, i) => x.start - f[i].start); })()`);
    const frame = median(intervals);
    console.log(`tap to answer: median ${median(taps).toFixed(1)} ms = ${(median(taps) / frame).toFixed(2)} frames ` +
                `of ${frame.toFixed(2)} ms (taps: ${taps.map((t) => t.toFixed(0)).join(', ')})`);
    await p.close();
  } finally {
    await paced.close();
  }
} finally {
  server.close();
}
