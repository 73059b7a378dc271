// The playground page: a scene (effect, sprite, stage, render options) and a session of
// actions, each at its frame, played in a fresh instance of the module (see run.js). The
// session is a `tessera render` command line: the module reads it with the tool's own
// parser, a seek replays it from frame 1, and the page shows it as the command that draws
// what is on screen.
//
// Bad input never throws out of a handler (see page-messages.js): it is a message on the
// page, and the picture and the run that were there stay.
import { actionWords, commandText, kMaxFrames, sceneWords } from './command-line.js';
import { clearMessage, guard, hideParseError, showMessage, showParseError, showWarnings } from './page-messages.js';
import { PropertyControls } from './property-controls.js';
import { Run } from './run.js';
import { drawMark, hitTint, paintBefore as paintSpriteOn, spriteCanvas } from './view-layers.js';

const $ = (id) => document.getElementById(id);

const kMaxFileBytes = 64 * 1024 * 1024;
const kFitMargin = 24;             // pixels of the viewport kept around a fitted frame
const kRateWindowMs = 1000;        // the reached frame rate counts the last second's frames

// Points an author drags on the picture, each through the effect's own function (so the
// trace shows the host call); the property list then holds the same point.
const kDragPoints = {
  magnify: {
    property: 'magPoint',
    fromStage: (h, v, s) => [h - Math.floor(s.width / 2), v - Math.floor(s.height / 2)],
    toStage: ([x, y], s) => [x + Math.floor(s.width / 2), y + Math.floor(s.height / 2)],
    call: ([x, y]) => `SetMagPoint(${x}, ${y})`,
    also: {},
    always: true,
  },
  rotate: {
    property: 'relativeTo',
    fromStage: (h, v) => [h, v],
    toStage: (p) => p,
    call: ([h, v]) => `RelToPoint(${h}, ${v})`,
    also: { animMode: '#relativeToPoint' },
    always: false,
  },
};

const state = {
  run: null,
  opened: null,       // the open preview's answer
  effects: [],
  descriptions: {},   // symbol: property description, or null when there is none
  sessions: {},       // symbol: { props, actions, frame } as the author left it
  sprite: null,       // { name, bytes } of the chosen PNG file
  palette: null,      // { name, bytes } of the chosen palette file
  actions: [],        // { frame, kind, text } of the running session, in the order given
  scene: null,        // what the run was opened with
  frame: null,        // the last frame's answer
  frameMax: 0,        // the furthest frame the session reached
  entries: [],        // the property list's entries as last parsed
  controls: null,
  pendingProps: null, // a control's change not yet applied
  pendingCall: null,  // a drag's call not yet applied
  playing: false,
  timer: 0,
  busy: false,
  stepTimes: [],
  hover: null,        // stage point under the pointer
  pinned: null,       // { h, v, coverage } of the last click
  hitMap: null,
  before: null,       // canvas of the "before" picture
  lastLeaks: '',
};

// Serialises the work that replaces the run, so a tick or a second change never meets a
// half-made one.
async function exclusive(work) {
  if (state.busy) return;
  state.busy = true;
  try {
    await work();
  } finally {
    state.busy = false;
  }
}

// ---- the scene

function readScene() {
  const side = (id, what) => {
    const text = $(id).value.trim();
    if (text === '') return 0;
    const n = Number(text);
    if (!Number.isInteger(n) || n < 1) throw new Error(`the stage ${what} is a whole number of pixels, not "${text}"`);
    return n;
  };
  const width = side('stage-width', 'width');
  const height = side('stage-height', 'height');
  if ((width === 0) !== (height === 0)) throw new Error('give the stage both a width and a height, or neither for the sprite\'s size');
  const fromFile = document.querySelector('input[name="sprite"]:checked').value === 'file';
  if (fromFile && state.sprite === null) throw new Error('choose a PNG file for the sprite first');
  const files = {};
  if (fromFile) files[state.sprite.name] = state.sprite.bytes;
  if (state.palette) files[state.palette.name] = state.palette.bytes;
  const value = (id) => $(id).value.trim();
  return {
    effect: $('effect').value,
    depth: Number($('depth').value),
    stageSize: width === 0 ? null : [width, height],
    // A transparent stage is the tool's --background none: the frames carry the alpha.
    background: $('backdrop').value === 'checker' ? 'none' : $('background').value.slice(1).toLowerCase(),
    spriteName: fromFile ? state.sprite.name : null,
    advanced: {
      planes: $('opt-planes').checked,
      wideColour: $('opt-wide-colour').checked,
      wideStage: $('opt-wide-stage').checked,
      copy: $('opt-copy').checked,
      noRuns: $('opt-no-runs').checked,
      blend: value('opt-blend'),
      clip: value('opt-clip'),
      update: value('opt-update'),
      opaque: value('opt-opaque'),
      transparent: value('opt-transparent'),
      paletteName: state.palette ? state.palette.name : null,
    },
    files,
  };
}

