// The shared page script's filters and list moves over a small stand-in document, run
// with node: node Smart07ScriptTest.js <path of smart07.js>
"use strict";
const fs = require("fs");
const vm = require("vm");
const assert = require("assert");

class El {
  constructor(tag, attrs = {}) {
    this.tagName = tag.toUpperCase();
    this.attrs = Object.assign({}, attrs);
    this.children = [];
    this.parentNode = null;
    this.style = {};
    this.value = attrs.value || "";
    this.text = "";
    this.nodeType = 1;
    const self = this;
    this.classList = {
      add(c) { if (!self.className.split(" ").includes(c)) self.className = (self.className + " " + c).trim(); },
      remove(c) { self.className = self.className.split(" ").filter((x) => x && x != c).join(" "); },
    };
  }
  get className() { return this.attrs["class"] || ""; }
  set className(v) { this.attrs["class"] = v; }
  get id() { return this.attrs.id || ""; }
  get name() { return this.attrs.name || ""; }
  // As a browser renders it: nothing under a hidden element.
  get innerText() {
    for (let e = this; e; e = e.parentNode) if (e.style.visibility == "hidden") return "";
    return this.text;
  }
  set innerText(v) { this.text = String(v); }
  get textContent() { return this.text; }
  set textContent(v) { this.text = String(v); }
  get innerHTML() { return this.text; }
  getAttribute(n) { return n in this.attrs ? this.attrs[n] : null; }
  setAttribute(n, v) { this.attrs[n] = String(v); }
  removeAttribute(n) { delete this.attrs[n]; }
  hasAttribute(n) { return n in this.attrs; }
  appendChild(c) {
    if (c.parentNode) c.parentNode.removeChild(c);
    c.parentNode = this;
    this.children.push(c);
    return c;
  }
  removeChild(c) {
    this.children = this.children.filter((x) => x !== c);
    c.parentNode = null;
  }
  setSelectionRange(a, b) { this.selectionStart = a; this.selectionEnd = b; }
}

function load(root) {
  const all = () => { const out = []; (function walk(e) { out.push(e); e.children.forEach(walk); })(root); return out; };
  const document = {
    getElementById: (id) => all().find((e) => e.id == id) || null,
    getElementsByName: (n) => all().filter((e) => e.name == n),
    createElement: (t) => new El(t),
    addEventListener() {},
  };
  const context = {document, window: {event: null}};
  context.window = context;
  vm.createContext(context);
  vm.runInContext(fs.readFileSync(process.argv[2], "utf8"), context);
  return context;
}

function key(el, keyCode, mods = {}) {
  const e = Object.assign({type: "keydown", keyCode, target: el, shiftKey: false, ctrlKey: false, altKey: false,
                           preventDefault() { this.prevented = true; }}, mods);
  return e;
}

const cases = [];
const test = (name, fn) => cases.push([name, fn]);

test("price up from 1.2 gives 1.21 and down at 0.00 stays", () => {
  const input = new El("input", {value: "1.2"});
  const s = load(input);
  s.PriceKey(key(input, 38));
  assert.strictEqual(input.value, "1.21");
  input.value = "0.00";
  const e = key(input, 40);
  assert.strictEqual(s.PriceKey(e), false);
  assert.strictEqual(input.value, "0.00");
  const digit = key(input, 50);
  assert.strictEqual(s.PriceKey(digit), true);
  const letter = key(input, 65);
  assert.strictEqual(s.PriceKey(letter), false);
  assert.ok(letter.prevented);
});

test("shares up from 250 with rounding gives 300", () => {
  const input = new El("input", {value: "250"});
  const s = load(input);
  s.SharesKey(true, key(input, 38));
  assert.strictEqual(input.value, "300");
  input.value = "50";
  s.SharesKey(true, key(input, 40));
  assert.strictEqual(input.value, "50");
});

