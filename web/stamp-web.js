// Loads the game: checks for WebGL 2, downloads content.zip with a progress bar, mounts the save
// folder from IndexedDB, then runs stampgame.wasm. URL parameters: ?autoplay (the bot plays level 1),
// ?seconds=N (stop after N seconds of game time), ?frame-dt=S (fixed step, for reproducible frames).
'use strict';
(function () {
  const message = document.getElementById('message');
  const fill = document.getElementById('fill');
  const overlay = document.getElementById('overlay');
  const canvas = document.getElementById('canvas');
  const params = new URLSearchParams(location.search);
  const status = { phase: 'loading', firstFrameMs: null, log: [] };
  window.stampStatus = status;  // read by the browser test

  function fail(text) {
    status.phase = 'failed';
    status.error = text;
    message.textContent = text;
    document.getElementById('bar').style.display = 'none';
    overlay.style.display = 'flex';
  }

  if (!document.createElement('canvas').getContext('webgl2')) {
    fail('This browser has no WebGL 2, which the game needs. Try a current Chrome, Firefox or Safari.');
    return;
  }

  // Fits the canvas's drawing buffer to its frame in device pixels.
  function fitCanvas() {
    const r = canvas.getBoundingClientRect();
    const dpr = window.devicePixelRatio || 1;
    canvas.width = Math.round(r.width * dpr);
    canvas.height = Math.round(r.height * dpr);
  }
  fitCanvas();

  const args = ['--content', '/content.zip'];
  if (params.has('autoplay')) args.push('--autoplay');
  if (params.has('seconds')) args.push('--seconds', params.get('seconds'));
  if (params.has('frame-dt')) args.push('--frame-dt', params.get('frame-dt'));

  async function download(url) {
    const response = await fetch(url);
    if (!response.ok) throw new Error(url + ': ' + response.status);
    const total = Number(response.headers.get('Content-Length')) || 0;
    const reader = response.body.getReader();
    const parts = [];
    let got = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      got += value.length;
      if (total > 0) fill.style.width = Math.min(100, (100 * got) / total) + '%';
    }
    const bytes = new Uint8Array(got);
    let at = 0;
    for (const p of parts) { bytes.set(p, at); at += p.length; }
    return bytes;
  }

  const startMs = performance.now();
  let syncing = false, again = false;
  window.Module = {
    canvas: canvas,
    arguments: args,
    print: (t) => { status.log.push(t); console.log(t); },
    printErr: (t) => { status.log.push(t); console.warn(t); },
    // Writes the save folder back to IndexedDB (after every durable write); coalesced.
    stampPersist: function () {
      if (syncing) { again = true; return; }
      syncing = true;
      FS.syncfs(false, (err) => {
        syncing = false;
        status.persisted = (status.persisted || 0) + 1;
        if (err) console.warn('web.persist_failed: ' + err);
        if (again) { again = false; Module.stampPersist(); }
      });
    },
    stampNoWebGL: () => fail('This browser could not create a WebGL 2 context for the game.'),
    preRun: [function () {
      ENV.XDG_DATA_HOME = '/data';
      FS.mkdir('/data');
      FS.mount(IDBFS, {}, '/data');
      Module.addRunDependency('stamp-data');
      FS.syncfs(true, (err) => {
        if (err) console.warn('web.restore_failed: ' + err);
        Module.removeRunDependency('stamp-data');
      });
      Module.addRunDependency('stamp-content');
      download('content.zip').then((bytes) => {
        FS.writeFile('/content.zip', bytes);
        Module.removeRunDependency('stamp-content');
      }).catch((e) => fail('The game could not be downloaded: ' + e.message));
    }],
    onRuntimeInitialized: function () {
      overlay.style.display = 'none';
      status.phase = 'running';
      // The first frame is drawn inside the first animation frame after main starts.
      requestAnimationFrame(() => requestAnimationFrame(() => {
        status.firstFrameMs = performance.now() - startMs;
      }));
      setTimeout(() => {
        try { Module.callMain(args); } catch (e) { if (e !== 'unwind') fail('The game stopped: ' + e); }
      }, 0);
    },
  };
  // Browsers start audio only after a gesture: SDL's audio context resumes on the first touch.
  const resume = () => {
    const ctx = (window.Module.SDL2 || {}).audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
  };
  ['pointerdown', 'touchstart', 'keydown'].forEach((e) => window.addEventListener(e, resume, { passive: true }));

  const script = document.createElement('script');
  script.src = 'stampgame.js';
  script.onerror = () => fail('The game could not be downloaded.');
  document.body.appendChild(script);
})();
