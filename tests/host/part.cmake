# The test host: Total Commander's part, played in-process for the tests (tovrel_test_host) and by
# hand (tchost.exe). It reaches the plugin only through LoadLibraryW and the exports' names, so it
# links none of the plugin's code.

add_library(tovrel_test_host STATIC ${CMAKE_CURRENT_LIST_DIR}/tc_host.cpp)
target_include_directories(tovrel_test_host PUBLIC ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(tovrel_test_host PUBLIC UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
  _WIN32_WINNT=0x0601 WINVER=0x0601)
target_compile_options(tovrel_test_host PRIVATE -Wall -Wextra -Wno-cast-function-type)
target_link_libraries(tovrel_test_host PUBLIC user32 kernel32)
# Icon pixels and the PNG files of `tchost icon`.
target_sources(tovrel_test_host PRIVATE ${CMAKE_CURRENT_LIST_DIR}/icon_file.cpp)
target_link_libraries(tovrel_test_host PUBLIC gdi32)

add_executable(tchost ${CMAKE_CURRENT_LIST_DIR}/tchost_main.cpp)
target_link_libraries(tchost PRIVATE tovrel_test_host)
target_link_options(tchost PRIVATE ${TOVREL_STATIC_LINK} -municode)
add_dependencies(tchost tovrel)

# Every test program may start a host.
target_link_libraries(tovrel_test_support PUBLIC tovrel_test_host)

# A tiny plugin of its own for the tests of the host (panel refresh, scripted answers, reloading).
add_library(tchost_probe SHARED ${CMAKE_CURRENT_LIST_DIR}/probe_plugin.cpp ${CMAKE_CURRENT_LIST_DIR}/probe_plugin.def)
set_target_properties(tchost_probe PROPERTIES PREFIX "" SUFFIX ".wfx64")
target_compile_definitions(tchost_probe PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
target_link_options(tchost_probe PRIVATE ${TOVREL_STATIC_LINK})
add_dependencies(tchost tchost_probe)

# The plugin with hotkey actions that fault, for the tests of the hotkeys' crash path.
add_library(tovrel_faulty SHARED ${CMAKE_CURRENT_LIST_DIR}/faulty_hotkey.cpp ${CMAKE_SOURCE_DIR}/src/exports/exports.def)
target_link_libraries(tovrel_faulty PRIVATE tovrel_core)
set_target_properties(tovrel_faulty PROPERTIES PREFIX "" OUTPUT_NAME Tovrel-faulty SUFFIX ".wfx64")
target_link_options(tovrel_faulty PRIVATE ${TOVREL_STATIC_LINK} -Wl,--kill-at -Wl,--enable-stdcall-fixup)
add_dependencies(tchost tovrel_faulty)
