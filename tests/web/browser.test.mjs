// The web build in headless Chromium (the system's browser, through puppeteer-core): the page
// loads clean, the menu shows START, touches play the game, the tab's life is kept, and the
// browser's bot matches the native bot. Run by tools/web.sh --test after the site is built;
// TRACKSHOT_SITE names the site folder and TRACKSHOT_NATIVE the native binary for the bot's
// comparison.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';
import { serve } from './server.mjs';
import { decodePng } from './png.mjs';

const site = process.env.TRACKSHOT_SITE || new URL('../../build/web/game/site', import.meta.url).pathname;
const native = process.env.TRACKSHOT_NATIVE || new URL('../../build/dev/trackshot', import.meta.url).pathname;
const chromium = process.env.CHROMIUM || 'chromium';
const phone = { width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
// Every level: the browser's bot wins each, with the same result lines and states as the native bot.
const botLevels = ['Warehouse', 'Ember Grove', 'Rooftops', 'Checkpoint', 'Arcane Keep', 'Ridge', 'Dockside', 'Vault',
                   'Corridors', 'Chopper', 'Arrest', 'Rush Hour', 'Rink', 'Demolition']
  .map((name, index) => ({ index, name }));

let server, browser, base;

function chromiumPath() {
  if (chromium.includes('/')) return chromium;
  return execFileSync('sh', ['-c', `command -v ${chromium}`], { encoding: 'utf8' }).trim();
}

before(async () => {
  if (!existsSync(join(site, 'trackshot.wasm'))) throw new Error(`no web build in ${site}: run bash tools/web.sh`);
  server = await serve(site);
  base = `http://127.0.0.1:${server.address().port}/`;
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic',
                '--autoplay-policy=user-gesture-required'];
  // Chromium refuses to start as root with its sandbox on; for any other user it stays on.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: true, args,
                                     userDataDir: mkdtempSync(join(tmpdir(), 'trackshot-chromium-')) });
});

after(async () => {
  await browser?.close();
  server?.close();
});

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A page of the game on a phone-sized screen, with its console problems collected.
async function openGame(query = '') {
  const page = await browser.newPage().catch(async () => { await sleep(500); return browser.newPage(); });
  const problems = [], lines = [];
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(m.text());
    if (m.type() === 'log') lines.push(m.text());
  });
  page.on('pageerror', (e) => problems.push(e.message));
  await page.emulate({ viewport: phone, userAgent: 'Mozilla/5.0 (Linux; Android 14; Phone) Mobile' });
  await page.goto(base + query);
  return { page, problems, lines };
}

// One automation line on the live game (docs/automation.md), its answer as an object.
async function run(page, line) {
  const text = await page.evaluate((l) => {
    if (typeof Module === 'undefined' || !Module.calledRun) return '{"ok":false,"error":"not loaded"}';
    return Module.UTF8ToString(Module.ccall('trackshot_automation', 'number', ['string'], [l]));
  }, line);
  return JSON.parse(text);
}

async function until(what, check, seconds = 30) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}

const running = (page) => until('the game to run', async () => (await run(page, 'time')).frames > 5);

// A UI object's centre in CSS pixels: the game's screen is in device pixels from the bottom left.
async function cssPoint(page, path) {
  const o = await run(page, `object ${path}`);
  assert.ok(o.ok, `${path}: ${o.error}`);
  return { x: o.position[0] / phone.deviceScaleFactor, y: phone.height - o.position[1] / phone.deviceScaleFactor };
}

async function touches(cdp, type, points) {
  await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
}

async function tap(cdp, p, id = 0) {
  await touches(cdp, 'touchStart', [{ ...p, id }]);
  await sleep(120);
  await touches(cdp, 'touchEnd', []);
}

function pixelAt(png, x, y) {
  const i = (Math.round(y) * png.width + Math.round(x)) * 4;
  return [png.rgba[i], png.rgba[i + 1], png.rgba[i + 2]];
}

const active = async (page, path) => (await run(page, `object ${path}`)).active_in_hierarchy;
const yaw = async (page) => (await run(page, 'object /Player/FpsCamera')).rotation[1];

