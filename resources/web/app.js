// A stand-in page: opens the live connection and shows what comes over it.
"use strict";

const status = document.getElementById("status");
const log = document.getElementById("log");
const live = new WebSocket(`ws://${location.host}/live`);

live.addEventListener("open", () => { status.textContent = "Connected."; });
live.addEventListener("message", (event) => { log.textContent += `${event.data}\n`; });
live.addEventListener("close", (event) => {
  status.textContent = event.code === 1006 ? "The sheet is open elsewhere, or closed." : "The sheet closed.";
});
