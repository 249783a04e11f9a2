# Run by cmake --install after every file is in place: writes to install_files.txt in
# COOPDASH_LIST_FOLDER (InstallLists.cmake) each file this install put in place, one a line, as
# it is on disk. CMake's own install_manifest.txt leaves the stage out and belongs to whichever
# install ran last; tools/uninstall.sh reads this list instead.
include("${CMAKE_CURRENT_LIST_DIR}/InstallLists.cmake")
set(lines "")
foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
    string(APPEND lines "${COOPDASH_STAGE}${file}\n")
endforeach()
file(WRITE "${COOPDASH_LIST_FOLDER}/install_files.txt" "${lines}")
