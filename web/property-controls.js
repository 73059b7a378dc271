// A control for every property of an effect, built from its property description
// (help/<effect>.json): a slider and a number field for numbers, a menu for symbols, two
// fields for points, a Lingo field for property lists; grouped as the help groups them, the
// properties that have no effect apart. A control only produces values of its property's
// type; a value outside the described range is passed on, as a host would, and marked.

// How far a slider reaches from a bound, or from 0, when the description gives none.
const kSliderSpans = { degrees: 720, radians: 4 * Math.PI, percent: 400, frames: 120 };
const kIntegerSpan = 100;
const kFloatSpan = 10;
const kFloatSliderSteps = 1000;
const kInt32 = { low: -(2 ** 31), high: 2 ** 31 - 1 };
const kSymbolText = /^#?[A-Za-z_][A-Za-z0-9_]*$/;

// A float as Lingo reads it back: always with a '.'.
export function floatLingo(n) {
  const text = String(n);
  if (text.includes('.')) return text;
  const e = text.indexOf('e');
  return e === -1 ? `${text}.0` : `${text.slice(0, e)}.0${text.slice(e)}`;
}

function element(tag, attributes = {}, ...children) {
  const e = document.createElement(tag);
  for (const [k, v] of Object.entries(attributes)) {
    if (v === null || v === undefined || v === false) continue;
    if (k === 'text') e.textContent = v;
    else e.setAttribute(k, v === true ? '' : v);
  }
  e.append(...children);
  return e;
}

function sliderBounds(p) {
  const span = kSliderSpans[p.unit] ?? (p.type === 'float' ? kFloatSpan : kIntegerSpan);
  const low = p.min ?? (p.max !== null && p.max !== undefined ? Math.min(0, p.max - span) : -span);
  const high = p.max ?? (p.min !== null && p.min !== undefined ? p.min + span : span);
  return { low, high };
}

function outside(p, n) {
  return (p.min !== null && p.min !== undefined && n < p.min) || (p.max !== null && p.max !== undefined && n > p.max);
}

function rangeWords(p) {
  return p.range ? `the description's range: ${p.range}` : 'outside the described range';
}

// Reads a number typed into a field for a property of `type`: an integer is rounded to a
// whole number; null when the text is no number the type can hold.
function numberOf(type, text) {
  if (text.trim() === '') return null;
  const n = Number(text);
  if (!Number.isFinite(n)) return null;
  if (type === 'float') return n;
  const whole = Math.round(n);
  return whole < kInt32.low || whole > kInt32.high ? null : whole;
}

function lingoOfNumber(type, n) { return type === 'float' ? floatLingo(n) : String(n); }

// One control. `edit(lingo, live)` reports the value to put in the list (null: take the
// property out); set(value) shows a value from the list, or the default when it is absent.
class Control {
  constructor(p, edit) {
    this.p = p;
    this.edit = edit;
    this.root = element('div', { class: 'control', 'data-name': p.name, 'data-type': p.type });
    const title = element('div', { class: 'control-title' },
      element('code', { text: `#${p.name}` }),
      element('span', { class: 'unit', text: p.unit ? ` ${p.unit}` : '' }));
    this.reset = element('button', { type: 'button', class: 'reset', title: p.default === null ? 'take it out of the list' : `back to the default, ${this.defaultText()}`, 'aria-label': `reset #${p.name}`, text: '↺' });
    this.reset.addEventListener('click', () => this.edit(p.default === null ? null : this.lingoOfDefault(), false));
    title.append(this.reset);
    this.body = element('div', { class: 'control-body' });
    this.root.append(title, this.body, element('p', { class: 'meaning', text: p.meaning || '' }));
    this.build();
  }

  defaultText() {
    const d = this.p.default;
    if (Array.isArray(d)) return `point(${d[0]}, ${d[1]})`;
    return String(d);
  }

  lingoOfDefault() {
    const d = this.p.default;
    if (Array.isArray(d)) return `point(${d[0]}, ${d[1]})`;
    if (typeof d === 'number') return lingoOfNumber(this.p.type, d);
    return String(d);
  }

  build() {
    const p = this.p;
    if (p.type === 'integer' || p.type === 'float') {
      const { low, high } = sliderBounds(p);
      const step = p.type === 'float' ? String((high - low) / kFloatSliderSteps) : '1';
      this.slider = element('input', { type: 'range', min: low, max: high, step, 'aria-label': `#${p.name} slider` });
      this.field = element('input', { type: 'number', step: p.type === 'float' ? 'any' : '1', 'aria-label': `#${p.name}` });
      this.slider.addEventListener('input', () => {
        this.field.value = this.slider.value;
        this.commitNumber(true);
      });
      this.field.addEventListener('change', () => this.commitNumber(false));
      this.body.append(this.slider, this.field);
    } else if (p.type === 'symbol' && Array.isArray(p.symbols) && p.symbols.length > 0) {
      this.menu = element('select', { 'aria-label': `#${p.name}` });
      for (const s of p.symbols) this.menu.append(element('option', { value: `#${s}`, text: `#${s}` }));
      this.menu.addEventListener('change', () => this.edit(this.menu.value, false));
      this.body.append(this.menu);
    } else if (p.type === 'point') {
      this.h = element('input', { type: 'number', step: '1', 'aria-label': `#${p.name} h` });
      this.v = element('input', { type: 'number', step: '1', 'aria-label': `#${p.name} v` });
      for (const f of [this.h, this.v]) f.addEventListener('change', () => this.commitPoint());
      this.body.append('point(', this.h, ', ', this.v, ')');
    } else {
      const placeholder = p.type === 'symbol' ? '#symbol' : p.type === 'propList' ? '[#name: value]' : 'Lingo value';
      this.text = element('input', { type: 'text', spellcheck: 'false', 'aria-label': `#${p.name}`, placeholder });
      this.text.addEventListener('change', () => this.commitText());
      this.body.append(this.text);
    }
  }

