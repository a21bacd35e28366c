# Tests: GoogleTest cross-compiled with the same toolchain, every case run under wine by ctest.

set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# One wine prefix per build tree; tests/wine-run creates it once and runs the program in it.
set(TOVREL_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/tests/wine-run ${TOVREL_WINEPREFIX})

include(GoogleTest)

# Helpers that make fixtures: temporary folders, files, fake plugin binaries.
file(GLOB TOVREL_TEST_SUPPORT CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
add_library(tovrel_test_support STATIC ${TOVREL_TEST_SUPPORT})
target_link_libraries(tovrel_test_support PUBLIC tovrel_core GTest::gtest)
target_include_directories(tovrel_test_support PUBLIC ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(tovrel_test_support PUBLIC
  TOVREL_TESTDATA_DIR="${CMAKE_SOURCE_DIR}/../shared/testdata"
  TOVREL_DIST_DIR="${CMAKE_SOURCE_DIR}/dist")

# Optional pieces that the test suites build on (tiny real plugins, the test host).
foreach(part plugins host tar screenshots)
  if(EXISTS ${CMAKE_SOURCE_DIR}/tests/${part}/part.cmake)
    include(${CMAKE_SOURCE_DIR}/tests/${part}/part.cmake)
  endif()
endforeach()

# The main of every test program: it ends the process as wine cannot kill it half-way (test_main.cpp).
add_library(tovrel_test_main STATIC ${CMAKE_SOURCE_DIR}/tests/test_main.cpp)
target_link_libraries(tovrel_test_main PUBLIC GTest::gtest)

# One test program per subsystem folder, made of its *_test.cpp files.
foreach(subsystem config settings host_link tree install ui exports)
  file(GLOB suite_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${subsystem}/*_test.cpp)
  if(suite_sources)
    add_executable(${subsystem}_tests ${suite_sources})
    target_link_libraries(${subsystem}_tests PRIVATE tovrel_test_support tovrel_test_main)
    target_link_options(${subsystem}_tests PRIVATE ${TOVREL_STATIC_LINK})
    add_dependencies(${subsystem}_tests tovrel)
    if(TARGET tovrel_test_plugins)
      add_dependencies(${subsystem}_tests tovrel_test_plugins)
    endif()
    if(TARGET tchost)
      add_dependencies(${subsystem}_tests tchost)
    endif()
    if(TARGET tar_standin)
      add_dependencies(${subsystem}_tests tar_standin)
    endif()
    gtest_discover_tests(${subsystem}_tests
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 120
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
      PROPERTIES TIMEOUT 120)
  endif()
endforeach()

# The code-page cases once more under each double-byte code page: wine takes the active code page
# from the locale it is started in (no Linux locale needs to be generated for that). The disabled
# DoubleByteCodePage cases run only here; they check that the code page took effect.
foreach(locale ja_JP:932 zh_CN:936 ko_KR:949 zh_TW:950)
  string(REPLACE ":" ";" parts ${locale})
  list(GET parts 0 name)
  list(GET parts 1 codepage)
  add_test(NAME code_page_${codepage}
    COMMAND config_tests --gtest_also_run_disabled_tests
            --gtest_filter=DoubleByteCodePage.*:FileFuzz.GarbageIniFilesLoadAndKeepEveryByte
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  set_tests_properties(code_page_${codepage} PROPERTIES TIMEOUT 120
    ENVIRONMENT "LC_ALL=${name}.UTF-8;TOVREL_CODE_PAGE=${codepage}")
endforeach()

# The windows on the screens people use, each screen of its own size and DPI (tests/screen-run); a
# screen of 1366x728 or 800x560 stands in for one with a 40-pixel taskbar. The disabled ScreenSize
# cases run only here. They share one wine prefix, one run at a time.
foreach(screen 1366x768:120 1366x728:120 1920x1080:144 800x600:96 800x560:96)
  string(REPLACE ":" ";" parts ${screen})
  list(GET parts 0 size)
  list(GET parts 1 dpi)
  add_test(NAME screen_${size}_${dpi}
    COMMAND ${CMAKE_SOURCE_DIR}/tests/screen-run ${size} ${dpi} $<TARGET_FILE:ui_tests>
            --gtest_also_run_disabled_tests --gtest_filter=ScreenSize.DISABLED_*
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  set_tests_properties(screen_${size}_${dpi} PROPERTIES TIMEOUT 300 RESOURCE_LOCK wineprefix_screens)
endforeach()

# Saves that fail part-way: the FileSizeLimit cases run once more with every file that the program
# writes limited to 1 MB, where a write fails as on a full disk. They are disabled in the ordinary
# run, and each first checks that the limit took effect.
add_test(NAME file_size_limit
  COMMAND ${CMAKE_SOURCE_DIR}/tests/with-file-size-limit 1024 ${TOVREL_WINEPREFIX} $<TARGET_FILE:config_tests>
          --gtest_also_run_disabled_tests --gtest_filter=FileSizeLimit.*
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set_tests_properties(file_size_limit PROPERTIES TIMEOUT 120 ENVIRONMENT "TOVREL_FILE_SIZE_LIMIT=1048576")

# A test program whose process is slow to end (as on a busy machine) still ends with its own exit
# code, and ctest sees a passed test as passed (tests/test_main.cpp).
add_test(NAME slow_exit
  COMMAND ${CMAKE_SOURCE_DIR}/tests/with-slow-exit ${TOVREL_WINEPREFIX} $<TARGET_FILE:config_tests>
          --gtest_filter=DetectString.CharacterClasses
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set_tests_properties(slow_exit PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77)

# Two names of one folder: the SecondDriveLetter cases run with a second drive letter made for a fresh
# folder (tests/with-second-drive), as a subst or a mapped drive is on Windows. They are disabled in
# the ordinary run, and each first checks that the letter leads to the folder.
add_test(NAME second_drive_letter
  COMMAND ${CMAKE_SOURCE_DIR}/tests/with-second-drive ${TOVREL_WINEPREFIX} $<TARGET_FILE:config_tests>
          --gtest_also_run_disabled_tests --gtest_filter=SecondDriveLetter.*
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set_tests_properties(second_drive_letter PROPERTIES TIMEOUT 300)

# Changes cut off at random moments: the CutOffSave case ends a process in the middle of its changes
# of a large wincmd.ini, again and again for most of a minute, and looks at what each end left. It is
# disabled in the ordinary run.
add_test(NAME cut_off_save
  COMMAND config_tests --gtest_also_run_disabled_tests --gtest_filter=CutOffSave.*
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set_tests_properties(cut_off_save PROPERTIES TIMEOUT 120)

# The recycle-bin cases once more without a recycle bin: wine keeps it in $XDG_DATA_HOME/Trash, which
# cannot be made below a file. The disabled NoRecycleBin cases run only here; they check that the bin
# is missing.
add_test(NAME no_recycle_bin
  COMMAND install_tests --gtest_also_run_disabled_tests --gtest_filter=NoRecycleBin.*
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set_tests_properties(no_recycle_bin PROPERTIES TIMEOUT 120 ENVIRONMENT "TOVREL_XDG_DATA_HOME=/dev/null")

# The DLLs themselves: machine types, export names, imports (the 32-bit one cannot run here).
set(TOVREL_DLL32 "${CMAKE_SOURCE_DIR}/build/x86/bin/Tovrel.wfx" CACHE FILEPATH "The 32-bit DLL whose exports are checked")
add_test(NAME dll_exports
  COMMAND ${CMAKE_SOURCE_DIR}/tests/check-dll-exports
          ${CMAKE_SOURCE_DIR}/src/exports/exports.def
          $<TARGET_FILE:tovrel> ${TOVREL_DLL32})

# The layout: every include of src/ goes to its own folder or one of the floors below it.
add_test(NAME floors COMMAND ${CMAKE_SOURCE_DIR}/tests/check-floors ${CMAKE_SOURCE_DIR}/src)

# The locks: each is held by an owner object for its scope, none taken or let go by hand.
add_test(NAME lock_owners COMMAND ${CMAKE_SOURCE_DIR}/tests/check-lock-owners ${CMAKE_SOURCE_DIR}/src)

# UTF-8 as the system's code page, as Windows has it with "Unicode UTF-8 for worldwide language
# support": wine takes it under a locale whose Windows locale has no code page of its own (hi_IN). The
# disabled Utf8SystemCodePage cases run only here; they check that the code page took effect.
add_test(NAME code_page_65001
  COMMAND install_tests --gtest_also_run_disabled_tests --gtest_filter=Utf8SystemCodePage.*
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set_tests_properties(code_page_65001 PROPERTIES TIMEOUT 120 ENVIRONMENT "LC_ALL=hi_IN.UTF-8")

# Saves on a disk that is full (tests/with-full-disk): the FullDisk cases run with a small disk of
# their own, which they fill. They are disabled in the ordinary run, and skipped where no such disk
# can be mounted.
add_test(NAME full_disk
  COMMAND ${CMAKE_SOURCE_DIR}/tests/with-full-disk 256 ${TOVREL_WINEPREFIX} $<TARGET_FILE:config_tests>
          --gtest_also_run_disabled_tests --gtest_filter=FullDisk.*
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set_tests_properties(full_disk PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77)
