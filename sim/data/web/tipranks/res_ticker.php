<!doctype html>
<html><head><title>Analyst Ratings</title><link rel="stylesheet" href="/stub.css"><script src="/stub.js"></script></head>
<body><h1>Analyst Ratings <span class="note" id="for"></span></h1>
<table><tr><th>Stock</th><th>Rating</th><th>Analysts</th><th></th></tr>
<tr><td class="link stock">AAPL</td><td>Buy</td><td>28</td><td class="link why">Why?</td></tr>
<tr><td class="link stock">MSFT</td><td>Strong buy</td><td>31</td><td class="link why">Why?</td></tr>
<tr><td class="link stock">IBM</td><td>Hold</td><td>12</td><td class="link why">Why?</td></tr></table>
<script>
text('for', query('ticker') ? 'for ' + query('ticker') : '');
Array.prototype.forEach.call(document.querySelectorAll('.stock'), function (s) {
  s.onclick = function () { nbevent('daily_link_ticker', s.textContent); };
});
Array.prototype.forEach.call(document.querySelectorAll('.why'), function (w) {
  w.onclick = function () { nbevent('social_link_readwhy', location.origin + '/fundamentals/report.htm'); };
});
</script></body></html>
