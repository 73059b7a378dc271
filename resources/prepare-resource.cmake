# Turns a resource's source file into the bytes the module carries.
# Text: newlines become carriage returns, the line separator the help texts use. The reader
# bounds the text by the resource's size, so no terminating byte is stored.
if(KIND STREQUAL "text")
  file(READ ${INPUT} content)
  string(REPLACE "\r\n" "\n" content "${content}")
  string(REGEX REPLACE "\n$" "" content "${content}")
  string(REPLACE "\n" "\r" content "${content}")
  file(WRITE ${OUTPUT} "${content}")
else()
  configure_file(${INPUT} ${OUTPUT} COPYONLY)
endif()
