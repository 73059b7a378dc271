import { chromium } from 'playwright-core';
import { serve } from './serve.mjs';
const server = await serve('../build/wasm/site', 8417);
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--headless'] });
const page = await browser.newPage({ viewport: { width: 1440, height: 960 } });
page.on('console', (m) => console.log('console', m.type(), m.text()));
page.on('pageerror', (e) => console.log('pageerror', e.message));
await page.goto(server.url);
await page.waitForSelector('body[data-ready="true"]', { timeout: 20000 });
const ev = () => page.evaluate(() => Number(document.body.dataset.events || 0));
const act = async (f) => { const n = await ev(); await f(); await page.waitForFunction((n) => Number(document.body.dataset.events || 0) > n, n); };
const effect = process.argv[2] || 'swirl';
await act(() => page.selectOption('#effect', effect));
await act(() => page.selectOption('#zoom', 'fit'));
if (process.argv[3]) await act(() => page.selectOption('#compare', process.argv[3]));
if (process.argv[5]) await act(() => page.selectOption('#backdrop', 'checker'));
if (process.argv[6]) { await page.fill('#stage-width', '160'); await page.fill('#stage-height', '120'); await act(() => page.dispatchEvent('#stage-height', 'change')); await page.click('#advanced summary'); }
if (process.argv[4] === 'hit') { await page.check('#hit-overlay'); await page.waitForTimeout(100); }
for (let i = 0; i < 7; ++i) await act(() => page.click('#step'));
const box = await page.$eval('#overlay', (o) => { const b = o.getBoundingClientRect(); return [b.left, b.top, b.width, b.height]; });
await act(() => page.mouse.move(box[0] + box[2] * 0.62, box[1] + box[3] * 0.4));
console.log('message:', await page.textContent('#message'));
await page.screenshot({ path: '/tmp/pg/shot.png' });
await browser.close();
await server.close();
