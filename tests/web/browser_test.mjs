// The web game in a real browser: the system's headless Chromium (WebGL 2 on
// SwiftShader), driven through its DevTools protocol. It loads the page as a
// 720 x 1280 portrait phone, throws the dice by a touch on the dice button,
// touches a lit tile, checks through the page's test hook that the player
// walked there, reloads, and checks that the progress came back from the
// browser's storage. Screenshots go beside the game.
//
//   node tests/web/browser_test.mjs [--game build-web/app] [--shots DIR] [--measure]
//
// Exit status 0 when it passed or was skipped for want of a browser.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { serve } from '../../web/serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const opt = (name, fallback) => {
  const i = args.indexOf('--' + name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const gameDir = path.resolve(opt('game', path.join(here, '..', '..', 'build-web', 'app')));
const shotsDir = path.resolve(opt('shots', path.dirname(gameDir)));
const measure = args.includes('--measure');

function findBrowser() {
  const named = process.env.STEPSTONE_CHROMIUM;
  if (named) return fs.existsSync(named) ? named : null;
  for (const name of ['chromium-headless-shell', 'chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim() || null;
    } catch {
      // not on PATH
    }
  }
  return null;
}

const browserPath = findBrowser();
if (!browserPath) {
  console.log('web browser test: SKIPPED: no headless Chromium found (install chromium-headless-shell, or set STEPSTONE_CHROMIUM)');
  process.exit(0);
}
if (!fs.existsSync(path.join(gameDir, 'stepstone.js'))) {
  console.error(`web browser test: no web game in ${gameDir}; build it with ./web.sh --build-only`);
  process.exit(1);
}

const { default: puppeteer } = await import('puppeteer-core');

const failures = [];
function check(ok, what) {
  if (!ok) failures.push(what);
  console.log(`  ${ok ? 'ok  ' : 'FAIL'} ${what}`);
  return ok;
}

// A quick tap by one finger: both touch events sent at once, so a slow frame
// cannot stretch the tap into a hold (a held dice button starts auto play).
async function tap(client, x, y) {
  const point = [{ x, y, id: 1, radiusX: 1, radiusY: 1, force: 1 }];
  await Promise.all([
    client.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point }),
    client.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] }),
  ]);
}

// A quick click of the mouse's left button, press and release sent at once
// for the same reason as the tap's.
async function click(client, x, y) {
  const at = { x, y, button: 'left', clickCount: 1 };
  await client.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
  await Promise.all([
    client.send('Input.dispatchMouseEvent', { type: 'mousePressed', ...at }),
    client.send('Input.dispatchMouseEvent', { type: 'mouseReleased', ...at }),
  ]);
}

