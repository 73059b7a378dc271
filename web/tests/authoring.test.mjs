// The playground as an author uses it: controls built from the property descriptions, the
// picture handled directly, hit tests seen, the session scrubbed, exported and copied as a
// command. Whatever the page shows must be what the native tool draws for the command the
// page gives.
import assert from 'node:assert/strict';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';

import {
  act, animationFrames, artefacts, assertSameFrame, assertSamePixels, canvasBytes, chooseDepth, chooseEffect, click,
  downloaded, imageBytes, openPage, pageState, pngBytes, runCommand, scratch, site, startBrowser, stopBrowser, toolLines,
} from './harness.mjs';

before(startBrowser);
after(stopBrowser);

const kHitOpacity = 0.45;  // the overlay's cover of a coverage of 255

function descriptionOf(symbol) {
  const file = path.join(site, 'help', `${symbol.toLowerCase()}.json`);
  assert.ok(existsSync(file), `the site holds no property description of ${symbol} (${file})`);
  return JSON.parse(readFileSync(file, 'utf8'));
}

const registered = () => toolLines('list').stdout.trim().split('\n').map((line) => line.split('\t')[0]);

// The copied command, run by the tool, against the page's frame shown now.
async function assertCommandGivesFrame(page, name) {
  const state = await pageState(page);
  const command = await page.inputValue('#command');
  const native = runCommand(name, command);
  await assertSameFrame(page, native, state.frame, `${name}: ${command}`);
  return { command, native };
}

async function typeInto(page, selector, text) {
  await act(page, async () => {
    await page.fill(selector, text);
    await page.dispatchEvent(selector, 'change');
  });
}

const control = (name) => `.control[data-name="${name}"]`;

// The stage point's centre on the screen.
async function screenPoint(page, h, v) {
  return page.evaluate(([ph, pv]) => {
    const box = document.getElementById('overlay').getBoundingClientRect();
    const stage = document.getElementById('stage');
    return { x: box.left + (ph + 0.5) * box.width / stage.width, y: box.top + (pv + 0.5) * box.height / stage.height };
  }, [h, v]);
}

