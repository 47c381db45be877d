# Precompiled headers. Each header set is compiled once, by a small object library of its own
# built with the flags of the targets that reuse it (the same optimisation level and the same
# position-independence; GCC falls back to the plain headers when they differ), so unity
# batches stop parsing Boost.Asio and the standard library anew; the window layer's library
# has a Qt set of its own.
# Works with ccache under GCC and clang (the compiler launcher sets the sloppiness it needs).
option(NB_PCH "Precompiled headers for the libraries, Boost.Asio users and the benchmarks" ON)

set(NB_PCH_TEST_HEADERS <gtest/gtest.h> <gmock/gmock.h> <algorithm> <atomic> <chrono> <condition_variable>
  <filesystem> <functional> <map> <memory> <mutex> <optional> <set> <sstream> <string> <string_view> <thread>
  <unordered_map> <vector>)
# What the window tests add: the application object and the widgets they drive.
set(NB_PCH_TEST_QT_HEADERS <QApplication> <QKeyEvent> <QWidget>)
# What the window tests add of our own: the headers that at least half of their objects parse
# (configuration, the window layer, the runtime), none of which brings in Qt or Boost. The
# configuration root stays out: the tests that use it include it, and a change to it would
# otherwise recompile every window test.
set(NB_PCH_TEST_UI_HEADERS <deque> <list> <variant> <array> <cstdint> <cstring> <utility>
  <config/QVConfigRights.h> <config/ConfigValueSTLMap.h> <config/Watchlist.h> <platform/core/Event.h>
  <platform/core/ThreadQueue.h> <platform/gui/Button.h> <platform/gui/Edit.h> <platform/gui/GuiApplication.h>
  <platform/gui/WindowLayerFakeBackend.h> <runtime/AppRuntime.h> <runtime/DpiPoints.h> <runtime/TimeInForce.h>
  <runtime/WindowThread.h> <runtime/WindowThreadPort.h> <ui/draw/Canvas.h> <ui/draw/IWindowElement.h>
  <ui/frame/base/QVBaseWnd2.h> <ui/settings/QVWindowsTabForm.h> <Business/quotes/QuoteMessages.h>)
set(NB_PCH_ASIO_HEADERS <boost/asio.hpp> <boost/asio/ssl.hpp>)
# The standard library as the libraries' sources include it most.
set(NB_PCH_LIB_HEADERS <algorithm> <array> <atomic> <chrono> <cmath> <condition_variable> <cstdint> <cstdio>
  <cstdlib> <cstring> <deque> <filesystem> <functional> <list> <map> <memory> <mutex> <optional> <set> <sstream>
  <string> <string_view> <thread> <unordered_map> <unordered_set> <utility> <variant> <vector>)
set(NB_PCH_BENCH_HEADERS <benchmark/benchmark.h> <algorithm> <atomic> <chrono> <condition_variable> <deque>
  <functional> <list> <map> <memory> <mutex> <optional> <set> <string> <string_view> <thread> <tuple>
  <unordered_map> <unordered_set> <variant> <vector>)

# nb_pch_provider(<name> <kind> <headers>...): the object library that compiles the set.
# kind: test (the tests' flags: position-independent executable, unoptimised in CI) or lib.
function(nb_pch_provider name kind)
  if(TARGET ${name})
    return()
  endif()
  add_library(${name} OBJECT ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  target_precompile_headers(${name} PRIVATE ${ARGN})
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # Without the time stamp in the file ccache can tell when the set is unchanged.
    target_compile_options(${name} PRIVATE -Xclang -fno-pch-timestamp)
  endif()
  if(kind STREQUAL "bench")
    # Ends in -fPIC as every user does (see nb_bench_pch).
    target_compile_options(${name} PRIVATE -fPIC)
    target_link_libraries(${name} PRIVATE benchmark::benchmark)
  elseif(kind STREQUAL "test")
    # Ends in -fPIC as every user does (see nb_test_pch).
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(${name} PRIVATE -fPIE -fPIC)
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock)
  endif()
endfunction()