let game;  // the page the play tests share, in order

test('the page loads without a console error and the menu shows START', async () => {
  game = await openGame();
  await running(game.page);
  await sleep(500);
  const png = decodePng(Buffer.from(await game.page.screenshot({ type: 'png' })));
  const colours = new Set();
  for (let i = 0; i < png.rgba.length; i += 4 * 97) colours.add(png.rgba.readUInt32BE(i));
  assert.ok(colours.size > 20, `the menu looks blank (${colours.size} colours)`);
  assert.ok(await active(game.page, '/Canvas/MainMenu/StartButton'), 'START is not shown');
  const start = await cssPoint(game.page, '/Canvas/MainMenu/StartButton');
  const [r, g, b] = pixelAt(png, start.x * phone.deviceScaleFactor, start.y * phone.deviceScaleFactor - 30);
  assert.ok(g > r + 40 && g > b + 20, `START's button is not drawn where the game puts it (${r},${g},${b})`);
  assert.deepEqual(game.problems, []);
});

test('a touch on START starts level 1', async () => {
  const cdp = await game.page.createCDPSession();
  await tap(cdp, await cssPoint(game.page, '/Canvas/MainMenu/StartButton'));
  await until('the menu to close', async () => !(await active(game.page, '/Canvas/MainMenu')));
  assert.ok(await active(game.page, '/Canvas/GamePlayUI'));
  const label = await run(game.page, 'get /Canvas/GamePlayUI/LevelText Text.text');
  assert.match(String(label.value), /1/);
});

test('a finger held and dragged on the look pad at a stop turns the look and fires; a second finger takes the look', async () => {
  const page = game.page, cdp = await page.createCDPSession();
  await until('the first stop', async () =>
    (await active(page, '/Canvas/GamePlayUI/TouchPad')) && !(await run(page, 'get /Player PlayerScript.IsWalking')).value, 60);
  const first = { x: 120, y: 420, id: 0 };
  const before = await yaw(page);
  await touches(cdp, 'touchStart', [first]);
  await until('a finger on the pad to fire', async () => (await run(page, 'get /Player PlayerScript.shootnow')).value === true, 5);
  for (let i = 0; i < 10; ++i) {
    first.x += 6;
    await touches(cdp, 'touchMove', [first]);
    await sleep(30);
  }
  const turned = await yaw(page);
  assert.notEqual(turned, before, 'dragging the pad did not turn the look');

  // The second finger's press reaches the pad as a pointer of its own; the pad follows the
  // latest pointer, so the look now turns with the second finger and not with the first.
  const second = { x: 240, y: 300, id: 1 };
  await touches(cdp, 'touchStart', [first, second]);
  const pressedAt = (await run(page, 'time')).frames;
  await until('a frame with both fingers', async () => (await run(page, 'time')).frames > pressedAt + 2, 5);
  assert.equal((await run(page, 'get /Canvas/GamePlayUI/TouchPad TouchPad.Hold')).value, true);
  const withTwo = await yaw(page);
  for (let i = 0; i < 10; ++i) {
    second.x -= 6;
    await touches(cdp, 'touchMove', [first, second]);
    await sleep(30);
  }
  const afterSecond = await yaw(page);
  assert.notEqual(afterSecond, withTwo, 'the second finger does not turn the look');
  await touches(cdp, 'touchEnd', []);
  // On a loaded machine a frame can take longer than a fixed pause: wait for it, within bounds.
  await until('lifting the fingers to stop fire', async () => (await run(page, 'get /Player PlayerScript.shootnow')).value === false, 5);
  assert.deepEqual(game.problems, []);
});

test('a hidden tab stops its frames and its sound, and both come back', async () => {
  const page = game.page;
  const audio = () => page.evaluate(() => Module.SDL2?.audioContext?.state ?? 'none');
  const other = await browser.newPage();
  await other.bringToFront();
  await until('the tab to hide', () => page.evaluate(() => document.hidden));
  const hiddenAt = (await run(page, 'time')).frames;
  await sleep(700);
  assert.equal((await run(page, 'time')).frames, hiddenAt, 'frames ran in a hidden tab');
  assert.notEqual(await audio(), 'running', 'sound plays in a hidden tab');
  await page.bringToFront();
  await until('frames to come back', async () => (await run(page, 'time')).frames > hiddenAt + 5);
  assert.equal(await audio(), 'running', 'sound did not come back (it started on the first touch)');
  await other.close();
});

