# cmake -DPO=file.po -DOUT=file.inc -P EmbedCatalog.cmake: the catalog as one raw string
# literal.
file(READ ${PO} catalog)
string(FIND "${catalog}" ")po\"" clash)
if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${PO} holds )po\", which ends the literal early")
endif()
file(WRITE ${OUT} "R\"po(${catalog})po\"\n")
