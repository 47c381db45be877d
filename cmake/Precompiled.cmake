# Precompiled headers. Each header set is compiled once, by a small object library of its own
# built with the flags of the targets that reuse it (the same optimisation level and the same
# position-independence; GCC falls back to the plain headers when they differ), so unity
# batches stop parsing GoogleTest, Boost.Asio and Qt anew. Works with ccache (its
# sloppiness takes pch_defines and time_macros).
option(NB_PCH "Precompiled headers for GoogleTest, Boost.Asio and Qt" ON)

set(NB_PCH_TEST_HEADERS <gtest/gtest.h> <gmock/gmock.h> <algorithm> <atomic> <chrono> <condition_variable>
  <functional> <map> <memory> <mutex> <optional> <set> <string> <string_view> <thread> <unordered_map> <vector>)
set(NB_PCH_ASIO_HEADERS <boost/asio.hpp> <boost/asio/ssl.hpp>)
set(NB_PCH_QT_HEADERS <QtWidgets/QtWidgets> <QtGui/QtGui>)

# nb_pch_provider(<name> <kind> <headers>...): the object library that compiles the set.
# kind: test (the tests' flags: position-independent executable, unoptimised in CI) or lib.
function(nb_pch_provider name kind)
  if(TARGET ${name})
    return()
  endif()
  add_library(${name} OBJECT ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  target_precompile_headers(${name} PRIVATE ${ARGN})
  if(kind STREQUAL "test")
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(${name} PRIVATE -fPIE $<$<CONFIG:CI>:-O0>)
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock)
  endif()
endfunction()

# The header set a test needs, from what its sources include: the simulated servers and the
# sockets bring Boost.Asio, Qt's own headers bring Qt; GoogleTest is in every set.
function(nb_test_pch target)
  if(NOT NB_PCH)
    return()
  endif()
  get_target_property(srcs ${target} SOURCES)
  set(kind plain)
  foreach(src IN LISTS srcs)
    if(NOT IS_ABSOLUTE ${src})
      set(src ${CMAKE_CURRENT_SOURCE_DIR}/${src})
    endif()
    if(NOT src MATCHES "\\.cpp$" OR NOT EXISTS ${src})
      continue()
    endif()
    file(STRINGS ${src} hits REGEX "^#include [<\"](sim/|boost/asio|net/AsyncSocket|net/ContextPort|net/ServiceDriverContextPortTCP|tests/net/|Q[A-Za-z]*>|Qt)")
    foreach(h IN LISTS hits)
      if(h MATCHES "sim/|asio|net/")
        set(kind asio)
      elseif(kind STREQUAL "plain")
        set(kind qt)
      endif()
    endforeach()
  endforeach()
  if(kind STREQUAL "asio")
    find_package(Boost 1.81 REQUIRED)
    find_package(OpenSSL 3 REQUIRED)
    nb_pch_provider(nb_pch_test_asio test ${NB_PCH_TEST_HEADERS} ${NB_PCH_ASIO_HEADERS})
    target_link_libraries(nb_pch_test_asio PRIVATE Boost::headers OpenSSL::SSL)
  elseif(kind STREQUAL "qt")
    find_package(Qt6 REQUIRED COMPONENTS Widgets Gui Core)
    nb_pch_provider(nb_pch_test_qt test ${NB_PCH_TEST_HEADERS} ${NB_PCH_QT_HEADERS})
    target_link_libraries(nb_pch_test_qt PRIVATE Qt6::Widgets Qt6::Gui Qt6::Core)
  else()
    nb_pch_provider(nb_pch_test_plain test ${NB_PCH_TEST_HEADERS})
  endif()
  target_precompile_headers(${target} REUSE_FROM nb_pch_test_${kind})
endfunction()

# Boost.Asio for the libraries that run sockets and the simulated servers (called once all
# folders are in).
function(nb_lib_asio_pch)
  if(NOT NB_PCH)
    return()
  endif()
  find_package(Boost 1.81 REQUIRED)
  find_package(OpenSSL 3 REQUIRED)
  nb_pch_provider(nb_pch_lib_asio lib ${NB_PCH_ASIO_HEADERS})
  target_link_libraries(nb_pch_lib_asio PRIVATE Boost::headers OpenSSL::SSL)
  foreach(t IN LISTS ARGN)
    if(TARGET ${t})
      target_precompile_headers(${t} REUSE_FROM nb_pch_lib_asio)
    endif()
  endforeach()
endfunction()
