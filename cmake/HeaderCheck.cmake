# Each header of a library compiled on its own, in a file that includes it
# and nothing else: the libraries are compiled a whole target at a time
# (qbx_batched), so a header that forgets an include of its own builds there
# as long as a file before it in the batch made up for it, and breaks the
# first program that includes it first. The check is part of the test build.
#
#   qbx_check_headers(<library> <folder below the project>)
function(qbx_check_headers lib folder)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/${folder}
       ${PROJECT_SOURCE_DIR}/${folder}/*.h)
  string(MAKE_C_IDENTIFIER ${folder} id)
  set(sources)
  foreach(header ${headers})
    string(MAKE_C_IDENTIFIER ${header} name)
    set(source ${CMAKE_BINARY_DIR}/header_check/${id}/${name}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${PROJECT_SOURCE_DIR}/${folder}/${header}\"\n" @ONLY)
    list(APPEND sources ${source})
  endforeach()
  add_library(qbx_header_check_${id} OBJECT ${sources})
  # One file at a time and no precompiled header: either would hide what a
  # header leaves out.
  set_target_properties(qbx_header_check_${id} PROPERTIES UNITY_BUILD OFF)
  target_link_libraries(qbx_header_check_${id} PRIVATE ${lib} qbx::warnings)
endfunction()
