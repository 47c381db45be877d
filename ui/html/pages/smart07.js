// Shared page script: input filters, selectable lists with moving and sorting, and no
// page reload or zoom. Handlers take the event (window.event when not given) and act on
// the element that raised it unless an id is given; a blocked key is cancelled.

var KEY_BACK = 8, KEY_TAB = 9, KEY_ENTER = 13, KEY_ESC = 27, KEY_PGUP = 33, KEY_PGDN = 34, KEY_END = 35,
    KEY_HOME = 36, KEY_LEFT = 37, KEY_UP = 38, KEY_RIGHT = 39, KEY_DOWN = 40, KEY_INS = 45, KEY_DEL = 46;

function evOf(e) { return e || window.event; }
function srcOf(e) { return e.target || e.srcElement; }
function block(e) {
  if (e.preventDefault) e.preventDefault();
  e.returnValue = false;
  return false;
}
function isWheel(e) { return e.type == "wheel" || e.type == "mousewheel"; }
function wheelDelta(e) {
  if (e.wheelDelta !== undefined && e.wheelDelta !== 0) return e.wheelDelta;
  return e.deltaY ? -e.deltaY : 0;
}
function isArrow(k) { return k >= KEY_LEFT && k <= KEY_DOWN; }
function isControlKey(e) { return e.keyCode < 32 || (e.ctrlKey && !e.altKey); }
function isEditKey(k) { return k == KEY_INS || k == KEY_DEL || k == KEY_PGUP || k == KEY_PGDN || k == KEY_HOME || k == KEY_END; }
function digitOf(e) {
  var k = e.keyCode;
  if (k >= 48 && k <= 57 && !e.shiftKey) return k - 48;
  if (k >= 96 && k <= 105) return k - 96;
  return -1;
}
function strTrim(s) { return String(s).replace(/^\s+|\s+$/g, ""); }
function selectedText(el) {
  if (el.selectionStart === undefined) return "";
  return el.value.substring(el.selectionStart, el.selectionEnd);
}

// ---- numbers ----

function unitsToText(units, places, trim, showPlus) {
  var p = Math.pow(10, places), neg = units < 0, a = Math.abs(units), text;
  if (trim) {
    text = String(a / p);
    if (places > 0 && text.indexOf(".") < 0) text += ".0";
  } else {
    var whole = Math.floor(a / p), frac = String(a - whole * p);
    while (frac.length < places) frac = "0" + frac;
    text = String(whole) + (places > 0 ? "." + frac : "");
  }
  return (neg ? "-" : (showPlus && units > 0 ? "+" : "")) + text;
}

function NumberKeyGeneral(trim, places, allowNegative, inc, incShift, incCtrl, incAlt, showPlus, filter, e) {
  e = evOf(e);
  var el = srcOf(e), k = e.keyCode, p = Math.pow(10, places);
  var chosen = inc;
  if (e.shiftKey) chosen = incShift;
  if (e.ctrlKey) chosen = incCtrl;
  if (e.altKey) chosen = incAlt;
  var step = Math.round(chosen * p);
  var text = el.value, value = Math.round(parseFloat(text) * p);
  if (isNaN(value)) value = 0;
  var next = null;
  if (isWheel(e)) {
    var notches = Math.floor(wheelDelta(e) / 120);
    next = value + notches * step;
    if (notches < 0 && next < 0 && !allowNegative) next = null;
  } else if (k == KEY_UP) {
    next = value + step;
  } else if (k == KEY_DOWN) {
    if (allowNegative || value >= step) next = value - step;
    else return block(e);
  } else {
    var point = (k == 190 || k == 110) && !e.shiftKey;
    var minus = (k == 189 || k == 109) && !e.shiftKey;
    if (isControlKey(e) || isEditKey(k)) return true;
    if (point && places > 0 && (text.indexOf(".") < 0 || selectedText(el).indexOf(".") >= 0)) return true;
    if (minus && allowNegative && text.indexOf("-") < 0 && (el.selectionStart === undefined || el.selectionStart == 0)) return true;
    if ((digitOf(e) >= 0 || isArrow(k)) && !e.shiftKey) return true;
    if (isArrow(k)) return true;
    return block(e);
  }
  if (next !== null) {
    var newText = unitsToText(next, places, trim, showPlus);
    if (!filter || filter(newText)) el.value = newText;
  }
  return block(e);
}

