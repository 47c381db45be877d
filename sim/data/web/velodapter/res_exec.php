<!doctype html>
<html><head><title>Short request</title><link rel="stylesheet" href="/stub.css"><script src="/stub.js"></script></head>
<body><form onsubmit="send(); return false" style="white-space: nowrap">
Symbol <input id="symbol" size="8"> Shares <input id="shares" size="7" value="100">
<button type="submit">Request</button> <span class="note" id="limit"></span></form>
<script>
var symbolBox = document.getElementById('symbol');
function changeSymbolName(s) { symbolBox.value = s; }
changeSymbolName(query('ticker'));
symbolBox.onchange = function () { nbevent('vel_symbol_change', symbolBox.value.toUpperCase()); };
(function limit() { if (typeof request_limit !== 'undefined') text('limit', 'at most ' + request_limit); else setTimeout(limit, 100); })();
function send() {
  var n = parseInt(document.getElementById('shares').value, 10), s = symbolBox.value.toUpperCase();
  if (!s) { nbevent('vel_log_error', 'no symbol'); return; }
  if (!(n > 0) || (typeof request_limit !== 'undefined' && n > request_limit)) { nbevent('vel_log_error', 'refused: ' + s + ', ' + document.getElementById('shares').value); return; }
  nbevent('vel_log_success', 'located ' + n + ' ' + s);
}
</script></body></html>