// Polls the page's test hook until `test` accepts its state.
async function waitState(page, what, test, timeoutMs) {
  const start = Date.now();
  let last = null;
  while (Date.now() - start < timeoutMs) {
    last = await page.evaluate(() => (globalThis.Module && Module.stepstoneState && Module.calledRun)
      ? Module.stepstoneState() : null);
    if (last && test(last)) return last;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}; last state: ${JSON.stringify(last)}`);
}

// The page's own measure of its frames: mean and worst interval between
// animation frames over `ms`, and the mean of the game's main-thread share.
function frameTimes(page, ms) {
  return page.evaluate((ms) => new Promise((resolve) => {
    const times = [];
    const start = performance.now();
    const work0 = Module.stepstoneWorkMs;
    const frames0 = Module.stepstoneWorkFrames;
    const step = (t) => {
      times.push(t);
      if (t - start < ms) requestAnimationFrame(step);
      else {
        const gaps = times.slice(1).map((v, i) => v - times[i]);
        const mean = gaps.reduce((a, b) => a + b, 0) / Math.max(gaps.length, 1);
        const workMs = (Module.stepstoneWorkMs - work0) / Math.max(Module.stepstoneWorkFrames - frames0, 1);
        resolve({ frames: gaps.length, meanMs: mean, worstMs: Math.max(...gaps), workMs });
      }
    };
    requestAnimationFrame(step);
  }), ms);
}

const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'stepstone-browser-'));
const { server, url } = await serve({ root: gameDir, host: '127.0.0.1', port: 0 });
const launchArgs = [
  '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
  '--no-first-run', '--disable-background-networking', '--disable-component-update',
  '--disable-sync', '--disable-quic', '--disable-default-apps',
  // Our frames must not be slowed for a hidden or occluded headless window.
  '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
];
// Chromium refuses to start as root with its sandbox on.
if (process.getuid?.() === 0) launchArgs.push('--no-sandbox');

let browser;
const started = Date.now();
try {
  browser = await puppeteer.launch({
    executablePath: browserPath,
    headless: 'shell',
    userDataDir,
    args: launchArgs,
    protocolTimeout: 60000,
  });
  const page = await browser.newPage();
  const client = await page.createCDPSession();
  // Nothing may leave for the network unless the probe address asks for it.
  const elsewhere = [];
  page.on('request', (r) => {
    if (!r.url().startsWith(url) && !r.url().startsWith('data:')) elsewhere.push(r.url());
  });
  const consoleLines = [];
  page.on('console', (m) => consoleLines.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => consoleLines.push(`pageerror: ${e.message}`));
  // A portrait phone: 360 x 640 CSS pixels at two device pixels each.
  await page.setViewport({ width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true });

  console.log(`web browser test: ${browserPath} on ${url}`);
  const loadStart = Date.now();
  // Without shadows: SwiftShader draws them slowly, and the flow is what is
  // tested here (the shadowed picture is in the --measure screenshots).
  await page.goto(url + (measure ? '?seed=7' : '?seed=7&shadows=0'), { waitUntil: 'load' });
  const first = await waitState(page, 'the board, ready for a throw',
    (s) => s.readyToThrow && s.framesRun > 30, 30000);
  const firstFrameMs = await page.evaluate(() => Module.stepstoneFirstFrameMs -
    performance.getEntriesByType('navigation')[0].loadEventEnd);
  console.log(`  first frame ${Math.round(await page.evaluate(() => Module.stepstoneFirstFrameMs))} ms after navigation start, ${Math.round(firstFrameMs)} ms after the load event; board ready ${Date.now() - loadStart} ms after goto`);
  check(first.drawable[0] === 720 && first.drawable[1] === 1280,
    `the canvas fills the screen at the pixel ratio (720 x 1280, got ${first.drawable.join(' x ')})`);
  check(first.persistent, 'the saved progress is kept in the browser');
  const startTile = first.playerTile;
  await page.screenshot({ path: path.join(shotsDir, 'browser-board.png') });

  if (measure) {
    const f = await frameTimes(page, 3000);
    console.log(`  frame time at 720 x 1280: mean ${f.meanMs.toFixed(1)} ms, worst ${f.worstMs.toFixed(1)} ms over ${f.frames} frames; the game's main-thread share ${f.workMs.toFixed(1)} ms a frame`);
  }

  // The throw, by a touch on the dice button.
  const b = first.diceButton;
  await tap(client, b.x, b.y);
  await waitState(page, 'the dice in the air', (s) => s.framesRun >= first.framesRun + 8, 10000);
  await page.screenshot({ path: path.join(shotsDir, 'browser-dice-throw.png') });
  const rolled = await waitState(page, 'the dice to land and tiles to light',
    (s) => s.litTiles && s.litTiles.length > 0 && !s.moving, 20000);
  check(rolled.stepsTomove > 0, `the dice gave steps (${rolled.stepsTomove})`);
  // Headless Chromium lets sound start without a gesture, so only the sound
  // itself is checked here, not that it waited for the touch.
  check(rolled.sound === 'running', `sound plays (WebAudio ${first.sound} before the first touch, ${rolled.sound} after)`);
  await page.screenshot({ path: path.join(shotsDir, 'browser-dice.png') });
  // The view glides to the lit tiles; touch one once it has come to rest.
  let target = null;
  const settleStart = Date.now();
  for (let seen = rolled; !target;) {
    const pick = seen.litTiles.find((t) => !t.enemy) || seen.litTiles[0];
    const frame = seen.framesRun;
    const later = await waitState(page, 'the next frames with lit tiles',
      (s) => s.framesRun >= frame + 3 && s.litTiles.length > 0, 10000);
    const again = later.litTiles.find((t) => t.row === pick.row && t.col === pick.col);
    if (again && Math.abs(again.x - pick.x) < 0.5 && Math.abs(again.y - pick.y) < 0.5) target = again;
    else if (Date.now() - settleStart > 20000) throw new Error('the view never came to rest over the lit tiles');
    seen = later;
  }

  // The walk, by a touch on a lit tile.
  await tap(client, target.x, target.y);
  const arrived = await waitState(page, `the player on tile (${target.row}, ${target.col})`,
    (s) => !s.moving && s.playerTile && s.playerTile[0] === target.row &&
      s.playerTile[1] === target.col && !s.saveBusy,
    30000);
  check(true, `the player walked from (${startTile}) to the touched tile (${arrived.playerTile})`);
  // One more frame, so the copy of the last write has surely started and ended.
  await waitState(page, 'the save copy', (s) => !s.saveBusy && s.framesRun > arrived.framesRun + 2, 5000);
  check(arrived.saveCommits > 0, `the progress went to the browser's storage (${arrived.saveCommits} frames written)`);

  // The reload names a probe address (this server): the internet check must
  // reach it through the browser's fetch, and nothing else may go out.
  const probe = url + 'index.html?probe';
  let probed = null;
  page.on('requestfinished', (r) => {
    if (r.url() === probe) probed = r.response() ? r.response().status() : 0;
  });
  await page.goto(url + (measure ? '?seed=7' : '?seed=7&shadows=0') + '&probe-address=' +
                  encodeURIComponent(probe), { waitUntil: 'load' });
  const back = await waitState(page, 'the board after the reload',
    (s) => s.readyToThrow && s.framesRun > 10, 30000);
  // The game saves the throws and the objectives as they happen; where the
  // player stands is saved only when an area opens, so it is not compared.
  check(back.diceTaps === arrived.diceTaps && arrived.diceTaps > first.diceTaps,
    `after a reload the throws counted are still there (${first.diceTaps} before the throw, ${arrived.diceTaps} after, ${back.diceTaps} after the reload)`);
  const newlyDone = arrived.objectivesDone.filter((o) => !first.objectivesDone.includes(o));
  // (The next objective comes up a moment after one is done, so which one is
  // current at the arrival depends on the frame rate; a done one must stay done.)
  check(newlyDone.length > 0 && newlyDone.every((o) => back.objectivesDone.includes(o)) &&
      !newlyDone.includes(back.objective),
    `after a reload the objectives done by the turn are still done (${newlyDone.join(', ') || 'none'}; now "${back.objective}")`);
  await page.screenshot({ path: path.join(shotsDir, 'browser-test.png') });
  // A desktop browser's mouse throws the dice as well.
  await click(client, back.diceButton.x, back.diceButton.y);
  const clicked = await waitState(page, 'a throw by the mouse', (s) => s.diceTaps === back.diceTaps + 1, 10000);
  check(true, `a mouse click on the dice button threw the dice (${clicked.diceTaps} throws counted)`);
  await waitState(page, 'the internet check', () => probed !== null, 10000).catch(() => {});
  check(probed === 200, `the internet check asked the probe address (answer ${probed})`);

  // Turned to landscape, the canvas follows at the same pixel ratio.
  await page.setViewport({ width: 640, height: 360, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  const turned = await waitState(page, 'the canvas to follow the rotation',
    (s) => s.drawable[0] === 1280 && s.drawable[1] === 720, 10000);
  check(true, `turned to landscape, the canvas is ${turned.drawable.join(' x ')}`);
  // A phone takes the GL context from a page in the background; the game
  // must draw again once it is given back.
  await page.evaluate(() => {
    globalThis.stepstoneLose = Module.canvas.getContext('webgl2').getExtension('WEBGL_lose_context');
    stepstoneLose.loseContext();
  });
  const lost = await waitState(page, 'the lost context', (s) => s.contextLost, 5000);
  await page.evaluate(() => stepstoneLose.restoreContext());
  const drawn = await waitState(page, 'drawing after the context came back',
    (s) => !s.contextLost && s.drawCalls > 0 && s.framesRun > lost.framesRun + 5, 15000);
  check(drawn.drawCalls > 0, `the game draws again after the GL context came back (${drawn.drawCalls} draw calls)`);
  await page.screenshot({ path: path.join(shotsDir, 'browser-restored.png') });
  check(elsewhere.length === 0, `nothing went to the network${elsewhere.length ? ': ' + elsewhere.join(', ') : ''}`);

  // The game's own notes are warnings; an error is the page's or the browser's.
  const errors = consoleLines.filter((l) => l.startsWith('error') || l.startsWith('pageerror'));
  const notes = consoleLines.filter((l) => l.startsWith('warn'));
  if (notes.length) console.log(notes.map((l) => '    console ' + l).join('\n'));
  check(errors.length === 0, `no errors on the page's console${errors.length ? ': ' + errors.join(' | ') : ''}`);
  if (failures.length) console.log(consoleLines.map((l) => '    console ' + l).join('\n'));
} catch (e) {
  failures.push(e.message);
  console.log(`  FAIL ${e.message}`);
} finally {
  if (browser) await browser.close();
  server.close();
  fs.rmSync(userDataDir, { recursive: true, force: true });
}

console.log(`web browser test: ${((Date.now() - started) / 1000).toFixed(1)} s, screenshots in ${shotsDir}`);
console.log(`web: ${failures.length ? 0 : 1} passed, ${failures.length ? 1 : 0} failed`);
process.exit(failures.length ? 1 : 0);
