# Writes SITE/build-stamp.js: one hash of the build's files, which names the service worker's cache.
set(text "")
foreach(f trackshot.js trackshot.wasm trackshot.data shell.js index.html)
  file(SHA256 ${SITE}/${f} h)
  string(APPEND text ${h})
endforeach()
string(SHA256 stamp "${text}")
string(SUBSTRING ${stamp} 0 16 stamp)
file(WRITE ${SITE}/build-stamp.js "self.TRACKSHOT_BUILD = '${stamp}';\n")
