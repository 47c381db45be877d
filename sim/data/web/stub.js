// The simulated broker's pages: the nbevent every page sends its window, and the query.
function nbevent(type, data) {
  window.dispatchEvent(new CustomEvent('nbevent', { bubbles: true, detail: { type: type, data: String(data) } }));
}
function query(name) {
  var m = new RegExp('[?&]' + name + '=([^&]*)').exec(location.search);
  return m ? decodeURIComponent(m[1].replace(/\+/g, ' ')) : '';
}
function text(id, value) { document.getElementById(id).textContent = value; }
