# Run by every build (cmake -P): gives the program folder the files a user keeps, the database with
# the wallpaper list and every setting, and the calendar themes the user may edit, only where they
# are missing. What is already there is never replaced or changed.
#
#   -DMAKE_DATABASE=<make-database tool>  -DDATABASE=<program folder>/data.db
#   -DTHEMES_SOURCE=<data/themes>          -DTHEMES=<program folder>/themes

foreach(var MAKE_DATABASE DATABASE THEMES_SOURCE THEMES)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "SeedProgramFolder: ${var} is not set")
    endif()
endforeach()

if(NOT EXISTS "${DATABASE}")
    # Written beside the target and moved into place in one step, so an interrupted build never
    # leaves a half-written data.db that a later build would then keep.
    set(fresh "${DATABASE}.new")
    file(REMOVE "${fresh}")
    get_filename_component(folder "${DATABASE}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    execute_process(COMMAND "${MAKE_DATABASE}" --out "${fresh}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        file(REMOVE "${fresh}")
        message(FATAL_ERROR "SeedProgramFolder: make-database failed (${status})")
    endif()
    # NO_REPLACE: should another build have written one meanwhile, that one stays. (CMake links the
    # new name rather than moving the file, so the fresh name is removed afterwards either way.)
    file(RENAME "${fresh}" "${DATABASE}" NO_REPLACE RESULT moved)
    file(REMOVE "${fresh}")
    message(STATUS "Wrote ${DATABASE}")
endif()

file(GLOB_RECURSE shipped RELATIVE "${THEMES_SOURCE}" "${THEMES_SOURCE}/*")
foreach(name IN LISTS shipped)
    if(NOT EXISTS "${THEMES}/${name}")
        get_filename_component(folder "${THEMES}/${name}" DIRECTORY)
        file(MAKE_DIRECTORY "${folder}")
        file(COPY_FILE "${THEMES_SOURCE}/${name}" "${THEMES}/${name}")
    endif()
endforeach()
