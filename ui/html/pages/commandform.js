// The custom command forms' name box: letters and digits only; typing clears the name message.
function valid(el) {
  var kept = String(el.value).replace(/[^A-Za-z0-9]/g, "");
  if (kept != el.value) el.value = kept;
  var error = document.getElementById("name-error-span");
  if (error) error.innerHTML = "";
  return true;
}