function PriceKey(e) { return NumberKeyGeneral(false, 2, false, 0.01, 0.01, 0.01, 0.01, false, null, e); }
function PriceKeyByInc(inc, e) { return NumberKeyGeneral(false, 2, false, inc, inc, inc, inc, false, null, e); }
function PriceKeyByIncPrec(inc, places, e) { return NumberKeyGeneral(false, places, false, inc, inc, inc, inc, false, null, e); }
function PriceKeyByIncPrecNeg(inc, places, allowNegative, e) {
  return NumberKeyGeneral(false, places, allowNegative, inc, inc, inc, inc, false, null, e);
}
function NumberKeyByAttrib(e) {
  e = evOf(e);
  var el = srcOf(e);
  function num(name, d) { var v = parseFloat(el.getAttribute(name)); return isNaN(v) ? d : v; }
  function flag(name) { var v = el.getAttribute(name); return v == "true" || v == "1"; }
  var inc = num("incAmt", 1);
  return NumberKeyGeneral(flag("trim"), num("places", 0), flag("allowNegative"), inc, num("incAmtShift", inc),
                          num("incAmtCtrl", inc), num("incAmtAlt", inc), flag("showPlus"), null, e);
}
function PercentKey(e) {
  e = evOf(e);
  var result = NumberKeyGeneral(false, 1, false, 1, 0.1, 0.01, 0.001, false, null, e);
  if (result === false) {
    var el = srcOf(e), v = parseFloat(el.value);
    if (isNaN(v) || v < 0 || v > 99) el.value = "99";
  }
  return result;
}
function OptionQtyKey(e) { return NumberKeyGeneral(false, 0, false, 1, 10, 100, 1, false, null, e); }
function CountKey(e) { return NumberKeyGeneral(false, 0, false, 1, 1, 1, 1, false, null, e); }

function SharesKey(round, e) {
  e = evOf(e);
  var el = srcOf(e), k = e.keyCode, value = parseInt(el.value, 10), next = null;
  if (isNaN(value)) value = 0;
  if (isWheel(e)) {
    var notches = Math.floor(wheelDelta(e) / 120);
    if (notches >= 0 || value >= 100) next = Math.max(0, value + notches * 100);
  } else if (k == KEY_UP) {
    next = value + 100;
  } else if (k == KEY_DOWN) {
    if (value >= 100) next = value - 100;
  } else {
    if (isControlKey(e) || isEditKey(k) || digitOf(e) >= 0 || isArrow(k)) return true;
    if ((k == 190 || k == 110) && !e.shiftKey) return true;
    return block(e);
  }
  if (next !== null) {
    if (round) next = Math.floor(next / 100) * 100;
    el.value = String(next);
  }
  return block(e);
}
function RoundShares(e) {
  var el = srcOf(evOf(e)), v = parseInt(el.value, 10);
  el.value = String(isNaN(v) ? 0 : Math.floor(v / 100) * 100);
}

// ---- symbols and names ----

