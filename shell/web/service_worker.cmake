# Writes the service worker into the site folder: its version is a hash of every file it keeps,
# so each build that changes one of them replaces the whole offline copy.
#   cmake -DSITE=<site folder> -DTEMPLATE=<service_worker.js.in> -P service_worker.cmake
set(files index.html frame_slots.js stage.js vortane.js vortane.wasm vortane.data manifest.webmanifest
  icon-192.png)
set(hashes "")
set(list "")
foreach(name ${files})
  if(EXISTS ${SITE}/${name})
    file(SHA256 ${SITE}/${name} hash)
    string(APPEND hashes "${hash}")
    string(APPEND list "'./${name}', ")
  endif()
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 VORTANE_SITE_VERSION)
string(REGEX REPLACE ", $" "" VORTANE_SITE_FILES "'./', ${list}")
configure_file(${TEMPLATE} ${SITE}/service_worker.js @ONLY)
