// One instance of the WebAssembly module holding at most one open preview. Each scene plays
// in a fresh instance, as each `tessera render` is a fresh process: so a restart starts the
// module's own state (the random sequence of Snow and Seurat) from its beginning again, and
// frame N is always the tool's frame N for the same options.

// Words of a command line, as the module's tw_open takes them.
const kWordSeparator = '\x1f';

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

export class Run {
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

  // Files the command line names ({ name: bytes }), in the module's own file system under
  // their names, which the messages then show.
  writeFiles(files) {
    const FS = this.module.FS;
    FS.mkdir('/files');
    FS.chdir('/files');
    for (const [name, bytes] of Object.entries(files)) FS.writeFile(name, bytes);
  }

  // The words after `tessera render`.
  open(words, files = {}) {
    if (words.some((w) => w.includes(kWordSeparator))) return { ok: false, message: 'a value holds the character U+001F' };
    this.writeFiles(files);
    return this.call('tw_open', ['string'], [words.join(kWordSeparator)]);
  }

  queue(kind, text = '') { return this.call('tw_queue', ['string', 'string'], [kind, text]); }
  step() { return this.call('tw_step'); }
  parse(text) { return this.call('tw_parse', ['string'], [text]); }
  hit(h, v) { return this.call('tw_hit', ['number', 'number'], [h, v]); }

  pixels(width, height) {
    const at = this.module._tw_pixels();
    return new Uint8ClampedArray(this.module.HEAPU8.buffer, at, width * height * 4).slice();
  }

  // An answer that left bytes in tw_bytes(): the answer and a copy of the bytes.
  withBytes(name, types = [], args = [], size = (answer) => answer.size) {
    const answer = this.call(name, types, args);
    if (!answer.ok) return { answer, bytes: null };
    const at = this.module._tw_bytes();
    return { answer, bytes: new Uint8Array(this.module.HEAPU8.buffer, at, size(answer)).slice() };
  }

  hitMap() { return this.withBytes('tw_hit_map', [], [], (a) => a.width * a.height); }
  sprite() { return this.withBytes('tw_sprite', [], [], (a) => a.width * a.height * 4); }
  png() { return this.withBytes('tw_png'); }
  webpAdd() { return this.call('tw_webp_add'); }
  webpFinish(delayMs) { return this.withBytes('tw_webp_finish', ['number'], [delayMs]); }

  close() {
    if (this.stopped) return '';
    return this.call('tw_close').leaks;
  }
}