function insertAtCaret(el, text) {
  var start = el.selectionStart === undefined ? el.value.length : el.selectionStart;
  var end = el.selectionEnd === undefined ? start : el.selectionEnd;
  el.value = el.value.substring(0, start) + text + el.value.substring(end);
  if (el.setSelectionRange) el.setSelectionRange(start + text.length, start + text.length);
}
function letterOrDigit(e) {
  var k = e.keyCode;
  if (k >= 65 && k <= 90) return String.fromCharCode(k);
  var d = digitOf(e);
  return d >= 0 ? String(d) : null;
}
var SYMBOL_ENDINGS = [",", ",P", ",W", ",R", ",PW", ",RW"];
function SymbolKey(e) {
  e = evOf(e);
  var el = srcOf(e), k = e.keyCode, ch = letterOrDigit(e);
  if (isControlKey(e) || isEditKey(k) || isArrow(k)) return true;
  if (k == 49 && e.shiftKey) ch = "!";
  else if ((k == 190 || k == 110) && !e.shiftKey) ch = ".";
  else if ((k == 191 || k == 111) && !e.shiftKey) ch = "/";
  if (k == 188 && !e.shiftKey) {
    var caret = el.selectionStart === undefined ? el.value.length : el.selectionStart;
    var before = el.value.substring(0, caret), after = el.value.substring(caret);
    for (var i = SYMBOL_ENDINGS.length - 1; i >= 0; i--) {
      var end = SYMBOL_ENDINGS[i];
      if (before.length >= end.length && before.substring(before.length - end.length).toUpperCase() == end) {
        var replaced = before.substring(0, before.length - end.length) + SYMBOL_ENDINGS[(i + 1) % SYMBOL_ENDINGS.length];
        el.value = replaced + after;
        if (el.setSelectionRange) el.setSelectionRange(replaced.length, replaced.length);
        return block(e);
      }
    }
    insertAtCaret(el, ",");
    return block(e);
  }
  if (ch) insertAtCaret(el, ch.toUpperCase());
  return block(e);
}
function NameKey(e) {
  e = evOf(e);
  var el = srcOf(e), k = e.keyCode, ch = letterOrDigit(e);
  if (isControlKey(e) || isEditKey(k) || isArrow(k)) return true;
  if (k == 32) ch = " ";
  else if (k == 189 && e.shiftKey) ch = "_";
  if (ch) insertAtCaret(el, ch.toUpperCase());
  return block(e);
}

// ---- time in force ----

function readTime(text) {
  var m = /^\s*(\d+):(\d+):(\d+)\s*$/.exec(text || "");
  if (!m) return 28800;
  var s = (parseInt(m[1], 10) % 9) * 3600 + (parseInt(m[2], 10) % 60) * 60 + (parseInt(m[3], 10) % 60);
  return s > 28801 ? 28800 : s;
}
function two(n) { return (n < 10 ? "0" : "") + n; }
function timeText(s) {
  var h = Math.floor(s / 3600), m = Math.floor((s % 3600) / 60);
  return "0" + h + ":" + two(m) + ":" + two(s % 60);
}
function showTimeNote(el, s) {
  var which = s == 28801 ? "dayonly" : s == 28800 ? "day" : s == 0 ? "ioc" : "other";
  var kids = el.parentNode ? el.parentNode.children : [];
  for (var i = 0; i < kids.length; i++) {
    var id = kids[i].getAttribute("data-sibid");
    if (id) kids[i].style.display = id == which ? "" : "none";
  }
}
function selectUnit(el, unit) {
  var ranges = {h: [0, 2], m: [3, 5], s: [6, 8]};
  el.setAttribute("unitselected", unit);
  if (el.setSelectionRange) el.setSelectionRange(ranges[unit][0], ranges[unit][1]);
}
function TIFInput(e) {
  e = evOf(e);
  var el = srcOf(e), k = e.keyCode, s = readTime(el.value);
  var caret = el.selectionStart === undefined ? 0 : el.selectionStart;
  // The unit under the caret (a click may have moved it since the last step); before the
  // first digit, the unit stepped last (seconds when none).
  var unit = caret == 0 ? el.getAttribute("unitselected") || "s" : caret <= 2 ? "h" : caret <= 5 ? "m" : "s";
  if (!isWheel(e) && !isArrow(k)) {
    var colons = (el.value.match(/:/g) || []).length;
    if (isControlKey(e) || k == KEY_DEL || k == 127 || digitOf(e) >= 0) return true;
    if (k == 186 && e.shiftKey && (colons < 2 || selectedText(el).indexOf(":") >= 0)) return true;
    return block(e);
  }
  var order = ["h", "m", "s"], size = {h: 3600, m: 60, s: 1}, delta = 0;
  if (k == KEY_LEFT || k == KEY_RIGHT) {
    unit = order[(order.indexOf(unit) + (k == KEY_LEFT ? 2 : 1)) % 3];
  } else if (isWheel(e)) {
    delta = Math.floor(wheelDelta(e) / 120);
  } else {
    delta = k == KEY_UP ? 1 : -1;
  }
  s += delta * size[unit];
  if (s > 28801) s = 0;
  if (s < 0) s = 28801;
  el.value = timeText(s);
  showTimeNote(el, s);
  selectUnit(el, unit);
  return block(e);
}
function ValidateTime(id) {
  var el = document.getElementById(id), s = readTime(el.value);
  el.value = timeText(s);
  showTimeNote(el, s);
}