test('progress stored in the key store survives a reload', async () => {
  const page = game.page;
  assert.ok((await run(page, 'key set WebReloadCheck 7')).ok);
  // The next frame writes the store; the page copies it into IndexedDB once a second.
  const setAt = (await run(page, 'time')).frames;
  await until('the frame that writes the store', async () => (await run(page, 'time')).frames > setAt + 1, 10);
  await sleep(1500);
  await page.reload();
  await running(page);
  const kept = await run(page, 'key get WebReloadCheck');
  assert.equal(kept.value, 7, 'the stored key was lost on reload');
  assert.deepEqual(game.problems, []);
  await page.close();
});

test('at a stop with a control on screen, a second finger presses it while the first keeps the look', async () => {
  const { page, problems } = await openGame();
  await running(page);
  // The arrest level (index 10), picked as the developer option stores it.
  for (const key of ['Level', 'ResetLevelProgression', 'PickedLevel']) assert.ok((await run(page, `key set ${key} 10`)).ok);
  assert.ok((await run(page, 'reload')).ok);
  const cdp = await page.createCDPSession();
  await until('the menu', () => active(page, '/Canvas/MainMenu/StartButton'));
  await tap(cdp, await cssPoint(page, '/Canvas/MainMenu/StartButton'));
  await until('the stop with the arrest control', async () =>
    (await active(page, '/Canvas/GamePlayUI/ArrestButton')) && (await active(page, '/Canvas/GamePlayUI/TouchPad')) &&
    !(await run(page, 'get /Player PlayerScript.IsWalking')).value, 60);
  // The level's aimers open fire once the control has shown for a few seconds unpressed: slow
  // the game so that a loaded machine's browser takes the touches well before.
  assert.ok((await run(page, 'timescale 0.2')).ok);

  const held = async () => (await run(page, 'get /Canvas/GamePlayUI/TouchPad TouchPad.Hold')).value === true;
  const frames = async () => (await run(page, 'time')).frames;
  const first = { x: 120, y: 420, id: 0 };
  await touches(cdp, 'touchStart', [first]);
  await until('the pad to be held', held, 20);
  const button = await cssPoint(page, '/Canvas/GamePlayUI/ArrestButton');
  const second = { x: button.x, y: button.y, id: 1 };
  await touches(cdp, 'touchStart', [first, second]);
  const pressedAt = await frames();
  await until('a frame with both fingers', async () => (await frames()) > pressedAt + 2, 20);
  // The pad reads the touch that pressed it: the second finger, though it moves, turns nothing.
  const before = await yaw(page);
  for (let i = 0; i < 5; ++i) {
    second.x += 4;
    await touches(cdp, 'touchMove', [first, second]);
    await sleep(30);
  }
  const movedAt = await frames();
  await until('frames after the move', async () => (await frames()) > movedAt + 2, 20);
  assert.equal(await yaw(page), before, 'the finger on the control turned the look');
  for (let i = 0; i < 8; ++i) {
    first.x += 6;
    await touches(cdp, 'touchMove', [first, second]);
    await sleep(30);
  }
  await until('the finger on the pad to turn the look', async () => (await yaw(page)) !== before, 20);
  assert.ok(await held(), 'the pad let go while its finger stayed');
  // The second finger lifts over the control, the first stays. The DevTools protocol lifts every
  // finger at once, so this one lift is the touchend a phone's browser sends for it.
  await page.evaluate((stays, lifts) => {
    const canvas = document.getElementById('canvas');
    const touch = (p) => new Touch({ identifier: p.id, target: canvas, clientX: p.x, clientY: p.y, pageX: p.x, pageY: p.y,
                                     screenX: p.x, screenY: p.y });
    canvas.dispatchEvent(new TouchEvent('touchend', { touches: [touch(stays)], targetTouches: [touch(stays)],
                                                      changedTouches: [touch(lifts)], bubbles: true, cancelable: true }));
  }, first, second);
  await until('the control to be pressed', async () => (await run(page, 'get #gm GameManager.EnemyStandUp')).value === true, 20);
  assert.equal(await active(page, '/Canvas/GamePlayUI/ArrestButton'), false, 'the pressed control still shows');
  assert.ok(await held(), 'lifting the finger on the control let go of the pad');
  await touches(cdp, 'touchEnd', []);
  await run(page, 'timescale 1');
  assert.deepEqual(problems, []);
  await page.close();
});

