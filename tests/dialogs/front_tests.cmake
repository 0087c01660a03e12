# The front end's tests: one executable per *_test.cpp of the calling folder,
# each reading the build's artwork through its temporary application folder.
function(ln_front_tests)
  ln_tests_in_folder(${ARGN})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" prefix "${rel}")
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(src ${tests})
    get_filename_component(name ${src} NAME_WE)
    target_compile_definitions(${prefix}_${name} PRIVATE LN_APP_DIR="${LN_APP_DIR}")
    add_dependencies(${prefix}_${name} ln_art)
  endforeach()
endfunction()
