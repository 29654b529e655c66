# The English catalog, i18n/en.po, goes into the core as a C++ string literal that
# platform/Catalog.cpp reads at its first use: no file to find at run time, on any system.
set(KANDREL_ENGLISH_CATALOG ${KANDREL_GENERATED_ROOT}/generated/EnglishCatalog.inc)
add_custom_command(OUTPUT ${KANDREL_ENGLISH_CATALOG}
    COMMAND ${CMAKE_COMMAND} -DPO=${PROJECT_SOURCE_DIR}/i18n/en.po -DOUT=${KANDREL_ENGLISH_CATALOG}
            -P ${PROJECT_SOURCE_DIR}/cmake/EmbedCatalog.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/i18n/en.po ${PROJECT_SOURCE_DIR}/cmake/EmbedCatalog.cmake
    VERBATIM)
