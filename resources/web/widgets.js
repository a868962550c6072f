// One element per scene node, looking like the desktop control it stands
// for; children are placed inside their parent's element by the scene.
import { place, units, ROW_UNITS } from "./units.js";
import { setMnemonic } from "./mnemonic.js";
import { browserHints } from "./keys.js";
import { fillRows, rowsIn, scrollBar } from "./rows.js";

const ICON_SIGNS = { "(X)": "error", "/!\\": "warning", "(i)": "information", "(?)": "question" };
const ICON_GLYPHS = { error: "⛔", warning: "⚠", information: "ℹ", question: "?" };

function make(tag, cls, text) {
  const el = document.createElement(tag);
  if (cls) el.className = cls;
  if (text !== undefined) el.textContent = text;
  return el;
}

function dialog(node, el) {
  el.setAttribute("role", node.icon ? "alertdialog" : "dialog");
  const caption = make("div", "captionbar");
  caption.append(make("span", "caption", node.t));
  if (node.x) {
    const close = make("span", "closebox", "×");
    close.setAttribute("aria-label", "Close");
    caption.append(close);
  }
  el.append(caption);
  if (node.hints) el.append(make("div", "statusbar", browserHints(node.hints)));
}

function tabs(node, el) {
  el.setAttribute("role", "tablist");
  (node.tabs || []).forEach((title, i) => {
    const tab = make("span", "tab");
    setMnemonic(tab, title);
    tab.setAttribute("role", "tab");
    tab.dataset.tab = String(i);
    tab.setAttribute("aria-selected", i === node.cur ? "true" : "false");
    el.append(tab);
  });
}

function checkable(node, el) {
  el.setAttribute("role", node.k === "radio" ? "radio" : "checkbox");
  el.setAttribute("aria-checked", node.ck === 2 ? "mixed" : node.ck ? "true" : "false");
  const label = make("span", "text");
  setMnemonic(label, node.t);
  el.append(make("span", "box"), label);
}

function group(node, el) {
  const title = make("span", "title");
  setMnemonic(title, node.t);
  if (node.t) el.append(title);
}

// A label that is a message box's icon sign shows the icon instead.
function label(node, el, parent) {
  const icon = parent && parent.icon && ICON_SIGNS[node.t];
  if (icon) {
    el.classList.add("icon", icon);
    el.textContent = ICON_GLYPHS[icon];
    return;
  }
  setMnemonic(el, node.t);
}

function field(text, password) {
  const input = document.createElement("input");
  input.type = password ? "password" : "text";
  input.readOnly = true;
  input.tabIndex = -1;
  input.value = text || "";
  input.setAttribute("autocomplete", "off");
  input.spellcheck = false;
  return input;
}

function listBox(node, el) {
  el.setAttribute("role", "listbox");
  fillRows(el, node, { capacity: rowsIn(node.u[3]) });
}

function listView(node, el) {
  el.setAttribute("role", "listbox");
  const header = make("div", "header");
  header.style.height = `${ROW_UNITS * units.y}px`;
  (node.cols || []).forEach((title, i) => {
    const col = make("span", "col", title);
    col.style.width = `${((node.cw || [])[i] || 40) * units.x}px`;
    header.append(col);
  });
  el.append(header);
  fillRows(el, node, { capacity: rowsIn(node.u[3]) - 1 });
}

// The height of a combo's field: one edit's height, or the control's own when smaller.
const fieldUnits = (node) => Math.min(node.u[3], 12);

function combo(node, el) {
  el.dataset.cs = node.cs;
  const box = make("div", "field");
  box.style.height = `${fieldUnits(node) * units.y}px`;
  box.append(field(node.t, false));
  if (node.cs !== "simple") box.append(make("span", "dropbutton", "▾"));
  el.append(box);
  if (!node.rows) return;
  const list = make("div", node.cs === "simple" ? "comboList" : "comboList dropped");
  list.setAttribute("role", "listbox");
  list.style.top = `${fieldUnits(node) * units.y}px`;
  if (node.cs !== "simple") list.style.height = `${Math.max(1, node.rows.length) * ROW_UNITS * units.y + 2}px`;
  const dropped = node.cs !== "simple";
  fillRows(list, node, { attr: dropped ? "data-item" : "data-row", selected: dropped ? node.hot : node.sel });
  el.append(list);
}

function help(node, el) {
  el.setAttribute("role", "document");
  const body = make("div", "lines");
  (node.rows || []).forEach((line) => body.append(make("div", "line", line || "\u00a0")));
  el.append(body);
  const bar = scrollBar(node.n || 0, node.top || 0, (node.rows || []).length);
  if (bar) {
    el.classList.add("scrolls");
    el.append(bar);
  }
}

// The find line: what is typed, and what its search found.
function find(node, el) {
  el.append(field(node.t, false));
  if (node.st) el.append(make("span", node.st === "Not found" ? "status missing" : "status", node.st));
}

function push(node, el) {
  setMnemonic(el, node.t);
  if (node.def) el.classList.add("default");
}

const BUILDERS = {
  dialog, tabs, check: checkable, radio: checkable, group, label, button: push,
  edit: (node, el) => el.append(field(node.t, node.pw)),
  combo, list: listBox, listview: listView, help,
  find,
  page: () => {},
};

// The element for `node`; `parent` is its parent's node, if any.
export function buildElement(node, parent) {
  if (node.k === "edit") return buildEdit(node);
  const el = document.createElement(node.k === "button" ? "button" : "div");
  el.className = `node ${node.k}`;
  describe(node, el);
  (BUILDERS[node.k] || (() => setMnemonic(el, node.t)))(node, el, parent);
  return el;
}

// An edit is the <input> itself, holding no child elements.
function buildEdit(node) {
  const input = field(node.t, node.pw);
  input.className = "node edit";
  describe(node, input);
  return input;
}

function describe(node, el) {
  el.dataset.id = String(node.id);
  el.dataset.kind = node.k;
  if (node.ctl !== undefined) el.dataset.ctl = String(node.ctl);
  if (node.k === "button") {
    el.type = "button";
    el.tabIndex = -1;
  }
  if (!node.e) {
    if (node.k === "button") el.disabled = true;
    el.setAttribute("aria-disabled", "true");
  }
  if (node.f) el.classList.add("focused");
  if (node.k !== "dialog") place(el, node.u);
}