# Tests that reach the sockets parse Boost.Asio in every batch: they share one precompiled set
# with GoogleTest. The simulated servers' headers keep Asio out, so their tests take the
# sets of nb_test_std_pch.
function(nb_test_pch target)
  if(NOT NB_PCH)
    return()
  endif()
  get_target_property(srcs ${target} SOURCES)
  foreach(src IN LISTS srcs)
    if(NOT IS_ABSOLUTE ${src})
      set(src ${CMAKE_CURRENT_SOURCE_DIR}/${src})
    endif()
    if(NOT src MATCHES "\\.cpp$" OR NOT EXISTS ${src})
      continue()
    endif()
    file(STRINGS ${src} hits REGEX "^#include [<\"](sim/Listen\\.h|sim/LineSession\\.h|boost/asio|net/AsyncSocket|net/ContextPort|net/ServiceDriverContextPortTCP|tests/net/)")
    if(hits)
      find_package(Boost 1.81 REQUIRED)
      find_package(OpenSSL 3 REQUIRED)
      nb_pch_provider(nb_pch_test_asio test ${NB_PCH_TEST_HEADERS} ${NB_PCH_ASIO_HEADERS})
      target_link_libraries(nb_pch_test_asio PRIVATE Boost::headers OpenSSL::SSL)
      target_precompile_headers(${target} REUSE_FROM nb_pch_test_asio)
      # Tests that link Qt compile with -fPIC (Qt asks for it), the others with -fPIE; the
      # header file serves both only when they agree.
      target_compile_options(${target} PRIVATE -fPIC)
      return()
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY NB_STD_PCH_TESTS ${target})
endfunction()

# True in `out` when `target` links a library whose name matches `pattern`, directly or through
# the libraries it links; `key` names the answers kept for each target.
function(nb_links_matching target pattern key out)
  get_property(known GLOBAL PROPERTY NB_LINKS_${key}_${target} SET)
  if(known)
    get_property(v GLOBAL PROPERTY NB_LINKS_${key}_${target})
    set(${out} ${v} PARENT_SCOPE)
    return()
  endif()
  set_property(GLOBAL PROPERTY NB_LINKS_${key}_${target} OFF)  # a cycle ends here
  set(found OFF)
  get_target_property(type ${target} TYPE)
  set(deps)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(own ${target} LINK_LIBRARIES)
    if(own)
      list(APPEND deps ${own})
    endif()
  endif()
  get_target_property(iface ${target} INTERFACE_LINK_LIBRARIES)
  if(iface)
    list(APPEND deps ${iface})
  endif()
  foreach(d IN LISTS deps)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" d "${d}")
    if(d MATCHES "${pattern}")
      set(found ON)
      break()
    endif()
    if(TARGET ${d})
      nb_links_matching(${d} "${pattern}" ${key} sub)
      if(sub)
        set(found ON)
        break()
      endif()
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY NB_LINKS_${key}_${target} ${found})
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# True in `out` when `target` links Qt, directly or through the libraries it links.
function(nb_links_qt target out)
  nb_links_matching(${target} "^Qt6?::" QT found)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# True in `out` when `target` links the library `lib`, directly or through the libraries it links.
function(nb_links target lib out)
  nb_links_matching(${target} "^${lib}$" ${lib} found)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The other tests: GoogleTest and the standard library precompiled once, and for those that link
