// The playground in a real browser, driven as a user drives it, against the native `tessera`
// tool: the canvas after each step must hold the tool's frame byte for byte, and the page's
// host calls must be the tool's trace lines. A screenshot of every effect is left in
// build/wasm/test-artefacts.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';

import {
  act, artefacts, assertSameFrame, assertSamePixels, canvasBytes, chooseDepth, chooseEffect, click, openPage, pageState,
  renderNatively, scratch, setField, startBrowser, stopBrowser, toolLines,
} from './harness.mjs';

const kDepths = [8, 16, 24, 32];
const kFramesCompared = 3;

before(startBrowser);
after(stopBrowser);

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
