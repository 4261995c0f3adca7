# Compiler settings shared by every target of ours.
add_library(ferrow_options INTERFACE)
add_library(ferrow::options ALIAS ferrow_options)

target_compile_options(ferrow_options INTERFACE
  -Wall -Wextra -Wpedantic
  # Game rules must round exactly like the server's: no fused multiply-add
  # unless the code asks for std::fma explicitly.
  -ffp-contract=off)

if(FERROW_WERROR)
  target_compile_options(ferrow_options INTERFACE -Werror)
endif()

# The test executables are large (sanitizers and line tables): LLVM's linker
# links them several times faster than the default one.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld FERROW_HAVE_LLD)
if(FERROW_HAVE_LLD)
  target_link_options(ferrow_options INTERFACE -fuse-ld=lld)
endif()

if(FERROW_SANITIZE)
  set(_ferrow_san -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_compile_options(ferrow_options INTERFACE ${_ferrow_san})
  target_link_options(ferrow_options INTERFACE ${_ferrow_san})
  target_compile_definitions(ferrow_options INTERFACE FERROW_SANITIZED=1)
  # Every test runs in a process of its own, and the sanitizers leave millions
  # of records that a position-independent executable relocates at each start
  # (a third of a short test's time). The release build stays position-independent.
  target_link_options(ferrow_options INTERFACE $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
endif()

# Test scaffolding (the test executables, their support libraries and the
# benchmarks) keeps AddressSanitizer and UndefinedBehaviorSanitizer but drops
# UBSan's null and alignment checks, which cost a fifth of its compile time:
# the libraries under test keep every check, and AddressSanitizer still
# reports a null dereference. Link it after ferrow::options.
add_library(ferrow_test_code_options INTERFACE)
add_library(ferrow::test_code_options ALIAS ferrow_test_code_options)
if(FERROW_SANITIZE)
  target_compile_options(ferrow_test_code_options INTERFACE -fno-sanitize=null,alignment)
endif()

# ferrow_add_library(NAME <dir>) builds libs/<dir> from every source under src/,
# with its public headers under include/ferrow/<dir>/.
function(ferrow_add_library dir)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  set(_target ferrow_${dir})
  if(_srcs)
    add_library(${_target} STATIC ${_srcs})
    target_include_directories(${_target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                          PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
    target_link_libraries(${_target} PUBLIC ferrow::options)
  else()
    add_library(${_target} INTERFACE)
    target_include_directories(${_target} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_link_libraries(${_target} INTERFACE ferrow::options)
  endif()
  add_library(ferrow::${dir} ALIAS ${_target})
endfunction()

# ferrow_link(<dir> <visibility> libs...) links whether the library has sources yet or not.
function(ferrow_link dir visibility)
  get_target_property(_type ferrow_${dir} TYPE)
  if(_type STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(ferrow_${dir} INTERFACE ${ARGN})
  else()
    target_link_libraries(ferrow_${dir} ${visibility} ${ARGN})
  endif()
endfunction()
