// The focused edit's caret, drawn: the platform holds the text and the
// caret, and a read-only <input> paints none of its own.

let canvas = null;

function textWidth(input, text) {
  canvas = canvas || document.createElement("canvas");
  const ctx = canvas.getContext("2d");
  const style = getComputedStyle(input);
  ctx.font = `${style.fontSize} ${style.fontFamily}`;
  return ctx.measureText(input.type === "password" ? "•".repeat(text.length) : text).width;
}

export function showCaret(node, input) {
  document.querySelectorAll(".caret").forEach((c) => c.remove());
  if (!node || !input || !input.parentElement) return;
  const ss = node.ss || 0, se = node.se || 0;
  input.focus({ preventScroll: true });
  if (ss !== se) input.setSelectionRange(Math.min(ss, se), Math.max(ss, se));
  else input.setSelectionRange(0, 0);
  const caret = document.createElement("span");
  caret.className = "caret";
  const pad = parseFloat(getComputedStyle(input).paddingLeft) || 0;
  const x = input.offsetLeft + 2 + pad + textWidth(input, input.value.slice(0, se)) - input.scrollLeft;
  caret.style.left = `${Math.min(x, input.offsetLeft + input.offsetWidth - 3)}px`;
  caret.style.top = `${input.offsetTop + 3}px`;
  caret.style.height = `${Math.max(8, input.offsetHeight - 6)}px`;
  input.parentElement.append(caret);
}
