// The trading pages are never reloaded from the keyboard: unlike noreload.js, Ctrl with key
// code 114 is blocked as well.
document.onkeydown = function (e) {
  e = e || window.event;
  var key = e.keyCode || e.which;
  if (key == 116 || (e.ctrlKey && (key == 82 || key == 114))) {
    if (e.preventDefault) e.preventDefault();
    e.returnValue = false;
    return false;
  }
};
