# cmake -DVERSION=... -DSOURCE=... -P check-version.cmake: the texts that name the version by hand,
# where generating it is not the way (the package's changelog, the manual page, the guide and the
# README), name the project's version.
set(places
    "debian/changelog|^vux-coloring-book \\(([0-9.]+)\\)"
    "dist/vux-coloring-book.6|\"VUX Coloring Book ([0-9.]+)\""
    "resources/guide/en/index.html|User guide for version ([0-9.]+)"
    "resources/guide/es/index.html|versión ([0-9.]+)</p>"
    "resources/guide/fr/index.html|version ([0-9.]+)</p>"
    "README.md|vux-coloring-book_([0-9.]+)_amd64.deb")
set(failed FALSE)
foreach(place IN LISTS places)
    string(REPLACE "|" ";" parts "${place}")
    list(GET parts 0 file)
    list(GET parts 1 pattern)
    file(READ "${SOURCE}/${file}" text)
    if(NOT text MATCHES "${pattern}")
        message(SEND_ERROR "${file}: names no version where expected (${pattern})")
        set(failed TRUE)
    elseif(NOT CMAKE_MATCH_1 STREQUAL VERSION)
        message(SEND_ERROR "${file} names version ${CMAKE_MATCH_1}, the project is ${VERSION}")
        set(failed TRUE)
    endif()
endforeach()
if(NOT failed)
    message(STATUS "Every text names version ${VERSION}")
endif()
