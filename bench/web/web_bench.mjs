// The web build against the native build, in one run:
//   node bench/web/web_bench.mjs [SITE] [NATIVE] [OTHER_SITE]
// 1. frame cost: the same bot run (level, seed) headless, WebAssembly under node against the
//    native binary; the wall time of each over its frames, the best of a few runs (with
//    OTHER_SITE, a second web build, for instance with other TRACKSHOT_WEB_FLAGS, is timed in
//    the same run beside the first; BENCH_RUNS sets the number of runs);
// 2. the page: the first frame's time after navigation and the bytes a browser transfers,
//    compressed (gzip, as a static server would send them);
// 3. fps of each real level at 360 x 640 in headless Chromium on SwiftShader, played from START.
// Needs tools/web.sh's site, the native build (build/dev) and tests/web's node modules.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';
import { serve } from '../../tests/web/server.mjs';

const root = new URL('../../', import.meta.url).pathname;
const site = resolve(process.argv[2] || join(root, 'build/web/game/site'));
const native = resolve(process.argv[3] || join(root, 'build/dev/trackshot'));
const other = process.argv[4] && resolve(process.argv[4]);
const { default: puppeteer } = await import(join(root, 'tests/web/node_modules/puppeteer-core/lib/esm/puppeteer/puppeteer-core.js'));

function timed(cmd, args, cwd = site) {
  const start = process.hrtime.bigint();
  const out = execFileSync(cmd, args, { encoding: 'utf8', cwd });
  return { seconds: Number(process.hrtime.bigint() - start) / 1e9, out };
}

// The builds take turns in each round, so that a change in the shared machine's load falls on
// all of them alike.
function frameCost(level, seed, runs = Number(process.env.BENCH_RUNS) || 3) {
  const args = ['--headless', '--autoplay', '--level', String(level), '--levels', '1', '--seed', String(seed)];
  const builds = [{ cmd: native, pre: [], cwd: site }, { cmd: 'node', pre: ['--no-experimental-fetch', join(site, 'trackshot.js')], cwd: site }];
  if (other) builds.push({ cmd: 'node', pre: ['--no-experimental-fetch', join(other, 'trackshot.js')], cwd: other });
  for (const b of builds) b.min = Infinity;
  for (let i = 0; i < runs; ++i)
    for (const b of builds) {
      const r = timed(b.cmd, [...b.pre, ...args, '--data', mkdtempSync(join(tmpdir(), 'trackshot-bench-'))], b.cwd);
      if (r.seconds < b.min) b.min = r.seconds, b.out = r.out;
    }
  const [n, w, o] = builds.map((b) => {
    const line = JSON.parse(b.out.split('\n').find((l) => l.startsWith('{')));
    const frames = Math.round(line.game_time * 60);
    const start = startup(b, runs);
    return { ms: (1000 * (b.min - start)) / frames, frames, line, start };
  });
  return { level, native: n, wasm: w, ratio: w.ms / n.ms, other: o, otherRatio: o && o.ms / n.ms };
}

// The same run's start-up alone (load the scene, no frame), taken off the bot run's time.
function startup(build, runs) {
  let min = Infinity;
  for (let i = 0; i < runs; ++i)
    min = Math.min(min, timed(build.cmd, [...build.pre, '--headless', '--frames', '0', '--data', mkdtempSync(join(tmpdir(), 'trackshot-bench-'))], build.cwd).seconds);
  return min;
}

function transferred() {
  let raw = 0, gz = 0;
  for (const f of readdirSync(site)) {
    const p = join(site, f);
    if (!statSync(p).isFile()) continue;
    const body = readFileSync(p);
    raw += body.length;
    gz += gzipSync(body, { level: 9 }).length;
  }
  return { raw, gz };
}

async function browserFigures(levels) {
  const server = await serve(site);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
                '--no-first-run', '--disable-sync', '--disable-component-update'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim(),
                                           headless: true, args, userDataDir: mkdtempSync(join(tmpdir(), 'trackshot-chromium-')) });
  const page = await browser.newPage();
  await page.setViewport({ width: 360, height: 640, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  const run = async (line) => JSON.parse(await page.evaluate((l) =>
    (typeof Module !== 'undefined' && Module.calledRun)
      ? Module.UTF8ToString(Module.ccall('trackshot_automation', 'number', ['string'], [l]))
      : '{"ok":false}', line));
  const start = Date.now();
  await page.goto(url);
  while (!((await run('time')).frames >= 1)) await new Promise((r) => setTimeout(r, 5));
  const firstFrame = (Date.now() - start) / 1000;
  const fps = [];
  for (const { index, name } of levels) {
    // As the bot's --level picks a level: stored as the developer option does, and picked.
    for (const key of ['Level', 'ResetLevelProgression', 'PickedLevel']) await run(`key set ${key} ${index}`);
    await run('reload');
    await run('click /Canvas/MainMenu/StartButton');
    await new Promise((r) => setTimeout(r, 1000));
    const a = await run('time'), t0 = Date.now();
    await new Promise((r) => setTimeout(r, 3000));
    const b = await run('time');
    if (process.env.BENCH_SHOTS) await page.screenshot({ path: join(process.env.BENCH_SHOTS, `level-${index}.png`) });
    fps.push({ name, fps: (b.frames - a.frames) / ((Date.now() - t0) / 1000) });
  }
  await browser.close();
  server.close();
  return { firstFrame, fps };
}

const levelNames = readdirSync(join(root, 'scenes/levels')).filter((f) => /^\d\d_.*\.json$/.test(f)).sort()
  .map((f, index) => ({ index, name: f.slice(3, -5).replace(/_/g, ' ') }));

console.log(`frame cost, headless bot run, seed 1 (best of ${Number(process.env.BENCH_RUNS) || 3}; the wall time less the start-up alone, over the frames)`);
console.log('level | frames | native ms/frame | wasm ms/frame | ratio | start-up native / wasm s' +
            (other ? ` | ${other}: ms/frame | ratio` : ''));
for (const level of [0, 1, 2, 6, 8]) {
  const c = frameCost(level, 1);
  const same = [c.wasm, c.other].every((w) => !w || JSON.stringify(c.native.line) === JSON.stringify(w.line));
  console.log(`${levelNames[level].name} | ${c.native.frames} | ${c.native.ms.toFixed(3)} | ${c.wasm.ms.toFixed(3)} | ${c.ratio.toFixed(2)} | ${c.native.start.toFixed(2)} / ${c.wasm.start.toFixed(2)}` +
              (c.other ? ` | ${c.other.ms.toFixed(3)} | ${c.otherRatio.toFixed(2)}` : '') + (same ? '' : '  (results differ!)'));
}
// BENCH_FRAME_COST_ONLY=1 stops here, for comparing builds' frame costs.
if (process.env.BENCH_FRAME_COST_ONLY) process.exit(0);
const size = transferred();
console.log(`site: ${(size.raw / 1e6).toFixed(2)} MB, ${(size.gz / 1e6).toFixed(2)} MB gzip-compressed`);
const page = await browserFigures(levelNames);
console.log(`first frame ${page.firstFrame.toFixed(2)} s after navigation (localhost)`);
console.log('level | fps at 360 x 640, SwiftShader (the page draws at most once per display frame, 60 Hz here)');
for (const f of page.fps) console.log(`${f.name} | ${f.fps.toFixed(1)}`);
