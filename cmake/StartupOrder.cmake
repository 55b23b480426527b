# The program's code laid out in the order a start runs it
# (cmake/startup-order.txt, written by scripts/startup-order): a start then
# maps the few pages that hold what it runs, where scattered code would have
# it map nearly every page of the program. Only lld reads such a list; a
# build with another linker, or a debug build, links as before.
function(qbx_startup_order target)
  if(CMAKE_BUILD_TYPE STREQUAL "Debug" OR NOT QBX_LLD OR NOT QBX_USE_LLD)
    return()
  endif()
  set(order ${PROJECT_SOURCE_DIR}/cmake/startup-order.txt)
  target_link_options(${target} PRIVATE LINKER:--symbol-ordering-file=${order} LINKER:--no-warn-symbol-ordering)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${order})
endfunction()
