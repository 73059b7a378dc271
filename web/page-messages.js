// The page's messages: errors and warnings under the picture, a parse error under its input
// with a caret at its column, and the guard every handler runs in, so that whatever it
// throws is a message and never an uncaught error.

const $ = (id) => document.getElementById(id);

export function showMessage(text, kind = 'error') {
  const box = $('message');
  box.textContent = text;
  box.className = `message ${kind}`;
}

// What the tool warns about a list or a call; the action still went to the effect.
export function showWarnings(warnings) {
  if (warnings && warnings.length > 0) showMessage(warnings.map((w) => `warning: ${w}`).join('\n'), 'warning');
}

export function clearMessage() {
  $('message').textContent = '';
  $('message').className = 'message';
}

// A parse error under its input: the message, the line and a caret under the column.
export function showParseError(boxId, input, answer) {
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

export function hideParseError(boxId) {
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
export function guard(handler) {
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
