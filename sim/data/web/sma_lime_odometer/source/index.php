<!doctype html>
<html><head><title>Sentiment odometer</title><link rel="stylesheet" href="/stub.css"><script src="/stub.js"></script></head>
<body><h1 id="title">Sentiment odometer</h1><p>Subject: <b id="subject"></b></p><p>Score: <b id="score"></b></p>
<script>
var s = query('subject') || 'market'; text('subject', s); text('score', (s.length * 0.37 % 2 - 1).toFixed(2));</script></body></html>
