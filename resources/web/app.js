// The page: the editor's windows drawn from the live scene, and every key
// and click the user makes sent back to it.
import { measureUnits } from "./units.js";
import { SceneView } from "./scene.js";
import { Live } from "./live.js";
import { keyEvent, isPasteKey, pasteEvents } from "./keys.js";
import { Drag, mouseAt, wheelAt } from "./mouse.js";

const ENDINGS = {
  closed: "The configuration editor has closed.",
  elsewhere: "The editor is open in another browser window.",
};

const body = document.body;
const notice = document.getElementById("notice");
measureUnits();
const view = new SceneView(document.getElementById("desktop"));
let scenes = 0;

const live = new Live({
  onScene(msg) {
    view.apply(msg);
    body.dataset.scenes = String(++scenes);
    if (msg.full) body.dataset.ready = "1";
  },
  onEnd(why) {
    // What was drawn belongs to windows that are gone.
    document.getElementById("desktop").replaceChildren();
    notice.textContent = ENDINGS[why];
    notice.hidden = false;
    if (why === "closed") body.dataset.closed = "1";
  },
});
body.dataset.scenes = "0";
live.connect();

document.addEventListener("keydown", (e) => {
  if (isPasteKey(e)) return;
  e.preventDefault();
  const msg = keyEvent(e);
  if (msg) live.send(msg, e);
});
document.addEventListener("paste", (e) => {
  e.preventDefault();
  for (const msg of pasteEvents(e.clipboardData ? e.clipboardData.getData("text/plain") : "")) live.send(msg, e);
});

const drag = new Drag((msg, e) => live.send(msg, e));
document.addEventListener("pointerdown", (e) => drag.press(e));
document.addEventListener("pointermove", (e) => drag.move(e));
document.addEventListener("pointerup", (e) => drag.release(e));
document.addEventListener("pointercancel", (e) => drag.release(e));
document.addEventListener("dblclick", (e) => {
  const msg = mouseAt(e.target, e, "double");
  if (msg) live.send(msg, e);
});
document.addEventListener("click", (e) => {
  if (e.target.closest && e.target.closest(".closebox")) live.send({ t: "close" }, e);
});
document.addEventListener("wheel", (e) => {
  const msg = wheelAt(e.target, e);
  if (!msg) return;
  e.preventDefault();
  live.send(msg, e);
}, { passive: false });
document.addEventListener("contextmenu", (e) => e.preventDefault());