test('turning the phone resizes the canvas and lays the UI out anew, without a reload', async () => {
  const { page, problems } = await openGame();
  await running(page);
  const centre = async () => (await run(page, 'object /Canvas/MainMenu')).position.slice(0, 2);
  const canvas = () => page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  assert.deepEqual(await canvas(), [720, 1280]);
  assert.deepEqual(await centre(), [360, 640]);
  await page.setViewport({ ...phone, width: phone.height, height: phone.width, isLandscape: true });
  await until('the canvas to turn', async () => (await canvas())[0] === 1280);
  assert.deepEqual(await canvas(), [1280, 720]);
  await until('the UI to follow', async () => (await centre())[0] === 640);
  assert.deepEqual(await centre(), [640, 360]);
  assert.ok((await run(page, 'time')).reloads === 0);
  assert.deepEqual(problems, []);
  await page.close();
});

test('the page is installable and, once loaded, plays with no network', async () => {
  const { page, problems } = await openGame();
  await running(page);
  const manifest = await page.evaluate(async () => (await fetch('manifest.webmanifest')).json());
  assert.equal(manifest.display, 'fullscreen');
  assert.ok(manifest.icons.some((i) => i.sizes === '512x512'));
  const cached = await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    const names = await caches.keys();
    const cache = await caches.open(names.find((n) => n.startsWith('trackshot-')));
    return (await cache.keys()).map((r) => new URL(r.url).pathname);
  });
  for (const file of ['/trackshot.wasm', '/trackshot.data', '/trackshot.js', '/index.html'])
    assert.ok(cached.includes(file), `${file} is not cached for offline play`);
  await page.setOfflineMode(true);
  await page.reload();
  await running(page);
  assert.ok(await active(page, '/Canvas/MainMenu/StartButton'));
  await page.setOfflineMode(false);
  assert.deepEqual(problems, []);
  await page.close();
});

// The native bot's result lines and its recording (input per frame, a state hash every second,
// and every frame of `hashFrames` 'FIRST:LAST' when given).
function nativeBot(level, seed, hashFrames) {
  const data = mkdtempSync(join(tmpdir(), 'trackshot-native-'));
  const record = join(data, 'autoplay.rec');
  const args = ['--headless', '--autoplay', '--level', String(level), '--levels', '1', '--seed', String(seed),
                '--data', data, '--record', record];
  if (hashFrames) args.push('--hash-frames', hashFrames);
  const out = execFileSync(native, args, { encoding: 'utf8' });
  return { results: out.split('\n').filter((l) => l.startsWith('{')), recording: readFileSync(record, 'utf8') };
}

// The browser bot's result lines and recording, as nativeBot gives the native one's.
async function webBot(level, seed, hashFrames) {
  const query = `?autoplay&record&level=${level}&levels=1&seed=${seed}` + (hashFrames ? `&hashframes=${hashFrames}` : '');
  const { page, problems, lines } = await openGame(query);
  const results = await until('the bot to finish', () => {
    const got = lines.filter((l) => l.startsWith('{'));
    return got.length ? got : null;
  }, 120);
  const recording = await until('the recording', () => page.evaluate(() => {
    try { return Module.FS.readFile('/tmp/autoplay.rec', { encoding: 'utf8' }); } catch { return null; }
  }), 30);
  await page.close();
  return { results, recording, problems };
}