// The effect's property description, or null when the site has none.
let described = null;
async function description(symbol) {
  if (described === null) {
    const response = await fetch('help/index.json');
    described = response.ok ? await response.json() : [];
  }
  if (!(symbol in state.descriptions)) {
    let found = null;
    // Files are named by the symbol in lower case (lineskip.json for #lineSkip).
    const file = symbol.toLowerCase();
    if (described.includes(file)) {
      const response = await fetch(`help/${file}.json`);
      if (response.ok) found = await response.json();
    }
    state.descriptions[symbol] = found;
  }
  return state.descriptions[symbol];
}

function showParams(opened) {
  const body = $('params').tBodies[0];
  body.replaceChildren();
  for (const row of opened.params) {
    const tr = document.createElement('tr');
    for (const value of [row.row, row.name || '-', row.id, row.type, row.range, row.default, row.meaning]) {
      const td = document.createElement('td');
      td.textContent = value;
      tr.append(td);
    }
    body.append(tr);
  }
  $('help').textContent = opened.help;
}

// A new run of the scene with the session's actions, stepped to frame `to`; the run that
// was there stays when the new one cannot open. Answers the new run's last frame.
async function replay(scene, actions, to) {
  const run = await Run.start();
  const words = [...sceneWords(scene), ...actionWords(actions), '--frames', String(kMaxFrames)];
  const opened = run.open(words, scene.files);
  if (!opened.ok) throw new Error(`${opened.message}; the previous picture is kept`);
  let frame = null;
  for (let n = 1; n <= to; ++n) frame = run.step();
  return { run, opened, frame };
}

function adopt(replayed, scene, actions) {
  if (state.run !== null) state.lastLeaks = state.run.close();
  state.run = replayed.run;
  state.scene = scene;
  state.actions = actions;
  if (state.opened === null || state.opened.symbol !== replayed.opened.symbol) state.controls = null;
  state.opened = replayed.opened;
  state.frame = null;
  state.pendingProps = null;
  state.pendingCall = null;
  state.hitMap = null;
  state.pinned = null;
  showParams(replayed.opened);
  makeBefore();
}

// Starts the scene afresh with the property list at frame 1.
async function restart() {
  const scene = readScene();
  const run = await Run.start();
  const parsed = run.parse($('props').value);
  run.close();
  if (!parsed.ok) {
    // What is wrong with the scene itself is told first, as a restart always has.
    (await replay(scene, [], 0)).run.close();
    showParseError('props-error', $('props'), parsed);
    throw new Error('the property list does not parse; the previous picture is kept');
  }
  hideParseError('props-error');
  const actions = [{ frame: 1, kind: 'props', text: $('props').value }];
  const replayed = await replay(scene, actions, 0);
  adopt(replayed, scene, actions);
  state.frameMax = 0;
  clearMessage();
  showWarnings(replayed.opened.warnings);
  $('call-result').textContent = '';
  await showControls(parsed.entries);
  stepOnce();
}

// Frame n of the session, replayed from frame 1 in a fresh instance.
async function seek(n) {
  const scene = readScene();
  const replayed = await replay(scene, state.actions, n);
  adopt(replayed, scene, state.actions);
  clearMessage();
  showFrame(replayed.frame);
}

