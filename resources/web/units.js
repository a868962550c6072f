// Dialog units measured from the page's own font, so a template's layout
// keeps its proportions whatever font the browser picks.
export const units = { x: 1.625, y: 2.25 };

export function measureUnits() {
  const probe = document.createElement("span");
  probe.className = "probe";
  probe.textContent = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  document.body.append(probe);
  const box = probe.getBoundingClientRect();
  probe.remove();
  if (box.width > 0) units.x = box.width / 52 / 4;
  if (box.height > 0) units.y = box.height / 8;
  window.kelvadUnits = { ...units };
}

export const px = (ux, uy) => [ux * units.x, uy * units.y];

// One terminal row of a list, in units down.
export const ROW_UNITS = 8;

export function place(el, u) {
  el.style.left = `${u[0] * units.x}px`;
  el.style.top = `${u[1] * units.y}px`;
  el.style.width = `${u[2] * units.x}px`;
  el.style.height = `${u[3] * units.y}px`;
}
