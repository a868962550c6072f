// The rows in view of a list, as the scene sends them: one element per row
// shown, never one per item, and a scroll bar drawn from the count and top.
import { units, ROW_UNITS } from "./units.js";

export function rowElement(text, index, selected, attr) {
  const row = document.createElement("div");
  row.className = "row";
  row.setAttribute("role", "option");
  row.setAttribute(attr, String(index));
  row.setAttribute("aria-selected", selected ? "true" : "false");
  row.style.height = `${ROW_UNITS * units.y}px`;
  row.textContent = text;
  // A row too wide for its list ends in "…"; the whole text shows on hover.
  row.title = text;
  return row;
}

// The row of the thumb among `rows`: the first only while the first item
// shows, the last only while the last one does, the tops between shared
// out over the rows between.
function thumbRow(top, rows, count) {
  const range = count - rows;
  if (range <= 0 || top <= 0) return 0;
  if (top >= range || rows < 3) return rows - 1;
  return 1 + Math.floor(((top - 1) * (rows - 2)) / (range - 1));
}

// A scroll bar for `count` items of which `shown` from `top` are in view;
// null when all of them are.
export function scrollBar(count, top, shown) {
  if (count <= shown && top <= 0) return null;
  const bar = document.createElement("div");
  bar.className = "scrollbar";
  const thumb = document.createElement("div");
  thumb.className = "thumb";
  // The thumb takes the row the editor's own scroll bar puts it on, one
  // row of `shown`: a press on it is a press on the editor's thumb, and a
  // drag moves the list as it does there.
  const row = thumbRow(top, shown, count);
  thumb.style.top = `${(row / shown) * 100}%`;
  thumb.style.height = `${100 / shown}%`;
  bar.append(thumb);
  return bar;
}

// The rows of `node` (rows from top, `sel` selected) into `box`, with its
// scroll bar; `attr` names the index each row carries.
export function fillRows(box, node, { attr = "data-row", selected = node.sel, capacity } = {}) {
  const rows = node.rows || [];
  const body = document.createElement("div");
  body.className = "rows";
  rows.forEach((text, i) => body.append(rowElement(text, (node.top || 0) + i, (node.top || 0) + i === selected, attr)));
  box.append(body);
  const bar = scrollBar(node.n || 0, node.top || 0, Math.max(rows.length, capacity || 0));
  if (bar) {
    box.classList.add("scrolls");
    box.append(bar);
  }
}

// How many rows a list of `heightUnits` shows.
export const rowsIn = (heightUnits) => Math.max(1, Math.floor(heightUnits / ROW_UNITS));