async function showControls(entries) {
  const symbol = state.opened.symbol;
  if (state.controls === null || state.controls.symbol !== symbol) {
    state.controls = new PropertyControls($('controls'), await description(symbol),
      (name, lingo, live) => guard(() => editProperty(name, lingo, live))());
    state.controls.symbol = symbol;
  }
  state.entries = entries;
  state.controls.show(entries);
}

// ---- frames

function stepOnce() {
  flushPending();
  showFrame(state.run.step());
}

function showFrame(frame) {
  state.frame = frame;
  state.frameMax = Math.max(state.frameMax, frame.frame);
  $('frame').textContent = frame.frame;
  $('frame-max').textContent = state.frameMax;
  $('scrub').max = String(Math.max(state.frameMax, 1));
  $('scrub').value = String(frame.frame);
  $('needs-frame').textContent = frame.needsFrame;
  $('at-rest').textContent = frame.isAtRest;
  $('calls').textContent = frame.calls.map((c) => JSON.stringify(c)).join('\n');
  $('command').value = currentCommand();
  $('export-webp').textContent = `Frames 1–${frame.frame} as WebP`;
  showCallResult(frame);
  if (frame.failures.length > 0) {
    showMessage(`${frame.failures.join('\n')}\nThe previous picture is kept.`);
    return;
  }
  paint(frame);
}

function sizeCanvases(width, height) {
  for (const id of ['stage', 'before']) {
    const canvas = $(id);
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
  }
}

function paint(frame) {
  const resized = $('stage').width !== frame.width || $('stage').height !== frame.height;
  sizeCanvases(frame.width, frame.height);
  const pixels = state.run.pixels(frame.width, frame.height);
  $('stage').getContext('2d').putImageData(new ImageData(pixels, frame.width, frame.height), 0, 0);
  if (resized) zoom();
  state.hitMap = null;
  drawOverlay();
}

// The sprite as read, centred on the stage's fill: the picture before the effect.
function makeBefore() {
  const { answer, bytes } = state.run.sprite();
  if (answer.ok) state.before = spriteCanvas(answer, bytes);
}

function paintBefore() {
  const compare = $('compare').value;
  const canvas = $('before');
  canvas.hidden = compare === 'off' || state.before === null;
  $('split').hidden = compare !== 'split';
  if (canvas.hidden) return;
  paintSpriteOn(canvas, state.before, state.scene.background === 'none' ? null : `#${state.scene.background}`);
  canvas.style.clipPath = compare === 'split' ? `inset(0 ${100 - Number($('split').value)}% 0 0)` : '';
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
  let factor = Number($('zoom').value);
  if ($('zoom').value === 'fit') {
    const viewport = $('viewport');
    const room = Math.max(viewport.clientWidth - kFitMargin, 1);
    const tall = Math.max(window.innerHeight * 0.7 - kFitMargin, 1);
    factor = Math.min(room / canvas.width, tall / canvas.height);
  }
  const width = `${Math.max(1, Math.round(canvas.width * factor))}px`;
  const height = `${Math.max(1, Math.round(canvas.height * factor))}px`;
  $('stack').style.width = width;
  $('stack').style.height = height;
  drawOverlay();
}

// ---- the overlay: hit tests and the dragged point

function stagePoint(event) {
  const box = $('overlay').getBoundingClientRect();
  const canvas = $('stage');
  return {
    h: Math.floor((event.clientX - box.left) * canvas.width / box.width),
    v: Math.floor((event.clientY - box.top) * canvas.height / box.height),
  };
}

function hitMapCanvas() {
  if (state.hitMap === null) {
    const { answer, bytes } = state.run.hitMap();
    state.hitMap = hitTint(answer, bytes);
  }
  return state.hitMap;
}

