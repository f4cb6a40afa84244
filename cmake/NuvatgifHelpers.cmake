# nuvatgif_engine_area(NAME DEPS ...): one static library per engine folder, engine/NAME/*.cpp,
# linked to the areas it builds on. Includes are written from the repository root
# ("engine/gif/CQuantizer.h").
function(nuvatgif_engine_area name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp")
  if(_sources)
    add_library(nuvatgif_${name} STATIC ${_sources})
    target_include_directories(nuvatgif_${name} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(nuvatgif_${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(nuvatgif_${name} INTERFACE)
    target_include_directories(nuvatgif_${name} INTERFACE "${PROJECT_SOURCE_DIR}")
    target_link_libraries(nuvatgif_${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# nuvatgif_test_suite(AREA [LABEL L] LIBS ...): tests/AREA/*.cpp become the GoogleTest program
# test_AREA; its tests carry the ctest label L (default "engine": the exact tests of the engine,
# which the plain-path build runs with ctest -L engine).
function(nuvatgif_test_suite area)
  cmake_parse_arguments(ARG "" "LABEL" "LIBS" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL engine)
  endif()
  file(GLOB _sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${area}/*.cpp")
  if(NOT _sources)
    return()
  endif()
  add_executable(test_${area} ${_sources})
  target_link_libraries(test_${area} PRIVATE ${ARG_LIBS} nuvatgif_testsupport GTest::gtest GTest::gtest_main)
  gtest_discover_tests(test_${area} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "NUVATGIF_RESOURCES=${NUVATGIF_RESOURCES_DIR}" LABELS ${ARG_LABEL})
endfunction()
