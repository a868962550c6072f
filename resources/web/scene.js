// The scene as elements: each node's element inside its parent's, top
// windows stacked by the scene's order, and modal ones over their owners.
import { buildElement } from "./widgets.js";
import { units } from "./units.js";
import { showCaret } from "./caret.js";
import { sheetShift, sheetFrame } from "./sheet.js";

export class SceneView {
  constructor(desktop) {
    this.desktop = desktop;
    this.nodes = new Map(); // id → { node, el }
    this.order = [];
  }

  node(id) {
    const entry = this.nodes.get(id);
    return entry ? entry.node : null;
  }

  apply(msg) {
    if (msg.full) {
      this.desktop.replaceChildren();
      this.nodes.clear();
    }
    for (const id of msg.removed || []) this.remove(id);
    for (const node of msg.nodes || []) this.put(node);
    this.order = msg.order || this.order;
    if (msg.active !== undefined) this.active = msg.active;
    this.stack();
    const focused = this.nodes.get(msg.focus);
    showCaret(focused && focused.node.k === "edit" ? focused.node : null, focused && focused.el);
  }

  remove(id) {
    const entry = this.nodes.get(id);
    if (!entry) return;
    entry.el.remove();
    this.nodes.delete(id);
  }

  // A changed node's element is replaced where it stands, keeping the
  // elements of its children.
  put(node) {
    const parent = node.p ? this.nodes.get(node.p) : null;
    if (node.p && !parent) return;
    const el = buildElement(node, parent && parent.node);
    const old = this.nodes.get(node.id);
    if (old) {
      for (const child of [...old.el.children]) if (child.dataset.id) el.append(child);
      old.el.replaceWith(el);
    } else {
      (parent ? parent.el : this.desktop).append(el);
    }
    this.nodes.set(node.id, { node, el });
  }

  stack() {
    const shown = new Set(this.order);
    this.order.forEach((id, i) => {
      const entry = this.nodes.get(id);
      if (!entry) return;
      entry.el.style.zIndex = String(10 + 2 * i);
      entry.el.classList.toggle("dimmed", this.isOwnerOfModal(id, shown));
      entry.el.classList.toggle("active", id === this.active);
      this.placeWindow(entry);
    });
  }

  childrenOf(id) {
    const out = [];
    for (const { node } of this.nodes.values()) if (node.p === id) out.push(node);
    return out;
  }

  shiftButtons(children, shift) {
    for (const c of children) {
      if (c.k !== "button") continue;
      this.nodes.get(c.id).el.style.top = `${(c.u[1] + shift) * units.y}px`;
    }
  }

  isOwnerOfModal(id, shown) {
    for (const other of shown) {
      const node = this.node(other);
      if (node && node.modal && node.own === id) return true;
    }
    return false;
  }

  // A top window's element is its client area, `u` without the frame of
  // one cell around it; a modal one lies centred over its owner.
  placeWindow({ node, el }) {
    const children = this.childrenOf(node.id);
    const shift = sheetShift(children);
    this.shiftButtons(children, shift);
    sheetFrame(el, children, shift);
    const [cw, ch] = clientUnits(node, children);
    const w = cw * units.x, h = (ch + shift) * units.y;
    el.style.width = `${w}px`;
    el.style.height = `${h}px`;
    const owner = node.own ? this.nodes.get(node.own) : null;
    if (owner && owner.node.p === 0) {
      const ox = parseFloat(owner.el.style.left), oy = parseFloat(owner.el.style.top);
      el.style.left = `${ox + (owner.el.offsetWidth - w) / 2}px`;
      el.style.top = `${oy + (owner.el.offsetHeight - h) / 2}px`;
      return;
    }
    el.style.left = `${(node.u[0] + 4) * units.x}px`;
    el.style.top = `${(node.u[1] + 8) * units.y}px`;
  }
}

// A window made in cells has its frame of one cell inside its rectangle; a
// template's rectangle is its client area alone. Cells show as units in
// fours across and eights down, with the children inside the frame (a
// property page keeps its template's size, so it says nothing).
function clientUnits(node, children) {
  const [, , w, h] = node.u;
  const inCells = w % 4 === 0 && h % 8 === 0 && w > 8 && h > 16;
  const fits = children.every((c) => c.k === "page" || (c.u[0] + c.u[2] <= w - 8 && c.u[1] + c.u[3] <= h - 16));
  return inCells && fits ? [w - 8, h - 16] : [w, h];
}