function drawOverlay() {
  paintBefore();
  const overlay = $('overlay');
  const box = $('stack').getBoundingClientRect();
  const ratio = window.devicePixelRatio || 1;
  overlay.width = Math.max(1, Math.round(box.width * ratio));
  overlay.height = Math.max(1, Math.round(box.height * ratio));
  const c = overlay.getContext('2d');
  c.clearRect(0, 0, overlay.width, overlay.height);
  if (state.run === null || state.frame === null) return;
  const stage = $('stage');
  const scale = overlay.width / stage.width;
  if ($('hit-overlay').checked) {
    const map = hitMapCanvas();
    overlay.dataset.keeps = String(map.keeps);
    if (map.keeps && !state.hover) $('pointer').textContent = 'This effect keeps the sprite\'s alpha: it answers no hit test of its own.';
    if (!map.keeps) {
      c.imageSmoothingEnabled = false;
      c.drawImage(map.canvas, 0, 0, overlay.width, overlay.height);
    }
  }
  const mark = (h, v, colour) => drawMark(c, h, v, scale, ratio, colour);
  const drag = kDragPoints[state.opened.symbol];
  if (drag) {
    const entry = state.entries.find((e) => e.key.toLowerCase() === `#${drag.property}`.toLowerCase());
    // Magnify's point always has a place (its centre); Rotate faces one only when given.
    if (entry || drag.always) {
      const point = entry && Array.isArray(entry.value) ? entry.value : [0, 0];
      const [h, v] = drag.toStage(point, stage);
      mark(h, v, '#f2b134');
    }
  }
  if (state.pinned) mark(state.pinned.h, state.pinned.v, '#e8eefc');
  if ($('compare').value === 'split') {
    const x = Math.round(overlay.width * Number($('split').value) / 100);
    c.fillStyle = '#f2b134';
    c.fillRect(x - ratio, 0, 2 * ratio, overlay.height);
  }
}

function describeHit(h, v) {
  if (h < 0 || v < 0 || h >= $('stage').width || v >= $('stage').height) return '';
  const answer = state.run.hit(h, v);
  if (!answer.ok) return answer.message;
  const coverage = answer.coverage === null ? 'nothing: the effect keeps the sprite\'s alpha' : String(answer.coverage);
  return `(${h}, ${v}): HitTest answers ${coverage}`;
}

let dragging = false;
let dragMoved = false;

function onPointerDown(event) {
  if (state.run === null || event.button !== 0) return;
  dragging = Boolean(kDragPoints[state.opened.symbol]);
  dragMoved = false;
  if (dragging) $('overlay').setPointerCapture(event.pointerId);
}

function onPointerMove(event) {
  if (state.run === null) return;
  const { h, v } = stagePoint(event);
  state.hover = { h, v };
  $('pointer').textContent = describeHit(h, v);
  if (!dragging) return;
  dragMoved = true;
  dragTo(h, v);
  requestAnimationFrame(guard(() => {
    if (state.pendingCall !== null && !state.playing && !state.busy) stepOnce();
  }));
}

function onPointerUp(event) {
  if (state.run === null) return;
  const { h, v } = stagePoint(event);
  if (dragging) {
    dragging = false;
    dragTo(h, v);
    if (!state.playing) stepOnce();
    return;
  }
  const answer = state.run.hit(h, v);
  state.pinned = { h, v, coverage: answer.ok ? answer.coverage : null };
  $('pointer').textContent = describeHit(h, v);
  drawOverlay();
}

// The dragged point through the effect's function, before the next frame; the list shows it.
function dragTo(h, v) {
  const drag = kDragPoints[state.opened.symbol];
  const point = drag.fromStage(h, v, $('stage'));
  state.pendingCall = drag.call(point);
  let entries = setEntry(state.entries, drag.property, `point(${point[0]}, ${point[1]})`);
  for (const [name, lingo] of Object.entries(drag.also)) entries = setEntry(entries, name, lingo);
  showList(entries);
}

// ---- the property list and its controls

function listText(entries) {
  return entries.length === 0 ? '[:]' : `[${entries.map((e) => `${e.key}: ${e.lingo}`).join(', ')}]`;
}

