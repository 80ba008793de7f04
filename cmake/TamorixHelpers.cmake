# A library target built from every source, header, form and resource below a folder.
# New files are picked up at the next build without editing any CMakeLists.txt.
function(tamorix_folder_library target folder)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    "${folder}/*.cpp" "${folder}/*.h" "${folder}/*.ui" "${folder}/*.qrc")
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${excluded}")
  endforeach()
  list(FILTER sources INCLUDE REGEX ".") # keep the list a list
  set(cpp_sources ${sources})
  list(FILTER cpp_sources INCLUDE REGEX "\\.cpp$")
  if(NOT cpp_sources)
    # A folder whose classes are still to come: an empty translation unit keeps the target valid.
    set(placeholder "${PROJECT_BINARY_DIR}/generated/${target}_empty.cpp")
    file(WRITE "${placeholder}" "// no sources yet\n")
    list(APPEND sources "${placeholder}")
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}" "${PROJECT_BINARY_DIR}/generated")
  # Forms' public headers include their generated ui_*.h; users of the library need them too.
  target_include_directories(${target} PUBLIC "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/include")
  set_target_properties(${target} PROPERTIES AUTOUIC_SEARCH_PATHS "${folder}")
endfunction()

# One GoogleTest executable per folder below tests/. Tests whose full name contains
# "postgres" (the value-parameterised database tests) are labelled postgres, all others sqlite.
# A parameterised test is named by its generated suffix ("Engines/MyTest.Something/postgres"),
# without GoogleTest's printed parameter value (NO_PRETTY_VALUES).
function(tamorix_test_folder folder)
  file(GLOB sources CONFIGURE_DEPENDS "${folder}/*.cpp" "${folder}/*.h" "${folder}/*.ui" "${folder}/*.qrc")
  if(NOT sources)
    return()
  endif()
  file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}/tests" "${folder}")
  string(REPLACE "/" "_" name "${rel}")
  set(target "test_${name}")
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE tamorix_test_support)
  set_target_properties(${target} PROPERTIES AUTOUIC_SEARCH_PATHS "${folder}")
  # The scanner tests run SANE's test back end, whose reader thread can, rarely, deadlock inside
  # libsane; such a test times out early (scripts/test runs a timed-out test once more).
  set(timeout 600)
  if(name MATCHES "capture$")
    set(timeout 180)
  endif()
  gtest_discover_tests(${target}
    TEST_PREFIX "${name}."
    TEST_FILTER "-*postgres*" NO_PRETTY_VALUES
    PROPERTIES LABELS sqlite ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${timeout}
    DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
  gtest_discover_tests(${target}
    TEST_PREFIX "${name}."
    TEST_FILTER "*postgres*" NO_PRETTY_VALUES
    PROPERTIES LABELS postgres ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${timeout}
    DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endfunction()
