// Loads the game: checks for WebGL 2, downloads content.zip with a progress bar, mounts the save
// folder from IndexedDB, then runs stampgame.wasm. URL parameters are the game's own options:
//   ?autoplay                      the bot plays
//   &seconds=N &levels=N           stop after N seconds of game time, or N finished levels
//   &frame-dt=S &seed=N            a fixed step and seed, for reproducible frames
//   &screenshot=/F.png&screenshot-at=T   a PNG of the frame at game time T, in the page's memory
//   &summary=-                     the run's JSON summary at its end (window.stampStatus.summary)
// window.stampStatus tells a test what happened: phase (loading, running, finished, failed), the
// time to the first frame, the log, the summary, and how many write-backs of the save folder ended.
'use strict';
(function () {
  const message = document.getElementById('message');
  const fill = document.getElementById('fill');
  const overlay = document.getElementById('overlay');
  const canvas = document.getElementById('canvas');
  const params = new URLSearchParams(location.search);
  const status = { phase: 'loading', firstFrameMs: null, log: [], stdout: [], summary: null, persisted: 0,
                   syncing: false };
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
  // Options with a value; the game checks each one as it does on the command line.
  for (const name of ['seconds', 'levels', 'frame-dt', 'seed', 'screenshot', 'screenshot-at', 'summary']) {
    if (params.has(name)) args.push('--' + name, params.get(name));
  }

  // The run has ended (the game's last log line): the summary, if asked for, is all of stdout.
  function finished() {
    status.phase = 'finished';
    if (params.get('summary') === '-') {
      try { status.summary = JSON.parse(status.stdout.join('\n')); } catch (e) { status.summaryError = String(e); }
    }
  }
  // A file of the page's memory file system (a screenshot), as base64, or null.
  window.stampReadFile = (path) => {
    try {
      const bytes = FS.readFile(path);
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      return btoa(text);
    } catch (e) { return null; }
  };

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
    print: (t) => { status.stdout.push(t); console.log(t); },
    printErr: (t) => {
      status.log.push(t);
      if (status.log.length > 4000) status.log.splice(0, 2000);  // a long session keeps its last lines
      console.warn(t);
      if (t.includes('app.stop: ')) finished();
    },
    // Writes the save folder back to IndexedDB (after every durable write); coalesced.
    stampPersist: function () {
      if (syncing) { again = true; return; }
      syncing = status.syncing = true;
      FS.syncfs(false, (err) => {
        syncing = false;
        if (err) console.warn('web.persist_failed: ' + err);
        if (again) { again = false; Module.stampPersist(); return; }
        status.syncing = false;
        status.persisted += 1;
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
