// Settings pages run their scripts (the shared files they load and their own blocks, in page
// order) over a permissive stand-in document; a key-down then reaches every handler a page
// hooks to the document, the window or its body, as the key would wherever the focus is.
// F5 and Ctrl+R must be cancelled, other keys not.
// node PageNoReloadTest.js <pages folder> <page file>...
"use strict";
const fs = require("fs");
const path = require("path");
const vm = require("vm");
const assert = require("assert");

// Any member is a callable stand-in that answers more stand-ins.
function Anything() {
  const target = function () {};
  return new Proxy(target, {
    get(t, key) {
      if (key === Symbol.toPrimitive) return () => "";
      if (key === "length") return 0;
      if (!(key in t)) t[key] = Anything();
      return t[key];
    },
    apply() { return Anything(); },
    construct() { return Anything(); },
  });
}

function Stage() {
  const listeners = [];
  const hooks = (owner) => {
    owner.addEventListener = (type, fn) => { if (type === "keydown") listeners.push(fn); };
    owner.attachEvent = (type, fn) => { if (type === "onkeydown") listeners.push(fn); };
    owner.removeEventListener = () => {};
    return owner;
  };
  const document = hooks(new Proxy({}, {
    get(t, key) {
      if (!(key in t)) t[key] = key === "onkeydown" ? null : Anything();
      return t[key];
    },
  }));
  const window = hooks({ event: undefined });
  const context = { document, window, navigator: { userAgent: "node" }, setTimeout: () => 0, clearTimeout() {},
                    setInterval: () => 0, clearInterval() {}, alert() {}, console };
  window.document = document;
  context.self = window;
  vm.createContext(context);
  return { context, listeners, document };
}

function ScriptsOf(html, folder) {
  const scripts = [];
  const re = /<script\b([^>]*)>([\s\S]*?)<\/script>/gi;
  for (let m; (m = re.exec(html));) {
    const src = /\bsrc\s*=\s*["']([^"']+)["']/i.exec(m[1]);
    scripts.push(src ? { name: src[1], text: fs.readFileSync(path.join(folder, src[1]), "utf8") }
                     : { name: "inline", text: m[2] });
  }
  return scripts;
}

function Load(folder, page) {
  const html = fs.readFileSync(path.join(folder, page), "utf8");
  const stage = Stage();
  for (const s of ScriptsOf(html, folder)) {
    // As in a browser, a block that fails stops only itself.
    try { vm.runInContext(s.text, stage.context, { filename: page + ":" + s.name }); } catch (e) {}
  }
  const handlers = stage.listeners.slice();
  if (typeof stage.document.onkeydown === "function") handlers.push(stage.document.onkeydown);
  const body = /<body\b[^>]*\bonkeydown\s*=\s*"([^"]*)"/i.exec(html);
  if (body) handlers.push(vm.runInContext("(function (event) {" + body[1] + "})", stage.context));
  return handlers;
}

function Cancelled(handlers, keyCode, ctrlKey) {
  const e = { type: "keydown", keyCode, which: keyCode, ctrlKey, altKey: false, shiftKey: false, returnValue: true,
              prevented: false, target: Anything(), srcElement: Anything() };
  e.preventDefault = () => { e.prevented = true; };
  e.stopPropagation = () => {};
  let refused = false;
  for (const h of handlers) if (h.call(null, e) === false) refused = true;
  return refused || e.prevented || e.returnValue === false;
}

const [folder, ...pages] = process.argv.slice(2);
assert.ok(folder && pages.length, "usage: node PageNoReloadTest.js <pages folder> <page file>...");
const failures = [];
for (const page of pages) {
  const handlers = Load(folder, page);
  const cases = [
    { what: "F5", key: 116, ctrl: false, cancelled: true },
    { what: "Ctrl+R", key: 82, ctrl: true, cancelled: true },
    { what: "R", key: 82, ctrl: false, cancelled: false },
    { what: "Ctrl+C", key: 67, ctrl: true, cancelled: false },
  ];
  for (const c of cases) {
    const got = Cancelled(handlers, c.key, c.ctrl);
    if (got !== c.cancelled) failures.push(page + ": " + c.what + (c.cancelled ? " is not cancelled" : " is cancelled"));
  }
}
if (failures.length) {
  console.error(failures.join("\n"));
  process.exit(1);
}
console.log("pages kept from reloading: " + pages.length);
