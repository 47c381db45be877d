<!doctype html>
<html><head><title>Sentiment</title><link rel="stylesheet" href="/stub.css"><script src="/stub.js"></script></head>
<body><h1 id="title">Sentiment</h1><ol id="list"></ol>
<script>
var top = query('order') !== 'bottom';
text('title', top ? 'Top 10 sentiment' : 'Bottom 10 sentiment');
['AAPL','MSFT','NVDA','AMZN','META','GOOG','TSLA','IBM','ORCL','INTC'].forEach(function (s, i) {
  var li = document.createElement('li'); li.textContent = s + '  ' + ((top ? 3 : -3) + (top ? -i : i) * 0.25).toFixed(2);
  document.getElementById('list').appendChild(li);
});</script></body></html>