// The entries with #name set to a value (null: taken out), in place when it is there.
function setEntry(entries, name, lingo) {
  const key = `#${name}`.toLowerCase();
  const at = entries.findIndex((e) => e.key.toLowerCase() === key);
  if (lingo === null) return entries.filter((_, i) => i !== at);
  const parsed = state.run.parse(`[#${name}: ${lingo}]`);
  if (!parsed.ok || parsed.entries.length !== 1) throw new Error(`#${name}: "${lingo}" is no Lingo value; nothing applied`);
  const entry = parsed.entries[0];
  if (at === -1) return [...entries, entry];
  return entries.map((e, i) => (i === at ? { ...entry, key: e.key } : e));
}

function showList(entries) {
  state.entries = entries;
  $('props').value = listText(entries);
  hideParseError('props-error');
  if (state.controls) state.controls.show(entries);
  drawOverlay();
}

// A control's change: into the list, and applied before the next frame (at once while
// paused; a slider's drag once a screen frame).
let liveScheduled = false;
function editProperty(name, lingo, live) {
  const entries = setEntry(state.entries, name, lingo);
  showList(entries);
  state.pendingProps = $('props').value;
  if (state.playing) return;
  if (!live) {
    stepOnce();
    return;
  }
  if (liveScheduled) return;
  liveScheduled = true;
  requestAnimationFrame(guard(() => {
    liveScheduled = false;
    if (state.pendingProps !== null && !state.playing && !state.busy) stepOnce();
  }));
}

// The list typed by hand: the controls follow whenever it parses.
function onListTyped() {
  if (state.run === null) return;
  const parsed = state.run.parse($('props').value);
  if (!parsed.ok) return;
  state.entries = parsed.entries;
  if (state.controls) state.controls.show(parsed.entries);
}

// An action before the next frame, recorded in the session.
function queue(kind, text = '') {
  const answer = state.run.queue(kind, text);
  if (answer.ok) state.actions.push({ frame: (state.frame ? state.frame.frame : 0) + 1, kind, text });
  return answer;
}

function flushPending() {
  if (state.pendingProps !== null) {
    const text = state.pendingProps;
    state.pendingProps = null;
    const answer = queue('props', text);
    if (!answer.ok) showMessage(answer.message);
    else showWarnings(answer.warnings);
  }
  if (state.pendingCall !== null) {
    const text = state.pendingCall;
    state.pendingCall = null;
    queue('call', text);
  }
}

// An action typed or clicked; drawn at once while paused.
function queueAction(kind, text, input, errorBox) {
  const answer = queue(kind, text);
  if (!answer.ok) {
    if (input) showParseError(errorBox, input, answer);
    else showMessage(answer.message);
    return;
  }
  if (errorBox) hideParseError(errorBox);
  if (kind === 'props') onListTyped();
  clearMessage();
  showWarnings(answer.warnings);
  if (!state.playing) stepOnce();
}

// ---- playing

function setPlaying(playing) {
  state.playing = playing;
  clearInterval(state.timer);
  state.stepTimes = [];
  $('fps-reached').textContent = '';
  $('play').textContent = playing ? 'Pause' : 'Play';
  $('step').disabled = playing;
  if (playing) {
    state.timer = setInterval(guard(() => {
      if (state.busy || state.run === null) return;
      stepOnce();
      countRate();
    }), 1000 / Number($('fps').value));
  }
}

function countRate() {
  const now = performance.now();
  state.stepTimes.push(now);
  while (state.stepTimes.length > 2 && now - state.stepTimes[0] > kRateWindowMs) state.stepTimes.shift();
  const times = state.stepTimes;
  if (times.length < 2) return;
  const rate = ((times.length - 1) * 1000) / (times[times.length - 1] - times[0]);
  $('fps-reached').textContent = `reached ${rate.toFixed(1)} fps`;
}

// ---- the session as files and text

function shownActions() {
  const upTo = state.frame ? state.frame.frame : 0;
  return state.actions.filter((a) => a.frame <= upTo);
}

function currentCommand() {
  const upTo = state.frame ? state.frame.frame : 1;
  return commandText([...sceneWords(state.scene), ...actionWords(shownActions()), '--frames', String(upTo)]);
}

function download(bytes, name, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 0);
}

function exportPng() {
  const { answer, bytes } = state.run.png();
  if (!answer.ok) throw new Error(answer.message);
  download(bytes, `${state.opened.symbol}-frame-${state.frame.frame}.png`, 'image/png');
}

