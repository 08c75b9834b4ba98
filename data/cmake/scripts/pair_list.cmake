# cmake -DINPUT=<source> -DOUTPUT=<pair list> -P pair_list.cmake
# Drops the comment lines ("#" first) and the empty lines of a pair-list
# source; every other line is kept byte for byte.
file(READ ${INPUT} text)
string(REPLACE "\r\n" "\n" text "\n${text}")
string(REGEX REPLACE "\n#[^\n]*" "" text "${text}")
string(REGEX REPLACE "\n\n+" "\n" text "${text}")
string(REGEX REPLACE "^\n" "" text "${text}")
file(WRITE ${OUTPUT} "${text}")
