// A control's text with its `&x` shown as an underlined x and `&&` as one `&`.
export function mnemonicText(text) {
  const out = document.createDocumentFragment();
  let plain = "";
  for (let i = 0; i < text.length; i++) {
    if (text[i] !== "&" || i + 1 >= text.length) { plain += text[i]; continue; }
    i++;
    if (text[i] === "&") { plain += "&"; continue; }
    out.append(plain);
    plain = "";
    const u = document.createElement("u");
    u.textContent = text[i];
    out.append(u);
  }
  out.append(plain);
  return out;
}

export function setMnemonic(el, text) {
  el.replaceChildren(mnemonicText(text || ""));
}