test("time 08:00:01 up one second wraps to IOC", () => {
  const p = new El("p");
  const input = p.appendChild(new El("input", {id: "tif", value: "08:00:01"}));
  const notes = ["day", "dayonly", "ioc", "other"].map((k) => p.appendChild(new El("span", {"data-sibid": k})));
  const s = load(p);
  input.selectionStart = input.selectionEnd = 7;
  s.TIFInput(key(input, 38));
  assert.strictEqual(input.value, "00:00:00");
  assert.deepStrictEqual(notes.map((n) => n.style.display), ["none", "none", "", "none"]);
  s.TIFInput(key(input, 40));
  assert.strictEqual(input.value, "08:00:01");
  assert.strictEqual(notes[1].style.display, "");
});

test("shifting the first item up leaves the order; sortElements orders by text", () => {
  const ul = new El("ul", {id: "l"});
  const items = ["a", "b", "c"].map((t) => { const li = ul.appendChild(new El("li", {"class": "sellistitem"})); li.text = t; return li; });
  const s = load(ul);
  s.liselect(items[0]);
  s.ShiftOptions("l", -1);
  assert.deepStrictEqual(ul.children.map((c) => c.text), ["a", "b", "c"]);
  s.ShiftOptions("l", 1);
  assert.deepStrictEqual(ul.children.map((c) => c.text), ["b", "a", "c"]);
  assert.strictEqual(ul.children[1].getAttribute("selected"), "true");

  const div = new El("div", {id: "d"});
  const b = div.appendChild(new El("span", {"class": "k"})); b.text = " b";
  const other = div.appendChild(new El("i"));
  const a = div.appendChild(new El("span", {"class": "k"})); a.text = "a";
  const s2 = load(div);
  s2.sortElements("d", "k");
  assert.deepStrictEqual(div.children, [a, other, b]);
});

test("clicks select alone without Ctrl and toggle with it; moves keep text only", () => {
  const root = new El("div");
  const from = root.appendChild(new El("ul", {id: "from"}));
  const to = root.appendChild(new El("ul", {id: "to"}));
  const items = ["x", "y"].map((t) => { const li = from.appendChild(new El("li", {"class": "sellistitem"})); li.text = t; return li; });
  const s = load(root);
  s.liclick(items[0], {ctrlKey: false});
  s.liclick(items[1], {ctrlKey: true});
  assert.deepStrictEqual(items.map((i) => i.getAttribute("selected")), ["true", "true"]);
  s.liclick(items[1], {ctrlKey: true});
  assert.strictEqual(items[1].getAttribute("selected"), null);
  s.MoveOptions("from", "to");
  assert.deepStrictEqual(to.children.map((c) => [c.text, c.className, c.getAttribute("selected")]), [["x", "sellistitem", null]]);
  assert.deepStrictEqual(from.children.map((c) => c.text), ["y"]);
});

test("moves and sorts keep the texts of a hidden list", () => {
  const root = new El("div");
  const shown = root.appendChild(new El("ul", {id: "shown"}));
  const hidden = root.appendChild(new El("ul", {id: "hidden"}));
  hidden.style.visibility = "hidden";
  for (const t of ["c", "a"]) { const li = hidden.appendChild(new El("li", {"class": "sellistitem"})); li.text = t; }
  const b = shown.appendChild(new El("li", {"class": "sellistitem"}));
  b.text = "b";
  const s = load(root);
  s.liclick(b, {});
  s.MoveOptions("shown", "hidden");
  s.SortList("hidden");
  assert.deepStrictEqual(hidden.children.map((c) => c.text), ["a", "b", "c"]);
  s.liclick(hidden.children[2], {});
  s.MoveOptions("hidden", "shown");
  assert.deepStrictEqual(shown.children.map((c) => c.text), ["c"]);
});

test("symbol comma rotates the endings", () => {
  const input = new El("input", {value: "ABC"});
  const s = load(input);
  const seen = [];
  for (let i = 0; i < 7; i++) {
    input.selectionStart = input.selectionEnd = input.value.length;
    s.SymbolKey(key(input, 188));
    seen.push(input.value);
  }
  assert.deepStrictEqual(seen, ["ABC,", "ABC,P", "ABC,W", "ABC,R", "ABC,PW", "ABC,RW", "ABC,"]);
});

