// The playground in a real browser (Debian's chromium through playwright-core), driven as a
// user drives it, against the native `tessera` tool: the canvas after each step must hold the
// tool's frame byte for byte, and the page's host calls must be the tool's trace lines.
//
//   TESSERA_TOOL      the native tool (default build/webref/bin/tessera)
//   TESSERA_WEB_SITE  the built page (default build/wasm/site)
// A screenshot of every effect is left in build/wasm/test-artefacts.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { accessSync, constants, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

import { serve } from '../serve.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const tool = path.resolve(process.env.TESSERA_TOOL || path.join(repo, 'build/webref/bin/tessera'));
const site = path.resolve(process.env.TESSERA_WEB_SITE || path.join(repo, 'build/wasm/site'));
const artefacts = path.join(repo, 'build/wasm/test-artefacts');

const kDepths = [8, 16, 24, 32];
const kFramesCompared = 3;

function onPath(names) {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of names) {
      const candidate = path.join(dir, name);
      try {
        accessSync(candidate, constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  throw new Error(`none of ${names.join(', ')} on PATH: run scripts/setup-machine.sh`);
}

// ---- the native tool

let scratch;

// `tessera render` with the options; its frames (paths) and trace lines by frame.
function renderNatively(name, args) {
  const dir = path.join(scratch, name);
  mkdirSync(dir, { recursive: true });
  const run = spawnSync(tool, ['render', ...args, '--trace', '--out', path.join(dir, 'f-%03d.png')], { encoding: 'utf8' });
  assert.ok(run.status === 0 || run.status === 1, `tessera render ${args.join(' ')}: ${run.stderr}`);
  const calls = run.stdout.trim().split('\n').map((line) => JSON.parse(line));
  return {
    frame: (n) => path.join(dir, `f-${String(n).padStart(3, '0')}.png`),
    callsOf: (n) => calls.filter((c) => c.frame === n),
    stderr: run.stderr,
  };
}

function toolLines(...args) {
  const run = spawnSync(tool, args, { encoding: 'utf8' });
  return { status: run.status, stdout: run.stdout, stderr: run.stderr.trim() };
}

// ---- the browser

let server;
let context;
let userDataDir;

async function openPage() {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(`page error: ${e.message}`));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(`console error: ${m.text()}`); });
  await page.goto(server.url);
  await page.waitForSelector('body[data-ready="true"]');
  return { page, errors };
}

// Does `action` and waits until the page has handled the event it caused.
async function act(page, action) {
  const before = await page.evaluate(() => Number(document.body.dataset.events || 0));
  await action();
  await page.waitForFunction((n) => Number(document.body.dataset.events || 0) > n, before);
}

const chooseEffect = (page, symbol) => act(page, () => page.selectOption('#effect', symbol));
const chooseDepth = (page, depth) => act(page, () => page.selectOption('#depth', String(depth)));
const click = (page, selector) => act(page, () => page.click(selector));

async function setField(page, selector, text) {
  await act(page, async () => {
    await page.fill(selector, text);
    await page.dispatchEvent(selector, 'change');
  });
}

async function canvasBytes(page) {
  const base64 = await page.evaluate(() => {
    const canvas = document.getElementById('stage');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode(...data.subarray(i, i + 0x8000));
    return { width: canvas.width, height: canvas.height, data: btoa(text) };
  });
  return { width: base64.width, height: base64.height, data: Buffer.from(base64.data, 'base64') };
}

