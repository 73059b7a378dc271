// The playground page. Each scene (effect, sprite, stage) plays in a fresh instance of the
// WebAssembly module, as each `tessera render` is a fresh process: so a restart starts the
// module's own state (the random sequence of Snow and Seurat) from its beginning again, and
// frame N is always the tool's frame N for the same options.
//
// Bad input never throws out of a handler: it is a message on the page, and the picture and
// the run that were there stay.

const $ = (id) => document.getElementById(id);

const kMaxSpriteFileBytes = 64 * 1024 * 1024;

// Compiled once; every run instantiates it afresh.
let compiledModule = null;
function compiled() {
  if (compiledModule === null) {
    compiledModule = fetch('tessera-web.wasm').then((response) => {
      if (!response.ok) throw new Error(`cannot fetch tessera-web.wasm (${response.status})`);
      return WebAssembly.compileStreaming(response);
    });
    compiledModule.catch(() => { compiledModule = null; });
  }
  return compiledModule;
}

// One instance of the module holding at most one open preview.
class Run {
  static async start() {
    const code = await compiled();
    const module = await new Promise((resolve, reject) => {
      createTesseraModule({
        instantiateWasm(imports, receive) {
          WebAssembly.instantiate(code, imports).then((instance) => receive(instance, code), reject);
          return {};
        },
        onAbort: (what) => reject(new Error(`the module stopped: ${what}`)),
        print: () => {},
        printErr: () => {},
      }).then(resolve, reject);
    });
    return new Run(module);
  }

  constructor(module) {
    this.module = module;
    this.stopped = null;
  }

  // A C interface call answering JSON text. A trap inside the module ends the run.
  call(name, types = [], args = []) {
    if (this.stopped) throw new Error(this.stopped);
    try {
      return JSON.parse(this.module.ccall(name, 'string', types, args));
    } catch (e) {
      this.stopped = `the module stopped: ${e.message || e}`;
      throw new Error(this.stopped);
    }
  }

  effects() { return this.call('tw_effects'); }
  maxSide() { return this.module.ccall('tw_max_side', 'number', [], []); }

  open(scene) {
    let path = '';
    if (scene.sprite) {
      // In the module's own file system under the file's name, which the messages then show.
      const FS = this.module.FS;
      FS.mkdir('/sprites');
      FS.chdir('/sprites');
      path = scene.sprite.name.replace(/[/\\]/g, '_') || 'sprite.png';
      FS.writeFile(path, scene.sprite.bytes);
    }
    return this.call('tw_open', ['string', 'number', 'number', 'number', 'number', 'string'],
      [scene.effect, scene.depth, scene.stageWidth, scene.stageHeight, scene.background, path]);
  }

  queue(kind, text = '') { return this.call('tw_queue', ['string', 'string'], [kind, text]); }
  step() { return this.call('tw_step'); }

  pixels(width, height) {
    const at = this.module._tw_pixels();
    return new Uint8ClampedArray(this.module.HEAPU8.buffer, at, width * height * 4).slice();
  }

  close() {
    if (this.stopped) return '';
    return this.call('tw_close').leaks;
  }
}

const state = {
  run: null,
  effects: [],
  sprite: null,     // { name, bytes } of the chosen PNG file
  playing: false,
  timer: 0,
  busy: false,
  frame: null,      // the last frame's answer
  lastLeaks: '',
};

// ---- messages

function showMessage(text, kind = 'error') {
  const box = $('message');
  box.textContent = text;
  box.className = `message ${kind}`;
}

function clearMessage() {
  $('message').textContent = '';
  $('message').className = 'message';
}

// A parse error under its input: the message, the line and a caret under the column.
function showParseError(boxId, input, answer) {
  const box = $(boxId);
  const text = input.value;
  if (!answer.column) {
    box.textContent = answer.message;
    box.hidden = false;
    return;
  }
  const at = charIndexOfByte(text, answer.column - 1);
  const lineStart = text.lastIndexOf('\n', at - 1) + 1;
  const lineEnd = text.indexOf('\n', at) === -1 ? text.length : text.indexOf('\n', at);
  const line = text.slice(lineStart, lineEnd);
  box.textContent = `${answer.message}\n${line}\n${' '.repeat(at - lineStart)}^`;
  box.hidden = false;
  input.focus();
  input.setSelectionRange(at, Math.min(at + 1, text.length));
}

