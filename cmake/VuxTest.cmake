# vux_add_test(NAME SOURCES... LIBS ...): a Qt Test executable run offscreen with silent audio.
# Under ThreadSanitizer the allocations and copies that uninstrumented libraries make are not
# watched: Qt Gui hands images and tasks to its own drawing thread pool behind futexes that
# ThreadSanitizer cannot see, and every hand-over looked like a race. Our code is watched in full.
# Each test lives in a bundle of its own (NAME.app/Contents/MacOS), so that the program's rule for
# finding its Resources folder holds in tests too and each test can lay out its own fixture files.
function(vux_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS} vux_testsupport vux_settings)
    set_target_properties(${name} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/${name}.app/Contents/MacOS")
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0;UBSAN_OPTIONS=print_stacktrace=1;TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/tsan.supp second_deadlock_stack=1 ignore_noninstrumented_modules=1;VUX_BUNDLE=${VUX_BUNDLE_DIR};VUX_SOURCE_DIR=${PROJECT_SOURCE_DIR};XDG_RUNTIME_DIR=${VUX_RUNTIME_DIR}"
        TIMEOUT 300)
    # No session bus: a start in a test would otherwise hand itself over to a book the developer
    # runs, or to another test's.
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT_MODIFICATION "DBUS_SESSION_BUS_ADDRESS=unset:")
endfunction()
