# Includes name their folder: "platform/Text.h", "list/ListEditor.h". A layer's library
# offers only its own folder to those that link it, through an include root of its own that
# holds nothing but that folder; so a file that includes a layer it does not link fails to
# compile, and the layering is the compiler's to keep, not a reviewer's.
set(KANDREL_LAYER_ROOTS ${CMAKE_BINARY_DIR}/layers)
set(KANDREL_GENERATED_ROOT ${CMAKE_BINARY_DIR}/layers/generated)

# kandrel_layer(TARGET FOLDER [INCLUDE_AS NAME]): TARGET offers FOLDER (relative to the
# source root) as "NAME/..." (FOLDER by default).
function(kandrel_layer target folder)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "INCLUDE_AS" "")
    set(name ${folder})
    if(arg_INCLUDE_AS)
        set(name ${arg_INCLUDE_AS})
    endif()
    set(root ${KANDREL_LAYER_ROOTS}/${target})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${name} SYMBOLIC)
    target_include_directories(${target} PUBLIC ${root})
endfunction()
