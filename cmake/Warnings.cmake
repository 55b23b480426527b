# The warnings every target of the project is compiled with, in one place:
# the libraries, the program and its modules, the collector, the tests, the
# benchmarks and the fuzzers. Beyond -Wall -Wextra: a name that hides
# another (-Wshadow), a class with virtual functions that can be deleted
# through its base without a virtual destructor (-Wnon-virtual-dtor), and a
# function with external linkage defined without a declaration before it,
# which belongs in a header or in an anonymous namespace
# (-Wmissing-declarations, and clang's -Wmissing-prototypes, which is what
# that warning means in GCC). The test build makes every warning an error
# (QBX_WERROR), so that none is left for the next reader.
option(QBX_WERROR "Treat warnings as errors" OFF)
set(QBX_WARNING_FLAGS -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wmissing-declarations)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  list(APPEND QBX_WARNING_FLAGS -Wmissing-prototypes)
endif()
if(QBX_WERROR)
  list(APPEND QBX_WARNING_FLAGS -Werror)
endif()
add_compile_options(${QBX_WARNING_FLAGS})
# Kept for the targets that name it; the flags above already apply to all.
add_library(qbx_warnings INTERFACE)
add_library(qbx::warnings ALIAS qbx_warnings)

# Files of a library or test program compiled as one: all of a target's at
# once (0) by default, the least processor time for a build made from
# scratch (a fresh clone, the package, the benchmarks: a tenth less than six
# at a time); a folder rebuilt file by file while editing can take a few at
# a time instead (cmake -DQBX_LIBRARY_BATCH=4 build/test), so a change
# recompiles its neighbours only.
set(QBX_LIBRARY_BATCH 0 CACHE STRING "Files of a target compiled as one (0: all)")

# Has a target's files compiled QBX_LIBRARY_BATCH at a time as one: most of a
# file's compile time is parsing the Qt headers every file includes, and
# compiled together they are parsed once a batch.
function(qbx_batched target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QBX_LIBRARY_BATCH})
endfunction()

# A library's headers, found as "<folder>/<Header>.h" (as "grid/CellGrid.h")
# by the library itself and by what links it, and by nothing else: each
# folder of src/ is reached through an include folder of its own in the
# build (include/<folder>/<folder>, a link to src/<folder>), so that an
# include against the layers, a header of a library the target does not
# link, does not compile.
function(qbx_layer_includes target)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(root ${CMAKE_BINARY_DIR}/include/${folder})
  if(NOT EXISTS ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# One of the project's static libraries: qbx_<name> with the alias
# qbx::<name>, its headers found as qbx_layer_includes says, and the
# project's warnings.
function(qbx_library name)
  add_library(qbx_${name} STATIC ${ARGN})
  qbx_batched(qbx_${name})
  add_library(qbx::${name} ALIAS qbx_${name})
  qbx_layer_includes(qbx_${name})
  target_link_libraries(qbx_${name} PRIVATE qbx::warnings)
endfunction()