function hideParseError(boxId) {
  $(boxId).hidden = true;
  $(boxId).textContent = '';
}

// The parser counts bytes of UTF-8; the text box counts UTF-16 units.
function charIndexOfByte(text, byteOffset) {
  const encoder = new TextEncoder();
  let bytes = 0;
  let i = 0;
  for (const ch of text) {
    if (bytes >= byteOffset) break;
    bytes += encoder.encode(ch).length;
    i += ch.length;
  }
  return i;
}

// Runs a handler; whatever it throws becomes a message. Each handled event counts in the
// body's data-events, so a test can wait for the page to have answered it.
let handledEvents = 0;
function guard(handler) {
  return async (...args) => {
    try {
      await handler(...args);
    } catch (e) {
      showMessage(e.message || String(e));
    } finally {
      document.body.dataset.events = ++handledEvents;
    }
  };
}

// ---- the scene

function readScene() {
  const side = (id) => {
    const text = $(id).value.trim();
    if (text === '') return 0;
    const n = Number(text);
    if (!Number.isInteger(n) || n < 1) throw new Error(`the stage ${id === 'stage-width' ? 'width' : 'height'} is a whole number of pixels, not "${text}"`);
    return n;
  };
  const fromFile = document.querySelector('input[name="sprite"]:checked').value === 'file';
  if (fromFile && state.sprite === null) throw new Error('choose a PNG file for the sprite first');
  return {
    effect: $('effect').value,
    depth: Number($('depth').value),
    stageWidth: side('stage-width'),
    stageHeight: side('stage-height'),
    background: parseInt($('background').value.slice(1), 16),
    sprite: fromFile ? state.sprite : null,
  };
}

function showParams(opened) {
  const body = $('params').tBodies[0];
  body.replaceChildren();
  for (const row of opened.params) {
    const tr = document.createElement('tr');
    for (const value of [row.row, row.name || '-', row.id, row.type]) {
      const td = document.createElement('td');
      td.textContent = value;
      tr.append(td);
    }
    body.append(tr);
  }
  $('help').textContent = opened.help;
}

// Starts the scene afresh in a new run, with the property list at frame 1. The run that was
// there stays when the new one cannot open or the list does not parse.
async function restart() {
  const scene = readScene();
  const run = await Run.start();
  const opened = run.open(scene);
  if (!opened.ok) throw new Error(`${opened.message}; the previous picture is kept`);
  const queued = run.queue('props', $('props').value);
  if (!queued.ok) {
    showParseError('props-error', $('props'), queued);
    throw new Error('the property list does not parse; the previous picture is kept');
  }
  hideParseError('props-error');
  if (state.run !== null) state.lastLeaks = state.run.close();
  state.run = run;
  showParams(opened);
  clearMessage();
  $('call-result').textContent = '';
  stepOnce();
}

// ---- frames

function stepOnce() {
  const frame = state.run.step();
  state.frame = frame;
  $('frame').textContent = frame.frame;
  $('needs-frame').textContent = frame.needsFrame;
  $('at-rest').textContent = frame.isAtRest;
  $('calls').textContent = frame.calls.map((c) => JSON.stringify(c)).join('\n');
  showCallResult(frame);
  if (frame.failures.length > 0) {
    showMessage(`${frame.failures.join('\n')}\nThe previous picture is kept.`);
    return;
  }
  paint(frame);
}

function paint(frame) {
  const canvas = $('stage');
  if (canvas.width !== frame.width || canvas.height !== frame.height) {
    canvas.width = frame.width;
    canvas.height = frame.height;
    zoom();
  }
  const image = new ImageData(state.run.pixels(frame.width, frame.height), frame.width, frame.height);
  canvas.getContext('2d').putImageData(image, 0, 0);
}

function showCallResult(frame) {
  const calls = frame.calls.filter((c) => c.call === 'CallFunction');
  if (calls.length === 0) return;
  $('call-result').textContent = calls.map((c) => {
    const value = 'value' in c ? ` = ${JSON.stringify(c.value)}` : '';
    const result = c.result === 0 ? '0' : `0x${(c.result >>> 0).toString(16).padStart(8, '0')}`;
    return `frame ${c.frame}: ${c.name}${value} (result ${result})`;
  }).join('; ');
}

