# Benchmarks: programs outside ctest that print their figures (bench/run builds and runs them).
# Each bench/*_bench.cpp becomes one program; all of them share bench_support (timing, the ratio
# line, the Total Commander folder builder).
add_library(tovrel_bench_support STATIC ${CMAKE_SOURCE_DIR}/bench/bench_support.cpp)
target_link_libraries(tovrel_bench_support PUBLIC tovrel_test_support)
target_include_directories(tovrel_bench_support PUBLIC ${CMAKE_SOURCE_DIR}/bench)
set_target_properties(tovrel_bench_support PROPERTIES EXCLUDE_FROM_ALL ON)

file(GLOB bench_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*_bench.cpp)
set(TOVREL_BENCHMARKS "")
foreach(source ${bench_sources})
  get_filename_component(name ${source} NAME_WE)
  add_executable(${name} EXCLUDE_FROM_ALL ${source})
  target_link_libraries(${name} PRIVATE tovrel_bench_support)
  target_link_options(${name} PRIVATE ${TOVREL_STATIC_LINK})
  if(TARGET tovrel_test_plugins)
    add_dependencies(${name} tovrel_test_plugins)
  endif()
  list(APPEND TOVREL_BENCHMARKS ${name})
endforeach()
add_custom_target(benchmarks DEPENDS tovrel ${TOVREL_BENCHMARKS})
if(TARGET tar_standin)
  add_dependencies(benchmarks tar_standin)  # the install benchmark unpacks with it
endif()
