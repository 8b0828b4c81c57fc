# Copies the program resources into the run directory. config.txt is copied
# only once, so a user's edits in the run directory survive a rebuild.
foreach(dir Icons data)
    if(EXISTS ${SRC}/${dir})
        file(COPY ${SRC}/${dir} DESTINATION ${DST})
    endif()
endforeach()
file(GLOB pages ${SRC}/*.html)
if(pages)
    file(COPY ${pages} DESTINATION ${DST})
endif()
if(EXISTS ${SRC}/config.txt AND NOT EXISTS ${DST}/config.txt)
    file(COPY ${SRC}/config.txt DESTINATION ${DST})
endif()