// Frames 1 to the one shown, replayed in a fresh instance, as one lossless animation.
async function exportWebp() {
  const last = state.frame.frame;
  const run = await Run.start();
  try {
    const opened = run.open([...sceneWords(state.scene), ...actionWords(state.actions), '--frames', String(kMaxFrames)],
      state.scene.files);
    if (!opened.ok) throw new Error(opened.message);
    for (let n = 1; n <= last; ++n) {
      run.step();
      const added = run.webpAdd();
      if (!added.ok) throw new Error(added.message);
    }
    const { answer, bytes } = run.webpFinish(Math.round(1000 / Number($('fps').value)));
    if (!answer.ok) throw new Error(answer.message);
    download(bytes, `${state.opened.symbol}-frames-1-${last}.webp`, 'image/webp');
  } finally {
    run.close();
  }
}

async function copyText(text, what) {
  try {
    await navigator.clipboard.writeText(text);
    showMessage(`Copied the ${what}.`, 'info');
  } catch {
    showMessage(`The browser refused the clipboard; the ${what} is in the box below the buttons.`, 'info');
  }
  $('command').value = text;
}

// ---- wiring

function enableControls() {
  for (const id of ['effect', 'play', 'step', 'restart', 'apply', 'call-run', 'scrub', 'seek-to', 'reset-all', 'export-png',
    'export-webp', 'copy-props', 'copy-command']) $(id).disabled = false;
  for (const b of document.querySelectorAll('[data-command]')) b.disabled = false;
  $('step').disabled = state.playing;
}

// Keeps what the author did with the effect left, and takes up the one chosen as it was
// left (its own list and session), or its showcase.
async function switchEffect() {
  if (state.opened !== null) {
    state.sessions[state.opened.symbol] = { props: $('props').value, actions: state.actions, frame: state.frame?.frame ?? 1 };
  }
  const symbol = $('effect').value;
  const effect = state.effects.find((e) => e.symbol === symbol);
  $('caption').textContent = effect ? effect.caption : '';
  const saved = state.sessions[symbol];
  $('props').value = saved ? saved.props : (effect ? effect.props : '[:]');
  if (!saved) {
    await restart();
    return;
  }
  const scene = readScene();
  const replayed = await replay(scene, saved.actions, saved.frame);
  adopt(replayed, scene, saved.actions);
  state.frameMax = saved.frame;
  const parsed = state.run.parse($('props').value);
  await showControls(parsed.ok ? parsed.entries : []);
  clearMessage();
  showFrame(replayed.frame);
}

async function readFile(input, what) {
  const file = input.files[0];
  if (!file) return null;
  if (file.size > kMaxFileBytes) throw new Error(`${file.name} is larger than ${kMaxFileBytes >> 20} MB; the previous picture is kept`);
  try {
    return { name: file.name.replace(/[/\\]/g, '_') || what, bytes: new Uint8Array(await file.arrayBuffer()) };
  } catch (e) {
    throw new Error(`cannot read ${file.name}: ${e.message}; the previous picture is kept`);
  }
}

