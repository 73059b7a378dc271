# Turns a resource's source file into the bytes the module carries.
# Text: newlines become carriage returns, the line separator the help texts use. The reader
# bounds the text by the resource's size, so no terminating byte is stored.
if(KIND STREQUAL "text")
  file(READ ${INPUT} content)
  # A help text's line "@PROPERTIES@" becomes the table of its properties (name, type,
  # default, range, meaning), from the description beside it (EFFECT.json), so the two
  # cannot disagree.
  get_filename_component(description ${INPUT} NAME_WE)
  get_filename_component(folder ${INPUT} DIRECTORY)
  set(description ${folder}/${description}.json)
  if(EXISTS ${description} AND content MATCHES "@PROPERTIES@")
    include(${CMAKE_CURRENT_LIST_DIR}/property-descriptions.cmake)
    tessera_properties_table(table ${description})
    string(REPLACE "@PROPERTIES@" "${table}" content "${content}")
  endif()
  string(REPLACE "\r\n" "\n" content "${content}")
  string(REGEX REPLACE "\n$" "" content "${content}")
  string(REPLACE "\n" "\r" content "${content}")
  file(WRITE ${OUTPUT} "${content}")
else()
  configure_file(${INPUT} ${OUTPUT} COPYONLY)
endif()
