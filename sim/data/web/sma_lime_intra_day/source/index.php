<!doctype html>
<html><head><title>Sentiment trend</title><link rel="stylesheet" href="/stub.css"><script src="/stub.js"></script></head>
<body><h1 id="title">Sentiment trend</h1><p>Subject: <b id="subject"></b></p><p id="trend"></p>
<script>
var s = query('subject') || 'market'; text('subject', s); text('trend', '09:30 +0.2  10:00 +0.4  10:30 +0.1  11:00 -0.1');</script></body></html>
