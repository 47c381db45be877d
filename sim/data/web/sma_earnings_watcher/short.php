<!doctype html>
<html><head><title>Earnings watcher</title><link rel="stylesheet" href="/stub.css"><script src="/stub.js"></script></head>
<body><h1 id="title">Earnings watcher</h1><p class="note">Click a ticker to show it in the linked windows.</p><ul id="list"><li ticker="AAPL">AAPL  after close</li><li ticker="MSFT">MSFT  before open</li></ul>
<script>
setTimeout(function () { var li = document.createElement('li'); li.setAttribute('ticker', 'IBM'); li.textContent = 'IBM  after close'; document.getElementById('list').appendChild(li); }, 300);</script></body></html>
