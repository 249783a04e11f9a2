# Included by the install's scripts: sets COOPDASH_LIST_FOLDER, where this install keeps its
# lists of the folders it made and the files it put in place. An install into the system keeps
# them in the build folder; a staged one (DESTDIR) in a folder of its own under staged/, named
# by the stage, so that it never replaces the lists of a real install and make uninstall
# DESTDIR=... finds them again (tools/uninstall.sh computes the same name).
string(REGEX REPLACE "/+$" "" COOPDASH_STAGE "$ENV{DESTDIR}")
if(COOPDASH_STAGE STREQUAL "")
    set(COOPDASH_LIST_FOLDER "${COOPDASH_BUILD_DIR}")
else()
    string(MD5 key "${COOPDASH_STAGE}")
    set(COOPDASH_LIST_FOLDER "${COOPDASH_BUILD_DIR}/staged/${key}")
    file(WRITE "${COOPDASH_LIST_FOLDER}/stage.txt" "${COOPDASH_STAGE}\n")
endif()
