# Adds the dumping program to a build of any revision of the game, whose own CMakeLists.txt
# builds everything else: compare.sh passes this file as CMAKE_PROJECT_INCLUDE, and the target
# is defined once the game's whole tree has been read, so that lobwerk_core exists.
set(LOBWERK_GOLDEN_DIR ${CMAKE_CURRENT_LIST_DIR})
function(lobwerk_golden_target)
  add_executable(golden_dump ${LOBWERK_GOLDEN_DIR}/GoldenDump.cpp)
  target_link_libraries(golden_dump PRIVATE lobwerk_core Qt6::Widgets)
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL lobwerk_golden_target)