# Qt with its keywords off (QT_NO_KEYWORDS) the Qt headers as well. With the keywords on, Qt's
# `slots` and `signals` macros would precede our headers, which use those words as names.
# Called once all test folders are in.
# The window tests (tests/ui) on the window layer take the same sets with our most parsed
# headers added: their objects parse those anew each, about three seconds apiece. The others
# there (pictures, HTML) would find names of those headers clashing with their own.
function(nb_test_std_pch)
  if(NOT NB_PCH)
    return()
  endif()
  get_property(tests GLOBAL PROPERTY NB_STD_PCH_TESTS)
  foreach(t IN LISTS tests)
    set(provider nb_pch_test_std)
    nb_links_qt(${t} qt)
    if(qt)
      get_target_property(defs ${t} COMPILE_DEFINITIONS)
      if(defs MATCHES "(^|;)QT_NO_KEYWORDS(;|$)")
        set(provider nb_pch_test_qt)
      endif()
    endif()
    get_target_property(dir ${t} SOURCE_DIR)
    set(ui "")
    set(frame OFF)
    if(dir MATCHES "^${PROJECT_SOURCE_DIR}/tests/ui(/|$)")
      nb_links(${t} nb_ui_frame frame)
    endif()
    if(frame)
      set(ui ${NB_PCH_TEST_UI_HEADERS})
      string(REPLACE "nb_pch_test_" "nb_pch_test_ui_" provider ${provider})
    endif()
    if(NOT TARGET ${provider})
      if(provider MATCHES "_qt$")
        find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets PrintSupport)
        nb_pch_provider(${provider} test ${NB_PCH_TEST_HEADERS} ${NB_PCH_TEST_QT_HEADERS} ${ui})
        target_link_libraries(${provider} PRIVATE Qt6::PrintSupport Qt6::Widgets Qt6::Gui Qt6::Core)
        target_compile_definitions(${provider} PRIVATE QT_NO_KEYWORDS)
      else()
        nb_pch_provider(${provider} test ${NB_PCH_TEST_HEADERS} ${ui})
      endif()
      if(ui)
        target_include_directories(${provider} PRIVATE ${PROJECT_SOURCE_DIR})
      endif()
    endif()
    target_precompile_headers(${t} REUSE_FROM ${provider})
    target_compile_options(${t} PRIVATE -fPIC)
  endforeach()
endfunction()

# Benchmarks: one source each, most of whose parse is the standard library and Google
# Benchmark; they share one precompiled set (about 1.4 s of a 12 s benchmark object). Those
# linking Qt compile with -fPIC, so every benchmark does, and the header file serves them all.
function(nb_bench_pch target)
  if(NOT NB_PCH)
    return()
  endif()
  nb_pch_provider(nb_pch_bench bench ${NB_PCH_BENCH_HEADERS})
  target_precompile_headers(${target} REUSE_FROM nb_pch_bench)
  target_compile_options(${target} PRIVATE -fPIC)
endfunction()

# Boost.Asio for the libraries that run sockets and the simulated servers (called once all
# folders are in).
function(nb_lib_asio_pch)
  if(NOT NB_PCH)
    return()
  endif()
  find_package(Boost 1.81 REQUIRED)
  find_package(OpenSSL 3 REQUIRED)
  nb_pch_provider(nb_pch_lib_asio lib ${NB_PCH_LIB_HEADERS} ${NB_PCH_ASIO_HEADERS})
  target_link_libraries(nb_pch_lib_asio PRIVATE Boost::headers OpenSSL::SSL)
  foreach(t IN LISTS ARGN)
    if(TARGET ${t})
      target_precompile_headers(${t} REUSE_FROM nb_pch_lib_asio)
    endif()
  endforeach()
endfunction()

# The standard library for every other library (those of nb_library and the ones named):
# a unity batch parses it in about 1.6 s, the precompiled set loads in a fraction of that. A
# library with a set of its own, or with an optimisation level of its own (the set has the
# build's), parses its headers itself. Called once all folders are in.
function(nb_lib_std_pch)
  if(NOT NB_PCH)
    return()
  endif()
  nb_pch_provider(nb_pch_lib_std lib ${NB_PCH_LIB_HEADERS})
  get_property(libs GLOBAL PROPERTY NB_LIBRARIES)
  foreach(t IN LISTS libs ARGN)
    if(NOT TARGET ${t})
      continue()
    endif()
    get_target_property(own ${t} PRECOMPILE_HEADERS)
    get_target_property(reused ${t} PRECOMPILE_HEADERS_REUSE_FROM)
    get_target_property(options ${t} COMPILE_OPTIONS)
    if(own OR reused OR options MATCHES "(^|;)-O")
      continue()
    endif()
    target_precompile_headers(${t} REUSE_FROM nb_pch_lib_std)
  endforeach()
endfunction()
