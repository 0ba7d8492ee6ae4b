// Drives the web build in Debian's Chromium (headless, SwiftShader WebGL 2) through puppeteer-core.
//   node browser_run.mjs level1  <served folder> <out folder> <screenshot game time>
//     The autoplay bot plays level 1 (fixed frame-dt, seed 1); the game's own screenshot of the frame
//     at the given game time is written to <out>/web-frame.png. The page is then reloaded and a short
//     run's summary must show the next level and the money the first run saved.
//   node browser_run.mjs drag    <served folder> <out folder>
//     No bot: the mouse presses on the canvas, drags up and holds, releases; the vehicle must have
//     left the origin by the run's end (the game's run.vehicle_position line).
//   node browser_run.mjs measure <served folder> <out folder>
//     A 20-second autoplay (seed 1, frame-dt 1/60): time to first frame and the summary's frame times.
// Prints one JSON line with what it saw; exit 0 when every check of the mode held.
import { spawn } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import net from 'node:net';

const require = createRequire(process.env.STAMP_WEB_TOOLS + '/');
const puppeteer = require('puppeteer-core');

const [mode, folder, out, shotAt = '2'] = process.argv.slice(2);
const chromium = process.env.STAMP_CHROMIUM || '/usr/lib/chromium/chromium';
// The desktop's default window: the same drawing size as the desktop headless screenshot.
const kWidth = 720;
const kHeight = 1280;
const kFrameDt = '0.0166667';

function freePort() {
  return new Promise((resolve) => {
    const s = net.createServer().listen(0, '127.0.0.1', () => { const p = s.address().port; s.close(() => resolve(p)); });
  });
}

async function waitForServer(port) {
  for (let i = 0; i < 100; ++i) {
    try { const r = await fetch(`http://127.0.0.1:${port}/index.html`); if (r.ok) return; } catch {}
    await sleep(100);
  }
  throw new Error('the page server did not answer');
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Loads the page with the game's options and waits for the run to end (or fail).
async function run(page, port, query, timeoutMs, during) {
  await page.goto(`http://127.0.0.1:${port}/index.html?${query}`, { waitUntil: 'load' });
  await page.waitForFunction(() => window.stampStatus && (window.stampStatus.firstFrameMs !== null ||
                                                            window.stampStatus.phase === 'failed'),
                             { timeout: 120000 });
  if (during) await during();
  await page.waitForFunction(() => ['finished', 'failed'].includes(window.stampStatus.phase),
                             { timeout: timeoutMs, polling: 200 });
  return page.evaluate(() => ({
    phase: stampStatus.phase, error: stampStatus.error || null, firstFrameMs: stampStatus.firstFrameMs,
    summary: stampStatus.summary, summaryError: stampStatus.summaryError || null,
    log: stampStatus.log.filter((l) => !l.startsWith('[I]') || /run\.|app\.stop|screenshot\./.test(l)),
  }));
}

// Every write-back of the save folder to IndexedDB has ended (a reload now finds what was saved).
async function settled(page) {
  await page.waitForFunction(() => stampStatus.persisted > 0 && !stampStatus.syncing, { timeout: 30000 });
}

function pick(s) {
  return s && { levels_finished: s.levels_finished, current_level_index: s.current_level_index,
                money_saved: s.money_saved, frames: s.frames, game_seconds: s.game_seconds,
                wall_seconds: s.wall_seconds, frame_ms: s.frame_ms };
}

async function level1(page, port) {
  // A fixed-step run must leave the page its animation frames: while the bot plays (over a minute
  // here) the page answers and the run is still going; a main loop that never yielded would hold
  // the page until the run's end.
  let midRun = null;
  const during = async () => {
    await sleep(3000);
    midRun = await page.evaluate(() => stampStatus.phase);
  };
  const first = await run(page, port, `autoplay&levels=1&seed=1&frame-dt=${kFrameDt}&summary=-` +
                                      `&screenshot=/frame.png&screenshot-at=${shotAt}`, 600000, during);
  const checks = [['the page answers while the game runs', midRun === 'running']];
  const shot = await page.evaluate(() => window.stampReadFile('/frame.png'));
  if (shot) writeFileSync(`${out}/web-frame.png`, Buffer.from(shot, 'base64'));
  checks.push(['screenshot written', shot !== null]);
  const s = first.summary;
  checks.push(['level 1 finished', s && s.levels_finished === 1]);
  checks.push(['money to keep', s && s.money_saved > 0]);
  await settled(page);
  // The same browser profile: the save folder comes back from IndexedDB.
  const again = await run(page, port, 'seconds=0.5&summary=-', 120000);
  const r = again.summary;
  // The finished level's successor is where play goes on.
  checks.push(['reload starts the next level', s && r && r.current_level_index === s.current_level_index + 1]);
  checks.push(['reload keeps the money', s && r && r.money_saved === s.money_saved]);
  return { first: { ...first, summary: pick(s) }, reload: { ...again, summary: pick(r) }, checks };
}

async function drag(page, port) {
  let box = null;
  const during = async () => {
    await sleep(1500);  // the level is up and waiting for the player
    const c = await page.$('#canvas');
    box = await c.boundingBox();
    const x = box.x + box.width / 2;
    const y = box.y + box.height * 0.6;
    await page.mouse.move(x, y);
    await page.mouse.down();
    for (let i = 1; i <= 20; ++i) {
      await page.mouse.move(x, y - 8 * i);
      await sleep(30);
    }
    await sleep(2000);  // held: the vehicle keeps driving the way of the drag
    await page.mouse.up();
  };
  const r = await run(page, port, 'seconds=7&summary=-', 120000, during);
  const line = r.log.find((l) => l.includes('run.vehicle_position: '));
  const m = line && /x (-?[\d.]+), z (-?[\d.]+)/.exec(line);
  const position = m ? [Number(m[1]), Number(m[2])] : null;
  const moved = position ? Math.hypot(position[0], position[1]) : 0;
  return { ...r, summary: pick(r.summary), position, moved,
           checks: [['vehicle position logged', position !== null], ['vehicle moved by the drag', moved > 1.0]] };
}

async function measure(page, port) {
  const r = await run(page, port, `autoplay&seconds=20&seed=1&frame-dt=${kFrameDt}&summary=-`, 600000);
  return { ...r, summary: pick(r.summary), checks: [['run finished', r.summary !== null]] };
}

const port = await freePort();
const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1', '--directory', folder],
                     { stdio: 'ignore' });
let browser;
let result = { ok: false };
try {
  await waitForServer(port);
  // A fresh profile each launch: the first load of a mode starts with no save.
  browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ['--headless=new', '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           `--window-size=${kWidth},${kHeight}`],
  });
  const page = await browser.newPage();
  await page.setViewport({ width: kWidth, height: kHeight, deviceScaleFactor: 1 });
  const consoleLines = [];
  page.on('pageerror', (e) => consoleLines.push('pageerror: ' + e.message));
  page.on('requestfailed', (r) => consoleLines.push('requestfailed: ' + r.url()));
  const modes = { level1, drag, measure };
  if (!modes[mode]) throw new Error('unknown mode ' + mode);
  const r = await modes[mode](page, port);
  const failed = r.checks.filter(([, ok]) => !ok).map(([name]) => name);
  result = { ok: failed.length === 0, mode, failed, ...r, pageErrors: consoleLines };
} catch (e) {
  result = { ok: false, mode, error: String(e) };
} finally {
  if (browser) await browser.close();
  server.kill();
}
console.log(JSON.stringify(result));
process.exit(result.ok ? 0 : 1);
