<!doctype html>
<html><head><title>Web login (never answers)</title></head>
<body><input id="siteappusername"><input id="siteapppassword" type="password">
<script>function initiate_login() {}</script></body></html>
