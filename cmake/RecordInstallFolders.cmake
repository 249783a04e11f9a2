# Run by cmake --install before it puts any file in place. Writes to install_folders.txt in
# COOPDASH_LIST_FOLDER (InstallLists.cmake) the folders this install is about to make (of
# COOPDASH_FOLDERS, relative to the prefix, and the folders above them that are not there yet),
# one a line, as they are on disk (the stage included), and keeps those of an earlier install
# that are still there: tools/uninstall.sh removes them again once they are empty, and never a
# folder that was there before.
include("${CMAKE_CURRENT_LIST_DIR}/InstallLists.cmake")
set(list_file "${COOPDASH_LIST_FOLDER}/install_folders.txt")
set(made "")
if(EXISTS "${list_file}")
    file(STRINGS "${list_file}" earlier)
    foreach(folder IN LISTS earlier)
        if(IS_DIRECTORY "${folder}")
            list(APPEND made "${folder}")
        endif()
    endforeach()
endif()
foreach(folder IN LISTS COOPDASH_FOLDERS)
    if(NOT IS_ABSOLUTE "${folder}")
        set(folder "${CMAKE_INSTALL_PREFIX}/${folder}")
    endif()
    cmake_path(NORMAL_PATH folder)
    set(folder "${COOPDASH_STAGE}${folder}")
    # Every folder on the way down, from the root.
    string(REPLACE "/" ";" parts "${folder}")
    set(walked "")
    foreach(part IN LISTS parts)
        if(part STREQUAL "")
            continue()
        endif()
        string(APPEND walked "/${part}")
        if(NOT IS_DIRECTORY "${walked}")
            list(APPEND made "${walked}")
        endif()
    endforeach()
endforeach()
list(REMOVE_DUPLICATES made)
list(JOIN made "\n" lines)
file(WRITE "${list_file}" "${lines}\n")
