// The live connection: scene messages in, the user's keys and clicks out,
// and a few retries when it is refused or drops while the editor runs.
const RETRIES = 5;

export class Live {
  constructor({ onScene, onEnd }) {
    this.onScene = onScene;
    this.onEnd = onEnd;
    this.socket = null;
    this.everOpen = false;
    this.failures = 0;
    this.waiting = []; // timings whose scene has not come yet
    window.kelvadTimings = [];
  }

  connect() {
    const socket = new WebSocket(`ws://${location.host}/live`);
    this.socket = socket;
    socket.addEventListener("open", () => {
      this.everOpen = true;
      this.failures = 0;
    });
    socket.addEventListener("message", (e) => this.received(e.data));
    socket.addEventListener("close", (e) => this.closed(e));
  }

  received(text) {
    let msg;
    try {
      msg = JSON.parse(text);
    } catch {
      return;
    }
    if (msg.t !== "scene") return;
    this.onScene(msg);
    const answered = this.waiting;
    this.waiting = [];
    if (answered.length) requestAnimationFrame(() => answered.forEach((t) => (t.painted = performance.now())));
  }

  // A normal close is the editor's: it is over. Anything else is a refusal
  // (another window holds the editor) or a drop, tried again a few times.
  closed(e) {
    this.socket = null;
    if (e.code === 1000) return this.onEnd("closed");
    if (++this.failures <= RETRIES) return setTimeout(() => this.connect(), 300 * this.failures);
    this.onEnd(this.everOpen ? "closed" : "elsewhere");
  }

  send(msg, event) {
    if (!this.socket || this.socket.readyState !== WebSocket.OPEN) return;
    this.socket.send(JSON.stringify(msg));
    if (event && (msg.t === "key" || msg.m === "press" || msg.m === "release" || msg.m === "double" || msg.t === "close")) {
      const timing = { sent: event.timeStamp, painted: null };
      window.kelvadTimings.push(timing);
      this.waiting.push(timing);
    }
  }
}