function zoom() {
  const canvas = $('stage');
  const factor = Number($('zoom').value);
  canvas.style.width = `${canvas.width * factor}px`;
  canvas.style.height = `${canvas.height * factor}px`;
}

// An action due before the next frame; drawn at once while paused.
function queueAction(kind, text, input, errorBox) {
  const answer = state.run.queue(kind, text);
  if (!answer.ok) {
    if (input) showParseError(errorBox, input, answer);
    else showMessage(answer.message);
    return;
  }
  if (errorBox) hideParseError(errorBox);
  clearMessage();
  if (!state.playing) stepOnce();
}

function setPlaying(playing) {
  state.playing = playing;
  clearInterval(state.timer);
  $('play').textContent = playing ? 'Pause' : 'Play';
  $('step').disabled = playing;
  if (playing) {
    state.timer = setInterval(guard(() => {
      if (!state.busy && state.run !== null) stepOnce();
    }), 1000 / Number($('fps').value));
  }
}

// Serialises restarts, so a tick or a second change never meets a half-made run.
async function exclusive(work) {
  if (state.busy) return;
  state.busy = true;
  try {
    await work();
  } finally {
    state.busy = false;
  }
}

function enableControls() {
  for (const id of ['effect', 'play', 'step', 'restart', 'apply', 'call-run']) $(id).disabled = false;
  for (const b of document.querySelectorAll('[data-command]')) b.disabled = false;
  $('step').disabled = state.playing;
}

function chooseEffect() {
  const effect = state.effects.find((e) => e.symbol === $('effect').value);
  $('caption').textContent = effect ? effect.caption : '';
  if (effect) $('props').value = effect.props;
}

async function readSpriteFile() {
  const file = $('sprite-file').files[0];
  if (!file) return false;
  if (file.size > kMaxSpriteFileBytes) throw new Error(`${file.name} is larger than ${kMaxSpriteFileBytes >> 20} MB; the previous picture is kept`);
  let bytes;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch (e) {
    throw new Error(`cannot read ${file.name}: ${e.message}; the previous picture is kept`);
  }
  state.sprite = { name: file.name, bytes };
  document.querySelector('input[name="sprite"][value="file"]').checked = true;
  return true;
}

function wire() {
  const restartNow = guard(() => exclusive(restart));
  $('effect').addEventListener('change', guard(() => { chooseEffect(); return exclusive(restart); }));
  for (const id of ['depth', 'stage-width', 'stage-height', 'background']) $(id).addEventListener('change', restartNow);
  for (const radio of document.querySelectorAll('input[name="sprite"]')) radio.addEventListener('change', restartNow);
  $('sprite-file').addEventListener('change', guard(async () => {
    if (await readSpriteFile()) await exclusive(restart);
  }));
  $('zoom').addEventListener('change', guard(zoom));
  $('fps').addEventListener('change', guard(() => { if (state.playing) setPlaying(true); }));
  $('restart').addEventListener('click', restartNow);
  $('play').addEventListener('click', guard(() => setPlaying(!state.playing)));
  $('step').addEventListener('click', guard(() => { if (!state.busy) stepOnce(); }));
  $('apply').addEventListener('click', guard(() => queueAction('props', $('props').value, $('props'), 'props-error')));
  $('call-run').addEventListener('click', guard(() => queueAction('call', $('call').value, $('call'), 'call-error')));
  $('call').addEventListener('keydown', (e) => { if (e.key === 'Enter') $('call-run').click(); });
  for (const b of document.querySelectorAll('[data-command]')) {
    b.addEventListener('click', guard(() => queueAction(b.dataset.command)));
  }
}

async function init() {
  wire();
  const listing = await Run.start();
  const answer = listing.effects();
  if (!answer.ok) throw new Error(answer.message);
  state.effects = answer.effects;
  $('max-side').textContent = listing.maxSide();
  for (const e of state.effects) {
    const option = document.createElement('option');
    option.value = e.symbol;
    option.textContent = `${e.displayName} (${e.symbol})`;
    $('effect').append(option);
  }
  chooseEffect();
  await exclusive(restart);
  enableControls();
  document.body.dataset.ready = 'true';
}

// For tests and the console: what the last replaced run left allocated ("" when nothing).
window.playground = { lastLeaks: () => state.lastLeaks };

guard(init)();
