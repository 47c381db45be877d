<!doctype html>
<html><head><title>Fundamentals</title><link rel="stylesheet" href="/stub.css"><script src="/stub.js"></script></head>
<body><h1>Fundamentals of <span id="ticker"></span></h1>
<div id="tabs"><span class="tab" data-tab="1">Overview</span><span class="tab" data-tab="2">Financials</span><span class="tab" data-tab="3">Ownership</span></div>
<table id="figures"><tr><th>Market cap</th><td id="cap"></td></tr><tr><th>P/E</th><td id="pe"></td></tr>
<tr><th>Peers</th><td><span class="link peer">MSFT</span> <span class="link peer">IBM</span> <span class="link peer">GOOG</span></td></tr></table>
<p><span class="link" id="more">Read the full report</span></p>
<script>
var ticker = query('ticker') || 'T', tab = query('tab') || '1';
text('ticker', ticker);
var seed = 0;
for (var i = 0; i < ticker.length; ++i) seed = (seed * 31 + ticker.charCodeAt(i)) % 1000;
text('cap', (50 + seed * 2.7).toFixed(1) + 'B');
text('pe', (10 + seed % 40).toFixed(1));
Array.prototype.forEach.call(document.querySelectorAll('.tab'), function (t) {
  if (t.getAttribute('data-tab') === tab) t.className += ' on';
  t.onclick = function () { nbevent('tab_select_ev', t.getAttribute('data-tab')); };
});
Array.prototype.forEach.call(document.querySelectorAll('.peer'), function (p) {
  p.onclick = function () { nbevent('link_ticker', p.textContent); };
});
document.getElementById('more').onclick = function () { nbevent('link_url_launch', location.origin + '/fundamentals/report.htm?ticker=' + ticker); };
</script></body></html>
