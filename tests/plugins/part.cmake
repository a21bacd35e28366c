# Tiny real plugin DLLs for the tests and benchmarks: each exports one of the text functions that
# the configuration store asks plugins for, and carries a version resource. Built with the same
# toolchain as the tests, linked statically, so they import Windows system DLLs only.
#
#   tinylister.wlx64   ListGetDetectString    writes a detect string with a code-page character
#   tinycontent.wdx64  ContentGetDetectString writes a detect string
#   tinyfs.wfx64       FsGetDefRootName       writes a root name
#   tinyempty.wlx64    ListGetDetectString    writes nothing; its version resource has no translation
#   tinypacker.wcx64   GetPackerCaps          returns the capabilities of a packer that creates archives
set(TOVREL_TINY_PLUGINS
  "tinylister|.wlx64|1"
  "tinycontent|.wdx64|2"
  "tinyfs|.wfx64|3"
  "tinyempty|.wlx64|4"
  "tinypacker|.wcx64|5")

set(tiny_targets "")
foreach(plugin ${TOVREL_TINY_PLUGINS})
  string(REPLACE "|" ";" parts "${plugin}")
  list(GET parts 0 name)
  list(GET parts 1 suffix)
  list(GET parts 2 kind)
  add_library(${name} SHARED
    ${CMAKE_SOURCE_DIR}/tests/plugins/tiny_plugin.c
    ${CMAKE_SOURCE_DIR}/tests/plugins/tiny_plugin.rc)
  target_compile_definitions(${name} PRIVATE TINY_KIND=${kind})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ${suffix})
  target_link_options(${name} PRIVATE ${TOVREL_STATIC_LINK} -Wl,--kill-at)
  list(APPEND tiny_targets ${name})
endforeach()

add_custom_target(tovrel_test_plugins DEPENDS ${tiny_targets})
