// Loads the web build in Debian's Chromium (headless, SwiftShader WebGL 2) through puppeteer-core,
// plays level 1 with the autoplay bot and saves a screenshot of the canvas.
//   node browser_run.mjs <served folder> <screenshot.png> [seconds of play before the shot]
// Prints one JSON line: time to first frame, the page's phase, its log tail. Exit 0 when a frame
// was drawn and the page did not fail.
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import net from 'node:net';

const require = createRequire(process.env.STAMP_WEB_TOOLS + '/');
const puppeteer = require('puppeteer-core');

const [folder, shot, playSeconds = '6'] = process.argv.slice(2);
const chromium = process.env.STAMP_CHROMIUM || '/usr/lib/chromium/chromium';

function freePort() {
  return new Promise((resolve) => {
    const s = net.createServer().listen(0, '127.0.0.1', () => { const p = s.address().port; s.close(() => resolve(p)); });
  });
}

async function waitForServer(port) {
  for (let i = 0; i < 100; ++i) {
    try { const r = await fetch(`http://127.0.0.1:${port}/index.html`); if (r.ok) return; } catch {}
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error('the page server did not answer');
}

const port = await freePort();
const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1', '--directory', folder],
                     { stdio: 'ignore' });
let browser;
let result = { ok: false };
try {
  await waitForServer(port);
  browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ['--headless=new', '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--window-size=540,960'],
  });
  const page = await browser.newPage();
  await page.setViewport({ width: 540, height: 960 });
  const consoleLines = [];
  page.on('console', (m) => consoleLines.push(m.text()));
  page.on('requestfailed', (r) => consoleLines.push('requestfailed: ' + r.url()));
  page.on('response', (r) => { if (r.status() >= 400) consoleLines.push('http ' + r.status() + ': ' + r.url()); });
  page.on('pageerror', (e) => consoleLines.push('pageerror: ' + e.message));
  // The page's WebGL context keeps its drawing buffer so the test can read back what was shown.
  await page.evaluateOnNewDocument(() => {
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (type, attrs) {
      return getContext.call(this, type, Object.assign({}, attrs, { preserveDrawingBuffer: true }));
    };
  });
  await page.goto(`http://127.0.0.1:${port}/index.html?autoplay`, { waitUntil: 'load' });
  await page.waitForFunction(() => window.stampStatus && (window.stampStatus.firstFrameMs !== null ||
                                                            window.stampStatus.phase === 'failed'),
                             { timeout: 120000 });
  await new Promise((r) => setTimeout(r, Number(playSeconds) * 1000));
  const status = await page.evaluate(() => ({ phase: stampStatus.phase, firstFrameMs: stampStatus.firstFrameMs,
                                              error: stampStatus.error || null,
                                              canvas: [canvas.width, canvas.height, canvas.clientWidth, canvas.clientHeight] }));
  await (await page.$('#canvas')).screenshot({ path: shot });
  result = { ok: status.phase === 'running' && status.firstFrameMs !== null, ...status,
             log: consoleLines.filter((l) => !l.startsWith("[I]")).slice(0, 20) };
} catch (e) {
  result = { ok: false, error: String(e) };
} finally {
  if (browser) await browser.close();
  server.kill();
}
console.log(JSON.stringify(result));
process.exit(result.ok ? 0 : 1);
