# The warnings every target of the project is compiled with, in one place:
# a target takes them with target_link_libraries(<target> PRIVATE qbx::warnings).
add_library(qbx_warnings INTERFACE)
target_compile_options(qbx_warnings INTERFACE -Wall -Wextra)
add_library(qbx::warnings ALIAS qbx_warnings)
