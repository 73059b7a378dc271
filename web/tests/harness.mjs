// What the browser tests share: the built page served on 127.0.0.1 in Debian's chromium
// (through playwright-core), driven as a user drives it, and the native `tessera` tool whose
// frames and trace lines the page must give byte for byte.
//
//   TESSERA_TOOL      the native tool (default build/webref/bin/tessera)
//   TESSERA_WEB_SITE  the built page (default build/wasm/site)
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { accessSync, constants, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

import { serve } from '../serve.mjs';

export const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const tool = path.resolve(process.env.TESSERA_TOOL || path.join(repo, 'build/webref/bin/tessera'));
export const site = path.resolve(process.env.TESSERA_WEB_SITE || path.join(repo, 'build/wasm/site'));
export const artefacts = path.join(repo, 'build/wasm/test-artefacts');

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

export let scratch;

// `tessera render` with the options; its frames (paths) and trace lines by frame.
export function renderNatively(name, args) {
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

// The page's copied `tessera render ...` command, run by a shell with the native tool in
// place of `tessera`, writing its frames and trace as renderNatively does. The files it
// names by their names are in `cwd`, as they are beside an author who copies it.
export function runCommand(name, command, cwd = scratch) {
  assert.match(command, /^tessera render /);
  const dir = path.join(scratch, name);
  mkdirSync(dir, { recursive: true });
  const run = spawnSync('/bin/sh', ['-c', `"$0" ${command.slice('tessera '.length)} --trace --out "$1"`, tool,
    path.join(dir, 'f-%03d.png')], { encoding: 'utf8', cwd });
  assert.ok(run.status === 0 || run.status === 1, `${command}: ${run.stderr}`);
  const calls = run.stdout.trim().split('\n').map((line) => JSON.parse(line));
  return {
    frame: (n) => path.join(dir, `f-${String(n).padStart(3, '0')}.png`),
    callsOf: (n) => calls.filter((c) => c.frame === n),
    stderr: run.stderr,
  };
}

export function toolLines(...args) {
  const run = spawnSync(tool, args, { encoding: 'utf8' });
  return { status: run.status, stdout: run.stdout, stderr: run.stderr.trim() };
}

// ---- the browser

let server;
let context;
let userDataDir;

export async function openPage() {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(`page error: ${e.message}`));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(`console error: ${m.text()}`); });
  await page.goto(server.url);
  await page.waitForSelector('body[data-ready="true"]');
  return { page, errors };
}

// Does `action` and waits until the page has handled the event it caused.
export async function act(page, action) {
  const before = await page.evaluate(() => Number(document.body.dataset.events || 0));
  await action();
  await page.waitForFunction((n) => Number(document.body.dataset.events || 0) > n, before);
}

export const chooseEffect = (page, symbol) => act(page, () => page.selectOption('#effect', symbol));
export const chooseDepth = (page, depth) => act(page, () => page.selectOption('#depth', String(depth)));
export const click = (page, selector) => act(page, () => page.click(selector));

export async function setField(page, selector, text) {
  await act(page, async () => {
    await page.fill(selector, text);
    await page.dispatchEvent(selector, 'change');
  });
}

export async function canvasBytes(page) {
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
export async function pngBytes(page, file) {
  return imageBytes(page, readFileSync(file), 'image/png');
}

export async function imageBytes(page, fileBytes, type) {
  const decoded = await page.evaluate(async ([image, mime]) => {
    const bytes = Uint8Array.from(atob(image), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: mime }),
      { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context2d = canvas.getContext('2d');
    context2d.drawImage(bitmap, 0, 0);
    const data = context2d.getImageData(0, 0, bitmap.width, bitmap.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode(...data.subarray(i, i + 0x8000));
    return { width: bitmap.width, height: bitmap.height, data: btoa(text) };
  }, [Buffer.from(fileBytes).toString('base64'), type]);
  return { width: decoded.width, height: decoded.height, data: Buffer.from(decoded.data, 'base64') };
}

// Every frame of an animated image, decoded by the browser's ImageDecoder without colour
// management, as RGBA bytes.
export async function animationFrames(page, fileBytes, type) {
  const frames = await page.evaluate(async ([image, mime]) => {
    const bytes = Uint8Array.from(atob(image), (c) => c.charCodeAt(0));
    const decoder = new ImageDecoder({ data: bytes, type: mime, colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    await decoder.tracks.ready;
    const count = decoder.tracks.selectedTrack.frameCount;
    const out = [];
    for (let i = 0; i < count; ++i) {
      const { image: frame } = await decoder.decode({ frameIndex: i });
      const canvas = new OffscreenCanvas(frame.displayWidth, frame.displayHeight);
      const context2d = canvas.getContext('2d');
      context2d.drawImage(frame, 0, 0);
      const data = context2d.getImageData(0, 0, canvas.width, canvas.height).data;
      frame.close();
      let text = '';
      for (let j = 0; j < data.length; j += 0x8000) text += String.fromCharCode(...data.subarray(j, j + 0x8000));
      out.push({ width: canvas.width, height: canvas.height, data: btoa(text) });
    }
    decoder.close();
    return out;
  }, [Buffer.from(fileBytes).toString('base64'), type]);
  return frames.map((f) => ({ width: f.width, height: f.height, data: Buffer.from(f.data, 'base64') }));
}

// The bytes of the file the page offers for download when `selector` is clicked.
export async function downloaded(page, selector) {
  const [download] = await Promise.all([page.waitForEvent('download'), act(page, () => page.click(selector))]);
  return { name: download.suggestedFilename(), bytes: readFileSync(await download.path()) };
}

export function assertSamePixels(actual, expected, what) {
  assert.equal(`${actual.width}x${actual.height}`, `${expected.width}x${expected.height}`, `${what}: size`);
  if (actual.data.equals(expected.data)) return;
  let i = 0;
  while (actual.data[i] === expected.data[i]) ++i;
  const pixel = i >> 2;
  const at = (b) => [...b.subarray(pixel * 4, pixel * 4 + 4)].join(',');
  assert.fail(`${what}: pixel (${pixel % actual.width}, ${Math.floor(pixel / actual.width)}) is ${at(actual.data)}, the tool drew ${at(expected.data)}`);
}

export async function pageState(page) {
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
export async function assertSameFrame(page, native, n, what) {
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

export async function startBrowser() {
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
    acceptDownloads: true,
  });
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: server.url.replace(/\/$/, '') });
}

export async function stopBrowser() {
  await context?.close();
  await server?.close();
  if (userDataDir) rmSync(userDataDir, { recursive: true, force: true });
  if (scratch) rmSync(scratch, { recursive: true, force: true });
}
