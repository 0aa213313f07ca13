# korvane_program_headers(<core library> [USERS <folder>...])
#
# A program's headers are its own. The core library's sources see the program's folder (the folder of the calling
# CMakeLists.txt); of the targets that link the library, only those whose sources lie in that folder or in one of the
# USERS folders (the program's tests, fuzz targets, benchmarks) do. A bare include anywhere else never picks one of
# these files: WaitFor, AppSettings, MainWindow, NetSDKInstance and DEVICE_INFO exist in several program folders.
function(korvane_program_headers target)
    cmake_parse_arguments(ARG "" "" "USERS" ${ARGN})
    set(users ${CMAKE_CURRENT_SOURCE_DIR} ${ARG_USERS})
    target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
        INTERFACE "$<$<IN_LIST:$<TARGET_PROPERTY:SOURCE_DIR>,${users}>:${CMAKE_CURRENT_SOURCE_DIR}>")
endfunction()
