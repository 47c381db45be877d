<!doctype html>
<html><head><title>Accurate accounts</title><link rel="stylesheet" href="/stub.css"><script src="/stub.js"></script></head>
<body><h1 id="title">Accurate accounts</h1><ol id="list"></ol>
<script>
var longs = query('sort').indexOf('positive') === 0;
text('title', longs ? 'Accurate accounts - long' : 'Accurate accounts - short');
['@alpha','@beta','@gamma','@delta'].forEach(function (a) { var li = document.createElement('li'); li.textContent = a; document.getElementById('list').appendChild(li); });</script></body></html>
