# Packs one release folder into a zip (cmake -P; called by the dist target with STAGE, NAME,
# ZIP, EXE, DLL, HELP, README and LICENCE). The text files get CR LF and a UTF-8 mark, as
# Notepad on older Windows reads neither LF-only lines nor unmarked UTF-8.
set(folder ${STAGE}/${NAME})
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${folder})
file(COPY ${EXE} ${DLL} DESTINATION ${folder})
file(COPY ${HELP}/ DESTINATION ${folder}/help)

string(ASCII 239 187 191 utf8_mark)
function(windows_text from to)
  file(READ ${from} text)
  string(REGEX REPLACE "\r?\n" "\r\n" text "${text}")
  file(WRITE ${to} "${utf8_mark}${text}")
endfunction()
windows_text(${README} ${folder}/README.txt)
windows_text(${LICENCE} ${folder}/LICENCE-pictures.txt)

get_filename_component(zip_dir ${ZIP} DIRECTORY)
file(MAKE_DIRECTORY ${zip_dir})
file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip ${NAME}
  WORKING_DIRECTORY ${STAGE} RESULT_VARIABLE packed)
if(NOT packed EQUAL 0)
  file(REMOVE ${ZIP})
  message(FATAL_ERROR "could not pack ${ZIP}")
endif()
