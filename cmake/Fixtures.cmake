# korvane_fixture(<output> <arguments of add_custom_command after its OUTPUT>...)
#
# A test fixture made at build time, under this tree's binary folder. With KORVANE_FIXTURES_FROM set to another tree
# of the same sources whose fixtures are made (the test command's normal tree, for its sanitizer tree), the file is
# copied from there instead: encoding them again would only give the same bytes.
set(KORVANE_FIXTURES_FROM "" CACHE PATH "A build tree whose fixtures this tree copies instead of making them")

function(korvane_fixture output)
    if(NOT KORVANE_FIXTURES_FROM)
        add_custom_command(OUTPUT ${output} ${ARGN} VERBATIM)
        return()
    endif()
    file(RELATIVE_PATH name ${CMAKE_BINARY_DIR} ${output})
    get_filename_component(folder ${output} DIRECTORY)
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND ${CMAKE_COMMAND} -E copy ${KORVANE_FIXTURES_FROM}/${name} ${output}
        DEPENDS ${KORVANE_FIXTURES_FROM}/${name}
        COMMENT "Copying fixture ${name} from ${KORVANE_FIXTURES_FROM}"
        VERBATIM)
endfunction()
