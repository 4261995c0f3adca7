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

# Most of each executable is its debug strings (a test executable holds 140 MB
# of them): compressed, a build takes a third of the disk, and the debuggers,
# the sanitizers' symbolizer and valgrind all read them as before.
check_linker_flag(CXX -Wl,--compress-debug-sections=zlib FERROW_HAVE_COMPRESSED_DEBUG)
if(FERROW_HAVE_COMPRESSED_DEBUG)
  target_link_options(ferrow_options INTERFACE
    $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-Wl,--compress-debug-sections=zlib>)
endif()
# The compiled objects carry the same strings before they are linked: the
# sanitizer build's objects took 3.3 GB of its 9.5, and a machine short of disk
# failed that build at its links. Compressed as they are written, they take
# half of that or less, at no measurable cost to the compile step.
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-gz FERROW_HAVE_COMPRESSED_OBJECT_DEBUG)
if(FERROW_HAVE_COMPRESSED_OBJECT_DEBUG)
  target_compile_options(ferrow_options INTERFACE -gz)
endif()

if(FERROW_SANITIZE)
  # UBSan's object-size check compares an access with the size of the whole
  # object the compiler sees behind the pointer, which AddressSanitizer checks
  # at every access against the object's real bounds anyway; it cost a tenth
  # of a library batch's compile time and a sixth of a test batch's.
  set(_ferrow_san -fsanitize=address,undefined -fno-sanitize=object-size -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  target_compile_options(ferrow_options INTERFACE ${_ferrow_san})
  target_link_options(ferrow_options INTERFACE ${_ferrow_san})
  target_compile_definitions(ferrow_options INTERFACE FERROW_SANITIZED=1)
  # Every test runs in a process of its own, and the sanitizers leave millions
  # of records that a position-independent executable relocates at each start
  # (a third of a short test's time). The release build stays position-independent.
  target_link_options(ferrow_options INTERFACE $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
endif()

# ferrow_lsan_retry(<target>) runs the ctest tests of program <target> in the
# sanitizer build through tests/support/lsan_retry, which repeats a run once
# when LeakSanitizer's own tracer crashed (see the script). For the programs
# that draw, whose GL driver threads meet that crash now and then.
function(ferrow_lsan_retry target)
  if(FERROW_SANITIZE)
    set_target_properties(${target} PROPERTIES
      CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tests/support/lsan_retry)
  endif()
endfunction()

# Fuzzing: every unit carries libFuzzer's coverage instrumentation; only the
# fuzz targets link its driver (fuzz/CMakeLists.txt).
if(FERROW_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "FERROW_FUZZ needs Clang (the fuzz preset sets it)")
  endif()
  target_compile_options(ferrow_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

# Test scaffolding (the test executables, their support libraries, the
# benchmarks and the tools, which the tests run) keeps AddressSanitizer and UndefinedBehaviorSanitizer but drops
# UBSan's null and alignment checks, which cost a fifth of its compile time,
# AddressSanitizer's poisoning of each local's scope, which cost a sixth of a
# test batch's, and UBSan's check of each call through a polymorphic pointer
# against the object's dynamic type, another twentieth: the libraries under
# test keep every check, AddressSanitizer still reports a null dereference and
# every use of freed or out-of-bounds memory. Link it after ferrow::options.
add_library(ferrow_test_code_options INTERFACE)
add_library(ferrow::test_code_options ALIAS ferrow_test_code_options)
if(FERROW_SANITIZE)
  target_compile_options(ferrow_test_code_options INTERFACE -fno-sanitize=null,alignment,vptr
    -fno-sanitize-address-use-after-scope)
endif()

# A library's small sources are compiled in batches of this many (CMake's unity
# build): each batch reads the headers and instantiates their templates once.
# The fuzz preset turns batches off, so that every source is still compiled
# alone somewhere and one that leans on a batch-mate's includes fails there.
option(FERROW_LIBRARY_BATCHES "Compile each library's small sources in batches" ON)
set(FERROW_LIBRARY_BATCH_SIZE 32 CACHE STRING "Library sources compiled together in one step")

# ferrow_compile_in_batches(<target>) compiles the target's sources in batches
# when FERROW_LIBRARY_BATCHES is on. The tools' larger libraries and programs
# use it too; their sources follow the same rule for file-local names.
function(ferrow_compile_in_batches target)
  if(FERROW_LIBRARY_BATCHES)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${FERROW_LIBRARY_BATCH_SIZE})
    # GCC takes a source's file-local types for a header's once they are read
    # through a batch's unit, and would warn of their linkage there.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
endfunction()

# ferrow_add_library(<dir>) builds libs/<dir> from every source under src/,
# with its public headers under include/ferrow/<dir>/. Its sources are compiled
# in batches; ferrow_compile_alone keeps a source out of them.
function(ferrow_add_library dir)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  set(_target ferrow_${dir})
  if(_srcs)
    add_library(${_target} STATIC ${_srcs})
    target_include_directories(${_target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                          PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
    target_link_libraries(${_target} PUBLIC ferrow::options)
    ferrow_compile_in_batches(${_target})
  else()
    add_library(${_target} INTERFACE)
    target_include_directories(${_target} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_link_libraries(${_target} INTERFACE ferrow::options)
  endif()
  add_library(ferrow::${dir} ALIAS ${_target})
endfunction()

# ferrow_compile_alone(<file>...) keeps sources of the current directory out of
# its target's batches: one that opens a namespace for the rest of its unit or
# declares what another library's headers declare too, or one so large that a
# batch with it would be one long step and share little (the Boost.Beast
# streams, the loopback server's scenario). A large source that shares its
# records' instantiations with its batch-mates belongs in a batch: the wire
# records' forms and members, the loop steps and the screens compile in half
# the CPU time there.
function(ferrow_compile_alone)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# ferrow_standard_pch(<target>) precompiles the standard headers nearly every
# unit of `target` includes (cmake/pch/standard_library.hpp), and nothing else.
function(ferrow_standard_pch target)
  target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/standard_library.hpp)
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

# ferrow_compile_headers_alone(<dir>) compiles every public header of
# libs/<dir> in one unit that sees only what the library links. A header that
# includes one of a library above it (or of a sibling) then fails the build,
# even when no source of its own library includes it.
function(ferrow_compile_headers_alone dir)
  file(GLOB_RECURSE _headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/include/*.hpp)
  set(_content "// Every public header of ferrow::${dir}, with only its own include paths.\n")
  foreach(_header IN LISTS _headers)
    file(RELATIVE_PATH _rel ${CMAKE_CURRENT_SOURCE_DIR}/include ${_header})
    string(APPEND _content "#include \"${_rel}\"\n")
  endforeach()
  set(_unit ${CMAKE_CURRENT_BINARY_DIR}/${dir}_headers_alone.cpp)
  file(CONFIGURE OUTPUT ${_unit} CONTENT "${_content}")
  add_library(ferrow_${dir}_headers_alone OBJECT ${_unit})
  target_link_libraries(ferrow_${dir}_headers_alone PRIVATE ferrow::${dir})
endfunction()

# ferrow_forbid_links(<target> libs...) stops the configure step when <target>
# links any of `libs`, directly or through what it links. The check runs once
# every directory is configured, so links added later are seen too.
function(ferrow_forbid_links target)
  string(JOIN " " _forbidden ${ARGN})
  set_property(GLOBAL APPEND PROPERTY FERROW_FORBIDDEN_LINK_CHECKS "${target}|${_forbidden}")
endfunction()

# The libraries `target` links, followed through their link interfaces.
function(_ferrow_collect_links target out)
  set(_seen)
  set(_todo ${target})
  while(_todo)
    list(POP_FRONT _todo _t)
    if(NOT TARGET ${_t})
      continue()
    endif()
    get_target_property(_aliased ${_t} ALIASED_TARGET)
    if(_aliased)
      list(APPEND _seen ${_t})
      set(_t ${_aliased})
    endif()
    if(_t IN_LIST _seen AND NOT _t STREQUAL target)
      continue()
    endif()
    list(APPEND _seen ${_t})
    get_target_property(_type ${_t} TYPE)
    set(_links)
    if(NOT _type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(_direct ${_t} LINK_LIBRARIES)
      if(_direct)
        list(APPEND _links ${_direct})
      endif()
    endif()
    get_target_property(_iface ${_t} INTERFACE_LINK_LIBRARIES)
    if(_iface)
      list(APPEND _links ${_iface})
    endif()
    foreach(_l IN LISTS _links)
      # Generator expressions ($<LINK_ONLY:x>) name their library inside.
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" _l "${_l}")
      if(NOT _l MATCHES "^\\$<" AND NOT _l IN_LIST _seen)
        list(APPEND _todo ${_l})
      endif()
    endforeach()
  endwhile()
  set(${out} ${_seen} PARENT_SCOPE)
endfunction()

function(_ferrow_run_forbidden_link_checks)
  get_property(_checks GLOBAL PROPERTY FERROW_FORBIDDEN_LINK_CHECKS)
  foreach(_check IN LISTS _checks)
    string(REPLACE "|" ";" _parts "${_check}")
    list(POP_FRONT _parts _target)
    string(REPLACE " " ";" _forbidden "${_parts}")
    if(NOT TARGET ${_target})
      continue()
    endif()
    _ferrow_collect_links(${_target} _links)
    foreach(_f IN LISTS _forbidden)
      if(_f IN_LIST _links)
        message(FATAL_ERROR "${_target} links ${_f}, which it must not: it would depend on a layer above it.")
      endif()
    endforeach()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _ferrow_run_forbidden_link_checks)
