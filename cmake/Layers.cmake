# Includes name their folder: "platform/Text.h", "list/ListEditor.h". A layer's library
# offers only its own folder to those that link it, through an include root of its own that
# holds nothing but that folder; so a file that includes a layer it does not link fails to
# compile, and the layering is the compiler's to keep, not a reviewer's.
set(KANDREL_LAYER_ROOTS ${CMAKE_BINARY_DIR}/layers)
set(KANDREL_GENERATED_ROOT ${CMAKE_BINARY_DIR}/layers/generated)

# kandrel_layer(TARGET FOLDER [INCLUDE_AS NAME] [INTERNAL SUBFOLDER...]): TARGET offers FOLDER
# (relative to the source root) as "NAME/..." (FOLDER by default). The INTERNAL subfolders
# are not offered: they reach TARGET's own sources alone, and the tests of its internals
# through the library TARGET_internals.
function(kandrel_layer target folder)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "INCLUDE_AS" "INTERNAL")
    set(name ${folder})
    if(arg_INCLUDE_AS)
        set(name ${arg_INCLUDE_AS})
    endif()
    set(source ${PROJECT_SOURCE_DIR}/${folder})
    set(root ${KANDREL_LAYER_ROOTS}/${target})
    target_include_directories(${target} PUBLIC ${root})
    if(NOT arg_INTERNAL)
        file(MAKE_DIRECTORY ${root})
        file(CREATE_LINK ${source} ${root}/${name} SYMBOLIC)
        return()
    endif()
    # The folder offered is one of links to each of its entries but the internal ones, which
    # go into a root of their own: every file keeps one path, whichever root finds it.
    set(internal_root ${KANDREL_LAYER_ROOTS}/${target}_internals)
    kandrel_fresh_folder(${root}/${name})
    kandrel_fresh_folder(${internal_root}/${name})
    # Globbed at each build, so that a new file is offered without configuring again.
    file(GLOB entries LIST_DIRECTORIES true CONFIGURE_DEPENDS RELATIVE ${source} ${source}/*)
    foreach(entry IN LISTS entries)
        if(entry IN_LIST arg_INTERNAL)
            file(CREATE_LINK ${source}/${entry} ${internal_root}/${name}/${entry} SYMBOLIC)
        else()
            file(CREATE_LINK ${source}/${entry} ${root}/${name}/${entry} SYMBOLIC)
        endif()
    endforeach()
    add_library(${target}_internals INTERFACE)
    target_include_directories(${target}_internals INTERFACE ${internal_root})
    target_link_libraries(${target} PRIVATE ${target}_internals)
endfunction()

# An empty folder at `path`, whatever was there: a link from an earlier layout, or links to
# files that are gone.
function(kandrel_fresh_folder path)
    if(IS_SYMLINK ${path})
        file(REMOVE ${path})
    else()
        # Links inside are removed, never followed.
        file(REMOVE_RECURSE ${path})
    endif()
    file(MAKE_DIRECTORY ${path})
endfunction()