// A PNG's RGBA bytes, decoded by the browser without colour management.
async function pngBytes(page, file) {
  const decoded = await page.evaluate(async (png) => {
    const bytes = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
      { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context2d = canvas.getContext('2d');
    context2d.drawImage(bitmap, 0, 0);
    const data = context2d.getImageData(0, 0, bitmap.width, bitmap.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode(...data.subarray(i, i + 0x8000));
    return { width: bitmap.width, height: bitmap.height, data: btoa(text) };
  }, readFileSync(file).toString('base64'));
  return { width: decoded.width, height: decoded.height, data: Buffer.from(decoded.data, 'base64') };
}

function assertSamePixels(actual, expected, what) {
  assert.equal(`${actual.width}x${actual.height}`, `${expected.width}x${expected.height}`, `${what}: size`);
  if (actual.data.equals(expected.data)) return;
  let i = 0;
  while (actual.data[i] === expected.data[i]) ++i;
  const pixel = i >> 2;
  const at = (b) => [...b.subarray(pixel * 4, pixel * 4 + 4)].join(',');
  assert.fail(`${what}: pixel (${pixel % actual.width}, ${Math.floor(pixel / actual.width)}) is ${at(actual.data)}, the tool drew ${at(expected.data)}`);
}

async function pageState(page) {
  return page.evaluate(() => ({
    frame: Number(document.getElementById('frame').textContent),
    needsFrame: document.getElementById('needs-frame').textContent,
    isAtRest: document.getElementById('at-rest').textContent,
    calls: document.getElementById('calls').textContent.split('\n').filter((l) => l).map((l) => JSON.parse(l)),
    message: document.getElementById('message').textContent,
  }));
}

// A render's kernel tier without its instruction set, which is the processor's: the page's
// WebAssembly has no vector bodies, the native tool picks SSE2 or AVX2, and both take the same tier.
function withoutInstructionSet(calls) {
  return calls.map((c) => (c.tier === undefined ? c : { ...c, tier: c.tier.replace(/ (scalar|sse2|avx2)$/, '') }));
}

// The page's frame `n` against the tool's: pixels, host calls and the flags shown.
async function assertSameFrame(page, native, n, what) {
  const state = await pageState(page);
  assert.equal(state.frame, n, `${what}: frame counter`);
  assertSamePixels(await canvasBytes(page), await pngBytes(page, native.frame(n)), `${what}, frame ${n}`);
  assert.deepEqual(withoutInstructionSet(state.calls), withoutInstructionSet(native.callsOf(n)), `${what}, frame ${n}: host calls`);
  for (const c of state.calls.filter((c) => c.call === 'Render' || c.call === 'RenderPlanes'))
    assert.match(c.tier, /^(none|plain|one-pass scalar|converted spans scalar)$/, `${what}, frame ${n}: the page's tier`);
  const flag = (name) => String(native.callsOf(n).find((c) => c.call === name).flag);
  assert.equal(state.needsFrame, flag('NeedsFrame'), `${what}, frame ${n}: NeedsFrame shown`);
  assert.equal(state.isAtRest, flag('IsAtRest'), `${what}, frame ${n}: IsAtRest shown`);
}

before(async () => {
  accessSync(tool, constants.X_OK);
  accessSync(path.join(site, 'tessera-web.wasm'));
  scratch = mkdtempSync(path.join(tmpdir(), 'tessera-web-'));
  userDataDir = mkdtempSync(path.join(tmpdir(), 'tessera-web-chromium-'));
  mkdirSync(artefacts, { recursive: true });
  server = await serve(site, 0);
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  context = await chromium.launchPersistentContext(userDataDir, {
    executablePath: onPath(['chromium', 'chromium-browser']),
    headless: true,
    args,
    viewport: { width: 1280, height: 900 },
  });
});

after(async () => {
  await context?.close();
  await server?.close();
  if (userDataDir) rmSync(userDataDir, { recursive: true, force: true });
  if (scratch) rmSync(scratch, { recursive: true, force: true });
});

describe('the playground', () => {
  it('lists what the module registers, in registry order', async () => {
    const { page, errors } = await openPage();
    const listed = await page.$$eval('#effect option', (options) => options.map((o) => o.value));
    const registered = toolLines('list').stdout.trim().split('\n').map((line) => line.split('\t')[0]);
    assert.deepEqual(listed, registered);
    const rows = await page.$$eval('#params tbody tr', (trs) => trs.map((tr) => [...tr.cells].map((td) => td.textContent).join('\t')));
    assert.deepEqual(rows, toolLines('params', registered[0]).stdout.trim().split('\n'));
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('draws every effect at every depth as the tool does, frame by frame', async () => {
    const { page, errors } = await openPage();
    const effects = await page.$$eval('#effect option', (options) => options.map((o) => o.value));
    for (const symbol of effects) {
      for (const depth of kDepths) {
        await chooseDepth(page, depth);
        await chooseEffect(page, symbol);
        const props = await page.inputValue('#props');
        const native = renderNatively(`${symbol}-${depth}`, [symbol, '--depth', String(depth), '--props', props,
          '--frames', String(kFramesCompared)]);
        const what = `${symbol} at depth ${depth}`;
        await assertSameFrame(page, native, 1, what);
        for (let n = 2; n <= kFramesCompared; ++n) {
          await click(page, '#step');
          await assertSameFrame(page, native, n, what);
        }
        if (depth === 32) await page.screenshot({ path: path.join(artefacts, `playground-${symbol}.png`) });
      }
      // A depth change of the next effect must not start from a depth the effect was left at.
      await chooseDepth(page, 32);
    }
    assert.deepEqual(await page.evaluate(() => window.playground.lastLeaks()), '');
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('plays an author\'s PNG on a stage of its own, with property lists, calls and commands between frames', async () => {
    const sprite = path.join(scratch, 'turned.png');
    const made = toolLines('render', 'rotate', '--planes', '--props', '[#animMode: #static, #startDegrees: 30, #interpolation: 1]',
      '--out', sprite);
    assert.equal(made.status, 0, made.stderr);

    const { page, errors } = await openPage();
    await chooseEffect(page, 'rotate');
    await act(page, () => page.setInputFiles('#sprite-file', sprite));
    await setField(page, '#stage-width', '120');
    await setField(page, '#stage-height', '110');
    await act(page, async () => {
      await page.fill('#background', '#1c2430');
      await page.dispatchEvent('#background', 'change');
    });
    await chooseDepth(page, 16);
    const props = '[#animMode: #infinite, #framesPerRevolution: 30, #startRadians: 1.5e-5, #interpolation: 1]';
    await page.fill('#props', props);
    await click(page, '#restart');

    const native = renderNatively('author', ['rotate', '--sprite', sprite, '--stage-size', '120x110', '--background', '1c2430',
      '--depth', '16', '--props', props, '--call@2', 'UseRadians(1)', '--call@3', 'GetAngle()', '--stop@4',
      '--props@5', '[#framesPerRevolution: 12]', '--resume@6', '--frames', '7']);
    const what = 'rotate on an author\'s sprite';
    await assertSameFrame(page, native, 1, what);
    await page.fill('#call', 'UseRadians(1)');
    await click(page, '#call-run');
    await assertSameFrame(page, native, 2, what);
    await page.fill('#call', 'GetAngle()');
    await click(page, '#call-run');
    await assertSameFrame(page, native, 3, what);
    const angle = native.callsOf(3).find((c) => c.call === 'CallFunction').value;
    assert.match(await page.textContent('#call-result'), new RegExp(`GetAngle = ${angle} \\(result 0\\)`));
    await click(page, 'button[data-command="stop"]');
    await assertSameFrame(page, native, 4, what);
    await page.fill('#props', '[#framesPerRevolution: 12]');
    await click(page, '#apply');
    await assertSameFrame(page, native, 5, what);
    await click(page, 'button[data-command="resume"]');
    await assertSameFrame(page, native, 6, what);

    // Played rather than stepped, the frames go on from where they were.
    await click(page, '#play');
    await page.waitForFunction(() => Number(document.getElementById('frame').textContent) >= 9);
    await click(page, '#play');
    const paused = (await pageState(page)).frame;
    await click(page, '#step');
    assert.equal((await pageState(page)).frame, paused + 1);
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('answers bad input with a message, keeping the picture and the run', async () => {
    const { page, errors } = await openPage();
    await chooseEffect(page, 'swirl');
    await click(page, '#step');
    const picture = await canvasBytes(page);
    const frame = (await pageState(page)).frame;
    const unchanged = async (what) => {
      assertSamePixels(await canvasBytes(page), picture, `${what}: the picture`);
      assert.equal((await pageState(page)).frame, frame, `${what}: the frame counter`);
    };

    // A malformed property list: the parser's column and message, as the tool gives them.
    const malformed = '[#animMode: #range,, #numFrames: 3]';
    const toolSays = toolLines('render', 'swirl', '--props', malformed).stderr.replace(/^tessera: --props: /, '');
    await page.fill('#props', malformed);
    await click(page, '#apply');
    assert.match(toolSays, /^column 20: /);
    assert.equal(await page.textContent('#props-error'), `${toolSays}\n${malformed}\n${' '.repeat(19)}^`);
    await unchanged('a malformed property list');
    await click(page, '#restart');
    assert.match(await page.textContent('#message'), /does not parse; the previous picture is kept/);
    await unchanged('a restart with a malformed property list');

    // A file that is no PNG, and one larger than the page takes.
    const notPng = path.join(scratch, 'notes.png');
    writeFileSync(notPng, 'not an image\n');
    await act(page, () => page.setInputFiles('#sprite-file', notPng));
    assert.equal(await page.textContent('#message'), 'notes.png is not a PNG image; the previous picture is kept');
    await unchanged('an unreadable image');
    const wide = path.join(scratch, 'wide.png');
    assert.equal(toolLines('render', 'rgb', '--stage-size', '1025x2', '--out', wide).status, 0);
    await act(page, () => page.setInputFiles('#sprite-file', wide));
    assert.equal(await page.textContent('#message'),
      'wide.png is 1025x2, larger than 1024 pixels on a side; the previous picture is kept');
    await unchanged('an image too large');

    // An error code answered by the effect: the frame is stepped, its picture not shown.
    await page.fill('#call', 'NoSuchFunction()');
    await click(page, '#call-run');
    const failure = toolLines('render', 'swirl', `--call@${frame + 1}`, 'NoSuchFunction()', '--frames', String(frame + 1), '--out',
      path.join(scratch, 'nosuch-%03d.png')).stderr.replace(/^tessera: /, '');
    assert.equal(await page.textContent('#message'), `${failure}\nThe previous picture is kept.`);
    assertSamePixels(await canvasBytes(page), picture, 'an effect error code: the picture');
    assert.match(await page.textContent('#call-result'), /NoSuchFunction \(result 0x800407df\)$/);

    // And the run goes on.
    await click(page, '#step');
    assert.equal((await pageState(page)).frame, frame + 2);
    assert.deepEqual(errors, []);
    await page.close();
  });
});
