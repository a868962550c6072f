// The user's clicks as the platform's mouse events: on the node's element,
// naming the row, tab or item under the pointer, or a point inside the
// control (the scroll bar is its right edge).
const clamp01 = (v) => Math.min(1, Math.max(0, v));

function nodeOf(target) {
  return target && target.closest ? target.closest("[data-id]") : null;
}

function fraction(el, e) {
  const r = el.getBoundingClientRect();
  return {
    fx: clamp01(r.width ? (e.clientX - r.left) / r.width : 0.5),
    fy: clamp01(r.height ? (e.clientY - r.top) / r.height : 0.5),
  };
}

// The fields of a mouse event at `target` for the pointer of `e`.
export function mouseAt(target, e, m) {
  const el = nodeOf(target);
  if (!el) return null;
  const msg = { t: "mouse", id: Number(el.dataset.id), m };
  const bar = target.closest(".scrollbar");
  if (bar && el.contains(bar)) return { ...msg, fx: 1, fy: fraction(el, e).fy };
  const row = target.closest("[data-row]"), item = target.closest("[data-item]"), tab = target.closest("[data-tab]");
  if (row && el.contains(row)) return { ...msg, row: Number(row.dataset.row) };
  if (item && el.contains(item)) return { ...msg, item: Number(item.dataset.item) };
  if (tab && el.contains(tab)) return { ...msg, tab: Number(tab.dataset.tab) };
  return { ...msg, ...fraction(el, e) };
}

// A press's node, held until the release, which may land outside it.
export class Drag {
  constructor(send) {
    this.send = send;
    this.el = null;
    this.onBar = false;
  }

  press(e) {
    if (e.button !== 0) return;
    if (e.target.closest && e.target.closest(".closebox")) return;
    const msg = mouseAt(e.target, e, "press");
    if (!msg) return;
    e.preventDefault();
    this.el = nodeOf(e.target);
    this.onBar = !!e.target.closest(".scrollbar");
    if (e.target.setPointerCapture) e.target.setPointerCapture(e.pointerId);
    this.send(msg, e);
  }

  move(e) {
    if (this.el && this.onBar) this.send({ t: "mouse", id: Number(this.el.dataset.id), m: "move", fx: 1, ...onlyFy(this.el, e) });
  }

  release(e) {
    if (!this.el) return;
    const el = this.el;
    this.el = null;
    const under = document.elementFromPoint(e.clientX, e.clientY);
    const msg = !this.onBar && under && nodeOf(under) === el ? mouseAt(under, e, "release") : null;
    this.send(msg || { t: "mouse", id: Number(el.dataset.id), m: "release", ...(this.onBar ? { fx: 1, ...onlyFy(el, e) } : fraction(el, e)) }, e);
  }
}

function onlyFy(el, e) {
  return { fy: fraction(el, e).fy };
}

// The nearest scrolling control the wheel turns.
export function wheelAt(target, e) {
  const el = target.closest && target.closest('[data-kind="list"],[data-kind="listview"],[data-kind="help"],[data-kind="combo"]');
  if (!el || e.deltaY === 0) return null;
  return { t: "mouse", id: Number(el.dataset.id), m: e.deltaY < 0 ? "wheelup" : "wheeldown" };
}
