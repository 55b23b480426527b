# Sourced by the build scripts: configures build/<preset> from
# CMakePresets.json with ccache as the compiler launcher where it is
# installed.
#
#   configure_preset PRESET [cmake arguments...]
#
# A build folder made with another compiler than the preset names (one made
# before the preset moved to clang) is made afresh: CMake refuses to change
# the compiler of an existing build folder.

configure_preset() {
  local preset=$1
  shift
  local build=build/$preset
  local wanted
  wanted=$(sed -n "/\"name\": \"$preset\"/,/^    }/s/.*\"CMAKE_CXX_COMPILER\": \"\\([^\"]*\\)\".*/\\1/p" CMakePresets.json)
  if [ -n "$wanted" ] && [ -f "$build/CMakeCache.txt" ] &&
    ! grep -q "^CMAKE_CXX_COMPILER:[A-Z]*=\\(.*/\\)\\?$wanted\$" "$build/CMakeCache.txt"; then
    rm -rf "$build"
  fi
  local launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    # Lets ccache keep the files compiled with a precompiled header.
    export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  fi
  cmake --preset "$preset" "${launcher[@]}" "$@" >/dev/null
}