function wire() {
  const restartNow = guard(() => exclusive(restart));
  $('effect').addEventListener('change', guard(() => exclusive(switchEffect)));
  for (const id of ['depth', 'stage-width', 'stage-height', 'background', 'opt-planes', 'opt-wide-colour', 'opt-wide-stage',
    'opt-copy', 'opt-no-runs', 'opt-blend', 'opt-clip', 'opt-update', 'opt-opaque', 'opt-transparent']) {
    $(id).addEventListener('change', restartNow);
  }
  for (const radio of document.querySelectorAll('input[name="sprite"]')) radio.addEventListener('change', restartNow);
  $('sprite-file').addEventListener('change', guard(async () => {
    const file = await readFile($('sprite-file'), 'sprite.png');
    if (file === null) return;
    state.sprite = file;
    document.querySelector('input[name="sprite"][value="file"]').checked = true;
    await exclusive(restart);
  }));
  $('opt-palette').addEventListener('change', guard(async () => {
    const file = await readFile($('opt-palette'), 'palette.txt');
    if (file === null) return;
    const previous = state.palette;
    state.palette = file;
    try {
      await exclusive(restart);
    } catch (e) {
      state.palette = previous;
      throw e;
    }
  }));
  $('opt-palette-clear').addEventListener('click', guard(async () => {
    state.palette = null;
    $('opt-palette').value = '';
    await exclusive(restart);
  }));
  $('zoom').addEventListener('change', guard(zoom));
  window.addEventListener('resize', () => { if ($('zoom').value === 'fit') zoom(); });
  // The same session on the other stage, at the frame shown.
  $('backdrop').addEventListener('change', guard(() => {
    $('background').disabled = $('backdrop').value === 'checker';
    return exclusive(() => seek(state.frame ? state.frame.frame : 1));
  }));
  $('compare').addEventListener('change', guard(drawOverlay));
  $('split').addEventListener('input', guard(drawOverlay));
  $('hit-overlay').addEventListener('change', guard(drawOverlay));
  $('fps').addEventListener('change', guard(() => { if (state.playing) setPlaying(true); }));
  $('restart').addEventListener('click', restartNow);
  $('reset-all').addEventListener('click', guard(() => {
    $('props').value = '[:]';
    return exclusive(restart);
  }));
  $('play').addEventListener('click', guard(() => setPlaying(!state.playing)));
  $('step').addEventListener('click', guard(() => { if (!state.busy) stepOnce(); }));
  $('scrub').addEventListener('change', guard(() => exclusive(() => seek(Number($('scrub').value)))));
  $('seek-to').addEventListener('change', guard(() => {
    const n = Number($('seek-to').value);
    if (!Number.isInteger(n) || n < 1 || n > kMaxFrames) throw new Error(`a frame is a whole number from 1 to ${kMaxFrames}, not "${$('seek-to').value}"`);
    return exclusive(() => seek(n));
  }));
  $('apply').addEventListener('click', guard(() => queueAction('props', $('props').value, $('props'), 'props-error')));
  $('props').addEventListener('input', guard(onListTyped));
  $('props').addEventListener('keydown', (e) => { if (e.key === 'Enter' && e.ctrlKey) $('apply').click(); });
  $('call-run').addEventListener('click', guard(() => queueAction('call', $('call').value, $('call'), 'call-error')));
  $('call').addEventListener('keydown', (e) => { if (e.key === 'Enter') $('call-run').click(); });
  for (const b of document.querySelectorAll('[data-command]')) {
    b.addEventListener('click', guard(() => queueAction(b.dataset.command)));
  }
  $('export-png').addEventListener('click', guard(exportPng));
  $('export-webp').addEventListener('click', guard(() => exclusive(exportWebp)));
  $('copy-props').addEventListener('click', guard(() => copyText(listText(state.entries), 'property list')));
  $('copy-command').addEventListener('click', guard(() => copyText(currentCommand(), 'tessera command')));
  const overlay = $('overlay');
  overlay.addEventListener('pointerdown', guard(onPointerDown));
  overlay.addEventListener('pointermove', guard(onPointerMove));
  overlay.addEventListener('pointerup', guard(onPointerUp));
  overlay.addEventListener('pointerleave', () => {
    state.hover = null;
    if (!dragging) $('pointer').textContent = '';
  });
}

async function init() {
  wire();
  const listing = await Run.start();
  const answer = listing.effects();
  if (!answer.ok) throw new Error(answer.message);
  state.effects = answer.effects;
  $('max-side').textContent = listing.maxSide();
  listing.close();
  for (const e of state.effects) {
    const option = document.createElement('option');
    option.value = e.symbol;
    option.textContent = `${e.displayName} (${e.symbol})`;
    $('effect').append(option);
  }
  await exclusive(switchEffect);
  enableControls();
  document.body.dataset.ready = 'true';
}

// For tests and the console: what the last replaced run left allocated ("" when nothing),
// and the session's command line.
window.playground = { lastLeaks: () => state.lastLeaks, command: () => currentCommand() };

guard(init)();
