// The page is never reloaded from the keyboard.
document.onkeydown = function (e) {
  e = e || window.event;
  var key = e.keyCode || e.which;
  if (key == 116 || (e.ctrlKey && key == 82)) {
    if (e.preventDefault) e.preventDefault();
    e.returnValue = false;
    return false;
  }
};