// ---- date and time ----

function readDateTime(text) {
  var m = /^\s*(\d{2,4})-(\d{1,2})-(\d{1,2})\s+(\d{1,2}):(\d{1,2})\s*$/.exec(text || "");
  if (!m) {
    var now = new Date();
    return [now.getFullYear(), now.getMonth() + 1, now.getDate(), now.getHours(), now.getMinutes()];
  }
  var y = parseInt(m[1], 10);
  if (m[1].length == 2) y += y >= 72 ? 1900 : 2000;
  return [Math.max(1972, y), parseInt(m[2], 10), parseInt(m[3], 10), parseInt(m[4], 10), parseInt(m[5], 10)];
}
function daysIn(y, mo) { return new Date(y, mo, 0).getDate(); }
function daysinmonth(year, month) { return daysIn(year, month); }
function clampDate(d) {
  d[1] = ((d[1] - 1 + 12) % 12) + 1;
  d[2] = Math.min(Math.max(d[2], 1), daysIn(d[0], d[1]));
  d[3] = Math.min(Math.max(d[3], 0), 23);
  d[4] = Math.min(Math.max(d[4], 0), 59);
  return d;
}
function dateTimeText(d) { return d[0] + "-" + two(d[1]) + "-" + two(d[2]) + " " + two(d[3]) + ":" + two(d[4]); }
var DATE_UNITS = ["y", "mo", "d", "h", "mi"], DATE_ENDS = [4, 7, 10, 13, 16];
function DateTimeInput(e) {
  e = evOf(e);
  var el = srcOf(e), k = e.keyCode;
  if (!isWheel(e) && !isArrow(k)) return isControlKey(e) || k == KEY_DEL || digitOf(e) >= 0 ? true : block(e);
  var d = clampDate(readDateTime(el.value)), caret = el.selectionStart === undefined ? 0 : el.selectionStart;
  var u = 0;
  while (u < 4 && caret > DATE_ENDS[u]) u++;
  var delta = 0;
  if (k == KEY_LEFT || k == KEY_RIGHT) u = (u + (k == KEY_LEFT ? 4 : 1)) % 5;
  else delta = isWheel(e) ? Math.floor(wheelDelta(e) / 120) : (k == KEY_UP ? 1 : -1);
  if (u == 0) d[0] = Math.max(1972, d[0] + delta);
  else if (u == 1) d[1] = ((d[1] - 1 + delta) % 12 + 12) % 12 + 1;
  else if (u == 2) { var n = daysIn(d[0], d[1]); d[2] = ((d[2] - 1 + delta) % n + n) % n + 1; }
  else if (u == 3) d[3] = ((d[3] + delta) % 24 + 24) % 24;
  else d[4] = ((d[4] + delta) % 60 + 60) % 60;
  el.value = dateTimeText(clampDate(d));
  el.setAttribute("unitselected", DATE_UNITS[u]);
  if (el.setSelectionRange) el.setSelectionRange(u == 0 ? 0 : DATE_ENDS[u - 1] + 1, DATE_ENDS[u]);
  return block(e);
}
function ValidateDateTime(id) {
  var el = document.getElementById(id), text = dateTimeText(clampDate(readDateTime(el.value)));
  if (text != el.value) {
    var a = el.selectionStart, b = el.selectionEnd;
    el.value = text;
    if (el.setSelectionRange && a !== undefined) el.setSelectionRange(a, b);
  }
}

