// The page's scene and session as the words of a `tessera render` command line: the module
// reads them with the tool's own option parser, and the page shows them as the command that
// draws the same frames.

// The tool's largest frame count: a run the page steps through has room for any frame.
export const kMaxFrames = 100000;

// Options that differ from the tool's defaults, for the scene and the advanced fold.
export function sceneWords(scene) {
  const words = [scene.effect];
  if (scene.spriteName) words.push('--sprite', scene.spriteName);
  if (scene.stageSize) words.push('--stage-size', `${scene.stageSize[0]}x${scene.stageSize[1]}`);
  if (scene.background !== '000000') words.push('--background', scene.background);  // or none
  if (scene.depth !== 32) words.push('--depth', String(scene.depth));
  const a = scene.advanced;
  if (a.wideColour) words.push('--wide-colour');
  if (a.wideStage) words.push('--wide-stage');
  if (a.paletteName) words.push('--palette', a.paletteName);
  if (a.planes) words.push('--planes');
  if (a.blend !== '') words.push('--blend', a.blend);
  if (a.copy) words.push('--copy');
  if (a.clip !== '') words.push('--clip', a.clip);
  if (a.noRuns) words.push('--no-runs');
  if (a.update !== '') words.push('--update', a.update);
  if (a.opaque !== '') words.push('--opaque', a.opaque);
  if (a.transparent !== '') words.push('--transparent', a.transparent);
  return words;
}

// Each action of the session at its frame, as the tool's timed options.
export function actionWords(actions) {
  const words = [];
  for (const a of actions) {
    const option = `--${a.kind}${a.frame === 1 ? '' : `@${a.frame}`}`;
    words.push(option);
    if (a.kind === 'props' || a.kind === 'call') words.push(a.text);
  }
  return words;
}

// A word as a POSIX shell reads it back unchanged.
export function shellQuoted(word) {
  if (/^[A-Za-z0-9_@%+=:,./-]+$/.test(word)) return word;
  return `'${word.replace(/'/g, `'\\''`)}'`;
}

export function commandText(words) {
  return ['tessera', 'render', ...words].map(shellQuoted).join(' ');
}
