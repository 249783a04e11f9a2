# Run by cmake --install: installs the desktop entry COOPDASH_DESKTOP_SOURCE into
# COOPDASH_DESKTOP_FOLDER (relative to the prefix) with its Exec line naming the installed
# executable, COOPDASH_BINDIR/coopdash under the prefix the install uses, so that the menu entry
# works whether or not that bin/ folder is on the PATH. The entry is listed in the install's
# manifest like every other file.
if(IS_ABSOLUTE "${COOPDASH_BINDIR}")
    set(game "${COOPDASH_BINDIR}/coopdash")
else()
    set(game "${CMAKE_INSTALL_PREFIX}/${COOPDASH_BINDIR}/coopdash")
endif()
cmake_path(NORMAL_PATH game)
if(game MATCHES "[\n\r\t]")
    message(FATAL_ERROR "the desktop entry cannot name an executable whose path holds a line "
        "break or a tab: ${game}")
endif()
# The desktop entry's rules for Exec: a path with a reserved character is quoted, with " ` $ and
# \ escaped inside the quotes; as a string value each \ is then written twice; % is %%.
set(exec "${game}")
if(exec MATCHES "[ \"'\\\\><~|&;$*?#()`]")
    string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" exec "${exec}")
    set(exec "\"${exec}\"")
    string(REPLACE "\\" "\\\\" exec "${exec}")
endif()
string(REPLACE "%" "%%" exec "${exec}")

# Spliced in as text: a regular expression's replacement would take the backslashes for its own.
file(READ "${COOPDASH_DESKTOP_SOURCE}" entry)
string(FIND "${entry}" "\nExec=" start)
if(start LESS 0)
    message(FATAL_ERROR "${COOPDASH_DESKTOP_SOURCE} has no Exec line")
endif()
math(EXPR start "${start} + 1")
string(SUBSTRING "${entry}" 0 ${start} before)
string(SUBSTRING "${entry}" ${start} -1 rest)
string(FIND "${rest}" "\n" end)
string(SUBSTRING "${rest}" ${end} -1 after)
set(entry "${before}Exec=${exec}${after}")
get_filename_component(name "${COOPDASH_DESKTOP_SOURCE}" NAME)
set(staged "${COOPDASH_DESKTOP_STAGE}/${name}")
file(WRITE "${staged}" "${entry}")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${COOPDASH_DESKTOP_FOLDER}" TYPE FILE
    FILES "${staged}")