  mark(text) {
    this.root.classList.toggle('outside', Boolean(text));
    this.root.title = text || '';
  }

  commitNumber(live) {
    const n = numberOf(this.p.type, this.field.value);
    if (n === null) {
      this.refuse(`"${this.field.value}" is not ${this.p.type === 'float' ? 'a number' : 'a 32-bit whole number'}; nothing applied`);
      return;
    }
    this.root.classList.remove('invalid');
    this.field.value = String(n);
    this.edit(lingoOfNumber(this.p.type, n), live);
  }

  commitPoint() {
    const h = numberOf('integer', this.h.value);
    const v = numberOf('integer', this.v.value);
    if (h === null || v === null) {
      this.refuse('a point takes two whole numbers; nothing applied');
      return;
    }
    this.root.classList.remove('invalid');
    this.h.value = String(h);
    this.v.value = String(v);
    this.edit(`point(${h}, ${v})`, false);
  }

  // Lingo typed for a symbol (with or without its '#') or a property list; empty takes the
  // property out of the list.
  commitText() {
    const text = this.text.value.trim();
    if (text === '') {
      this.edit(null, false);
      return;
    }
    let lingo = text;
    if (this.p.type === 'symbol') {
      if (!kSymbolText.test(text)) return this.refuse(`"${text}" is not a symbol; nothing applied`);
      lingo = text.startsWith('#') ? text : `#${text}`;
    } else if (this.p.type === 'propList' && !(text.startsWith('[') && text.endsWith(']'))) {
      return this.refuse(`"${text}" is not a property list; nothing applied`);
    }
    this.root.classList.remove('invalid');
    this.edit(lingo, false);
  }

  refuse(why) {
    this.root.classList.add('invalid');
    this.mark(why);
  }

  // An entry of the list ({ kind, lingo, value }) or null for a property not in it.
  set(entry) {
    const p = this.p;
    this.root.classList.toggle('unset', entry === null);
    this.root.classList.remove('invalid');
    const value = entry === null ? p.default : entry.value;
    let warning = '';
    if (entry !== null && !this.accepts(entry.kind)) warning = `given as ${entry.kind}; the effect reads ${p.reads || p.type}`;
    if (this.field) {
      const n = typeof value === 'number' ? value : null;
      this.field.value = n === null ? '' : String(n);
      if (n !== null) {
        if (n < Number(this.slider.min)) this.slider.min = String(n);
        if (n > Number(this.slider.max)) this.slider.max = String(n);
        this.slider.value = String(n);
        if (!warning && outside(p, n)) warning = `${n} is outside ${rangeWords(p)}; applied as a host would`;
      }
    } else if (this.menu) {
      const known = typeof value === 'string' && p.symbols.some((s) => `#${s}`.toLowerCase() === value.toLowerCase());
      if (typeof value === 'string' && !known) {
        this.menu.append(element('option', { value, text: value }));
        if (!warning) warning = `${value} is not among the described symbols; applied as a host would`;
      }
      if (typeof value === 'string') {
        const option = [...this.menu.options].find((o) => o.value.toLowerCase() === value.toLowerCase());
        this.menu.value = option ? option.value : value;
      }
    } else if (this.h) {
      const point = Array.isArray(value) ? value : ['', ''];
      this.h.value = String(point[0]);
      this.v.value = String(point[1]);
    } else if (this.text) {
      this.text.value = entry === null ? '' : entry.lingo;
    }
    this.mark(warning);
  }

  accepts(kind) {
    const t = this.p.type;
    if (t === 'integer' || t === 'float') return kind === 'integer' || kind === 'float';
    return kind === t;
  }
}

// The controls of one effect in `container`; edit(name, lingo, live) reports each change.
export class PropertyControls {
  constructor(container, description, edit) {
    this.controls = new Map();
    container.replaceChildren();
    if (!description) {
      container.append(element('p', { class: 'hint', text: 'No property description for this effect: edit the list below.' }));
      return;
    }
    const groups = new Map();
    const apart = element('fieldset', { class: 'group no-effect' }, element('legend', { text: 'No effect' }));
    for (const p of description.properties) {
      if (!p.name) continue;
      const control = new Control(p, (lingo, live) => edit(p.name, lingo, live));
      this.controls.set(`#${p.name}`.toLowerCase(), control);
      if (p.noEffect) {
        apart.append(control.root);
        continue;
      }
      const group = p.group || 'Properties';
      if (!groups.has(group)) groups.set(group, element('fieldset', { class: 'group' }, element('legend', { text: group })));
      groups.get(group).append(control.root);
    }
    container.append(...groups.values());
    if (apart.children.length > 1) container.append(apart);
  }

  // Shows the list's entries in the controls.
  show(entries) {
    const byKey = new Map(entries.map((e) => [e.key.toLowerCase(), e]));
    for (const [key, control] of this.controls) control.set(byKey.get(key) ?? null);
  }
}
