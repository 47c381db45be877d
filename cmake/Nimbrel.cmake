# Build settings and helpers shared by every folder.

# CI: fast to compile. Unoptimised, a cold two-core build takes about two thirds of its -O1
# time and the tests about half as long again; benchmarks are measured in Release.
set(CMAKE_CXX_FLAGS_CI "-O0 -g0" CACHE STRING "" FORCE)
set(CMAKE_C_FLAGS_CI "-O0 -g0" CACHE STRING "" FORCE)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Debug CACHE STRING "Build type (Debug, Release, RelWithDebInfo, CI)" FORCE)
endif()

find_program(NB_CCACHE ccache)
if(NB_CCACHE)
  # Without this sloppiness ccache takes no compile that uses a precompiled header.
  set(nb_ccache ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros ${NB_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${nb_ccache})
  set(CMAKE_C_COMPILER_LAUNCHER ${nb_ccache})
endif()

# Linker: gold/lld link the test binaries noticeably faster than bfd.
find_program(NB_LLD ld.lld)
if(NB_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# The libFuzzer targets beside the tests (clang only): cmake -DNB_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ ...
option(NB_FUZZ "Build the fuzz targets" OFF)

set(NB_SANITIZE "" CACHE STRING "Sanitizers for local runs: address,undefined or thread")
# Each test's time-out in seconds (the sanitizer builds raise it: they run several times slower).
set(NB_TEST_TIMEOUT 300 CACHE STRING "Time-out of each test, seconds")
if(NB_SANITIZE)
  add_compile_options(-fsanitize=${NB_SANITIZE} -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${NB_SANITIZE})
endif()
# C++20 instantiates std::string's members (and the containers' templates) in every program,
# which exports those that the shared libraries it loads also use: the web engine's threads
# then ran our instrumented copies on the engine's own strings, and ThreadSanitizer read the
# engine's hand-offs between them as races. Kept to ourselves, the engine's calls stay in code
# the suppressions ignore, and our own code it calls is checked.
if(NB_SANITIZE MATCHES "thread")
  add_link_options(-Wl,--version-script=${CMAKE_CURRENT_LIST_DIR}/sanitize-exports.map)
endif()

add_compile_options(-Wall -Wextra -Wno-unused-parameter)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # Floating point as GCC compiles it in ISO mode (no fused multiply-add), so pictures and
  # prices come out the same with either compiler. The hiding of an overload is intended here,
  # and objects are deleted as the class they were made as.
  add_compile_options(-ffp-contract=off -Wno-overloaded-virtual -Wno-delete-non-abstract-non-virtual-dtor)
endif()
# Each function in a section of its own, so that the program's link can place the code its
# start and idle run together (app/TextOrder.ld): fewer code pages are touched and resident.
add_compile_options(-ffunction-sections)

# Unity builds (CI): a folder's sources compiled a batch at a time, so the headers they share
# are parsed once per batch. Off by default: an edit recompiles its whole batch.
# The shared headers (configuration, accounts, application) are about half of a library batch
# of four sources: batches of eight cut the libraries' compile time by about a third, and
# sixteen (122 library batches -> 74) cut it again, thirty-two by another tenth or so of a
# large library's; test batches of sixteen likewise, thirty-two by another batch's header parse
# in the larger folders, so the files of one folder keep their file-local helpers' names
# apart. Plain variables, not cache
# entries, so every build folder batches alike and ccache entries match.
option(NB_UNITY "Compile each folder's sources in unity batches" OFF)
set(NB_UNITY_TEST_BATCH 32)
set(NB_UNITY_LIB_BATCH 32)
function(nb_unity target batch)
  if(NB_UNITY AND batch GREATER 1)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
    # A batch includes its sources, so GCC takes their anonymous-namespace types for a header's.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# nb_library(<target> [DEPS <libs>...] [SOURCES <extra>...] [EXCLUDE <files>...])
# One static library from the calling folder's .cpp files, less the EXCLUDE ones (names in
# the folder), which a library of their own takes.
function(nb_library name)
  cmake_parse_arguments(A "" "" "DEPS;SOURCES;EXCLUDE" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(f IN LISTS A_EXCLUDE)
    list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${f})
  endforeach()
  if(NOT srcs AND NOT A_SOURCES)  # a folder whose first sources have not landed yet
    set(A_SOURCES ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${srcs} ${A_SOURCES})
  set_property(GLOBAL APPEND PROPERTY NB_LIBRARIES ${name})
  nb_unity(${name} ${NB_UNITY_LIB_BATCH})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS} Threads::Threads)
endfunction()

# nb_test(<target> [DEPS <libs>...] [SOURCES <extra>...] [ENV <VAR=value>...])
# One test executable from the calling folder's .cpp files, its cases found by CTest.
function(nb_test name)
  cmake_parse_arguments(A "" "" "DEPS;SOURCES;ENV" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs AND NOT A_SOURCES)
    return()
  endif()
  add_executable(${name} ${srcs} ${A_SOURCES})
  set_property(GLOBAL APPEND PROPERTY NB_TESTS ${name})
  nb_unity(${name} ${NB_UNITY_TEST_BATCH})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  nb_test_pch(${name})
  # An empty ENVIRONMENT would take the next word as its value (and the time-out with it).
  set(props TIMEOUT ${NB_TEST_TIMEOUT})
  if(A_ENV)
    list(APPEND props ENVIRONMENT "${A_ENV}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()

# nb_bench(<target> [DEPS <libs>...] [OPTIONS <flags>...]): Google Benchmark executable from the
# given sources. One with compile options of its own (another optimisation level) parses its
# headers itself: the shared precompiled set has the build's flags.
function(nb_bench name)
  cmake_parse_arguments(A "" "" "DEPS;SOURCES;OPTIONS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark Threads::Threads)
  if(A_OPTIONS)
    target_compile_options(${name} PRIVATE ${A_OPTIONS})
  else()
    nb_bench_pch(${name})
  endif()
endfunction()
