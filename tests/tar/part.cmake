# The stand-in for Windows' tar.exe (wine has none): built as tar-standin.exe and copied into the
# wine prefix's system folder as tar.exe by tests/put-tar-standin (run by tests/wine-run, scripts/test
# and bench/run). Its zip reader is the tests' own (tests/support/zip_archive.cpp).
add_executable(tar_standin ${CMAKE_CURRENT_LIST_DIR}/tar_standin.cpp ${CMAKE_SOURCE_DIR}/tests/support/zip_archive.cpp)
target_include_directories(tar_standin PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(tar_standin PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
set_target_properties(tar_standin PROPERTIES OUTPUT_NAME tar-standin)
target_link_libraries(tar_standin PRIVATE z)
target_link_options(tar_standin PRIVATE ${TOVREL_STATIC_LINK} -municode)

# Test programs and benchmarks make their archives with the same zip code.
target_link_libraries(tovrel_test_support PUBLIC z)