function checkpointsOf(text) {
  const checkpoints = [], inputs = new Map();
  for (const line of text.split('\n')) {
    if (!line.startsWith('{"frame"')) continue;
    const entry = JSON.parse(line);
    if (entry.hash) checkpoints.push(entry);
    else if (entry.touches || entry.keys_down || entry.keys_up) inputs.set(entry.frame, JSON.stringify(entry));
  }
  return { checkpoints, inputs };
}

// The first checkpoint where two recordings' state hashes differ: its frame, the last frame
// that agreed (-1 for none) and the objects whose hashes differ there.
function firstDifferingCheckpoint(a, b) {
  let agreed = -1;
  for (let i = 0; i < Math.min(a.checkpoints.length, b.checkpoints.length); ++i) {
    const x = a.checkpoints[i], y = b.checkpoints[i];
    if (x.frame === y.frame && x.hash === y.hash) { agreed = x.frame; continue; }
    const objects = [...new Set([...Object.keys(x.objects), ...Object.keys(y.objects)])]
      .filter((path) => x.objects[path] !== y.objects[path]);
    return { frame: x.frame, agreed, objects };
  }
  return { frame: undefined, agreed, objects: [] };
}

const listed = (objects) => objects.slice(0, 12).join(', ') + (objects.length > 12 ? ` and ${objects.length - 12} more` : '');

// Where two recordings of the same run part: the first state hash that differs (with the last
// that agreed and the objects that differ there) and the first frame whose input differs.
function firstDifference(web, native) {
  const a = checkpointsOf(web), b = checkpointsOf(native);
  const d = firstDifferingCheckpoint(a, b);
  let report = '';
  if (d.frame !== undefined)
    report = `the state first differs at frame ${d.frame} (` +
             (d.agreed < 0 ? 'the first checkpoint' : `equal at frame ${d.agreed}`) + '); objects that differ there: ' +
             listed(d.objects);
  else if (a.checkpoints.length !== b.checkpoints.length)
    report = `the state agrees up to frame ${d.agreed}, then one run ends (${a.checkpoints.length} against ` +
             `${b.checkpoints.length} checkpoints)`;
  const frames = [...new Set([...a.inputs.keys(), ...b.inputs.keys()])].sort((p, q) => p - q);
  const input = frames.find((f) => a.inputs.get(f) !== b.inputs.get(f));
  if (input !== undefined) report += `; the bots' input first differs at frame ${input}`;
  return report || 'the recordings agree';
}

// Both bots again with every frame of the differing second hashed: the exact frame where the
// runs part and the objects that differ after it.
async function exactDifference(level, seed, web, native) {
  const d = firstDifferingCheckpoint(checkpointsOf(web), checkpointsOf(native));
  if (d.frame === undefined) return '';
  const window = `${d.agreed + 1}:${d.frame}`;
  const again = await webBot(level, seed, window);
  const exact = firstDifferingCheckpoint(checkpointsOf(again.recording),
                                         checkpointsOf(nativeBot(level, seed, window).recording));
  if (exact.frame === undefined) return `; hashed frame by frame over ${window}, the runs agree there`;
  return `; frame by frame, the first frame whose state differs is ${exact.frame}: ${listed(exact.objects)}`;
}

for (const { index, name } of botLevels) {
  const skip = !existsSync(native) && !process.env.CI && 'no native build';
  test(`the browser's bot plays ${name} as the native bot does`, { skip }, async () => {
    const seed = 1;
    const web = await webBot(index, seed);
    assert.deepEqual(web.problems, []);
    const expected = nativeBot(index, seed);
    assert.equal(JSON.parse(web.results[0]).result, 'won', `${name}: ${web.results[0]}`);
    // The same results, and the same state at every once-a-second checkpoint on the way.
    const parting = firstDifference(web.recording, expected.recording);
    if (JSON.stringify(web.results) === JSON.stringify(expected.results) && parting === 'the recordings agree') return;
    const where = parting + await exactDifference(index, seed, web.recording, expected.recording);
    assert.deepEqual(web.results, expected.results,
                     `${name} with seed ${seed}: the browser's bot and the native bot differ: ${where}`);
    assert.fail(`${name} with seed ${seed}: the same results, but the runs' states part: ${where}`);
  });
}
