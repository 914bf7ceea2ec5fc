# Whether the English translation is complete and up to date with the window's sources: lupdate
# reads the sources into a copy of the .ts file, which must then hold no text without a
# translation (a new or changed source text) and no text that the sources no longer have.
# Run as: cmake -DLUPDATE=... -DTS_FILE=... -DSOURCES_LIST=<file of source paths, one a line> -DINCLUDE_DIR=... -DWORK_DIR=... -P
file(MAKE_DIRECTORY "${WORK_DIR}")
set(copy "${WORK_DIR}/quillory_en_check.ts")
file(COPY_FILE "${TS_FILE}" "${copy}")
execute_process(
    COMMAND "${LUPDATE}" -silent -I "${INCLUDE_DIR}" -locations none -source-language ru_RU
            -target-language en
            -tr-function-alias QT_TRANSLATE_NOOP+=REFUSAL_WORDS "@${SOURCES_LIST}" -ts "${copy}"
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "lupdate failed (${status}):\n${output}")
endif()
file(READ "${copy}" contents)
string(REGEX MATCHALL "<source>[^<]*</source>[ \n]*(<comment>[^<]*</comment>[ \n]*)?<translation type=\"(unfinished|vanished|obsolete)\""
       stale "${contents}")
list(LENGTH stale count)
if(count GREATER 0)
    string(REPLACE ";" "\n" stale "${stale}")
    message(FATAL_ERROR "${count} text(s) of ${TS_FILE} are out of step with the sources; build the "
                        "target quillory_ui_lupdate and translate the new texts:\n${stale}")
endif()
message(STATUS "The English translation covers every text of the window")
