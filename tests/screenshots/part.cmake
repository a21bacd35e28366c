# screenshots.exe: paints every window of the manager in the light and the dark theme at 96 and
# 144 DPI into PNG files (scripts/screenshots runs it).

add_executable(screenshots ${CMAKE_CURRENT_LIST_DIR}/screenshots_main.cpp ${CMAKE_CURRENT_LIST_DIR}/png_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/order_scenes.cpp ${CMAKE_CURRENT_LIST_DIR}/properties_scenes.cpp)
target_link_libraries(screenshots PRIVATE tovrel_test_support windowscodecs ole32 uuid)
target_link_options(screenshots PRIVATE ${TOVREL_STATIC_LINK} -municode)
