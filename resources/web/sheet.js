// A property sheet drawn as the desktop draws one: the tab control's frame
// around the page, and the sheet's own buttons below the page. The sheet's
// rectangle is laid out in terminal rows, which squeeze a page's rows to
// fit; in the browser the page keeps its template's full height, so the
// sheet grows by what the page needs and its buttons move down as much.
import { units } from "./units.js";

const GAP_UNITS = 6;

// How far down the sheet's buttons go, in units; 0 for a window that is no sheet.
export function sheetShift(children) {
  const tabs = children.find((c) => c.k === "tabs");
  const pages = children.filter((c) => c.k === "page");
  const buttons = children.filter((c) => c.k === "button");
  if (!tabs || !pages.length || !buttons.length) return 0;
  const pageBottom = Math.max(...pages.map((p) => p.u[1] + p.u[3]));
  const buttonTop = Math.min(...buttons.map((b) => b.u[1]));
  return Math.max(0, pageBottom + GAP_UNITS - buttonTop);
}

// The frame of the tab control's body, from under the tabs to below the page.
export function sheetFrame(el, children, shift) {
  el.querySelectorAll(":scope > .sheetframe").forEach((f) => f.remove());
  const tabs = children.find((c) => c.k === "tabs");
  const pages = children.filter((c) => c.k === "page");
  if (!tabs || !pages.length) return;
  const top = tabs.u[1] + tabs.u[3];
  const bottom = Math.max(...pages.map((p) => p.u[1] + p.u[3])) + Math.min(shift, GAP_UNITS / 2);
  const frame = document.createElement("div");
  frame.className = "sheetframe";
  frame.style.left = `${tabs.u[0] * units.x}px`;
  frame.style.top = `${top * units.y}px`;
  frame.style.width = `${tabs.u[2] * units.x}px`;
  frame.style.height = `${(bottom - top) * units.y}px`;
  el.prepend(frame);
}
