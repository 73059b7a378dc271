# Turns a resource's source file into the bytes the module carries.
# Text: newlines become carriage returns, the line separator the help texts use. The reader
# bounds the text by the resource's size, so no terminating byte is stored.
if(KIND STREQUAL "text")
  file(READ ${INPUT} content)
  # A help text's line "@DEFAULTS@" becomes the defaults of its properties, from the
  # description beside it (EFFECT.json), so the two cannot disagree.
  get_filename_component(description ${INPUT} NAME_WE)
  get_filename_component(folder ${INPUT} DIRECTORY)
  set(description ${folder}/${description}.json)
  if(EXISTS ${description} AND content MATCHES "@DEFAULTS@")
    include(${CMAKE_CURRENT_LIST_DIR}/property-descriptions.cmake)
    tessera_defaults_paragraph(paragraph ${description})
    string(REPLACE "@DEFAULTS@" "${paragraph}" content "${content}")
  endif()
  string(REPLACE "\r\n" "\n" content "${content}")
  string(REGEX REPLACE "\n$" "" content "${content}")
  string(REPLACE "\n" "\r" content "${content}")
  file(WRITE ${OUTPUT} "${content}")
else()
  configure_file(${INPUT} ${OUTPUT} COPYONLY)
endif()