test("date-time steps one unit with wrap-around and clamps the day", () => {
  const input = new El("input", {value: "2026-12-31 23:59"});
  const s = load(input);
  input.selectionStart = input.selectionEnd = 15;
  s.DateTimeInput(key(input, 38));
  assert.strictEqual(input.value, "2026-12-31 23:00");
  assert.strictEqual(input.getAttribute("unitselected"), "mi");
  input.value = "2026-01-31 10:00";
  input.removeAttribute("unitselected");
  input.selectionStart = input.selectionEnd = 6;
  s.DateTimeInput(key(input, 38));
  assert.strictEqual(input.value, "2026-02-28 10:00");
  input.value = "99-01-02 03:04";
  input.removeAttribute("unitselected");
  input.selectionStart = input.selectionEnd = 0;
  s.DateTimeInput(key(input, 40));
  assert.strictEqual(input.value, "1998-01-02 03:04");
});

test("time and date-time inputs step the unit under the caret, where the trader put it", () => {
  const p = new El("p");
  const tif = p.appendChild(new El("input", {id: "tif", value: "01:00:00"}));
  ["day", "dayonly", "ioc", "other"].forEach((k) => p.appendChild(new El("span", {"data-sibid": k})));
  const s = load(p);
  // Caret, then the value after one step up from the value before; at 0, before the first
  // digit, the unit stepped last counts (seconds before any step).
  for (const [caret, after] of [[0, "01:00:01"], [7, "01:00:02"], [1, "02:00:02"], [4, "02:01:02"], [0, "02:02:02"],
                                [8, "02:02:03"]]) {
    tif.selectionStart = tif.selectionEnd = caret;
    s.TIFInput(key(tif, 38));
    assert.strictEqual(tif.value, after, "caret " + caret);
  }
  s.TIFInput(key(tif, 39));  // Right from the seconds: the hours, selected
  s.TIFInput(key(tif, 38));
  assert.strictEqual(tif.value, "03:02:03");
  // Both Delete codes reach the field; a letter does not.
  assert.strictEqual(s.TIFInput(key(tif, 46)), true);
  assert.strictEqual(s.TIFInput(key(tif, 127)), true);
  assert.strictEqual(s.TIFInput(key(tif, 65)), false);
  const date = new El("input", {value: "2026-03-10 09:30"});
  const s2 = load(date);
  for (const [caret, after] of [[15, "2026-03-10 09:31"], [6, "2026-04-10 09:31"], [12, "2026-04-10 10:31"],
                                [2, "2027-04-10 10:31"]]) {
    date.selectionStart = date.selectionEnd = caret;
    s2.DateTimeInput(key(date, 38));
    assert.strictEqual(date.value, after, "caret " + caret);
  }
});

test("percent above 99 after a step becomes 99; names insert upper case", () => {
  const input = new El("input", {value: "98.5"});
  const s = load(input);
  s.PercentKey(key(input, 38));
  assert.strictEqual(input.value, "99");
  const name = new El("input", {value: ""});
  const s2 = load(name);
  name.selectionStart = name.selectionEnd = 0;
  s2.NameKey(key(name, 65));
  s2.NameKey(key(name, 189, {shiftKey: true}));
  const blocked = key(name, 190);
  assert.strictEqual(s2.NameKey(blocked), false);
  assert.strictEqual(name.value, "A_");
});

test("Ctrl with the wheel and F5 are blocked; other keys pass; February 2028 has 29 days", () => {
  const s = load(new El("body"));
  const zoom = {type: "wheel", ctrlKey: true, preventDefault() { this.prevented = true; }};
  assert.strictEqual(s.mouseWheel(zoom), false);
  assert.ok(zoom.prevented);
  assert.strictEqual(s.mouseWheel({type: "wheel", ctrlKey: false}), true);
  assert.strictEqual(s.disableF5(key(null, 116)), false);
  assert.strictEqual(s.disableF5(key(null, 65)), true);
  assert.strictEqual(s.daysinmonth(2028, 2), 29);
  assert.strictEqual(s.daysinmonth(2027, 2), 28);
});

let failed = 0;
for (const [name, fn] of cases) {
  try {
    fn();
    console.log("ok   " + name);
  } catch (e) {
    failed++;
    console.log("FAIL " + name + "\n" + e.stack);
  }
}
process.exit(failed ? 1 : 0);
