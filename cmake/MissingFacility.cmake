# Stands in for a test whose tool is missing on this machine: reported skipped, except
# under CI (NB_CI set and not 0), where it fails.
# cmake -DWHAT=<what is missing> -P MissingFacility.cmake
if(DEFINED ENV{NB_CI} AND NOT "$ENV{NB_CI}" STREQUAL "" AND NOT "$ENV{NB_CI}" STREQUAL "0")
  message(FATAL_ERROR "missing under CI: ${WHAT}")
endif()
message("skipped: ${WHAT} missing")