describe('the playground as an authoring page', () => {
  it('builds every effect\'s controls from its description', async () => {
    const { page, errors } = await openPage();
    for (const symbol of registered()) {
      await chooseEffect(page, symbol);
      const description = descriptionOf(symbol);
      const shown = await page.$$eval('#controls .control', (controls) => controls.map((c) => {
        const range = c.querySelector('input[type="range"]');
        const number = c.querySelectorAll('input[type="number"]');
        return {
          name: c.dataset.name,
          type: c.dataset.type,
          group: c.closest('fieldset').querySelector('legend').textContent,
          min: range ? range.min : null,
          max: range ? range.max : null,
          step: number.length === 1 ? number[0].step : null,
          fields: number.length,
          symbols: [...c.querySelectorAll('select option')].map((o) => o.value),
          meaning: c.querySelector('.meaning').textContent,
        };
      }));
      const named = description.properties.filter((p) => p.name);
      assert.deepEqual(shown.map((c) => c.name).sort(), named.map((p) => p.name).sort(), `${symbol}: one control a property`);
      // The groups in the help's order, each in table order, the properties with no effect last.
      const expectedOrder = [];
      for (const p of named) if (!p.noEffect && !expectedOrder.includes(p.group)) expectedOrder.push(p.group);
      const ordered = [...expectedOrder.flatMap((g) => named.filter((p) => !p.noEffect && p.group === g)),
        ...named.filter((p) => p.noEffect)];
      assert.deepEqual(shown.map((c) => c.name), ordered.map((p) => p.name), `${symbol}: grouped as the help groups them`);
      for (const p of named) {
        const c = shown.find((s) => s.name === p.name);
        const what = `${symbol} #${p.name}`;
        assert.equal(c.type, p.type, what);
        assert.equal(c.group, p.noEffect ? 'No effect' : p.group, `${what}: group`);
        assert.equal(c.meaning, p.meaning || '', `${what}: meaning`);
        if (p.type === 'integer' || p.type === 'float') {
          assert.equal(c.step, p.type === 'integer' ? '1' : 'any', `${what}: the field's step`);
          if (p.min !== null && p.min !== undefined) assert.ok(Number(c.min) <= p.min, `${what}: the slider reaches the minimum`);
          if (p.max !== null && p.max !== undefined) assert.ok(Number(c.max) >= p.max, `${what}: the slider reaches the maximum`);
        }
        if (p.type === 'symbol' && p.symbols) {
          assert.deepEqual(c.symbols.slice(0, p.symbols.length), p.symbols.map((s) => `#${s}`), `${what}: the menu`);
        }
        if (p.type === 'point') assert.equal(c.fields, 2, `${what}: two fields`);
      }
    }
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('keeps the controls and the list in step, each change drawn as the tool draws it', async () => {
    const { page, errors } = await openPage();
    await chooseEffect(page, 'swirl');
    await page.fill('#props', '[#animMode: #static]');
    await click(page, '#restart');
    const before = await canvasBytes(page);

    // Typed into a control: the list holds the value of the property's type, marked when
    // outside the described range but applied all the same.
    const cases = [
      { name: 'degrees', typed: '90', entry: '#degrees: 90', outside: false },
      { name: 'degrees', typed: '44.6', entry: '#degrees: 45', outside: false },
      { name: 'numFrames', typed: '0', entry: '#numFrames: 0', outside: true },
      { name: 'interpolation', typed: '7', entry: '#interpolation: 7', outside: true },
      { name: 'radians', typed: '1', entry: '#radians: 1.0', outside: false },
      { name: 'interpolation', typed: '1', entry: '#interpolation: 1', outside: false },
    ];
    for (const c of cases) {
      await typeInto(page, `${control(c.name)} input[type="number"]`, c.typed);
      const list = await page.inputValue('#props');
      assert.ok(list.includes(c.entry), `${c.name} typed as ${c.typed}: ${list}`);
      assert.equal(await page.$eval(control(c.name), (e) => e.classList.contains('outside')), c.outside, `${c.name} = ${c.typed} marked`);
      await assertCommandGivesFrame(page, `control-${c.name}-${c.typed}`);
    }
    assert.ok(!(await canvasBytes(page)).data.equals(before.data), 'the twist changed the frame');

    // A menu, and the slider.
    await act(page, () => page.selectOption(`${control('animMode')} select`, '#range'));
    assert.match(await page.inputValue('#props'), /#animMode: #range/);
    await act(page, async () => {
      await page.$eval(`${control('degrees')} input[type="range"]`, (slider) => {
        slider.value = '180';
        slider.dispatchEvent(new Event('input', { bubbles: true }));
      });
      await page.waitForFunction(() => document.getElementById('props').value.includes('#degrees: 180'));
    });
    await page.waitForFunction(() => document.getElementById('calls').textContent.includes('#degrees: 180'));
    await assertCommandGivesFrame(page, 'control-slider');

    // The list typed by hand moves the controls; a reset brings the default back.
    await page.fill('#props', '[#animMode: #static, #degrees: -30]');
    await page.dispatchEvent('#props', 'input');
    assert.equal(await page.inputValue(`${control('degrees')} input[type="number"]`), '-30');
    assert.equal(await page.inputValue(`${control('animMode')} select`), '#static');
    await click(page, '#apply');
    await click(page, `${control('degrees')} .reset`);
    const degrees = descriptionOf('swirl').properties.find((p) => p.name === 'degrees');
    assert.match(await page.inputValue('#props'), new RegExp(`#degrees: ${degrees.default}\\b`));
    await assertCommandGivesFrame(page, 'control-reset');

    // A slip in the list is applied as it stands, with the tool's warning.
    for (const slip of ['[#degress: 30]', '[#animMode: #spin]']) {
      await page.fill('#props', slip);
      await click(page, '#apply');
      const warned = toolLines('render', 'swirl', '--props', slip, '--out', path.join(scratch, 'slip-%03d.png')).stderr.split('\n').map((l) => l.replace(/^tessera: /, ''));
      assert.match(warned[0], /^warning: /, slip);
      assert.equal(await page.textContent('#message'), warned.join('\n'), slip);
      await assertCommandGivesFrame(page, `control-slip-${slip.replace(/\W+/g, '')}`);
    }

    // A property list's field takes Lingo; what does not parse is refused, the list kept.
    await chooseEffect(page, 'hsb');
    const listField = `${control('colorShift')} input[type="text"]`;
    const kept = await page.inputValue('#props');
    await typeInto(page, listField, '[#hue: ]');
    assert.match(await page.textContent('#message'), /^#colorShift: "\[#hue: \]" is no Lingo value; nothing applied$/);
    assert.equal(await page.inputValue('#props'), kept);
    await page.fill(listField, '30');
    await page.dispatchEvent(listField, 'change');
    assert.equal(await page.$eval(control('colorShift'), (e) => e.classList.contains('invalid')), true, 'a number for a property list');
    assert.equal(await page.inputValue('#props'), kept);
    await typeInto(page, listField, '[#hue: 30]');
    assert.match(await page.inputValue('#props'), /#colorShift: \[#hue: 30\]/);
    await assertCommandGivesFrame(page, 'control-proplist');
    await chooseEffect(page, 'swirl');

    // Reset all: every default, from frame 1.
    await click(page, '#reset-all');
    assert.equal(await page.inputValue('#props'), '[:]');
    assert.equal((await pageState(page)).frame, 1);
    await assertCommandGivesFrame(page, 'control-reset-all');
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('drags Magnify\'s point and Rotate\'s aim through their functions', async () => {
    const { page, errors } = await openPage();
    const cases = [
      { effect: 'magnify', props: '[#animMode: #static, #percentage: 300]', to: [20, 14], call: 'SetMagPoint', entry: /#magPoint: point\(-?\d+, -?\d+\)/ },
      { effect: 'rotate', props: '[#animMode: #static, #degrees: 0]', to: [5, 40], call: 'RelToPoint', entry: /#relativeTo: point\(5, 40\)/ },
    ];
    for (const c of cases) {
      await chooseEffect(page, c.effect);
      await page.fill('#props', c.props);
      await click(page, '#restart');
      const before = await canvasBytes(page);
      const stage = await page.$eval('#stage', (s) => [s.width, s.height]);
      const from = await screenPoint(page, Math.floor(stage[0] / 2), Math.floor(stage[1] / 2));
      const to = await screenPoint(page, c.to[0], c.to[1]);
      await page.mouse.move(from.x, from.y);
      await page.mouse.down();
      await page.mouse.move((from.x + to.x) / 2, (from.y + to.y) / 2);
      await page.mouse.move(to.x, to.y);
      await act(page, () => page.mouse.up());
      const { calls } = await pageState(page);
      assert.ok(calls.some((k) => k.call === 'CallFunction' && k.name === c.call && k.result === 0), `${c.effect}: ${c.call} in the trace`);
      assert.match(await page.inputValue('#props'), c.entry);
      assert.ok(!(await canvasBytes(page)).data.equals(before.data), `${c.effect}: the drag moved the picture`);
      const { command } = await assertCommandGivesFrame(page, `drag-${c.effect}`);
      assert.ok(command.includes(`--call@`) && command.includes(c.call), command);
    }
    // The lens sits where it was dropped: the point is the one asked for.
    await chooseEffect(page, 'magnify');
    const stage = await page.$eval('#stage', (s) => [s.width, s.height]);
    const drop = await screenPoint(page, 20, 14);
    await page.mouse.move(drop.x, drop.y);
    await page.mouse.down();
    await act(page, () => page.mouse.up());
    const point = [20 - Math.floor(stage[0] / 2), 14 - Math.floor(stage[1] / 2)];
    assert.ok((await page.textContent('#calls')).includes('"name":"SetMagPoint"'));
    assert.ok((await page.inputValue('#command')).includes(`SetMagPoint(${point[0]}, ${point[1]})`));
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('draws the effect\'s hit test as an overlay that agrees with its answers', async () => {
    const { page, errors } = await openPage();
    await page.check('#hit-overlay');
    for (const symbol of ['rotate', 'swirl', 'lineSkip', 'seurat']) {
      await chooseEffect(page, symbol);
      const [width, height] = await page.$eval('#stage', (s) => [s.width, s.height]);
      const answers = [];
      for (const [fh, fv] of [[0.5, 0.5], [0.3, 0.6], [0.7, 0.25], [0.1, 0.9], [0.45, 0.2], [0.02, 0.02]]) {
        const h = Math.floor(width * fh);
        const v = Math.floor(height * fv);
        const at = await screenPoint(page, h, v);
        await act(page, () => page.mouse.move(at.x, at.y));
        const readout = await page.textContent('#pointer');
        const said = readout.match(/^\((\d+), (\d+)\): HitTest answers (\d+)$/);
        assert.ok(said, `${symbol}: ${readout}`);
        assert.deepEqual([Number(said[1]), Number(said[2])], [h, v], `${symbol}: the point under the pointer`);
        const coverage = Number(said[3]);
        answers.push(coverage);
        const drawn = await page.evaluate(([ph, pv]) => {
          const overlay = document.getElementById('overlay');
          const stage = document.getElementById('stage');
          const x = Math.floor((ph + 0.5) * overlay.width / stage.width);
          const y = Math.floor((pv + 0.5) * overlay.height / stage.height);
          return overlay.getContext('2d').getImageData(x, y, 1, 1).data[3];
        }, [h, v]);
        assert.equal(drawn, Math.round(coverage * kHitOpacity), `${symbol} at (${h}, ${v}): the overlay's cover`);
      }
      assert.ok(answers.some((a) => a > 0), `${symbol}: the sprite is hit somewhere: ${answers}`);
      assert.equal(answers[answers.length - 1], 0, `${symbol}: the stage's corner is not`);
    }
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('seeks to any frame, replayed from frame 1 as the tool draws it', async () => {
    const { page, errors } = await openPage();
    await chooseEffect(page, 'snow');
    for (let n = 2; n <= 4; ++n) await click(page, '#step');
    await page.fill('#props', '[#animMode: #static]');
    await click(page, '#apply');
    for (let n = 6; n <= 8; ++n) await click(page, '#step');
    const atEight = await canvasBytes(page);
    for (const n of [3, 6, 1, 8]) {
      await act(page, async () => {
        await page.$eval('#scrub', (s, to) => { s.value = String(to); }, n);
        await page.dispatchEvent('#scrub', 'change');
      });
      assert.equal((await pageState(page)).frame, n);
      await assertCommandGivesFrame(page, `scrub-${n}`);
    }
    assertSamePixels(await canvasBytes(page), atEight, 'frame 8 after seeking back and forth');
    assert.equal(await page.textContent('#frame-max'), '8');
    // Past the furthest frame reached: the session goes on to it.
    await typeInto(page, '#seek-to', '12');
    assert.equal((await pageState(page)).frame, 12);
    await assertCommandGivesFrame(page, 'scrub-12');
    assert.equal(await page.textContent('#frame-max'), '12');
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('exports the frame as the tool\'s PNG and the pass as a lossless WebP of the tool\'s frames', async () => {
    const { page, errors } = await openPage();
    await chooseEffect(page, 'rotate');
    for (let n = 2; n <= 5; ++n) await click(page, '#step');
    const { native } = await assertCommandGivesFrame(page, 'export');

    const png = await downloaded(page, '#export-png');
    assert.equal(png.name, 'rotate-frame-5.png');
    assert.ok(png.bytes.equals(readFileSync(native.frame(5))), 'the PNG is the tool\'s file');
    assertSamePixels(await imageBytes(page, png.bytes, 'image/png'), await pngBytes(page, native.frame(5)), 'the PNG');

    const webp = await downloaded(page, '#export-webp');
    assert.equal(webp.name, 'rotate-frames-1-5.webp');
    const frames = await animationFrames(page, webp.bytes, 'image/webp');
    assert.equal(frames.length, 5);
    for (let n = 1; n <= 5; ++n) assertSamePixels(frames[n - 1], await pngBytes(page, native.frame(n)), `WebP frame ${n}`);
    writeFileSync(path.join(artefacts, 'rotate-frames-1-5.webp'), webp.bytes);

    // A wide plain stage: runs of one colour longer than one copy takes, and one colour only.
    for (const [stage, what] of [[['1000', '200'], 'long runs'], [['3', '2'], 'a stage smaller than the sprite']]) {
      await page.fill('#stage-width', stage[0]);
      await page.fill('#stage-height', stage[1]);
      await act(page, () => page.dispatchEvent('#stage-height', 'change'));
      await click(page, '#step');
      const wide = await assertCommandGivesFrame(page, `export-${stage.join('x')}`);
      const wideFrames = await animationFrames(page, (await downloaded(page, '#export-webp')).bytes, 'image/webp');
      assert.equal(wideFrames.length, 2, what);
      for (let n = 1; n <= 2; ++n) assertSamePixels(wideFrames[n - 1], await pngBytes(page, wide.native.frame(n)), `${what}: WebP frame ${n}`);
    }
    await page.fill('#stage-width', '');
    await page.fill('#stage-height', '');
    await act(page, () => page.dispatchEvent('#stage-height', 'change'));

    // Translucent pixels too: planes carry the effect's alpha.
    await page.click('#advanced summary');
    await act(page, () => page.check('#opt-planes'));
    await click(page, '#step');
    const planes = await assertCommandGivesFrame(page, 'export-planes');
    const planesWebp = await downloaded(page, '#export-webp');
    const planeFrames = await animationFrames(page, planesWebp.bytes, 'image/webp');
    for (let n = 1; n <= 2; ++n) assertSamePixels(planeFrames[n - 1], await pngBytes(page, planes.native.frame(n)), `planes WebP frame ${n}`);
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('copies the property list and a command that draws the frame on screen', async () => {
    const { page, errors } = await openPage();
    await chooseEffect(page, 'hsb');
    await chooseDepth(page, 16);
    await page.fill('#stage-width', '150');
    await page.fill('#stage-height', '90');
    await act(page, () => page.dispatchEvent('#stage-height', 'change'));
    await page.fill('#props', '[#animMode: #range,\n #numFrames: 6]');
    await click(page, '#restart');
    await click(page, '#step');
    await click(page, 'button[data-command="stop"]');
    await click(page, 'button[data-command="resume"]');
    await click(page, '#step');

    await click(page, '#copy-props');
    const list = await page.evaluate(() => navigator.clipboard.readText());
    assert.equal(list, '[#animMode: #range, #numFrames: 6]');
    await click(page, '#copy-command');
    const command = await page.evaluate(() => navigator.clipboard.readText());
    assert.match(command, /--depth 16/);
    assert.match(command, /--stage-size 150x90/);
    assert.match(command, /--stop@3 --resume@4 --frames 5$/);
    const native = runCommand('copied', command);
    await assertSameFrame(page, native, 5, `the copied command ${command}`);
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('takes the tool\'s other render options and draws the tool\'s bytes', async () => {
    const palette = path.join(scratch, 'warm.txt');
    writeFileSync(palette, Array.from({ length: 256 }, (_, i) => `${i} ${(i * 7) % 256} ${255 - i}`).join('\n') + '\n');
    const cases = [
      { what: 'planes', check: ['#opt-planes'], words: '--planes' },
      { what: 'wide views at 16 bits', depth: 16, check: ['#opt-wide-colour', '#opt-wide-stage'], words: '--wide-stage' },
      { what: 'a blend level', fill: { '#opt-blend': '96' }, words: '--blend 96' },
      { what: 'the copy flag', check: ['#opt-copy'], words: '--copy' },
      { what: 'a clip argument and an update rectangle', fill: { '#opt-clip': '3', '#opt-update': '10,8,70,60' }, words: '--clip 3 --update 10,8,70,60' },
      { what: 'thresholds without runs', check: ['#opt-no-runs'], fill: { '#opt-opaque': '200', '#opt-transparent': '40' }, words: '--no-runs --opaque 200 --transparent 40' },
      { what: 'a palette file at 8 bits', depth: 8, palette, words: '--palette warm.txt' },
      { what: 'a transparent stage', select: { '#backdrop': 'checker' }, words: '--background none' },
      { what: 'a transparent stage under an effect that keeps alpha', effect: 'hsb', select: { '#backdrop': 'checker' },
        fill: { '#opt-update': '20,10,80,70' }, words: '--background none' },
    ];
    for (const c of cases) {
      const { page, errors } = await openPage();
      await chooseEffect(page, c.effect || 'rotate');
      await page.click('#advanced summary');
      if (c.depth) await chooseDepth(page, c.depth);
      for (const [id, value] of Object.entries(c.select || {})) await act(page, () => page.selectOption(id, value));
      for (const id of c.check || []) await act(page, () => page.check(id));
      for (const [id, value] of Object.entries(c.fill || {})) await typeInto(page, id, value);
      if (c.palette) await act(page, () => page.setInputFiles('#opt-palette', c.palette));
      await click(page, '#step');
      assert.equal(await page.textContent('#message'), '', c.what);
      const { command } = await assertCommandGivesFrame(page, `advanced-${c.what.replace(/\W+/g, '-')}`);
      assert.ok(command.includes(c.words), `${c.what}: ${command}`);
      assert.deepEqual(errors, [], c.what);
      await page.close();
    }

    // Options the tool refuses are refused with its words, and the picture stays.
    const { page, errors } = await openPage();
    await chooseEffect(page, 'rotate');
    const picture = await canvasBytes(page);
    await page.click('#advanced summary');
    await typeInto(page, '#opt-blend', '300');
    const toolSays = toolLines('render', 'rotate', '--blend', '300').stderr.replace(/^tessera: /, '');
    assert.equal(await page.textContent('#message'), `${toolSays}; the previous picture is kept`);
    assertSamePixels(await canvasBytes(page), picture, 'a refused option: the picture');
    await typeInto(page, '#opt-blend', '');
    await chooseEffect(page, 'hsb');
    const hsbPicture = await canvasBytes(page);
    await act(page, () => page.check('#opt-planes'));
    const planesSays = toolLines('render', 'hsb', '--planes').stderr.replace(/^tessera: /, '');
    assert.equal(await page.textContent('#message'), `${planesSays}; the previous picture is kept`);
    assertSamePixels(await canvasBytes(page), hsbPicture, 'planes refused for an effect that draws none: the picture');
    await act(page, () => page.uncheck('#opt-planes'));
    await chooseEffect(page, 'rotate');
    const short = path.join(scratch, 'short.txt');
    writeFileSync(short, '1 2 3\n4 5 6\n');
    await act(page, () => page.setInputFiles('#opt-palette', short));
    const paletteSays = toolLines('render', 'rotate', '--palette', short).stderr.replace(/^tessera: /, '').replaceAll(short, 'short.txt');
    assert.equal(await page.textContent('#message'), `${paletteSays}; the previous picture is kept`);
    assertSamePixels(await canvasBytes(page), picture, 'an unreadable palette file: the picture');
    await click(page, '#step');
    assert.ok(!(await page.inputValue('#command')).includes('--palette'), 'the refused palette is not taken up');
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('keeps each effect\'s own edits, and shows the stage, the sprite and the rate as asked', async () => {
    const { page, errors } = await openPage();
    await chooseEffect(page, 'swirl');
    await typeInto(page, `${control('degrees')} input[type="number"]`, '120');
    await click(page, '#step');
    const swirlList = await page.inputValue('#props');
    const swirlFrame = await canvasBytes(page);
    const swirlAt = (await pageState(page)).frame;
    await chooseEffect(page, 'mosaic');
    await click(page, '#step');
    await chooseEffect(page, 'swirl');
    assert.equal(await page.inputValue('#props'), swirlList, 'swirl\'s list came back');
    assert.equal((await pageState(page)).frame, swirlAt, 'at the frame it was left');
    assertSamePixels(await canvasBytes(page), swirlFrame, 'swirl as it was left');

    // A transparent stage is the tool's --background none, at the frame shown.
    await act(page, () => page.selectOption('#backdrop', 'checker'));
    assert.equal((await pageState(page)).frame, swirlAt);
    const alphas = await page.evaluate(() => {
      const m = document.getElementById('stage');
      const d = m.getContext('2d').getImageData(0, 0, m.width, m.height).data;
      return { corner: d[3], centre: d[((Math.floor(m.height / 2) * m.width) + Math.floor(m.width / 2)) * 4 + 3] };
    });
    assert.deepEqual(alphas, { corner: 0, centre: 255 });
    const { command } = await assertCommandGivesFrame(page, 'transparent-stage');
    assert.match(command, /--background none/);
    await act(page, () => page.selectOption('#backdrop', 'stage'));
    assertSamePixels(await canvasBytes(page), swirlFrame, 'swirl on its filled stage again');

    // Before | after, and the zooms.
    await act(page, () => page.selectOption('#compare', 'split'));
    assert.equal(await page.$eval('#before', (b) => b.hidden), false);
    await act(page, () => page.selectOption('#zoom', 'fit'));
    const fit = await page.evaluate(() => [document.getElementById('stack').getBoundingClientRect().width,
      document.getElementById('viewport').clientWidth]);
    assert.ok(fit[0] <= fit[1], `fitted: ${fit}`);
    await act(page, () => page.selectOption('#zoom', '0.5'));
    const [shownWidth, width] = await page.evaluate(() => [document.getElementById('stack').getBoundingClientRect().width,
      document.getElementById('stage').width]);
    assert.equal(shownWidth, Math.round(width * 0.5));

    // The rate reached beside the one chosen.
    await act(page, () => page.selectOption('#fps', '30'));
    await click(page, '#play');
    await page.waitForFunction(() => /^reached \d+\.\d fps$/.test(document.getElementById('fps-reached').textContent));
    await click(page, '#play');
    await page.screenshot({ path: path.join(artefacts, 'playground-authoring.png') });
    assert.deepEqual(errors, []);
    await page.close();
  });
});
