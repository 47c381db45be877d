<!doctype html>
<html><head><title>Web login</title><link rel="stylesheet" href="/stub.css"><script src="/stub.js"></script></head>
<body><h1>Web login</h1>
<form onsubmit="return false"><input id="siteappusername" name="siteappusername"> <input id="siteapppassword" name="siteapppassword" type="password"></form>
<p id="state">Waiting for the workstation</p>
<script>
function initiate_login() {
  var user = document.getElementById('siteappusername').value;
  var password = document.getElementById('siteapppassword').value;
  if (!user || !password) { text('state', 'No login given'); return; }
  text('state', 'Signed in as ' + user);
  fetch('/tipranks/signed-in?user=' + encodeURIComponent(user), { cache: 'no-store' }).catch(function () {});
  setTimeout(function () { window.dispatchEvent(new Event('nblogin')); }, 0);
}
</script></body></html>