// ---- order size radios ----

function OrderSizeType(radioId) {
  var radio = document.getElementById(radioId);
  var group = document.getElementsByName(radio.name);
  for (var i = 0; i < group.length; i++) {
    var input = document.getElementById(group[i].getAttribute("data-input"));
    if (input) input.style.display = group[i] == radio ? "" : "none";
  }
}

// ---- selectable lists ----

function getElementsByClassName(parent, className) {
  if (parent.getElementsByClassName) return parent.getElementsByClassName(className);
  var all = parent.getElementsByTagName("*"), out = [];
  for (var i = 0; i < all.length; i++)
    if ((" " + all[i].className + " ").indexOf(" " + className + " ") >= 0) out.push(all[i]);
  return out;
}
function listItems(list) {
  var out = [];
  for (var i = 0; i < list.children.length; i++)
    if ((" " + list.children[i].className + " ").indexOf(" sellistitem ") >= 0) out.push(list.children[i]);
  return out;
}
function isSelected(item) { return item.getAttribute("selected") == "true"; }
// Removes the selected items of a symbol list.
function RemoveSelected(listId) {
  var list = document.getElementById(listId), items = listItems(list);
  for (var i = 0; i < items.length; i++) if (isSelected(items[i])) list.removeChild(items[i]);
}
// A symbol box whose Enter presses its Add button.
function EnterAdds(buttonId, e) {
  e = evOf(e);
  if (e.keyCode == 13) { document.getElementById(buttonId).click(); return false; }
  return SymbolKey(e);
}
function liselect(item) { item.setAttribute("selected", "true"); }
function lideselect(item) { item.removeAttribute("selected"); }
function DeselectAll(list) {
  var items = listItems(list);
  for (var i = 0; i < items.length; i++) lideselect(items[i]);
}
function InitSel(list) {
  DeselectAll(list);
  list.style.visibility = "visible";
}
function liclick(item, e) {
  e = evOf(e);
  var list = item.parentNode;
  var wasSelected = isSelected(item);
  if (list.hasAttribute("singleselect") || !e || !e.ctrlKey) DeselectAll(list);
  if (wasSelected && e && e.ctrlKey && !list.hasAttribute("singleselect")) lideselect(item);
  else liselect(item);
}
// Items a program fills into the list have no handlers of their own: a click on one selects
// it (Ctrl adds) before the list hears of the click.
function SelectFilledItemsOnClick(listId) {
  if (document.addEventListener)
    document.addEventListener("click", function (e) {
      var t = e.target;
      if (t && t.parentNode && t.parentNode.id == listId && (" " + t.className + " ").indexOf(" sellistitem ") >= 0)
        liclick(t, e);
    }, true);
}
function LiMouseover(e) {
  e = evOf(e);
  var item = this.nodeType ? this : srcOf(e);
  if (item.classList) item.classList.add("hover");
  if (e && (e.buttons & 1)) liselect(item);
}
function LiMouseout(e) {
  var item = this.nodeType ? this : srcOf(evOf(e));
  if (item.classList) item.classList.remove("hover");
}
function LiOnClick(e) {
  e = evOf(e);
  liclick(this.nodeType ? this : srcOf(e), e);
}
function ResetListClassAndEvents(list) {
  var items = listItems(list);
  for (var i = 0; i < items.length; i++) {
    items[i].onmouseover = LiMouseover;
    items[i].onmouseout = LiMouseout;
    items[i].onclick = LiOnClick;
  }
}
// Item texts are read and written as text content: a hidden list renders no inner text.
function newItem(text) {
  var li = document.createElement("li");
  li.className = "sellistitem";
  li.textContent = text;
  return li;
}
function MoveOptions(fromId, toId) {
  var from = document.getElementById(fromId), to = document.getElementById(toId), items = listItems(from);
  for (var i = 0; i < items.length; i++) {
    if (!isSelected(items[i])) continue;
    to.appendChild(newItem(items[i].textContent));
    from.removeChild(items[i]);
  }
  ResetListClassAndEvents(to);
}
function AddOption(entryId, toId, removeFromId) {
  var entry = document.getElementById(entryId), text = strTrim(entry.value);
  if (!text) return;
  var i, from = removeFromId ? document.getElementById(removeFromId) : null, to = document.getElementById(toId);
  if (from) {
    var fromItems = listItems(from);
    for (i = 0; i < fromItems.length; i++) if (fromItems[i].textContent == text) from.removeChild(fromItems[i]);
  }
  var items = listItems(to), present = false;
  for (i = 0; i < items.length; i++) if (items[i].textContent == text) present = true;
  if (!present) to.appendChild(newItem(text));
  ResetListClassAndEvents(to);
  entry.value = "";
}
function ShiftOptions(listId, distance) {
  var list = document.getElementById(listId), items = listItems(list);
  var order = items.slice(), n = items.length, i;
  var moved = [];
  if (distance < 0) {
    for (i = 0; i < n; i++) if (isSelected(order[i])) moved.push(i);
  } else {
    for (i = n - 1; i >= 0; i--) if (isSelected(order[i])) moved.push(i);
  }
  var limit = distance < 0 ? 0 : n - 1;
  for (var m = 0; m < moved.length; m++) {
    var at = order.indexOf(items[moved[m]]), target = at + distance;
    if (distance < 0) target = Math.max(target, limit + m);
    else target = Math.min(target, limit - m);
    if (target == at) continue;
    var item = order.splice(at, 1)[0];
    order.splice(target, 0, item);
  }
  for (i = 0; i < n; i++) list.appendChild(order[i]);
  for (i = 0; i < n; i++) if (isSelected(order[i]) && order[i].scrollIntoView) { order[i].scrollIntoView(false); break; }
}
// The items of these lists get their handlers again whenever the page's lists change (the
// program fills them).
function KeepListHandlers(listIds) {
  if (!document.addEventListener || typeof MutationObserver === "undefined") return;
  document.addEventListener("DOMContentLoaded", function () {
    new MutationObserver(function () {
      for (var i = 0; i < listIds.length; i++) {
        var list = document.getElementById(listIds[i]);
        if (list) ResetListClassAndEvents(list);
      }
    }).observe(document.body, {childList: true, subtree: true});
  });
}
function SortList(listId) {
  var list = document.getElementById(listId), items = listItems(list), texts = [], i;
  for (i = 0; i < items.length; i++) texts.push(items[i].textContent);
  texts.sort();
  for (i = 0; i < items.length; i++) items[i].textContent = texts[i];
}
function sortElements(parentId, className) {
  var parent = document.getElementById(parentId), kids = [], places = [], i;
  for (i = 0; i < parent.children.length; i++) {
    if ((" " + parent.children[i].className + " ").indexOf(" " + className + " ") >= 0) {
      kids.push(parent.children[i]);
      places.push(i);
    }
  }
  var sorted = kids.slice().sort(function (a, b) { return strTrim(a.innerHTML).localeCompare(strTrim(b.innerHTML)); });
  var all = [];
  for (i = 0; i < parent.children.length; i++) all.push(parent.children[i]);
  for (i = 0; i < places.length; i++) all[places[i]] = sorted[i];
  for (i = 0; i < all.length; i++) parent.appendChild(all[i]);
}

// ---- no reload, no zoom ----

// Ctrl with the wheel would zoom the page; F5 would reload it.
function mouseWheel(e) {
  e = evOf(e);
  if (e.ctrlKey) return block(e);
  return true;
}
function disableF5(e) {
  e = evOf(e);
  if (e.keyCode == 116) return block(e);
  return true;
}
function onLoaded() {
  if (typeof document === "undefined" || !document.addEventListener) return;
  document.addEventListener("wheel", mouseWheel, {passive: false});
  document.addEventListener("keydown", disableF5);
}
onLoaded();

// Shared hover handlers of the small page buttons.
function ButtonMouseOver(el) { if (el && el.className.indexOf(" hover") < 0) el.className += " hover"; }
function ButtonMouseOut(el) { if (el) el.className = el.className.replace(/ hover/g, ""); }
