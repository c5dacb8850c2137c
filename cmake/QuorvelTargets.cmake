# Shared compile settings. The processor level is set per target, never in the
# global flags, so the one baseline file (the processor check) stays baseline.

find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base)
find_package(PkgConfig REQUIRED)
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)

if(NOT TARGET quorvel_wx)
  add_library(quorvel_wx INTERFACE)
  target_include_directories(quorvel_wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
  target_compile_definitions(quorvel_wx INTERFACE ${wxWidgets_DEFINITIONS})
  if(wxWidgets_CXX_FLAGS)
    separate_arguments(_wx_flags UNIX_COMMAND "${wxWidgets_CXX_FLAGS}")
    target_compile_options(quorvel_wx INTERFACE ${_wx_flags})
  endif()
  target_link_libraries(quorvel_wx INTERFACE ${wxWidgets_LIBRARIES})
endif()

set(QUORVEL_SANITIZER_FLAGS "")
if(QUORVEL_SANITIZE)
  set(QUORVEL_SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
elseif(QUORVEL_TSAN)
  set(QUORVEL_SANITIZER_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
endif()
if(QUORVEL_FUZZ)
  list(APPEND QUORVEL_SANITIZER_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
endif()

# Every target of ours: C++20, warnings, x86-64-v3.
function(quorvel_target_defaults target)
  target_compile_options(${target} PRIVATE
    -march=x86-64-v3
    -Wall -Wextra -Wpedantic -Wno-unused-parameter
    ${QUORVEL_SANITIZER_FLAGS})
  if(QUORVEL_SANITIZER_FLAGS)
    if(QUORVEL_FUZZ)
      target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    else()
      target_link_options(${target} PRIVATE ${QUORVEL_SANITIZER_FLAGS})
    endif()
  endif()
endfunction()

# A static library made of every .cpp in the folder: adding a file to a
# subsystem needs no edit here.
function(quorvel_library target dir)
  file(GLOB _sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  add_library(${target} STATIC ${_sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  quorvel_target_defaults(${target})
endfunction()
