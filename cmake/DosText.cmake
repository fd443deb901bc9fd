# cmake -DIN=file -DOUT=file [-DGROFF=groff] -P DosText.cmake
# Writes IN as a DOS text file, every line ended by CR LF; with GROFF, IN
# is a manual page and is set as plain text first.
if(GROFF)
  execute_process(COMMAND ${GROFF} -man -Tascii -P-cbou -rLL=78n ${IN}
    OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${GROFF} ${IN}: ${status}")
  endif()
else()
  file(READ ${IN} text)
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")
