#include "ui/html/HtmlLiveBridge.h"

namespace nbui::html {

// The bridge runs in the page's own world: page script sees neither the channel nor the
// node keys (a WeakMap of this world). Messages to C++ carry the changed form values and the
// changed child lists (known nodes by key) first, then the event. Operations from C++ are applied with the mutation
// observer's records dropped, so nothing echoes back.
const char* const kHtmlBridgeScript = R"js(
(function () {
  'use strict';
  const keyOf = new WeakMap();
  const byKey = new Map();
  let host = null;
  const outbox = [];
  const dirtyForms = new Set();
  const dirtyTrees = new Set();
  const dirtyAttrs = new Map();
  let unknown = false;
  let keydowns = 0;  // every message tells how many key presses the page has seen

  function post(msg) {
    const text = JSON.stringify(msg);
    if (host) host.post(text); else outbox.push(text);
  }
  function connect() {
    if (typeof qt === 'undefined' || !qt.webChannelTransport) return;
    new QWebChannel(qt.webChannelTransport, function (channel) {
      host = channel.objects.nbhost;
      outbox.splice(0).forEach(function (t) { host.post(t); });
    });
  }
  function setKey(node, key) { keyOf.set(node, key); byKey.set(key, node); }
  function elementsOf(root) { return [root].concat(Array.prototype.slice.call(root.querySelectorAll('*'))); }
  // A form element's state: the value of a text field, the check of a box or button, the
  // choice of a list. A snapshot leaves out what equals the markup's defaults.
  function formState(el, changedOnly) {
    const s = { k: keyOf.get(el) };
    const box = el.tagName === 'INPUT' && (el.type === 'checkbox' || el.type === 'radio');
    if (el.tagName === 'SELECT') s.i = el.selectedIndex;
    else if (box) { if (!changedOnly || el.checked !== el.defaultChecked) s.c = !!el.checked; }
    else if (!changedOnly || el.value !== el.defaultValue) s.v = el.value;
    // The selection of a text field goes with its value (copying reads it in C++).
    if (!changedOnly && textual(el) && el.selectionStart !== null) { s.ss = el.selectionStart; s.se = el.selectionEnd; }
    return s;
  }
  function textual(el) {
    if (el.tagName === 'TEXTAREA') return true;
    if (el.tagName !== 'INPUT') return false;
    const t = (el.type || 'text').toLowerCase();
    return t === 'text' || t === 'search' || t === 'password' || t === 'url' || t === 'tel';
  }
  // What the model last knew of each form element: page script edits values without events,
  // so every message compares them all.
  const known = new WeakMap();
  function isForm(el) { return el.tagName === 'INPUT' || el.tagName === 'TEXTAREA' || el.tagName === 'SELECT'; }
  function stateText(el) { return JSON.stringify(formState(el, false)); }
  function remember(root) {
    elementsOf(root).forEach(function (el) { if (isForm(el)) known.set(el, stateText(el)); });
  }
  // The tree to mirror: its markup and the form state of every element, in document order.
  function snapshot() {
    observer.takeRecords();
    dirtyForms.clear(); dirtyTrees.clear(); dirtyAttrs.clear(); unknown = false; keydowns = 0;
    const els = elementsOf(document.documentElement);
    const forms = [];
    els.forEach(function (el, i) {
      if (el.tagName === 'INPUT' || el.tagName === 'TEXTAREA' || el.tagName === 'SELECT') {
        const s = formState(el, true); s.n = i; forms.push(s);
      }
    });
    remember(document.documentElement);
    return JSON.stringify({ html: document.documentElement.outerHTML, count: els.length, forms: forms });
  }
  // A changed node the model has no key for (made by the page before its key came back)
  // goes as the content of its nearest known ancestor; with none, the page is mirrored again.
  function claim(el) {
    if (!el.isConnected || keyOf.get(el) !== undefined) return;
    let p = el.parentElement;
    while (p && keyOf.get(p) === undefined) p = p.parentElement;
    if (p) dirtyTrees.add(p); else unknown = true;
  }
  // A changed node's children as the model takes them: a known node by its key (it keeps its
  // handlers and values wherever it moved), text, a new node as markup, or, when a new node
  // holds known ones, its tag, attributes and children.
  function holdsKnown(el) {
    const all = el.getElementsByTagName('*');
    for (let i = 0; i < all.length; ++i) if (keyOf.get(all[i]) !== undefined) return true;
    return false;
  }
  function entryOf(node) {
    if (node.nodeType === 3) return { t: node.data };
    if (node.nodeType !== 1) return null;
    const k = keyOf.get(node);
    if (k !== undefined) return { k: k };
    if (!holdsKnown(node)) return { h: node.outerHTML };
    const a = [];
    for (let i = 0; i < node.attributes.length; ++i) a.push([node.attributes[i].name, node.attributes[i].value]);
    return { e: node.tagName.toLowerCase(), a: a, c: entriesOf(node) };
  }
  function entriesOf(el) {
    const c = [];
    el.childNodes.forEach(function (n) { const e = entryOf(n); if (e) c.push(e); });
    return c;
  }
  function deltas() {
    observer.takeRecords().forEach(record);
    document.querySelectorAll('input,select,textarea').forEach(function (el) {
      if (known.get(el) !== stateText(el)) dirtyForms.add(el);
    });
    Array.from(dirtyTrees).forEach(claim);
    dirtyAttrs.forEach(function (names, el) { claim(el); });
    dirtyForms.forEach(claim);
    const out = [];
    // A node without a key went with its known ancestor (claim), or the page is mirrored again.
    dirtyTrees.forEach(function (el) {
      const k = keyOf.get(el);
      if (el.isConnected && k !== undefined) out.push({ k: k, c: entriesOf(el) });
    });
    dirtyAttrs.forEach(function (names, el) {
      const k = keyOf.get(el);
      if (!el.isConnected || k === undefined) return;
      names.forEach(function (n) { out.push({ k: k, a: n, v: el.getAttribute(n) }); });
    });
    dirtyForms.forEach(function (el) {
      if (!el.isConnected || keyOf.get(el) === undefined) return;
      const s = formState(el, false);
      known.set(el, JSON.stringify(s));
      out.push(s);
    });
    dirtyTrees.clear(); dirtyForms.clear(); dirtyAttrs.clear();
    return out;
  }
  function record(r) {
    if (r.type === 'childList' || r.type === 'characterData') {
      let el = r.type === 'characterData' ? r.target.parentElement : r.target;
      if (el) dirtyTrees.add(el);
    } else if (r.type === 'attributes') {
      if (!dirtyAttrs.has(r.target)) dirtyAttrs.set(r.target, new Set());
      dirtyAttrs.get(r.target).add(r.attributeName);
      if (r.attributeName === 'value' || r.attributeName === 'checked') dirtyForms.add(r.target);
    }
  }
  const observer = new MutationObserver(function (records) { records.forEach(record); });
  // The focused element as the model knows it (0: none it knows).
  let lastFocus = 0;
  function flush(event, sync) {
    const d = deltas();
    const msg = { d: d, n: keydowns };
    if (unknown) { msg.u = true; unknown = false; }
    if (event) msg.e = event;
    if (sync !== undefined) msg.s = sync;
    const a = document.activeElement;
    const f = (a && keyOf.get(a)) || 0;
    if (f !== lastFocus) { msg.f = f; lastFocus = f; }
    if (d.length || event || sync !== undefined || msg.u || msg.f !== undefined) post(msg);
  }
  // Focus and selection reach the model as they change, before a copy key asks for them.
  ['focusin', 'select', 'selectionchange'].forEach(function (type) {
    document.addEventListener(type, function () { flush(null); }, true);
  });
  function onEvent(e) {
    if (dispatching.has(e)) return;  // an nbevent is seen on the window, then on the document
    // An nbevent a page sends its window stands for its document element in the model.
    const t = e.target === window ? document.documentElement
                                  : e.target && e.target.nodeType === 1 ? e.target : (e.target && e.target.parentElement);
    if (!t) return;
    if (e.type === 'input' || e.type === 'change' || e.type === 'click' || e.type === 'keyup') {
      if (t.tagName === 'INPUT' || t.tagName === 'TEXTAREA' || t.tagName === 'SELECT') dirtyForms.add(t);
    }
    const ev = { t: e.type };
    if ('keyCode' in e) { ev.kc = e.keyCode; ev.sh = !!e.shiftKey; ev.ct = !!e.ctrlKey; ev.al = !!e.altKey; }
    if (e.type === 'nbevent' && e.detail) ev.detail = JSON.stringify(e.detail);
    // Sent once the page's own handlers ran, with what they changed: by the window's own
    // listener at the end of the dispatch, or on the next turn when a handler stopped it.
    const pending = { ev: ev, target: t, sent: false };
    dispatching.set(e, pending);
    setTimeout(function () { sendEvent(pending); }, 0);
  }
  const dispatching = new WeakMap();
  // The target as the nearest node the model knows and the element-child steps down from it.
  function sendEvent(pending) {
    if (pending.sent) return;
    pending.sent = true;
    const ev = pending.ev, t = pending.target, path = [];
    let node = t;
    while (node && keyOf.get(node) === undefined) {
      const parent = node.parentElement;
      if (parent) path.unshift(Array.prototype.indexOf.call(parent.children, node));
      node = parent;
    }
    if (node && t.isConnected) { ev.k = keyOf.get(node); if (path.length) ev.p = path; }
    flush(ev);
  }
  function onEventDone(e) {
    const pending = dispatching.get(e);
    if (pending) sendEvent(pending);
  }
  // A key press reaches the page as a key-down, then separately as its character: a sync
  // that comes between the two waits a few turns for the character.
  let downPending = false;
  document.addEventListener('keydown', function () { ++keydowns; downPending = true; }, true);
  ['keypress', 'input', 'keyup'].forEach(function (type) {
    document.addEventListener(type, function () { downPending = false; }, true);
  });
  // The answer waits behind the events already queued, and a few turns for a character.
  function sync(n, tries) {
    setTimeout(function () {
      if (downPending && tries > 0) sync(n, tries - 1); else flush(null, n);
    }, 0);
  }
  ['click', 'dblclick', 'keyup', 'input', 'change', 'nbevent'].forEach(function (type) {
    document.addEventListener(type, onEvent, true);
    window.addEventListener(type, onEventDone, false);
  });
  window.addEventListener('nbevent', onEvent, true);
  window.addEventListener('pageshow', function () { flush({ t: 'pageshow' }); }, true);
  // The web login page tells of its login on its window.
  window.addEventListener('nblogin', function () { flush({ t: 'nblogin' }); }, true);

  function apply(ops) {
    observer.takeRecords().forEach(record);  // the page's own changes stay
    ops.forEach(function (op) {
      if (op.o === 'keys') {
        const root = op.k ? byKey.get(op.k) : document.documentElement;
        if (!root) return;
        const els = elementsOf(root);
        for (let i = 0; i < els.length && i < op.keys.length; ++i) setKey(els[i], op.keys[i]);
        // A snapshot carried the form state; a subtree's markup did not, so it goes next.
        if (op.k) els.forEach(function (el) { known.delete(el); }); else remember(root);
        return;
      }
      const el = byKey.get(op.k);
      if (!el) return;
      if (op.o === 'attr') { if (op.v === null) el.removeAttribute(op.n); else el.setAttribute(op.n, op.v); }
      else if (op.o === 'style') el.style.setProperty(op.n, op.v);
      else if (op.o === 'prop') { el[op.n] = op.v; if (isForm(el)) known.set(el, stateText(el)); }
      else if (op.o === 'html') {
        el.innerHTML = op.h;
        const els = elementsOf(el);
        for (let i = 0; i < els.length && i < op.keys.length; ++i) setKey(els[i], op.keys[i]);
        remember(el);
      }
    });
    observer.takeRecords();  // what C++ wrote does not come back
  }
  // What the page lays out against what its view shows: [content width, content height,
  // view width, view height], told whenever it changes (the view grown, a part shown).
  function extent() {
    const d = document.documentElement, b = document.body;
    return [Math.max(d.scrollWidth, b ? b.scrollWidth : 0), Math.max(d.scrollHeight, b ? b.scrollHeight : 0),
            d.clientWidth, d.clientHeight];
  }
  let lastExtent = '';
  function tellExtent() {
    const x = extent(), text = JSON.stringify(x);
    if (text === lastExtent) return;
    lastExtent = text;
    post({ x: x });
  }
  function start() {
    observer.observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
    if (typeof ResizeObserver === 'function') {
      const sizes = new ResizeObserver(function () { tellExtent(); });
      sizes.observe(document.documentElement);
      if (document.body) sizes.observe(document.body);
    }
    window.addEventListener('load', tellExtent, true);
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start, true); else start();
  window.nb = { snapshot: snapshot, apply: apply, sync: function (n) { sync(n, 5); },
                extent: function () { return JSON.stringify(extent()); } };
  connect();
})();
)js";

}  // namespace nbui::html
