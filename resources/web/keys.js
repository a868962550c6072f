// The browser's keys as the platform's: a virtual key code for the keys
// that are not characters, the code point for those that are.
const VK = {
  Backspace: 8, Tab: 9, Enter: 13, Escape: 27, PageUp: 33, PageDown: 34, End: 35, Home: 36,
  ArrowLeft: 37, ArrowUp: 38, ArrowRight: 39, ArrowDown: 40, Insert: 45, Delete: 46,
};
for (let i = 1; i <= 12; i++) VK[`F${i}`] = 111 + i;

// The keys the browser keeps, to paste: their text arrives as a paste event.
export const isPasteKey = (e) =>
  (e.ctrlKey && !e.altKey && e.key.toLowerCase() === "v") || (e.shiftKey && e.key === "Insert");

// The event for `e`, or null for one the platform has no key for (a
// modifier alone, a dead key, Ctrl with a character other than a letter).
export function keyEvent(e) {
  // A browser keeps Ctrl+PgDn and Ctrl+PgUp to itself (its own tabs):
  // Alt+PgDn and Alt+PgUp turn the sheet's pages instead.
  if (e.altKey && !e.ctrlKey && (e.key === "PageDown" || e.key === "PageUp"))
    return { t: "key", vk: VK[e.key], ch: 0, shift: e.shiftKey, ctrl: true, alt: false };
  const mods = { shift: e.shiftKey, ctrl: e.ctrlKey, alt: e.altKey };
  if (e.key === " " || e.key === "Spacebar") return { t: "key", vk: 32, ch: 32, ...mods };
  if (VK[e.key]) return { t: "key", vk: VK[e.key], ch: 0, ...mods };
  const chars = [...e.key];
  if (chars.length !== 1) return null;
  const cp = chars[0].codePointAt(0);
  if (cp < 0x20) return null;
  // Ctrl and a letter is that letter's key with Ctrl, as the terminal reads it.
  if (e.ctrlKey && !e.altKey) {
    const upper = chars[0].toUpperCase();
    return /^[A-Z]$/.test(upper) ? { t: "key", vk: upper.codePointAt(0), ch: 0, ...mods } : null;
  }
  return { t: "key", vk: 0, ch: cp, shift: false, ctrl: false, alt: e.altKey };
}

// Pasted text as the keys that would type it.
export function pasteEvents(text) {
  const out = [];
  for (const c of text.replace(/\r\n?/g, "\n")) {
    if (c === "\n") out.push({ t: "key", vk: 13, ch: 0, shift: false, ctrl: false, alt: false });
    else if (c === "\t") out.push({ t: "key", vk: 9, ch: 0, shift: false, ctrl: false, alt: false });
    else if (c.codePointAt(0) >= 0x20) out.push({ t: "key", vk: 0, ch: c.codePointAt(0), shift: false, ctrl: false, alt: false });
  }
  return out;
}

// The key hints as the browser takes them: the page keys it leaves to the sheet.
export const browserHints = (hints) => hints.replace("Ctrl+PgDn/PgUp", "Alt+PgDn/PgUp");
